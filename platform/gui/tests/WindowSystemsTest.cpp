// What the window knows of each window system and window manager: the rows
// a backend asks for by kind, the names recorded rows use, and the window
// managers' ways.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvel/gui/WindowSystems.h"
#include "korvel/platform/Exception.h"

namespace {

TEST(WindowSystems, EachKindHasItsOwnRowFoundByItsName) {
    struct Case {
        TWindowSystemKind Kind;
        std::string_view Name;
        bool KeepsNormalBoundsOfMaximizedShow;
        bool SettlesFrame;
    };
    const Case Cases[] = {
        {TWindowSystemKind::X11, "X11", false, true},
        {TWindowSystemKind::Windows, "Windows", true, false},
        {TWindowSystemKind::Wine, "wine", false, false},
        {TWindowSystemKind::Wayland, "Wayland", true, false},
    };
    for (const Case& C : Cases) {
        const TWindowSystem& Row = WindowSystem(C.Kind);
        EXPECT_EQ(Row.Kind, C.Kind) << C.Name;
        EXPECT_EQ(Row.Name, C.Name) << C.Name;
        EXPECT_EQ(Row.KeepsNormalBoundsOfMaximizedShow, C.KeepsNormalBoundsOfMaximizedShow)
            << C.Name;
        EXPECT_EQ(Row.SettlesFrame, C.SettlesFrame) << C.Name;
        EXPECT_EQ(&WindowSystem(C.Name), &Row) << C.Name;
    }
    // Only Windows' own placement counts the bounds from the work area.
    EXPECT_TRUE(WindowSystem(TWindowSystemKind::Windows).NormalBoundsInWorkArea);
    EXPECT_FALSE(WindowSystem(TWindowSystemKind::Wine).NormalBoundsInWorkArea);
}

TEST(WindowSystems, AnUnknownNameIsAnErrorThatNamesIt) {
    // Names differing only in case or by a space are unknown too, never X11.
    for (const char* Name : {"x11", "Wine", "X11 ", "", "Mir"}) {
        try {
            WindowSystem(std::string_view(Name));
            ADD_FAILURE() << "no error for \"" << Name << "\"";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "Unknown window system \"" + std::string(Name) + "\".") << Name;
        }
    }
}

TEST(WindowSystems, FluxboxIsNotAskedForItsFrame) {
    EXPECT_FALSE(AnswersFrameRequest("Fluxbox"));
    for (const char* Name : {"Openbox", "KWin", "Mutter (Muffin)", "Xfwm4", "IceWM", ""})
        EXPECT_TRUE(AnswersFrameRequest(Name)) << Name;
}

TEST(WindowSystems, AFrameWindowHoldsTheWindowOnceNoMarginIsNegative) {
    struct Case {
        const char* What;
        TMargins Margins;
        bool Holds;
    };
    const Case Cases[] = {
        {"openbox's frame", {1, 20, 1, 5}, true},
        {"no frame at all", {0, 0, 0, 0}, true},
        {"KWin's first 1 by 1 frame", {0, 0, -499, -399}, false},
        {"narrower on the left only", {-1, 20, 1, 5}, false},
        {"shorter at the top only", {1, -1, 1, 5}, false},
    };
    for (const Case& C : Cases) EXPECT_EQ(HoldsWindow(C.Margins), C.Holds) << C.What;
}

}  // namespace
