// The Win32 text field: Windows' EDIT control under the field's rules
// (korvel/gui/FieldInput.h). Its windows need a display: under wine the
// end-to-end tests' X desktop (tests/e2e/on_wine_desktop.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "EditWindow.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/RefusalNote.h"

namespace {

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
        ShowWindow(Parent, SW_SHOWNOACTIVATE);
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
    // Sends a message to the field and dispatches what it posts in turn
    // (an input method's character becomes a posted WM_CHAR).
    void Send(UINT Msg, WPARAM W, LPARAM L = 0) {
        SendMessageW(Field->Handle(), Msg, W, L);
        MSG Posted;
        while (PeekMessageW(&Posted, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Posted);
    }
    void Replace(const wchar_t* Text) { Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Text)); }
    // Puts Text on the clipboard as Unicode text, as another program's copy would.
    void Copy(std::wstring_view Text) {
        ASSERT_TRUE(OpenClipboard(Parent));
        EmptyClipboard();
        const size_t Bytes = (Text.size() + 1) * sizeof(wchar_t);
        HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Bytes);
        ASSERT_NE(Memory, nullptr);
        auto* Units = static_cast<wchar_t*>(GlobalLock(Memory));
        std::copy(Text.begin(), Text.end(), Units);
        Units[Text.size()] = L'\0';
        GlobalUnlock(Memory);
        const bool Put = SetClipboardData(CF_UNICODETEXT, Memory) != nullptr;
        if (!Put) GlobalFree(Memory);
        CloseClipboard();
        ASSERT_TRUE(Put);
    }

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

// A field that takes at most six bytes, whichever way the text comes.
TEST_F(EditWindow, ALimitInBytesRefusesWhatWouldGoBeyondIt) {
    Edit->SetMaxLength(6);
    const std::u16string TooLong = TooLongNote(6);
    struct Case {
        const char* What;
        DWORD Start, End;
        UINT Msg;  // WM_CHAR for each character, WM_PASTE for the whole
        std::wstring Entered;
        Text Saved;
        std::wstring Note;
    };
    const Case Cases[] = {
        {"one typed to six", 4, 4, WM_CHAR, L"\u65E5", "abcd\x93\xFA", L""},
        {"a seventh byte typed",
         4,
         4,
         WM_CHAR,
         L"\u65E5x",
         "abcd\x93\xFA",
         {TooLong.begin(), TooLong.end()}},
        {"eight pasted", 4, 4, WM_PASTE, L"\u65E5\u672C", "abcd", {TooLong.begin(), TooLong.end()}},
        {"six pasted over the selection", 2, 4, WM_PASTE, L"\u65E5\u672C", "ab\x93\xFA\x96\x7B",
         L""},
        {"a composed one over it",
         4,
         4,
         WM_IME_CHAR,
         L"\u65E5\u672C",
         "abcd\x93\xFA",
         {TooLong.begin(), TooLong.end()}},
    };
    for (const Case& C : Cases) {
        Edit->SetText("abcd");
        Send(EM_SETSEL, C.Start, C.End);
        if (C.Msg == WM_PASTE) {
            Copy(C.Entered);
            Send(WM_PASTE, 0);
        } else {
            for (wchar_t Char : C.Entered) Send(C.Msg, Char);
        }
        EXPECT_EQ(Edit->GetText(), C.Saved) << C.What;
        EXPECT_EQ(Note(), C.Note) << C.What;
    }
}

TEST_F(EditWindow, AReplacementHoldingALineBreakIsRefusedAsLines) {
    Edit->SetText("ab");
    Send(EM_SETSEL, 1, 1);
    Replace(L"\uD55C\r\n");
    EXPECT_EQ(Edit->GetText(), "ab");
    EXPECT_EQ(Note(), NoteFor(u"\n"));
}

// A paste reaches the field's rule whole, as one replacement of the
// selection: the EDIT control alone would take the first of several lines.
TEST_F(EditWindow, APasteTakesTheFieldsVerdictWhole) {
    struct Case {
        const char* What;
        std::wstring Copied;
        Text Saved;  // after "abcdef" with "cd" selected
        std::u16string Refused;
    };
    const Case Cases[] = {
        {"one line", L"xy", "abxyef", u""},
        {"one line with a WAVE DASH", L"x\u301C",
         "abx\x81\x60"
         "ef",
         u""},
        {"two lines", L"xy\r\nz", "abcdef", u"\r"},
        {"a line and its line break", L"xy\n", "abcdef", u"\n"},
        {"e acute", L"x\u00E9", "abcdef", u"é"},
        {"a second line holding e acute", L"x\r\n\u00E9", "abcdef", u"\r"},
    };
    // WM_PASTE as a menu sends it, and Ctrl+V, which the control turns into one.
    const std::pair<const char*, UINT> Ways[] = {{"WM_PASTE", WM_PASTE}, {"Ctrl+V", WM_CHAR}};
    for (const auto& [Way, Msg] : Ways)
        for (const Case& C : Cases) {
            Edit->SetText("abcdef");
            Copy(C.Copied);
            Send(EM_SETSEL, 2, 4);
            Send(Msg, Msg == WM_CHAR ? 0x16 : 0);
            EXPECT_EQ(Edit->GetText(), C.Saved) << Way << ": " << C.What;
            if (C.Refused.empty()) {
                EXPECT_EQ(Note(), L"") << Way << ": " << C.What;
                continue;
            }
            EXPECT_EQ(Note(), NoteFor(C.Refused)) << Way << ": " << C.What;
            EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{4})) << Way << ": " << C.What;
            Send(WM_KEYDOWN, VK_END);  // the next key
        }
}

// The bytes the field was given come back until the user edits, although
// the EDIT control ends its text at a NUL; a byte that is no character shows
// as its stand-in, not as what Windows' tables make of it.
TEST_F(EditWindow, GivesBackTheBytesItWasGivenUntilTheUserEdits) {
    const Text FromFile("a\0b", 3);
    Edit->SetText(FromFile);
    EXPECT_EQ(Shown(), L"a");
    EXPECT_EQ(Edit->GetText(), FromFile);
    Send(EM_SETSEL, 1, 1);
    Send(WM_CHAR, L'c');
    EXPECT_EQ(Edit->GetText(), "ac");

    Edit->SetText("\x80\xA0\xFD");
    EXPECT_EQ(Shown(), L"\uF780\uF7A0\uF7FD");
    EXPECT_EQ(Edit->GetText(), "\x80\xA0\xFD");
}

}  // namespace
