/*
 * Keeps a form's properties in fields and passes each change on to peer_ when one is attached.
 * Reads of bounds and window state prefer the peer's live values and fall back to the stored ones.
 * Caption, color, font and constraints notify the peer through Changed. DoShow and CloseQuery call
 * the event handlers only when they are set.
 */
#include "korvel/gui/Forms.h"

TForm::TForm(TComponent* Owner) : TComponent(Owner) {}

// Window state is not part of the definition and keeps its default.
TForm::TForm(TComponent* Owner, const TDefinition& Definition) : TComponent(Owner) {
    bounds_ = Definition.Bounds;
    caption_ = Definition.Caption;
    color_ = Definition.Color;
    font_ = Definition.Font;
    pixelsPerInch_ = Definition.PixelsPerInch;
    textHeight_ = Definition.TextHeight;
    constraints_ = Definition.Constraints;
}

TForm::~TForm() = default;

void TForm::Changed() {
    if (peer_) peer_->PropertiesChanged();
}

TBounds TForm::BoundsRect() {
    return peer_ ? peer_->FrameBounds() : bounds_;
}

// bounds_ is written even when a peer exists, but BoundsRect reads the peer while there is one.
void TForm::SetBoundsRect(const TBounds& Bounds) {
    bounds_ = Bounds;
    if (peer_) peer_->SetFrameBounds(Bounds);
}

// Each coordinate is written on its own, over what the window has now, so
// that a move the user made is kept in the coordinates not written.
void TForm::SetLeft(int Value) {
    TBounds B = BoundsRect();
    B.Left = Value;
    SetBoundsRect(B);
}

void TForm::SetTop(int Value) {
    TBounds B = BoundsRect();
    B.Top = Value;
    SetBoundsRect(B);
}

void TForm::SetWidth(int Value) {
    TBounds B = BoundsRect();
    // For example, SetWidth(300) on a window at {10, 20, 200, 100} writes {10, 20, 300, 100}.
    B.Width = Value;
    SetBoundsRect(B);
}

void TForm::SetHeight(int Value) {
    TBounds B = BoundsRect();
    B.Height = Value;
    SetBoundsRect(B);
}

TWindowState TForm::WindowState() {
    return peer_ ? peer_->WindowState() : windowState_;
}

void TForm::SetWindowState(TWindowState Value) {
    windowState_ = Value;
    if (peer_) peer_->SetWindowState(Value);
}

void TForm::SetCaption(const Text& Value) {
    caption_ = Value;
    Changed();
}

void TForm::SetColor(TColor Value) {
    color_ = Value;
    Changed();
}

void TForm::SetFont(const TFont& Value) {
    font_ = Value;
    Changed();
}

void TForm::SetConstraints(const TSizeConstraints& Value) {
    constraints_ = Value;
    Changed();
}

void TForm::DoShow() {
    if (OnShow) OnShow(this);
}

bool TForm::CloseQuery() {
    // Starts true, so a form with no OnCloseQuery handler always closes; the handler may clear it.
    bool CanClose = true;
    if (OnCloseQuery) OnCloseQuery(this, CanClose);
    return CanClose;
}
