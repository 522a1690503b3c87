/*
 * Timing and process helpers for the start-up benches. WaitExit waits for a child through a pidfd,
 * or by polling waitpid when no pidfd can be opened, and reaps it. End asks a process to stop,
 * then kills it. FindClient walks the window tree for the window whose _NET_WM_PID matches.
 * WaitMapped reads MapNotify events until that window is viewable.
 */
#include "Clients.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace clients {

double Ms(Clock::duration D) {
    return std::chrono::duration<double, std::milli>(D).count();
}

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    const std::size_t N = V.size();
    // With an even count, the two middle values are averaged: {1, 3, 4, 9} gives 3.5.
    return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

bool WaitExit(pid_t Pid, Clock::duration Timeout, Clock::time_point* EndedAt) {
    // The pidfd becomes readable when the process ends. When it cannot be opened, the loop below
    // polls every 200 µs instead.
    const int Fd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
    if (Fd >= 0) {
        pollfd P{Fd, POLLIN, 0};
        const int Ready = ::poll(&P, 1, static_cast<int>(Ms(Timeout)));
        // The time is recorded even when the wait timed out.
        if (EndedAt) *EndedAt = Clock::now();
        ::close(Fd);
        if (Ready <= 0) return false;
        ::waitpid(Pid, nullptr, 0);
        return true;
    }
    const auto Deadline = Clock::now() + Timeout;
    while (Clock::now() < Deadline) {
        if (::waitpid(Pid, nullptr, WNOHANG) == Pid) {
            if (EndedAt) *EndedAt = Clock::now();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void End(pid_t Pid) {
    // Signal 0 only tests whether the process exists. Pid values of 0 or less are rejected because
    // kill would then target a process group.
    if (Pid <= 0 || ::kill(Pid, 0) != 0) return;
    ::kill(Pid, SIGTERM);
    if (!WaitExit(Pid, std::chrono::seconds(5))) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
    }
}

Window FindClient(Display* X, Atom PidAtom, Window W, pid_t Pid) {
    Atom Type;
    int Format;
    unsigned long Items, After;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(X, W, PidAtom, 0, 1, False, XA_CARDINAL, &Type, &Format, &Items, &After,
                           &Data) == Success &&
        Data) {
        // Xlib returns format-32 items as C longs, so one long is read.
        const long Owner = *reinterpret_cast<long*>(Data);
        XFree(Data);
        if (Owner == Pid) return W;
    }
    Window Root, Parent, *Children = nullptr;
    unsigned Count = 0;
    Window Found = 0;
    if (XQueryTree(X, W, &Root, &Parent, &Children, &Count)) {
        // Depth-first search that stops at the first window owned by Pid.
        for (unsigned I = 0; I < Count && !Found; ++I)
            Found = FindClient(X, PidAtom, Children[I], Pid);
        if (Children) XFree(Children);
    }
    return Found;
}

Clock::time_point WaitMapped(Display* X, Atom PidAtom, pid_t Pid, Window& Client) {
    const auto Viewable = [X](Window W) {
        XWindowAttributes A;
        return XGetWindowAttributes(X, W, &A) && A.map_state == IsViewable;
    };
    const auto Deadline = Clock::now() + WaitLimit;
    while (Clock::now() < Deadline) {
        while (XPending(X)) {
            XEvent E;
            XNextEvent(X, &E);
            if (E.type != MapNotify) continue;
            const auto At = Clock::now();
            // A Client the caller already knows skips the search, and only its viewability is
            // checked.
            if (!Client) {
                Client = FindClient(X, PidAtom, E.xmap.window, Pid);
                if (!Client) continue;
                // The frame may be mapped before the window inside it: then wait for that one.
                XSelectInput(X, Client, StructureNotifyMask);
            }
            if (Viewable(Client)) return At;
        }
        // Waits at most 100 ms for more events, so the deadline is checked often.
        pollfd P{ConnectionNumber(X), POLLIN, 0};
        ::poll(&P, 1, 100);
    }
    // Ends the program first, so it does not outlive the bench.
    End(Pid);
    throw std::runtime_error("no window of the program was mapped");
}

}  // namespace clients
