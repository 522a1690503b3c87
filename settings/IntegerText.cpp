/*
 * Parses the integers of settings values, in decimal or in hexadecimal with a prefix, and writes
 * them back in decimal. Digits accumulate in 64 bits and are checked against the limit after each
 * one.
 */
#include "IntegerText.h"

#include <string>

namespace integertext {
namespace {

// Gives -1 for any byte that is not a hexadecimal digit, so Digits rejects it whatever the base.
int HexDigit(char C) noexcept {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Digits in Base up to the end of S, with their value no greater than Limit.
std::optional<std::uint64_t> Digits(std::string_view S, unsigned Base,
                                    std::uint64_t Limit) noexcept {
    if (S.empty()) return std::nullopt;
    std::uint64_t Value = 0;
    for (char C : S) {
        int D = HexDigit(C);
        if (D < 0 || static_cast<unsigned>(D) >= Base) return std::nullopt;
        Value = Value * Base + static_cast<unsigned>(D);
        if (Value > Limit) return std::nullopt;  // also keeps Value far from overflow
    }
    return Value;
}

}  // namespace

std::optional<std::int32_t> Parse(std::string_view S) noexcept {
    while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
    if (S.empty()) return std::nullopt;

    std::string_view HexDigits;
    // "$1F", "x1F" and "0x1F" each give 31; "0x" alone leaves no digits and fails.
    if (S.front() == '$' || S.front() == 'x' || S.front() == 'X')
        HexDigits = S.substr(1);
    else if (S.size() >= 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X'))
        HexDigits = S.substr(2);
    else {
        const bool Negative = S.front() == '-';
        if (S.front() == '-' || S.front() == '+') S.remove_prefix(1);
        // The negative limit is one larger, so "-2147483648" parses; it is negated in 64 bits.
        const auto Value = Digits(S, 10, Negative ? 2147483648u : 2147483647u);
        if (!Value) return std::nullopt;
        return static_cast<std::int32_t>(Negative ? -static_cast<std::int64_t>(*Value)
                                                  : static_cast<std::int64_t>(*Value));
    }
    const auto Value = Digits(HexDigits, 16, 0xFFFFFFFFu);
    if (!Value) return std::nullopt;
    // The value is cast to 32 unsigned bits first: "80000000" gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*Value));
}

Text Format(std::int32_t N) {
    return std::to_string(N);
}

}  // namespace integertext
