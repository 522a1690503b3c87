// TParameter as the comparison drives it: the component the program uses, with the real host.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "Library.h"
#include "korvel/settings/Param.h"

namespace {

// The real host, except that a save may skip the durability work (fsync of the file and of its
// folder, the temporary file and the rename) and write the file in place, as a library without
// durable saves does. Only the benchmark's "save, no fsync" row uses that.
class SwitchableHost final : public Host {
public:
    bool Durable = true;

    bool FileExists(const Text& Path) override { return Host::Default().FileExists(Path); }
    std::string ReadFile(const Text& Path) override { return Host::Default().ReadFile(Path); }
    std::optional<FileBytes> ReadFileBytesIfExists(const Text& Path) override {
        return Host::Default().ReadFileBytesIfExists(Path);
    }
    Text ExecutablePath() override { return Host::Default().ExecutablePath(); }

    void WriteFile(const Text& Path, std::string_view Bytes) override {
        if (Durable) return Host::Default().WriteFile(Path, Bytes);
        const int F = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (F < 0) throw std::runtime_error("cannot create " + Path);
        while (!Bytes.empty()) {
            const ssize_t N = ::write(F, Bytes.data(), Bytes.size());
            if (N < 0 && errno == EINTR) continue;
            if (N < 0) break;
            Bytes.remove_prefix(static_cast<std::size_t>(N));
        }
        if (::close(F) != 0 || !Bytes.empty()) throw std::runtime_error("cannot write " + Path);
    }
};

class TParameterStore final : public Store {
public:
    void Load(const std::string& Path) override {
        const std::size_t Slash = Path.rfind('/');
        p_.SetDir(Path.substr(0, Slash));
        p_.SetFileName(Path.substr(Slash + 1));
        p_.Load();
        if (p_.Count() == 0) throw std::runtime_error("TParameter read no lines from " + Path);
    }

    std::size_t LookupEach(const Work& W) override {
        std::size_t Bytes = 0;
        for (const std::string& Name : W.Asked) Bytes += p_.ReadValue(Name).size();
        return Bytes;
    }

    void ReplaceEach(const Work& W) override {
        for (std::size_t I = 0; I < W.Names.size(); ++I) p_.WriteValue(W.Names[I], W.Values[I]);
    }

    void Save(bool Durable) override {
        host_.Durable = Durable;
        p_.Save();
    }

private:
    SwitchableHost host_;
    TParameter p_{nullptr, host_};
};

}  // namespace

Library TParameterLibrary() {
    return {"TParameter",
            {"", "", "", "", "", ""},
            true,
            true,
            [] { return std::unique_ptr<Store>(new TParameterStore); },
            nullptr};
}
