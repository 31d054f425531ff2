// The property catalogue as one HTML page.
//
// An index of the property classes, then per class its description, the meaning of its context
// IDs and a table of its properties (constant, type, default text, description), in the
// catalogue's registration order, closed by the date the page was written. Catalogue texts are
// written as they are, so "<br>" in a description breaks the line. Applications built on the
// library call PZWritePropertyDocumentation; the programs themselves do not.
//
// Cost: one pass over the 599 entries per class (27 classes), each name split once per pass.
#pragma once

#include "API/core/PZOString.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOASCIIFile.h"

// The page written when no file name is given: this name in the current folder.
constexpr const char* PZ_PROPERTY_DOC_DEFAULT_FILE = "TrovikAPIProperties.html";

class PZPropertyDocWriter : public PZASCIIFile
{
public:
    PZPropertyDocWriter();

    // False when the page could not be written whole; an existing file of that name is then
    // left as it was.
    bool WriteDocumentation(const PZString& fileName);
    void WriteStyleSheet();
    void WriteClassIndex();
    void WriteClassHeader(const PZAPIClassTypeInfo& info);
    void WritePropertyRow(const PZAPIPropertyInfo& entry);
    // The class record whose abbreviation is the third "_" word of the entry's name, or null.
    static const PZAPIClassTypeInfo* FindClassTypeInfo(const PZAPIPropertyInfo& entry);
};

bool PZWritePropertyDocumentation(const PZString& fileName);
