// WindowsCalls: the Win32 calls through which WindowsHost opens, reads, writes,
// flushes, moves and removes files, held as function pointers so that a test
// can make any one of them fail. Every Win32 call of a save that can fail in a
// way the save must answer is here (platform/README.md names those that are
// not). Nothing but tests ever replaces them.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct WindowsCalls {
    // CreateFileW without security attributes or template.
    HANDLE(*Create)
    (const wchar_t* Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags);
    BOOL (*Read)(HANDLE File, void* Buffer, DWORD Size, DWORD* Done);
    BOOL (*Write)(HANDLE File, const void* Buffer, DWORD Size, DWORD* Done);
    BOOL (*Flush)(HANDLE File);
    // Gives the open file From the name To, replacing what To names (a
    // rename of the handle, FileRenameInfo with ReplaceIfExists).
    BOOL (*RenameOver)(HANDLE From, const wchar_t* To);
    BOOL (*Close)(HANDLE File);
    // How long a save or load waits before trying again a file that another
    // program holds.
    void (*Pause)(DWORD Milliseconds);
    // GetFileAttributesW: whether there is a former file, and what it is.
    DWORD (*Attributes)(const wchar_t* Path);
    // SetFileInformationByHandle: the new file's attributes (FileBasicInfo),
    // and the removal of a temporary file through its handle
    // (FileDispositionInfo).
    BOOL (*SetInformation)(HANDLE File, FILE_INFO_BY_HANDLE_CLASS Class, void* Info, DWORD Size);
    // GetFileSizeEx, SetFilePointerEx from the file's start, and SetEndOfFile
    // there: a file written in place, its size read and set.
    BOOL (*Size)(HANDLE File, LARGE_INTEGER* Bytes);
    BOOL (*Seek)(HANDLE File, LONGLONG Offset);
    BOOL (*SetEnd)(HANDLE File);
    // FindFirstFileW, FindNextFileW and FindClose: the folder's listing, for
    // what killed saves left behind; and DeleteFileW, which removes that.
    HANDLE (*FindFirst)(const wchar_t* Pattern, WIN32_FIND_DATAW* Found);
    BOOL (*FindNext)(HANDLE Search, WIN32_FIND_DATAW* Found);
    BOOL (*FindClose)(HANDLE Search);
    BOOL (*Delete)(const wchar_t* Path);

    // The operating system's own calls.
    static WindowsCalls Real();
};

// The calls WindowsHost uses: the real ones unless a test has replaced some.
WindowsCalls& SystemCalls();
