#include "korvel/gui/Reachable.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Rectangles in 64 bits: a malformed frame may sit near the ends of int.
struct TSpan {
    int64_t Start, End;  // [Start, End)
};

TSpan Horizontal(const TBounds& B) {
    return {B.Left, int64_t{B.Left} + B.Width};
}

TSpan Vertical(const TBounds& B) {
    return {B.Top, int64_t{B.Top} + B.Height};
}

int64_t Shared(TSpan A, TSpan B) {
    return std::max<int64_t>(0, std::min(A.End, B.End) - std::max(A.Start, B.Start));
}

int64_t SharedArea(const TBounds& A, const TBounds& B) {
    return Shared(Horizontal(A), Horizontal(B)) * Shared(Vertical(A), Vertical(B));
}

// How far apart two spans lie; 0 when they overlap.
int64_t Gap(TSpan A, TSpan B) {
    return std::max<int64_t>({0, B.Start - A.End, A.Start - B.End});
}

// Squared, in double: the squares of gaps near 2^32 overflow 64 bits.
double Distance(const TBounds& A, const TBounds& B) {
    const double X = static_cast<double>(Gap(Horizontal(A), Horizontal(B)));
    const double Y = static_cast<double>(Gap(Vertical(A), Vertical(B)));
    return X * X + Y * Y;
}

const TBounds& WorkArea(const TMonitor& M) {
    return M.Work.Width > 0 && M.Work.Height > 0 ? M.Work : M.Whole;
}

// The stretch of the title bar that must be reachable.
TBounds TitleGrab(const TBounds& Frame) {
    return {Frame.Left, Frame.Top, std::min(TitleGrabWidth, Frame.Width),
            std::min(TitleGrabHeight, Frame.Height)};
}

// Whether the work areas that hold the title bar's height hold, side by side,
// at least the stretch's width of it.
bool TitleReachable(const TBounds& Frame, std::span<const TMonitor> Monitors) {
    const TBounds Grab = TitleGrab(Frame);
    const TSpan Title = Horizontal(Frame), Rows = Vertical(Grab);
    std::vector<TSpan> Held;
    for (const TMonitor& M : Monitors) {
        const TSpan Across = Horizontal(WorkArea(M)), Down = Vertical(WorkArea(M));
        if (Down.Start <= Rows.Start && Rows.End <= Down.End && Shared(Title, Across) > 0)
            Held.push_back({std::max(Title.Start, Across.Start), std::min(Title.End, Across.End)});
    }
    // Mirrored monitors overlap: count what they share once.
    std::sort(Held.begin(), Held.end(), [](TSpan A, TSpan B) { return A.Start < B.Start; });
    int64_t Length = 0, Reached = std::numeric_limits<int64_t>::min();
    for (TSpan S : Held) {
        const int64_t From = std::max(S.Start, Reached);
        if (S.End > From) Length += S.End - From;
        Reached = std::max(Reached, S.End);
    }
    return Length >= Grab.Width;
}

// Start clamped to [Low, High]; Low wins when the range is empty.
int Clamped(int64_t Start, int64_t Low, int64_t High) {
    return static_cast<int>(std::max(Low, std::min(Start, High)));
}

// The frame's size within Area's, and whether it had to shrink to it.
std::pair<bool, bool> Fit(TBounds& Frame, const TBounds& Area) {
    const bool Narrowed = Frame.Width > Area.Width, Lowered = Frame.Height > Area.Height;
    Frame.Width = std::min(Frame.Width, Area.Width);
    Frame.Height = std::min(Frame.Height, Area.Height);
    return {Narrowed, Lowered};
}

}  // namespace

TBounds ReachableFrame(TBounds Frame, std::span<const TMonitor> Monitors) {
    if (Monitors.empty()) return Frame;

    const TMonitor* Most = nullptr;
    int64_t MostArea = 0;
    for (const TMonitor& M : Monitors)
        if (int64_t A = SharedArea(Frame, M.Whole); A > MostArea) MostArea = A, Most = &M;

    if (!Most) {
        // On a monitor that is gone: wholly onto the nearest one.
        const TMonitor* Nearest = &Monitors.front();
        double Best = std::numeric_limits<double>::infinity();
        for (const TMonitor& M : Monitors)
            if (double D = Distance(Frame, M.Whole); D < Best) Best = D, Nearest = &M;
        const TBounds& Work = WorkArea(*Nearest);
        Fit(Frame, Work);
        Frame.Left = Clamped(Frame.Left, Work.Left, int64_t{Work.Left} + Work.Width - Frame.Width);
        Frame.Top = Clamped(Frame.Top, Work.Top, int64_t{Work.Top} + Work.Height - Frame.Height);
        return Frame;
    }

    if (TitleReachable(Frame, Monitors)) return Frame;

    // The least move that brings the title bar's stretch into the work area;
    // a frame that had to shrink to it sits wholly inside it that way.
    const TBounds& Work = WorkArea(*Most);
    const auto [Narrowed, Lowered] = Fit(Frame, Work);
    const TBounds Grab = TitleGrab(Frame);
    Frame.Left = Narrowed ? Work.Left
                          : Clamped(Frame.Left, int64_t{Work.Left} - (Frame.Width - Grab.Width),
                                    int64_t{Work.Left} + Work.Width - Grab.Width);
    Frame.Top = Lowered
                    ? Work.Top
                    : Clamped(Frame.Top, Work.Top, int64_t{Work.Top} + Work.Height - Grab.Height);
    return Frame;
}
