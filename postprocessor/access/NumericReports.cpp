#include "postprocessor/access/NumericReports.h"

#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifMessages.h"
#include "platform/hif/HifUnits.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kStatusTextLength = 72;

struct Trace
{
    int level = 0;
    int unit = 6;
};

Trace& TraceSettings()
{
    static Trace trace;
    return trace;
}

void Put(const char* line) { MSGPUT(line, int(std::strlen(line))); }

struct DetailText
{
    int code;
    const char* text;
};

constexpr DetailText kDetails[] = {
    {-2, "INVALID INPUT ARGUMENTS"},
    {-3, "AN INTERNAL ARRAY IS TOO SMALL"},
    {-99, "UNABLE TO ALLOCATE MEMORY"},
};

void PutDetail(int code)
{
    if (code / 100 == 73 || code / 100 == -73)
    {
        char text[kStatusTextLength];
        RINF73(&code, text, kStatusTextLength);
        MSGPUT(text, kStatusTextLength);
        return;
    }
    for (const DetailText& detail : kDetails)
        if (detail.code == code)
        {
            Put(detail.text);
            return;
        }
    if (code > 1 || code < -1)
    {
        Put("ERROR FLAG = $$$$$$$$$$$$");
        MSGINT(&code);
    }
}

}  // namespace

void UnitOpen(int* unit, const char* fileName, int nameLength)
{
    if (!unit) return;
    const std::string name(hesko::hif::HifArgumentText(fileName, nameLength));
    if (!hesko::hif::HifOpenTextUnit(*unit, name)) *unit = -1;
}

void UnitClose(const int* unit)
{
    if (unit) hesko::hif::HifCloseUnit(*unit);
}

void UnitCloseStatus(const int* unit, int* status)
{
    const int result = unit ? hesko::hif::HifCloseUnit(*unit) : -1;
    if (status) *status = result;
}

void SetTraceLevel(const int* level, const int* unit)
{
    if (level) TraceSettings().level = *level;
    if (unit) TraceSettings().unit = *unit;
}

int TraceLevel() { return TraceSettings().level; }

void ErrorReport(const char* routine, int routineLength, const int* code)
{
    if (!code || *code == 0 || *code == 1) return;
    const int value = *code;
    Put(value == -1 ? "TRACEBACK: $$$$$$" : value < -1 ? "ERROR RETURN FROM SUBROUTINE $$$$$$"
                                                       : "WARNING FROM SUBROUTINE $$$$$$");
    MSGTXT(routine, routineLength);
    PutDetail(value);
    const int kind = value == -1 ? 1 : value > 0 ? 2 : 3;
    MSGUSE(&kind);
}

int RoundWord(float word)
{
    if (!std::isfinite(word) || std::fabs(word) > 1.0e9f) return INT_MIN;
    return int(std::lround(word));
}

bool RecordHolds(const char* name, int words, int needed, const char* routine, int* IERR)
{
    if (words >= needed) return true;
    Put("RECORD $$$$$$$$ HOLDS $$$$$ WORDS, $$$$$ NEEDED");
    MSGTXT(name, 8);
    MSGINT(&words);
    MSGINT(&needed);
    const int issued = -1, traceback = -1;
    MSGUSE(&issued);
    *IERR = -1;
    ErrorReport(routine, int(std::strlen(routine)), &traceback);
    return false;
}

bool ReadRoutineRecord(const char* name, const int* keys, int keyCount, float* buffer, int capacity,
                       int* words, const char* routine, int* IERR)
{
    int status = 0;
    GRES73(name, 8, words, keys, &keyCount, buffer, &capacity, &status);
    if (status == 0 || status == 7351 || status == 7352) return true;
    ErrorReport("GRES73", 6, &status);
    *IERR = -1;
    ErrorReport(routine, int(std::strlen(routine)), IERR);
    return false;
}
