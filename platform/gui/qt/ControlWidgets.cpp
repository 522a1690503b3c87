#include "ControlWidgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "Look.h"
#include "TextCodec.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/LookAlikes.h"
#include "korvel/gui/RefusalNote.h"

namespace {

int Density(const TControl& Control) {
    return Control.Parent() ? Control.Parent()->PixelsPerInch() : 96;
}

// The text as the field takes it: each character the code page holds under
// two forms in the form the code page gives back.
void TakeMicrosoftForms(QString& S) {
    for (QChar& C : S) C = QChar(MicrosoftForm(C.unicode()));
}

bool IsLineBreakOrNul(QChar C) {
    return C == QLatin1Char('\n') || C == QLatin1Char('\r') || C == QChar(0);
}

// The first character of S that the field never takes from the user (a
// line break, a NUL, a stand-in for a byte, or a character the code page
// cannot hold), or an empty string.
QString FirstRefused(const QString& S) {
    for (qsizetype I = 0, N = 1; I < S.size(); I += N) {
        N = S[I].isHighSurrogate() && I + 1 < S.size() && S[I + 1].isLowSurrogate() ? 2 : 1;
        const QString C = S.mid(I, N);
        if (IsLineBreakOrNul(C[0]) || textcodec::ByteStandIns(C) > 0 || !textcodec::CanHold(C))
            return C;
    }
    return {};
}

// What After has in place of Before: After without the start and the end
// the two share.
QString Inserted(const QString& Before, const QString& After) {
    qsizetype Start = 0;
    while (Start < Before.size() && Start < After.size() && Before[Start] == After[Start]) ++Start;
    qsizetype End = 0;
    while (End < Before.size() - Start && End < After.size() - Start &&
           Before[Before.size() - 1 - End] == After[After.size() - 1 - End])
        ++End;
    return After.mid(Start, After.size() - Start - End);
}

}  // namespace

// Every edit of the field passes here, whichever way it came (a paste, a
// drop, the middle button). Refuses one that would put into the field a line
// break, a NUL, or a character the settings file could not hold. Stand-ins
// for bytes, and anything else that was in the field from the file, are
// kept, but none may be added.
class TStorableTextValidator : public QValidator {
public:
    explicit TStorableTextValidator(TEditWidget* Field) : QValidator(Field), field_(Field) {
        // While an edit is checked the field holds it already.
        connect(Field, &QLineEdit::textChanged, this,
                [this](const QString& Now) { before_ = Now; });
    }

    // S, about to be put in the field by the program rather than the user,
    // is taken as it is: it is what the settings file holds.
    void Take(const QString& S) { before_ = S; }

    State validate(QString& Input, int&) const override {
        TakeMicrosoftForms(Input);
        if (Input == before_ || Storable(Input, before_)) return Acceptable;
        field_->Refuse(Inserted(before_, Input));
        return Invalid;
    }

private:
    // What came from the file stays editable around whatever it holds.
    static bool Storable(const QString& Input, const QString& Before) {
        return LineBreaksAndNuls(Input) <= LineBreaksAndNuls(Before) &&
               textcodec::ByteStandIns(Input) <= textcodec::ByteStandIns(Before) &&
               textcodec::CanHold(Input);
    }

    static qsizetype LineBreaksAndNuls(const QString& S) {
        return std::count_if(S.begin(), S.end(), IsLineBreakOrNul);
    }

    TEditWidget* field_;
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
    PlaceControl(*this, label_);
    // Grow to the text rather than cut it off.
    const QSize Needed = sizeHint();
    resize(std::max(width(), Needed.width()), std::max(height(), Needed.height()));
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
    PlaceControl(*this, panel_);
}

TEditWidget::TEditWidget(TEdit& Edit, QWidget* Parent) : QLineEdit(Parent), edit_(Edit) {
    // Qt's default limit would cut a long stored text short.
    setMaxLength(std::numeric_limits<int>::max());
    validator_ = new TStorableTextValidator(this);
    setValidator(validator_);
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    if (Parent) {
        note_ = new QLabel(Parent);
        note_->setObjectName(QStringLiteral("RefusalNote"));
        note_->setTextFormat(Qt::PlainText);
        QPalette P = note_->palette();
        P.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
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
    PlaceNote();
}

// Below the field, in the window's font, in the room the design leaves
// between the field and what follows it.
void TEditWidget::PlaceNote() {
    if (!note_) return;
    const int Ppi = Density(edit_);
    note_->setFont(look::ToQFont(edit_.Parent() ? edit_.Parent()->Font() : edit_.Font(), Ppi));
    const QRect Field = geometry();
    note_->setGeometry(Field.left(), Field.bottom() + 1 + look::Scaled(2, Ppi), Field.width(),
                       note_->fontMetrics().height());
}

void TEditWidget::Refuse(const QString& Inserted) {
    if (!note_) return;
    const QString Note =
        QString::fromStdU16String(RefusalNote(FirstRefused(Inserted).toStdU16String()));
    note_->setText(Note);
    note_->show();
    note_->raise();
}

void TEditWidget::ClearNote() {
    if (note_) note_->hide();
}

void TEditWidget::ShowText(const Text& Value) {
    ClearNote();
    shown_ = Value;
    edited_ = false;
    const QString Shown = textcodec::ToQString(Value);
    validator_->Take(Shown);
    setText(Shown);
}

// Until the user edits, exactly the bytes that were shown.
Text TEditWidget::CurrentText() {
    return edited_ ? textcodec::ToText(text()) : shown_;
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
        QString Taken = Typed;
        TakeMicrosoftForms(Taken);
        if (!FirstRefused(Taken).isEmpty()) {
            Refuse(Taken);
            Event->accept();
            return;
        }
        if (Taken != Typed) {
            QKeyEvent Mapped(Event->type(), Event->key(), Event->modifiers(),
                             Event->nativeScanCode(), Event->nativeVirtualKey(),
                             Event->nativeModifiers(), Taken, Event->isAutoRepeat(),
                             Event->count());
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
    if (Input && !composing_) beforeComposition_ = State();

    QString Commit = Event->commitString();
    TakeMicrosoftForms(Commit);
    if (!Commit.isEmpty() && !FirstRefused(Commit).isEmpty()) {
        QInputMethodEvent End;  // no preedit and no commit: the composition is over
        QLineEdit::inputMethodEvent(&End);
        composing_ = false;
        Restore(beforeComposition_);
        Refuse(Commit);
        Event->accept();
        if (!Event->preeditString().isEmpty()) {
            // The input method went on to a new composition.
            QInputMethodEvent Next(Event->preeditString(), Event->attributes());
            inputMethodEvent(&Next);
        }
        return;
    }
    composing_ = !Event->preeditString().isEmpty();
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
    S.Edited = edited_;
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
    edited_ = S.Edited;
}
