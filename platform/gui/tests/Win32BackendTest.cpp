// The Win32 backend's rules that need no window: the application's title,
// placement and start-up state, and fonts. They call Win32 and run under
// Windows or wine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "HexText.h"
#include "Look.h"
#include "Title.h"
#include "WindowPlacement.h"

// Lets EXPECT_EQ print a TBounds in a failure message as {Left, Top, Width, Height}, where gtest
// would otherwise print its raw bytes.
std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
    return Out << "{" << B.Left << ", " << B.Top << ", " << B.Width << ", " << B.Height << "}";
}

namespace {

// ---- Title -----------------------------------------------------------------

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotInTitleCase) {
    // The title is the last path component up to its first dot, first letter kept and the rest
    // lowered: in "C:\a.b\Tool.v2.exe" the dot in "a.b" is passed over and "Tool" remains, while
    // ".hidden" leaves nothing.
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
    // The path goes into the failure message as hex, so that full-width and non-ASCII units stay
    // readable.
    for (const Case& C : Cases) EXPECT_EQ(ApplicationTitle(C.Path), C.Title) << Hex(C.Path);
}

// ---- Placement ---------------------------------------------------------------

TEST(Placement, WorkspaceCoordinatesFollowTheWorkAreaOfTheMonitor) {
    // All four rectangles are {Left, Top, Width, Height}; Workspace is Screen shifted by the
    // monitor's origin minus its work area's origin, e.g. a work area at 1980 on a monitor at 1920
    // takes 60 off Left: 2000 becomes 1940.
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
    // Both directions are checked on each case, so the two conversions must undo each other
    // exactly.
    for (const Case& C : Cases) {
        EXPECT_EQ(placement::ScreenToWorkspace(C.Screen, C.Monitor, C.WorkArea), C.Workspace)
            << C.Taskbar;
        EXPECT_EQ(placement::WorkspaceToScreen(C.Workspace, C.Monitor, C.WorkArea), C.Screen)
            << C.Taskbar;
    }
}

TEST(Placement, TheStartRequestDecidesTheFirstStateOnlyWhenItAsksForOne) {
    // Flags and Show carry the start request's STARTF_ flags and SW_ show command.
    struct Case {
        DWORD Flags;
        WORD Show;
        std::optional<TWindowState> State;
    };
    // Only a maximizing or minimizing show command gives a first state; SW_SHOWNORMAL,
    // SW_SHOWDEFAULT and any request without STARTF_USESHOWWINDOW leave it to the saved placement.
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

    // ShowCommand goes the other way, turning each of the three states into the SW_ command that
    // shows it.
    EXPECT_EQ(placement::ShowCommand(wsMaximized), static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(placement::ShowCommand(wsMinimized), static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(placement::ShowCommand(wsNormal), static_cast<UINT>(SW_SHOWNORMAL));
}

// ---- Fonts -------------------------------------------------------------------

TEST(Look, FontsKeepCharsetHeightAndWeightAndScaleWithTheDpi) {
    // "ＭＳ Ｐゴシック"
    const Text PGothic = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
    // A negative LOGFONT height asks for the character height rather than the cell height, so the
    // sign must survive scaling: -16 at 144 dpi is -16 * 144 / 96 = -24.
    const TFont Caption{
        .Charset = TFontCharset::ShiftJis, .Height = -16, .Name = PGothic, .Style = fsBold};
    // No Style gives FW_NORMAL; 13 at 120 dpi is 16.25, which comes out as 16.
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
        // The second argument is the dpi the font was designed at, the third the dpi it is shown
        // at.
        const LOGFONTW F = look::ToLogFont(C.Font, 96, C.Dpi);
        EXPECT_EQ(F.lfHeight, C.Height) << C.What;
        EXPECT_EQ(F.lfWeight, C.Weight) << C.What;
        EXPECT_EQ(F.lfCharSet, C.Charset) << C.What;
        // The face name arrives as code page 932 bytes and must come out as the same characters in
        // UTF-16.
        EXPECT_EQ(std::wstring(F.lfFaceName), C.Face) << C.What;
    }

    // A face name longer than LOGFONT holds is cut, never left unterminated.
    const LOGFONTW Long = look::ToLogFont({.Name = std::string(60, 'x')}, 96, 96);
    // LF_FACESIZE counts the terminating NUL, so at most LF_FACESIZE - 1 characters of the name
    // are kept.
    EXPECT_EQ(std::wstring(Long.lfFaceName), std::wstring(LF_FACESIZE - 1, L'x'));
}

}  // namespace
