// PanelWindow: a TPanel, its bevel and a caption centred in it, drawn by
// itself; no tab stop. Screen readers know it by the label that names it
// (Caption, when there is one) and read what it shows as its description;
// Windows itself would call a window of our own class by its text.
#pragma once

#include "AccessibleNames.h"
#include "ChildWindow.h"
#include "korvel/gui/Controls.h"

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
    // Connected at the first WM_GETOBJECT.
    TAccessibleNames accessibility_;
};
