/*
 * Turns paths into the system's form, writes byte runs whole through the replaceable calls, and
 * checks by device and inode that a path still names an open file.
 */
#include "PosixFiles.h"

#include <cerrno>

#include "korvel/platform/Exception.h"
#include "korvel/platform/HostEncoding.h"

namespace posix {

std::string ToHostPath(const Text& Path) {
    std::string Native;
    // Refuses an empty path, one with no UTF-8 form, or one whose result holds a NUL, which would
    // cut the C string the system reads.
    if (Path.empty() || !hostencoding::Cp932ToUtf8(Path, Native) ||
        Native.find('\0') != std::string::npos)
        throw EPathEncoding::NotRepresentable(Path);
    return Native;
}

bool WriteAll(int F, std::string_view Bytes) {
    while (!Bytes.empty()) {
        ssize_t N = SystemCalls().Write(F, Bytes.data(), Bytes.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write drops only the bytes written: 10 bytes with 4 written leaves 6 for the
        // next turn.
        Bytes.remove_prefix(static_cast<size_t>(N));
    }
    return true;
}

bool WriteAll(int F, ByteSource& Source) {
    for (std::string_view Piece = Source.Next(); !Piece.empty(); Piece = Source.Next())
        if (!WriteAll(F, Piece)) return false;
    return true;
}

bool SameFile(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

bool StillNamedBy(int F, const std::string& Path) {
    struct stat Open, Named;
    return SystemCalls().Fstat(F, &Open) == 0 && SystemCalls().Lstat(Path.c_str(), &Named) == 0 &&
           SameFile(Open, Named);
}

}  // namespace posix
