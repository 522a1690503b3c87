// The program's window written plainly in Win32, with no layer and no settings: the same size,
// the same texts in the same fonts, two sunken panels and a focused text field. Timed beside
// Korvel.exe under wine by korvel_startup_bench, it tells apart what showing this content costs
// in Win32 itself from what the program adds on top.
#include <string>

#include "Win32Frame.h"

namespace {

HFONT Gothic(int Pixels, bool Bold) {
    LOGFONTW F{};
    F.lfHeight = -Pixels;
    F.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
    F.lfCharSet = SHIFTJIS_CHARSET;
    F.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpyW(F.lfFaceName, L"ＭＳ Ｐゴシック");
    return CreateFontIndirectW(&F);
}

HWND Control(HWND Parent, const wchar_t* Class, const std::wstring& Caption, DWORD Style,
             DWORD ExStyle, RECT Bounds, HFONT Font) {
    HWND C = CreateWindowExW(ExStyle, Class, Caption.c_str(), WS_CHILD | WS_VISIBLE | Style,
                             Bounds.left, Bounds.top, Bounds.right, Bounds.bottom, Parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(C, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return C;
}

HWND Text(HWND Parent, const std::wstring& Caption, RECT Bounds, HFONT Font) {
    return Control(Parent, L"STATIC", Caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, Bounds, Font);
}

HWND Panel(HWND Parent, const std::wstring& Caption, RECT Bounds, HFONT Font) {
    return Control(Parent, L"STATIC", Caption, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_SUNKEN,
                   0, Bounds, Font);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show) {
    HWND Window = win32frame::Create(Instance, L"FrameForm");

    wchar_t Path[MAX_PATH];
    const DWORD Length = GetModuleFileNameW(nullptr, Path, MAX_PATH);
    const std::wstring Exe(Path, Length);
    const std::wstring Ini = Exe.substr(0, Exe.rfind(L'.')) + L".ini";
    const HFONT Caption = Gothic(16, true), Body = Gothic(12, false), Field = Gothic(15, false);
    // Bounds as left, top, width, height.
    Text(Window, L"アプリケーションの実行ファイル名", {16, 16, 243, 16}, Caption);
    Panel(Window, Exe, {16, 48, 425, 33}, Body);
    Text(Window, L"アプリケーションのパラメータ保存ファイル名", {16, 104, 316, 16}, Caption);
    Panel(Window, Ini, {16, 136, 425, 33}, Body);
    Text(Window, L"ここに適当な文字を書き込んで下さい", {16, 192, 269, 16}, Caption);
    HWND Edit = Control(Window, L"EDIT", L"坊主が屏風に上手に画を描いた。",
                        ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, {16, 224, 425, 23}, Field);
    Text(Window, L"※ウィンドウの位置やサイズを適当に変更して終了すると", {16, 272, 286, 12}, Body);
    Text(Window, L"変更された内容がバラメータ保存ファイルに保存されます。", {16, 288, 296, 12},
         Body);
    ShowWindow(Window, Show);
    SetFocus(Edit);
    return win32frame::Run();
}
