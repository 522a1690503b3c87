#include <gtest/gtest.h>

#include "TextCodec.h"
#include "Title.h"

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
