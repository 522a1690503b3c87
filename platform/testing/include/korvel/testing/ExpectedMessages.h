// ExpectedMessages: the whole message each error should carry, written as
// Japanese here and compared byte for byte with what the program raises.
#pragma once

#include <string_view>

#include "korvel/platform/Text.h"

namespace expected {

// The platform's errors.
Text IndexOutOfRange(long long Index);      // EStringListError
Text CannotOpen(std::string_view Path);     // EFOpenError
Text CannotCreate(std::string_view Path);   // EFCreateError
Text WriteFailed();                         // EWriteError
Text PathNotUsable(std::string_view Path);  // EPathEncoding

// The settings library's errors.
Text NameNotFound(std::string_view Name);  // EValueName
Text LineBreakRefused();                   // EInvalidLine

}  // namespace expected
