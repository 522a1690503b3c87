// Look: the form definition's fonts and colours as Qt's.
#pragma once

#include <QColor>
#include <QFont>

#include "korvel/gui/Graphics.h"

namespace look {

// Maps the Windows Japanese font names that form definitions use to the
// fonts installed here: "ＭＳ Ｐゴシック" to IPAPGothic, then Noto Sans CJK JP,
// then Qt's default. Called once, before the first window is built.
void InstallFontSubstitutes();

// Font at the given designed pixel density; sizes are in Qt's
// device-independent pixels, which Qt scales with the display.
QFont ToQFont(const TFont& Font, int PixelsPerInch);

// One of the system's colours from the application's palette.
QColor ToQColor(TColor Color);

// A length designed at PixelsPerInch in Qt's device-independent pixels
// (StandardDpi per inch), by the layer's one rule (ScaledLength).
int Scaled(int Length, int PixelsPerInch);

}  // namespace look
