#include "FormWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <QWindow>

#include "ControlWidgets.h"
#include "FrameExtents.h"
#include "Look.h"
#include "TextCodec.h"
#include "korvel/gui/Application.h"
#include "korvel/gui/Placement.h"

namespace {

// The smallest outer frame a window is shown with: the minimum Windows
// allows a sizeable window with a caption, which keeps the title bar usable.
constexpr int MinFrameWidth = 136;
constexpr int MinFrameHeight = 39;

std::vector<TBounds> ScreenAreas() {
    std::vector<TBounds> Areas;
    for (QScreen* S : QGuiApplication::screens()) {
        const QRect G = S->geometry();
        Areas.push_back({G.x(), G.y(), G.width(), G.height()});
    }
    return Areas;
}

}  // namespace

TFormWindow::TFormWindow(TForm& Form, TApplication& Application)
    : form_(Form), application_(Application) {
    setAttribute(Qt::WA_QuitOnClose, false);  // the application ends the loop itself
    for (int I = 0; I < form_.ComponentCount(); ++I) {
        TComponent* C = form_.Component(I);
        if (auto* L = dynamic_cast<TLabel*>(C))
            controls_.push_back(std::make_unique<TLabelWidget>(*L, this));
        else if (auto* P = dynamic_cast<TPanel*>(C))
            controls_.push_back(std::make_unique<TPanelWidget>(*P, this));
        else if (auto* E = dynamic_cast<TEdit*>(C))
            controls_.push_back(std::make_unique<TEditWidget>(*E, this));
    }
    pendingBounds_ = form_.BoundsRect();
    pendingState_ = form_.WindowState();
    PropertiesChanged();
    form_.Attach(this);
}

TFormWindow::~TFormWindow() {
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

QMargins TFormWindow::Extents() const {
    if (!mapped_) return announcedExtents_;
    // Qt's frame margins come from _NET_FRAME_EXTENTS once the window
    // manager has framed the window.
    return windowHandle() ? windowHandle()->frameMargins() : announcedExtents_;
}

TBounds TFormWindow::FrameBounds() {
    if (!mapped_) return pendingBounds_;
    const QRect Client = geometry();
    const QMargins E = Extents();
    return {Client.x() - E.left(), Client.y() - E.top(), Client.width() + E.left() + E.right(),
            Client.height() + E.top() + E.bottom()};
}

void TFormWindow::SetFrameBounds(const TBounds& Bounds) {
    if (!mapped_) {
        pendingBounds_ = Bounds;
        return;
    }
    ApplyFrameBounds(Bounds);
}

// The client area inside the frame. The window keeps Qt's static gravity:
// the window manager leaves the client where it is asked to be and draws the
// frame around it.
void TFormWindow::ApplyFrameBounds(const TBounds& Bounds) {
    const QMargins E = Extents();
    setGeometry(Bounds.Left + E.left(), Bounds.Top + E.top(),
                std::max(1, Bounds.Width - E.left() - E.right()),
                std::max(1, Bounds.Height - E.top() - E.bottom()));
}

TWindowState TFormWindow::WindowState() {
    if (!mapped_) return pendingState_;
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

void TFormWindow::ShowFirstTime() {
    // The native window exists from here on, still unmapped.
    announcedExtents_ = frameextents::Request(winId()).value_or(QMargins());
    try {
        form_.DoShow();
    } catch (...) {
        application_.HandleException();
    }
    const std::vector<TBounds> Screens = ScreenAreas();
    const QMargins E = announcedExtents_;
    ApplyFrameBounds(PlaceFrame(pendingBounds_, std::max(MinFrameWidth, E.left() + E.right() + 1),
                                std::max(MinFrameHeight, E.top() + E.bottom() + 1), Screens));
    mapped_ = true;
    switch (pendingState_) {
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
