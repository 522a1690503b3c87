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

std::u16string_view Inserted(std::u16string_view Before, std::u16string_view After) noexcept {
    size_t Start = 0;
    while (Start < Before.size() && Start < After.size() && Before[Start] == After[Start]) ++Start;
    size_t End = 0;
    while (End < Before.size() - Start && End < After.size() - Start &&
           Before[Before.size() - 1 - End] == After[After.size() - 1 - End])
        ++End;
    return After.substr(Start, After.size() - Start - End);
}

}  // namespace fieldinput

TFieldInput::TFieldInput(const textcodec::TCodePage& Page) : page_(Page) {}

std::u16string TFieldInput::Show(const Text& Value) {
    note_.clear();
    shown_ = Value;
    edited_ = false;
    return textcodec::ToUnicode(Value, page_);
}

Text TFieldInput::Current(std::u16string_view Displayed) const {
    return edited_ ? textcodec::ToText(Displayed, page_) : shown_;
}

void TFieldInput::Keep(std::u16string_view Displayed) {
    shown_ = Current(Displayed);
    edited_ = false;
}

std::optional<std::u16string> TFieldInput::Offer(std::u16string_view Offered) {
    if (fieldinput::FirstRefused(Offered, page_).empty())
        return MicrosoftForms(std::u16string(Offered));
    Refuse(Offered);
    return std::nullopt;
}

std::optional<std::u16string> TFieldInput::Edit(std::u16string_view Before,
                                                std::u16string_view After) {
    std::u16string Kept = MicrosoftForms(std::u16string(After));
    if (Kept == Before) return Kept;
    // Line breaks and NULs first, by number, so that those the file held stay.
    bool Refused = LineBreaksAndNuls(Kept) > LineBreaksAndNuls(Before) ||
                   textcodec::ByteStandIns(Kept) > textcodec::ByteStandIns(Before);
    if (!Refused) {
        // The code page judges characters: the line breaks and NULs the text
        // already held are the rule above's.
        std::u16string Characters = Kept;
        std::erase_if(Characters, IsLineBreakOrNul);
        Refused = !textcodec::CanHold(Characters, page_);
    }
    if (!Refused) return Kept;
    Refuse(fieldinput::Inserted(Before, After));
    return std::nullopt;
}

void TFieldInput::Refuse(std::u16string_view Inserted) {
    note_ = RefusalNote(fieldinput::FirstRefused(Inserted, page_));
}
