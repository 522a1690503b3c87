// TextCodec: code page 932 texts to the UTF-16 a window system shows and
// back, losing nothing. Every backend shows and reads its texts through it.
//
// A byte that is no character of the code page (a lone lead byte, an
// undefined code, one of the code page's duplicate encodings, and the bytes
// 0x80, 0xA0 and 0xFD-0xFF whatever the host's tables make of them) is shown
// as a private-use character, U+F700 plus the byte, and turns back into that
// byte, so that a settings value that was never code page 932 survives being
// shown and saved unchanged.
#pragma once

#include <string>
#include <string_view>

#include "korvel/platform/Text.h"

namespace textcodec {

// The conversion the codec stands on: whole texts between code page 932 and
// UTF-16, failing rather than guessing. HostCodePage() is the layer's own
// (HostEncoding) on every system; tests put a stand-in in its place.
struct TCodePage {
    bool (*ToUnicode)(std::string_view Bytes, std::u16string& Out);
    bool (*FromUnicode)(std::u16string_view S, Text& Out);
};
const TCodePage& HostCodePage() noexcept;

std::u16string ToUnicode(const Text& S, const TCodePage& Page = HostCodePage());

// S as code page 932. S should satisfy CanHold; a character the code page
// cannot hold becomes "?", as Windows writes it (one for a surrogate pair).
Text ToText(std::u16string_view S, const TCodePage& Page = HostCodePage());

// True when every character of S is one the code page holds and that comes
// back as the same character, or a private-use stand-in for a byte.
bool CanHold(std::u16string_view S, const TCodePage& Page = HostCodePage());

// Whether C stands in for a byte that is no character; how many of S do.
bool IsByteStandIn(char16_t C) noexcept;
int ByteStandIns(std::u16string_view S) noexcept;

}  // namespace textcodec
