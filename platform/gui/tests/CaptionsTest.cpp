// Which caption names which control, and the creation order that puts each
// caption right before the control it names and the tab stops in their
// TabOrder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "korvel/gui/Captions.h"
#include "korvel/gui/Forms.h"

namespace {

// A form whose controls are created in the order of Parts; a part's first
// letter gives its class (L label, P panel, E field). Links are caption ->
// named control; a name not among Parts is a control of another form.
struct Case {
    const char* What;
    std::vector<std::string> Parts;
    std::vector<std::pair<std::string, std::string>> Links;
    std::vector<std::string> Order;
    std::vector<std::pair<std::string, int>> TabOrders = {};
};

const Case Cases[] = {
    {"no captions keep the form's order", {"L1", "P1", "E1"}, {}, {"L1", "P1", "E1"}},
    {"captions all first, as a form definition lists them",
     {"L1", "L2", "L3", "L4", "P1", "P2", "E1"},
     {{"L1", "P1"}, {"L2", "P2"}, {"L3", "E1"}},
     {"L1", "P1", "L2", "P2", "L3", "E1", "L4"}},
    {"a control created before its caption", {"E1", "L1"}, {{"L1", "E1"}}, {"L1", "E1"}},
    {"a caption naming a caption naming a field",
     {"E1", "L2", "L1"},
     {{"L1", "L2"}, {"L2", "E1"}},
     {"L1", "L2", "E1"}},
    {"two captions naming each other", {"L1", "L2"}, {{"L1", "L2"}, {"L2", "L1"}}, {"L1", "L2"}},
    {"a caption naming itself", {"L1", "E1"}, {{"L1", "L1"}}, {"L1", "E1"}},
    {"a caption naming another form's control", {"L1", "E1"}, {{"L1", "X"}}, {"L1", "E1"}},
    {"two captions naming one field",
     {"L1", "L2", "E1"},
     {{"L1", "E1"}, {"L2", "E1"}},
     {"L1", "E1", "L2"}},
    // The focus moves in creation order: the tab stops take their TabOrder.
    {"captioned fields in tab order",
     {"L1", "L2", "E1", "E2"},
     {{"L1", "E1"}, {"L2", "E2"}},
     {"L2", "E2", "L1", "E1"},
     {{"E1", 1}, {"E2", 0}}},
    {"fields around a panel swap places, the panel stays",
     {"E1", "P1", "E2"},
     {},
     {"E2", "P1", "E1"},
     {{"E1", 5}, {"E2", 2}, {"P1", 0}}},
    {"the same tab order keeps the form's order",
     {"E1", "E2", "E3"},
     {},
     {"E1", "E3", "E2"},
     {{"E1", 0}, {"E2", 1}, {"E3", 0}}},
};

class CaptionForm {
public:
    explicit CaptionForm(const Case& C) {
        for (const std::string& Name : C.Parts) {
            TControl* Part = nullptr;
            if (Name[0] == 'L')
                Part = new TLabel(&Form);
            else if (Name[0] == 'P')
                Part = new TPanel(&Form);
            else
                Part = new TEdit(&Form);
            Parts[Name] = Part;
            Names[Part] = Name;
        }
        Parts["X"] = &Foreign;
        for (const auto& [Caption, Named] : C.Links)
            dynamic_cast<TLabel&>(*Parts.at(Caption)).SetFocusControl(Parts.at(Named));
        for (const auto& [Part, Order] : C.TabOrders) Parts.at(Part)->SetTabOrder(Order);
    }

    std::vector<std::string> Order() {
        std::vector<std::string> Out;
        for (TControl* C : CreationOrder(Form)) Out.push_back(Names.count(C) ? Names[C] : "?");
        return Out;
    }

    TForm Form{nullptr};
    TForm Other{nullptr};
    TEdit Foreign{&Other};
    std::map<std::string, TControl*> Parts;
    std::map<const TControl*, std::string> Names;
};

TEST(Captions, CreationOrderPutsEachCaptionRightBeforeWhatItNames) {
    for (const Case& C : Cases) {
        CaptionForm F(C);
        EXPECT_EQ(F.Order(), C.Order) << C.What;
    }
}

}  // namespace
