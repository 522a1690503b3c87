// Reliability: what the reliability tests share — a component on the real host
// with its settings file in a fresh folder, the folder's listing, the lines a
// component holds, and the errors it should raise, compared whole; and the
// checks of programs saving that file at once, or holding it during a save,
// which each system starts in its own way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "Harness.h"
#include "Model.h"
#include "SaverLists.h"
#include "TempDir.h"
#include "korvel/settings/PathRules.h"
#include "korvel/testing/ExpectedMessages.h"

namespace model {
inline void PrintTo(const Outcome& O, std::ostream* Out) {
    *Out << harness::Show(O);
}
}  // namespace model

namespace reliability {

// The names in Folder, sorted.
inline std::vector<std::string> Entries(const std::string& Folder) {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(ToFsPath(Folder)))
        Names.push_back(ToText(E.path().filename()));
    std::sort(Names.begin(), Names.end());
    return Names;
}

// True when Name is that of a save's temporary file for File: "." File "."
// then six letters or digits, or on Windows three groups of hexadecimal digits
// joined by '-' (the process, a count and the time), then ".tmp".
inline bool IsTemporaryOf(const std::string& Name, const std::string& File) {
    const std::string Stem = "." + File + ".";
    if (Name.size() < Stem.size() + 4 || Name.compare(0, Stem.size(), Stem) != 0 ||
        Name.compare(Name.size() - 4, 4, ".tmp") != 0)
        return false;
    const std::string Unique = Name.substr(Stem.size(), Name.size() - Stem.size() - 4);
#ifdef _WIN32
    int Groups = 0;
    for (size_t Start = 0; Start <= Unique.size(); ++Groups) {
        const size_t End = std::min(Unique.find('-', Start), Unique.size());
        if (End == Start || !std::all_of(Unique.begin() + Start, Unique.begin() + End,
                                         [](unsigned char C) { return std::isxdigit(C) != 0; }))
            return false;
        Start = End + 1;
    }
    return Groups == 3;
#else
    return Unique.size() == 6 && std::all_of(Unique.begin(), Unique.end(),
                                             [](unsigned char C) { return std::isalnum(C) != 0; });
#endif
}

// Every line P holds, seen through a save to a file of its own beside the
// settings file (the component has no other view of its lines).
inline model::Lines LinesOf(TParameter& P) {
    const Text Name = P.FileName();
    P.SetFileName(".observed");
    P.Save();
    P.SetFileName(Name);
    const std::string Path = MakeSettingsPath(P.Dir(), ".observed", HostPathStyle());
    const std::string Bytes = Host::Default().ReadFile(Path);
    std::filesystem::remove(ToFsPath(Path));
    return model::ReadLines(Bytes);
}

// What Call did: nothing, or the error it raised with its message.
template <typename Call>
model::Outcome Outcome(Call&& C) {
    return harness::Run([&] { return C(), std::string(); });
}

// EPathEncoding for Path.
inline model::Outcome PathNotUsable(const std::string& Path) {
    return {"EPathEncoding", expected::PathNotUsable(Path), ""};
}

// A component whose settings file is tool.ini in a fresh folder, on the real host.
class SettingsFolder : public testing::Test {
protected:
    TempDir Dir;
    const std::string Path = Dir / "tool.ini";
    TParameter P{nullptr};

    void SetUp() override {
        P.SetDir(Dir.Path());
        P.SetFileName("tool.ini");
    }
    void Fill(const model::Lines& Lines) {
        while (P.Count() > 0) P.DeleteLine(0);
        for (const std::string& L : Lines) P.AddLine(L);
    }

    // Rounds of saves at once by programs saving SaverList(0), SaverList(1), ...
    // to the settings file: in each round every saver is told to go, and the
    // file is read while they save and again once each has answered; every read
    // must be one of their lists whole. A saver has Go() (save once) and
    // Answer() ('0': saved, '1': failed, 0: it has ended). A save that meets
    // another one waits for it, so every save must succeed, and nothing is left
    // beside the file. Tag names the case in each failure.
    template <typename Savers>
    void SaveInRounds(Savers& All, int Rounds, const std::string& Tag) {
        std::vector<std::string> Versions;
        for (size_t Which = 0; Which < All.size(); ++Which)
            Versions.push_back(model::WriteLines(SaverList(static_cast<int>(Which))));
        int Failed = 0;
        for (int Round = 0; Round < Rounds; ++Round) {
            for (auto& S : All) S.Go();
            const std::string During = Host::Default().ReadFile(Path);
            for (auto& S : All) {
                const char Answer = S.Answer();
                ASSERT_NE(Answer, 0) << Tag << ", round " << Round << ": a saver ended";
                Failed += Answer != '0';
            }
            const std::string After = Host::Default().ReadFile(Path);
            for (const std::string* Bytes : {&During, &After})
                ASSERT_NE(std::find(Versions.begin(), Versions.end(), *Bytes), Versions.end())
                    << Tag << ", round " << Round << ": a read saw " << Bytes->size()
                    << " bytes that are no list";
        }
        EXPECT_EQ(Failed, 0) << Tag << ": failed saves out of " << All.size() * Rounds;
        EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << Tag;
    }

    // A save while another program holds the settings file: held a second, the
    // save goes ahead once it lets go; held by one that never lets go, the save
    // gives up at the bound and the former file is as it was. The temporary file
    // is removed either way. Hold(Milliseconds) starts the holder (0: it never
    // lets go) and gives it once it holds the file, or an empty pointer; a holder
    // has Kill(), and is ended when it is dropped.
    template <typename StartHolder>
    void SaveWhileHeld(StartHolder&& Hold) {
        const model::Lines Former = {"Left=1", "Top=2"}, Newer = {"header", "Left=10"};
        const struct {
            const char* Name;
            unsigned HoldMs;  // 0: never let go
            bool Saved;
        } Cases[] = {
            {"held for a second", 1000, true},
            {"held by a program that never lets go", 0, false},
        };
        for (const auto& C : Cases) {
            Dir.Write("tool.ini", model::WriteLines(Former));
            Fill(Newer);
            const auto Holder = Hold(C.HoldMs);
            ASSERT_TRUE(Holder) << C.Name << ": the holder did not take the file";
            auto Save = std::async(std::launch::async, [&] { return Outcome([&] { P.Save(); }); });
            // Far beyond the bound: a save still waiting then would wait on without end.
            if (Save.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                Holder->Kill();
                ADD_FAILURE() << C.Name << ": the save waited on without end";
            }
            EXPECT_EQ(Save.get(), C.Saved ? model::Ok() : model::CannotCreate(Path)) << C.Name;
            EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(C.Saved ? Newer : Former)) << C.Name;
            EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"}) << C.Name;
        }
    }
};

}  // namespace reliability
