// WindowsCalls: the Win32 calls through which WindowsHost opens, reads, writes,
// flushes and moves files, held as function pointers so that a test can make
// any one of them fail. Nothing but tests ever replaces them.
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

    // The operating system's own calls.
    static WindowsCalls Real();
};

// The calls WindowsHost uses: the real ones unless a test has replaced some.
WindowsCalls& SystemCalls();
