#include "korvel/gui/FrameSettling.h"

#include <algorithm>

TBounds OuterFrame(const TBounds& Client, const TMargins& M) {
    return {Client.Left - M.Left, Client.Top - M.Top, Client.Width + M.Left + M.Right,
            Client.Height + M.Top + M.Bottom};
}

TBounds ClientArea(const TBounds& Frame, const TMargins& M) {
    // A client area needs at least a pixel; the frame then grows beyond Frame.
    return {Frame.Left + M.Left, Frame.Top + M.Top, std::max(1, Frame.Width - M.Left - M.Right),
            std::max(1, Frame.Height - M.Top - M.Bottom)};
}

TBounds TFrameSettling::Place(const TBounds& Intended, const TMargins& Margins) {
    intended_ = Intended;
    placedWith_ = Margins;
    userMoved_ = false;
    corrections_ = 0;
    before_ = requested_;
    requested_ = ClientArea(Intended, Margins);
    return requested_;
}

std::optional<TBounds> TFrameSettling::Observe(const TBounds& Client, const TMargins& Real,
                                               bool Framed, bool Normal) {
    // Before the window manager has framed the window there are no real
    // margins yet, only those the window has without a frame.
    if (userMoved_ || !Framed) return std::nullopt;
    // The first look at the framed window: whatever the window manager did to
    // it is part of framing it.
    const bool First = !framed_;
    framed_ = true;
    // A look may come before the window manager has handled the last request,
    // or between the move and the resize it makes of it.
    auto SamePlace = [&](const TBounds& B) { return Client.Left == B.Left && Client.Top == B.Top; };
    auto SameSize = [&](const TBounds& B) {
        return Client.Width == B.Width && Client.Height == B.Height;
    };
    const bool Ours = First || ((SamePlace(requested_) || SamePlace(before_)) &&
                                (SameSize(requested_) || SameSize(before_)));
    const bool NewMargins = Real != placedWith_;
    if (!Ours && !NewMargins) {
        if (OuterFrame(Client, placedWith_) != intended_) userMoved_ = true;
        return std::nullopt;
    }
    // A maximized window keeps its place; the margins it was placed with stay
    // those its bounds are reported with.
    if (!Normal) return std::nullopt;
    // Asked once for each new set of margins: a window manager that keeps
    // the window elsewhere (a tiling one) is not fought.
    if (!First && !NewMargins) return std::nullopt;
    placedWith_ = Real;
    const TBounds Wanted = ClientArea(intended_, Real);
    if (Client == Wanted || corrections_ >= MaxCorrections) return std::nullopt;
    ++corrections_;
    before_ = Client;
    requested_ = Wanted;
    return Wanted;
}
