// Entry-name comparison in code page 932: which names are the same entry, and that the hash
// agrees. Characters in the comments are what the escaped bytes decode to in code page 932.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Cp932.h"
#include "NameFold.h"

namespace {

std::string Hex(std::string_view S) {
    static const char Digits[] = "0123456789ABCDEF";
    std::string Out;
    for (char Byte : S) {
        const auto C = static_cast<unsigned char>(Byte);
        if (!Out.empty()) Out += ' ';
        Out += Digits[C >> 4];
        Out += Digits[C & 0xF];
    }
    return "[" + Out + "]";
}

struct NamePair {
    std::string_view A;
    std::string_view B;
    bool Equal;
};

// Each row is checked both ways round.
const NamePair Pairs[] = {
    // ASCII letters, short and longer than one eight-byte block.
    {"Left", "LEFT", true},
    {"left", "LeFt", true},
    {"WindowPositionLeft", "windowpositionleft", true},
    {"Left", "Lefu", false},
    {"Left", "Left ", false},
    {"", "", true},
    {"", "a", false},
    {"[", "{", false},  // 0x5B and 0x7B are 0x20 apart but are no letters
    {"@", "`", false},
    // Full-width Latin: Ａ/ａ, Ｚ/ｚ; Ａ/Ｂ differ.
    {"\x82\x60", "\x82\x81", true},
    {"\x82\x79", "\x82\x9A", true},
    {"\x82\x60", "\x82\x61", false},
    // Greek: Α/α, Ω/ω; Α/β differ.
    {"\x83\x9F", "\x83\xBF", true},
    {"\x83\xB6", "\x83\xD6", true},
    {"\x83\x9F", "\x83\xC0", false},
    // Cyrillic: А/а, Ё/ё, Я/я.
    {"\x84\x40", "\x84\x70", true},
    {"\x84\x46", "\x84\x76", true},
    {"\x84\x60", "\x84\x91", true},
    {"\x84\x40", "\x84\x76", false},
    // Roman numeral one: Ⅰ in NEC row 13 and in the IBM rows, ⅰ in the NEC-selected IBM rows and
    // in the IBM rows. Ⅰ/Ⅱ differ.
    {"\x87\x54", "\xFA\x4A", true},
    {"\x87\x54", "\xEE\xEF", true},
    {"\x87\x54", "\xFA\x40", true},
    {"\xEE\xEF", "\xFA\x40", true},
    {"\xFA\x4A", "\xEE\xEF", true},
    {"\x87\x54", "\x87\x55", false},
    {"\xEE\xEF", "\xFA\x41", false},
    // NEC-selected IBM rows against IBM rows: 纊 ED 40 / FA 5C, 黑 EE EC / FC 4B; 纊/褜 differ.
    {"\xED\x40", "\xFA\x5C", true},
    {"\xEE\xEC", "\xFC\x4B", true},
    {"\xED\x40", "\xED\x41", false},
    // NEC row 13 symbols also in row 2: ∵ 87 9A / 81 E6 / FA 5B, ≒ 87 90 / 81 E0, № 87 82 / FA 59,
    // ￢ 81 CA / EE F9 / FA 54.
    {"\x87\x9A", "\x81\xE6", true},
    {"\xFA\x5B", "\x81\xE6", true},
    {"\x87\x90", "\x81\xE0", true},
    {"\x87\x82", "\xFA\x59", true},
    {"\x81\xCA", "\xEE\xF9", true},
    {"\xFA\x54", "\xEE\xF9", true},
    {"\x87\x9A", "\x87\x90", false},
    // A second byte is never folded on its own: 適 93 4B / 徒 93 6B, ア 83 41 / ヂ 83 61,
    // 鄭 93 41 / 殿 93 61, Ｂ 82 61 / the undefined 82 41.
    {"\x93\x4B", "\x93\x6B", false},
    {"\x83\x41", "\x83\x61", false},
    {"\x93\x41", "\x93\x61", false},
    {"\x82\x61", "\x82\x41", false},
    // 適当な文字: double-byte names with letters.
    {"\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A", "\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A", true},
    {"x\x93\x4B\x93\x96y", "X\x93\x4B\x93\x96Y", true},
    // Half-width and full-width forms stay apart: A/Ａ, a/ａ, ｱ (B1)/ア.
    {"A", "\x82\x60", false},
    {"a", "\x82\x81", false},
    {"\xB1", "\x83\x41", false},
    // A lead byte at the end, or before a byte that cannot follow it, stands as it is.
    {"ab\x82", "AB\x82", true},
    {"ab\x82", "ab\x83", false},
    {"x\x82\x30", "X\x82\x30", true},
    {"\x82\x30", "\x83\x30", false},
    // Undefined codes compare as they are, second byte included.
    {"\x85\x40", "\x85\x40", true},
    {"\x85\x61", "\x85\x41", false},
    {"\xFC\x4C", "\xFC\x6C", false},
    {"a\xFC\x4C", "A\xFC\x4C", true},
    // Names of a word or more that are not ASCII throughout go character by character: Ａ/ａ and
    // 適 within ASCII, at the start, the middle and in the last word.
    {"Window\x82\x60Left", "WINDOW\x82\x81left", true},
    {"Window\x82\x60Left", "WINDOW\x82\x61left", false},
    {"\x93\x4BWindowLeft", "\x93\x4BWINDOWLEFT", true},
    {"\x93\x4BWindowLeft", "\x93\x6BWINDOWLEFT", false},
    {"WindowLeft\x82\x60", "WINDOWLEFT\x82\x81", true},
    {"WindowLef\x82\x60", "WINDOWLEF\x82\x61", false},
};

TEST(NameFoldTest, NamesEqualFollowsTheRules) {
    for (const auto& [A, B, Equal] : Pairs) {
        EXPECT_EQ(namefold::NamesEqual(A, B), Equal) << Hex(A) << " vs " << Hex(B);
        EXPECT_EQ(namefold::NamesEqual(B, A), Equal) << Hex(B) << " vs " << Hex(A);
    }
}

TEST(NameFoldTest, NameHashAgreesWithNamesEqual) {
    // Unequal names hashing alike would be a collision, legal in general; on these short,
    // hand-picked pairs it would mean the hash drops a byte that tells the names apart.
    for (const auto& [A, B, Equal] : Pairs) {
        EXPECT_EQ(namefold::NameHash(A) == namefold::NameHash(B), Equal)
            << Hex(A) << " vs " << Hex(B);
    }
}

// A double-byte character can fall anywhere relative to the eight-byte blocks the hash works
// in, and ASCII stretches may or may not fill whole blocks.
TEST(NameFoldTest, MixedNamesAtEveryOffset) {
    for (std::size_t Prefix = 0; Prefix <= 17; ++Prefix) {
        const std::string Lower = std::string(Prefix, 'q') + "\x82\x81" + "tail\x83\xBF" + "end";
        const std::string Upper = std::string(Prefix, 'Q') + "\x82\x60" + "TAIL\x83\x9F" + "END";
        // Same letters, but the full-width one is Ｂ (82 61) instead of Ａ.
        const std::string Other = std::string(Prefix, 'q') + "\x82\x61" + "tail\x83\xBF" + "end";
        // The trail byte of 適 (93 4B) is 'K'; 徒 (93 6B) has 'k' there.
        const std::string Kanji = std::string(Prefix, 'q') + "\x93\x4B" + "tail";
        const std::string OtherKanji = std::string(Prefix, 'q') + "\x93\x6B" + "tail";
        EXPECT_TRUE(namefold::NamesEqual(Lower, Upper)) << Hex(Lower);
        EXPECT_EQ(namefold::NameHash(Lower), namefold::NameHash(Upper)) << Hex(Lower);
        EXPECT_FALSE(namefold::NamesEqual(Lower, Other)) << Hex(Other);
        EXPECT_NE(namefold::NameHash(Lower), namefold::NameHash(Other)) << Hex(Other);
        EXPECT_FALSE(namefold::NamesEqual(Kanji, OtherKanji)) << Hex(Kanji);
        EXPECT_NE(namefold::NameHash(Kanji), namefold::NameHash(OtherKanji)) << Hex(Kanji);
    }
}

// Scans skip a name whose last eight bytes, folded word-wise, differ from the non-zero tail key of
// the name asked for, so that must never happen to equal names, wherever a double-byte character
// with an ASCII trail byte (which may differ between equal names: ED 40 and FA 5C are one
// character) falls relative to the last eight bytes.
TEST(NameFoldTest, TailKeysNeverTellEqualNamesApart) {
    auto Skips = [](std::string_view Asked, std::string_view Other) {
        const std::uint64_t Key = namefold::TailKey(Asked);
        return Key != 0 && Other.size() == Asked.size() &&
               namefold::FoldAsciiWord(words::Load(Other.data() + Other.size() - 8)) != Key;
    };
    auto Contradict = [&](std::string_view A, std::string_view B) {
        return Skips(A, B) || Skips(B, A);
    };
    for (std::size_t Prefix = 0; Prefix <= 9; ++Prefix) {
        for (std::size_t Suffix = 0; Suffix <= 10; ++Suffix) {
            const std::string A = std::string(Prefix, 'n') + "\xED\x40" + std::string(Suffix, 'v');
            const std::string B = std::string(Prefix, 'N') + "\xFA\x5C" + std::string(Suffix, 'V');
            ASSERT_TRUE(namefold::NamesEqual(A, B)) << Hex(A);
            EXPECT_FALSE(Contradict(A, B)) << Hex(A) << " vs " << Hex(B);
        }
    }
    for (const auto& [A, B, Equal] : Pairs) {
        if (Equal) {
            EXPECT_FALSE(Contradict(A, B)) << Hex(A) << " vs " << Hex(B);
        }
    }
    // And it does tell apart the names of a usual file, which differ in their last characters.
    EXPECT_TRUE(Contradict("Entry0000001", "ENTRY0000002"));
    EXPECT_FALSE(Contradict("Entry0000001", "ENTRY0000001"));
}

// In an ASCII name of any length, changing the case of any one letter keeps the name, changing the
// letter does not: whole words, a last word overlapping the one before, and names shorter than a
// word all see every byte.
TEST(NameFoldTest, EveryPositionOfAsciiNamesOfEveryLength) {
    const std::string Long = "abcdefghijklmnopqrstuvwxyz_0123456789";
    for (std::size_t Size = 1; Size <= Long.size(); ++Size) {
        const std::string Name = Long.substr(0, Size);
        for (std::size_t At = 0; At < Name.size(); ++At) {
            std::string Other = Name;
            if (Name[At] >= 'a' && Name[At] <= 'z') {
                Other[At] = static_cast<char>(Name[At] - 'a' + 'A');
                EXPECT_TRUE(namefold::NamesEqual(Name, Other)) << Other;
                EXPECT_EQ(namefold::NameHash(Name), namefold::NameHash(Other)) << Other;
            }
            Other[At] = '.';
            EXPECT_FALSE(namefold::NamesEqual(Name, Other)) << Other;
            EXPECT_NE(namefold::NameHash(Name), namefold::NameHash(Other)) << Other;
        }
    }
}

TEST(NameFoldTest, OnlyAsciiLettersFoldAmongSingleBytes) {
    for (unsigned Byte = 0; Byte < 256; ++Byte) {
        const unsigned Expected = Byte >= 'a' && Byte <= 'z' ? Byte - 'a' + 'A' : Byte;
        EXPECT_EQ(namefold::FoldChar(static_cast<std::uint16_t>(Byte)), Expected) << Byte;
    }
}

// Over every code: the canonical code is its own canonical code, and it keeps the character's
// shape (one byte stays one byte, a lead/trail pair stays a lead/trail pair), which is what lets
// names be compared and hashed without re-splitting them.
TEST(NameFoldTest, CanonicalCodesAreStableAndKeepTheirShape) {
    int Folded = 0;
    for (unsigned Code = 0; Code <= 0xFFFF; ++Code) {
        const std::uint16_t Canonical = namefold::FoldChar(static_cast<std::uint16_t>(Code));
        EXPECT_EQ(namefold::FoldChar(Canonical), Canonical) << std::hex << Code;
        if (Canonical == Code) continue;
        ++Folded;
        if (Code <= 0xFF) {
            EXPECT_LE(Canonical, 0xFF) << std::hex << Code;
            continue;
        }
        const auto Lead = static_cast<unsigned char>(Code >> 8);
        const auto Trail = static_cast<unsigned char>(Code & 0xFF);
        EXPECT_TRUE(cp932::IsLeadByte(Lead) && cp932::IsTrailByte(Trail)) << std::hex << Code;
        EXPECT_TRUE(cp932::IsLeadByte(static_cast<unsigned char>(Canonical >> 8)) &&
                    cp932::IsTrailByte(static_cast<unsigned char>(Canonical & 0xFF)))
            << std::hex << Code;
    }
    // Letters alone account for well over a hundred codes; an empty table would pass the above.
    EXPECT_GT(Folded, 100);
}

}  // namespace
