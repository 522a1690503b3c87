// ControlWindows: the Win32 child windows that show a form's labels, panels
// and text fields, each bound to its model object as its peer; one file
// each.
#pragma once

#include "ChildWindow.h"
#include "EditWindow.h"
#include "LabelWindow.h"
#include "PanelWindow.h"
