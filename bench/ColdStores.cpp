#include "ColdStores.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Allocations.h"
#include "Library.h"
#include "Workload.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Batch {
    std::size_t Lines;   // per file
    std::size_t Stores;  // files, each with a store of its own
};

constexpr int Steps = 3;  // load, lookup, write
const char* const StepNames[Steps] = {"load (per store)", "lookup (per name)", "write (per name)"};
const Step StepKinds[Steps] = {Step::Load, Step::Lookup, Step::Replace};
// The names asked in upper case where the library ignores case, or as stored.
constexpr int Ways = 2;
const char* const WayNames[Ways] = {"", ", names as stored"};

struct Figures {
    std::vector<double> Seconds[Steps];    // one per round, for the whole batch
    std::vector<double> Processor[Steps];  // the same passes' processor time (this thread's)
    std::size_t Allocations[Steps] = {};   // of the last round
};

// The files live on tmpfs: nothing here is saved, and QSettings, which writes the changes it
// holds when a store is destroyed, then does not sync thousands of files between samples.
std::string FileDir() {
    const std::string Dir = "/dev/shm/korvel-cold-" + std::to_string(::getpid());
    std::filesystem::create_directories(Dir);
    return Dir;
}

Work MakeWork(std::size_t Lines, bool IgnoresCase) {
    Work W;
    W.Lines = Lines;
    W.Names = workload::Names(Lines);
    W.Asked = IgnoresCase ? workload::UpperNames(Lines) : W.Names;
    W.Values = workload::NewValues(Lines);
    // The stored values have the new values' lengths.
    for (const std::string& V : W.Values) W.ValueBytes += V.size();
    return W;
}

// The processor time this thread has had: a pass's time less the time it waited for a core.
double ThreadSeconds() {
    timespec T;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// One pass of one library over its stores, timed as a whole: every store loaded, or every name of
// every store looked up, or every name of every store written.
void RunPass(const Library& Lib, int S, const Work& W, const std::vector<std::string>& Paths,
             std::vector<std::unique_ptr<Store>>& Stores, Figures& F) {
    std::size_t Found = 0;
    const std::size_t AllocatedBefore = allocations::Count();
    const double ProcessorStart = ThreadSeconds();
    const auto Start = Clock::now();
    for (std::size_t K = 0; K < Paths.size(); ++K) {
        switch (StepKinds[S]) {
            case Step::Load:
                Stores[K] = Lib.Make();
                Stores[K]->Load(Paths[K]);
                break;
            case Step::Lookup:
                Found += Stores[K]->LookupEach(W);
                break;
            default:
                Stores[K]->ReplaceEach(W);
                break;
        }
    }
    F.Seconds[S].push_back(std::chrono::duration<double>(Clock::now() - Start).count());
    F.Processor[S].push_back(ThreadSeconds() - ProcessorStart);
    F.Allocations[S] = allocations::Count() - AllocatedBefore;
    if (StepKinds[S] == Step::Lookup && Found != W.ValueBytes * Paths.size())
        throw std::runtime_error(std::string(Lib.Name) + ": lookups did not find every value");
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

// The median over the rounds of a library's time over TParameter's in the same round.
double MedianRatio(const std::vector<double>& Times, const std::vector<double>& Base) {
    std::vector<double> Ratios;
    for (std::size_t R = 0; R < Times.size() && R < Base.size(); ++R)
        Ratios.push_back(Times[R] / Base[R]);
    return Median(Ratios);
}

std::string Cell(double Seconds, std::size_t Allocations, std::size_t Per) {
    char Buffer[64];
    const double Each = Seconds / static_cast<double>(Per);
    if (Each >= 1e-6)
        std::snprintf(Buffer, sizeof Buffer, "%.3g µs", Each * 1e6);
    else
        std::snprintf(Buffer, sizeof Buffer, "%.3g ns", Each * 1e9);
    std::string Out = Buffer;
    std::snprintf(Buffer, sizeof Buffer, " · %.3g allocations",
                  static_cast<double>(Allocations) / static_cast<double>(Per));
    return Out + Buffer;
}

}  // namespace

std::string ColdStoresReport(bool Quick) {
    const std::vector<Library>& Libs = Libraries();
    const std::vector<Batch> Batches = Quick ? std::vector<Batch>{{10, 5000}, {100, 500}}
                                             : std::vector<Batch>{{10, 20000}, {100, 2000}};
    const int Samples = Quick ? 3 : 7;
    const std::string Dir = FileDir();

    std::string Out =
        "Many small stores, each touched once: every file loaded into a store of its own, then "
        "every name of every store looked up (in upper case where the library ignores case; in the "
        "rows \"names as stored\" as stored, a whole run of its own), then every name of every "
        "store given a new value of the same length; each pass timed as a whole. In each of " +
        std::to_string(Samples) +
        " rounds every library's files are written first, then each step's passes run one "
        "library after another, so that a spell of load on the machine falls on every library "
        "alike; the time is the median of the rounds. Allocations: blocks taken from the heap by "
        "the pass, per store or per name. ×N: the median over the rounds of the library's time "
        "over TParameter's in the same round (above 1: slower); in brackets the same for the "
        "processor time the passes had (a pass that waited for a core on a busy machine does not "
        "count the wait there).\n\n| step | lines × stores |";
    for (const Library& L : Libs) Out += std::string(" ") + L.Name + " |";
    Out += "\n|---|---:|";
    for (std::size_t L = 0; L < Libs.size(); ++L) Out += "---|";
    Out += '\n';

    // Each batch's work lives on until the end: QSettings keeps its names converted by the work's
    // address.
    std::vector<std::unique_ptr<Work>> Works;
    for (const Batch& B : Batches) {
        const std::string File = workload::SettingsFile(B.Lines);
        Works.push_back(std::make_unique<Work>(MakeWork(B.Lines, true)));
        Works.push_back(std::make_unique<Work>(MakeWork(B.Lines, false)));
        const Work &Folding = *Works[Works.size() - 2], &AsStored = *Works.back();
        // Two workloads: names asked in upper case where the library ignores case, and names
        // asked as stored, each a whole sample of its own (load, lookups, writes).
        std::vector<std::vector<Figures>> Results(Ways, std::vector<Figures>(Libs.size()));
        std::vector<std::vector<std::string>> Paths(Libs.size(),
                                                    std::vector<std::string>(B.Stores));
        for (int Round = 0; Round < Samples; ++Round) {
            for (int Way = 0; Way < Ways; ++Way) {
                // Fresh files for every library, with new modification times, so that no library
                // finds one parsed.
                for (std::size_t L = 0; L < Libs.size(); ++L) {
                    for (std::size_t K = 0; K < B.Stores; ++K) {
                        Paths[L][K] = Dir + "/" + std::to_string(L) + "-" +
                                      std::to_string(B.Lines) + "-" + std::to_string(K) + ".ini";
                        workload::WriteFresh(Paths[L][K], File);
                    }
                }
                std::vector<std::vector<std::unique_ptr<Store>>> Stores(Libs.size());
                for (std::size_t L = 0; L < Libs.size(); ++L) {
                    Stores[L].resize(B.Stores);
                    const Work& W = Libs[L].IgnoresCase && Way == 0 ? Folding : AsStored;
                    if (Libs[L].Prepare) Libs[L].Prepare(W);
                }
                for (int S = 0; S < Steps; ++S) {
                    for (std::size_t L = 0; L < Libs.size(); ++L) {
                        if (!Libs[L].Can(StepKinds[S])) continue;
                        const Work& W = Libs[L].IgnoresCase && Way == 0 ? Folding : AsStored;
                        RunPass(Libs[L], S, W, Paths[L], Stores[L], Results[Way][L]);
                    }
                }
            }
        }
        for (int Way = 0; Way < Ways; ++Way) {
            for (int S = 0; S < Steps; ++S) {
                char Size[64];
                std::snprintf(Size, sizeof Size, "%zu × %zu", B.Lines, B.Stores);
                Out += std::string("| ") + StepNames[S] + WayNames[Way] + " | " + Size + " |";
                const std::size_t Per = S == 0 ? B.Stores : B.Stores * B.Lines;
                const std::vector<Figures>& R = Results[Way];
                for (std::size_t L = 0; L < Libs.size(); ++L) {
                    if (!Libs[L].Can(StepKinds[S])) {
                        Out += " — |";
                        continue;
                    }
                    const double T = Median(R[L].Seconds[S]);
                    Out.append(" ").append(Cell(T, R[L].Allocations[S], Per));
                    if (L > 0) {
                        char Ratio[64];
                        std::snprintf(Ratio, sizeof Ratio, " · **×%.2f** (processor ×%.2f)",
                                      MedianRatio(R[L].Seconds[S], R[0].Seconds[S]),
                                      MedianRatio(R[L].Processor[S], R[0].Processor[S]));
                        Out += Ratio;
                    }
                    Out += " |";
                }
                Out += '\n';
            }
        }
    }
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
    return Out;
}
