// Report: the table that ./dev bench prints, from the medians the benchmarks measured.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Library.h"

struct Measured {
    // Median seconds per operation, by (step, library index, lines); lines is 7 for the cycle.
    std::map<std::tuple<Step, std::size_t, std::size_t>, double> Seconds;
    // The median over the rounds of the library's time over TParameter's in the same round, by
    // the same key.
    std::map<std::tuple<Step, std::size_t, std::size_t>, double> Ratios;
    // What went wrong where a library failed a step, by the same key.
    std::map<std::tuple<Step, std::size_t, std::size_t>, std::string> Errors;
};

struct PeakMemory {
    std::size_t Library;
    long GrowthKb;  // peak resident size after the load, less the size before it; -1 when unknown
};

// One line of the summary under the table, "the program's file after one cycle".
struct Fidelity {
    std::size_t Library;
    std::string Verdict;
};

struct ReportInput {
    const std::vector<Library>* Libraries;
    std::vector<std::size_t> Sizes;                // lines per file, ascending
    std::map<std::size_t, std::size_t> FileBytes;  // file size by lines (7: the program's file)
    Measured Results;
    std::vector<PeakMemory> Memory;  // for the largest file
    std::vector<Fidelity> RoundTrip;
    std::string Machine;  // model, cores, load before and after
};

// Markdown: one table of every step, size and library, then peak memory and the round trip.
std::string FormatReport(const ReportInput& In);

// Time per name (per line for loads and saves) of every step, size and library, for a picture
// (bench/PerName.gp): one block per step, headed by the step's name, each row the lines of a file
// and each library's seconds per name ("NaN" where it has none), blocks two blank lines apart.
std::string FormatPlotData(const ReportInput& In);

// "Intel(R) Xeon(R) ..., 2 cores" from /proc/cpuinfo.
std::string MachineName();
// The 1-minute load average from /proc/loadavg.
std::string LoadAverage();
