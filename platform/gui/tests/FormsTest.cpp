// The window model with and without a peer standing for the window system.
#include <gtest/gtest.h>

#include "korvel/gui/Forms.h"
#include "korvel/platform/Exception.h"

namespace {

// The font name is set so that the ParentFont test can tell the form's font apart from a control's
// own.
TForm::TDefinition Definition(TBounds Bounds, Text FontName = "A") {
    TForm::TDefinition D;
    D.Bounds = Bounds;
    D.Font.Name = FontName;
    return D;
}

TFont Named(Text Name) {
    TFont F;
    F.Name = Name;
    return F;
}

// A window system that has a window of its own: the user may have moved it.
class FakeWindow : public TFormPeer {
public:
    // Tests assign these directly, the way the user moving, sizing or maximizing the window would.
    TBounds Frame{0, 0, 100, 100};
    TWindowState State = wsNormal;
    // Counts PropertiesChanged calls, so a test can check that one caption change reaches the peer
    // exactly once.
    int Changes = 0;

    void PropertiesChanged() override { ++Changes; }
    TBounds FrameBounds() override { return Frame; }
    void SetFrameBounds(const TBounds& B) override { Frame = B; }
    TWindowState WindowState() override { return State; }
    void SetWindowState(TWindowState S) override { State = S; }
};

// CurrentText answers with Shown, so assigning Shown acts as the user typing into the field.
class FakeField : public TEditPeer {
public:
    Text Shown;
    void PropertiesChanged() override {}
    Text CurrentText() override { return Shown; }
    void ShowText(const Text& Value) override { Shown = Value; }
};

TEST(TForm, EachBoundWrittenAloneKeepsWhatTheUserDidToTheOthers) {
    TForm Form(nullptr, Definition({193, 126, 465, 350}));
    FakeWindow Window;
    Form.Attach(&Window);
    Window.Frame = {300, 200, 500, 400};  // the user moved and sized it

    EXPECT_EQ(Form.Left(), 300);
    // Each single-bound setter replaces only its own bound in the peer's current frame: SetTop(7)
    // on {300, 200, 500, 400} gives {300, 7, 500, 400}.
    Form.SetTop(7);
    EXPECT_EQ(Window.Frame, (TBounds{300, 7, 500, 400}));
    Form.SetWidth(-1);
    EXPECT_EQ(Window.Frame, (TBounds{300, 7, -1, 400}));  // the window applies its own limits

    Window.State = wsMaximized;
    EXPECT_EQ(Form.WindowState(), wsMaximized);
    Form.SetWindowState(wsNormal);
    EXPECT_EQ(Window.State, wsNormal);

    Form.SetCaption("G");
    EXPECT_EQ(Window.Changes, 1);
    // Window goes out of scope before Form, so the form is detached while the peer still exists.
    Form.Attach(nullptr);
}

TEST(TForm, WithoutAWindowItHoldsItsOwnBounds) {
    TForm Form(nullptr, Definition({193, 126, 465, 350}));
    // With no peer, the setters store values as given, a negative left included.
    Form.SetLeft(-1);
    Form.SetHeight(10);
    EXPECT_EQ(Form.BoundsRect(), (TBounds{-1, 126, 465, 10}));
}

TEST(TForm, EventsRunWhenBoundAndErrorsReachTheCaller) {
    TForm Form(nullptr);
    // With no handlers bound, CloseQuery answers true and DoShow runs nothing.
    EXPECT_TRUE(Form.CloseQuery());
    EXPECT_NO_THROW(Form.DoShow());

    int Shows = 0;
    Form.OnShow = [&](TComponent* Sender) {
        EXPECT_EQ(Sender, &Form);
        ++Shows;
    };
    // CanClose arrives true, and CloseQuery returns whatever the handler leaves in it.
    Form.OnCloseQuery = [](TComponent*, bool& CanClose) {
        EXPECT_TRUE(CanClose);
        CanClose = false;
    };
    Form.DoShow();
    EXPECT_EQ(Shows, 1);
    EXPECT_FALSE(Form.CloseQuery());

    // CloseQuery does not catch a handler's exception; it reaches the caller.
    Form.OnCloseQuery = [](TComponent*, bool&) { throw Exception("no"); };
    EXPECT_THROW(Form.CloseQuery(), Exception);
}

TEST(TEdit, AShownFieldAnswersWithWhatItHolds) {
    TForm Form(nullptr);
    TEdit::TDefinition D;
    D.Text = "designed";
    auto* Edit = new TEdit(&Form, D);
    FakeField Field;
    // Once the field is attached, GetText reads the peer and SetText writes to it; after
    // detaching, the edit still answers with the last text set.
    Field.ShowText(Edit->GetText());
    Edit->Attach(&Field);

    Field.Shown = "typed";  // the user edits
    EXPECT_EQ(Edit->GetText(), "typed");
    Edit->SetText("restored");
    EXPECT_EQ(Field.Shown, "restored");

    Edit->Attach(nullptr);
    EXPECT_EQ(Edit->GetText(), "restored");
}

TEST(TControl, ParentFontFollowsTheFormUntilAFontIsSet) {
    TForm Form(nullptr, Definition({}, "A"));
    auto* Label = new TLabel(&Form);
    EXPECT_TRUE(Label->ParentFont());
    Form.SetFont(Named("B"));
    EXPECT_EQ(Label->Font().Name, "B");

    Label->SetParentFont(false);  // keeps the font it shows, as its own
    Form.SetFont(Named("C"));
    EXPECT_EQ(Label->Font().Name, "B");

    // A font set while ParentFont is off is dropped once ParentFont is on again, so the label
    // shows the form's C, not D.
    Label->SetFont(Named("D"));
    Label->SetParentFont(true);
    EXPECT_EQ(Label->Font().Name, "C");
}

}  // namespace
