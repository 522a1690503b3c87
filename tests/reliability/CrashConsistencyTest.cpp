// A save killed at any moment leaves the settings file holding one complete
// version, never a part of one, and at most one temporary file, which the next
// save removes.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <iostream>
#include <random>

#include "Reliability.h"

namespace {

using namespace reliability;

constexpr int Kills = 250;

TEST_F(SettingsFolder, SavesKilledAtRandomMomentsLeaveOneWholeVersion) {
    model::Lines Large, Small = {"header", "Left=1", "Top=2"};
    for (int I = 0; I < 20000; ++I)
        Large.push_back("Entry" + std::to_string(I) + "=" + std::string(24, 'a' + I % 26));
    TParameter LargeList(nullptr), SmallList(nullptr);
    for (TParameter* Q : {&LargeList, &SmallList}) {
        Q->SetDir(Dir.Path());
        Q->SetFileName("tool.ini");
        for (const std::string& L : Q == &LargeList ? Large : Small) Q->AddLine(L);
    }
    const std::string LargeBytes = model::WriteLines(Large), SmallBytes = model::WriteLines(Small);
    SmallList.Save();

    std::mt19937 Random(20240611);
    // Up to about two saves of the large list, so that kills land before, in and between saves.
    std::uniform_int_distribution<long> Delay(0, 40'000'000);
    int InLarge = 0, InSmall = 0, TempsLeft = 0;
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
                for (int I = 0;; ++I) (I % 2 ? SmallList : LargeList).Save();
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

        const std::string Bytes = Dir.Read("tool.ini");
        ASSERT_TRUE(Bytes == LargeBytes || Bytes == SmallBytes)
            << "kill " << Kill << " left a file of " << Bytes.size()
            << " bytes that is neither version";
        ++(Bytes == LargeBytes ? InLarge : InSmall);
        const auto Left = Entries(Dir.Path());
        if (Left.size() == 1) {
            ASSERT_EQ(Left, std::vector<std::string>{"tool.ini"}) << "kill " << Kill;
            continue;
        }
        ASSERT_EQ(Left.size(), 2u) << "kill " << Kill;
        ASSERT_TRUE(IsTemporaryOf(Left[0], "tool.ini")) << "kill " << Kill << " left " << Left[0];
        ASSERT_EQ(Left[1], "tool.ini") << "kill " << Kill;
        ++TempsLeft;
        SmallList.Save();
        ASSERT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << "kill " << Kill;
    }
    std::cout << Kills << " kills: the large version " << InLarge << " times, the small " << InSmall
              << ", a temporary file left " << TempsLeft << " times\n";
    RecordProperty("kills", Kills);
    RecordProperty("temporary_files_left", TempsLeft);
    // Without kills inside a save this test would prove nothing.
    EXPECT_GT(TempsLeft, 0) << "no kill landed inside a save";
}

}  // namespace
