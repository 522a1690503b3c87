// The Win32 window of a form reaches the window model: the first show runs
// OnShow while the window is hidden and shows what it set, and the close and
// the session's end go through the close query. Its windows need a display:
// under wine the end-to-end tests' X desktop (tests/e2e/tools/on_wine_desktop.py).
#include <gtest/gtest.h>

#include <memory>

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
