// The texts that tell, for a user scan, which source case gave the value at an item (a node, an
// element node, an element or a result point), and the MISC readers that place them. The scan's
// index block comes from the MOD file: every count and index is checked against the arrays read
// and the model's size before it names a text.
#pragma once

#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroResultArguments.h"
#include "API/core/PZOString.h"

class PZYarroModel;
class PZYarroResultCase;

// The most sources one element of a result-point scan lists (its text list holds this many
// texts per element).
constexpr int kYarroMaxScanSources = 100;

// "Run %s, Result case %s, %s" of the scan's source k (its run, case and occurrence names),
// with ", phase %g" (degrees) when the phase is defined; "ERROR: Can't find source case %d"
// (k + 1) when the source list or the model has no such case.
PZString MakeScanSourceText(const PZYarroModel& model, const PZYarroResultCase& scan, int source, float phase);

// The readers of what a stored scan gives back: its MISC values and the SCANINDEX texts that name
// the source of every value, at result points, element nodes, elements and nodes. Handed the
// parts of the open database it reads (the model tree and the MOD store); it holds nothing of
// its own. The manager makes one and forwards its reader members of the same names here.
class YarroScanIndexTexts
{
public:
    using ResultRead = YarroResultRead;
    using ResultOutput = YarroResultOutput;

    explicit YarroScanIndexTexts(const YarroDatabaseParts& database) : m_database(database) {}
    YarroScanIndexTexts(const YarroScanIndexTexts&) = delete;
    YarroScanIndexTexts& operator=(const YarroScanIndexTexts&) = delete;

    bool ReadResultPointScanIndexTexts(const ResultRead& read, const ResultOutput& out);
    bool ReadElementMiscValues(const ResultRead& read, const ResultOutput& out);
    bool ReadElementAverageMiscValues(const ResultRead& read, const ResultOutput& out);
    bool ReadNodalScanIndexTexts(const ResultRead& read, const ResultOutput& out);

private:
    const YarroDatabaseParts& m_database;
};
