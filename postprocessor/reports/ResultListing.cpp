#include "postprocessor/reports/ResultListing.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/files/PZOSafeWrite.h"
#include "platform/fileio/WriteFailure.h"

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
        ShowErrorMessage(PZString("Error creating file ") + path + hesko::fileio::WriteFailureEnding().c_str());
    return written;
}

int GetListingFormatterKind(int position, int attribute, const char** keyword)
{
    struct Choice
    {
        int kind;
        const char* keyword;
    };
    Choice choice{-1, ""};
    if (position == 3)
        choice = IsNodalAttribute(position, attribute) ? Choice{0, "NODES"} : Choice{1, "NODES_AVERAGE"};
    else if (position == 0 || position == 1)
        choice = {4, "RESULTPOINTS"};
    else if (position == 2)
        choice = {2, "ELEMENTNODES"};
    else if (position == 4)
        choice = {3, "ELEMENT_AVERAGE"};
    if (keyword)
        *keyword = choice.keyword;
    return choice.kind;
}

bool BuildResultListing(const PZView* view, PZYarroDatabaseManager* manager, const ResultListingOptions& options,
                        PZString* text, PZString* keyword, ResultListingHost* host)
{
    const PZYarroViewAttributes* record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    if (!text || !manager || !view || !record || record->modelId < 0)
        return false;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseNumber, &position, &attribute, &component);
    if (record->resultKey == -1 || caseNumber <= 0 || !IsValidResultTriple(position, attribute, component) ||
        component == 60 || !manager->GetResultCase(record->modelId, caseNumber))
        return false;
    // The rows are read again from the results file: from a file another program changed
    // since it was opened they would be another file's values, or none, under the header of
    // this one.
    if (const PZYarroReader* reader = manager->GetReader())
        if (const PZString changed = reader->GetChangedFile(); !changed.IsEmpty())
        {
            ShowErrorMessage(PZString("The results file ") + changed +
                             " was changed by another program after it was opened: its values are not listed. Open "
                             "it again to list what it holds now.");
            return false;
        }
    const char* word = "";
    const int kind = GetListingFormatterKind(position, attribute, &word);
    ResultListingRequest request;
    request.manager = manager;
    request.view = view;
    CreateFormatter(request, kind);
    if (!request.formatter)
        return false;
    static ResultListingHost builtIn;
    request.host = host ? host : &builtIn;
    request.keyword = keyword;
    request.options = options;
    if (keyword)
        *keyword = word;
    return ListResultBlocks(request, options.coordinates, text, options.allResultCases ? -1 : caseNumber,
                            options.allComponents ? -1 : component);
}
