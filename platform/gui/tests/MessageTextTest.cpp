#include <gtest/gtest.h>

#include "korvel/gui/MessageText.h"

namespace {

TEST(WithFinalPeriod, AppendsAPeriodAfterACharacterThatSortsAfterIt) {
    struct Case {
        Text Message;
        Text Shown;
    };
    const Case Cases[] = {
        {"Name 'Left' is not found in parameters.", "Name 'Left' is not found in parameters."},
        {"abc", "abc."},
        {"3", "3."},    // '0' and up sort after '.'
        {"x/", "x/."},  // '/' is the next byte after '.'
        {"x-", "x-"},   // '-' sorts before '.'
        {"x)", "x)"},
        {"x ", "x "},
        {"", ""},
        // "...開けません" ends in a double-byte character: a period is added.
        {"\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1", "\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1."},
        // "表" (95 5C) ends in the byte of '\', still one character after '.'.
        {"\x95\x5C", "\x95\x5C."},
        // "。" is a character of its own, not the ASCII '.'.
        {"\x81\x42", "\x81\x42."},
        // A half-width katakana, one byte above 0x7F.
        {"\xB1", "\xB1."},
    };
    for (const Case& C : Cases) EXPECT_EQ(WithFinalPeriod(C.Message), C.Shown) << C.Message;
}

}  // namespace
