// The program's window written plainly with CreateWindowExW, with no layer and no settings file:
// the same class of window, size and icon, the same texts in the same fonts (asked for by name,
// in the Shift JIS character set, as Korvel.exe asks), labels grown to their text, two sunken
// panels showing the two paths, and the focused text field with its first-run text. Built with
// Korvel.exe's manifest, so its controls are the same common controls. Timed beside Korvel.exe
// under wine by korvel_startup_bench: what is left over is what the program adds.
#ifndef UNICODE
#define UNICODE
#endif
#define NOMINMAX
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

constexpr wchar_t Gothic[] = L"ＭＳ Ｐゴシック";
constexpr wchar_t PanelClass[] = L"SameContentPanel";
int Dpi = USER_DEFAULT_SCREEN_DPI;

// A length of the form's 96 pixels per inch at the window's DPI.
int Px(int Length) {
    return MulDiv(Length, Dpi, USER_DEFAULT_SCREEN_DPI);
}

HFONT MakeFont(int Height, bool Bold) {
    LOGFONTW F{};
    F.lfHeight = Px(Height);
    F.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
    F.lfCharSet = SHIFTJIS_CHARSET;
    F.lfOutPrecision = OUT_DEFAULT_PRECIS;
    F.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    F.lfQuality = DEFAULT_QUALITY;
    F.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(F.lfFaceName, Gothic, LF_FACESIZE);
    return CreateFontIndirectW(&F);
}

HWND Child(HWND Parent, DWORD ExStyle, const wchar_t* Class, const std::wstring& Caption,
           DWORD Style, RECT Bounds, HFONT Font) {
    HWND W = CreateWindowExW(ExStyle, Class, Caption.c_str(), WS_CHILD | WS_VISIBLE | Style,
                             Px(Bounds.left), Px(Bounds.top), Px(Bounds.right), Px(Bounds.bottom),
                             Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(W, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return W;
}

// A one-line label, grown to its text where the font is wider than designed.
void Label(HWND Parent, const wchar_t* Caption, RECT Bounds, HFONT Font) {
    HWND W = Child(Parent, 0, L"STATIC", Caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, Bounds, Font);
    HDC Dc = GetDC(W);
    HGDIOBJ Old = SelectObject(Dc, Font);
    SIZE Size{};
    GetTextExtentPoint32W(Dc, Caption, lstrlenW(Caption), &Size);
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Dc, &Metrics);
    SelectObject(Dc, Old);
    ReleaseDC(W, Dc);
    SetWindowPos(W, nullptr, 0, 0, std::max<LONG>(Px(Bounds.right), Size.cx),
                 std::max<LONG>(Px(Bounds.bottom), std::max(Size.cy, Metrics.tmHeight)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PanelProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_SETFONT) {
        SetWindowLongPtrW(Hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(W));
        return 0;
    }
    if (Msg != WM_PAINT) return DefWindowProcW(Hwnd, Msg, W, L);
    PAINTSTRUCT Ps;
    HDC Dc = BeginPaint(Hwnd, &Ps);
    RECT R;
    GetClientRect(Hwnd, &R);
    FillRect(Dc, &R, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(Dc, &R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    wchar_t Caption[MAX_PATH * 2];
    const int N = GetWindowTextW(Hwnd, Caption, MAX_PATH * 2);
    HGDIOBJ Old = SelectObject(Dc, reinterpret_cast<HFONT>(GetWindowLongPtrW(Hwnd, GWLP_USERDATA)));
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(Dc, Caption, N, &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(Dc, Old);
    EndPaint(Hwnd, &Ps);
    return 0;
}

LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(Hwnd, Msg, W, L);
}

void Register(const wchar_t* Name, WNDPROC Proc, HINSTANCE Instance, bool Icon) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = Proc;
    Class.hInstance = Instance;
    if (Icon) {
        Class.hIcon = LoadIconW(Instance, L"MAINICON");
        Class.hIconSm = static_cast<HICON>(LoadImageW(Instance, L"MAINICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
    }
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = Name;
    RegisterClassExW(&Class);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show) {
    INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&Controls);
    Register(L"SameContentWindow", &WindowProc, Instance, true);
    Register(PanelClass, &PanelProc, Instance, false);

    HWND Window = CreateWindowExW(0, L"SameContentWindow", L"FrameForm", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, Instance, nullptr);
    Dpi = static_cast<int>(GetDpiForWindow(Window));
    SetWindowPos(Window, nullptr, 193, 126, Px(465), Px(350), SWP_NOZORDER | SWP_NOACTIVATE);

    HFONT WindowFont = MakeFont(-12, false);
    HFONT CaptionFont = MakeFont(-16, true);
    HFONT EditFont = MakeFont(-15, false);

    wchar_t Module[MAX_PATH];
    const std::wstring Exe(Module, GetModuleFileNameW(nullptr, Module, MAX_PATH));
    const std::wstring Ini = Exe.substr(0, Exe.rfind(L'.')) + L".ini";

    Label(Window, L"アプリケーションの実行ファイル名", {16, 16, 243, 16}, CaptionFont);
    Child(Window, 0, PanelClass, Exe, 0, {16, 48, 425, 33}, WindowFont);
    Label(Window, L"アプリケーションのパラメータ保存ファイル名", {16, 104, 316, 16}, CaptionFont);
    Child(Window, 0, PanelClass, Ini, 0, {16, 136, 425, 33}, WindowFont);
    Label(Window, L"ここに適当な文字を書き込んで下さい", {16, 192, 269, 16}, CaptionFont);
    HWND Edit = Child(Window, WS_EX_CLIENTEDGE, L"EDIT", L"坊主が屏風に上手に画を描いた。",
                      WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, {16, 224, 425, 23}, EditFont);
    SendMessageW(Edit, EM_SETLIMITTEXT, 0, 0);
    Label(Window, L"※ウィンドウの位置やサイズを適当に変更して終了すると", {16, 272, 286, 12},
          WindowFont);
    Label(Window, L"変更された内容がバラメータ保存ファイルに保存されます。", {16, 288, 296, 12},
          WindowFont);

    ShowWindow(Window, Show);
    SetFocus(Edit);
    UpdateWindow(Window);
    MSG Msg;
    while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(Window, &Msg)) continue;
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    DeleteObject(WindowFont);
    DeleteObject(CaptionFont);
    DeleteObject(EditFont);
    return 0;
}
