// WideText: code page 932 texts to Win32's UTF-16 strings and back, losing
// nothing, whatever the system's own code page is.
//
// A byte that is no character of the code page (a lone lead byte, an
// undefined code, one of the code page's duplicate encodings) is shown as a
// private-use character, U+F700 plus the byte, and turns back into that byte,
// so that a settings value that was never code page 932 survives being shown
// and saved unchanged. The Qt backend uses the same stand-ins.
#pragma once

#include <string>
#include <string_view>

#include "korvel/platform/Text.h"

namespace widetext {

std::wstring ToWide(const Text& S);

// S as code page 932. S should satisfy CanHold; a character the code page
// cannot hold becomes "?", as Windows writes it.
Text ToText(std::wstring_view S);

// True when every character of S is one the code page holds and that comes
// back as the same character, or a private-use stand-in for a byte.
bool CanHold(std::wstring_view S);

// The number of stand-ins for bytes in S.
int ByteStandIns(std::wstring_view S);

}  // namespace widetext
