// FormWindow: the Qt top-level widget that shows a TForm, its controls as
// child widgets, and the outer frame's bounds as the window manager draws it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "korvel/gui/Forms.h"
#include "korvel/gui/FrameSettling.h"
#include "korvel/gui/Reachable.h"

class TApplication;

class TFormWindow : public QWidget, public TFormPeer, private QAbstractNativeEventFilter {
public:
    // Builds the window and a widget for each of Form's controls.
    TFormWindow(TForm& Form, TApplication& Application);
    ~TFormWindow() override;

    // The first show: asks the window manager how wide its frame will be,
    // runs the form's OnShow (an error is shown and the show goes on), then
    // maps the window with the bounds and state the form has by then. A
    // window to be maximized is mapped in the normal state at its bounds and
    // maximized once framed, so that the window manager knows the bounds to
    // restore it to.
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
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The window as it is now: its client area, its frame's margins, and
    // whether the window manager has framed it. In the X server's pixels on
    // X11; elsewhere in Qt's.
    struct TMeasured {
        TBounds Client;
        TMargins Margins;
        bool Framed = false;
        bool Normal = true;
    };
    std::optional<TMeasured> Measure();
    // The screens as monitors, in the bounds' pixels.
    std::vector<TMonitor> Monitors() const;
    void Configure(const TBounds& Client);
    // One look at the window while the window manager settles it.
    void Settle();
    void StopSettling();
    // The stored maximized state, once the frame is where un-maximizing returns to.
    void MaximizeAsStored();
    // A look soon after each change the X server reports for the window.
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;
    void CommitComposition();
    // Keeps the frame once the window has stayed in the normal state for a
    // moment: the bounds a minimized window returns to, and reports. (A
    // window manager may move the frame as it minimizes the window, before it
    // marks the window hidden.)
    void KeepNormalFrame();

    TForm& form_;
    TApplication& application_;
    std::vector<std::unique_ptr<QWidget>> controls_;
    bool x11_ = false;
    double scale_ = 1;  // X server pixels per Qt pixel
    bool mapped_ = false;
    TMargins announced_;
    TBounds pendingBounds_;                 // until mapped
    TWindowState pendingState_ = wsNormal;  // until mapped

    TFrameSettling settling_;
    QTimer settleTimer_;
    bool settlingActive_ = false;
    bool lookPending_ = false;
    std::chrono::steady_clock::time_point mappedAt_;
    std::optional<std::chrono::steady_clock::time_point> framedAt_;
    bool maximizeWhenFramed_ = false;
    bool maximizing_ = false;  // asked for, not yet seen
    std::optional<TBounds> normalFrame_;
    QTimer normalTimer_;
};
