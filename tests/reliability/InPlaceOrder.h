// InPlaceOrder: the table of writing in place that both systems run, where the folder takes no new
// file. The file is never emptied: a longer file gets its size before its bytes, a shorter one its
// bytes and a zero byte before its size, and a file of many pieces is written over from its start
// with its size set last. Each case names a former file, the newer lines, the system's calls made
// to fail, what the save returns, the bytes it leaves, and what a load of those bytes gives. The
// saves that succeed, and the steps every system has, are here once; each system adds the steps
// only its own calls have.
#pragma once

#include <initializer_list>
#include <string>

#include "Faults.h"
#include "InPlaceFiles.h"
#include "Reliability.h"

namespace reliability {

struct InPlaceCase {
    const char* Name;
    const model::Lines& Former;
    const model::Lines& Newer;
    void (*Install)(HostCalls&);  // the calls made to fail; nullptr: none
    model::Outcome Expected;
    std::string After;    // the file's bytes afterwards
    model::Lines Loaded;  // what a load then gives; empty: a mixture, which is not loaded
};

// The system's calls made to fail at the steps that writing in place has on every system.
struct InPlaceSteps {
    void (*RefuseNewFile)(HostCalls&);  // the folder takes no new file: the save writes in place
    void (*WriteFails)(HostCalls&);     // the bytes cannot be written
    void (*FlushFails)(HostCalls&);     // the flush before the size is set
    void (*SetSizeFails)(HostCalls&);   // the file's size cannot be set
};

class InPlaceOrder : public SettingsFolder, protected InPlaceFiles {
protected:
    // Every case of the table, with Steps' calls, and Own, the system's own cases.
    void Check(const InPlaceSteps& Steps, std::initializer_list<InPlaceCase> Own) {
        const InPlaceCase Shared[] = {
            {"longer", Short, Long, nullptr, model::Ok(), Bytes(Long), Long},
            {"shorter", Long, Short, nullptr, model::Ok(), Bytes(Short), Short},
            {"same size", Short, Same, nullptr, model::Ok(), Bytes(Same), Same},
            {"longer, its bytes cannot be written: the former size is set back", Short, Long,
             Steps.WriteFails, model::WriteFailed(), Bytes(Short), Short},
            {"shorter, its bytes cannot be written", Long, Short, Steps.WriteFails,
             model::WriteFailed(), Bytes(Long), Long},
            {"shorter, the flush before its size fails: it reads up to the zero byte", Long, Short,
             Steps.FlushFails, model::WriteFailed(), Marked, Short},
            {"shorter, its size cannot be set: it reads up to the zero byte", Long, Short,
             Steps.SetSizeFails, model::WriteFailed(), Marked, Short},
            {"many pieces over a larger file", Larger, Large, nullptr, model::Ok(), Bytes(Large),
             Large},
            {"many pieces over a smaller file", Short, Larger, nullptr, model::Ok(), Bytes(Larger),
             Larger},
            {"many pieces over a larger file, its size cannot be set",
             Larger,
             Large,
             Steps.SetSizeFails,
             model::WriteFailed(),
             LargeOverLarger,
             {}},
        };
        for (const InPlaceCase& C : Shared) CheckOne(Steps, C);
        for (const InPlaceCase& C : Own) CheckOne(Steps, C);
    }

private:
    void CheckOne(const InPlaceSteps& Steps, const InPlaceCase& C) {
        Dir.Write("tool.ini", Bytes(C.Former));
        Fill(C.Newer);
        const model::Outcome Got = WithFaults(
            [&](HostCalls& Calls) {
                Steps.RefuseNewFile(Calls);
                if (C.Install) C.Install(Calls);
            },
            [&] { P.Save(); });
        EXPECT_EQ(Got, C.Expected) << C.Name;
        const std::string After = Dir.Read("tool.ini");
        EXPECT_TRUE(After == C.After)
            << C.Name << ": " << After.size() << " bytes, expected " << C.After.size();
        EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << C.Name;
        if (C.Loaded.empty()) return;  // a mixture: what writing in place cannot avoid
        TParameter Q(nullptr);
        Q.SetDir(Dir.Path());
        Q.SetFileName("tool.ini");
        Q.Load();
        EXPECT_TRUE(LinesOf(Q) == C.Loaded) << C.Name;
    }
};

}  // namespace reliability
