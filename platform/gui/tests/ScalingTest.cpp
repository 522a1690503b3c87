// Every length a form was designed with reaches the monitor by one rule: the
// frame's size and limits, the controls and the fonts, on Windows at its
// DPIs and under Qt at its scales, whole or fractional.
#include <gtest/gtest.h>

#include <ostream>

#include "korvel/gui/Scaling.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B);

namespace {

struct Case {
    int Length;
    double Dpi;
    int PixelsPerInch;
    int Scaled;
};

std::ostream& operator<<(std::ostream& Out, const Case& C) {
    return Out << C.Length << " at " << C.PixelsPerInch << " on " << C.Dpi << " dpi";
}

TEST(ScaledLength, RoundsToTheNearestPixelAndAHalfAwayFromZero) {
    const Case Cases[] = {
        // Designed at 96 per inch, on Windows' usual DPIs.
        {465, 96, 96, 465},
        {465, 120, 96, 581},  // 581.25
        {465, 144, 96, 698},  // 697.5 up, as MulDiv rounds
        {465, 168, 96, 814},  // 813.75
        {350, 120, 96, 438},  // 437.5 up
        {350, 168, 96, 613},  // 612.5 up
        // A font's height given as the characters' (negative): a half goes
        // away from zero, as MulDiv takes it.
        {-12, 120, 96, -15},
        {-12, 144, 96, -18},
        {-13, 120, 96, -16},  // -16.25
        {-9, 168, 96, -16},   // -15.75
        {-2, 120, 96, -3},    // -2.5
        // Qt's scales: 1.25, 1.5 and 1.75 are 120, 144 and 168 dpi; 1.1 and
        // 1.2 are fractional.
        {465, StandardDpi * 1.25, 96, 581},
        {465, StandardDpi * 1.5, 96, 698},
        {465, StandardDpi * 1.1, 96, 512},  // 511.5 up
        {5, StandardDpi * 1.1, 96, 6},      // 5.5 up
        {350, StandardDpi * 1.1, 96, 385},
        {465, StandardDpi * 1.2, 96, 558},
        // Designed at 120 per inch: smaller on a monitor of 96, as designed
        // on one of 120.
        {465, 96, 120, 372},
        {465, 120, 120, 465},
        {465, 144, 120, 558},
        {465, 168, 120, 651},
        {-15, 96, 120, -12},
        {13, 96, 120, 10},  // 10.4
        {16, 96, 120, 13},  // 12.8
        // A density that is not known leaves the length as designed.
        {465, 0, 96, 465},
        {465, 144, 0, 465},
        {465, -1, 96, 465},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ScaledLength(C.Length, C.Dpi, C.PixelsPerInch), C.Scaled) << C;
}

TEST(ScaledSize, ScalesTheSizeAndKeepsThePosition) {
    const TBounds Designed{193, 126, 465, 350};
    EXPECT_EQ(ScaledSize(Designed, 144, 96), (TBounds{193, 126, 698, 525}));
    EXPECT_EQ(ScaledSize(Designed, 96, 120), (TBounds{193, 126, 372, 280}));
    EXPECT_EQ(ScaledSize(Designed, 96, 96), Designed);
}

}  // namespace
