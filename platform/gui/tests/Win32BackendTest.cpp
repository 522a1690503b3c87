// The Win32 backend's rules that need no window: text conversion, the
// application's title, placement and start-up state, fonts, and what the
// text field accepts. They call Win32 (code pages, letter case) and run
// under Windows or wine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "EditRules.h"
#include "Look.h"
#include "Title.h"
#include "WideText.h"
#include "WindowPlacement.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
    return Out << "{" << B.Left << ", " << B.Top << ", " << B.Width << ", " << B.Height << "}";
}

namespace {

// Bytes as hex, for messages that name a case.
std::string Hex(const std::string& Bytes) {
    std::string Out;
    char Buf[4];
    for (unsigned char C : Bytes) {
        std::snprintf(Buf, sizeof Buf, "%02X ", C);
        Out += Buf;
    }
    return Out;
}

std::string Hex(const std::wstring& Wide) {
    std::string Out;
    char Buf[8];
    for (wchar_t C : Wide) {
        std::snprintf(Buf, sizeof Buf, "%04X ", static_cast<unsigned>(C));
        Out += Buf;
    }
    return Out;
}

// ---- Text conversion ------------------------------------------------------

TEST(WideText, CodePage932TextsBecomeUtf16AndComeBackByteForByte) {
    struct Case {
        std::string Bytes;
        std::wstring Wide;
    };
    const Case Cases[] = {
        {"", L""},
        {"Korvel.exe", L"Korvel.exe"},
        // 表 ends in 0x5C, the byte of "\".
        {"C:\\\x95\x5C\\Tool.exe", L"C:\\\u8868\\Tool.exe"},
        {"\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A",
         L"\u9069\u5F53\u306A\u6587\u5B57"},  // 適当な文字
        {"\xB1\xB2", L"\uFF71\uFF72"},        // half-width katakana ｱｲ
        {"\x81\x60", L"\uFF5E"},              // the code page's tilde is the full-width one
        {"\x87\x40", L"\u2460"},              // ① (NEC row 13)
        {"\x81\x5F", L"\uFF3C"},              // full-width reverse solidus
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(widetext::ToWide(C.Bytes), C.Wide) << Hex(C.Bytes);
        EXPECT_EQ(widetext::ToText(C.Wide), C.Bytes) << Hex(C.Bytes);
        EXPECT_TRUE(widetext::CanHold(C.Wide)) << Hex(C.Bytes);
    }
}

TEST(WideText, BytesThatAreNoCharacterSurviveAsStandIns) {
    const std::string Cases[] = {
        "ab\x81",    // a lone lead byte at the end
        "\x81 a",    // a lead byte before a byte that cannot follow it
        "x\xA0y",    // undefined single byte
        "\xEF\x40",  // undefined double-byte code
        "\xED\x40",  // NEC-selected IBM extension: a duplicate of FA 5C
        "\x87\x90",  // NEC's duplicate of ≒ (81 E0)
        "ok\x82\xA0\xFD\xFE\xFF",
    };
    for (const std::string& Bytes : Cases) {
        const std::wstring Wide = widetext::ToWide(Bytes);
        EXPECT_GT(widetext::ByteStandIns(Wide), 0) << Hex(Bytes) << "-> " << Hex(Wide);
        EXPECT_EQ(widetext::ToText(Wide), Bytes) << Hex(Bytes) << "-> " << Hex(Wide);
        EXPECT_TRUE(widetext::CanHold(Wide)) << Hex(Bytes);
    }
    EXPECT_EQ(widetext::ToWide("ab\x81"), std::wstring(L"ab\uF781"));
}

TEST(WideText, CharactersTheCodePageCannotHoldAreRefusedOrWrittenAsQuestionMarks) {
    struct Case {
        std::wstring Wide;
        std::string Written;
    };
    const Case Cases[] = {
        {L"caf\u00E9", "caf?"},    // é
        {L"\uD55C", "?"},          // 한
        {L"a\U0001F600b", "a?b"},  // outside the BMP: one "?" for the pair
        {L"\u301C", "?"},          // WAVE DASH: only its full-width look-alike is held
        {L"\u00A5", "?"},          // YEN SIGN: no best fit to "\"
    };
    for (const Case& C : Cases) {
        EXPECT_FALSE(widetext::CanHold(C.Wide)) << Hex(C.Wide);
        EXPECT_EQ(widetext::ToText(C.Wide), C.Written) << Hex(C.Wide);
    }
}

// ---- Title -----------------------------------------------------------------

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotInTitleCase) {
    struct Case {
        std::wstring Path;
        std::wstring Title;
    };
    const Case Cases[] = {
        {L"C:\\Apps\\Korvel.exe", L"Korvel"},
        {L"C:\\Apps\\KORVEL.EXE", L"Korvel"},
        {L"C:\\Apps\\korvel.exe", L"korvel"},  // the first letter stays as it is
        {L"C:\\a.b\\Tool.v2.exe", L"Tool"},
        {L"\\\\server\\share\\MyTool", L"Mytool"},
        {L"Z:/tmp/run/Korvel.exe", L"Korvel"},
        {L"C:\\\u8868\\\uFF2B\uFF2F.exe", L"\uFF2B\uFF4F"},  // ＫＯ: full-width letters lower too
        {L"C:\\Apps\\.hidden", L""},
        {L"", L""},
    };
    for (const Case& C : Cases) EXPECT_EQ(ApplicationTitle(C.Path), C.Title) << Hex(C.Path);
}

// ---- Placement ---------------------------------------------------------------

TEST(Placement, WorkspaceCoordinatesFollowTheWorkAreaOfTheMonitor) {
    struct Case {
        const char* Taskbar;
        TBounds Monitor, WorkArea;
        TBounds Screen, Workspace;
    };
    const Case Cases[] = {
        {"bottom",
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1040},
         {193, 126, 465, 350},
         {193, 126, 465, 350}},
        {"top", {0, 0, 1920, 1080}, {0, 40, 1920, 1040}, {193, 126, 465, 350}, {193, 86, 465, 350}},
        {"left",
         {0, 0, 1920, 1080},
         {62, 0, 1858, 1080},
         {193, 126, 465, 350},
         {131, 126, 465, 350}},
        {"left, second monitor",
         {1920, 0, 1280, 1024},
         {1980, 0, 1220, 1024},
         {2000, 10, 400, 300},
         {1940, 10, 400, 300}},
        {"top, monitor left of the primary",
         {-1280, 0, 1280, 1024},
         {-1280, 30, 1280, 994},
         {-1, -1, 400, 300},
         {-1, -31, 400, 300}},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(placement::ScreenToWorkspace(C.Screen, C.Monitor, C.WorkArea), C.Workspace)
            << C.Taskbar;
        EXPECT_EQ(placement::WorkspaceToScreen(C.Workspace, C.Monitor, C.WorkArea), C.Screen)
            << C.Taskbar;
    }
}

TEST(Placement, TheStartRequestDecidesTheFirstStateOnlyWhenItAsksForOne) {
    struct Case {
        DWORD Flags;
        WORD Show;
        std::optional<TWindowState> State;
    };
    const Case Cases[] = {
        {STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, wsMaximized},    // start /max, a shortcut set so
        {STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, wsMinimized},  // start /min
        {STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, wsMinimized},
        {STARTF_USESHOWWINDOW, SW_SHOWNORMAL, std::nullopt},
        {STARTF_USESHOWWINDOW, SW_SHOWDEFAULT, std::nullopt},
        {0, SW_SHOWMAXIMIZED, std::nullopt},  // the field is not set: ignored
    };
    for (const Case& C : Cases)
        EXPECT_EQ(placement::StartupState(C.Flags, C.Show), C.State)
            << "flags " << C.Flags << " show " << C.Show;

    EXPECT_EQ(placement::ShowCommand(wsMaximized), static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(placement::ShowCommand(wsMinimized), static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(placement::ShowCommand(wsNormal), static_cast<UINT>(SW_SHOWNORMAL));
}

// ---- Fonts -------------------------------------------------------------------

TEST(Look, FontsKeepCharsetHeightAndWeightAndScaleWithTheDpi) {
    // "ＭＳ Ｐゴシック"
    const Text PGothic = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
    const TFont Caption{
        .Charset = TFontCharset::ShiftJis, .Height = -16, .Name = PGothic, .Style = fsBold};
    const TFont Plain{.Charset = TFontCharset::Default, .Height = 13, .Name = "Tahoma"};
    struct Case {
        const char* What;
        TFont Font;
        int Dpi;
        LONG Height;
        LONG Weight;
        BYTE Charset;
        std::wstring Face;
    };
    const Case Cases[] = {
        {"caption at 96", Caption, 96, -16, FW_BOLD, SHIFTJIS_CHARSET,
         L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
        {"caption at 144", Caption, 144, -24, FW_BOLD, SHIFTJIS_CHARSET,
         L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
        {"plain at 120", Plain, 120, 16, FW_NORMAL, DEFAULT_CHARSET, L"Tahoma"},
    };
    for (const Case& C : Cases) {
        const LOGFONTW F = look::ToLogFont(C.Font, 96, C.Dpi);
        EXPECT_EQ(F.lfHeight, C.Height) << C.What;
        EXPECT_EQ(F.lfWeight, C.Weight) << C.What;
        EXPECT_EQ(F.lfCharSet, C.Charset) << C.What;
        EXPECT_EQ(std::wstring(F.lfFaceName), C.Face) << C.What;
    }

    // A face name longer than LOGFONT holds is cut, never left unterminated.
    const LOGFONTW Long = look::ToLogFont({.Name = std::string(60, 'x')}, 96, 96);
    EXPECT_EQ(std::wstring(Long.lfFaceName), std::wstring(LF_FACESIZE - 1, L'x'));
}

// ---- What the text field accepts -----------------------------------------------

TEST(EditRules, EditsThatTheSettingsFileCannotHoldAreRefused) {
    struct Case {
        const char* What;
        std::wstring Before, After;
        std::optional<std::wstring> Kept;
    };
    const Case Cases[] = {
        {"ASCII typed", L"ab", L"abc", L"abc"},
        {"Japanese typed", L"", L"\u65E5\u672C\u8A9E", L"\u65E5\u672C\u8A9E"},
        {"deleted", L"abc", L"ac", L"ac"},
        {"emptied", L"abc", L"", L""},
        {"\u00E9 typed", L"ab", L"ab\u00E9", std::nullopt},
        {"\uD55C pasted", L"ab", L"a\uD55Cb", std::nullopt},
        {"a lone high surrogate", L"ab", L"ab\xD83D", std::nullopt},
        {"a line break pasted", L"ab", L"a\r\nb", std::nullopt},
        {"WAVE DASH typed", L"1", L"1\u301C2", L"1\uFF5E2"},
        {"MINUS SIGN and EM DASH", L"", L"\u2212\u2014", L"\uFF0D\u2015"},
        {"CENT, POUND, NOT", L"", L"\u00A2\u00A3\u00AC", L"\uFFE0\uFFE1\uFFE2"},
        {"DOUBLE VERTICAL LINE", L"", L"\u2016", L"\u2225"},
        {"a stand-in from the file kept", L"a\uF781", L"a\uF781b", L"a\uF781b"},
        {"a stand-in added", L"a", L"a\uF781", std::nullopt},
        {"a NUL from the file kept", std::wstring(L"a\0b", 3), std::wstring(L"a\0bc", 4),
         std::wstring(L"a\0bc", 4)},
        {"a second NUL added", std::wstring(L"a\0b", 3), std::wstring(L"a\0\0b", 4), std::nullopt},
    };
    for (const Case& C : Cases) EXPECT_EQ(editrules::Accepted(C.Before, C.After), C.Kept) << C.What;
}

TEST(EditRules, TheNoteNamesTheFirstCharacterTheEditInsertedThatIsRefused) {
    struct Case {
        std::wstring Before, After, Refused;
    };
    const Case Cases[] = {
        {L"ab", L"ab\u00E9", L"\u00E9"},
        {L"ab", L"aX\uD55C\u00E9b", L"\uD55C"},   // the first of two, after a good one
        {L"ab", L"a\U0001F600b", L"\U0001F600"},  // a pair, whole
        {L"ab", L"a\r\nb", L"\r"},
        {L"\u00E9x", L"\u00E9xy", L""},          // nothing inserted is refused
        {L"aa", L"aaa\u301C\u00E9", L"\u00E9"},  // the wave dash is taken
    };
    for (const Case& C : Cases)
        EXPECT_EQ(editrules::FirstRefused(C.Before, C.After), C.Refused) << Hex(C.After);
}

}  // namespace
