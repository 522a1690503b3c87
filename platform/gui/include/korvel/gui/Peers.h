// Peers: what a window-system backend provides for the layer's forms and
// controls. The model objects hold every property; a peer shows them and,
// for what the user changes (a window's bounds and state, a field's text),
// answers with the live value.
#pragma once

#include "korvel/gui/Graphics.h"
#include "korvel/platform/Text.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // A property of the model changed: show the model's present values.
    virtual void PropertiesChanged() = 0;
};

class TEditPeer : public TControlPeer {
public:
    // The text the field holds now, in code page 932.
    virtual Text CurrentText() = 0;
    // Replaces what the field holds.
    virtual void ShowText(const Text& Value) = 0;
};

class TFormPeer : public TControlPeer {
public:
    // The outer frame as the window manager draws it, in screen pixels.
    virtual TBounds FrameBounds() = 0;
    // Moves and sizes the outer frame at once.
    virtual void SetFrameBounds(const TBounds& Bounds) = 0;
    virtual TWindowState WindowState() = 0;
    virtual void SetWindowState(TWindowState State) = 0;
};
