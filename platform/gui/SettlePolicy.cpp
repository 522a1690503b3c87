#include "korvel/gui/SettlePolicy.h"

TLook LookAt(const TWindowFacts& Facts, bool Toolkit) {
    TLook L{Facts.Client, {}, false, !Facts.OtherThanNormal, Toolkit};
    if (Facts.Published) {
        L.Margins = *Facts.Published;
        L.Framed = Facts.Viewable;
    } else if (const auto& F = Facts.FrameWindow) {
        const TBounds& C = Facts.Client;
        L.Margins = {C.Left - F->Left, C.Top - F->Top, F->Left + F->Width - (C.Left + C.Width),
                     F->Top + F->Height - (C.Top + C.Height)};
        L.Framed = Facts.Viewable && HoldsWindow(L.Margins);
    }
    return L;
}

void TSettlePolicy::Begin(bool TellPlaced) {
    active_ = true;
    tellPlaced_ = TellPlaced;
    maximizing_ = false;
    framedAt_.reset();
}

TSettleStep TSettlePolicy::Look(const std::optional<TLook>& Seen,
                                std::chrono::milliseconds Elapsed) {
    TSettleStep Step;
    if (!active_) return Step;
    if (Seen) {
        // Between the request to maximize and the window manager's answer
        // the window is changing, not normal.
        if (!Seen->Normal) maximizing_ = false;
        const bool Normal = Seen->Normal && Seen->Toolkit && !maximizing_;
        Step.Configure = frame_.Observe(Seen->Client, Seen->Margins, Seen->Framed, Normal);
        if (Seen->Framed && !framedAt_) framedAt_ = Elapsed;
    }
    // Placed once the frame is at the bounds to return to, as the window
    // manager has it.
    const bool Exact = Seen && Seen->Framed && Seen->Margins == frame_.PlacedWith() &&
                       frame_.Frame(Seen->Client) == frame_.Intended();
    // Once maximized (by the user, or as stored) the window's normal bounds
    // are the window manager's to keep; what it does on the way back to them
    // is no frame to correct.
    if ((framedAt_ && Elapsed - *framedAt_ > timings_.SettleTime) ||
        Elapsed > timings_.FrameLimit || frame_.UserMoved() ||
        (Seen && Seen->Framed && !Seen->Normal)) {
        active_ = false;
        Step.Done = true;
    }
    if (tellPlaced_ && (Exact || Step.Done)) {
        tellPlaced_ = false;
        Step.Placed = true;
    }
    return Step;
}
