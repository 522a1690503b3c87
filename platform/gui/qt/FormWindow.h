// FormWindow: the Qt top-level widget that shows a TForm, its controls as
// child widgets, and the outer frame's bounds as the window manager draws it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "FrameExtents.h"
#include "korvel/gui/FormWindowModel.h"
#include "korvel/gui/SettlePolicy.h"

class TApplication;

class TFormWindow : public QWidget, public TFormWindowModel, private QAbstractNativeEventFilter {
public:
    // Builds the window and a widget for each of Form's controls.
    TFormWindow(TForm& Form, TApplication& Application);
    ~TFormWindow() override;

    // The first show: takes the window manager's answer on how wide its
    // frame will be (asked as the window was built), then shows the form
    // (TFormWindowModel::ShowForm) and maps the window as planned; on X11 it
    // then settles the frame (TSettlePolicy).
    void ShowFirstTime();

    void PropertiesChanged() override;

protected:
    // Every close of the window: the title bar, the window menu, Alt+F4, the
    // session's end. Committing the input method's text is part of it.
    void closeEvent(QCloseEvent* Event) override;
    void CommitComposition() override;
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

    // The window's bounds and state as the window manager has them.
    TBounds ShownFrameBounds() override;
    void SetShownFrameBounds(const TBounds& Bounds) override;
    TWindowState ShownWindowState() override;
    void SetShownWindowState(TWindowState State) override;

private:
    // A widget for each of the form's controls, each label naming its field.
    void MakeControls();
    std::optional<TLook> Measure();
    // The screens as monitors, in the bounds' pixels.
    std::vector<TMonitor> Monitors() const;
    // An event of the window's life for the placement, and what it asks.
    void Life(TWindowEventKind Kind);
    std::chrono::milliseconds SinceMapped() const;
    void Configure(const TBounds& Client);
    void LimitSize(const TMargins& Margins);
    // One look at the window while the window manager settles it.
    void Settle();
    void StopSettling();
    void Maximize();
    // A look soon after each change the X server reports for the window.
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr* Result) override;

    std::vector<std::unique_ptr<QWidget>> controls_;
    bool x11_ = false;
    frameextents::TExtentsRequest extents_;
    double scale_ = 1;  // X server pixels per Qt pixel
    TSettlePolicy settle_;
    QTimer settleTimer_;
    QTimer lifeTimer_;  // the moment the placement asked to be woken at
    bool lookPending_ = false;
    std::chrono::steady_clock::time_point mappedAt_;
};
