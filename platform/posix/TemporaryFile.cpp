#include "TemporaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>

namespace posix {

std::string TemporaryStem(const std::string& Base) {
    size_t Cut = std::min<size_t>(Base.size(), 200);
    // Not inside a UTF-8 sequence: the name stays readable.
    while (Cut > 0 && Cut < Base.size() && (static_cast<unsigned char>(Base[Cut]) & 0xC0) == 0x80)
        --Cut;
    // Built by appending: GCC 12 warns falsely about "." + std::string&&.
    std::string Stem = ".";
    Stem.append(Base, 0, Cut);
    Stem += '.';
    return Stem;
}

namespace {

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

}  // namespace

bool TemporaryFile::Open(const std::string& Folder, const std::string& Base, mode_t Mode) {
    const PosixCalls& Sys = SystemCalls();
    const std::string Stem = Folder + "/" + TemporaryStem(Base);
    for (int Tries = 0; Tries < 100; ++Tries) {
        const std::string Name = Stem + UniquePart() + std::string(TemporarySuffix);
        Fd F(Sys.Open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode));
        if (F.Get() < 0) {
            error_ = errno;
            if (errno == EEXIST) continue;
            return false;
        }
        // A later save clearing leftovers may have locked it or removed it
        // before our lock: then it is no longer ours to write, take another.
        if (Sys.Flock(F.Get(), LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            if (errno == EWOULDBLOCK) continue;
            Sys.Unlink(Name.c_str());  // a folder without locks: we made it, we remove it
            return false;
        }
        if (!StillNamedBy(F.Get(), Name)) continue;
        lock_.Reset(Sys.Dup(F.Get()));
        if (lock_.Get() < 0) {
            error_ = errno;
            Sys.Unlink(Name.c_str());
            return false;
        }
        path_ = Name;
        file_.Reset(F.Release());
        return true;
    }
    return false;
}

bool TemporaryFile::Write(ByteSource& Source) {
    return WriteAll(file_.Get(), Source) && SystemCalls().Fsync(file_.Get()) == 0 && file_.Close();
}

bool TemporaryFile::Commit(const std::string& Target) {
    committed_ = SystemCalls().Rename(path_.c_str(), Target.c_str()) == 0;
    return committed_;
}

void TemporaryFile::Remove() {
    if (committed_ || path_.empty()) return;
    SystemCalls().Unlink(path_.c_str());
    path_.clear();
}

}  // namespace posix
