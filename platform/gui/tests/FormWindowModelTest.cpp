// The first show and the close as every backend runs them, through a window
// that records what it is asked to do.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "korvel/gui/FieldInput.h"
#include "korvel/gui/FormWindowModel.h"
#include "korvel/gui/MessageText.h"
#include "korvel/gui/Scaling.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B);

namespace {

const TBounds Designed{193, 126, 465, 350};
const TMonitor Screen{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}};

class TRecordingWindow : public TFormWindowModel {
public:
    explicit TRecordingWindow(TForm& Form)
        : TFormWindowModel(Form, [this] {
              ShowCurrentException(
                  [this](const Exception& E) { Log.push_back("error: " + E.Message()); });
          }) {
        Form.Attach(this);
    }
    ~TRecordingWindow() override { form_.Attach(nullptr); }

    using TFormWindowModel::AddField;
    using TFormWindowModel::CloseForm;
    using TFormWindowModel::CloseForSessionEnd;
    using TFormWindowModel::WindowGone;
    TFormPlacement& Placement() { return placement_; }
    TShowPlan Show(const char* System) {
        return ShowForm(StandardDpi, 136, 39, {&Screen, 1}, WindowSystem(System));
    }
    TShowPlan ShowAt(double Dpi) {
        return ShowForm(Dpi, 136, 39, {&Screen, 1}, WindowSystem("X11"));
    }

    std::vector<std::string> Log;
    TBounds Bounds{700, 500, 300, 200};
    TWindowState State = wsMinimized;

    void PropertiesChanged() override {}

protected:
    void CommitComposition() override { Log.push_back("commit"); }
    TBounds ShownFrameBounds() override { return Bounds; }
    void SetShownFrameBounds(const TBounds& B) override {
        Log.push_back("set bounds");
        Bounds = B;
    }
    TWindowState ShownWindowState() override { return State; }
    void SetShownWindowState(TWindowState S) override {
        Log.push_back("set state");
        State = S;
    }
};

struct FormWindowModel : ::testing::Test {
    static TForm::TDefinition Definition() {
        TForm::TDefinition D;
        D.Bounds = Designed;
        return D;
    }
    FormWindowModel() {
        // A field in the middle of a composition, unless a case says otherwise.
        Field.SetComposing(true);
        Window.AddField(Field);
    }
    TForm Form{nullptr, Definition()};
    TRecordingWindow Window{Form};
    TFieldInput Field;
};

TEST_F(FormWindowModel, RunsOnShowWhileTheWindowIsHiddenAndShowsWhatItSet) {
    Form.OnShow = [&](TComponent*) {
        Window.Log.push_back("OnShow");
        EXPECT_EQ(Form.BoundsRect(), Designed);
        Form.SetLeft(10);
        Form.SetWindowState(wsMaximized);
    };
    const TShowPlan Plan = Window.Show("X11");
    EXPECT_EQ(Window.Log, (std::vector<std::string>{"OnShow"}));  // nothing reached the window
    EXPECT_EQ(Plan, (TShowPlan{{10, 126, 465, 350}, wsNormal, true}));
    // Maximized as soon as it is placed; until then it counts as maximized.
    EXPECT_EQ(Form.WindowState(), wsMaximized);
    Window.Placement().On({{}, TWindowEventKind::Changed, wsMinimized, Window.Bounds, false});
    // From here on the window answers: minimized, with the bounds it returns
    // to rather than the icon's; in the normal state, with its own frame.
    EXPECT_EQ(Form.WindowState(), wsMinimized);
    EXPECT_EQ(Form.BoundsRect(), Plan.Frame);
    Window.State = wsNormal;
    EXPECT_EQ(Form.BoundsRect(), Window.Bounds);
}

// The form's Constraints as OnShow left them, designed at its PixelsPerInch,
// limit the frame it is shown with on the monitor's density.
TEST(FormWindowModelLimits, ShowsTheFrameWithinTheConstraintsOnShowLeft) {
    struct Case {
        int PixelsPerInch;
        double Dpi;
        TSizeConstraints Constraints;
        TBounds Shown;
    };
    const Case Cases[] = {
        {96, 96, {}, {300, 200, 136, 90}},  // the floor alone
        {96, 96, {200, 150, 0, 0}, {300, 200, 200, 150}},
        {96, 144, {200, 150, 0, 0}, {300, 200, 300, 225}},
        {120, 144, {200, 150, 0, 0}, {300, 200, 240, 180}},
        {96, 96, {0, 0, 100, 80}, {300, 200, 136, 80}},  // never below the floor
    };
    for (const Case& C : Cases) {
        TForm::TDefinition D;
        D.Bounds = {300, 200, 500, 400};
        D.PixelsPerInch = C.PixelsPerInch;
        TForm Form{nullptr, D};
        TRecordingWindow Window{Form};
        Form.OnShow = [&](TComponent*) {
            Form.SetBoundsRect({300, 200, 120, 90});
            Form.SetConstraints(C.Constraints);
        };
        EXPECT_EQ(Window.ShowAt(C.Dpi).Frame, C.Shown) << C.PixelsPerInch << " on " << C.Dpi;
    }
}

TEST_F(FormWindowModel, AnErrorInOnShowIsShownAndTheShowGoesOn) {
    Form.OnShow = [&](TComponent*) {
        Form.SetTop(20);
        throw Exception("Name 'Left' is not found in parameters");
        Form.SetLeft(10);
    };
    const TShowPlan Plan = Window.Show("Windows");
    EXPECT_EQ(Window.Log,
              (std::vector<std::string>{"error: Name 'Left' is not found in parameters"}));
    EXPECT_EQ(Plan, (TShowPlan{{193, 20, 465, 350}, wsNormal, false}));
}

TEST_F(FormWindowModel, ClosesAfterTheCompositionIsCommitted) {
    Form.OnCloseQuery = [&](TComponent*, bool&) { Window.Log.push_back("OnCloseQuery"); };
    EXPECT_TRUE(Window.CloseForm());
    EXPECT_EQ(Window.Log, (std::vector<std::string>{"commit", "OnCloseQuery"}));
}

// No input method is asked anything at a close unless a field composes: a
// seat may have no input method at all (a Wayland compositor with no
// keyboard, where asking one ends the program).
TEST(FormWindowModelClose, CommitsACompositionOnlyWhereAFieldHoldsOne) {
    struct Case {
        const char* What;
        std::vector<bool> Composing;  // each field's
        std::vector<std::string> Log;
    };
    const Case Cases[] = {
        {"no field", {}, {"OnCloseQuery"}},
        {"one field, not composing", {false}, {"OnCloseQuery"}},
        {"one field, composing", {true}, {"commit", "OnCloseQuery"}},
        {"the second of two composing", {false, true}, {"commit", "OnCloseQuery"}},
        {"neither of two composing", {false, false}, {"OnCloseQuery"}},
    };
    for (const Case& C : Cases) {
        TForm Form{nullptr, FormWindowModel::Definition()};
        TRecordingWindow Window{Form};
        std::vector<TFieldInput> Fields(C.Composing.size());
        for (size_t I = 0; I < Fields.size(); ++I) {
            Fields[I].SetComposing(C.Composing[I]);
            Window.AddField(Fields[I]);
        }
        Form.OnCloseQuery = [&](TComponent*, bool&) { Window.Log.push_back("OnCloseQuery"); };
        EXPECT_TRUE(Window.CloseForm()) << C.What;
        EXPECT_EQ(Window.Log, C.Log) << C.What;
    }
}

// A window stored maximized is mapped normal where the window system would
// forget its normal bounds, and maximized once placed. Until then it counts
// as maximized, on every backend: a close before the window manager placed
// it keeps Maximized. Each row is a life as a backend reports it, the
// maximize asked for at the word that the window is placed.
TEST(FormWindowModelClose, AWindowToBeMaximizedOncePlacedCountsAsMaximized) {
    enum TEvent { Placed, SeenMaximized, SeenMinimized, SeenNormal, FormNormal };
    struct Case {
        const char* What;
        const char* System;
        std::vector<TEvent> Events;
        TWindowState WindowNow;  // the window's own state at the close
        TWindowState Closed;     // what the close reads
    };
    const Case Cases[] = {
        {"closed before placed", "wine", {}, wsNormal, wsMaximized},
        {"closed before placed", "X11", {}, wsNormal, wsMaximized},
        {"placed, maximize asked for, not yet seen", "wine", {Placed}, wsNormal, wsMaximized},
        {"placed and maximized", "wine", {Placed, SeenMaximized}, wsMaximized, wsMaximized},
        {"maximized, then restored by the user",
         "wine",
         {Placed, SeenMaximized, SeenNormal},
         wsNormal,
         wsNormal},
        {"minimized by the user before placed", "wine", {SeenMinimized}, wsMinimized, wsMinimized},
        {"placed, maximize asked for, not yet seen", "X11", {Placed}, wsNormal, wsMaximized},
        {"maximized once placed, then restored by the user",
         "X11",
         {Placed, SeenMaximized, SeenNormal},
         wsNormal,
         wsNormal},
        {"the form sets the normal state before placed", "wine", {FormNormal}, wsNormal, wsNormal},
        {"the form sets the normal state before placed", "X11", {FormNormal}, wsNormal, wsNormal},
        {"mapped maximized: the window's own state", "Windows", {}, wsNormal, wsNormal},
        {"mapped maximized: the window's own state", "Wayland", {}, wsMaximized, wsMaximized},
    };
    for (const Case& C : Cases) {
        TForm::TDefinition D = FormWindowModel::Definition();
        TForm Form{nullptr, D};
        Form.SetWindowState(wsMaximized);
        TRecordingWindow Window{Form};
        Window.State = wsNormal;
        Window.Show(C.System);
        for (TEvent E : C.Events) {
            switch (E) {
                case Placed:
                    Window.Placement().On(
                        {{}, TWindowEventKind::Placed, wsNormal, std::nullopt, false});
                    break;
                case SeenMaximized:
                case SeenMinimized:
                case SeenNormal: {
                    const TWindowState S = E == SeenMaximized   ? wsMaximized
                                           : E == SeenMinimized ? wsMinimized
                                                                : wsNormal;
                    Window.Placement().On({{}, TWindowEventKind::Changed, S, Window.Bounds, false});
                    break;
                }
                case FormNormal:
                    Form.SetWindowState(wsNormal);
                    break;
            }
        }
        Window.State = C.WindowNow;
        EXPECT_EQ(Form.WindowState(), C.Closed) << C.System << ": " << C.What;
        // What the close reads is what is held once the window has gone.
        Window.WindowGone();
        EXPECT_EQ(Form.WindowState(), C.Closed) << C.System << ": " << C.What << ", gone";
    }
}

TEST_F(FormWindowModel, AnErrorInTheCloseQueryRefusesTheCloseWithItsMessage) {
    struct Case {
        std::function<void()> Raise;
        std::string Message;
    };
    const Case Cases[] = {
        {[] { throw Exception("Cannot create file \"a.ini\""); }, "Cannot create file \"a.ini\""},
        {[] { throw std::runtime_error("disk full"); }, "disk full"},
        {[] { throw 1; }, "Unknown exception"},
    };
    for (const Case& C : Cases) {
        Window.Log.clear();
        Form.OnCloseQuery = [&](TComponent*, bool&) { C.Raise(); };
        std::string Refused;
        EXPECT_FALSE(Window.CloseForm([&](const Text& M) {
            Refused = M;
            Window.Log.push_back("refused");
        }));
        EXPECT_EQ(Refused, C.Message);
        EXPECT_EQ(Window.Log,
                  (std::vector<std::string>{"commit", "refused", "error: " + C.Message}));
    }
}

TEST_F(FormWindowModel, AQueryThatSaysNoRefusesTheCloseWithoutAnError) {
    Form.OnCloseQuery = [](TComponent*, bool& CanClose) { CanClose = false; };
    bool Refused = false;
    EXPECT_FALSE(Window.CloseForm([&](const Text&) { Refused = true; }));
    EXPECT_FALSE(Refused);
    EXPECT_EQ(Window.Log, (std::vector<std::string>{"commit"}));
}

TEST_F(FormWindowModel, AFailedCloseHoldsTheSessionsEndUpWithItsReason) {
    struct Case {
        std::function<void(bool&)> Query;
        bool Closes;
        std::vector<std::string> Reasons;
    };
    const Case Cases[] = {
        {[](bool&) {}, true, {}},
        {[](bool&) { throw Exception("Cannot create file a.ini"); },
         false,
         {"Cannot create file a.ini."}},
        {[](bool&) { throw Exception("Disk full."); }, false, {"Disk full."}},
        // Refused without an error: the window's caption says who holds it up.
        {[](bool& CanClose) { CanClose = false; }, false, {"FrameForm"}},
    };
    Form.SetCaption("FrameForm");
    for (const Case& C : Cases) {
        Form.OnCloseQuery = [&](TComponent*, bool& CanClose) { C.Query(CanClose); };
        std::vector<std::string> Reasons;
        EXPECT_EQ(Window.CloseForSessionEnd([&](const Text& R) { Reasons.push_back(R); }),
                  C.Closes);
        EXPECT_EQ(Reasons, C.Reasons);
    }
}

TEST_F(FormWindowModel, HoldsTheLastBoundsAndStateOnceTheWindowHasGone) {
    Window.Show("X11");
    Form.SetBoundsRect({1, 2, 300, 200});
    Window.WindowGone();
    Window.Bounds = {};
    EXPECT_EQ(Form.BoundsRect(), (TBounds{1, 2, 300, 200}));
    EXPECT_EQ(Form.WindowState(), wsMinimized);
    Form.SetWindowState(wsNormal);
    EXPECT_EQ(Window.Log, (std::vector<std::string>{"set bounds"}));  // held, not sent
}

}  // namespace
