/*
 * Checks ReachableFrame on monitor arrangements given as {whole area, work area}; each case names
 * a frame and the bounds it should come back as. A frame overlapping a monitor keeps its place
 * unless its top strip is out of reach, and then moves only as far as the cases show. A frame
 * overlapping none, even one only touching an edge, comes wholly onto the nearest monitor. A frame
 * that must move and is larger than the area is shrunk to it, and with no monitors nothing
 * changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

#include "korvel/gui/Reachable.h"

// Only declared: PlacementTest.cpp defines this printer of {Left, Top, Width, Height}, so this
// file links only together with that one.
std::ostream& operator<<(std::ostream& Out, const TBounds& B);

namespace {

// Monitor arrangements people have, each monitor as {whole area, work area}.
const std::vector<TMonitor> Single{{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}};
// A 40 px panel below: reach is counted from the work area's bottom at 984, so a top of 960 moves
// to 934 (984 − 50).
const std::vector<TMonitor> PanelBelow{{{0, 0, 1280, 1024}, {0, 0, 1280, 984}}};
// A 60 px panel on the left: a frame must keep 100 px right of x = 60, so −400 becomes −305 (−305
// + 465 = 160).
const std::vector<TMonitor> PanelLeft{{{0, 0, 1920, 1080}, {60, 0, 1860, 1080}}};
const std::vector<TMonitor> PanelAbove{{{0, 0, 1920, 1080}, {0, 30, 1920, 1050}}};
// A frame at 1220, 120 px wide, keeps its place although each of these monitors holds only 60 px
// of its title bar.
const std::vector<TMonitor> SideBySide{{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
                                       {{1280, 0, 1280, 1024}, {1280, 0, 1280, 1024}}};
const std::vector<TMonitor> LeftOfPrimary{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                                          {{-1280, 56, 1280, 1024}, {-1280, 56, 1280, 1024}}};
const std::vector<TMonitor> AbovePrimary{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
                                         {{0, -1080, 1920, 1080}, {0, -1080, 1920, 1080}}};
// Two equal rectangles: the case on them expects the same 1180 as on Single, so the 30 px on
// screen are not counted twice.
const std::vector<TMonitor> Mirrored{{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
                                     {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}};
const std::vector<TMonitor> UnevenHeights{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
                                          {{1920, 0, 1280, 720}, {1920, 0, 1280, 720}}};
const std::vector<TMonitor> NoWorkArea{{{0, 0, 1280, 1024}, {0, 0, 0, 0}}};

struct Case {
    const char* Name;
    // A reference, so arrangements are not copied per case; a braced temporary bound here lives as
    // long as the Cases array it initializes.
    const std::vector<TMonitor>& Monitors;
    TBounds Frame;
    TBounds Shown;
};

// On Single a frame keeps 100 px of width and 50 px from its top on the work area: 1250 moves to
// 1180 (1280 − 100), 1000 to 974 (1024 − 50), and a 60 px frame at 1250 needs only its own width,
// reaching 1220.
TEST(ReachableFrame, KeepsTheTitleBarWithinGraspMovingAsLittleAsItCan) {
    const Case Cases[] = {
        // One monitor: a title bar out of reach moves in, just far enough.
        {"on the screen", Single, {193, 126, 465, 350}, {193, 126, 465, 350}},
        {"title bar above the screen", Single, {193, -300, 465, 350}, {193, 0, 465, 350}},
        {"35 px left in on the left", Single, {-430, 126, 465, 350}, {-365, 126, 465, 350}},
        {"30 px left in on the right", Single, {1250, 126, 465, 350}, {1180, 126, 465, 350}},
        {"24 px left in at the bottom", Single, {193, 1000, 465, 350}, {193, 974, 465, 350}},
        {"just reachable at the bottom", Single, {193, 974, 465, 350}, {193, 974, 465, 350}},
        {"a pixel short at the bottom", Single, {193, 975, 465, 350}, {193, 974, 465, 350}},
        {"just reachable on the right", Single, {1180, 126, 465, 350}, {1180, 126, 465, 350}},
        {"a pixel short on the right", Single, {1181, 126, 465, 350}, {1180, 126, 465, 350}},
        {"partly off, reachable: left", Single, {-300, 126, 465, 350}, {-300, 126, 465, 350}},
        {"partly off, reachable: below", Single, {193, 900, 465, 350}, {193, 900, 465, 350}},
        {"narrower than the stretch", Single, {1250, 126, 60, 350}, {1220, 126, 60, 350}},
        {"larger than the screen, reachable", Single, {0, 0, 1500, 1200}, {0, 0, 1500, 1200}},
        {"larger than the screen, out of reach",
         Single,
         {-100, -50, 1500, 1200},
         {0, 0, 1280, 1024}},
        {"wider only, out of reach", Single, {-100, -50, 1500, 300}, {0, 0, 1280, 300}},
        {"work area empty: the whole monitor",
         NoWorkArea,
         {193, -300, 465, 350},
         {193, 0, 465, 350}},

        // Panels: the work area counts, not the monitor.
        {"behind a panel below", PanelBelow, {193, 960, 465, 350}, {193, 934, 465, 350}},
        {"partly under a panel on the left", PanelLeft, {0, 100, 465, 350}, {0, 100, 465, 350}},
        {"out of reach behind a panel on the left",
         PanelLeft,
         {-400, 100, 465, 350},
         {-305, 100, 465, 350}},
        {"under a panel above", PanelAbove, {100, 10, 465, 350}, {100, 30, 465, 350}},

        // Monitors side by side: the second one's windows stay on it.
        {"on the second monitor", SideBySide, {1500, 100, 465, 350}, {1500, 100, 465, 350}},
        {"straddling", SideBySide, {1100, 100, 465, 350}, {1100, 100, 465, 350}},
        {"title bar shared by both", SideBySide, {1220, 100, 120, 80}, {1220, 100, 120, 80}},
        {"above the second monitor", SideBySide, {1500, -300, 465, 350}, {1500, 0, 465, 350}},
        {"mirrored monitors count once", Mirrored, {1250, 100, 465, 350}, {1180, 100, 465, 350}},
        {"title bar over the shorter monitor's edge",
         UnevenHeights,
         {1800, 700, 465, 350},
         {1800, 700, 465, 350}},
        {"title bar short on both, the larger share wins",
         UnevenHeights,
         {1850, 700, 465, 350},
         {1820, 700, 465, 350}},

        // Negative coordinates: a monitor left of or above the primary.
        {"on the monitor left of the primary",
         LeftOfPrimary,
         {-1000, 300, 465, 350},
         {-1000, 300, 465, 350}},
        {"above the left monitor's top",
         LeftOfPrimary,
         {-1000, 0, 465, 350},
         {-1000, 56, 465, 350}},
        {"on the monitor above the primary",
         AbovePrimary,
         {100, -900, 465, 350},
         {100, -900, 465, 350}},
        {"across into the primary below",
         AbovePrimary,
         {100, -100, 465, 350},
         {100, -100, 465, 350}},
        {"over the top of the monitor above",
         AbovePrimary,
         {100, -1200, 465, 350},
         {100, -1080, 465, 350}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ReachableFrame(C.Frame, C.Monitors), C.Shown) << C.Name << " " << C.Frame;
}

// A frame on a lost monitor moves wholly inside the nearest work area: 1500 becomes 815 (1280 −
// 465), and 800 by 600 at 1400, 900 becomes 480, 424.
TEST(ReachableFrame, AFrameOnAMonitorThatIsGoneComesWhollyOntoTheNearest) {
    const std::vector<TMonitor> OnlyFirst{SideBySide.front()};
    const Case Cases[] = {
        {"second monitor unplugged", OnlyFirst, {1500, 100, 465, 350}, {815, 100, 465, 350}},
        {"maximized there: normal bounds", OnlyFirst, {1400, 900, 800, 600}, {480, 424, 800, 600}},
        {"larger than what is left", OnlyFirst, {3000, 100, 2000, 1500}, {0, 0, 1280, 1024}},
        {"behind panels", PanelLeft, {-3000, 100, 465, 350}, {60, 100, 465, 350}},
        {"above a panel above", PanelAbove, {100, -400, 465, 350}, {100, 30, 465, 350}},
        {"left monitor gone",
         std::vector<TMonitor>{LeftOfPrimary.front()},
         {-1000, 300, 465, 350},
         {0, 300, 465, 350}},
        {"nearest of two", LeftOfPrimary, {-1900, 300, 465, 350}, {-1280, 300, 465, 350}},
        {"touching an edge only", SideBySide, {2560, 0, 400, 150}, {2160, 0, 400, 150}},
        {"near the end of int", SideBySide, {INT_MAX - 47, 5, 465, 350}, {2095, 5, 465, 350}},
        {"near the start of int",
         AbovePrimary,
         {INT_MIN + 3, INT_MIN + 3, 465, 350},
         {0, -1080, 465, 350}},
    };
    // The right edge INT_MAX − 47 + 465 lies past INT_MAX; the expected 2095 is 2560 − 465, and
    // {0, −1080} is the upper monitor's corner.
    for (const Case& C : Cases)
        EXPECT_EQ(ReachableFrame(C.Frame, C.Monitors), C.Shown) << C.Name << " " << C.Frame;
}

// An empty list moves nothing, even 9000 px away.
TEST(ReachableFrame, WithoutMonitorsTheFrameIsAsGiven) {
    EXPECT_EQ(ReachableFrame({-9000, 9000, 10, 10}, {}), (TBounds{-9000, 9000, 10, 10}));
}

}  // namespace
