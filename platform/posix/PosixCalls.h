// PosixCalls: the file system calls through which PosixHost opens, reads, writes,
// flushes and renames files, held as function pointers so that a test can make
// any one of them fail. Nothing but tests ever replaces them.
#pragma once

#include <sys/types.h>

struct PosixCalls {
    int (*Open)(const char* Path, int Flags, mode_t Mode);
    ssize_t (*Read)(int Fd, void* Buffer, size_t Size);
    ssize_t (*Write)(int Fd, const void* Buffer, size_t Size);
    int (*Fchmod)(int Fd, mode_t Mode);
    int (*Fsync)(int Fd);
    int (*Close)(int Fd);
    int (*Rename)(const char* From, const char* To);

    // The operating system's own calls.
    static PosixCalls Real();
};

// The calls PosixHost uses: the real ones unless a test has replaced some.
PosixCalls& SystemCalls();
