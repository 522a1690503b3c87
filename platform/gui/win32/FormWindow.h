// FormWindow: the Win32 top-level window that shows a TForm, its controls as
// child windows, and its bounds as the outer frame GetWindowRect reports.
#pragma once

#include <memory>
#include <vector>

#include "ControlWindows.h"
#include "Win32.h"
#include "korvel/gui/FormWindowModel.h"

class TApplication;

class TFormWindow : public TFormWindowModel {
public:
    // Builds the window, still hidden, and a child window for each of Form's
    // controls. Sizes designed at the form's PixelsPerInch are scaled to the
    // DPI of the monitor the window starts on.
    TFormWindow(TForm& Form, TApplication& Application);
    ~TFormWindow() override;

    static void RegisterClass(HINSTANCE Instance);

    HWND Handle() const noexcept { return hwnd_; }

    // The first show: takes the state the program was started with, then
    // shows the form (TFormWindowModel::ShowForm) and the window as planned.
    void ShowFirstTime();

    void PropertiesChanged() override;

private:
    // Completes the compositions of the text fields' input method contexts.
    void CommitComposition() override;
    // Bounds as GetWindowRect reports them; a minimized window's are those
    // it returns to.
    TBounds ShownFrameBounds() override;
    void SetShownFrameBounds(const TBounds& Bounds) override;
    TWindowState ShownWindowState() override;
    void SetShownWindowState(TWindowState State) override;

    static LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) noexcept;
    // The window's messages, each to its handler below.
    LRESULT Handle(UINT Msg, WPARAM W, LPARAM L);
    LRESULT Closing(UINT Msg, WPARAM W);
    LRESULT QueryEndSession();
    void Activated(bool Active);
    LRESULT NoteColours(HWND Static, HDC Dc);
    LRESULT TrackLimits(MINMAXINFO& Info);
    LRESULT DpiChanged(const RECT& Suggested);
    void Rescale();
    // An event of the window's life for the placement, and what it asks.
    void Life(TWindowEventKind Kind);
    WINDOWPLACEMENT Placement() const;
    void SetNormalBounds(const TBounds& Bounds, UINT ShowCommand);

    TApplication& application_;
    const TWindowSystem& system_;
    HWND hwnd_ = nullptr;
    std::vector<std::unique_ptr<TChildWindow>> controls_;
    std::vector<TEditWindow*> edits_;
    HWND focus_ = nullptr;     // the child that had the focus when the window was left
    bool inSizeMove_ = false;  // the user is dragging the frame
    ULONGLONG mappedAt_ = 0;   // GetTickCount64 at the first show
};
