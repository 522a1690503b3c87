// A failing disk under the real save: a full disk, an I/O error, a quota reached and a file
// system turned read-only, each at the write, the sync and the close of the temporary file and at
// its rename into place. The calls fail in the C library's own functions, through libfiu's
// wrappers (fiu-run -x), in a program of its own that loads and saves with the real host. Each
// save must fail with its message, word for word, and leave the former file as it was, byte for
// byte, with nothing beside it. A call fails once only, so a save that tried a failed sync again
// on the same file would be seen to succeed.
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "DiskErrors.h"
#include "FailingDisk.h"
#include "Reliability.h"

namespace {

using namespace reliability;

// The program's output and exit status, run under fiu-run with libfiu's POSIX wrappers.
struct Ran {
    std::string Output;
    int Status = -1;
};
Ran SaveUnderLibfiu(const std::string& Dir, const char* Call, int Error) {
    // fiu-run -f "": no remote control, which would leave named pipes in /tmp.
    const std::string Command = std::string("'") + KORVEL_FIU_RUN + "' -x -f '' '" +
                                KORVEL_FAILING_DISK_SAVE + "' '" + Dir + "' " + Call + " " +
                                std::to_string(Error);
    Ran R;
    FILE* Out = ::popen(Command.c_str(), "r");
    if (!Out) return R;
    char Buffer[4096];
    for (size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Out)) > 0;) R.Output.append(Buffer, N);
    const int Status = ::pclose(Out);
    R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return R;
}

class FailingDiskTest : public SettingsFolder {};

TEST_F(FailingDiskTest, EachCallFailingLeavesTheFormerFile) {
    using namespace std::string_literals;
    // An ordinary file, and one read only in part, which is first kept as tool.ini.bak: there the
    // copy's save is the one that meets the failing disk, and the file is then not replaced.
    const struct {
        const char* Name;
        std::string Bytes;
    } Formers[] = {
        {"an ordinary file", "Left=1\r\nTop=2\r\n"},
        {"a file read only in part", std::string(4096, '\0') + "Left=300\r\nTop=200\r\n"},
    };
    // Once writing has begun a failure is a write error; the rename's is the file's creation's.
    const struct {
        const char* Call;
        model::Outcome Expected;
    } Calls[] = {
        {"write", model::WriteFailed()},
        {"fsync", model::WriteFailed()},
        {"close", model::WriteFailed()},
        {"rename", model::CannotCreate(Path)},
    };
    for (const auto& F : Formers) {
        for (const auto& C : Calls) {
            for (const DiskError& E : DiskErrors) {
                const std::string Input =
                    std::string(C.Call) + " fails with " + E.Name + ", " + F.Name;
                Dir.Write("tool.ini", F.Bytes);
                const Ran R = SaveUnderLibfiu(Dir.Path(), C.Call, E.Code);
                ASSERT_EQ(R.Status, 0) << Input << ": " << R.Output;
                EXPECT_EQ(R.Output, C.Expected.Message) << Input;
                EXPECT_EQ(Dir.Read("tool.ini"), F.Bytes) << Input;
                EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << Input;
            }
        }
    }
}

}  // namespace
