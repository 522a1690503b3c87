// The settings comparison: TParameter beside SimpleIni, inih and QSettings, the same work through
// each in one run, printed as one table (Report.h).
//
//   korvel_settings_bench [--quick] [--plot-data FILE] [benchmark flags]
//   korvel_settings_bench --edits [--quick]   (the edits between lookups alone)
//   korvel_settings_bench --cold [--quick]    (many small stores, each touched once, alone)
//   korvel_settings_bench --fresh [--quick] [--only LIBRARY]   (loads of 1,000,000 lines in
//       fresh, used and warm processes, beside the floor that fresh memory sets)
//   korvel_settings_bench --peak-memory LIBRARY FILE   (used by the table for its memory column)
//   korvel_settings_bench --loads LIBRARY FILE   (used by the table of loads in a fresh process)
//
// Names are looked up twice over: in upper case where the library ignores case ("lookup"), and as
// stored ("lookup-as-stored"), as a program usually asks for the names it wrote.
//
// Every sample starts from fresh stores prepared untimed: a step is timed on its own, starting from
// what the step before it leaves (load; lookups on a loaded store; replacements on a store whose
// names were looked up; a save of a store whose values were replaced). Small files are batched so
// that one sample lasts long enough to time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <stdexcept>

#include "ColdStores.h"
#include "EditBench.h"
#include "Library.h"
#include "Report.h"
#include "Workload.h"

const std::vector<Library>& Libraries() {
    static const std::vector<Library> All{TParameterLibrary(), SimpleIniLibrary(),
                                          InihParserLibrary(), InihReaderLibrary(),
                                          QSettingsLibrary()};
    return All;
}

namespace {

struct Size {
    std::size_t Lines;
    std::size_t Batch;  // stores per sample
    int Samples;        // the median of these is reported
};

const std::vector<Size> FullSizes{{10, 200, 15}, {1000, 4, 15}, {100000, 1, 5}, {1000000, 1, 3}};
const std::vector<Size> QuickSizes{{10, 50, 5}, {1000, 2, 5}, {100000, 1, 3}};

struct Case {
    Work W;
    std::string Input;  // the file's bytes
};

Work ProgramWork() {
    Work W;
    W.Lines = 7;
    W.Names = workload::ProgramNames();
    W.Asked = W.Names;  // the program asks for its names as it writes them
    W.Values = workload::ProgramValues();
    return W;
}

Case MakeCase(std::size_t Lines, bool IgnoresCase) {
    Case C;
    C.W.Lines = Lines;
    C.W.Names = workload::Names(Lines);
    C.W.Asked = IgnoresCase ? workload::UpperNames(Lines) : C.W.Names;
    C.W.Values = workload::NewValues(Lines);
    C.Input = workload::SettingsFile(Lines);
    for (std::size_t At = 0; At < C.Input.size();) {
        const std::size_t Eq = C.Input.find('=', At);
        const std::size_t End = C.Input.find('\r', Eq);
        C.W.ValueBytes += End - Eq - 1;
        At = End + 2;
    }
    return C;
}

void RunStep(benchmark::State& State, const Library& Lib, Step S, const Case& C,
             std::size_t Batch) {
    const std::string Stem = std::string(Lib.Name).substr(0, 4) + "-" + std::to_string(C.W.Lines);
    for (auto _ : State) {
        std::vector<std::string> Paths;
        for (std::size_t K = 0; K < Batch; ++K)
            Paths.push_back(workload::FreshCopy(C.Input, Stem + "-" + std::to_string(K) + ".ini"));
        // A save starts with the disk quiet, not flushing the copies just written for it.
        if (S == Step::Save || S == Step::SaveNoSync || S == Step::Cycle) ::sync();
        std::vector<std::unique_ptr<Store>> Stores(Batch);
        const bool Lookup = S == Step::Lookup || S == Step::LookupAsStored;
        if (S != Step::Load && S != Step::Cycle) {
            for (std::size_t K = 0; K < Batch; ++K) {
                Stores[K] = Lib.Make();
                Stores[K]->Load(Paths[K]);
                if (!Lookup && Lib.Can(Step::Lookup)) Stores[K]->LookupEach(C.W);
                if (S == Step::Save || S == Step::SaveNoSync) Stores[K]->ReplaceEach(C.W);
            }
        }
        std::size_t Found = 0;
        const auto Start = std::chrono::steady_clock::now();
        for (std::size_t K = 0; K < Batch; ++K) {
            switch (S) {
                case Step::Load:
                    Stores[K] = Lib.Make();
                    Stores[K]->Load(Paths[K]);
                    break;
                case Step::Lookup:
                case Step::LookupAsStored:
                    Found += Stores[K]->LookupEach(C.W);
                    break;
                case Step::Replace:
                    Stores[K]->ReplaceEach(C.W);
                    break;
                case Step::Save:
                    Stores[K]->Save(true);
                    break;
                case Step::SaveNoSync:
                    Stores[K]->Save(false);
                    break;
                case Step::Cycle: {
                    auto One = Lib.Make();
                    One->Load(Paths[K]);
                    Found += One->LookupEach(C.W);
                    One->ReplaceEach(C.W);
                    One->Save(true);
                    break;
                }
            }
        }
        const auto Stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Found);
        State.SetIterationTime(std::chrono::duration<double>(Stop - Start).count() /
                               static_cast<double>(Batch));
        if (Lookup && Found != C.W.ValueBytes * Batch) {
            State.SkipWithError("lookups did not find every value");
            break;
        }
    }
}

// What the disk alone asks of a durable replacement of the file: the same bytes, already in
// memory, written beside it in one write, flushed, renamed over it, and the folder flushed.
void ReplaceDurably(const std::string& Bytes, const std::string& Path) {
    const std::string Temp = Path + ".tmp";
    const int F = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (F < 0 || ::write(F, Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size()) ||
        ::fsync(F) != 0 || ::close(F) != 0 || ::rename(Temp.c_str(), Path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + Path);
    const int Dir = ::open(workload::ScratchDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir < 0 || ::fsync(Dir) != 0 || ::close(Dir) != 0)
        throw std::runtime_error("cannot flush the folder");
}

void RunDiskFloor(benchmark::State& State, const Case& C) {
    const std::string Path =
        workload::ScratchDir() + "/floor-" + std::to_string(C.W.Lines) + ".ini";
    for (auto _ : State) {
        workload::FreshCopy(C.Input, "floor-" + std::to_string(C.W.Lines) + ".ini");
        ::sync();
        const auto Start = std::chrono::steady_clock::now();
        ReplaceDurably(C.Input, Path);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
}

// The peak resident size of this process, and its present one, in kB.
long StatusKb(const char* Field) {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind(Field, 0) == 0) return std::stol(Line.substr(std::strlen(Field)));
    return -1;
}

int PeakMemoryChild(std::size_t LibraryIndex, const std::string& File) {
    const Library& Lib = Libraries().at(LibraryIndex);
    const long Before = StatusKb("VmRSS:");
    auto S = Lib.Make();
    S->Load(File);
    std::printf("%ld\n", StatusKb("VmHWM:") - Before);
    return 0;
}

long MeasurePeakMemory(std::size_t LibraryIndex, const std::string& File) {
    const std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string Command =
        "'" + Self + "' --peak-memory " + std::to_string(LibraryIndex) + " '" + File + "'";
    FILE* Child = ::popen(Command.c_str(), "r");
    if (!Child) return -1;
    long Kb = -1;
    if (std::fscanf(Child, "%ld", &Kb) != 1) Kb = -1;
    return ::pclose(Child) == 0 ? Kb : -1;
}

// Loads in a fresh process: the first load, the one a program pays, and the loads after it in the
// same process, each by a new store (the one before destroyed first); then loads in a process that
// has worked a while: before each, a map of a million short strings built and dropped, as a program
// may have done before it reads its settings (untimed), each followed by the floor that fresh
// memory sets: the same bytes read into a block this process never touched (mapped anew, with the
// same large-page hint the library gives); then warm loads, into memory that earlier loads already
// touched: the heap is told to keep every block it frees (no block of its own mapping, nothing
// given back to the system), one load fills it, and each load after it finds its buffers in pages
// already there. Warm loads come last, as that setting holds for the rest of the process. In
// seconds, on one line: the loads, the used loads, the floors, the warm loads.
constexpr int LoadsPerProcess = 4;
constexpr int UsedLoadsPerProcess = 3;
constexpr int FloorsPerProcess = 3;
constexpr int WarmLoadsPerProcess = 3;

void UseTheHeap() {
    std::map<std::string, std::string> Used;
    char Name[32];
    for (int I = 0; I < 1000000; ++I) {
        std::snprintf(Name, sizeof Name, "Entry%07d", I);
        Used.emplace(Name, std::string(Name) + "_abcdefghijklmnopq");
    }
}

double FreshFloor(const std::string& File) {
    constexpr std::size_t LargePage = std::size_t{2} << 20;
    const auto Start = std::chrono::steady_clock::now();
    const int F = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat St;
    if (F < 0 || ::fstat(F, &St) != 0) throw std::runtime_error("cannot open " + File);
    const std::size_t Size = static_cast<std::size_t>(St.st_size);
    const std::size_t Mapped = Size + 2 * LargePage;
    void* const Map =
        ::mmap(nullptr, Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Map == MAP_FAILED) throw std::runtime_error("cannot map a block");
    char* const Block = reinterpret_cast<char*>(
        (reinterpret_cast<std::uintptr_t>(Map) + LargePage - 1) & ~std::uintptr_t{LargePage - 1});
    ::madvise(Block, (Size + LargePage - 1) & ~(LargePage - 1), MADV_HUGEPAGE);
    std::size_t Have = 0;
    for (;;) {
        const ssize_t N = ::read(F, Block + Have, Size + 1 - Have);
        if (N < 0) throw std::runtime_error("cannot read " + File);
        Have += static_cast<std::size_t>(N);
        if (N == 0 || Have >= Size) break;
    }
    ::close(F);
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (Have != Size) throw std::runtime_error("short read of " + File);
    ::munmap(Map, Mapped);
    return Seconds;
}

int LoadsChild(std::size_t LibraryIndex, const std::string& File) {
    const Library& Lib = Libraries().at(LibraryIndex);
    auto Timed = [&] {
        const auto Start = std::chrono::steady_clock::now();
        auto S = Lib.Make();
        S->Load(File);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    };
    for (int K = 0; K < LoadsPerProcess; ++K) std::printf("%.9f ", Timed());
    static_assert(UsedLoadsPerProcess == FloorsPerProcess);
    double Floors[FloorsPerProcess];
    for (int K = 0; K < UsedLoadsPerProcess; ++K) {
        UseTheHeap();
        std::printf("%.9f ", Timed());
        Floors[K] = FreshFloor(File);
    }
    for (const double Floor : Floors) std::printf("%.9f ", Floor);
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    Lib.Make()->Load(File);
    for (int K = 0; K < WarmLoadsPerProcess; ++K) std::printf("%.9f ", Timed());
    std::printf("\n");
    return 0;
}

struct FreshLoads {
    double First = -1, Later = -1, Used = -1, Floor = -1, Warm = -1;  // medians, in seconds
    // Medians over the processes of each process's own ratio of its loads' medians: the loads of
    // one process run seconds apart, the processes minutes apart.
    double FirstOverWarm = -1, UsedOverWarm = -1, UsedOverFloor = -1;
};

// Medians over Processes fresh processes of each kind of load; First is -1 when a child failed.
FreshLoads MeasureFreshLoads(std::size_t LibraryIndex, const std::string& File, int Processes) {
    const std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string Command =
        "'" + Self + "' --loads " + std::to_string(LibraryIndex) + " '" + File + "'";
    constexpr int Counts[] = {1, LoadsPerProcess - 1, UsedLoadsPerProcess, FloorsPerProcess,
                              WarmLoadsPerProcess};
    auto Median = [](std::vector<double> V) {
        std::sort(V.begin(), V.end());
        return V[V.size() / 2];
    };
    std::vector<double> Kinds[5];
    std::vector<double> FirstOverWarm, UsedOverWarm, UsedOverFloor;
    for (int P = 0; P < Processes; ++P) {
        FILE* Child = ::popen(Command.c_str(), "r");
        if (!Child) return {};
        bool Complete = true;
        std::vector<double> Own[5];
        for (int Kind = 0; Kind < 5; ++Kind) {
            for (int K = 0; K < Counts[Kind]; ++K) {
                double T;
                if (std::fscanf(Child, "%lf", &T) != 1) Complete = false;
                if (Complete) Own[Kind].push_back(T);
            }
        }
        if (::pclose(Child) != 0 || !Complete) return {};
        for (int Kind = 0; Kind < 5; ++Kind)
            Kinds[Kind].insert(Kinds[Kind].end(), Own[Kind].begin(), Own[Kind].end());
        FirstOverWarm.push_back(Own[0][0] / Median(Own[4]));
        UsedOverWarm.push_back(Median(Own[2]) / Median(Own[4]));
        UsedOverFloor.push_back(Median(Own[2]) / Median(Own[3]));
    }
    return {Median(Kinds[0]), Median(Kinds[1]),      Median(Kinds[2]),     Median(Kinds[3]),
            Median(Kinds[4]), Median(FirstOverWarm), Median(UsedOverWarm), Median(UsedOverFloor)};
}

std::string FreshLoadReport(const std::string& File, std::size_t Lines, int Processes,
                            const std::string& Only = "") {
    std::string Out =
        "\nLoads of the " + std::to_string(Lines) +
        "-line file in a fresh process: the first load, the one a program pays (its buffers "
        "touched for the first time), the loads after it in the same process (a new store each), "
        "loads in a used process (a map of a million short strings built and dropped before each), "
        "warm loads (the heap keeping what the loads before freed, so that the buffers' pages are "
        "already there), and the floor that fresh memory sets (the file's bytes read into a block "
        "the process never touched, right after each used load); medians over " +
        std::to_string(Processes) +
        " processes; each ratio the median over the processes of the ratio within one "
        "process.\n\n"
        "| library | first load | later loads | used process | warm load | fresh floor | "
        "first / warm | used / warm | used / floor |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    const std::vector<Library>& Libs = Libraries();
    for (std::size_t L = 0; L < Libs.size(); ++L) {
        if (!Only.empty() && Only != Libs[L].Name) continue;
        const FreshLoads F = MeasureFreshLoads(L, File, Processes);
        char Row[300];
        if (F.First < 0)
            std::snprintf(Row, sizeof Row, "| %s | failed | | | | | | | |\n", Libs[L].Name);
        else
            std::snprintf(
                Row, sizeof Row,
                "| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | %.1f ms | ×%.2f | ×%.2f | "
                "×%.2f |\n",
                Libs[L].Name, F.First * 1e3, F.Later * 1e3, F.Used * 1e3, F.Warm * 1e3,
                F.Floor * 1e3, F.FirstOverWarm, F.UsedOverWarm, F.UsedOverFloor);
        Out += Row;
    }
    return Out;
}

std::string RoundTrip(const Library& Lib, const Work& W) {
    const std::string Before = workload::ProgramFile();
    const std::string Path = workload::FreshCopy(Before, "roundtrip.ini");
    try {
        auto S = Lib.Make();
        S->Load(Path);
        S->LookupEach(W);
        S->ReplaceEach(W);
        S->Save(true);
    } catch (const std::exception& E) {
        return std::string("failed: ") + E.what();
    }
    const std::string After = workload::ReadFile(Path);
    if (After == Before) return "byte for byte the same";
    std::string Verdict = "rewritten, " + std::to_string(Before.size()) + " → " +
                          std::to_string(After.size()) + " bytes";
    if (After.find("\r\n") == std::string::npos) Verdict += "; LF line ends";
    if (After.find(" = ") != std::string::npos) Verdict += "; spaces put around '='";
    if (After.rfind("[General]", 0) == 0) Verdict += "; a [General] line added";
    if (After.find(Before.substr(0, Before.find("\r\n"))) == std::string::npos)
        Verdict += "; header line lost or changed";
    if (After.find(W.Names.back() + "=" + W.Values.back()) == std::string::npos)
        Verdict += "; 適当な文字 entry not kept as bytes";
    return Verdict;
}

class TableReporter final : public benchmark::BenchmarkReporter {
public:
    explicit TableReporter(std::map<std::string, std::tuple<Step, std::size_t, std::size_t>> Keys)
        : keys_(std::move(Keys)) {}

    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& R : Runs) {
            const auto Key = keys_.find(R.run_name.function_name);
            if (Key == keys_.end()) continue;
            if (R.error_occurred) {
                Results.Errors[Key->second] = R.error_message;
                std::cerr << R.run_name.function_name << ": " << R.error_message << '\n';
            } else if (R.run_type == Run::RT_Iteration) {
                rounds_[Key->second].push_back(R.GetAdjustedRealTime() / 1e9);
                std::cerr << R.run_name.function_name << ": " << R.GetAdjustedRealTime() / 1e6
                          << " ms\n";
            }
        }
    }

    // Each key's median over its rounds, and each library's median over the rounds of its time
    // over TParameter's (library 0) in the same round.
    void Finish() {
        auto Median = [](std::vector<double> V) {
            std::sort(V.begin(), V.end());
            return V[V.size() / 2];
        };
        for (const auto& [Key, Times] : rounds_) {
            if (Results.Errors.count(Key)) continue;
            Results.Seconds[Key] = Median(Times);
            const auto Base = rounds_.find({std::get<0>(Key), std::size_t{0}, std::get<2>(Key)});
            if (std::get<1>(Key) == 0 || Base == rounds_.end() ||
                Base->second.size() != Times.size() || Results.Errors.count(Base->first))
                continue;
            std::vector<double> Ratios;
            for (std::size_t R = 0; R < Times.size(); ++R)
                Ratios.push_back(Times[R] / Base->second[R]);
            Results.Ratios[Key] = Median(Ratios);
        }
    }

    Measured Results;

private:
    std::map<std::string, std::tuple<Step, std::size_t, std::size_t>> keys_;
    // Every round's time, in the order the rounds ran.
    std::map<std::tuple<Step, std::size_t, std::size_t>, std::vector<double>> rounds_;
};

const char* StepKey(Step S) {
    const char* Keys[] = {"load",        "lookup", "replace",         "save",
                          "save-nosync", "cycle",  "lookup-as-stored"};
    return Keys[static_cast<int>(S)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--peak-memory") == 0)
        return PeakMemoryChild(std::stoul(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--loads") == 0) {
        try {
            return LoadsChild(std::stoul(argv[2]), argv[3]);
        } catch (const std::exception& E) {
            std::fprintf(stderr, "loads: %s\n", E.what());
            return 1;
        }
    }
    bool Quick = false, EditsOnly = false, ColdOnly = false, FreshOnly = false;
    std::string PlotData;  // where the time per name goes for the picture, if anywhere
    std::string Only;      // with --fresh, the one library to load
    std::vector<char*> Args;
    for (int I = 0; I < argc; ++I) {
        if (std::strcmp(argv[I], "--quick") == 0)
            Quick = true;
        else if (std::strcmp(argv[I], "--edits") == 0)
            EditsOnly = true;
        else if (std::strcmp(argv[I], "--cold") == 0)
            ColdOnly = true;
        else if (std::strcmp(argv[I], "--fresh") == 0)
            FreshOnly = true;
        else if (std::strcmp(argv[I], "--only") == 0 && I + 1 < argc)
            Only = argv[++I];
        else if (std::strcmp(argv[I], "--plot-data") == 0 && I + 1 < argc)
            PlotData = argv[++I];
        else
            Args.push_back(argv[I]);
    }
    if (EditsOnly) {
        std::cout << "load average " << LoadAverage() << " before\n\n" << EditReport(Quick);
        std::cout << "\nload average " << LoadAverage() << " after\n";
        return 0;
    }
    if (ColdOnly) {
        std::cout << "load average " << LoadAverage() << " before\n\n" << ColdStoresReport(Quick);
        std::cout << "\nload average " << LoadAverage() << " after\n";
        return 0;
    }
    if (FreshOnly) {
        constexpr std::size_t Lines = 1000000;
        const std::string File =
            workload::FreshCopy(workload::SettingsFile(Lines), "fresh-loads.ini");
        std::cout << "load average " << LoadAverage() << " before\n"
                  << FreshLoadReport(File, Lines, Quick ? 3 : 5, Only);
        std::cout << "\nload average " << LoadAverage() << " after\n";
        workload::RemoveScratch();
        return 0;
    }
    int ArgCount = static_cast<int>(Args.size());
    benchmark::Initialize(&ArgCount, Args.data());

    const std::vector<Library>& Libs = Libraries();
    const std::vector<Size>& Sizes = Quick ? QuickSizes : FullSizes;
    const std::string LoadBefore = LoadAverage();

    // Cases per size and per way of asking (upper-case names, or as stored).
    std::map<std::pair<std::size_t, bool>, std::unique_ptr<Case>> Cases;
    Case Program;
    Program.W = ProgramWork();
    Program.Input = workload::ProgramFile();
    std::map<std::string, std::tuple<Step, std::size_t, std::size_t>> Keys;
    ReportInput In;
    In.Libraries = &Libs;
    In.FileBytes[7] = Program.Input.size();

    const Step Steps[] = {Step::Load,    Step::Lookup, Step::LookupAsStored,
                          Step::Replace, Step::Save,   Step::SaveNoSync};
    for (const Size& Z : Sizes) {
        In.Sizes.push_back(Z.Lines);
        for (bool IgnoresCase : {true, false})
            Cases[{Z.Lines, IgnoresCase}] = std::make_unique<Case>(MakeCase(Z.Lines, IgnoresCase));
        In.FileBytes[Z.Lines] = Cases[{Z.Lines, true}]->Input.size();
    }
    // Every sample is a round: each library's sample of a step, one after another on the same
    // data, then the next round, so that a spell of load on the machine falls on every library
    // alike. (The disk's floor takes its turn after TParameter's save.)
    auto Register = [&](const std::string& Name, std::tuple<Step, std::size_t, std::size_t> Key,
                        auto Run) {
        Keys[Name] = Key;
        benchmark::RegisterBenchmark(Name.c_str(), Run)->UseManualTime()->Iterations(1);
    };
    for (const Size& Z : Sizes) {
        for (Step S : Steps) {
            for (std::size_t L = 0; L < Libs.size(); ++L) {
                const Case& C = *Cases[{Z.Lines, Libs[L].IgnoresCase && S != Step::LookupAsStored}];
                if (Libs[L].Can(S) && Libs[L].Prepare) Libs[L].Prepare(C.W);
            }
            for (int Round = 0; Round < Z.Samples; ++Round) {
                const std::string Of = "/" + std::to_string(Z.Lines) + "/" + std::to_string(Round);
                for (std::size_t L = 0; L < Libs.size(); ++L) {
                    if (!Libs[L].Can(S)) continue;
                    const Case& C =
                        *Cases[{Z.Lines, Libs[L].IgnoresCase && S != Step::LookupAsStored}];
                    Register(std::string(StepKey(S)) + "/" + Libs[L].Name + Of, {S, L, Z.Lines},
                             [&Lib = Libs[L], S, &C, Batch = Z.Batch](benchmark::State& St) {
                                 RunStep(St, Lib, S, C, Batch);
                             });
                    if (S == Step::Save && L == 0)
                        Register("floor" + Of, {Step::Save, Libs.size(), Z.Lines},
                                 [&C = *Cases[{Z.Lines, true}]](benchmark::State& St) {
                                     RunDiskFloor(St, C);
                                 });
                }
            }
        }
    }
    for (std::size_t L = 0; L < Libs.size(); ++L)
        if (Libs[L].Can(Step::Cycle) && Libs[L].Prepare) Libs[L].Prepare(Program.W);
    for (int Round = 0; Round < (Quick ? 5 : 15); ++Round) {
        for (std::size_t L = 0; L < Libs.size(); ++L) {
            if (!Libs[L].Can(Step::Cycle)) continue;
            Register(std::string("cycle/") + Libs[L].Name + "/7/" + std::to_string(Round),
                     {Step::Cycle, L, 7}, [&Lib = Libs[L], &Program](benchmark::State& St) {
                         RunStep(St, Lib, Step::Cycle, Program, 1);
                     });
        }
    }

    TableReporter Reporter(Keys);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.Finish();
    In.Results = std::move(Reporter.Results);

    const std::size_t Largest = Sizes.back().Lines;
    const std::string LargestFile =
        workload::FreshCopy(Cases[{Largest, true}]->Input, "memory.ini");
    for (std::size_t L = 0; L < Libs.size(); ++L)
        In.Memory.push_back({L, MeasurePeakMemory(L, LargestFile)});
    const std::string FreshLoads = FreshLoadReport(LargestFile, Largest, Quick ? 3 : 5);
    for (std::size_t L = 0; L < Libs.size(); ++L)
        if (Libs[L].Can(Step::Cycle)) In.RoundTrip.push_back({L, RoundTrip(Libs[L], Program.W)});

    In.Machine =
        MachineName() + "; load average " + LoadBefore + " before, " + LoadAverage() + " after";
    workload::RemoveScratch();
    std::cout << FormatReport(In) << FreshLoads;
    if (!PlotData.empty()) std::ofstream(PlotData) << FormatPlotData(In);
    std::cout << "\n" << ColdStoresReport(Quick);
    std::cout << "\n" << EditReport(Quick);
    return 0;
}
