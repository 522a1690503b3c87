#include <gtest/gtest.h>

#include "TextCodec.h"
#include "Title.h"
#include "korvel/gui/LookAlikes.h"
#include "korvel/platform/HostEncoding.h"

namespace {

using textcodec::CanHold;
using textcodec::ToQString;
using textcodec::ToText;

// Code page 932 bytes, valid or not, show as some string and come back as
// the same bytes.
TEST(TextCodec, EveryByteSequenceComesBackUnchanged) {
    const Text Cases[] = {
        "",
        "plain ASCII",
        "\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A",  // 適当な文字
        "\xB1\xB2\xB3",                              // half-width katakana
        "\x95\x5C\x5C",                              // 表 then a backslash
        "\x82",                                      // a lone lead byte at the end
        "\x82"
        "A",                         // a lead byte before a byte that cannot close it
        "a\x82\x20z",                // ... and before a space
        "\xED\x40",                  // a duplicate (NEC-selected) encoding
        "\xE6\x97\xA5\xE6\x9C\xAC",  // UTF-8 "日本", as an editor might leave it
        "\xFF\xFE\xFD",
    };
    for (const Text& C : Cases) {
        const QString Shown = ToQString(C);
        EXPECT_EQ(ToText(Shown), C) << C;
        EXPECT_TRUE(CanHold(Shown)) << C;
    }
    EXPECT_EQ(ToQString("\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A"),
              QString::fromUtf8("適当な文字"));
}

TEST(TextCodec, RefusesWhatTheCodePageCannotHoldAsTheSameCharacter) {
    struct Case {
        const char* Utf8;
        bool Holds;
    };
    const Case Cases[] = {
        {"坊主が屏風に上手に画を描いた。", true},
        {"ｶﾀｶﾅ and ＡＢＣ", true},
        {"①Ⅱ㈱", true},  // NEC row 13 symbols
        {"é", false},    // Latin-1, not in the code page
        {"한국어", false},
        {"😀", false},             // outside the BMP
        {"\xEF\x80\x80", false},  // private use, outside the user-defined rows
    };
    for (const Case& C : Cases) EXPECT_EQ(CanHold(QString::fromUtf8(C.Utf8)), C.Holds) << C.Utf8;
}

// The look-alike table checked against the conversion itself: each JIS form
// is one the conversion encodes but does not give back (so the field would
// refuse it unmapped), and its Microsoft form is held as the same bytes.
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
        const QString Jis(QChar(C.Jis));
        const QString Microsoft(QChar(MicrosoftForm(C.Jis)));
        const QByteArray JisUtf8 = Jis.toUtf8();
        // The layer takes only what comes back the same: the JIS form as it
        // is has no code, and its Microsoft form has the code page's.
        Text JisBytes;
        EXPECT_FALSE(hostencoding::Utf8ToCp932(JisUtf8.toStdString(), JisBytes)) << C.Bytes;
        EXPECT_TRUE(hostencoding::Utf8ToCp932(Microsoft.toUtf8().toStdString(), JisBytes))
            << C.Bytes;
        EXPECT_EQ(JisBytes, C.Bytes);
        EXPECT_FALSE(CanHold(Jis)) << C.Bytes;
        EXPECT_TRUE(CanHold(Microsoft)) << C.Bytes;
        EXPECT_EQ(ToText(Microsoft), C.Bytes);
        // What the file holds shows as the Microsoft form.
        EXPECT_EQ(ToQString(C.Bytes), Microsoft) << C.Bytes;
    }
}

// No other character has two forms: every character the conversion encodes
// but gives back as another is in the table, save the two single-byte ones
// whose code page 932 code is an ASCII character.
TEST(TextCodec, TheLookAlikeTableMissesNoCharacterWithTwoForms) {
    for (char32_t C = 0x20; C < 0x10000; ++C) {
        if (C >= 0xD800 && C < 0xE000) continue;
        const QString S(QChar(static_cast<char16_t>(C)));
        if (CanHold(S)) continue;
        Text Bytes;
        const QByteArray Utf8 = S.toUtf8();
        if (!hostencoding::Utf8ToCp932(Utf8.toStdString(), Bytes)) continue;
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

TEST(TextCodec, WhatCannotBeHeldIsWrittenAsAQuestionMark) {
    EXPECT_EQ(ToText(QString::fromUtf8("a\xF0\x9F\x98\x80\xC3\xA9\xE6\x97\xA5")),  // a😀é日
              "a??\x93\xFA");
}

TEST(TextCodec, AStandInTypedByTheUserIsNotTakenForAByte) {
    // U+F781 is the stand-in for the byte 0x81; it counts as one, so the
    // field can tell that it was added rather than shown from the file.
    EXPECT_EQ(textcodec::ByteStandIns(ToQString("\x81 \x82")), 2);
    EXPECT_EQ(textcodec::ByteStandIns(QString::fromUtf8("plain")), 0);
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithLaterLettersInLowerCase) {
    struct Case {
        const char* Path;
        const char* Title;
    };
    const Case Cases[] = {
        {"/opt/apps/korvel", "korvel"},
        {"/opt/apps/Korvel.exe", "Korvel"},
        {"/opt/apps/KORVEL.bin.old", "Korvel"},
        {"/opt/my.apps/tool", "tool"},
        {"/opt/apps/.hidden", ""},
        {"relative", "relative"},
        {"/opt/ＡＢＣ.x", "Ａｂｃ"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(C.Path)), QString::fromUtf8(C.Title))
            << C.Path;
}

}  // namespace
