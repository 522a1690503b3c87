// IntegerText: the integer syntax of settings values, read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "korvel/platform/Text.h"

namespace integertext {

// Reads S as a 32-bit integer: leading spaces (0x20 only), then either an
// optional sign and decimal digits within -2147483648..2147483647, or one of
// "$", "x", "X", "0x", "0X" and hexadecimal digits within 0..FFFFFFFF taken as
// two's complement ("$FFFFFFFF" is -1). Nothing may follow the digits.
// Anything else, the empty text included, gives nullopt.
std::optional<std::int32_t> Parse(std::string_view S) noexcept;

// Plain decimal: "-" before a negative number, no "+", no leading zeros.
Text Format(std::int32_t N);

}  // namespace integertext
