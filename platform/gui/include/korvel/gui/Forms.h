// Forms: TForm, a top-level window with a caption, a font, bounds, a window
// state and the show and close-query events, held as a plain object so that
// its logic runs without a display.
#pragma once

#include <functional>

#include "korvel/gui/Controls.h"
#include "korvel/gui/Graphics.h"
#include "korvel/gui/Peers.h"
#include "korvel/platform/Component.h"
#include "korvel/platform/Text.h"

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TCloseQueryEvent = std::function<void(TComponent* Sender, bool& CanClose)>;

class TForm : public TComponent {
public:
    // The window's own properties as its form definition states them.
    struct TDefinition {
        TBounds Bounds;
        Text Caption;
        TColor Color = clBtnFace;
        TFont Font;
        int PixelsPerInch = 96;
        int TextHeight = 12;
        TSizeConstraints Constraints;
    };

    explicit TForm(TComponent* Owner);
    TForm(TComponent* Owner, const TDefinition& Definition);
    ~TForm() override;

    // The outer frame, in screen pixels. Each write moves or sizes the window
    // at once; while it is shown, a read gives what the window manager has.
    int Left() { return BoundsRect().Left; }
    int Top() { return BoundsRect().Top; }
    int Width() { return BoundsRect().Width; }
    int Height() { return BoundsRect().Height; }
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    TBounds BoundsRect();
    void SetBoundsRect(const TBounds& Bounds);

    TWindowState WindowState();
    void SetWindowState(TWindowState Value);

    const Text& Caption() const noexcept { return caption_; }
    void SetCaption(const Text& Value);
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor Value);
    const TFont& Font() const noexcept { return font_; }
    void SetFont(const TFont& Value);

    // The pixel density the designed sizes were made for.
    int PixelsPerInch() const noexcept { return pixelsPerInch_; }
    int TextHeight() const noexcept { return textHeight_; }

    // The smallest and largest frame the window may have, at its first show
    // and while the user sizes it, in designed pixels (scaled as the form's
    // size is); none by default.
    const TSizeConstraints& Constraints() const noexcept { return constraints_; }
    void SetConstraints(const TSizeConstraints& Value);

    TNotifyEvent OnShow;
    TCloseQueryEvent OnCloseQuery;

    // For the backend: the window is about to be shown. Runs OnShow;
    // whatever it raises reaches the caller.
    void DoShow();
    // For the backend: the window was asked to close. Runs OnCloseQuery with
    // CanClose true and returns what it left; whatever it raises reaches the
    // caller, and the close must then not take place.
    bool CloseQuery();

    // For backends: the peer that shows this form, or null.
    void Attach(TFormPeer* Peer) noexcept { peer_ = Peer; }

private:
    void Changed();

    TFormPeer* peer_ = nullptr;
    TBounds bounds_;
    TWindowState windowState_ = wsNormal;
    Text caption_;
    TColor color_ = clBtnFace;
    TFont font_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 12;
    TSizeConstraints constraints_;
};
