// qtscreens: the screens as Qt sees them on this display, one line each: the
// whole area, then the available one, as left top width height:
//   0 0 1280 1024 work 0 0 1280 1024
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

int main(int Argc, char** Argv) {
    QGuiApplication Application(Argc, Argv);
    for (QScreen* S : QGuiApplication::screens()) {
        const QRect G = S->geometry(), A = S->availableGeometry();
        std::printf("%d %d %d %d work %d %d %d %d\n", G.x(), G.y(), G.width(), G.height(), A.x(),
                    A.y(), A.width(), A.height());
    }
    return 0;
}
