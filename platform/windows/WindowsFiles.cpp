/*
 * Turns path text into an absolute UTF-16 path with no length limit, writes bytes in full, and
 * decides whether a failure means another program holds the file and whether to pause and try
 * again. All writing and pausing goes through SystemCalls, so a test can make either fail.
 */
#include "WindowsFiles.h"

#include <algorithm>
#include <chrono>

#include "korvel/platform/Exception.h"
#include "korvel/platform/HostEncoding.h"

namespace windows {

namespace {

// Path in the form Win32 takes without any length limit: absolute, and
// prefixed with \\?\ (\\?\UNC\ for a share).
std::wstring LongForm(const std::wstring& Path) {
    // Paths already in device or long form are returned as they are.
    if (Path.rfind(L"\\\\?\\", 0) == 0 || Path.rfind(L"\\\\.\\", 0) == 0) return Path;
    std::wstring Full(Path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD N =
            ::GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
        // If the path cannot be resolved, it is returned unchanged.
        if (N == 0) return Path;
        // On success the call returns the length without the terminator. If the buffer is too
        // small it returns the size needed: with a 300-character buffer and a 400-character
        // result, it returns 401, and the next pass returns 400.
        if (N < Full.size()) {
            Full.resize(N);
            break;
        }
        Full.resize(N);
    }
    if (Full.rfind(L"\\\\?\\", 0) == 0 || Full.rfind(L"\\\\.\\", 0) == 0) return Full;
    // A share such as \\server\share\a becomes \\?\UNC\server\share\a.
    if (Full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + Full.substr(2);
    return L"\\\\?\\" + Full;
}

}  // namespace

std::wstring ToHostPath(const Text& Path) {
    std::wstring Wide;
    if (Path.empty() || !hostencoding::Cp932ToWide(Path, Wide) ||
        Wide.find(L'\0') != std::wstring::npos)
        throw EPathEncoding::NotRepresentable(Path);
    return LongForm(Wide);
}

bool WriteAll(HANDLE File, std::string_view Bytes) {
    while (!Bytes.empty()) {
        // Pieces of at most 2^30 bytes keep each count within a DWORD.
        const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Bytes.size(), 1u << 30));
        DWORD Done = 0;
        // A write that reports zero bytes counts as a failure, so the loop cannot spin forever.
        if (!SystemCalls().Write(File, Bytes.data(), Chunk, &Done) || Done == 0) return false;
        Bytes.remove_prefix(Done);
    }
    return true;
}

bool WriteAll(HANDLE File, ByteSource& Source) {
    for (std::string_view Piece = Source.Next(); !Piece.empty(); Piece = Source.Next())
        if (!WriteAll(File, Piece)) return false;
    return true;
}

bool HeldByAnother(DWORD Error) {
    return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION ||
           Error == ERROR_ACCESS_DENIED;
}

bool PauseBeforeNextTry(HeldFileWait& Wait) {
    const std::chrono::milliseconds Pause = Wait.Next();
    if (Pause.count() == 0) return false;
    SystemCalls().Pause(static_cast<DWORD>(Pause.count()));
    return true;
}

}  // namespace windows
