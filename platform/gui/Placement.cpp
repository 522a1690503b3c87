#include "korvel/gui/Placement.h"

#include <algorithm>

TBounds PlaceFrame(TBounds Frame, int MinWidth, int MinHeight, std::span<const TMonitor> Monitors) {
    Frame.Width = std::max(Frame.Width, MinWidth);
    Frame.Height = std::max(Frame.Height, MinHeight);
    return ReachableFrame(Frame, Monitors);
}
