// The real Host on a POSIX system. Paths arrive as code page 932 texts and go
// to the file system as UTF-8; saving follows the write-beside-then-rename
// pattern so that the settings file is always either the former or the new one.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "korvel/platform/Exception.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/HostEncoding.h"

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
        if (value_ >= 0) ::close(value_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return value_; }
    // Closes now, reporting failure (a deferred write error may surface here).
    bool Close() {
        int V = value_;
        value_ = -1;
        return ::close(V) == 0;
    }

private:
    int value_;
};

bool WriteAll(int F, std::string_view Bytes) {
    while (!Bytes.empty()) {
        ssize_t N = ::write(F, Bytes.data(), Bytes.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(N));
    }
    return true;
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

class PosixHost final : public Host {
public:
    bool FileExists(const Text& Path) override {
        struct stat St;
        return ::stat(ToHostPath(Path).c_str(), &St) == 0 && S_ISREG(St.st_mode);
    }

    std::string ReadFile(const Text& Path) override {
        Fd F(::open(ToHostPath(Path).c_str(), O_RDONLY | O_CLOEXEC));
        struct stat St;
        if (F.Get() < 0 || ::fstat(F.Get(), &St) != 0 || !S_ISREG(St.st_mode))
            throw EFOpenError::CannotOpen(Path);
        // Sized from fstat, then read to the end in case the file grew meanwhile.
        std::string Bytes(static_cast<size_t>(St.st_size), '\0');
        size_t Have = 0;
        for (;;) {
            if (Have == Bytes.size()) Bytes.resize(Bytes.size() + Bytes.size() / 2 + 4096);
            ssize_t N = ::read(F.Get(), Bytes.data() + Have, Bytes.size() - Have);
            if (N < 0 && errno == EINTR) continue;
            if (N < 0) throw EFOpenError::CannotOpen(Path);
            if (N == 0) break;
            Have += static_cast<size_t>(N);
        }
        Bytes.resize(Have);
        return Bytes;
    }

    void WriteFile(const Text& Path, std::string_view Bytes) override {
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
        // One fixed name: a temporary file left by a killed save is removed by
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

        ::unlink(Temp.c_str());
        Fd F(::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (F.Get() < 0) throw EFCreateError::CannotCreate(Path);
        auto Fail = [&](auto Error) {
            ::unlink(Temp.c_str());
            throw Error;
        };
        if (::fchmod(F.Get(), Mode) != 0) Fail(EFCreateError::CannotCreate(Path));
        if (Exists && (Former.st_uid != ::geteuid() || Former.st_gid != ::getegid())) {
            // Best effort: only a privileged process may give a file away.
            [[maybe_unused]] int Ignored = ::fchown(F.Get(), Former.st_uid, Former.st_gid);
        }
        if (!WriteAll(F.Get(), Bytes) || ::fsync(F.Get()) != 0 || !F.Close())
            Fail(EWriteError::WriteFailed());
        if (::rename(Temp.c_str(), Target.c_str()) != 0) Fail(EFCreateError::CannotCreate(Path));

        // Make the rename itself durable. The new file is in place whatever
        // happens here, so a failure is not reported as a failed save.
        Fd D(::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (D.Get() >= 0) ::fsync(D.Get());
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
