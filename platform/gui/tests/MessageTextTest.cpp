#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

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

namespace {

// Each kind of error reaches the box with the message a user should read.
TEST(ShowCurrentException, ShowsEveryKindOfErrorByItsMessage) {
    struct Case {
        const char* Kind;
        std::function<void()> Raise;
        Text Shown;
    };
    const Case Cases[] = {
        {"Exception", [] { throw Exception("a file error"); }, "a file error"},
        {"std::exception", [] { throw std::runtime_error("out of range"); }, "out of range"},
        {"anything else", [] { throw 42; }, "Unknown exception"},
    };
    for (const Case& C : Cases) {
        std::vector<Text> Shown;
        try {
            C.Raise();
        } catch (...) {
            ShowCurrentException([&](const Exception& E) { Shown.push_back(E.Message()); });
        }
        EXPECT_EQ(Shown, std::vector<Text>{C.Shown}) << C.Kind;
    }
}

// A box that fails to show must not turn the error into a second one.
TEST(ShowCurrentException, AFailingBoxLeavesNothingToCatch) {
    bool Asked = false;
    try {
        throw Exception("first");
    } catch (...) {
        EXPECT_NO_THROW(ShowCurrentException([&](const Exception&) {
            Asked = true;
            throw std::bad_alloc();
        }));
    }
    EXPECT_TRUE(Asked);
}

}  // namespace
