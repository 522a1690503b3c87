// Reading a settings file whole, sharing it with readers only meanwhile.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "WindowsFiles.h"
#include "WindowsHost.h"
#include "korvel/platform/Exception.h"

namespace windows {

bool WindowsHost::FileExists(const Text& Path) {
    const DWORD Attributes = SystemCalls().Attributes(ToHostPath(Path).c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Every byte of the file at Path, read straight into a block sized from the file.
FileBytes ReadWhole(const Text& Path) {
    const std::wstring Native = ToHostPath(Path);
    // Other programs may read meanwhile; none may write.
    HeldFileWait Wait;
    Handle F(OpenRetrying(Wait, [&] {
        return SystemCalls().Create(Native.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    }));
    LARGE_INTEGER Size;
    if (!F.Valid() || ::GetFileType(F.Get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(F.Get(), &Size) ||
        static_cast<unsigned long long>(Size.QuadPart) > SIZE_MAX / 2)
        throw EFOpenError::CannotOpen(Path);
    // Sized from the file, then read to the end in case it grew meanwhile.
    const size_t Expected = static_cast<size_t>(Size.QuadPart);
    FileBytes Bytes(Expected);
    for (;;) {
        char Probe[4096];
        const size_t Have = Bytes.Size();
        const bool Full = Have >= Expected;
        char* Into = Full ? Probe : Bytes.Data() + Have;
        const DWORD Room = Full ? DWORD{sizeof Probe}
                                : static_cast<DWORD>(std::min<size_t>(Expected - Have, 1u << 30));
        DWORD Done = 0;
        if (!SystemCalls().Read(F.Get(), Into, Room, &Done)) throw EFOpenError::CannotOpen(Path);
        if (Done == 0) break;
        if (Full)
            Bytes.Append(Probe, Done);
        else
            Bytes.SetSize(Have + Done);
    }
    return Bytes;
}

}  // namespace

std::string WindowsHost::ReadFile(const Text& Path) {
    return std::string(ReadWhole(Path).View());
}

std::optional<std::string> WindowsHost::ReadFileIfExists(const Text& Path) {
    std::optional<FileBytes> Bytes = ReadFileBytesIfExists(Path);
    if (!Bytes) return std::nullopt;
    return std::string(Bytes->View());
}

std::optional<FileBytes> WindowsHost::ReadFileBytesIfExists(const Text& Path) {
    if (!FileExists(Path)) return std::nullopt;
    return ReadWhole(Path);
}

}  // namespace windows
