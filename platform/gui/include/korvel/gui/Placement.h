// Placement: the adjustments a window's outer frame gets before it is first
// shown, so that the window the user gets is always one the user can reach.
#pragma once

#include <span>

#include "korvel/gui/Graphics.h"
#include "korvel/gui/Reachable.h"

// The sizes a frame may have, in screen pixels; a maximum of 0 is none.
struct TFrameLimits {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;

    bool operator==(const TFrameLimits&) const = default;
};

// The frame as it will be shown: a width or height outside the limits is
// brought to the nearest one they allow, and the frame is then placed among
// the Monitors as ReachableFrame places it.
TBounds PlaceFrame(TBounds Frame, const TFrameLimits& Limits, std::span<const TMonitor> Monitors);
