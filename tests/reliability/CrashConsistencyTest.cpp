// A save killed at any moment leaves the settings file holding one complete
// version, never a part of one, and at most one temporary file, which the next
// save removes.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "KilledSaves.h"

namespace {

using namespace reliability;

constexpr int Kills = 250;

TEST_F(SettingsFolder, SavesKilledAtRandomMomentsLeaveOneWholeVersion) {
    TParameter Large(nullptr), Small(nullptr);
    for (TParameter* Q : {&Large, &Small}) {
        Q->SetDir(Dir.Path());
        Q->SetFileName("tool.ini");
        for (const std::string& L : Q == &Large ? LargeVersion() : SmallVersion()) Q->AddLine(L);
    }
    Small.Save();

    KilledSaves Left(Dir);
    std::mt19937 Random(20240611);
    // Up to about two saves of the large list, so that kills land before, in and between saves.
    std::uniform_int_distribution<long> Delay(0, 40'000'000);
    for (int Kill = 0; Kill < Kills; ++Kill) {
        int Ready[2];
        ASSERT_EQ(::pipe(Ready), 0);
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // A test that stops early must not leave a process saving forever.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            (void)!::write(Ready[1], "r", 1);
            try {
                for (int I = 0;; ++I) (I % 2 ? Small : Large).Save();
            } catch (...) {
                ::_exit(1);
            }
        }
        struct Reap {  // kills and waits for the child when an assertion ends the test early
            pid_t Child;
            ~Reap() {
                if (Child > 0 && ::kill(Child, SIGKILL) == 0) ::waitpid(Child, nullptr, 0);
            }
        } Guard{Child};
        char C;
        const ssize_t Got = ::read(Ready[0], &C, 1);
        ::close(Ready[0]);
        ::close(Ready[1]);
        ASSERT_EQ(Got, 1);
        const timespec Pause{0, Delay(Random)};
        ::nanosleep(&Pause, nullptr);
        ::kill(Child, SIGKILL);
        int Status = 0;
        ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
        Guard.Child = 0;
        ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL)
            << "a save failed in the child";
        ASSERT_TRUE(Left.Check(Kill, [&] { Small.Save(); }));
    }
    RecordProperty("kills", Kills);
    RecordProperty("temporary_files_left", Left.TempsLeft);
    Left.ExpectAKillInsideASave(Kills);
}

}  // namespace
