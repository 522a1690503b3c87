// Controls: the labels, panels and text fields that a form holds, as plain
// objects whose properties a window-system backend shows on screen.
#pragma once

#include <optional>

#include "korvel/gui/Graphics.h"
#include "korvel/gui/Peers.h"
#include "korvel/platform/Component.h"
#include "korvel/platform/Text.h"

class TForm;

// A visible part of a form, placed in the form's client area. Its owner is
// the form, which is also its parent. While a backend shows the control it
// attaches a peer, which the control tells of every change.
class TControl : public TComponent {
public:
    explicit TControl(TForm* Owner);
    ~TControl() override;

    TForm* Parent() const noexcept { return parent_; }

    // Position and size relative to the parent's client area, in pixels at
    // the parent's PixelsPerInch.
    const TBounds& BoundsRect() const noexcept { return bounds_; }
    void SetBoundsRect(const TBounds& Bounds);

    // The control's own font, or the parent's while ParentFont is true.
    // Setting a font clears ParentFont.
    const TFont& Font() const;
    void SetFont(const TFont& Font);
    bool ParentFont() const noexcept { return !font_; }
    void SetParentFont(bool Value);

    // Whether the control takes the keyboard focus with Tab (a text field
    // does unless told otherwise), and its place in that order: backends
    // create the controls in that order (CreationOrder, Captions.h) and the
    // first tab stop takes the focus when the window is shown.
    bool TabStop() const noexcept { return tabStop_; }
    void SetTabStop(bool Value);
    int TabOrder() const noexcept { return tabOrder_; }
    void SetTabOrder(int Value);

    // For backends: the peer that shows this control, or null.
    void Attach(TControlPeer* Peer) noexcept { peer_ = Peer; }

protected:
    void Changed();
    TControlPeer* peer_ = nullptr;

private:
    TForm* parent_;
    TBounds bounds_;
    std::optional<TFont> font_;
    bool tabStop_ = false;
    int tabOrder_ = -1;
};

// A single line of static text.
class TLabel : public TControl {
public:
    struct TDefinition {
        TBounds Bounds;
        Text Caption;
        std::optional<TFont> Font;  // none: the parent's font
    };

    explicit TLabel(TForm* Owner);
    TLabel(TForm* Owner, const TDefinition& Definition);

    const Text& Caption() const noexcept { return caption_; }
    void SetCaption(const Text& Value);

    // The control of the same form that this caption names, or null. A
    // screen reader announces that control by this caption; see Captions.h
    // for the order in which a backend creates them.
    TControl* FocusControl() const noexcept { return focusControl_; }
    void SetFocusControl(TControl* Value);

private:
    Text caption_;
    TControl* focusControl_ = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A rectangular area with a bevelled edge and a caption.
class TPanel : public TControl {
public:
    struct TDefinition {
        TBounds Bounds;
        TBevelCut BevelOuter = bvRaised;
        int TabOrder = -1;
    };

    explicit TPanel(TForm* Owner);
    TPanel(TForm* Owner, const TDefinition& Definition);

    const Text& Caption() const noexcept { return caption_; }
    void SetCaption(const Text& Value);
    TBevelCut BevelOuter() const noexcept { return bevelOuter_; }
    TBevelCut BevelInner() const noexcept { return bvNone; }
    TAlignment Alignment() const noexcept { return taCenter; }

private:
    Text caption_;
    TBevelCut bevelOuter_ = bvRaised;
};

// A one-line text field the user may edit. It holds only text that survives
// a save and a load: no line breaks, only code page 932 characters, at most
// MaxLength bytes where that is set; the backend refuses anything else at
// input, as TFieldInput decides.
class TEdit : public TControl {
public:
    struct TDefinition {
        TBounds Bounds;
        ::Text Text;
        std::optional<TFont> Font;
        int TabOrder = -1;
        int MaxLength = 0;
    };

    explicit TEdit(TForm* Owner);
    TEdit(TForm* Owner, const TDefinition& Definition);

    // What the field holds now, the user's edits included.
    Text GetText() const;
    void SetText(const Text& Value);

    // The most bytes of code page 932 the user may make the text; 0 (the
    // default) or less: no limit. A text given by the program (the settings
    // file's) is shown whole, and the user may shorten it.
    int MaxLength() const noexcept { return maxLength_; }
    void SetMaxLength(int Value);

    // For backends: the peer that shows this field, or null.
    void Attach(TEditPeer* Peer) noexcept;

private:
    Text text_;
    int maxLength_ = 0;
    TEditPeer* editPeer_ = nullptr;
};
