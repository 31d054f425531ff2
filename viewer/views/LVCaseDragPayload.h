#pragma once
// The case tree's drag payload ("text/LVTWCaseItem"): the case's text, its case ID and its
// database ID, one per line. Any program can offer data of that type, so the view widget's drop
// and the fuzz target read it through this one function.
#include <QByteArray>

struct LVCaseDragPayload
{
    int caseId = -1;
    int databaseId = -1;
};

// True only for exactly three lines whose second and third are non-negative decimal integers in
// int range; anything else leaves `payload` untouched.
bool parseCaseDragPayload(const QByteArray& text, LVCaseDragPayload& payload);
