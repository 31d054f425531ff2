// The image file types that "plot" and "plotall" write and the image dialogs offer, in the
// order the dialogs list them (the row index is the type index), and the program-wide last type
// used. No window system needed.
#pragma once

#include "API/core/PZOString.h"

struct ImageTypeRow
{
    const char* displayName;   // the dialogs' list text
    const char* typeCode;      // what command lines give
    const char* extension;     // added to a file name without one
    int writerType;            // PZImageFileType code for the image writers
};

class ImageTypeTable
{
public:
    static int GetCount();
    // null outside 0 to GetCount() - 1.
    static const ImageTypeRow* GetRow(int index);
    // The index of the last type a plot command used (0 at start); the dialog preselects it.
    static int GetLastUsed();
    static void SetLastUsed(int index);
};

// The first row whose type code contains the code, trimmed and upper-cased; -1 when none does,
// and for a blank code (which every type code would contain).
int FindImageType(const PZString& code);

// The next name of a numbered series of image files: the trailing number of the name (folder and
// extension left alone) raised by one with its width kept ("pic009.gif" -> "pic010.gif", "a99" ->
// "a100"), or "001" appended to a name without one. A path without a name stays as it is.
PZString AdvanceImageFileName(const PZString& path);
