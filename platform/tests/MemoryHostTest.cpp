// The test host's fault plans: which accesses fail, how, and how often. The
// settings library's, the window's and the fuzz targets' tests rely on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/platform/Exception.h"
#include "korvel/testing/ExpectedMessages.h"
#include "korvel/testing/MemoryHost.h"

namespace {

using Fault = MemoryHost::Fault;

// What each access did, in order: "ok", or the message it raised.
std::string Access(MemoryHost& H, char Kind, const Text& Path) {
    try {
        if (Kind == 'r')
            H.ReadFile(Path);
        else
            H.WriteFile(Path, "new");
        return "ok";
    } catch (const Exception& E) {
        // Only Exception-derived errors become their message; any other exception leaves Access
        // and fails the test.
        return E.Message();
    }
}

TEST(MemoryHostTest, FaultsStrikeTheAccessesTheyArePlannedFor) {
    struct Case {
        const char* Name;
        Fault What;
        int Times;
        Text Path;
        std::vector<std::pair<char, Text>> Accesses;  // 'r' read, 'w' write
        std::vector<Text> Outcomes;
    };
    // Messages are built for "/a" because every failure the cases expect is on "/a".
    const Text Create = expected::CannotCreate("/a"), Open = expected::CannotOpen("/a");
    // In "two reads of one file" the read of "/b" and the write to "/a" pass because the plan
    // covers reads of "/a" only; the next two such reads use up both times and the third passes.
    const Case Cases[] = {
        {"every write",
         Fault::CannotCreate,
         MemoryHost::Always,
         "",
         {{'w', "/a"}, {'r', "/a"}, {'w', "/a"}},
         {Create, "ok", Create}},
        {"the next write only",
         Fault::WriteFailed,
         1,
         "",
         {{'w', "/a"}, {'w', "/a"}},
         {expected::WriteFailed(), "ok"}},
        {"two reads of one file",
         Fault::CannotOpen,
         2,
         "/a",
         {{'r', "/b"}, {'r', "/a"}, {'w', "/a"}, {'r', "/a"}, {'r', "/a"}},
         {"ok", Open, "ok", Open, "ok"}},
        {"no times at all", Fault::CannotCreate, 0, "", {{'w', "/a"}}, {"ok"}},
    };
    for (const Case& C : Cases) {
        MemoryHost H;
        // A fresh host per case, holding both files, so nothing carries over between cases.
        H.Files = {{"/a", "former"}, {"/b", "other"}};
        H.Inject(C.What, C.Times, C.Path);
        std::vector<Text> Got;
        for (const auto& [Kind, Path] : C.Accesses) Got.push_back(Access(H, Kind, Path));
        EXPECT_EQ(Got, C.Outcomes) << C.Name;
    }
}

TEST(MemoryHostTest, AFailedWriteLeavesTheFileAndHealingEndsTheFaults) {
    MemoryHost H;
    H.Files["/a"] = "former";
    H.Inject(Fault::CannotCreate);
    // Reads and writes keep separate plans, so this one does not replace the write fault.
    H.Inject(Fault::CannotOpen);
    EXPECT_EQ(Access(H, 'w', "/a"), expected::CannotCreate("/a"));
    EXPECT_EQ(H.Files.at("/a"), "former");
    H.Heal();
    EXPECT_EQ(Access(H, 'w', "/a"), "ok");
    EXPECT_EQ(H.Files.at("/a"), "new");
    // After Heal this read still fails, with the same message, because the file is absent.
    EXPECT_EQ(Access(H, 'r', "/missing"), expected::CannotOpen("/missing"));
    EXPECT_FALSE(H.FileExists("/missing"));
    // Asked holds the failed write too, and the missing file both for the read and for FileExists.
    EXPECT_EQ(H.Asked, (std::vector<Text>{"/a", "/a", "/missing", "/missing"}));
}

}  // namespace
