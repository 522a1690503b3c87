// The real Host on Windows. Paths arrive as code page 932 texts and go to
// Win32's W calls as UTF-16, in their long form (\\?\), so that neither the
// system's ANSI code page nor MAX_PATH limits them. Saving writes a temporary
// file beside the target and renames it over the target in one step, so that
// the settings file is always either the former or the new one.
#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "HeldFileWait.h"
#include "WindowsCalls.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/Host.h"
#include "korvel/platform/HostEncoding.h"

namespace {

HANDLE RealCreate(const wchar_t* Path, DWORD Access, DWORD Share, DWORD Disposition, DWORD Flags) {
    return ::CreateFileW(Path, Access, Share, nullptr, Disposition, Flags, nullptr);
}

BOOL RealRead(HANDLE File, void* Buffer, DWORD Size, DWORD* Done) {
    return ::ReadFile(File, Buffer, Size, Done, nullptr);
}

BOOL RealWrite(HANDLE File, const void* Buffer, DWORD Size, DWORD* Done) {
    return ::WriteFile(File, Buffer, Size, Done, nullptr);
}

BOOL RealRenameOver(HANDLE From, const wchar_t* To) {
    const std::wstring Name(To);
    const size_t Bytes = sizeof(FILE_RENAME_INFO) + Name.size() * sizeof(wchar_t);
    // Aligned as the structure needs (it holds a handle), and zeroed.
    std::vector<std::uint64_t> Buffer((Bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* Info = reinterpret_cast<FILE_RENAME_INFO*>(Buffer.data());
    Info->ReplaceIfExists = TRUE;
    Info->RootDirectory = nullptr;
    Info->FileNameLength = static_cast<DWORD>(Name.size() * sizeof(wchar_t));
    Name.copy(Info->FileName, Name.size());
    return ::SetFileInformationByHandle(From, FileRenameInfo, Info, static_cast<DWORD>(Bytes));
}

}  // namespace

WindowsCalls WindowsCalls::Real() {
    return WindowsCalls{
        // Win32's own functions are stdcall on 32-bit Windows: each is called through one of ours.
        RealCreate,
        RealRead,
        RealWrite,
        [](HANDLE File) { return ::FlushFileBuffers(File); },
        RealRenameOver,
        [](HANDLE File) { return ::CloseHandle(File); },
        [](DWORD Milliseconds) { ::Sleep(Milliseconds); },
    };
}

WindowsCalls& SystemCalls() {
    static WindowsCalls Calls = WindowsCalls::Real();
    return Calls;
}

namespace {

// How many names a save tries for its temporary file before it gives up.
constexpr int NameTries = 10;

// The pause before the next attempt at a file another program holds, or
// false once the save or load has waited as long as it may (HeldFileWait).
bool PauseBeforeNextTry(HeldFileWait& Wait) {
    const std::chrono::milliseconds Pause = Wait.Next();
    if (Pause.count() == 0) return false;
    SystemCalls().Pause(static_cast<DWORD>(Pause.count()));
    return true;
}

bool HeldByAnother(DWORD Error) {
    return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION ||
           Error == ERROR_ACCESS_DENIED;
}

// Path in the form Win32 takes without any length limit: absolute, and
// prefixed with \\?\ (\\?\UNC\ for a share).
std::wstring LongForm(const std::wstring& Path) {
    if (Path.rfind(L"\\\\?\\", 0) == 0 || Path.rfind(L"\\\\.\\", 0) == 0) return Path;
    std::wstring Full(Path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD N =
            ::GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
        if (N == 0) return Path;
        if (N < Full.size()) {
            Full.resize(N);
            break;
        }
        Full.resize(N);
    }
    if (Full.rfind(L"\\\\?\\", 0) == 0 || Full.rfind(L"\\\\.\\", 0) == 0) return Full;
    if (Full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + Full.substr(2);
    return L"\\\\?\\" + Full;
}

// Refused before any file is touched when Path has no faithful UTF-16 form.
std::wstring ToHostPath(const Text& Path) {
    std::wstring Wide;
    if (Path.empty() || !hostencoding::Cp932ToWide(Path, Wide) ||
        Wide.find(L'\0') != std::wstring::npos)
        throw EPathEncoding::NotRepresentable(Path);
    return LongForm(Wide);
}

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE Value) : value_(Value) {}
    ~Handle() {
        if (Valid()) SystemCalls().Close(value_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return value_; }
    bool Valid() const { return value_ != INVALID_HANDLE_VALUE && value_ != nullptr; }
    // Closes now, reporting failure.
    bool Close() {
        return SystemCalls().Close(std::exchange(value_, INVALID_HANDLE_VALUE)) != FALSE;
    }

private:
    HANDLE value_;
};

// Opens through Open, trying again while another program holds the file, as
// long as Wait allows. A failure leaves its error as the last error.
template <typename OpenCall>
HANDLE OpenRetrying(HeldFileWait& Wait, OpenCall Open) {
    for (;;) {
        const HANDLE H = Open();
        if (H != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION) return H;
        const DWORD Error = ::GetLastError();
        if (!PauseBeforeNextTry(Wait)) {
            ::SetLastError(Error);
            return H;
        }
    }
}

bool WriteAll(HANDLE File, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Bytes.size(), 1u << 30));
        DWORD Done = 0;
        if (!SystemCalls().Write(File, Bytes.data(), Chunk, &Done) || Done == 0) return false;
        Bytes.remove_prefix(Done);
    }
    return true;
}

// The folder part of a long-form path, with its final backslash.
std::wstring FolderOf(const std::wstring& Path) {
    return Path.substr(0, Path.rfind(L'\\') + 1);
}
std::wstring NameOf(const std::wstring& Path) {
    return Path.substr(Path.rfind(L'\\') + 1);
}

// The temporary files of saves of Target are named ".<name>.<hex>.tmp" beside it.
std::wstring TempPrefix(const std::wstring& Target) {
    return FolderOf(Target) + L"." + NameOf(Target) + L".";
}

// A name no other save uses: this process's id and a count.
std::wstring UniqueTempName(const std::wstring& Target) {
    static std::atomic<std::uint32_t> Count{0};
    wchar_t Tail[40];
    ::swprintf(Tail, sizeof Tail / sizeof Tail[0], L"%lx-%lx-%llx.tmp",
               static_cast<unsigned long>(::GetCurrentProcessId()),
               static_cast<unsigned long>(Count++),
               static_cast<unsigned long long>(::GetTickCount64()));
    return TempPrefix(Target) + Tail;
}

// True for "<hex>-<hex>-<hex>", the part of a temporary file's name that
// UniqueTempName makes.
bool IsUniquePart(const std::wstring& Part) {
    int Dashes = 0;
    bool Digit = false;
    for (const wchar_t C : Part) {
        if (C == L'-' && Digit && Dashes < 2) {
            ++Dashes;
            Digit = false;
        } else if ((C >= L'0' && C <= L'9') || (C >= L'a' && C <= L'f')) {
            Digit = true;
        } else {
            return false;
        }
    }
    return Dashes == 2 && Digit;
}

// Removes what killed saves of Target left behind. A save still running holds
// its temporary file open without sharing it, so its file cannot be deleted
// and stays.
void RemoveLeftovers(const std::wstring& Target) {
    const std::wstring Prefix = TempPrefix(Target);
    const std::wstring Start = NameOf(Prefix);
    WIN32_FIND_DATAW Found;
    const HANDLE Search = ::FindFirstFileW((Prefix + L"*.tmp").c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring Name = Found.cFileName;
        // The pattern also matches short 8.3 names and names of other files:
        // only ".<name>.<hex>-<hex>-<hex>.tmp", as UniqueTempName makes them, goes.
        if (Name.rfind(Start, 0) != 0 || Name.size() < Start.size() + 4 ||
            Name.substr(Name.size() - 4) != L".tmp" ||
            !IsUniquePart(Name.substr(Start.size(), Name.size() - Start.size() - 4)))
            continue;
        ::DeleteFileW((FolderOf(Target) + Name).c_str());
    } while (::FindNextFileW(Search, &Found));
    ::FindClose(Search);
}

// Gives the new file what the former one had that a rename would lose: its
// hidden, system and archive attributes, and its access control list. The
// list is best effort, as only its owner may be allowed to read it.
bool KeepWhatTheFormerFileHad(HANDLE Temp, const std::wstring& Target, DWORD Attributes) {
    const DWORD Kept = Attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    FILE_BASIC_INFO Basic{};
    Basic.FileAttributes = Kept ? Kept : FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(Temp, FileBasicInfo, &Basic, sizeof Basic)) return false;
    PACL Dacl = nullptr;
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (::GetNamedSecurityInfoW(Target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &Dacl, nullptr, &Descriptor) == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR_CONTROL Control = 0;
        DWORD Revision = 0;
        ::GetSecurityDescriptorControl(Descriptor, &Control, &Revision);
        const SECURITY_INFORMATION Which =
            DACL_SECURITY_INFORMATION |
            (Control & SE_DACL_PROTECTED ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
        ::SetSecurityInfo(Temp, SE_FILE_OBJECT, Which, nullptr, nullptr, Dacl, nullptr);
        ::LocalFree(Descriptor);
    }
    return true;
}

// Deletes the temporary file through its own handle, then closes it.
void Discard(Handle& Temp) {
    FILE_DISPOSITION_INFO Delete{};
    Delete.DeleteFile = TRUE;
    ::SetFileInformationByHandle(Temp.Get(), FileDispositionInfo, &Delete, sizeof Delete);
    Temp.Close();
}

// Writes the file over its former contents: the fallback where the folder
// takes no new file but the file may be written, as QSaveFile's direct write.
// Not proof against a failure part-way, which is why it is only the fallback.
// Nothing changes unless the file is open and the first piece in hand. Other
// programs may read meanwhile; none may write.
void WriteInPlace(const Text& Path, const std::wstring& Target, ByteSource& Source,
                  HeldFileWait& Wait) {
    const WindowsCalls& Sys = SystemCalls();
    Handle F(OpenRetrying(Wait, [&] {
        return Sys.Create(Target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL);
    }));
    if (!F.Valid()) throw EFCreateError::CannotCreate(Path);
    std::string_view Piece = Source.Next();
    if (!::SetEndOfFile(F.Get())) throw EFCreateError::CannotCreate(Path);
    bool Written = true;
    for (; Written && !Piece.empty(); Piece = Source.Next()) Written = WriteAll(F.Get(), Piece);
    if (!Written || !Sys.Flush(F.Get())) throw EWriteError::WriteFailed();
}

class WindowsHost final : public Host {
public:
    bool FileExists(const Text& Path) override {
        const DWORD Attributes = ::GetFileAttributesW(ToHostPath(Path).c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::string ReadFile(const Text& Path) override {
        const std::wstring Native = ToHostPath(Path);
        // Other programs may read meanwhile; none may write.
        HeldFileWait Wait;
        Handle F(OpenRetrying(Wait, [&] {
            return SystemCalls().Create(Native.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
        }));
        LARGE_INTEGER Size;
        if (!F.Valid() || ::GetFileType(F.Get()) != FILE_TYPE_DISK ||
            !::GetFileSizeEx(F.Get(), &Size) ||
            static_cast<unsigned long long>(Size.QuadPart) > SIZE_MAX / 2)
            throw EFOpenError::CannotOpen(Path);
        // Sized from the file, then read to the end in case it grew meanwhile.
        std::string Bytes(static_cast<size_t>(Size.QuadPart), '\0');
        size_t Have = 0;
        for (;;) {
            if (Have == Bytes.size()) Bytes.resize(Bytes.size() + 4096);
            const DWORD Room = static_cast<DWORD>(std::min<size_t>(Bytes.size() - Have, 1u << 30));
            DWORD Done = 0;
            if (!SystemCalls().Read(F.Get(), Bytes.data() + Have, Room, &Done))
                throw EFOpenError::CannotOpen(Path);
            if (Done == 0) break;
            Have += Done;
        }
        Bytes.resize(Have);
        return Bytes;
    }

    void WriteFile(const Text& Path, std::string_view Bytes) override {
        struct Whole final : ByteSource {
            std::string_view Bytes;
            std::string_view Next() override { return std::exchange(Bytes, std::string_view()); }
        } Source;
        Source.Bytes = Bytes;
        WriteFileFrom(Path, Source);
    }

    void WriteFileFrom(const Text& Path, ByteSource& Source) override {
        const std::wstring Target = ToHostPath(Path);

        // A read-only file, a folder or a device in the file's place is
        // refused, and so is a missing folder. The read-only attribute is
        // checked here too: wine, run by root, lets such a file be opened
        // for writing.
        const DWORD Former = ::GetFileAttributesW(Target.c_str());
        const bool Exists = Former != INVALID_FILE_ATTRIBUTES;
        if (Exists &&
            (Former & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
            throw EFCreateError::CannotCreate(Path);
        if (!Exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            throw EFCreateError::CannotCreate(Path);
        // The former file is opened for writing through its path, so that the
        // system's own checks decide whether this user may write it (its
        // read-only attribute, its access list), and a program that holds it
        // without sharing its writing makes the save wait, then fail. Closed
        // again at once: an open file cannot be renamed over. Every wait of
        // one save counts against one bound.
        const WindowsCalls& Sys = SystemCalls();
        HeldFileWait Wait;
        if (Exists && !Handle(OpenRetrying(Wait, [&] {
                           return Sys.Create(Target.c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
                       })).Valid())
            throw EFCreateError::CannotCreate(Path);

        // Created by this save alone (CREATE_NEW, a name of its own) and
        // shared with no one until it is renamed into place.
        const DWORD Access = GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC;
        HANDLE Created = INVALID_HANDLE_VALUE;
        DWORD CreateError = ERROR_SUCCESS;
        for (int Try = 0; Try < NameTries && Created == INVALID_HANDLE_VALUE; ++Try) {
            Created = OpenRetrying(Wait, [&] {
                return Sys.Create(UniqueTempName(Target).c_str(), Access, 0, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL);
            });
            CreateError = Created == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
            if (CreateError != ERROR_FILE_EXISTS) break;
        }
        Handle Temp(Created);
        if (!Temp.Valid()) {
            // A folder that takes no new file, with a file the user may write.
            if (Exists && CreateError == ERROR_ACCESS_DENIED)
                return WriteInPlace(Path, Target, Source, Wait);
            throw EFCreateError::CannotCreate(Path);
        }

        auto Fail = [&](auto Error) {
            Discard(Temp);
            throw Error;
        };
        if (Exists && !KeepWhatTheFormerFileHad(Temp.Get(), Target, Former))
            Fail(EFCreateError::CannotCreate(Path));
        bool Written = true;
        try {
            for (std::string_view Piece = Source.Next(); Written && !Piece.empty();
                 Piece = Source.Next())
                Written = WriteAll(Temp.Get(), Piece);
        } catch (...) {
            Discard(Temp);
            throw;
        }
        if (!Written || !Sys.Flush(Temp.Get())) Fail(EWriteError::WriteFailed());

        while (!Sys.RenameOver(Temp.Get(), Target.c_str()))
            if (!HeldByAnother(::GetLastError()) || !PauseBeforeNextTry(Wait))
                Fail(EFCreateError::CannotCreate(Path));
        // The new file is in place whatever happens now.
        Temp.Close();
        RemoveLeftovers(Target);
    }

    Text ExecutablePath() override {
        const std::wstring Native = ModulePath();
        Text Path;
        if (!hostencoding::WideToCp932(Native, Path))
            throw EPathEncoding::NotRepresentable(hostencoding::WideToCp932Lossy(Native));
        return Path;
    }

    // UTF-8, converted from what Win32 gives; a lone surrogate becomes U+FFFD.
    std::string ExecutableHostPath() override {
        const std::wstring Native = ModulePath();
        if (Native.empty()) return std::string();
        const int Size =
            ::WideCharToMultiByte(CP_UTF8, 0, Native.data(), static_cast<int>(Native.size()),
                                  nullptr, 0, nullptr, nullptr);
        std::string Utf8(static_cast<size_t>(Size > 0 ? Size : 0), '\0');
        if (Size > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, Native.data(), static_cast<int>(Native.size()),
                                  Utf8.data(), Size, nullptr, nullptr);
        return Utf8;
    }

private:
    // The running executable's full path as Win32 gives it; empty if it cannot.
    static std::wstring ModulePath() {
        std::wstring Native(MAX_PATH, L'\0');
        for (;;) {
            const DWORD N =
                ::GetModuleFileNameW(nullptr, Native.data(), static_cast<DWORD>(Native.size()));
            if (N == 0) return std::wstring();
            if (N < Native.size()) {
                Native.resize(N);
                return Native;
            }
            if (Native.size() >= 32768) return std::wstring();
            Native.resize(Native.size() * 2);
        }
    }
};

}  // namespace

Host& Host::Default() {
    static WindowsHost Instance;
    return Instance;
}
