// AccessibleNames: the name and description a screen reader gives one of our
// windows, set through the system's IAccPropServices. COM is started, and
// ole32.dll loaded from the system directory, only when a screen reader
// first asks (Connect, at the window's first WM_GETOBJECT): a start without
// a screen reader never loads it.
#pragma once

#include <string>

#include "Win32.h"
// After Win32.h
#include <oleacc.h>

class TAccessibleNames {
public:
    TAccessibleNames() = default;
    TAccessibleNames(const TAccessibleNames&) = delete;
    TAccessibleNames& operator=(const TAccessibleNames&) = delete;
    // Takes the names back, and ends COM for the thread if Connect began it.
    ~TAccessibleNames();

    // Opens the service for Window, once; where the system offers none the window keeps
    // Windows' own names. COM stays started for the thread while this lives;
    // a thread that already has another kind of COM still serves the object.
    void Connect(HWND Window);
    bool Connected() const noexcept { return service_ != nullptr; }
    // Sets both, once connected; nothing before.
    void Set(const std::wstring& Name, const std::wstring& Description);

private:
    HWND hwnd_ = nullptr;
    IAccPropServices* service_ = nullptr;
    bool tried_ = false;
    bool comInitialized_ = false;
};
