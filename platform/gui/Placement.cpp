/*
 * Clamps a frame's size to its limits, then moves it where it can be reached.
 */
#include "korvel/gui/Placement.h"

#include <algorithm>

namespace {

// A Max of 0 or less means no upper bound. Min is applied last, so it wins when it exceeds Max.
int Limited(int Length, int Min, int Max) {
    if (Max > 0) Length = std::min(Length, Max);
    return std::max(Length, Min);
}

}  // namespace

TBounds PlaceFrame(TBounds Frame, const TFrameLimits& Limits, std::span<const TMonitor> Monitors) {
    Frame.Width = Limited(Frame.Width, Limits.MinWidth, Limits.MaxWidth);
    Frame.Height = Limited(Frame.Height, Limits.MinHeight, Limits.MaxHeight);
    return ReachableFrame(Frame, Monitors);
}
