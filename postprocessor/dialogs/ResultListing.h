// The result listing's file: the listing text written to a text file as it stands (bytes
// unchanged, no line-end conversion). The listing itself is composed by the result listing
// formatters.
#pragma once

#include "core/PZOString.h"

// Writes the text to a temporary file beside the path and renames it over the path, so a failed
// write leaves an older file whole. False, with "Error creating file %s" (the path) in the
// command and message window, when the file cannot be made, written or put in place.
bool WriteListingFile(const PZString& path, const PZString& text);
