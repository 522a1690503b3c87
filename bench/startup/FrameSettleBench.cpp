// How long the program's window takes to appear and then to reach its stored bounds exactly, on
// the X display of the environment (a desktop that desktops.py has started): for each run, the
// time from exec until the window is mapped, and from the map until its outer frame is where the
// settings file puts it and stays there.
//
//   korvel_frame_bench [--runs N] PROGRAM
//
// Before every run the prepared settings file is written beside PROGRAM (PROGRAM.ini). The frame
// is the client window's absolute geometry plus _NET_FRAME_EXTENTS, or the geometry of the window
// manager's frame window where no extents are published. Prints one line:
//   start_ms_median start_ms_max settle_ms_median settle_ms_max exact_runs runs
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../Workload.h"
#include "Clients.h"

namespace {

using clients::Clock;
using clients::End;
using clients::Median;
using clients::Ms;
using clients::WaitExit;
using clients::WaitLimit;
// Watched this long after the map: a frame exact by then and unchanged to the end is settled.
constexpr auto WatchTime = std::chrono::milliseconds(1500);
const long StoredBounds[4] = {193, 126, 465, 350};  // the bounds of workload::ProgramFile()

pid_t Spawn(const std::string& Program) {
    const pid_t Pid = ::fork();
    if (Pid < 0) throw std::runtime_error("fork failed");
    if (Pid == 0) {
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return Pid;
}

class Watcher {
public:
    Watcher() : x_(XOpenDisplay(nullptr)) {
        if (!x_) throw std::runtime_error("cannot open the display");
        pid_ = XInternAtom(x_, "_NET_WM_PID", False);
        extents_ = XInternAtom(x_, "_NET_FRAME_EXTENTS", False);
        protocols_ = XInternAtom(x_, "WM_PROTOCOLS", False);
        delete_ = XInternAtom(x_, "WM_DELETE_WINDOW", False);
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
        XSync(x_, False);
    }
    ~Watcher() { XCloseDisplay(x_); }

    struct Result {
        double StartMs;
        double SettleMs;
        bool Exact;
    };

    Result Run(const std::string& Program) {
        XSync(x_, False);
        while (XPending(x_)) {
            XEvent E;
            XNextEvent(x_, &E);
        }
        const auto Start = Clock::now();
        const pid_t Pid = Spawn(Program);
        Window Client = 0;
        const auto Mapped = clients::WaitMapped(x_, pid_, Pid, Client);
        // Every later change of the frame comes with an event on the client or the root.
        XSelectInput(x_, Client, StructureNotifyMask | PropertyChangeMask);
        std::optional<Clock::time_point> ExactSince;
        if (IsExact(Client)) ExactSince = Mapped;
        while (Clock::now() < Mapped + WatchTime) {
            while (XPending(x_)) {
                XEvent E;
                XNextEvent(x_, &E);
            }
            const bool Exact = IsExact(Client);
            if (Exact && !ExactSince) ExactSince = Clock::now();
            if (!Exact) ExactSince.reset();
            pollfd P{ConnectionNumber(x_), POLLIN, 0};
            ::poll(&P, 1, 2);
        }
        XEvent Close{};
        Close.xclient.type = ClientMessage;
        Close.xclient.window = Client;
        Close.xclient.message_type = protocols_;
        Close.xclient.format = 32;
        Close.xclient.data.l[0] = static_cast<long>(delete_);
        XSendEvent(x_, Client, False, NoEventMask, &Close);
        XFlush(x_);
        if (!WaitExit(Pid, WaitLimit)) {
            End(Pid);
            throw std::runtime_error("the program did not end");
        }
        return {Ms(Mapped - Start), ExactSince ? Ms(*ExactSince - Mapped) : -1, bool(ExactSince)};
    }

private:
    std::optional<long> Cardinal(Window W, Atom Property, long* Values, int N) {
        Atom Type;
        int Format;
        unsigned long Items, After;
        unsigned char* Data = nullptr;
        const bool Ok = XGetWindowProperty(x_, W, Property, 0, N, False, XA_CARDINAL, &Type,
                                           &Format, &Items, &After, &Data) == Success &&
                        Data && Format == 32 && Items == static_cast<unsigned long>(N);
        if (Ok) std::memcpy(Values, Data, sizeof(long) * N);
        if (Data) XFree(Data);
        return Ok ? std::optional<long>(Values[0]) : std::nullopt;
    }

    bool IsExact(Window Client) {
        XWindowAttributes A;
        Window Child;
        int X, Y;
        if (!XGetWindowAttributes(x_, Client, &A) ||
            !XTranslateCoordinates(x_, Client, A.root, 0, 0, &X, &Y, &Child))
            return false;
        long Frame[4];
        long E[4];  // left, right, top, bottom
        if (Cardinal(Client, extents_, E, 4)) {
            Frame[0] = X - E[0], Frame[1] = Y - E[2];
            Frame[2] = A.width + E[0] + E[1], Frame[3] = A.height + E[2] + E[3];
        } else {
            Window Top = Client, Root, Parent, *Children = nullptr;
            unsigned Count;
            while (XQueryTree(x_, Top, &Root, &Parent, &Children, &Count)) {
                if (Children) XFree(Children);
                if (Parent == Root || !Parent) break;
                Top = Parent;
            }
            XWindowAttributes F;
            if (!XGetWindowAttributes(x_, Top, &F) ||
                !XTranslateCoordinates(x_, Top, A.root, 0, 0, &X, &Y, &Child))
                return false;
            Frame[0] = X - F.border_width, Frame[1] = Y - F.border_width;
            Frame[2] = F.width + 2 * F.border_width, Frame[3] = F.height + 2 * F.border_width;
        }
        return std::equal(Frame, Frame + 4, StoredBounds);
    }

    Display* x_;
    Atom pid_, extents_, protocols_, delete_;
};

}  // namespace

int main(int argc, char** argv) {
    int Runs = 10;
    std::string Program;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--runs") == 0 && I + 1 < argc)
            Runs = std::stoi(argv[++I]);
        else
            Program = argv[I];
    }
    if (Program.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] PROGRAM\n", argv[0]);
        return 2;
    }
    try {
        Watcher W;
        std::vector<double> Start, Settle;
        int Exact = 0;
        // One run first, unmeasured, so that every measured run finds its files cached.
        for (int R = -1; R < Runs; ++R) {
            workload::WriteFile(Program + ".ini", workload::ProgramFile());
            const Watcher::Result Result = W.Run(Program);
            if (R < 0) continue;
            Start.push_back(Result.StartMs);
            if (Result.Exact) {
                ++Exact;
                Settle.push_back(Result.SettleMs);
            }
        }
        const double SettleMedian = Settle.empty() ? -1 : Median(Settle);
        const double SettleMax =
            Settle.empty() ? -1 : *std::max_element(Settle.begin(), Settle.end());
        std::printf("%.1f %.1f %.1f %.1f %d %d\n", Median(Start),
                    *std::max_element(Start.begin(), Start.end()), SettleMedian, SettleMax, Exact,
                    Runs);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "frame bench: %s\n", E.what());
        return 1;
    }
    return 0;
}
