// A frame set's display state as property groups: the whole collection written and applied to
// another frame set, the matching by context entries, the second pass of legend levels, and
// groups from damaged files refused with the current values kept.
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSetSetAttributes.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZOClipPlanes.h"
#include "API/display/PZOMirrorHandler.h"

#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

namespace
{
// Frame sets are reference counted; each test's are released with the fixture.
class FrameSetProperties : public QuietErrorsTest
{
protected:
    PZFrameSet* NewFrameSet(int id)
    {
        PZFrameSet* frameSet = new PZFrameSet;
        frameSet->AddRef();
        frameSet->SetID(id);
        owned.push_back(frameSet);
        return frameSet;
    }
    void TearDown() override
    {
        for (PZFrameSet* frameSet : owned)
            frameSet->Release();
        QuietErrorsTest::TearDown();
    }

    // One frame whose parts carry the given part IDs (FEM model 0).
    void SetParts(PZFrameSet& frameSet, std::initializer_list<int> partIDs)
    {
        ASSERT_TRUE(frameSet.SetNumFrames(1));
        PZFrame* frame = frameSet.CreateFrame();
        frame->SetNumParts(int(partIDs.size()));
        int i = 0;
        for (int id : partIDs)
        {
            PZPart* part = frameSet.CreatePart();
            part->SetPartKey({1, id, 1, 0});
            frame->SetPart(i++, part);
        }
        frameSet.SetFrame(0, frame);
        ASSERT_TRUE(frameSet.UpdatePartAttributes());
    }

    // A group of the class with the context entries given (entry 0 first).
    static PZPropertyGroupAPI* AddGroup(PZPropertyGroupAPI& collection, int classType, std::initializer_list<int> contexts)
    {
        PZPropertyGroupAPI* group = collection.AddCreateGroup(-1, classType);
        group->SetNumContexts(int(contexts.size()));
        int k = 0;
        for (int value : contexts)
            group->SetContext(k++, value);
        return group;
    }

    std::vector<PZFrameSet*> owned;
};

// Everything a frame set can hold, each with a value away from its default.
void Populate(PZFrameSet& fs)
{
    fs.GetAttributes().m_outlineCreaseAngle = 0.5f;
    fs.GetAttributes().m_maxNumLabelsToDraw = 12;
    fs.GetAttributes().m_undeformedColor[1] = 77;
    PZBoundingBox box;
    box.min = PZVector(-1, -2, -3);
    box.max = PZVector(4, 5, 6);
    fs.SetUserBoundingBox(box);
    fs.GetMirrorHandler()->SetEnabled(true);
    fs.GetFrameGenerator()->SetFringeResultID(PZIntPair(3, 0));

    auto* scalar = new PZScalarSettings;
    scalar->SetResultID(PZIntPair(3, 0));
    scalar->SetNumContourLevels(7);
    fs.AddScalarSettings(scalar);
    auto* vector = new PZVectorSettings;
    vector->SetResultID(PZIntPair(4, 1));
    vector->SetDrawMode(1);
    fs.AddVectorSettings(vector);

    auto* legend = new PZColorLegend;
    legend->SetLegendType(0);
    legend->SetResultID(PZIntPair(3, 0));
    legend->SetLegendMode(0);
    legend->SetNumLevels(4, true);
    legend->GetLevel(2)->name = PZString("level two");
    for (int i = 0; i < 4; ++i)
        legend->GetLevel(i)->colorSpecified = true;   // what applying a level makes it
    fs.GetColorLegendHandler()->AddLegend(legend);

    PZClipPlaneManager* planes = fs.GetClipPlaneManager();
    planes->GetClipPlane(planes->AddClipPlane(5))->SetEnabled(false);
    ASSERT_TRUE(fs.SetNumSetAttributes(1));
    fs.GetSetAttributes(0)->SetSetID(7);
    fs.GetSetAttributes(0)->SetColor(PZColorByte(1, 2, 3));

    PZCutPlaneManager* cuts = fs.GetCutPlaneManager();
    cuts->SetPosition(cuts->Add(2, false), PZVector(0, 0, 9));
    PZCutSurfaceManager* surfaces = fs.GetCutSurfaceManager();
    surfaces->SetName(surfaces->Add(4, false), PZString("skin"));
    PZIsoSurfaceManager* isos = fs.GetIsoSurfaceManager();
    isos->SetIsoValue(isos->Add(6, false), 2.5f);
    PZParticleTraceManager* traces = fs.GetParticleTraceManager();
    traces->SetStartPosition(traces->Add(8, false), PZVector(1, 1, 1));

    ASSERT_TRUE(fs.SetNumPartAttributes(1));
    fs.GetPartAttributes(0)->SetIDs(10, 0);
    fs.GetPartAttributes(0)->m_general.highlight = true;
}

// Two collections hold the same groups in the same order, contexts compared from entry 1 on.
void ExpectSameCollections(const PZPropertyGroupAPI& a, const PZPropertyGroupAPI& b)
{
    auto classes = [](const PZPropertyGroupAPI& c) {
        std::string text;
        for (int i = 0; i < c.GetNumGroups(); ++i)
            text += std::to_string(c.GetGroup(i)->GetClassType()) + " ";
        return text;
    };
    ASSERT_EQ(classes(a), classes(b));
    for (int i = 0; i < a.GetNumGroups(); ++i)
    {
        const PZPropertyGroupAPI* ga = a.GetGroup(i);
        const PZPropertyGroupAPI* gb = b.GetGroup(i);
        ASSERT_TRUE(ga && gb);
        SCOPED_TRACE("group " + std::to_string(i) + " of class " + std::to_string(ga->GetClassType()));
        ASSERT_EQ(ga->GetClassType(), gb->GetClassType());
        ASSERT_EQ(ga->GetNumContexts(), gb->GetNumContexts());
        for (int k = 1; k < ga->GetNumContexts(); ++k)
            EXPECT_EQ(ga->GetContext(k), gb->GetContext(k)) << "context " << k;
        ASSERT_EQ(ga->GetNumProperties(), gb->GetNumProperties());
        for (int p = 0; p < ga->GetNumProperties(); ++p)
            EXPECT_TRUE(*ga->GetProperty(p) == *gb->GetProperty(p)) << "property " << ga->GetProperty(p)->GetID();
    }
}
} // namespace

TEST_F(FrameSetProperties, CollectionRecreatesEveryObjectInAnotherFrameSet)
{
    PZFrameSet* source = NewFrameSet(1);
    Populate(*source);
    PZPropertyGroupAPI written;
    ASSERT_TRUE(source->CreateAllPropertyGroups(written));

    // Entry 0 of every group is the writer's ID, and the order is fixed.
    const int order[] = {PZ_CT_FRAME_SET_ATTRIBUTES, PZ_CT_MIRROR_SETTINGS, PZ_CT_SCALAR_SETTINGS,
                         PZ_CT_VECTOR_SETTINGS, PZ_CT_COLOR_LEGEND_SETTINGS};
    for (int i = 0; i < int(std::size(order)); ++i)
        EXPECT_EQ(written.GetGroup(i)->GetClassType(), order[i]);
    for (int i = 0; i < written.GetNumGroups(); ++i)
        EXPECT_EQ(written.GetGroup(i)->GetContext(0), 1) << "group " << i;
    EXPECT_EQ(written.GetGroup(written.GetNumGroups() - 1)->GetClassType(), PZ_CT_PART_ATTRIBUTES);

    PZFrameSet* target = NewFrameSet(2);
    ASSERT_TRUE(target->ApplyAllPropertyGroups(written)) << Message(*target);

    struct Check
    {
        const char* what;
        std::function<bool(const PZFrameSet&)> holds;
    };
    const Check checks[] = {
        {"attributes", [](const PZFrameSet& f) { return f.GetAttributes().m_outlineCreaseAngle == 0.5f &&
                                                        f.GetAttributes().m_maxNumLabelsToDraw == 12 &&
                                                        f.GetAttributes().m_undeformedColor[1] == 77; }},
        {"user box", [](const PZFrameSet& f) { return f.GetUserBoundingBox().max == PZVector(4, 5, 6); }},
        {"mirror", [](const PZFrameSet& f) { return f.GetMirrorHandler()->IsEnabled(); }},
        {"scalar", [](const PZFrameSet& f) { auto* s = f.GetScalarSettings(PZIntPair(3, 0));
                                             return s && s->GetNumContourLevels() == 7; }},
        {"vector", [](const PZFrameSet& f) { return f.GetVectorSettings(PZIntPair(4, 1)) != nullptr; }},
        {"legend level", [](const PZFrameSet& f) { auto* l = f.GetColorLegend(0, PZIntPair(3, 0));
                                                   return l && l->GetNumLevels() == 4 &&
                                                          std::string(~l->GetLevel(2)->name) == "level two"; }},
        {"clip plane", [](const PZFrameSet& f) { int i = f.GetClipPlaneManager()->FindClipPlane(5);
                                                 return i >= 0 && !f.GetClipPlaneManager()->GetClipPlane(i)->IsEnabled(); }},
        {"set", [](const PZFrameSet& f) { auto* s = f.FindSetAttributes(7); return s && s->GetColor() == PZColorByte(1, 2, 3); }},
        {"cut plane", [](const PZFrameSet& f) { int i = f.GetCutPlaneManager()->FindIndex(2);
                                                return i >= 0 && f.GetCutPlaneManager()->GetPosition(i) == PZVector(0, 0, 9); }},
        {"cut surface", [](const PZFrameSet& f) { int i = f.GetCutSurfaceManager()->FindIndex(4);
                                                  return i >= 0 && std::string(~f.GetCutSurfaceManager()->GetName(i)) == "skin"; }},
        {"iso surface", [](const PZFrameSet& f) { int i = f.GetIsoSurfaceManager()->FindIndex(6);
                                                  return i >= 0 && f.GetIsoSurfaceManager()->GetIsoValue(i) == 2.5f; }},
        {"particle trace", [](const PZFrameSet& f) { int i = f.GetParticleTraceManager()->FindTraceIndex(8);
                                                     return i >= 0 && f.GetParticleTraceManager()->GetStartPosition(i) == PZVector(1, 1, 1); }},
        {"generator", [](const PZFrameSet& f) { return f.GetFrameGenerator()->GetFringeResultID() == PZIntPair(3, 0); }},
        {"part attributes", [](const PZFrameSet& f) { auto* r = f.FindPartAttributes(-1, 10, -1, 0);
                                                      return r && r->m_general.highlight; }},
    };
    for (const Check& check : checks)
        EXPECT_TRUE(check.holds(*target)) << check.what;

    // Written again, the applied frame set gives the same collection.
    PZPropertyGroupAPI again;
    ASSERT_TRUE(target->CreateAllPropertyGroups(again));
    ExpectSameCollections(written, again);
    EXPECT_EQ(again.GetGroup(0)->GetContext(0), 2);
}

TEST_F(FrameSetProperties, ApplicationGroupsAloneChangeNothing)
{
    PZFrameSet* frameSet = NewFrameSet(1);
    PZPropertyGroupAPI before;
    ASSERT_TRUE(frameSet->CreateAllPropertyGroups(before));
    PZPropertyGroupAPI collection;
    AddGroup(collection, 501, {1})->SetInt(50001, 3);
    AddGroup(collection, 777, {})->SetFloat(50002, 1.0f);
    EXPECT_TRUE(frameSet->ApplyAllPropertyGroups(collection));
    EXPECT_EQ(frameSet->GetErrorCode(), 0);
    EXPECT_FALSE(frameSet->ApplyPropertyGroup(*collection.GetGroup(0)));
    PZPropertyGroupAPI after;
    ASSERT_TRUE(frameSet->CreateAllPropertyGroups(after));
    ExpectSameCollections(before, after);
}

TEST_F(FrameSetProperties, UndefinedScalarResultMeansTheFringeResult)
{
    PZFrameSet* frameSet = NewFrameSet(1);
    frameSet->GetFrameGenerator()->SetFringeResultID(PZIntPair(3, 0));
    PZPropertyGroupAPI collection;
    AddGroup(collection, PZ_CT_SCALAR_SETTINGS, {9, -1, -1})->SetInt(PZ_PI_SA_NUM_CONTOUR_LEVELS, 5);
    ASSERT_TRUE(frameSet->ApplyAllPropertyGroups(collection));
    ASSERT_EQ(frameSet->GetNumScalarSettings(), 1);
    EXPECT_EQ(frameSet->GetScalarSettings(0)->GetResultID(), PZIntPair(3, 0));
    EXPECT_EQ(frameSet->GetScalarSettings(0)->GetNumContourLevels(), 5);

    // Applied again, the same settings take it.
    collection.GetGroup(0)->SetInt(PZ_PI_SA_NUM_CONTOUR_LEVELS, 6);
    ASSERT_TRUE(frameSet->ApplyAllPropertyGroups(collection));
    ASSERT_EQ(frameSet->GetNumScalarSettings(), 1);
    EXPECT_EQ(frameSet->GetScalarSettings(0)->GetNumContourLevels(), 6);
}

TEST_F(FrameSetProperties, PartAttributesForAnAbsentPartWaitForIt)
{
    PZFrameSet* frameSet = NewFrameSet(1);
    SetParts(*frameSet, {10});
    PZPropertyGroupAPI collection;
    AddGroup(collection, PZ_CT_PART_ATTRIBUTES, {1, 0, 0, 99})->SetBool(PZ_PB_PA_VISIBLE, false);
    ASSERT_TRUE(frameSet->ApplyAllPropertyGroups(collection));
    ASSERT_EQ(frameSet->GetNumPartAttributes(), 2);
    ASSERT_NE(frameSet->FindPartAttributes(-1, 99, -1, 0), nullptr);

    // The part arrives: its record keeps what the group said.
    SetParts(*frameSet, {10, 99});
    ASSERT_EQ(frameSet->GetNumPartAttributes(), 2);
    EXPECT_FALSE(frameSet->GetPartAttributes(1)->m_general.visible);
    // The part is gone: so is its record.
    SetParts(*frameSet, {10});
    EXPECT_EQ(frameSet->GetNumPartAttributes(), 1);
    EXPECT_EQ(frameSet->FindPartAttributes(-1, 99, -1, 0), nullptr);
}

TEST_F(FrameSetProperties, LevelsApplyAfterTheirLegendAndOnlyBelowItsCount)
{
    PZFrameSet* frameSet = NewFrameSet(1);
    for (int level : {2, 3})
    {
        // The level group comes first; its legend (three levels) is made by a later group.
        PZPropertyGroupAPI collection;
        AddGroup(collection, PZ_CT_COLOR_LEGEND_LEVEL, {1, 1, 5, 0, level})->SetString(PZ_PS_LL_LEVEL_NAME, PZString("x"));
        AddGroup(collection, PZ_CT_COLOR_LEGEND_SETTINGS, {1, 1, 5, 0})->SetInt(PZ_PI_CL_NUM_LEVELS, 3);
        const bool applied = frameSet->ApplyAllPropertyGroups(collection);
        EXPECT_EQ(applied, level < 3) << "level " << level;
        const PZColorLegend* legend = frameSet->GetColorLegend(1, PZIntPair(5, 0));
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(legend->GetNumLevels(), 3);
        if (applied)
        {
            EXPECT_EQ(std::string(~legend->GetLevel(level)->name), "x");
        }
    }
}

TEST_F(FrameSetProperties, AttributeGroupKeepsTheBoxAndMarksItStaleWithoutCorners)
{
    PZFrameSet* frameSet = NewFrameSet(1);
    PZBoundingBox box;
    box.min = PZVector(1, 1, 1);
    box.max = PZVector(2, 2, 2);
    frameSet->SetUserBoundingBox(box);
    frameSet->UpdateCachedBoundingBoxes(true);
    PZPropertyGroupAPI group;
    group.SetClassType(PZ_CT_FRAME_SET_ATTRIBUTES);
    group.SetInt(PZ_PI_FS_MAX_NUM_LABELS_TO_SORT, 40);
    ASSERT_TRUE(frameSet->ApplyPropertyGroup(group));
    EXPECT_EQ(frameSet->GetAttributes().m_maxNumLabelsToSort, 40);
    EXPECT_EQ(frameSet->GetUserBoundingBox().min, PZVector(1, 1, 1));
    EXPECT_EQ(frameSet->GetUserBoundingBox().max, PZVector(2, 2, 2));
    EXPECT_TRUE(frameSet->IsCurrentBoxStale());
    EXPECT_TRUE(frameSet->IsUndeformedBoxStale());
}

// Groups come from files: a damaged value is refused, the field keeps its value, the rest of
// the group still applies, and the collection reports the frame-set settings error.
TEST_F(FrameSetProperties, DamagedAttributeValuesAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(PZPropertyGroupAPI&)> damage;
    };
    const Case cases[] = {
        {"angle NaN", [](PZPropertyGroupAPI& g) { g.SetFloat(PZ_PF_FS_OUTLINE_CREASE_ANGLE, NAN); }},
        {"negative label count", [](PZPropertyGroupAPI& g) { g.SetInt(PZ_PI_FS_MAX_NUM_LABELS_TO_DRAW, -5); }},
        {"highlight mode 7", [](PZPropertyGroupAPI& g) { g.SetInt(PZ_PI_FS_PART_HIGHLIGHT_MODE, 7); }},
        {"colour too short", [](PZPropertyGroupAPI& g) { g.SetBool(PZ_PC_FS_BOUNDING_BOX_COLOR, true); }},
        {"int too short", [](PZPropertyGroupAPI& g) { g.SetBool(PZ_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL, true); }},
        {"box corner infinite", [](PZPropertyGroupAPI& g) { g.SetVector(PZ_PV_FS_USER_BOUNDING_BOX_MAX, PZVector(INFINITY, 0, 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PZFrameSet* frameSet = NewFrameSet(1);
        PZPropertyGroupAPI before;
        ASSERT_TRUE(frameSet->CreatePropertyGroup(before));
        PZPropertyGroupAPI collection;
        PZPropertyGroupAPI* group = AddGroup(collection, PZ_CT_FRAME_SET_ATTRIBUTES, {1});
        c.damage(*group);
        group->SetInt(PZ_PI_FS_MIN_NUM_LEGEND_ROWS, 3);
        EXPECT_FALSE(frameSet->ApplyAllPropertyGroups(collection));
        EXPECT_EQ(frameSet->GetErrorCode(), 1001);
        EXPECT_EQ(Message(*frameSet), std::string("Error applying Frame Set settings"));
        EXPECT_EQ(frameSet->GetAttributes().m_minNumLegendRows, 3);
        // Everything else reads as before.
        frameSet->GetAttributes().m_minNumLegendRows = 1;
        PZPropertyGroupAPI after;
        ASSERT_TRUE(frameSet->CreatePropertyGroup(after));
        for (int p = 0; p < before.GetNumProperties(); ++p)
            EXPECT_TRUE(*before.GetProperty(p) == *after.GetProperty(p)) << before.GetProperty(p)->GetID();
    }
}

// Each class reports its own failure; broken contexts fail without creating anything.
TEST_F(FrameSetProperties, FailuresNameTheirClassAndBadContextsCreateNothing)
{
    struct Case
    {
        int classType;
        std::initializer_list<int> contexts;
        int code;             // 0: false without an error text
        const char* text;
    };
    const Case cases[] = {
        {PZ_CT_SCALAR_SETTINGS, {1, 3}, 1001, "Illegal context for Scalar Settings"},
        {PZ_CT_VECTOR_SETTINGS, {1}, 1001, "Illegal context for Vector Settings"},
        {PZ_CT_ANNOTATION, {1, 4, 9999}, 1300, "Error applying Annotation settings"},
        {PZ_CT_COLOR_LEGEND_SETTINGS, {1, 0, 3}, 0, ""},
        {PZ_CT_COLOR_LEGEND_SETTINGS, {1, 9, 3, 0}, 0, ""},
        {PZ_CT_CLIPPING_SETTINGS, {1, -2}, 0, ""},
        {PZ_CT_SET_ATTRIBUTES, {1}, 0, ""},
        {PZ_CT_CUTPLANE, {1, -1}, 0, ""},
        {PZ_CT_PARTICLE_TRACE, {1}, 0, ""},
        {PZ_CT_PART_ATTRIBUTES, {1, 0, 0}, 0, ""},
        {PZ_CT_PART_ATTRIBUTES, {1, 4, 0, 3}, 0, ""},
        {PZ_CT_COLOR_LEGEND_LEVEL, {1, 0, 3, 0, 0}, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.classType) + " with " + std::to_string(c.contexts.size()) + " entries");
        PZFrameSet* frameSet = NewFrameSet(1);
        PZPropertyGroupAPI empty;
        ASSERT_TRUE(frameSet->CreateAllPropertyGroups(empty));
        PZPropertyGroupAPI collection;
        AddGroup(collection, c.classType, c.contexts);
        EXPECT_FALSE(frameSet->ApplyAllPropertyGroups(collection));
        EXPECT_EQ(frameSet->GetErrorCode(), c.code);
        if (c.code)
        {
            EXPECT_EQ(Message(*frameSet), std::string(c.text));
            const std::string located = ~frameSet->GetErrorRecord()->GetText(true);
            EXPECT_NE(located.find("PZFrameSet::ApplyAllPropertyGroups()"), std::string::npos) << located;
        }
        PZPropertyGroupAPI after;
        ASSERT_TRUE(frameSet->CreateAllPropertyGroups(after));
        EXPECT_EQ(after.GetNumGroups(), empty.GetNumGroups());
    }
}
