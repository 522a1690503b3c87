#include "EditWindow.h"

#include <commctrl.h>
#include <imm.h>

#include <optional>

#include "Clipboard.h"
#include "Guarded.h"
#include "Look.h"
#include "WideText.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/RefusalNote.h"
#include "korvel/gui/Scaling.h"

TEditWindow::TEditWindow(TEdit& Edit, HWND Parent, TApplication& Application)
    : TChildWindow(Parent), edit_(Edit), application_(Application) {
    Create(edit_, WS_EX_CLIENTEDGE, L"EDIT", ES_LEFT | ES_AUTOHSCROLL,
           widetext::Wide(input_.Show(edit_.GetText())));
    // The EDIT control's default limit would cut a long stored text short;
    // the field's own limit is TFieldInput's, in bytes.
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(hwnd_, &TEditWindow::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    input_.SetMaxBytes(static_cast<size_t>(edit_.MaxLength()));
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
    input_.SetMaxBytes(static_cast<size_t>(edit_.MaxLength()));
    UseTabStop(edit_);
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
    const TBounds B = RefusalNoteBounds({F.left, F.top, F.right - F.left, F.bottom - F.top},
                                        ScaledLength(RefusalNoteGap, Dpi(), PixelsPerInch(edit_)),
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

TFieldSelection TEditWindow::Selection() const {
    DWORD Start = 0, End = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
                 reinterpret_cast<LPARAM>(&End));
    return {Start, End >= Start ? End - Start : 0};
}

void TEditWindow::SetWindowTextKeepingSelection(const std::wstring& Value, TFieldSelection S) {
    settingText_ = true;
    SetWindowTextW(hwnd_, Value.c_str());
    settingText_ = false;
    SendMessageW(hwnd_, EM_SETSEL, S.Start, S.Start + S.Length);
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

LRESULT TEditWindow::Judged(UINT Msg, WPARAM W, LPARAM L) {
    const std::wstring Before = WindowText();
    const TFieldSelection Was = Selection();
    const LRESULT Result = DefSubclassProc(hwnd_, Msg, W, L);
    const std::wstring After = WindowText();
    if (After == Before) return Result;
    const std::optional<std::u16string> Kept =
        input_.Change(widetext::View(Before), Was, widetext::View(After));
    if (!Kept) {
        SetWindowTextKeepingSelection(Before, Was);
        ShowNote();
    } else if (*Kept != widetext::View(After)) {
        SetWindowTextKeepingSelection(widetext::Wide(*Kept), Selection());
    }
    return Result;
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
        case WM_SETTEXT:
            if (Msg == WM_SETTEXT && settingText_) break;
            return Judged(Msg, W, L);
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
