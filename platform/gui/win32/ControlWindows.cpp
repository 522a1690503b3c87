#include "ControlWindows.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>

#include "Guarded.h"
#include "Look.h"
#include "WideText.h"
#include "WindowPlacement.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/RefusalNote.h"

namespace {

constexpr wchar_t PanelClassName[] = L"KorvelPanel";

// The extent of Caption in Font, in pixels.
SIZE TextExtent(HWND Hwnd, HFONT Font, const std::wstring& Caption) {
    SIZE Size{0, 0};
    HDC Dc = GetDC(Hwnd);
    if (!Dc) return Size;
    HGDIOBJ Old = SelectObject(Dc, Font);
    GetTextExtentPoint32W(Dc, Caption.c_str(), static_cast<int>(Caption.size()), &Size);
    TEXTMETRICW Metrics{};
    if (GetTextMetricsW(Dc, &Metrics)) Size.cy = std::max<LONG>(Size.cy, Metrics.tmHeight);
    SelectObject(Dc, Old);
    ReleaseDC(Hwnd, Dc);
    return Size;
}

// The clipboard's text as Unicode, or nothing when it holds none or another
// program has it open (the EDIT control then pastes nothing either).
std::optional<std::wstring> ClipboardText(HWND Owner) {
    if (!OpenClipboard(Owner)) return std::nullopt;
    std::optional<std::wstring> Found;
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* Units = static_cast<const wchar_t*>(GlobalLock(Data))) {
            // The text ends at its NUL, or at the end of its memory if it lacks one.
            Found.emplace(Units, wcsnlen(Units, GlobalSize(Data) / sizeof(wchar_t)));
            GlobalUnlock(Data);
        }
    }
    CloseClipboard();
    return Found;
}

// COM's entry points, taken from the system's ole32 the first time a screen
// reader asks about a panel rather than imported: ole32 and the libraries it
// brings (combase, rpcrt4) are a noticeable part of a start, and most starts
// have no screen reader. All three or none.
struct TComEntries {
    decltype(&CoInitializeEx) Initialize = nullptr;
    decltype(&CoCreateInstance) CreateInstance = nullptr;
    decltype(&CoUninitialize) Uninitialize = nullptr;
};

template <class Entry>
Entry EntryPoint(HMODULE Module, const char* Name) {
    const FARPROC Found = GetProcAddress(Module, Name);
    Entry Typed;
    static_assert(sizeof Typed == sizeof Found);
    std::memcpy(&Typed, &Found, sizeof Typed);
    return Typed;
}

const TComEntries& Com() {
    static const TComEntries Entries = [] {
        TComEntries Loaded;
        // From the system directory only, never one beside the program.
        HMODULE Ole = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!Ole) return Loaded;
        Loaded.Initialize = EntryPoint<decltype(Loaded.Initialize)>(Ole, "CoInitializeEx");
        Loaded.CreateInstance =
            EntryPoint<decltype(Loaded.CreateInstance)>(Ole, "CoCreateInstance");
        Loaded.Uninitialize = EntryPoint<decltype(Loaded.Uninitialize)>(Ole, "CoUninitialize");
        if (!Loaded.Initialize || !Loaded.CreateInstance || !Loaded.Uninitialize) {
            FreeLibrary(Ole);
            return TComEntries{};
        }
        return Loaded;  // ole32 stays loaded for the process's life
    }();
    return Entries;
}

}  // namespace

// ---- TChildWindow --------------------------------------------------------

TChildWindow::~TChildWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
}

void TChildWindow::Create(const TControl& Control, DWORD ExStyle, const wchar_t* Class, DWORD Style,
                          const std::wstring& Caption) {
    const RECT R = PlaceOf(Control, 0, 0);
    hwnd_ = CreateWindowExW(ExStyle, Class, Caption.c_str(), WS_CHILD | WS_VISIBLE | Style, R.left,
                            R.top, R.right - R.left, R.bottom - R.top, parent_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

int TChildWindow::Dpi() const {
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

RECT TChildWindow::PlaceOf(const TControl& Control, int MinWidth, int MinHeight) const {
    const TBounds& B = Control.BoundsRect();
    const int D = Dpi(), Ppi = PixelsPerInch(Control);
    const int Left = placement::Scaled(B.Left, D, Ppi), Top = placement::Scaled(B.Top, D, Ppi);
    return {Left, Top, Left + std::max(placement::Scaled(B.Width, D, Ppi), MinWidth),
            Top + std::max(placement::Scaled(B.Height, D, Ppi), MinHeight)};
}

void TChildWindow::Place(const TControl& Control, int MinWidth, int MinHeight) {
    const RECT R = PlaceOf(Control, MinWidth, MinHeight);
    RECT Now{};
    GetWindowRect(hwnd_, &Now);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&Now), 2);
    if (EqualRect(&R, &Now)) return;
    SetWindowPos(hwnd_, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- TLabelWindow --------------------------------------------------------

TLabelWindow::TLabelWindow(TLabel& Label, HWND Parent) : TChildWindow(Parent), label_(Label) {
    const std::wstring Caption = widetext::ToWide(label_.Caption());
    Create(label_, 0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, Caption);
    Fit(Caption);
    label_.Attach(this);
}

TLabelWindow::~TLabelWindow() {
    label_.Attach(nullptr);
}

void TLabelWindow::Refresh() {
    const std::wstring Caption = widetext::ToWide(label_.Caption());
    SetWindowTextW(hwnd_, Caption.c_str());
    Fit(Caption);
}

void TLabelWindow::Fit(const std::wstring& Caption) {
    UseFont(label_);
    // Grown to the text rather than cut off when the font is wider than designed.
    const SIZE Needed = TextExtent(hwnd_, font_, Caption);
    Place(label_, Needed.cx, Needed.cy);
}

// ---- TPanelWindow --------------------------------------------------------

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
    if (accessibility_) {
        MSAAPROPID Props[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
        accessibility_->ClearHwndProps(hwnd_, OBJID_CLIENT, CHILDID_SELF, Props, 2);
        accessibility_->Release();
    }
    if (comInitialized_) Com().Uninitialize();
}

void TPanelWindow::Refresh() {
    SetWindowTextW(hwnd_, widetext::ToWide(panel_.Caption()).c_str());
    UseFont(panel_);
    Place(panel_);
    Annotate();  // once a screen reader has asked, its names follow every change
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TPanelWindow::ConnectAccessibility() {
    if (accessibilityTried_) return;
    accessibilityTried_ = true;
    const TComEntries& Entries = Com();
    if (!Entries.Initialize) return;
    // COM for this thread as long as the panel lives; a thread that already
    // has another kind of COM (RPC_E_CHANGED_MODE) still serves the object.
    const HRESULT Started = Entries.Initialize(nullptr, COINIT_APARTMENTTHREADED);
    comInitialized_ = SUCCEEDED(Started);
    if (!comInitialized_ && Started != RPC_E_CHANGED_MODE) return;
    if (FAILED(Entries.CreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IAccPropServices,
                                      reinterpret_cast<void**>(&accessibility_))))
        accessibility_ = nullptr;
    Annotate();
}

void TPanelWindow::Annotate() {
    if (!accessibility_ || !caption_) return;
    accessibility_->SetHwndPropStr(hwnd_, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                   widetext::ToWide(caption_->Caption()).c_str());
    accessibility_->SetHwndPropStr(hwnd_, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                   widetext::ToWide(panel_.Caption()).c_str());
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
    if (Self && Msg == WM_PAINT) {
        // Painting raises nothing of ours; what little could (out of memory)
        // leaves the panel unpainted rather than end the program.
        return Guarded(
            [&] {
                Self->Paint();
                return LRESULT{0};
            },
            [&] {
                ValidateRect(Hwnd, nullptr);
                return LRESULT{0};
            });
    }
    return Default();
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

// ---- TEditWindow ---------------------------------------------------------

TEditWindow::TEditWindow(TEdit& Edit, HWND Parent, TApplication& Application)
    : TChildWindow(Parent), edit_(Edit), application_(Application) {
    Create(edit_, WS_EX_CLIENTEDGE, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
           widetext::Wide(input_.Show(edit_.GetText())));
    // The EDIT control's default limit would cut a long stored text short.
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(hwnd_, &TEditWindow::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    UseFont(edit_);
    edit_.Attach(this);
}

TEditWindow::~TEditWindow() {
    edit_.Attach(nullptr);
    RemoveWindowSubclass(hwnd_, &TEditWindow::SubclassProc, 1);
    if (note_) DestroyWindow(note_);
    if (noteFont_) DeleteObject(noteFont_);
}

void TEditWindow::Refresh() {
    UseFont(edit_);
    Place(edit_);
    if (note_) PlaceNote();
}

// The note is made the first time it is shown: most runs refuse nothing, and
// its window and font would cost every start.
bool TEditWindow::MakeNote() {
    if (note_) return true;
    note_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0,
                            0, GetParent(hwnd_), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!note_) return false;
    PlaceNote();
    return true;
}

void TEditWindow::PlaceNote() {
    if (!note_) return;
    const LOGFONTW Wanted = look::ToLogFont(RefusalNoteFont(edit_), PixelsPerInch(edit_), Dpi());
    if (HFONT Made = CreateFontIndirectW(&Wanted)) {
        SendMessageW(note_, WM_SETFONT, reinterpret_cast<WPARAM>(Made), TRUE);
        if (noteFont_) DeleteObject(noteFont_);
        noteFont_ = Made;
    }
    RECT F;
    GetWindowRect(hwnd_, &F);
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&F), 2);
    const TBounds B =
        RefusalNoteBounds({F.left, F.top, F.right - F.left, F.bottom - F.top},
                          placement::Scaled(RefusalNoteGap, Dpi(), PixelsPerInch(edit_)),
                          TextExtent(note_, noteFont_, L"|").cy);
    SetWindowPos(note_, HWND_TOP, B.Left, B.Top, B.Width, B.Height, SWP_NOACTIVATE);
}

void TEditWindow::ShowNote() {
    if (!MakeNote()) return;  // the refusal itself stands; only its note is missing
    SetWindowTextW(note_, widetext::Wide(input_.Note()).c_str());
    SetWindowPos(note_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(note_, SW_SHOWNA);
}

void TEditWindow::HideNote() {
    input_.NextKey();
    if (note_ && IsWindowVisible(note_)) ShowWindow(note_, SW_HIDE);
}

std::wstring TEditWindow::WindowText() const {
    const int N = GetWindowTextLengthW(hwnd_);
    std::wstring S(static_cast<size_t>(N) + 1, L'\0');
    S.resize(static_cast<size_t>(GetWindowTextW(hwnd_, S.data(), N + 1)));
    return S;
}

void TEditWindow::SetWindowTextKeepingSelection(const std::wstring& Value, DWORD Start, DWORD End) {
    settingText_ = true;
    SetWindowTextW(hwnd_, Value.c_str());
    settingText_ = false;
    SendMessageW(hwnd_, EM_SETSEL, Start, End);
}

void TEditWindow::ShowText(const Text& Value) {
    HideNote();
    const std::wstring Shown = widetext::Wide(input_.Show(Value));
    // Before the window is first shown nobody can have typed or selected
    // anything: the text the field already has (the designed one, which a
    // settings file usually repeats) is left as it is.
    if (!IsWindowVisible(hwnd_) && WindowText() == Shown) return;
    settingText_ = true;
    SetWindowTextW(hwnd_, Shown.c_str());
    settingText_ = false;
}

Text TEditWindow::CurrentText() {
    return input_.Current(widetext::View(WindowText()));
}

void TEditWindow::CompleteComposition() {
    HIMC Context = ImmGetContext(hwnd_);
    if (!Context) return;
    if (ImmGetCompositionStringW(Context, GCS_COMPSTR, nullptr, 0) > 0)
        ImmNotifyIME(Context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(hwnd_, Context);
    // An input method may post the result rather than send it: take what
    // it left for the field before the caller reads the text.
    MSG Msg;
    while (PeekMessageW(&Msg, hwnd_, WM_IME_STARTCOMPOSITION, WM_IME_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&Msg, hwnd_, WM_IME_SETCONTEXT, WM_IME_KEYUP, PM_REMOVE) ||
           PeekMessageW(&Msg, hwnd_, WM_CHAR, WM_CHAR, PM_REMOVE))
        DispatchMessageW(&Msg);
}

LRESULT CALLBACK TEditWindow::SubclassProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L, UINT_PTR,
                                           DWORD_PTR SelfPtr) noexcept {
    auto* Self = reinterpret_cast<TEditWindow*>(SelfPtr);
    // An error is shown; the keystroke is dropped, the program goes on.
    return Guarded([&] { return Self->Filtered(Msg, W, L); },
                   [&] {
                       Self->application_.HandleException();
                       return LRESULT{0};
                   });
    (void)Hwnd;
}

LRESULT TEditWindow::Filtered(UINT Msg, WPARAM W, LPARAM L) {
    switch (Msg) {
        case WM_KEYDOWN:
            HideNote();  // the next key
            [[fallthrough]];
        case WM_CHAR:
        case WM_IME_CHAR:
        case WM_IME_COMPOSITION:
        case WM_UNDO:
        case EM_UNDO:
        case EM_REPLACESEL:
        case WM_CUT:
        case WM_CLEAR:
        case WM_SETTEXT: {
            if (Msg == WM_SETTEXT && settingText_) break;
            const std::wstring Before = WindowText();
            DWORD Start = 0, End = 0;
            SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
                         reinterpret_cast<LPARAM>(&End));
            const LRESULT Result = DefSubclassProc(hwnd_, Msg, W, L);
            const std::wstring After = WindowText();
            if (After == Before) return Result;
            const std::optional<std::u16string> Kept =
                input_.Edit(widetext::View(Before), widetext::View(After));
            if (!Kept) {
                SetWindowTextKeepingSelection(Before, Start, End);
                ShowNote();
                return Result;
            }
            if (*Kept != widetext::View(After)) {
                DWORD NewStart = 0, NewEnd = 0;
                SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&NewStart),
                             reinterpret_cast<LPARAM>(&NewEnd));
                SetWindowTextKeepingSelection(widetext::Wide(*Kept), NewStart, NewEnd);
            }
            input_.SetEdited(true);
            return Result;
        }
        case WM_PASTE: {
            // The control itself would paste only the first of several lines:
            // the paste goes in whole as a replacement of the selection, so
            // the field's rule sees all of it.
            const std::optional<std::wstring> Pasted = ClipboardText(hwnd_);
            if (!Pasted) return 0;
            return Filtered(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Pasted->c_str()));
        }
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
            input_.SetComposing(Msg == WM_IME_STARTCOMPOSITION);
            break;
        case WM_NCDESTROY:
            // What the user left stays readable once the field is gone.
            input_.Keep(widetext::View(WindowText()));
            RemoveWindowSubclass(hwnd_, &TEditWindow::SubclassProc, 1);
            break;
    }
    return DefSubclassProc(hwnd_, Msg, W, L);
}
