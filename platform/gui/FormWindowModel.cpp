#include "korvel/gui/FormWindowModel.h"

#include "korvel/gui/MessageText.h"

TFormWindowModel::TFormWindowModel(TForm& Form, std::function<void()> ShowError)
    : form_(Form),
      placement_(Form.BoundsRect(), Form.WindowState()),
      showError_(std::move(ShowError)) {}

TBounds TFormWindowModel::FrameBounds() {
    if (!placement_.Shown()) return placement_.Bounds();
    if (ShownWindowState() == wsMinimized) return placement_.NormalBounds();
    return ShownFrameBounds();
}

void TFormWindowModel::SetFrameBounds(const TBounds& Bounds) {
    if (!placement_.Shown()) {
        placement_.SetBounds(Bounds);
        return;
    }
    if (ShownWindowState() != wsNormal) placement_.SetNormalBounds(Bounds);
    SetShownFrameBounds(Bounds);
}

TWindowState TFormWindowModel::WindowState() {
    return placement_.Shown() ? ShownWindowState() : placement_.State();
}

void TFormWindowModel::SetWindowState(TWindowState State) {
    if (placement_.Shown())
        SetShownWindowState(State);
    else
        placement_.SetState(State);
}

TShowPlan TFormWindowModel::ShowForm(int MinWidth, int MinHeight,
                                     std::span<const TMonitor> Monitors,
                                     const TWindowSystem& System) {
    try {
        form_.DoShow();
    } catch (...) {
        showError_();
    }
    return placement_.Show(MinWidth, MinHeight, Monitors, System);
}

bool TFormWindowModel::CloseForm(const std::function<void(const Text& Message)>& Refused) {
    CommitComposition();
    try {
        return form_.CloseQuery();
    } catch (...) {
        if (Refused) Refused(CurrentException().Message());
        showError_();
        return false;
    }
}

bool TFormWindowModel::CloseForSessionEnd(const std::function<void(const Text& Reason)>& HoldUp) {
    Text Error;
    const bool Closes = CloseForm([&](const Text& Message) {
        Error = Message;
        HoldUp(WithFinalPeriod(Message));
    });
    if (!Closes && Error.empty()) HoldUp(form_.Caption());
    return Closes;
}

void TFormWindowModel::WindowGone() {
    placement_.Hidden(FrameBounds(), WindowState());
}
