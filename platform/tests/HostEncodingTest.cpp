// The conversions at the layer's edge give the same answers on every host:
// which code page 932 texts have a faithful Unicode form, and which Unicode
// texts have a code page 932 one.
#include <gtest/gtest.h>

#include <optional>

#include "korvel/platform/HostEncoding.h"

namespace {

struct Case {
    const char* Bytes;                // code page 932
    std::optional<const char*> Utf8;  // nothing: refused
};

TEST(HostEncoding, Cp932ToUtf8KeepsEveryCharacterAndRefusesWhatIsNone) {
    const Case Cases[] = {
        {"", ""},
        {"Tool.ini", "Tool.ini"},
        {"\x83\x63\x81\x5B\x83\x8B.ini", "\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB.ini"},  // ツール.ini
        {"\x95\x5C\\", "\xE8\xA1\xA8\\"},          // 表 (second byte 0x5C)
        {"\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F"},  // half-width ｱﾟ
        {"\xA1", "\xEF\xBD\xA1"},                  // ｡, first single-byte kana
        {"\x81\x60", "\xEF\xBD\x9E"},              // ～ (U+FF5E)
        {"\x81\x5C", "\xE2\x80\x95"},              // ― (U+2015)
        {"\x87\x40", "\xE2\x91\xA0"},              // ① (NEC row 13)
        {"\xFA\x40", "\xE2\x85\xB0"},              // ⅰ (IBM extension)
        {"\xF0\x40", "\xEE\x80\x80"},              // user-defined: U+E000
        // Bytes that are no character, although Windows' tables give them private meanings.
        {"\x80", std::nullopt},
        {"a\xA0", std::nullopt},
        {"\xFD", std::nullopt},
        {"\xFE", std::nullopt},
        {"\xFF", std::nullopt},
        // A lead byte alone, before a byte that cannot close it, or in an undefined code.
        {"C:\\\x81", std::nullopt},
        {"\x81\x20", std::nullopt},
        {"\x81\x7F", std::nullopt},
        {"\x85\x40", std::nullopt},
        // The NEC-selected duplicate of ⅰ's row comes back as the IBM code: no faithful form.
        {"\xED\x40", std::nullopt},
        {"\xEE\xEF", std::nullopt},
    };
    for (const Case& C : Cases) {
        std::string Out;
        const bool Ok = hostencoding::Cp932ToUtf8(C.Bytes, Out);
        EXPECT_EQ(Ok, C.Utf8.has_value()) << testing::PrintToString(std::string(C.Bytes));
        if (Ok && C.Utf8) {
            EXPECT_EQ(Out, *C.Utf8) << testing::PrintToString(std::string(C.Bytes));
        }
    }
}

TEST(HostEncoding, Utf8ToCp932TakesOnlyWhatComesBackTheSame) {
    const Case Cases[] = {
        {"", ""},
        {"\x83\x63\x81\x5B\x83\x8B", "\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB"},  // ツール
        {"\x81\x60", "\xEF\xBD\x9E"},                                          // ～ (U+FF5E)
        {"\xF0\x40", "\xEE\x80\x80"},                                          // U+E000
        // Look-alikes that some tables map one way only: never taken.
        {nullptr, "\xE3\x80\x9C"},      // 〜 WAVE DASH (U+301C)
        {nullptr, "\xE2\x80\x94"},      // — EM DASH (U+2014)
        {nullptr, "\xC3\xA9"},          // é
        {nullptr, "\xC2\x80"},          // U+0080
        {nullptr, "\xEF\xA3\xB0"},      // U+F8F0
        {nullptr, "\xF0\x9F\x98\x80"},  // 😀, outside the basic plane
        {nullptr, "\xFF"},              // not UTF-8
        {nullptr, "\xE3\x83"},          // cut short
    };
    for (const Case& C : Cases) {
        Text Out;
        const bool Ok = hostencoding::Utf8ToCp932(*C.Utf8, Out);
        EXPECT_EQ(Ok, C.Bytes != nullptr) << *C.Utf8;
        if (Ok && C.Bytes) {
            EXPECT_EQ(Out, C.Bytes) << *C.Utf8;
        }
    }
}

TEST(HostEncoding, LossyConversionMarksWhatItCannotHold) {
    EXPECT_EQ(hostencoding::Utf8ToCp932Lossy("a\xC3\xA9"
                                             "b"),
              "a?b");
    EXPECT_EQ(hostencoding::Utf8ToCp932Lossy("\xE8\xA1\xA8"), "\x95\x5C");
    // One '?' a character, whatever its length in UTF-8; and for each byte that is no UTF-8.
    EXPECT_EQ(hostencoding::Utf8ToCp932Lossy("\xED\x95\x9C.exe"), "?.exe");  // 한
    EXPECT_EQ(hostencoding::Utf8ToCp932Lossy("x\xF0\x9F\x98\x80y"), "x?y");  // 😀
    EXPECT_EQ(hostencoding::Utf8ToCp932Lossy("\xFF\xFE"), "??");
}

#ifdef _WIN32
TEST(HostEncoding, WideConversionsAgreeWithTheUtf8Ones) {
    std::wstring Wide;
    ASSERT_TRUE(hostencoding::Cp932ToWide("\x83\x63\x81\x5B\x83\x8B", Wide));
    EXPECT_EQ(Wide, L"\u30C4\u30FC\u30EB");
    Text Back;
    ASSERT_TRUE(hostencoding::WideToCp932(Wide, Back));
    EXPECT_EQ(Back, "\x83\x63\x81\x5B\x83\x8B");
    EXPECT_FALSE(hostencoding::Cp932ToWide("\x80", Wide));
    EXPECT_FALSE(hostencoding::WideToCp932(L"\u301C", Back));
    EXPECT_FALSE(
        hostencoding::WideToCp932(std::wstring(1, wchar_t(0xD800)), Back));  // a lone surrogate
    EXPECT_EQ(hostencoding::WideToCp932Lossy(L"a\u00E9b"), "a?b");
}
#endif

}  // namespace
