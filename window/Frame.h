// Frame: TFrameForm, the program's main window. It shows where the executable
// and its settings file lie, offers a text field, and keeps its bounds, its
// maximized state and the field's text in the settings file from one run to
// the next.
#pragma once

#include "korvel/gui/Controls.h"
#include "korvel/gui/Forms.h"
#include "korvel/platform/Host.h"
#include "korvel/settings/Param.h"

class TFrameForm : public TForm {
public:
    // Builds the window and its parts from the form definition.
    explicit TFrameForm(TComponent* Owner);
    // As above, with Files behind Parameter1 in place of the operating system.
    TFrameForm(TComponent* Owner, Host& Files);

    // The parts, each owned by the window.
    TParameter* Parameter1;
    TPanel* Panel1;
    TPanel* Panel2;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TEdit* Edit1;
    TLabel* Label4;
    TLabel* Label5;

    // OnShow: loads the settings file, shows both paths, then records the
    // window's state in the list when it holds no lines, or restores the
    // window from it otherwise.
    void FormShow(TComponent* Sender);
    // OnCloseQuery: writes the window's state into the list and saves it.
    // CanClose stays true; a failure to save raises, and the window stays.
    void FormCloseQuery(TComponent* Sender, bool& CanClose);
};

// The settings file's first line on a first run; nothing reads it.
extern const Text FrameFormHeaderLine;
// The name of the entry that keeps the text field's contents.
extern const Text TextEntryName;

// The program's main window, once the application has created it.
extern TFrameForm* FrameForm;
