// korvel_load_memory: how much memory loading and saving a settings file takes,
// against the file's size, for the largest and most hostile files we know of.
//
//   korvel_load_memory [FOLDER]
//
// Writes each file into FOLDER (a fresh temporary folder by default), then loads
// it in a fresh process of its own — load, one lookup, save beside it — and
// prints that process's peak resident memory above the peak of a process that
// loads an empty file. Run it on an optimised build without sanitizers.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "korvel/settings/Param.h"

namespace {

long PeakKiB() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

// In the fresh process: the peak after loading (with a lookup) and after saving.
int Measure(const std::string& Folder, const std::string& Name) {
    TParameter P(nullptr);
    P.SetDir(Folder);
    P.SetFileName(Name);
    P.Load();
    try {
        P.ReadValue("Key1");
    } catch (const EValueName&) {
    }
    const long AfterLoad = PeakKiB();
    P.SetFileName(Name + ".saved");
    P.Save();
    std::printf("%ld %ld %d\n", AfterLoad, PeakKiB(), P.Count());
    return 0;
}

struct Peaks {
    long Load = 0, Save = 0;
    long Lines = 0;
};

Peaks RunMeasure(const std::string& Folder, const std::string& Name) {
    int Out[2];
    if (::pipe(Out) != 0) std::exit(1);
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::dup2(Out[1], 1);
        ::execl("/proc/self/exe", "korvel_load_memory", "--measure", Folder.c_str(), Name.c_str(),
                nullptr);
        ::_exit(127);
    }
    ::close(Out[1]);
    char Buffer[256] = {};
    const ssize_t N = ::read(Out[0], Buffer, sizeof Buffer - 1);
    ::close(Out[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    Peaks P;
    if (N <= 0 || std::sscanf(Buffer, "%ld %ld %ld", &P.Load, &P.Save, &P.Lines) != 3 ||
        Status != 0) {
        std::fprintf(stderr, "measuring %s failed\n", Name.c_str());
        std::exit(1);
    }
    return P;
}

std::string Random(std::size_t Size, bool WithNul) {
    std::mt19937_64 R(7);
    std::string S(Size, '\0');
    for (char& C : S) {
        C = static_cast<char>(R() & 0xFF);
        if (!WithNul && C == '\0') C = '=';
    }
    return S;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--measure") return Measure(argv[2], argv[3]);

    std::string Folder;
    if (argc > 1) {
        Folder = argv[1];
    } else {
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "korvel-memory-XXXXXX").string();
        if (!::mkdtemp(Pattern.data())) return 1;
        Folder = Pattern;
    }
    const std::vector<std::pair<std::string, std::function<std::string()>>> Files = {
        {"empty", [] { return std::string(); }},
        {"1000000-entries",
         [] {
             std::string F;
             for (int I = 0; I < 1'000'000; ++I)
                 F += "Key" + std::to_string(I) + "=" + std::to_string(I) + "\r\n";
             return F;
         }},
        {"1000000-window-entries",
         [] {
             std::string F;
             for (int I = 0; I < 1'000'000; ++I) F += "Width" + std::to_string(I) + "=" + "465\r\n";
             return F;
         }},
        {"1000000-empty-lines",
         [] {
             std::string F;
             for (int I = 0; I < 1'000'000; ++I) F += "\r\n";
             return F;
         }},
        {"16MiB-lone-line-ends", [] { return std::string(16u << 20, '\n'); }},
        {"16MiB-lone-CRs", [] { return std::string(16u << 20, '\r'); }},
        {"one-64MiB-line", [] { return "Name=" + std::string(64u << 20, 'v'); }},
        // Many short lines first, then one long one: a file whose start misleads any estimate.
        {"64KiB-line-ends-then-a-64MiB-line",
         [] { return std::string(64u << 10, '\n') + std::string(64u << 20, 'v'); }},
        {"64MiB-zero-bytes", [] { return std::string(64u << 20, '\0'); }},
        {"64MiB-random", [] { return Random(64u << 20, true); }},
        {"16MiB-random-without-zero-bytes", [] { return Random(16u << 20, false); }},
    };
    std::printf("%-34s %12s %10s %12s %12s %8s %8s\n", "file", "bytes", "lines", "load KiB",
                "save KiB", "load/x", "save/x");
    long Baseline = 0;
    for (const auto& [Name, Make] : Files) {
        const std::string Bytes = Make();
        std::ofstream(Folder + "/" + Name, std::ios::binary) << Bytes;
        const Peaks P = RunMeasure(Folder, Name);
        if (Name == "empty") {
            Baseline = P.Save;
            std::printf("%-34s %12s %10s %12ld %12ld   (the baseline subtracted below)\n",
                        Name.c_str(), "0", "0", P.Load, P.Save);
        } else {
            const double KiB = static_cast<double>(Bytes.size()) / 1024;
            std::printf("%-34s %12zu %10ld %12ld %12ld %8.2f %8.2f\n", Name.c_str(), Bytes.size(),
                        P.Lines, P.Load - Baseline, P.Save - Baseline, (P.Load - Baseline) / KiB,
                        (P.Save - Baseline) / KiB);
        }
        std::filesystem::remove(Folder + "/" + Name);
        std::filesystem::remove(Folder + "/" + Name + ".saved");
    }
    if (argc == 1) std::filesystem::remove_all(Folder);
    return 0;
}
