// Fuzz target: any bytes as a settings file. Loading reads the lines the
// reading rules give; saving writes exactly those lines, each followed by
// CR LF; loading the saved file gives the same lines again; and every entry
// is found where a scan from the first line finds it.
#include <cstddef>
#include <cstdint>

#include "Harness.h"

using namespace harness;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    const model::Lines Expected = model::ReadLines(Bytes);

    MemoryHost Files;
    Files.Files[SettingsPath] = Bytes;
    TParameter P(nullptr, Files);
    P.SetDir(SettingsDir);
    P.SetFileName(SettingsName);
    P.Load();
    if (P.Count() != static_cast<int>(Expected.size()))
        Fail("count " + std::to_string(P.Count()) + ", expected " + Show(Expected));

    P.Save();
    const std::string Saved = Files.Files[SettingsPath];
    if (Saved != model::WriteLines(Expected))
        Fail("saved " + Show(Saved) + ", expected the lines " + Show(Expected));

    TParameter Again(nullptr, Files);
    Again.SetDir(SettingsDir);
    Again.SetFileName(SettingsName);
    Again.Load();
    Again.Save();
    if (Files.Files[SettingsPath] != Saved) Fail("second round trip changed " + Show(Saved));

    const std::string Differences = LookupDifferences(P, Expected);
    if (!Differences.empty()) Fail(Differences);
    return 0;
}
