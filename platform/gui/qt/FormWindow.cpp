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
#include "korvel/gui/Placement.h"

namespace {

// The smallest outer frame a window is shown with: the minimum Windows
// allows a sizeable window with a caption, which keeps the title bar usable.
constexpr int MinFrameWidth = 136;
constexpr int MinFrameHeight = 39;

using Clock = std::chrono::steady_clock;
// While the window manager settles the window it is looked at after each
// change the X server reports, and every SettleInterval besides. Settling
// ends SettleTime after the window is framed (some window managers publish
// the margins several times), or FrameLimit after the show for one that never
// frames it. A window to be maximized waits at most MaximizeLimit for its
// frame to be exact (no window manager, or one that keeps it elsewhere).
constexpr std::chrono::milliseconds SettleInterval{50};
constexpr std::chrono::milliseconds SettleTime{1000};
constexpr std::chrono::milliseconds FrameLimit{10000};
constexpr std::chrono::milliseconds MaximizeLimit{500};
// A frame is the normal one to return to once it has stayed NormalTime.
constexpr std::chrono::milliseconds NormalTime{300};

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
    : form_(Form), application_(Application) {
    setAttribute(Qt::WA_QuitOnClose, false);  // the application ends the loop itself
    // Each caption right before the control it names, so that screen
    // readers meet them in that order too.
    std::map<const TControl*, QWidget*> WidgetOf;
    for (TControl* C : CreationOrder(form_)) {
        if (auto* L = dynamic_cast<TLabel*>(C))
            controls_.push_back(std::make_unique<TLabelWidget>(*L, this));
        else if (auto* P = dynamic_cast<TPanel*>(C))
            controls_.push_back(std::make_unique<TPanelWidget>(*P, this));
        else if (auto* E = dynamic_cast<TEdit*>(C))
            controls_.push_back(std::make_unique<TEditWidget>(*E, this));
        else
            continue;
        WidgetOf[C] = controls_.back().get();
    }
    for (const auto& [Control, Widget] : WidgetOf)
        if (auto* L = dynamic_cast<const TLabel*>(Control); L && WidgetOf.count(L->FocusControl()))
            static_cast<TLabelWidget*>(Widget)->Name(WidgetOf.at(L->FocusControl()));
    // Bounds are the X server's pixels on X11, as the window manager and the
    // user see them, whatever Qt's scaling. The designed size is for
    // PixelsPerInch and grows with the display, as the controls do.
    x11_ = frameextents::Available();
    if (x11_ && QGuiApplication::primaryScreen())
        scale_ = QGuiApplication::primaryScreen()->devicePixelRatio();
    pendingBounds_ = form_.BoundsRect();
    pendingBounds_.Width = Scaled(pendingBounds_.Width, scale_);
    pendingBounds_.Height = Scaled(pendingBounds_.Height, scale_);
    pendingState_ = form_.WindowState();
    PropertiesChanged();
    settleTimer_.setInterval(SettleInterval);
    QObject::connect(&settleTimer_, &QTimer::timeout, this, [this] { Settle(); });
    normalTimer_.setSingleShot(true);
    normalTimer_.setInterval(NormalTime);
    QObject::connect(&normalTimer_, &QTimer::timeout, this, [this] { KeepNormalFrame(); });
    form_.Attach(this);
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
}

std::optional<TFormWindow::TMeasured> TFormWindow::Measure() {
    if (x11_) {
        auto M = frameextents::Measure(winId());
        if (!M) return std::nullopt;
        return TMeasured{ToBounds(M->Client), ToMargins(M->Margins), M->Framed, M->Normal};
    }
    // Elsewhere (Wayland) Qt knows the window's size and its own decoration;
    // the position is the compositor's, and the window is framed once shown.
    QWindow* W = windowHandle();
    return TMeasured{ToBounds(geometry()), W ? ToMargins(W->frameMargins()) : TMargins{},
                     W && W->isExposed()};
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
    // pixel of the server's; the server gets the exact bounds directly.
    if (!mapped_)
        setGeometry(Scaled(Client.Left, 1 / scale_), Scaled(Client.Top, 1 / scale_),
                    std::max(1, Scaled(Client.Width, 1 / scale_)),
                    std::max(1, Scaled(Client.Height, 1 / scale_)));
    frameextents::Configure(winId(), ToQRect(Client));
}

TBounds TFormWindow::FrameBounds() {
    if (!mapped_) return pendingBounds_;
    // A minimized window's frame is the window manager's to put anywhere
    // (some move it off the screen); its bounds are those it returns to.
    if (normalFrame_ && (windowState() & Qt::WindowMinimized)) return *normalFrame_;
    if (auto M = Measure()) return settling_.Frame(M->Client);
    return settling_.Frame(ToBounds(geometry()));
}

void TFormWindow::SetFrameBounds(const TBounds& Bounds) {
    if (!mapped_) {
        pendingBounds_ = Bounds;
        return;
    }
    const auto M = Measure();
    Configure(settling_.Place(Bounds, M ? M->Margins : settling_.PlacedWith()));
}

TWindowState TFormWindow::WindowState() {
    if (!mapped_) return pendingState_;
    if (maximizeWhenFramed_) return wsMaximized;
    const Qt::WindowStates S = windowState();
    if (S & Qt::WindowMinimized) return wsMinimized;
    if (S & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

void TFormWindow::SetWindowState(TWindowState State) {
    if (!mapped_) {
        pendingState_ = State;
        return;
    }
    maximizeWhenFramed_ = false;
    switch (State) {
        case wsNormal:
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            break;
        case wsMinimized:
            setWindowState(windowState() | Qt::WindowMinimized);
            break;
        case wsMaximized:
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            break;
    }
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

void TFormWindow::ShowFirstTime() {
    // The native window exists from here on, still unmapped.
    const WId Native = winId();
    announced_ = ToMargins(frameextents::Request(Native).value_or(QMargins()));
    try {
        form_.DoShow();
    } catch (...) {
        application_.HandleException();
    }
    const TMargins& E = announced_;
    const TBounds Frame = PlaceFrame(pendingBounds_, std::max(MinFrameWidth, E.Left + E.Right + 1),
                                     std::max(MinFrameHeight, E.Top + E.Bottom + 1), Monitors());
    Configure(settling_.Place(Frame, E));
    normalFrame_ = Frame;
    mapped_ = true;
    mappedAt_ = Clock::now();
    switch (pendingState_) {
        case wsNormal:
            show();
            break;
        case wsMinimized:
            showMinimized();
            break;
        case wsMaximized:
            // On Wayland the compositor keeps the normal bounds itself and
            // takes the state best before the first frame.
            if (!x11_) {
                showMaximized();
                break;
            }
            maximizeWhenFramed_ = true;
            show();
            break;
    }
    // Elsewhere (Wayland) the window is Qt's to frame, and its size is what
    // is kept: the frame is measured and corrected only on X11.
    if (!x11_) return;
    frameextents::AllowEverySize(Native);
    settlingActive_ = true;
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
    if (!settlingActive_) return;
    settlingActive_ = false;
    settleTimer_.stop();
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TFormWindow::Settle() {
    if (!settlingActive_) return;
    const auto Now = Clock::now();
    const auto M = Measure();
    if (M) {
        // Qt's state alone lags behind the window manager's, and calls a
        // window maximized one way only normal. Between the request to
        // maximize and the window manager's answer the window is changing.
        if (!M->Normal) maximizing_ = false;
        const bool Normal = M->Normal && !maximizing_ &&
                            !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
        if (auto Client = settling_.Observe(M->Client, M->Margins, M->Framed, Normal))
            Configure(*Client);
        if (M->Framed && !framedAt_) framedAt_ = Now;
    }
    // Maximized only once the frame is at the bounds to return to, as the
    // window manager has it; at the latest after a moment.
    const bool Exact = M && M->Framed && M->Margins == settling_.PlacedWith() &&
                       settling_.Frame(M->Client) == settling_.Intended();
    if (maximizeWhenFramed_ && (Exact || Now - mappedAt_ > MaximizeLimit)) MaximizeAsStored();
    // Once maximized (by the user, or as stored) the window's normal bounds
    // are the window manager's to keep; what it does on the way back to them
    // is no frame to correct.
    if ((framedAt_ && Now - *framedAt_ > SettleTime) || Now - mappedAt_ > FrameLimit ||
        settling_.UserMoved() || (M && M->Framed && !M->Normal)) {
        StopSettling();
        if (maximizeWhenFramed_) MaximizeAsStored();
    }
}

void TFormWindow::MaximizeAsStored() {
    maximizeWhenFramed_ = false;
    maximizing_ = true;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TFormWindow::KeepNormalFrame() {
    if (!mapped_ || WindowState() != wsNormal) return;
    if (auto M = Measure(); M && M->Framed && M->Normal) normalFrame_ = settling_.Frame(M->Client);
}

void TFormWindow::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    normalTimer_.start();
}

void TFormWindow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    normalTimer_.start();
}

void TFormWindow::closeEvent(QCloseEvent* Event) {
    // Refused unless the form allows it; an error keeps the window open.
    Event->ignore();
    CommitComposition();
    bool CanClose = false;
    try {
        CanClose = form_.CloseQuery();
    } catch (...) {
        application_.HandleException();
        return;
    }
    if (!CanClose) return;
    Event->accept();
    if (OnClosed) OnClosed();
}

// Text still being composed in an input method is not yet the field's: what
// the user sees in the field becomes what the close handling reads. IBus
// answers commit() and fcitx5 reset(), each only that one.
void TFormWindow::CommitComposition() {
    QInputMethod* Method = QGuiApplication::inputMethod();
    Method->commit();
    Method->reset();
}
