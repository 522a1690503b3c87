#include "ColdStores.h"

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
    std::vector<double> Seconds[Steps];   // one per sample, for the whole batch
    std::size_t Allocations[Steps] = {};  // of the last sample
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

// One sample of one library: every store loaded, then every name of every store looked up, then
// every name of every store written, each pass timed as a whole.
void RunSample(const Library& Lib, const Work& W, const std::vector<std::string>& Paths,
               Figures& F) {
    std::vector<std::unique_ptr<Store>> Stores(Paths.size());
    for (int S = 0; S < Steps; ++S) {
        if (!Lib.Can(StepKinds[S])) continue;
        std::size_t Found = 0;
        const std::size_t AllocatedBefore = allocations::Count();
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
        F.Allocations[S] = allocations::Count() - AllocatedBefore;
        if (StepKinds[S] == Step::Lookup && Found != W.ValueBytes * Paths.size())
            throw std::runtime_error(std::string(Lib.Name) + ": lookups did not find every value");
    }
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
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
        "store given a new value of the same length; each pass timed as a whole, libraries taking "
        "turns within each sample, median of " +
        std::to_string(Samples) +
        " samples. Allocations: blocks taken from the heap by the pass, per store or per name. ×N: "
        "the library's time over TParameter's (above 1: slower).\n\n| step | lines × stores |";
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
        std::vector<std::string> Paths(B.Stores);
        for (int Sample = 0; Sample < Samples; ++Sample) {
            for (int Way = 0; Way < Ways; ++Way) {
                for (std::size_t L = 0; L < Libs.size(); ++L) {
                    const Work& W = Libs[L].IgnoresCase && Way == 0 ? Folding : AsStored;
                    if (Libs[L].Prepare) Libs[L].Prepare(W);
                    // Fresh files with new modification times, so that no library finds one
                    // parsed.
                    for (std::size_t K = 0; K < B.Stores; ++K) {
                        Paths[K] =
                            Dir + "/" + std::to_string(B.Lines) + "-" + std::to_string(K) + ".ini";
                        workload::WriteFresh(Paths[K], File);
                    }
                    RunSample(Libs[L], W, Paths, Results[Way][L]);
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
                        char Ratio[32];
                        std::snprintf(Ratio, sizeof Ratio, " · **×%.2f**",
                                      T / Median(R[0].Seconds[S]));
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
