// The save, step by step: resolve the file to be replaced (through its links,
// opened and locked, waiting for another save that holds it), write the new
// contents into a temporary file of its own beside it, sync it, rename it
// into place and sync the folder. Where the folder takes no new file but the
// file itself may be written, the file is written in place instead.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "HeldFileWait.h"
#include "InPlaceWrite.h"
#include "PosixFiles.h"
#include "PosixHost.h"
#include "TemporaryFile.h"
#include "korvel/platform/Exception.h"

namespace posix {

namespace {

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

// The file a save replaces.
struct SaveTarget {
    std::string Path;    // where the links, if any, lead
    std::string Folder;  // the folder holding it
    std::string Base;    // its name in that folder
    Fd File{-1};         // the former file, open for writing and locked; none for a new file
    struct stat Former {};
    bool Exists() const { return File.Get() >= 0; }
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

// The former file open as F, written over in place through the system's calls.
class PosixFileInPlace final : public FileInPlace {
public:
    explicit PosixFileInPlace(int F) : file_(F) {}
    bool Size(std::uint64_t& Bytes) override {
        struct stat St;
        if (SystemCalls().Fstat(file_, &St) != 0) return false;
        Bytes = static_cast<std::uint64_t>(St.st_size);
        return true;
    }
    bool Resize(std::uint64_t Bytes) override {
        return SystemCalls().Ftruncate(file_, static_cast<off_t>(Bytes)) == 0;
    }
    bool Write(std::string_view Bytes) override { return WriteAll(file_, Bytes); }
    bool Flush() override { return SystemCalls().Fsync(file_) == 0; }

private:
    int file_;
};

// Writes the file over its former contents: the fallback where no file can
// be put in its place, in the order InPlaceWrite.h gives; then closes it.
void WriteOver(const Text& Path, SaveTarget& T, ByteSource& Source) {
    PosixFileInPlace File(T.File.Get());
    WriteInPlace(Path, File, Source);
    if (!T.File.Close()) throw EWriteError::WriteFailed();
}

// Makes the rename itself durable. The new file is in place whatever
// happens here, so a failure is not reported as a failed save.
void SyncFolder(const std::string& Folder) {
    Fd D(SystemCalls().Open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (D.Get() >= 0) SystemCalls().Fsync(D.Get());
}

// The refusals after which writing in place may still work.
bool Refused(int Error) {
    return Error == EACCES || Error == EPERM;
}

}  // namespace

void PosixHost::WriteFile(const Text& Path, std::string_view Bytes) {
    WholeBytes Source(Bytes);
    WriteFileFrom(Path, Source);
}

// Every failure leaves the former file as it was: the temporary file removes
// itself unless it was renamed into place.
void PosixHost::WriteFileFrom(const Text& Path, ByteSource& Source) {
    SaveTarget T;
    if (!ResolveTarget(ToHostPath(Path), T)) throw EFCreateError::CannotCreate(Path);

    TemporaryFile Tmp;
    if (!Tmp.Open(T.Folder, T.Base, T.Exists() ? 0600 : 0666)) {
        if (T.Exists() && Refused(Tmp.Error())) return WriteOver(Path, T, Source);
        throw EFCreateError::CannotCreate(Path);
    }
    if (T.Exists()) {
        const Kept K = KeepOwnerAndMode(T, Tmp.Descriptor());
        if (K == Kept::Failed) throw EFCreateError::CannotCreate(Path);
        // Replacing the file would take it from its owner or its group.
        if (K == Kept::NotOwner) {
            Tmp.Remove();
            return WriteOver(Path, T, Source);
        }
    }

    if (!Tmp.Write(Source)) throw EWriteError::WriteFailed();
    // Only the file the open reached is replaced, even if its name was taken
    // meanwhile by something else.
    if (T.Exists() && !StillNamedBy(T.File.Get(), T.Path)) throw EFCreateError::CannotCreate(Path);
    if (!Tmp.Commit(T.Path)) {
        if (!T.Exists() || !Refused(errno)) throw EFCreateError::CannotCreate(Path);
        // The folder takes new files but not this replacement: the written
        // copy goes over the file in place.
        FileSource Written(Tmp.Lock());
        return WriteOver(Path, T, Written);
    }
    SyncFolder(T.Folder);
    RemoveLeftovers(T.Folder, T.Base, Tmp.Path());
}

}  // namespace posix
