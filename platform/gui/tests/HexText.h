// HexText: a text's code units in hexadecimal, for the messages that name a
// test's case when the text itself would not print.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

template <class Char>
std::string HexUnits(std::basic_string_view<Char> S) {
    std::string Out;
    char Buffer[8];
    for (Char C : S) {
        std::snprintf(Buffer, sizeof Buffer, sizeof(Char) == 1 ? "%02X " : "%04X ",
                      static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(C)));
        Out += Buffer;
    }
    return Out;
}

inline std::string Hex(std::string_view S) {
    return HexUnits(S);
}
inline std::string Hex(std::u16string_view S) {
    return HexUnits(S);
}
inline std::string Hex(std::wstring_view S) {
    return HexUnits(S);
}
