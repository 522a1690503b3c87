#include "korvel/gui/FormPlacement.h"

#include <algorithm>

#include "korvel/gui/Scaling.h"

int MinFrameWidth(const TMargins& Margins) {
    return std::max(136, Margins.Left + Margins.Right + 1);
}

int MinFrameHeight(const TMargins& Margins) {
    return std::max(39, Margins.Top + Margins.Bottom + 1);
}

TFrameLimits FrameLimits(const TSizeConstraints& Constraints, double Dpi, int PixelsPerInch,
                         int FloorWidth, int FloorHeight) {
    const auto Scaled = [&](int Length) { return ScaledLength(Length, Dpi, PixelsPerInch); };
    TFrameLimits L;
    L.MinWidth = std::max(Scaled(Constraints.MinWidth), FloorWidth);
    L.MinHeight = std::max(Scaled(Constraints.MinHeight), FloorHeight);
    if (Constraints.MaxWidth > 0) L.MaxWidth = std::max(Scaled(Constraints.MaxWidth), L.MinWidth);
    if (Constraints.MaxHeight > 0)
        L.MaxHeight = std::max(Scaled(Constraints.MaxHeight), L.MinHeight);
    return L;
}

TBounds TFormPlacement::ScaledBounds(double Dpi, int PixelsPerInch) const {
    return ScaledSize(bounds_, Dpi, PixelsPerInch);
}

TShowPlan TFormPlacement::Show(const TFrameLimits& Limits, std::span<const TMonitor> Monitors,
                               const TWindowSystem& System) {
    TShowPlan Plan{PlaceFrame(bounds_, Limits, Monitors), state_, false};
    if (state_ == wsMaximized && !System.KeepsNormalBoundsOfMaximizedShow) {
        Plan.MapAs = wsNormal;
        Plan.MaximizeOnceFramed = true;
    }
    shown_ = true;
    normal_ = Plan.Frame;
    leftNormal_ = state_ != wsNormal;
    maximizePending_ = Plan.MaximizeOnceFramed;
    maximizeAsked_ = false;
    return Plan;
}

bool TFormPlacement::MaximizeDue(TWindowState Now) {
    const bool Due = maximizePending_ && !maximizeAsked_ && Now == wsNormal;
    maximizeAsked_ = true;
    // Asked for, the maximize stays pending until the window is seen
    // maximized (Changed): a close meanwhile keeps the state.
    if (!Due) maximizePending_ = false;
    return Due;
}

std::optional<TBounds> TFormPlacement::Changed(const TBounds& Frame, TWindowState State,
                                               bool Dragging) {
    if (State != wsNormal) {
        leftNormal_ = true;
        maximizePending_ = false;
        return std::nullopt;
    }
    const bool Back = leftNormal_;
    leftNormal_ = false;
    // A restore the user drags keeps the place it is dragged to.
    if (Back && !Dragging && Frame != normal_) return normal_;
    normal_ = Frame;
    return std::nullopt;
}

void TFormPlacement::Hidden(const TBounds& Frame, TWindowState State) {
    bounds_ = Frame;
    state_ = State;
    shown_ = false;
}
