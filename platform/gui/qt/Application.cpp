#include "korvel/gui/Application.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QSessionManager>

#include "FormWindow.h"
#include "Look.h"
#include "SessionEnd.h"
#include "TextCodec.h"
#include "Title.h"
#include "korvel/gui/MessageText.h"
#include "korvel/platform/Host.h"

namespace {

// Qt's application, with a last guard at the event dispatch: an exception
// that one of our handlers did not show itself is shown here, and never
// travels on into Qt's event loop.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& Argc, char** Argv, TApplication& Owner)
        : QApplication(Argc, Argv), owner_(Owner) {}

    bool notify(QObject* Receiver, QEvent* Event) override {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (...) {
            owner_.HandleException();
            return false;
        }
    }

private:
    TApplication& owner_;
};

// A Wayland client cannot place its own window; XWayland's can. Only when
// the user has not chosen a backend.
void PreferX11OnWayland() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    const bool Wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (Wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

// The icon the program carries as the resource MAINICON: its width and
// height (4 bytes each, little-endian), then its rows of RGBA pixels. Null
// for a program without one, or one whose size does not add up. Pixels
// rather than a PNG: reading a PNG costs every start about a millisecond,
// most of it Qt looking through its image plugins.
QIcon ApplicationIcon() {
    QFile File(QStringLiteral(":/MAINICON"));
    if (!File.open(QIODevice::ReadOnly)) return {};
    const QByteArray Bytes = File.readAll();
    constexpr qsizetype HeaderSize = 8, MaxSide = 1024;
    if (Bytes.size() < HeaderSize) return {};
    const auto Side = [&Bytes](int At) {
        const auto* B = reinterpret_cast<const uchar*>(Bytes.constData()) + At;
        return qsizetype{B[0]} | qsizetype{B[1]} << 8 | qsizetype{B[2]} << 16 |
               qsizetype{B[3]} << 24;
    };
    const qsizetype Width = Side(0), Height = Side(4);
    if (Width < 1 || Height < 1 || Width > MaxSide || Height > MaxSide ||
        Bytes.size() != HeaderSize + Width * Height * 4)
        return {};
    const QImage Pixels(reinterpret_cast<const uchar*>(Bytes.constData()) + HeaderSize,
                        static_cast<int>(Width), static_cast<int>(Height),
                        static_cast<qsizetype>(Width * 4), QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(Pixels));  // a copy: Bytes may go
}

}  // namespace

struct TApplication::Impl {
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<TGuardedApplication> qt;
    std::unique_ptr<TFormWindow> mainWindow;
    std::unique_ptr<TSessionEnd> sessionEnd;
    // Worked out once, at start, from the system's own form of the path, so
    // that showing an error never depends on code page 932 holding it.
    QString title;
};

TApplication::TApplication(int argc, char* argv[]) : TComponent(nullptr), impl_(new Impl) {
    static char Fallback[] = "korvel";
    impl_->argv[0] = argc > 0 && argv[0] ? argv[0] : Fallback;
    PreferX11OnWayland();
    impl_->qt = std::make_unique<TGuardedApplication>(impl_->argc, impl_->argv, *this);
    impl_->qt->setQuitOnLastWindowClosed(false);  // the main window's close ends the program
    impl_->title = ApplicationTitle(
        QFile::decodeName(QByteArray::fromStdString(Host::Default().ExecutableHostPath())));
}

TApplication::~TApplication() {
    // The widgets go before Qt's application; the forms themselves go with
    // this component, after it.
    impl_->sessionEnd.reset();
    impl_->mainWindow.reset();
    impl_->qt.reset();
}

void TApplication::Initialize() {
    if (const QIcon Icon = ApplicationIcon(); !Icon.isNull()) QApplication::setWindowIcon(Icon);
    look::InstallFontSubstitutes();

    // A session or terminal that ends the program, and a session manager
    // that asks before logging out, get the same close handling as the user.
    auto CloseMainWindow = [this] { return impl_->mainWindow ? impl_->mainWindow->close() : true; };
    impl_->sessionEnd = std::make_unique<TSessionEnd>([this, CloseMainWindow] {
        if (!impl_->mainWindow)
            Terminate();
        else
            CloseMainWindow();
    });
    QObject::connect(impl_->qt.get(), &QGuiApplication::commitDataRequest, impl_->qt.get(),
                     [CloseMainWindow](QSessionManager& Manager) {
                         if (!CloseMainWindow()) Manager.cancel();
                     });
}

int TApplication::Run() {
    if (!mainForm_ || terminated_) return 0;
    impl_->mainWindow = std::make_unique<TFormWindow>(*mainForm_, *this);
    impl_->mainWindow->OnClosed = [this] { Terminate(); };
    impl_->mainWindow->ShowFirstTime();
    if (terminated_) return 0;
    return QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    // exit, not quit: quit would ask every window to close once more.
    QCoreApplication::exit(0);
}

Text TApplication::Title() const {
    return textcodec::ToText(impl_->title);
}

void TApplication::ShowException(const Exception& E) {
    QWidget* Parent =
        impl_->mainWindow && impl_->mainWindow->isVisible() ? impl_->mainWindow.get() : nullptr;
    QMessageBox Box(QMessageBox::Critical, impl_->title,
                    textcodec::ToQString(WithFinalPeriod(E.Message())), QMessageBox::Ok, Parent);
    Box.exec();
}
