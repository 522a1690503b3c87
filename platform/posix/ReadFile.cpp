// Reading a settings file whole: one open that says whether there is a file,
// its size from the open descriptor, and reads to its end.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "PosixFiles.h"
#include "PosixHost.h"
#include "korvel/platform/Exception.h"

namespace posix {

namespace {

// Reads the regular file open as F, whose fstat gave St, to its end, straight into a block sized
// from St (never zero-filled first). The read asks for one byte more than the size, so that one
// that comes back with exactly the size shows the end without a second read that returns nothing;
// a file that grew meanwhile is read on through a small probe, so that a file that did not grow
// is never copied into a larger block.
FileBytes ReadOpen(int F, const struct stat& St, const Text& Path) {
    const size_t Expected = static_cast<size_t>(St.st_size);
    const size_t First = Expected + 1;
    FileBytes Bytes(First);
    for (;;) {
        char Probe[4096];
        const size_t Have = Bytes.Size();
        const bool Full = Have >= First;
        char* Into = Full ? Probe : Bytes.Data() + Have;
        const size_t Room = Full ? sizeof Probe : First - Have;
        ssize_t N = SystemCalls().Read(F, Into, Room);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) throw EFOpenError::CannotOpen(Path);
        if (N == 0) break;
        if (Full)
            Bytes.Append(Probe, static_cast<size_t>(N));
        else
            Bytes.SetSize(Have + static_cast<size_t>(N));
        // Short of the room, with every byte fstat counted: the end. A read that stops short of
        // those bytes reads on, so that a failure part-way is reported, never taken for the end.
        if (static_cast<size_t>(N) < Room && Bytes.Size() == Expected) break;
    }
    return Bytes;
}

}  // namespace

bool PosixHost::FileExists(const Text& Path) {
    struct stat St;
    return ::stat(ToHostPath(Path).c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

std::string PosixHost::ReadFile(const Text& Path) {
    Fd F(SystemCalls().Open(ToHostPath(Path).c_str(), O_RDONLY | O_CLOEXEC, 0));
    struct stat St;
    if (F.Get() < 0 || ::fstat(F.Get(), &St) != 0 || !S_ISREG(St.st_mode))
        throw EFOpenError::CannotOpen(Path);
    return std::string(ReadOpen(F.Get(), St, Path).View());
}

std::optional<std::string> PosixHost::ReadFileIfExists(const Text& Path) {
    std::optional<FileBytes> Bytes = ReadFileBytesIfExists(Path);
    if (!Bytes) return std::nullopt;
    return std::string(Bytes->View());
}

std::optional<FileBytes> PosixHost::ReadFileBytesIfExists(const Text& Path) {
    const std::string Native = ToHostPath(Path);
    // One open answers whether there is a file and gives it, where asking first would cost a
    // stat of its own. O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: a
    // terminal must not become the process's own.
    Fd F(SystemCalls().Open(Native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0));
    struct stat St;
    if (F.Get() < 0) {
        // As FileExists would judge it: a file that exists but will not open is an error,
        // anything else (nothing there, a path through a non-folder) is no file. Only an
        // error that does not already say which needs a stat to tell.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        if (::stat(Native.c_str(), &St) == 0 && S_ISREG(St.st_mode))
            throw EFOpenError::CannotOpen(Path);
        return std::nullopt;
    }
    if (::fstat(F.Get(), &St) != 0) throw EFOpenError::CannotOpen(Path);
    if (!S_ISREG(St.st_mode)) return std::nullopt;
    return ReadOpen(F.Get(), St, Path);
}

}  // namespace posix
