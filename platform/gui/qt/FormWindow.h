// FormWindow: the Qt top-level widget that shows a TForm, its controls as
// child widgets, and the outer frame's bounds as the window manager draws it.
#pragma once

#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "korvel/gui/Forms.h"

class TApplication;

class TFormWindow : public QWidget, public TFormPeer {
public:
    // Builds the window and a widget for each of Form's controls.
    TFormWindow(TForm& Form, TApplication& Application);
    ~TFormWindow() override;

    // The first show: asks the window manager how wide its frame will be,
    // runs the form's OnShow (an error is shown and the show goes on), then
    // maps the window with the bounds and state the form has by then.
    void ShowFirstTime();

    // Runs when the window has closed.
    std::function<void()> OnClosed;

    // TFormPeer
    void PropertiesChanged() override;
    TBounds FrameBounds() override;
    void SetFrameBounds(const TBounds& Bounds) override;
    TWindowState WindowState() override;
    void SetWindowState(TWindowState State) override;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    // The frame's extents: as the window manager reported them once the
    // window is mapped, as it announced them before.
    QMargins Extents() const;
    void ApplyFrameBounds(const TBounds& Bounds);
    void CommitComposition();

    TForm& form_;
    TApplication& application_;
    std::vector<std::unique_ptr<QWidget>> controls_;
    bool mapped_ = false;
    QMargins announcedExtents_;
    TBounds pendingBounds_;                 // until mapped
    TWindowState pendingState_ = wsNormal;  // until mapped
};
