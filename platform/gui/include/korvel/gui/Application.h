// Application: TApplication, the program's application object. It starts the
// window system, creates the main window from its form definition, runs the
// event loop until the main window has closed, and shows every error that
// reaches it in a message box.
#pragma once

#include <memory>

#include "korvel/gui/Forms.h"
#include "korvel/platform/Component.h"
#include "korvel/platform/Exception.h"
#include "korvel/platform/Text.h"

class TApplication : public TComponent {
public:
    // Starts the window system. The program takes no command-line arguments:
    // of argv only the program's name is passed on.
    TApplication(int argc, char* argv[]);
    ~TApplication() override;

    // Sets up what every window shares: the icon MAINICON, the fonts, and the
    // ways a session or terminal ends the program.
    void Initialize();

    // Creates a form of class T, owned by the application; the first form
    // created becomes the main window.
    template <class T>
    void CreateForm(T*& Reference) {
        Reference = new T(this);
        FormCreated(Reference);
    }

    // Shows the main window and dispatches events until it has closed.
    // Returns the program's exit status.
    int Run();

    // Ends the event loop; Run then returns.
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    TForm* MainForm() const noexcept { return mainForm_; }

    // The running executable's full path. EPathEncoding when code page 932
    // cannot hold it.
    Text ExeName() const;
    // The executable's file name up to its first ".", every letter after the
    // first in lower case: "korvel" for /opt/korvel/korvel. Worked out once
    // when the application starts; never fails, whatever the path holds.
    Text Title() const;

    // Shows E's message in a modal box with the stop icon and an OK button,
    // titled with Title(); a "." is appended when the message's last
    // character sorts after "." in byte order.
    void ShowException(const Exception& E);
    // Within a catch block: shows the exception being handled. Never throws:
    // when even the box fails, the error goes to stderr.
    void HandleException() noexcept;

private:
    void FormCreated(TForm* Form);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};
