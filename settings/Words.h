// Words: text read eight bytes at a time, for the loops that scan whole files
// and hash names.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace words {

// A 1 in every byte of a word.
constexpr std::uint64_t Ones = 0x0101010101010101;
// The high bit of every byte of a word.
constexpr std::uint64_t HighBits = Ones * 0x80;

// The eight bytes at P (which need not be aligned), with byte I of the word
// being P[I] on any host, so that the lowest byte of the word is the first of
// the text.
inline std::uint64_t Load(const char* P) noexcept {
    std::uint64_t Word;
    std::memcpy(&Word, P, sizeof Word);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t Swapped = 0;
        for (int I = 0; I < 8; ++I) Swapped = Swapped << 8 | ((Word >> (8 * I)) & 0xFF);
        Word = Swapped;
    }
    return Word;
}

}  // namespace words
