// The program's entry: the application object, its main window, its loop.
#include "Frame.h"
#include "korvel/gui/Application.h"

int main(int argc, char* argv[]) {
    TApplication Application(argc, argv);
    Application.Initialize();
    Application.CreateForm(FrameForm);
    return Application.Run();
}
