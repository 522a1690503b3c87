// PosixCalls: every system call through which PosixHost reads and saves files,
// held as function pointers so that a test can make any one of them fail.
// Nothing but tests ever replaces them.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

struct PosixCalls {
    int (*Open)(const char* Path, int Flags, mode_t Mode);
    ssize_t (*Read)(int Fd, void* Buffer, size_t Size);
    ssize_t (*Pread)(int Fd, void* Buffer, size_t Size, off_t Offset);
    ssize_t (*Write)(int Fd, const void* Buffer, size_t Size);
    int (*Fchmod)(int Fd, mode_t Mode);
    int (*Fchown)(int Fd, uid_t Owner, gid_t Group);
    int (*Fsync)(int Fd);
    int (*Close)(int Fd);
    int (*Rename)(const char* From, const char* To);
    int (*Unlink)(const char* Path);
    int (*Lstat)(const char* Path, struct stat* Status);
    int (*Fstat)(int Fd, struct stat* Status);
    ssize_t (*Readlink)(const char* Path, char* Buffer, size_t Size);
    int (*Flock)(int Fd, int Operation);
    int (*Dup)(int Fd);
    int (*Ftruncate)(int Fd, off_t Length);
    DIR* (*Fdopendir)(int Fd);
    struct dirent* (*Readdir)(DIR* Folder);
    int (*Closedir)(DIR* Folder);
    // How long a save waits before trying again a file that another save holds.
    void (*Pause)(unsigned Milliseconds);

    // The operating system's own calls.
    static PosixCalls Real();
};

// The calls PosixHost uses: the real ones unless a test has replaced some.
PosixCalls& SystemCalls();
