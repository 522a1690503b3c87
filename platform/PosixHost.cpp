// The real Host on a POSIX system. Paths arrive as code page 932 texts and go
// to the file system as UTF-8; saving follows the write-beside-then-rename
// pattern so that the settings file is always either the former or the new one.
#include <fcntl.h>
#include <sys/file.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "korvel/platform/Exception.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/HostEncoding.h"
#include "PosixCalls.h"

PosixCalls PosixCalls::Real() {
    return PosixCalls{
        [](const char* Path, int Flags, mode_t Mode) { return ::open(Path, Flags, Mode); },
        ::read,
        ::write,
        ::fchmod,
        ::fsync,
        ::close,
        ::rename,
    };
}

PosixCalls& SystemCalls() {
    static PosixCalls Calls = PosixCalls::Real();
    return Calls;
}

namespace {

std::string ToHostPath(const Text& Path) {
    std::string Native;
    if (Path.empty() || !hostencoding::Cp932ToUtf8(Path, Native) ||
        Native.find('\0') != std::string::npos)
        throw EPathEncoding::NotRepresentable(Path);
    return Native;
}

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
    // Closes now, reporting failure (a deferred write error may surface here).
    bool Close() {
        int V = value_;
        value_ = -1;
        return SystemCalls().Close(V) == 0;
    }

private:
    int value_;
};

bool WriteAll(int F, std::string_view Bytes) {
    while (!Bytes.empty()) {
        ssize_t N = SystemCalls().Write(F, Bytes.data(), Bytes.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(N));
    }
    return true;
}

// Asks for a large buffer not yet touched to be backed by 2 MiB pages: touching
// it then costs a few page faults instead of one per 4 KiB, which on a large
// settings file is about half the time of reading it. Only a hint; small
// buffers are left alone.
void AdviseHugePages(char* Data, size_t Size) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t Huge = uintptr_t{2} << 20;
    if (Size < 4 * Huge) return;
    const uintptr_t From = (reinterpret_cast<uintptr_t>(Data) + Huge - 1) & ~(Huge - 1);
    const uintptr_t To = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(Huge - 1);
    if (To > From) ::madvise(reinterpret_cast<void*>(From), To - From, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Size;
#endif
}

// Follows symbolic links from Path to the file they finally name, so that a
// save replaces the link's target and keeps the link. Returns false for a
// loop or a link that cannot be read.
bool ResolveLinks(std::string& Path) {
    for (int Hops = 0; Hops < 40; ++Hops) {
        struct stat St;
        if (::lstat(Path.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return true;
        std::string Target(PATH_MAX, '\0');
        ssize_t N = ::readlink(Path.c_str(), Target.data(), Target.size());
        if (N < 0 || static_cast<size_t>(N) >= Target.size()) return false;
        Target.resize(static_cast<size_t>(N));
        if (Target.front() != '/') {
            size_t Slash = Path.rfind('/');
            Target = (Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1)) + Target;
        }
        Path = std::move(Target);
    }
    return false;
}

// True when Path still names the file open as F: a save that held it may have
// renamed it into place between our open and our lock.
bool StillNamedBy(int F, const std::string& Path) {
    struct stat Open, Named;
    return ::fstat(F, &Open) == 0 && ::lstat(Path.c_str(), &Named) == 0 && Open.st_dev == Named.st_dev &&
           Open.st_ino == Named.st_ino;
}

// Reads the regular file open as F, whose fstat gave St, to its end. The buffer
// holds one byte more than the size, so that a read that comes back with
// exactly the size shows the end without a second read that returns nothing; a file that grew
// meanwhile is read on through a small probe, so that a file that did not grow
// is never copied into a larger buffer.
std::string ReadOpen(int F, const struct stat& St, const Text& Path) {
    std::string Bytes;
    Bytes.reserve(static_cast<size_t>(St.st_size) + 1);
    AdviseHugePages(Bytes.data(), Bytes.capacity());
    Bytes.resize(static_cast<size_t>(St.st_size) + 1);
    size_t Have = 0;
    for (;;) {
        char Probe[4096];
        const bool Full = Have == Bytes.size();
        char* Into = Full ? Probe : Bytes.data() + Have;
        const size_t Room = Full ? sizeof Probe : Bytes.size() - Have;
        ssize_t N = SystemCalls().Read(F, Into, Room);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) throw EFOpenError::CannotOpen(Path);
        if (N == 0) break;
        if (Full) Bytes.append(Probe, static_cast<size_t>(N));
        Have += static_cast<size_t>(N);
        // Short of the room, with every byte fstat counted: the end. A read that stops short of
        // those bytes reads on, so that a failure part-way is reported, never taken for the end.
        if (static_cast<size_t>(N) < Room && Have == static_cast<size_t>(St.st_size)) break;
    }
    Bytes.resize(Have);
    return Bytes;
}

class PosixHost final : public Host {
public:
    bool FileExists(const Text& Path) override {
        struct stat St;
        return ::stat(ToHostPath(Path).c_str(), &St) == 0 && S_ISREG(St.st_mode);
    }

    std::string ReadFile(const Text& Path) override {
        Fd F(SystemCalls().Open(ToHostPath(Path).c_str(), O_RDONLY | O_CLOEXEC, 0));
        struct stat St;
        if (F.Get() < 0 || ::fstat(F.Get(), &St) != 0 || !S_ISREG(St.st_mode))
            throw EFOpenError::CannotOpen(Path);
        return ReadOpen(F.Get(), St, Path);
    }

    std::optional<std::string> ReadFileIfExists(const Text& Path) override {
        const std::string Native = ToHostPath(Path);
        // One open answers whether there is a file and gives it, where asking first would cost a
        // stat of its own. O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOCTTY: a
        // terminal must not become the process's own.
        Fd F(SystemCalls().Open(Native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0));
        struct stat St;
        if (F.Get() < 0) {
            // As FileExists would judge it: a file that exists but will not open is an error,
            // anything else (nothing there, a path through a non-folder) is no file.
            if (::stat(Native.c_str(), &St) == 0 && S_ISREG(St.st_mode))
                throw EFOpenError::CannotOpen(Path);
            return std::nullopt;
        }
        if (::fstat(F.Get(), &St) != 0) throw EFOpenError::CannotOpen(Path);
        if (!S_ISREG(St.st_mode)) return std::nullopt;
        return ReadOpen(F.Get(), St, Path);
    }

    void WriteFile(const Text& Path, std::string_view Bytes) override {
        // The whole file as a single piece.
        struct Whole final : ByteSource {
            std::string_view Bytes;
            std::string_view Next() override { return std::exchange(Bytes, std::string_view()); }
        } Source;
        Source.Bytes = Bytes;
        WriteFileFrom(Path, Source);
    }

    void WriteFileFrom(const Text& Path, ByteSource& Source) override {
        const std::string Named = ToHostPath(Path);
        std::string Target = Named;
        if (!ResolveLinks(Target)) throw EFCreateError::CannotCreate(Path);

        // A rename would replace a file its owner made read-only, or a
        // directory entry of another kind: refuse those as a plain open would.
        struct stat Former;
        bool Exists = ::lstat(Target.c_str(), &Former) == 0;
        if (Exists && (!S_ISREG(Former.st_mode) || ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0))
            throw EFCreateError::CannotCreate(Path);
        // A dangling link is refused too: a save creates no file where a link points.
        if (!Exists && (errno != ENOENT || Target != Named)) throw EFCreateError::CannotCreate(Path);

        size_t Slash = Target.rfind('/');
        std::string Dir = Slash == std::string::npos ? std::string(".") : Target.substr(0, Slash == 0 ? 1 : Slash);
        std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
        // One fixed name: a temporary file left by a killed save is taken over by
        // the next one, so they never pile up.
        std::string Temp = (Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1)) + "." + Base + ".tmp";

        mode_t Mode;
        if (Exists) {
            Mode = Former.st_mode & 07777;
        } else {
            mode_t Mask = ::umask(0);
            ::umask(Mask);
            Mode = 0666 & ~Mask;
        }

        // A save locks the temporary file from its creation until it is renamed
        // into place. Another program saving the same file meanwhile is refused,
        // as for a file held open, instead of removing or renaming the first
        // one's half-written file; a killed save's lock goes with its process.
        const PosixCalls& Sys = SystemCalls();
        Fd F(Sys.Open(Temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (F.Get() < 0 || ::flock(F.Get(), LOCK_EX | LOCK_NB) != 0 || !StillNamedBy(F.Get(), Temp))
            throw EFCreateError::CannotCreate(Path);
        // The lock lives as long as any descriptor of the open file, so this one
        // keeps it past the close below, until the rename is done.
        Fd Lock(::dup(F.Get()));
        auto Fail = [&](auto Error) {
            ::unlink(Temp.c_str());
            throw Error;
        };
        if (Lock.Get() < 0 || ::ftruncate(F.Get(), 0) != 0) Fail(EFCreateError::CannotCreate(Path));
        if (Sys.Fchmod(F.Get(), Mode) != 0) Fail(EFCreateError::CannotCreate(Path));
        if (Exists && (Former.st_uid != ::geteuid() || Former.st_gid != ::getegid())) {
            // Best effort: only a privileged process may give a file away.
            [[maybe_unused]] int Ignored = ::fchown(F.Get(), Former.st_uid, Former.st_gid);
        }
        bool Written = true;
        try {
            for (std::string_view Piece = Source.Next(); Written && !Piece.empty(); Piece = Source.Next())
                Written = WriteAll(F.Get(), Piece);
        } catch (...) {
            ::unlink(Temp.c_str());
            throw;
        }
        if (!Written || Sys.Fsync(F.Get()) != 0 || !F.Close()) Fail(EWriteError::WriteFailed());
        if (Sys.Rename(Temp.c_str(), Target.c_str()) != 0) Fail(EFCreateError::CannotCreate(Path));

        // Make the rename itself durable. The new file is in place whatever
        // happens here, so a failure is not reported as a failed save.
        Fd D(Sys.Open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        if (D.Get() >= 0) Sys.Fsync(D.Get());
    }

    Text ExecutablePath() override {
        std::string Native(PATH_MAX, '\0');
        ssize_t N = ::readlink("/proc/self/exe", Native.data(), Native.size());
        if (N <= 0 || static_cast<size_t>(N) >= Native.size()) return Text();
        Native.resize(static_cast<size_t>(N));
        Text Path, Back;
        if (!hostencoding::Utf8ToCp932(Native, Path) || !hostencoding::Cp932ToUtf8(Path, Back) || Back != Native)
            throw EPathEncoding::NotRepresentable(hostencoding::Utf8ToCp932Lossy(Native));
        return Path;
    }
};

}  // namespace

Host& Host::Default() {
    static PosixHost Instance;
    return Instance;
}
