/*
 * Picks the note shown when a field refuses input, based on the first character refused, and
 * places it on a line below the field.
 */
#include "korvel/gui/RefusalNote.h"

#include <string>

#include "FieldNotes.h"
#include "korvel/gui/Forms.h"

std::u16string RefusalNote(std::u16string_view Refused) {
    if (Refused.empty()) return fieldnotes::CannotHold;
    const char16_t C = Refused.front();
    if (C == u'\r' || C == u'\n') return fieldnotes::CannotHoldLineBreak;
    // CR and LF were handled above; this catches the other C0 controls and 0x7F through 0x9F.
    if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) return fieldnotes::CannotHoldControl;
    return fieldnotes::CannotHoldCharacter(Refused);
}

std::u16string TooLongNote(size_t Limit) {
    const std::string Digits = std::to_string(Limit);
    return fieldnotes::TooLong(std::u16string(Digits.begin(), Digits.end()));
}

TBounds RefusalNoteBounds(const TBounds& Field, int Gap, int LineHeight) noexcept {
    // For example, a field at {10, 40, 200, 24} with Gap 4 gives a note whose top is 68.
    return {Field.Left, Field.Top + Field.Height + Gap, Field.Width, LineHeight};
}

const TFont& RefusalNoteFont(const TEdit& Field) {
    return Field.Parent() ? Field.Parent()->Font() : Field.Font();
}
