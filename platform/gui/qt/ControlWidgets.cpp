#include "ControlWidgets.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <optional>

#include "Look.h"
#include "TextCodec.h"
#include "korvel/gui/Forms.h"
#include "korvel/gui/PathEllipsis.h"
#include "korvel/gui/RefusalNote.h"

namespace {

int Density(const TControl& Control) {
    return Control.Parent() ? Control.Parent()->PixelsPerInch() : 96;
}

using textcodec::Units;

}  // namespace

// Every edit of the field passes here, whichever way it came (a paste, a
// drop, the middle button, an undo), and takes the field's verdict on it.
class TStorableTextValidator : public QValidator {
public:
    TStorableTextValidator(TEditWidget* Field, TFieldInput& Input)
        : QValidator(Field), field_(Field), input_(Input) {
        // While an edit is checked the field holds it already: the text and
        // the selection before it are those last reported.
        connect(Field, &QLineEdit::textChanged, this,
                [this](const QString& Now) { before_ = Now; });
        const auto Selected = [this] { selection_ = field_->Selection(); };
        connect(Field, &QLineEdit::selectionChanged, this, Selected);
        connect(Field, &QLineEdit::cursorPositionChanged, this, Selected);
    }

    // S, about to be put in the field by the program rather than the user,
    // is taken as it is: it is what the settings file holds.
    void Take(const QString& S) { before_ = S; }

    State validate(QString& Input, int&) const override {
        const std::optional<std::u16string> Kept =
            input_.Change(Units(before_), selection_, Units(Input));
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
    QString before_;               // the text before the edit being checked
    TFieldSelection selection_{};  // and its selection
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
    const QString Whole = textcodec::ToQString(panel_.Caption());
    // Its name is the caption that names it; what it shows is read after,
    // whole, as the tooltip shows it.
    setAccessibleDescription(Whole);
    setToolTip(Whole);
    PlaceControl(*this, panel_);
    ShowCaption();
}

void TPanelWidget::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    ShowCaption();
}

void TPanelWidget::ShowCaption() {
    const QFontMetrics Metrics(font());
    const int Room = CaptionRoom(contentsRect().width(), Metrics.averageCharWidth());
    setText(textcodec::ToQString(ElidedPath(panel_.Caption(), Room, [&](const Text& Shown) {
        return Metrics.horizontalAdvance(textcodec::ToQString(Shown));
    })));
}

TEditWidget::TEditWidget(TEdit& Edit, QWidget* Parent) : QLineEdit(Parent), edit_(Edit) {
    // Qt's default limit would cut a long stored text short.
    setMaxLength(std::numeric_limits<int>::max());
    validator_ = new TStorableTextValidator(this, input_);
    setValidator(validator_);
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
    input_.SetMaxBytes(static_cast<size_t>(edit_.MaxLength()));
    setFocusPolicy(edit_.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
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

TFieldSelection TEditWidget::Selection() const {
    if (!hasSelectedText()) return {static_cast<size_t>(cursorPosition()), 0};
    return {static_cast<size_t>(selectionStart()), static_cast<size_t>(selectedText().size())};
}

std::optional<QString> TEditWidget::Judge(TFieldSelection Place, const QString& Inserted) {
    const std::u16string Before(Units(text()));
    const std::optional<std::u16string> Kept =
        input_.Change(Before, Place, fieldinput::Replaced(Before, Place, Units(Inserted)));
    if (!Kept) return std::nullopt;
    // The look-alikes keep their length: what stands at the place is what goes in.
    return QString::fromStdU16String(
        Kept->substr(std::min(Place.Start, Before.size()), Units(Inserted).size()));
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
        const std::optional<QString> Taken = Judge(Selection(), Typed);
        if (!Taken) {
            ShowNote();
            Event->accept();
            return;
        }
        if (*Taken != Typed) {
            QKeyEvent Mapped(Event->type(), Event->key(), Event->modifiers(),
                             Event->nativeScanCode(), Event->nativeVirtualKey(),
                             Event->nativeModifiers(), *Taken, Event->isAutoRepeat(),
                             Event->count());
            QLineEdit::keyPressEvent(&Mapped);
            Event->setAccepted(Mapped.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

// Where an input method's commit goes: over the selection, which Qt's field
// removes as any input begins, else over what the input method replaces at
// the cursor.
TFieldSelection TEditWidget::CommitPlace(const QInputMethodEvent& Event) const {
    if (hasSelectedText()) return Selection();
    const qsizetype Start =
        std::clamp<qsizetype>(cursorPosition() + Event.replacementStart(), 0, text().size());
    const qsizetype Length =
        std::clamp<qsizetype>(Event.replacementLength(), 0, text().size() - Start);
    return {static_cast<size_t>(Start), static_cast<size_t>(Length)};
}

// Text from an input method. Qt's field removes the selection as soon as a
// composition begins; a commit the field refuses brings back what it held
// then, selection and all.
void TEditWidget::inputMethodEvent(QInputMethodEvent* Event) {
    const bool Commits = !Event->commitString().isEmpty() || Event->replacementLength() > 0;
    const bool Input = Commits || !Event->preeditString().isEmpty();
    if (Input) ClearNote();
    if (Input && !input_.Composing()) beforeComposition_ = State();

    const std::optional<QString> Taken =
        Commits ? Judge(CommitPlace(*Event), Event->commitString()) : Event->commitString();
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
    if (*Taken == Event->commitString()) {
        QLineEdit::inputMethodEvent(Event);
        return;
    }
    QInputMethodEvent Mapped(Event->preeditString(), Event->attributes());
    Mapped.setCommitString(*Taken, Event->replacementStart(), Event->replacementLength());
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
    S.Mark = input_.Mark();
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
    input_.BackTo(S.Mark);
}
