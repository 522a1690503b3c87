// SimpleIni as the comparison drives it: CSimpleIniA (names compared without regard to ASCII
// letter case), bytes kept as they are (no UTF-8), one value per name, no sections: entries before
// any section header belong to the section "".
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstring>
#include <stdexcept>

#include "Library.h"

namespace {

class SimpleIniStore final : public Store {
public:
    void Load(const std::string& Path) override {
        path_ = Path;
        if (ini_.LoadFile(Path.c_str()) < 0)
            throw std::runtime_error("SimpleIni cannot load " + Path);
    }

    std::size_t LookupEach(const Work& W) override {
        std::size_t Bytes = 0;
        for (const std::string& Name : W.Asked) {
            const char* Value = ini_.GetValue("", Name.c_str(), nullptr);
            if (Value) Bytes += std::strlen(Value);
        }
        return Bytes;
    }

    void ReplaceEach(const Work& W) override {
        for (std::size_t I = 0; I < W.Names.size(); ++I)
            ini_.SetValue("", W.Names[I].c_str(), W.Values[I].c_str());
    }

    // SimpleIni writes the file in place through stdio and offers no way to flush it to the disk,
    // so both kinds of save are the same.
    void Save(bool) override {
        if (ini_.SaveFile(path_.c_str(), false) < 0)
            throw std::runtime_error("SimpleIni cannot save " + path_);
    }

private:
    CSimpleIniA ini_{false, false, false};
    std::string path_;
};

}  // namespace

Library SimpleIniLibrary() {
    return {"SimpleIni",
            {"", "", "", "", "", ""},
            true,
            false,
            [] { return std::unique_ptr<Store>(new SimpleIniStore); },
            nullptr};
}
