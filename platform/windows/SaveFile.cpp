// The save, step by step: check the former file (what it is, and that this
// user may write it), write the new contents into a temporary file of its own
// beside it, flush it, and rename it over the former file in one step, so
// that the settings file is always either the former or the new one. Where
// the folder takes no new file but the file may be written, the file is
// written in place instead. Every wait for a file another program holds, in
// one save, counts against one bound (HeldFileWait).
#include <cstdint>
#include <string>
#include <string_view>

#include "InPlaceWrite.h"
#include "TemporaryFile.h"
#include "WindowsFiles.h"
#include "WindowsHost.h"
#include "korvel/platform/Exception.h"

namespace windows {

namespace {

// The file a save replaces, as the save found it.
struct Former {
    bool Exists = false;
    DWORD Attributes = 0;
};

// Checks the file at Target before anything is written, and throws
// EFCreateError for what a save must not replace: a read-only file (its
// attribute is checked here too, as wine run by root lets such a file be
// opened for writing), a folder or a device in the file's place, a missing
// folder. The former file is opened for writing through its path, so that the
// system's own checks decide whether this user may write it (its access
// list), and a program that holds it without sharing its writing makes the
// save wait, then fail; it is closed again at once, as an open file cannot be
// renamed over.
Former CheckFormer(const Text& Path, const std::wstring& Target, HeldFileWait& Wait) {
    const WindowsCalls& Sys = SystemCalls();
    const DWORD Attributes = Sys.Attributes(Target.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) throw EFCreateError::CannotCreate(Path);
        return Former{};
    }
    if (Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
        throw EFCreateError::CannotCreate(Path);
    const Handle Writable(OpenRetrying(Wait, [&] {
        return Sys.Create(Target.c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL);
    }));
    if (!Writable.Valid()) throw EFCreateError::CannotCreate(Path);
    return Former{true, Attributes};
}

// The former file open as F, written over in place through WindowsCalls.
// Setting its size moves the file's pointer, which the next write puts back.
class WindowsFileInPlace final : public FileInPlace {
public:
    explicit WindowsFileInPlace(HANDLE F) : file_(F) {}
    bool Size(std::uint64_t& Bytes) override {
        LARGE_INTEGER Got;
        if (!SystemCalls().Size(file_, &Got)) return false;
        Bytes = static_cast<std::uint64_t>(Got.QuadPart);
        return true;
    }
    bool Resize(std::uint64_t Bytes) override {
        moved_ = true;
        return SystemCalls().Seek(file_, static_cast<LONGLONG>(Bytes)) &&
               SystemCalls().SetEnd(file_);
    }
    bool Write(std::string_view Bytes) override {
        if (moved_ && !SystemCalls().Seek(file_, static_cast<LONGLONG>(written_))) return false;
        moved_ = false;
        if (!WriteAll(file_, Bytes)) return false;
        written_ += Bytes.size();
        return true;
    }
    bool Flush() override { return SystemCalls().Flush(file_) != FALSE; }

private:
    HANDLE file_;
    std::uint64_t written_ = 0;  // where the next write goes
    bool moved_ = false;         // whether the pointer is elsewhere
};

// Writes the file over its former contents: the fallback where the folder
// takes no new file but the file may be written, in the order InPlaceWrite.h
// gives. Nothing changes unless the file is open and the first piece in hand.
// Other programs may read meanwhile; none may write.
void WriteOver(const Text& Path, const std::wstring& Target, ByteSource& Source,
               HeldFileWait& Wait) {
    const WindowsCalls& Sys = SystemCalls();
    Handle F(OpenRetrying(Wait, [&] {
        return Sys.Create(Target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL);
    }));
    if (!F.Valid()) throw EFCreateError::CannotCreate(Path);
    WindowsFileInPlace File(F.Get());
    WriteInPlace(Path, File, Source);
}

}  // namespace

void WindowsHost::WriteFile(const Text& Path, std::string_view Bytes) {
    WholeBytes Source(Bytes);
    WriteFileFrom(Path, Source);
}

// Every failure leaves the former file as it was: the temporary file removes
// itself unless it was renamed into place.
void WindowsHost::WriteFileFrom(const Text& Path, ByteSource& Source) {
    const std::wstring Target = ToHostPath(Path);
    HeldFileWait Wait;
    const Former F = CheckFormer(Path, Target, Wait);

    TemporaryFile Temp;
    const DWORD Refusal = Temp.Open(Target, Wait);
    // A folder that takes no new file, with a file the user may write.
    if (Refusal == ERROR_ACCESS_DENIED && F.Exists) return WriteOver(Path, Target, Source, Wait);
    if (Refusal != ERROR_SUCCESS) throw EFCreateError::CannotCreate(Path);
    if (F.Exists && !Temp.KeepWhatTheFormerFileHad(Target, F.Attributes))
        throw EFCreateError::CannotCreate(Path);

    if (!Temp.Write(Source)) throw EWriteError::WriteFailed();
    if (!Temp.Commit(Target, Wait)) throw EFCreateError::CannotCreate(Path);
    RemoveLeftovers(Target);
}

}  // namespace windows
