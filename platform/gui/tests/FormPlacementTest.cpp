// Where a form's window is and in which state, from before it exists until
// it has gone: its first show under each window system, and the normal
// bounds a maximized or minimized window returns to.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "korvel/gui/FormPlacement.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B);

namespace {

const TBounds Stored{300, 200, 500, 400};
const TMonitor Screen{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}};

TEST(FormPlacement, IsShownSoThatTheWindowCanBeRestoredToItsFrame) {
    struct Case {
        const char* System;
        TWindowState Held;
        TShowPlan Plan;
    };
    const Case Cases[] = {
        {"X11", wsNormal, {Stored, wsNormal, false}},
        {"X11", wsMinimized, {Stored, wsMinimized, false}},
        // Mapped normal, so that the window manager learns the bounds.
        {"X11", wsMaximized, {Stored, wsNormal, true}},
        {"wine", wsMaximized, {Stored, wsNormal, true}},
        {"Windows", wsMaximized, {Stored, wsMaximized, false}},
        {"Wayland", wsMaximized, {Stored, wsMaximized, false}},
    };
    for (const Case& C : Cases) {
        TFormPlacement P(Stored, C.Held);
        EXPECT_FALSE(P.Shown());
        EXPECT_EQ(P.Show(136, 39, {&Screen, 1}, WindowSystem(C.System)), C.Plan)
            << C.System << " " << C.Held;
        EXPECT_TRUE(P.Shown());
        EXPECT_EQ(P.NormalBounds(), Stored);
    }
}

// A window mapped normal to be maximized once placed is maximized once, at
// the first word that it has been placed, unless the user got there first.
TEST(FormPlacement, MaximizesAWindowMappedNormalOnceItIsPlaced) {
    struct Case {
        const char* What;
        TWindowState Held;
        std::vector<TWindowState> Words;  // the state at each word
        std::vector<bool> Due;
    };
    const Case Cases[] = {
        {"held maximized, placed, then clicked", wsMaximized, {wsNormal, wsNormal}, {true, false}},
        {"held maximized, minimized before placed",
         wsMaximized,
         {wsMinimized, wsNormal},
         {false, false}},
        {"held maximized, maximized by the user first",
         wsMaximized,
         {wsMaximized, wsNormal},
         {false, false}},
        {"held normal", wsNormal, {wsNormal}, {false}},
        {"held minimized", wsMinimized, {wsNormal}, {false}},
    };
    for (const Case& C : Cases) {
        TFormPlacement P(Stored, C.Held);
        EXPECT_FALSE(P.MaximizeDue(wsNormal)) << C.What << ": before the show";
        P.Show(136, 39, {&Screen, 1}, WindowSystem("wine"));
        for (size_t I = 0; I < C.Words.size(); ++I)
            EXPECT_EQ(P.MaximizeDue(C.Words[I]), C.Due[I]) << C.What << ", word " << I;
    }
    // Where the window is mapped maximized there is nothing to wait for.
    TFormPlacement OnWindows(Stored, wsMaximized);
    OnWindows.Show(136, 39, {&Screen, 1}, WindowSystem("Windows"));
    EXPECT_FALSE(OnWindows.MaximizeDue(wsNormal));
}

// The designed size grows with the display's scale, rounded to the nearest
// pixel; the designed position stays.
TEST(FormPlacement, ScalesTheDesignedSizeNotThePosition) {
    struct Case {
        double Scale;
        TBounds Held;
    };
    const TBounds Designed{193, 126, 465, 350};
    const Case Cases[] = {
        {1.0, {193, 126, 465, 350}},
        {1.5, {193, 126, 698, 525}},  // 697.5 rounds up, as Windows' MulDiv does
        {2.0, {193, 126, 930, 700}},
        {1.25, {193, 126, 581, 438}},
        {0.0, Designed},  // an unknown scale leaves the size
    };
    for (const Case& C : Cases) {
        TFormPlacement P(Designed, wsNormal);
        EXPECT_EQ(P.ScaledBounds(C.Scale), C.Held) << C.Scale;
        EXPECT_EQ(P.Bounds(), Designed) << C.Scale;  // only asked, not held
        P.ScaleSize(C.Scale);
        EXPECT_EQ(P.Bounds(), C.Held) << C.Scale;
    }
}

TEST(FormPlacement, ShowsAFrameTheUserCanReach) {
    // At least Windows' own minimum, and a pixel of client inside the frame.
    EXPECT_EQ(MinFrameWidth({}), 136);
    EXPECT_EQ(MinFrameHeight({}), 39);
    EXPECT_EQ(MinFrameWidth({100, 0, 100, 0}), 201);
    EXPECT_EQ(MinFrameHeight({4, 30, 4, 20}), 51);
    TFormPlacement P({-5000, -5000, -1, -1}, wsNormal);
    EXPECT_EQ(P.Show(136, 39, {&Screen, 1}, WindowSystem("X11")).Frame, (TBounds{0, 0, 136, 39}));
}

// What the window reports after each change, and where it is put back.
struct Change {
    TBounds Frame;  // as the window reports it; only read in the normal state
    TWindowState State;
    bool Dragging;
    std::optional<TBounds> PutBack;
};

TEST(FormPlacement, ReturnsAMaximizedOrMinimizedWindowToItsNormalBounds) {
    const TBounds Elsewhere{0, 0, 640, 480};
    const TBounds Moved{40, 50, 500, 400};
    struct Row {
        std::string Name;
        TBounds Frame;  // as shown
        TWindowState Shown;
        std::vector<Change> Changes;
        TBounds Normal;  // at the end
    };
    const TBounds WineStored{120, 90, 520, 410};
    const TBounds WineMoved{297, 199, 563, 471};
    const Row Rows[] = {
        // Recorded under wine and openbox: shown normal, maximized once
        // framed, restored by the user, then moved and maximized again.
        {"wine, stored maximized, restored to its bounds by the window manager",
         WineStored,
         wsMaximized,
         {{WineStored, wsNormal, false, std::nullopt},
          {WineStored, wsNormal, false, std::nullopt},
          {{}, wsMaximized, false, std::nullopt},
          {{}, wsMaximized, false, std::nullopt},
          {{}, wsMaximized, false, std::nullopt},
          {WineStored, wsNormal, false, std::nullopt},
          {{6, -13, 308, 327}, wsNormal, false, std::nullopt},
          {{}, wsMaximized, false, std::nullopt},
          {{}, wsMaximized, false, std::nullopt}},
         {6, -13, 308, 327}},
        // Recorded under wine and openbox: the window manager maximizes the
        // window, which Win32 reports as a normal window of the screen's size.
        {"wine, maximized by its window manager alone, then restored",
         WineMoved,
         wsNormal,
         {{WineMoved, wsNormal, false, std::nullopt},
          {WineMoved, wsNormal, false, std::nullopt},
          {{0, 0, 768, 576}, wsNormal, false, std::nullopt},
          {WineMoved, wsNormal, false, std::nullopt},
          {WineMoved, wsNormal, false, std::nullopt}},
         WineMoved},
        {"a window manager that forgets where a maximized window was",
         Stored,
         wsMaximized,
         {{Stored, wsNormal, false, std::nullopt},  // mapped normal first
          {{}, wsMaximized, false, std::nullopt},
          {Elsewhere, wsNormal, false, Stored},
          {Stored, wsNormal, false, std::nullopt}},
         Stored},
        {"Windows: shown maximized, restored to the bounds it was placed with",
         Stored,
         wsMaximized,
         {{Stored, wsNormal, false, std::nullopt}},
         Stored},
        {"minimized and restored elsewhere: put back",
         Stored,
         wsNormal,
         {{{}, wsMinimized, false, std::nullopt},
          {Elsewhere, wsNormal, false, Stored},
          {Stored, wsNormal, false, std::nullopt}},
         Stored},
        {"moved in the normal state: the move is the new normal bounds",
         Stored,
         wsNormal,
         {{Moved, wsNormal, false, std::nullopt},
          {{}, wsMaximized, false, std::nullopt},
          {Moved, wsNormal, false, std::nullopt}},
         Moved},
        {"a restore the user drags keeps where it is dragged to",
         Stored,
         wsMaximized,
         {{Elsewhere, wsNormal, true, std::nullopt}, {Moved, wsNormal, true, std::nullopt}},
         Moved},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        TFormPlacement P(R.Frame, R.Shown);
        P.Show(136, 39, {&Screen, 1}, WindowSystem("wine"));
        for (size_t I = 0; I < R.Changes.size(); ++I) {
            const Change& C = R.Changes[I];
            EXPECT_EQ(P.Changed(C.Frame, C.State, C.Dragging), C.PutBack) << "change " << I;
        }
        EXPECT_EQ(P.NormalBounds(), R.Normal);
    }
}

TEST(FormPlacement, HoldsTheLastBoundsAndStateOnceTheWindowHasGone) {
    TFormPlacement P(Stored, wsNormal);
    P.Show(136, 39, {&Screen, 1}, WindowSystem("X11"));
    P.Hidden({1, 2, 300, 200}, wsMaximized);
    EXPECT_FALSE(P.Shown());
    EXPECT_EQ(P.Bounds(), (TBounds{1, 2, 300, 200}));
    EXPECT_EQ(P.State(), wsMaximized);
}

}  // namespace
