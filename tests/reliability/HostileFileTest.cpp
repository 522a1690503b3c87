// Files no program of ours wrote: zero bytes only, random binary data, and
// bytes that are no code page 932 character wherever a name, a value or a path
// can hold them. Each loads as the reading rules say, without a crash or a read
// past a buffer (the sanitizer run checks that), and saves back byte for byte.
#include <random>

#include "Cp932.h"
#include "LineList.h"
#include "Model.h"
#include "Reliability.h"

namespace {

using namespace reliability;

// Lines and lookups as the model gives them, and the saved file as the lines say.
void ExpectReadAsTheModelSays(TParameter& P, const std::string& Bytes, const std::string& Case) {
    const model::Lines Expected = model::ReadLines(Bytes);
    ASSERT_EQ(P.Count(), static_cast<int>(Expected.size())) << Case;
    ASSERT_EQ(LinesOf(P), Expected) << Case;
    EXPECT_EQ(harness::LookupDifferences(P, Expected), "") << Case;
}

class HostileFileTest : public SettingsFolder {
protected:
    void LoadAndCheck(const std::string& Bytes, const std::string& Case) {
        Dir.Write("tool.ini", Bytes);
        P.Load();
        ExpectReadAsTheModelSays(P, Bytes, Case);
        P.Save();
        EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(model::ReadLines(Bytes))) << Case;
    }
};

std::string RandomBytes(std::size_t Size, unsigned Seed, bool WithNul) {
    std::mt19937 Random(Seed);
    std::string Bytes(Size, '\0');
    for (char& C : Bytes) {
        C = static_cast<char>(Random() & 0xFF);
        if (!WithNul && C == '\0') C = '=';
    }
    return Bytes;
}

TEST_F(HostileFileTest, ZeroBytesOnlyReadAsNoLines) {
    LoadAndCheck(std::string(1 << 20, '\0'), "1 MiB of zero bytes");
    EXPECT_EQ(P.Count(), 0);
    EXPECT_EQ(Dir.Read("tool.ini"), "");
}

TEST_F(HostileFileTest, RandomBinaryData) {
    // With zero bytes reading stops at the first; without them every byte counts.
    LoadAndCheck(RandomBytes(1 << 20, 1, true), "random bytes");
    for (unsigned Seed = 2; Seed < 5; ++Seed)
        LoadAndCheck(RandomBytes(128 << 10, Seed, false),
                     "random bytes without zeros, seed " + std::to_string(Seed));
    EXPECT_GT(P.Count(), 100);
}

// Lone lead bytes (at the end of a name, a value, a line, the file), lead bytes
// before a byte that cannot close them, bytes that open no character at all.
const std::string Invalid[] = {"\x81",     "\x9F",     "\xE0",     "\xFC",    "\x80",
                               "\xA0",     "\xFD",     "\xFE",     "\xFF",    "\x81\x7F",
                               "\x81\x20", "\xFC\xFD", "\x85\x40", "\xEB\x40"};

TEST_F(HostileFileTest, InvalidCodePageBytesInNamesAndValues) {
    std::string File;
    for (const std::string& B : Invalid)
        File += B + "=" + B + "v\r\nk" + B + "=" + B + "\r\n" + B + "\r\n";
    File += "\x81";  // a lone lead byte as the file's last byte
    LoadAndCheck(File, "invalid bytes in the file");

    for (const std::string& B : Invalid) {
        // Written, found again under the same bytes only, and kept exactly.
        P.WriteValue("n" + B, "v" + B);
        EXPECT_EQ(P.ReadValue("N" + B), "v" + B) << harness::Show(B);
        EXPECT_EQ(Outcome([&] { P.ReadValue("n"); }), model::ValueNotFound("n"))
            << harness::Show(B);
        P.WriteValue("n" + B, "");
    }
    P.Save();
    EXPECT_EQ(Dir.Read("tool.ini"), model::WriteLines(model::ReadLines(File)));
}

TEST_F(HostileFileTest, InvalidCodePageBytesInPathsAreRefused) {
    Dir.Write("tool.ini", "Left=1\r\n");
    P.AddLine("Top=2");
    for (const std::string& B : Invalid) {
        for (const bool InDir : {true, false}) {
            const std::string Case = (InDir ? "folder " : "file name ") + harness::Show(B);
            P.SetDir(InDir ? Dir / B : Dir.Path());
            P.SetFileName(InDir ? "tool.ini" : B + ".ini");
            const std::string Path = P.Dir() + HostSeparator + P.FileName();
            EXPECT_EQ(Outcome([&] { P.Load(); }), PathNotUsable(Path)) << Case;
            EXPECT_EQ(Outcome([&] { P.Save(); }), PathNotUsable(Path)) << Case;
            // From the executable's path too. On Windows a lead byte before
            // the '\\' that follows it is one character with it ("\x81\\" is
            // "―"): that path names the file "―tool" in the folder, no fault.
            const Text InExe = B + HostSeparator;
            if (InDir && cp932::CharLength(InExe, B.size() - 1) == 2) continue;
            TParameter Q(nullptr);
            Q.SetExeName(InDir ? Dir / B + HostSeparator + "tool" : Dir / B);
            EXPECT_EQ(Outcome([&] { Q.Save(); }),
                      PathNotUsable(Q.Dir() + HostSeparator + Q.FileName()))
                << Case;
        }
    }
    P.SetDir(Dir.Path());
    P.SetFileName("tool.ini");
    EXPECT_EQ(LinesOf(P), model::Lines{"Top=2"});
    EXPECT_EQ(Entries(Dir.Path()), std::vector<std::string>{"tool.ini"});
    EXPECT_EQ(Dir.Read("tool.ini"), "Left=1\r\n");
}

}  // namespace

namespace {

// The line list finds line ends a word at a time; on short random texts that
// put line ends, NUL bytes and lead bytes at every word edge it must read
// exactly what the rules, written byte by byte in the model, read.
TEST(RandomTextTest, ReadsAsTheRulesSay) {
    std::mt19937 Random(5);
    const char Alphabet[] = {'a', '=', '\r', '\n', '\0', '\x81', '\x5C', ' '};
    for (int Round = 0; Round < 20000; ++Round) {
        std::string Bytes(Random() % 80, 'x');
        for (char& C : Bytes) C = Random() % 4 ? 'x' : Alphabet[Random() % sizeof Alphabet];
        LineList L;
        L.Assign(FileBytes::Copy(Bytes));
        model::Lines Got;
        for (int I = 0; I < L.Count(); ++I) Got.emplace_back(L.Line(I));
        ASSERT_EQ(Got, model::ReadLines(Bytes)) << testing::PrintToString(Bytes);
    }
}

}  // namespace
