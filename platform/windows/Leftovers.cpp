// What killed saves left behind: their temporary files, which the next
// successful save of the same file removes.
#include "TemporaryFile.h"

namespace windows {

namespace {

// True for "<hex>-<hex>-<hex>", the part of a temporary file's name that
// makes it unique.
bool IsUniquePart(const std::wstring& Part) {
    int Dashes = 0;
    bool Digit = false;
    for (const wchar_t C : Part) {
        if (C == L'-' && Digit && Dashes < 2) {
            ++Dashes;
            Digit = false;
        } else if ((C >= L'0' && C <= L'9') || (C >= L'a' && C <= L'f')) {
            Digit = true;
        } else {
            return false;
        }
    }
    return Dashes == 2 && Digit;
}

}  // namespace

// A save still running holds its temporary file open without sharing it, so
// its file cannot be deleted and stays.
void RemoveLeftovers(const std::wstring& Target) {
    const WindowsCalls& Sys = SystemCalls();
    const std::wstring Prefix = TempPrefix(Target);
    const std::wstring Start = NameOf(Prefix);
    WIN32_FIND_DATAW Found;
    const HANDLE Search = Sys.FindFirst((Prefix + L"*.tmp").c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring Name = Found.cFileName;
        // The pattern also matches short 8.3 names and names of other files:
        // only ".<name>.<hex>-<hex>-<hex>.tmp", as a save makes them, goes.
        if (Name.rfind(Start, 0) != 0 || Name.size() < Start.size() + 4 ||
            Name.substr(Name.size() - 4) != L".tmp" ||
            !IsUniquePart(Name.substr(Start.size(), Name.size() - Start.size() - 4)))
            continue;
        Sys.Delete((FolderOf(Target) + Name).c_str());
    } while (Sys.FindNext(Search, &Found));
    Sys.FindClose(Search);
}

}  // namespace windows
