// HostEncoding: conversion between the program's code page 932 texts and the
// host's UTF-8 (file names, the window system), at the platform's edges only.
#pragma once

#include <string>
#include <string_view>

#include "korvel/platform/Text.h"

namespace hostencoding {

// Converts In to UTF-8. Returns false, leaving Out unspecified, when In holds
// a byte sequence that is no character of the code page, or a character that
// would not convert back to the same bytes (one of the code page's duplicate
// encodings), so that a text never silently names something else.
bool Cp932ToUtf8(std::string_view In, std::string& Out);

// Converts UTF-8 to code page 932. Returns false when In is not valid UTF-8 or
// holds a character the code page cannot hold.
bool Utf8ToCp932(std::string_view In, Text& Out);

// As Utf8ToCp932, with '?' for each sequence that does not convert; for
// messages that must name something the code page cannot hold.
Text Utf8ToCp932Lossy(std::string_view In);

}  // namespace hostencoding
