#include "Clipboard.h"

#include <cwchar>

std::optional<std::wstring> ClipboardText(HWND Owner) {
    if (!OpenClipboard(Owner)) return std::nullopt;
    std::optional<std::wstring> Found;
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* Units = static_cast<const wchar_t*>(GlobalLock(Data))) {
            // The text ends at its NUL, or at the end of its memory if it lacks one.
            Found.emplace(Units, wcsnlen(Units, GlobalSize(Data) / sizeof(wchar_t)));
            GlobalUnlock(Data);
        }
    }
    CloseClipboard();
    return Found;
}
