#include "FormWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <map>

#include "ControlWidgets.h"
#include "FrameExtents.h"
#include "Look.h"
#include "TextCodec.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Captions.h"
#include "korvel/gui/Scaling.h"

namespace {

using Clock = std::chrono::steady_clock;

TBounds ToBounds(const QRect& R) {
    return {R.x(), R.y(), R.width(), R.height()};
}

TMargins ToMargins(const QMargins& M) {
    return {M.left(), M.top(), M.right(), M.bottom()};
}

QRect ToQRect(const TBounds& B) {
    return {B.Left, B.Top, B.Width, B.Height};
}

int Scaled(int Value, double Scale) {
    return static_cast<int>(std::lround(Value * Scale));
}

// A rectangle on a screen whose top-left corner is Origin, from Qt's scaled
// pixels to the server's: Qt keeps each screen's corner where the server has
// it and scales what lies beyond it.
TBounds Native(const QRect& R, const QPoint& Origin, double Scale) {
    return {Origin.x() + Scaled(R.x() - Origin.x(), Scale),
            Origin.y() + Scaled(R.y() - Origin.y(), Scale), Scaled(R.width(), Scale),
            Scaled(R.height(), Scale)};
}

}  // namespace

TFormWindow::TFormWindow(TForm& Form, TApplication& Application)
    : TFormWindowModel(Form, [&Application] { Application.HandleException(); }) {
    setAttribute(Qt::WA_QuitOnClose, false);  // the application ends the loop itself
    // On X11 the native window exists from here on, still unmapped, and the
    // window manager is asked for its frame's extents at once: it answers
    // while the widgets below are built, and the first show finds the answer.
    x11_ = frameextents::Available();
    if (x11_) extents_ = frameextents::TExtentsRequest(winId());
    MakeControls();
    // Bounds are the X server's pixels on X11, as the window manager and the
    // user see them, whatever Qt's scaling. The designed size is for
    // PixelsPerInch and grows with the display, as the controls do.
    if (x11_ && QGuiApplication::primaryScreen())
        scale_ = QGuiApplication::primaryScreen()->devicePixelRatio();
    placement_.ScaleSize(StandardDpi * scale_, form_.PixelsPerInch());
    PropertiesChanged();
    settleTimer_.setInterval(SettleTimings.Interval);
    QObject::connect(&settleTimer_, &QTimer::timeout, this, [this] { Settle(); });
    lifeTimer_.setSingleShot(true);
    lifeTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&lifeTimer_, &QTimer::timeout, this,
                     [this] { Life(TWindowEventKind::Woken); });
    form_.Attach(this);
}

// Each caption right before the control it names, so that screen readers
// meet them in that order too.
void TFormWindow::MakeControls() {
    std::map<const TControl*, QWidget*> WidgetOf;
    for (TControl* C : CreationOrder(form_)) {
        if (auto* L = dynamic_cast<TLabel*>(C))
            controls_.push_back(std::make_unique<TLabelWidget>(*L, this));
        else if (auto* P = dynamic_cast<TPanel*>(C))
            controls_.push_back(std::make_unique<TPanelWidget>(*P, this));
        else if (auto* E = dynamic_cast<TEdit*>(C)) {
            auto Widget = std::make_unique<TEditWidget>(*E, this);
            AddField(Widget->Input());
            controls_.push_back(std::move(Widget));
        } else
            continue;
        WidgetOf[C] = controls_.back().get();
    }
    for (const auto& [Control, Widget] : WidgetOf)
        if (auto* L = dynamic_cast<const TLabel*>(Control); L && WidgetOf.count(L->FocusControl()))
            static_cast<TLabelWidget*>(Widget)->Name(WidgetOf.at(L->FocusControl()));
}

TFormWindow::~TFormWindow() {
    StopSettling();
    form_.Attach(nullptr);
    controls_.clear();  // before QWidget deletes its children
}

void TFormWindow::PropertiesChanged() {
    setWindowTitle(textcodec::ToQString(form_.Caption()));
    setFont(look::ToQFont(form_.Font(), form_.PixelsPerInch()));
    QPalette P = palette();
    P.setColor(QPalette::Window, look::ToQColor(form_.Color()));
    setPalette(P);
    setAutoFillBackground(true);
    LimitSize(settle_.Frame().PlacedWith());
}

// The form's Constraints while the user sizes the window, as Qt's limits of
// the client area inside a frame of Margins, in Qt's pixels. The window
// manager keeps its own floor.
void TFormWindow::LimitSize(const TMargins& Margins) {
    const TFrameLimits L = FrameLimitsAt(StandardDpi * scale_, 0, 0);
    const auto Client = [this](int Frame, int Around) {
        return std::max(0, Scaled(Frame - Around, 1 / scale_));
    };
    setMinimumSize(Client(L.MinWidth, Margins.Left + Margins.Right),
                   Client(L.MinHeight, Margins.Top + Margins.Bottom));
    setMaximumSize(
        L.MaxWidth ? Client(L.MaxWidth, Margins.Left + Margins.Right) : QWIDGETSIZE_MAX,
        L.MaxHeight ? Client(L.MaxHeight, Margins.Top + Margins.Bottom) : QWIDGETSIZE_MAX);
}

// The window as it is now, in the X server's pixels on X11; elsewhere in Qt's.
std::optional<TLook> TFormWindow::Measure() {
    // Qt's own state lags behind the window manager's.
    const bool Toolkit = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (x11_) {
        auto Facts = frameextents::Measure(winId());
        if (!Facts) return std::nullopt;
        return LookAt(*Facts, Toolkit);
    }
    // Elsewhere (Wayland) Qt knows the window's size and its own decoration;
    // the position is the compositor's, and the window is framed once shown.
    QWindow* W = windowHandle();
    return TLook{ToBounds(geometry()), W ? ToMargins(W->frameMargins()) : TMargins{},
                 W && W->isExposed(), true, Toolkit};
}

// The client area inside the frame. The window keeps Qt's static gravity:
// the window manager leaves the client where it is asked to be and draws the
// frame around it.
void TFormWindow::Configure(const TBounds& Client) {
    if (!x11_) {
        setGeometry(ToQRect(Client));
        return;
    }
    // Qt's geometry is in its own scaled pixels, which cannot name every
    // pixel of the server's; the server gets the exact bounds directly, and
    // Qt its own geometry only before the map.
    if (!isVisible())
        setGeometry(Scaled(Client.Left, 1 / scale_), Scaled(Client.Top, 1 / scale_),
                    std::max(1, Scaled(Client.Width, 1 / scale_)),
                    std::max(1, Scaled(Client.Height, 1 / scale_)));
    frameextents::Configure(winId(), ToQRect(Client));
}

TBounds TFormWindow::ShownFrameBounds() {
    if (auto M = Measure()) return settle_.Frame().Frame(M->Client);
    return settle_.Frame().Frame(ToBounds(geometry()));
}

void TFormWindow::SetShownFrameBounds(const TBounds& Bounds) {
    const auto M = Measure();
    Configure(settle_.Frame().Place(Bounds, M ? M->Margins : settle_.Frame().PlacedWith()));
}

TWindowState TFormWindow::ShownWindowState() {
    const Qt::WindowStates S = windowState();
    if (S & Qt::WindowMinimized) return wsMinimized;
    if (S & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

void TFormWindow::SetShownWindowState(TWindowState State) {
    switch (State) {
        case wsNormal:
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            break;
        case wsMinimized:
            setWindowState(windowState() | Qt::WindowMinimized);
            break;
        case wsMaximized:
            Maximize();
            break;
    }
}

void TFormWindow::Maximize() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

// Each screen's whole and available geometry (without the panels and docks
// the desktop reserves, _NET_WORKAREA on X11).
std::vector<TMonitor> TFormWindow::Monitors() const {
    std::vector<TMonitor> List;
    for (QScreen* S : QGuiApplication::screens()) {
        const QPoint Origin = S->geometry().topLeft();
        List.push_back({Native(S->geometry(), Origin, scale_),
                        Native(S->availableGeometry(), Origin, scale_)});
    }
    return List;
}

std::chrono::milliseconds TFormWindow::SinceMapped() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - mappedAt_);
}

// The state and, once framed in the normal state, the frame: measured only
// when the placement asks (a woken moment), as each measure asks the server.
void TFormWindow::Life(TWindowEventKind Kind) {
    if (!placement_.Shown()) return;
    TWindowEvent Event{SinceMapped(), Kind, ShownWindowState(), std::nullopt, false};
    if (Kind == TWindowEventKind::Woken) {
        if (auto M = Measure(); M && M->Framed && M->Normal && Event.State == wsNormal)
            Event.Frame = settle_.Frame().Frame(M->Client);
        else if (M && !M->Normal)
            Event.State = wsMaximized;  // as the window manager has it, ahead of Qt
    }
    const TWindowStep Step = placement_.On(Event);
    if (Step.PutBack) SetShownFrameBounds(*Step.PutBack);
    if (Step.Maximize) {
        settle_.MaximizeAsked();
        Maximize();
    }
    if (Step.WakeAt)
        lifeTimer_.start(std::max(std::chrono::milliseconds(0), *Step.WakeAt - Event.At));
}

void TFormWindow::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    Life(TWindowEventKind::Changed);
}

void TFormWindow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Life(TWindowEventKind::Changed);
}

void TFormWindow::ShowFirstTime() {
    // The native window exists from here on (on X11 since the window was
    // built), still unmapped.
    const WId Native = winId();
    const TMargins E = ToMargins(extents_.Answer().value_or(QMargins()));
    const TWindowSystem& System =
        WindowSystem(x11_ ? TWindowSystemKind::X11 : TWindowSystemKind::Wayland);
    const TShowPlan Plan =
        ShowForm(StandardDpi * scale_, MinFrameWidth(E), MinFrameHeight(E), Monitors(), System);
    LimitSize(E);
    mappedAt_ = Clock::now();
    Configure(settle_.Frame().Place(Plan.Frame, E));
    Life(TWindowEventKind::Mapped);
    switch (Plan.MapAs) {
        case wsNormal:
            show();
            break;
        case wsMinimized:
            showMinimized();
            break;
        case wsMaximized:
            showMaximized();
            break;
    }
    if (!System.SettlesFrame) return;
    frameextents::AllowEverySize(Native);
    settle_.Begin(Plan.MaximizeOnceFramed);
    QCoreApplication::instance()->installNativeEventFilter(this);
    settleTimer_.start();
    Settle();
}

bool TFormWindow::nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) {
    // Looked at once Qt has handled the event, and once for a burst of them.
    // Qt calls this outside its guarded dispatch: nothing may leave it.
    try {
        if (!lookPending_ && frameextents::Concerns(Type, Message, winId())) {
            lookPending_ = true;
            QTimer::singleShot(0, this, [this] {
                lookPending_ = false;
                Settle();
            });
        }
    } catch (...) {
        lookPending_ = false;  // the timer still looks
    }
    return false;
}

void TFormWindow::StopSettling() {
    if (!settleTimer_.isActive()) return;
    settleTimer_.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TFormWindow::Settle() {
    if (!settle_.Active()) return;
    const TSettleStep Step = settle_.Look(Measure(), SinceMapped());
    if (Step.Configure) Configure(*Step.Configure);
    if (Step.Placed) Life(TWindowEventKind::Placed);
    if (Step.Done) StopSettling();
}

void TFormWindow::closeEvent(QCloseEvent* Event) {
    // Refused unless the form allows it; an error keeps the window open.
    Event->ignore();
    if (!CloseForm()) return;
    Event->accept();
    if (OnClosed) OnClosed();
}

// Text still being composed in an input method is not yet the field's: what
// the user sees in the field becomes what the close handling reads. IBus
// answers commit() and fcitx5 reset(), each only that one. Called only while
// a field composes: on a seat with no input method (a Wayland compositor
// without a keyboard) Qt's Wayland plugin cannot take either call.
void TFormWindow::CommitComposition() {
    QInputMethod* Method = QGuiApplication::inputMethod();
    Method->commit();
    Method->reset();
}
