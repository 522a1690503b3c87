// ChildWindow: what every child window that shows a form's control shares:
// its handle, its font, and its place in the form's client area scaled to
// the form's DPI.
#pragma once

#include <string>

#include "Win32.h"
#include "korvel/gui/Controls.h"

class TChildWindow {
public:
    TChildWindow(const TChildWindow&) = delete;
    TChildWindow& operator=(const TChildWindow&) = delete;
    virtual ~TChildWindow();

    HWND Handle() const noexcept { return hwnd_; }
    // Shows the model's values at the parent's present DPI.
    virtual void Refresh() = 0;

protected:
    explicit TChildWindow(HWND Parent) : parent_(Parent) {}
    // Makes the window at the control's place, already showing Caption: each
    // later change of either is a round of messages. A control that is a tab
    // stop in the model is one in the window.
    void Create(const TControl& Control, DWORD ExStyle, const wchar_t* Class, DWORD Style,
                const std::wstring& Caption);
    int Dpi() const;
    int PixelsPerInch(const TControl& Control) const;
    // The control's font at the present DPI, made anew only when it differs
    // from the one the control has.
    void UseFont(const TControl& Control);
    // A tab stop where the control is one, and no other.
    void UseTabStop(const TControl& Control);
    // Moves the window to the control's place, at least MinWidth by
    // MinHeight, unless it is there already.
    void Place(const TControl& Control, int MinWidth = 0, int MinHeight = 0);

    HWND parent_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    LOGFONTW fontMade_{};  // what font_ was made of

private:
    RECT PlaceOf(const TControl& Control, int MinWidth, int MinHeight) const;
};

// The extent of Caption in Font, in pixels, at least one line of Font high.
SIZE TextExtent(HWND Hwnd, HFONT Font, const std::wstring& Caption);
