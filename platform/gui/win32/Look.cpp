/*
 * Turns the form definition's font into a LOGFONTW at the window's DPI, and maps the form's
 * colours to system colour indices.
 */
#include "Look.h"

#include <algorithm>
#include <string>

#include "WideText.h"
#include "korvel/gui/Scaling.h"

namespace look {

LOGFONTW ToLogFont(const TFont& Font, int PixelsPerInch, int Dpi) {
    LOGFONTW F{};
    F.lfHeight = ScaledLength(Font.Height, Dpi, PixelsPerInch);
    F.lfWeight = (Font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    F.lfItalic = (Font.Style & fsItalic) ? TRUE : FALSE;
    F.lfUnderline = (Font.Style & fsUnderline) ? TRUE : FALSE;
    F.lfStrikeOut = (Font.Style & fsStrikeOut) ? TRUE : FALSE;
    F.lfCharSet = Font.Charset == TFontCharset::ShiftJis ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
    F.lfOutPrecision = OUT_DEFAULT_PRECIS;
    F.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    F.lfQuality = DEFAULT_QUALITY;
    F.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::wstring Name = widetext::ToWide(Font.Name);
    // The last slot of lfFaceName stays as the zero from F{} to end the name.
    constexpr size_t Room = LF_FACESIZE - 1;
    // With LF_FACESIZE at 32, a 40-unit name is cut to 31 units. It is cut to 30 if unit 30 is a
    // high surrogate, so a surrogate pair is never split.
    if (Name.size() > Room) Name.resize(IS_HIGH_SURROGATE(Name[Room - 1]) ? Room - 1 : Room);
    std::copy(Name.begin(), Name.end(), F.lfFaceName);
    return F;
}

int SystemColor(TColor Color) {
    switch (Color) {
        case clBtnFace:
            return COLOR_BTNFACE;
        case clWindowText:
            return COLOR_WINDOWTEXT;
        case clWindow:
            return COLOR_WINDOW;
    }
    // Any other colour falls back to the button face.
    return COLOR_BTNFACE;
}

}  // namespace look
