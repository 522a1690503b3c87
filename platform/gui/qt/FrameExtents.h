// FrameExtents: how wide the window manager's frame around a window is: asked
// before the window is first mapped, so that a window can be given the outer
// bounds it should have from its first appearance, and measured once it is
// framed. Everything here is in the X server's pixels, never Qt's scaled ones.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <memory>
#include <optional>

#include "korvel/gui/SettlePolicy.h"

namespace frameextents {

// The X window manager's answer to the request for the extents of the frame
// it will draw around a window not yet mapped (_NET_REQUEST_FRAME_EXTENTS).
// The request goes out when this is made, as soon as the window exists, on a
// thread of its own, and the answer is taken just before the first map:
// meanwhile the window manager answers while the program builds its widgets,
// instead of holding the map.
class TExtentsRequest {
public:
    // Nothing asked: Answer gives nothing.
    TExtentsRequest();
    // Asks for Window's extents.
    explicit TExtentsRequest(unsigned long Window);
    TExtentsRequest(TExtentsRequest&&) noexcept;
    TExtentsRequest& operator=(TExtentsRequest&&) noexcept;
    ~TExtentsRequest();

    // The extents, waiting for them at most a moment after the request went
    // out. Nothing when the display is not X11, no window manager supports
    // the request, or none answers in time; zero margins when the window
    // manager draws no frame. Asked once: a second call gives nothing.
    std::optional<QMargins> Answer();

private:
    struct Asked;
    std::unique_ptr<Asked> asked_;
};

// Measures Window on Qt's connection, as the server has it now. The frame
// window is the window manager's top-level window that holds Window. Nothing
// when not on X11.
std::optional<TWindowFacts> Measure(unsigned long Window);

// Asks for Window's client area to be Client, on Qt's connection, so that it
// is ordered with Qt's own requests.
void Configure(unsigned long Window, const QRect& Client);

// Takes the resize increment and base size out of Window's size hints. Qt
// sets an increment of one of its scaled pixels, which at a fractional scale
// keeps the window manager from giving the window an exact size.
void AllowEverySize(unsigned long Window);

// Whether Message, a native event of type Type as Qt hands it to a native
// event filter, tells of a change to Window: its geometry, a property (its
// frame extents, its state), its parent or its mapping.
bool Concerns(const QByteArray& Type, void* Message, unsigned long Window);

// Whether the window is an X11 one whose frame this can measure.
bool Available();

}  // namespace frameextents
