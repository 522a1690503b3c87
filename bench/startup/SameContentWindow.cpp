// The program's window built from plain Qt widgets, with no layer and no settings: the same size,
// the same texts in the same fonts, two sunken panels and a focused text field. It tells apart
// what showing this content costs in Qt itself from what the program adds on top.
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

QFont Gothic(int Pixels, bool Bold) {
    QFont F(QStringLiteral("ＭＳ Ｐゴシック"));
    F.setPixelSize(Pixels);
    F.setBold(Bold);
    return F;
}

QLabel* Text(QWidget* Parent, const QString& Caption, QRect Bounds, const QFont& Font) {
    auto* L = new QLabel(Caption, Parent);
    L->setGeometry(Bounds);
    L->setFont(Font);
    return L;
}

QLabel* Panel(QWidget* Parent, const QString& Caption, QRect Bounds) {
    QLabel* P = Text(Parent, Caption, Bounds, Parent->font());
    P->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    P->setAlignment(Qt::AlignCenter);
    return P;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("FrameForm"));
    Window.setGeometry(193, 126, 465, 350);
    Window.setFont(Gothic(12, false));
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
    auto* Edit = new QLineEdit(QStringLiteral("坊主が屏風に上手に画を描いた。"), &Window);
    Edit->setGeometry(16, 224, 425, 23);
    Edit->setFont(Gothic(15, false));
    Text(&Window, QStringLiteral("※ウィンドウの位置やサイズを適当に変更して終了すると"),
         {16, 272, 286, 12}, Gothic(12, false));
    Text(&Window, QStringLiteral("変更された内容がバラメータ保存ファイルに保存されます。"),
         {16, 288, 296, 12}, Gothic(12, false));
    Edit->setFocus();
    Window.show();
    return QApplication::exec();
}
