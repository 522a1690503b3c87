// HostEncoding: conversion between the program's code page 932 texts and the
// host's own encoding of file names and window texts (UTF-8 on POSIX, UTF-16
// on Windows), at the platform's edges only.
//
// Both directions are checked: a text converts only when it comes back to
// the same bytes, so that a text never silently names something else. The
// code page's characters are the single bytes 0x00-0x7F and 0xA1-0xDF and the
// double-byte codes it defines (the NEC and IBM extensions and the user-defined
// area 0xF040-0xF9FC included). The bytes 0x80, 0xA0 and 0xFD-0xFF are no
// character on either host, although Windows' own tables give them private
// meanings (U+0080 and U+F8F0-U+F8F3) that glibc and wine do not share: a text
// holding one is refused everywhere, so that a name means the same on each.
#pragma once

#include <string>
#include <string_view>

#include "korvel/platform/Text.h"

namespace hostencoding {

// The Unicode forms Windows' own tables give the bytes that are no character
// (0x80 -> U+0080, 0xA0 -> U+F8F0, 0xFD-0xFF -> U+F8F1-U+F8F3). Every
// conversion of the program refuses them, whatever the host's tables say.
constexpr bool IsFormOfNoCharacter(char32_t C) noexcept {
    return C == 0x0080 || (C >= 0xF8F0 && C <= 0xF8F3);
}

// Converts In to UTF-8. Returns false, leaving Out unspecified, when In holds
// a byte sequence that is no character of the code page, or a character that
// would not convert back to the same bytes (one of the code page's duplicate
// encodings).
bool Cp932ToUtf8(std::string_view In, std::string& Out);

// Converts UTF-8 to code page 932. Returns false when In is not valid UTF-8 or
// holds a character the code page cannot hold.
bool Utf8ToCp932(std::string_view In, Text& Out);

// As Utf8ToCp932, with '?' for each sequence that does not convert; for
// messages that must name something the code page cannot hold.
Text Utf8ToCp932Lossy(std::string_view In);

#ifdef _WIN32
// The same conversions to and from UTF-16, the encoding of Win32's W calls.
bool Cp932ToWide(std::string_view In, std::wstring& Out);
bool WideToCp932(std::wstring_view In, Text& Out);
Text WideToCp932Lossy(std::wstring_view In);
// The host's own form of a path (UTF-8, as Host::ExecutableHostPath gives it)
// in UTF-16; a byte sequence that is no UTF-8 becomes U+FFFD.
std::wstring Utf8ToWideLossy(std::string_view In);
#endif

}  // namespace hostencoding
