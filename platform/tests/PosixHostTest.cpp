/*
 * Tests the default host against a real temporary folder: creating and replacing files, links,
 * refused saves, read failures, permissions as an ordinary user, names with no UTF-8 form and the
 * program's own path. Expect folds each check into a text, empty on success, so the same checks
 * can run inside AsUnprivileged's body, which reports only a text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "AsUnprivileged.h"
#include "TempDir.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/Host.h"
#include "korvel/testing/ExpectedMessages.h"

namespace {

namespace fs = std::filesystem;

using expected::CannotCreate;
using expected::CannotOpen;

// Expects Call to throw E with Message; returns what went wrong, if anything.
template <typename E>
std::string Expect(const std::function<void()>& Call, const Text& Message) {
    try {
        Call();
    } catch (const E& Error) {
        // Only an E with exactly Message counts; an E with another message, any other
        // std::exception, or no throw at all each give a different text.
        return Error.Message() == Message ? "" : "message: " + Error.Message();
    } catch (const std::exception& Other) {
        return std::string("other error: ") + Other.what();
    }
    return "no error";
}

class PosixHostTest : public testing::Test {
protected:
    TempDir Dir;
    Host& H = Host::Default();
    // Members are initialised in declaration order, so Dir exists before File is built from it.
    std::string File = Dir / "tool.ini";

    // Sorted, so a test can compare the folder with an exact list.
    std::vector<std::string> Entries() const {
        std::vector<std::string> Names;
        for (const auto& E : fs::directory_iterator(Dir.Path()))
            Names.push_back(E.path().filename());
        std::sort(Names.begin(), Names.end());
        return Names;
    }
};

TEST_F(PosixHostTest, WriteCreatesReplacesAndReadsBack) {
    EXPECT_FALSE(H.FileExists(File));
    H.WriteFile(File, "a\r\n");
    EXPECT_TRUE(H.FileExists(File));
    EXPECT_EQ(H.ReadFile(File), "a\r\n");
    ::chmod(File.c_str(), 0640);
    // Replacing the file after the chmod shows that a replacement keeps the former mode, 0640, and
    // can empty the file.
    H.WriteFile(File, "");
    EXPECT_EQ(Dir.Read("tool.ini"), "");
    struct stat St;
    ASSERT_EQ(::stat(File.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"tool.ini"});  // no temporary file left
}

TEST_F(PosixHostTest, WritesThroughLinksAndKeepsThem) {
    Dir.Write("real.ini", "old");
    fs::create_symlink("real.ini", Dir / "middle.ini");
    fs::create_symlink(Dir / "middle.ini", File);
    // File links to middle.ini, which links relatively to real.ini; the write follows both to
    // real.ini and leaves both links as links.
    H.WriteFile(File, "new");
    EXPECT_TRUE(fs::is_symlink(File));
    EXPECT_TRUE(fs::is_symlink(Dir / "middle.ini"));
    EXPECT_EQ(Dir.Read("real.ini"), "new");
    EXPECT_EQ(H.ReadFile(File), "new");
}

TEST_F(PosixHostTest, RefusesWhatASaveMustNotReplace) {
    fs::create_directory(Dir / "adir.ini");
    fs::create_symlink("nowhere.ini", Dir / "dangling.ini");
    fs::create_symlink("loop.ini", Dir / "loop.ini");
    // A folder, a link to nothing, a link to itself and a path in a missing folder: none can be
    // replaced by a file, and each raises EFCreateError naming the path as given.
    for (const char* Name : {"adir.ini", "dangling.ini", "loop.ini", "missing/tool.ini"}) {
        const std::string Path = Dir / Name;
        EXPECT_EQ(Expect<EFCreateError>([&] { H.WriteFile(Path, "x"); }, CannotCreate(Path)), "")
            << Name;
    }
    EXPECT_FALSE(fs::exists(Dir / "nowhere.ini"));
    EXPECT_TRUE(fs::is_directory(Dir / "adir.ini"));
}

TEST_F(PosixHostTest, ReadFailuresAreOpenErrors) {
    fs::create_directory(Dir / "adir.ini");
    // A folder is no file to FileExists, and reading it is an open error, as for a missing file.
    EXPECT_FALSE(H.FileExists(Dir / "adir.ini"));
    EXPECT_EQ(
        Expect<EFOpenError>([&] { H.ReadFile(Dir / "adir.ini"); }, CannotOpen(Dir / "adir.ini")),
        "");
    EXPECT_EQ(
        Expect<EFOpenError>([&] { H.ReadFile(Dir / "none.ini"); }, CannotOpen(Dir / "none.ini")),
        "");
}

// What a load sees, judged as FileExists judges: only a file that exists and will not open is an
// error.
TEST_F(PosixHostTest, ReadFileIfExistsTellsNoFileFromAFile) {
    Dir.Write("tool.ini", "a\r\n");
    Dir.Write("empty.ini", "");
    fs::create_directory(Dir / "adir.ini");
    const struct {
        const char* Name;
        std::optional<std::string> Expected;
    } Cases[] = {
        {"tool.ini", "a\r\n"},        {"empty.ini", ""},
        {"none.ini", std::nullopt},   {"adir.ini", std::nullopt},
        {"tool.ini/x", std::nullopt}, {"missing/tool.ini", std::nullopt},
    };
    for (const auto& C : Cases) {
        // An empty file gives an empty text, not nothing; a folder, a name under a file and one
        // under a missing folder all give nothing, like an absent file.
        EXPECT_EQ(H.ReadFileIfExists(Dir / C.Name), C.Expected) << C.Name;
        EXPECT_EQ(H.FileExists(Dir / C.Name), C.Expected.has_value()) << C.Name;
    }
}

TEST_F(PosixHostTest, PermissionsAreHonoured) {
    Dir.Write("tool.ini", "former");
    Dir.Write("locked.ini", "secret");
    ::chmod(Dir.Path().c_str(), 0755);
    ::chmod(File.c_str(), 0444);
    ::chmod((Dir / "locked.ini").c_str(), 0);
    // With the folder at 0755 and tool.ini at 0444, an ordinary user can neither replace tool.ini
    // nor create fresh.ini, and locked.ini, at mode 0, cannot be opened; each check runs only if
    // the ones before it passed.
    AsUnprivileged([&]() -> std::string {
        // A read-only file in a folder we cannot write either.
        std::string Problem =
            Expect<EFCreateError>([&] { H.WriteFile(File, "new"); }, CannotCreate(File));
        if (Problem.empty())
            Problem = Expect<EFCreateError>([&] { H.WriteFile(Dir / "fresh.ini", "new"); },
                                            CannotCreate(Dir / "fresh.ini"));
        if (Problem.empty())
            Problem = Expect<EFOpenError>([&] { H.ReadFile(Dir / "locked.ini"); },
                                          CannotOpen(Dir / "locked.ini"));
        // A file that exists but will not open is an error even for ReadFileIfExists.
        if (Problem.empty())
            Problem = Expect<EFOpenError>([&] { H.ReadFileIfExists(Dir / "locked.ini"); },
                                          CannotOpen(Dir / "locked.ini"));
        return Problem;
    });
    EXPECT_EQ(Dir.Read("tool.ini"), "former");
    EXPECT_FALSE(fs::exists(Dir / "fresh.ini"));
}

TEST_F(PosixHostTest, ReadOnlyFileInAWritableFolderIsNotReplaced) {
    Dir.Write("tool.ini", "former");
    ::chmod(Dir.Path().c_str(), 0777);
    ::chmod(File.c_str(), 0444);
    // The folder alone would let the user make files there; the file's own read-only mode is what
    // makes the write refuse.
    AsUnprivileged([&] {
        return Expect<EFCreateError>([&] { H.WriteFile(File, "new"); }, CannotCreate(File));
    });
    EXPECT_EQ(Dir.Read("tool.ini"), "former");
}

TEST_F(PosixHostTest, PathsTheHostCannotNameAreRefused) {
    // A lone lead byte, and a duplicate encoding that would come back as another code.
    for (const Text& Name : {Text("\x81"), Text("\xED\x40.ini")}) {
        const Text Path = Dir.Path() + "/" + Name;
        const Text Message = expected::PathNotUsable(Path);
        // Both the write and the existence check raise EPathEncoding with the same message.
        EXPECT_EQ(Expect<EPathEncoding>([&] { H.WriteFile(Path, "x"); }, Message), "") << Name;
        EXPECT_EQ(Expect<EPathEncoding>([&] { H.FileExists(Path); }, Message), "") << Name;
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(PosixHostTest, JapaneseNamesGoToDiskAsUtf8) {
    const Text Name = "\x90\xDD\x92\xE8.ini";  // 設定.ini
    // The name is in code page 932 bytes; the folder listing shows its UTF-8 form, and FileExists
    // finds it again through the same conversion.
    H.WriteFile(Dir.Path() + "/" + Name, "x");
    EXPECT_EQ(Entries(), std::vector<std::string>{"設定.ini"});
    EXPECT_TRUE(H.FileExists(Dir.Path() + "/" + Name));
}

TEST(PosixHostExecutableTest, ExecutablePathIsThisTestProgram) {
    const Text Path = Host::Default().ExecutablePath();
    EXPECT_EQ(fs::path(Path).filename(), "korvel_platform_tests");
    EXPECT_TRUE(fs::path(Path).is_absolute());
}

// The program's path stays the one it was started from when its file is
// removed or replaced while it runs (the kernel then adds " (deleted)"), and
// a file really named so keeps its name.
TEST(PosixHostExecutableTest, ExecutablePathOutlivesTheExecutablesFile) {
    TempDir Dir;
    struct Case {
        const char* Name;
        const char* Action;
    };
    const Case Cases[] = {
        {"tool", "remove"}, {"tool", "replace"}, {"tool", "keep"}, {"tool (deleted)", "keep"}};
    for (const Case& C : Cases) {
        const std::string Copy = Dir / C.Name;
        fs::copy_file(KORVEL_PATH_PROBE, Copy, fs::copy_options::overwrite_existing);
        fs::permissions(Copy, fs::perms::owner_all);
        // The path is single-quoted for the shell, so a name with a space and parentheses stays
        // one argument.
        const std::string Command = "'" + Copy + "' " + C.Action;
        FILE* Out = ::popen(Command.c_str(), "r");
        ASSERT_NE(Out, nullptr);
        std::string Printed;
        char Buffer[512];
        for (size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Out)) > 0;)
            Printed.append(Buffer, N);
        // A status of 0 means the probe printed its path without ExecutablePath throwing; it
        // prints no newline, so the output must equal Copy exactly.
        EXPECT_EQ(::pclose(Out), 0) << C.Name << ", " << C.Action;
        EXPECT_EQ(Printed, Copy) << C.Name << ", " << C.Action;
        fs::remove(Copy);
    }
}

}  // namespace
