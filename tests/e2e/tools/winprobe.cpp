// winprobe: looks at and pokes a running Korvel.exe from outside, as Windows
// and the user's tools would, for the end-to-end tests under wine. Each
// command prints one line per result, UTF-8, and exits 0, or 1 when it found
// no such window.
//
//   winprobe frame TITLE       Left Top Width Height of GetWindowRect, then
//                              zoomed/iconic/normal, then the normal bounds
//   winprobe focus TITLE       the class of the window that has the keyboard focus
//   winprobe children TITLE    class, tab stop, visibility, client size and text of
//                              each child
//   winprobe monitors          each monitor's bounds and work area
//   winprobe hold              keeps a hidden window until ended, which keeps
//                              wine's desktop process, and so its view of the
//                              X server's monitors, up to date
//   winprobe extent FACE HEIGHT WEIGHT TEXT
//                              the size TEXT needs in that font
//   winprobe box TITLE         the message box titled TITLE: its text, its
//                              buttons
//   winprobe queryend TITLE    sends WM_QUERYENDSESSION, prints the answer
//   winprobe endsession TITLE  sends WM_ENDSESSION (the session ends)
//   winprobe sysclose TITLE    the system menu's Close (WM_SYSCOMMAND SC_CLOSE)
//   winprobe closeall TITLE    WM_CLOSE posted to every top-level window titled
//                              TITLE at once; prints how many
//   winprobe accessible TITLE  each visible child in Z order as a screen reader
//                              sees it: class, then name and description
//                              separated by tabs
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
// After windows.h
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& W) {
    if (W.empty()) return {};
    const int N = WideCharToMultiByte(CP_UTF8, 0, W.data(), static_cast<int>(W.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string S(static_cast<size_t>(N), '\0');
    WideCharToMultiByte(CP_UTF8, 0, W.data(), static_cast<int>(W.size()), S.data(), N, nullptr,
                        nullptr);
    return S;
}

std::wstring WindowText(HWND W) {
    wchar_t Buf[4096];
    const LRESULT N = SendMessageW(W, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(Buf));
    return std::wstring(Buf, static_cast<size_t>(N));
}

std::wstring ClassOf(HWND W) {
    wchar_t Buf[256];
    return std::wstring(Buf, static_cast<size_t>(GetClassNameW(W, Buf, 256)));
}

void Print(const std::string& Line) {
    std::fwrite(Line.data(), 1, Line.size(), stdout);
    std::fputc('\n', stdout);
}

BOOL CALLBACK AddChild(HWND W, LPARAM List) {
    reinterpret_cast<std::vector<HWND>*>(List)->push_back(W);
    return TRUE;
}

std::vector<HWND> Children(HWND Parent) {
    std::vector<HWND> List;
    EnumChildWindows(Parent, &AddChild, reinterpret_cast<LPARAM>(&List));
    return List;
}

int Frame(HWND W) {
    RECT R;
    GetWindowRect(W, &R);
    WINDOWPLACEMENT P{};
    P.length = sizeof P;
    GetWindowPlacement(W, &P);
    // The normal position is in workspace coordinates; without a taskbar
    // they are the screen's.
    const RECT& N = P.rcNormalPosition;
    const char* State = IsIconic(W) ? "iconic" : IsZoomed(W) ? "zoomed" : "normal";
    std::printf("%ld %ld %ld %ld %s %ld %ld %ld %ld\n", R.left, R.top, R.right - R.left,
                R.bottom - R.top, State, N.left, N.top, N.right - N.left, N.bottom - N.top);
    return 0;
}

// Fonts are the program's own objects; only their effect (the controls'
// sizes) can be seen from outside.
int ChildList(HWND Form) {
    for (HWND W : Children(Form)) {
        RECT C;
        GetClientRect(W, &C);
        const bool TabStop = GetWindowLongW(W, GWL_STYLE) & WS_TABSTOP;
        char Head[160];
        std::snprintf(Head, sizeof Head,
                      "%s tabstop=%d visible=%d size=%ldx%ld text=", Utf8(ClassOf(W)).c_str(),
                      TabStop ? 1 : 0, IsWindowVisible(W) ? 1 : 0, C.right, C.bottom);
        Print(Head + Utf8(WindowText(W)));
    }
    return 0;
}

// The extent of Text in the font Face of character height Height and
// weight Weight, Shift-JIS charset, as a label of that font needs.
int Extent(const std::wstring& Face, int Height, int Weight, const std::wstring& Text) {
    LOGFONTW F{};
    F.lfHeight = -Height;
    F.lfWeight = Weight;
    F.lfCharSet = SHIFTJIS_CHARSET;
    Face.copy(F.lfFaceName, LF_FACESIZE - 1);
    HFONT Font = CreateFontIndirectW(&F);
    HDC Dc = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, Font);
    SIZE S{};
    GetTextExtentPoint32W(Dc, Text.c_str(), static_cast<int>(Text.size()), &S);
    SelectObject(Dc, Old);
    ReleaseDC(nullptr, Dc);
    DeleteObject(Font);
    std::printf("%ld %ld\n", S.cx, S.cy);
    return 0;
}
int Box(HWND Box) {
    Print("text=" + [&] {
        for (HWND W : Children(Box))
            if (ClassOf(W) == L"Static" && !(GetWindowLongW(W, GWL_STYLE) & SS_ICON))
                if (!WindowText(W).empty()) return Utf8(WindowText(W));
        return std::string();
    }());
    for (HWND W : Children(Box)) {
        if (ClassOf(W) == L"Button" && IsWindowVisible(W)) Print("button=" + Utf8(WindowText(W)));
    }
    return 0;
}

std::wstring Take(BSTR S) {
    std::wstring W = S ? std::wstring(S, SysStringLen(S)) : std::wstring();
    SysFreeString(S);
    return W;
}

// What Windows' accessibility layer reports of each child, in Z order (the
// order in which it looks for a caption before a control).
int Accessible(HWND Form) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
    for (HWND W = GetWindow(Form, GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) {
        if (!IsWindowVisible(W)) continue;
        IAccessible* A = nullptr;
        std::wstring Name, Description;
        // __uuidof, not IID_IAccessible: MinGW's oleacc import library
        // offers that name as an import from the DLL, not as the GUID.
        if (SUCCEEDED(AccessibleObjectFromWindow(W, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&A)))) {
            VARIANT Self;
            VariantInit(&Self);
            Self.vt = VT_I4;
            Self.lVal = CHILDID_SELF;
            BSTR S = nullptr;
            if (A->get_accName(Self, &S) == S_OK) Name = Take(S);
            S = nullptr;
            if (A->get_accDescription(Self, &S) == S_OK) Description = Take(S);
            A->Release();
        }
        Print(Utf8(ClassOf(W)) + "\t" + Utf8(Name) + "\t" + Utf8(Description));
    }
    CoUninitialize();
    return 0;
}

struct Titled {
    std::wstring Title;
    std::vector<HWND> Found;
};

BOOL CALLBACK AddTitled(HWND W, LPARAM List) {
    auto* T = reinterpret_cast<Titled*>(List);
    wchar_t Text[256];
    const int N = GetWindowTextW(W, Text, 256);  // read, not asked: no wait on a busy program
    if (IsWindowVisible(W) && std::wstring(Text, static_cast<size_t>(N)) == T->Title)
        T->Found.push_back(W);
    return TRUE;
}

// Every window titled Title is found first, then each is sent its close: the
// programs get them within moments of each other, as at the end of a session.
int CloseAll(const std::wstring& Title) {
    Titled T{Title, {}};
    EnumWindows(&AddTitled, reinterpret_cast<LPARAM>(&T));
    for (HWND W : T.Found) PostMessageW(W, WM_CLOSE, 0, 0);
    std::printf("%zu\n", T.Found.size());
    return T.Found.empty() ? 1 : 0;
}

}  // namespace

BOOL CALLBACK PrintMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    GetMonitorInfoW(Monitor, &Info);
    const RECT &M = Info.rcMonitor, &W = Info.rcWork;
    std::printf("%ld %ld %ld %ld work %ld %ld %ld %ld\n", M.left, M.top, M.right - M.left,
                M.bottom - M.top, W.left, W.top, W.right - W.left, W.bottom - W.top);
    return TRUE;
}

int Hold() {
    const HWND W = CreateWindowExW(0, L"STATIC", L"winprobe hold", WS_OVERLAPPED, 0, 0, 1, 1,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!W) return 1;
    Print("holding");
    std::fflush(stdout);
    MSG M;
    while (GetMessageW(&M, nullptr, 0, 0) > 0) DispatchMessageW(&M);
    return 0;
}

// Waits for a window titled Title to be shown, up to a minute, and closes it
// at once as its window menu does: a close that comes before anything else
// could happen to the new window.
int CloseOnceShown(const std::wstring& Title) {
    for (int Waited = 0; Waited < 60000; Waited += 2) {
        const HWND W = FindWindowW(nullptr, Title.c_str());
        if (W && IsWindowVisible(W)) return PostMessageW(W, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
        Sleep(2);
    }
    return 1;
}

// Wide arguments: the narrow ones would be in the system's code page.
int wmain(int Argc, wchar_t** Argv) {
    if (Argc == 6 && std::wstring(Argv[1]) == L"extent")
        return Extent(Argv[2], _wtoi(Argv[3]), _wtoi(Argv[4]), Argv[5]);
    if (Argc == 2 && std::wstring(Argv[1]) == L"monitors")
        return EnumDisplayMonitors(nullptr, nullptr, &PrintMonitor, 0) ? 0 : 1;
    if (Argc == 2 && std::wstring(Argv[1]) == L"hold") return Hold();
    if (Argc != 3) {
        std::fprintf(
            stderr,
            "usage: winprobe frame|focus|children|accessible|box|queryend|endsession|sysclose|"
            "closeall|closeonceshown TITLE\n");
        return 2;
    }
    const std::wstring Command = Argv[1];
    const std::wstring Title = Argv[2];
    if (Command == L"closeall") return CloseAll(Title);
    if (Command == L"closeonceshown") return CloseOnceShown(Title);
    const bool IsBox = Command == L"box";
    HWND W = FindWindowW(IsBox ? L"#32770" : nullptr, Title.c_str());
    if (!W) {
        std::fprintf(stderr, "winprobe: no window titled %s\n", Utf8(Title).c_str());
        return 1;
    }
    if (Command == L"frame") return Frame(W);
    if (Command == L"focus") {
        // The focus of the window's thread, read from outside it.
        GUITHREADINFO Info{};
        Info.cbSize = sizeof Info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(W, nullptr), &Info) || !Info.hwndFocus)
            return 1;
        Print(Utf8(ClassOf(Info.hwndFocus)));
        return 0;
    }
    if (Command == L"children") return ChildList(W);
    if (Command == L"accessible") return Accessible(W);
    if (IsBox) return Box(W);
    if (Command == L"queryend") {
        DWORD_PTR Answer = 0;
        if (!SendMessageTimeoutW(W, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 120000,
                                 &Answer))
            return 1;
        std::printf("%d\n", Answer ? 1 : 0);
        return 0;
    }
    if (Command == L"endsession") {
        DWORD_PTR Ignored = 0;
        SendMessageTimeoutW(W, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000,
                            &Ignored);
        return 0;
    }
    if (Command == L"sysclose") {
        PostMessageW(W, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    std::fprintf(stderr, "winprobe: unknown command %s\n", Utf8(Command).c_str());
    return 2;
}
