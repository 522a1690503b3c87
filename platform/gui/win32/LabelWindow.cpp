#include "LabelWindow.h"

#include "WideText.h"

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
