// Programs saving the same settings file at the same moment: a save that finds
// another one in progress waits for it to end, bounded, and then puts its own
// version in place whole. Readers never see a mixture, and nothing is left
// beside the file.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "Reliability.h"

namespace {

using namespace reliability;

// A forked process of the test, ended by SIGKILL and waited for when the test
// is done with it, however it ends.
struct Child {
    pid_t Pid = -1;
    ~Child() {
        if (Pid > 0 && ::kill(Pid, SIGKILL) == 0) ::waitpid(Pid, nullptr, 0);
    }
    void Kill() { ::kill(Pid, SIGKILL); }
    // Its exit status, once it has ended.
    int Wait() {
        int Status = -1;
        ::waitpid(std::exchange(Pid, -1), &Status, 0);
        return Status;
    }
};

// Starts Body in a child process that dies with the test.
template <typename Function>
void Start(Child& C, Function Body) {
    C.Pid = ::fork();
    if (C.Pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        Body();
        ::_exit(0);
    }
}

// A program that saves its own list each time it is told to go, until told
// to stop, and answers each save on a pipe of its own.
struct Saver : Child {
    int ToIt[2] = {-1, -1}, FromIt[2] = {-1, -1};
    ~Saver() {
        for (int F : {ToIt[0], ToIt[1], FromIt[0], FromIt[1]})
            if (F >= 0) ::close(F);
    }
    void Go() { (void)!::write(ToIt[1], "g", 1); }
    void Stop() { (void)!::write(ToIt[1], "s", 1); }
    char Answer() {
        char A = 0;
        return ::read(FromIt[0], &A, 1) == 1 ? A : 0;
    }
};

// Two programs saving the same file over and over: each save either puts its
// whole version in place or, held up past the bound, fails with the error for
// a file held by another program; a reader never sees a mixture, and no
// temporary file remains.
TEST_F(SettingsFolder, TwoProcessesSavingAtOnceNeverMixTheirVersions) {
    const std::string Initial = "Left=1\r\n";
    Dir.Write("tool.ini", Initial);
    std::string Versions[2];
    pid_t Savers[2];
    for (int Which = 0; Which < 2; ++Which) {
        model::Lines Lines;
        for (int I = 0; I < 20000 + Which * 5000; ++I)
            Lines.push_back("Entry" + std::to_string(I) + "=" + std::string(20, Which ? 'b' : 'a'));
        Versions[Which] = model::WriteLines(Lines);
        Fill(Lines);
        Savers[Which] = ::fork();
        ASSERT_GE(Savers[Which], 0);
        if (Savers[Which] == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Exit status: 0 when every save succeeded or was refused as it should be.
            for (int I = 0; I < 60; ++I) {
                const model::Outcome Got = Outcome([&] { P.Save(); });
                if (!(Got == model::Ok() || Got == model::CannotCreate(Path))) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    int Reads = 0, Status[2] = {-1, -1};
    for (int Done = 0; Done < 2;) {
        const std::string Bytes = Dir.Read("tool.ini");
        ++Reads;
        ASSERT_TRUE(Bytes == Initial || Bytes == Versions[0] || Bytes == Versions[1])
            << "read " << Reads << " saw " << Bytes.size() << " bytes that are no version";
        for (int Which = 0; Which < 2; ++Which)
            if (Status[Which] == -1 &&
                ::waitpid(Savers[Which], &Status[Which], WNOHANG) == Savers[Which])
                ++Done;
    }
    for (const int S : Status)
        EXPECT_TRUE(WIFEXITED(S) && WEXITSTATUS(S) == 0) << "a save failed otherwise";
    const std::string Final = Dir.Read("tool.ini");
    EXPECT_TRUE(Final == Versions[0] || Final == Versions[1]);
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
}

// Programs saving the same file at the same moment, round after round, each
// its own list: a save that meets another one waits for it, so every save
// succeeds; the file is one list whole during and after every round, and no
// temporary file is left.
TEST_F(SettingsFolder, ProgramsSavingAtOnceAllSucceedOneWholeListAtATime) {
    const struct { int Programs, Rounds; } Cases[] = {{2, 50}, {4, 30}};
    for (const auto& C : Cases) {
        const std::string Tag = std::to_string(C.Programs) + " programs";
        Dir.Write("tool.ini", model::WriteLines(SaverList(0)));
        std::vector<Saver> Savers(static_cast<size_t>(C.Programs));
        for (int Which = 0; Which < C.Programs; ++Which) {
            Saver& S = Savers[static_cast<size_t>(Which)];
            ASSERT_EQ(::pipe(S.ToIt), 0);
            ASSERT_EQ(::pipe(S.FromIt), 0);
            Start(S, [&] {
                Fill(SaverList(Which));
                for (char Go; ::read(S.ToIt[0], &Go, 1) == 1 && Go == 'g';) {
                    const bool Saved = Outcome([&] { P.Save(); }) == model::Ok();
                    (void)!::write(S.FromIt[1], Saved ? "0" : "1", 1);
                }
            });
        }
        SaveInRounds(Savers, C.Rounds, Tag);
        for (Saver& S : Savers) {
            S.Stop();
            const int Status = S.Wait();
            EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Tag;
        }
    }
}

// A save that finds the settings file locked by another save waits for it:
// held a moment, the save goes ahead once it is let go; held by a process
// that never lets go, the save gives up at the bound, and the former file is
// as it was. The temporary file is removed either way.
TEST_F(SettingsFolder, ASaveWaitsForTheLockOfAnotherSaveUpToTheBound) {
    SaveWhileHeld([&](unsigned HoldMs) {
        auto Holder = std::make_unique<Child>();
        int Ready[2];
        if (::pipe(Ready) != 0) return std::unique_ptr<Child>();
        Start(*Holder, [&] {
            const int F = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
            if (F < 0 || ::flock(F, LOCK_EX) != 0) ::_exit(1);
            (void)!::write(Ready[1], "r", 1);
            if (HoldMs == 0) {
                for (;;) ::pause();
            }
            ::usleep(HoldMs * 1000);
        });
        // Only the holder's end stays open: a holder that ends without the lock is seen at once.
        ::close(Ready[1]);
        char R = 0;
        const bool Holds = ::read(Ready[0], &R, 1) == 1;
        ::close(Ready[0]);
        return Holds ? std::move(Holder) : std::unique_ptr<Child>();
    });
}

}  // namespace
