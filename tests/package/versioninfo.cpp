// versioninfo: what Windows shows of a program's version resource, for the
// tests under wine. The resource may hold its texts in several languages
// (its Translation list); like Task Manager and the file's properties, this
// takes the block of the user's display language, else the first one listed.
//
//   versioninfo FILE   prints, one per line, UTF-8:
//                        translations=LLLL-CCCC ... (language and code page, hex)
//                        language=LLLL (the user's display language)
//                        shown=LLLL-CCCC (the block taken)
//                        FileDescription=..., ProductName=..., CompanyName=...
//                      exits 1 when FILE has no version resource.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TTranslation {
    WORD Language;
    WORD CodePage;
};

std::string Utf8(const wchar_t* W) {
    const int N = WideCharToMultiByte(CP_UTF8, 0, W, -1, nullptr, 0, nullptr, nullptr);
    std::string S(static_cast<size_t>(N), '\0');
    WideCharToMultiByte(CP_UTF8, 0, W, -1, S.data(), N, nullptr, nullptr);
    S.resize(S.size() - 1);  // the terminating zero
    return S;
}

// "0411-04b0" with Between "-"; the block's name in a query is "041104b0".
std::string Hex(const TTranslation& T, const char* Between) {
    char Buf[24];
    std::snprintf(Buf, sizeof Buf, "%04x%s%04x", T.Language, Between, T.CodePage);
    return Buf;
}

std::wstring Wide(const std::string& Ascii) {
    return std::wstring(Ascii.begin(), Ascii.end());
}

}  // namespace

int wmain(int Argc, wchar_t** Argv) {
    if (Argc != 2) {
        std::fputs("usage: versioninfo FILE\n", stderr);
        return 2;
    }
    DWORD Ignored = 0;
    const DWORD Size = GetFileVersionInfoSizeW(Argv[1], &Ignored);
    std::vector<BYTE> Data(Size);
    if (Size == 0 || !GetFileVersionInfoW(Argv[1], 0, Size, Data.data())) {
        std::fputs("no version resource\n", stderr);
        return 1;
    }
    TTranslation* List = nullptr;
    UINT Bytes = 0;
    if (!VerQueryValueW(Data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&List),
                        &Bytes) ||
        Bytes < sizeof(TTranslation)) {
        std::fputs("no translation list\n", stderr);
        return 1;
    }
    const size_t Count = Bytes / sizeof(TTranslation);
    const LANGID Language = GetUserDefaultUILanguage();
    const TTranslation* Shown = List;
    std::string Line = "translations=";
    for (size_t I = 0; I < Count; ++I) Line += (I ? " " : "") + Hex(List[I], "-");
    for (size_t I = 0; I < Count; ++I) {
        if (List[I].Language == Language) {
            Shown = &List[I];
            break;
        }
    }
    std::printf("%s\nlanguage=%04x\nshown=%s\n", Line.c_str(), Language, Hex(*Shown, "-").c_str());
    for (const wchar_t* Name : {L"FileDescription", L"ProductName", L"CompanyName"}) {
        const std::wstring Key = L"\\StringFileInfo\\" + Wide(Hex(*Shown, "")) + L"\\" + Name;
        wchar_t* Value = nullptr;
        UINT Length = 0;
        const bool Found =
            VerQueryValueW(Data.data(), Key.c_str(), reinterpret_cast<void**>(&Value), &Length);
        std::printf("%s=%s\n", Utf8(Name).c_str(), Found && Value ? Utf8(Value).c_str() : "");
    }
    return 0;
}
