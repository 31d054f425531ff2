#include "platform/hif/HifStatus.h"

namespace hesko::hif {

namespace {

struct StatusText
{
    int status;
    const char* text;
};

constexpr StatusText kTexts[] = {
    {kHifOk, "NORMAL RETURN"},
    {kHifUnitNotOpen, "NO INTERFACE FILE IS OPEN ON THE UNIT"},
    {kHifModeNotTaken, "THE SELECTED FILE CANNOT BE MERGED IN THIS MODE"},
    {kHifRecordNotFound, "RECORD NOT FOUND"},
    {kHifRecordTooLong, "RECORD LONGER THAN THE CALLER'S BUFFER"},
    {kHifNoModel, "NO SUCH SUPERELEMENT SELECTED OR IN THE FILE"},
    {kHifInvalidArgument, "INVALID ARGUMENT TO THE INTERFACE-FILE LIBRARY"},
    {kHifNoNextRecord, "NO FURTHER RECORD WITH THIS NAME AND THESE KEYS"},
    {kHifRecordsDisagree, "RECORDS DO NOT HOLD THE WORDS REQUESTED"},
    {kHifDamagedFile, "DAMAGED INTERFACE FILE, SEE THE MESSAGE FILE"},
    {kHifWrongFormat, "FILE IS NOT STORED IN THE REQUESTED FORMAT"},
    {kHifWriteFailed, "WRITING OR CLOSING THE FILE FAILED"},
    {kHifUnitInUse, "THE UNIT IS ALREADY IN USE"},
    {kHifMoreRecords, "RECORD FOUND, MORE RECORDS WITH THE SAME KEYS FOLLOW"},
    {kHifLastRecord, "RECORD FOUND, THE LAST WITH THESE KEYS"},
};

}  // namespace

std::string HifStatusText(int status)
{
    for (const StatusText& entry : kTexts)
        if (entry.status == status) return entry.text;
    return "UNKNOWN STATUS " + std::to_string(status);
}

}  // namespace hesko::hif
