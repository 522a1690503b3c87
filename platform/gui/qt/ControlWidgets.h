// ControlWidgets: the Qt widgets that show a form's labels, panels and text
// fields, each bound to its model object as its peer.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <optional>

#include "korvel/gui/Controls.h"
#include "korvel/gui/FieldInput.h"

// A TLabel: a single line of static text, no tab stop. Like the platform's
// labels it grows to its text when the font is wider than the design.
class TLabelWidget : public QLabel, public TControlPeer {
public:
    TLabelWidget(TLabel& Label, QWidget* Parent);
    ~TLabelWidget() override;
    void PropertiesChanged() override;
    // Makes this caption the name of Named (its FocusControl's widget), for
    // screen readers: Named becomes the buddy and takes the caption as its
    // accessible name, which Qt does not derive for a panel on its own.
    void Name(QWidget* Named);

private:
    TLabel& label_;
};

// A TPanel: a bevelled area with a centred caption, no tab stop. A caption
// (a path) wider than the panel is drawn shortened as ElidedPath says; the
// whole caption is the panel's tooltip and accessible description.
class TPanelWidget : public QLabel, public TControlPeer {
public:
    TPanelWidget(TPanel& Panel, QWidget* Parent);
    ~TPanelWidget() override;
    void PropertiesChanged() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Shows the caption as it fits the panel's present width.
    void ShowCaption();

    TPanel& panel_;
};

// A TEdit: a one-line field whose every edit, from the keyboard, an input
// method or a paste alike, takes the verdict of TFieldInput. A refusal
// leaves the field as it was, its selection included (an input method's
// composition removes the selection as it begins; a refused commit brings it
// back), and the note says why until the next key.
class TStorableTextValidator;

class TEditWidget : public QLineEdit, public TEditPeer {
public:
    TEditWidget(TEdit& Edit, QWidget* Parent);
    ~TEditWidget() override;
    void PropertiesChanged() override;
    Text CurrentText() override;
    void ShowText(const Text& Value) override;

    // Shows the note for the edit just refused.
    void ShowNote();
    // The selection, or the cursor, as the field's rule counts it.
    TFieldSelection Selection() const;

    // The field's rule, which knows whether an input method is composing.
    const TFieldInput& Input() const noexcept { return input_; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;

private:
    // The field as the user left it before a composition began, which an
    // input method's text replaces only once it is committed and accepted.
    struct TState {
        QString Text;
        int Cursor = 0;
        int SelectionStart = -1;
        int SelectionLength = 0;
        TFieldInput::TMark Mark{};
    };
    TState State() const;
    void Restore(const TState& S);
    // Inserted, about to go in at Place, as the field's rule takes it (the
    // Microsoft forms of the look-alikes), or nothing when it refuses it.
    std::optional<QString> Judge(TFieldSelection Place, const QString& Inserted);
    TFieldSelection CommitPlace(const QInputMethodEvent& Event) const;
    // The note's font and its place below the field as the field is now.
    void PlaceNote();
    void ClearNote();

    TEdit& edit_;
    TFieldInput input_;
    TState beforeComposition_;
    QPointer<QLabel> note_;  // below the field, in its parent
    TStorableTextValidator* validator_;
};

// Places a control's widget at its designed bounds, in Qt's pixels.
void PlaceControl(QWidget& Widget, const TControl& Control);
