// The commands whose first word is result, contour, vector, shell, evaluation, scale, combine,
// scan, createuservector and overallvelocity. Built so far: the result commands, which choose the
// result case and result of the active viewport, reload it, switch peaks, values, contours,
// vectors and principal-stress vectors, list and save result values, set the averaging
// tolerances and the scan step, label result points and picked items, show the result-case table
// and set the user-defined element axis. Each method runs in the command frame and returns 0 or 1.
#pragma once

#include "commands/PZOCommandGroup.h"
#include "core/PZOString.h"
#include "core/PZOVector.h"

class PZIntArray;

class ResultCommands : public CommandGroup
{
public:
    // Names are matched by the result views, which write the full names back.
    int ResultSelectCase(PZString caseName, PZString runName, PZString occurrenceName);
    int ResultSelect(PZString position, PZString attribute, PZString component);
    int ResultReload();
    // Flags: null toggles.
    int ResultPeaks(const bool* on);
    int ResultValues(const bool* on);
    // Part numbers count from 1; 0 is an open end.
    int ResultContours(const bool* on, int first, int last);
    int ResultVectors(const bool* on, int first, int last);
    int ResultList(bool coordinates, bool components, bool resultCases);
    int ResultSave(const PZString& fileName, bool coordinates, bool components, bool resultCases);
    int ResultMaxCoordDev(float degrees);
    int ResultMaxThicknessDev(float percent);
    int ResultScanStepAngle(float degrees);
    // 0-based result-point numbers; null: all.
    int ResultResultPoints(const PZIntArray* points);
    int ResultInfo();
    int ResultStartLabelNodes();
    int ResultStartLabelElements();
    int ResultSelectNode(const PZString& modelName, int nodeId);
    int ResultSelectElement(const PZString& modelName, int elementId);
    int ResultClearLabels();
    int ResultShowResultInLabel(const PZString& word);
    int ResultPStressVectors(bool p1, bool p2, bool p3, bool on);
    // Radians.
    int ResultRotAngle(float angle);
    int ResultRotSetXAxis(const PZVector& axis, bool unchanged);
    int ResultRotSetYAxis(const PZVector& axis, bool unchanged);
    int ResultRotClear();

private:
    int SetRecordFlag(int id, bool peaks, const bool* on, const char* message);
    int SetPartFlags(int id, bool contours, const bool* on, int first, int last);
    int SetAverageValue(int id, float value);
    int StartLabels(int id, int itemType, const char* message);
    int SelectItem(int id, const PZString& modelName, int itemId);
    int SetElementAxis(int id, int kind, const PZVector& axis, float angle, bool unchanged);
};

// Installs the dispatcher branches of the result commands (called once by the dispatcher).
void RegisterResultCommandBranches();
