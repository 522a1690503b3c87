// HostPath: an absolute path that a test writes once, POSIX-style, in the
// host's own style: "/opt/apps/tool" stays so on POSIX and is
// "C:\opt\apps\tool" on Windows, where the settings component splits paths at
// '\' and ':'.
#pragma once

#include <string>

inline std::string HostPath(std::string Path) {
#ifdef _WIN32
    for (char& C : Path)
        if (C == '/') C = '\\';
    return "C:" + Path;
#else
    return Path;
#endif
}
