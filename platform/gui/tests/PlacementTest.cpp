#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "korvel/gui/Placement.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
    return Out << "{" << B.Left << ", " << B.Top << ", " << B.Width << ", " << B.Height << "}";
}

namespace {

TEST(PlaceFrame, RaisesSizeAndBringsBackAFrameOffEveryScreen) {
    // Two monitors side by side, the right one lower.
    const std::vector<TMonitor> Screens{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
                                        {{1920, 200, 1280, 1024}, {1920, 200, 1280, 1024}}};
    struct Case {
        TBounds Frame;
        TBounds Placed;
    };
    const Case Cases[] = {
        {{193, 126, 465, 350}, {193, 126, 465, 350}},    // on a screen: as is
        {{-1, 126, 465, 350}, {-1, 126, 465, 350}},      // partly off: as is
        {{1800, 300, 465, 350}, {1800, 300, 465, 350}},  // across both
        {{1900, 100, 465, 350}, {1900, 200, 465, 350}},  // title bar 20 px on the left one
        {{100, 100, -1, -1}, {100, 100, 136, 39}},       // malformed size
        {{100, 100, 0, 500}, {100, 100, 136, 500}},      // width alone
        {{3500, 300, 465, 350}, {2735, 300, 465, 350}},  // right of the right monitor
        {{-5000, -5000, 465, 350}, {0, 0, 465, 350}},    // far up left
        {{1920, 0, 400, 150}, {1520, 0, 400, 150}},      // above the right one, touching the left
        {{-4000, 100, 3000, 2000}, {0, 0, 1920, 1080}},  // larger than any screen: shrunk
        {{2147483600, 5, 465, 350}, {2735, 200, 465, 350}},  // near the end of int
        {{-5000, -5000, -1, -1}, {0, 0, 136, 39}},           // malformed and far off
    };
    for (const Case& C : Cases)
        EXPECT_EQ(PlaceFrame(C.Frame, {136, 39}, Screens), C.Placed) << C.Frame;
}

// A largest frame lowers the size before the frame is brought within reach;
// the smallest wins where the two disagree.
TEST(PlaceFrame, BringsTheSizeWithinItsLimits) {
    const std::vector<TMonitor> Screens{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}};
    struct Case {
        TBounds Frame;
        TFrameLimits Limits;
        TBounds Placed;
    };
    const Case Cases[] = {
        {{100, 100, 900, 700}, {136, 39, 640, 480}, {100, 100, 640, 480}},
        {{100, 100, 900, 700}, {136, 39, 640, 0}, {100, 100, 640, 700}},  // no largest height
        {{100, 100, 50, 20}, {200, 150, 640, 480}, {100, 100, 200, 150}},
        {{100, 100, 900, 700}, {700, 500, 640, 480}, {100, 100, 700, 500}},
        // Lowered first, then brought within reach at its new size.
        {{-4000, 100, 3000, 2000}, {136, 39, 640, 480}, {0, 100, 640, 480}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(PlaceFrame(C.Frame, C.Limits, Screens), C.Placed) << C.Frame;
}

TEST(PlaceFrame, WithoutScreensOnlyTheSizeChanges) {
    EXPECT_EQ(PlaceFrame({-9000, 9000, 10, 10}, {136, 39}, {}), (TBounds{-9000, 9000, 136, 39}));
}

}  // namespace
