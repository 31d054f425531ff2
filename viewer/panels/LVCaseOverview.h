// The case panel's overview page of one case: title, description, exporting application, export
// date, database, the results the case shows and its number of states, as HTML.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

struct LVCaseOverview
{
    int interfaceType = 0;   // the database's reader: 1 PZF, 2 PZFx, any other gives no title
    int caseId = -1;
    QString caseName;
    QString description;   // HTML, shown as it is
    QString applicationName;
    QString vendorName;
    QDateTime exportDateTime;
    QString databaseName;
    // The frame-set rows, present only when the case's frame set exists.
    bool hasFrameSet = false;
    std::optional<QString> fringeResult;    // absent when the case shows no fringes
    std::optional<QString> contourResult;   // absent when the case shows no iso contour
    std::vector<std::optional<QString>> vectorResults;   // one per entry; absent: undefined entry
    int numStates = 0;
};

// The page; names enter it escaped, so that "<" or "&" in a name shows as written.
QString caseOverviewHtml(const LVCaseOverview& overview);
// The page shown when the data model holds no database.
QString caseOverviewUnavailableHtml();
