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

std::ostream& operator<<(std::ostream& Out, const TWindowStep& S) {
    Out << "{";
    if (S.PutBack) Out << "put back at " << *S.PutBack << " ";
    if (S.Maximize) Out << "maximize ";
    if (S.WakeAt) Out << "wake at " << S.WakeAt->count() << " ms";
    return Out << "}";
}

std::ostream& operator<<(std::ostream& Out, const TFrameLimits& L) {
    return Out << "{" << L.MinWidth << ", " << L.MinHeight << ", " << L.MaxWidth << ", "
               << L.MaxHeight << "}";
}

namespace {

const TBounds Stored{300, 200, 500, 400};
const TMonitor Screen{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}};
// The smallest frame a window system allows, and no largest.
const TFrameLimits Floor{136, 39};

// The window manager's word that the window is placed, the window in State.
TWindowEvent Word(TWindowState State) {
    return {{}, TWindowEventKind::Placed, State, std::nullopt, false};
}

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
        EXPECT_EQ(P.Show(Floor, {&Screen, 1}, WindowSystem(C.System)), C.Plan)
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
        EXPECT_FALSE(P.On(Word(wsNormal)).Maximize) << C.What << ": before the show";
        P.Show(Floor, {&Screen, 1}, WindowSystem("wine"));
        for (size_t I = 0; I < C.Words.size(); ++I)
            EXPECT_EQ(P.On(Word(C.Words[I])).Maximize, C.Due[I]) << C.What << ", word " << I;
    }
    // Where the window is mapped maximized there is nothing to wait for.
    TFormPlacement OnWindows(Stored, wsMaximized);
    OnWindows.Show(Floor, {&Screen, 1}, WindowSystem("Windows"));
    EXPECT_FALSE(OnWindows.On(Word(wsNormal)).Maximize);
}

// The window's life as each window system told it, recorded from the
// program: a row per desktop, with the version it was recorded on (a row
// goes when its quirk has), and way of starting. Each event as the backend
// turned it in, with what the placement asked of it; at the end, whether a
// close would still read the stored maximized state, and the bounds a
// maximized or minimized window returns to.
TEST(FormPlacement, LivesEachRecordedLife) {
    using K = TWindowEventKind;
    using std::chrono::milliseconds;
    struct Event {
        int At;
        K Kind;
        TWindowState State;
        std::optional<TBounds> Frame;
        TWindowStep Asked;
    };
    struct Row {
        const char* Recorded;
        const char* System;
        TBounds Frame;
        TWindowState Held;
        std::vector<Event> Events;
        bool StillPending;
        TBounds Normal;
    };
    const TWindowStep Nothing{};
    const TWindowStep Maximize{std::nullopt, true, std::nullopt};
    const auto Wake = [](int At) { return TWindowStep{std::nullopt, false, milliseconds(At)}; };
    const TBounds Maximized{120, 90, 520, 410};
    const TBounds Designed{193, 126, 465, 350};
    const Row Rows[] = {
        // X11, through Qt: the word is the settle's look at a frame where it
        // was asked to be (SettlePolicyTest has the looks). The frame is
        // measured only when woken. Each stored maximized, restored by the
        // user, moved, and maximized again.
        {"openbox 3.6.1",
         "X11",
         Stored,
         wsMaximized,
         {{0, K::Mapped, wsNormal, {}, Wake(500)},
          {1, K::Changed, wsNormal, {}, Nothing},  // still to be maximized
          {73, K::Placed, wsNormal, {}, Maximize},
          {96, K::Changed, wsMaximized, {}, Nothing},
          {392, K::Changed, wsNormal, {}, Wake(692)},
          {408, K::Changed, wsNormal, {}, Wake(708)},
          {436, K::Changed, wsNormal, {}, Wake(736)},
          {448, K::Changed, wsNormal, {}, Wake(748)},
          {749, K::Woken, wsNormal, TBounds{39, 30, 302, 325}, Nothing},
          {810, K::Changed, wsMaximized, {}, Nothing}},
         false,
         {39, 30, 302, 325}},
        // On a busy machine the word came after the wait.
        {"KWin 5.27.5, a busy machine",
         "X11",
         Stored,
         wsMaximized,
         {{0, K::Mapped, wsNormal, {}, Wake(500)},
          {0, K::Changed, wsNormal, {}, Nothing},
          {501, K::Woken, wsNormal, {}, Maximize},
          {845, K::Changed, wsMaximized, {}, Nothing},
          {1050, K::Placed, wsMaximized, {}, Nothing},
          {1335, K::Changed, wsNormal, {}, Wake(1635)},
          {1346, K::Changed, wsNormal, {}, Wake(1646)},
          {1647, K::Woken, wsNormal, Stored, Nothing}},
         false,
         Stored},
        {"mutter 43.8",
         "X11",
         Stored,
         wsMaximized,
         {{0, K::Mapped, wsNormal, {}, Wake(500)},
          {447, K::Changed, wsNormal, {}, Nothing},
          {450, K::Placed, wsNormal, {}, Maximize},
          {483, K::Changed, wsMaximized, {}, Nothing},
          {676, K::Woken, wsMaximized, {}, Nothing},  // the wait's end, late
          {891, K::Changed, wsNormal, {}, Wake(1191)},
          {895, K::Changed, wsNormal, {}, Wake(1195)},
          {1197, K::Woken, wsNormal, TBounds{40, 13, 300, 337}, Nothing},
          {1567, K::Changed, wsMaximized, {}, Nothing}},
         false,
         {40, 13, 300, 337}},
        // Wine 8.0 through Win32: the word is the window manager's first
        // offer of the focus (WM_MOUSEACTIVATE); every change comes with the
        // frame and is kept at once.
        {"wine 8.0 and openbox 3.6.1, stored maximized",
         "wine",
         Maximized,
         wsMaximized,
         {{8, K::Changed, wsNormal, Maximized, Nothing},
          {47, K::Changed, wsNormal, Maximized, Nothing},
          {49, K::Mapped, wsNormal, {}, Wake(2049)},
          {294, K::Placed, wsNormal, Maximized, Maximize},
          {474, K::Changed, wsMaximized, {}, Nothing},
          {2049, K::Woken, wsMaximized, {}, Nothing}},
         false,
         Maximized},
        {"wine 8.0 with no window manager, stored maximized, closed once shown",
         "wine",
         Maximized,
         wsMaximized,
         {{5, K::Changed, wsNormal, Maximized, Nothing},
          {60, K::Changed, wsNormal, Maximized, Nothing},
          {60, K::Mapped, wsNormal, {}, Wake(2060)}},
         true,
         Maximized},
        {"wine 8.0 and openbox 3.6.1, first run, moved by the user",
         "wine",
         Designed,
         wsNormal,
         {{30, K::Changed, wsNormal, Designed, Nothing},
          {31, K::Mapped, wsNormal, {}, Nothing},
          {114, K::Placed, wsNormal, Designed, Nothing},
          {1577, K::Changed, wsNormal, TBounds{297, 199, 563, 471}, Nothing}},
         false,
         {297, 199, 563, 471}},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Recorded);
        TFormPlacement P(R.Frame, R.Held);
        P.Show(Floor, {&Screen, 1}, WindowSystem(R.System));
        for (const Event& E : R.Events)
            EXPECT_EQ(P.On({milliseconds(E.At), E.Kind, E.State, E.Frame, false}), E.Asked)
                << "at " << E.At;
        EXPECT_EQ(P.MaximizePending(), R.StillPending);
        EXPECT_EQ(P.NormalBounds(), R.Normal);
    }
}

// A frame is kept only once it has stayed: openbox slides the frame towards
// the panel as it minimizes the window, before it marks the window hidden,
// and a minimized window returns to where it was before the slide.
TEST(FormPlacement, KeepsANormalFrameOnlyOnceItHasStayed) {
    using K = TWindowEventKind;
    using std::chrono::milliseconds;
    const TBounds Moved{40, 50, 500, 400};
    const TBounds Sliding{40, 700, 500, 400};
    TFormPlacement P(Stored, wsNormal);
    P.Show(Floor, {&Screen, 1}, WindowSystem("X11"));
    P.On({milliseconds(1000), K::Changed, wsNormal, std::nullopt, false});
    P.On({milliseconds(1300), K::Woken, wsNormal, Moved, false});
    EXPECT_EQ(P.NormalBounds(), Moved);
    EXPECT_EQ(P.On({milliseconds(2000), K::Changed, wsNormal, std::nullopt, false}).WakeAt,
              milliseconds(2300));
    P.On({milliseconds(2100), K::Changed, wsMinimized, std::nullopt, false});
    P.On({milliseconds(2300), K::Woken, wsNormal, Sliding, false});
    EXPECT_EQ(P.NormalBounds(), Moved) << "the slide was kept";
}

// The designed size grows with the monitor's density over the form's, by the
// layer's one rule (ScaledLength); the designed position stays.
TEST(FormPlacement, ScalesTheDesignedSizeNotThePosition) {
    struct Case {
        double Dpi;
        int PixelsPerInch;
        TBounds Held;
    };
    const TBounds Designed{193, 126, 465, 350};
    const Case Cases[] = {
        {96, 96, {193, 126, 465, 350}},
        {144, 96, {193, 126, 698, 525}},  // 697.5 rounds up, as Windows' MulDiv does
        {192, 96, {193, 126, 930, 700}},
        {120, 96, {193, 126, 581, 438}},
        {96, 120, {193, 126, 372, 280}},  // designed on a denser monitor
        {0, 96, Designed},                // an unknown density leaves the size
    };
    for (const Case& C : Cases) {
        TFormPlacement P(Designed, wsNormal);
        EXPECT_EQ(P.ScaledBounds(C.Dpi, C.PixelsPerInch), C.Held)
            << C.Dpi << "/" << C.PixelsPerInch;
        EXPECT_EQ(P.Bounds(), Designed) << C.Dpi;  // only asked, not held
        P.ScaleSize(C.Dpi, C.PixelsPerInch);
        EXPECT_EQ(P.Bounds(), C.Held) << C.Dpi << "/" << C.PixelsPerInch;
    }
}

TEST(FormPlacement, TheSmallestFrameWithoutConstraintsIsWindowsOwn) {
    // At least Windows' own minimum, and a pixel of client inside the frame.
    EXPECT_EQ(MinFrameWidth({}), 136);
    EXPECT_EQ(MinFrameHeight({}), 39);
    EXPECT_EQ(MinFrameWidth({100, 0, 100, 0}), 201);
    EXPECT_EQ(MinFrameHeight({4, 30, 4, 20}), 51);
}

// A form's Constraints, in its designed pixels, become the frame's limits on
// the monitor by the same rule as its size, never below the window system's
// floor.
TEST(FormPlacement, ScalesTheConstraintsAboveTheWindowSystemsFloor) {
    struct Case {
        const char* What;
        TSizeConstraints Constraints;
        double Dpi;
        int PixelsPerInch;
        TFrameLimits Limits;
    };
    const Case Cases[] = {
        {"none: the floor alone", {}, 144, 96, {136, 39, 0, 0}},
        {"a minimum above the floor", {200, 150, 0, 0}, 96, 96, {200, 150, 0, 0}},
        {"scaled as the size is", {200, 150, 0, 0}, 120, 96, {250, 188, 0, 0}},  // 187.5 up
        {"designed at 120 per inch", {200, 150, 0, 0}, 168, 120, {280, 210, 0, 0}},
        {"a minimum below the floor", {100, 30, 0, 0}, 96, 96, {136, 39, 0, 0}},
        {"a maximum", {0, 0, 640, 480}, 144, 96, {136, 39, 960, 720}},
        {"a maximum below the minimum is raised to it",
         {300, 200, 100, 20},
         96,
         96,
         {300, 200, 300, 200}},
        {"a maximum below the floor", {0, 0, 50, 20}, 96, 96, {136, 39, 136, 39}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FrameLimits(C.Constraints, C.Dpi, C.PixelsPerInch, 136, 39), C.Limits) << C.What;
}

// The first show brings the held frame within the limits (PlaceFrame), and
// that frame is the one a maximized window returns to.
TEST(FormPlacement, ShowsTheFrameWithinItsLimits) {
    struct Case {
        TBounds Held;
        TFrameLimits Limits;
        TBounds Shown;
    };
    const Case Cases[] = {
        {{300, 200, 120, 90}, {200, 150, 0, 0}, {300, 200, 200, 150}},
        {{300, 200, 900, 700}, {136, 39, 640, 480}, {300, 200, 640, 480}},
    };
    for (const Case& C : Cases) {
        TFormPlacement P(C.Held, wsMaximized);
        const TShowPlan Plan = P.Show(C.Limits, {&Screen, 1}, WindowSystem("X11"));
        EXPECT_EQ(Plan.Frame, C.Shown) << C.Held;
        EXPECT_EQ(P.NormalBounds(), C.Shown) << C.Held;
    }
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
        P.Show(Floor, {&Screen, 1}, WindowSystem("wine"));
        for (size_t I = 0; I < R.Changes.size(); ++I) {
            const Change& C = R.Changes[I];
            EXPECT_EQ(P.On({{}, TWindowEventKind::Changed, C.State, C.Frame, C.Dragging}).PutBack,
                      C.PutBack)
                << "change " << I;
        }
        EXPECT_EQ(P.NormalBounds(), R.Normal);
    }
}

TEST(FormPlacement, HoldsTheLastBoundsAndStateOnceTheWindowHasGone) {
    TFormPlacement P(Stored, wsNormal);
    P.Show(Floor, {&Screen, 1}, WindowSystem("X11"));
    P.Hidden({1, 2, 300, 200}, wsMaximized);
    EXPECT_FALSE(P.Shown());
    EXPECT_EQ(P.Bounds(), (TBounds{1, 2, 300, 200}));
    EXPECT_EQ(P.State(), wsMaximized);
}

}  // namespace
