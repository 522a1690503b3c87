// The layer's codec between code page 932 and UTF-16, through the host's own
// conversion on each system, and against a code page with Windows' tables.
#include <gtest/gtest.h>

#include <string>

#include "HexText.h"
#include "korvel/gui/LookAlikes.h"
#include "korvel/gui/TextCodec.h"

namespace {

using textcodec::ByteStandIns;
using textcodec::CanHold;
using textcodec::ToText;
using textcodec::ToUnicode;

TEST(TextCodec, CodePage932TextsBecomeUtf16AndComeBackByteForByte) {
    struct Case {
        Text Bytes;
        std::u16string Unicode;
    };
    const Case Cases[] = {
        {"", u""},
        {"Korvel.exe", u"Korvel.exe"},
        {"C:\\\x95\x5C\\Tool.exe", u"C:\\表\\Tool.exe"},  // 表 ends in 0x5C, the byte of "\"
        {"\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A", u"適当な文字"},
        {"\xB1\xB2\xB3", u"ｱｲｳ"},               // half-width katakana
        {"\x81\x60", u"～"},                    // the code page's tilde is the full-width one
        {"\x87\x40\x87\x54\x87\x8A", u"①Ⅰ㈱"},  // NEC row 13
        {"\x81\x5F", u"＼"},
        {"\xF0\x40", u"\uE000"},  // the first user-defined code
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"a\r\nb", u"a\r\nb"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ToUnicode(C.Bytes), C.Unicode) << Hex(C.Bytes);
        EXPECT_EQ(ToText(C.Unicode), C.Bytes) << Hex(C.Bytes);
        EXPECT_TRUE(CanHold(C.Unicode)) << Hex(C.Bytes);
        EXPECT_EQ(ByteStandIns(C.Unicode), 0) << Hex(C.Bytes);
    }
}

// Any bytes at all show as some text and come back as the same bytes.
TEST(TextCodec, EveryByteSequenceComesBackUnchanged) {
    const Text Cases[] = {
        "",
        "plain ASCII",
        "\x95\x5C\x5C",  // 表 then a backslash
        "\x82",          // a lone lead byte at the end
        "\x82"
        "A",                         // a lead byte before a byte that cannot close it
        "a\x82\x20z",                // ... and before a space
        "\xE6\x97\xA5\xE6\x9C\xAC",  // UTF-8 "日本", as an editor might leave it
        "\xFF\xFE\xFD",
        "\x81\x81\x40\x81",  // ＝, "@", then a lone lead byte
    };
    for (const Text& C : Cases) {
        const std::u16string Shown = ToUnicode(C);
        EXPECT_EQ(ToText(Shown), C) << Hex(C);
        EXPECT_TRUE(CanHold(Shown)) << Hex(C);
    }
}

// Whatever the settings file held shows as something and is written back as
// the same bytes.
TEST(TextCodec, BytesThatAreNoCharacterSurviveAsStandIns) {
    struct Case {
        Text Bytes;
        std::u16string Unicode;
    };
    const Case Cases[] = {
        {"ab\x81", u"ab\uF781"},  // a lone lead byte at the end
        {"\x81 a", u"\uF781 a"},  // a lead byte before a byte that cannot follow it
        {"x\xA0y", u"x\uF7A0y"},  // the bytes that are no character
        {"\x80\xFD\xFE\xFF", u"\uF780\uF7FD\uF7FE\uF7FF"},
        {"\xEF\x40", u"\uF7EF\x40"},        // undefined double-byte code
        {"\xED\x40", u"\uF7ED\x40"},        // NEC-selected IBM extension: a duplicate of FA 5C
        {"\x87\x90", u"\uF787\uF790"},      // NEC's duplicate of ≒ (81 E0)
        {"ok\x82\xA0\xFD", u"okあ\uF7FD"},  // a character, then a byte that is none
    };
    for (const Case& C : Cases) {
        const std::u16string Shown = ToUnicode(C.Bytes);
        EXPECT_EQ(Shown, C.Unicode) << Hex(C.Bytes) << "-> " << Hex(Shown);
        EXPECT_EQ(ToText(Shown), C.Bytes) << Hex(C.Bytes);
        EXPECT_TRUE(CanHold(Shown)) << Hex(C.Bytes);
        EXPECT_GT(ByteStandIns(Shown), 0) << Hex(C.Bytes);
    }
}

TEST(TextCodec, CharactersTheCodePageCannotHoldAreRefusedOrWrittenAsQuestionMarks) {
    struct Case {
        std::u16string Unicode;
        Text Written;
    };
    const Case Cases[] = {
        {u"café", "caf?"},         {u"한국어", "???"},
        {u"a😀b", "a?b"},          // outside the BMP: one "?" for the pair
        {u"a\xD83D", "a?"},       // a lone high surrogate
        {u"\xDE00z", "?z"},       // a lone low surrogate
        {u"\u301C", "?"},         // WAVE DASH: only its full-width look-alike is held
        {u"\u00A5", "?"},         // YEN SIGN: no best fit to "\"
        {u"\uF000", "?"},         // private use, past the user-defined codes
        {u"\u0080", "?"},         // what Windows makes of 0x80
        {u"\uF8F0\uF8F3", "??"},  // ... and of 0xA0 and 0xFF
        {u"a😀é日", "a??\x93\xFA"},
    };
    for (const Case& C : Cases) {
        EXPECT_FALSE(CanHold(C.Unicode)) << Hex(C.Unicode);
        EXPECT_EQ(ToText(C.Unicode), C.Written) << Hex(C.Unicode);
    }
}

// The look-alike table checked against the conversion itself: each JIS form
// is one the host encodes but does not give back (so the field would refuse
// it unmapped), and its Microsoft form is held as the same bytes.
TEST(TextCodec, EachLookAlikeIsTheSameCodeUnderBothForms) {
    struct Case {
        char16_t Jis;
        Text Bytes;
    };
    const Case Cases[] = {
        {u'\u2014', "\x81\x5C"}, {u'\u301C', "\x81\x60"}, {u'\u2016', "\x81\x61"},
        {u'\u2212', "\x81\x7C"}, {u'\u00A2', "\x81\x91"}, {u'\u00A3', "\x81\x92"},
        {u'\u00AC', "\x81\xCA"},
    };
    ASSERT_EQ(std::size(Cases), LookAlikes().size());
    for (const Case& C : Cases) {
        const std::u16string Jis(1, C.Jis), Microsoft(1, MicrosoftForm(C.Jis));
        EXPECT_NE(Jis, Microsoft) << Hex(C.Bytes);
        EXPECT_FALSE(CanHold(Jis)) << Hex(C.Bytes);
        EXPECT_TRUE(CanHold(Microsoft)) << Hex(C.Bytes);
        EXPECT_EQ(ToText(Microsoft), C.Bytes) << Hex(C.Bytes);
        // What the file holds shows as the Microsoft form.
        EXPECT_EQ(ToUnicode(C.Bytes), Microsoft) << Hex(C.Bytes);
    }
}

// No other character has two forms: every character the host's conversion
// encodes but the codec refuses (it does not come back the same) is in the
// table, save the two single-byte ones whose code is an ASCII character.
TEST(TextCodec, TheLookAlikeTableMissesNoCharacterWithTwoForms) {
    const textcodec::TCodePage& Host = textcodec::HostCodePage();
    for (char32_t C = 0x20; C < 0x10000; ++C) {
        if (C >= 0xD800 && C < 0xE000) continue;
        const std::u16string S(1, static_cast<char16_t>(C));
        Text Bytes;
        if (CanHold(S) || !Host.FromUnicode(S, Bytes)) continue;
        if (C == 0x00A5 || C == 0x203E) {
            // YEN SIGN and OVERLINE become the backslash and the tilde: a
            // different character on every screen but a Japanese Windows one.
            EXPECT_EQ(Bytes.size(), 1u);
            continue;
        }
        EXPECT_NE(MicrosoftForm(static_cast<char16_t>(C)), C)
            << "U+" << std::hex << static_cast<unsigned>(C) << " is encoded, not given back";
    }
}

// A code page whose tables give the bytes that are no character a meaning,
// as Windows' own do (0x80 <-> U+0080, 0xA0 <-> U+F8F0, 0xFD-0xFF <->
// U+F8F1-U+F8F3), over ASCII; nothing else converts. The codec must still
// take those bytes for what they are, whatever the host's tables say.
bool WindowsTablesToUnicode(std::string_view Bytes, std::u16string& Out) {
    Out.clear();
    for (unsigned char B : Bytes) {
        if (B < 0x80)
            Out += static_cast<char16_t>(B);
        else if (B == 0x80)
            Out += u'\u0080';
        else if (B == 0xA0)
            Out += u'\uF8F0';
        else if (B >= 0xFD)
            Out += static_cast<char16_t>(0xF8F1 + (B - 0xFD));
        else
            return false;
    }
    return true;
}

bool WindowsTablesFromUnicode(std::u16string_view S, Text& Out) {
    Out.clear();
    for (char16_t C : S) {
        if (C < 0x80)
            Out += static_cast<char>(C);
        else if (C == 0x0080)
            Out += '\x80';
        else if (C == 0xF8F0)
            Out += '\xA0';
        else if (C >= 0xF8F1 && C <= 0xF8F3)
            Out += static_cast<char>(0xFD + (C - 0xF8F1));
        else
            return false;
    }
    return true;
}

TEST(TextCodec, BytesThatAreNoCharacterStaySoWhateverTheHostsTablesMakeOfThem) {
    const textcodec::TCodePage Windows{WindowsTablesToUnicode, WindowsTablesFromUnicode};
    // The stand-in tables themselves do map them.
    std::u16string Mapped;
    ASSERT_TRUE(Windows.ToUnicode("\xA0", Mapped));
    ASSERT_EQ(Mapped, u"\uF8F0");

    const Text Bytes = "a\x80 b\xA0 c\xFD\xFE\xFF";
    const std::u16string Shown = ToUnicode(Bytes, Windows);
    EXPECT_EQ(Shown, u"a\uF780 b\uF7A0 c\uF7FD\uF7FE\uF7FF") << Hex(Shown);
    EXPECT_EQ(ToText(Shown, Windows), Bytes);
    EXPECT_TRUE(CanHold(Shown, Windows));

    for (const std::u16string Typed : {u"\u0080", u"\uF8F0", u"\uF8F1", u"\uF8F3"}) {
        EXPECT_FALSE(CanHold(Typed, Windows)) << Hex(Typed);
        EXPECT_EQ(ToText(u"x" + Typed, Windows), "x?") << Hex(Typed);
    }
    EXPECT_TRUE(CanHold(u"plain", Windows));
}

}  // namespace
