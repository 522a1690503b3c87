// The Win32 window of a form reaches the window model: the first show runs
// OnShow while the window is hidden and shows what it set, and the close and
// the session's end go through the close query. Its windows need a display:
// under wine the end-to-end tests' X desktop (tests/e2e/tools/on_wine_desktop.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "FormWindow.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/Scaling.h"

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

// The form's Constraints, scaled to the window's DPI, hold at the first show
// and while the window is sized (WM_GETMINMAXINFO, which Windows asks before
// every change of size), never below Windows' own minimum.
TEST_F(Win32FormWindow, KeepsTheSizeWithinTheConstraintsWhileSized) {
    Form->OnShow = [&](TComponent*) {
        Form->SetBoundsRect({100, 80, 120, 90});
        Form->SetConstraints({200, 150, 400, 300});
    };
    Window->ShowFirstTime();
    Dispatch();
    const HWND Hwnd = Window->Handle();
    const auto Scaled = [Dpi = GetDpiForWindow(Hwnd)](int L) { return ScaledLength(L, Dpi, 96); };
    EXPECT_EQ(Frame(Hwnd), (TBounds{100, 80, Scaled(200), Scaled(150)}));  // raised at the show
    struct Case {
        int Width, Height, WidthGiven, HeightGiven;
    };
    for (const Case& C :
         {Case{50, 20, Scaled(200), Scaled(150)}, Case{900, 700, Scaled(400), Scaled(300)},
          Case{100, 250, Scaled(200), 250}, Case{300, 200, 300, 200}}) {
        // Read before any message is handled: the window manager's late word
        // on an earlier size (handled as a message under wine) is not this
        // rule's.
        SetWindowPos(Hwnd, nullptr, 0, 0, C.Width, C.Height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Frame(Hwnd), (TBounds{100, 80, C.WidthGiven, C.HeightGiven}))
            << C.Width << "x" << C.Height;
    }
    // Windows' own minimum stays the least, and a largest size of Windows'
    // own below the form's is kept.
    MINMAXINFO Info{};
    Info.ptMinTrackSize = {Scaled(250), 5};
    Info.ptMaxTrackSize = {Scaled(300), 5000};
    EXPECT_EQ(SendMessageW(Hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info)), 0);
    EXPECT_EQ(Info.ptMinTrackSize.x, Scaled(250));
    EXPECT_EQ(Info.ptMinTrackSize.y, Scaled(150));
    EXPECT_EQ(Info.ptMaxTrackSize.x, Scaled(300));
    EXPECT_EQ(Info.ptMaxTrackSize.y, Scaled(300));
}

TEST_F(Win32FormWindow, WithoutConstraintsOnlyWindowsOwnMinimumHolds) {
    Window->ShowFirstTime();
    Dispatch();
    const HWND Hwnd = Window->Handle();
    SetWindowPos(Hwnd, nullptr, 0, 0, 50, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const TBounds Sized = Frame(Hwnd);
    EXPECT_EQ(Sized.Width, std::max(50, GetSystemMetrics(SM_CXMINTRACK)));
    EXPECT_EQ(Sized.Height, std::max(20, GetSystemMetrics(SM_CYMINTRACK)));
}

}  // namespace
