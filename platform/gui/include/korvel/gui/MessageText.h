// MessageText: how an error's message is worded in the box that shows it.
#pragma once

#include "korvel/platform/Text.h"

// Message with a "." appended when its last character sorts after "." in
// byte order; an empty message, or one ending in "." or a byte below it,
// stays as it is.
Text WithFinalPeriod(const Text& Message);
