// inih as the comparison drives it, both ways it can be used: the C parser ini_parse, which hands
// each entry to a callback and keeps nothing, and the C++ INIReader, which keeps the entries in a
// std::map under lower-cased "section=name" keys. Neither writes a file.
#include <INIReader.h>
#include <ini.h>

#include <optional>
#include <stdexcept>

#include "Library.h"

namespace {

constexpr const char* NoWrite = "does not write";

// The parser's floor: the callback only counts, as storing entries is left to the caller.
class InihParserStore final : public Store {
public:
    void Load(const std::string& Path) override {
        if (ini_parse(Path.c_str(), &Count, &entries_) < 0)
            throw std::runtime_error("inih cannot read " + Path);
    }
    std::size_t LookupEach(const Work&) override {
        throw std::logic_error("ini_parse keeps nothing");
    }
    void ReplaceEach(const Work&) override { throw std::logic_error(NoWrite); }
    void Save(bool) override { throw std::logic_error(NoWrite); }

private:
    static int Count(void* User, const char*, const char*, const char*) {
        ++*static_cast<std::size_t*>(User);
        return 1;
    }
    std::size_t entries_ = 0;
};

class InihReaderStore final : public Store {
public:
    void Load(const std::string& Path) override {
        reader_.emplace(Path);
        if (reader_->ParseError() < 0) throw std::runtime_error("INIReader cannot read " + Path);
    }
    std::size_t LookupEach(const Work& W) override {
        static const std::string Section;
        static const std::string Missing;
        std::size_t Bytes = 0;
        for (const std::string& Name : W.Asked)
            Bytes += reader_->Get(Section, Name, Missing).size();
        return Bytes;
    }
    void ReplaceEach(const Work&) override { throw std::logic_error(NoWrite); }
    void Save(bool) override { throw std::logic_error(NoWrite); }

private:
    std::optional<INIReader> reader_;
};

}  // namespace

Library InihParserLibrary() {
    return {"inih ini_parse",
            {"", "keeps nothing", NoWrite, NoWrite, NoWrite, NoWrite},
            true,
            false,
            [] { return std::unique_ptr<Store>(new InihParserStore); },
            nullptr};
}

Library InihReaderLibrary() {
    return {"inih INIReader",
            {"", "", NoWrite, NoWrite, NoWrite, NoWrite},
            true,
            false,
            [] { return std::unique_ptr<Store>(new InihReaderStore); },
            nullptr};
}
