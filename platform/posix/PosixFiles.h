// PosixFiles: what every part of the POSIX host shares: a path as the file
// system takes it, a descriptor closed when it goes out of scope, and the
// checks that a name still leads to the file open.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>

#include "PosixCalls.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/Text.h"

namespace posix {

// Path as UTF-8 for the system. Throws EPathEncoding when it has no faithful
// form (a byte that is no character, a NUL), before any file is touched.
std::string ToHostPath(const Text& Path);

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int Value) : value_(Value) {}
    ~Fd() {
        if (value_ >= 0) SystemCalls().Close(value_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return value_; }
    // Takes Value, closing what was held.
    void Reset(int Value) {
        if (value_ >= 0) SystemCalls().Close(value_);
        value_ = Value;
    }
    // Hands the descriptor over; it is no longer closed here.
    int Release() { return std::exchange(value_, -1); }
    // Closes now, reporting failure (a deferred write error may surface here).
    bool Close() { return SystemCalls().Close(std::exchange(value_, -1)) == 0; }

private:
    int value_;
};

// Writes all of Bytes to F, going on after an interrupted or short write.
bool WriteAll(int F, std::string_view Bytes);
// Writes every piece of Source to F. A piece that throws leaves the error to
// the caller.
bool WriteAll(int F, ByteSource& Source);

bool SameFile(const struct stat& A, const struct stat& B);

// True when Path names, without following a link, the file open as F.
bool StillNamedBy(int F, const std::string& Path);

}  // namespace posix
