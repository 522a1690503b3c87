/*
 * Sends a form's bounds and window state to a placement record while the window is not shown, and
 * to the shown window once it is. It also runs the form's show and close handlers and catches
 * their exceptions. The placement starts from the form's own bounds and state. ShowForm asks it
 * for a show plan, and WindowGone stores the final bounds and state back into it, so later reads
 * see them again.
 */
#include "korvel/gui/FormWindowModel.h"

#include <algorithm>

#include "korvel/gui/MessageText.h"

TFormWindowModel::TFormWindowModel(TForm& Form, std::function<void()> ShowError)
    : form_(Form),
      placement_(Form.BoundsRect(), Form.WindowState()),
      showError_(std::move(ShowError)) {}

TBounds TFormWindowModel::FrameBounds() {
    if (!placement_.Shown()) return placement_.Bounds();
    // A minimized frame is no place to return to, so the normal bounds kept in the placement are
    // reported instead.
    if (WindowState() == wsMinimized) return placement_.NormalBounds();
    return ShownFrameBounds();
}

void TFormWindowModel::SetFrameBounds(const TBounds& Bounds) {
    if (!placement_.Shown()) {
        placement_.SetBounds(Bounds);
        return;
    }
    // While maximized or minimized, the bounds are also kept as the normal bounds, which the
    // window returns to on restore.
    if (WindowState() != wsNormal) placement_.SetNormalBounds(Bounds);
    SetShownFrameBounds(Bounds);
}

TWindowState TFormWindowModel::WindowState() {
    if (!placement_.Shown()) return placement_.State();
    // A maximize that was asked for but not yet carried out already reads as maximized.
    if (placement_.MaximizePending()) return wsMaximized;
    return ShownWindowState();
}

void TFormWindowModel::SetWindowState(TWindowState State) {
    if (!placement_.Shown()) {
        placement_.SetState(State);
        return;
    }
    placement_.StateSet();
    SetShownWindowState(State);
}

void TFormWindowModel::AddField(const TFieldInput& Field) {
    fields_.push_back(&Field);
}

TShowPlan TFormWindowModel::ShowForm(double Dpi, int FloorWidth, int FloorHeight,
                                     std::span<const TMonitor> Monitors,
                                     const TWindowSystem& System) {
    // An exception from the show handler is reported through showError_, and the show still goes
    // on to the placement's plan.
    try {
        form_.DoShow();
    } catch (...) {
        showError_();
    }
    return placement_.Show(FrameLimitsAt(Dpi, FloorWidth, FloorHeight), Monitors, System);
}

TFrameLimits TFormWindowModel::FrameLimitsAt(double Dpi, int FloorWidth, int FloorHeight) const {
    return FrameLimits(form_.Constraints(), Dpi, form_.PixelsPerInch(), FloorWidth, FloorHeight);
}

bool TFormWindowModel::CloseForm(const std::function<void(const Text& Message)>& Refused) {
    // Any field still composing input has it committed before CloseQuery runs.
    if (std::any_of(fields_.begin(), fields_.end(),
                    [](const TFieldInput* F) { return F->Composing(); }))
        CommitComposition();
    try {
        return form_.CloseQuery();
    } catch (...) {
        // On an exception, Refused gets its message first, the error is shown, and the close is
        // refused.
        if (Refused) Refused(CurrentException().Message());
        showError_();
        return false;
    }
}

bool TFormWindowModel::CloseForSessionEnd(const std::function<void(const Text& Reason)>& HoldUp) {
    Text Error;
    // Error is set only on the exception path, and that path has already called HoldUp with the
    // message ending in a period.
    const bool Closes = CloseForm([&](const Text& Message) {
        Error = Message;
        HoldUp(WithFinalPeriod(Message));
    });
    // A refusal with no exception, such as a handler that clears CanClose, holds up with the
    // form's caption.
    if (!Closes && Error.empty()) HoldUp(form_.Caption());
    return Closes;
}

void TFormWindowModel::WindowGone() {
    placement_.Hidden(FrameBounds(), WindowState());
}
