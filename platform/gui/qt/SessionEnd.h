// SessionEnd: turns the signals with which a Linux session or terminal ends a
// program (SIGTERM, SIGHUP, SIGINT) into a call on the event loop's thread.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

class TSessionEnd : public QObject {
public:
    // Installs the signal handlers; OnEnd runs in the event loop for each
    // signal that arrives. Only one may exist at a time.
    explicit TSessionEnd(std::function<void()> OnEnd);
    ~TSessionEnd() override;

private:
    std::function<void()> onEnd_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<int> installed_;
};
