// TempDir: a fresh folder for one test, removed with everything in it afterwards.
// Its paths are texts in the host's own style, as the component builds them
// ('\' on Windows, '/' elsewhere).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "korvel/platform/HostEncoding.h"
#include "korvel/platform/Text.h"

// A text path as the file system's own path, and back, through the layer's
// conversion (so that a test never depends on the system's ANSI code page).
inline std::filesystem::path ToFsPath(const Text& Path) {
#ifdef _WIN32
    std::wstring Wide;
    if (!hostencoding::Cp932ToWide(Path, Wide)) throw std::runtime_error("no UTF-16 form: " + Path);
    return std::filesystem::path(Wide);
#else
    std::string Native;
    if (!hostencoding::Cp932ToUtf8(Path, Native))
        throw std::runtime_error("no UTF-8 form: " + Path);
    return std::filesystem::path(Native);
#endif
}
inline Text ToText(const std::filesystem::path& Path) {
    Text Out;
#ifdef _WIN32
    if (!hostencoding::WideToCp932(Path.native(), Out))
        throw std::runtime_error("no code page 932 form");
#else
    if (!hostencoding::Utf8ToCp932(Path.native(), Out))
        throw std::runtime_error("no code page 932 form");
#endif
    return Out;
}

#ifdef _WIN32
constexpr char HostSeparator = '\\';
#else
constexpr char HostSeparator = '/';
#endif

class TempDir {
public:
    TempDir() {
        std::random_device Seed;
        std::mt19937_64 Random(Seed());
        const std::filesystem::path Base = std::filesystem::temp_directory_path();
        for (int Attempt = 0; Attempt < 100 && path_.empty(); ++Attempt) {
            const std::filesystem::path Candidate =
                Base / ("korvel-test-" + std::to_string(Random()));
            // create_directory is false when the name is taken: then try another.
            if (std::filesystem::create_directory(Candidate)) path_ = ToText(Candidate);
        }
        if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
    }
    ~TempDir() {
        std::error_code Ignored;
        const std::filesystem::path Path = ToFsPath(path_);
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(Path, Ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const Text& Path() const { return path_; }
    Text operator/(const Text& Name) const { return path_ + HostSeparator + Name; }

    std::string Read(const Text& Name) const {
        std::ifstream In(ToFsPath(*this / Name), std::ios::binary);
        if (!In) throw std::runtime_error("cannot read " + Name);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    void Write(const Text& Name, const std::string& Bytes) const {
        std::ofstream Out(ToFsPath(*this / Name), std::ios::binary | std::ios::trunc);
        Out << Bytes;
        if (!Out) throw std::runtime_error("cannot write " + Name);
    }

private:
    Text path_;
};
