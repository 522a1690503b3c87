// FormWindow: the Win32 top-level window that shows a TForm, its controls as
// child windows, and its bounds as the outer frame GetWindowRect reports.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ControlWindows.h"
#include "Win32.h"
#include "korvel/gui/Forms.h"

class TApplication;

class TFormWindow : public TFormPeer {
public:
    // Builds the window, still hidden, and a child window for each of Form's
    // controls. Sizes designed at the form's PixelsPerInch are scaled to the
    // DPI of the monitor the window starts on.
    TFormWindow(TForm& Form, TApplication& Application);
    ~TFormWindow() override;

    static void RegisterClass(HINSTANCE Instance);

    HWND Handle() const noexcept { return hwnd_; }

    // The first show: takes the state the program was started with, runs
    // the form's OnShow (an error is shown and the show goes on), then shows
    // the window with the bounds and state the form has by then.
    void ShowFirstTime();

    // Runs when the window has been destroyed.
    std::function<void()> OnClosed;

    // TFormPeer
    void PropertiesChanged() override;
    TBounds FrameBounds() override;
    void SetFrameBounds(const TBounds& Bounds) override;
    TWindowState WindowState() override;
    void SetWindowState(TWindowState State) override;

private:
    static LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) noexcept;
    LRESULT Handle(UINT Msg, WPARAM W, LPARAM L);
    // Runs the form's close query; an error is shown and counts as a refusal.
    // Message receives the error's message when there is one.
    bool CloseQuery(Text* Message = nullptr);
    void CompleteCompositions();
    void Rescale();
    void KeepNormalBounds();
    WINDOWPLACEMENT Placement() const;
    void SetNormalBounds(const TBounds& Bounds, UINT ShowCommand);

    TForm& form_;
    TApplication& application_;
    HWND hwnd_ = nullptr;
    std::vector<std::unique_ptr<TChildWindow>> controls_;
    std::vector<TEditWindow*> edits_;
    HWND focus_ = nullptr;   // the child that had the focus when the window was left
    bool live_ = false;      // shown and not yet destroyed
    TBounds pendingBounds_;  // while not live
    TWindowState pendingState_ = wsNormal;
    TBounds normalBounds_;     // what a maximized or minimized window returns to
    bool leftNormal_ = false;  // maximized or minimized since normalBounds_ was seen
    bool inSizeMove_ = false;  // the user is dragging the frame
};
