// Numbers typed into edits that the dialogs read without a range check: the text is taken as it
// stands and a malformed one gives the dialog's stated default, as the user left the edit, with
// no message. Numbers use the "C" notation (reports/DecimalText.h), never the user's locale.
#pragma once

#include "API/core/PZOString.h"

// The whole text as a decimal number (blanks around it allowed); fallback when it is not one.
float ReadEditFloat(const PZString& text, float fallback = 0.0f);
// The integer at the start of the text, after optional blanks, whatever follows it; fallback
// when the text does not start with one or it lies outside the int range.
int ReadEditInt(const PZString& text, int fallback = 0);
