// The information pages of picked items (the LVViewCase members declared under "information
// pages" are defined in LVViewCaseInfo.cpp). What the pages share with their reader: the links
// they hold, "#details", "#nodetails", "#PART,<part ID>" and "#NODE,<text>$<part ID>" or
// "#ELEMENT,<text>$<part ID>", where the text is a user ID or "<part position>:#<index>".
#pragma once

#include "API/core/PZOString.h"

#include <QString>

// A text read from a file, as it must stand inside a page: "<", ">", "&" and quotes escaped, so
// that no name can add markup or a link of its own.
QString LVEscapedText(const PZString& text);
