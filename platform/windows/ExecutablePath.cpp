// The running executable's path, as GetModuleFileNameW gives it.
#include <string>

#include "WindowsFiles.h"
#include "WindowsHost.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/HostEncoding.h"

namespace windows {

namespace {

// The running executable's full path as Win32 gives it; empty if it cannot.
std::wstring ModulePath() {
    // Starts at MAX_PATH characters and doubles: 260, 520 … 33280.
    std::wstring Native(MAX_PATH, L'\0');
    for (;;) {
        const DWORD N =
            ::GetModuleFileNameW(nullptr, Native.data(), static_cast<DWORD>(Native.size()));
        if (N == 0) return std::wstring();
        // A truncated path fills the whole buffer and returns its size, so only N below the size
        // means complete.
        if (N < Native.size()) {
            Native.resize(N);
            return Native;
        }
        // Past 32768, the longest a Win32 path can be, gives up with an empty path.
        if (Native.size() >= 32768) return std::wstring();
        Native.resize(Native.size() * 2);
    }
}

}  // namespace

Text WindowsHost::ExecutablePath() {
    const std::wstring Native = ModulePath();
    Text Path;
    // Throws for a character code page 932 cannot hold, naming the path with '?' for each such
    // character.
    if (!hostencoding::WideToCp932(Native, Path))
        throw EPathEncoding::NotRepresentable(hostencoding::WideToCp932Lossy(Native));
    return Path;
}

std::string WindowsHost::ExecutableHostPath() {
    const std::wstring Native = ModulePath();
    if (Native.empty()) return std::string();
    // The first call only measures the UTF-8 size; a size of zero or less leaves the result empty.
    const int Size = ::WideCharToMultiByte(
        CP_UTF8, 0, Native.data(), static_cast<int>(Native.size()), nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<size_t>(Size > 0 ? Size : 0), '\0');
    if (Size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, Native.data(), static_cast<int>(Native.size()),
                              Utf8.data(), Size, nullptr, nullptr);
    return Utf8;
}

}  // namespace windows
