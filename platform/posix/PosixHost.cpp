// The real Host on a POSIX system. Paths arrive as code page 932 texts and go
// to the file system as UTF-8; saving writes a file of its own beside the
// settings file and renames it into place, so that the settings file is always
// either the former or the new one (see "The save, step by step" below).
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "HeldFileWait.h"
#include "PosixCalls.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/HostEncoding.h"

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
            timespec Left{static_cast<time_t>(Milliseconds / 1000),
                          static_cast<long>(Milliseconds % 1000) * 1'000'000};
            while (::nanosleep(&Left, &Left) != 0 && errno == EINTR) {
            }
        },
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
    // Takes Value, closing what was held.
    void Reset(int Value) {
        if (value_ >= 0) SystemCalls().Close(value_);
        value_ = Value;
    }
    // Hands the descriptor over; it is no longer closed here.
    int Release() { return std::exchange(value_, -1); }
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

// ---- The save, step by step ---------------------------------------------
//
// A save resolves the file it is to replace, writes the new contents into a
// temporary file of its own beside it, syncs it, renames it into place and
// syncs the folder. Where the folder takes no new file but the file itself
// may be written, it writes the file in place instead.

// The kernel's rule for links in a folder everyone may write to, such as
// /tmp (fs.protected_symlinks): a link there is followed only when the one
// following it owns it, or the folder's owner does. Applied here too, so
// that it holds where the kernel's own check is off.
bool MayFollow(const struct stat& Link, const std::string& LinkPath) {
    const size_t Slash = LinkPath.rfind('/');
    const std::string Folder =
        Slash == std::string::npos ? "." : LinkPath.substr(0, Slash == 0 ? 1 : Slash);
    struct stat F;
    if (SystemCalls().Lstat(Folder.c_str(), &F) != 0) return false;
    const bool Shared = (F.st_mode & S_ISVTX) && (F.st_mode & S_IWOTH);
    return !Shared || Link.st_uid == ::geteuid() || Link.st_uid == F.st_uid;
}

// Follows symbolic links from Path to the name they finally lead to, so that
// a save replaces the link's target and keeps the link. False for a loop, a
// link that cannot be read, or one the rule above forbids following.
bool FollowLinks(std::string& Path) {
    const PosixCalls& Sys = SystemCalls();
    for (int Hops = 0; Hops < 40; ++Hops) {
        struct stat St;
        if (Sys.Lstat(Path.c_str(), &St) != 0) return errno == ENOENT;
        if (!S_ISLNK(St.st_mode)) return true;
        if (!MayFollow(St, Path)) return false;
        std::string Target(PATH_MAX, '\0');
        const ssize_t N = Sys.Readlink(Path.c_str(), Target.data(), Target.size());
        if (N <= 0 || static_cast<size_t>(N) >= Target.size()) return false;
        Target.resize(static_cast<size_t>(N));
        if (Target.front() != '/') {
            const size_t Slash = Path.rfind('/');
            Target =
                (Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1)) + Target;
        }
        Path = std::move(Target);
    }
    return false;
}

bool SameFile(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// True when Path names, without following a link, the file open as F.
bool StillNamedBy(int F, const std::string& Path) {
    struct stat Open, Named;
    return SystemCalls().Fstat(F, &Open) == 0 && SystemCalls().Lstat(Path.c_str(), &Named) == 0 &&
           SameFile(Open, Named);
}

// The file a save replaces.
struct SaveTarget {
    std::string Path;    // where the links, if any, lead
    std::string Folder;  // the folder holding it
    std::string Base;    // its name in that folder
    Fd File{-1};         // the former file, open for writing and locked; none for a new file
    struct stat Former {};
};

// How the lock of the file to be replaced was had.
enum class Locked { AtOnce, AfterWaiting, No };

// Locks the settings file open as F. While another save holds the lock, waits
// for it to end, bounded by Wait (polling: a lock cannot be waited for with a
// time limit); a lock that cannot be had otherwise is not waited for.
Locked LockWaiting(int F, HeldFileWait& Wait) {
    const PosixCalls& Sys = SystemCalls();
    for (bool Waited = false;;) {
        if (Sys.Flock(F, LOCK_EX | LOCK_NB) == 0)
            return Waited ? Locked::AfterWaiting : Locked::AtOnce;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Locked::No;
        const std::chrono::milliseconds Pause = Wait.Next();
        if (Pause.count() == 0) return Locked::No;
        Sys.Pause(static_cast<unsigned>(Pause.count()));
        Waited = true;
    }
}

// Resolves the target: the former file at Named (through its links), or the
// place of a new one. The former file is opened through the path, for
// writing and without creating it, so that the kernel's own checks decide
// whether this user may write it (permissions, links planted by others), and
// only the file this open reached is ever replaced. Its lock keeps a second
// program from saving it meanwhile: a save that finds it locked waits for the
// other save to end (HeldFileWait), then replaces what that one put in place.
bool ResolveTarget(const std::string& Named, SaveTarget& T) {
    const PosixCalls& Sys = SystemCalls();
    auto Place = [&T] {
        const size_t Slash = T.Path.rfind('/');
        T.Folder = Slash == std::string::npos ? "." : T.Path.substr(0, Slash == 0 ? 1 : Slash);
        T.Base = Slash == std::string::npos ? T.Path : T.Path.substr(Slash + 1);
        return true;
    };
    HeldFileWait Wait;
    // A save that finishes between our open and our lock, or while we wait
    // for its lock, puts a new file in place; the next round opens that one.
    // Rounds that waited are bounded by the wait, the others by their count.
    for (int Round = 0; Round < 8;) {
        T.Path = Named;
        struct stat St;
        if (Sys.Lstat(Named.c_str(), &St) != 0) return errno == ENOENT && Place();  // a new file
        // What is no regular file, and a link leading nowhere, is not
        // replaced; a device or a pipe is never even opened.
        if (!FollowLinks(T.Path) || Sys.Lstat(T.Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode))
            return false;
        Fd F(Sys.Open(Named.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0));
        if (F.Get() < 0 || Sys.Fstat(F.Get(), &T.Former) != 0 || !S_ISREG(T.Former.st_mode))
            return false;
        const Locked L = LockWaiting(F.Get(), Wait);
        if (L == Locked::No) return false;
        if (!StillNamedBy(F.Get(), T.Path)) {
            if (L == Locked::AtOnce) ++Round;
            continue;
        }
        T.File.Reset(F.Release());
        return Place();
    }
    return false;
}

// The temporary files of saves of Base: "." Base "." six letters or digits
// ".tmp", Base cut short enough that any legal file name has one.
std::string TemporaryStem(const std::string& Base) {
    size_t Cut = std::min<size_t>(Base.size(), 200);
    // Not inside a UTF-8 sequence: the name stays readable.
    while (Cut > 0 && Cut < Base.size() && (static_cast<unsigned char>(Base[Cut]) & 0xC0) == 0x80)
        --Cut;
    return "." + Base.substr(0, Cut) + ".";
}
constexpr size_t UniqueLength = 6;
constexpr std::string_view TemporarySuffix = ".tmp";

bool IsTemporaryName(std::string_view Name, std::string_view Stem) {
    if (Name.size() != Stem.size() + UniqueLength + TemporarySuffix.size() ||
        !Name.starts_with(Stem) || !Name.ends_with(TemporarySuffix))
        return false;
    for (const char C : Name.substr(Stem.size(), UniqueLength))
        if (!std::isalnum(static_cast<unsigned char>(C))) return false;
    return true;
}

std::string UniquePart() {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Unpredictable enough: a name is only ever created exclusively, so a
    // guess costs another program nothing but a retry of ours.
    thread_local std::mt19937_64 Random{
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        reinterpret_cast<uintptr_t>(&Letters)};
    // The process id in every draw: a forked child's sequence is its parent's.
    uint64_t Bits = Random() ^ (static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u);
    std::string Part(UniqueLength, 'A');
    for (char& C : Part) {
        C = Letters[Bits % (sizeof Letters - 1)];
        Bits /= sizeof Letters - 1;
    }
    return Part;
}

// The temporary file a save writes: created by this save itself, never a
// name found already there (nor followed, nor opened). Its lock, held from
// creation until the save ends, tells a later save that it is in use.
struct Temporary {
    std::string Path;
    Fd File{-1};
    Fd Lock{-1};  // keeps the lock past File's close, until the rename is done
    int Error = 0;
};

bool CreateTemporary(const SaveTarget& T, mode_t CreateMode, Temporary& Tmp) {
    const PosixCalls& Sys = SystemCalls();
    const std::string Stem = T.Folder + "/" + TemporaryStem(T.Base);
    for (int Tries = 0; Tries < 100; ++Tries) {
        Tmp.Path = Stem + UniquePart() + std::string(TemporarySuffix);
        Fd F(Sys.Open(Tmp.Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      CreateMode));
        if (F.Get() < 0) {
            Tmp.Error = errno;
            if (errno == EEXIST) continue;
            return false;
        }
        // A later save clearing leftovers may have locked it or removed it
        // before our lock: then it is no longer ours to write, take another.
        if (Sys.Flock(F.Get(), LOCK_EX | LOCK_NB) != 0) {
            Tmp.Error = errno;
            if (errno == EWOULDBLOCK) continue;
            Sys.Unlink(Tmp.Path.c_str());  // a folder without locks: we made it, we remove it
            return false;
        }
        if (!StillNamedBy(F.Get(), Tmp.Path)) continue;
        Tmp.Lock.Reset(Sys.Dup(F.Get()));
        if (Tmp.Lock.Get() < 0) {
            Tmp.Error = errno;
            Sys.Unlink(Tmp.Path.c_str());
            return false;
        }
        Tmp.File.Reset(F.Release());
        return true;
    }
    return false;
}

// Gives the former file's owner, group and permission bits to the new one.
// NotOwner when the owner or group cannot be kept (only a privileged process
// may give a file away): the file is then written in place instead.
enum class Kept { All, NotOwner, Failed };
Kept KeepOwnerAndMode(const SaveTarget& T, int F) {
    const PosixCalls& Sys = SystemCalls();
    struct stat New;
    if (Sys.Fstat(F, &New) != 0) return Kept::Failed;
    if (New.st_uid != T.Former.st_uid || New.st_gid != T.Former.st_gid) {
        const uid_t Owner =
            New.st_uid == T.Former.st_uid ? static_cast<uid_t>(-1) : T.Former.st_uid;
        const gid_t Group =
            New.st_gid == T.Former.st_gid ? static_cast<gid_t>(-1) : T.Former.st_gid;
        if (Sys.Fchown(F, Owner, Group) != 0) return Kept::NotOwner;
    }
    // After the owner: a change of owner clears the set-user-ID bits.
    return Sys.Fchmod(F, T.Former.st_mode & 07777) == 0 ? Kept::All : Kept::Failed;
}

// Writes every piece of Source to F. A piece that throws leaves the error to
// the caller.
bool WriteAll(int F, ByteSource& Source) {
    for (std::string_view Piece = Source.Next(); !Piece.empty(); Piece = Source.Next())
        if (!WriteAll(F, Piece)) return false;
    return true;
}

// The bytes of the file open as F, from its start, a megabyte at a time.
class FileSource final : public ByteSource {
public:
    explicit FileSource(int F) : file_(F), buffer_(1 << 20, '\0') {}
    std::string_view Next() override {
        for (;;) {
            const ssize_t N = SystemCalls().Pread(file_, buffer_.data(), buffer_.size(), offset_);
            if (N < 0 && errno == EINTR) continue;
            if (N < 0) throw EWriteError::WriteFailed();
            offset_ += N;
            return std::string_view(buffer_.data(), static_cast<size_t>(N));
        }
    }

private:
    int file_;
    std::string buffer_;
    off_t offset_ = 0;
};

// Writes the file over its former contents: the fallback where no file can
// be put in its place. Not proof against a crash part-way, which is why it
// is only the fallback. Nothing changes unless the truncation succeeds.
void WriteInPlace(const Text& Path, SaveTarget& T, ByteSource& Source) {
    const PosixCalls& Sys = SystemCalls();
    // The first piece (a usual settings file whole) is in hand before the
    // former contents go: a source that fails at once costs nothing.
    const std::string_view First = Source.Next();
    if (Sys.Ftruncate(T.File.Get(), 0) != 0) throw EFCreateError::CannotCreate(Path);
    if (!WriteAll(T.File.Get(), First) || (!First.empty() && !WriteAll(T.File.Get(), Source)) ||
        Sys.Fsync(T.File.Get()) != 0 || !T.File.Close())
        throw EWriteError::WriteFailed();
}

// Makes the rename itself durable. The new file is in place whatever
// happens here, so a failure is not reported as a failed save.
void SyncFolder(const std::string& Folder) {
    Fd D(SystemCalls().Open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (D.Get() >= 0) SystemCalls().Fsync(D.Get());
}

// Removes what killed saves of the same file left: regular files of this
// user, named as our temporary files are, that no running save holds (a
// running save keeps its lock). Nothing else is opened, and nothing waited on.
void RemoveLeftovers(const SaveTarget& T, const std::string& Ours) {
    const PosixCalls& Sys = SystemCalls();
    const int FolderFd = Sys.Open(T.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (FolderFd < 0) return;
    DIR* Folder = Sys.Fdopendir(FolderFd);
    if (!Folder) {
        Sys.Close(FolderFd);
        return;
    }
    const std::string Stem = TemporaryStem(T.Base);
    std::vector<std::string> Found;
    while (const dirent* E = Sys.Readdir(Folder))
        if (IsTemporaryName(E->d_name, Stem)) Found.push_back(T.Folder + "/" + E->d_name);
    Sys.Closedir(Folder);
    for (const std::string& Path : Found) {
        struct stat St;
        if (Path == Ours || Sys.Lstat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode) ||
            St.st_uid != ::geteuid())
            continue;
        Fd F(Sys.Open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
        if (F.Get() >= 0 && Sys.Flock(F.Get(), LOCK_EX | LOCK_NB) == 0 &&
            StillNamedBy(F.Get(), Path))
            Sys.Unlink(Path.c_str());
    }
}

// The refusals after which writing in place may still work.
bool Refused(int Error) {
    return Error == EACCES || Error == EPERM;
}

// The path the program was started from. Once its file is replaced or
// removed the kernel names it "<path> (deleted)"; the program is still the
// one started from <path>, and its settings file stays beside it.
std::string ReadExecutablePath() {
    std::string Native(PATH_MAX, '\0');
    const ssize_t N = ::readlink("/proc/self/exe", Native.data(), Native.size());
    if (N <= 0 || static_cast<size_t>(N) >= Native.size()) return std::string();
    Native.resize(static_cast<size_t>(N));
    constexpr std::string_view Deleted = " (deleted)";
    if (Native.ends_with(Deleted)) {
        // A file really named so, and still the one running, keeps its name.
        struct stat Running, Named;
        if (::stat("/proc/self/exe", &Running) != 0 || ::stat(Native.c_str(), &Named) != 0 ||
            !SameFile(Running, Named))
            Native.resize(Native.size() - Deleted.size());
    }
    return Native;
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
        const PosixCalls& Sys = SystemCalls();
        SaveTarget T;
        if (!ResolveTarget(ToHostPath(Path), T)) throw EFCreateError::CannotCreate(Path);
        const bool Exists = T.File.Get() >= 0;

        Temporary Tmp;
        if (!CreateTemporary(T, Exists ? 0600 : 0666, Tmp)) {
            if (Exists && Refused(Tmp.Error)) return WriteInPlace(Path, T, Source);
            throw EFCreateError::CannotCreate(Path);
        }
        auto Discard = [&] { Sys.Unlink(Tmp.Path.c_str()); };
        if (Exists) {
            const Kept K = KeepOwnerAndMode(T, Tmp.File.Get());
            if (K != Kept::All) Discard();
            // Replacing the file would take it from its owner or its group.
            if (K == Kept::NotOwner) return WriteInPlace(Path, T, Source);
            if (K == Kept::Failed) throw EFCreateError::CannotCreate(Path);
        }

        bool Written = false;
        try {
            Written = WriteAll(Tmp.File.Get(), Source);
        } catch (...) {
            Discard();
            throw;
        }
        if (!Written || Sys.Fsync(Tmp.File.Get()) != 0 || !Tmp.File.Close()) {
            Discard();
            throw EWriteError::WriteFailed();
        }

        // Only the file the open reached is replaced, even if its name was
        // taken meanwhile by something else.
        if (Exists && !StillNamedBy(T.File.Get(), T.Path)) {
            Discard();
            throw EFCreateError::CannotCreate(Path);
        }
        if (Sys.Rename(Tmp.Path.c_str(), T.Path.c_str()) != 0) {
            const int Error = errno;
            if (!Exists || !Refused(Error)) {
                Discard();
                throw EFCreateError::CannotCreate(Path);
            }
            // The folder takes new files but not this replacement: the
            // written copy goes over the file in place.
            try {
                FileSource Written(Tmp.Lock.Get());
                WriteInPlace(Path, T, Written);
            } catch (...) {
                Discard();
                throw;
            }
            Discard();
            return;
        }
        SyncFolder(T.Folder);
        RemoveLeftovers(T, Tmp.Path);
    }

    std::string ExecutableHostPath() override {
        static const std::string Path = ReadExecutablePath();
        return Path;
    }

    Text ExecutablePath() override {
        const std::string Native = ExecutableHostPath();
        Text Path, Back;
        if (!hostencoding::Utf8ToCp932(Native, Path) || !hostencoding::Cp932ToUtf8(Path, Back) ||
            Back != Native)
            throw EPathEncoding::NotRepresentable(hostencoding::Utf8ToCp932Lossy(Native));
        return Path;
    }
};

}  // namespace

Host& Host::Default() {
    static PosixHost Instance;
    return Instance;
}
