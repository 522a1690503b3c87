#include "Title.h"

#include "Win32.h"

std::wstring ApplicationTitle(std::wstring_view ExePath) {
    // In UTF-16 a "\" is always itself; in code page 932 it may be the second
    // byte of a character such as 表.
    const size_t Slash = ExePath.find_last_of(L"\\/");
    std::wstring Name(Slash == std::wstring_view::npos ? ExePath : ExePath.substr(Slash + 1));
    const size_t Dot = Name.find(L'.');
    if (Dot != std::wstring::npos) Name.resize(Dot);
    if (Name.size() > 1) CharLowerBuffW(Name.data() + 1, static_cast<DWORD>(Name.size() - 1));
    return Name;
}
