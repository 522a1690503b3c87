// The floor for a Win32 program's start-up and close: an empty window of the
// program's size, its own class and message loop, nothing else. Timed beside
// Korvel.exe under wine by korvel_startup_bench.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(Hwnd, Msg, W, L);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = &WindowProc;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = L"MinimalWindow";
    RegisterClassExW(&Class);
    HWND Hwnd = CreateWindowExW(0, L"MinimalWindow", L"MinimalWindow", WS_OVERLAPPEDWINDOW, 193,
                                126, 465, 350, nullptr, nullptr, Instance, nullptr);
    ShowWindow(Hwnd, Show);
    MSG Msg;
    while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    return 0;
}
