/*
 * Plans where a form's frame goes when shown and follows the window's events, so that the bounds
 * and state stored at Hidden carry over to the next Show. For a maximized form on a system that
 * does not keep normal bounds, Show maps the window normal and has the maximize asked for later.
 * On feeds each event to a small state machine whose steps give a frame to set, a maximize to ask
 * for or a time to wake. A normal frame becomes normal_ only once it has held for NormalTime.
 */
#include "korvel/gui/FormPlacement.h"

#include <algorithm>

#include "korvel/gui/Scaling.h"

// 136, or one more than the two side margins together when that is larger.
int MinFrameWidth(const TMargins& Margins) {
    return std::max(136, Margins.Left + Margins.Right + 1);
}

int MinFrameHeight(const TMargins& Margins) {
    return std::max(39, Margins.Top + Margins.Bottom + 1);
}

// Minimums never fall below the floors, and a maximum is set only for a positive constraint and
// never below its minimum. E.g. MinWidth scaled to 150 with FloorWidth 160 gives 160, and a
// MaxWidth scaled to 140 then becomes 160.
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
    system_ = &System;
    // A form shown in any state but normal counts as having left normal, so its first Changed back
    // to normal is a restore.
    normal_ = Plan.Frame;
    normalSeenAt_.reset();
    leftNormal_ = state_ != wsNormal;
    maximizePending_ = Plan.MaximizeOnceFramed;
    maximizeAsked_ = false;
    return Plan;
}

TWindowStep TFormPlacement::On(const TWindowEvent& Event) {
    if (!shown_) return {};
    switch (Event.Kind) {
        case TWindowEventKind::Mapped:
            if (!maximizePending_) return {};
            // The maximize waits until PlacedWait after the mapping, unless Placed comes first.
            return {std::nullopt, false, Event.At + system_->PlacedWait};
        case TWindowEventKind::Placed:
            return MaximizeIfDue(Event.State);
        case TWindowEventKind::Woken:
            return Woken(Event);
        case TWindowEventKind::Changed:
            return Changed(Event);
    }
    return {};
}

TWindowStep TFormPlacement::MaximizeIfDue(TWindowState Now) {
    // Only one maximize is asked for per Show.
    if (maximizeAsked_) return {};
    maximizeAsked_ = true;
    // Asked for, the maximize stays pending until the window is seen
    // maximized (Changed): a close meanwhile keeps the state.
    if (maximizePending_ && Now == wsNormal) return {std::nullopt, true, std::nullopt};
    // A window already out of normal needs no request.
    maximizePending_ = false;
    return {};
}

TWindowStep TFormPlacement::Woken(const TWindowEvent& Event) {
    TWindowStep Step;
    // A timer may fire a little early: a moment not yet come is asked again.
    const auto Later = [&](std::chrono::milliseconds Due) {
        // Keeps the earlier of the two wake times.
        Step.WakeAt = Step.WakeAt ? std::min(*Step.WakeAt, Due) : Due;
    };
    if (maximizePending_ && !maximizeAsked_) {
        if (Event.At >= system_->PlacedWait)
            Step.Maximize = MaximizeIfDue(Event.State).Maximize;
        else
            Later(system_->PlacedWait);
    }
    if (normalSeenAt_) {
        const auto Due = *normalSeenAt_ + system_->NormalTime;
        // Each Changed moves normalSeenAt_ forward, so a frame is taken only after NormalTime
        // without a change.
        if (Event.At < Due) {
            Later(Due);
        } else {
            normalSeenAt_.reset();
            // While a maximize is pending, the frame is the window manager's guess and is not
            // kept.
            if (Event.State == wsNormal && Event.Frame && !maximizePending_) normal_ = *Event.Frame;
        }
    }
    return Step;
}

TWindowStep TFormPlacement::Changed(const TWindowEvent& Event) {
    // Reaching a non-normal state ends a pending maximize and drops any normal frame still
    // settling.
    if (Event.State != wsNormal) {
        leftNormal_ = true;
        maximizePending_ = false;
        normalSeenAt_.reset();
        return {};
    }
    const bool Back = leftNormal_;
    leftNormal_ = false;
    // A restore the user drags keeps the place it is dragged to.
    if (Back && !Event.Dragging && system_->PutsBackNormalBounds && Event.Frame &&
        *Event.Frame != normal_)
        return {normal_, false, std::nullopt};
    // A window still to be maximized is being placed: unless the user drags
    // it, its frame is the window manager's guess.
    if (maximizePending_ && !Event.Dragging) return {};
    // With a NormalTime of zero, the frame is taken at once.
    if (system_->NormalTime.count() == 0) {
        if (Event.Frame) normal_ = *Event.Frame;
        return {};
    }
    normalSeenAt_ = Event.At;
    return {std::nullopt, false, Event.At + system_->NormalTime};
}

void TFormPlacement::Hidden(const TBounds& Frame, TWindowState State) {
    // On ignores events until the next Show, which plans from this frame and state.
    bounds_ = Frame;
    state_ = State;
    shown_ = false;
}
