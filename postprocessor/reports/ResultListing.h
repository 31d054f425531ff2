// The result listing's entry point and file: ListResults picks the formatter by the active
// viewport's result and runs the block loop; WriteListingFile writes a listing to a text file as
// it stands (bytes unchanged, no line-end conversion).
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/reports/HYDataFormatter.h"

#include <memory>

// What one listing is built from: the database manager it reads, its formatter (owned), the
// keyword text to hand back (may be null) and the options.
struct ResultListingRequest
{
    PZYarroDatabaseManager* manager = nullptr;
    std::unique_ptr<HYDataFormatter> formatter;
    PZString* keyword = nullptr;
    bool coordinates = false;
    bool allComponents = false;
    bool allResultCases = false;
};

// The formatter kind and keyword of a position and attribute: nodal attributes at nodes list
// values in nodes ("NODES"), other attributes at nodes node averages ("NODES_AVERAGE"), result
// points "RESULTPOINTS", elements "ELEMENTNODES", element averages "ELEMENT_AVERAGE"; -1 for
// another position.
int GetListingFormatterKind(int position, int attribute, const char** keyword);

// The listing of the active viewport's result, read from the manager, into text (and its keyword
// when asked). False, text unchanged, without a database manager, active view, viewport record,
// model or a valid shown result (case above 0, not the scan index, a case record of the model);
// false with the text so far when the rows hit the limit.
bool ListResults(PZYarroDatabaseManager* manager, PZString* text, PZString* keyword, bool coordinates,
                 bool allComponents, bool allResultCases);

// Writes the text to a temporary file beside the path and renames it over the path, so a failed
// write leaves an older file whole. False, with "Error creating file %s" (the path) in the
// command and message window, when the file cannot be made, written or put in place.
bool WriteListingFile(const PZString& path, const PZString& text);
