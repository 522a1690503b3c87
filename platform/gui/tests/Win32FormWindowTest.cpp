// The Win32 window of a form reaches the window model: the first show runs
// OnShow while the window is hidden and shows what it set, and the close and
// the session's end go through the close query. Its windows need a display:
// under wine the end-to-end tests' X desktop (tests/e2e/tools/on_wine_desktop.py).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "FormWindow.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Forms.h"

namespace {

class Win32FormWindow : public ::testing::Test {
protected:
    Win32FormWindow() {
        App.Initialize();
        TForm::TDefinition D;
        D.Bounds = {193, 126, 465, 350};
        Form = std::make_unique<TForm>(nullptr, D);
        Window = std::make_unique<TFormWindow>(*Form, App);
        Window->OnClosed = [this] { ++Closed; };
    }
    ~Win32FormWindow() override {
        Window.reset();  // before the form it shows
    }

    static TBounds Frame(HWND Hwnd) {
        RECT R{};
        GetWindowRect(Hwnd, &R);
        return {R.left, R.top, R.right - R.left, R.bottom - R.top};
    }
    static void Dispatch() {
        MSG Posted;
        while (PeekMessageW(&Posted, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Posted);
    }

    TApplication App{0, nullptr};
    std::unique_ptr<TForm> Form;
    std::unique_ptr<TFormWindow> Window;
    int Closed = 0;
};

TEST_F(Win32FormWindow, RunsOnShowWhileHiddenAndShowsWhatItSet) {
    const TBounds Set{100, 80, 400, 300};
    bool HiddenDuringOnShow = false;
    Form->OnShow = [&](TComponent*) {
        HiddenDuringOnShow = !IsWindowVisible(Window->Handle());
        Form->SetBoundsRect(Set);
        EXPECT_EQ(Form->BoundsRect(), Set);
    };
    Window->ShowFirstTime();
    Dispatch();
    EXPECT_TRUE(HiddenDuringOnShow);
    EXPECT_TRUE(IsWindowVisible(Window->Handle()));
    EXPECT_EQ(Frame(Window->Handle()), Set);
    EXPECT_EQ(Form->BoundsRect(), Set);
    EXPECT_EQ(Form->WindowState(), wsNormal);
}

// Shown at the bounds it was made at (the designed ones) or elsewhere, in
// the normal state or minimized: either way the window returns to those
// bounds when restored.
TEST_F(Win32FormWindow, TheFirstShowKeepsTheBoundsToReturnToInEveryState) {
    const TBounds Designed = Form->BoundsRect();
    struct Case {
        TBounds Bounds;
        TWindowState State;
    };
    for (const Case& C : {Case{Designed, wsNormal}, Case{{100, 80, 400, 300}, wsNormal},
                          Case{Designed, wsMinimized}, Case{{100, 80, 400, 300}, wsMinimized}}) {
        const std::string Label = std::to_string(C.Bounds.Left) + "," +
                                  std::to_string(C.Bounds.Top) + " state " +
                                  std::to_string(static_cast<int>(C.State));
        TForm::TDefinition D;
        D.Bounds = Designed;
        auto F = std::make_unique<TForm>(nullptr, D);
        auto W = std::make_unique<TFormWindow>(*F, App);
        F->OnShow = [&](TComponent*) {
            F->SetBoundsRect(C.Bounds);
            F->SetWindowState(C.State);
        };
        W->ShowFirstTime();
        Dispatch();
        WINDOWPLACEMENT P{};
        P.length = sizeof P;
        ASSERT_TRUE(GetWindowPlacement(W->Handle(), &P)) << Label;
        EXPECT_TRUE(IsWindowVisible(W->Handle())) << Label;
        EXPECT_EQ(IsIconic(W->Handle()) != FALSE, C.State == wsMinimized) << Label;
        EXPECT_EQ(TBounds(P.rcNormalPosition.left, P.rcNormalPosition.top,
                          P.rcNormalPosition.right - P.rcNormalPosition.left,
                          P.rcNormalPosition.bottom - P.rcNormalPosition.top),
                  C.Bounds)
            << Label;
        if (C.State == wsNormal) {
            EXPECT_EQ(Frame(W->Handle()), C.Bounds) << Label;
        }
        W.reset();
    }
}

// Each part is made where it is designed to be, showing its text, and
// follows every later change: a caption grows its label and a shorter one
// lets it shrink back, a panel moves and shows its new caption, and a text
// set before the window is shown is the one it shows.
TEST(Win32FormParts, AreMadeInPlaceShowingTheirTextsAndFollowEveryChange) {
    TApplication App{0, nullptr};
    App.Initialize();
    TForm::TDefinition D;
    D.Bounds = {193, 126, 465, 350};
    TForm Form(nullptr, D);
    auto* Label = new TLabel(
        &Form, TLabel::TDefinition{.Bounds = {16, 16, 10, 16}, .Caption = "L", .Font = {}});
    auto* Panel = new TPanel(&Form, TPanel::TDefinition{.Bounds = {16, 48, 425, 33}});
    Panel->SetCaption("C:\\Korvel\\Korvel.exe");
    auto* Edit = new TEdit(
        &Form, TEdit::TDefinition{.Bounds = {16, 224, 425, 23}, .Text = "abc", .Font = {}});
    auto Window = std::make_unique<TFormWindow>(Form, App);
    const HWND Parent = Window->Handle();
    const int Dpi = static_cast<int>(GetDpiForWindow(Parent));
    const auto Px = [&](int Length) { return MulDiv(Length, Dpi, 96); };

    struct Part {
        const wchar_t* Class;
        HWND Hwnd = nullptr;
    };
    Part Parts[] = {{L"Static"}, {L"KorvelPanel"}, {L"Edit"}};
    for (HWND H = GetWindow(Parent, GW_CHILD); H; H = GetWindow(H, GW_HWNDNEXT)) {
        wchar_t Class[32] = {};
        GetClassNameW(H, Class, 32);
        for (Part& P : Parts)
            if (!P.Hwnd && lstrcmpiW(Class, P.Class) == 0) P.Hwnd = H;
    }
    for (const Part& P : Parts) ASSERT_TRUE(P.Hwnd) << "no window of class " << P.Class;
    const auto Place = [&](HWND H) {
        RECT R{};
        GetWindowRect(H, &R);
        MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&R), 2);
        return TBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    };
    const auto TextOf = [](HWND H) {
        wchar_t Buffer[128] = {};
        GetWindowTextW(H, Buffer, 128);
        return std::wstring(Buffer);
    };
    const HWND LabelHwnd = Parts[0].Hwnd, PanelHwnd = Parts[1].Hwnd, EditHwnd = Parts[2].Hwnd;

    EXPECT_EQ(Place(LabelHwnd), TBounds(Px(16), Px(16), Px(10), Px(16)));
    EXPECT_EQ(TextOf(LabelHwnd), L"L");
    EXPECT_EQ(Place(PanelHwnd), TBounds(Px(16), Px(48), Px(425), Px(33)));
    EXPECT_EQ(TextOf(PanelHwnd), L"C:\\Korvel\\Korvel.exe");
    EXPECT_EQ(Place(EditHwnd), TBounds(Px(16), Px(224), Px(425), Px(23)));
    EXPECT_EQ(TextOf(EditHwnd), L"abc");

    Label->SetCaption("A caption far wider than ten pixels");
    EXPECT_GT(Place(LabelHwnd).Width, Px(10));
    EXPECT_EQ(TextOf(LabelHwnd), L"A caption far wider than ten pixels");
    Label->SetCaption("L");
    EXPECT_EQ(Place(LabelHwnd), TBounds(Px(16), Px(16), Px(10), Px(16)));

    Panel->SetBoundsRect({20, 60, 300, 30});
    Panel->SetCaption("D:\\Other.exe");
    EXPECT_EQ(Place(PanelHwnd), TBounds(Px(20), Px(60), Px(300), Px(30)));
    EXPECT_EQ(TextOf(PanelHwnd), L"D:\\Other.exe");

    for (const char* Value : {"abc", "xyz", ""}) {
        Edit->SetText(Value);
        EXPECT_EQ(TextOf(EditHwnd), std::wstring(Value, Value + std::strlen(Value))) << Value;
        EXPECT_EQ(Edit->GetText(), Value) << Value;
    }
    Window.reset();  // before the form it shows
}

TEST_F(Win32FormWindow, TheCloseAndTheSessionsEndGoThroughTheCloseQuery) {
    Window->ShowFirstTime();
    Dispatch();
    const HWND Hwnd = Window->Handle();
    const TBounds Shown = Frame(Hwnd);
    int Asked = 0;
    bool Allow = false;
    Form->OnCloseQuery = [&](TComponent*, bool& CanClose) {
        ++Asked;
        CanClose = Allow;
    };
    // Refused first: the log-off is held up and the window stays; then allowed.
    struct Step {
        bool Allow;
        LRESULT Answer;
        bool Stays;
    };
    for (const Step& S : {Step{false, FALSE, true}, Step{true, TRUE, false}}) {
        Allow = S.Allow;
        EXPECT_EQ(SendMessageW(Hwnd, WM_QUERYENDSESSION, 0, 0), S.Answer) << S.Allow;
        SendMessageW(Hwnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(IsWindow(Hwnd) != FALSE, S.Stays) << S.Allow;
        EXPECT_EQ(Closed, S.Stays ? 0 : 1) << S.Allow;
    }
    EXPECT_EQ(Asked, 4);
    // Once the window has gone, the form keeps what it had last.
    EXPECT_EQ(Form->BoundsRect(), Shown);
}

}  // namespace
