// Whole programs on Windows: a save killed at any moment (TerminateProcess)
// leaves the settings file holding one complete version; a program in a
// Japanese folder keeps its settings beside itself; a program whose path code
// page 932 cannot hold says so and touches no file.
#include <filesystem>
#include <iostream>
#include <random>

#include "Process.h"
#include "Reliability.h"

namespace {

using namespace reliability;
namespace fs = std::filesystem;

// Fewer than on Linux: starting a process under wine takes a good part of a second.
constexpr int Kills = 40;

const std::wstring Helper = BesideThisProgram(L"korvel_save_helper.exe");

TEST_F(SettingsFolder, SavesKilledAtRandomMomentsLeaveOneWholeVersion) {
    model::Lines Large, Small = {"header", "Left=1", "Top=2"};
    for (int I = 0; I < 20000; ++I)
        Large.push_back("Entry" + std::to_string(I) + "=" +
                        std::string(24, static_cast<char>('a' + I % 26)));
    const std::string LargeBytes = model::WriteLines(Large), SmallBytes = model::WriteLines(Small);
    Fill(Small);
    P.Save();

    std::mt19937 Random(20240611);
    // Up to about two saves of the large list, so that kills land before, in and between saves.
    std::uniform_int_distribution<DWORD> Delay(0, 60);
    int InLarge = 0, InSmall = 0, TempsLeft = 0;
    for (int Kill = 0; Kill < Kills; ++Kill) {
        Process Saver(Helper, L"loop \"" + ToFsPath(Dir.Path()).wstring() + L"\"");
        ASSERT_EQ(Saver.Read(1), "r") << "kill " << Kill;
        ::Sleep(Delay(Random));
        Saver.Kill();

        const std::string Bytes = Dir.Read("tool.ini");
        ASSERT_TRUE(Bytes == LargeBytes || Bytes == SmallBytes)
            << "kill " << Kill << " left a file of " << Bytes.size()
            << " bytes that is neither version";
        ++(Bytes == LargeBytes ? InLarge : InSmall);
        const auto Left = Entries(Dir.Path());
        if (Left.size() == 1) {
            ASSERT_EQ(Left, std::vector<std::string>{"tool.ini"}) << "kill " << Kill;
            continue;
        }
        // The killed save's own temporary file, which the next save removes.
        ASSERT_EQ(Left.size(), 2u) << "kill " << Kill;
        EXPECT_EQ(Left[0].rfind(".tool.ini.", 0), 0u) << Left[0];
        ++TempsLeft;
        P.Save();
        ASSERT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << "kill " << Kill;
    }
    std::cout << Kills << " kills: the large version " << InLarge << " times, the small " << InSmall
              << ", a temporary file left " << TempsLeft << " times\n";
    // Without kills inside a save this test would prove nothing.
    EXPECT_GT(TempsLeft, 0) << "no kill landed inside a save";
}

// Two programs saving the same file at once, each its two versions in turn,
// while a third reads it: each save either puts its whole version in place
// or, when the file is held through all its tries, is refused as for a file
// held open, and the program goes on; any other failure ends it. A reader
// never sees a mixture.
TEST_F(SettingsFolder, TwoProgramsSavingAtOnceNeverMixTheirVersions) {
    model::Lines Large, Small = {"header", "Left=1", "Top=2"};
    for (int I = 0; I < 20000; ++I)
        Large.push_back("Entry" + std::to_string(I) + "=" +
                        std::string(24, static_cast<char>('a' + I % 26)));
    const std::string LargeBytes = model::WriteLines(Large), SmallBytes = model::WriteLines(Small);
    const std::wstring Args = L"loop \"" + ToFsPath(Dir.Path()).wstring() + L"\"";
    Process First(Helper, Args), Second(Helper, Args);
    ASSERT_EQ(First.Read(1), "r");
    ASSERT_EQ(Second.Read(1), "r");
    int Reads = 0;
    for (const DWORD Until = ::GetTickCount() + 3000; ::GetTickCount() < Until; ++Reads) {
        std::string Bytes;
        try {
            Bytes = Host::Default().ReadFile(Path);
        } catch (const EFOpenError&) {
            continue;  // both savers renaming for longer than a load waits: try again
        }
        ASSERT_TRUE(Bytes == LargeBytes || Bytes == SmallBytes)
            << "read " << Reads << " saw " << Bytes.size() << " bytes that are no version";
    }
    EXPECT_TRUE(First.Running()) << "a save of the first program failed otherwise";
    EXPECT_TRUE(Second.Running()) << "a save of the second program failed otherwise";
    First.Kill();
    Second.Kill();
    EXPECT_GT(Reads, 0);
    const std::string Final = Dir.Read("tool.ini");
    EXPECT_TRUE(Final == LargeBytes || Final == SmallBytes);
    // At most the two killed saves' temporary files, which the next save removes.
    EXPECT_LE(Entries(Dir.Path()).size(), 3u);
    P.Save();
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
}

// 設定テスト\ツール.exe keeps its settings in 設定テスト\ツール.ini.
TEST_F(SettingsFolder, AProgramInAJapaneseFolderKeepsItsSettingsBesideItself) {
    const Text Folder = Dir /
                        "\x90\xDD\x92\xE8\x83"
                        "e\x83X\x83g";  // 設定テスト
    const Text Exe = Folder +
                     "\\\x83"
                     "c\x81[\x83\x8B.exe";  // ツール.exe
    const Text Ini = Folder +
                     "\\\x83"
                     "c\x81[\x83\x8B.ini";  // ツール.ini
    fs::create_directory(ToFsPath(Folder));
    fs::copy_file(Helper, ToFsPath(Exe));
    for (int Run = 1; Run <= 2; ++Run) {
        Process Program(ToFsPath(Exe).wstring(), L"once");
        const std::string Output = Program.ReadAll();
        EXPECT_EQ(Program.Wait(), 0u) << Output;
        // Its output is text: lines end in CR LF.
        EXPECT_EQ(Output, Exe + "\r\n" + Ini + "\r\n") << "run " << Run;
        EXPECT_EQ(Host::Default().ReadFile(Ini), "Runs=" + std::to_string(Run) + "\r\n")
            << "run " << Run;
    }
    EXPECT_EQ(Entries(Folder), (std::vector<std::string>{"\x83"
                                                         "c\x81[\x83\x8B.exe",
                                                         "\x83"
                                                         "c\x81[\x83\x8B.ini"}));
}

// A folder or a program name with a character code page 932 cannot hold
// (here the Hangul 한): the program says so, and no file is touched.
TEST_F(SettingsFolder, AProgramWhosePathCodePage932CannotHoldTouchesNoFile) {
    const struct {
        const wchar_t* Folder;
        const wchar_t* Name;
        const char* Shown;  // the path in the message, '?' for what does not convert
    } Cases[] = {
        {L"\uD55C", L"tool.exe", "?\\tool.exe"},
        {L"plain", L"tool\uD55C.exe", "plain\\tool?.exe"},
    };
    for (const auto& C : Cases) {
        const fs::path Folder = ToFsPath(Dir.Path()) / C.Folder;
        fs::create_directory(Folder);
        fs::copy_file(Helper, Folder / C.Name);
        Process Program((Folder / C.Name).wstring(), L"once");
        const std::string Output = Program.ReadAll();
        EXPECT_EQ(Program.Wait(), 2u) << Output;
        EXPECT_EQ(Output, PathNotUsable(Dir / C.Shown).Message + "\r\n");
        std::vector<std::wstring> Names;
        for (const auto& E : fs::directory_iterator(Folder))
            Names.push_back(E.path().filename().wstring());
        EXPECT_EQ(Names, std::vector<std::wstring>{C.Name}) << C.Shown;
    }
}

}  // namespace
