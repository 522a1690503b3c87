// The program's entry: the application object, its main window, its loop.
#include "Frame.h"
#include "korvel/gui/Application.h"

int main(int argc, char* argv[]) {
    TApplication Application(argc, argv);
    // The event loop shows the errors of the handlers; one raised around it
    // is shown the same way, and the program ends with a failure status.
    try {
        Application.Initialize();
        Application.CreateForm(FrameForm);
        return Application.Run();
    } catch (...) {
        Application.HandleException();
        return 1;
    }
}
