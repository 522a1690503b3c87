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
    std::vector<TControl*> Order;
    const auto Placed = [&Order](const TControl* C) {
        return std::find(Order.begin(), Order.end(), C) != Order.end();
    };
    // A control, then what it names, then what that names, and so on.
    const auto PlaceChain = [&](TControl* C) {
        while (C && !Placed(C) && std::find(All.begin(), All.end(), C) != All.end()) {
            Order.push_back(C);
            auto* L = dynamic_cast<TLabel*>(C);
            C = L ? L->FocusControl() : nullptr;
        }
    };
    for (TControl* C : All) {
        // A named control waits for its caption.
        const TLabel* Caption = CaptionOf(Form, *C);
        if (!Caption || Caption == C) PlaceChain(C);
    }
    // Captions that name each other in a ring: each in the form's order.
    for (TControl* C : All) PlaceChain(C);
    return Order;
}
