// The consumer as release 1.0.0 shipped it, kept as it was (see CMakeLists.txt) but for the
// file it reads being closed before its folder is removed (below).
// Saves and reloads a few settings through the installed library; exits
// non-zero, saying why, when anything differs.
#include <korvel/settings/Param.h>
#include <korvel/settings/PathRules.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

int Failures = 0;

void Check(bool Ok, const char* What) {
    if (!Ok) {
        std::fprintf(stderr, "consumer: %s\n", What);
        ++Failures;
    }
}

}  // namespace

int main() {
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "korvel-consumer";
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    const Text Exe = (Dir / "tool").string();

    Check(ExtractDir("C:\\Apps\\Tool.exe", PathStyle::Windows) == "C:\\Apps", "ExtractDir");
    Check(MakeSettingsPath(Dir.string(), "tool.ini", HostPathStyle()) == (Dir / "tool.ini").string(),
          "MakeSettingsPath");
    {
        TComponent Owner(nullptr);
        auto* Param = new TParameter(&Owner);
        Param->SetExeName(Exe);
        Param->AddLine("header");
        Param->WriteInteger("Left", -5);
        Param->WriteBoolean("Maximized", true);
        Param->Save();
    }
    std::string Bytes;
    {
        // Closed before the folder is removed: Windows removes no open file. (The one change
        // since 1.0.0, made as tests/consumer made it: a fault of this program's own, not of
        // its use of the library.)
        std::ifstream In(Dir / "tool.ini", std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(In), {});
    }
    Check(Bytes == "header\r\nLeft=-5\r\nMaximized=True\r\n", "saved bytes");

    TParameter Again(nullptr);
    Again.SetExeName(Exe);
    Again.Load();
    Check(Again.Count() == 3 && Again.ReadInteger("left") == -5 && Again.ReadBoolean("Maximized"), "reload");
    try {
        Again.ReadValue("Missing");
        Check(false, "EValueName not raised");
    } catch (const Exception& E) {
        Check(E.Message() == "Name 'Missing' is not found in parameters.", "EValueName message");
    }
    std::filesystem::remove_all(Dir);
    if (Failures == 0) std::puts("consumer: the installed KorvelSettings package works");
    return Failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
