// Reading a settings file whole, sharing it with readers only meanwhile.
#include <algorithm>
#include <cstdint>
#include <string>

#include "WindowsFiles.h"
#include "WindowsHost.h"
#include "korvel/platform/Exception.h"

namespace windows {

bool WindowsHost::FileExists(const Text& Path) {
    const DWORD Attributes = SystemCalls().Attributes(ToHostPath(Path).c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WindowsHost::ReadFile(const Text& Path) {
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

}  // namespace windows
