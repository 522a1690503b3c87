// DiskErrors: the errors a failing disk gives a save's calls, as each system names them: a full
// disk, an I/O error, a quota reached, a disk that takes no writes. The failing-disk tables of
// both systems make each call of a save that writes fail with every one of them.
#pragma once

#ifdef _WIN32
#include "WindowsCalls.h"  // windows.h, as the host includes it
#else
#include <cerrno>
#endif

namespace reliability {

struct DiskError {
    const char* Name;
    long Code;  // as GetLastError gives it on Windows, as errno holds it elsewhere
};

inline constexpr DiskError DiskErrors[] = {
#ifdef _WIN32
    {"ERROR_DISK_FULL", ERROR_DISK_FULL},
    {"ERROR_HANDLE_DISK_FULL", ERROR_HANDLE_DISK_FULL},
    {"ERROR_CRC", ERROR_CRC},
    {"ERROR_IO_DEVICE", ERROR_IO_DEVICE},
    {"ERROR_NOT_ENOUGH_QUOTA", ERROR_NOT_ENOUGH_QUOTA},
    {"ERROR_WRITE_PROTECT", ERROR_WRITE_PROTECT},
#else
    {"ENOSPC", ENOSPC},
    {"EIO", EIO},
    {"EDQUOT", EDQUOT},
    {"EROFS", EROFS},
#endif
};

}  // namespace reliability
