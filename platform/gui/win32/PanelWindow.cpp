#include "PanelWindow.h"

#include <string>

#include "Look.h"
#include "WideText.h"

namespace {

constexpr wchar_t PanelClassName[] = L"KorvelPanel";

}  // namespace

void TPanelWindow::RegisterClass(HINSTANCE Instance) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.style = CS_HREDRAW | CS_VREDRAW;
    Class.lpfnWndProc = &TPanelWindow::WindowProc;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = PanelClassName;
    RegisterClassExW(&Class);
}

TPanelWindow::TPanelWindow(TPanel& Panel, HWND Parent, const TLabel* Caption)
    : TChildWindow(Parent), panel_(Panel), caption_(Caption) {
    Create(panel_, 0, PanelClassName, 0, widetext::ToWide(panel_.Caption()));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    UseFont(panel_);
    panel_.Attach(this);
}

TPanelWindow::~TPanelWindow() {
    panel_.Attach(nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

void TPanelWindow::Refresh() {
    SetWindowTextW(hwnd_, widetext::ToWide(panel_.Caption()).c_str());
    UseFont(panel_);
    Place(panel_);
    Annotate();  // once a screen reader has asked, its names follow every change
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TPanelWindow::ConnectAccessibility() {
    accessibility_.Connect(hwnd_);
    Annotate();
}

void TPanelWindow::Annotate() {
    if (!accessibility_.Connected() || !caption_) return;
    accessibility_.Set(widetext::ToWide(caption_->Caption()), widetext::ToWide(panel_.Caption()));
}

LRESULT CALLBACK TPanelWindow::WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) noexcept {
    auto* Self = reinterpret_cast<TPanelWindow*>(GetWindowLongPtrW(Hwnd, GWLP_USERDATA));
    if (Self && Msg == WM_GETOBJECT) {
        // A screen reader asks: the names are set before Windows answers it
        // with its own object for the panel, which reads them.
        try {
            Self->ConnectAccessibility();
        } catch (...) {
            // Only the names' conversion could raise (out of memory); the
            // panel then keeps Windows' own name.
        }
        return DefWindowProcW(Hwnd, Msg, W, L);
    }
    if (Self && Msg == WM_PAINT) {
        try {
            Self->Paint();
            return 0;
        } catch (...) {
            // Painting raises nothing of ours; what little could (out of
            // memory) leaves the panel unpainted rather than end the program.
            ValidateRect(Hwnd, nullptr);
            return 0;
        }
    }
    return DefWindowProcW(Hwnd, Msg, W, L);
}

void TPanelWindow::Paint() {
    PAINTSTRUCT Ps;
    HDC Dc = BeginPaint(hwnd_, &Ps);
    RECT R;
    GetClientRect(hwnd_, &R);
    FillRect(Dc, &R, GetSysColorBrush(COLOR_BTNFACE));
    switch (panel_.BevelOuter()) {
        case bvLowered:
            DrawEdge(Dc, &R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
            break;
        case bvRaised:
            DrawEdge(Dc, &R, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
            break;
        case bvNone:
            break;
    }
    const std::wstring Caption = widetext::ToWide(panel_.Caption());
    HGDIOBJ Old = SelectObject(Dc, font_);
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, GetSysColor(look::SystemColor(panel_.Font().Color)));
    UINT Align = DT_CENTER;
    if (panel_.Alignment() == taLeftJustify) Align = DT_LEFT;
    if (panel_.Alignment() == taRightJustify) Align = DT_RIGHT;
    DrawTextW(Dc, Caption.c_str(), static_cast<int>(Caption.size()), &R,
              Align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(Dc, Old);
    EndPaint(hwnd_, &Ps);
}
