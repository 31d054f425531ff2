// The interface-file library's status numbers and their texts (RINF73 answers these).
//
// 0 is success; 7351 and 7352 report a found record that shares its keys with others (more
// follow / the last of them); every other number of the 7300 range is a failure.
#pragma once

#include <string>

namespace hesko::hif {

enum HifStatus : int
{
    kHifOk = 0,
    kHifUnitNotOpen = 7301,       // no file on the unit, or no current file
    kHifModeNotTaken = 7302,      // a merge mode the selected file does not take
    kHifRecordNotFound = 7303,
    kHifRecordTooLong = 7304,     // longer than the caller's buffer
    kHifNoModel = 7305,           // no model selected, or the file has no such model
    kHifInvalidArgument = 7306,
    kHifNoNextRecord = 7307,
    kHifRecordsDisagree = 7308,   // records of one combination differ in layout, or a record
                                  // lacks the words a reader needs
    kHifDamagedFile = 7309,
    kHifWrongFormat = 7310,       // the file is not stored in the format asked for
    kHifWriteFailed = 7311,
    kHifUnitInUse = 7312,
    kHifMoreRecords = 7351,
    kHifLastRecord = 7352,
};

// The status's text, at most 72 characters; an unknown number gets a text saying so.
std::string HifStatusText(int status);

}  // namespace hesko::hif
