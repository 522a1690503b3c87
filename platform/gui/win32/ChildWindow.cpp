/*
 * Shared work of the child windows that show a form's controls. Create makes the window at the
 * control's place scaled from the form's pixels per inch to the parent's DPI, and Place later
 * moves it there, kept at least a given size. UseFont and UseTabStop bring the font and the
 * tab-stop style in line with the control. TextExtent measures a caption so a window can be grown
 * to fit it.
 */
#include "ChildWindow.h"

#include <algorithm>
#include <cstring>

#include "Look.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/Scaling.h"

SIZE TextExtent(HWND Hwnd, HFONT Font, const std::wstring& Caption) {
    SIZE Size{0, 0};
    HDC Dc = GetDC(Hwnd);
    // With no device context the extent is 0 by 0, so a caller's minimum size adds nothing.
    if (!Dc) return Size;
    HGDIOBJ Old = SelectObject(Dc, Font);
    GetTextExtentPoint32W(Dc, Caption.c_str(), static_cast<int>(Caption.size()), &Size);
    TEXTMETRICW Metrics{};
    // Raised to the font's line height, so an empty caption still measures one line high.
    if (GetTextMetricsW(Dc, &Metrics)) Size.cy = std::max<LONG>(Size.cy, Metrics.tmHeight);
    SelectObject(Dc, Old);
    ReleaseDC(Hwnd, Dc);
    return Size;
}

TChildWindow::~TChildWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
}

void TChildWindow::Create(const TControl& Control, DWORD ExStyle, const wchar_t* Class, DWORD Style,
                          const std::wstring& Caption) {
    const RECT R = PlaceOf(Control, 0, 0);
    if (Control.TabStop()) Style |= WS_TABSTOP;
    hwnd_ = CreateWindowExW(ExStyle, Class, Caption.c_str(), WS_CHILD | WS_VISIBLE | Style, R.left,
                            R.top, R.right - R.left, R.bottom - R.top, parent_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

int TChildWindow::Dpi() const {
    // No parent, or a DPI of 0 from the system, counts as 96.
    const UINT D = parent_ ? GetDpiForWindow(parent_) : 0;
    return D ? static_cast<int>(D) : 96;
}

int TChildWindow::PixelsPerInch(const TControl& Control) const {
    return Control.Parent() ? Control.Parent()->PixelsPerInch() : 96;
}

void TChildWindow::UseFont(const TControl& Control) {
    const LOGFONTW Wanted = look::ToLogFont(Control.Font(), PixelsPerInch(Control), Dpi());
    // A caption's change refreshes the control too, and its font stays.
    if (font_ && std::memcmp(&Wanted, &fontMade_, sizeof Wanted) == 0) return;
    HFONT Made = CreateFontIndirectW(&Wanted);
    if (!Made) return;  // keeps the font it had
    // A window not yet shown is drawn once, when it is.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Made), IsWindowVisible(hwnd_));
    if (font_) DeleteObject(font_);
    font_ = Made;
    fontMade_ = Wanted;
}

void TChildWindow::UseTabStop(const TControl& Control) {
    const LONG_PTR Style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR Wanted = Control.TabStop() ? Style | WS_TABSTOP : Style & ~LONG_PTR{WS_TABSTOP};
    if (Wanted != Style) SetWindowLongPtrW(hwnd_, GWL_STYLE, Wanted);
}

RECT TChildWindow::PlaceOf(const TControl& Control, int MinWidth, int MinHeight) const {
    const TBounds& B = Control.BoundsRect();
    const int D = Dpi(), Ppi = PixelsPerInch(Control);
    // For example, a left of 16 at DPI 144 with 96 pixels per inch becomes 24.
    const int Left = ScaledLength(B.Left, D, Ppi), Top = ScaledLength(B.Top, D, Ppi);
    return {Left, Top, Left + std::max(ScaledLength(B.Width, D, Ppi), MinWidth),
            Top + std::max(ScaledLength(B.Height, D, Ppi), MinHeight)};
}

void TChildWindow::Place(const TControl& Control, int MinWidth, int MinHeight) {
    const RECT R = PlaceOf(Control, MinWidth, MinHeight);
    RECT Now{};
    GetWindowRect(hwnd_, &Now);
    // The window's screen rectangle, mapped into the parent's client coordinates so it compares
    // with R.
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&Now), 2);
    if (EqualRect(&R, &Now)) return;
    SetWindowPos(hwnd_, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
