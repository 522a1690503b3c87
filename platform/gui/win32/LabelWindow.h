// LabelWindow: a TLabel as a static text on one line, no tab stop, as wide
// and high as its text needs when that is more than designed.
#pragma once

#include <string>

#include "ChildWindow.h"
#include "korvel/gui/Controls.h"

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
