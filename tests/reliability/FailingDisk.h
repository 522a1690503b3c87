// FailingDisk: what the failing-disk test and the program it runs (FailingDiskSave.cpp) share:
// the save's system calls a failing disk can make fail, each as libfiu names its failure point
// and as the function of the POSIX host that makes the call (a C++ name as the linker sees it,
// which the program exports for libfiu to find on the stack), and the lines the save writes.
#pragma once

#include <cstring>

namespace failingdisk {

struct Point {
    const char* Call;          // as the test names it
    const char* FailurePoint;  // libfiu's wrapper of the C library's call
    const char* Within;        // fails only when called from within this function
};

// posix::TemporaryFile::Write(ByteSource&) writes, syncs and closes the temporary file;
// posix::TemporaryFile::Commit(const std::string&) renames it into place.
inline constexpr Point Points[] = {
    {"write", "posix/io/rw/write", "_ZN5posix13TemporaryFile5WriteER10ByteSource"},
    {"fsync", "posix/io/sync/fsync", "_ZN5posix13TemporaryFile5WriteER10ByteSource"},
    {"close", "posix/io/oc/close", "_ZN5posix13TemporaryFile5WriteER10ByteSource"},
    {"rename", "posix/io/dir/rename",
     "_ZN5posix13TemporaryFile6CommitERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"},
};

inline const Point* Find(const char* Call) {
    for (const Point& P : Points)
        if (std::strcmp(P.Call, Call) == 0) return &P;
    return nullptr;
}

inline constexpr const char* NewLines[] = {"header", "Left=10", "Top=20", "Width=300"};

}  // namespace failingdisk
