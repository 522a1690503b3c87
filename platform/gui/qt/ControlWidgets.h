// ControlWidgets: the Qt widgets that show a form's labels, panels and text
// fields, each bound to its model object as its peer.
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "korvel/gui/Controls.h"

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

// A TPanel: a bevelled area with a centred caption, no tab stop.
class TPanelWidget : public QLabel, public TControlPeer {
public:
    TPanelWidget(TPanel& Panel, QWidget* Parent);
    ~TPanelWidget() override;
    void PropertiesChanged() override;

private:
    TPanel& panel_;
};

// A TEdit: a one-line field that refuses, at input, line breaks and any
// character code page 932 cannot hold. It shows the model's bytes decoded and
// gives them back unchanged until the user edits them.
class TEditWidget : public QLineEdit, public TEditPeer {
public:
    TEditWidget(TEdit& Edit, QWidget* Parent);
    ~TEditWidget() override;
    void PropertiesChanged() override;
    Text CurrentText() override;
    void ShowText(const Text& Value) override;

private:
    TEdit& edit_;
    Text shown_;           // the model's text as last shown
    bool edited_ = false;  // whether the user changed it since
};

// Places a control's widget at its designed bounds, in Qt's pixels.
void PlaceControl(QWidget& Widget, const TControl& Control);
