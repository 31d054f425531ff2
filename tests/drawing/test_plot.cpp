// Embedded 2D plots without drawing: the axis update over the cases that pin its arithmetic,
// placement and point mapping, curves and their ranges (also from hostile values), the contrast
// rule, property groups collected and applied, and the plot manager's IDs.
#include "API/drawing/PZOPlot.h"
#include "API/drawing/PZOPlotDraw.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct AxisCase
{
    const char* name;
    float dataMin, dataMax;
    float manualStep;   // 0: automatic
    float manualMax;    // NaN: automatic
    float min, max, step;
    int ticks;
};

PZPlotAxis RunAxis(const AxisCase& c)
{
    PZPlotAxis axis;
    if (c.manualStep > 0)
    {
        axis.SetAutoStep(false);
        axis.SetStep(c.manualStep);
    }
    axis.ResetAutoEnds();
    axis.Include(PZFloatRange(c.dataMin, c.dataMax));
    if (std::isnan(c.manualMax))
        axis.Update();
    else
        axis.SetMax(c.manualMax);
    return axis;
}

std::vector<std::string> Labels(const PZPlotAxis& axis)
{
    std::vector<std::string> labels;
    for (int i = 0; i < axis.GetTickCount(); ++i)
        labels.push_back(~axis.GetTickLabels()[i]);
    return labels;
}

TEST(PlotAxis, UpdateGivesTheRangeStepAndTicksOfEachCase)
{
    const AxisCase cases[] = {
        {"0..1", 0, 1, 0, kNaN, 0, 1, 0.2f, 6},
        {"0..0", 0, 0, 0, kNaN, 0, 1, 0.2f, 6},
        {"3.7..3.7", 3.7f, 3.7f, 0, kNaN, 3.3f, 4.1f, 0.1f, 9},
        {"0..1000", 0, 1000, 0, kNaN, 0, 1000, 100, 11},
        {"-5..17", -5, 17, 0, kNaN, -5, 20, 5, 6},
        {"0.3..0.7", 0.3f, 0.7f, 0, kNaN, 0.3f, 0.7f, 0.05f, 9},
        {"manual step 0.001 doubled", 0, 1000, 0.001f, kNaN, 0, 1015.808f, 16.384f, 63},
        {"manual max 7.5", 0, 3, 1, 7.5f, 0, 7.5f, 1, 8},
        // The nice step of a range this narrow is 0; doubling 0 would never end.
        {"1e-31 wide", 2e-30f, 2.1e-30f, 0, kNaN, 0, 1, 1, 2},
    };
    for (const AxisCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PZPlotAxis axis = RunAxis(c);
        EXPECT_NEAR(axis.GetMin(), c.min, 1e-4);
        EXPECT_NEAR(axis.GetMax(), c.max, 1e-3);
        EXPECT_NEAR(axis.GetStep(), c.step, 1e-6);
        EXPECT_EQ(axis.GetTickCount(), c.ticks);
        EXPECT_EQ(axis.GetFirstTick(), axis.GetMin());
        EXPECT_EQ(axis.GetTickLabels().GetCount(), c.ticks);
    }
    // The factor 0.1 is the float a little above 0.1, so 1 x 0.1 rounds up to the next step.
    EXPECT_GT(double(1.0f * 0.1f), 0.1);
    EXPECT_EQ(PZPlotNiceStep(1.0f * 0.1f), 0.2f);
    EXPECT_EQ(PZPlotNiceStep(1000.0f * 0.1f), 100.0f);
    EXPECT_EQ(PZPlotNiceStep(1e-31f), 0.0f);
}

TEST(PlotAxis, TickLabelsUseFiveSignificantDigitsAndAnExactZero)
{
    EXPECT_EQ(Labels(RunAxis({"", 0, 1, 0, kNaN, 0, 0, 0, 0})),
              (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
    EXPECT_EQ(Labels(RunAxis({"", -5, 17, 0, kNaN, 0, 0, 0, 0})),
              (std::vector<std::string>{"-5", "0", "5", "10", "15", "20"}));
    // -0.3 + 3 x 0.1 in float is not 0; shown as 0 all the same.
    const std::vector<std::string> labels = Labels(RunAxis({"", -0.3f, 0.3f, 0, kNaN, 0, 0, 0, 0}));
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[3], "0");
}

TEST(PlotAxis, HostileEndsAndStepsStayBoundedAndFinite)
{
    // A tiny manual step over a huge range: the quotients saturate instead of overflowing, and
    // the doubling brings the tick count under the limit.
    for (const AxisCase& c : {AxisCase{"tiny step", 1e20f, 2e20f, 1e-3f, kNaN, 0, 0, 0, 0},
                              AxisCase{"huge span", -3e38f, 2.9e38f, 0, kNaN, 0, 0, 0, 0},
                              AxisCase{"tiny step, manual max", 0, 1e30f, 1e-30f, 1e30f, 0, 0, 0, 0}})
    {
        SCOPED_TRACE(c.name);
        const PZPlotAxis axis = RunAxis(c);
        EXPECT_GE(axis.GetTickCount(), 1);
        EXPECT_LE(axis.GetTickCount(), PZPlotAxis::kMaxTicks);
        EXPECT_TRUE(std::isfinite(axis.GetMin()));
    }
    EXPECT_EQ(PZPlotToInt(1e30), INT_MAX);
    EXPECT_EQ(PZPlotToInt(-1e30), INT_MIN);
    EXPECT_EQ(PZPlotToInt(std::nan("")), 0);
    EXPECT_EQ(PZPlotToInt(-2.7), -2);
}

TEST(PlotAxis, IncludeWidensOnlyTheAutomaticEnds)
{
    PZPlotAxis axis;
    axis.SetRange(2, 3);   // both ends manual
    axis.Include(PZFloatRange(0, 10));
    EXPECT_EQ(axis.GetMin(), 2.0f);
    EXPECT_EQ(axis.GetMax(), 3.0f);
    axis.SetAutoMax(true);
    axis.Include(PZFloatRange(0, 10));
    EXPECT_EQ(axis.GetMax(), 10.0f);
    axis.Include(PZFloatRange());   // undefined: nothing
    EXPECT_EQ(axis.GetMax(), 10.0f);
    EXPECT_EQ(axis.GetCrossing(1, 5), 1.0f);   // crossing 0 limited to [1, 5]
}

TEST(PlotRange, ScalesFollowEveryChangeAndMapPointGoesThroughPixels)
{
    PZPlotRange curve;
    curve.SetOrigin(40, 30);
    curve.SetSize(200, 100);
    curve.SetWorld(-5, 15, 0, 50);
    EXPECT_FLOAT_EQ(curve.xScale, 0.1f);
    EXPECT_FLOAT_EQ(curve.yScale, 0.5f);
    PZPlotRange plot;
    plot.SetOrigin(10, 20);
    plot.SetSize(300, 200);
    plot.SetWorld(0, 300, 0, 200);
    // Value (5, 25) is window pixel (40 + 100, 30 + 50), so plot-area pixel (130, 60).
    const PZFloatPair p = plot.MapPoint(PZFloatPair(5, 25), curve);
    EXPECT_FLOAT_EQ(p.first, 130);
    EXPECT_FLOAT_EQ(p.second, 60);
    // And back.
    const PZFloatPair q = curve.MapPoint(p, plot);
    EXPECT_FLOAT_EQ(q.first, 5);
    EXPECT_FLOAT_EQ(q.second, 25);
    curve.SetSize(0, 0);
    EXPECT_EQ(curve.xScale, 0.0f);
    const PZFloatPair zero = plot.MapPoint(PZFloatPair(5, 25), curve);
    EXPECT_EQ(zero.first, 0.0f);
    EXPECT_EQ(zero.second, 0.0f);
}

TEST(Plot, PlacementRelativeAndPixel)
{
    PZPlot* plot = new PZPlot;
    plot->AddRef();
    plot->SetViewport(10, 20, 300, 200);
    const struct
    {
        bool relative;
        PZRect rect;
        PZIntRect pixels;
        int x, y, w, h;
    } cases[] = {
        {true, PZRect(-1, -1, 1, 1), {}, 10, 20, 300, 200},
        {true, PZRect(0, 0, 1, 1), {}, 160, 120, 150, 100},
        {true, PZRect(-0.5f, -1, 0.5f, 0), {}, 85, 20, 150, 100},
        // Pixel placement does not add the viewport origin.
        {false, {}, PZIntRect(5, 6, 105, 56), 5, 6, 100, 50},
    };
    for (const auto& c : cases)
    {
        if (c.relative)
            plot->SetRelativePlacement(c.rect);
        else
            plot->SetPixelPlacement(c.pixels);
        const PZPlotRange& area = plot->GetPlotArea();
        EXPECT_EQ(area.GetOrigin(), PZIntPair(c.x, c.y));
        EXPECT_EQ(area.GetSize(), PZIntPair(c.w, c.h));
        EXPECT_EQ(area.xMax, float(c.w));
        EXPECT_EQ(area.yMax, float(c.h));
        EXPECT_TRUE(plot->IsLayoutNeeded());
        EXPECT_EQ(plot->IsRelativePlacement(), c.relative);
    }
    // A viewport change moves a relative plot.
    plot->SetRelativePlacement(PZRect(0, 0, 1, 1));
    plot->SetViewport(0, 0, 600, 400);
    EXPECT_EQ(plot->GetPlotArea().GetOrigin(), PZIntPair(300, 200));
    EXPECT_FALSE(plot->CoversViewport());   // alpha 170
    plot->SetBackgroundAlpha(255);
    plot->SetRelativePlacement(PZRect(-1, -1, 1, 1));
    EXPECT_TRUE(plot->CoversViewport());
    plot->Release();
}

TEST(PlotCurve, PointsLabelsAndRangesLeaveNonNumbersOut)
{
    PZPlotCurve curve;
    EXPECT_TRUE(curve.GetName() == "Curve name");
    EXPECT_EQ(curve.AddPoint(1, 5, "Nd 1"), 1);
    EXPECT_EQ(curve.AddPoint(kNaN, 7, "Nd 2"), 2);
    EXPECT_EQ(curve.AddPoint(3, -std::numeric_limits<float>::infinity()), 3);
    EXPECT_EQ(curve.GetNumPoints(), 3);
    EXPECT_EQ(curve.GetPointLabels().GetCount(), 2);
    EXPECT_EQ(curve.GetXRange().min, 1.0f);
    EXPECT_EQ(curve.GetXRange().max, 3.0f);
    EXPECT_EQ(curve.GetYRange().min, 5.0f);
    EXPECT_EQ(curve.GetYRange().max, 7.0f);

    PZFloatArray x, y;
    for (int i = 0; i < 4; ++i)
        x.AddGrow(float(i)), y.AddGrow(kNaN);
    EXPECT_TRUE(curve.SetValues(x, y));
    EXPECT_EQ(curve.GetNumPoints(), 4);
    EXPECT_TRUE(curve.GetYRange().IsUndefined());

    curve.SetColor(0x00332211u);
    EXPECT_EQ(curve.GetColor(), PZColorByte(0x11, 0x22, 0x33));
}

TEST(Plot, ACurveOfNaNsLeavesFiniteAxes)
{
    PZPlot plot;
    PZPlotCurve* curve = new PZPlotCurve;
    for (int i = 0; i < 5; ++i)
        curve->AddPoint(kNaN, kNaN);
    EXPECT_EQ(plot.AddCurve(curve), 0);
    for (const PZPlotAxis* axis : {&plot.GetXAxis(), &plot.GetYAxis()})
    {
        EXPECT_EQ(axis->GetMin(), 0.0f);
        EXPECT_EQ(axis->GetMax(), 1.0f);
        EXPECT_EQ(axis->GetTickCount(), 6);
    }
}

TEST(Plot, CurvesByIndexAndID)
{
    PZPlot plot;
    for (int id : {7, 3, 9})
    {
        PZPlotCurve* curve = new PZPlotCurve;
        curve->SetID(id);
        curve->AddPoint(float(id), 1);
        plot.AddCurve(curve);
    }
    EXPECT_EQ(plot.FindCurveIndex(3), 1);
    EXPECT_EQ(plot.FindCurveIndex(4), -1);
    EXPECT_EQ(plot.GetCurveByID(9), plot.GetCurve(2));
    EXPECT_EQ(plot.GetCurveByID(4), nullptr);
    plot.GetCurve(0)->SetVisible(false);
    EXPECT_EQ(plot.GetNumVisibleCurves(), 2);
    EXPECT_FALSE(PZPlotCurve::IsVisible(nullptr));
    EXPECT_FALSE(PZPlot::IsVisible(nullptr));
    // The update took the union of the curves: x from 3 to 9.
    EXPECT_EQ(plot.GetXDataRange().min, 3.0f);
    EXPECT_EQ(plot.GetXDataRange().max, 9.0f);
    plot.SetNumCurves(1);
    EXPECT_EQ(plot.GetNumCurves(), 1);
    plot.SetNumCurves(0);
    EXPECT_EQ(plot.GetNumCurves(), 0);
}

TEST(Plot, CrossingsFollowTheOtherAxisFirstTick)
{
    PZPlot plot;
    PZPlotCurve* curve = new PZPlotCurve;
    curve->AddPoint(-5, 3);
    curve->AddPoint(17, 7);
    plot.AddCurve(curve);
    EXPECT_EQ(plot.GetXAxis().GetCrossingValue(), 0.0f);
    plot.GetXAxis().SetCrossAtOtherFirstTick(true);
    plot.GetYAxis().SetCrossAtOtherFirstTick(true);
    plot.Update();
    EXPECT_EQ(plot.GetXAxis().GetCrossingValue(), plot.GetYAxis().GetFirstTick());
    EXPECT_EQ(plot.GetYAxis().GetCrossingValue(), -5.0f);
    EXPECT_FALSE(plot.GetXAxis().IsModified());
}

TEST(Plot, EffectiveColoursInvertWithinFiveOfTheBackground)
{
    PZPlot plot;
    const struct
    {
        PZColorByte background, text, expected;
    } cases[] = {
        {PZColorByte(0, 0, 200), PZColorByte(255, 255, 255), PZColorByte(255, 255, 255)},
        {PZColorByte(250, 251, 255), PZColorByte(255, 255, 255), PZColorByte(0, 0, 0)},
        {PZColorByte(249, 255, 255), PZColorByte(255, 255, 255), PZColorByte(255, 255, 255)},
        {PZColorByte(10, 20, 30), PZColorByte(15, 15, 25), PZColorByte(240, 240, 230)},
    };
    for (const auto& c : cases)
    {
        plot.SetBackgroundColor(c.background);
        plot.SetTextColor(c.text);
        plot.SetAxesColor(c.text);
        plot.SetAxesTextColor(c.text);
        plot.UpdateEffectiveColors();
        EXPECT_EQ(plot.GetEffectiveColor(PZPlot::TEXT_COLOR), c.expected);
        EXPECT_EQ(plot.GetEffectiveColor(PZPlot::AXES_COLOR), c.expected);
        EXPECT_EQ(plot.GetEffectiveColor(PZPlot::AXES_TEXT_COLOR), c.expected);
    }
    // The legend text is compared with the legend's own background.
    plot.SetLegendBackgroundColor(PZColorByte(255, 255, 255));
    plot.UpdateEffectiveColors();
    EXPECT_EQ(plot.GetEffectiveColor(PZPlot::LEGEND_TEXT_COLOR), PZColorByte(0, 0, 0));
}

// ---------------------------------------------------------------- property groups

PZPlot* MakePlot(int id)
{
    PZPlot* plot = new PZPlot;
    plot->AddRef();
    plot->SetID(id);
    plot->SetViewport(0, 0, 400, 300);
    return plot;
}

TEST(PlotProperties, CollectedGroupsCarryTheCurrentStateAndNoBlockReferences)
{
    PZPlot* plot = MakePlot(3);
    plot->SetTitle("Displacement");
    plot->GetXAxis().SetTitle("Time");
    plot->SetBackgroundAlpha(255);
    plot->SetPixelPlacement(PZIntRect(10, 20, 210, 170));
    PZPlotCurve* curve = new PZPlotCurve;
    curve->SetID(4);
    curve->SetName("Node 12");
    curve->SetMarkerType(8);
    curve->SetColor(0x000000FFu);
    curve->AddPoint(0, 1);
    curve->AddPoint(2, 3);
    plot->AddCurve(curve);

    PZPropertyGroupAPI parent;
    ASSERT_TRUE(plot->CollectPropertyGroups(parent, 1));
    ASSERT_EQ(parent.GetNumGroups(), 2);
    const PZPropertyGroupAPI* p = parent.GetGroup(0);
    EXPECT_EQ(p->GetClassType(), PZ_CT_EMBEDDED_2D_PLOT);
    EXPECT_EQ(p->GetContext(0), 1);
    EXPECT_EQ(p->GetContext(1), 3);
    EXPECT_TRUE(p->GetString(PZ_PS_EP_TITLE, "") == "Displacement");
    EXPECT_TRUE(p->GetString(PZ_PS_EP_X_AXIS_TITLE, "") == "Time");
    EXPECT_EQ(p->GetFloat(PZ_PF_EP_X_MIN, -1), plot->GetXAxis().GetMin());
    EXPECT_EQ(p->GetFloat(PZ_PF_EP_Y_MAX, -1), plot->GetYAxis().GetMax());
    EXPECT_EQ(p->GetInt(PZ_PI_EP_BACKGROUND_ALPHA, 0), 255);
    EXPECT_FALSE(p->GetBool(PZ_PB_EP_RELATIVE_PLACEMENT, true));
    EXPECT_EQ(p->GetFloat(PZ_PF_EP_POS_LEFT, 0), 10.0f);
    EXPECT_EQ(p->GetFloat(PZ_PF_EP_POS_BOTTOM, 0), 20.0f);
    EXPECT_EQ(p->GetFloat(PZ_PF_EP_POS_RIGHT, 0), 210.0f);
    EXPECT_EQ(p->GetFloat(PZ_PF_EP_POS_TOP, 0), 170.0f);
    EXPECT_EQ(p->GetColor(PZ_PC_EP_BACKGROUND_COLOR, PZColorByte()), PZColorByte(0, 0, 200));
    EXPECT_EQ(p->GetColor(PZ_PC_EP_AXES_GRIDLINES_COLOR, PZColorByte()), PZColorByte(192, 192, 192));
    for (int id = PZ_PS_EP_TITLE; id <= PZ_PC_EP_CURVELEGEND_TEXT_COLOR; ++id)
        EXPECT_NE(p->FindProperty(id), nullptr) << id;

    const PZPropertyGroupAPI* c = parent.GetGroup(1);
    EXPECT_EQ(c->GetClassType(), PZ_CT_EMBEDDED_2D_PLOT_CURVE);
    EXPECT_EQ(c->GetContext(1), 3);
    EXPECT_EQ(c->GetContext(2), 4);
    EXPECT_TRUE(c->GetString(PZ_PS_EC_NAME, "") == "Node 12");
    EXPECT_EQ(c->GetColor(PZ_PC_EC_LINE_COLOR, PZColorByte()), PZColorByte(255, 0, 0));
    EXPECT_EQ(c->GetInt(PZ_PI_EC_POINT_MARKER_TYPE, 0), 8);
    for (int id : {PZ_PI_EC_2DPLOT_BLOCK_ID, PZ_PI_EC_2DPLOT_VARIABLE_IDX_X, PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y})
        EXPECT_EQ(c->GetInt(id, 0), -1);
    // Every property written is a catalogue entry of its group's class (the abbreviation in its
    // name), of the type its value has.
    for (const PZPropertyGroupAPI* g : {p, c})
        for (int i = 0; i < g->GetNumProperties(); ++i)
        {
            const PZPropertyValue* value = g->GetProperty(i);
            const PZString name = PZGetPropertyConstantName(value->GetID());
            const PZAPIPropertyInfo* info = PZGetAPIProperties()->FindProperty(name);
            ASSERT_NE(info, nullptr) << value->GetID();
            EXPECT_EQ(info->type, value->GetType()) << ~name;
            EXPECT_NE(std::string(~name).find(g == p ? "_EP_" : "_EC_"), std::string::npos) << ~name;
        }
    plot->Release();
}

TEST(PlotProperties, AppliedToNewAndExistingPlots)
{
    // A copy through the groups reproduces the plot, curves included.
    PZPlot* source = MakePlot(2);
    source->SetTitle("Copy me");
    source->GetYAxis().SetRange(-2, 8);
    source->SetRelativePlacement(PZRect(0, -1, 1, 0));
    source->SetLegendBackgroundColor(PZColorByte(1, 2, 3));
    PZPlotCurve* curve = new PZPlotCurve;
    curve->SetID(5);
    curve->SetName("A");
    curve->SetMarkerColor(0x00010203u);
    source->AddCurve(curve);
    PZPropertyGroupAPI groups;
    ASSERT_TRUE(source->CollectPropertyGroups(groups, 0));

    PZPlot* copy = MakePlot(2);
    ASSERT_TRUE(copy->ApplyProperties(*groups.GetGroup(0)));
    PZPlotCurveSource where;
    PZPlotCurve* made = copy->ApplyCurveProperties(*groups.GetGroup(1), &where);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetID(), 5);
    EXPECT_TRUE(made->GetName() == "A");
    EXPECT_EQ(made->GetMarker().color, PZColorByte(3, 2, 1));
    EXPECT_FALSE(where.IsComplete());
    // The same group again finds the curve instead of adding one.
    EXPECT_EQ(copy->ApplyCurveProperties(*groups.GetGroup(1)), made);
    EXPECT_EQ(copy->GetNumCurves(), 1);

    PZPropertyGroupAPI again;
    ASSERT_TRUE(copy->CollectPropertyGroups(again, 0));
    for (int g = 0; g < 2; ++g)
    {
        const PZPropertyGroupAPI* a = groups.GetGroup(g);
        const PZPropertyGroupAPI* b = again.GetGroup(g);
        ASSERT_EQ(a->GetNumProperties(), b->GetNumProperties());
        for (int i = 0; i < a->GetNumProperties(); ++i)
            EXPECT_EQ(*a->GetProperty(i), *b->GetProperty(i)) << a->GetProperty(i)->GetID();
    }
    EXPECT_FALSE(copy->GetYAxis().IsAutoMin());

    // Without ends a new plot keeps automatic axes; a plot that has a range gets it fixed.
    PZPropertyGroupAPI bare;
    bare.SetClassType(PZ_CT_EMBEDDED_2D_PLOT);
    bare.SetString(PZ_PS_EP_TITLE, "Bare");
    PZPlot* fresh = MakePlot(7);
    ASSERT_TRUE(fresh->ApplyProperties(bare));
    EXPECT_TRUE(fresh->GetXAxis().IsAutoMin());
    EXPECT_TRUE(fresh->GetXAxis().IsAutoMax());
    EXPECT_TRUE(fresh->GetTitle() == "Bare");
    PZPlot* ranged = MakePlot(8);
    ranged->GetXAxis().SetAutoMin(true);
    ranged->Update();   // 0..1 from the empty data
    ASSERT_TRUE(ranged->ApplyProperties(bare));
    EXPECT_FALSE(ranged->GetXAxis().IsAutoMin());
    EXPECT_EQ(ranged->GetXAxis().GetMax(), 1.0f);

    // A curve group without a curve context is refused.
    PZPropertyGroupAPI noContext;
    EXPECT_EQ(fresh->ApplyCurveProperties(noContext), nullptr);
    for (PZPlot* p : {source, copy, fresh, ranged})
        p->Release();
}

TEST(PlotProperties, HostileValuesFromAFileKeepThePlotSound)
{
    PZPlot* plot = MakePlot(1);
    plot->GetXAxis().SetRange(0, 10);
    PZPropertyGroupAPI group;
    group.SetClassType(PZ_CT_EMBEDDED_2D_PLOT);
    group.SetFloat(PZ_PF_EP_X_MIN, kNaN);        // absent: the current 0 stays
    group.SetFloat(PZ_PF_EP_X_MAX, 20);
    group.SetFloat(PZ_PF_EP_Y_MIN, std::numeric_limits<float>::infinity());
    group.SetBool(PZ_PB_EP_RELATIVE_PLACEMENT, false);
    group.SetFloat(PZ_PF_EP_POS_BOTTOM, 1e30f);  // saturates
    group.SetFloat(PZ_PF_EP_POS_LEFT, kNaN);     // keeps the current left
    group.SetFloat(PZ_PF_EP_POS_RIGHT, 150.7f);  // truncated
    group.SetInt(PZ_PI_EP_BACKGROUND_ALPHA, 1000);
    ASSERT_TRUE(plot->ApplyProperties(group));
    EXPECT_EQ(plot->GetXAxis().GetMin(), 0.0f);
    EXPECT_EQ(plot->GetXAxis().GetMax(), 20.0f);
    EXPECT_TRUE(plot->GetYAxis().IsAutoMin());
    EXPECT_EQ(plot->GetPixelPlacement(), PZIntRect(0, INT_MAX, 150, 100));
    EXPECT_EQ(plot->GetBackgroundAlpha(), 255);
    EXPECT_EQ(plot->GetPlotArea().height, 100 - INT_MAX);

    // Relative placement far outside -1..1 saturates in the window.
    PZPropertyGroupAPI relative;
    relative.SetClassType(PZ_CT_EMBEDDED_2D_PLOT);
    relative.SetBool(PZ_PB_EP_RELATIVE_PLACEMENT, true);
    relative.SetFloat(PZ_PF_EP_POS_RIGHT, 1e30f);
    relative.SetFloat(PZ_PF_EP_POS_TOP, -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(plot->ApplyProperties(relative));
    EXPECT_TRUE(plot->IsRelativePlacement());
    EXPECT_EQ(plot->GetPlotArea().width, INT_MAX);
    EXPECT_EQ(plot->GetPlotArea().height, 300);
    plot->Release();
}

TEST(PlotManager, GivesFreeIDsAndHoldsReferences)
{
    PZPlotManager manager;
    PZPlot* plots[3] = {new PZPlot, new PZPlot, new PZPlot};
    plots[2]->SetID(5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager.AddPlot(plots[i]), i);
    EXPECT_EQ(plots[0]->GetID(), 0);
    EXPECT_EQ(plots[1]->GetID(), 1);
    EXPECT_EQ(plots[2]->GetID(), 5);
    EXPECT_EQ(manager.AddPlot(nullptr), -1);
    plots[0]->AddRef();
    EXPECT_EQ(plots[0]->GetRefCount(), 2);
    manager.SetNumPlots(0);
    EXPECT_EQ(manager.GetNumPlots(), 0);
    EXPECT_EQ(plots[0]->GetRefCount(), 1);
    plots[0]->Release();
}

}  // namespace
