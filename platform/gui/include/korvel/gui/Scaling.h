// Scaling: the lengths a form was designed with, at its PixelsPerInch, in the
// pixels of the monitor that shows it. One rule and one rounding for every
// backend and every length (the frame, the controls, the fonts, the limits);
// a backend only says how dense its monitor is.
#pragma once

#include "korvel/gui/Graphics.h"

// The density of a monitor at a scale of 100 %, and of Qt's
// device-independent pixels.
inline constexpr int StandardDpi = 96;

// Length, designed at PixelsPerInch, on a monitor of Dpi dots per inch
// (Windows' DPI; Qt's device pixel ratio times StandardDpi, which may be
// fractional), rounded to the nearest pixel and a half away from zero, as
// Windows' MulDiv rounds. As designed where either density is unknown (0 or
// less).
int ScaledLength(int Length, double Dpi, int PixelsPerInch);

// Bounds with their size so scaled; the position stays, as it is the
// monitor's place, not a designed length.
TBounds ScaledSize(const TBounds& Bounds, double Dpi, int PixelsPerInch);
