// Graphics: the colours, fonts and rectangles with which a form definition
// describes how a window and its controls look.
#pragma once

#include "korvel/platform/Text.h"

// A rectangle in pixels: its left and top edges, its width and its height.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TBounds&) const = default;
};

// The smallest and the largest outer frame a form may have, in the pixels it
// was designed in (its PixelsPerInch); 0 sets no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;

    bool operator==(const TSizeConstraints&) const = default;
};

// The system's colours; the backend takes each from its desktop theme.
enum TColor { clBtnFace, clWindowText, clWindow };

// Character sets a font may ask for. Kept as the definition states it; Qt
// finds a font for each character's script by itself, Win32 takes it as the
// font's charset. Scoped, because windows.h defines the platform's spellings
// (DEFAULT_CHARSET, SHIFTJIS_CHARSET) as macros.
enum class TFontCharset { Default, ShiftJis };

// Styles of a font; a set of them is their bitwise or.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A font as the form definition names it. A negative Height is the height of
// the characters in pixels at the form's PixelsPerInch; a positive one is the
// height of a whole line (characters plus the space above them).
struct TFont {
    TFontCharset Charset = TFontCharset::Default;
    TColor Color = clWindowText;
    int Height = -12;
    Text Name;  // code page 932, e.g. "ＭＳ Ｐゴシック"
    TFontStyles Style = 0;

    bool operator==(const TFont&) const = default;
};
