// MessageText: how an error's message is worded in the box that shows it.
#pragma once

#include <functional>

#include "korvel/platform/Exception.h"
#include "korvel/platform/Text.h"

// Message with a "." appended when its last character sorts after "." in
// byte order; an empty message, or one ending in "." or a byte below it,
// stays as it is.
Text WithFinalPeriod(const Text& Message);

// The exception being handled, as an Exception: itself, or another error
// with its what() text, or "Unknown exception" for anything else. Call it
// only inside a catch block.
Exception CurrentException();

// Shows the exception being handled through Show: an Exception as it is,
// any other error by its what() text. Call it only inside a catch block.
// Nothing leaves it: when Show itself fails, the error goes to stderr,
// since it runs where one more exception would end the program.
void ShowCurrentException(const std::function<void(const Exception&)>& Show) noexcept;
