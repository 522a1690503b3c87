#include "Frame.h"

#include "korvel/settings/PathRules.h"

TFrameForm* FrameForm = nullptr;

// "Korvel.exe 環境設定ファイル --- このファイルは、編集しないで下さい。"
const Text FrameFormHeaderLine =
    "Korvel.exe \x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B --- "
    "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x81\x41\x95\xD2\x8F\x57\x82\xB5"
    "\x82\xC8\x82\xA2\x82\xC5\x89\xBA\x82\xB3\x82\xA2\x81\x42";

// "適当な文字"
const Text TextEntryName = "\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A";

namespace {

// ---- The form definition -------------------------------------------------

// "ＭＳ Ｐゴシック"
const Text PGothic = "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

const TForm::TDefinition FrameFormDefinition{
    .Bounds = {193, 126, 465, 350},
    .Caption = "FrameForm",
    .Color = clBtnFace,
    .Font = {.Charset = TFontCharset::ShiftJis, .Color = clWindowText, .Height = -12, .Name = PGothic},
    .PixelsPerInch = 96,
    .TextHeight = 12,
};

// The bold font of the three captions above the panels and the field.
const TFont CaptionFont{.Charset = TFontCharset::ShiftJis,
                        .Color = clWindowText,
                        .Height = -16,
                        .Name = PGothic,
                        .Style = fsBold};

const TLabel::TDefinition Label1Definition{
    .Bounds = {16, 16, 243, 16},
    // "アプリケーションの実行ファイル名"
    .Caption =
        "\x83\x41\x83\x76\x83\x8A\x83\x50\x81\x5B\x83\x56\x83\x87\x83\x93\x82\xCC\x8E\xC0"
        "\x8D\x73\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC",
    .Font = CaptionFont,
};

const TLabel::TDefinition Label2Definition{
    .Bounds = {16, 104, 316, 16},
    // "アプリケーションのパラメータ保存ファイル名"
    .Caption =
        "\x83\x41\x83\x76\x83\x8A\x83\x50\x81\x5B\x83\x56\x83\x87\x83\x93\x82\xCC\x83\x70"
        "\x83\x89\x83\x81\x81\x5B\x83\x5E\x95\xDB\x91\xB6\x83\x74\x83\x40\x83\x43\x83\x8B"
        "\x96\xBC",
    .Font = CaptionFont,
};

const TLabel::TDefinition Label3Definition{
    .Bounds = {16, 192, 269, 16},
    // "ここに適当な文字を書き込んで下さい"
    .Caption =
        "\x82\xB1\x82\xB1\x82\xC9\x93\x4B\x93\x96\x82\xC8\x95\xB6\x8E\x9A\x82\xF0\x8F\x91"
        "\x82\xAB\x8D\x9E\x82\xF1\x82\xC5\x89\xBA\x82\xB3\x82\xA2",
    .Font = CaptionFont,
};

const TLabel::TDefinition Label4Definition{
    .Bounds = {16, 272, 286, 12},
    // "※ウィンドウの位置やサイズを適当に変更して終了すると"
    .Caption =
        "\x81\xA6\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x88\xCA\x92\x75\x82\xE2"
        "\x83\x54\x83\x43\x83\x59\x82\xF0\x93\x4B\x93\x96\x82\xC9\x95\xCF\x8D\x58\x82\xB5"
        "\x82\xC4\x8F\x49\x97\xB9\x82\xB7\x82\xE9\x82\xC6",
    .Font = std::nullopt,  // the window's
};

const TLabel::TDefinition Label5Definition{
    .Bounds = {16, 288, 296, 12},
    // "変更された内容がバラメータ保存ファイルに保存されます。"
    .Caption =
        "\x95\xCF\x8D\x58\x82\xB3\x82\xEA\x82\xBD\x93\xE0\x97\x65\x82\xAA\x83\x6F\x83\x89"
        "\x83\x81\x81\x5B\x83\x5E\x95\xDB\x91\xB6\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9"
        "\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42",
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
    // "坊主が屏風に上手に画を描いた。"
    .Text =
        "\x96\x56\x8E\xE5\x82\xAA\x9B\xA0\x95\x97\x82\xC9\x8F\xE3\x8E\xE8\x82\xC9\x89\xE6"
        "\x82\xF0\x95\x60\x82\xA2\x82\xBD\x81\x42",
    .Font =
        TFont{.Charset = TFontCharset::ShiftJis, .Color = clWindowText, .Height = -15, .Name = PGothic},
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
