#include "viewer/views/LVCaseDragPayload.h"

#include <QList>

#include <climits>

namespace
{

// Digits only (no sign, no spaces), at most INT_MAX.
bool parseDecimalId(const QByteArray& line, int& id)
{
    if (line.isEmpty())
        return false;
    long long value = 0;
    for (const char c : line)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return false;
    }
    id = int(value);
    return true;
}

} // namespace

bool parseCaseDragPayload(const QByteArray& text, LVCaseDragPayload& payload)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() != 3)
        return false;
    LVCaseDragPayload read;
    if (!parseDecimalId(lines[1], read.caseId) || !parseDecimalId(lines[2], read.databaseId))
        return false;
    payload = read;
    return true;
}
