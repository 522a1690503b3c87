// HeldFileWait: how long a save or a load waits for a file that another save,
// or another program, holds at that moment, the same on every system: five
// seconds in all at most, then it gives up and reports the file as one it
// cannot create or open.
//
// Five seconds is many times the longest save of a settings file (a durable
// save of 41 MB takes well under a second), and longer than a virus scanner
// or an indexer keeps a file it looks at; a program that holds the file longer
// is stuck, and the user is better told. It is also about the time Windows
// gives a program to answer the end of a session, so a save refused at the
// bound still shows its reason there.
#pragma once

#include <algorithm>
#include <chrono>

class HeldFileWait {
public:
    // The most one save or one load waits in all, over every file it tries.
    static constexpr std::chrono::milliseconds Bound{5000};

    // The pause before the next attempt, or zero once the bound is spent (the
    // caller then gives up). The first pauses are short, as a save that holds
    // the file usually ends within milliseconds; they double up to 50 ms, so
    // that a longer hold is not asked about busily. The pauses add up to the
    // bound exactly.
    std::chrono::milliseconds Next() {
        const std::chrono::milliseconds Pause = std::min(next_, Bound - waited_);
        waited_ += Pause;
        next_ = std::min(next_ * 2, Longest);
        return Pause;
    }

private:
    static constexpr std::chrono::milliseconds Longest{50};
    std::chrono::milliseconds waited_{0};
    std::chrono::milliseconds next_{1};
};
