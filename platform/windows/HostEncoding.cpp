// Code page 932 <-> UTF-16 through Win32's own tables for code page 932,
// named explicitly, so that the program behaves the same whatever the
// system's ANSI code page is.
#include "korvel/platform/HostEncoding.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>

namespace hostencoding {
namespace {

constexpr UINT ShiftJis = 932;

bool ToWide(UINT CodePage, DWORD Flags, std::string_view In, std::wstring& Out) {
    Out.clear();
    if (In.empty()) return true;
    if (In.size() > INT_MAX) return false;
    const int InSize = static_cast<int>(In.size());
    const int Size = ::MultiByteToWideChar(CodePage, Flags, In.data(), InSize, nullptr, 0);
    if (Size <= 0) return false;
    Out.resize(static_cast<size_t>(Size));
    return ::MultiByteToWideChar(CodePage, Flags, In.data(), InSize, Out.data(), Size) == Size;
}

// Wide to a code page with no best-fit look-alikes: a character the code page
// has no exact form for makes the conversion fail. No default character is
// passed: wine miscounts the output when one is.
bool FromWide(UINT CodePage, DWORD Flags, std::wstring_view In, std::string& Out) {
    Out.clear();
    if (In.empty()) return true;
    if (In.size() > INT_MAX) return false;
    const int InSize = static_cast<int>(In.size());
    // Code page 932 reports a character it cannot hold through UsedDefault;
    // UTF-8 takes no such pointer and fails instead (WC_ERR_INVALID_CHARS).
    BOOL UsedDefault = FALSE;
    BOOL* Used = CodePage == CP_UTF8 ? nullptr : &UsedDefault;
    const int Size =
        ::WideCharToMultiByte(CodePage, Flags, In.data(), InSize, nullptr, 0, nullptr, Used);
    if (Size <= 0 || UsedDefault) return false;
    Out.resize(static_cast<size_t>(Size));
    return ::WideCharToMultiByte(CodePage, Flags, In.data(), InSize, Out.data(), Size, nullptr,
                                 Used) == Size &&
           !UsedDefault;
}

}  // namespace

// Windows' tables map the bytes that are no character (glibc refuses them
// all, wine all but 0x80); they are refused here as on every host.
bool Cp932ToWide(std::string_view In, std::wstring& Out) {
    if (!ToWide(ShiftJis, MB_ERR_INVALID_CHARS, In, Out)) return false;
    for (wchar_t C : Out)
        if (IsFormOfNoCharacter(C)) return false;
    Text Back;
    return FromWide(ShiftJis, WC_NO_BEST_FIT_CHARS, Out, Back) && Back == In;
}

bool WideToCp932(std::wstring_view In, Text& Out) {
    for (wchar_t C : In)
        if (IsFormOfNoCharacter(C)) return false;
    // An unpaired surrogate may convert without being reported on some
    // systems: the round trip catches it.
    std::wstring Back;
    return FromWide(ShiftJis, WC_NO_BEST_FIT_CHARS, In, Out) &&
           ToWide(ShiftJis, MB_ERR_INVALID_CHARS, Out, Back) && Back == In;
}

// Character by character, so that one that does not convert costs only itself.
Text WideToCp932Lossy(std::wstring_view In) {
    Text Out, One;
    for (size_t At = 0; At < In.size();) {
        const bool Pair = At + 1 < In.size() && In[At] >= 0xD800 && In[At] <= 0xDBFF &&
                          In[At + 1] >= 0xDC00 && In[At + 1] <= 0xDFFF;
        const size_t Length = Pair ? 2 : 1;
        Out += WideToCp932(In.substr(At, Length), One) ? One : Text("?");
        At += Length;
    }
    return Out;
}

bool Cp932ToUtf8(std::string_view In, std::string& Out) {
    std::wstring Wide;
    return Cp932ToWide(In, Wide) && FromWide(CP_UTF8, WC_ERR_INVALID_CHARS, Wide, Out);
}

bool Utf8ToCp932(std::string_view In, Text& Out) {
    std::wstring Wide;
    return ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, In, Wide) && WideToCp932(Wide, Out);
}

std::wstring Utf8ToWideLossy(std::string_view In) {
    std::wstring Wide;
    ToWide(CP_UTF8, 0, In, Wide);
    return Wide;
}

Text Utf8ToCp932Lossy(std::string_view In) {
    // Each invalid sequence becomes U+FFFD, then '?'.
    return WideToCp932Lossy(Utf8ToWideLossy(In));
}

}  // namespace hostencoding
