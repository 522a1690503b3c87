// EditRules: what a text field accepts from the user. The field holds only
// text that survives a save and a load: one line, only characters code page
// 932 holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace editrules {

// The field's text after an edit that turned Before into After: After with
// the JIS forms of the code page's look-alikes in their Microsoft forms
// (korvel/gui/LookAlikes.h), or nothing when the edit must be refused and
// Before kept: it adds a line break or a NUL, a character the code page
// cannot hold, or a stand-in for a byte. What Before already held (from the
// file) stays editable around.
std::optional<std::wstring> Accepted(std::wstring_view Before, std::wstring_view After);

// The first character of what the edit inserted (After without the start
// and end it shares with Before) that makes it refused, for the note the
// field shows; empty when none can be named.
std::wstring FirstRefused(std::wstring_view Before, std::wstring_view After);

}  // namespace editrules
