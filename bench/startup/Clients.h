// Clients: what the start-up benches share about the programs they start and
// the windows those programs map on an X display.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <vector>

namespace clients {

using Clock = std::chrono::steady_clock;
// How long a program may take to map its window or to end.
constexpr auto WaitLimit = std::chrono::seconds(30);

double Ms(Clock::duration D);
double Median(std::vector<double> V);

// Waits for Pid to end, at most Timeout; true when it did, with the moment
// in EndedAt when asked.
bool WaitExit(pid_t Pid, Clock::duration Timeout, Clock::time_point* EndedAt = nullptr);
// Ends Pid: asked first, killed when it does not go within 5 s.
void End(pid_t Pid);

// The top-level window of Pid (by its _NET_WM_PID, PidAtom) inside W: a
// frame of the window manager, or the window itself; 0 when there is none.
Window FindClient(Display* X, Atom PidAtom, Window W, pid_t Pid);

// The moment Pid's window became viewable, its window in Client. X must
// select SubstructureNotify on the root. A program that maps nothing within
// WaitLimit is ended and reported by an exception.
Clock::time_point WaitMapped(Display* X, Atom PidAtom, pid_t Pid, Window& Client);

}  // namespace clients
