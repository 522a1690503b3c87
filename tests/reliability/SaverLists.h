// SaverLists: the list of lines each of several programs saving one settings
// file at once saves, different for each, large enough that their saves
// overlap (about 50 kB); and the two versions a program killed at random
// moments saves in turn, a large one (about 700 kB, so that many kills land
// inside a save) and a small one.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> SaverList(int Which) {
    std::vector<std::string> Lines;
    for (int I = 0; I < 2000; ++I)
        Lines.push_back("Entry" + std::to_string(I) + "=" +
                        std::string(20 + Which, static_cast<char>('a' + Which)));
    return Lines;
}

inline std::vector<std::string> LargeVersion() {
    std::vector<std::string> Lines;
    for (int I = 0; I < 20000; ++I)
        Lines.push_back("Entry" + std::to_string(I) + "=" +
                        std::string(24, static_cast<char>('a' + I % 26)));
    return Lines;
}

inline std::vector<std::string> SmallVersion() {
    return {"header", "Left=1", "Top=2"};
}
