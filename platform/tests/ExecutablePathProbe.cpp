// A program that prints its own path as the host gives it, after its file has
// been dealt with as its argument says: "remove" removes it, "replace" puts
// another file in its place, "keep" leaves it. PosixHostTest runs copies of it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "korvel/platform/Host.h"

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe");
    if (std::strcmp(argv[1], "remove") == 0) {
        std::filesystem::remove(Self);
    } else if (std::strcmp(argv[1], "replace") == 0) {
        const std::filesystem::path Next = Self.string() + ".next";
        std::ofstream(Next) << "the next version";
        std::filesystem::rename(Next, Self);
    }
    try {
        std::fputs(Host::Default().ExecutablePath().c_str(), stdout);
    } catch (...) {
        return 1;
    }
    return 0;
}
