// The running executable's path, read from /proc/self/exe once.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "PosixFiles.h"
#include "PosixHost.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/HostEncoding.h"

namespace posix {

namespace {

// The path the program was started from. Once its file is replaced or
// removed the kernel names it "<path> (deleted)"; the program is still the
// one started from <path>, and its settings file stays beside it.
std::string ReadExecutablePath() {
    std::string Native(PATH_MAX, '\0');
    const ssize_t N = ::readlink("/proc/self/exe", Native.data(), Native.size());
    if (N <= 0 || static_cast<size_t>(N) >= Native.size()) return std::string();
    Native.resize(static_cast<size_t>(N));
    constexpr std::string_view Deleted = " (deleted)";
    if (Native.ends_with(Deleted)) {
        // A file really named so, and still the one running, keeps its name.
        struct stat Running, Named;
        if (::stat("/proc/self/exe", &Running) != 0 || ::stat(Native.c_str(), &Named) != 0 ||
            !SameFile(Running, Named))
            Native.resize(Native.size() - Deleted.size());
    }
    return Native;
}

}  // namespace

std::string PosixHost::ExecutableHostPath() {
    static const std::string Path = ReadExecutablePath();
    return Path;
}

Text PosixHost::ExecutablePath() {
    const std::string Native = ExecutableHostPath();
    Text Path, Back;
    if (!hostencoding::Utf8ToCp932(Native, Path) || !hostencoding::Cp932ToUtf8(Path, Back) ||
        Back != Native)
        throw EPathEncoding::NotRepresentable(hostencoding::Utf8ToCp932Lossy(Native));
    return Path;
}

}  // namespace posix
