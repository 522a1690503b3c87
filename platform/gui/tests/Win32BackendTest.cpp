// The Win32 backend: the application's title, placement and start-up state,
// fonts, and the text field's EDIT control under the field's rules. They call
// Win32 and run under Windows or wine.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "ControlWindows.h"
#include "HexText.h"
#include "Look.h"
#include "Title.h"
#include "WindowPlacement.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/RefusalNote.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B) {
    return Out << "{" << B.Left << ", " << B.Top << ", " << B.Width << ", " << B.Height << "}";
}

namespace {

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

// ---- The text field --------------------------------------------------------------

// Windows' EDIT control under the field's rules: what reaches it by a key, an
// input method's result or a replacement takes their verdict, and a refusal
// leaves the text and the selection as they were.
class EditWindow : public ::testing::Test {
protected:
    EditWindow() {
        Parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 480, 360, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        TForm::TDefinition D;
        D.Bounds = {0, 0, 465, 350};
        form_ = std::make_unique<TForm>(nullptr, D);
        Edit = new TEdit(form_.get(),
                         TEdit::TDefinition{.Bounds = {16, 224, 425, 23}, .Text = {}, .Font = {}});
        Field = std::make_unique<TEditWindow>(*Edit, Parent, App);
    }
    ~EditWindow() override {
        Field.reset();  // before the model it shows
        DestroyWindow(Parent);
    }

    std::wstring Shown() const {
        wchar_t Buffer[256] = {};
        GetWindowTextW(Field->Handle(), Buffer, 256);
        return Buffer;
    }
    std::wstring Note() const {
        if (!(GetWindowLongW(Field->Note(), GWL_STYLE) & WS_VISIBLE)) return {};
        wchar_t Buffer[256] = {};
        GetWindowTextW(Field->Note(), Buffer, 256);
        return Buffer;
    }
    std::pair<DWORD, DWORD> Selection() const {
        DWORD Start = 0, End = 0;
        SendMessageW(Field->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
                     reinterpret_cast<LPARAM>(&End));
        return {Start, End};
    }
    void Send(UINT Msg, WPARAM W, LPARAM L = 0) { SendMessageW(Field->Handle(), Msg, W, L); }
    void Replace(const wchar_t* Text) { Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Text)); }

    TApplication App{0, nullptr};
    HWND Parent;
    TEdit* Edit;
    std::unique_ptr<TEditWindow> Field;

private:
    std::unique_ptr<TForm> form_;
};

// The note the field shows for Refused, as the layer words it.
std::wstring NoteFor(std::u16string_view Refused) {
    const std::u16string Note = RefusalNote(Refused);
    return {Note.begin(), Note.end()};
}

TEST_F(EditWindow, TypedAndComposedCharactersTakeTheFieldsVerdict) {
    struct Case {
        const char* What;
        UINT Msg;
        wchar_t Char;
        Text Saved;  // after "abcdef" with "cd" selected
        std::u16string Refused;
    };
    const Case Cases[] = {
        {"x typed", WM_CHAR, L'x', "abxef", u""},
        {"WAVE DASH typed", WM_CHAR, L'\u301C',
         "ab\x81\x60"
         "ef",
         u""},
        {"e acute typed", WM_CHAR, L'\u00E9', "abcdef", u"é"},
        {"a heart from an input method", WM_IME_CHAR, L'\u2665', "abcdef", u"♥"},
        {"U+F8F0 typed, Windows' form of 0xA0", WM_CHAR, L'\uF8F0', "abcdef", u"\uF8F0"},
    };
    for (const Case& C : Cases) {
        Edit->SetText("abcdef");
        Send(EM_SETSEL, 2, 4);
        Send(C.Msg, C.Char);
        EXPECT_EQ(Edit->GetText(), C.Saved) << C.What;
        if (C.Refused.empty()) {
            EXPECT_EQ(Note(), L"") << C.What;
            continue;
        }
        EXPECT_EQ(Note(), NoteFor(C.Refused)) << C.What;
        EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{4})) << C.What;
        Send(WM_KEYDOWN, VK_END);  // the next key
        EXPECT_EQ(Note(), L"") << C.What;
    }
}

TEST_F(EditWindow, AReplacementHoldingALineBreakIsRefusedAsLines) {
    Edit->SetText("ab");
    Send(EM_SETSEL, 1, 1);
    Replace(L"\uD55C\r\n");
    EXPECT_EQ(Edit->GetText(), "ab");
    EXPECT_EQ(Note(), NoteFor(u"\n"));
}

// The bytes the field was given come back until the user edits, although
// the EDIT control ends its text at a NUL; a byte that is no character shows
// as its stand-in, not as what Windows' tables make of it.
TEST_F(EditWindow, GivesBackTheBytesItWasGivenUntilTheUserEdits) {
    const Text FromFile("a\0b", 3);
    Edit->SetText(FromFile);
    EXPECT_EQ(Shown(), L"a");
    EXPECT_EQ(Edit->GetText(), FromFile);
    Send(WM_CHAR, L'c');
    EXPECT_EQ(Edit->GetText(), "ac");

    Edit->SetText("\x80\xA0\xFD");
    EXPECT_EQ(Shown(), L"\uF780\uF7A0\uF7FD");
    EXPECT_EQ(Edit->GetText(), "\x80\xA0\xFD");
}

}  // namespace
