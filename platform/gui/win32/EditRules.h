// EditRules: what a text field accepts from the user. The field holds only
// text that survives a save and a load: one line, only characters code page
// 932 holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace editrules {

// Character C, or the form of it that code page 932 holds when C is one of
// the look-alikes other systems type for it (WAVE DASH for FULLWIDTH TILDE,
// MINUS SIGN for FULLWIDTH HYPHEN-MINUS and so on), as Windows' own Japanese
// input gives them.
wchar_t MicrosoftForm(wchar_t C);

// The field's text after an edit that turned Before into After: After with
// its look-alikes in the code page's form, or nothing when the edit must be
// refused and Before kept (a line break, a NUL, a character the code page
// cannot hold, or a stand-in for a byte that Before did not already hold).
std::optional<std::wstring> Accepted(std::wstring_view Before, std::wstring_view After);

}  // namespace editrules
