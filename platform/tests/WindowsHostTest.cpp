// The Windows host against the real file system (under wine in the tests'
// runs): what a save keeps and refuses, files other programs hold, long and
// Japanese paths, and names with no UTF-16 form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../HeldFileWait.h"
#include "../windows/WindowsCalls.h"
#include "TempDir.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/HostEncoding.h"
#include "korvel/testing/ExpectedMessages.h"

namespace {

namespace fs = std::filesystem;

using expected::CannotCreate;
using expected::CannotOpen;
Text NotUsable(const Text& Path) {
    return expected::PathNotUsable(Path);
}

// Expects Call to throw E with Message; returns what went wrong, if anything.
template <typename E>
std::string Expect(const std::function<void()>& Call, const Text& Message) {
    try {
        Call();
    } catch (const E& Error) {
        return Error.Message() == Message ? "" : "message: " + Error.Message();
    } catch (const std::exception& Other) {
        return std::string("other error: ") + Other.what();
    }
    return "no error";
}

std::wstring Wide(const Text& Path) {
    return ToFsPath(Path).wstring();
}
std::wstring LongForm(const Text& Path) {
    return L"\\\\?\\" + Wide(Path);
}

// Another program's handle on a file, opened with the given sharing.
struct Holder {
    HANDLE H;
    Holder(const Text& Path, DWORD Access, DWORD Share)
        : H(::CreateFileW(Wide(Path).c_str(), Access, Share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Holder() { Release(); }
    void Release() {
        if (H != INVALID_HANDLE_VALUE) ::CloseHandle(H);
        H = INVALID_HANDLE_VALUE;
    }
    std::string ReadRest() {
        std::string Out;
        char Buffer[4096];
        DWORD N = 0;
        while (::ReadFile(H, Buffer, sizeof Buffer, &N, nullptr) && N > 0) Out.append(Buffer, N);
        return Out;
    }
};

// Replaces the host's pause between attempts for one test: counts them, and
// may run something at a given one, instead of waiting.
struct Pauses {
    static inline int Count = 0;
    static inline long Waited = 0;  // milliseconds in all
    static inline std::function<void(int)> At;
    Pauses() {
        Count = 0;
        Waited = 0;
        At = nullptr;
        SystemCalls().Pause = [](DWORD Milliseconds) {
            ++Count;
            Waited += Milliseconds;
            if (At) At(Count);
        };
    }
    ~Pauses() {
        SystemCalls() = WindowsCalls::Real();
        At = nullptr;
    }
};

class WindowsHostTest : public testing::Test {
protected:
    TempDir Dir;
    Host& H = Host::Default();
    Text File = Dir / "tool.ini";

    // The names in Folder, sorted, listed through Win32 in the long form:
    // std::filesystem under mingw lists something else for a deep folder.
    std::vector<Text> Entries(const Text& Folder) const {
        std::vector<Text> Names;
        WIN32_FIND_DATAW Found;
        const HANDLE Search = ::FindFirstFileW((LongForm(Folder) + L"\\*").c_str(), &Found);
        if (Search == INVALID_HANDLE_VALUE) return {"(cannot list " + Folder + ")"};
        do {
            const std::wstring Name = Found.cFileName;
            if (Name != L"." && Name != L"..") Names.push_back(ToText(Name));
        } while (::FindNextFileW(Search, &Found));
        ::FindClose(Search);
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    std::vector<Text> Entries() const { return Entries(Dir.Path()); }
};

TEST_F(WindowsHostTest, WriteCreatesReplacesAndKeepsTheFormerAttributes) {
    EXPECT_FALSE(H.FileExists(File));
    H.WriteFile(File, "a\r\n");
    EXPECT_TRUE(H.FileExists(File));
    EXPECT_EQ(H.ReadFile(File), "a\r\n");
    ASSERT_TRUE(
        ::SetFileAttributesW(Wide(File).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    H.WriteFile(File, "");
    EXPECT_EQ(Dir.Read("tool.ini"), "");
    const DWORD Attributes = ::GetFileAttributesW(Wide(File).c_str());
    EXPECT_TRUE(Attributes & FILE_ATTRIBUTE_HIDDEN) << Attributes;
    EXPECT_EQ(Entries(), std::vector<Text>{"tool.ini"});  // no temporary file left
}

TEST_F(WindowsHostTest, RefusesWhatASaveMustNotReplace) {
    Dir.Write("readonly.ini", "former");
    ASSERT_TRUE(::SetFileAttributesW(Wide(Dir / "readonly.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directory(ToFsPath(Dir / "adir.ini"));
    for (const char* Name : {"readonly.ini", "adir.ini", "missing\\tool.ini"}) {
        const Text Path = Dir / Name;
        EXPECT_EQ(Expect<EFCreateError>([&] { H.WriteFile(Path, "x"); }, CannotCreate(Path)), "")
            << Name;
    }
    ::SetFileAttributesW(Wide(Dir / "readonly.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Dir.Read("readonly.ini"), "former");
    EXPECT_EQ(Entries(), (std::vector<Text>{"adir.ini", "readonly.ini"}));
}

TEST_F(WindowsHostTest, ReadFailuresAreOpenErrors) {
    fs::create_directory(ToFsPath(Dir / "adir.ini"));
    EXPECT_FALSE(H.FileExists(Dir / "adir.ini"));
    EXPECT_FALSE(H.FileExists(Dir / "none.ini"));
    for (const char* Name : {"adir.ini", "none.ini"})
        EXPECT_EQ(Expect<EFOpenError>([&] { H.ReadFile(Dir / Name); }, CannotOpen(Dir / Name)), "")
            << Name;
}

// Another program that has the file open while it is saved. Without
// FILE_SHARE_DELETE the file cannot be replaced: the save tries again for a
// moment, then fails with the former file intact. With it, Windows may let
// the rename through (wine does not): then the reader keeps reading the
// former contents, whole. Never a mixture either way.
TEST_F(WindowsHostTest, AReaderHoldingTheFile) {
    const struct {
        const char* Name;
        DWORD Share;
        bool MayReplace;
    } Cases[] = {
        {"FILE_SHARE_READ", FILE_SHARE_READ, false},
        {"FILE_SHARE_READ | FILE_SHARE_WRITE", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE",
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const auto& C : Cases) {
        Dir.Write("tool.ini", "former contents");
        Pauses P;
        Holder Reader(File, GENERIC_READ, C.Share);
        ASSERT_NE(Reader.H, INVALID_HANDLE_VALUE) << C.Name;
        char First[7];
        DWORD N = 0;
        ASSERT_TRUE(::ReadFile(Reader.H, First, sizeof First, &N, nullptr)) << C.Name;
        const std::string Error =
            Expect<EFCreateError>([&] { H.WriteFile(File, "new"); }, CannotCreate(File));
        EXPECT_EQ(std::string(First, N) + Reader.ReadRest(), "former contents") << C.Name;
        Reader.Release();
        if (Error == "no error" && C.MayReplace) {
            EXPECT_EQ(Dir.Read("tool.ini"), "new") << C.Name;
        } else {
            EXPECT_EQ(Error, "") << C.Name;
            EXPECT_EQ(P.Waited, HeldFileWait::Bound.count())
                << C.Name << ": waited before giving up";
            EXPECT_EQ(Dir.Read("tool.ini"), "former contents") << C.Name;
        }
        EXPECT_EQ(Entries(), std::vector<Text>{"tool.ini"}) << C.Name;
    }
}

// A program that holds the file only briefly (a virus scanner, an indexer):
// the save or load goes ahead once it lets go.
TEST_F(WindowsHostTest, AFileHeldBrieflyIsSavedAndLoadedOnceReleased) {
    Dir.Write("tool.ini", "former");
    Pauses P;
    {
        Holder Reader(File, GENERIC_READ, FILE_SHARE_READ);
        P.At = [&](int Count) {
            if (Count == 2) Reader.Release();
        };
        H.WriteFile(File, "new");
    }
    EXPECT_EQ(Dir.Read("tool.ini"), "new");
    {
        Holder Writer(File, GENERIC_WRITE, 0);
        ASSERT_NE(Writer.H, INVALID_HANDLE_VALUE);
        P.Count = 0;
        P.At = [&](int Count) {
            if (Count == 3) Writer.Release();
        };
        EXPECT_EQ(H.ReadFile(File), "new");
        EXPECT_EQ(P.Count, 3);
    }
    {
        Holder Writer(File, GENERIC_WRITE, 0);
        P.At = nullptr;
        EXPECT_EQ(Expect<EFOpenError>([&] { H.ReadFile(File); }, CannotOpen(File)), "");
    }
}

// A load shuts other writers out while it reads.
TEST_F(WindowsHostTest, ALoadShutsOutWritersWhileItReads) {
    Dir.Write("tool.ini", "x");
    // While our own handle is open for reading, another program's open for
    // writing fails with a sharing violation.
    static std::wstring Target;
    static DWORD Seen;
    Target = Wide(File);
    Seen = 0;
    SystemCalls().Read = [](HANDLE F, void* Buffer, DWORD Size, DWORD* Done) {
        if (Seen == 0) {
            const HANDLE W =
                ::CreateFileW(Target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
            Seen = W == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS + 1;
            if (W != INVALID_HANDLE_VALUE) ::CloseHandle(W);
        }
        return ::ReadFile(F, Buffer, Size, Done, nullptr);
    };
    const std::string Bytes = H.ReadFile(File);
    SystemCalls() = WindowsCalls::Real();
    EXPECT_EQ(Bytes, "x");
    EXPECT_EQ(Seen, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST_F(WindowsHostTest, LeftoversOfKilledSavesGoButARunningSaveKeepsItsFile) {
    Dir.Write(".tool.ini.1a-0-2b.tmp", "half a save");
    Dir.Write(".tool.ini.77-3-9.tmp", "a save still writing");
    Dir.Write(".other.ini.1-1-1.tmp", "another file's");
    Dir.Write(".tool.ini.mine.tmp", "the user's own");
    Dir.Write(".tool.ini.1-2.tmp", "not one of ours either");
    Holder Running(Dir / ".tool.ini.77-3-9.tmp", GENERIC_WRITE, 0);
    ASSERT_NE(Running.H, INVALID_HANDLE_VALUE);
    H.WriteFile(File, "x");
    EXPECT_EQ(Entries(),
              (std::vector<Text>{".other.ini.1-1-1.tmp", ".tool.ini.1-2.tmp",
                                 ".tool.ini.77-3-9.tmp", ".tool.ini.mine.tmp", "tool.ini"}));
    Running.Release();
    H.WriteFile(File, "y");
    EXPECT_EQ(Entries(), (std::vector<Text>{".other.ini.1-1-1.tmp", ".tool.ini.1-2.tmp",
                                            ".tool.ini.mine.tmp", "tool.ini"}));
}

// Beyond MAX_PATH (260 characters) every operation still works.
TEST_F(WindowsHostTest, LongPaths) {
    Text Folder = Dir.Path();
    for (int I = 0; I < 6; ++I) Folder += "\\" + std::string(60, static_cast<char>('a' + I));
    ASSERT_TRUE(fs::create_directories(ToFsPath(Folder)));
    const Text Path = Folder + "\\tool.ini";
    ASSERT_GT(Path.size(), 400u);
    H.WriteFile(Path, "long");
    EXPECT_TRUE(H.FileExists(Path));
    EXPECT_EQ(H.ReadFile(Path), "long");
    H.WriteFile(Path, "longer");
    EXPECT_EQ(H.ReadFile(Path), "longer");
    EXPECT_EQ(Entries(Folder), std::vector<Text>{"tool.ini"});
    // std::filesystem cannot remove what is this deep: the test's own folders go here.
    EXPECT_TRUE(::DeleteFileW(LongForm(Path).c_str()));
    for (Text At = Folder; At.size() > Dir.Path().size(); At.resize(At.rfind('\\')))
        EXPECT_TRUE(::RemoveDirectoryW(LongForm(At).c_str())) << At;
}

TEST_F(WindowsHostTest, JapaneseNamesAndNamesWithNoUtf16Form) {
    const Text Folder = Dir /
                        "\x90\xDD\x92\xE8\x83"
                        "e\x83X\x83g";  // 設定テスト
    const Text Path = Folder +
                      "\\\x83"
                      "c\x81[\x83\x8B.ini";  // ツール.ini
    fs::create_directory(ToFsPath(Folder));
    H.WriteFile(Path, "x");
    EXPECT_TRUE(H.FileExists(Path));
    EXPECT_TRUE(fs::exists(fs::path(Dir.Path()) / L"\u8A2D\u5B9A\u30C6\u30B9\u30C8" /
                           L"\u30C4\u30FC\u30EB.ini"));

    // A lone lead byte, a duplicate encoding, bytes that are no character:
    // refused before anything is touched.
    for (const Text& Name : {Text("\x81"), Text("\xED\x40.ini"), Text("\x80.ini"), Text("\xA0.ini"),
                             Text("\xFD.ini")}) {
        const Text Bad = Dir / Name;
        EXPECT_EQ(Expect<EPathEncoding>([&] { H.WriteFile(Bad, "x"); }, NotUsable(Bad)), "")
            << Name;
        EXPECT_EQ(Expect<EPathEncoding>([&] { H.FileExists(Bad); }, NotUsable(Bad)), "") << Name;
        EXPECT_EQ(Expect<EPathEncoding>([&] { H.ReadFile(Bad); }, NotUsable(Bad)), "") << Name;
    }
    EXPECT_EQ(Entries(), std::vector<Text>{"\x90\xDD\x92\xE8\x83"
                                           "e\x83X\x83g"});
}

TEST(WindowsHostExecutableTest, ExecutablePathIsThisTestProgram) {
    const Text Path = Host::Default().ExecutablePath();
    EXPECT_EQ(ToFsPath(Path).filename(), fs::path(L"korvel_platform_tests.exe"));
    EXPECT_TRUE(ToFsPath(Path).is_absolute()) << Path;
    // The same path in UTF-8, for what must never fail.
    std::string Utf8;
    ASSERT_TRUE(hostencoding::Cp932ToUtf8(Path, Utf8));
    EXPECT_EQ(Host::Default().ExecutableHostPath(), Utf8);
}

}  // namespace
