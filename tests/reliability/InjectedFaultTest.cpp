// Every way a save or a load can fail part-way, made to happen: a system call
// that fails, a full disk, permissions, links, a folder that goes away. Each
// must leave the former file exactly as it was, no temporary file behind, the
// component's lines as they were, and raise the error it promises, word for word.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "AsUnprivileged.h"
#include "Faults.h"

namespace {

using namespace reliability;
namespace fs = std::filesystem;

int Failing(int Error) {
    errno = Error;
    return -1;
}

// Each replacement fails in a way the real call can.
int OpenTempFails(const char* Path, int Flags, mode_t Mode) {
    return Flags & O_CREAT ? Failing(EDQUOT) : ::open(Path, Flags, Mode);
}
// The folder takes no new file (no write permission on it).
int OpenTempRefused(const char* Path, int Flags, mode_t Mode) {
    return Flags & O_CREAT ? Failing(EACCES) : ::open(Path, Flags, Mode);
}
int OpenTempTakenOnce(const char* Path, int Flags, mode_t Mode) {
    return Flags & O_CREAT && Faults::Calls++ == 0 ? Failing(EEXIST) : ::open(Path, Flags, Mode);
}
// The settings file itself, opened for writing through its path.
int OpenTargetFails(const char* Path, int Flags, mode_t Mode) {
    return (Flags & O_ACCMODE) == O_WRONLY && !(Flags & O_CREAT) ? Failing(EACCES)
                                                                 : ::open(Path, Flags, Mode);
}
int OpenFolderFails(const char* Path, int Flags, mode_t Mode) {
    return Flags & O_DIRECTORY ? Failing(EMFILE) : ::open(Path, Flags, Mode);
}
int OpenForReadingFails(const char*, int, mode_t) {
    return Failing(EACCES);
}
int LstatFails(const char*, struct stat*) {
    return Failing(EACCES);
}
int FstatFails(int, struct stat*) {
    return Failing(EIO);
}
int FlockHeldElsewhere(int, int) {
    return Failing(EWOULDBLOCK);
}
int FlockHeldTwice(int Fd, int Operation) {
    return Faults::Calls++ < 2 ? Failing(EWOULDBLOCK) : ::flock(Fd, Operation);
}
// A file system without locks.
int FlockUnsupported(int, int) {
    return Failing(ENOLCK);
}
// The settings file's lock comes first, the temporary file's second.
int FlockOfTempFails(int Fd, int Operation) {
    return Faults::Calls++ == 1 ? Failing(ENOLCK) : ::flock(Fd, Operation);
}
int FlockOfTempHeldOnce(int Fd, int Operation) {
    return Faults::Calls++ == 1 ? Failing(EWOULDBLOCK) : ::flock(Fd, Operation);
}
int DupFails(int) {
    return Failing(EMFILE);
}
int FchmodFails(int, mode_t) {
    return Failing(EPERM);
}
int FchownFails(int, uid_t, gid_t) {
    return Failing(EPERM);
}
int FtruncateFails(int, off_t) {
    return Failing(EIO);
}
ssize_t PreadFails(int, void*, size_t, off_t) {
    return Failing(EIO);
}
DIR* FdopendirFails(int) {
    errno = ENOMEM;
    return nullptr;
}
ssize_t WriteFailsAtOnce(int, const void*, size_t) {
    return Failing(ENOSPC);
}
ssize_t WriteFailsHalfWay(int Fd, const void* Buffer, size_t Size) {
    return Faults::Calls++ == 0 ? ::write(Fd, Buffer, Size / 2) : Failing(EIO);
}
ssize_t WriteInterruptedOnce(int Fd, const void* Buffer, size_t Size) {
    return Faults::Calls++ == 0 ? Failing(EINTR) : ::write(Fd, Buffer, Size);
}
// The file's fsync fails; the folder's (opened O_DIRECTORY) comes second.
int FsyncOfFileFails(int Fd) {
    return Faults::Calls++ == 0 ? Failing(EIO) : ::fsync(Fd);
}
int FsyncOfFolderFails(int Fd) {
    return Faults::Calls++ == 1 ? Failing(EIO) : ::fsync(Fd);
}
// Linux frees the descriptor even when close reports a deferred write error.
int CloseFails(int Fd) {
    ::close(Fd);
    return Failing(EIO);
}
int RenameFails(const char*, const char*) {
    return Failing(EXDEV);
}
// Replacing the file is refused (a folder that protects others' files).
int RenameRefused(const char*, const char*) {
    return Failing(EPERM);
}
ssize_t ReadFailsHalfWay(int Fd, void* Buffer, size_t) {
    return Faults::Calls++ == 0 ? ::read(Fd, Buffer, 3) : Failing(EIO);
}
ssize_t ReadInterruptedOnce(int Fd, void* Buffer, size_t Size) {
    return Faults::Calls++ == 0 ? Failing(EINTR) : ::read(Fd, Buffer, Size);
}

class InjectedFaultTest : public FaultFolder {};

// Each step of a save made to fail: resolving the file, creating and locking
// the temporary file, writing and syncing it, the replacement, syncing the
// folder, clearing leftovers, and the writing in place that stands in where
// no new file can be put in the file's place.
TEST_F(InjectedFaultTest, SaveFailuresLeaveTheFormerFile) {
    enum Left { TheFormer, TheNewer };
    struct Case {
        const char* Name;
        void (*Install)(PosixCalls&);
        model::Outcome Expected;  // an empty Error: the save succeeds
        Left After;               // what the file holds afterwards
        bool OthersFile = false;  // the file belongs to another user
    };
    const Case Cases[] = {
        {"file's status cannot be read", [](PosixCalls& C) { C.Lstat = LstatFails; },
         model::CannotCreate(Path), TheFormer},
        {"file cannot be opened for writing", [](PosixCalls& C) { C.Open = OpenTargetFails; },
         model::CannotCreate(Path), TheFormer},
        {"opened file's status cannot be read", [](PosixCalls& C) { C.Fstat = FstatFails; },
         model::CannotCreate(Path), TheFormer},
        {"temporary file cannot be created", [](PosixCalls& C) { C.Open = OpenTempFails; },
         model::CannotCreate(Path), TheFormer},
        {"temporary file cannot be locked", [](PosixCalls& C) { C.Flock = FlockOfTempFails; },
         model::CannotCreate(Path), TheFormer},
        {"temporary file's lock cannot be kept", [](PosixCalls& C) { C.Dup = DupFails; },
         model::CannotCreate(Path), TheFormer},
        {"permission bits cannot be set", [](PosixCalls& C) { C.Fchmod = FchmodFails; },
         model::CannotCreate(Path), TheFormer},
        {"first write fails", [](PosixCalls& C) { C.Write = WriteFailsAtOnce; },
         model::WriteFailed(), TheFormer},
        {"write fails half-way", [](PosixCalls& C) { C.Write = WriteFailsHalfWay; },
         model::WriteFailed(), TheFormer},
        {"flush fails", [](PosixCalls& C) { C.Fsync = FsyncOfFileFails; }, model::WriteFailed(),
         TheFormer},
        {"close reports a write error", [](PosixCalls& C) { C.Close = CloseFails; },
         model::WriteFailed(), TheFormer},
        {"rename fails", [](PosixCalls& C) { C.Rename = RenameFails; }, model::CannotCreate(Path),
         TheFormer},
        {"rename refused, the written copy cannot be read back",
         [](PosixCalls& C) {
             C.Rename = RenameRefused;
             C.Pread = PreadFails;
         },
         model::WriteFailed(), TheFormer},
        // Writing in place (the newer list is the longer): the file's new
        // size is set and synced before its bytes, and set back when they
        // cannot follow.
        {"in place: the file's new size cannot be set",
         [](PosixCalls& C) {
             C.Open = OpenTempRefused;
             C.Ftruncate = FtruncateFails;
         },
         model::CannotCreate(Path), TheFormer},
        {"in place: the write fails",
         [](PosixCalls& C) {
             C.Open = OpenTempRefused;
             C.Write = WriteFailsAtOnce;
         },
         model::WriteFailed(), TheFormer},
        {"in place: the flush of the new size fails",
         [](PosixCalls& C) {
             C.Open = OpenTempRefused;
             C.Fsync = FsyncOfFileFails;
         },
         model::WriteFailed(), TheFormer},
        // Saves that succeed.
        {"write interrupted by a signal", [](PosixCalls& C) { C.Write = WriteInterruptedOnce; },
         model::Ok(), TheNewer},
        {"temporary name taken, another one is tried",
         [](PosixCalls& C) { C.Open = OpenTempTakenOnce; }, model::Ok(), TheNewer},
        {"no new file in the folder: written in place",
         [](PosixCalls& C) { C.Open = OpenTempRefused; }, model::Ok(), TheNewer},
        {"rename refused: written in place", [](PosixCalls& C) { C.Rename = RenameRefused; },
         model::Ok(), TheNewer},
        {"another user's file that cannot be given back: written in place",
         [](PosixCalls& C) { C.Fchown = FchownFails; }, model::Ok(), TheNewer, true},
        // Once the new file is in place the save has happened; these are not failures.
        {"folder cannot be opened to flush it", [](PosixCalls& C) { C.Open = OpenFolderFails; },
         model::Ok(), TheNewer},
        {"folder flush fails", [](PosixCalls& C) { C.Fsync = FsyncOfFolderFails; }, model::Ok(),
         TheNewer},
        {"folder cannot be listed for leftovers",
         [](PosixCalls& C) { C.Fdopendir = FdopendirFails; }, model::Ok(), TheNewer},
    };
    for (const Case& C : Cases) {
        if (C.OthersFile && ::geteuid() != 0) continue;  // only root can give the file away
        Dir.Write("tool.ini", model::WriteLines(Former));
        const uid_t Owner = C.OthersFile ? 65534 : ::geteuid();
        ASSERT_EQ(::chown(Path.c_str(), Owner, static_cast<gid_t>(-1)), 0) << C.Name;
        EXPECT_EQ(SaveWith(C.Install), C.Expected) << C.Name;
        const std::string Want[] = {model::WriteLines(Former), model::WriteLines(Newer)};
        EXPECT_EQ(Dir.Read("tool.ini"), Want[C.After]) << C.Name;
        EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << C.Name;
        struct stat St;
        ASSERT_EQ(::stat(Path.c_str(), &St), 0) << C.Name;
        EXPECT_EQ(St.st_uid, Owner) << C.Name;
        EXPECT_EQ(LinesOf(P), Newer) << C.Name;
    }
}

// A save that finds the file locked by another save waits for it, in pauses
// that add up to the bound at most. A lock that fails otherwise, and the lock
// of a temporary file (which a save clearing leftovers may hold), are never
// waited for.
TEST_F(InjectedFaultTest, OnlyAnotherSavesLockIsWaitedForAndOnlyUpToTheBound) {
    const struct {
        const char* Name;
        int (*Flock)(int, int);
        model::Outcome Expected;
        int Pauses;  // tries after the first, or Faults::WholeBound
    } Cases[] = {
        {"another save holds the file throughout", FlockHeldElsewhere, model::CannotCreate(Path),
         Faults::WholeBound},
        {"another save lets go after two tries", FlockHeldTwice, model::Ok(), 2},
        {"the file system has no locks", FlockUnsupported, model::CannotCreate(Path), 0},
        {"temporary file held by a save clearing leftovers, another one is tried",
         FlockOfTempHeldOnce, model::Ok(), 0},
    };
    for (const auto& C : Cases) {
        Dir.Write("tool.ini", model::WriteLines(Former));
        EXPECT_EQ(SaveWith([&](PosixCalls& Calls) { Calls.Flock = C.Flock; }), C.Expected)
            << C.Name;
        EXPECT_TRUE(Faults::WaitedAsExpected(C.Pauses)) << C.Name;
        EXPECT_EQ(Dir.Read("tool.ini"), AfterSave(C.Expected)) << C.Name;
        EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << C.Name;
    }
}

TEST_F(InjectedFaultTest, LoadFailuresKeepTheLines) {
    struct Case {
        const char* Name;
        void (*Install)(PosixCalls&);
        model::Outcome Expected;
    };
    const Case Cases[] = {
        {"file cannot be opened", [](PosixCalls& C) { C.Open = OpenForReadingFails; },
         model::CannotOpen(Path)},
        {"read fails half-way", [](PosixCalls& C) { C.Read = ReadFailsHalfWay; },
         model::CannotOpen(Path)},
        {"read interrupted by a signal", [](PosixCalls& C) { C.Read = ReadInterruptedOnce; },
         model::Ok()},
    };
    for (const Case& C : Cases) {
        Fill(Newer);
        EXPECT_EQ(LoadWith(C.Install), C.Expected) << C.Name;
        EXPECT_EQ(LinesOf(P), C.Expected.Error.empty() ? Former : Newer) << C.Name;
        EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Former)) << C.Name;
    }
}

// A full disk, for real: a 64 KiB tmpfs that the new file does not fit in.
TEST_F(InjectedFaultTest, FullDisk) {
    const std::string Small = Dir / "small";
    fs::create_directory(Small);
    if (::mount("tmpfs", Small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs to fill (needs root or CAP_SYS_ADMIN): "
                     << std::strerror(errno);
    struct Unmount {
        std::string At;
        ~Unmount() { ::umount2(At.c_str(), MNT_DETACH); }
    } Guard{Small};

    P.SetDir(Small);
    Fill(Former);
    P.Save();
    model::Lines Big;
    for (int I = 0; I < 4000; ++I)
        Big.push_back("Entry" + std::to_string(I) + "=" + std::string(20, 'v'));
    Fill(Big);  // about 128 KiB

    EXPECT_EQ(Outcome([&] { P.Save(); }), model::WriteFailed());
    EXPECT_EQ(Host::Default().ReadFile(Small + "/tool.ini"), model::WriteLines(Former));
    EXPECT_EQ(Entries(Small), std::vector<std::string>{"tool.ini"});
    EXPECT_EQ(P.Count(), 4000);
    // The failed save gave its space back: a list that fits is saved.
    Big.resize(1000);
    Fill(Big);
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    EXPECT_EQ(Host::Default().ReadFile(Small + "/tool.ini"), model::WriteLines(Big));
}

// Permission bits hold only for an ordinary user, so these run as one.
TEST_F(InjectedFaultTest, PermissionsRefused) {
    ::chmod(Dir.Path().c_str(), 0777);
    Dir.Write("locked.ini", "Left=5\r\n");
    ::chmod((Dir / "locked.ini").c_str(), 0);
    ::chmod(Path.c_str(), 0666);
    const std::string Folder = Dir / "readonly";
    fs::create_directory(Folder);
    Dir.Write("readonly/tool.ini", model::WriteLines(Former));
    ::chmod((Folder + "/tool.ini").c_str(), 0666);
    ::chmod(Folder.c_str(), 0555);
    Dir.Write("readonlyfile.ini", model::WriteLines(Former));
    ::chmod((Dir / "readonlyfile.ini").c_str(), 0444);

    AsUnprivileged([&]() -> std::string {
        std::string Problems;
        auto Check = [&](const char* Case, const model::Outcome& Got, const model::Outcome& Want) {
            if (!(Got == Want)) Problems += std::string(Case) + ": " + harness::Show(Got) + "\n";
        };
        TParameter Q(nullptr);
        for (const std::string& L : Newer) Q.AddLine(L);
        Q.SetDir(Folder);
        Q.SetFileName("tool.ini");
        // Written in place, as the folder takes no new file.
        Check("read-only folder, writable file", Outcome([&] { Q.Save(); }), model::Ok());
        Q.SetDir(Dir.Path());
        Q.SetFileName("readonlyfile.ini");
        Check("read-only file", Outcome([&] { Q.Save(); }),
              model::CannotCreate(Dir / "readonlyfile.ini"));
        Q.SetFileName("locked.ini");
        Check("unreadable file", Outcome([&] { Q.Load(); }), model::CannotOpen(Dir / "locked.ini"));
        Q.SetFileName("tool.ini");
        Check("the lines after it all", Outcome([&] { Q.Save(); }), model::Ok());
        if (Host::Default().ReadFile(Dir / "tool.ini") != model::WriteLines(Newer))
            Problems += "the lines changed\n";
        return Problems;
    });
    EXPECT_EQ(Dir.Read("readonly/tool.ini"), model::WriteLines(Newer));
    EXPECT_EQ(Dir.Read("readonlyfile.ini"), model::WriteLines(Former));
    EXPECT_EQ(Entries(Folder), std::vector<std::string>{"tool.ini"});
}

TEST_F(InjectedFaultTest, WhatIsNoFileIsNeitherLoadedNorReplaced) {
    fs::remove(Path);
    struct Case {
        const char* Name;
        void (*Make)(const std::string& Path);
    };
    const Case Cases[] = {
        {"a directory", [](const std::string& At) { fs::create_directory(At); }},
        {"a dangling link", [](const std::string& At) { fs::create_symlink("nowhere.ini", At); }},
        // Opening it to learn what it is must not wait for a writer.
        {"a FIFO", [](const std::string& At) { ASSERT_EQ(::mkfifo(At.c_str(), 0644), 0); }},
        {"a loop of links",
         [](const std::string& At) {
             fs::create_symlink("tool.ini", At + ".b");
             fs::create_symlink("tool.ini.b", At);
         }},
    };
    for (const Case& C : Cases) {
        C.Make(Path);
        const auto Before = Entries(Dir.Path());
        EXPECT_EQ(Outcome([&] { P.Load(); }), model::Ok()) << C.Name;
        EXPECT_EQ(LinesOf(P), Newer) << C.Name;
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Path)) << C.Name;
        EXPECT_EQ(Entries(Dir.Path()), Before) << C.Name;
        fs::remove_all(Path);
        fs::remove(Path + ".b");
    }
}

// A load learns that the file exists, what it is and its size from one open, and reads it whole
// in one read: a short read shows the end.
int CountedOpen(const char* Path, int Flags, mode_t Mode) {
    ++Faults::Calls;
    return ::open(Path, Flags, Mode);
}
ssize_t CountedRead(int Fd, void* Buffer, size_t Size) {
    Faults::Calls += 100;
    return ::read(Fd, Buffer, Size);
}

TEST_F(InjectedFaultTest, ALoadOpensOnceAndReadsOnce) {
    for (const model::Lines& Lines : {Former, model::Lines{}, model::Lines(5000, "Name=value")}) {
        Dir.Write("tool.ini", model::WriteLines(Lines));
        Fill(Newer);
        Faults F;
        F.Use().Open = CountedOpen;
        F.Use().Read = CountedRead;
        EXPECT_EQ(Outcome([&] { P.Load(); }), model::Ok()) << Lines.size() << " lines";
        EXPECT_EQ(Faults::Calls, 101) << Lines.size() << " lines";  // 1 open, 1 read
        EXPECT_EQ(LinesOf(P), Lines) << Lines.size() << " lines";
    }
}

// The file is written over in place between the load's fstat and its first read: the load reads
// what the file holds by then, whether it grew (by less than the byte the read asks for beyond the
// size, by more, or past a block of large pages) or shrank, and never what it held before.
std::string PathChanged;
std::string ChangedTo;
ssize_t ReadAfterAChange(int Fd, void* Buffer, size_t Size) {
    if (Faults::Calls++ == 0) {
        const int W = ::open(PathChanged.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (W < 0 ||
            ::write(W, ChangedTo.data(), ChangedTo.size()) !=
                static_cast<ssize_t>(ChangedTo.size()) ||
            ::close(W) != 0)
            return Failing(EIO);
    }
    return ::read(Fd, Buffer, Size);
}

TEST_F(InjectedFaultTest, ALoadReadsWhatTheFileHoldsWhenItsSizeChangedAfterItsStatus) {
    const model::Lines Many(5000, "Name=value");
    const model::Lines Large(500000, "Name=value");  // 6 MB, a block of large pages
    model::Lines LargeAndOneMore = Large;
    LargeAndOneMore.push_back("Width=3");
    const struct {
        const char* Name;
        model::Lines Before, After;
    } Cases[] = {
        {"grew by one line", Former, {"Left=1", "Top=2", "Width=3"}},
        {"grew by many lines", Former, Many},
        {"grew from nothing", {}, Many},
        {"a large file grew", Large, LargeAndOneMore},
        {"shrank", Many, Former},
        {"emptied", Many, {}},
        {"a large file shrank", Large, Former},
    };
    for (const auto& C : Cases) {
        // Lines other than either, by a load (a list of many lines empties slowly line by line).
        Dir.Write("tool.ini", model::WriteLines(Newer));
        P.Load();
        Dir.Write("tool.ini", model::WriteLines(C.Before));
        PathChanged = Path;
        ChangedTo = model::WriteLines(C.After);
        EXPECT_EQ(LoadWith([](PosixCalls& Calls) { Calls.Read = ReadAfterAChange; }), model::Ok())
            << C.Name;
        EXPECT_EQ(LinesOf(P), C.After) << C.Name;
    }
}

TEST_F(InjectedFaultTest, AChainOfLinksIsFollowedAndKept) {
    fs::rename(Path, Dir / "real.ini");
    fs::create_symlink("real.ini", Dir / "second.ini");
    fs::create_symlink(Dir / "second.ini", Dir / "first.ini");
    fs::create_symlink("first.ini", Path);
    P.Load();
    EXPECT_EQ(LinesOf(P), Former);
    Fill(Newer);
    P.Save();
    EXPECT_EQ(Dir.Read("real.ini"), model::WriteLines(Newer));
    for (const char* Link : {"tool.ini", "first.ini", "second.ini"})
        EXPECT_TRUE(fs::is_symlink(Dir / Link)) << Link;
    EXPECT_EQ(Entries(Dir.Path()),
              (std::vector<std::string>{"first.ini", "real.ini", "second.ini", "tool.ini"}));
}

// The steps the table above cannot reach: a link on the way to the file that
// cannot be read, and a temporary file that cannot be removed after a failed
// write, which the next save then removes as a leftover.
TEST_F(InjectedFaultTest, ALinkThatCannotBeReadAndATemporaryFileThatCannotBeRemoved) {
    fs::rename(Path, Dir / "real.ini");
    fs::create_symlink("real.ini", Path);
    {
        Faults F;
        F.Use().Readlink = [](const char*, char*, size_t) -> ssize_t { return Failing(EIO); };
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Path));
    }
    EXPECT_EQ(Dir.Read("real.ini"), model::WriteLines(Former));
    EXPECT_TRUE(fs::is_symlink(Path));

    {
        Faults F;
        F.Use().Write = WriteFailsAtOnce;
        F.Use().Unlink = [](const char*) { return Failing(EBUSY); };
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::WriteFailed());
    }
    EXPECT_EQ(Dir.Read("real.ini"), model::WriteLines(Former));
    const auto Left = Entries(Dir.Path());
    ASSERT_EQ(Left.size(), 3u);
    EXPECT_TRUE(IsTemporaryOf(Left[0], "real.ini")) << Left[0];
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    EXPECT_EQ(Dir.Read("real.ini"), model::WriteLines(Newer));
    EXPECT_EQ(Entries(Dir.Path()), (std::vector<std::string>{"real.ini", "tool.ini"}));
}

// Another process that has the file open keeps reading the former contents,
// whole, while the save puts the new file in place: it never sees a mixture.
TEST_F(InjectedFaultTest, AReaderHoldingTheFileOpenSeesTheFormerFileWhole) {
    int ToChild[2], FromChild[2];
    ASSERT_EQ(::pipe(ToChild), 0);
    ASSERT_EQ(::pipe(FromChild), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // Only the parent's ends of the pipes stay open, so that the child sees
        // the end of the pipe, and goes, if the parent dies.
        ::close(ToChild[1]);
        ::close(FromChild[0]);
        // Read a little, wait for the save, read the rest, send it all back.
        const int F = ::open(Path.c_str(), O_RDONLY);
        char Buffer[4096];
        const ssize_t First = ::read(F, Buffer, 4);
        (void)!::write(FromChild[1], "r", 1);
        char Go;
        (void)!::read(ToChild[0], &Go, 1);
        const ssize_t Rest = ::read(F, Buffer + First, sizeof Buffer - First);
        (void)!::write(FromChild[1], Buffer, static_cast<size_t>(First + Rest));
        ::_exit(0);
    }
    ::close(ToChild[0]);
    ::close(FromChild[1]);
    char Ready;
    ASSERT_EQ(::read(FromChild[0], &Ready, 1), 1);
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    (void)!::write(ToChild[1], "g", 1);
    ::close(ToChild[1]);
    std::string Seen;
    char Buffer[4096];
    for (ssize_t N; (N = ::read(FromChild[0], Buffer, sizeof Buffer)) > 0;)
        Seen.append(Buffer, static_cast<size_t>(N));
    ::close(FromChild[0]);
    ::waitpid(Child, nullptr, 0);
    EXPECT_EQ(Seen, model::WriteLines(Former));
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Newer));
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
}

// Another program's save of the same file, stopped just before its rename:
// pipes to and from it, and what the file held once its save had returned.
struct OtherSave {
    static inline int ToIt[2], FromIt[2];
    static inline pid_t Pid = 0;
    static inline bool Finished = false;
    static inline std::string FileAfterIt;

    // Lets it rename and waits until it has ended.
    static void Finish(const std::string& Path) {
        if (std::exchange(Finished, true)) return;
        (void)!::write(ToIt[1], "g", 1);
        ::waitpid(Pid, nullptr, 0);
        FileAfterIt = Host::Default().ReadFile(Path);
    }
    // In the other program: waits for the word before renaming.
    static int PausedRename(const char* From, const char* To) {
        (void)!::write(FromIt[1], "r", 1);
        char Go;
        (void)!::read(ToIt[0], &Go, 1);
        return ::rename(From, To);
    }
};

// Two programs saving the same file at once. The second save must neither
// remove the first one's temporary file nor be renamed into place half-written
// by it: it waits until the first save has put its file in place, then
// replaces that file with its own, whole.
TEST_F(InjectedFaultTest, ASaveWhileAnotherProgramSavesTheSameFileWaitsForIt) {
    ASSERT_EQ(::pipe(OtherSave::ToIt), 0);
    ASSERT_EQ(::pipe(OtherSave::FromIt), 0);
    const model::Lines Theirs = {"theirs=1", "Left=2"};
    OtherSave::Pid = ::fork();
    ASSERT_GE(OtherSave::Pid, 0);
    if (OtherSave::Pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        Fill(Theirs);
        SystemCalls().Rename = OtherSave::PausedRename;
        ::_exit(Outcome([&] { P.Save(); }) == model::Ok() ? 0 : 1);
    }
    char Ready;
    ASSERT_EQ(::read(OtherSave::FromIt[0], &Ready, 1), 1);
    // Our save lets the other one finish as soon as it waits, or once it has
    // begun writing if it gets that far without waiting.
    static std::string Target;
    Target = Path;
    model::Outcome Ours;
    int Pauses = 0;
    {
        Faults F;
        F.Use().Pause = [](unsigned) {
            ++Faults::Pauses;
            OtherSave::Finish(Target);
        };
        F.Use().Write = [](int Fd, const void* Buffer, size_t Size) {
            OtherSave::Finish(Target);
            return ::write(Fd, Buffer, Size);
        };
        Ours = Outcome([&] { P.Save(); });
        Pauses = Faults::Pauses;
    }
    OtherSave::Finish(Path);
    EXPECT_EQ(Ours, model::Ok());
    EXPECT_GT(Pauses, 0) << "our save did not wait for the other one";
    EXPECT_EQ(OtherSave::FileAfterIt, model::WriteLines(Theirs))
        << "the file once the other save had returned";
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Newer));
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
    EXPECT_EQ(LinesOf(P), Newer);
}

TEST_F(InjectedFaultTest, AFolderThatDisappearsBetweenLoadAndSave) {
    const std::string Folder = Dir / "conf";
    fs::create_directory(Folder);
    Dir.Write("conf/tool.ini", model::WriteLines(Former));
    P.SetDir(Folder);
    P.Load();
    P.WriteValue("Left", "11");
    fs::remove_all(Folder);
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Folder + "/tool.ini"));
    EXPECT_FALSE(fs::exists(Folder));
    // The lines are as they were: once the folder is back they are saved.
    fs::create_directory(Folder);
    P.Save();
    EXPECT_EQ(Host::Default().ReadFile(Folder + "/tool.ini"),
              model::WriteLines({"Left=11", "Top=2"}));
}

}  // namespace
