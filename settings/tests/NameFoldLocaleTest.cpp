// The library's name comparison beside the Japanese locale's own,
// CompareStringA(0x411, NORM_IGNORECASE), over every character of code page
// 932. Windows only: the locale's comparison is Win32's.
//
// Where they part, the library keeps to its own rule on purpose. The locale's
// comparison is a sort order: it also treats as equal some characters that
// only look or sort alike (for instance wine's equates the half-width voiced
// sound marks ﾞ ﾟ with the full-width ゛ ゜, and the long-vowel mark and the
// iteration marks with characters they sort with), and it differs from one
// Windows version, and from wine, to the next. A settings file must find the
// same entry on every system, so the library folds letter case only (and
// merges the code page's duplicate encodings), from a table of its own. The
// test prints every difference and holds the library to that rule: each one
// must be a pair the locale equates even when letter case counts, and the
// library never equates what the locale keeps apart. Under wine 8 the list is
// ﾞ/゛, ﾟ/゜, and ｰ with ー ― ヽ ヾ ゝ ゞ 々.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "NameFold.h"

namespace {

// Every code page 932 character, as its bytes: those Win32 converts to
// Unicode and back to the same bytes (a duplicate encoding converts to its
// other code, and is compared as the same character by both sides).
std::vector<std::string> EveryCharacter() {
    std::vector<std::string> All;
    auto Add = [&](std::string Bytes) {
        wchar_t Wide[2];
        if (::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, Bytes.data(),
                                  static_cast<int>(Bytes.size()), Wide, 2) == 1)
            All.push_back(Bytes);
    };
    for (unsigned B = 0x01; B <= 0xDF; ++B)
        if (B < 0x80 || B >= 0xA1) Add(std::string(1, static_cast<char>(B)));
    for (unsigned Lead = 0x81; Lead <= 0xFC; ++Lead) {
        if (Lead > 0x9F && Lead < 0xE0) continue;
        for (unsigned Trail = 0x40; Trail <= 0xFC; ++Trail)
            if (Trail != 0x7F) Add({static_cast<char>(Lead), static_cast<char>(Trail)});
    }
    return All;
}

std::uint16_t Code(const std::string& C) {
    return C.size() == 1 ? static_cast<unsigned char>(C[0])
                         : static_cast<std::uint16_t>(static_cast<unsigned char>(C[0]) << 8 |
                                                      static_cast<unsigned char>(C[1]));
}

int LocaleCompare(const std::string& A, const std::string& B) {
    return ::CompareStringA(0x411, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()), B.data(),
                            static_cast<int>(B.size()));
}

std::string Hex(const std::string& C) {
    char Out[8];
    std::snprintf(Out, sizeof Out, C.size() == 1 ? "%02X" : "%04X", Code(C));
    return Out;
}

TEST(NameFoldLocaleTest, LibraryEquatesOnlyWhatTheJapaneseLocaleEquates) {
    ASSERT_EQ(::GetACP(), 932u) << "needs a Japanese locale";
    std::vector<std::string> All = EveryCharacter();
    ASSERT_GT(All.size(), 9000u);  // 7,000 and more characters, and 1,880 user-defined ones

    // The locale's classes: sorted by its order, equal neighbours together.
    std::stable_sort(All.begin(), All.end(), [](const std::string& A, const std::string& B) {
        return LocaleCompare(A, B) == CSTR_LESS_THAN;
    });
    std::vector<std::vector<std::string>> LocaleClasses;
    for (const std::string& C : All) {
        if (LocaleClasses.empty() || LocaleCompare(LocaleClasses.back().front(), C) != CSTR_EQUAL)
            LocaleClasses.emplace_back();
        LocaleClasses.back().push_back(C);
    }

    // The library's classes, by canonical code.
    std::map<std::uint16_t, std::vector<std::string>> LibraryClasses;
    for (const std::string& C : All) LibraryClasses[namefold::FoldChar(Code(C))].push_back(C);

    // The library equating two characters the locale keeps apart would be a fault.
    int LibraryOnly = 0;
    for (const auto& [Canonical, Members] : LibraryClasses)
        for (const std::string& C : Members)
            if (LocaleCompare(Members.front(), C) != CSTR_EQUAL) {
                ADD_FAILURE() << "the library equates " << Hex(Members.front()) << " and " << Hex(C)
                              << ", the locale does not";
                ++LibraryOnly;
            }

    // The locale equating characters the library keeps apart: listed. Each
    // must be one the locale equates even when letter case counts: were it a
    // case pair, the library would be missing a fold.
    int LocaleOnly = 0;
    for (const auto& Members : LocaleClasses) {
        std::string Line;
        for (const std::string& C : Members) {
            if (namefold::NamesEqual(Members.front(), C)) continue;
            Line += " " + Hex(C) + " (" + C + ")";
            EXPECT_EQ(::CompareStringA(0x411, 0, Members.front().data(),
                                       static_cast<int>(Members.front().size()), C.data(),
                                       static_cast<int>(C.size())),
                      CSTR_EQUAL)
                << Hex(Members.front()) << " and " << Hex(C)
                << " differ in letter case only, the library keeps them apart";
        }
        if (Line.empty()) continue;
        ++LocaleOnly;
        std::cout << "the locale also equates " << Hex(Members.front()) << " (" << Members.front()
                  << ") with" << Line << "\n";
    }
    std::cout << All.size() << " characters; " << LocaleOnly
              << " of the locale's classes join characters the library "
              << "keeps apart, " << LibraryOnly << " of the library's the other way\n";
    RecordProperty("locale_only_classes", LocaleOnly);
}

}  // namespace
