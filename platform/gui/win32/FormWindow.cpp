#include "FormWindow.h"

#include <algorithm>
#include <chrono>

#include "Guarded.h"
#include "WideText.h"
#include "WindowPlacement.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Captions.h"
#include "korvel/gui/MessageText.h"
#include "korvel/gui/RefusalNote.h"
#include "korvel/gui/Scaling.h"

namespace {

constexpr wchar_t FormClassName[] = L"KorvelForm";
constexpr UINT_PTR LifeTimer = 1;  // the moment the placement asked to be woken at

struct TMonitorAreas {
    TBounds Monitor;
    TBounds WorkArea;
};

TMonitorAreas AreasOf(HMONITOR Monitor) {
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    if (!Monitor || !GetMonitorInfoW(Monitor, &Info)) return {};
    return {placement::FromRect(Info.rcMonitor), placement::FromRect(Info.rcWork)};
}

TMonitorAreas AreasNear(const TBounds& Bounds) {
    const RECT R = placement::ToRect(Bounds);
    return AreasOf(MonitorFromRect(&R, MONITOR_DEFAULTTONEAREST));
}

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM List) {
    const TMonitorAreas Areas = AreasOf(Monitor);
    reinterpret_cast<std::vector<TMonitor>*>(List)->push_back({Areas.Monitor, Areas.WorkArea});
    return TRUE;
}

// Every monitor's rcMonitor and rcWork (without the taskbar and desktop toolbars).
std::vector<TMonitor> Monitors() {
    std::vector<TMonitor> List;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&List));
    return List;
}

bool UnderWine() {
    const HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
    return Ntdll && GetProcAddress(Ntdll, "wine_get_version");
}

}  // namespace

void TFormWindow::RegisterClass(HINSTANCE Instance) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = &TFormWindow::WindowProc;
    Class.hInstance = Instance;
    Class.hIcon = LoadIconW(Instance, L"MAINICON");
    Class.hIconSm = static_cast<HICON>(LoadImageW(Instance, L"MAINICON", IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), 0));
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = FormClassName;
    RegisterClassExW(&Class);
}

TFormWindow::TFormWindow(TForm& Form, TApplication& Application)
    : TFormWindowModel(Form, [&Application] { Application.HandleException(); }),
      application_(Application),
      system_(WindowSystem(UnderWine() ? TWindowSystemKind::Wine : TWindowSystemKind::Windows)) {
    // Made where it is designed to be, sized for the system's DPI: the bounds
    // it is first shown at are most often the same, and then showing it
    // moves nothing.
    const TBounds First = placement_.ScaledBounds(GetDpiForSystem(), form_.PixelsPerInch());
    hwnd_ = CreateWindowExW(0, FormClassName, widetext::ToWide(form_.Caption()).c_str(),
                            WS_OVERLAPPEDWINDOW, First.Left, First.Top, First.Width, First.Height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw Exception("Cannot create the window.");
    // Its own DPI, where that differs from the system's (another monitor's).
    placement_.ScaleSize(GetDpiForWindow(hwnd_), form_.PixelsPerInch());

    // Each caption right before the control it names: Windows names a text
    // field by the static text before it in Z order, and screen readers meet
    // the captions in that order.
    for (TControl* C : CreationOrder(form_)) {
        if (auto* L = dynamic_cast<TLabel*>(C)) {
            controls_.push_back(std::make_unique<TLabelWindow>(*L, hwnd_));
        } else if (auto* P = dynamic_cast<TPanel*>(C)) {
            controls_.push_back(std::make_unique<TPanelWindow>(*P, hwnd_, CaptionOf(form_, *P)));
        } else if (auto* E = dynamic_cast<TEdit*>(C)) {
            auto Window = std::make_unique<TEditWindow>(*E, hwnd_, application_);
            AddField(Window->Input());
            edits_.push_back(Window.get());
            controls_.push_back(std::move(Window));
        }
    }
    form_.Attach(this);
}

TFormWindow::~TFormWindow() {
    form_.Attach(nullptr);
    controls_.clear();
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void TFormWindow::PropertiesChanged() {
    SetWindowTextW(hwnd_, widetext::ToWide(form_.Caption()).c_str());
}

WINDOWPLACEMENT TFormWindow::Placement() const {
    WINDOWPLACEMENT P{};
    P.length = sizeof P;
    GetWindowPlacement(hwnd_, &P);
    return P;
}

void TFormWindow::SetNormalBounds(const TBounds& Bounds, UINT ShowCommand) {
    WINDOWPLACEMENT P = Placement();
    P.rcNormalPosition = placement::ToRect(Bounds);
    if (system_.NormalBoundsInWorkArea) {
        const TMonitorAreas Areas = AreasNear(Bounds);
        P.rcNormalPosition =
            placement::ToRect(placement::ScreenToWorkspace(Bounds, Areas.Monitor, Areas.WorkArea));
    }
    P.showCmd = ShowCommand;
    SetWindowPlacement(hwnd_, &P);
}

TBounds TFormWindow::ShownFrameBounds() {
    RECT R;
    if (!GetWindowRect(hwnd_, &R)) return placement_.Bounds();
    return placement::FromRect(R);
}

void TFormWindow::SetShownFrameBounds(const TBounds& Bounds) {
    // A maximized or minimized window keeps its state; the bounds are those
    // it returns to.
    if (IsIconic(hwnd_) || IsZoomed(hwnd_)) {
        SetNormalBounds(Bounds, IsIconic(hwnd_) ? SW_SHOWMINNOACTIVE : SW_SHOWMAXIMIZED);
        return;
    }
    SetWindowPos(hwnd_, nullptr, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TWindowState TFormWindow::ShownWindowState() {
    if (IsIconic(hwnd_)) return wsMinimized;
    if (IsZoomed(hwnd_)) return wsMaximized;
    return wsNormal;
}

void TFormWindow::SetShownWindowState(TWindowState State) {
    ShowWindow(hwnd_, placement::ShowCommand(State));
}

void TFormWindow::ShowFirstTime() {
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    GetStartupInfoW(&Startup);
    if (auto State = placement::StartupState(Startup.dwFlags, Startup.wShowWindow))
        placement_.SetState(*State);

    const TShowPlan Plan = ShowForm(GetDpiForWindow(hwnd_), GetSystemMetrics(SM_CXMINTRACK),
                                    GetSystemMetrics(SM_CYMINTRACK), Monitors(), system_);
    mappedAt_ = GetTickCount64();
    const UINT Command = placement::ShowCommand(Plan.MapAs);
    // A window still at the bounds it was made at needs only showing, which
    // spares a round of position messages. Not when the start asked for
    // another state: Windows may give a program's first ShowWindow the
    // start's command instead of its own.
    const bool StartAsksOther =
        (Startup.dwFlags & STARTF_USESHOWWINDOW) && Startup.wShowWindow != Command;
    if (!StartAsksOther && ShownWindowState() == wsNormal && ShownFrameBounds() == Plan.Frame)
        ShowWindow(hwnd_, static_cast<int>(Command));
    else
        SetNormalBounds(Plan.Frame, Command);
    Life(TWindowEventKind::Mapped);
    if (!edits_.empty()) SetFocus(edits_.front()->Handle());
    UpdateWindow(hwnd_);
}

void TFormWindow::CommitComposition() {
    for (TEditWindow* E : edits_)
        if (E->Input().Composing()) E->CompleteComposition();
}

// The state and, in the normal state, the frame go with every event. A
// maximize is posted, not done at once: the word that the window is placed
// arrives while wine's X11 driver is still handling its events.
void TFormWindow::Life(TWindowEventKind Kind) {
    const auto At = std::chrono::milliseconds(GetTickCount64() - mappedAt_);
    TWindowEvent Event{At, Kind, ShownWindowState(), std::nullopt, inSizeMove_};
    RECT R{};
    if (Event.State == wsNormal && GetWindowRect(hwnd_, &R)) Event.Frame = placement::FromRect(R);
    const TWindowStep Step = placement_.On(Event);
    if (const auto& Back = Step.PutBack)
        SetWindowPos(hwnd_, nullptr, Back->Left, Back->Top, Back->Width, Back->Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (Step.Maximize) PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (Step.WakeAt)
        SetTimer(hwnd_, LifeTimer,
                 static_cast<UINT>(std::max<long long>(0, (*Step.WakeAt - At).count())), nullptr);
}

void TFormWindow::Rescale() {
    for (auto& C : controls_) C->Refresh();
}

LRESULT CALLBACK TFormWindow::WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) noexcept {
    if (Msg == WM_NCCREATE) {
        auto* Create = reinterpret_cast<CREATESTRUCTW*>(L);
        SetWindowLongPtrW(Hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
    }
    auto* Self = reinterpret_cast<TFormWindow*>(GetWindowLongPtrW(Hwnd, GWLP_USERDATA));
    if (!Self || !Self->hwnd_) return DefWindowProcW(Hwnd, Msg, W, L);
    return Guarded([&] { return Self->Handle(Msg, W, L); },
                   [&] {
                       Self->application_.HandleException();
                       return LRESULT{0};
                   });
}

LRESULT TFormWindow::Handle(UINT Msg, WPARAM W, LPARAM L) {
    switch (Msg) {
        case WM_CLOSE:
        case WM_QUERYENDSESSION:
        case WM_ENDSESSION:
        case WM_DESTROY:
            return Closing(Msg, W);
        case WM_ACTIVATE:
            Activated(LOWORD(W) != WA_INACTIVE);
            return 0;
        case WM_ENTERSIZEMOVE:
        case WM_EXITSIZEMOVE:
            inSizeMove_ = Msg == WM_ENTERSIZEMOVE;
            break;
        case WM_WINDOWPOSCHANGED:
            if (placement_.Shown()) Life(TWindowEventKind::Changed);
            break;
        // Wine passes the window manager's first offer of the focus on as
        // this; later ones are clicks, which the placement no longer waits for.
        case WM_MOUSEACTIVATE:
            if (placement_.Shown()) Life(TWindowEventKind::Placed);
            break;
        case WM_TIMER:
            if (W != LifeTimer) break;
            KillTimer(hwnd_, LifeTimer);
            Life(TWindowEventKind::Woken);
            return 0;
        case WM_CTLCOLORSTATIC:
            return NoteColours(reinterpret_cast<HWND>(L), reinterpret_cast<HDC>(W));
        case WM_GETMINMAXINFO:
            return TrackLimits(*reinterpret_cast<MINMAXINFO*>(L));
        case WM_DPICHANGED:
            return DpiChanged(*reinterpret_cast<const RECT*>(L));
    }
    return DefWindowProcW(hwnd_, Msg, W, L);
}

// The close, the session's end and the window's end; the message's result.
LRESULT TFormWindow::Closing(UINT Msg, WPARAM W) {
    switch (Msg) {
        case WM_CLOSE:  // the title bar's button, the window menu, Alt+F4
            if (CloseForm()) DestroyWindow(hwnd_);
            return 0;
        case WM_QUERYENDSESSION:
            return QueryEndSession();
        case WM_ENDSESSION:  // everything was saved at the question before
            if (W) DestroyWindow(hwnd_);
            return 0;
    }
    WindowGone();  // WM_DESTROY
    if (OnClosed) OnClosed();
    return 0;
}

// Log-off or shut-down: saved now; a failed save holds it up, with the
// reason the system shows.
LRESULT TFormWindow::QueryEndSession() {
    if (!CloseForSessionEnd([this](const Text& Reason) {
            ShutdownBlockReasonCreate(hwnd_, widetext::ToWide(Reason).c_str());
        }))
        return FALSE;
    ShutdownBlockReasonDestroy(hwnd_);
    return TRUE;
}

// The focus goes back to the child that had it when the window was left, or
// to the first field.
void TFormWindow::Activated(bool Active) {
    if (!Active) {
        HWND Focus = GetFocus();
        if (Focus && IsChild(hwnd_, Focus)) focus_ = Focus;
    } else if (focus_ || !edits_.empty()) {
        SetFocus(focus_ ? focus_ : edits_.front()->Handle());
    }
}

// The refusal note in the colour of a warning, on the window's face: the
// brush for a field's note, Windows' own for any other static control.
LRESULT TFormWindow::NoteColours(HWND Static, HDC Dc) {
    for (TEditWindow* E : edits_)
        if (Static == E->Note()) {
            SetTextColor(Dc,
                         RGB(RefusalNoteColor.Red, RefusalNoteColor.Green, RefusalNoteColor.Blue));
            SetBkColor(Dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
    return DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(Dc),
                          reinterpret_cast<LPARAM>(Static));
}

// The frame's limits while the user sizes it: the form's Constraints, never
// below Windows' own minimum, which Info brings. The message's result: 0.
LRESULT TFormWindow::TrackLimits(MINMAXINFO& Info) {
    const TFrameLimits L =
        FrameLimitsAt(GetDpiForWindow(hwnd_), Info.ptMinTrackSize.x, Info.ptMinTrackSize.y);
    Info.ptMinTrackSize = {L.MinWidth, L.MinHeight};
    if (L.MaxWidth) Info.ptMaxTrackSize.x = std::min<LONG>(Info.ptMaxTrackSize.x, L.MaxWidth);
    if (L.MaxHeight) Info.ptMaxTrackSize.y = std::min<LONG>(Info.ptMaxTrackSize.y, L.MaxHeight);
    return 0;
}

// Moved to a monitor of another DPI: the bounds Windows suggests, and the
// controls made again at the new size. The message's result: 0.
LRESULT TFormWindow::DpiChanged(const RECT& Suggested) {
    SetWindowPos(hwnd_, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                 Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Rescale();
    return 0;
}
