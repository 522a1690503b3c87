// PathEllipsis: how a path wider than the room it has is shown, as Explorer
// shows one: its beginning and its end with "…" between them, so the file name
// at the end stays visible. Only what is drawn is shortened; the control keeps
// the whole path as its text, its tooltip and what screen readers read.
#pragma once

#include <functional>

#include "korvel/platform/Text.h"

// "…" (HORIZONTAL ELLIPSIS) in code page 932.
inline constexpr char PathEllipsisMark[] = "\x81\x63";

// How wide Shown would be drawn, in the unit of the room (a backend's pixels).
using TMeasureText = std::function<int(const Text& Shown)>;

// Path (code page 932) as it fits in Room: Path itself when it fits; else a
// beginning, "…" and an end that fit together. The end is the last folder
// separator ('\' or '/') and the file name after it, with as many whole
// folders before it as the room leaves; the beginning is as many whole
// folders as fit, or as many characters when not even the first folder does.
// A file name too long for the room keeps its own end ("…" and the last
// characters). Cuts fall between characters, never inside a double-byte one
// (whose second byte may be 0x5C, '\'). Measure is taken to grow with the
// text; where not even "…" fits, "…" is what is drawn.
Text ElidedPath(const Text& Path, int Room, const TMeasureText& Measure);

// The room a panel's caption has: the width inside its bevel, less one average
// character on each side, so that the text never touches the bevel.
constexpr int CaptionRoom(int InnerWidth, int AverageCharWidth) noexcept {
    return InnerWidth - 2 * AverageCharWidth;
}
