// Whole programs on Windows: a save killed at any moment (TerminateProcess)
// leaves the settings file holding one complete version; programs saving at
// once, or a program holding the file, make a save wait, bounded, never mix;
// a program in a Japanese folder keeps its settings beside itself; a program
// whose path code page 932 cannot hold says so and touches no file.
#include <filesystem>
#include <memory>
#include <random>

#include "KilledSaves.h"
#include "Process.h"

namespace {

using namespace reliability;
namespace fs = std::filesystem;

// Fewer than on Linux: starting a process under wine takes a good part of a second.
constexpr int Kills = 40;

const std::wstring Helper = BesideThisProgram(L"korvel_save_helper.exe");

TEST_F(SettingsFolder, SavesKilledAtRandomMomentsLeaveOneWholeVersion) {
    Fill(SmallVersion());
    P.Save();

    KilledSaves Left(Dir);
    std::mt19937 Random(20240611);
    // Up to about two saves of the large list, so that kills land before, in and between saves.
    std::uniform_int_distribution<DWORD> Delay(0, 60);
    for (int Kill = 0; Kill < Kills; ++Kill) {
        Process Saver(Helper, L"loop \"" + ToFsPath(Dir.Path()).wstring() + L"\"");
        ASSERT_EQ(Saver.Read(1), "r") << "kill " << Kill;
        ::Sleep(Delay(Random));
        Saver.Kill();
        ASSERT_TRUE(Left.Check(Kill, [&] { P.Save(); }));
    }
    Left.ExpectAKillInsideASave(Kills);
}

// Two programs saving the same file at once, each its two versions in turn,
// while a third reads it: each save either puts its whole version in place
// or, when the file is held through all its tries, is refused as for a file
// held open, and the program goes on; any other failure ends it. A reader
// never sees a mixture.
TEST_F(SettingsFolder, TwoProgramsSavingAtOnceNeverMixTheirVersions) {
    const std::string LargeBytes = model::WriteLines(LargeVersion());
    const std::string SmallBytes = model::WriteLines(SmallVersion());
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

// Programs saving the same file at the same moment, round after round, each
// its own list: a save that meets another one waits for it, so every save
// succeeds; the file is one list whole during and after every round, and no
// temporary file is left.
TEST_F(SettingsFolder, ProgramsSavingAtOnceAllSucceedOneWholeListAtATime) {
    // The helper's "rounds": "g" makes it save, its answer is "0" or "1".
    struct Saver {
        std::unique_ptr<Process> Program;
        void Go() { Program->Write("g"); }
        char Answer() {
            const std::string A = Program->Read(1);
            return A.empty() ? 0 : A[0];
        }
    };
    const struct { int Programs, Rounds; } Cases[] = {{2, 50}, {4, 30}};
    for (const auto& C : Cases) {
        const std::string Tag = std::to_string(C.Programs) + " programs";
        Dir.Write("tool.ini", model::WriteLines(SaverList(0)));
        std::vector<Saver> Savers;
        for (int Which = 0; Which < C.Programs; ++Which)
            Savers.push_back(
                {std::make_unique<Process>(Helper, L"rounds \"" + ToFsPath(Dir.Path()).wstring() +
                                                       L"\" " + std::to_wstring(Which))});
        for (Saver& S : Savers) ASSERT_EQ(S.Program->Read(1), "r") << Tag;
        SaveInRounds(Savers, C.Rounds, Tag);
        for (Saver& S : Savers) {
            S.Program->Write("s");
            EXPECT_EQ(S.Program->Wait(), 0u) << Tag;
        }
    }
}

// A program that reads the settings file, and holds it open meanwhile: a save
// waits for it. Held a moment, the save goes ahead once it lets go; held by a
// program that never lets go, the save gives up at the bound, and the former
// file is as it was. The temporary file is removed either way.
TEST_F(SettingsFolder, ASaveWaitsForAReaderHoldingTheFileUpToTheBound) {
    SaveWhileHeld([&](unsigned HoldMs) {
        auto Reader = std::make_unique<Process>(
            Helper, L"hold \"" + ToFsPath(Path).wstring() + L"\" " + std::to_wstring(HoldMs));
        return Reader->Read(1) == "r" ? std::move(Reader) : std::unique_ptr<Process>();
    });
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
