// ControlWindows: the Win32 child windows that show a form's labels, panels
// and text fields, each bound to its model object as its peer.
#pragma once

#include <string>

#include "Win32.h"
// After Win32.h
#include <oleacc.h>

#include "korvel/gui/Controls.h"
#include "korvel/gui/FieldInput.h"

class TApplication;

// What every child window shares: its handle, its font, and its place in the
// form's client area scaled to the form's DPI.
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
    // later change of either is a round of messages.
    void Create(const TControl& Control, DWORD ExStyle, const wchar_t* Class, DWORD Style,
                const std::wstring& Caption);
    int Dpi() const;
    int PixelsPerInch(const TControl& Control) const;
    // The control's font at the present DPI, made anew only when it differs
    // from the one the control has.
    void UseFont(const TControl& Control);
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

// A TLabel: a static text on one line, no tab stop, as wide and high as its
// text needs when that is more than designed.
class TLabelWindow : public TChildWindow, public TControlPeer {
public:
    TLabelWindow(TLabel& Label, HWND Parent);
    ~TLabelWindow() override;
    void Refresh() override;
    void PropertiesChanged() override { Refresh(); }

private:
    // Font and place for Caption, which the window shows.
    void Fit(const std::wstring& Caption);

    TLabel& label_;
};

// A TPanel: its bevel and a caption centred in it, drawn by itself; no tab
// stop. Screen readers know it by the label that names it (Caption, when
// there is one) and read what it shows as its description; Windows itself
// would call a window of our own class by its text.
class TPanelWindow : public TChildWindow, public TControlPeer {
public:
    TPanelWindow(TPanel& Panel, HWND Parent, const TLabel* Caption);
    ~TPanelWindow() override;
    void Refresh() override;
    void PropertiesChanged() override { Refresh(); }

    static void RegisterClass(HINSTANCE Instance);

private:
    static LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) noexcept;
    void Paint();
    void ConnectAccessibility();
    void Annotate();

    TPanel& panel_;
    const TLabel* caption_;
    // Started at the first WM_GETOBJECT; null until then, and where the
    // system offers no such service.
    IAccPropServices* accessibility_ = nullptr;
    bool accessibilityTried_ = false;
    bool comInitialized_ = false;
};

// A TEdit: Windows' one-line EDIT control, the form's only tab stop. Every
// change the user makes (typing, pasting, input methods, undo) takes the
// verdict of TFieldInput; a refused one leaves the text and the selection as
// they were, and the note says why until the next key.
class TEditWindow : public TChildWindow, public TEditPeer {
public:
    TEditWindow(TEdit& Edit, HWND Parent, TApplication& Application);
    ~TEditWindow() override;
    void Refresh() override;
    void PropertiesChanged() override { Refresh(); }
    Text CurrentText() override;
    void ShowText(const Text& Value) override;

    // Ends a composition the input method has in progress, its text taken
    // into the field (as the user's pressing Enter would), so that a close
    // saves what the user sees.
    void CompleteComposition();

    // The field's rule, which knows whether an input method is composing.
    const TFieldInput& Input() const noexcept { return input_; }

    // The refusal note's window, which the form colours; null until the
    // first note is shown.
    HWND Note() const noexcept { return note_; }

private:
    static LRESULT CALLBACK SubclassProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L, UINT_PTR Id,
                                         DWORD_PTR Self) noexcept;
    LRESULT Filtered(UINT Msg, WPARAM W, LPARAM L);
    std::wstring WindowText() const;
    void SetWindowTextKeepingSelection(const std::wstring& Value, DWORD Start, DWORD End);
    bool MakeNote();
    void PlaceNote();
    void ShowNote();
    void HideNote();

    TEdit& edit_;
    TApplication& application_;
    TFieldInput input_;
    bool settingText_ = false;
    HWND note_ = nullptr;  // the refusal note, a sibling below the field
    HFONT noteFont_ = nullptr;
};
