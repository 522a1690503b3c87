// RefusalNote: what a text field says beside itself when it refuses a
// character typed, composed or pasted into it, or an edit that would make its
// text longer than it takes. The words are in FieldNotes.txt. The note does not interrupt
// typing: the field shows it until the next key, and it tells the user why
// nothing was inserted, in the program's language. It stands in the room the
// design leaves below the field, in the window's font, in dark red.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvel/gui/Graphics.h"

class TEdit;

// The note for Refused, the first character refused (one code point, in
// UTF-16). A character that can be shown is named in quotes; a line break
// or another control character, which cannot, is named by what it is.
std::u16string RefusalNote(std::u16string_view Refused);

// The note for an edit that would make the text longer than Limit bytes of
// code page 932, the most the field takes.
std::u16string TooLongNote(size_t Limit);

// The note's colour, as red, green and blue.
struct TRgb {
    std::uint8_t Red, Green, Blue;
};
inline constexpr TRgb RefusalNoteColor{0xC0, 0x00, 0x00};

// The gap between the field and the note, in pixels at the form's
// PixelsPerInch; a backend scales it as it scales the field.
inline constexpr int RefusalNoteGap = 2;

// Where the note stands: under Field (the field's bounds in the window's
// pixels), Gap (RefusalNoteGap scaled) below it, as wide as the field and
// one line of the note's font high.
TBounds RefusalNoteBounds(const TBounds& Field, int Gap, int LineHeight) noexcept;

// The note's font: the window's, or the field's when it has no window.
const TFont& RefusalNoteFont(const TEdit& Field);
