// KilledSaves: what a save killed at any moment may leave, the same on every system: the settings
// file tool.ini holding one of the two versions being saved (LargeVersion, SmallVersion) whole,
// never a part of one, and beside it at most the killed save's own temporary file, which the next
// save removes. It counts what the kills left.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "Reliability.h"

namespace reliability {

class KilledSaves {
public:
    explicit KilledSaves(const TempDir& Dir) : dir_(Dir) {}

    // Whether the folder holds what a killed save may leave once kill Kill is over. NextSave is
    // the save that follows a kill that left a temporary file: it must remove it.
    template <typename Save>
    testing::AssertionResult Check(int Kill, Save&& NextSave) {
        const std::string Bytes = dir_.Read("tool.ini");
        if (Bytes != LargeBytes && Bytes != SmallBytes)
            return testing::AssertionFailure() << "kill " << Kill << " left a file of "
                                               << Bytes.size() << " bytes that is neither version";
        ++(Bytes == LargeBytes ? InLarge : InSmall);
        const std::vector<std::string> Left = Entries(dir_.Path());
        if (Left == std::vector<std::string>{"tool.ini"}) return testing::AssertionSuccess();
        if (Left.size() != 2 || !IsTemporaryOf(Left[0], "tool.ini") || Left[1] != "tool.ini")
            return testing::AssertionFailure() << "kill " << Kill << " left " << Listed(Left);
        ++TempsLeft;
        NextSave();
        const std::vector<std::string> After = Entries(dir_.Path());
        if (After != std::vector<std::string>{"tool.ini"})
            return testing::AssertionFailure()
                   << "kill " << Kill << ": the next save left " << Listed(After);
        return testing::AssertionSuccess();
    }

    // Prints what the kills left; without a kill inside a save the test would prove nothing.
    void ExpectAKillInsideASave(int Kills) const {
        std::cout << Kills << " kills: the large version " << InLarge << " times, the small "
                  << InSmall << ", a temporary file left " << TempsLeft << " times\n";
        EXPECT_GT(TempsLeft, 0) << "no kill landed inside a save";
    }

    const std::string LargeBytes = model::WriteLines(LargeVersion());
    const std::string SmallBytes = model::WriteLines(SmallVersion());
    int InLarge = 0, InSmall = 0, TempsLeft = 0;

private:
    static std::string Listed(const std::vector<std::string>& Names) {
        std::string All;
        for (const std::string& Name : Names) All += (All.empty() ? "" : ", ") + Name;
        return All;
    }

    const TempDir& dir_;
};

}  // namespace reliability
