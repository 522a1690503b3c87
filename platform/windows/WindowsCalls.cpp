/*
 * Fills a table of function pointers with the operating system's own file calls, most through
 * small wrappers that pass fixed values for the arguments this program never varies. SystemCalls
 * hands out one shared table, so a test that replaces one member changes what every later caller
 * gets.
 */
#include "WindowsCalls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

HANDLE RealCreate(const wchar_t* Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags) {
    return ::CreateFileW(Path, Access, Share, nullptr, Disposition, Flags, nullptr);
}

BOOL RealRead(HANDLE File, void* Buffer, DWORD Size, DWORD* Done) {
    return ::ReadFile(File, Buffer, Size, Done, nullptr);
}

BOOL RealWrite(HANDLE File, const void* Buffer, DWORD Size, DWORD* Done) {
    return ::WriteFile(File, Buffer, Size, Done, nullptr);
}

BOOL RealRenameOver(HANDLE From, const wchar_t* To) {
    const std::wstring Name(To);
    // sizeof already counts one element of FileName, so Bytes covers the structure and the whole
    // name; rounding up to whole 8-byte words adds zeroed space at the end.
    const size_t Bytes = sizeof(FILE_RENAME_INFO) + Name.size() * sizeof(wchar_t);
    // Aligned as the structure needs (it holds a handle), and zeroed.
    std::vector<std::uint64_t> Buffer((Bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* Info = reinterpret_cast<FILE_RENAME_INFO*>(Buffer.data());
    // Without this the rename would fail whenever Target already exists, and Target is the file
    // being replaced.
    Info->ReplaceIfExists = TRUE;
    // A null root means To is taken as a full path on its own.
    Info->RootDirectory = nullptr;
    Info->FileNameLength = static_cast<DWORD>(Name.size() * sizeof(wchar_t));
    // Writes no terminator; FileNameLength gives the name's size in bytes instead.
    Name.copy(Info->FileName, Name.size());
    return ::SetFileInformationByHandle(From, FileRenameInfo, Info, static_cast<DWORD>(Bytes));
}

}  // namespace

WindowsCalls WindowsCalls::Real() {
    return WindowsCalls{
        // Win32's own functions are stdcall on 32-bit Windows: each is called through one of ours.
        RealCreate,
        RealRead,
        RealWrite,
        [](HANDLE File) { return ::FlushFileBuffers(File); },
        RealRenameOver,
        [](HANDLE File) { return ::CloseHandle(File); },
        [](DWORD Milliseconds) { ::Sleep(Milliseconds); },
        [](const wchar_t* Path) { return ::GetFileAttributesW(Path); },
        [](HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class, void* Info, DWORD Size) {
            return ::SetFileInformationByHandle(File, Class, Info, Size);
        },
        [](HANDLE File, LARGE_INTEGER* Bytes) { return ::GetFileSizeEx(File, Bytes); },
        [](HANDLE File, LONGLONG Offset) {
            LARGE_INTEGER To;
            To.QuadPart = Offset;
            return ::SetFilePointerEx(File, To, nullptr, FILE_BEGIN);
        },
        [](HANDLE File) { return ::SetEndOfFile(File); },
        [](const wchar_t* Pattern, WIN32_FIND_DATAW* Found) {
            return ::FindFirstFileW(Pattern, Found);
        },
        [](HANDLE Search, WIN32_FIND_DATAW* Found) { return ::FindNextFileW(Search, Found); },
        [](HANDLE Search) { return ::FindClose(Search); },
        [](const wchar_t* Path) { return ::DeleteFileW(Path); },
    };
}

WindowsCalls& SystemCalls() {
    // Built once, on the first call, and thread-safe in C++11; it is returned by reference, so the
    // table a test edits is the same one every caller uses.
    static WindowsCalls Calls = WindowsCalls::Real();
    return Calls;
}
