#include "Workload.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace workload {
namespace {

std::string Name(std::size_t I) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "Entry%07zu", I);
    return Buffer;
}

std::string Value(std::size_t I, char Kind) {
    char Buffer[48];
    std::snprintf(Buffer, sizeof Buffer, "%c%07zu_abcdefghijklmnopq", Kind, I);
    return Buffer;
}

}  // namespace

std::string SettingsFile(std::size_t Lines) {
    std::string Bytes;
    Bytes.reserve(Lines * 40);
    for (std::size_t I = 0; I < Lines; ++I)
        Bytes.append(Name(I)).append("=").append(Value(I, 'v')).append("\r\n");
    return Bytes;
}

std::vector<std::string> Names(std::size_t Lines) {
    std::vector<std::string> Out;
    Out.reserve(Lines);
    for (std::size_t I = 0; I < Lines; ++I) Out.push_back(Name(I));
    return Out;
}

std::vector<std::string> UpperNames(std::size_t Lines) {
    std::vector<std::string> Out = Names(Lines);
    for (std::string& N : Out)
        for (char& C : N) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    return Out;
}

std::vector<std::string> NewValues(std::size_t Lines) {
    std::vector<std::string> Out;
    Out.reserve(Lines);
    for (std::size_t I = 0; I < Lines; ++I) Out.push_back(Value(I, 'w'));
    return Out;
}

// Code page 932: 適当な文字, and the header line the program writes first.
const std::string kTextName = "\x93K\x93\x96\x82\xC8\x95\xB6\x8E\x9A";
const std::string kHeader =
    "Korvel.exe \x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\x83t\x83@\x83"
    "C\x83\x8B --- \x82\xB1\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xCD\x81"
    "A\x95\xD2\x8FW\x82\xB5\x82\xC8\x82\xA2\x82\xC5\x89\xBA\x82\xB3\x82\xA2\x81"
    "B";
// 坊主が屏風に上手に画を描いた。
const std::string kText =
    "\x96V\x8E\xE5\x82\xAA\x9B\xA0\x95\x97\x82\xC9\x8F\xE3\x8E\xE8\x82\xC9\x89\xE6\x82\xF0\x95`"
    "\x82\xA2\x82\xBD\x81"
    "B";

std::string ProgramFile() {
    return kHeader + "\r\nLeft=193\r\nTop=126\r\nWidth=465\r\nHeight=350\r\nMaximized=False\r\n" +
           kTextName + "=" + kText + "\r\n";
}

const std::vector<std::string>& ProgramNames() {
    static const std::vector<std::string> Names{"Left",   "Top",       "Width",
                                                "Height", "Maximized", kTextName};
    return Names;
}

const std::vector<std::string>& ProgramValues() {
    static const std::vector<std::string> Values{"193", "126", "465", "350", "False", kText};
    return Values;
}

const std::string& ScratchDir() {
    static const std::string Dir = [] {
        std::error_code Error;
        auto Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
        auto Base = Error ? std::filesystem::current_path() : Exe.parent_path();
        auto D = Base / ("bench-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(D);
        return D.string();
    }();
    return Dir;
}

void RemoveScratch() {
    std::error_code Ignored;
    std::filesystem::remove_all(ScratchDir(), Ignored);
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out) throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) throw std::runtime_error("cannot read " + Path);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

}  // namespace workload
