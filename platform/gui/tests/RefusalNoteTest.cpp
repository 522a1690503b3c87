// What the text field's note says when it refuses an edit, and where and in
// which font it stands.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "HexText.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/RefusalNote.h"

// Only declared; PlacementTest.cpp defines it.
std::ostream& operator<<(std::ostream& Out, const TBounds& B);

namespace {

TEST(RefusalNote, NamesTheCharacterOrWhatItIs) {
    struct Case {
        std::u16string_view Refused;
        std::u16string_view Note;
    };
    // The NUL case gives its length 1, since a view from the bare literal stops at the NUL and is
    // empty; 🍣 is two UTF-16 units.
    const Case Cases[] = {
        {u"♥", u"「♥」は設定ファイルに保存できない文字です。"},
        {u"🍣", u"「🍣」は設定ファイルに保存できない文字です。"},
        {u"鷗", u"「鷗」は設定ファイルに保存できない文字です。"},
        {u"\n", u"改行は設定ファイルに保存できません。"},
        {u"\r", u"改行は設定ファイルに保存できません。"},
        {std::u16string_view(u"\0", 1), u"制御文字は設定ファイルに保存できません。"},
        {u"\u0085", u"制御文字は設定ファイルに保存できません。"},
        {u"", u"設定ファイルに保存できない文字です。"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(RefusalNote(C.Refused), C.Note)
            << (C.Refused.empty() ? "empty" : Hex(C.Refused.substr(0, 1)));
}

TEST(RefusalNote, TooLongNamesTheLimitInBytes) {
    for (size_t Limit : {1u, 255u, 65535u}) {
        const std::string Digits = std::to_string(Limit);
        EXPECT_EQ(TooLongNote(Limit), u"この欄には" + std::u16string(Digits.begin(), Digits.end()) +
                                          u"バイトまでしか入力できません。")
            << Limit;
    }
}

TEST(RefusalNote, StandsBelowTheFieldInTheWindowsFont) {
    // The note stands 3 px below the field: 224 + 23 + 3 = 250, 15 px high, at the field's left
    // and width.
    EXPECT_EQ(RefusalNoteBounds({16, 224, 425, 23}, 3, 15), (TBounds{16, 250, 425, 15}));

    TForm::TDefinition D;
    D.Font.Name = "Window";
    TForm Form(nullptr, D);
    TFont Own;
    Own.Name = "Field";
    // The field carries its own font "Field", yet the note expects the form's "Window".
    auto* Edit = new TEdit(&Form, TEdit::TDefinition{.Bounds = {}, .Text = {}, .Font = Own});
    EXPECT_EQ(RefusalNoteFont(*Edit).Name, "Window");
}

}  // namespace
