// Writing in place, where the folder takes no new file, made to fail at each step by the system's
// own calls (the table: InPlaceOrder.h). (What a power cut leaves between the steps:
// crash_states.py.)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "InPlaceOrder.h"

namespace {

using namespace reliability;

int Failing(int Error) {
    errno = Error;
    return -1;
}
// The folder takes no new file: the save writes in place.
int OpenTempRefused(const char* Path, int Flags, mode_t Mode) {
    return Flags & O_CREAT ? Failing(EACCES) : ::open(Path, Flags, Mode);
}
int FtruncateFails(int, off_t) {
    return Failing(EIO);
}
int FsyncFails(int) {
    return Failing(EIO);
}
ssize_t WriteFails(int, const void*, size_t) {
    return Failing(ENOSPC);
}

class InPlaceOrderTest : public InPlaceOrder {};

TEST_F(InPlaceOrderTest, EveryStepLeavesAFileThatLoadsWhole) {
    Check({[](PosixCalls& C) { C.Open = OpenTempRefused; },
           [](PosixCalls& C) { C.Write = WriteFails; }, [](PosixCalls& C) { C.Fsync = FsyncFails; },
           [](PosixCalls& C) { C.Ftruncate = FtruncateFails; }},
          {});
}

}  // namespace
