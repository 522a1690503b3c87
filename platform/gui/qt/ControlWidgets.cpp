#include "ControlWidgets.h"

#include <QValidator>
#include <limits>

#include "Look.h"
#include "TextCodec.h"
#include "korvel/gui/Forms.h"

namespace {

int Density(const TControl& Control) {
    return Control.Parent() ? Control.Parent()->PixelsPerInch() : 96;
}

// Refuses an edit that would put into the field a line break, a NUL, or a
// character the settings file could not hold. Stand-ins for bytes that were
// in the field from the file are kept, but none may be added.
class TStorableTextValidator : public QValidator {
public:
    explicit TStorableTextValidator(QLineEdit* Field) : QValidator(Field), field_(Field) {}

    State validate(QString& Input, int&) const override {
        if (Input.contains(QLatin1Char('\n')) || Input.contains(QLatin1Char('\r')) ||
            Input.contains(QChar(0)))
            return Invalid;
        if (textcodec::ByteStandIns(Input) > textcodec::ByteStandIns(field_->text()))
            return Invalid;
        return textcodec::CanHold(Input) ? Acceptable : Invalid;
    }

private:
    QLineEdit* field_;
};

}  // namespace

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
    setValidator(new TStorableTextValidator(this));
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    PropertiesChanged();
    ShowText(edit_.GetText());
    edit_.Attach(this);
}

TEditWidget::~TEditWidget() {
    edit_.Attach(nullptr);
}

void TEditWidget::PropertiesChanged() {
    setFont(look::ToQFont(edit_.Font(), Density(edit_)));
    PlaceControl(*this, edit_);
}

void TEditWidget::ShowText(const Text& Value) {
    shown_ = Value;
    edited_ = false;
    setText(textcodec::ToQString(Value));
}

// Until the user edits, exactly the bytes that were shown.
Text TEditWidget::CurrentText() {
    return edited_ ? textcodec::ToText(text()) : shown_;
}
