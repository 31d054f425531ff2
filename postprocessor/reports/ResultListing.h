// The result listing's entry point and file: BuildResultListing picks the formatter by the
// viewport's result and runs the block loop; WriteListingFile writes a listing to a text file as
// it stands (bytes unchanged, no line-end conversion). Both stand on the database alone, so the
// commands, the listing window and the report table call them the same way.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/reports/HYDataFormatter.h"

#include <memory>

class PZView;

// What the listing shows besides the current case's current component.
struct ResultListingOptions
{
    bool coordinates = false;
    bool allComponents = false;
    bool allResultCases = false;
};

// What the program does around a listing: a busy cursor while the rows are made, and a box when
// the rows hit the limit. The built-in one does neither (tests, benchmarks).
class ResultListingHost
{
public:
    virtual ~ResultListingHost() = default;
    virtual void SetBusy(bool /*on*/) {}
    // An error box with OK.
    virtual void ShowErrorBox(const PZString& /*text*/, const PZString& /*caption*/) {}
};

// What one listing is built from: the database manager it reads, the view whose result and
// selection it lists, its formatter (owned), the keyword text to hand back (may be null), the
// options and the host (never null once built).
struct ResultListingRequest
{
    PZYarroDatabaseManager* manager = nullptr;
    const PZView* view = nullptr;
    std::unique_ptr<HYDataFormatter> formatter;
    PZString* keyword = nullptr;
    ResultListingOptions options;
    ResultListingHost* host = nullptr;
};

// The formatter kind and keyword of a position and attribute: nodal attributes at nodes list
// values in nodes ("NODES"), other attributes at nodes node averages ("NODES_AVERAGE"), result
// points "RESULTPOINTS", elements "ELEMENTNODES", element averages "ELEMENT_AVERAGE"; -1 for
// another position.
int GetListingFormatterKind(int position, int attribute, const char** keyword);

// The listing of the result the manager's active viewport record shows in the view, into text
// (and its keyword when asked). False, text unchanged, without a database manager, view,
// viewport record, model or a valid shown result (case above 0, not the scan index, a case
// record of the model), or when another program changed the results file since it was opened
// (said in the message window, naming the file); false with the text so far when the rows hit
// the limit. Host null: the built-in one.
bool BuildResultListing(const PZView* view, PZYarroDatabaseManager* manager, const ResultListingOptions& options,
                        PZString* text, PZString* keyword = nullptr, ResultListingHost* host = nullptr);

// Writes the text to a temporary file beside the path and renames it over the path, so a failed
// write leaves an older file whole. False, with "Error creating file %s" (the path) in the
// command and message window, when the file cannot be made, written or put in place.
bool WriteListingFile(const PZString& path, const PZString& text);
