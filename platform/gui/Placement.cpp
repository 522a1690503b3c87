#include "korvel/gui/Placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

bool Overlaps(const TBounds& A, const TBounds& B) {
    // 64-bit sums: a malformed bound may sit near the ends of int.
    auto Right = [](const TBounds& R) { return int64_t{R.Left} + R.Width; };
    auto Bottom = [](const TBounds& R) { return int64_t{R.Top} + R.Height; };
    return A.Left < Right(B) && B.Left < Right(A) && A.Top < Bottom(B) && B.Top < Bottom(A);
}

// How far apart two rectangles lie along one axis; 0 when they overlap on it.
int64_t Gap(int64_t Start1, int64_t Length1, int64_t Start2, int64_t Length2) {
    if (Start1 + Length1 <= Start2) return Start2 - (Start1 + Length1);
    if (Start2 + Length2 <= Start1) return Start1 - (Start2 + Length2);
    return 0;
}

int64_t Distance(const TBounds& A, const TBounds& B) {
    int64_t X = Gap(A.Left, A.Width, B.Left, B.Width);
    int64_t Y = Gap(A.Top, A.Height, B.Top, B.Height);
    return X * X + Y * Y;
}

// Start within [Low, Low + Room - Length], or Low when Length exceeds Room.
int Fit(int Start, int Length, int Low, int Room) {
    return static_cast<int>(std::clamp<int64_t>(Start, Low, Low + std::max(0, Room - Length)));
}

}  // namespace

TBounds PlaceFrame(TBounds Frame, int MinWidth, int MinHeight, std::span<const TBounds> Screens) {
    Frame.Width = std::max(Frame.Width, MinWidth);
    Frame.Height = std::max(Frame.Height, MinHeight);
    if (Screens.empty()) return Frame;
    if (std::any_of(Screens.begin(), Screens.end(),
                    [&](const TBounds& S) { return Overlaps(Frame, S); }))
        return Frame;

    const TBounds* Nearest = &Screens.front();
    int64_t Best = std::numeric_limits<int64_t>::max();
    for (const TBounds& S : Screens) {
        int64_t D = Distance(Frame, S);
        if (D < Best) Best = D, Nearest = &S;
    }
    Frame.Left = Fit(Frame.Left, Frame.Width, Nearest->Left, Nearest->Width);
    Frame.Top = Fit(Frame.Top, Frame.Height, Nearest->Top, Nearest->Height);
    return Frame;
}
