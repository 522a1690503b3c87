// Runs a fuzz target over saved inputs without libFuzzer, so that the ordinary
// test run replays the seed corpus and every input that once found a fault.
// Arguments are files or folders of files; a property that fails aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> Inputs;
    for (int I = 1; I < argc; ++I) {
        if (fs::is_directory(argv[I])) {
            for (const auto& Entry : fs::directory_iterator(argv[I]))
                if (Entry.is_regular_file()) Inputs.push_back(Entry.path());
        } else if (fs::is_regular_file(argv[I])) {
            Inputs.emplace_back(argv[I]);
        }
    }
    std::sort(Inputs.begin(), Inputs.end());
    if (Inputs.empty()) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    for (const fs::path& Path : Inputs) {
        std::ifstream In(Path, std::ios::binary);
        const std::string Bytes(std::istreambuf_iterator<char>(In), {});
        std::fprintf(stderr, "%s\n", Path.string().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
    }
    std::printf("%zu inputs replayed\n", Inputs.size());
    return 0;
}
