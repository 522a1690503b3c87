// Faults: some of the host's system calls replaced for one test, on either system (PosixCalls or
// WindowsCalls, the table the host's own save and load go through); the real ones come back after
// it. The pause between a save's attempts only counts, so that a test of the bound takes no time.
// FaultFolder: the folder such a test saves and loads in, a former file and newer lines.
#pragma once

#include <string>
#include <type_traits>

#include "HeldFileWait.h"
#include "Reliability.h"
#ifdef _WIN32
#include "WindowsCalls.h"
#else
#include "PosixCalls.h"
#endif

namespace reliability {

// The host's table of calls: PosixCalls or WindowsCalls.
using HostCalls = std::remove_reference_t<decltype(SystemCalls())>;

class Faults {
public:
    Faults() {
        Calls = 0;
        Pauses = 0;
        Waited = 0;
        SystemCalls().Pause = [](auto Milliseconds) {
            ++Pauses;
            Waited += Milliseconds;
        };
    }
    ~Faults() { SystemCalls() = HostCalls::Real(); }
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;

    HostCalls& Use() { return SystemCalls(); }
    static inline int Calls = 0;    // how often the replaced call ran
    static inline int Pauses = 0;   // how often the host waited to try again
    static inline long Waited = 0;  // for how many milliseconds in all

    // Whether the host waited as a case expects: Pauses tries after the first,
    // or WholeBound: as many as add up to the bound.
    static constexpr int WholeBound = -1;
    static testing::AssertionResult WaitedAsExpected(int Expected) {
        if (Expected == WholeBound ? Waited == HeldFileWait::Bound.count() : Pauses == Expected)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << Pauses << " pauses, " << Waited << " ms";
    }
};

// What Do (a save or a load) raises while Install has replaced some of the host's calls; the real
// ones are back when it returns, and Faults' counts tell what the replaced ones saw.
template <typename Replace, typename Call>
model::Outcome WithFaults(Replace&& Install, Call&& Do) {
    Faults F;
    Install(F.Use());
    return Outcome(Do);
}

// A settings file holding Former, and a component holding Newer, the longer list: a save or a load
// made to fail must leave each as it was.
class FaultFolder : public SettingsFolder {
protected:
    static inline const model::Lines Former = {"Left=1", "Top=2"};
    static inline const model::Lines Newer = {"header", "Left=10", "Top=20", "Width=300"};

    void SetUp() override {
        SettingsFolder::SetUp();
        Dir.Write("tool.ini", model::WriteLines(Former));
        Fill(Newer);
    }
    template <typename Replace>
    model::Outcome SaveWith(Replace&& Install) {
        return WithFaults(Install, [&] { P.Save(); });
    }
    template <typename Replace>
    model::Outcome LoadWith(Replace&& Install) {
        return WithFaults(Install, [&] { P.Load(); });
    }
    // What the file holds after a save that gives Expected: the newer lines when it succeeds, the
    // former ones when it fails.
    static std::string AfterSave(const model::Outcome& Expected) {
        return model::WriteLines(Expected.Error.empty() ? Newer : Former);
    }
};

}  // namespace reliability
