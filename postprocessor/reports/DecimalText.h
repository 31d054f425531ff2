// The number checks of the dialogs' fields: decimal text in the "C" notation only, whatever the
// user's locale, so that no "nan", "inf", hexadecimal or out-of-range value ever reaches a
// command, a slider or the journal. No window system needed.
#pragma once

#include "API/core/PZOString.h"

// Blanks, an optional sign, digits with at most one decimal point (at least one digit), an
// optional exponent, blanks; finite as a float. value is untouched when false.
bool ReadDecimalFloat(const PZString& text, float& value);
// Blanks, an optional sign, digits, blanks; within the int range. value is untouched when false.
bool ReadDecimalInt(const PZString& text, int& value);
// "%g" in the "C" notation.
PZString FormatDecimalFloat(double value);
