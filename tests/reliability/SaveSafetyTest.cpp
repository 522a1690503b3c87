// What a save must never do to files that are not its own: write into, follow
// or wait on what lies beside the settings file, follow a link another user
// planted in a shared folder, take a file from its owner or group, or remove a
// temporary file a running save still writes. And where the folder takes no
// new file, a file the user may write is still saved.
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "AsUnprivileged.h"
#include "PosixCalls.h"
#include "Reliability.h"

namespace {

using namespace reliability;
namespace fs = std::filesystem;

const model::Lines Former = {"Left=1", "Top=2"};
const model::Lines Newer = {"header", "Left=10", "Top=20", "Width=300"};
constexpr uid_t Nobody = 65534;

// What stat says of Path, without following a link.
struct stat StatOf(const std::string& Path) {
    struct stat St {};
    ::lstat(Path.c_str(), &St);
    return St;
}

class SaveSafetyTest : public SettingsFolder {
protected:
    void SetUp() override {
        SettingsFolder::SetUp();
        Dir.Write("tool.ini", model::WriteLines(Former));
        Fill(Newer);
    }

    // Saves in a child process given a few seconds: a save that waits on
    // something it found shows as "blocked" instead of stopping the tests.
    std::string SaveInChild() {
        const pid_t Child = ::fork();
        if (Child == 0) {
            ::alarm(10);
            ::_exit(Outcome([&] { P.Save(); }) == model::Ok() ? 0 : 1);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        if (WIFSIGNALED(Status) && WTERMSIG(Status) == SIGALRM) return "blocked";
        return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? "" : "failed";
    }
};

// Anything at the name an earlier save used for its temporary file: the save
// succeeds and leaves it exactly as it was.
TEST_F(SaveSafetyTest, WhatLiesBesideTheFileIsNeitherTakenOverFollowedNorWaitedOn) {
    const std::string At = Dir / ".tool.ini.tmp";
    struct Case {
        const char* Name;
        void (*Plant)(const std::string& At, const std::string& Notes);
        fs::file_type Type;
    };
    const Case Cases[] = {
        {"a hard link to another file",
         [](const std::string& A, const std::string& N) { fs::create_hard_link(N, A); },
         fs::file_type::regular},
        {"another program's file",
         [](const std::string& A, const std::string&) { std::ofstream(A) << "their data"; },
         fs::file_type::regular},
        {"a FIFO", [](const std::string& A, const std::string&) { ::mkfifo(A.c_str(), 0666); },
         fs::file_type::fifo},
        {"a directory", [](const std::string& A, const std::string&) { fs::create_directory(A); },
         fs::file_type::directory},
        {"a symbolic link to another file",
         [](const std::string& A, const std::string& N) { fs::create_symlink(N, A); },
         fs::file_type::symlink},
    };
    for (const Case& C : Cases) {
        Dir.Write("tool.ini", model::WriteLines(Former));
        Dir.Write("notes.txt", "notes");
        C.Plant(At, Dir / "notes.txt");
        const std::string Before =
            C.Type == fs::file_type::regular ? Dir.Read(".tool.ini.tmp") : "";

        EXPECT_EQ(SaveInChild(), "") << C.Name;
        EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Newer)) << C.Name;
        EXPECT_EQ(Dir.Read("notes.txt"), "notes") << C.Name;
        EXPECT_EQ(fs::symlink_status(At).type(), C.Type) << C.Name;
        if (C.Type == fs::file_type::regular) {
            EXPECT_EQ(Dir.Read(".tool.ini.tmp"), Before) << C.Name;
        }
        EXPECT_EQ(Entries(Dir.Path()),
                  (std::vector<std::string>{".tool.ini.tmp", "notes.txt", "tool.ini"}))
            << C.Name;
        fs::remove_all(At);
    }
}

// Any legal file name can be saved: the temporary file's name stays short.
TEST_F(SaveSafetyTest, TheLongestFileNamesAreSaved) {
    std::vector<std::string> Names;
    for (size_t Length = 251; Length <= 255; ++Length)
        Names.push_back(std::string(Length - 4, 'k') + ".ini");
    // 83 times 設 (three bytes each in UTF-8) and ".ini": 253 bytes on disk.
    std::string Kanji;
    for (int I = 0; I < 83; ++I) Kanji += "\x90\xDD";
    Names.push_back(Kanji + ".ini");
    for (const std::string& Name : Names) {
        P.SetFileName(Name);
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok()) << Name.size() << " bytes";
        const std::string Saved = MakeSettingsPath(P.Dir(), Name, HostPathStyle());
        EXPECT_EQ(Host::Default().ReadFile(Saved), model::WriteLines(Newer))
            << Name.size() << " bytes";
        EXPECT_EQ(Entries(Dir.Path()).size(), 2u)
            << Name.size() << " bytes";  // tool.ini and this one
        for (const auto& E : fs::directory_iterator(Dir.Path()))
            if (E.path().filename() != "tool.ini") fs::remove(E.path());
    }
}

// A save killed part-way leaves its temporary file behind; the next save
// removes it, and nothing else that only looks like one.
TEST_F(SaveSafetyTest, TheNextSaveRemovesOnlyWhatAKilledSaveLeft) {
    const pid_t Child = ::fork();
    if (Child == 0) {
        SystemCalls().Write = [](int, const void*, size_t) -> ssize_t { ::_exit(0); };
        P.Save();
        ::_exit(1);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    const auto Left = Entries(Dir.Path());
    ASSERT_EQ(Left.size(), 2u);
    ASSERT_TRUE(IsTemporaryOf(Left[0], "tool.ini")) << Left[0];

    // Named as ours, but not a leftover of ours.
    fs::create_directory(Dir / ".tool.ini.AAAAAA.tmp");
    ::mkfifo((Dir / ".tool.ini.BBBBBB.tmp").c_str(), 0600);
    Dir.Write(".tool.ini.CCCCCC.tmp", "another user's");
    ::chown((Dir / ".tool.ini.CCCCCC.tmp").c_str(), Nobody, Nobody);
    fs::create_symlink("tool.ini", Dir / ".tool.ini.DDDDDD.tmp");
    // Named otherwise.
    Dir.Write(".tool.ini.EEEEEE.tmp.bak", "kept");
    Dir.Write(".other.ini.FFFFFF.tmp", "kept");
    const bool Root = ::geteuid() == 0;  // only root can hand a file to another user

    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    std::vector<std::string> Kept = {".other.ini.FFFFFF.tmp",
                                     ".tool.ini.AAAAAA.tmp",
                                     ".tool.ini.BBBBBB.tmp",
                                     ".tool.ini.CCCCCC.tmp",
                                     ".tool.ini.DDDDDD.tmp",
                                     ".tool.ini.EEEEEE.tmp.bak",
                                     "tool.ini"};
    if (!Root) Kept.erase(Kept.begin() + 3);
    EXPECT_EQ(Entries(Dir.Path()), Kept);
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Newer));
}

// Two programs saving a new file at once: the first one's temporary file,
// which it holds while it writes, is not a leftover to the second.
TEST_F(SaveSafetyTest, ARunningSavesTemporaryFileIsKept) {
    fs::remove(Path);
    static int ToIt[2], FromIt[2];
    ASSERT_EQ(::pipe(ToIt), 0);
    ASSERT_EQ(::pipe(FromIt), 0);
    const model::Lines Theirs = {"theirs=1"};
    const pid_t Other = ::fork();
    ASSERT_GE(Other, 0);
    if (Other == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        Fill(Theirs);
        // Stops at its first write until told to go on.
        SystemCalls().Write = [](int Fd, const void* Buffer, size_t Size) {
            char Go;
            (void)!::write(FromIt[1], "w", 1);
            (void)!::read(ToIt[0], &Go, 1);
            SystemCalls().Write = ::write;
            return ::write(Fd, Buffer, Size);
        };
        ::_exit(Outcome([&] { P.Save(); }) == model::Ok() ? 0 : 1);
    }
    char Ready;
    ASSERT_EQ(::read(FromIt[0], &Ready, 1), 1);
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    const auto During = Entries(Dir.Path());
    (void)!::write(ToIt[1], "g", 1);
    int Status = 0;
    ::waitpid(Other, &Status, 0);
    ASSERT_EQ(During.size(), 2u);
    EXPECT_TRUE(IsTemporaryOf(During[0], "tool.ini")) << During[0];
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "the other save";
    // The later rename wins; either version whole, nothing left beside it.
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Theirs));
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
}

// Sets fs.protected_symlinks for one test where it may be set, and puts the
// former value back afterwards.
class ProtectedSymlinks {
public:
    static constexpr const char* Setting = "/proc/sys/fs/protected_symlinks";
    ProtectedSymlinks() { std::ifstream(Setting) >> former_; }
    ~ProtectedSymlinks() {
        if (!former_.empty()) Set(former_);
    }
    const std::string& Former() const { return former_; }
    bool Set(const std::string& Value) {
        std::ofstream(Setting) << Value << "\n";
        std::string Now;
        std::ifstream(Setting) >> Now;
        return Now == Value;
    }

private:
    std::string former_;
};

// Another user plants tool.ini in a folder everyone may write (sticky, as
// /tmp) as a link to a file of ours. The save must not follow it, whether the
// kernel refuses such links (fs.protected_symlinks) or not; a link of our own
// there, or one of another user's in a folder of our own, is followed.
TEST_F(SaveSafetyTest, ALinkPlantedByAnotherUserInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user";
    const std::string Shared = Dir / "shared";
    fs::create_directory(Shared);
    ::chmod(Shared.c_str(), 01777);
    const std::string Victim = Dir / "profile";

    ProtectedSymlinks Setting;
    std::vector<std::string> Settings = {Setting.Former()};
    if (Setting.Former() != "1" && Setting.Set("1")) Settings.push_back("1");
    struct Case {
        const char* Name;
        bool SharedFolder;
        uid_t LinkOwner;
        bool Followed;
    };
    const Case Cases[] = {
        {"another user's link in a shared folder", true, Nobody, false},
        {"our own link in a shared folder", true, 0, true},
        {"another user's link in our own folder", false, Nobody, true},
    };
    for (const std::string& Value : Settings) {
        ASSERT_TRUE(Setting.Set(Value));
        for (const Case& C : Cases) {
            const std::string Tag = std::string(C.Name) + ", fs.protected_symlinks=" + Value;
            const std::string Folder = C.SharedFolder ? Shared : Dir / "own";
            fs::create_directories(Folder);
            Dir.Write("profile", "mine\n");
            const std::string Link = Folder + "/tool.ini";
            fs::create_symlink(Victim, Link);
            ASSERT_EQ(::lchown(Link.c_str(), C.LinkOwner, C.LinkOwner), 0);
            P.SetDir(Folder);
            EXPECT_EQ(Outcome([&] { P.Save(); }),
                      C.Followed ? model::Ok() : model::CannotCreate(Link))
                << Tag;
            EXPECT_EQ(Dir.Read("profile"), C.Followed ? model::WriteLines(Newer) : "mine\n") << Tag;
            EXPECT_TRUE(fs::is_symlink(Link)) << Tag;
            EXPECT_EQ(Entries(Folder), std::vector<std::string>{"tool.ini"}) << Tag;
            fs::remove(Link);
        }
    }
    RecordProperty("protected_symlinks_tested", testing::PrintToString(Settings));
}

// A folder the user may not write, or may write only as others' files allow,
// holding a file the user may write: the file is written in place, and keeps
// its owner and group. Where the file itself may not be written, or there is
// no file, nothing changes. Runs as an ordinary user.
TEST_F(SaveSafetyTest, WhereNoNewFileCanBePutInPlaceAWritableFileIsWrittenInPlace) {
    struct Case {
        const char* Name;
        mode_t FolderMode;
        bool HasFile;
        mode_t FileMode;
        gid_t Group;  // the file's group; its owner is root
        bool Saved;
    };
    const Case Cases[] = {
        {"read-only folder, writable file", 0555, true, 0666, 0, true},
        {"shared sticky folder, another user's file writable to all", 01777, true, 0666, 0, true},
        {"writable folder, another user's file writable to its group", 0777, true, 0664, Nobody,
         true},
        {"read-only folder, read-only file", 0555, true, 0444, 0, false},
        {"read-only folder, no file", 0555, false, 0, 0, false},
    };
    const std::string Folder = Dir / "place";
    for (const Case& C : Cases) {
        fs::create_directory(Folder);
        const std::string File = Folder + "/tool.ini";
        if (C.HasFile) {
            Dir.Write("place/tool.ini", model::WriteLines(Former));
            ::chown(File.c_str(), 0, C.Group);
            ::chmod(File.c_str(), C.FileMode);
        }
        ::chmod(Dir.Path().c_str(), 0755);
        ::chmod(Folder.c_str(), C.FolderMode);
        const struct stat Before = StatOf(File);

        AsUnprivileged([&]() -> std::string {
            TParameter Q(nullptr);
            for (const std::string& L : Newer) Q.AddLine(L);
            Q.SetDir(Folder);
            Q.SetFileName("tool.ini");
            const model::Outcome Got = Outcome([&] { Q.Save(); });
            const model::Outcome Want = C.Saved ? model::Ok() : model::CannotCreate(File);
            return Got == Want ? "" : std::string(C.Name) + ": " + harness::Show(Got);
        });
        const struct stat After = StatOf(File);
        ::chmod(Folder.c_str(), 0755);
        if (C.HasFile) {
            EXPECT_EQ(Dir.Read("place/tool.ini"), model::WriteLines(C.Saved ? Newer : Former))
                << C.Name;
            EXPECT_EQ(After.st_ino, Before.st_ino) << C.Name;
            EXPECT_EQ(After.st_uid, Before.st_uid) << C.Name;
            EXPECT_EQ(After.st_gid, Before.st_gid) << C.Name;
            EXPECT_EQ(After.st_mode, Before.st_mode) << C.Name;
            EXPECT_EQ(Entries(Folder), std::vector<std::string>{"tool.ini"}) << C.Name;
        } else {
            EXPECT_EQ(Entries(Folder), std::vector<std::string>{}) << C.Name;
        }
        fs::remove_all(Folder);
    }
}

}  // namespace
