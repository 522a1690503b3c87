// Cp932: stepping through code page 932 (Shift-JIS) text one character at a time.
//
// Every rule that looks at characters rather than bytes (path delimiters, "the
// character before", name comparison) steps with these functions, so that a
// byte such as 0x5C ('\') or 0x61 ('a') that is the second byte of a
// double-byte character is never taken for a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace cp932 {

// Bytes that open a double-byte character.
constexpr bool IsLeadByte(unsigned char Byte) noexcept {
    return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

// Bytes that may close one.
constexpr bool IsTrailByte(unsigned char Byte) noexcept {
    return Byte >= 0x40 && Byte <= 0xFC && Byte != 0x7F;
}

// Length (1 or 2) of the character that starts at S[At], At < S.size().
// A lead byte forms a character only with a trail byte after it; a lead byte
// at the end, or before a byte that cannot close it, stands alone.
constexpr std::size_t CharLength(std::string_view S, std::size_t At) noexcept {
    return IsLeadByte(static_cast<unsigned char>(S[At])) && At + 1 < S.size() &&
                   IsTrailByte(static_cast<unsigned char>(S[At + 1]))
               ? 2
               : 1;
}

// Start of the last character of S (S non-empty). Shift-JIS cannot be stepped
// backwards reliably, so this walks from the start.
constexpr std::size_t LastCharStart(std::string_view S) noexcept {
    std::size_t At = 0;
    std::size_t Last = 0;
    while (At < S.size()) {
        Last = At;
        At += CharLength(S, At);
    }
    return Last;
}

}  // namespace cp932
