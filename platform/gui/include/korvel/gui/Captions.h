// Captions: which label names which control of a form, and the order in
// which a window system creates the controls so that it can tell, which is
// also the order the focus moves in. Screen
// readers announce a control by its caption; some window systems find that
// caption as the static text just before the control in creation order
// (Win32's), others are told outright (Qt's buddies and accessible names).
#pragma once

#include <vector>

#include "korvel/gui/Controls.h"

class TForm;

// The caption that names Control (the first label whose FocusControl it
// is), or null.
TLabel* CaptionOf(const TForm& Form, const TControl& Control);

// The form's controls in the order a backend creates them: the form's own
// order, except that a control named by a caption comes right after that
// caption, and that the tab stops (each with its captions) come in the order
// of their TabOrder, among the places tab stops have. Every control appears
// exactly once. The keyboard's focus follows this order on every window
// system, and the first tab stop in it takes the focus first.
std::vector<TControl*> CreationOrder(const TForm& Form);
