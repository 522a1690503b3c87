// Clipboard: the text a paste would put in a field.
#pragma once

#include <optional>
#include <string>

#include "Win32.h"

// The clipboard's text as Unicode, or nothing when it holds none or another
// program has it open (the EDIT control then pastes nothing either).
std::optional<std::wstring> ClipboardText(HWND Owner);
