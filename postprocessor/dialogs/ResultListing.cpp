#include "dialogs/ResultListing.h"

#include "access/ApplicationServices.h"
#include "files/PZOSafeWrite.h"

#include <cstdio>
#include <cstring>

bool WriteListingFile(const PZString& path, const PZString& text)
{
    PZReplaceFile replacement(path);
    FILE* file = path.IsBlank() ? nullptr : replacement.Open();
    const size_t size = text.IsEmpty() ? 0 : std::strlen(~text);
    // A short write or a failed close counts: the old file then stays as it was.
    const bool written = file && (size == 0 || std::fwrite(~text, 1, size, file) == size) && replacement.Commit();
    if (!written)
        ShowErrorMessage(PZString("Error creating file ") + path);
    return written;
}
