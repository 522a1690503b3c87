// Every way a save or a load can fail part-way on Windows, made to happen by
// making one Win32 call fail as it can: each must leave the former file
// exactly as it was, no temporary file behind, the component's lines as they
// were, and raise the error it promises, word for word.
#include <filesystem>

#include "DiskErrors.h"
#include "Faults.h"
#include "InPlaceOrder.h"

namespace {

using namespace reliability;
namespace fs = std::filesystem;

BOOL Failing(DWORD Error) {
    ::SetLastError(Error);
    return FALSE;
}
HANDLE FailingOpen(DWORD Error) {
    ::SetLastError(Error);
    return INVALID_HANDLE_VALUE;
}
const WindowsCalls Real = WindowsCalls::Real();

// Each replacement fails in a way the real call can.
HANDLE CreateTempDenied(const wchar_t* Path, DWORD Access, DWORD Share, DWORD Disposition,
                        DWORD Flags) {
    // A folder whose access list lets no file be created in it.
    return Disposition == CREATE_NEW ? FailingOpen(ERROR_ACCESS_DENIED)
                                     : Real.Create(Path, Access, Share, Disposition, Flags);
}
HANDLE CreateTempTakenTwice(const wchar_t* Path, DWORD Access, DWORD Share, DWORD Disposition,
                            DWORD Flags) {
    return Disposition == CREATE_NEW && Faults::Calls++ < 2
               ? FailingOpen(ERROR_FILE_EXISTS)
               : Real.Create(Path, Access, Share, Disposition, Flags);
}
HANDLE CreateTempAlwaysTaken(const wchar_t* Path, DWORD Access, DWORD Share, DWORD Disposition,
                             DWORD Flags) {
    return Disposition == CREATE_NEW ? FailingOpen(ERROR_FILE_EXISTS)
                                     : Real.Create(Path, Access, Share, Disposition, Flags);
}
BOOL WriteFailsAtOnce(HANDLE, const void*, DWORD, DWORD*) {
    return Failing(ERROR_DISK_FULL);
}
BOOL WriteFailsHalfWay(HANDLE F, const void* Buffer, DWORD Size, DWORD* Done) {
    return Faults::Calls++ == 0 ? Real.Write(F, Buffer, Size / 2, Done) : Failing(ERROR_IO_DEVICE);
}
BOOL WriteWritesNothing(HANDLE, const void*, DWORD, DWORD* Done) {
    *Done = 0;
    return TRUE;
}
BOOL WriteShort(HANDLE F, const void* Buffer, DWORD Size, DWORD* Done) {
    return Real.Write(F, Buffer, Size > 3 ? 3 : Size, Done);
}
BOOL FlushFails(HANDLE) {
    return Failing(ERROR_IO_DEVICE);
}
BOOL RenameFails(HANDLE, const wchar_t*) {
    return Failing(ERROR_NOT_SAME_DEVICE);
}
BOOL RenameHeldThroughout(HANDLE, const wchar_t*) {
    return Failing(ERROR_SHARING_VIOLATION);
}
BOOL RenameHeldBriefly(HANDLE F, const wchar_t* To) {
    return Faults::Calls++ < 2 ? Failing(ERROR_ACCESS_DENIED) : Real.RenameOver(F, To);
}
BOOL CloseFails(HANDLE F) {
    Real.Close(F);
    return Failing(ERROR_INVALID_HANDLE);
}
HANDLE OpenForReadingDenied(const wchar_t*, DWORD, DWORD, DWORD, DWORD) {
    return FailingOpen(ERROR_ACCESS_DENIED);
}
HANDLE OpenForReadingHeld(const wchar_t*, DWORD, DWORD, DWORD, DWORD) {
    return FailingOpen(ERROR_SHARING_VIOLATION);
}
DWORD AttributesDenied(const wchar_t*) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
}
// The new file's attributes (FileBasicInfo) cannot be set; its removal still works.
BOOL SetBasicInfoFails(HANDLE F, FILE_INFO_BY_HANDLE_CLASS Class, void* Info, DWORD Size) {
    return Class == FileBasicInfo ? Failing(ERROR_ACCESS_DENIED)
                                  : Real.SetInformation(F, Class, Info, Size);
}
BOOL RemovalThroughHandleFails(HANDLE F, FILE_INFO_BY_HANDLE_CLASS Class, void* Info, DWORD Size) {
    return Class == FileDispositionInfo ? Failing(ERROR_ACCESS_DENIED)
                                        : Real.SetInformation(F, Class, Info, Size);
}
BOOL SetEndFails(HANDLE) {
    return Failing(ERROR_IO_DEVICE);
}
BOOL SizeFails(HANDLE, LARGE_INTEGER*) {
    return Failing(ERROR_ACCESS_DENIED);
}
BOOL SeekFails(HANDLE, LONGLONG) {
    return Failing(ERROR_IO_DEVICE);
}
HANDLE FindFirstFails(const wchar_t*, WIN32_FIND_DATAW*) {
    return FailingOpen(ERROR_ACCESS_DENIED);
}
BOOL DeleteFails(const wchar_t*) {
    return Failing(ERROR_ACCESS_DENIED);
}
BOOL ReadFailsHalfWay(HANDLE F, void* Buffer, DWORD, DWORD* Done) {
    return Faults::Calls++ == 0 ? Real.Read(F, Buffer, 3, Done) : Failing(ERROR_IO_DEVICE);
}

// A failing disk: each of the save's calls fails with DiskFailsWith, the error the disk gives. A
// write fails once writing has begun (its first call writes half); a close fails after closing.
DWORD DiskFailsWith = 0;
int FailedFlushes = 0;
BOOL WriteHalfThenDiskFails(HANDLE F, const void* Buffer, DWORD Size, DWORD* Done) {
    return Faults::Calls++ == 0 ? Real.Write(F, Buffer, Size / 2, Done) : Failing(DiskFailsWith);
}
BOOL FlushDiskFails(HANDLE) {
    ++FailedFlushes;
    return Failing(DiskFailsWith);
}
BOOL RenameDiskFails(HANDLE, const wchar_t*) {
    return Failing(DiskFailsWith);
}
BOOL CloseDiskFails(HANDLE F) {
    Real.Close(F);
    return Failing(DiskFailsWith);
}

class WindowsFaultTest : public FaultFolder {};

TEST_F(WindowsFaultTest, SaveFailuresLeaveTheFormerFile) {
    struct Case {
        const char* Name;
        void (*Install)(WindowsCalls&);
        model::Outcome Expected;  // an empty Error: the save succeeds
        int Pauses;               // tries after the first, or Faults::WholeBound
    };
    const Case Cases[] = {
        {"the former file's attributes cannot be read",
         [](WindowsCalls& C) { C.Attributes = AttributesDenied; }, model::CannotCreate(Path), 0},
        {"every temporary name taken", [](WindowsCalls& C) { C.Create = CreateTempAlwaysTaken; },
         model::CannotCreate(Path), 0},
        {"the new file's attributes cannot be set",
         [](WindowsCalls& C) { C.SetInformation = SetBasicInfoFails; }, model::CannotCreate(Path),
         0},
        {"in place: the file's new size cannot be set",
         [](WindowsCalls& C) {
             C.Create = CreateTempDenied;
             C.SetEnd = SetEndFails;
         },
         model::CannotCreate(Path), 0},
        {"first write fails (a full disk)", [](WindowsCalls& C) { C.Write = WriteFailsAtOnce; },
         model::WriteFailed(), 0},
        {"write fails half-way", [](WindowsCalls& C) { C.Write = WriteFailsHalfWay; },
         model::WriteFailed(), 0},
        {"write writes nothing", [](WindowsCalls& C) { C.Write = WriteWritesNothing; },
         model::WriteFailed(), 0},
        {"flush fails", [](WindowsCalls& C) { C.Flush = FlushFails; }, model::WriteFailed(), 0},
        {"rename fails", [](WindowsCalls& C) { C.RenameOver = RenameFails; },
         model::CannotCreate(Path), 0},
        {"file held by another program throughout",
         [](WindowsCalls& C) { C.RenameOver = RenameHeldThroughout; }, model::CannotCreate(Path),
         Faults::WholeBound},
        // These are no failures: the save goes ahead.
        {"a folder that refuses new files: the file written in place",
         [](WindowsCalls& C) { C.Create = CreateTempDenied; }, model::Ok(), 0},
        {"two temporary names taken", [](WindowsCalls& C) { C.Create = CreateTempTakenTwice; },
         model::Ok(), 0},
        {"writes shorter than asked", [](WindowsCalls& C) { C.Write = WriteShort; }, model::Ok(),
         0},
        {"file held briefly", [](WindowsCalls& C) { C.RenameOver = RenameHeldBriefly; },
         model::Ok(), 2},
        {"closing once renamed reports a failure", [](WindowsCalls& C) { C.Close = CloseFails; },
         model::Ok(), 0},
        {"folder cannot be listed for leftovers",
         [](WindowsCalls& C) { C.FindFirst = FindFirstFails; }, model::Ok(), 0},
    };
    for (const Case& C : Cases) {
        Dir.Write("tool.ini", model::WriteLines(Former));
        EXPECT_EQ(SaveWith(C.Install), C.Expected) << C.Name;
        EXPECT_TRUE(Faults::WaitedAsExpected(C.Pauses)) << C.Name;
        EXPECT_EQ(Dir.Read("tool.ini"), AfterSave(C.Expected)) << C.Name;
        EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << C.Name;
        EXPECT_EQ(LinesOf(P), Newer) << C.Name;
    }
}

// Every way a disk fails (full, an I/O error, a quota reached, write-protected) at each call of
// the save that writes: the write and the flush fail the save with EWriteError, the rename with
// EFCreateError, each leaving the former file as it was and no temporary file; a close fails
// nothing, as the new file was flushed before it was renamed into place (the close of a
// temporary file after a failure still removes it). A flush that failed is never tried again:
// the save fails at once, and the next save writes a new temporary file.
TEST_F(WindowsFaultTest, FailingDisks) {
    const struct {
        const char* Call;
        void (*Install)(WindowsCalls&);
        model::Outcome Expected;
    } Calls[] = {
        {"WriteFile", [](WindowsCalls& C) { C.Write = WriteHalfThenDiskFails; },
         model::WriteFailed()},
        {"FlushFileBuffers", [](WindowsCalls& C) { C.Flush = FlushDiskFails; },
         model::WriteFailed()},
        {"SetFileInformationByHandle(FileRenameInfo)",
         [](WindowsCalls& C) { C.RenameOver = RenameDiskFails; }, model::CannotCreate(Path)},
        {"CloseHandle", [](WindowsCalls& C) { C.Close = CloseDiskFails; }, model::Ok()},
        {"WriteFile, then CloseHandle of the temporary file",
         [](WindowsCalls& C) {
             C.Write = WriteHalfThenDiskFails;
             C.Close = CloseDiskFails;
         },
         model::WriteFailed()},
    };
    for (const DiskError& E : DiskErrors) {
        for (const auto& C : Calls) {
            const std::string Input = std::string(C.Call) + " fails with " + E.Name;
            Dir.Write("tool.ini", model::WriteLines(Former));
            DiskFailsWith = E.Code;
            FailedFlushes = 0;
            EXPECT_EQ(SaveWith(C.Install), C.Expected) << Input;
            EXPECT_EQ(Faults::Pauses, 0) << Input;
            EXPECT_LE(FailedFlushes, 1) << Input << ": a failed flush was tried again";
            EXPECT_EQ(Dir.Read("tool.ini"), AfterSave(C.Expected)) << Input;
            EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << Input;
            EXPECT_EQ(LinesOf(P), Newer) << Input;
        }
    }
}

// A temporary file that cannot be removed after a failed write stays; a
// leftover that cannot be deleted stays too, and the save that finds it still
// succeeds; the next save that can removes it.
TEST_F(WindowsFaultTest, ATemporaryFileThatCannotBeRemovedIsRemovedByALaterSave) {
    {
        Faults F;
        F.Use().Write = WriteFailsAtOnce;
        F.Use().SetInformation = RemovalThroughHandleFails;
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::WriteFailed());
    }
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Former));
    const auto Left = Entries(Dir.Path());
    ASSERT_EQ(Left.size(), 2u);
    EXPECT_EQ(Left[0].rfind(".tool.ini.", 0), 0u) << Left[0];
    {
        Faults F;
        F.Use().Delete = DeleteFails;
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    }
    EXPECT_EQ(Entries(Dir.Path()), Left);
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Newer));
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
}

TEST_F(WindowsFaultTest, LoadFailuresKeepTheLines) {
    struct Case {
        const char* Name;
        void (*Install)(WindowsCalls&);
        model::Outcome Expected;
        int Pauses;
    };
    const Case Cases[] = {
        {"file cannot be opened", [](WindowsCalls& C) { C.Create = OpenForReadingDenied; },
         model::CannotOpen(Path), 0},
        {"file held by a writer throughout", [](WindowsCalls& C) { C.Create = OpenForReadingHeld; },
         model::CannotOpen(Path), Faults::WholeBound},
        {"read fails half-way", [](WindowsCalls& C) { C.Read = ReadFailsHalfWay; },
         model::CannotOpen(Path), 0},
    };
    for (const Case& C : Cases) {
        Fill(Newer);
        EXPECT_EQ(LoadWith(C.Install), C.Expected) << C.Name;
        EXPECT_TRUE(Faults::WaitedAsExpected(C.Pauses)) << C.Name;
        EXPECT_EQ(LinesOf(P), Newer) << C.Name;
        EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Former)) << C.Name;
    }
}

// Where the folder takes no new file but the file may be written, the file is
// written over in place, and nothing is left beside it. That is not proof
// against a failure part-way: a longer file whose write fails half-way gets
// its former size back over what was written, and the error says so; the
// component keeps its lines. A new file there, or a file
// the user may not write, is refused and nothing changes.
TEST_F(WindowsFaultTest, WritingInPlaceWhereTheFolderTakesNoNewFile) {
    const std::string Whole = model::WriteLines(Newer);
    {
        Faults F;
        F.Use().Create = CreateTempDenied;
        F.Use().Write = WriteFailsHalfWay;
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::WriteFailed());
    }
    EXPECT_EQ(Dir.Read("tool.ini"), Whole.substr(0, model::WriteLines(Former).size()));
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
    EXPECT_EQ(LinesOf(P), Newer);

    Dir.Write("tool.ini", model::WriteLines(Former));
    const std::wstring File = ToFsPath(Path).wstring();
    ASSERT_TRUE(::SetFileAttributesW(File.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        Faults F;
        F.Use().Create = CreateTempDenied;
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Path)) << "a read-only file";
    }
    ::SetFileAttributesW(File.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Former));

    P.SetFileName("new.ini");
    {
        Faults F;
        F.Use().Create = CreateTempDenied;
        EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Dir / "new.ini")) << "a new file";
    }
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
}

// Writing in place in the same order as on Linux (the table: InPlaceOrder.h), and the steps only
// Windows has: the size read before it is set, the flush of a longer file's new size, the pointer
// moved to a shorter file's size, and a file of the same size flushed.
class WindowsInPlaceOrderTest : public InPlaceOrder {};

TEST_F(WindowsInPlaceOrderTest, EveryStepLeavesAFileThatLoadsWhole) {
    Check({[](WindowsCalls& C) { C.Create = CreateTempDenied; },
           [](WindowsCalls& C) { C.Write = WriteFailsAtOnce; },
           [](WindowsCalls& C) { C.Flush = FlushFails; },
           [](WindowsCalls& C) { C.SetEnd = SetEndFails; }},
          {
              {"its size cannot be read", Short, Long, [](WindowsCalls& C) { C.Size = SizeFails; },
               model::CannotCreate(Path), Bytes(Short), Short},
              {"longer, its new size cannot be set", Short, Long,
               [](WindowsCalls& C) { C.SetEnd = SetEndFails; }, model::CannotCreate(Path),
               Bytes(Short), Short},
              {"longer, the flush of its new size fails: the former size is set back", Short, Long,
               [](WindowsCalls& C) { C.Flush = FlushFails; }, model::WriteFailed(), Bytes(Short),
               Short},
              {"shorter, the pointer cannot be moved to its size: it reads up to the zero byte",
               Long, Short, [](WindowsCalls& C) { C.Seek = SeekFails; }, model::WriteFailed(),
               Marked, Short},
              {"same size, the flush fails: its bytes are written", Short, Same,
               [](WindowsCalls& C) { C.Flush = FlushFails; }, model::WriteFailed(), Bytes(Same),
               Same},
          });
}

// Real attributes, no injected calls: a read-only file is refused and kept;
// a read-only folder, which Windows does not enforce for the files in it
// (the attribute marks a customised folder), is saved into.
TEST_F(WindowsFaultTest, ReadOnlyFileAndFolder) {
    const std::wstring File = ToFsPath(Path).wstring();
    ASSERT_TRUE(::SetFileAttributesW(File.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Path));
    EXPECT_EQ(Outcome([&] { P.Load(); }), model::Ok());  // a read-only file still loads
    EXPECT_EQ(LinesOf(P), Former);
    ::SetFileAttributesW(File.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(Former));

    const Text Folder = Dir / "conf";
    fs::create_directory(ToFsPath(Folder));
    ASSERT_TRUE(::SetFileAttributesW(ToFsPath(Folder).wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    Fill(Newer);
    P.SetDir(Folder);
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::Ok());
    EXPECT_EQ(Host::Default().ReadFile(Folder + "\\tool.ini"), model::WriteLines(Newer));
    ::SetFileAttributesW(ToFsPath(Folder).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Entries(Folder), std::vector<std::string>{"tool.ini"});
}

TEST_F(WindowsFaultTest, AFolderThatDisappearsBetweenLoadAndSave) {
    const Text Folder = Dir / "conf";
    fs::create_directory(ToFsPath(Folder));
    Dir.Write("conf\\tool.ini", model::WriteLines(Former));
    P.SetDir(Folder);
    P.Load();
    P.WriteValue("Left", "11");
    fs::remove_all(ToFsPath(Folder));
    EXPECT_EQ(Outcome([&] { P.Save(); }), model::CannotCreate(Folder + "\\tool.ini"));
    EXPECT_FALSE(fs::exists(ToFsPath(Folder)));
    fs::create_directory(ToFsPath(Folder));
    P.Save();
    EXPECT_EQ(Host::Default().ReadFile(Folder + "\\tool.ini"),
              model::WriteLines({"Left=11", "Top=2"}));
}

}  // namespace
