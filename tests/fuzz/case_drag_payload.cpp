// The case tree's drag payload from any bytes: a payload taken has three lines and carries two
// IDs in int range equal to the values of its second and third lines (leading zeros allowed).
#include "tests/fuzz/fuzz_input.h"

#include "viewer/views/LVCaseDragPayload.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    LVCaseDragPayload payload;
    if (parseCaseDragPayload(text, payload))
    {
        FUZZ_CHECK(payload.caseId >= 0 && payload.databaseId >= 0);
        FUZZ_CHECK(text.count('\n') == 2);
        const QList<QByteArray> lines = text.split('\n');
        bool caseOk = false, databaseOk = false;
        FUZZ_CHECK(lines[1].toLongLong(&caseOk, 10) == payload.caseId && caseOk);
        FUZZ_CHECK(lines[2].toLongLong(&databaseOk, 10) == payload.databaseId && databaseOk);
    }
    return 0;
}
