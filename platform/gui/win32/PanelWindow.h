// PanelWindow: a TPanel, its bevel and a caption centred in it, drawn by
// itself; no tab stop. Screen readers know it by the label that names it
// (Caption, when there is one) and read what it shows as its description;
// Windows itself would call a window of our own class by its text. A caption
// (a path) wider than the panel is drawn shortened as ElidedPath says; the
// window's text, the description and the tooltip keep it whole.
#pragma once

#include <string>

#include "AccessibleNames.h"
#include "ChildWindow.h"
#include "korvel/gui/Controls.h"

class TPanelWindow : public TChildWindow, public TControlPeer {
public:
    TPanelWindow(TPanel& Panel, HWND Parent, const TLabel* Caption);
    ~TPanelWindow() override;
    void Refresh() override;
    void PropertiesChanged() override { Refresh(); }

    // The caption as it is drawn at the panel's present size and font.
    std::wstring ShownCaption() const;
    // The tooltip's window, made at the mouse's first move over the panel.
    HWND Tooltip() const noexcept { return tooltip_; }

    static void RegisterClass(HINSTANCE Instance);

private:
    static LRESULT CALLBACK WindowProc(HWND Hwnd, UINT Msg, WPARAM W, LPARAM L) noexcept;
    void Paint();
    LRESULT GuardedPaint() noexcept;
    // Where the caption is drawn: the client area inside the bevel.
    RECT CaptionRect() const;
    std::wstring FittingCaption(HDC Dc, const RECT& Room) const;
    void ShowTooltip(const MSG& First);
    void ConnectAccessibility();
    void Annotate();

    TPanel& panel_;
    const TLabel* caption_;
    // Connected at the first WM_GETOBJECT.
    TAccessibleNames accessibility_;
    HWND tooltip_ = nullptr;
};
