/*
 * Fills the call table with the operating system's own functions and keeps one shared table, made
 * on first use, that every caller reaches through SystemCalls().
 */
#include "PosixCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

PosixCalls PosixCalls::Real() {
    return PosixCalls{
        [](const char* Path, int Flags, mode_t Mode) { return ::open(Path, Flags, Mode); },
        ::read,
        ::pread,
        ::write,
        ::fchmod,
        ::fchown,
        ::fsync,
        ::close,
        ::rename,
        ::unlink,
        ::lstat,
        ::fstat,
        ::readlink,
        ::flock,
        ::dup,
        ::ftruncate,
        ::fdopendir,
        ::readdir,
        ::closedir,
        [](unsigned Milliseconds) {
            // Splits the pause into seconds and nanoseconds: 2500 ms gives 2 s and 500,000,000 ns.
            timespec Left{static_cast<time_t>(Milliseconds / 1000),
                          static_cast<long>(Milliseconds % 1000) * 1'000'000};
            // An interrupted nanosleep stores the time still left in Left, so each retry sleeps
            // only the remainder.
            while (::nanosleep(&Left, &Left) != 0 && errno == EINTR) {
            }
        },
    };
}

PosixCalls& SystemCalls() {
    static PosixCalls Calls = PosixCalls::Real();
    return Calls;
}
