// Files far larger than settings ever are: a million lines, and one line of
// 64 MiB. They load, answer lookups and save back byte for byte. (Their peak
// memory is measured by korvel_load_memory, not asserted here.)
#include "Reliability.h"

namespace {

using namespace reliability;

class HugeFileTest : public SettingsFolder {};

TEST_F(HugeFileTest, AMillionLines) {
    constexpr int Lines = 1'000'000;
    std::string File;
    File.reserve(Lines * 24);
    for (int I = 0; I < Lines; ++I)
        File += "Key" + std::to_string(I) + "=" + std::to_string(I) + "\r\n";
    Dir.Write("tool.ini", File);
    P.Load();
    ASSERT_EQ(P.Count(), Lines);
    // Every entry, found under another letter case.
    for (int I = 0; I < Lines; ++I) ASSERT_EQ(P.ReadInteger("KEY" + std::to_string(I)), I) << I;
    P.WriteInteger("key999999", -1);
    P.DeleteLine(0);
    P.InsertLine(0, "Key0=zero");
    EXPECT_EQ(P.ReadValue("Key0"), "zero");
    P.Save();
    File.replace(0, 8, "Key0=zero\r\n");
    File.replace(File.size() - 18, 18, "key999999=-1\r\n");
    EXPECT_EQ(Dir.Read("tool.ini"), File);
}

TEST_F(HugeFileTest, OneLineOf64MiB) {
    std::string File = "Name=";
    File.append(64u << 20, 'v');
    File.append("\x82\xA0\x81");  // ending in a character and a lone lead byte
    Dir.Write("tool.ini", File);
    P.Load();
    ASSERT_EQ(P.Count(), 1);
    EXPECT_EQ(P.ReadValue("NAME").size(), File.size() - 5);
    P.Save();
    EXPECT_TRUE(Dir.Read("tool.ini") == File + "\r\n");
}

}  // namespace
