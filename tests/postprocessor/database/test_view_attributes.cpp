// The viewport record: the part-range rule of its setters, the all-parts getters, the copy of the
// viewport copy command, font sizes, the contrast text colour, SCANINDEX titles and the result
// queries; the plans of the result and thickness legends; the pieces of the information box.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDisplayStateInfoBox.h"
#include "postprocessor/database/PZYarroDisplayStateLegends.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/database/PZYarroDisplayState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<int> Flags(const std::vector<uint8_t>& values) { return std::vector<int>(values.begin(), values.end()); }

PZYarroViewAttributes Sized(int parts)
{
    PZYarroViewAttributes record;
    record.ResizePartArrays(parts);
    record.ResetPartDefaults();
    return record;
}

}  // namespace

TEST(ViewAttributes, SetterRangeRule)
{
    struct Case
    {
        const char* what;
        int parts;
        bool keep;
        int presetPart;   // a part that already has the value, -1 none
        int first, last;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"range swapped", 10, false, -1, 7, 3, {0, 0, 0, 1, 1, 1, 1, 1, 0, 0}},
        {"clamped to the parts", 10, false, -1, 8, 20, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"both ends -1", 4, false, -1, -1, -1, {1, 1, 1, 1}},
        {"from the first", 4, false, -1, -1, 1, {1, 1, 0, 0}},
        {"to the last", 4, false, -1, 2, -1, {0, 0, 1, 1}},
        {"negative start below the parts", 4, false, -1, -7, 0, {1, 0, 0, 0}},
        {"empty arrays stay empty", 0, false, -1, -1, -1, {}},
        {"keep: one part has it, all parts asked", 8, true, 0, -1, -1, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"keep: an explicit range changes anyway", 8, true, 0, 2, 5, {1, 0, 1, 1, 1, 1, 0, 0}},
        {"keep: nobody has it yet", 3, true, -1, -1, -1, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        PZYarroViewAttributes record = Sized(c.parts);
        if (c.presetPart >= 0)
            record.SetContours(true, c.presetPart, c.presetPart);
        record.keepPartChoices = c.keep;
        record.SetContours(true, c.first, c.last);
        EXPECT_EQ(Flags(record.contours), c.expected) << c.what;
    }
    // The same rule for colours (each array) and the integer draw style.
    PZYarroViewAttributes record = Sized(5);
    record.SetColor(10, 20, 30, 3, 1);
    EXPECT_EQ(record.GetColor(2), PZColorByte(10, 20, 30));
    EXPECT_EQ(record.GetColor(0), PZColorByte(0, 0, 0));
    record.SetDrawStyle(4, 1, 1);
    EXPECT_EQ(record.GetDrawStyle(1), 4);
    EXPECT_EQ(record.GetDrawStyle(-1), 7);   // mixed
    record.SetDrawStyle(2, -1, -1);
    EXPECT_EQ(record.GetDrawStyle(-1), 2);
}

TEST(ViewAttributes, DefaultsAndAllPartsGetters)
{
    PZYarroViewAttributes unsized;
    EXPECT_TRUE(unsized.GetModel(-1));
    EXPECT_TRUE(unsized.GetContours(-1));
    EXPECT_EQ(unsized.GetDrawStyle(-1), 7);
    // Beyond the sized parts a part has the defaults.
    EXPECT_TRUE(unsized.GetModel(3));
    EXPECT_EQ(unsized.GetAlpha(3), 178);

    PZYarroViewAttributes record = Sized(3);
    EXPECT_EQ(Flags(record.model), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(Flags(record.expanded), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(Flags(record.alpha), std::vector<int>({178, 178, 178}));
    EXPECT_EQ(Flags(record.mesh), std::vector<int>({0, 0, 0}));
    record.SetModel(false, 1, 1);
    EXPECT_FALSE(record.GetModel(-1));
    EXPECT_TRUE(record.GetModel(0));
    EXPECT_TRUE(record.GetLight(1) && record.GetLight(2) && !record.GetLight(3) && !record.GetLight(6));
    EXPECT_FALSE(record.GetLight(0));
    EXPECT_FALSE(record.GetLight(7));
    record.ResizePartArrays(0);
    EXPECT_TRUE(record.model.empty() && record.drawStyle.empty());
}

TEST(ViewAttributes, AssignCopiesLookNotSelection)
{
    PZYarroViewAttributes source = Sized(3);
    source.SetMesh(true, -1, -1);
    source.perspective = false;
    source.labels.fontSize = 14;
    source.infoBox.userText = PZString("note");
    source.contour.mode = 3;
    source.resultKey = 77;
    source.modelId = 9;
    source.graph.title = PZString("other");
    source.keepPartChoices = true;
    source.AddGraphItem(1, 2, 1);

    PZYarroViewAttributes target = Sized(5);
    target.SetMesh(false, -1, -1);
    target.SetMesh(true, 4, 4);
    ASSERT_TRUE(target.Assign(source));
    // The first three parts overwritten, parts 4 and 5 kept.
    EXPECT_EQ(Flags(target.mesh), std::vector<int>({1, 1, 1, 0, 1}));
    EXPECT_FALSE(target.perspective);
    EXPECT_EQ(target.labels.fontSize, 14);
    EXPECT_EQ(std::string(~target.infoBox.userText), "note");
    EXPECT_EQ(target.contour.mode, 3);
    EXPECT_EQ(target.resultKey, -1);
    EXPECT_EQ(target.modelId, -1);
    EXPECT_EQ(std::string(~target.graph.title), "Graph title");
    EXPECT_FALSE(target.keepPartChoices);
    EXPECT_EQ(target.GetNumGraphItems(), 0);

    // A longer source makes the target an exact copy.
    PZYarroViewAttributes shorter = Sized(2);
    shorter.Assign(target);
    EXPECT_EQ(Flags(shorter.mesh), Flags(target.mesh));
}

TEST(ViewAttributes, FontSizesContrastAndGraphItems)
{
    PZYarroViewAttributes record;
    int small = 0, normal = 0, large = 0;
    record.ComputeFontSizes(&small, &normal, &large);
    EXPECT_EQ(std::vector<int>({small, normal, large}), std::vector<int>({8, 10, 12}));
    record.labels.fontSize = 15;
    record.ComputeFontSizes(&small, &normal, &large);
    EXPECT_EQ(std::vector<int>({small, normal, large}), std::vector<int>({12, 15, 18}));

    // Luminance just above and at 0.5: grey 128 gives 0.50196, grey 127 gives 0.498.
    record.labels.backgroundTop = PZColorByte(128, 128, 128);
    EXPECT_EQ(record.ContrastTextColor(), PZColorByte(0, 0, 0));
    record.labels.backgroundTop = PZColorByte(127, 127, 127);
    EXPECT_EQ(record.ContrastTextColor(), PZColorByte(255, 255, 255));
    record.labels.backgroundTop = PZColorByte(0, 255, 0);   // green alone is 0.7154
    EXPECT_EQ(record.ContrastTextColor(), PZColorByte(0, 0, 0));

    EXPECT_TRUE(record.AddGraphItem(5, 1, 1));
    EXPECT_FALSE(record.AddGraphItem(5, 1, 1));
    EXPECT_TRUE(record.AddGraphItem(5, 1, 0));
    EXPECT_EQ(record.GetNumGraphItems(), 2);
    EXPECT_EQ(record.GetGraphItem(2), nullptr);
    record.RemoveGraphItem(0);
    EXPECT_EQ(record.GetGraphItem(0)->kind, 0);
}

TEST(ViewAttributes, ResultTitles)
{
    PZYarroViewAttributes record;
    EXPECT_EQ(std::string(~record.FormatResultTitle(PZString("Run 12, Result case 7, SCANINDEX 3, phase 90"))),
              "Run 12, Result case 7, SCANINDEX 3, phase 90");
    record.labels.titleMode = 1;
    EXPECT_EQ(std::string(~record.FormatResultTitle(PZString("Run 12, Result case 7, Layer: top"))),
              "Run 12, Result case 7, Layer");
    record.labels.titleMode = 2;
    record.labels.titleShowRun = false;
    EXPECT_EQ(std::string(~record.FormatResultTitle(PZString("Run 12, Result case 7, x"))), ", Result case 7");
    EXPECT_EQ(std::string(~record.FormatResultTitle(PZString("   "))), "");
    // Short and comma-less texts give short fields, never a read past the text.
    record.labels.titleMode = 0;
    record.labels.titleShowRun = true;
    EXPECT_EQ(std::string(~record.FormatResultTitle(PZString("Ru"))), "Run , Result case , ");
}

TEST(ViewAttributes, ResultQueries)
{
    PZYarroViewAttributes record = Sized(2);
    EXPECT_FALSE(record.IsFringeResult());
    struct Case
    {
        int position, attribute, component;
        bool fringe, nodalVector, principal;
    };
    const Case cases[] = {
        {3, 7, 39, true, true, false},    // nodal displacement
        {3, 14, 0, true, true, false},    // user vector
        {2, 1, 6, true, false, false},    // element stress
        {4, 2, 20, true, false, true},    // element average principal stress
        {0, 3, 20, false, false, true},   // membrane principal at result points
        {1, 2, 20, false, false, false},  // surface result points never give principal vectors
    };
    for (const Case& c : cases)
    {
        record.resultKey = PackResultKey(1, c.position, c.attribute, c.component);
        EXPECT_EQ(record.IsFringeResult(), c.fringe) << c.position << " " << c.attribute;
        EXPECT_EQ(record.IsNodalVectorResult(), c.nodalVector) << c.position << " " << c.attribute;
        EXPECT_EQ(record.IsPrincipalVectorResult(), c.principal) << c.position << " " << c.attribute;
    }
    record.labels.principalP1 = record.labels.principalP2 = record.labels.principalP3 = false;
    EXPECT_FALSE(record.IsPrincipalVectorResult());

    record.resultKey = PackResultKey(1, 3, 1, 6);
    record.showResults = true;
    record.SetContours(true, -1, -1);
    EXPECT_TRUE(record.ShowsFilledFringes());
    record.showThickness = true;
    EXPECT_FALSE(record.ShowsFilledFringes());
    record.showThickness = false;
    record.contour.filled = false;
    EXPECT_FALSE(record.ShowsFilledFringes());

    EXPECT_FALSE(record.AnyLabelsShown());
    record.showValues = true;
    EXPECT_TRUE(record.AnyLabelsShown());
    record.showResults = false;
    EXPECT_FALSE(record.AnyLabelsShown());
    record.labels.materialLabels = true;
    EXPECT_TRUE(record.AnyLabelsShown());
    EXPECT_FALSE(CanDeform(record, nullptr));
}

TEST(ResultLegends, Plans)
{
    struct Case
    {
        const char* what;
        int mode;
        bool useCount;
        int count;
        float step;
        float start;
        std::vector<float> levels;
        bool known;
        PZFloatRange result;
        PZFloatRange range;
        PZYarroLegendPlan::Kind kind;
        float planStep;
        float planStart;
        std::vector<float> boundaries;
    };
    const Case cases[] = {
        {"mode 1, count 10 over 0..11", 1, true, 10, 1, 0, {}, true, {0, 11}, {0, 11}, PZYarroLegendPlan::kStep, 1, 0, {}},
        {"mode 0, a tiny step raised to L/64", 0, false, 10, 0.001f, 0, {}, true, {0, 64}, {0, 64},
         PZYarroLegendPlan::kStep, 1, 0, {}},
        {"mode 0, user range wins over the result", 0, true, 1, 1, 0, {}, true, {0, 64}, {0, 64}, PZYarroLegendPlan::kStep,
         32, 0, {}},
        {"mode 3, start moved up into the range", 3, false, 10, 1, 0.5f, {}, true, {10, 20}, {10, 20},
         PZYarroLegendPlan::kStart, 1, 10.5f, {}},
        {"mode 3, start moved down into the range", 3, false, 10, 2, 25.0f, {}, true, {10, 20}, {10, 20},
         PZYarroLegendPlan::kStart, 2, 19.0f, {}},
        {"mode 3, a zero step raised before the move", 3, false, 10, 0, -100.0f, {}, true, {0, 64}, {0, 64},
         PZYarroLegendPlan::kStart, 1, 0.0f, {}},
        {"mode 3, a step longer than the range", 3, false, 10, 50, 3.0f, {}, true, {0, 10}, {0, 10},
         PZYarroLegendPlan::kSingle, 50, 3.0f, {}},
        {"mode 2, the inner values", 2, true, 10, 1, 0, {9, 1, 5}, true, {0, 100}, {1, 9},
         PZYarroLegendPlan::kBoundaries, 0, 0, {5}},
        {"degenerate 5..5", 1, true, 10, 1, 0, {}, true, {5, 5}, {5, 10}, PZYarroLegendPlan::kStep, 5.0f / 11, 0, {}},
        {"degenerate 0..0", 1, true, 10, 1, 0, {}, true, {0, 0}, {0, 1}, PZYarroLegendPlan::kStep, 1.0f / 11, 0, {}},
        {"degenerate below zero (-5 gives -10..-5)", 1, true, 10, 1, 0, {}, true, {-5, -5}, {-10, -5},
         PZYarroLegendPlan::kStep, 5.0f / 11, 0, {}},
        {"unknown result range", 1, true, 10, 1, 0, {}, false, {}, {0, 1}, PZYarroLegendPlan::kStep, 1.0f / 11, 0, {}},
    };
    for (const Case& c : cases)
    {
        PZYarroContourSettings contour;
        contour.mode = c.mode;
        contour.rangeUseCount = contour.startUseCount = c.useCount;
        contour.rangeCount = contour.autoCount = contour.startCount = c.count;
        contour.rangeStep = contour.startStep = c.step;
        contour.start = c.start;
        contour.levels = c.levels;
        if (c.mode == 0 && std::string(c.what).find("user range") != std::string::npos)
            contour.userRange = PZFloatRange(0, 64);
        const PZYarroLegendPlan plan = PlanResultLegend(contour, c.known ? &c.result : nullptr);
        EXPECT_FLOAT_EQ(plan.range.min, c.range.min) << c.what;
        EXPECT_FLOAT_EQ(plan.range.max, c.range.max) << c.what;
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        if (c.kind != PZYarroLegendPlan::kBoundaries)
        {
            EXPECT_NEAR(plan.step, c.planStep, 1e-5f) << c.what;
        }
        if (c.kind == PZYarroLegendPlan::kStart || c.kind == PZYarroLegendPlan::kSingle)
        {
            EXPECT_FLOAT_EQ(plan.start, c.planStart) << c.what;
        }
        EXPECT_EQ(plan.boundaries, c.boundaries) << c.what;
        EXPECT_TRUE(plan.range.min <= plan.range.max) << c.what;
    }
    // A degenerate range just above zero.
    const PZFloatRange tiny = WidenDegenerateRange(PZFloatRange(0.0f, 1e-30f));
    EXPECT_LE(tiny.min, tiny.max);
}

TEST(ResultLegends, ThicknessLevels)
{
    const std::vector<PZYarroThicknessLevel> levels = PlanThicknessLegend({20, 10, 20, 3.4e38f});
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_FLOAT_EQ(levels[0].from, -1.0e30f);
    EXPECT_FLOAT_EQ(levels[0].to, 15.0f);
    EXPECT_FLOAT_EQ(levels[0].value, 10.0f);
    EXPECT_FLOAT_EQ(levels[1].from, 15.0f);
    EXPECT_FLOAT_EQ(levels[1].to, 1.0e30f);
    EXPECT_FLOAT_EQ(levels[1].value, 20.0f);
    EXPECT_TRUE(PlanThicknessLegend({}).empty());
}

TEST(InfoBoxText, LinePieces)
{
    PZStringArray names;
    EXPECT_EQ(std::string(~MakeVisibleSetsLine(0, names)), "");
    names.AddGrow(PZString("A"));
    EXPECT_EQ(std::string(~MakeVisibleSetsLine(0, names)), "{{WRAP 2}}Active sets: A");
    names.AddGrow(PZString("B"));
    EXPECT_EQ(std::string(~MakeVisibleSetsLine(1, names)), "{{WRAP 2}}A, B");
    EXPECT_EQ(std::string(~MakeVisibleSetsLine(2, names)), "{{WRAP 2}}Complement of A, B");
    EXPECT_EQ(std::string(~MakeActiveSetLine(0, PZString("S"))), "Active set: S");
    EXPECT_EQ(std::string(~MakeActiveSetLine(1, PZString("S"))), "S");
    EXPECT_EQ(std::string(~MakeActiveSetLine(2, PZString("S"))), "Complement of S");

    const int three[] = {0, 4, 7};
    EXPECT_EQ(std::string(~MakeResultPointLine(three, 3)), "Limited to resultpoints 1, 5, 8");
    EXPECT_EQ(std::string(~MakeResultPointLine(three, 1)), "Limited to resultpoint 1");
    const int six[] = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::string(~MakeResultPointLine(six, 6)), "Limited to 6 resultpoints");
    EXPECT_EQ(std::string(~MakeResultPointLine(nullptr, 0)), "Limited to 0 resultpoints");

    PZYarroViewAttributes record = Sized(2);
    record.deformationScale = 12.5f;
    EXPECT_EQ(std::string(~MakeDisplayTypeLine(record, false, 6)), "Model Undeformed");
    record.SetDeformed(true, -1, -1);
    EXPECT_EQ(std::string(~MakeDisplayTypeLine(record, true, 6)), "Model Deformed (12.5)");
    record.SetDrawStyle(1, 0, 0);
    EXPECT_EQ(std::string(~MakeDisplayTypeLine(record, true, 6)), " Deformed (12.5)");
    record.SetDrawStyle(4, -1, -1);
    EXPECT_EQ(std::string(~MakeDisplayTypeLine(record, false, 6)), "Hidden lines Undeformed");

    // Evaluation lines by the kind of the component's class.
    record.evaluation.vectorKind = 6;
    EXPECT_EQ(std::string(~MakeEvaluationLine(record, 7, 39, 6)), "Phase angle of maximum (deg)");
    record.evaluation.linearKind = 4;
    EXPECT_EQ(std::string(~MakeEvaluationLine(record, 1, 6, 6)), "Phaseshift (deg)");
    record.evaluation.linearKind = 0;
    record.evaluation.phase = kYarroPi / 6.0f;
    EXPECT_EQ(std::string(~MakeEvaluationLine(record, 1, 6, 6)), "Phase angle 30 deg");
    record.evaluation.linearKind = 9;
    EXPECT_EQ(std::string(~MakeEvaluationLine(record, 1, 6, 6)), "<invalid complex evaluation>");
}
