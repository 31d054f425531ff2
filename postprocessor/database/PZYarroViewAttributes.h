// The record of what the user chose for the look of one viewport: which parts are shown and how
// (one element per part-attribute record of the viewport's frame set), colours, lights, labels,
// the information box and view decorations, the graph, contour levels, evaluation settings,
// vector and deformation scaling, the selected model, set, result case and result, and the
// nodes and elements picked for graphs. Every display command, dialog and viewport handler
// changes one record; the display state's apply operations push it into the library's view,
// frame set, legends and information box.
//
// A plain value record: it owns its arrays and strings, has no base class and copies field by
// field. Part ranges are 0-based (first, last), -1 meaning from the first or to the last part.
// Cost: about 1 KiB plus 17 bytes a part.
#pragma once

#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"

#include <cstdint>
#include <vector>

class PZColorLegend;
class PZView;
class YarroDisplayedDatabase;

// Labels, fonts, background, wireframe colour and the title of SCANINDEX labels.
struct PZYarroLabelSettings
{
    float shrinkAmount = 0.2f;   // 1 - element shrink factor
    bool spareFlag = true;       // travels with the record
    bool elementAxisX = false, elementAxisY = false, elementAxisZ = false;
    bool principalP1 = true, principalP2 = true, principalP3 = true;
    bool nodeLabels = false;
    bool elementLabels = false;
    bool materialLabels = false;
    bool filterLabels = true;
    int maxLabels = 10000;
    bool labelBox = true;
    int markerSize = 3;
    int fontSize = 10;
    bool gradientBackground = false;
    PZColorByte backgroundTop = PZColorByte(0, 0, 0);
    PZColorByte backgroundBottom = PZColorByte(0, 0, 255);
    PZColorByte wireframeColor = PZColorByte(0, 0, 255);
    bool valuesShown = false;    // written by ApplyPartAttributes: values and results shown
    bool titleShowRun = true;
    PZString titleRunText = PZString("Run ");
    bool titleShowCase = true;
    PZString titleCaseText = PZString(", Result case ");
    bool titleShowPhase = true;
    PZString titlePhaseText = PZString(", phase ");
    int titleMode = 0;           // SCANINDEX text: 0 whole, 1 before its first colon, 2 none
    PZString titleSeparator = PZString(", ");
    bool showScanIndex = false;  // SCANINDEX together with result labels
};

// What the information box and the view decorations show.
struct PZYarroInfoBoxFlags
{
    PZString spareText;          // travels with the record
    PZString userText;
    bool showName = true;
    bool showUserText = false;
    bool showCreationDate = false;
    bool showDateTime = true;
    bool showDisplayType = true;
    bool showResultCase = true;
    bool spareFlag = true;       // travels with the record
    bool showAttribute = true;
    bool showViewport = true;
    bool showUnits = true;
    bool showInfoBox = true;
    bool showModelAxes = false;
    bool showOriginAxes = false;
    bool showLegend = true;
    bool showPartLegend = true;
    bool showNavigationCube = true;
};

// The viewport's embedded graph; the graph area applies it and writes computed axis values back.
struct PZYarroGraphSettings
{
    PZString title = PZString("Graph title");
    PZString xTitle = PZString("X-Axis");
    PZString yTitle = PZString("Y-Axis");
    float xMin = -1.0f, xMax = 1.0f, xUnit = 1.0f;
    float yMin = -1.0f, yMax = 1.0f, yUnit = 1.0f;
    bool xMaxAuto = true, xMinAuto = true, yMaxAuto = true, yMinAuto = true;
    bool xUnitAuto = true, yUnitAuto = true;
    bool legend = true;
    bool transparent = false;
    bool grid = true;
    bool stippled = false;
    bool minMax = true;
    bool itemLabels = false;
    bool referenceLines = true;
    bool show = true;
    bool upperRight = true;
    PZColorByte background = PZColorByte(0, 0, 0);
};

// How the levels of the result legend are chosen: 0 user range with a count or a step,
// 1 automatic count, 2 explicit levels, 3 start value with a count or a step.
struct PZYarroContourSettings
{
    int mode = 1;
    bool filled = true;          // fringes (else contour lines)
    PZFloatRange userRange;      // undefined until set
    int rangeCount = 10;
    float rangeStep = 1.0f;
    bool rangeUseCount = true;
    int autoCount = 10;
    std::vector<float> levels;
    float start = 0.0f;
    int startCount = 10;
    float startStep = 1.0f;
    bool startUseCount = true;

    void SetDefaults() { *this = PZYarroContourSettings(); }
};

// Scaling and colour of vector results.
struct PZYarroVectorScaling
{
    bool automaticScale = true;
    float maxVectorRatio = 0.05f;   // longest vector as a fraction of the model extent
    float scale = 1.0f;             // manual scale
    PZColorByte color = PZColorByte(255, 255, 255);
    bool arrowHeads = true;
    float arrowSize = 1.0f;         // 0 is passed on when arrowHeads is off
};

// The animation loaded into a viewport, for the information box.
struct PZYarroAnimationInfo
{
    int mode = 0;   // 0 none, 1 frequency domain, 2 over occurrences, 3 mode shape
    int count = 0;  // steps or occurrences
    float fromAngle = 0.0f;
    float toAngle = 0.0f;
};

// Colours saved while black-and-white mode is on, restored when it goes off.
struct PZYarroSavedColors
{
    PZColorByte backgroundTop = PZColorByte(0, 0, 0);
    bool gradient = false;
    PZColorByte wireframe = PZColorByte(0, 0, 255);
    PZColorByte axisColors[3] = {};
    std::vector<uint8_t> alpha, red, green, blue;
    PZColorByte mesh = PZColorByte(255, 255, 255);
    PZColorByte legendUndefined = PZColorByte(255, 255, 255);
    // The result legend's above and below colours with their alphas: they come back as they
    // were, not in the undefined colour.
    PZColorByte legendAbove = PZColorByte(128, 0, 128), legendBelow = PZColorByte(255, 192, 203);
    PZubyte legendAboveAlpha = 255, legendBelowAlpha = 255;
    bool lighting = true;
    bool labelBox = true;
    std::vector<PZColorByte> legendLevels;
    std::vector<PZColorByte> elementResultColors;
    PZColorByte graphBackground = PZColorByte(0, 0, 0);
    PZColorByte graphColors[2] = {PZColorByte(100, 100, 255), PZColorByte(255, 0, 0)};
    std::vector<PZColorByte> curveColors, curveColors2;
    std::vector<int> curveStyles;
};

// A node or element picked for graphs.
struct PZYarroGraphItem
{
    int modelId = 0;   // first-level model
    int number = 0;    // node or element number
    int kind = 0;      // 1 node
};

class PZYarroViewAttributes
{
public:
    // --- per-part arrays ---
    // All fourteen arrays to n elements (n <= 0 frees them); new elements are zero.
    void ResizePartArrays(int n);
    // Every element of every per-part array to its default.
    void ResetPartDefaults();
    int GetPartCount() const { return int(model.size()); }

    // Setters take (value, first, last); getters a part index, a negative index asking whether
    // every part has the flag (true for empty arrays).
    void SetModel(bool on, int first, int last) { SetFlags(model, on, first, last); }
    bool GetModel(int i) const { return GetFlag(model, i); }
    void SetSmoothShading(bool on, int first, int last) { SetFlags(smoothShading, on, first, last); }
    bool GetSmoothShading(int i) const { return GetFlag(smoothShading, i); }
    void SetDeformed(bool on, int first, int last) { SetFlags(deformed, on, first, last); }
    bool GetDeformed(int i) const { return GetFlag(deformed, i); }
    void SetContours(bool on, int first, int last) { SetFlags(contours, on, first, last); }
    bool GetContours(int i) const { return GetFlag(contours, i); }
    void SetVectors(bool on, int first, int last) { SetFlags(vectors, on, first, last); }
    bool GetVectors(int i) const { return GetFlag(vectors, i); }
    void SetMesh(bool on, int first, int last) { SetFlags(mesh, on, first, last); }
    bool GetMesh(int i) const { return GetFlag(mesh, i); }
    void SetOutlineMesh(bool on, int first, int last) { SetFlags(outlineMesh, on, first, last); }
    bool GetOutlineMesh(int i) const { return GetFlag(outlineMesh, i); }
    void SetExpanded(bool on, int first, int last) { SetFlags(expanded, on, first, last); }
    bool GetExpanded(int i) const { return GetFlag(expanded, i); }
    void SetTransparency(bool on, int first, int last) { SetFlags(transparency, on, first, last); }
    bool GetTransparency(int i) const { return GetFlag(transparency, i); }
    void SetAlpha(uint8_t value, int first, int last) { SetRange(alpha, value, first, last); }
    uint8_t GetAlpha(int i) const { return At(alpha, i, kDefaultAlpha); }
    void SetColor(uint8_t r, uint8_t g, uint8_t b, int first, int last);
    PZColorByte GetColor(int i) const { return PZColorByte(At(red, i, 0), At(green, i, 0), At(blue, i, 0)); }
    void SetDrawStyle(int style, int first, int last) { SetRange(drawStyle, style, first, last); }
    // The common style of all parts for a negative index; 7 when they differ or there are none.
    int GetDrawStyle(int i) const;

    bool GetLight(int i) const { return i >= 1 && i <= 6 && lightOn[i - 1]; }
    void SetLight(int i, bool on)
    {
        if (i >= 1 && i <= 6)
            lightOn[i - 1] = on;
    }

    // Black-and-white mode of the viewport: switching on saves the colours of the record and of
    // its view's library objects and shows greys; off restores them. True with nothing done
    // when the mode does not change; false without the library's first database or a view.
    bool GetBlackText() const { return blackAndWhite; }
    bool SetBlackAndWhite(bool on, PZView* view);
    void ResetSavedColors() { savedColors = PZYarroSavedColors(); }

    // The copy of the viewport copy command: per-part arrays (a shorter source overwrites only
    // its first elements), colours, lights, flags and sub-records; not the selection, the graph,
    // the animation, the graph items or the black-and-white state. True.
    bool Assign(const PZYarroViewAttributes& other);

    // small = trunc(0.8 s), normal = trunc(s), large = trunc(1.2 s) of the font size s.
    void ComputeFontSizes(int* small, int* normal, int* large) const;
    // Black on a light background top colour (luminance above 0.5), else white.
    PZColorByte ContrastTextColor() const;
    // The title of a SCANINDEX node text ("Run r, Result case c, rest[, phase p]").
    PZString FormatResultTitle(const PZString& text) const;

    // --- queries on the selected result ---
    bool IsFringeResult() const;
    bool IsNodalVectorResult() const;
    bool IsPrincipalVectorResult() const;
    bool ShowsFilledFringes() const;
    bool AnyLabelsShown() const;
    // Any item display (element types, thickness, materials) replaces the result colours.
    bool ShowsItemColors() const { return showElementTypes || showThickness || showMaterials; }

    // --- graph items ---
    // Appends unless the last item has the same three values; whether the list grew.
    bool AddGraphItem(int number, int modelId, int kind);
    const PZYarroGraphItem* GetGraphItem(int i) const;
    int GetNumGraphItems() const { return int(graphItems.size()); }
    void RemoveGraphItem(int i);
    void ClearGraphItems() { graphItems.clear(); }

    static constexpr uint8_t kDefaultAlpha = 178;

    // --- fields ---
    std::vector<uint8_t> model, smoothShading, deformed, contours, vectors, mesh, outlineMesh, expanded,
        transparency, alpha, red, green, blue;
    std::vector<int> drawStyle;

    bool keepPartChoices = false;
    bool blackAndWhite = false;
    PZYarroSavedColors savedColors;
    bool lightOn[6] = {true, true, false, false, false, false};
    bool showResults = false;
    bool resultValuesInPickLabels = true;
    bool perspective = true;
    bool showThickness = false;
    bool showElementTypes = false;
    bool showMaterials = false;
    bool shrunkenMesh = false;
    bool showPeaks = false;
    bool showValues = false;
    int beamWidth = 3;
    PZColorByte meshColor = PZColorByte(255, 255, 255);
    float labelLift = 1.0f;
    bool lighting = true;
    bool showStateInfo = true;
    bool undeformedWireframe = false;
    bool automaticDeformationScale = true;
    float automaticScaleFraction = 0.05f;
    float deformationScale = 1.0f;
    PZYarroLabelSettings labels;
    PZYarroInfoBoxFlags infoBox;
    PZYarroGraphSettings graph;
    PZYarroEvaluationSettings evaluation;
    PZYarroContourSettings contour;
    PZYarroVectorScaling vectorScaling;
    PZYarroAnimationInfo animationInfo;
    int setIndex = -1;
    int modelId = -1;       // model shown (-1 none)
    int resultKey = -1;     // packed key of the selected result (-1 none)
    int caseIndex = 0;      // in the display state's result-case list: case within its run,
    int runIndex = 0;       // run,
    int occurrenceIndex = 0;  // and occurrence within the case
    std::vector<PZYarroGraphItem> graphItems;
    bool loadElementExpansions = true;   // read beam expansions with the geometry
    bool reloadOnSetChange = true;
    bool noFrequency = false;            // the shown complex case has no frequency

private:
    template <class T>
    void SetRange(std::vector<T>& values, T value, int first, int last);
    void SetFlags(std::vector<uint8_t>& values, bool on, int first, int last)
    {
        SetRange<uint8_t>(values, on ? 1 : 0, first, last);
    }
    // Beyond the array (a frame set with more parts than the record was sized for) a part
    // has the array's default.
    bool GetFlag(const std::vector<uint8_t>& values, int i) const;
    uint8_t At(const std::vector<uint8_t>& values, int i, uint8_t fallback) const
    {
        return i >= 0 && i < int(values.size()) ? values[i] : fallback;
    }
    uint8_t DefaultOf(const std::vector<uint8_t>& values) const;
};

// The legend's colour table and the fringes that use it are rebuilt on the next draw.
void MarkLegendChanged(PZColorLegend& legend);
