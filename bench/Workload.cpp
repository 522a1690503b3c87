/*
 * Builds the inputs that every compared library gets: synthetic settings files and their name
 * lists, the program's own file from the expected texts in code page 932, and a per-process
 * scratch folder. Test data is written without fsync, and WriteFresh also gives each file a
 * modification time unlike any earlier one.
 */
#include "Workload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "korvel/testing/Cp932Text.h"
#include "korvel/testing/ExpectedTexts.h"

namespace workload {
namespace {

// The index is zero-padded to at least seven digits, so below ten million every name has the same
// length and lists in index order; I = 42 gives "Entry0000042".
std::string Name(std::size_t I) {
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "Entry%07zu", I);
    return Buffer;
}

// Kind sets a stored value ('v') apart from its replacement ('w'). Value(42, 'v') is
// "v0000042_abcdefghijklmnopq", 26 bytes, so a stored line is 12 + 1 + 26 + 2 = 41 bytes.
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

// The header line, the text's entry name and its value, as the program writes them.
const std::string Header = Cp932(expected::HeaderLine);
const std::string TextName = Cp932(expected::TextEntryName);
const std::string SampleText = Cp932(expected::DesignedText);

std::string ProgramFile() {
    return Header + "\r\nLeft=193\r\nTop=126\r\nWidth=465\r\nHeight=350\r\nMaximized=False\r\n" +
           TextName + "=" + SampleText + "\r\n";
}

const std::vector<std::string>& ProgramNames() {
    static const std::vector<std::string> Names{"Left",   "Top",       "Width",
                                                "Height", "Maximized", TextName};
    return Names;
}

const std::vector<std::string>& ProgramValues() {
    static const std::vector<std::string> Values{"193", "126", "465", "350", "False", SampleText};
    return Values;
}

const std::string& ScratchDir() {
    // Computed once per process. The folder sits beside the executable, read from /proc/self/exe,
    // or in the current directory when that link cannot be read. The pid suffix keeps concurrent
    // runs apart.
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
    // After this, ScratchDir still returns the same path but does not create it again.
    std::filesystem::remove_all(ScratchDir(), Ignored);
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // A failure to open the file or to write it both show up here as the stream's failed state.
    if (!Out) throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) throw std::runtime_error("cannot read " + Path);
    // Binary mode keeps every CR LF as it is.
    return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteFresh(const std::string& Path, const std::string& Bytes) {
    // Whole seconds after the epoch, bumped on every call, so that calls close together still get
    // distinct times. The first call stamps 1000000001 as both the access time and the
    // modification time.
    static long Stamp = 1000000000;
    WriteFile(Path, Bytes);
    const timespec Times[2] = {{++Stamp, 0}, {Stamp, 0}};
    if (::utimensat(AT_FDCWD, Path.c_str(), Times, 0) != 0)
        throw std::runtime_error("utimensat " + Path);
}

std::string FreshCopy(const std::string& Bytes, const std::string& Name) {
    const std::string Path = ScratchDir() + "/" + Name;
    WriteFresh(Path, Bytes);
    return Path;
}

}  // namespace workload
