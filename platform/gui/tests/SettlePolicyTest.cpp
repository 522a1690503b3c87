// The looks at a window while a window manager frames it, as each desktop
// answers them: a row per desktop and way of starting, each look with what
// the policy should make the window do.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "korvel/gui/SettlePolicy.h"
#include "korvel/gui/WindowSystems.h"

std::ostream& operator<<(std::ostream& Out, const TBounds& B);

std::ostream& operator<<(std::ostream& Out, const TSettleStep& S) {
    Out << "{configure ";
    if (S.Configure)
        Out << *S.Configure;
    else
        Out << "none";
    return Out << (S.Maximize ? ", maximize" : "") << (S.Done ? ", done" : "") << "}";
}

namespace {

using std::chrono::milliseconds;

const TBounds Stored{300, 200, 500, 400};
const TMargins None{};
const TMargins Openbox{1, 22, 1, 4};
const TMargins Kwin{5, 29, 5, 5};
const TMargins Mutter{10, 37, 10, 10};  // with the invisible borders it draws for resizing
const TBounds InOpenbox = ClientArea(Stored, Openbox);
const TBounds InKwin = ClientArea(Stored, Kwin);
const TBounds InMutter = ClientArea(Stored, Mutter);
const TBounds Screen{0, 0, 1280, 1024};

// A look at a mapped window in the normal state, in the window manager's
// state and in the toolkit's.
TLook Framed(const TBounds& Client, const TMargins& M) {
    return {Client, M, true, true, true};
}

TLook Unframed(const TBounds& Client, const TMargins& M = None) {
    return {Client, M, false, true, true};
}

// A window whose frame is measured through the window manager's frame
// window: framed once that holds it (Frame is the frame window's outer edge).
TLook InFrameWindow(const TBounds& Client, const TBounds& Frame) {
    const TMargins M{Client.Left - Frame.Left, Client.Top - Frame.Top,
                     Frame.Left + Frame.Width - (Client.Left + Client.Width),
                     Frame.Top + Frame.Height - (Client.Top + Client.Height)};
    return {Client, M, HoldsWindow(M), true, true};
}

struct Look {
    int At;                     // milliseconds after the map
    std::optional<TLook> Seen;  // nothing: the window could not be measured
    TSettleStep Expected;
};

struct Row {
    std::string Desktop;
    TMargins Announced;  // the margins known before the map
    bool MaximizeOnceFramed;
    std::vector<Look> Looks;
};

const TSettleStep Nothing{};
const TSettleStep Done{std::nullopt, false, true};
const TSettleStep Maximize{std::nullopt, true, false};

TSettleStep Configure(const TBounds& Client) {
    return {Client, false, false};
}

TEST(SettlePolicy, FollowsEachDesktopUntilTheFrameHasSettled) {
    const Row Rows[] = {
        {"openbox: the extents answered before the map, framed where asked",
         Openbox,
         false,
         {{0, Unframed(InOpenbox), Nothing},
          {20, Framed(InOpenbox, Openbox), Nothing},
          {900, Framed(InOpenbox, Openbox), Nothing},
          {1030, Framed(InOpenbox, Openbox), Done},
          {1100, Framed(InOpenbox, Openbox), Nothing}}},  // looks after the end do nothing
        {"fluxbox: the request never answered, the frame placed again once measured",
         None,
         false,
         {{0, Unframed(Stored), Nothing},
          {30, Framed(Stored, Openbox), Configure(InOpenbox)},
          {40, Framed(Stored, Openbox), Nothing},  // the request not yet handled
          {80, Framed(InOpenbox, Openbox), Nothing},
          {1040, Framed(InOpenbox, Openbox), Done}}},
        {"KWin: its frame window made 1 by 1 first holds nothing yet",
         Kwin,
         false,
         {{0, InFrameWindow(InKwin, {0, 0, 1, 1}), Nothing},
          {15, InFrameWindow(InKwin, Stored), Nothing},
          {1016, InFrameWindow(InKwin, Stored), Done}}},
        {"mutter: moves the window as it frames it, then takes it back",
         Mutter,
         false,
         {{0, Unframed(InMutter), Nothing},
          {10, Framed({10, 10, InMutter.Width, InMutter.Height}, Mutter), Configure(InMutter)},
          {40, Framed(InMutter, Mutter), Nothing},
          {1011, Framed(InMutter, Mutter), Done}}},
        {"xfwm4: the extents published in steps, first all zero",
         None,
         false,
         {{10, Framed(Stored, None), Nothing},
          {20, Framed(Stored, Openbox), Configure(InOpenbox)},
          {50, Framed(InOpenbox, Openbox), Nothing},
          {1011, Framed(InOpenbox, Openbox), Done}}},
        {"a tiling window manager: asked once, then its tile is kept",
         Openbox,
         false,
         {{10, Framed(Screen, Openbox), Configure(InOpenbox)},
          {40, Framed(Screen, Openbox), Nothing},
          {1011, Framed(Screen, Openbox), Done}}},
        {"openbox: the user drags the window before it settles",
         Openbox,
         false,
         {{20, Framed(InOpenbox, Openbox), Nothing},
          {300, Framed({40, 50, InOpenbox.Width, InOpenbox.Height}, Openbox), Done}}},
        {"openbox, stored maximized: maximized once the frame is where it returns to",
         Openbox,
         true,
         {{0, Unframed(InOpenbox), Nothing},
          {20, Framed(InOpenbox, Openbox), Maximize},
          // The toolkit has it maximized, the window manager not yet.
          {25, TLook{InOpenbox, Openbox, true, true, false}, Nothing},
          {60, TLook{Screen, Openbox, true, false, false}, Done}}},
        {"mutter, stored maximized: its borders go before its state says maximized",
         Mutter,
         true,
         {{10, Framed(InMutter, Mutter), Maximize},
          // Qt and the window manager both still say normal: no frame to correct.
          {30, Framed(Screen, None), Nothing},
          {50, TLook{Screen, None, true, false, false}, Done}}},
        {"fluxbox, stored maximized: placed again first, maximized once exact",
         None,
         true,
         {{30, Framed(Stored, Openbox), Configure(InOpenbox)},
          {60, Framed(InOpenbox, Openbox), Maximize},
          {90, TLook{Screen, Openbox, true, false, false}, Done}}},
        {"no window manager, stored maximized: maximized after a moment, given up later",
         None,
         true,
         {{0, Unframed(Stored), Nothing},
          {450, Unframed(Stored), Nothing},
          {550, Unframed(Stored), Maximize},
          {9000, std::nullopt, Nothing},
          {10050, Unframed(Stored), Done}}},
        {"a tiling window manager, stored maximized: maximized after a moment",
         Openbox,
         true,
         {{20, Framed(Screen, Openbox), Configure(InOpenbox)},
          {60, Framed(Screen, Openbox), Nothing},
          {560, Framed(Screen, Openbox), Maximize},
          {600, TLook{Screen, Openbox, true, false, false}, Done}}},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Desktop);
        TSettlePolicy Policy;
        Policy.Frame().Place(Stored, R.Announced);
        Policy.Begin(R.MaximizeOnceFramed);
        EXPECT_EQ(Policy.MaximizePending(), R.MaximizeOnceFramed);
        for (const Look& L : R.Looks)
            EXPECT_EQ(Policy.Look(L.Seen, milliseconds(L.At)), L.Expected) << "at " << L.At;
        EXPECT_FALSE(Policy.MaximizePending());
    }
}

TEST(SettlePolicy, AStateTheFormSetsReplacesTheStoredOne) {
    TSettlePolicy Policy;
    Policy.Frame().Place(Stored, Openbox);
    Policy.Begin(true);
    Policy.StateSet();
    EXPECT_FALSE(Policy.MaximizePending());
    EXPECT_EQ(Policy.Look(Framed(InOpenbox, Openbox), milliseconds(20)), Nothing);
    EXPECT_EQ(Policy.Look(Framed(InOpenbox, Openbox), milliseconds(600)), Nothing);
}

TEST(WindowSystems, FluxboxIsNotAskedAndKwinsFirstFrameHoldsNothing) {
    EXPECT_FALSE(AnswersFrameRequest("Fluxbox"));
    for (const char* Name : {"Openbox", "KWin", "Mutter (Muffin)", "Xfwm4", "IceWM", ""})
        EXPECT_TRUE(AnswersFrameRequest(Name)) << Name;

    EXPECT_TRUE(HoldsWindow({0, 0, 0, 0}));
    EXPECT_TRUE(HoldsWindow(Kwin));
    EXPECT_FALSE(HoldsWindow({300, 200, -299, -199}));
}

}  // namespace
