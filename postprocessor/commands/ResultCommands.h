// The commands whose first word is result, contour, vector, shell, evaluation, scale, combine,
// scan, createuservector and overallvelocity. Built so far: the result commands, which choose the
// result case and result of the active viewport, reload it, switch peaks, values, contours,
// vectors and principal-stress vectors, list and save result values, set the averaging
// tolerances and the scan step, label result points and picked items, show the result-case table
// and set the user-defined element axis; the contour, vector, shell-surface and complex-evaluation
// settings of the active viewport (ResultCommandsDisplay.cpp); and the user-derived result
// cases (ResultCommandsUserCases.cpp). Each method runs in the command frame and returns 0 or 1.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

#include <vector>

class PZFloatArray;
class PZIntArray;
class PZStringArray;
class PZVectorArray;
struct PZColorByte;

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

    // --- contours, vectors, shell surface and layer, complex evaluation ---
    // Arguments given by pointer are optional (null: not given; for flags: toggle).
    int ContourDatum(float datum, const float* step, const int* levels);
    int ContourLevels(int levels);
    int ContourValues(const PZFloatArray& values);
    int ContourMinMax(float minimum, float maximum, const float* step, const int* levels);
    int ContourType(const bool* filled);
    int ContourDefault();
    int VectorScale(float factor, bool automatic);
    int VectorColor(const PZColorByte& color);
    int VectorArrows(const bool* on);
    int VectorArrowSize(float size);
    int VectorScalePStress(const bool* on);
    // surface 0 upper, 1 lower; layer counted from 1.
    int Shell(const int* surface, const int* layer);
    // Evaluation kind 0..6; the angle (degrees) of kind 0.
    int Evaluation(int kind, const float* angleDegrees);

    // --- user-derived result cases ---
    // The outer methods turn names into IDs and keys and call their creating method at their
    // own nesting level, so a dispatched line journals once, with the creator's text. Kinds: 0
    // phase (angle in degrees), 5 max, 7 abs max, 8 min, 9 abs min. Combination type 1 sum,
    // 2 square root of the sum of squares.
    int Scale(const PZString& resultCase, const PZString& run, const PZString& occurrence, const PZString& name,
              float factor);
    int CreateScaledCase(int caseId, const PZString& name, float factor);
    int Combine(const PZStringArray& resultCases, const PZStringArray& runs, const PZStringArray& occurrences,
                const PZString& position, const PZString& attribute, const PZString& component,
                const PZFloatArray& factors, const PZString& name, int kind, float angle, int combinationType);
    int CreateUserCombination(const PZIntArray& caseIds, int resultKey, const PZFloatArray& factors,
                              const PZString& name, int kind, float angle, int combinationType);
    int CombineAll(const PZStringArray& resultCases, const PZStringArray& runs, const PZStringArray& occurrences,
                   const PZFloatArray& factors, const PZString& name, int kind, float angle);
    int CreateUserCombinationAll(const PZIntArray& caseIds, const PZFloatArray& factors, const PZString& name,
                                 int kind, float angle);
    int Scan(const PZStringArray& resultCases, const PZStringArray& runs, const PZStringArray& occurrences,
             const PZString& position, const PZString& attribute, const PZString& component,
             const PZFloatArray& factors, const PZIntArray& criteria, const PZFloatArray& phases,
             const PZString& name, int kind);
    int CreateScan(const PZIntArray& caseIds, int resultKey, const PZFloatArray& factors, const PZIntArray& criteria,
                   const PZFloatArray& phases, const PZString& name, int kind);
    int CombineAdd(const PZString& name, const PZString& position, const PZString& attribute);
    int ResultDeleteCase(const PZString& name);
    int CreateUserVector(const PZString& name, const PZStringArray& setNames, const PZVectorArray& vectors);
    int OverallVelocity(const PZString& name, const PZString& tipVortexCase, const PZFloatArray& lower,
                        const PZFloatArray& upper, const PZStringArray& runs, const PZStringArray& resultCases,
                        const PZFloatArray& factors);

private:
    int SetRecordFlag(int id, bool peaks, const bool* on, const char* message);
    int SetPartFlags(int id, bool contours, const bool* on, int first, int last);
    int SetAverageValue(int id, float value);
    int StartLabels(int id, int itemType, const char* message);
    int SelectItem(int id, const PZString& modelName, int itemId);
    int SetElementAxis(int id, int kind, const PZVector& axis, float angle, bool unchanged);
    // The combination of one result (resultKey) or, with allResults, of every combinable one.
    int CreateCombination(const PZIntArray& caseIds, int resultKey, const PZFloatArray& factors,
                          const PZString& name, int kind, float angle, int combinationType, bool allResults);
};

// Installs the dispatcher branches of the result commands (called once by the dispatcher).
// The journal texts of the combination and scan creators: one source a continuation line, the
// sources and the result named as the manager's lists name them, reals in their shortest exact form.
PZString FormatCombinationJournal(const PZYarroDatabaseManager* manager, const PZIntArray& caseIds, int resultKey,
                                  const PZFloatArray& factors, const PZString& name, int kind, float angle,
                                  bool complexSource, bool allResults);
PZString FormatScanJournal(const PZYarroDatabaseManager* manager, const PZIntArray& caseIds, int resultKey,
                           const PZFloatArray& factors, const PZIntArray& criteria, const PZFloatArray& phases,
                           const std::vector<bool>& complexSources, const PZString& name, int kind);

void RegisterResultCommandBranches();
void RegisterResultDisplayCommandBranches();
void RegisterUserCaseCommandBranches();
