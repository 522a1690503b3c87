#include <gtest/gtest.h>

#include <filesystem>

#include "korvel/platform/Host.h"
#include "korvel/settings/PathRules.h"

namespace {

// Code page 932 characters whose second byte is 0x5C ('\'): 表 (95 5C) and ソ (83 5C).
#define HYO "\x95\x5C"
#define SO "\x83\x5C"

struct Case {
    const char* Path;
    const char* Expected;
};

TEST(PathRulesTest, ExtractDirWindows) {
    const Case Cases[] = {
        {"C:\\Apps\\Tool.exe", "C:\\Apps"},
        {"C:\\Tool.exe", "C:\\"},
        {"\\\\server\\share\\Tool.exe", "\\\\server\\share"},
        {"C:Tool.exe", "C:"},
        {"Tool.exe", ""},
        {"", ""},
        {"\\Tool.exe", "\\"},
        {"C:\\Apps\\\\Tool.exe", "C:\\Apps\\\\"},
        // A trail byte 0x5C is no delimiter ...
        {"C:\\" HYO "\\Tool.exe", "C:\\" HYO},
        {"C:\\" HYO "Tool.exe", "C:\\"},
        {SO "Tool.exe", ""},
        // ... and the character before a delimiter is the whole double-byte one.
        {"C:\\Apps" SO "\\Tool.exe", "C:\\Apps" SO},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ExtractDir(C.Path, PathStyle::Windows), C.Expected) << C.Path;
}

TEST(PathRulesTest, ExtractDirPosix) {
    const Case Cases[] = {
        {"/opt/apps/korvel", "/opt/apps"},
        {"/korvel", "/"},
        {"korvel", ""},
        {"apps/korvel", "apps"},
        {"//korvel", "//"},
        {"/opt//korvel", "/opt//"},
        {"/opt/" HYO "/korvel", "/opt/" HYO},
        {"C:\\Apps\\Tool.exe", ""},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ExtractDir(C.Path, PathStyle::Posix), C.Expected) << C.Path;
}

TEST(PathRulesTest, MakeDefaultFileName) {
    const Case Windows[] = {
        {"C:\\Apps\\Tool.exe", "Tool.ini"}, {"C:\\Apps\\my.tool.exe", "my.tool.ini"},
        {"C:\\Apps\\Tool", "Tool.ini"},     {"Tool.exe", "Tool.ini"},
        {"C:Tool.exe", "Tool.ini"},         {"C:\\Apps.d\\Tool", "Tool.ini"},
        {"C:\\" HYO ".exe", HYO ".ini"},    {"C:\\Apps\\", ".ini"},
    };
    for (const Case& C : Windows)
        EXPECT_EQ(MakeDefaultFileName(C.Path, PathStyle::Windows), C.Expected) << C.Path;
    const Case Posix[] = {
        {"/opt/apps/korvel", "korvel.ini"},
        {"/opt/apps.d/korvel", "korvel.ini"},
        {"/opt/my.tool.bin", "my.tool.ini"},
        {"/opt/a\\b.exe", "a\\b.ini"},
    };
    for (const Case& C : Posix)
        EXPECT_EQ(MakeDefaultFileName(C.Path, PathStyle::Posix), C.Expected) << C.Path;
}

TEST(PathRulesTest, MakeSettingsPath) {
    struct PathCase {
        const char* Dir;
        PathStyle Style;
        const char* Expected;
    };
    const PathCase Cases[] = {
        {"C:\\Apps", PathStyle::Windows, "C:\\Apps\\Tool.ini"},
        {"C:\\", PathStyle::Windows, "C:\\Tool.ini"},
        {"C:", PathStyle::Windows, "C:\\Tool.ini"},
        // The directory ends in a character whose second byte is 0x5C: still a separator.
        {"C:\\" HYO, PathStyle::Windows, "C:\\" HYO "\\Tool.ini"},
        {"/opt/apps", PathStyle::Posix, "/opt/apps/Tool.ini"},
        {"/", PathStyle::Posix, "/Tool.ini"},
        {"C:\\", PathStyle::Posix, "C:\\/Tool.ini"},
    };
    for (const PathCase& C : Cases)
        EXPECT_EQ(MakeSettingsPath(C.Dir, "Tool.ini", C.Style), C.Expected) << C.Dir;
}

// A folder whose last byte is a lead byte standing alone: the separator would
// close it into a character (0x81 and '\\' make "―"), naming a file in the parent.
TEST(PathRulesTest, JoinsFaithfully) {
    const struct {
        const char* Dir;
        bool Faithful;
    } Cases[] = {
        {"", true},
        {"C:\\Apps", true},
        {"C:\\" HYO, true},   // a whole character ending in 0x5C
        {"C:\\\x81", false},  // lone lead bytes, at both ends of both ranges
        {"C:\\a\x9F", false},
        {"C:\\a\xE0", false},
        {"C:\\a\xFC", false},
        {"C:\\" HYO "\x81", false},
        {"C:\\\x81\x81", true},  // one character: 0x81 closes the 0x81 before it
        {"C:\\\x81\x81\x81", false},
        {"C:\\\xA0", true},  // no lead byte: the host decides about it
        {"C:\\\xB1", true},  // half-width katakana
    };
    for (const auto& C : Cases)
        EXPECT_EQ(JoinsFaithfully(C.Dir), C.Faithful) << testing::PrintToString(std::string(C.Dir));
}

// In the host's own style, the running executable's real path comes apart
// into a folder that exists and the settings file beside the executable.
TEST(PathRulesTest, HostStyleTakesTheExecutablesRealPathApart) {
    const Text Exe = Host::Default().ExecutablePath();
    ASSERT_FALSE(Exe.empty());
    const Text Dir = ExtractDir(Exe, HostPathStyle());
    EXPECT_TRUE(std::filesystem::is_directory(Dir)) << Dir;
    EXPECT_EQ(MakeSettingsPath(Dir, MakeDefaultFileName(Exe, HostPathStyle()), HostPathStyle()),
              std::filesystem::path(Exe).replace_extension(".ini").string());
}

}  // namespace
