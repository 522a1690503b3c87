/*
 * Defines the controls' property setters, each of which stores its value and then calls Changed so
 * that an attached peer picks up the new properties. A control with no font of its own shows its
 * parent's. TEdit holds a second peer pointer for its text: while that peer is attached, the text
 * shown there is the edit's text.
 */
#include "korvel/gui/Controls.h"

#include <algorithm>

#include "korvel/gui/Forms.h"

// The owner form is also the parent whose font Font falls back to.
TControl::TControl(TForm* Owner) : TComponent(Owner), parent_(Owner) {}

TControl::~TControl() = default;

void TControl::Changed() {
    if (peer_) peer_->PropertiesChanged();
}

void TControl::SetBoundsRect(const TBounds& Bounds) {
    bounds_ = Bounds;
    Changed();
}

const TFont& TControl::Font() const {
    // A control with neither its own font nor a parent reports this one default-constructed font,
    // shared by all such controls.
    static const TFont NoParentFont;
    if (font_) return *font_;
    return parent_ ? parent_->Font() : NoParentFont;
}

void TControl::SetFont(const TFont& Font) {
    font_ = Font;
    Changed();
}

void TControl::SetParentFont(bool Value) {
    // Turning parent font off copies the inherited font in, so the control looks the same; turning
    // it on drops the own font, and Font follows the parent again.
    if (Value)
        font_.reset();
    else if (!font_)
        font_ = Font();  // keeps what the control shows, now as its own
    Changed();
}

void TControl::SetTabStop(bool Value) {
    tabStop_ = Value;
    Changed();
}

void TControl::SetTabOrder(int Value) {
    tabOrder_ = Value;
    Changed();
}

TLabel::TLabel(TForm* Owner) : TControl(Owner) {}

TLabel::TLabel(TForm* Owner, const TDefinition& Definition) : TControl(Owner) {
    SetBoundsRect(Definition.Bounds);
    caption_ = Definition.Caption;
    if (Definition.Font) SetFont(*Definition.Font);
}

void TLabel::SetCaption(const Text& Value) {
    caption_ = Value;
    Changed();
}

void TLabel::SetFocusControl(TControl* Value) {
    focusControl_ = Value;
    Changed();
}

TPanel::TPanel(TForm* Owner) : TControl(Owner) {}

TPanel::TPanel(TForm* Owner, const TDefinition& Definition) : TControl(Owner) {
    SetBoundsRect(Definition.Bounds);
    bevelOuter_ = Definition.BevelOuter;
    SetTabOrder(Definition.TabOrder);
}

void TPanel::SetCaption(const Text& Value) {
    caption_ = Value;
    Changed();
}

TEdit::TEdit(TForm* Owner) : TControl(Owner) {
    SetTabStop(true);
}

// Delegating to the owner-only constructor makes an edit built from a definition a tab stop too.
TEdit::TEdit(TForm* Owner, const TDefinition& Definition) : TEdit(Owner) {
    SetBoundsRect(Definition.Bounds);
    text_ = Definition.Text;
    if (Definition.Font) SetFont(*Definition.Font);
    SetTabOrder(Definition.TabOrder);
    SetMaxLength(Definition.MaxLength);
}

void TEdit::SetMaxLength(int Value) {
    // A negative limit is stored as 0.
    maxLength_ = std::max(Value, 0);
    Changed();
}

Text TEdit::GetText() const {
    // Once a peer is attached, its text wins: text_ holds only what was last given to SetText.
    return editPeer_ ? editPeer_->CurrentText() : text_;
}

// Both peer pointers end up naming the same peer.
void TEdit::Attach(TEditPeer* Peer) noexcept {
    editPeer_ = Peer;
    TControl::Attach(Peer);
}

// Text goes straight to the peer's ShowText rather than through Changed.
void TEdit::SetText(const Text& Value) {
    text_ = Value;
    if (editPeer_) editPeer_->ShowText(Value);
}
