/*
 * Turns the benchmark results into a Markdown report and into tab-separated plot data, and reads
 * the processor model and load average from /proc. FormatReport walks the steps in a fixed order
 * and, for each file size, writes one cell per library: the library's reason when it cannot do the
 * step, the recorded error or "not run" when no time exists, otherwise the time with throughput or
 * per-name time and the ratio against library 0. Results are keyed by (step, library index,
 * lines), and index Libraries.size(), one past the last library, holds the disk's floor for
 * durable saves. Sections for that floor, peak memory and round trips follow only when their data
 * is present.
 */
#include "Report.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Pattern must take exactly one double; output longer than 63 characters is cut off by snprintf.
std::string Format(const char* Pattern, double Value) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, Pattern, Value);
    return Buffer;
}

// Three significant digits.
std::string Sig3(double Value) {
    // Three significant digits only from 1 up to 1000: 123.4 gives "123", 12.34 gives "12.3",
    // 1.234 gives "1.23", but 0.01234 gives "0.01".
    if (Value >= 100) return Format("%.0f", Value);
    if (Value >= 10) return Format("%.1f", Value);
    return Format("%.2f", Value);
}

// Scales into the unit that puts the number between 1 and 1000, where Sig3 keeps three digits:
// 2.5e-5 s becomes Sig3(25.0), "25.0 µs".
std::string Duration(double Seconds) {
    if (Seconds < 1e-6) return Sig3(Seconds * 1e9) + " ns";
    if (Seconds < 1e-3) return Sig3(Seconds * 1e6) + " µs";
    if (Seconds < 1) return Sig3(Seconds * 1e3) + " ms";
    return Sig3(Seconds) + " s";
}

// Decimal units; below 1e9 bytes per second everything is MB/s, so 5e5 B/s shows as "0.50 MB/s".
std::string Throughput(double Bytes, double Seconds) {
    const double PerSecond = Bytes / Seconds;
    if (PerSecond >= 1e9) return Sig3(PerSecond / 1e9) + " GB/s";
    return Sig3(PerSecond / 1e6) + " MB/s";
}

// A comma goes before each digit whose count of remaining digits is a multiple of three: "1024000"
// has 7 digits, so commas land before indices 1 and 4, giving "1,024,000".
std::string Lines(std::size_t N) {
    const std::string Digits = std::to_string(N);
    std::string Grouped;
    for (std::size_t I = 0; I < Digits.size(); ++I) {
        if (I > 0 && (Digits.size() - I) % 3 == 0) Grouped += ',';
        Grouped += Digits[I];
    }
    return Grouped;
}

const char* StepName(Step S) {
    switch (S) {
        case Step::Load:
            return "load from disk";
        case Step::Lookup:
            return "look every name up";
        case Step::Replace:
            return "replace every value";
        case Step::Save:
            return "save (durable where offered)";
        case Step::SaveNoSync:
            return "save, no fsync";
        case Step::Cycle:
            return "program's cycle";
        case Step::LookupAsStored:
            return "look every name up, as stored";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// Load and saves get a throughput, lookups and replacements a time per name; Cycle gets neither.
bool PerByte(Step S) {
    return S == Step::Load || S == Step::Save || S == Step::SaveNoSync;
}
bool PerName(Step S) {
    return S == Step::Lookup || S == Step::LookupAsStored || S == Step::Replace;
}

}  // namespace

std::string FormatReport(const ReportInput& In) {
    const std::vector<Library>& Libs = *In.Libraries;
    std::ostringstream Out;
    Out << "Machine: " << In.Machine << "\n\n";
    Out << "Median time per operation; MB/s of the file for loads and saves, time per name\n"
           "for lookups and replacements; the libraries take turns, sample by sample, and ×N\n"
           "is the median over the samples of the library's time over TParameter's in the same\n"
           "turn (above 1: slower).\n\n";
    Out << "| step | lines (file) |";
    for (const Library& L : Libs) Out << ' ' << L.Name << " |";
    Out << "\n|---|---:|";
    for (std::size_t I = 0; I < Libs.size(); ++I) Out << "---|";
    Out << '\n';

    const Step Steps[] = {Step::Load, Step::Lookup,     Step::LookupAsStored, Step::Replace,
                          Step::Save, Step::SaveNoSync, Step::Cycle};
    for (Step S : Steps) {
        // Cycle has a single row, looked up under size 7 alone, whatever In.Sizes holds.
        std::vector<std::size_t> Sizes = S == Step::Cycle ? std::vector<std::size_t>{7} : In.Sizes;
        for (std::size_t N : Sizes) {
            Out << "| " << StepName(S) << " | " << Lines(N);
            // The file size is shown only when known, in MB from a million bytes up, else in kB.
            if (auto F = In.FileBytes.find(N); F != In.FileBytes.end())
                Out << " ("
                    << (F->second >= 1000000 ? Sig3(F->second / 1e6) + " MB"
                                             : Sig3(F->second / 1e3) + " kB")
                    << ')';
            Out << " |";
            for (std::size_t L = 0; L < Libs.size(); ++L) {
                Out << ' ';
                const auto Key = std::make_tuple(S, L, N);
                const auto Hit = In.Results.Seconds.find(Key);
                // A library's refusal is checked first, so a step it cannot do shows its reason
                // even if a time was recorded for it.
                if (!Libs[L].Can(S)) {
                    Out << "— (" << Libs[L].Why(S) << ")";
                } else if (Hit == In.Results.Seconds.end()) {
                    const auto E = In.Results.Errors.find(Key);
                    Out << (E == In.Results.Errors.end() ? "not run" : "failed: " + E->second);
                } else {
                    const double T = Hit->second;
                    Out << Duration(T);
                    if (PerByte(S) && In.FileBytes.count(N))
                        Out << " · " << Throughput(In.FileBytes.at(N), T);
                    if (PerName(S)) Out << " · " << Duration(T / static_cast<double>(N)) << "/name";
                    // Library 0 is the base of the ratios, so it never shows one.
                    if (const auto R = In.Results.Ratios.find(Key);
                        L > 0 && R != In.Results.Ratios.end())
                        Out << " · **×" << Sig3(R->second) << "**";
                    // Marks a library whose save cannot ask for the data to be on the disk, so its
                    // time is not read as durable.
                    if (S == Step::Save && !Libs[L].DurableSave) Out << " (no fsync offered)";
                }
                Out << " |";
            }
            Out << '\n';
        }
    }

    // The floor lives under library index Libs.size(); the section appears when any size has a
    // floor time.
    bool HasFloor = false;
    for (std::size_t N : In.Sizes)
        HasFloor |= In.Results.Seconds.count({Step::Save, Libs.size(), N}) > 0;
    if (HasFloor) {
        Out << "\nDurable save beside the disk's floor: the same bytes, already in memory,\n"
               "written in one write beside the file, fsync, rename over it, fsync of the\n"
               "folder.\n\n"
               "| lines | floor | TParameter save | TParameter / floor |\n"
               "|---:|---:|---:|---:|\n";
        for (std::size_t N : In.Sizes) {
            const auto Floor = In.Results.Seconds.find({Step::Save, Libs.size(), N});
            // The floor is compared with library 0's durable save, the column the header calls
            // TParameter.
            const auto Save = In.Results.Seconds.find({Step::Save, 0, N});
            if (Floor == In.Results.Seconds.end() || Save == In.Results.Seconds.end()) continue;
            Out << "| " << Lines(N) << " | " << Duration(Floor->second) << " · "
                << Throughput(In.FileBytes.at(N), Floor->second) << " | " << Duration(Save->second)
                << " | ×" << Sig3(Save->second / Floor->second) << " |\n";
        }
    }

    if (!In.Memory.empty()) {
        // Takes the last size as the largest, so In.Sizes must not be empty and FileBytes must
        // hold that size, or at() throws.
        const std::size_t Largest = In.Sizes.back();
        const double FileMb = In.FileBytes.at(Largest) / 1e6;
        Out << "\nPeak memory of a load of the " << Lines(Largest) << "-line file (" << Sig3(FileMb)
            << " MB): growth of the peak resident size over the size before the load, in a fresh "
               "process.\n\n"
               "| library | peak growth | × file size |\n|---|---:|---:|\n";
        for (const PeakMemory& M : In.Memory) {
            Out << "| " << Libs[M.Library].Name << " | ";
            // A negative growth stands for a measurement that could not be made.
            if (M.GrowthKb < 0) {
                Out << "unknown | |\n";
                continue;
            }
            // GrowthKb is counted in units of 1024 bytes: 1000 gives 1,024,000 bytes, shown as
            // "1.02 MB".
            const double Mb = M.GrowthKb * 1024.0 / 1e6;
            Out << Sig3(Mb) << " MB | " << Sig3(Mb / FileMb) << " |\n";
        }
    }

    if (!In.RoundTrip.empty()) {
        Out << "\nThe program's file after one cycle that writes back the values it read:\n\n";
        for (const Fidelity& F : In.RoundTrip)
            Out << "- " << Libs[F.Library].Name << ": " << F.Verdict << '\n';
    }
    return Out.str();
}

// One block for each of four steps: a header of quoted names, then one row per size with seconds
// divided by the line count for each library, NaN where no time exists; blocks are separated by
// two empty lines.
std::string FormatPlotData(const ReportInput& In) {
    const std::vector<Library>& Libs = *In.Libraries;
    std::ostringstream Out;
    const Step Steps[] = {Step::Load, Step::Lookup, Step::Replace, Step::Save};
    for (Step S : Steps) {
        Out << "\"" << StepName(S) << "\"";
        for (const Library& L : Libs) Out << "\t\"" << L.Name << "\"";
        Out << '\n';
        for (std::size_t N : In.Sizes) {
            Out << N;
            for (std::size_t L = 0; L < Libs.size(); ++L) {
                const auto Hit = In.Results.Seconds.find({S, L, N});
                if (Hit == In.Results.Seconds.end())
                    Out << "\tNaN";
                else
                    Out << '\t' << Hit->second / static_cast<double>(N);
            }
            Out << '\n';
        }
        Out << "\n\n";
    }
    return Out.str();
}

// Takes the first "model name" line and skips the ": " after its key; without one the model is
// empty.
std::string MachineName() {
    std::ifstream Info("/proc/cpuinfo");
    std::string Line, Model;
    while (std::getline(Info, Line)) {
        if (Line.rfind("model name", 0) == 0) {
            Model = Line.substr(Line.find(':') + 2);
            break;
        }
    }
    return Model + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores";
}

// Returns the first field of /proc/loadavg as text, or an empty string if the file cannot be read.
std::string LoadAverage() {
    std::ifstream Avg("/proc/loadavg");
    std::string One;
    Avg >> One;
    return One;
}
