// SaverLists: the list of lines each of several programs saving one settings
// file at once saves, different for each, large enough that their saves
// overlap (about 50 kB).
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
