// The looks at a window while a window manager frames it, as each desktop
// answered them: a row per desktop and way of starting, each look (recorded
// from the program under that window manager) with what the policy made the
// window do, which the end-to-end tests under the same desktops check.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "korvel/gui/SettlePolicy.h"
#include "korvel/gui/WindowSystems.h"

// Only declared; PlacementTest.cpp defines it, and the step printer below uses it for a
// configure's bounds.
std::ostream& operator<<(std::ostream& Out, const TBounds& B);

// Prints a step for failure messages as {configure bounds or none, then placed and done only when
// set}.
std::ostream& operator<<(std::ostream& Out, const TSettleStep& S) {
    Out << "{configure ";
    if (S.Configure)
        Out << *S.Configure;
    else
        Out << "none";
    return Out << (S.Placed ? ", placed" : "") << (S.Done ? ", done" : "") << "}";
}

namespace {

using std::chrono::milliseconds;

// The frame every non-recorded row starts from.
const TBounds Stored{300, 200, 500, 400};
const TMargins None{};
// Margins are {Left, Top, Right, Bottom}: openbox put the client of {300, 200, 500, 400} at {301,
// 220, 498, 375}, that is 300 + 1, 200 + 20, 500 − 1 − 1, 400 − 20 − 5.
const TMargins Openbox{1, 20, 1, 5};
const TMargins Mutter{10, 37, 10, 10};  // with the invisible borders it draws for resizing
// The client areas the non-recorded rows show for a window framed as intended; InMutter works out
// to {310, 237, 480, 353}.
const TBounds InOpenbox = ClientArea(Stored, Openbox);
const TBounds InMutter = ClientArea(Stored, Mutter);
// A tile or a maximized client: the whole monitor rather than the asked size.
const TBounds Screen{0, 0, 1280, 1024};

// A look at a mapped window in the normal state, in the window manager's
// state and in the toolkit's.
TLook Framed(const TBounds& Client, const TMargins& M) {
    // Framed and normal in both states; rows built from this are not recordings.
    return {Client, M, true, true, true};
}

TLook Unframed(const TBounds& Client, const TMargins& M = None) {
    // Not framed yet, without margins by default, as with no window manager.
    return {Client, M, false, true, true};
}

// One look as the policy receives it and the step it must answer.
struct Look {
    int At;                     // milliseconds after the map
    std::optional<TLook> Seen;  // nothing: the window could not be measured
    TSettleStep Expected;
};

// One desktop and way of starting, with its looks in arrival order.
struct Row {
    std::string Desktop;
    TBounds Intended;    // the frame as the show placed it
    TMargins Announced;  // the margins known before the map
    // Passed to Begin; in every row with true exactly one step carries Placed, and in none with
    // false.
    bool MaximizeOnceFramed;
    std::vector<Look> Looks;
};

// Four answers without a configure: nothing, settled, placed (then the maximize is asked), and
// both together.
const TSettleStep Nothing{};
const TSettleStep Done{std::nullopt, false, true};
const TSettleStep Placed{std::nullopt, true, false};
const TSettleStep PlacedAndDone{std::nullopt, true, true};

// Asks for the client at Client; in the rows this is the area inside the intended frame, so KWin's
// 41 px top turns {193, 126, 465, 350} into {193, 167, 465, 309}.
TSettleStep Configure(const TBounds& Client) {
    return {Client, false, false};
}

// Runs one row through a fresh policy: Place with the intended frame and announced margins, then
// Begin, then each look with its time since the map.
void Follow(const Row& R) {
    SCOPED_TRACE(R.Desktop);
    TSettlePolicy Policy;
    Policy.Frame().Place(R.Intended, R.Announced);
    Policy.Begin(R.MaximizeOnceFramed);
    for (const Look& L : R.Looks) {
        // A nullopt look stands for a window that could not be measured; the only such look
        // expects Nothing.
        const TSettleStep Step = Policy.Look(L.Seen, milliseconds(L.At));
        EXPECT_EQ(Step, L.Expected) << "at " << L.At;
        // As the window asks for the maximize at that word.
        if (Step.Placed) Policy.MaximizeAsked();
    }
}

// On the first framed look the policy compares the client with the intended frame's area under the
// margins seen: a mismatch answers with a Configure, and Placed waits for the client to match
// (fluxbox stored maximized: Configure at 15, Placed at 35 once the client reads {301, 220, 498,
// 376}). A match, as under xfwm4, IceWM, openbox and mutter, is Placed at once.
TEST(SettlePolicy, FollowsEachDesktopAsRecorded) {
    // No first-run row ends within its recording: Done needs a longer quiet stretch, as the next
    // test shows.
    const Row Rows[] = {
        {"openbox, first run",
         {193, 126, 465, 350},
         {1, 20, 1, 5},
         false,
         {{2, TLook{{194, 146, 463, 325}, {1, 20, 1, 5}, false, true, true}, Nothing},
          {15, TLook{{194, 146, 463, 325}, {1, 20, 1, 5}, false, true, true}, Nothing},
          {38, TLook{{194, 146, 463, 325}, {1, 20, 1, 5}, true, true, true}, Nothing},
          {39, TLook{{194, 146, 463, 325}, {1, 20, 1, 5}, true, true, true}, Nothing},
          {49, TLook{{194, 146, 463, 325}, {1, 20, 1, 5}, true, true, true}, Nothing}}},
        {"openbox, stored maximized",
         {300, 200, 500, 400},
         {1, 20, 1, 5},
         true,
         {{1, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, false, true, true}, Nothing},
          {2, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, false, true, true}, Nothing},
          {3, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, false, true, true}, Nothing},
          {4, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, false, true, true}, Nothing},
          {9, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, true, true, true}, Placed},
          {9, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, true, true, false}, Nothing},
          {10, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, true, true, false}, Nothing},
          {11, TLook{{301, 220, 498, 375}, {1, 20, 1, 5}, true, false, false}, Done}}},
        {"KWin, first run",
         {193, 126, 465, 350},
         {0, 0, 0, 0},
         false,
         {{14, TLook{{0, 0, 465, 350}, {0, 0, -464, -349}, false, true, true}, Nothing},
          {18, TLook{{193, 126, 465, 350}, {0, 41, 0, 0}, true, true, true},
           Configure({193, 167, 465, 309})},
          {21, TLook{{193, 126, 465, 350}, {0, 41, 0, 0}, true, true, true}, Nothing},
          {29, TLook{{193, 167, 465, 309}, {0, 41, 0, 0}, true, true, true}, Nothing},
          {66, TLook{{193, 167, 465, 309}, {0, 41, 0, 0}, true, true, true}, Nothing}}},
        {"KWin, stored maximized",
         {300, 200, 500, 400},
         {0, 0, 0, 0},
         true,
         {{0, TLook{{0, 0, 640, 480}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {0, TLook{{0, 0, 640, 480}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {1, TLook{{0, 0, 640, 480}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {1, TLook{{300, 200, 500, 400}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {1, TLook{{0, 0, 500, 400}, {0, 0, -499, -399}, false, true, true}, Nothing},
          {5, TLook{{0, 0, 500, 400}, {0, 0, -499, -399}, false, true, true}, Nothing},
          {6, TLook{{0, 0, 500, 400}, {0, 41, 0, 0}, true, true, true},
           Configure({300, 241, 500, 359})},
          {7, TLook{{0, 0, 500, 400}, {0, 41, 0, 0}, true, true, true}, Nothing},
          {7, TLook{{0, 0, 500, 400}, {0, 41, 0, 0}, true, true, true}, Nothing},
          {9, TLook{{300, 200, 500, 400}, {0, 41, 0, 0}, true, true, true}, PlacedAndDone}}},
        {"mutter, first run",
         {193, 126, 465, 350},
         {0, 37, 0, 0},
         false,
         {{2, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {4, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {5, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {6, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {9, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {9, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {10, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {15, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {17, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, true, true, true}, Nothing},
          {21, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, true, true, true}, Nothing},
          {50, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, true, true, true}, Nothing},
          {99, TLook{{193, 163, 465, 313}, {0, 37, 0, 0}, true, true, true}, Nothing}}},
        {"mutter, stored maximized",
         {300, 200, 500, 400},
         {0, 37, 0, 0},
         true,
         {{1, TLook{{0, 0, 640, 480}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {1, TLook{{0, 0, 640, 480}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {28, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {28, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {29, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {35, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, false, true, true}, Nothing},
          {39, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, true, true, true}, Placed},
          {50, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, true, true, false}, Nothing},
          {53, TLook{{300, 237, 500, 363}, {0, 37, 0, 0}, true, true, false}, Nothing},
          {93, TLook{{0, 37, 1280, 987}, {0, 37, 0, 0}, true, false, false}, Done}}},
        {"xfwm4, first run",
         {193, 126, 465, 350},
         {5, 29, 5, 5},
         false,
         {{30, TLook{{198, 155, 455, 316}, {5, 29, 5, 5}, true, true, true}, Nothing},
          {36, TLook{{198, 155, 455, 316}, {5, 29, 5, 5}, true, true, true}, Nothing},
          {38, TLook{{198, 155, 455, 316}, {5, 29, 5, 5}, true, true, true}, Nothing}}},
        {"xfwm4, stored maximized",
         {300, 200, 500, 400},
         {5, 29, 5, 5},
         true,
         {{6, TLook{{305, 229, 490, 366}, {5, 29, 5, 5}, true, true, true}, Placed},
          {28, TLook{{0, 24, 1280, 1000}, {0, 24, 0, 0}, true, false, false}, Done}}},
        {"fluxbox, first run",
         {193, 126, 465, 350},
         {0, 0, 0, 0},
         false,
         {{1, TLook{{0, 0, 640, 480}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {3, TLook{{0, 0, 640, 480}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {6, TLook{{193, 126, 465, 350}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {8, TLook{{193, 126, 465, 350}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {16, TLook{{193, 126, 465, 350}, {1, 20, 1, 4}, true, true, true},
           Configure({194, 146, 463, 326})},
          {17, TLook{{193, 126, 465, 350}, {1, 20, 1, 4}, true, true, true}, Nothing},
          {31, TLook{{194, 146, 463, 326}, {1, 20, 1, 4}, true, true, true}, Nothing},
          {36, TLook{{194, 146, 463, 326}, {1, 20, 1, 4}, true, true, true}, Nothing},
          {38, TLook{{194, 146, 463, 326}, {1, 20, 1, 4}, true, true, true}, Nothing},
          {53, TLook{{194, 146, 463, 326}, {1, 20, 1, 4}, true, true, true}, Nothing}}},
        {"fluxbox, stored maximized",
         {300, 200, 500, 400},
         {0, 0, 0, 0},
         true,
         {{1, TLook{{300, 200, 500, 400}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {2, TLook{{300, 200, 500, 400}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {7, TLook{{300, 200, 500, 400}, {0, 0, 0, 0}, false, true, true}, Nothing},
          {10, TLook{{301, 201, 500, 400}, {2, 21, 0, 3}, false, true, true}, Nothing},
          {11, TLook{{300, 199, 500, 400}, {1, 20, 1, 4}, false, true, true}, Nothing},
          {12, TLook{{300, 199, 500, 400}, {1, 20, 1, 4}, false, true, true}, Nothing},
          {15, TLook{{300, 200, 500, 400}, {1, 20, 1, 4}, true, true, true},
           Configure({301, 220, 498, 376})},
          {35, TLook{{301, 220, 498, 376}, {1, 20, 1, 4}, true, true, true}, Placed},
          {35, TLook{{301, 220, 498, 376}, {1, 20, 1, 4}, true, true, false}, Nothing},
          {37, TLook{{301, 220, 498, 376}, {1, 20, 1, 4}, true, true, false}, Nothing},
          {39, TLook{{301, 220, 498, 376}, {1, 20, 1, 4}, true, true, false}, Nothing},
          {49, TLook{{0, 19, 1278, 376}, {0, 19, 0, 3}, true, false, false}, Done}}},
        {"IceWM, first run",
         {193, 126, 465, 350},
         {5, 24, 5, 5},
         false,
         {{3, TLook{{198, 150, 455, 321}, {5, 24, 5, 5}, true, true, true}, Nothing},
          {7, TLook{{198, 150, 455, 321}, {5, 24, 5, 5}, true, true, true}, Nothing}}},
        {"IceWM, stored maximized",
         {300, 200, 500, 400},
         {5, 24, 5, 5},
         true,
         {{4, TLook{{305, 224, 490, 371}, {5, 24, 5, 5}, true, true, true}, Placed},
          {9, TLook{{0, 19, 1280, 979}, {5, 24, 5, 5}, true, false, true}, Done}}},

    };
    // Most stored-maximized rows end in Done once the fourth flag turns false; IceWM's fifth is
    // still true then, and KWin's ends Placed and Done together while still normal.
    for (const Row& R : Rows) Follow(R);
}

// Where the recordings stop (the window closed), or what no desktop at hand
// does: the ends of the looks, a user's drag, a tiling window manager.
TEST(SettlePolicy, EndsOnceSettledMovedOrGivenUpOn) {
    // Done comes 1010 ms after the first framed look at 20 but not at 1020 (1000 ms); the tiling
    // row, framed at 10, is Done at 1011. A user's move to 40, 50 at the same size ends it at
    // once, with no configure back, and a whole-screen look after Placed is not corrected.
    const Row Rows[] = {
        {"settled a moment after it is framed; looks after the end do nothing",
         Stored,
         Openbox,
         false,
         {{20, Framed(InOpenbox, Openbox), Nothing},
          {1020, Framed(InOpenbox, Openbox), Nothing},
          {1030, Framed(InOpenbox, Openbox), Done},
          {1100, Framed(InOpenbox, Openbox), Nothing}}},
        {"a tiling window manager: asked once, then its tile is kept",
         Stored,
         Openbox,
         false,
         {{10, Framed(Screen, Openbox), Configure(InOpenbox)},
          {40, Framed(Screen, Openbox), Nothing},
          {1011, Framed(Screen, Openbox), Done}}},
        {"the user drags the window before it settles",
         Stored,
         Openbox,
         false,
         {{20, Framed(InOpenbox, Openbox), Nothing},
          {300, Framed({40, 50, InOpenbox.Width, InOpenbox.Height}, Openbox), Done}}},
        {"stored maximized, borders gone before the state says maximized: not corrected",
         Stored,
         Mutter,
         true,
         {{10, Framed(InMutter, Mutter), Placed},
          {30, Framed(Screen, None), Nothing},
          {50, TLook{Screen, None, true, false, false}, Done}}},
        // The window is maximized once the wait for the word is over (the
        // placement's PlacedWait), and the word is still told at the end.
        {"stored maximized under a tiling window manager: never placed as asked",
         Stored,
         Openbox,
         true,
         {{20, Framed(Screen, Openbox), Configure(InOpenbox)},
          {60, Framed(Screen, Openbox), Nothing},
          {560, Framed(Screen, Openbox), Nothing},
          {600, TLook{Screen, Openbox, true, false, false}, PlacedAndDone}}},
        {"no window manager, stored maximized: never framed, given up later",
         Stored,
         None,
         true,
         {{0, Unframed(Stored), Nothing},
          {450, Unframed(Stored), Nothing},
          {550, Unframed(Stored), Nothing},
          {9000, std::nullopt, Nothing},
          {10050, Unframed(Stored), PlacedAndDone}}},
    };
    // The unmanaged row is never framed: the unmeasured look at 9000 changes nothing, and at 10050
    // the policy gives up with Placed and Done together, so the maximize is still asked.
    for (const Row& R : Rows) Follow(R);
}

// The word is told once, and only where it is wanted.
TEST(SettlePolicy, TellsThatTheWindowIsPlacedOnceWhereAsked) {
    // Begin's flag alone decides Placed on the first framed look; the look at 30 never repeats it,
    // and at 1030 both end as plain Done.
    for (const bool Wanted : {false, true}) {
        TSettlePolicy Policy;
        Policy.Frame().Place(Stored, Openbox);
        Policy.Begin(Wanted);
        EXPECT_EQ(Policy.Look(Framed(InOpenbox, Openbox), milliseconds(20)).Placed, Wanted)
            << Wanted;
        EXPECT_FALSE(Policy.Look(Framed(InOpenbox, Openbox), milliseconds(30)).Placed) << Wanted;
        EXPECT_EQ(Policy.Look(Framed(InOpenbox, Openbox), milliseconds(1030)), Done) << Wanted;
    }
}

// What the X server told of the window, as recorded, and the look it gives.
TEST(SettlePolicy, LooksAtTheFrameTheWindowManagerPublishedOrTheOneThatHoldsTheWindow) {
    // Facts hold the client, published extents, a frame window and two flags that the case names
    // read as mapped and maximized.
    struct Case {
        const char* Name;
        TWindowFacts Facts;
        TMargins Margins;
        bool Framed;
        bool Normal;
    };
    const TBounds KwinClient{193, 126, 465, 350};
    // Published extents become the margins as they are. Otherwise the frame window gives them:
    // KWin's {193, 85, 465, 391} around the client yields a top of 126 − 85 = 41, and its 1 by 1
    // frame yields right and bottom of 1 − 465 = −464 and 1 − 350 = −349, which is not framed.
    // Before the map, or with no frame known, the look is not framed either.
    const Case Cases[] = {
        {"openbox, extents answered before the map",
         {{194, 146, 463, 325}, TMargins{1, 20, 1, 5}, std::nullopt, false, false},
         {1, 20, 1, 5},
         false,
         true},
        {"openbox, mapped",
         {{194, 146, 463, 325}, TMargins{1, 20, 1, 5}, std::nullopt, true, false},
         {1, 20, 1, 5},
         true,
         true},
        {"KWin, its frame window still 1 by 1",
         {{0, 0, 465, 350}, std::nullopt, TBounds{0, 0, 1, 1}, true, false},
         {0, 0, -464, -349},
         false,
         true},
        {"KWin, its frame window around the window",
         {KwinClient, std::nullopt, TBounds{193, 85, 465, 391}, true, false},
         {0, 41, 0, 0},
         true,
         true},
        {"no window manager",
         {KwinClient, std::nullopt, std::nullopt, true, false},
         {},
         false,
         true},
        {"xfwm4, maximized",
         {{0, 24, 1280, 1000}, TMargins{0, 24, 0, 0}, std::nullopt, true, true},
         {0, 24, 0, 0},
         true,
         false},
    };
    for (const Case& C : Cases) {
        // LookAt is called with true in every case; the client must pass through unchanged.
        const TLook L = LookAt(C.Facts, true);
        EXPECT_EQ(L.Client, C.Facts.Client) << C.Name;
        EXPECT_EQ(L.Margins, C.Margins) << C.Name;
        EXPECT_EQ(L.Framed, C.Framed) << C.Name;
        EXPECT_EQ(L.Normal, C.Normal) << C.Name;
    }
}

}  // namespace
