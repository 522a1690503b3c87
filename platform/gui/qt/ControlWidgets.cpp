#include "ControlWidgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <optional>

#include "Look.h"
#include "TextCodec.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/RefusalNote.h"

namespace {

int Density(const TControl& Control) {
    return Control.Parent() ? Control.Parent()->PixelsPerInch() : 96;
}

using textcodec::Units;

}  // namespace

// Every edit of the field passes here, whichever way it came (a paste, a
// drop, the middle button), and takes the field's verdict on it.
class TStorableTextValidator : public QValidator {
public:
    TStorableTextValidator(TEditWidget* Field, TFieldInput& Input)
        : QValidator(Field), field_(Field), input_(Input) {
        // While an edit is checked the field holds it already.
        connect(Field, &QLineEdit::textChanged, this,
                [this](const QString& Now) { before_ = Now; });
    }

    // S, about to be put in the field by the program rather than the user,
    // is taken as it is: it is what the settings file holds.
    void Take(const QString& S) { before_ = S; }

    State validate(QString& Input, int&) const override {
        const std::optional<std::u16string> Kept = input_.Edit(Units(before_), Units(Input));
        if (!Kept) {
            field_->ShowNote();
            return Invalid;
        }
        if (Units(Input) != *Kept) Input = QString::fromStdU16String(*Kept);
        return Acceptable;
    }

private:
    TEditWidget* field_;
    TFieldInput& input_;
    QString before_;  // the text before the edit being checked
};

void PlaceControl(QWidget& Widget, const TControl& Control) {
    const TBounds& B = Control.BoundsRect();
    const int Ppi = Density(Control);
    Widget.setGeometry(look::Scaled(B.Left, Ppi), look::Scaled(B.Top, Ppi),
                       look::Scaled(B.Width, Ppi), look::Scaled(B.Height, Ppi));
}

TLabelWidget::TLabelWidget(TLabel& Label, QWidget* Parent) : QLabel(Parent), label_(Label) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    PropertiesChanged();
    label_.Attach(this);
}

TLabelWidget::~TLabelWidget() {
    label_.Attach(nullptr);
}

void TLabelWidget::PropertiesChanged() {
    setFont(look::ToQFont(label_.Font(), Density(label_)));
    setText(textcodec::ToQString(label_.Caption()));
    if (buddy()) buddy()->setAccessibleName(text());
    PlaceControl(*this, label_);
    // Grow to the text rather than cut it off.
    const QSize Needed = sizeHint();
    resize(std::max(width(), Needed.width()), std::max(height(), Needed.height()));
}

void TLabelWidget::Name(QWidget* Named) {
    setBuddy(Named);
    Named->setAccessibleName(text());
}

TPanelWidget::TPanelWidget(TPanel& Panel, QWidget* Parent) : QLabel(Parent), panel_(Panel) {
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    PropertiesChanged();
    panel_.Attach(this);
}

TPanelWidget::~TPanelWidget() {
    panel_.Attach(nullptr);
}

void TPanelWidget::PropertiesChanged() {
    switch (panel_.BevelOuter()) {
        case bvNone:
            setFrameStyle(QFrame::NoFrame);
            break;
        case bvLowered:
            setFrameStyle(QFrame::Panel | QFrame::Sunken);
            break;
        case bvRaised:
            setFrameStyle(QFrame::Panel | QFrame::Raised);
            break;
    }
    setLineWidth(1);
    setFont(look::ToQFont(panel_.Font(), Density(panel_)));
    setText(textcodec::ToQString(panel_.Caption()));
    // Its name is the caption that names it; what it shows is read after.
    setAccessibleDescription(text());
    PlaceControl(*this, panel_);
}

TEditWidget::TEditWidget(TEdit& Edit, QWidget* Parent) : QLineEdit(Parent), edit_(Edit) {
    // Qt's default limit would cut a long stored text short.
    setMaxLength(std::numeric_limits<int>::max());
    validator_ = new TStorableTextValidator(this, input_);
    setValidator(validator_);
    connect(this, &QLineEdit::textEdited, this, [this] { input_.SetEdited(true); });
    if (Parent) {
        note_ = new QLabel(Parent);
        note_->setObjectName(QStringLiteral("RefusalNote"));
        note_->setTextFormat(Qt::PlainText);
        QPalette P = note_->palette();
        P.setColor(QPalette::WindowText,
                   QColor(RefusalNoteColor.Red, RefusalNoteColor.Green, RefusalNoteColor.Blue));
        note_->setPalette(P);
        note_->hide();
    }
    PropertiesChanged();
    ShowText(edit_.GetText());
    edit_.Attach(this);
}

TEditWidget::~TEditWidget() {
    edit_.Attach(nullptr);
    delete note_;
}

void TEditWidget::PropertiesChanged() {
    setFont(look::ToQFont(edit_.Font(), Density(edit_)));
    PlaceControl(*this, edit_);
    // A hidden note is placed as it is shown: its font's metrics would load
    // a font of their own at every start, for a note most starts never show.
    if (note_ && !note_->isHidden()) PlaceNote();
}

void TEditWidget::PlaceNote() {
    if (!note_) return;
    const int Ppi = Density(edit_);
    note_->setFont(look::ToQFont(RefusalNoteFont(edit_), Ppi));
    const QRect F = geometry();
    const TBounds B =
        RefusalNoteBounds({F.left(), F.top(), F.width(), F.height()},
                          look::Scaled(RefusalNoteGap, Ppi), note_->fontMetrics().height());
    note_->setGeometry(B.Left, B.Top, B.Width, B.Height);
}

void TEditWidget::ShowNote() {
    if (!note_) return;
    note_->setText(QString::fromStdU16String(input_.Note()));
    PlaceNote();
    note_->show();
    note_->raise();
}

void TEditWidget::ClearNote() {
    input_.NextKey();
    if (note_) note_->hide();
}

void TEditWidget::ShowText(const Text& Value) {
    ClearNote();
    const QString Shown = QString::fromStdU16String(input_.Show(Value));
    validator_->Take(Shown);
    setText(Shown);
}

Text TEditWidget::CurrentText() {
    return input_.Current(Units(text()));
}

// A typed character: taken in its Microsoft form, or refused before it
// reaches the field, so that a selection stays as it is.
void TEditWidget::keyPressEvent(QKeyEvent* Event) {
    ClearNote();
    const QString Typed = Event->text();
    const bool Inserts = !Typed.isEmpty() && (Typed[0].isPrint() || Typed[0].isSurrogate()) &&
                         !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                         !isReadOnly();
    if (Inserts) {
        const std::optional<std::u16string> Taken = input_.Offer(Units(Typed));
        if (!Taken) {
            ShowNote();
            Event->accept();
            return;
        }
        if (*Taken != Units(Typed)) {
            QKeyEvent Mapped(Event->type(), Event->key(), Event->modifiers(),
                             Event->nativeScanCode(), Event->nativeVirtualKey(),
                             Event->nativeModifiers(), QString::fromStdU16String(*Taken),
                             Event->isAutoRepeat(), Event->count());
            QLineEdit::keyPressEvent(&Mapped);
            Event->setAccepted(Mapped.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

// Text from an input method. Qt's field removes the selection as soon as a
// composition begins; a commit the field refuses brings back what it held
// then, selection and all.
void TEditWidget::inputMethodEvent(QInputMethodEvent* Event) {
    const bool Input = !Event->commitString().isEmpty() || !Event->preeditString().isEmpty() ||
                       Event->replacementLength() > 0;
    if (Input) ClearNote();
    if (Input && !input_.Composing()) beforeComposition_ = State();

    std::optional<std::u16string> Taken = input_.Offer(Units(Event->commitString()));
    if (!Taken) {
        QInputMethodEvent End;  // no preedit and no commit: the composition is over
        QLineEdit::inputMethodEvent(&End);
        input_.SetComposing(false);
        Restore(beforeComposition_);
        ShowNote();
        Event->accept();
        if (!Event->preeditString().isEmpty()) {
            // The input method went on to a new composition.
            QInputMethodEvent Next(Event->preeditString(), Event->attributes());
            inputMethodEvent(&Next);
        }
        return;
    }
    input_.SetComposing(!Event->preeditString().isEmpty());
    const QString Commit = QString::fromStdU16String(*Taken);
    if (Commit == Event->commitString()) {
        QLineEdit::inputMethodEvent(Event);
        return;
    }
    QInputMethodEvent Mapped(Event->preeditString(), Event->attributes());
    Mapped.setCommitString(Commit, Event->replacementStart(), Event->replacementLength());
    QLineEdit::inputMethodEvent(&Mapped);
    Event->setAccepted(Mapped.isAccepted());
}

TEditWidget::TState TEditWidget::State() const {
    TState S;
    S.Text = text();
    S.Cursor = cursorPosition();
    if (hasSelectedText()) {
        S.SelectionStart = selectionStart();
        S.SelectionLength = static_cast<int>(selectedText().size());
    }
    S.Edited = input_.Edited();
    return S;
}

void TEditWidget::Restore(const TState& S) {
    if (text() != S.Text) {
        validator_->Take(S.Text);
        setText(S.Text);
    }
    if (S.SelectionLength > 0) {
        // The cursor goes back to the end of the selection it was at.
        if (S.Cursor == S.SelectionStart)
            setSelection(S.SelectionStart + S.SelectionLength, -S.SelectionLength);
        else
            setSelection(S.SelectionStart, S.SelectionLength);
    } else {
        setCursorPosition(S.Cursor);
    }
    input_.SetEdited(S.Edited);
}
