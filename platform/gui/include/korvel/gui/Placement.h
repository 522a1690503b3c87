// Placement: the adjustments a window's outer frame gets before it is first
// shown, so that the window the user gets is always one the user can reach.
#pragma once

#include <span>

#include "korvel/gui/Graphics.h"

// The frame as it will be shown. A width or height below the minimum is
// raised to it. A frame that overlaps none of the Screens (a monitor that is
// gone) moves onto the screen nearest to it: wholly onto it when it fits,
// otherwise with its top-left corner, and so its title bar, at the screen's
// top-left corner. A frame that overlaps some screen stays where it is.
// With no screens at all only the size is adjusted.
TBounds PlaceFrame(TBounds Frame, int MinWidth, int MinHeight, std::span<const TBounds> Screens);
