#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HostPath.h"
#include "TempDir.h"
#include "korvel/settings/Param.h"
#include "korvel/settings/PathRules.h"
#include "korvel/testing/Cp932Text.h"
#include "korvel/testing/ExpectedMessages.h"
#include "korvel/testing/ExpectedTexts.h"
#include "korvel/testing/MemoryHost.h"

namespace {

class ParamTest : public testing::Test {
protected:
    MemoryHost Files;
    TParameter Param{nullptr, Files};

    void UseFile(const std::string& Bytes) {
        Files.Files[HostPath("/opt/apps/tool.ini")] = Bytes;
        Param.SetExeName(HostPath("/opt/apps/tool"));
        Param.Load();
    }
    std::string Saved() {
        Param.Save();
        return Files.Files.at(HostPath("/opt/apps/tool.ini"));
    }
};

TEST_F(ParamTest, FreshComponentIsEmptyAndLoadAndSaveDoNothing) {
    EXPECT_EQ(Param.Count(), 0);
    EXPECT_EQ(Param.Dir(), "");
    EXPECT_EQ(Param.FileName(), "");
    EXPECT_EQ(Param.ExeName(), "");
    Param.AddLine("x");
    Param.Load();
    Param.Save();
    EXPECT_TRUE(Files.Files.empty());
    EXPECT_EQ(Param.Count(), 1);
}

TEST_F(ParamTest, PathPropertiesFollowExeNameUnlessSet) {
    Param.SetExeName(HostPath("/opt/apps/tool"));
    EXPECT_EQ(Param.Dir(), HostPath("/opt/apps"));
    EXPECT_EQ(Param.FileName(), "tool.ini");

    TParameter Explicit(nullptr, Files);
    Explicit.SetDir(HostPath("/etc/conf"));
    Explicit.SetExeName(HostPath("/opt/apps/tool.bin"));
    EXPECT_EQ(Explicit.Dir(), HostPath("/etc/conf"));
    EXPECT_EQ(Explicit.FileName(), "tool.ini");
    Explicit.SetFileName("other.ini");
    Explicit.SetExeName(HostPath("/usr/bin/x"));
    EXPECT_EQ(Explicit.FileName(), "other.ini");
    Explicit.SetDir("");  // back to the executable's directory
    EXPECT_EQ(Explicit.Dir(), HostPath("/usr/bin"));
    Explicit.SetFileName("");
    EXPECT_EQ(Explicit.FileName(), "x.ini");
    Explicit.SetExeName("");  // leaves Dir and FileName
    EXPECT_EQ(Explicit.Dir(), HostPath("/usr/bin"));
    Explicit.SetDir("");  // with no ExeName an empty Dir stays empty
    EXPECT_EQ(Explicit.Dir(), "");
    Explicit.SetFileName("");
    EXPECT_EQ(Explicit.FileName(), "");
}

TEST_F(ParamTest, LineOperationsAndTheirErrors) {
    EXPECT_EQ(Param.AddLine("a"), 0);
    EXPECT_EQ(Param.AddLine("c"), 1);
    Param.InsertLine(1, "b");
    Param.InsertLine(3, "d");  // Index == Count appends
    Param.InsertLine(0, "");
    Param.DeleteLine(0);
    EXPECT_EQ(Param.Count(), 4);

    const std::pair<std::function<void()>, Text> Failures[] = {
        {[&] { Param.InsertLine(5, "x"); }, expected::IndexOutOfRange(5)},
        {[&] { Param.InsertLine(-1, "x"); }, expected::IndexOutOfRange(-1)},
        {[&] { Param.DeleteLine(4); }, expected::IndexOutOfRange(4)},
        {[&] { Param.DeleteLine(-3); }, expected::IndexOutOfRange(-3)},
    };
    for (const auto& [Call, Message] : Failures) {
        try {
            Call();
            ADD_FAILURE() << "no error for " << Message;
        } catch (const EStringListError& E) {
            EXPECT_EQ(E.Message(), Message);
            EXPECT_STREQ(E.what(), Message.c_str());
        }
    }
    Param.Save();  // no file name yet: nothing saved...
    EXPECT_TRUE(Files.Files.empty());
    Param.SetExeName(HostPath("/opt/apps/tool"));
    EXPECT_EQ(Saved(), "a\r\nb\r\nc\r\nd\r\n");  // ...and the failures changed nothing
}

TEST_F(ParamTest, LineBreaksAndNulAreRefused) {
    UseFile("A=1\r\n");
    using namespace std::string_literals;
    const std::function<void()> Calls[] = {
        [&] { Param.AddLine("x\r\ny"); },
        [&] { Param.AddLine("x\ny"); },
        [&] { Param.AddLine("x\0y"s); },
        [&] { Param.InsertLine(0, "x\ry"); },
        [&] { Param.WriteValue("A", "1\r\nB=2"); },
        [&] { Param.WriteValue("A\n", "1"); },
    };
    for (const auto& Call : Calls) EXPECT_THROW(Call(), EInvalidLine);
    EXPECT_EQ(Saved(), "A=1\r\n");
    try {
        Param.AddLine("\n");
        ADD_FAILURE() << "no error for a line break";
    } catch (const EInvalidLine& E) {
        EXPECT_EQ(E.Message(), expected::LineBreakRefused());
    }
}

TEST_F(ParamTest, TypedReads) {
    UseFile(
        "Header\r\nLeft=193\r\nSpaced= 12\r\nTrailing=12 \r\nHex=$1F\r\nBad=abc\r\nMinus=-1\r\n"
        "Yes=True\r\nLower=true\r\nOne=1\r\nEmpty=\r\nLeft =5\r\n");
    const std::pair<const char*, int> Integers[] = {{"Left", 193},    {"LEFT", 193}, {"Spaced", 12},
                                                    {"Trailing", -1}, {"Hex", 31},   {"Bad", -1},
                                                    {"Minus", -1}};
    for (const auto& [Name, Value] : Integers) EXPECT_EQ(Param.ReadInteger(Name), Value) << Name;
    const std::pair<const char*, bool> Booleans[] = {
        {"Yes", true}, {"Lower", false}, {"One", false}};
    for (const auto& [Name, Value] : Booleans) EXPECT_EQ(Param.ReadBoolean(Name), Value) << Name;
    EXPECT_EQ(Param.ReadValue("hex"), "$1F");
    // Reads, the line count among them, work on a component seen as const.
    const TParameter& View = Param;
    EXPECT_EQ(View.Count(), 12);
    EXPECT_EQ(Param.GetLineCount(), 12);
    EXPECT_EQ(View.ReadInteger("Left"), 193);

    // A missing entry, an empty one and a line without '=' are reported the same way.
    for (const Text& Name : {Text("Missing"), Text("Empty"), Text("Header"), Text("Yes "),
                             Cp932(expected::TextEntryName)}) {
        const Text Expected = expected::NameNotFound(Name);
        try {
            Param.ReadValue(Name);
            ADD_FAILURE() << Name;
        } catch (const EValueName& E) {
            EXPECT_EQ(E.Message(), Expected);
        }
        EXPECT_THROW(Param.ReadInteger(Name), EValueName) << Name;
        EXPECT_THROW(Param.ReadBoolean(Name), EValueName) << Name;
    }
    EXPECT_EQ(Param.ReadInteger("Left "), 5);  // "Left =5" names "Left ", not "Left"

    TParameter SpacedOnly(nullptr, Files);
    Files.Files[HostPath("/x/y.ini")] = "Left = 5\r\n";
    SpacedOnly.SetExeName(HostPath("/x/y"));
    SpacedOnly.Load();
    EXPECT_THROW(SpacedOnly.ReadValue("Left"), EValueName);
}

TEST_F(ParamTest, TypedWritesReplaceInPlaceOrAppend) {
    UseFile("H\r\nleft=5\r\nTop=1\r\nWidth=3\r\n");
    Param.WriteInteger("Left", -7);
    Param.WriteBoolean("Maximized", true);
    Param.WriteBoolean("maximized", false);
    Param.WriteInteger("Width", 500);
    Param.WriteValue("Top", "");
    Param.WriteValue("Gone", "");
    EXPECT_EQ(Saved(), "H\r\nLeft=-7\r\nWidth=500\r\nmaximized=False\r\n");
}

TEST_F(ParamTest, LoadReplacesLinesOnlyWhenTheFileExists) {
    Param.AddLine("kept");
    Param.SetExeName(HostPath("/opt/apps/tool"));
    Param.Load();  // no file
    EXPECT_EQ(Param.Count(), 1);
    Files.Files[HostPath("/opt/apps/tool.ini")] = "x\ny";
    Param.Load();
    EXPECT_EQ(Param.Count(), 2);
    EXPECT_EQ(Saved(), "x\r\ny\r\n");
}

TEST_F(ParamTest, FailedLoadAndSaveLeaveTheLinesAlone) {
    UseFile("A=1\r\n");
    Files.Inject(MemoryHost::Fault::CannotOpen);
    Files.Files[HostPath("/opt/apps/tool.ini")] = "B=2\r\n";
    EXPECT_THROW(Param.Load(), EFOpenError);
    EXPECT_EQ(Param.ReadValue("A"), "1");

    Files.Inject(MemoryHost::Fault::WriteFailed);
    EXPECT_THROW(Param.Save(), EWriteError);
    EXPECT_EQ(Files.Files.at(HostPath("/opt/apps/tool.ini")), "B=2\r\n");
    EXPECT_EQ(Param.Count(), 1);
}

// What a NUL byte leaves out of a load is kept before the file is replaced: the first save after
// such a load keeps the file, as it is at that save, as tool.ini.bak, unless it no longer leaves
// text out; where the copy cannot be made, the file is not replaced and the save fails with its
// own error. Zeros alone after the NUL hold nothing, and an ordinary file is never copied.
TEST_F(ParamTest, AFileReadInPartIsKeptBeforeItIsReplaced) {
    using namespace std::string_literals;
    const Text File = HostPath("/opt/apps/tool.ini");
    const Text Copy = File + ".bak";
    const std::string Zeroed = std::string(4096, '\0') + "Left=300\r\nTop=200\r\n";
    const std::string Cut = "Left=1\r\n\0Top=2\r\n"s;
    const std::string Ordinary = "Left=5\r\n";
    enum class Fault { None, CopyNotCreated, CopyWriteFails, FileUnreadable };
    const struct {
        const char* Name;
        std::string Loaded;  // the file at the load
        std::string AtSave;  // the file when the save begins
        Fault Planted;
        std::string Error;  // the save's message; empty: saved
        bool Kept;          // a copy of AtSave is beside the file afterwards
    } Cases[] = {
        {"4,096 zero bytes before the entries", Zeroed, Zeroed, Fault::None, "", true},
        {"a NUL between two entries", Cut, Cut, Fault::None, "", true},
        {"only zeros after the NUL", "Left=1\r\n\0\0\0"s, "Left=1\r\n\0\0\0"s, Fault::None, "",
         false},
        {"no NUL", Ordinary, Ordinary, Fault::None, "", false},
        {"saved meanwhile by another program", Zeroed, Ordinary, Fault::None, "", false},
        {"cut short otherwise meanwhile", Zeroed, Cut, Fault::None, "", true},
        {"removed meanwhile", Zeroed, "", Fault::None, "", false},
        {"the copy cannot be created", Zeroed, Zeroed, Fault::CopyNotCreated,
         expected::CannotCreate(File), false},
        {"writing the copy fails", Zeroed, Zeroed, Fault::CopyWriteFails, expected::WriteFailed(),
         false},
        {"the file cannot be read again", Zeroed, Zeroed, Fault::FileUnreadable,
         expected::CannotCreate(File), false},
    };
    for (const auto& C : Cases) {
        MemoryHost Disk;
        Disk.Files[File] = C.Loaded;
        TParameter P(nullptr, Disk);
        P.SetExeName(HostPath("/opt/apps/tool"));
        P.Load();
        P.WriteInteger("Width", 640);
        if (C.AtSave.empty())
            Disk.Files.erase(File);
        else
            Disk.Files[File] = C.AtSave;
        if (C.Planted == Fault::CopyNotCreated)
            Disk.Inject(MemoryHost::Fault::CannotCreate, MemoryHost::Always, Copy);
        if (C.Planted == Fault::CopyWriteFails)
            Disk.Inject(MemoryHost::Fault::WriteFailed, MemoryHost::Always, Copy);
        if (C.Planted == Fault::FileUnreadable) Disk.Inject(MemoryHost::Fault::CannotOpen);
        std::string Error;
        try {
            P.Save();
        } catch (const Exception& E) {
            Error = E.Message();
        }
        EXPECT_EQ(Error, C.Error) << C.Name;
        // What was read of the file, and the entry written after the load.
        const std::string Read = C.Loaded.substr(0, C.Loaded.find('\0'));
        EXPECT_EQ(Disk.Files.at(File), C.Error.empty() ? Read + "Width=640\r\n" : C.AtSave)
            << C.Name;
        ASSERT_EQ(Disk.Files.count(Copy), C.Kept ? 1u : 0u) << C.Name;
        if (C.Kept) {
            EXPECT_EQ(Disk.Files.at(Copy), C.AtSave) << C.Name;
        }
    }
}

// The copy is made once: later saves are ordinary ones and leave it. The next load that leaves
// text out, and its first save, replace it.
TEST_F(ParamTest, TheCopyOfAFileReadInPartIsReplacedOnlyByTheNextSuch) {
    using namespace std::string_literals;
    const Text Copy = HostPath("/opt/apps/tool.ini.bak");
    const std::string First = std::string(4096, '\0') + "Left=300\r\nTop=200\r\n";
    UseFile(First);
    EXPECT_EQ(Param.Count(), 0);
    Param.WriteInteger("Left", 10);
    EXPECT_EQ(Saved(), "Left=10\r\n");
    EXPECT_EQ(Files.Files.at(Copy), First);

    Files.Asked.clear();
    Param.WriteInteger("Top", 20);
    EXPECT_EQ(Saved(), "Left=10\r\nTop=20\r\n");
    EXPECT_EQ(Files.Asked, std::vector<Text>{HostPath("/opt/apps/tool.ini")}) << "only the file";
    UseFile("Left=1\r\n");
    EXPECT_EQ(Saved(), "Left=1\r\n");
    EXPECT_EQ(Files.Files.at(Copy), First);

    const std::string Second = "Left=2\r\n\0\0Top=3\r\n"s;
    UseFile(Second);
    EXPECT_EQ(Saved(), "Left=2\r\n");
    EXPECT_EQ(Files.Files.at(Copy), Second);
}

// A folder that ends in a lead byte standing alone would, joined with the
// separator, name a file in its parent ("\x81" and '\\' make "―"): refused
// with the path it would have been, and the host is never asked about it.
TEST_F(ParamTest, AFolderEndingInALoneLeadByteTouchesNoFile) {
    Files.Files["C:\\Apps\x81\\tool.ini"] = "A=1\r\n";  // "C:\Apps―tool.ini" on Windows
    Files.Files["/Apps\x81/tool.ini"] = "A=1\r\n";
    Param.AddLine("kept");
    const char Separator = HostPathStyle() == PathStyle::Windows ? '\\' : '/';
    for (const Text& Dir :
         {Text("C:\\Apps\x81"), Text("/Apps\x81"), Text("\xE0"), Text("/a/\x95\x5C\x9F")}) {
        Param.SetDir(Dir);
        Param.SetFileName("tool.ini");
        const Text Message = expected::PathNotUsable(Dir + Separator + "tool.ini");
        for (auto Call : {&TParameter::Load, &TParameter::Save}) {
            try {
                (Param.*Call)();
                ADD_FAILURE() << "no error for " << testing::PrintToString(Dir);
            } catch (const EPathEncoding& E) {
                EXPECT_EQ(E.Message(), Message) << testing::PrintToString(Dir);
            }
        }
    }
    EXPECT_EQ(Param.Count(), 1);
    EXPECT_EQ(Files.Asked, std::vector<Text>{});
    EXPECT_EQ(Files.Files.size(), 2u);
}

TEST_F(ParamTest, LoadFromApplicationUsesTheExecutablePath) {
    Files.Executable = HostPath("/opt/apps/my.tool");
    Files.Files[HostPath("/opt/apps/my.ini")] = "A=1\r\n";
    Param.LoadFromApplication();
    EXPECT_EQ(Param.ExeName(), HostPath("/opt/apps/my.tool"));
    EXPECT_EQ(Param.Dir(), HostPath("/opt/apps"));
    EXPECT_EQ(Param.FileName(), "my.ini");
    EXPECT_EQ(Param.ReadValue("A"), "1");

    MemoryHost NoApplication;
    TParameter Other(nullptr, NoApplication);
    Other.LoadFromApplication();
    EXPECT_EQ(Other.ExeName(), "");
    EXPECT_EQ(Other.Dir(), "");
}

// LoadFromApplication calls Load through its virtual slot.
TEST(ParamVirtualTest, LoadFromApplicationCallsTheOverride) {
    struct Counting : TParameter {
        using TParameter::TParameter;
        int Loads = 0;
        void Load() override { ++Loads; }
    };
    MemoryHost Files;
    Files.Executable = HostPath("/a/b");
    Counting P(nullptr, Files);
    P.LoadFromApplication();
    EXPECT_EQ(P.Loads, 1);
}

// Count reads through GetLineCount's virtual slot, so that a derived list
// that counts its lines otherwise is counted its way.
TEST(ParamVirtualTest, CountCallsTheOverride) {
    struct Padded : TParameter {
        using TParameter::TParameter;
        int GetLineCount() override { return TParameter::GetLineCount() + 10; }
    };
    MemoryHost Files;
    Padded P(nullptr, Files);
    P.AddLine("a");
    EXPECT_EQ(P.Count(), 11);
    EXPECT_EQ(static_cast<const TParameter&>(P).Count(), 11);
}

TEST(ParamOwnershipTest, OwnerDestroysTheComponent) {
    struct Tracked : TParameter {
        bool* Destroyed;
        Tracked(TComponent* Owner, bool* D) : TParameter(Owner), Destroyed(D) {}
        ~Tracked() override { *Destroyed = true; }
    };
    bool Destroyed = false;
    {
        TComponent Owner(nullptr);
        new Tracked(&Owner, &Destroyed);
        EXPECT_EQ(Owner.ComponentCount(), 1);
    }
    EXPECT_TRUE(Destroyed);
}

// The whole cycle on the real file system: the bytes on disk are the golden ones.
TEST(ParamFileTest, SaveAndLoadRoundTripOnDisk) {
    TempDir Dir;
    const Text Header = Cp932(expected::HeaderLine);
    const Text TextName = Cp932(expected::TextEntryName);
    const Text TextValue = Cp932(expected::DesignedText);
    {
        TParameter P(nullptr);
        P.SetExeName(Dir / "Korvel");
        P.AddLine(Header);
        P.WriteInteger("Left", 193);
        P.WriteInteger("Top", 126);
        P.WriteInteger("Width", 465);
        P.WriteInteger("Height", 350);
        P.WriteBoolean("Maximized", false);
        P.WriteValue(TextName, TextValue);
        P.Save();
    }
    const std::string Golden = Header +
                               "\r\nLeft=193\r\nTop=126\r\nWidth=465\r\nHeight=350\r\n"
                               "Maximized=False\r\n" +
                               TextName + "=" + TextValue + "\r\n";
    EXPECT_EQ(Dir.Read("Korvel.ini"), Golden);

    TParameter Again(nullptr);
    Again.SetExeName(Dir / "Korvel");
    Again.Load();
    EXPECT_EQ(Again.Count(), 7);
    EXPECT_EQ(Again.ReadInteger("width"), 465);
    EXPECT_EQ(Again.ReadValue(TextName), TextValue);
    Again.WriteInteger("Width", 500);  // changes that line and nothing else
    Again.Save();
    std::string Expected = Golden;
    Expected.replace(Expected.find("Width=465"), 9, "Width=500");
    EXPECT_EQ(Dir.Read("Korvel.ini"), Expected);
}

// A settings file whose first block was zeroed, on the real file system: it loads as no lines, and
// the first save keeps it byte for byte beside the new file as Korvel.ini.bak, leaving no other
// file; a later save leaves the copy. Where the copy cannot be made (a folder in its place) the
// file is not replaced and the save fails with its own error.
TEST(ParamFileTest, AFileReadInPartIsKeptBesideTheNewOne) {
    TempDir Dir;
    auto Names = [&Dir] {
        std::vector<Text> All;
        for (const auto& E : std::filesystem::directory_iterator(ToFsPath(Dir.Path())))
            All.push_back(ToText(E.path().filename()));
        std::sort(All.begin(), All.end());
        return All;
    };
    const std::string Former = std::string(4096, '\0') + "Left=300\r\nTop=200\r\n";
    Dir.Write("Korvel.ini", Former);
    TParameter P(nullptr);
    P.SetExeName(Dir / "Korvel");
    P.Load();
    EXPECT_EQ(P.Count(), 0);
    P.WriteInteger("Left", 10);
    P.WriteInteger("Top", 20);
    P.Save();
    EXPECT_EQ(Dir.Read("Korvel.ini"), "Left=10\r\nTop=20\r\n");
    EXPECT_EQ(Dir.Read("Korvel.ini.bak"), Former);
    EXPECT_EQ(Names(), (std::vector<Text>{"Korvel.ini", "Korvel.ini.bak"}));
    P.WriteInteger("Left", 11);
    P.Save();
    EXPECT_EQ(Dir.Read("Korvel.ini"), "Left=11\r\nTop=20\r\n");
    EXPECT_EQ(Dir.Read("Korvel.ini.bak"), Former);

    std::filesystem::remove(ToFsPath(Dir / "Korvel.ini.bak"));
    std::filesystem::create_directory(ToFsPath(Dir / "Korvel.ini.bak"));
    Dir.Write("Korvel.ini", Former);
    P.Load();
    P.WriteInteger("Left", 12);
    try {
        P.Save();
        ADD_FAILURE() << "saved without its copy";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), expected::CannotCreate(Dir / "Korvel.ini"));
    }
    EXPECT_EQ(Dir.Read("Korvel.ini"), Former);
    EXPECT_EQ(Names(), (std::vector<Text>{"Korvel.ini", "Korvel.ini.bak"}));
}

// Lookups from several threads at once on a freshly loaded list, long enough to be indexed: the
// threads race to build the name index, and every one must still read every value. (Under the
// sanitizers a build left unguarded shows as a data race or a use after free.)
TEST(ParamThreadsTest, ReadsFromSeveralThreadsAtOnce) {
    constexpr int Lines = 2048, Threads = 4;
    std::string File;
    for (int I = 0; I < Lines; ++I)
        File += "Name" + std::to_string(I) + "=" + std::to_string(I * 7) + "\r\n";
    for (int Round = 0; Round < 10; ++Round) {
        MemoryHost Files;
        Files.Files[HostPath("/opt/apps/tool.ini")] = File;
        TParameter Param(nullptr, Files);
        Param.SetExeName(HostPath("/opt/apps/tool"));
        Param.Load();
        std::atomic<int> Waiting{Threads};
        std::vector<int> Wrong(Threads, 0);
        std::vector<std::thread> Readers;
        for (int T = 0; T < Threads; ++T) {
            Readers.emplace_back([&, T] {
                // Every thread starts its lookups at the same moment, each in an order of its own
                // (an odd step through a power of two visits every line).
                --Waiting;
                while (Waiting.load() > 0) std::this_thread::yield();
                for (int K = 0; K < Lines; ++K) {
                    const int I = (K * (2 * T + 1) + T) % Lines;
                    try {
                        if (Param.ReadInteger("NAME" + std::to_string(I)) != I * 7) ++Wrong[T];
                    } catch (const EValueName&) {
                        ++Wrong[T];
                    }
                }
                if (Param.Count() != Lines) ++Wrong[T];
            });
        }
        for (std::thread& R : Readers) R.join();
        for (int T = 0; T < Threads; ++T)
            EXPECT_EQ(Wrong[T], 0) << "round " << Round << ", thread " << T;
    }
}

}  // namespace
