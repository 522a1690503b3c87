// What the text field takes from the user and gives back, decided once for
// every window system; each backend's own test checks that its keys, input
// methods and pastes reach these rules.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "HexText.h"
#include "korvel/gui/FieldInput.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/RefusalNote.h"

namespace {

const std::u16string CannotHold = u"」は設定ファイルに保存できない文字です。";
std::u16string Named(std::u16string_view C) {
    return u"「" + std::u16string(C) + CannotHold;
}
const std::u16string LineBreakNote = u"改行は設定ファイルに保存できません。";
const std::u16string ControlNote = u"制御文字は設定ファイルに保存できません。";

std::u16string S(const char16_t* Units, size_t Length) {
    return std::u16string(Units, Length);
}

// An edit the window system has already made, turning Before into After.
TEST(FieldInput, AnEditIsKeptInTheCodePagesFormsOrRefusedWithANote) {
    struct Case {
        const char* What;
        std::u16string Before, After;
        std::optional<std::u16string> Kept;  // none: refused
        std::u16string Note;
    };
    const Case Cases[] = {
        {"ASCII typed", u"ab", u"abc", u"abc", u""},
        {"Japanese typed", u"", u"日本語", u"日本語", u""},
        {"deleted", u"abc", u"ac", u"ac", u""},
        {"emptied", u"abc", u"", u"", u""},
        {"WAVE DASH typed", u"1", u"1〜2", u"1～2", u""},
        {"MINUS SIGN and EM DASH", u"", u"−—", u"－―", u""},
        {"CENT, POUND, NOT", u"", u"¢£¬", u"￠￡￢", u""},
        {"DOUBLE VERTICAL LINE", u"", u"‖", u"∥", u""},
        {"é typed", u"ab", u"abé", std::nullopt, Named(u"é")},
        {"한 pasted", u"ab", u"a한b", std::nullopt, Named(u"한")},
        {"the first of two, after a good one", u"ab", u"aX한éb", std::nullopt, Named(u"한")},
        {"a pair, named whole", u"ab", u"a🍣b", std::nullopt, Named(u"🍣")},
        {"the wave dash taken, é not", u"aa", u"aaa〜é", std::nullopt, Named(u"é")},
        {"a lone high surrogate", u"ab", u"ab\xD83D", std::nullopt, Named(u"\xD83D")},
        {"a line break pasted", u"ab", u"a\r\nb", std::nullopt, LineBreakNote},
        // Line breaks before the characters: a paste of lines is refused as lines.
        {"lines holding 한", u"ab", u"a한\r\n한b", std::nullopt, LineBreakNote},
        {"a stand-in added", u"a", u"a\uF781", std::nullopt, Named(u"\uF781")},
        {"a stand-in before 한", u"ab", u"a\uF781한b", std::nullopt, Named(u"\uF781")},
        {"a NUL added", u"ab", S(u"a\0b", 3), std::nullopt, ControlNote},
        // What the file held stays, and the text stays editable around it.
        {"a stand-in from the file kept", u"a\uF781", u"a\uF781b", u"a\uF781b", u""},
        {"a NUL from the file kept", S(u"a\0b", 3), S(u"a\0bc", 4), S(u"a\0bc", 4), u""},
        {"a second NUL added", S(u"a\0b", 3), S(u"a\0\0b", 4), std::nullopt, ControlNote},
        {"a line break from the file kept", u"a\r\nb", u"a\r\nbc", u"a\r\nbc", u""},
        {"a line break from the file moved", u"a\r\nb", u"ab\r\n", u"ab\r\n", u""},
        {"a second line break added", u"a\nb", u"a\nb\n", std::nullopt, LineBreakNote},
        // An edit no inserted character explains (what was there cannot be
        // held) is refused with the general note.
        {"nothing inserted is refused", u"éx", u"éxy", std::nullopt,
         u"設定ファイルに保存できない文字です。"},
    };
    for (const Case& C : Cases) {
        TFieldInput Field;
        // The selection the edit began with is not known here: the field
        // finds what it inserted by what Before and After share.
        EXPECT_EQ(Field.Change(C.Before, {}, C.After), C.Kept) << C.What;
        EXPECT_EQ(Field.Note(), C.Note) << C.What;
        EXPECT_EQ(Field.Edited(), C.Kept && *C.Kept != C.Before) << C.What;
    }
}

// Text about to go in at the cursor (a key, an input method's commit), judged
// before it reaches the field.
TEST(FieldInput, OfferedTextIsTakenInTheCodePagesFormsOrRefusedWithANote) {
    struct Case {
        std::u16string Offered;
        std::optional<std::u16string> Taken;
        std::u16string Note;
    };
    const Case Cases[] = {
        {u"", u"", u""},
        {u"c", u"c", u""},
        {u"１〜２", u"１～２", u""},
        {u"日本語", u"日本語", u""},
        {u"♥", std::nullopt, Named(u"♥")},
        {u"森鷗外", std::nullopt, Named(u"鷗")},
        {u"x🍣y", std::nullopt, Named(u"🍣")},
        {u"1\n2", std::nullopt, LineBreakNote},
        {u"한\n", std::nullopt, LineBreakNote},
        {S(u"\0", 1), std::nullopt, ControlNote},
        {u"\uF781", std::nullopt, Named(u"\uF781")},  // typed, a stand-in is no byte
        {u"\u0080", std::nullopt, ControlNote},
        {u"\uF8F0", std::nullopt, Named(u"\uF8F0")},  // Windows' form of 0xA0
    };
    const TFieldSelection Cursor{1, 0};
    for (const Case& C : Cases) {
        TFieldInput Field;
        const std::optional<std::u16string> Kept =
            Field.Change(u"ab", Cursor, fieldinput::Replaced(u"ab", Cursor, C.Offered));
        EXPECT_EQ(Kept, C.Taken ? std::optional(fieldinput::Replaced(u"ab", Cursor, *C.Taken))
                                : std::nullopt)
            << Hex(C.Offered);
        EXPECT_EQ(Field.Note(), C.Note) << Hex(C.Offered);
        Field.NextKey();
        EXPECT_EQ(Field.Note(), u"") << Hex(C.Offered);
    }
}

// Where a key or a commit goes: over the selection, else at the cursor; what
// the note names is what went in there.
TEST(FieldInput, AKeyOrACommitReplacesTheSelection) {
    struct Case {
        TFieldSelection Selection;
        std::u16string Inserted;
        std::u16string After;
    };
    const Case Cases[] = {
        {{0, 0}, u"x", u"xabc"}, {{3, 0}, u"x", u"abcx"}, {{1, 1}, u"xy", u"axyc"},
        {{0, 3}, u"", u""},      {{2, 9}, u"x", u"abx"},  // past the end: up to it
        {{7, 0}, u"x", u"abcx"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(fieldinput::Replaced(u"abc", C.Selection, C.Inserted), C.After)
            << C.Selection.Start << "+" << C.Selection.Length;

    // What went in is found at the selection where the texts around it
    // agree, else by what Before and After share.
    struct Place {
        TFieldSelection Selection;
        std::u16string_view Before, After;
        size_t At;
    };
    const Place Places[] = {
        {{0, 0}, u"aa", u"aaa", 0},
        {{1, 0}, u"aa", u"aaa", 1},
        {{9, 0}, u"aa", u"aaa", 2},  // a selection that cannot be: shared ends
        {{0, 1}, u"ab", u"bb", 0},
        {{0, 1}, u"ab", u"bc", 0},  // the ends disagree: by what is shared
    };
    for (const Place& P : Places)
        EXPECT_EQ(fieldinput::Inserted(P.Before, P.Selection, P.After).data() - P.After.data(),
                  static_cast<std::ptrdiff_t>(P.At))
            << P.Selection.Start << "+" << P.Selection.Length;
}

// A field that takes at most so many bytes of code page 932.
TEST(FieldInput, AnEditBeyondTheLimitIsRefusedWithANote) {
    struct Case {
        const char* What;
        size_t Limit;
        std::u16string Before, After;
        std::optional<std::u16string> Kept;
        std::u16string Note;
    };
    const std::u16string TooLong4 = u"この欄には4バイトまでしか入力できません。";
    const Case Cases[] = {
        {"up to the limit", 4, u"ab", u"abcd", u"abcd", u""},
        {"a byte over", 4, u"ab", u"abcde", std::nullopt, TooLong4},
        {"two double-byte characters", 4, u"", u"日本", u"日本", u""},
        {"a double-byte one over", 4, u"abc", u"abc日", std::nullopt, TooLong4},
        {"a stand-in is one byte", 2, u"\uF781", u"\uF781a", u"\uF781a", u""},
        {"the look-alike's form counted", 2, u"", u"〜", u"～", u""},
        // What the file held over the limit may be shortened, or kept as long.
        {"the file's text shortened", 4, u"abcdef", u"abcde", u"abcde", u""},
        {"the file's text kept as long", 4, u"abcdef", u"abcdeg", u"abcdeg", u""},
        {"the file's text made longer", 4, u"abcdef", u"abcdefg", std::nullopt, TooLong4},
        // A character the file cannot hold is named first.
        {"a refused character over it", 4, u"abcd", u"abcd♥", std::nullopt, Named(u"♥")},
        {"no limit", 0, u"", std::u16string(70000, u'a'), std::u16string(70000, u'a'), u""},
    };
    for (const Case& C : Cases) {
        TFieldInput Field;
        Field.SetMaxBytes(C.Limit);
        EXPECT_EQ(Field.Change(C.Before, {}, C.After), C.Kept) << C.What;
        EXPECT_EQ(Field.Note(), C.Note) << C.What;
    }
}

// The field refuses the bytes that are no character even where the host's
// tables map them, as Windows' own do.
TEST(FieldInput, RefusesWhatWindowsTablesMakeOfTheBytesThatAreNoCharacter) {
    const textcodec::TCodePage Windows{[](std::string_view Bytes, std::u16string& Out) {
                                           Out.clear();
                                           for (unsigned char B : Bytes) {
                                               if (B >= 0x80 && B != 0xA0) return false;
                                               Out +=
                                                   B == 0xA0 ? u'\uF8F0' : static_cast<char16_t>(B);
                                           }
                                           return true;
                                       },
                                       [](std::u16string_view S, Text& Out) {
                                           Out.clear();
                                           for (char16_t C : S) {
                                               if (C >= 0x80 && C != 0xF8F0) return false;
                                               Out += C == 0xF8F0 ? '\xA0' : static_cast<char>(C);
                                           }
                                           return true;
                                       }};
    TFieldInput Field(Windows);
    EXPECT_EQ(Field.Show("a\xA0"), u"a\uF7A0");
    EXPECT_EQ(Field.Change(u"ab", {1, 0}, u"a\uF8F0b"), std::nullopt);
    EXPECT_EQ(Field.Note(), Named(u"\uF8F0"));
    EXPECT_FALSE(Field.Edited());
    EXPECT_EQ(Field.Change(u"a\uF7A0", {2, 0}, u"a\uF7A0b"), u"a\uF7A0b");
    EXPECT_TRUE(Field.Edited());
    EXPECT_EQ(Field.Current(u"a\uF7A0b"),
              "a\xA0"
              "b");
}

// The bytes shown are given back until the user edits, whatever the window
// system made of them (an EDIT control ends its text at a NUL).
TEST(FieldInput, GivesBackTheBytesShownUntilTheUserEdits) {
    const Text FromFile("a\0\x81", 3);
    TFieldInput Field;
    EXPECT_EQ(Field.Show(FromFile), S(u"a\0\uF781", 3));
    EXPECT_FALSE(Field.Edited());
    EXPECT_EQ(Field.Current(u"a"), FromFile);
    Field.Keep(u"a");  // the field goes, unedited
    EXPECT_EQ(Field.Current(u"x"), FromFile);

    ASSERT_TRUE(Field.Change(u"a", {1, 0}, u"a〜"));
    EXPECT_TRUE(Field.Edited());
    EXPECT_EQ(Field.Current(u"a～"), "a\x81\x60");
    Field.Keep(u"ab");  // the field goes, edited
    EXPECT_FALSE(Field.Edited());
    EXPECT_EQ(Field.Current(u"x"), "ab");

    // Showing the model's text again starts over, and clears the note.
    ASSERT_FALSE(Field.Change(u"c", {1, 0}, u"c♥"));
    EXPECT_EQ(Field.Show("c"), u"c");
    EXPECT_EQ(Field.Note(), u"");
    EXPECT_EQ(Field.Current(u"x"), "c");
}

}  // namespace
