// Look: the form definition's fonts and colours as Win32's.
#pragma once

#include "Win32.h"
#include "korvel/gui/Graphics.h"

namespace look {

// The font as CreateFontIndirectW takes it, its height scaled from the
// form's PixelsPerInch to the window's Dpi. A negative height is the height
// of the characters, a positive one that of the whole cell, as in the form
// definition. A face name longer than LOGFONT holds is cut at a character.
LOGFONTW ToLogFont(const TFont& Font, int PixelsPerInch, int Dpi);

// One of the system's colours.
int SystemColor(TColor Color);

}  // namespace look
