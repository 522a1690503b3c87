// The Win32 panel with a path wider than itself: it draws the path's
// beginning and its file name with "…" between, within its width, as
// GetTextExtentPoint32W measures them in its font; its window text and its
// tooltip keep the whole path. Its windows need a display: under wine the
// end-to-end tests' X desktop (tests/e2e/on_wine_desktop.py).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ControlWindows.h"
#include "PathPanel.h"
// After Win32.h
#include <commctrl.h>

#include "korvel/gui/Application.h"
#include "korvel/gui/Forms.h"

namespace {

Text LongPath() {
    return LongPathUnder("C:\\Users\\taro\\", '\\', "Korvel.ini");
}

class PanelWindow : public ::testing::Test, protected TPathPanelForm {
protected:
    PanelWindow() {
        App.Initialize();  // the panel's window class
        Parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 480, 360, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        Window = std::make_unique<TPanelWindow>(*Panel, Parent, nullptr);
        ShowWindow(Parent, SW_SHOWNOACTIVATE);
    }
    ~PanelWindow() override {
        Window.reset();  // before the model it shows
        DestroyWindow(Parent);
    }

    std::wstring WindowText() const {
        std::wstring Buffer(1024, L'\0');
        Buffer.resize(static_cast<size_t>(GetWindowTextW(Window->Handle(), Buffer.data(), 1024)));
        return Buffer;
    }
    int Width(const std::wstring& S) const {
        HDC Dc = GetDC(Window->Handle());
        HGDIOBJ Old = SelectObject(
            Dc, reinterpret_cast<HFONT>(SendMessageW(Window->Handle(), WM_GETFONT, 0, 0)));
        SIZE Size{0, 0};
        GetTextExtentPoint32W(Dc, S.c_str(), static_cast<int>(S.size()), &Size);
        SelectObject(Dc, Old);
        ReleaseDC(Window->Handle(), Dc);
        return Size.cx;
    }
    std::wstring TooltipText() const {
        std::wstring Buffer(1024, L'\0');
        TTTOOLINFOW Tool{};
        Tool.cbSize = sizeof Tool;
        Tool.hwnd = Parent;
        Tool.uId = reinterpret_cast<UINT_PTR>(Window->Handle());
        Tool.lpszText = Buffer.data();
        SendMessageW(Window->Tooltip(), TTM_GETTEXTW, Buffer.size(),
                     reinterpret_cast<LPARAM>(&Tool));
        Buffer.resize(wcslen(Buffer.c_str()));
        return Buffer;
    }

    TApplication App{0, nullptr};
    HWND Parent;
    std::unique_ptr<TPanelWindow> Window;
};

TEST_F(PanelWindow, AWidePathShowsItsBeginningAndItsFileNameAndKeepsTheWholeForTheTooltip) {
    const Text Short = "C:\\Tools\\Korvel\\Korvel.ini";
    bool Moved = false;
    for (const Text& Path : {LongPath(), Short}) {
        Panel->SetCaption(Path);
        const std::wstring Whole = WindowText();
        ASSERT_TRUE(Path == Short || Whole.size() == 300u) << Whole.size();
        const std::wstring Shown = Window->ShownCaption();
        if (!Moved) {
            // The mouse's first move over the panel makes its tooltip.
            SendMessageW(Window->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            Moved = true;
        }
        ASSERT_NE(Window->Tooltip(), nullptr) << Path;
        EXPECT_EQ(TooltipText(), Whole) << Path;
        if (Path == Short) {
            EXPECT_EQ(Shown, Whole) << Path;
            continue;
        }
        RECT Client;
        GetClientRect(Window->Handle(), &Client);
        EXPECT_LE(Width(Shown), Client.right - Client.left) << Path;
        EXPECT_EQ(Shown.rfind(L"C:\\Users\\", 0), 0u) << Path;
        EXPECT_NE(Shown.find(L'\u2026'), std::wstring::npos) << Path;
        const std::wstring Name = L"\\Korvel.ini";
        ASSERT_GT(Shown.size(), Name.size()) << Path;
        EXPECT_EQ(Shown.substr(Shown.size() - Name.size()), Name) << Path;
        EXPECT_LT(Shown.size(), Whole.size()) << Path;
    }
}

}  // namespace
