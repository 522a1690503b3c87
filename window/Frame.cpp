#include "Frame.h"

#include "FrameTexts.h"
#include "korvel/settings/PathRules.h"

TFrameForm* FrameForm = nullptr;

// The texts are written, readable, in FrameTexts.txt.
const Text FrameFormHeaderLine = frametexts::HeaderLine;
const Text TextEntryName = frametexts::TextEntryName;

namespace {

// ---- The form definition -------------------------------------------------

const TForm::TDefinition FrameFormDefinition{
    .Bounds = {193, 126, 465, 350},
    .Caption = "FrameForm",
    .Color = clBtnFace,
    .Font = {.Charset = TFontCharset::ShiftJis,
             .Color = clWindowText,
             .Height = -12,
             .Name = frametexts::PGothic},
    .PixelsPerInch = 96,
    .TextHeight = 12,
};

// The bold font of the three captions above the panels and the field.
const TFont CaptionFont{.Charset = TFontCharset::ShiftJis,
                        .Color = clWindowText,
                        .Height = -16,
                        .Name = frametexts::PGothic,
                        .Style = fsBold};

const TLabel::TDefinition Label1Definition{
    .Bounds = {16, 16, 243, 16},
    .Caption = frametexts::Label1Caption,
    .Font = CaptionFont,
};

const TLabel::TDefinition Label2Definition{
    .Bounds = {16, 104, 316, 16},
    .Caption = frametexts::Label2Caption,
    .Font = CaptionFont,
};

const TLabel::TDefinition Label3Definition{
    .Bounds = {16, 192, 269, 16},
    .Caption = frametexts::Label3Caption,
    .Font = CaptionFont,
};

const TLabel::TDefinition Label4Definition{
    .Bounds = {16, 272, 286, 12},
    .Caption = frametexts::Label4Caption,
    .Font = std::nullopt,  // the window's
};

const TLabel::TDefinition Label5Definition{
    .Bounds = {16, 288, 296, 12},
    // Its "バラメータ" is meant: see FrameTexts.txt.
    .Caption = frametexts::Label5Caption,
    .Font = std::nullopt,  // the window's
};

const TPanel::TDefinition Panel1Definition{
    .Bounds = {16, 48, 425, 33},
    .BevelOuter = bvLowered,
    .TabOrder = 0,
};

const TPanel::TDefinition Panel2Definition{
    .Bounds = {16, 136, 425, 33},
    .BevelOuter = bvLowered,
    .TabOrder = 1,
};

const TEdit::TDefinition Edit1Definition{
    .Bounds = {16, 224, 425, 23},
    .Text = frametexts::Edit1Text,
    .Font = TFont{.Charset = TFontCharset::ShiftJis,
                  .Color = clWindowText,
                  .Height = -15,
                  .Name = frametexts::PGothic},
    .TabOrder = 2,
};

}  // namespace

// ---- Construction --------------------------------------------------------

TFrameForm::TFrameForm(TComponent* Owner) : TFrameForm(Owner, Host::Default()) {}

TFrameForm::TFrameForm(TComponent* Owner, Host& Files) : TForm(Owner, FrameFormDefinition) {
    // The parts in the order the definition creates them.
    Label1 = new TLabel(this, Label1Definition);
    Label2 = new TLabel(this, Label2Definition);
    Label3 = new TLabel(this, Label3Definition);
    Label4 = new TLabel(this, Label4Definition);
    Label5 = new TLabel(this, Label5Definition);
    Panel1 = new TPanel(this, Panel1Definition);
    Panel2 = new TPanel(this, Panel2Definition);
    Edit1 = new TEdit(this, Edit1Definition);
    Parameter1 = new TParameter(this, Files);

    OnShow = [this](TComponent* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TComponent* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// ---- The handlers --------------------------------------------------------

void TFrameForm::FormShow(TComponent* /*Sender*/) {
    Parameter1->LoadFromApplication();
    Panel1->SetCaption(Parameter1->ExeName());
    Panel2->SetCaption(
        MakeSettingsPath(Parameter1->Dir(), Parameter1->FileName(), HostPathStyle()));

    if (Parameter1->Count() <= 0) {
        // A first run: the window's present state becomes the list's first
        // contents; the file is written only when the window closes.
        Parameter1->AddLine(FrameFormHeaderLine);
        Parameter1->WriteInteger("Left", Left());
        Parameter1->WriteInteger("Top", Top());
        Parameter1->WriteInteger("Width", Width());
        Parameter1->WriteInteger("Height", Height());
        Parameter1->WriteBoolean("Maximized", WindowState() == wsMaximized);
        Parameter1->WriteValue(TextEntryName, Edit1->GetText());
    } else {
        // Bounds before state, so that a maximized window returns to the
        // stored bounds when the user restores it.
        SetLeft(Parameter1->ReadInteger("Left"));
        SetTop(Parameter1->ReadInteger("Top"));
        SetWidth(Parameter1->ReadInteger("Width"));
        SetHeight(Parameter1->ReadInteger("Height"));
        SetWindowState(Parameter1->ReadBoolean("Maximized") ? wsMaximized : wsNormal);
        // A field the user left empty was saved as no entry at all; restore
        // it empty rather than report the user's own choice as an error.
        Text Saved;
        try {
            Saved = Parameter1->ReadValue(TextEntryName);
        } catch (const EValueName&) {
        }
        Edit1->SetText(Saved);
    }
}

void TFrameForm::FormCloseQuery(TComponent* /*Sender*/, bool& /*CanClose*/) {
    if (WindowState() == wsMaximized) {
        // The normal bounds stay those loaded or recorded at show.
        Parameter1->WriteBoolean("Maximized", true);
    } else {
        Parameter1->WriteInteger("Left", Left());
        Parameter1->WriteInteger("Top", Top());
        Parameter1->WriteInteger("Width", Width());
        Parameter1->WriteInteger("Height", Height());
        Parameter1->WriteBoolean("Maximized", false);
    }
    Parameter1->WriteValue(TextEntryName, Edit1->GetText());
    Parameter1->Save();
}
