// The case tree's drag payload from any bytes: a payload taken carries two IDs in int range that
// read back the same from their decimal form.
#include "fuzz_input.h"

#include "views/LVCaseDragPayload.h"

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
        FUZZ_CHECK(lines[1] == QByteArray::number(payload.caseId));
        FUZZ_CHECK(lines[2] == QByteArray::number(payload.databaseId));
    }
    return 0;
}
