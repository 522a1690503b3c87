// RefusalNote: what a text field says beside itself when it refuses a
// character typed, composed or pasted into it. The note does not interrupt
// typing: the field shows it until the next key, and it tells the user why
// nothing was inserted, in the program's language.
#pragma once

#include <string>
#include <string_view>

// The note for Refused, the first character refused (one code point, in
// UTF-16). A character that can be shown is named in quotes; a line break
// or another control character, which cannot, is named by what it is.
std::u16string RefusalNote(std::u16string_view Refused);
