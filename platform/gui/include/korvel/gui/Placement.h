// Placement: the adjustments a window's outer frame gets before it is first
// shown, so that the window the user gets is always one the user can reach.
#pragma once

#include <span>

#include "korvel/gui/Graphics.h"
#include "korvel/gui/Reachable.h"

// The frame as it will be shown: a width or height below the minimum is
// raised to it, and the frame is then placed among the Monitors as
// ReachableFrame places it.
TBounds PlaceFrame(TBounds Frame, int MinWidth, int MinHeight, std::span<const TMonitor> Monitors);
