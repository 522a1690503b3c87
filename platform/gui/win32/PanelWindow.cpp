#include "PanelWindow.h"

#include <commctrl.h>

#include <string>

#include "Guarded.h"
#include "Look.h"
#include "WideText.h"
#include "korvel/gui/PathEllipsis.h"
#include "korvel/gui/Scaling.h"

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
    if (tooltip_) DestroyWindow(tooltip_);
    panel_.Attach(nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

void TPanelWindow::Refresh() {
    const std::wstring Whole = widetext::ToWide(panel_.Caption());
    SetWindowTextW(hwnd_, Whole.c_str());
    if (tooltip_) {
        TTTOOLINFOW Tool{};
        Tool.cbSize = sizeof Tool;
        Tool.hwnd = parent_;
        Tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        Tool.lpszText = const_cast<wchar_t*>(Whole.c_str());
        SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&Tool));
    }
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
    const auto Default = [&] { return DefWindowProcW(Hwnd, Msg, W, L); };
    if (Self && Msg == WM_GETOBJECT) {
        // A screen reader asks: the names are set before Windows answers it
        // with its own object for the panel, which reads them. Only the
        // names' conversion could raise (out of memory); the panel then
        // keeps Windows' own name.
        return Guarded(
            [&] {
                Self->ConnectAccessibility();
                return Default();
            },
            Default);
    }
    // Its font, as Windows' own controls answer.
    if (Self && Msg == WM_GETFONT) return reinterpret_cast<LRESULT>(Self->font_);
    if (Self && Msg == WM_MOUSEMOVE && !Self->tooltip_) {
        // The tooltip is made when it may first be wanted, not at every start.
        // Only the caption's conversion could raise (out of memory): no tooltip.
        return Guarded(
            [&] {
                const MSG First{Hwnd, Msg, W, L, static_cast<DWORD>(GetMessageTime()), {}};
                Self->ShowTooltip(First);
                return Default();
            },
            Default);
    }
    if (Self && Msg == WM_PAINT) return Self->GuardedPaint();
    return Default();
}

// Painting raises nothing of ours; what little could (out of memory) leaves
// the panel unpainted rather than end the program.
LRESULT TPanelWindow::GuardedPaint() noexcept {
    return Guarded(
        [&] {
            Paint();
            return LRESULT{0};
        },
        [&] {
            ValidateRect(hwnd_, nullptr);
            return LRESULT{0};
        });
}

void TPanelWindow::ShowTooltip(const MSG& First) {
    // The tooltip's class, registered only now: most starts never need it.
    INITCOMMONCONTROLSEX Controls{};
    Controls.dwSize = sizeof Controls;
    Controls.dwICC = ICC_BAR_CLASSES;
    InitCommonControlsEx(&Controls);
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;
    const std::wstring Whole = widetext::ToWide(panel_.Caption());
    TTTOOLINFOW Tool{};
    Tool.cbSize = sizeof Tool;
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Tool.hwnd = parent_;
    Tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    Tool.lpszText = const_cast<wchar_t*>(Whole.c_str());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
    // A long path wraps rather than running off the screen.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaledLength(600, Dpi(), StandardDpi));
    // The move that made it is the tooltip's first.
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&First));
}

RECT TPanelWindow::CaptionRect() const {
    RECT R;
    GetClientRect(hwnd_, &R);
    // Both bevels are one line of one pixel on each side.
    if (panel_.BevelOuter() != bvNone) InflateRect(&R, -1, -1);
    return R;
}

std::wstring TPanelWindow::FittingCaption(HDC Dc, const RECT& Room) const {
    TEXTMETRICW Metrics{};
    GetTextMetricsW(Dc, &Metrics);
    const int Width = CaptionRoom(Room.right - Room.left, Metrics.tmAveCharWidth);
    return widetext::ToWide(ElidedPath(panel_.Caption(), Width, [Dc](const Text& Shown) {
        const std::wstring Wide = widetext::ToWide(Shown);
        SIZE Size{0, 0};
        GetTextExtentPoint32W(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &Size);
        return static_cast<int>(Size.cx);
    }));
}

std::wstring TPanelWindow::ShownCaption() const {
    HDC Dc = GetDC(hwnd_);
    if (!Dc) return {};
    HGDIOBJ Old = SelectObject(Dc, font_);
    std::wstring Shown = FittingCaption(Dc, CaptionRect());
    SelectObject(Dc, Old);
    ReleaseDC(hwnd_, Dc);
    return Shown;
}

void TPanelWindow::Paint() {
    PAINTSTRUCT Ps;
    HDC Dc = BeginPaint(hwnd_, &Ps);
    RECT R;
    GetClientRect(hwnd_, &R);
    FillRect(Dc, &R, GetSysColorBrush(COLOR_BTNFACE));
    switch (panel_.BevelOuter()) {
        case bvLowered:
            DrawEdge(Dc, &R, BDR_SUNKENOUTER, BF_RECT);
            break;
        case bvRaised:
            DrawEdge(Dc, &R, BDR_RAISEDINNER, BF_RECT);
            break;
        case bvNone:
            break;
    }
    R = CaptionRect();
    HGDIOBJ Old = SelectObject(Dc, font_);
    const std::wstring Caption = FittingCaption(Dc, R);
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
