#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "LineList.h"
#include "NameFold.h"

namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const LineList& L) {
    Lines Out;
    for (int I = 0; I < L.Count(); ++I) Out.emplace_back(L.Line(I));
    return Out;
}

LineList Read(std::string Bytes) {
    LineList L;
    L.Assign(FileBytes::Copy(Bytes));
    return L;
}

TEST(LineListTest, ReadingRules) {
    using namespace std::string_literals;
    struct Case {
        std::string Bytes;
        Lines Expected;
    };
    const Case Cases[] = {
        {"", {}},
        {"x", {"x"}},
        {"x\r\ny", {"x", "y"}},
        {"x\r\ny\r\n", {"x", "y"}},
        {"x\ry", {"x", "y"}},
        {"x\ny", {"x", "y"}},
        {"x\n\ry", {"x", "", "y"}},
        {"x\r\n\r\ny", {"x", "", "y"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"\n\n\r", {"", "", ""}},
        {"x\r\r\n", {"x", ""}},
        {"x\r", {"x"}},
        {"x\r\ny\0z\r\nw"s, {"x", "y"}},
        {"x\r\n\0y"s, {"x"}},
        {"\0x"s, {}},
        {"\r\r\r", {"", "", ""}},
        // Bytes above 0x7F are kept exactly, a trail byte 0x5C included.
        {"\x95\x5C=\x93K\x93\x96\r\n\x80\xFF\xA0", {"\x95\x5C=\x93K\x93\x96", "\x80\xFF\xA0"}},
        {"a\x81\r\nb", {"a\x81", "b"}},
    };
    for (const Case& C : Cases) {
        LineList L = Read(C.Bytes);
        EXPECT_EQ(LinesOf(L), C.Expected) << testing::PrintToString(C.Bytes);
    }
}

// A line longer than 8 MiB keeps no length of its own: it is measured to its end, whatever ends
// it, whether it was read or added, looked up in a short list or a long one.
// Reading stops at the first NUL; what it leaves out counts as text when any byte after that NUL
// is not a NUL itself. The list tells so of the bytes it was last given, as the rule does.
TEST(LineListTest, TextLeftOutAfterANul) {
    using namespace std::string_literals;
    const struct {
        std::string Bytes;
        bool LeftOut;
    } Cases[] = {
        {"", false},
        {"Left=1\r\n", false},
        {"Left=1\r\n\0"s, false},
        {"Left=1\r\n\0\0\0\0"s, false},
        {std::string(4096, '\0'), false},
        {std::string(4096, '\0') + "Left=300\r\nTop=200\r\n", true},
        {"\0x"s, true},
        {"Left=1\r\n\0\0\0\r"s, true},
        {"Left=1\0Top=2"s, true},
        {"a\r\n\0\0b\0"s, true},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(LineList::LeavesTextOut(C.Bytes), C.LeftOut) << testing::PrintToString(C.Bytes);
        LineList L = Read("x\0y"s);  // a list that left text out before: Assign says anew
        L.Assign(FileBytes::Copy(C.Bytes));
        EXPECT_EQ(L.TextLeftOut(), C.LeftOut) << testing::PrintToString(C.Bytes);
    }
}

TEST(LineListTest, LinesLongerThanALengthCanHoldReadWhole) {
    using namespace std::string_literals;
    const std::string Value((std::size_t{8} << 20) + 3, 'v');
    const std::string Long = "Name=" + Value;
    const std::string Other(Value.size(), 'w');
    const struct {
        const char* Name;
        std::string After;  // what follows the long line in the file
        Lines Expected;
    } Cases[] = {
        {"CR LF", "\r\nb=2\r\n", {Long, "b=2"}},
        {"LF", "\nb=2", {Long, "b=2"}},
        {"CR", "\rb=2\r", {Long, "b=2"}},
        {"NUL", "\0b=2\r\n"s, {Long}},
        {"end of file", "", {Long}},
    };
    for (const auto& C : Cases) {
        for (const int Extra : {0, 20}) {  // a short list, scanned, and a long one, indexed
            std::string File;
            Lines Expected;
            for (int K = 0; K < Extra; ++K) {
                File += "k" + std::to_string(K) + "=x\r\n";
                Expected.push_back("k" + std::to_string(K) + "=x");
            }
            File += Long + C.After;
            Expected.insert(Expected.end(), C.Expected.begin(), C.Expected.end());
            LineList L = Read(File);
            // Compared whole, but not printed whole.
            EXPECT_TRUE(LinesOf(L) == Expected) << C.Name << " " << Extra;
            EXPECT_TRUE(L.Value("NAME") == Value) << C.Name << " " << Extra;
            L.SetValue("Name", Other);  // the same length: written over in place
            EXPECT_TRUE(L.Value("Name") == Other) << C.Name << " " << Extra;
            L.Append(Long);
            EXPECT_TRUE(L.Line(L.Count() - 1) == Long) << C.Name << " " << Extra;
            L.Delete(Extra);
            Expected.erase(Expected.begin() + Extra);
            Expected.push_back(Long);
            EXPECT_TRUE(LinesOf(L) == Expected) << C.Name << " " << Extra;
            EXPECT_TRUE(L.Value("Name") == Value) << C.Name << " " << Extra;
        }
    }
}

TEST(LineListTest, FitsOnALineRefusesLineEndsAnywhere) {
    using namespace std::string_literals;
    const std::string Long = "Name=a value longer than a few words of eight bytes";
    for (const std::string& Break : {"\r"s, "\n"s, "\0"s}) {
        // In every place of short and long text: the first byte, within a word, the last byte.
        for (std::size_t At = 0; At <= Long.size(); ++At) {
            std::string S = Long;
            S.insert(At, Break);
            EXPECT_FALSE(LineList::FitsOnALine(S)) << int(Break[0]) << " at " << At;
            EXPECT_FALSE(LineList::FitsOnALine(S.substr(0, At + 1))) << int(Break[0]) << At;
        }
    }
    // Other control characters and code page 932 bytes are line text, also after a word that
    // holds a byte below 0x0E (tab, 0x0B, 0x0C).
    for (const std::string& S :
         {""s, "x"s, Long, "\t\x0B\x0C\x0E\x1F\x7F"s,
          "Tab\there, then a long stretch of text after it"s,
          "\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A=\x82\x60\x82\x81\x81\x5C"s})
        EXPECT_TRUE(LineList::FitsOnALine(S)) << S;
}

TEST(LineListTest, SerializeEndsEveryLineWithCrLf) {
    EXPECT_EQ(Read("").Serialize(), "");
    EXPECT_EQ(Read("x\r\n\r\ny").Serialize(), "x\r\n\r\ny\r\n");
    EXPECT_EQ(Read("x\ny\rz").Serialize(), "x\r\ny\r\nz\r\n");
    LineList L;
    L.Append("");
    EXPECT_EQ(L.Serialize(), "\r\n");
}

TEST(LineListTest, LookupFindsFirstEntryIgnoringCase) {
    LineList L = Read("Top\r\nLEFT=10\r\nLeft=20\r\nA=b=c\r\n=5\r\nLeft =3\r\nEmpty=\r\n");
    struct Case {
        const char* Name;
        int Index;
        const char* Value;
    };
    const Case Cases[] = {
        {"Left", 1, "10"}, {"left", 1, "10"}, {"A", 3, "b=c"},     {"", 4, "5"},    {"Top", -1, ""},
        {"Left ", 5, "3"}, {"Empty", 6, ""},  {"Missing", -1, ""}, {"A=b", -1, ""},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(L.Find(C.Name), C.Index) << C.Name;
        EXPECT_EQ(L.Value(C.Name), C.Value) << C.Name;
    }
}

// A short list is scanned, and names of eight bytes and more are first told apart by their last
// eight bytes: lines whose bytes differ there in more than letter case are passed over, so a name
// asked in any letter case still finds its entry, while a near miss at the end, or a pair of
// characters that differ only in the bit that separates the cases without being letters ('@' and
// '`'), does not.
TEST(LineListTest, ShortListFindsLongNamesInAnyLetterCase) {
    // The last two names' first and last eight bytes are alike: of a name of up to sixteen bytes
    // they are all of it, of a longer one they leave bytes between.
    LineList L = Read(
        "WindowLefu=9\r\nWindow@Left=8\r\nWindowLeft=1\r\nWINDOWLEFT=2\r\nEntry0000001=v\r\n"
        "SectionOneXWidth=5\r\nAlphaBetaGammaDelta1=7\r\n");
    ASSERT_LE(L.Count(), LineList::ScanLimit);
    struct Case {
        const char* Name;
        int Index;
        const char* Value;
    };
    const Case Cases[] = {
        {"WindowLeft", 2, "1"},
        {"windowleft", 2, "1"},
        {"WINDOWLEFT", 2, "1"},
        {"WindowLefu", 0, "9"},
        {"WINDOWLEFU", 0, "9"},
        {"window@left", 1, "8"},
        {"Window`Left", -1, ""},
        {"ENTRY0000001", 4, "v"},
        {"entry0000001", 4, "v"},
        {"Entry0000002", -1, ""},
        {"WindowLef", -1, ""},
        {"sectiononexwidth", 5, "5"},
        {"SECTIONONEXWIDTH", 5, "5"},
        {"SectionOneYWidth", -1, ""},
        {"alphabetagammadelta1", 6, "7"},
        {"AlphaBetaQammaDelta1", -1, ""},
        {"ALPHABETAGAMMADELTA1", 6, "7"},
        {"AlphaBetaGammaDelta2", -1, ""},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(L.Find(C.Name), C.Index) << C.Name;
        EXPECT_EQ(L.Value(C.Name), C.Value) << C.Name;
    }
    L.SetValue("windowLEFT", "3");
    EXPECT_EQ(L.Line(2), "windowLEFT=3");
    EXPECT_EQ(L.Line(3), "WINDOWLEFT=2");
}

// The same edits on a list short enough to be scanned and on one long enough to be indexed (the
// index is built by the first lookup, before the first edit): a value of the old one's length is
// written over it, one of another length replaces the line, both in the caller's spelling.
TEST(LineListTest, SetValueRules) {
    for (const int Filler : {0, LineList::ScanLimit}) {
        Lines Head{"H"};
        for (int I = 0; I < Filler; ++I) Head.push_back("note " + std::to_string(I));
        auto With = [&](const Lines& Rest) {
            Lines Out = Head;
            Out.insert(Out.end(), Rest.begin(), Rest.end());
            return Out;
        };
        std::string File;
        for (const std::string& Line : With({"left=5", "Top=1", "Left=9"})) File += Line + "\r\n";
        LineList L = Read(File);
        const std::string Tag = std::to_string(Filler) + " lines before the entries";
        EXPECT_EQ(L.Value("LEFT"), "5") << Tag;
        L.SetValue("Left", "7");  // in place, with the caller's spelling
        EXPECT_EQ(LinesOf(L), With({"Left=7", "Top=1", "Left=9"})) << Tag;
        EXPECT_EQ(L.Value("left"), "7") << Tag;
        L.SetValue("TOP", "10");  // longer: still in place
        L.SetValue("Left", "");   // removes the first only; the second shows through
        EXPECT_EQ(LinesOf(L), With({"TOP=10", "Left=9"})) << Tag;
        EXPECT_EQ(L.Value("left"), "9") << Tag;
        L.SetValue("top", "21");     // the same length again, over a line that was replaced
        L.SetValue("Width", "500");  // appended
        L.SetValue("WIDTH", "600");
        EXPECT_EQ(LinesOf(L), With({"top=21", "Left=9", "WIDTH=600"})) << Tag;
        EXPECT_EQ(L.Value("Top"), "21") << Tag;
        EXPECT_EQ(L.Value("width"), "600") << Tag;
        L.SetValue("Nothing", "");  // no entry: no change
        L.SetValue("Top", "");
        L.SetValue("Top", "2");  // comes back as the last line
        EXPECT_EQ(LinesOf(L), With({"Left=9", "WIDTH=600", "Top=2"})) << Tag;
        std::string Saved;
        for (const std::string& Line : With({"Left=9", "WIDTH=600", "Top=2"}))
            Saved += Line + "\r\n";
        EXPECT_EQ(L.Serialize(), Saved) << Tag;
    }
}

// Lookups must give exactly what a scan from the first line gives, whatever mix of operations came
// before: on short lists, which are scanned, and on long ones, whose index is kept up to date by
// every change, including long runs of inserts and deletes with no lookup between them and
// removals by name that leave their lines to be closed up later.
TEST(LineListTest, LookupAgreesWithAScanAfterAnyChanges) {
    const std::vector<std::string> Names = {"a",        "A", "b", "B=",       "\x82\x60",
                                            "\x82\x81", "",  "c", "Long name"};
    struct Run {
        unsigned Seed;
        std::size_t Start;  // lines read in first
        std::size_t Most;   // the list is trimmed back below this
    };
    const Run Runs[] = {
        {12345, 0, 1000000}, {7, 0, LineList::ScanLimit}, {99, 300, 1000000}, {5, 40, 60}};
    for (const Run& R : Runs) {
        std::mt19937 Random(R.Seed);
        auto Pick = [&](std::size_t N) { return static_cast<std::size_t>(Random() % N); };
        auto AnyLine = [&](int Step) {
            const std::string& Name = Names[Pick(Names.size())];
            return Pick(5) == 0 ? "note " + Name : Name + "=" + std::to_string(Step);
        };
        Lines Model;
        std::string File;
        for (std::size_t I = 0; I < R.Start; ++I) {
            Model.push_back(AnyLine(-static_cast<int>(I)));
            File += Model.back() + "\r\n";
        }
        LineList L = Read(File);
        auto ScanFind = [&](const std::string& Name) {
            for (std::size_t I = 0; I < Model.size(); ++I) {
                const std::size_t Eq = Model[I].find('=');
                if (Eq != std::string::npos &&
                    namefold::NamesEqual(std::string_view(Model[I]).substr(0, Eq), Name))
                    return static_cast<int>(I);
            }
            return -1;
        };
        const std::string Tag = "seed " + std::to_string(R.Seed) + " step ";
        for (int Step = 0; Step < 4000; ++Step) {
            const std::string& Name = Names[Pick(Names.size())];
            const std::string Value = Pick(4) == 0 ? "" : std::to_string(Step);
            switch (Pick(7)) {
                case 0:
                    L.Append(Name + "=" + Value);
                    Model.push_back(Name + "=" + Value);
                    break;
                case 1: {
                    const std::size_t At = Pick(Model.size() + 1);
                    L.Insert(static_cast<int>(At), Name + "=" + Value);
                    Model.insert(Model.begin() + static_cast<long>(At), Name + "=" + Value);
                    break;
                }
                case 2:
                    if (!Model.empty()) {
                        const std::size_t At = Pick(Model.size());
                        L.Delete(static_cast<int>(At));
                        Model.erase(Model.begin() + static_cast<long>(At));
                    }
                    break;
                case 3:
                    // A long run of inserts and deletes, mostly near the front, with no lookup
                    // between them.
                    for (std::size_t K = Pick(200); K > 0; --K) {
                        const std::size_t Span = Pick(4) == 0
                                                     ? Model.size() + 1
                                                     : std::min<std::size_t>(Model.size() + 1, 4);
                        const std::size_t At = Pick(Span);
                        if (Pick(2) == 0 || At == Model.size()) {
                            const std::string S = AnyLine(Step);
                            L.Insert(static_cast<int>(At), S);
                            Model.insert(Model.begin() + static_cast<long>(At), S);
                        } else {
                            L.Delete(static_cast<int>(At));
                            Model.erase(Model.begin() + static_cast<long>(At));
                        }
                    }
                    break;
                default: {
                    const int At = ScanFind(Name);
                    if (Value.empty() && At >= 0) Model.erase(Model.begin() + At);
                    if (!Value.empty() && At >= 0)
                        Model[static_cast<std::size_t>(At)] = Name + "=" + Value;
                    if (!Value.empty() && At < 0) Model.push_back(Name + "=" + Value);
                    L.SetValue(Name, Value);
                }
            }
            while (Model.size() >= R.Most) {
                L.Delete(0);
                Model.erase(Model.begin());
            }
            // Values first: they are looked up without closing up removed lines.
            for (const std::string& N : Names) {
                const int At = ScanFind(N);
                const std::string Expected =
                    At < 0 ? ""
                           : Model[static_cast<std::size_t>(At)].substr(
                                 Model[static_cast<std::size_t>(At)].find('=') + 1);
                ASSERT_EQ(L.Value(N), Expected) << Tag << Step << " name " << N;
            }
            ASSERT_EQ(L.Count(), static_cast<int>(Model.size())) << Tag << Step;
            for (const std::string& N : Names)
                ASSERT_EQ(L.Find(N), ScanFind(N)) << Tag << Step << " name " << N;
            ASSERT_EQ(LinesOf(L), Model) << Tag << Step;
        }
    }
}

// A large list read in file order, each lookup fetching ahead the slot of a later line's name:
// every line end, lines that are no entries, names and lines too long to look ahead through, the
// file's last line, and lines added after the load (kept apart from the file's bytes).
TEST(LineListTest, ReadsInFileOrderOnALargeListFindEveryValue) {
    const std::string LongName(200, 'n'), LongValue(400, 'v');
    for (const std::string End : {"\r\n", "\n", "\r"}) {
        Lines Model;
        std::string File;
        for (int I = 0; I < 70000; ++I) {
            std::string Line = "Name" + std::to_string(I) + "=" + std::to_string(I);
            if (I % 97 == 0) Line = "note " + std::to_string(I);
            if (I % 89 == 0) Line = LongName + std::to_string(I) + "=" + LongValue;
            Model.push_back(Line);
            File += Line + (I + 1 < 70000 ? End : "");
        }
        LineList L = Read(File);
        for (int I = 0; I < 50; ++I) {
            Model.push_back("Added" + std::to_string(I) + "=" + std::to_string(I));
            L.Append(Model.back());
        }
        for (const std::string& Line : Model) {
            const std::size_t Eq = Line.find('=');
            if (Eq == std::string::npos) continue;
            ASSERT_EQ(L.Value(Line.substr(0, Eq)), Line.substr(Eq + 1)) << Line.substr(0, 20);
        }
    }
}

}  // namespace

namespace {

// With many names the index has long runs of taken slots; removing names one by one from the
// middle of those runs must leave every other name findable, duplicates included.
TEST(LineListTest, RemovalsByNameKeepEveryOtherNameFindable) {
    std::mt19937 Random(2024);
    std::vector<std::string> Names;
    Lines Model;
    std::string File;
    for (int I = 0; I < 3000; ++I) {
        // Every seventh line repeats an earlier name, whose first entry hides it.
        const std::string Name =
            I % 7 == 6 ? Names[Random() % Names.size()] : "Key" + std::to_string(I);
        if (I % 7 != 6) Names.push_back(Name);
        Model.push_back(Name + "=" + std::to_string(I));
        File += Model.back() + "\r\n";
    }
    LineList L = Read(File);
    auto Expected = [&](const std::string& Name) {
        for (const std::string& Line : Model)
            if (Line.compare(0, Name.size() + 1, Name + "=") == 0)
                return Line.substr(Name.size() + 1);
        return std::string();
    };
    std::vector<std::string> Order = Names;
    std::shuffle(Order.begin(), Order.end(), Random);
    for (std::size_t K = 0; K < Order.size(); ++K) {
        L.SetValue(Order[K], "");
        for (std::size_t At = 0; At < Model.size(); ++At) {
            if (Model[At].compare(0, Order[K].size() + 1, Order[K] + "=") == 0) {
                Model.erase(Model.begin() + static_cast<long>(At));
                break;
            }
        }
        if (K % 97 != 0) continue;
        for (const std::string& Name : Names)
            ASSERT_EQ(L.Value(Name), Expected(Name)) << "removal " << K << ", " << Name;
        ASSERT_EQ(LinesOf(L), Model) << "removal " << K;
    }
}

// Replaced lines leave garbage behind that is compacted away from time to
// time; the lines must come through every compaction unchanged.
TEST(LineListTest, ManyReplacementsKeepEveryLine) {
    LineList L = Read("Head\r\nA=1\r\nB=2\r\n");
    for (int I = 0; I < 3000; ++I) {
        L.SetValue(I % 2 ? "a" : "b", std::string(100, static_cast<char>('a' + I % 26)));
        L.Append("x" + std::to_string(I));
        if (I % 3 == 0) L.Delete(L.Count() - 1);
    }
    ASSERT_EQ(L.Count(), 3 + 2000);
    EXPECT_EQ(L.Line(0), "Head");
    EXPECT_EQ(L.Line(1), "a=" + std::string(100, 'a' + 2999 % 26));
    EXPECT_EQ(L.Line(2), "b=" + std::string(100, 'a' + 2998 % 26));
    EXPECT_EQ(L.Line(3), "x1");
    EXPECT_EQ(L.Line(L.Count() - 1), "x2999");
}

}  // namespace

namespace {

// Saving hands the bytes over in pieces of whole lines; together they are
// exactly the whole file, whatever the piece size.
TEST(LineListTest, SerializeIntoPiecesMakesTheWholeFile) {
    const LineList L = Read("a=1\r\n\r\nlong line here\r\nb\r\n" + std::string(100, 'z'));
    const std::pair<std::size_t, int> Cases[] = {
        {1, 5}, {5, 3}, {17, 2}, {1000, 1}};  // limit, pieces
    for (const auto& [Limit, ExpectedPieces] : Cases) {
        std::string All;
        int Pieces = 0;
        for (int Next = 0; Next < L.Count(); ++Pieces) {
            std::string Piece;
            Next = L.SerializeInto(Next, Piece, Limit);
            ASSERT_FALSE(Piece.empty()) << Limit;
            All += Piece;
        }
        EXPECT_EQ(All, L.Serialize()) << Limit;
        EXPECT_EQ(Pieces, ExpectedPieces) << Limit;
    }
}

}  // namespace
