// The settings library's steps, each between Callgrind's markers, so that `./dev test` can count
// the instructions each one takes and compare them with bench/instructions.baseline
// (bench/instructions/counts.py runs this under valgrind --tool=callgrind --collect-atstart=no).
//
//   korvel_instruction_steps
//   korvel_instruction_steps --program-file PATH   (writes the program's settings file, as the
//                                                  start-up bench prepares it, for its count)
//
// For files of 10, 1,000 and 100,000 lines (the bench's workload, Workload.h), many stores of the
// small ones at once: the load, a lookup of every name (in upper case, as the bench asks, and as
// stored), a write of every name, and the save's serialization, handed to a host that keeps no
// bytes, so that no disk is counted. Each step starts from what the one before it left, on stores
// prepared outside the markers. Run on its own (not under valgrind), the markers do nothing and the
// steps still check their results: a step that stopped doing its work fails here, not silently.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../Workload.h"
#include "korvel/settings/Param.h"

namespace {

// A host with no disk: a load gets the bytes prepared for it, and a save's bytes are counted and
// dropped.
class StepHost final : public Host {
public:
    explicit StepHost(const std::string& Bytes) : bytes_(FileBytes::Copy(Bytes)) {}

    std::size_t Saved = 0;

    bool FileExists(const Text&) override { return true; }
    std::string ReadFile(const Text&) override { return std::string(bytes_.View()); }
    std::optional<FileBytes> ReadFileBytesIfExists(const Text&) override {
        return std::move(bytes_);
    }
    void WriteFile(const Text&, std::string_view Bytes) override { Saved += Bytes.size(); }
    void WriteFileFrom(const Text&, ByteSource& Source) override {
        for (std::string_view Piece = Source.Next(); !Piece.empty(); Piece = Source.Next())
            Saved += Piece.size();
    }
    Text ExecutablePath() override { return {}; }

private:
    FileBytes bytes_;
};

struct Store {
    explicit Store(const std::string& Bytes) : Files(Bytes), P(nullptr, Files) {
        P.SetDir("/settings");
        P.SetFileName("steps.ini");
    }
    StepHost Files;
    TParameter P;
};

struct Size {
    std::size_t Lines;
    std::size_t Stores;
};

// Runs Work between the markers, and has Callgrind write what it counted under Name.
template <typename F>
void Counted(const std::string& Name, F&& Work) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    Work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(Name.c_str());
}

void Check(bool Holds, const std::string& What) {
    if (!Holds) throw std::runtime_error(What);
}

std::vector<std::unique_ptr<Store>> MakeStores(const std::string& Bytes, std::size_t Count) {
    std::vector<std::unique_ptr<Store>> Stores;
    for (std::size_t K = 0; K < Count; ++K) Stores.push_back(std::make_unique<Store>(Bytes));
    return Stores;
}

std::size_t LookUp(Store& S, const std::vector<std::string>& Names) {
    std::size_t Found = 0;
    for (const std::string& Name : Names) Found += S.P.ReadValue(Name).size();
    return Found;
}

void RunSize(const Size& Z) {
    const std::string Bytes = workload::SettingsFile(Z.Lines);
    const std::vector<std::string> Names = workload::Names(Z.Lines);
    const std::vector<std::string> Upper = workload::UpperNames(Z.Lines);
    const std::vector<std::string> Values = workload::NewValues(Z.Lines);
    // What a lookup of every name finds: every value's bytes (each line is Name=Value CR LF).
    std::size_t ValueBytes = 0;
    for (std::size_t At = 0; At < Bytes.size();) {
        const std::size_t Eq = Bytes.find('=', At);
        const std::size_t End = Bytes.find('\r', Eq);
        ValueBytes += End - Eq - 1;
        At = End + 2;
    }
    const std::string Of = std::to_string(Z.Lines) + " lines x " + std::to_string(Z.Stores);

    // Two sets of stores: one goes through every step in turn, the other is looked up in the
    // names' stored case, from the same start (just loaded).
    auto Stores = MakeStores(Bytes, Z.Stores);
    auto Others = MakeStores(Bytes, Z.Stores);
    for (auto& S : Others) S->P.Load();

    Counted("load " + Of, [&] {
        for (auto& S : Stores) S->P.Load();
    });
    for (auto& S : Stores) Check(S->P.Count() == static_cast<int>(Z.Lines), "load: " + Of);

    std::size_t Found = 0;
    Counted("lookup " + Of, [&] {
        for (auto& S : Stores) Found += LookUp(*S, Upper);
    });
    Check(Found == ValueBytes * Z.Stores, "lookup: " + Of);

    Found = 0;
    Counted("lookup stored case " + Of, [&] {
        for (auto& S : Others) Found += LookUp(*S, Names);
    });
    Check(Found == ValueBytes * Z.Stores, "lookup stored case: " + Of);

    Counted("write " + Of, [&] {
        for (auto& S : Stores)
            for (std::size_t I = 0; I < Z.Lines; ++I) S->P.WriteValue(Names[I], Values[I]);
    });
    Check(Stores.front()->P.ReadValue(Names.back()) == Values.back(), "write: " + Of);

    Counted("save " + Of, [&] {
        for (auto& S : Stores) S->P.Save();
    });
    for (auto& S : Stores) Check(S->Files.Saved == Bytes.size(), "save: " + Of);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--program-file") {
        try {
            workload::WriteFile(argv[2], workload::ProgramFile());
        } catch (const std::exception& E) {
            std::fprintf(stderr, "korvel_instruction_steps: %s\n", E.what());
            return 1;
        }
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--program-file PATH]\n", argv[0]);
        return 2;
    }
    try {
        for (const Size& Z : {Size{10, 1000}, Size{1000, 10}, Size{100000, 1}}) RunSize(Z);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "korvel_instruction_steps: a step did not do its work: %s\n",
                     E.what());
        return 1;
    }
    return 0;
}
