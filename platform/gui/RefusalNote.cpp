#include "korvel/gui/RefusalNote.h"

#include "korvel/gui/Forms.h"

std::u16string RefusalNote(std::u16string_view Refused) {
    if (Refused.empty()) return u"設定ファイルに保存できない文字です。";
    const char16_t C = Refused.front();
    if (C == u'\r' || C == u'\n') return u"改行は設定ファイルに保存できません。";
    if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) return u"制御文字は設定ファイルに保存できません。";
    std::u16string Note = u"「";
    Note += Refused;
    Note += u"」は設定ファイルに保存できない文字です。";
    return Note;
}

TBounds RefusalNoteBounds(const TBounds& Field, int Gap, int LineHeight) noexcept {
    return {Field.Left, Field.Top + Field.Height + Gap, Field.Width, LineHeight};
}

const TFont& RefusalNoteFont(const TEdit& Field) {
    return Field.Parent() ? Field.Parent()->Font() : Field.Font();
}
