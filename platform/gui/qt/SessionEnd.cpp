#include "SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

int WakeFds[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only wakes the event loop: writing to a socket is safe in a
// signal handler, and a full socket means a wake-up is already pending.
void OnSignal(int) {
    const int Saved = errno;
    const char Byte = 1;
    [[maybe_unused]] ssize_t N = ::write(WakeFds[0], &Byte, 1);
    errno = Saved;
}

}  // namespace

TSessionEnd::TSessionEnd(std::function<void()> OnEnd) : onEnd_(std::move(OnEnd)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, WakeFds) != 0) return;
    notifier_ = new QSocketNotifier(WakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char Buffer[64];
        while (::read(WakeFds[1], Buffer, sizeof Buffer) > 0) {
        }
        if (onEnd_) onEnd_();
    });
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int S : Signals) {
        // A signal ignored from the start (nohup, a background job) stays
        // ignored, as the user who started us asked.
        struct sigaction Former {};
        if (::sigaction(S, nullptr, &Former) == 0 && Former.sa_handler == SIG_IGN) continue;
        ::sigaction(S, &Action, nullptr);
        installed_.push_back(S);
    }
}

TSessionEnd::~TSessionEnd() {
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    for (int S : installed_) ::sigaction(S, &Default, nullptr);
    delete notifier_;
    for (int& Fd : WakeFds) {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
    }
}
