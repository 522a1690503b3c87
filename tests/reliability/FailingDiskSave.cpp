// The program that the failing-disk tests run under libfiu (fiu-run -x, which puts libfiu's
// wrappers in front of the C library's file calls): one save of the settings file on the real
// host, with one of the save's system calls made to fail once, as a failing disk makes it fail.
//   korvel_failing_disk_save DIR CALL ERRNO
// loads DIR/tool.ini, puts its new lines in place of the loaded ones, makes the first CALL
// (write, fsync or close of a temporary file being written, or rename of one into place) fail with
// ERRNO, saves, and prints the save's error message (code page 932), or "saved". A CALL tried
// again after its failure succeeds: a save that retried it would be seen to succeed. Exit status
// 0 when the save ran (whatever its outcome), 2 when the failure could not be planted. The program
// never ends by an exception.
#include <fiu-control.h>
#include <fiu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "FailingDisk.h"
#include "korvel/settings/Param.h"

namespace {

int Run(const char* Dir, const char* Call, int Error) {
    const failingdisk::Point* Point = failingdisk::Find(Call);
    if (!Point || Error <= 0) {
        std::fprintf(stderr,
                     "usage: korvel_failing_disk_save DIR write|fsync|close|rename ERRNO\n");
        return 1;
    }
    TParameter P(nullptr);
    P.SetDir(Dir);
    P.SetFileName("tool.ini");
    P.Load();
    while (P.Count() > 0) P.DeleteLine(0);
    for (const char* Line : failingdisk::NewLines) P.AddLine(Line);

    // libfiu's wrappers of the C library must be in place (and libfiu itself set up by them).
    const char* Preloaded = std::getenv("LD_PRELOAD");
    if (!Preloaded || !std::strstr(Preloaded, "fiu_posix_preload")) {
        std::fprintf(stderr, "run under fiu-run -x: libfiu's wrappers are not loaded\n");
        return 2;
    }
    fiu_init(0);
    // The failure is planted only for calls made from within the function that writes or
    // renames the temporary file, and only once.
    if (fiu_enable_stack_by_name(Point->FailurePoint, 1,
                                 reinterpret_cast<void*>(static_cast<long>(Error)), FIU_ONETIME,
                                 Point->Within, -1) != 0) {
        std::fprintf(stderr, "libfiu cannot plant %s within %s\n", Point->FailurePoint,
                     Point->Within);
        return 2;
    }
    std::string Outcome = "saved";
    try {
        P.Save();
    } catch (const Exception& E) {
        Outcome = E.Message();
    }
    fiu_disable(Point->FailurePoint);
    std::fputs(Outcome.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 3;
}

}  // namespace

int main(int Argc, char** Argv) {
    try {
        if (Argc == 4) return Run(Argv[1], Argv[2], std::atoi(Argv[3]));
        std::fputs("usage: korvel_failing_disk_save DIR write|fsync|close|rename ERRNO\n", stderr);
        return 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "unexpected: %s\n", E.what());
    }
    return 4;
}
