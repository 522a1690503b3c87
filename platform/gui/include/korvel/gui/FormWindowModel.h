// FormWindowModel: what every backend's window for a form shares. It answers
// for the window's bounds and state while there is no window, and runs the
// first show and the close as steps in their order; the backend derives from
// it and supplies what only its window system can do.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "korvel/gui/FieldInput.h"
#include "korvel/gui/FormPlacement.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/WindowSystems.h"
#include "korvel/platform/Text.h"

class TFormWindowModel : public TFormPeer {
public:
    // Holds Form's bounds and state until the window is shown. ShowError,
    // called within a catch block, shows the error being handled and never
    // throws. The backend attaches itself to Form once it is built.
    TFormWindowModel(TForm& Form, std::function<void()> ShowError);

    // Runs when the window has closed.
    std::function<void()> OnClosed;

    // TFormPeer: the held values until the window is shown and once it has
    // gone, the window's own while it is shown. The bounds of a minimized
    // window are those it returns to, never the icon's; bounds set while it
    // is minimized or maximized become those it returns to. A window still
    // to be maximized once placed counts as maximized (a close before then
    // keeps the state it was shown with); a state the form sets replaces
    // that maximize.
    TBounds FrameBounds() final;
    void SetFrameBounds(const TBounds& Bounds) final;
    TWindowState WindowState() final;
    void SetWindowState(TWindowState State) final;

protected:
    // The first show, up to the map: runs the form's OnShow while the window
    // is still hidden (an error is shown, and the show goes on with what it
    // had set), then plans the frame and state the window is mapped with
    // (TFormPlacement::Show), within the limits OnShow left on a monitor of
    // Dpi (FrameLimitsAt). The window counts as shown from here on.
    TShowPlan ShowForm(double Dpi, int FloorWidth, int FloorHeight,
                       std::span<const TMonitor> Monitors, const TWindowSystem& System);

    // The sizes the frame may have on a monitor of Dpi: the form's
    // Constraints, and at least the window system's own floor (FrameLimits).
    TFrameLimits FrameLimitsAt(double Dpi, int FloorWidth, int FloorHeight) const;

    // A text field of the window, as the field's rule sees it; the window's
    // fields outlive every close.
    void AddField(const TFieldInput& Field);

    // The close: where a field holds an input method's composition, commits
    // it (CommitComposition), so that what the field shows is what is read;
    // with none, no input method is asked anything (a seat may have none).
    // Then runs the form's OnCloseQuery.
    // Gives whether the close goes ahead. An error refuses it: Refused gets
    // its message, then the error is shown.
    bool CloseForm(const std::function<void(const Text& Message)>& Refused = {});

    // The system asks whether the session may end (a log-off, a shut-down):
    // the close, whose result is the answer. A refusal calls HoldUp with the
    // reason to show: the error's message as its box words it, or the form's
    // caption when OnCloseQuery refused without an error.
    bool CloseForSessionEnd(const std::function<void(const Text& Reason)>& HoldUp);

    // The window has gone: its last bounds and state are held again.
    void WindowGone();

    // Commits the text an input method is composing in the window's fields;
    // called only while one of them is composing.
    virtual void CommitComposition() = 0;
    // The window's own bounds and state, while it is shown.
    virtual TBounds ShownFrameBounds() = 0;
    virtual void SetShownFrameBounds(const TBounds& Bounds) = 0;
    virtual TWindowState ShownWindowState() = 0;
    virtual void SetShownWindowState(TWindowState State) = 0;

    TForm& form_;
    TFormPlacement placement_;

private:
    std::function<void()> showError_;
    std::vector<const TFieldInput*> fields_;
};
