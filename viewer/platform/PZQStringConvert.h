// The only conversions between the library's string (PZString, UTF-8 bytes) and the toolkit's
// (QString, UTF-16). Every text the viewer passes between the two goes through them: file names,
// case and part names, error and property texts. Invalid UTF-8 becomes U+FFFD; a QString with
// an embedded NUL ends there, as PZString cannot hold one. Cost: one copy of the text.
#pragma once

#include "API/core/PZOString.h"

#include <QString>

namespace PZQStringConvert
{
// A null PZString gives an empty QString.
QString toQString(const PZString& text);
// An empty QString gives an empty PZString with a buffer of one character (the terminator).
PZString toPZString(const QString& text);
}
