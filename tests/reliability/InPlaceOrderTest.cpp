// Writing in place, where the folder takes no new file: the file is never emptied, a longer file
// gets its size before its bytes, a shorter one its bytes and a zero byte before its size, and a
// file of many pieces is written over from its start with its size set last. Each step made to
// fail leaves a file that loads as one whole list; each save that succeeds leaves the new bytes
// exactly. (What a power cut leaves between the steps: crash_states.py.)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "InPlaceFiles.h"
#include "PosixCalls.h"
#include "Reliability.h"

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

class InPlaceOrderTest : public SettingsFolder {};

TEST_F(InPlaceOrderTest, EveryStepLeavesAFileThatLoadsWhole) {
    const InPlaceFiles Files;
    const model::Lines &Long = Files.Long, &Short = Files.Short, &Same = Files.Same;
    const model::Lines &Large = Files.Large, &Larger = Files.Larger;
    const std::string& Marked = Files.Marked;
    struct Case {
        const char* Name;
        const model::Lines& Former;
        const model::Lines& Newer;
        void (*Install)(PosixCalls&);
        model::Outcome Expected;
        std::string After;    // the file's bytes afterwards
        model::Lines Loaded;  // what a load then gives
    };
    const auto Bytes = &InPlaceFiles::Bytes;
    const Case Cases[] = {
        {"longer", Short, Long, nullptr, model::Ok(), Bytes(Long), Long},
        {"shorter", Long, Short, nullptr, model::Ok(), Bytes(Short), Short},
        {"same size", Short, Same, nullptr, model::Ok(), Bytes(Same), Same},
        {"longer, its bytes cannot be written: the former size is set back", Short, Long,
         [](PosixCalls& C) { C.Write = WriteFails; }, model::WriteFailed(), Bytes(Short), Short},
        {"shorter, its bytes cannot be written", Long, Short,
         [](PosixCalls& C) { C.Write = WriteFails; }, model::WriteFailed(), Bytes(Long), Long},
        {"shorter, the flush before its size fails: it reads up to the zero byte", Long, Short,
         [](PosixCalls& C) { C.Fsync = FsyncFails; }, model::WriteFailed(), Marked, Short},
        {"shorter, its size cannot be set: it reads up to the zero byte", Long, Short,
         [](PosixCalls& C) { C.Ftruncate = FtruncateFails; }, model::WriteFailed(), Marked, Short},
        {"many pieces over a larger file", Larger, Large, nullptr, model::Ok(), Bytes(Large),
         Large},
        {"many pieces over a smaller file", Short, Larger, nullptr, model::Ok(), Bytes(Larger),
         Larger},
        {"many pieces over a larger file, its size cannot be set",
         Larger,
         Large,
         [](PosixCalls& C) { C.Ftruncate = FtruncateFails; },
         model::WriteFailed(),
         Bytes(Large) + Bytes(Larger).substr(Bytes(Large).size()),
         {}},
    };
    for (const Case& C : Cases) {
        Dir.Write("tool.ini", Bytes(C.Former));
        Fill(C.Newer);
        model::Outcome Got;
        {
            PosixCalls& Calls = SystemCalls();
            Calls.Open = OpenTempRefused;
            if (C.Install) C.Install(Calls);
            Got = Outcome([&] { P.Save(); });
            Calls = PosixCalls::Real();
        }
        EXPECT_EQ(Got, C.Expected) << C.Name;
        const std::string After = Dir.Read("tool.ini");
        EXPECT_TRUE(After == C.After)
            << C.Name << ": " << After.size() << " bytes, expected " << C.After.size();
        EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << C.Name;
        if (C.Loaded.empty()) continue;  // a mixture: what writing in place cannot avoid
        TParameter Q(nullptr);
        Q.SetDir(Dir.Path());
        Q.SetFileName("tool.ini");
        Q.Load();
        EXPECT_TRUE(LinesOf(Q) == C.Loaded) << C.Name;
    }
}

}  // namespace
