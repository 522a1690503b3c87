// TempDir: a fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
        if (!::mkdtemp(Pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = Pattern;
    }
    ~TempDir() {
        std::error_code Ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, Ignored);
        std::filesystem::remove_all(path_, Ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& Name) const { return path_ + "/" + Name; }

    std::string Read(const std::string& Name) const {
        std::ifstream In(path_ + "/" + Name, std::ios::binary);
        if (!In) throw std::runtime_error("cannot read " + Name);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    void Write(const std::string& Name, const std::string& Bytes) const {
        std::ofstream Out(path_ + "/" + Name, std::ios::binary | std::ios::trunc);
        Out << Bytes;
        if (!Out) throw std::runtime_error("cannot write " + Name);
    }

private:
    std::string path_;
};
