// WindowsFiles: what every part of the Windows host shares: a path as Win32
// takes it, a handle closed when it goes out of scope, writing whole, and
// trying again a file another program holds, bounded (HeldFileWait).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "HeldFileWait.h"
#include "WindowsCalls.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/Text.h"

namespace windows {

// Path as UTF-16 in its long form (\\?\), so that neither the system's ANSI
// code page nor MAX_PATH limits it. Throws EPathEncoding, before any file is
// touched, when it has no faithful UTF-16 form.
std::wstring ToHostPath(const Text& Path);

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE Value) : value_(Value) {}
    ~Handle() {
        if (Valid()) SystemCalls().Close(value_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return value_; }
    bool Valid() const { return value_ != INVALID_HANDLE_VALUE && value_ != nullptr; }
    // Takes Value, closing what was held.
    void Reset(HANDLE Value) {
        if (Valid()) SystemCalls().Close(value_);
        value_ = Value;
    }
    // Closes now, reporting failure.
    bool Close() {
        return SystemCalls().Close(std::exchange(value_, INVALID_HANDLE_VALUE)) != FALSE;
    }

private:
    HANDLE value_;
};

bool WriteAll(HANDLE File, std::string_view Bytes);
// Writes every piece of Source. A piece that throws leaves the error to the caller.
bool WriteAll(HANDLE File, ByteSource& Source);

// An error that says another program holds the file for now.
bool HeldByAnother(DWORD Error);

// Pauses before the next attempt at a file another program holds; false,
// without pausing, once the save or load has waited as long as Wait allows.
bool PauseBeforeNextTry(HeldFileWait& Wait);

// Opens through Open, trying again while another program holds the file, as
// long as Wait allows. A failure leaves its error as the last error.
template <typename OpenCall>
HANDLE OpenRetrying(HeldFileWait& Wait, OpenCall Open) {
    for (;;) {
        const HANDLE H = Open();
        if (H != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION) return H;
        if (!PauseBeforeNextTry(Wait)) {
            ::SetLastError(ERROR_SHARING_VIOLATION);
            return H;
        }
    }
}

}  // namespace windows
