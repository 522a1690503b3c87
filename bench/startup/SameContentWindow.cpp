// The program's window built from plain Qt widgets, with no layer and no settings: the same size
// and icon, the same texts in the same fonts (the form's font name mapped to the installed
// Japanese Gothic, as the program maps it), labels grown to their text, two sunken panels on the
// window's button-face background and a focused text field. It tells apart what showing this
// content costs in Qt itself from what the program adds on top.
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

const QString GothicName = QStringLiteral("ＭＳ Ｐゴシック");

QFont Gothic(int Pixels, bool Bold) {
    QFont F(GothicName);
    F.setPixelSize(Pixels);
    F.setBold(Bold);
    return F;
}

// A one-line label, grown to its text where the font is wider than designed.
QLabel* Text(QWidget* Parent, const QString& Caption, QRect Bounds, const QFont& Font) {
    auto* L = new QLabel(Caption, Parent);
    L->setTextFormat(Qt::PlainText);
    L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L->setGeometry(Bounds);
    L->setFont(Font);
    L->resize(L->size().expandedTo(L->sizeHint()));
    return L;
}

QLabel* Panel(QWidget* Parent, const QString& Caption, QRect Bounds) {
    auto* P = new QLabel(Caption, Parent);
    P->setTextFormat(Qt::PlainText);
    P->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    P->setAlignment(Qt::AlignCenter);
    P->setAutoFillBackground(true);
    P->setGeometry(Bounds);
    return P;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    // Read as the PNG it is, without looking its type up by the resource's name.
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/MAINICON"), "PNG")));
    QFont::insertSubstitutions(GothicName,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("FrameForm"));
    Window.setGeometry(193, 126, 465, 350);
    Window.setFont(Gothic(12, false));
    QPalette Face = Window.palette();
    Face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Window.setPalette(Face);
    Window.setAutoFillBackground(true);
    const QString Exe = QCoreApplication::applicationFilePath();
    Text(&Window, QStringLiteral("アプリケーションの実行ファイル名"), {16, 16, 243, 16},
         Gothic(16, true));
    Panel(&Window, Exe, {16, 48, 425, 33});
    Text(&Window, QStringLiteral("アプリケーションのパラメータ保存ファイル名"), {16, 104, 316, 16},
         Gothic(16, true));
    Panel(&Window,
          QFileInfo(Exe).path() + QStringLiteral("/") + QFileInfo(Exe).completeBaseName() +
              QStringLiteral(".ini"),
          {16, 136, 425, 33});
    Text(&Window, QStringLiteral("ここに適当な文字を書き込んで下さい"), {16, 192, 269, 16},
         Gothic(16, true));
    // Its text laid out once, in its own font.
    auto* Edit = new QLineEdit(&Window);
    Edit->setGeometry(16, 224, 425, 23);
    Edit->setFont(Gothic(15, false));
    Edit->setText(QStringLiteral("坊主が屏風に上手に画を描いた。"));
    Text(&Window, QStringLiteral("※ウィンドウの位置やサイズを適当に変更して終了すると"),
         {16, 272, 286, 12}, Gothic(12, false));
    Text(&Window, QStringLiteral("変更された内容がバラメータ保存ファイルに保存されます。"),
         {16, 288, 296, 12}, Gothic(12, false));
    Edit->setFocus();
    Window.show();
    return QApplication::exec();
}
