// Frame set result settings, ranges and legends: settings lookups and ownership, full ranges,
// the legend kind, the legends a view draws, their placement, the parts legend and the result
// IDs a database must keep.
#include "API/algorithms/PZOCutPlane.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/own_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const PZIntPair kUndefined(-1, -1);
const PZIntPair kFringe(3, 0);
const PZIntPair kContour(4, 0);
const PZIntPair kMapped(6, 0);

class TrackedScalarSettings : public PZScalarSettings
{
public:
    TrackedScalarSettings(const PZIntPair& id, bool* deleted) : m_deleted(deleted) { SetResultID(id); }
    ~TrackedScalarSettings() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

PZScalarSettings* Scalar(const PZIntPair& id)
{
    auto* settings = new PZScalarSettings;
    settings->SetResultID(id);
    return settings;
}

PZVectorSettings* Vector(const PZIntPair& id)
{
    auto* settings = new PZVectorSettings;
    settings->SetResultID(id);
    return settings;
}

// A frame set of database 1 in a library instance of its own, showing fringe (3, 0) and
// contour (4, 0).
class FrameSetResults : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        database = new PZDatabase;
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));
        frameSet = AddFrameSet(1);
        frameSet->GetFrameGenerator()->SetFringeResultID(kFringe);
        frameSet->GetFrameGenerator()->SetContourResultID(kContour);
    }
    void TearDown() override { delete instance; }

    PZFrameSet* AddFrameSet(int databaseID)
    {
        auto* set = new PZFrameSet;
        set->SetID(instance->GetDisplayManager()->GetFrameSetManager()->GetNumFrameSets() + 1);
        set->GetFrameGenerator()->SetDatabaseID(databaseID);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(set);
        return set;
    }

    // A legend of that type and result with a built colour table, owned by the frame set.
    PZColorLegend* AddLegend(int type, const PZIntPair& id)
    {
        auto* legend = new PZColorLegend;
        legend->SetLegendType(type);
        legend->SetResultID(id);
        if (type != 0)
        {
            legend->SetLegendMode(0);
            legend->SetNumLevels(2, true);
        }
        legend->Update();
        frameSet->GetColorLegendHandler()->AddLegend(legend);
        return legend;
    }

    // Frames whose single part holds node values of the result.
    void AddFramesWithValues(const PZIntPair& id, const std::vector<std::vector<float>>& perFrame)
    {
        ASSERT_TRUE(frameSet->SetNumFrames(int(perFrame.size())));
        for (size_t f = 0; f < perFrame.size(); ++f)
        {
            PZFrame* frame = frameSet->CreateFrame();
            frame->SetNumParts(1);
            PZPart* part = frameSet->CreatePart();
            auto* data = new PZDataPartScalarResult;
            data->SetMapping(1);
            for (float v : perFrame[f])
                ASSERT_TRUE(data->AddResult(v));
            data->ComputeRanges();
            auto* result = new PZPartScalarResult;
            result->SetResultID(id.first, id.second);
            result->SetDataResult(data);
            part->SetScalarResult(result);
            frame->SetPart(0, part);
            frameSet->SetFrame(int(f), frame);
        }
    }

    // Records with the given fringes type and draw-fringes switch.
    void SetRecords(const std::vector<std::pair<int, bool>>& records)
    {
        ASSERT_TRUE(frameSet->SetNumPartAttributes(int(records.size())));
        for (size_t i = 0; i < records.size(); ++i)
        {
            PZFrameSetPartAttributes* record = frameSet->GetPartAttributes(int(i));
            record->m_fringe.fringesType = records[i].first;
            record->m_fringe.drawFringeColors = records[i].second;
        }
    }

    std::vector<PZColorLegend*> LegendsToDraw() const
    {
        PZOArray<PZColorLegend*> list;
        frameSet->GetLegendsToDraw(list);
        std::vector<PZColorLegend*> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list[i]);
        return out;
    }

    PZTrovikAPIInstance* instance = nullptr;
    PZDatabase* database = nullptr;
    PZFrameSet* frameSet = nullptr;
};
} // namespace

TEST_F(FrameSetResults, SettingsLookupsAndOwnership)
{
    PZScalarSettings* fringe = Scalar(kFringe);
    ASSERT_TRUE(frameSet->AddScalarSettings(fringe));
    PZScalarSettings* mapped = Scalar(kMapped);
    ASSERT_TRUE(frameSet->AddScalarSettings(mapped));
    // The undefined result ID stands for the fringe result of the scalar settings only.
    EXPECT_EQ(frameSet->GetScalarSettings(kUndefined), fringe);
    EXPECT_EQ(frameSet->FindScalarSettingsIndex(kMapped), 1);
    EXPECT_EQ(frameSet->FindScalarSettingsIndex(kContour), -1);

    PZVectorSettings* vectors = Vector(kFringe);
    ASSERT_TRUE(frameSet->AddVectorSettings(vectors));
    EXPECT_EQ(frameSet->GetVectorSettings(kUndefined), nullptr);
    EXPECT_EQ(frameSet->GetVectorSettings(kFringe), vectors);
    PZVectorSettings* undefinedVectors = Vector(kUndefined);
    ASSERT_TRUE(frameSet->AddVectorSettings(undefinedVectors));
    EXPECT_EQ(frameSet->GetVectorSettings(kUndefined), undefinedVectors);
    EXPECT_TRUE(frameSet->SetVectorScaleFactor(2.5f, kFringe));
    EXPECT_FLOAT_EQ(vectors->GetVectorScaleFactor(), 2.5f);
    EXPECT_FALSE(frameSet->SetVectorScaleFactor(2.5f, kContour));

    // The same result twice keeps the first; the second object is the frame set's to delete.
    bool secondDeleted = false;
    EXPECT_FALSE(frameSet->AddScalarSettings(new TrackedScalarSettings(kFringe, &secondDeleted)));
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(frameSet->GetNumScalarSettings(), 2);
    EXPECT_EQ(frameSet->GetScalarSettings(kFringe), fringe);

    // Settings an empty array cannot grow for are not kept and not leaked.
    bool failedDeleted = false;
    {
        PZFrameSet fresh;
        auto* settings = new TrackedScalarSettings(kContour, &failedDeleted);
        {
            ScopedAllocationFailure guard;
            FailAllocationAfter(1);
            EXPECT_FALSE(fresh.AddScalarSettings(settings));
        }
        EXPECT_TRUE(failedDeleted);
        EXPECT_EQ(fresh.GetNumScalarSettings(), 0);
        EXPECT_TRUE(fresh.HasError());
    }

    // Removing hands the object back alive: it is the caller's to delete.
    EXPECT_TRUE(frameSet->RemoveScalarSettings(kMapped));
    EXPECT_FALSE(frameSet->RemoveScalarSettings(kMapped));
    EXPECT_EQ(frameSet->GetNumScalarSettings(), 1);
    EXPECT_EQ(mapped->GetResultID(), kMapped);
    delete mapped;
}

TEST_F(FrameSetResults, ScalarRangesSetLegendsAndMarkTheFramesRecoloured)
{
    AddFramesWithValues(kFringe, {{2.0f, 5.0f}, {-1.0f, 3.0f}});
    ASSERT_TRUE(frameSet->AddScalarSettings(Scalar(kFringe)));
    ASSERT_TRUE(frameSet->AddScalarSettings(Scalar(kMapped)));   // no legend: skipped
    PZColorLegend* legend = AddLegend(0, kFringe);

    PZMinMax range;
    ASSERT_TRUE(frameSet->GetScalarResultRange(kFringe, range));
    EXPECT_EQ(range.min, -1.0f);
    EXPECT_EQ(range.max, 5.0f);

    const int changes = frameSet->GetChangeCount();
    EXPECT_TRUE(frameSet->SetScalarRange(0.5f, 1.5f, kFringe));
    EXPECT_EQ(legend->GetRange(), PZFloatRange(0.5f, 1.5f));
    EXPECT_FALSE(legend->GetFringesOutdated());
    EXPECT_GT(frameSet->GetChangeCount(), changes);

    // max < min: the full range over all frames, for every settings object when undefined.
    EXPECT_TRUE(frameSet->SetScalarRange(1.0f, 0.0f, kUndefined));
    EXPECT_EQ(legend->GetRange(), PZFloatRange(-1.0f, 5.0f));

    // A result without values in any frame cannot give its full range.
    AddLegend(0, kMapped);
    EXPECT_FALSE(frameSet->SetScalarRange(1.0f, 0.0f, kMapped));
    frameSet->DeleteAll();
    EXPECT_FALSE(frameSet->SetScalarRange(0.0f, 1.0f, kFringe));
}

TEST_F(FrameSetResults, FringeLegendKind)
{
    constexpr int RESULT = 0, NODE_AVERAGE = 1, ITEM_COLORS = 2, AUTO = 3, NONE = 4;
    struct Case
    {
        std::vector<std::pair<int, bool>> records;
        int itemColorSource;
        PZIntPair fringe;
        int kind;
    };
    const Case cases[] = {
        {{}, 2, kFringe, 2},
        {{{ITEM_COLORS, false}}, 2, kFringe, 1},
        {{{RESULT, false}, {NODE_AVERAGE, false}}, 2, kFringe, 2},   // fringes off count for nothing
        {{{NODE_AVERAGE, true}}, 2, kUndefined, 0},
        {{{AUTO, true}}, 2, kFringe, 0},
        {{{AUTO, true}}, 2, kUndefined, 2},
        {{{AUTO, true}}, 0, kFringe, 1},
        {{{RESULT, true}, {AUTO, true}}, 1, kFringe, 1},
        {{{NONE, true}}, 2, kFringe, 2},
    };
    for (const Case& c : cases)
    {
        SetRecords(c.records);
        frameSet->GetFrameGenerator()->SetItemColorSource(c.itemColorSource);
        frameSet->GetFrameGenerator()->SetFringeResultID(c.fringe);
        EXPECT_EQ(frameSet->GetFringeLegendKind(), c.kind) << "records " << c.records.size() << ", source "
                                                          << c.itemColorSource << ", fringe " << c.fringe.first;
    }
}

TEST_F(FrameSetResults, LegendsToDraw)
{
    const int plane = frameSet->GetCutPlaneManager()->Add(-1, false);
    ASSERT_GE(plane, 0);
    frameSet->GetCutPlaneManager()->GetItemSettings(plane)->SetMapScalarResultID(kMapped);
    PZColorLegend* parts = AddLegend(2, kUndefined);
    PZColorLegend* items = AddLegend(1, kUndefined);
    PZColorLegend* mapped = AddLegend(0, kMapped);
    PZColorLegend* contour = AddLegend(0, kContour);
    PZColorLegend* fringe = AddLegend(0, kFringe);
    using List = std::vector<PZColorLegend*>;

    // Parts legend kind: the scalar legends of items still show, sorted by result ID.
    SetRecords({{0, false}});
    EXPECT_EQ(LegendsToDraw(), (List{parts, mapped}));

    // Scalar kind with contours shown.
    SetRecords({{0, true}});
    frameSet->GetPartAttributes(0)->m_fringe.contourLines = true;
    EXPECT_EQ(LegendsToDraw(), (List{fringe, contour, mapped}));

    // Display modes: always forces a legend in, never keeps it out; manual placement leaves it
    // to the legend itself.
    items->SetDisplayMode(1);
    fringe->SetDisplayMode(2);
    contour->SetAutoPlacement(false);
    EXPECT_EQ(LegendsToDraw(), (List{items, mapped}));

    // A legend without its colour table is not drawn.
    mapped->ReleaseColorTable();
    EXPECT_EQ(LegendsToDraw(), (List{items}));

    // The item-mapped fringe result shows although the parts show no fringes.
    SetRecords({{4, false}});
    fringe->SetDisplayMode(0);
    frameSet->GetCutPlaneManager()->GetItemSettings(0)->SetMapScalarResultID(kFringe);
    EXPECT_EQ(LegendsToDraw(), (List{parts, items, fringe}));
}

TEST_F(FrameSetResults, LegendPlacementInTwoColumns)
{
    PZView view(1);
    view.SetViewport(0, 0, 600, 800);
    view.GetViewSettings().SetShowStateInfo(false);
    // Margins 35 and 80 leave 685 pixels: two rows of 330 with a gap of 25.
    struct Expected
    {
        bool left;
        float y;
    };
    auto place = [&](int minRows, int i, float* height = nullptr) {
        frameSet->GetAttributes().m_minNumLegendRows = minRows;
        float position[2] = {}, size[2] = {};
        bool left = false;
        EXPECT_TRUE(frameSet->GetLegendPlacement(nullptr, i, 4, &view, position, size, &left));
        EXPECT_EQ(position[0], left ? 15.0f : 600.0f - 15.0f - size[0]);
        EXPECT_EQ(size[0], std::clamp(size[1] * 0.1f, 12.0f, 25.0f));
        if (height)
            *height = size[1];
        return Expected{left, position[1]};
    };
    const Expected oneRow[] = {{true, 435}, {false, 435}, {true, 80}, {false, 80}};
    for (int i = 0; i < 4; ++i)
    {
        float h = 0;
        const Expected got = place(1, i, &h);
        EXPECT_EQ(got.left, oneRow[i].left) << i;
        EXPECT_EQ(got.y, oneRow[i].y) << i;
        EXPECT_EQ(h, 330.0f);
    }
    // Three rows at least: the left column fills first.
    const float h3 = (685.0f - 50.0f) / 3.0f;
    const Expected threeRows[] = {{true, 80 + 2 * (h3 + 25)}, {true, 80 + h3 + 25}, {true, 80}, {false, 80 + 2 * (h3 + 25)}};
    for (int i = 0; i < 4; ++i)
    {
        const Expected got = place(3, i);
        EXPECT_EQ(got.left, threeRows[i].left) << i;
        EXPECT_FLOAT_EQ(got.y, threeRows[i].y) << i;
    }

    // A navigation cube in a corner of the legend's side moves that side's margin only.
    view.GetNavigationCube()->SetEnabled(true);
    view.GetNavigationCube()->SetAnchor(PZNavigationCube::BOTTOM_LEFT);
    EXPECT_EQ(place(1, 2).y, 2 + 125 + 10.0f);
    EXPECT_EQ(place(1, 3).y, 80.0f);

    // Too little room: under 20 pixels high is not placed.
    view.GetNavigationCube()->SetEnabled(false);
    view.SetViewport(0, 0, 600, 150);
    float position[2], size[2];
    bool left = false;
    frameSet->GetAttributes().m_minNumLegendRows = 1;
    EXPECT_FALSE(frameSet->GetLegendPlacement(nullptr, 0, 4, &view, position, size, &left));
    EXPECT_LT(size[1], 20.0f);
    EXPECT_TRUE(frameSet->GetLegendPlacement(nullptr, 0, 2, &view, position, size, &left));
}

TEST_F(FrameSetResults, LegendRectFollowsTheListOrTheLegendsOwnPlace)
{
    PZView view(1);
    view.SetViewport(0, 0, 600, 800);
    view.GetViewSettings().SetShowStateInfo(false);
    SetRecords({{0, true}});
    PZColorLegend* fringe = AddLegend(0, kFringe);
    float position[2] = {}, size[2] = {};
    bool left = false;
    ASSERT_TRUE(frameSet->GetLegendRect(nullptr, &view, 0, kUndefined, position, size, &left));
    EXPECT_TRUE(left);
    EXPECT_EQ(position[1], 80.0f);
    EXPECT_FALSE(frameSet->GetLegendRect(nullptr, &view, 2, kUndefined, position, size, &left));

    fringe->SetAutoPlacement(false);
    fringe->SetDrawPosition(7, 8);
    fringe->SetDrawSize(9, 10);
    ASSERT_TRUE(frameSet->GetLegendRect(nullptr, &view, 0, kFringe, position, size, &left));
    EXPECT_EQ(position[0], 7.0f);
    EXPECT_EQ(size[1], 10.0f);
}

TEST_F(FrameSetResults, PartsLegendHasOneLevelPerRecord)
{
    ASSERT_TRUE(frameSet->SetNumPartAttributes(2));
    frameSet->GetPartAttributes(0)->SetIDs(10, 0);
    frameSet->GetPartAttributes(1)->SetIDs(20, 3);
    const float red[3] = {1.0f, 0.0f, 0.5f};
    frameSet->GetPartAttributes(1)->SetMaterialColor(PZ_PC_PA_DIFFUSE_FRONT, red);

    ASSERT_TRUE(frameSet->UpdatePartLegend());
    PZColorLegend* legend = frameSet->GetColorLegend(2, kUndefined);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(std::string(~legend->GetDescription()), "Parts");
    ASSERT_EQ(legend->GetNumLevels(), 2);
    EXPECT_EQ(legend->GetLegendMode(), 0);
    EXPECT_EQ(legend->GetLevel(0)->levelID, 10);
    EXPECT_EQ(std::string(~legend->GetLevel(1)->name), "Part 3,20");
    EXPECT_EQ(legend->GetLevel(1)->topColor, PZColorByte(255, 0, 127));

    // Again: the same legend, now without levels.
    ASSERT_TRUE(frameSet->SetNumPartAttributes(0));
    ASSERT_TRUE(frameSet->UpdatePartLegend());
    EXPECT_EQ(frameSet->GetColorLegendHandler()->GetNumLegends(), 1);
    EXPECT_EQ(legend->GetNumLevels(), 0);

    frameSet->GetFrameGenerator()->SetDatabaseID(99);
    EXPECT_FALSE(frameSet->UpdatePartLegend());

    // No legend to be had: an allocation error naming the operation.
    struct NoLegends : PZFrameSet
    {
        PZColorLegend* CreateColorLegend() override { return nullptr; }
    };
    auto* starved = new NoLegends;
    starved->GetFrameGenerator()->SetDatabaseID(1);
    instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(starved);
    EXPECT_FALSE(starved->UpdatePartLegend());
    ASSERT_NE(starved->GetErrorRecord(), nullptr);
    EXPECT_EQ(starved->GetErrorRecord()->GetCode(), 1002);
    EXPECT_EQ(std::string(~starved->GetErrorRecord()->GetFunctionName()), "PZFrameSet::UpdatePartLegend()");
}

TEST_F(FrameSetResults, DatabaseKeepsTheResultsItsFrameSetsUse)
{
    const int isoIndex = frameSet->GetIsoSurfaceManager()->Add(-1, false);
    ASSERT_GE(isoIndex, 0);
    PZItemSettings* iso = frameSet->GetIsoSurfaceManager()->GetItemSettings(isoIndex);
    iso->SetMapScalarResultID(kMapped);
    iso->SetMapVectorResultID(PZIntPair(8, 0));
    ASSERT_TRUE(frameSet->AddVectorSettings(Vector(PZIntPair(7, 0))));
    const int repeat = frameSet->GetCutPlaneManager()->Add(-1, false);
    ASSERT_GE(repeat, 0);
    frameSet->GetCutPlaneManager()->GetItemSettings(repeat)->SetMapScalarResultID(kFringe);
    // Another database's frame set adds nothing.
    AddFrameSet(2)->GetFrameGenerator()->SetFringeResultID(PZIntPair(50, 0));

    PZIntPairArray scalars, vectors;
    instance->GetDataManager()->GetResultKeysInUse(database, scalars, vectors);
    ASSERT_EQ(scalars.GetCount(), 3);
    EXPECT_EQ(scalars.Get(0), kFringe);
    EXPECT_EQ(scalars.Get(1), kContour);
    EXPECT_EQ(scalars.Get(2), kMapped);
    ASSERT_EQ(vectors.GetCount(), 2);
    EXPECT_EQ(vectors.Get(0), PZIntPair(7, 0));
    EXPECT_EQ(vectors.Get(1), PZIntPair(8, 0));

    // Undefined results are never listed.
    frameSet->GetFrameGenerator()->SetContourResultID(kUndefined);
    PZIntPairArray collected;
    frameSet->CollectResultIDs(collected, false);
    ASSERT_EQ(collected.GetCount(), 2);
    EXPECT_EQ(frameSet->GetScalarResultIDsInUse(collected), 2);
}
