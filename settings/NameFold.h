// NameFold: comparing entry names as the user's Japanese locale does, without regard to letter
// case.
//
// Names are code page 932 text. Two names are equal when they are the same characters once
// letter case is ignored (ASCII letters and the full-width Latin, Greek and Cyrillic letters and
// Roman numerals of the code page) and when they differ only in which of the code page's duplicate
// encodings of a character they use (NEC row 13 against row 2, the NEC-selected IBM extension rows
// ED/EE against the IBM extension rows FA-FC). Characters are stepped with cp932::CharLength, so
// the second byte of a double-byte character is never folded on its own. Bytes that form no
// character (an undefined code, a lead byte standing alone) compare as they are. Half-width and
// full-width forms stay different. Nothing here depends on the process locale.
#pragma once

#include <cstdint>
#include <string_view>

#include "Words.h"

namespace namefold {

// Canonical form of one character: Code is a single byte (0x00-0xFF) or lead<<8|trail; returns
// the canonical code (same byte length). A code that is no character is returned unchanged.
std::uint16_t FoldChar(std::uint16_t Code) noexcept;

// True when A and B name the same entry.
bool NamesEqual(std::string_view A, std::string_view B) noexcept;

// A hash of the folded form: equal names hash equal. Fast: it is called for every entry of files
// of 1,000,000 lines.
std::uint64_t NameHash(std::string_view Name) noexcept;

// Eight bytes at once, each folded as the ASCII character it would be on its own (only 'a'-'z'
// change). A byte of 0x80 or above keeps its high bit.
constexpr std::uint64_t FoldAsciiWord(std::uint64_t Word) noexcept {
    // With every byte below 0x80, adding at most 0x1F never carries into the next byte; the
    // result's bit 5 of a byte changes only where its bit 7 was found set, so a byte of 0x80 or
    // above keeps its high bit even where a carry did cross.
    const std::uint64_t AtLeastA = Word + words::Ones * (0x80 - 'a');
    const std::uint64_t AboveZ = Word + words::Ones * (0x80 - 'z' - 1);
    const std::uint64_t Lower = AtLeastA & ~AboveZ & words::HighBits;
    return Word ^ (Lower >> 2);  // 0x80 >> 2 is the 0x20 between the two cases
}

// A quick test for scans that compare one name with many: the folded form of Name's last eight
// bytes when they are eight characters of their own (ASCII, with no double-byte character
// reaching into them), else 0. Names usually differ at their end: with a non-zero key, a name of
// Name's length whose last eight bytes give another FoldAsciiWord is never NamesEqual to Name (it
// would have to end in the same eight one-byte characters, and only ASCII letters fold).
std::uint64_t TailKey(std::string_view Name) noexcept;

}  // namespace namefold
