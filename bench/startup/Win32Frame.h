// Win32Frame: what the start-up bench's plain Win32 windows share: a top-level window at the
// program's stored place and size, with a class of its own that ends the program when the window
// is destroyed, and the message loop.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

namespace win32frame {

inline LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(Hwnd, Msg, W, L);
}

// The window, titled Name (its class's name too), not yet shown.
inline HWND Create(HINSTANCE Instance, const wchar_t* Name) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = &WindowProc;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = Name;
    RegisterClassExW(&Class);
    return CreateWindowExW(0, Name, Name, WS_OVERLAPPEDWINDOW, 193, 126, 465, 350, nullptr, nullptr,
                           Instance, nullptr);
}

// Runs the message loop until the window is destroyed.
inline int Run() {
    MSG Msg;
    while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    return 0;
}

}  // namespace win32frame
