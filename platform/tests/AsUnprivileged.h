// AsUnprivileged: runs a piece of a test as an ordinary user, so that permission
// bits mean something even when the tests run as root.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Runs Body as user and group 65534 in a child process when we are root, and
// directly otherwise; Body returns an empty text on success or what went wrong.
inline void AsUnprivileged(const std::function<std::string()>& Body) {
    if (::geteuid() != 0) {
        const std::string Problem = Body();
        EXPECT_EQ(Problem, "");
        return;
    }
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::close(Pipe[0]);
        std::string Problem;
        // Root's supplementary groups go too, or group bits would still let it in.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            Problem = "cannot drop privileges";
        if (Problem.empty()) Problem = Body();
        (void)!::write(Pipe[1], Problem.data(), Problem.size());
        ::_exit(0);
    }
    ::close(Pipe[1]);
    std::string Problem;
    char Buffer[512];
    for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Problem.append(Buffer, static_cast<size_t>(N));
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    EXPECT_EQ(Problem, "");
}
