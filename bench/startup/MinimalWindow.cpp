// The floor for any Qt Widgets program: an application object and one empty window of the
// program's size, shown, and the event loop until it is closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    QWidget Window;
    Window.resize(465, 350);
    Window.show();
    return QApplication::exec();
}
