// What the real host of either system promises alike of a save whose bytes
// stop coming: the error is the source's own, and the temporary file the save
// had begun removes itself, leaving the former file, or no file, as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "korvel/platform/Host.h"

namespace {

// Gives Pieces pieces, then fails as running out of memory would.
class FailingSource final : public ByteSource {
public:
    explicit FailingSource(int Pieces) : left_(Pieces) {}
    std::string_view Next() override {
        if (left_-- == 0) throw std::runtime_error("no more memory");
        return "Left=1\r\n";
    }

private:
    int left_;
};

std::vector<std::string> Entries(const TempDir& Dir) {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(ToFsPath(Dir.Path())))
        Names.push_back(ToText(E.path().filename()));
    std::sort(Names.begin(), Names.end());
    return Names;
}

TEST(HostSaveTest, ASourceThatFailsPartWayLeavesTheFormerFileAndNoTemporaryFile) {
    const struct {
        const char* Name;
        bool FormerFile;
        int Pieces;  // before the failure
    } Cases[] = {
        {"former file, fails at once", true, 0},
        {"former file, fails after three pieces", true, 3},
        {"no file yet, fails after three pieces", false, 3},
    };
    for (const auto& C : Cases) {
        TempDir Dir;
        if (C.FormerFile) Dir.Write("tool.ini", "former\r\n");
        FailingSource Source(C.Pieces);
        EXPECT_THROW(Host::Default().WriteFileFrom(Dir / "tool.ini", Source), std::runtime_error)
            << C.Name;
        EXPECT_EQ(Entries(Dir),
                  C.FormerFile ? std::vector<std::string>{"tool.ini"} : std::vector<std::string>{})
            << C.Name;
        if (C.FormerFile) {
            EXPECT_EQ(Dir.Read("tool.ini"), "former\r\n") << C.Name;
        }
    }
}

}  // namespace
