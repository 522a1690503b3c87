#include "korvel/gui/FieldInput.h"

#include <algorithm>

#include "korvel/gui/LookAlikes.h"
#include "korvel/gui/RefusalNote.h"

namespace {

bool IsLineBreakOrNul(char16_t C) {
    return C == u'\r' || C == u'\n' || C == u'\0';
}

size_t LineBreaksAndNuls(std::u16string_view S) {
    return static_cast<size_t>(std::count_if(S.begin(), S.end(), IsLineBreakOrNul));
}

}  // namespace

namespace fieldinput {

// A line break or NUL anywhere is reported before any other refused character. Otherwise the text
// goes through MicrosoftForms, as Change does, and is walked one code point at a time: a high
// surrogate followed by a low one is taken as a pair (N is 2), anything else alone, so an unpaired
// surrogate is judged by itself. Returns empty when nothing is refused.
std::u16string FirstRefused(std::u16string_view Inserted, const textcodec::TCodePage& Page) {
    const auto LineBreak = std::find_if(Inserted.begin(), Inserted.end(), IsLineBreakOrNul);
    if (LineBreak != Inserted.end()) return std::u16string(1, *LineBreak);
    const std::u16string Taken = MicrosoftForms(std::u16string(Inserted));
    for (size_t I = 0, N = 1; I < Taken.size(); I += N) {
        N = Taken[I] >= 0xD800 && Taken[I] <= 0xDBFF && I + 1 < Taken.size() &&
                    Taken[I + 1] >= 0xDC00 && Taken[I + 1] <= 0xDFFF
                ? 2
                : 1;
        const std::u16string_view C = std::u16string_view(Taken).substr(I, N);
        if (textcodec::IsByteStandIn(C[0]) || !textcodec::CanHold(C, Page))
            return std::u16string(C);
    }
    return {};
}

// When After is Before with the selected range replaced, the inserted text lies between the kept
// prefix and suffix. E.g. Before "abcd", Start 1, Length 2, After "aXd": Kept is 2, "a" and "d"
// match, and the result is "X". The first test ensures Start is at most Kept, so Kept - Start
// cannot wrap.
std::u16string_view Inserted(std::u16string_view Before, TFieldSelection Selection,
                             std::u16string_view After) noexcept {
    const size_t Kept = Before.size() - std::min(Selection.Length, Before.size());
    if (Selection.Start + Selection.Length <= Before.size() && After.size() >= Kept &&
        After.substr(0, Selection.Start) == Before.substr(0, Selection.Start) &&
        After.substr(After.size() - (Kept - Selection.Start)) ==
            Before.substr(Selection.Start + Selection.Length))
        return After.substr(Selection.Start, After.size() - Kept);
    // Otherwise the inserted part is what lies between the longest common prefix and suffix.
    size_t Start = 0;
    while (Start < Before.size() && Start < After.size() && Before[Start] == After[Start]) ++Start;
    size_t End = 0;
    // The bound Before.size() - Start keeps the suffix from overlapping the prefix: Before "aa",
    // After "aaa" gives Start 2, End 0 and inserted "a".
    while (End < Before.size() - Start && End < After.size() - Start &&
           Before[Before.size() - 1 - End] == After[After.size() - 1 - End])
        ++End;
    return After.substr(Start, After.size() - Start - End);
}

std::u16string Replaced(std::u16string_view Before, TFieldSelection Selection,
                        std::u16string_view Inserted) {
    // Both are clamped to Before, so a selection past its end appends Inserted.
    const size_t Start = std::min(Selection.Start, Before.size());
    const size_t Length = std::min(Selection.Length, Before.size() - Start);
    std::u16string After(Before.substr(0, Start));
    After += Inserted;
    After += Before.substr(Start + Length);
    return After;
}

}  // namespace fieldinput

TFieldInput::TFieldInput(const textcodec::TCodePage& Page) : page_(Page) {}

std::u16string TFieldInput::Show(const Text& Value) {
    note_.clear();
    shown_ = Value;
    edited_ = false;
    // Until a Change is accepted, Current returns Value itself rather than converting the
    // displayed text back through the page.
    return textcodec::ToUnicode(Value, page_);
}

Text TFieldInput::Current(std::u16string_view Displayed) const {
    return edited_ ? textcodec::ToText(Displayed, page_) : shown_;
}

void TFieldInput::Keep(std::u16string_view Displayed) {
    shown_ = Current(Displayed);
    edited_ = false;
}

std::optional<std::u16string> TFieldInput::Change(std::u16string_view Before,
                                                  TFieldSelection Selection,
                                                  std::u16string_view After) {
    std::u16string Kept = MicrosoftForms(std::u16string(After));
    // An edit that MicrosoftForms turns back into Before is returned without checks and does not
    // mark the field edited.
    if (Kept == Before) return Kept;
    if (Refused(Before, Kept)) {
        // The note is computed from the raw After and names only the first refused character in
        // the inserted part.
        note_ = RefusalNote(
            fieldinput::FirstRefused(fieldinput::Inserted(Before, Selection, After), page_));
        return std::nullopt;
    }
    if (TooLong(Before, Kept)) {
        note_ = TooLongNote(maxBytes_);
        return std::nullopt;
    }
    edited_ = true;
    return Kept;
}

bool TFieldInput::Refused(std::u16string_view Before, std::u16string_view Kept) const {
    // Line breaks and NULs first, by number, so that those the file held stay.
    if (LineBreaksAndNuls(Kept) > LineBreaksAndNuls(Before) ||
        textcodec::ByteStandIns(Kept) > textcodec::ByteStandIns(Before))
        return true;
    // The code page judges characters: the line breaks and NULs the text
    // already held are the rule above's.
    std::u16string Characters(Kept);
    // Removing these first keeps the ones the text already held, which the count rule allowed,
    // from being judged by the page.
    std::erase_if(Characters, IsLineBreakOrNul);
    return !textcodec::CanHold(Characters, page_);
}

bool TFieldInput::TooLong(std::u16string_view Before, std::u16string_view Kept) const {
    // A limit of 0 means no limit.
    if (maxBytes_ == 0) return false;
    // E.g. maxBytes_ 10 and a field holding 12 bytes: an edit to 11 is kept, one to 13 is refused.
    const size_t Bytes = textcodec::ToText(Kept, page_).size();
    // A text the file held over the limit may still be shortened.
    return Bytes > maxBytes_ && Bytes > textcodec::ToText(Before, page_).size();
}
