// Embedded 2D plots: x-y graphs drawn into a rectangle of a 3D view, over or instead of its scene.
//
// A plot (PZPlot) holds its curves (PZPlotCurve, owned), two axes (PZPlotAxis) that derive their
// ranges, tick steps and tick labels from the curves, its placement in the view (relative to the
// viewport or in pixels), the look of title, grid, axes, legend and markers, and three value
// records (PZPlotRange) that map between window pixels and plot values. The plot manager
// (PZPlotManager) registers every plot of the application by ID. Plots carry their settings as
// property groups of class 125 (plot) and 126 (curve). How a plot updates its axes, lays itself
// out and draws is in PZOPlotDraw.
// Cost: a curve keeps two floats per point; the axes are updated once per change of the data or
// the ends (linear in the number of points), the layout once per change of size or axes, and a
// draw is one immediate-mode pass over the points plus at most 100 ticks per axis.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/drawing/PZOPointMarker.h"

class PZDrawContext;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZView;

// A rectangle in window pixels together with the window of values shown in it.
struct PZPlotRange
{
    int x = 0, y = 0, width = 0, height = 0;
    float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    float xScale = 0.0f, yScale = 0.0f;   // values per pixel; 0 for a zero width or height

    void Clear() { *this = PZPlotRange(); }
    void SetOrigin(int originX, int originY);
    PZIntPair GetOrigin() const { return PZIntPair(x, y); }
    void SetSize(int w, int h);
    PZIntPair GetSize() const { return PZIntPair(width, height); }
    void SetWorld(float minX, float maxX, float minY, float maxY);
    // Sets the draw context's viewport to the rectangle and an orthographic projection of the
    // value window (near -1, far 1); false when the context is not current.
    bool Apply(PZDrawContext& dc) const;
    // A point given in the value window of source, through its window pixel, into this range's
    // value window; (0, 0) when both scales of the source are 0.
    PZFloatPair MapPoint(const PZFloatPair& point, const PZPlotRange& source) const;

private:
    void UpdateScales();
};
static_assert(sizeof(PZPlotRange) == 40, "four ints and six floats");

class PZPlotAxis : public PZObject
{
public:
    static constexpr int kMaxTicks = 100;

    PZPlotAxis();

    const PZString& GetTitle() const { return m_title; }
    void SetTitle(const PZString& title);
    void GetRange(float& min, float& max) const { min = m_min, max = m_max; }
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    // Each makes the end manual, marks the axis modified and updates it.
    void SetMin(float min);
    void SetMax(float max);
    void SetRange(float min, float max);
    // Widens the automatic ends with a data range; nothing for an undefined range.
    void Include(const PZFloatRange& range);
    // Range, step, first tick, tick count and tick labels from the ends and the step settings.
    void Update();
    // The crossing value limited to [lo, hi].
    float GetCrossing(float lo, float hi) const;
    float GetCrossingValue() const { return m_crossing; }
    void SetCrossing(float value) { m_crossing = value; }

    float GetStep() const { return m_step; }
    void SetStep(float step) { m_step = step, m_modified = true; }
    float GetFirstTick() const { return m_firstTick; }
    int GetTickCount() const { return m_tickCount; }
    const PZStringArray& GetTickLabels() const { return m_tickLabels; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool GetShowGrid() const { return m_showGrid; }
    void SetShowGrid(bool on) { m_showGrid = on; }
    bool IsAutoMin() const { return m_autoMin; }
    bool IsAutoMax() const { return m_autoMax; }
    bool IsAutoStep() const { return m_autoStep; }
    void SetAutoMin(bool on) { m_autoMin = on, m_modified = true; }
    void SetAutoMax(bool on) { m_autoMax = on, m_modified = true; }
    void SetAutoStep(bool on) { m_autoStep = on, m_modified = true; }
    // Resets the automatic ends to their empty values, ready for Include.
    void ResetAutoEnds();
    bool GetCrossAtOtherFirstTick() const { return m_crossAtOtherFirstTick; }
    void SetCrossAtOtherFirstTick(bool on) { m_crossAtOtherFirstTick = on, m_modified = true; }

private:
    bool m_modified = true;
    float m_min = PZ_RANGE_RESET_MIN;
    float m_max = PZ_RANGE_RESET_MAX;
    PZString m_title;
    PZStringArray m_tickLabels;
    float m_crossing = 0.0f;
    float m_step = 0.0f;
    float m_firstTick = 0.0f;
    int m_tickCount = 0;
    bool m_showGrid = true;
    bool m_autoMin = true;
    bool m_autoMax = true;
    bool m_autoStep = true;
    bool m_crossAtOtherFirstTick = false;
};

// Where a curve's values lie in a PZFx file: the 2D plot data block and its two variables.
struct PZPlotCurveSource
{
    int blockID = -1;
    int xVariable = -1;
    int yVariable = -1;
    bool IsComplete() const { return blockID >= 0 && xVariable >= 0 && yVariable >= 0; }
};

class PZPlotCurve : public PZObject
{
public:
    PZPlotCurve();

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    bool GetShowPointLabels() const { return m_showPointLabels; }
    void SetShowPointLabels(bool on) { m_showPointLabels = on; }
    PZColorByte GetPointLabelColor() const { return m_pointLabelColor; }
    void SetPointLabelColor(const PZColorByte& color) { m_pointLabelColor = color; }

    // Copies both arrays (the shorter count is the point count) and rebuilds the ranges; values
    // that are not finite numbers stay out of the ranges. False when memory runs out (the curve
    // is then empty).
    bool SetValues(const PZFloatArray& x, const PZFloatArray& y);
    // Appends one point (and before it its label, when given) and widens the ranges; the new
    // point count, or -1 when memory runs out.
    int AddPoint(float x, float y);
    int AddPoint(float x, float y, const PZString& label);
    int GetNumPoints() const;
    PZFloatPair GetPoint(int index) const { return PZFloatPair(m_x[index], m_y[index]); }
    const PZFloatArray& GetXValues() const { return m_x; }
    const PZFloatArray& GetYValues() const { return m_y; }
    const PZStringArray& GetPointLabels() const { return m_labels; }
    const PZMinMax& GetXRange() const { return m_xRange; }
    const PZMinMax& GetYRange() const { return m_yRange; }

    int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { m_lineWidth = width; }
    int GetStipple() const { return m_stipple; }
    void SetStipple(int index) { m_stipple = index; }
    PZColorByte GetColor() const { return m_color; }
    void SetColor(PZuint packedBGR);           // 0x00BBGGRR
    void SetColor(const PZColorByte& color) { m_color = color; }
    void SetMarkerType(int type) { m_marker.type = type; }
    void SetMarkerSize(int size) { m_marker.size = size; }
    void SetMarkerColor(PZuint packedBGR);     // 0x00BBGGRR
    void SetMarkerColor(const PZColorByte& color) { m_marker.color = color; }
    const PZPlotMarker& GetMarker() const { return m_marker; }
    bool IsVisible() const { return m_visible; }
    static bool IsVisible(const PZPlotCurve* curve) { return curve && curve->m_visible; }
    void SetVisible(bool on) { m_visible = on; }
    int GetPointStride() const { return m_stride; }
    void SetPointStride(int stride) { m_stride = stride > 0 ? stride : 1; }

    // Draws the line strip in data values (the curve area applied) and the point labels.
    virtual void Draw(PZDrawContext& dc, const PZColorByte& background);

    // Class 126 with the contexts view, plot and curve ID; the data block references are
    // written as -1 (the export writes the values itself).
    bool GetProperties(PZPropertyGroupAPI& group, int viewID, int plotID) const;
    // Name, line colour, marker type and colour; the block references go to source when given.
    bool ApplyProperties(const PZPropertyGroup& group, PZPlotCurveSource* source = nullptr);

private:
    void RebuildRanges();

    int m_id = -1;
    PZString m_name;
    bool m_showPointLabels = true;
    PZColorByte m_pointLabelColor = PZColorByte(255, 255, 255);
    PZFloatArray m_x;
    PZFloatArray m_y;
    PZStringArray m_labels;
    PZMinMax m_xRange;
    PZMinMax m_yRange;
    int m_lineWidth = 1;
    int m_stipple = 0;
    PZColorByte m_color = PZColorByte(254, 254, 254);
    PZPlotMarker m_marker;
    bool m_visible = true;
    int m_stride = 1;
};

using PZPlotCurveArray = PZTemplateIPArray_NRP<PZPlotCurve*>;

class PZPlot : public PZRefCountClass
{
public:
    // Indices of the plot's five fonts (into the draw context's ten).
    enum FontRole { TICK_LABEL_FONT, X_TITLE_FONT, Y_TITLE_FONT, TITLE_FONT, LEGEND_FONT, NUM_FONT_ROLES };
    // The parts the layout may show.
    enum Part { SHOW_CURVES, SHOW_TICK_LABELS, SHOW_AXIS_TITLES, SHOW_TITLE, SHOW_LEGEND, NUM_PARTS };
    // The colours the contrast rule derives.
    enum EffectiveColor { TEXT_COLOR, AXES_COLOR, AXES_TEXT_COLOR, LEGEND_TEXT_COLOR, NUM_EFFECTIVE_COLORS };

    PZPlot();
    ~PZPlot() override;
    PZPlot(const PZPlot&) = delete;
    PZPlot& operator=(const PZPlot&) = delete;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    bool IsVisible() const { return m_visible; }
    static bool IsVisible(const PZPlot* plot) { return plot && plot->m_visible; }
    void SetVisible(bool on) { m_visible = on; }

    virtual PZString GetTitle() const { return m_title; }
    virtual void SetTitle(const PZString& title);
    // Draws the plot into its rectangle of the view (PZOPlotDraw.cpp); the draw context's
    // viewport and projection are the same afterwards.
    virtual void Draw(PZDrawContext& dc, PZView* view);

    void SetBackgroundColor(PZuint packedBGR);   // 0x00BBGGRR
    PZPlotAxis& GetXAxis() { return m_xAxis; }
    PZPlotAxis& GetYAxis() { return m_yAxis; }
    const PZPlotAxis& GetXAxis() const { return m_xAxis; }
    const PZPlotAxis& GetYAxis() const { return m_yAxis; }

    // --- placement ---
    // The owning view's viewport; recomputes the placement.
    void SetViewport(int x, int y, int width, int height);
    const PZIntRect& GetViewport() const { return m_viewport; }
    void SetPixelPlacement(const PZIntRect& rect);      // left, bottom, right, top
    void SetRelativePlacement(const PZRect& rect);      // left, bottom, right, top in -1..1
    const PZIntRect& GetPixelPlacement() const { return m_pixelPlacement; }
    const PZRect& GetRelativePlacement() const { return m_relativePlacement; }
    bool IsRelativePlacement() const { return m_relative; }
    // True when the plot covers the whole viewport opaquely, so the view may skip its scene.
    bool CoversViewport() const;

    // --- curves ---
    int GetNumCurves() const { return m_curves.GetCount(); }
    PZPlotCurve* GetCurve(int index) const { return m_curves[index]; }
    // Takes ownership and updates; the index, or -1 (the curve not added) when memory runs out.
    int AddCurve(PZPlotCurve* curve);
    void SetNumCurves(int n);
    int FindCurveIndex(int curveID) const { return m_curves.FindByID(curveID); }
    PZPlotCurve* GetCurveByID(int curveID) const { return m_curves.GetByID(curveID); }
    int GetNumVisibleCurves() const;

    // Data ranges, axes and crossings from the curves (PZOPlotDraw.cpp).
    void Update();

    // --- property groups ---
    // Class 125 with the contexts view and plot ID.
    bool GetProperties(PZPropertyGroupAPI& group, int viewID) const;
    // One sub-group of class 125 and one of class 126 per curve, added to parent.
    bool CollectPropertyGroups(PZPropertyGroupAPI& parent, int viewID) const;
    // Ends, texts, switches and colours; the placement last. Ends that are not finite count as
    // absent, placement values that are not finite keep the current placement.
    bool ApplyProperties(const PZPropertyGroup& group);
    // Finds the curve of the group's curve ID (context 2) or makes and adds it, then applies the
    // group to it; null when the group has no curve ID or memory runs out.
    PZPlotCurve* ApplyCurveProperties(const PZPropertyGroupAPI& group, PZPlotCurveSource* source = nullptr);

    // --- look (set field by field by the owners) ---
    int GetFont(FontRole role) const { return m_fonts[role]; }
    void SetFont(FontRole role, int index) { m_fonts[role] = index, m_layoutNeeded = true; }
    PZColorByte GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(const PZColorByte& color) { m_background = color; }
    PZubyte GetBackgroundAlpha() const { return m_backgroundAlpha; }
    void SetBackgroundAlpha(PZubyte alpha) { m_backgroundAlpha = alpha; }
    void SetTextColor(const PZColorByte& color) { m_textColor = color; }
    void SetAxesColor(const PZColorByte& color) { m_axesColor = color; }
    void SetAxesTextColor(const PZColorByte& color) { m_axesTextColor = color; }
    void SetGridColor(const PZColorByte& color) { m_gridColor = color; }
    void SetGridStipple(int index) { m_gridStipple = index; }
    void SetGridLineWidth(int width) { m_gridLineWidth = width; }
    void SetAxisLineWidth(int width) { m_axisLineWidth = width; }
    void SetTickLength(int length) { m_tickLength = length; }
    void SetShowTitle(bool on) { m_showTitle = on, m_layoutNeeded = true; }
    void SetMarkerLine(float x, float y) { m_markerLine[0] = x, m_markerLine[1] = y; }
    float GetMarkerLineX() const { return m_markerLine[0]; }
    float GetMarkerLineY() const { return m_markerLine[1]; }
    void SetMarkerLineColor(const PZColorByte& color) { m_markerLineColor = color; }
    void SetVerticalMarkerLine(bool on) { m_verticalMarkerLine = on; }
    void SetHorizontalMarkerLine(bool on) { m_horizontalMarkerLine = on; }
    void SetShowMarkerLines(bool on) { m_showMarkerLines = on; }
    bool GetShowMarkerLines() const { return m_showMarkerLines; }
    void SetMarkersPerCurve(int n) { m_markersPerCurve = n; }
    void SetShowPointMarkers(bool on) { m_showPointMarkers = on; }
    void SetStippledLegendLines(bool on) { m_stippledLegendLines = on; }
    void SetLegendTitle(const PZString& title) { m_legendTitle = title, m_layoutNeeded = true; }
    void SetLegendBackgroundColor(const PZColorByte& color) { m_legendBackground = color; }
    void SetLegendTextColor(const PZColorByte& color) { m_legendTextColor = color; }
    void SetShowLegend(bool on) { m_showLegend = on, m_layoutNeeded = true; }
    bool GetShowLegend() const { return m_showLegend; }
    void SetLegendBackground(bool on) { m_legendBackgroundOn = on; }
    void SetSmoothCurves(bool on) { m_smoothCurves = on; }
    void SetMinMaxInAxisTitles(bool on) { m_minMaxInAxisTitles = on; }

    // --- layout results (for the view and for inspection) ---
    const PZPlotRange& GetPlotArea() const { return m_plotArea; }
    const PZPlotRange& GetCurveArea() const { return m_curveArea; }
    const PZPlotRange& GetCurvePixels() const { return m_curvePixels; }
    bool IsShown(Part part) const { return m_shown[part]; }
    const int* GetLegendBox() const { return m_legendBox; }
    PZColorByte GetEffectiveColor(EffectiveColor which) const { return m_effective[which]; }
    const PZMinMax& GetXDataRange() const { return m_xData; }
    const PZMinMax& GetYDataRange() const { return m_yData; }
    bool IsLayoutNeeded() const { return m_layoutNeeded; }

    // --- drawing steps (PZOPlotDraw.cpp) ---
    void ComputePlacement();
    void Layout(PZDrawContext& dc);
    PZIntPair MeasureLegend(PZDrawContext& dc);
    void UpdateEffectiveColors();
    PZIntPair MeasureText(PZDrawContext& dc, int fontIndex, const PZString& text) const;
    bool DrawText(PZDrawContext& dc, int fontIndex, float x, float y, const PZString& text, int horizontal,
                  int vertical, int maxLength) const;

private:
    void DrawBackground(PZDrawContext& dc);
    void DrawGrid(PZDrawContext& dc);
    void DrawAxes(PZDrawContext& dc);
    void DrawCurves(PZDrawContext& dc);
    void DrawTickLabels(PZDrawContext& dc);
    void DrawAxisTitles(PZDrawContext& dc);
    void DrawTitle(PZDrawContext& dc);
    void DrawLegend(PZDrawContext& dc);
    void DrawPointMarkers(PZDrawContext& dc);
    void DrawMarkerLines(PZDrawContext& dc);
    void DrawMessage(PZDrawContext& dc);
    // The mapped corners (x min, y min), (x max, y max) and the axes' crossing point.
    void GetAxisFrame(PZFloatPair& low, PZFloatPair& high, PZFloatPair& crossing) const;
    PZFloatPair ToPlotArea(float x, float y) const;
    PZString AxisTitleText(const PZPlotAxis& axis, const PZMinMax& data) const;
    // The axis title as drawn within maxLength pixels of the font: the minimum and maximum with
    // fewer digits, or left out, when the whole text would be cut (a cut number reads as
    // another value: "max: 0." for 0.0123).
    PZString FittedAxisTitle(PZDrawContext& dc, int fontIndex, const PZPlotAxis& axis, const PZMinMax& data,
                             int maxLength) const;
    void ApplyPlacementProperties(const PZPropertyGroup& group);
    // Left, bottom, right, top of the relative or the pixel placement, as floats.
    void GetPlacement(bool relative, float place[4]) const;

    // The colour properties of class 125 and the members they carry.
    struct ColorProperty
    {
        int id;
        PZColorByte PZPlot::*member;
    };
    static const ColorProperty kColorProperties[7];

    int m_id = -1;
    bool m_visible = true;
    PZIntRect m_viewport;
    PZIntRect m_pixelPlacement = PZIntRect(0, 0, 100, 100);
    PZRect m_relativePlacement = PZRect(-1.0f, -1.0f, 1.0f, 1.0f);
    bool m_relative = true;
    PZPlotCurveArray m_curves;
    PZString m_title = "Default Plot Title";
    bool m_showTitle = true;
    PZMinMax m_xData;
    PZMinMax m_yData;
    PZPlotAxis m_xAxis;
    PZPlotAxis m_yAxis;
    int m_fonts[NUM_FONT_ROLES] = {0, 2, 4, 6, 1};
    PZColorByte m_background = PZColorByte(0, 0, 200);
    PZubyte m_backgroundAlpha = 170;
    PZColorByte m_textColor = PZColorByte(255, 255, 255);
    float m_markerLine[2];
    PZColorByte m_markerLineColor = PZColorByte(255, 0, 0);
    bool m_verticalMarkerLine = true;
    bool m_horizontalMarkerLine = false;
    bool m_showMarkerLines = true;
    int m_markersPerCurve = 3;
    bool m_showPointMarkers = true;
    bool m_stippledLegendLines = false;
    PZString m_legendTitle = "Curve legend";
    int m_legendBox[4] = {0, 0, 0, 0};
    PZColorByte m_legendBackground = PZColorByte(100, 100, 255);
    PZColorByte m_legendTextColor = PZColorByte(255, 255, 255);
    bool m_showLegend = true;
    bool m_legendBackgroundOn = true;
    bool m_smoothCurves = true;
    int m_tickLength = 5;
    int m_axisLineWidth = 1;
    PZColorByte m_axesColor = PZColorByte(255, 255, 255);
    PZColorByte m_axesTextColor = PZColorByte(255, 255, 255);
    int m_gridStipple = 1;
    int m_gridLineWidth = 1;
    PZColorByte m_gridColor = PZColorByte(192, 192, 192);
    bool m_minMaxInAxisTitles = true;
    PZPlotRange m_plotArea;
    PZPlotRange m_curveArea;
    PZPlotRange m_curvePixels;
    bool m_shown[NUM_PARTS] = {false, false, false, false, false};
    PZColorByte m_effective[NUM_EFFECTIVE_COLORS] = {PZColorByte(255, 255, 255), PZColorByte(255, 255, 255),
                                                     PZColorByte(255, 255, 255), PZColorByte(255, 255, 255)};
    bool m_layoutNeeded = true;
};

using PZPlotIPArray = PZAIP<PZPlot*, PZARC<PZPlot*>>;

class PZPlotManager : public PZObject
{
public:
    PZPlotManager();
    ~PZPlotManager() override;

    int GetNumPlots() const { return m_plots.GetCount(); }
    PZPlot* GetPlot(int index) const { return m_plots[index]; }
    // A plot without an ID (negative) gets the smallest free one; then it is referenced and
    // appended. The index, or -1 when memory runs out.
    int AddPlot(PZPlot* plot);
    // Releases the plots from index n on; 0 releases all.
    void SetNumPlots(int n);

private:
    PZPlotIPArray m_plots;
};
