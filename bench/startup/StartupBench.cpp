// Start-up and close timings of programs on a private X server: for each program, over several
// runs, the time from exec until its main window is mapped and the time from the close request
// (WM_DELETE_WINDOW, as the title bar's close button sends it) until the process has ended; and
// once per program, what it does while it sits idle.
//
//   korvel_startup_bench [--runs N] PROGRAM...
//
// A PROGRAM ending in .exe is a Windows program and runs under wine, in the prefix WINEPREFIX
// names; wine's process keeps the id it was started with, which its window carries.
//
// Starts Xvfb (on a display it picks itself) and openbox, and ends both, by their process ids.
// Before every run the prepared settings file is written beside each program (PROGRAM.ini), so
// every run starts from the same file; a program that does not read it is not affected.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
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

// Forks and runs Args through a PATH lookup, under Display when one is given. Clearing
// WAYLAND_DISPLAY, QT_QPA_PLATFORM and SESSION_MANAGER leaves DISPLAY as the child's only way to a
// display. If exec fails, the child exits with 127.
pid_t Spawn(const std::vector<std::string>& Args, const std::string& Display, int KeepFd = -1) {
    const pid_t Pid = ::fork();
    if (Pid < 0) throw std::runtime_error("fork failed");
    if (Pid == 0) {
        if (!Display.empty()) ::setenv("DISPLAY", Display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("SESSION_MANAGER");
        // With KeepFd given, the child's descriptors are left as they are, so the inherited pipe
        // end named on Xvfb's command line stays open; otherwise output goes to /dev/null.
        if (KeepFd < 0) {
            const int Null = ::open("/dev/null", O_WRONLY);
            ::dup2(Null, 1);
            ::dup2(Null, 2);
        }
        std::vector<char*> Argv;
        // The c_str pointers stay valid because Args lives on in the child until exec replaces it.
        for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
        Argv.push_back(nullptr);
        ::execvp(Argv[0], Argv.data());
        ::_exit(127);
    }
    return Pid;
}

// Xvfb and openbox, ended by their ids when this goes.
class Desktop {
public:
    Desktop() {
        int Pipe[2];
        if (::pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
        // Xvfb writes the display number it chose, ended by a newline, to the write end named by
        // -displayfd. The parent closes its own copy so that a read sees end of file if Xvfb dies
        // before writing.
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0",
                       "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                      "", Pipe[1]);
        ::close(Pipe[1]);
        std::string Number;
        char C;
        pollfd P{Pipe[0], POLLIN, 0};
        // Each byte is awaited for at most WaitLimit. A timeout, end of file or the newline ends
        // the loop, so "1\n" gives the name ":1".
        while (::poll(&P, 1, static_cast<int>(Ms(WaitLimit))) > 0 && ::read(Pipe[0], &C, 1) == 1 &&
               C != '\n')
            Number += C;
        ::close(Pipe[0]);
        if (Number.empty()) throw std::runtime_error("Xvfb did not report its display");
        name_ = ":" + Number;
        display_ = XOpenDisplay(name_.c_str());
        if (!display_) throw std::runtime_error("cannot open " + name_);
        wm_ = Spawn({"openbox"}, name_);
        // A window manager sets _NET_SUPPORTING_WM_CHECK on the root window. Polling for it every
        // 20 ms, up to WaitLimit, means the first measured window is mapped under a running
        // openbox.
        const Atom Check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        const auto Deadline = Clock::now() + WaitLimit;
        while (!HasProperty(DefaultRootWindow(display_), Check)) {
            if (Clock::now() > Deadline) throw std::runtime_error("openbox did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The connection is closed first, then openbox and then Xvfb are ended.
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
        End(wm_);
        End(xvfb_);
    }
    Display* X() const { return display_; }
    const std::string& Name() const { return name_; }

    // Asks for at most one item. A missing property comes back with type None, so any stored
    // value, even an empty one, counts.
    bool HasProperty(Window W, Atom Property) const {
        Atom Type;
        int Format;
        unsigned long Items, After;
        unsigned char* Data = nullptr;
        const bool Has = XGetWindowProperty(display_, W, Property, 0, 1, False, AnyPropertyType,
                                            &Type, &Format, &Items, &After, &Data) == Success &&
                         Type != None;
        if (Data) XFree(Data);
        return Has;
    }

private:
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// One run's timings in milliseconds: exec to mapping, and close request to process end.
struct Run {
    double StartMs;
    double CloseMs;
};

struct Idle {
    // -1 in both fields means not measured; only round 0 of the measured runs fills them.
    double CpuMs = -1;
    long Switches = -1;
};

// Parses the value after the first line that starts with Field; stol skips the tab after the
// label. Returns -1 when the file or the line is missing.
long ProcField(pid_t Pid, const char* File, const char* Field) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/" + File);
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind(Field, 0) == 0) return std::stol(Line.substr(std::strlen(Field)));
    return -1;
}

double CpuMs(pid_t Pid) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
    std::string Stat((std::istreambuf_iterator<char>(In)), {});
    // The command name sits in parentheses and may itself hold spaces or ')', so parsing starts
    // two characters after the last ')', at field 3. Fields 3–13 are skipped, and 14 and 15 are
    // user and system ticks: at 100 ticks per second, 37 ticks give 370 ms.
    std::istringstream Fields(Stat.substr(Stat.rfind(')') + 2));
    std::string Skip;
    for (int I = 3; I < 14; ++I) Fields >> Skip;
    long UserTicks = 0, SystemTicks = 0;
    Fields >> UserTicks >> SystemTicks;
    return (UserTicks + SystemTicks) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class Session {
public:
    explicit Session(Desktop& D) : d_(D), x_(D.X()) {
        pidAtom_ = XInternAtom(x_, "_NET_WM_PID", False);
        protocols_ = XInternAtom(x_, "WM_PROTOCOLS", False);
        delete_ = XInternAtom(x_, "WM_DELETE_WINDOW", False);
        // Selects structure events on the root, so creation and mapping of its children are
        // reported on this connection; XSync makes the selection take effect before any program
        // starts.
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
        XSync(x_, False);
    }

    Run Measure(const std::string& Program, Idle* IdleOut) {
        // Events left from earlier runs are dropped, so none can be taken for this run's window.
        DrainEvents();
        // Taken before the fork, so the start-up time includes forking and, for .exe programs,
        // wine's own start.
        const auto Start = Clock::now();
        const bool Windows =
            Program.size() > 4 && Program.compare(Program.size() - 4, 4, ".exe") == 0;
        const pid_t Pid = Spawn(
            Windows ? std::vector<std::string>{"wine", Program} : std::vector<std::string>{Program},
            d_.Name());
        Window Client = 0;
        const auto Mapped = clients::WaitMapped(x_, pidAtom_, Pid, Client);
        // Idle use is measured while the window stays open, between the two timings, so it counts
        // in neither.
        if (IdleOut) *IdleOut = MeasureIdle(Pid);
        // This is the ICCCM close request: WM_PROTOCOLS with WM_DELETE_WINDOW in data.l[0] and a
        // timestamp in data.l[1]. With no event mask, it goes to the client that created the
        // window.
        XEvent Close{};
        Close.xclient.type = ClientMessage;
        Close.xclient.window = Client;
        Close.xclient.message_type = protocols_;
        Close.xclient.format = 32;
        Close.xclient.data.l[0] = static_cast<long>(delete_);
        Close.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, Client, False, NoEventMask, &Close);
        XFlush(x_);
        // Taken after XFlush, once the request has left this process.
        const auto Asked = Clock::now();
        Clock::time_point Ended;
        // A program still running after WaitLimit is ended, so it cannot carry into the next run,
        // and the bench stops.
        if (!WaitExit(Pid, WaitLimit, &Ended)) {
            End(Pid);
            throw std::runtime_error(Program + " did not end after the close request");
        }
        return {Ms(Mapped - Start), Ms(Ended - Asked)};
    }

private:
    void DrainEvents() {
        XSync(x_, False);
        while (XPending(x_)) {
            XEvent E;
            XNextEvent(x_, &E);
        }
    }

    Idle MeasureIdle(pid_t Pid) {
        // 500 ms lets start-up work settle. Over the next 3 s, CPU time and the sum of both kinds
        // of context switch are sampled at each end, and the differences are returned.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double Cpu0 = CpuMs(Pid);
        const long Sw0 = ProcField(Pid, "status", "voluntary_ctxt_switches:") +
                         ProcField(Pid, "status", "nonvoluntary_ctxt_switches:");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double Cpu1 = CpuMs(Pid);
        const long Sw1 = ProcField(Pid, "status", "voluntary_ctxt_switches:") +
                         ProcField(Pid, "status", "nonvoluntary_ctxt_switches:");
        return {Cpu1 - Cpu0, Sw1 - Sw0};
    }

    Desktop& d_;
    Display* x_;
    Atom pidAtom_, protocols_, delete_;
};

std::string BaseName(const std::string& Path) {
    // Gives the whole path when there is no '/', since npos + 1 wraps to 0.
    return Path.substr(Path.rfind('/') + 1);
}

void PrepareSettings(const std::string& Program) {
    std::string Ini = Program;
    const std::size_t Slash = Ini.rfind('/');
    const std::size_t Dot = Ini.rfind('.');
    // Drops the extension only when the last dot follows the last slash, so "bin/Korvel.exe" gives
    // "bin/Korvel.ini" and "a.d/tool" gives "a.d/tool.ini".
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash)) Ini.resize(Dot);
    workload::WriteFile(Ini + ".ini", workload::ProgramFile());
}

}  // namespace

int main(int argc, char** argv) {
    int Runs = 15;
    std::vector<std::string> Programs;
    // A trailing --runs with no value is taken as a program, like any other argument.
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--runs") == 0 && I + 1 < argc)
            Runs = std::stoi(argv[++I]);
        else
            Programs.push_back(argv[I]);
    }
    if (Programs.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] PROGRAM...\n", argv[0]);
        return 2;
    }
    try {
        Desktop D;
        Session S(D);
        std::vector<std::vector<Run>> Results(Programs.size());
        std::vector<Idle> Idles(Programs.size());
        // One run of each first, unmeasured, so that every measured run finds its files cached.
        for (const std::string& P : Programs) {
            PrepareSettings(P);
            S.Measure(P, nullptr);
        }
        // Runs are interleaved, each program once per round, so slow drift of the machine falls on
        // all programs alike.
        for (int R = 0; R < Runs; ++R) {
            for (std::size_t P = 0; P < Programs.size(); ++P) {
                PrepareSettings(Programs[P]);
                Results[P].push_back(S.Measure(Programs[P], R == 0 ? &Idles[P] : nullptr));
            }
        }
        std::printf(
            "| program | exec → window mapped, median (min–max) "
            "| close request → process ended, median (min–max) "
            "| idle 3 s: CPU, context switches |\n"
            "|---|---:|---:|---:|\n");
        std::vector<double> StartMedians;
        for (std::size_t P = 0; P < Programs.size(); ++P) {
            std::vector<double> Start, Close;
            for (const Run& Run : Results[P]) {
                Start.push_back(Run.StartMs);
                Close.push_back(Run.CloseMs);
            }
            StartMedians.push_back(Median(Start));
            std::printf("| %s | %.1f ms (%.1f–%.1f) | %.1f ms (%.1f–%.1f) | %.0f ms, %ld |\n",
                        BaseName(Programs[P]).c_str(), Median(Start),
                        *std::min_element(Start.begin(), Start.end()),
                        *std::max_element(Start.begin(), Start.end()), Median(Close),
                        *std::min_element(Close.begin(), Close.end()),
                        *std::max_element(Close.begin(), Close.end()), Idles[P].CpuMs,
                        Idles[P].Switches);
        }
        std::printf("\n%d runs of each, interleaved, after one unmeasured run of each.\n", Runs);
        // Each ratio divides the first program's median by another's: 300 ms over 150 ms prints
        // 2.00.
        for (std::size_t P = 1; P < Programs.size(); ++P)
            std::printf("Start-up of %s over %s (medians): %.2f\n", BaseName(Programs[0]).c_str(),
                        BaseName(Programs[P]).c_str(), StartMedians[0] / StartMedians[P]);
    } catch (const std::exception& E) {
        // Desktop has already ended Xvfb and openbox by now, because D goes out of scope as the
        // exception leaves the try block; usage errors return 2 instead.
        std::fprintf(stderr, "startup bench: %s\n", E.what());
        return 1;
    }
    return 0;
}
