#include <gtest/gtest.h>

#include <string>

#include "Cp932.h"
#include "korvel/gui/PathEllipsis.h"

namespace {

// A font of fixed pitch: a single-byte character is one unit wide, a
// double-byte one ("…" among them) two, as in the program's Japanese fonts.
int Units(const Text& S) {
    int Width = 0;
    for (std::size_t At = 0; At < S.size(); At += cp932::CharLength(S, At))
        Width += static_cast<int>(cp932::CharLength(S, At));
    return Width;
}

const Text E = PathEllipsisMark;  // "…", two units

// "表" is 0x95 0x5C: its second byte is the code of '\'.
const Text Hyo = "\x95\x5C";
// "設定" (0x90 0xDD 0x92 0xE8).
const Text Settei = "\x90\xDD\x92\xE8";

TEST(ElidedPath, KeepsTheBeginningAndTheFileNameWithAnEllipsisBetween) {
    struct Case {
        Text Path;
        int Room;
        Text Shown;
    };
    const Case Cases[] = {
        // Fits: unchanged, to the last unit.
        {"C:\\Tools\\Korvel\\Korvel.ini", 26, "C:\\Tools\\Korvel\\Korvel.ini"},
        {"C:\\Tools\\Korvel\\Korvel.ini", 100, "C:\\Tools\\Korvel\\Korvel.ini"},
        // One unit short: the folders go before the name does.
        {"C:\\Tools\\Korvel\\Korvel.ini", 25, "C:\\Tools\\" + E + "\\Korvel.ini"},
        // Whole folders at the beginning, as many as fit; then whole folders
        // before the name with what is left.
        {"C:\\Users\\taro\\OneDrive\\Documents\\Korvel\\Korvel.ini", 43,
         "C:\\Users\\taro\\OneDrive\\" + E + "\\Korvel\\Korvel.ini"},
        {"C:\\Users\\taro\\OneDrive\\Documents\\Korvel\\Korvel.ini", 36,
         "C:\\Users\\taro\\OneDrive\\" + E + "\\Korvel.ini"},
        {"C:\\Users\\taro\\OneDrive\\Documents\\Korvel\\Korvel.ini", 30,
         "C:\\Users\\taro\\" + E + "\\Korvel.ini"},
        {"C:\\Users\\taro\\OneDrive\\Documents\\Korvel\\Korvel.ini", 22,
         "C:\\Users\\" + E + "\\Korvel.ini"},
        // Not even the first folder fits beside the name: its characters.
        {"C:\\Users\\taro\\OneDrive\\Documents\\Korvel\\Korvel.ini", 16,
         "C:\\" + E + "\\Korvel.ini"},
        {"C:\\Users\\taro\\OneDrive\\Documents\\Korvel\\Korvel.ini", 15, "C:" + E + "\\Korvel.ini"},
        {"Z:\\VeryLongFolderName\\Korvel.ini", 15, "Z:" + E + "\\Korvel.ini"},
        {"Z:\\VeryLongFolderName\\Korvel.ini", 14, "Z" + E + "\\Korvel.ini"},
        // Only "…" and the name fit.
        {"C:\\Users\\taro\\Korvel\\Korvel.ini", 13, E + "\\Korvel.ini"},
        // A name too long for the room keeps its end.
        {"C:\\a\\" + Text(40, 'x') + ".ini", 10, E + "xxxx.ini"},
        {"C:\\a\\Korvel.ini", 3, E + "i"},
        // Not even "…": "…".
        {"C:\\a\\Korvel.ini", 1, E},
        {"C:\\a\\Korvel.ini", 0, E},
        // Linux paths.
        {"/home/taro/.local/opt/korvel/korvel.ini", 25, "/home/taro/" + E + "/korvel.ini"},
        // No separator at all: its end.
        {"abcdefghij", 7, E + "fghij"},
        // A 0x5C that closes "表" is no separator: neither a folder's end nor
        // the file name's start.
        {"C:\\" + Hyo + Hyo + "\\" + Settei + "\\Korvel.ini", 22,
         "C:\\" + Hyo + Hyo + "\\" + E + "\\Korvel.ini"},
        {"C:\\" + Hyo + Hyo + "\\" + Settei + "\\Korvel.ini", 20, "C:\\" + E + "\\Korvel.ini"},
        {"C:\\Users\\" + Hyo + ".ini", 12, "C:\\" + E + "\\" + Hyo + ".ini"},
        // Characters at the beginning stop before a double-byte one that
        // does not fit whole.
        {"C:" + Settei + Settei + "\\Korvel.ini", 17, "C:\x90\xDD" + E + "\\Korvel.ini"},
        {"C:" + Settei + Settei + "\\Korvel.ini", 16, "C:" + E + "\\Korvel.ini"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ElidedPath(C.Path, C.Room, Units), C.Shown) << C.Path << " in " << C.Room;
}

// Every room from none to more than enough, for a path of 300 characters
// with Japanese folders: what is shown fits, starts with the path's
// beginning and ends with its end, each cut between whole characters, and
// shows the file name whenever "…" and the name fit.
TEST(ElidedPath, AnyRoomGivesAShownPathThatFitsAndIsCutBetweenCharacters) {
    Text Path = "C:\\Users\\taro\\OneDrive";
    auto Characters = [](const Text& S) {
        std::size_t Count = 0;
        for (std::size_t At = 0; At < S.size(); At += cp932::CharLength(S, At)) ++Count;
        return Count;
    };
    while (Characters(Path) < 289)
        Path += "\\" + Settei + Hyo + "\\Folder" + std::to_string(Path.size());
    Path += "\\Korvel.ini";
    ASSERT_GE(Characters(Path), 300u);
    const int Whole = Units(Path);
    const Text Name = "\\Korvel.ini";
    for (int Room = 0; Room <= Whole + 5; ++Room) {
        const Text Shown = ElidedPath(Path, Room, Units);
        if (Room >= Whole) {
            EXPECT_EQ(Shown, Path) << Room;
            continue;
        }
        const std::size_t Mark = Shown.find(E);
        ASSERT_NE(Mark, Text::npos) << Room << ": " << Shown;
        if (Room < Units(E)) {
            EXPECT_EQ(Shown, E) << Room;
            continue;
        }
        EXPECT_LE(Units(Shown), Room) << Room << ": " << Shown;
        const Text Head = Shown.substr(0, Mark), Tail = Shown.substr(Mark + E.size());
        EXPECT_EQ(Path.compare(0, Head.size(), Head), 0) << Room << ": " << Shown;
        ASSERT_LE(Tail.size(), Path.size()) << Room;
        EXPECT_EQ(Path.compare(Path.size() - Tail.size(), Tail.size(), Tail), 0)
            << Room << ": " << Shown;
        // Cuts between characters: the head ends, and the tail starts, at a
        // character start of the path.
        std::size_t At = 0;
        while (At < Head.size()) At += cp932::CharLength(Path, At);
        EXPECT_EQ(At, Head.size()) << Room << ": the head splits a character";
        while (At < Path.size() - Tail.size()) At += cp932::CharLength(Path, At);
        EXPECT_EQ(At, Path.size() - Tail.size()) << Room << ": the tail splits a character";
        if (Room >= Units(E + Name)) {
            EXPECT_GE(Tail.size(), Name.size()) << Room << ": " << Shown;
            EXPECT_EQ(Tail.compare(Tail.size() - Name.size(), Name.size(), Name), 0)
                << Room << ": " << Shown;
        }
    }
}

}  // namespace
