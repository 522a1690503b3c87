#include "korvel/gui/Captions.h"

#include <algorithm>

#include "korvel/gui/Forms.h"

namespace {

std::vector<TControl*> Controls(const TForm& Form) {
    std::vector<TControl*> Out;
    for (int I = 0; I < Form.ComponentCount(); ++I)
        if (auto* C = dynamic_cast<TControl*>(Form.Component(I))) Out.push_back(C);
    return Out;
}

}  // namespace

TLabel* CaptionOf(const TForm& Form, const TControl& Control) {
    for (TControl* C : Controls(Form))
        if (auto* L = dynamic_cast<TLabel*>(C); L && L->FocusControl() == &Control) return L;
    return nullptr;
}

std::vector<TControl*> CreationOrder(const TForm& Form) {
    const std::vector<TControl*> All = Controls(Form);
    std::vector<std::vector<TControl*>> Chains;
    const auto Placed = [&Chains](const TControl* C) {
        for (const auto& Chain : Chains)
            if (std::find(Chain.begin(), Chain.end(), C) != Chain.end()) return true;
        return false;
    };
    // A control, then what it names, then what that names, and so on.
    const auto PlaceChain = [&](TControl* C) {
        std::vector<TControl*> Chain;
        while (C && !Placed(C) && std::find(Chain.begin(), Chain.end(), C) == Chain.end() &&
               std::find(All.begin(), All.end(), C) != All.end()) {
            Chain.push_back(C);
            auto* L = dynamic_cast<TLabel*>(C);
            C = L ? L->FocusControl() : nullptr;
        }
        if (!Chain.empty()) Chains.push_back(std::move(Chain));
    };
    for (TControl* C : All) {
        // A named control waits for its caption.
        const TLabel* Caption = CaptionOf(Form, *C);
        if (!Caption || Caption == C) PlaceChain(C);
    }
    // Captions that name each other in a ring: each in the form's order.
    for (TControl* C : All) PlaceChain(C);

    // The chains that hold a tab stop take the places such chains have, in
    // the order of their TabOrder (the form's order where it is the same):
    // the focus moves in creation order on every window system.
    const auto TabStopOf = [](const std::vector<TControl*>& Chain) -> const TControl* {
        for (const TControl* C : Chain)
            if (C->TabStop()) return C;
        return nullptr;
    };
    std::vector<size_t> Places;
    for (size_t I = 0; I < Chains.size(); ++I)
        if (TabStopOf(Chains[I])) Places.push_back(I);
    std::vector<std::vector<TControl*>> Stops;
    for (size_t I : Places) Stops.push_back(Chains[I]);
    std::stable_sort(Stops.begin(), Stops.end(), [&](const auto& A, const auto& B) {
        return TabStopOf(A)->TabOrder() < TabStopOf(B)->TabOrder();
    });
    for (size_t K = 0; K < Places.size(); ++K) Chains[Places[K]] = std::move(Stops[K]);

    std::vector<TControl*> Order;
    for (const auto& Chain : Chains) Order.insert(Order.end(), Chain.begin(), Chain.end());
    return Order;
}
