/*
 * Tests TFrameSettling, which places a window from its stored frame bounds and then, from each
 * later measurement of the client area and the decoration margins, decides whether to ask for one
 * more configure so that the frame ends up at those bounds. Place gives the first client area to
 * request, Observe takes each measurement in turn and returns a new request or nothing, and Frame
 * turns a client area back into the frame to report. The scenarios play scripted sequences of
 * measurements through one object and check every request and the final report.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "korvel/gui/FrameSettling.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B);

namespace {

const TBounds Stored{300, 200, 500, 400};
const TMargins None{};
const TMargins Decoration{4, 30, 4, 4};  // a title bar and thin borders
// With margins {4, 30, 4, 4} on {300, 200, 500, 400}, Inside is {304, 230, 492, 366}: left and top
// move in by their margins, and width and height lose both sides.
const TBounds Inside = ClientArea(Stored, Decoration);

// One measurement and what it should make the window do.
struct Step {
    // The client bounds and margins measured at this look, whether the window is framed yet and
    // whether it is in the normal state, with the configure Observe should ask for, if any.
    TBounds Client;
    TMargins Real;
    bool Framed;
    bool Normal;
    std::optional<TBounds> Configure;
};

struct Scenario {
    std::string Name;
    TMargins Guess;  // the margins known before the map
    std::vector<Step> Steps;
    TBounds Client;    // the client area at the end
    TBounds Reported;  // the frame reported for it
    // Only the scenario where the user moves the window after settling expects this to be true.
    bool UserMoved = false;
};

TEST(FrameSettling, PutsTheFrameAtItsBoundsOnceTheRealMarginsAreKnown) {
    // A client position the user moves to once the window has settled.
    const TBounds Moved{40, 50, 600, 450};
    const Scenario Scenarios[] = {
        {"margins answered before the map: nothing to correct",
         Decoration,
         {{Inside, Decoration, true, true, std::nullopt}},
         Inside,
         Stored},
        {"no answer: placed without margins, placed again with the real ones",
         None,
         {{Stored, None, false, true, std::nullopt},  // not framed yet: no margins known
          {Stored, Decoration, true, true, Inside},
          {Stored, Decoration, true, true, std::nullopt},  // the request not yet handled
          {Inside, Decoration, true, true, std::nullopt}},
         Inside,
         Stored},
        {"a window manager that moves the window and sizes it one after the other",
         None,
         {{Stored, Decoration, true, true, Inside},
          {{Inside.Left, Inside.Top, Stored.Width, Stored.Height},
           Decoration,
           true,
           true,
           std::nullopt},
          {Inside, Decoration, true, true, std::nullopt}},
         Inside,
         Stored},
        {"margins published in steps, first all zero",
         None,
         {{Stored, None, true, true, std::nullopt},
          {Stored, Decoration, true, true, Inside},
          {Inside, Decoration, true, true, std::nullopt}},
         Inside,
         Stored},
        {"a window manager that put the frame where the client was asked to be",
         None,
         {{Inside, Decoration, true, true, std::nullopt}},
         Inside,
         Stored},
        {"a window manager that moved the window as it framed it",
         Decoration,
         {{{10, 10, 492, 366}, Decoration, true, true, Inside},
          {Inside, Decoration, true, true, std::nullopt}},
         Inside,
         Stored},
        {"moved by the user once settled: kept, and margins that change later are not used",
         Decoration,
         {{Inside, Decoration, true, true, std::nullopt},
          {Moved, Decoration, true, true, std::nullopt},
          {Moved, {1, 1, 1, 1}, true, true, std::nullopt}},
         Moved,
         OuterFrame(Moved, Decoration),
         true},
        {"maximized: left alone, reported with the margins placed with",
         None,
         {{{0, 0, 1280, 1024}, Decoration, true, false, std::nullopt}},
         {0, 0, 1280, 1024},
         {0, 0, 1280, 1024}},
        {"a tiling window manager that sizes the window itself is not fought",
         None,
         {{{0, 0, 1280, 1024}, None, true, true, Stored},
          {{0, 0, 1280, 1024}, None, true, true, std::nullopt},
          {{0, 0, 1280, 1024}, None, true, true, std::nullopt}},
         {0, 0, 1280, 1024},
         {0, 0, 1280, 1024}},
    };
    for (const Scenario& S : Scenarios) {
        SCOPED_TRACE(S.Name);
        TFrameSettling Settling;
        // Place first asks for the stored frame less the guessed margins; with no guess, that is
        // Stored itself.
        const TBounds First = Settling.Place(Stored, S.Guess);
        EXPECT_EQ(First, ClientArea(Stored, S.Guess));
        for (size_t I = 0; I < S.Steps.size(); ++I) {
            const Step& T = S.Steps[I];
            // Each look is compared with its own Configure, so an extra or missing request fails
            // with its step number.
            EXPECT_EQ(Settling.Observe(T.Client, T.Real, T.Framed, T.Normal), T.Configure)
                << "step " << I;
        }
        // Frame adds back the margins the placement settled with, so Inside reports Stored, while
        // a window placed without margins reports its client area unchanged.
        EXPECT_EQ(Settling.Frame(S.Client), S.Reported);
        EXPECT_EQ(Settling.UserMoved(), S.UserMoved);
    }
}

TEST(FrameSettling, AWindowManagerThatKeepsRefusingIsAskedOnlyAFewTimes) {
    TFrameSettling Settling;
    Settling.Place(Stored, None);
    int Asked = 0;
    // Margins that change at every look, and a client that never moves.
    for (int I = 1; I <= 20; ++I)
        if (Settling.Observe(Stored, {I, I, I, I}, true, true)) ++Asked;
    // Margins that differ at every look keep moving the wanted client area, so at least one
    // request but no more than four in twenty looks shows that the asking stops.
    EXPECT_GT(Asked, 0);
    EXPECT_LE(Asked, 4);
}

TEST(FrameSettling, PlacingAgainStartsOverAfterAMove) {
    TFrameSettling Settling;
    Settling.Place(Stored, Decoration);
    Settling.Observe(Inside, Decoration, true, true);
    Settling.Observe({0, 0, 300, 300}, Decoration, true, true);
    ASSERT_TRUE(Settling.UserMoved());
    const TBounds Again{10, 20, 400, 300};
    // Placing again clears UserMoved and returns the new bounds less the margins, just as a first
    // Place would.
    EXPECT_EQ(Settling.Place(Again, Decoration), ClientArea(Again, Decoration));
    EXPECT_FALSE(Settling.UserMoved());
    EXPECT_EQ(Settling.Frame(ClientArea(Again, Decoration)), Again);
}

TEST(FrameSettling, AClientAreaKeepsAtLeastAPixel) {
    // Width 5 - 8 and height 5 - 34 both fall below one and are raised to one, while the position
    // still moves in by the left and top margins.
    EXPECT_EQ(ClientArea({0, 0, 5, 5}, Decoration), (TBounds{4, 30, 1, 1}));
    EXPECT_EQ(OuterFrame({4, 30, 492, 366}, Decoration), (TBounds{0, 0, 500, 400}));
}

}  // namespace
