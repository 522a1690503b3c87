// Edits between lookups: removing entries by name, and inserting or deleting lines with a lookup
// after each, on files of 1,000 to 1,024,000 lines. TParameter alone: the other libraries keep no
// line order to insert into, and SimpleIni's removal by name takes time that grows with the
// square of the file. Printed as Markdown tables after the comparison.
#include "EditBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Workload.h"
#include "korvel/settings/Param.h"

namespace {

// Serves one file from memory, so that a load here costs parsing, not the disk.
class OneFileHost final : public Host {
public:
    explicit OneFileHost(const std::string& Bytes) : bytes_(Bytes) {}
    bool FileExists(const Text&) override { return true; }
    std::string ReadFile(const Text&) override { return bytes_; }
    void WriteFile(const Text&, std::string_view) override {}
    Text ExecutablePath() override { return Text(); }

private:
    const std::string& bytes_;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point From) {
    return std::chrono::duration<double>(Clock::now() - From).count();
}

// A store that has read File, untimed.
struct Loaded {
    OneFileHost Files;
    TParameter P;
    explicit Loaded(const std::string& File) : Files(File), P(nullptr, Files) {
        P.SetDir("/bench");
        P.SetFileName("edits.ini");
        P.Load();
    }
};

enum class Work { RemoveHalf, InsertRead, Insert, DeleteRead, Delete };

// Seconds one run of Work takes on a fresh store of File; Edits inserts or deletes.
double RunOnce(Work W, const std::string& File, const std::vector<std::string>& Names,
               std::size_t Edits) {
    Loaded L(File);
    TParameter& P = L.P;
    std::size_t Found = 0;
    const auto Start = Clock::now();
    switch (W) {
        case Work::RemoveHalf:
            // Every other entry, from the end, by name.
            for (std::size_t I = Names.size(); I >= 2; I -= 2) P.WriteValue(Names[I - 1], "");
            break;
        case Work::InsertRead:
        case Work::Insert:
            for (std::size_t K = 0; K < Edits; ++K) {
                const std::string Name = "New" + std::to_string(K);
                P.InsertLine(0, Name + "=v");
                if (W == Work::InsertRead) Found += P.ReadValue(Name).size();
            }
            break;
        case Work::DeleteRead:
        case Work::Delete:
            for (std::size_t K = 0; K < Edits; ++K) {
                P.DeleteLine(0);
                if (W == Work::DeleteRead) Found += P.ReadValue(Names[K + 1]).size();
            }
            break;
    }
    const double Took = Seconds(Start);
    // Keeps the lookups from being optimised away, and checks they found what they should.
    if ((W == Work::InsertRead && Found != Edits) || (W == Work::DeleteRead && Found == 0))
        std::fprintf(stderr, "edits: lookups found %zu\n", Found);
    if (W == Work::RemoveHalf &&
        P.GetLineCount() != static_cast<int>(Names.size() - Names.size() / 2))
        std::fprintf(stderr, "edits: %d lines left\n", P.GetLineCount());
    return Took;
}

double Median(Work W, const std::string& File, const std::vector<std::string>& Names,
              std::size_t Edits, int Samples) {
    std::vector<double> Times;
    for (int S = 0; S < Samples; ++S) Times.push_back(RunOnce(W, File, Names, Edits));
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() / 2];
}

std::string Time(double Seconds) {
    char Buffer[32];
    if (Seconds >= 1)
        std::snprintf(Buffer, sizeof Buffer, "%.2f s", Seconds);
    else if (Seconds >= 1e-3)
        std::snprintf(Buffer, sizeof Buffer, "%.3g ms", Seconds * 1e3);
    else
        std::snprintf(Buffer, sizeof Buffer, "%.3g µs", Seconds * 1e6);
    return Buffer;
}

std::string PerItem(double Seconds, std::size_t Items) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%.3g ns", Seconds * 1e9 / static_cast<double>(Items));
    return Buffer;
}

std::string Ratio(double A, double B) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "×%.2f", A / B);
    return Buffer;
}

}  // namespace

std::string EditReport(bool Quick) {
    std::string Out;
    constexpr std::size_t Edits = 1000;
    Out +=
        "Edits between lookups (TParameter): removing every other entry by name, from the end; "
        "1,000 times InsertLine(0) or DeleteLine(0), each followed by a lookup of the line "
        "concerned or not; median of 3 runs (1 from 256,000 lines). ×N after a time: its growth "
        "over the size before (a doubling).\n\n";
    Out +=
        "| lines | remove half by name | per removal | insert + lookup | insert alone | with / "
        "without | delete + lookup | delete alone | with / without |\n";
    Out += "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    double Before[3] = {0, 0, 0};
    const std::size_t Largest = Quick ? 128000 : 1024000;
    for (std::size_t Lines = 1000; Lines <= Largest; Lines *= 2) {
        const std::string File = workload::SettingsFile(Lines);
        const std::vector<std::string> Names = workload::Names(Lines);
        const int Samples = Lines >= 256000 ? 1 : 3;
        const double Remove = Median(Work::RemoveHalf, File, Names, 0, Samples);
        const double InsertRead = Median(Work::InsertRead, File, Names, Edits, Samples);
        const double Insert = Median(Work::Insert, File, Names, Edits, Samples);
        // Deletes leave a line to look up after the last one.
        const double DeleteRead =
            Median(Work::DeleteRead, File, Names, std::min(Edits, Lines - 1), Samples);
        const double Delete =
            Median(Work::Delete, File, Names, std::min(Edits, Lines - 1), Samples);
        const double Now[3] = {Remove, InsertRead, DeleteRead};
        auto Grown = [&](int K) {
            std::string Growth;
            if (Before[K] > 0) Growth.append(" ").append(Ratio(Now[K], Before[K]));
            return Growth;
        };
        char Row[512];
        std::snprintf(Row, sizeof Row, "| %zu | %s%s | %s | %s%s | %s | %s | %s%s | %s | %s |\n",
                      Lines, Time(Remove).c_str(), Grown(0).c_str(),
                      PerItem(Remove, Lines / 2).c_str(), Time(InsertRead).c_str(),
                      Grown(1).c_str(), Time(Insert).c_str(), Ratio(InsertRead, Insert).c_str(),
                      Time(DeleteRead).c_str(), Grown(2).c_str(), Time(Delete).c_str(),
                      Ratio(DeleteRead, Delete).c_str());
        Out += Row;
        std::copy(Now, Now + 3, Before);
    }
    if (Quick) return Out;
    // The workload as it was first measured: as many edits as lines, each followed by a lookup.
    Out += "\nAs many edits as lines, each followed by a lookup (one run each):\n\n";
    Out += "| workload | 5,000 | 10,000 | 20,000 | 40,000 lines |\n|---|---:|---:|---:|---:|\n";
    const char* Labels[] = {"remove every other entry by WriteValue(name, \"\"), from the end",
                            "InsertLine(0, …) then ReadValue of it, n times",
                            "DeleteLine(0) then ReadValue of the next, n times",
                            "the same inserts without the lookups",
                            "the same deletes without the lookups"};
    const Work Works[] = {Work::RemoveHalf, Work::InsertRead, Work::DeleteRead, Work::Insert,
                          Work::Delete};
    for (int K = 0; K < 5; ++K) {
        Out += std::string("| ") + Labels[K];
        for (std::size_t Lines : {5000, 10000, 20000, 40000}) {
            const std::string File = workload::SettingsFile(Lines);
            const std::vector<std::string> Names = workload::Names(Lines);
            // Deletes stop one short, so that there is always a next line to look up.
            Out += " | " + Time(RunOnce(Works[K], File, Names,
                                        Works[K] == Work::RemoveHalf ? 0 : Lines - 1));
        }
        Out += " |\n";
    }
    return Out;
}
