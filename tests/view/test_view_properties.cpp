// View property groups: a configured view's groups restore an equal view, the apply rules (clip
// distances last, text items made once, plots only with 2D plot data, a curve without its plot
// stopping the list, the texts of refused groups) and damaged values from files.
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZODropShadow.h"
#include "API/image/PZOImage.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOViewTextManager.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/own_instance.h"
#include "tests/support/stub_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// One 2D plot (block 40, plot index 0) with two variables on either axis.
class PlotReader : public StubReader
{
public:
    PlotReader() : StubReader(99) {}
    bool GetMetaData(PZDatabaseMetaData&, PZProgress*) override { return false; }

    int GetNum2DPlots() override { return 1; }
    int Get2DPlotID(int blockID) override { return blockID == 40 ? 0 : -1; }
    int GetNum2DPlotXVariables(int index) override { return index == 0 ? 2 : 0; }
    int GetNum2DPlotYVariables(int index) override { return index == 0 ? 2 : 0; }
    bool GetPlotValues(int index, int x, int y, PZFloatArray& xs, PZFloatArray& ys) override
    {
        ++reads;
        if (index != 0)
            return false;
        xs.SetCount(0), ys.SetCount(0);
        for (int i = 0; i < 3; ++i)
            xs.AddGrow(float(i + 10 * x)), ys.AddGrow(float(i * i + 10 * y));
        return true;
    }
    int reads = 0;
};

struct CapturingInfo : PZInfoHandler
{
    void Output(int kind, const PZString& text) override { messages.emplace_back(kind, ~text); }
    std::vector<std::pair<int, std::string>> messages;
};

// Context entries, then values, one group after the other.
void ExpectSameGroups(const PZPropertyGroupAPI& a, const PZPropertyGroupAPI& b)
{
    ASSERT_EQ(a.GetNumGroups(), b.GetNumGroups());
    for (int g = 0; g < a.GetNumGroups(); ++g)
    {
        const PZPropertyGroupAPI* x = a.GetGroup(g);
        const PZPropertyGroupAPI* y = b.GetGroup(g);
        ASSERT_TRUE(x && y);
        SCOPED_TRACE("class " + std::to_string(x->GetClassType()));
        ASSERT_EQ(x->GetClassType(), y->GetClassType());
        EXPECT_TRUE(x->GetContextList() == y->GetContextList());
        ASSERT_EQ(x->GetNumProperties(), y->GetNumProperties());
        for (int p = 0; p < x->GetNumProperties(); ++p)
            EXPECT_TRUE(*x->GetProperty(p) == *y->GetProperty(p)) << "property " << x->GetProperty(p)->GetID();
    }
}

PZPropertyGroupAPI* AddGroup(PZPropertyGroupAPI& list, int classType, std::vector<int> contexts)
{
    PZPropertyGroupAPI* group = list.AddCreateGroup(-1, classType);
    group->SetClassType(classType);
    PZIntArray ids;
    for (int id : contexts)
        ids.AddGrow(id);
    group->SetContextList(ids);
    return group;
}

// A frame set of the test's own instance whose database offers the reader's 2D plot.
class ViewPropertiesTest : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        auto* database = new PZDatabase;
        reader = new PlotReader;
        database->SetInterface(reader);
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
    }
    void TearDown() override
    {
        delete instance;
        QuietErrorsTest::TearDown();
    }
    // Shows the frame set, so plot groups apply; plots go to the instance's plot manager.
    void WithPlotData(PZView& view)
    {
        view.AddFrameSet(frameSet);
        view.SetViewManager(instance->GetDisplayManager()->GetViewManager());
    }
    void Release(PZView& view)
    {
        view.RemoveFrameSetByID(1);
        view.SetViewManager(nullptr);
    }

    PZTrovikAPIInstance* instance = nullptr;
    PlotReader* reader = nullptr;
    PZFrameSet* frameSet = nullptr;
};

void Configure(PZView& view, PZRGBImage* logo)
{
    view.SetTitle("Front");
    view.SetDescription("Left wing");
    view.SetPerspective(false);
    view.SetClipPlanes(0.5f, 40.0f);
    view.SetAutoClip(true);
    view.SetModelScale(1, 2, 1);
    PZViewSettings& settings = view.GetViewSettings();
    settings.SetShowTitle(true);
    settings.SetStateInfoType(2);
    settings.GetInfoBox().SetWidth(220);
    settings.GetInfoBox().SetCustomText("first\nsecond");
    settings.GetRenderSettings().SetByteNormals(false);
    settings.GetDrawSettings().SetMeshColor(10, 20, 30);
    settings.GetDrawSettings().SetMeshFactor(2.5f);
    settings.GetAxisCross().SetAnchorOffset(12, 34);
    settings.GetAxisCross().SetAxisName(2, "w");
    settings.GetAxisCross().SetOrigin(1, 2, 3);
    settings.GetFog().SetEnabled(true);
    settings.GetFog().SetColor(PZColorByte(1, 2, 3));
    settings.GetLogo().SetImage(logo);
    settings.GetLogo().SetScale(2.0f, 3.0f);
    settings.GetDropShadow().SetPlaneMode(1);
    settings.GetBackground().SetType(PZBackground::RADIAL, true);
    view.GetNavigationCube()->SetAnchor(2);
    view.GetNavigationHandler()->SetZoomFactor(1.5f);
    view.GetAnimationControl()->SetCycle(true);

    auto* item = new PZViewTextItem;
    item->SetItemID(3);
    item->SetText("note");
    view.GetViewTextManager()->AddItem(item);

    auto* light = new PZLightConfigSunAndHeadlight;
    light->SetSunDiffuse(0.25f);
    view.SetLightConfiguration(light);

    auto* plot = new PZPlot;
    plot->SetID(9);
    plot->SetTitle("Load");
    plot->SetPixelPlacement(PZIntRect(10, 20, 110, 220));
    auto* curve = new PZPlotCurve;
    curve->SetID(2);
    curve->SetName("force");
    curve->SetMarkerType(3);
    curve->AddPoint(0, 1);
    curve->AddPoint(1, 4);
    plot->AddCurve(curve);
    view.AddPlot(plot);
}
} // namespace

TEST_F(ViewPropertiesTest, GroupsOfAConfiguredViewRestoreAnEqualView)
{
    auto* logo = new PZRGBImage;
    logo->AddRef();
    PZView source(4);
    Configure(source, logo);
    PZPropertyGroupAPI list;
    ASSERT_TRUE(source.GetAllPropertyGroups(list));

    // The order of the groups: view, background, cube, navigation, animation, texts, light, plot.
    std::vector<int> classes;
    for (int g = 0; g < list.GetNumGroups(); ++g)
        classes.push_back(list.GetGroup(g)->GetClassType());
    EXPECT_EQ(classes, (std::vector<int>{101, 102, 127, 105, 103, 122, 128, 125, 126}));
    const PZPropertyGroupAPI* curveGroup = list.GetGroup(8);
    for (int id : {PZ_PI_EC_2DPLOT_BLOCK_ID, PZ_PI_EC_2DPLOT_VARIABLE_IDX_X, PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y})
        EXPECT_EQ(curveGroup->GetInt(id, 0), -1);
    EXPECT_EQ(list.GetGroup(7)->GetFloat(PZ_PF_EP_POS_TOP, 0), 220.0f);   // pixel placement as floats

    PZView target(4);
    WithPlotData(target);
    ASSERT_TRUE(target.ApplyAllPropertyGroups(list));
    PZPropertyGroupAPI restored;
    ASSERT_TRUE(target.GetAllPropertyGroups(restored));
    ExpectSameGroups(list, restored);

    // The curve's look came back, its values did not (no data reference was written).
    ASSERT_EQ(target.GetNumPlots(), 1);
    const PZPlotCurve* curve = target.GetPlot(0)->GetCurveByID(2);
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->GetName() == "force");
    EXPECT_EQ(curve->GetNumPoints(), 0);
    EXPECT_EQ(target.GetViewSettings().GetLogo().GetImage(), logo);
    EXPECT_EQ(target.GetViewTextManager()->GetNumItems(), 1);
    Release(target);
    logo->Release();
}

// Clip distances are set after the loop: a missing one keeps the current distance, and the
// group's distances win over those a perspective change computed.
TEST_F(ViewPropertiesTest, ClipDistancesApplyLast)
{
    PZView view(1);
    float nearBefore = 0, farValue = 0;
    view.GetClipPlanes(&nearBefore, nullptr);
    PZPropertyGroupAPI farOnly;
    farOnly.SetClassType(PZ_CT_VIEW_SETTINGS);
    farOnly.SetFloat(PZ_PF_VS_CLIP_BACK, 100.0f);
    ASSERT_TRUE(view.ApplyPropertyGroup(farOnly));
    float nearValue = 0;
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_EQ(nearValue, nearBefore);
    EXPECT_EQ(farValue, 100.0f);

    PZView twin(2);
    twin.SetPerspective(false);
    float twinNear = 0;
    twin.GetClipPlanes(&twinNear, nullptr);
    PZPropertyGroupAPI parallel;
    parallel.SetClassType(PZ_CT_VIEW_SETTINGS);
    parallel.SetFloat(PZ_PF_VS_CLIP_BACK, 50.0f);   // before 1003 in the group, applied after it
    parallel.SetBool(PZ_PB_VS_PERSPECTIVE_PROJECTION, false);
    ASSERT_TRUE(view.ApplyPropertyGroup(parallel));
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_FALSE(view.IsPerspective());
    EXPECT_EQ(nearValue, twinNear);
    EXPECT_EQ(farValue, 50.0f);

    PZPropertyGroupAPI program;
    program.SetClassType(500);
    program.SetString(PZ_PS_VS_VIEW_TITLE, "ignored");
    EXPECT_FALSE(view.ApplyPropertyGroup(program));
    PZString title;
    view.GetTitle(title);
    EXPECT_TRUE(title.IsEmpty());
}

TEST_F(ViewPropertiesTest, TextGroupMakesItsItemOnce)
{
    PZView view(4);
    PZPropertyGroupAPI list;
    AddGroup(list, PZ_CT_VIEW_TEXT, {4, 7})->SetString(PZ_PS_PZ_TEXT, "first");
    ASSERT_TRUE(view.ApplyAllPropertyGroups(list));
    list.GetGroup(0)->SetString(PZ_PS_PZ_TEXT, "second");
    ASSERT_TRUE(view.ApplyAllPropertyGroups(list));
    ASSERT_EQ(view.GetViewTextManager()->GetNumItems(), 1);
    const PZViewTextItem* item = view.GetViewTextManager()->GetItem(0);
    EXPECT_EQ(item->GetItemID(), 7);
    EXPECT_TRUE(item->GetText() == "second");
}

TEST_F(ViewPropertiesTest, PlotGroupsNeedTwoDimensionalPlotData)
{
    PZPropertyGroupAPI list;
    AddGroup(list, PZ_CT_EMBEDDED_2D_PLOT, {4, 9})->SetString(PZ_PS_EP_TITLE, "Load");
    AddGroup(list, PZ_CT_EMBEDDED_2D_PLOT_CURVE, {4, 8, 1});   // its plot is missing: passed over too
    PZView without(4);
    EXPECT_TRUE(without.ApplyAllPropertyGroups(list));
    EXPECT_EQ(without.GetNumPlots(), 0);

    PZView with(4);
    WithPlotData(with);
    EXPECT_FALSE(with.ApplyAllPropertyGroups(list));
    ASSERT_EQ(with.GetNumPlots(), 1);
    EXPECT_TRUE(with.GetPlot(0)->GetTitle() == "Load");
    PZPlotManager* plots = instance->GetDisplayManager()->GetPlotManager();
    ASSERT_NE(plots, nullptr);
    ASSERT_EQ(plots->GetNumPlots(), 1);
    EXPECT_EQ(plots->GetPlot(0), with.GetPlot(0));
    Release(with);
}

// The view's group before the curve stays applied; the animation control's groups are never
// reached.
TEST_F(ViewPropertiesTest, CurveOfAMissingPlotStopsTheList)
{
    PZView view(4);
    WithPlotData(view);
    PZPropertyGroupAPI list;
    AddGroup(list, PZ_CT_VIEW_SETTINGS, {4})->SetString(PZ_PS_VS_VIEW_TITLE, "applied");
    AddGroup(list, PZ_CT_EMBEDDED_2D_PLOT_CURVE, {4, 9, 1});
    AddGroup(list, PZ_CT_ANIMATION_CONTROL, {4})->SetBool(PZ_PB_AC_CYCLE, true);
    EXPECT_FALSE(view.ApplyAllPropertyGroups(list));
    ASSERT_NE(view.GetErrorRecord(), nullptr);
    EXPECT_EQ(view.GetErrorRecord()->GetCode(), 1007);
    EXPECT_EQ(Message(view), "An embedded 2D curve referes a 2D block that is not found");
    EXPECT_STREQ(~view.GetErrorRecord()->GetFunctionName(), "PZView::ApplyAllPropertyGroups()");
    PZString title;
    view.GetTitle(title);
    EXPECT_TRUE(title == "applied");
    EXPECT_FALSE(view.GetAnimationControl()->GetCycle());
    EXPECT_EQ(view.GetNumPlots(), 0);
    Release(view);
}

namespace
{
class RefusingView : public PZView
{
public:
    RefusingView() : PZView(4) {}
    bool ApplyPropertyGroup(const PZPropertyGroup&) override { return false; }
};
} // namespace

TEST_F(ViewPropertiesTest, RefusedGroupsNameThePart)
{
    PZPropertyGroupAPI viewList;
    AddGroup(viewList, PZ_CT_VIEW_SETTINGS, {4});
    RefusingView refusing;
    EXPECT_FALSE(refusing.ApplyAllPropertyGroups(viewList));
    EXPECT_EQ(Message(refusing), "Error applying View settings");
    EXPECT_EQ(refusing.GetErrorRecord()->GetCode(), 1300);

    // A program's own class goes to the view too, but its answer does not stop the list.
    PZPropertyGroupAPI programList;
    AddGroup(programList, 500, {4});
    EXPECT_TRUE(refusing.ApplyAllPropertyGroups(programList));

    PZPropertyGroupAPI animationList;
    AddGroup(animationList, PZ_CT_ANIMATION_CONTROL, {4})->SetInt(PZ_PI_AC_NUM_ANIMATION_FRAMES, -1);
    PZView view(4);
    EXPECT_FALSE(view.ApplyAllPropertyGroups(animationList));
    EXPECT_EQ(Message(view), "Error applying Animation control settings");
    EXPECT_EQ(view.GetErrorRecord()->GetCode(), 1300);
}

// A curve's block and variables come from a file: only a block the reader knows, with variables
// it has, is read.
TEST_F(ViewPropertiesTest, CurveValuesComeFromKnownBlocksAndVariables)
{
    struct Case { int block, x, y; int reads; int points; bool warned; };
    const Case cases[] = {
        {40, 1, 0, 1, 3, false},
        {41, 1, 0, 0, 0, false},    // no such block
        {40, 2, 0, 0, 0, true},     // no x variable 2
        {40, 0, 7, 0, 0, true},
        {40, -1, 0, 0, 0, false},   // no data reference
    };
    PZTrovikAPIInstance* global = PZAPIInitTrovikAPI();
    ASSERT_NE(global, nullptr);
    auto* info = new CapturingInfo;
    global->SetInfoHandler(info);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.block * 100 + c.x * 10 + c.y);
        reader->reads = 0;
        info->messages.clear();
        PZView view(4);
        WithPlotData(view);
        PZPropertyGroupAPI list;
        AddGroup(list, PZ_CT_EMBEDDED_2D_PLOT, {4, 9});
        PZPropertyGroupAPI* curve = AddGroup(list, PZ_CT_EMBEDDED_2D_PLOT_CURVE, {4, 9, 2});
        curve->SetInt(PZ_PI_EC_2DPLOT_BLOCK_ID, c.block);
        curve->SetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_X, c.x);
        curve->SetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y, c.y);
        ASSERT_TRUE(view.ApplyAllPropertyGroups(list));
        EXPECT_EQ(reader->reads, c.reads);
        const PZPlot* plot = view.GetPlotByID(9);
        ASSERT_NE(plot, nullptr);
        const PZPlotCurve* made = plot->GetCurveByID(2);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetNumPoints(), c.points);
        EXPECT_EQ(!info->messages.empty(), c.warned);
        if (c.points)
        {
            EXPECT_EQ(made->GetPoint(2).first, 12.0f);   // x variable 1
            EXPECT_EQ(made->GetPoint(2).second, 4.0f);    // y variable 0
            EXPECT_EQ(plot->GetXDataRange().max, 12.0f) << "the plot took the new values";
        }
        Release(view);
    }
    PZAPIExitTrovikAPI();
}

// Values that feed the camera are refused when they are not finite (the current value stays and
// a warning goes out); a pointer with no image, or with another object, leaves the logo alone.
TEST_F(ViewPropertiesTest, DamagedValuesKeepTheCurrentOnes)
{
    PZTrovikAPIInstance* global = PZAPIInitTrovikAPI();
    ASSERT_NE(global, nullptr);
    auto* info = new CapturingInfo;
    global->SetInfoHandler(info);
    auto* logo = new PZRGBImage;
    logo->AddRef();
    auto* stranger = new PZPlot;
    stranger->AddRef();

    PZView view(4);
    view.GetViewSettings().GetLogo().SetImage(logo);
    PZNavigationHandler& navigation = *view.GetNavigationHandler();
    navigation.SetZoomFactor(2.0f);
    const PZMatrix4 matrix = navigation.GetNavigationMatrix();
    float nearBefore = 0, farBefore = 0;
    view.GetClipPlanes(&nearBefore, &farBefore);

    PZMatrix4 broken = matrix;
    broken.m[13] = NAN;
    struct Case { int classType; int id; int kind; };
    const Case cases[] = {
        {PZ_CT_VIEW_SETTINGS, PZ_PV_VS_MODEL_SCALE_FACTORS, 0},
        {PZ_CT_VIEW_SETTINGS, PZ_PF_VS_CLIP_FRONT, 1},
        {PZ_CT_VIEW_SETTINGS, PZ_PF_VS_CLIP_BACK, 2},
        {PZ_CT_NAVIGATION_SETUP, PZ_PM_NS_NAVIGATION_MATRIX, 3},
        {PZ_CT_NAVIGATION_SETUP, PZ_PF_NS_ZOOM_FACTOR, 1},
        {PZ_CT_NAVIGATION_SETUP, PZ_PF_NS_ZOOM_FACTOR, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id * 10 + c.kind);
        info->messages.clear();
        PZPropertyGroupAPI list;
        PZPropertyGroupAPI* group = AddGroup(list, c.classType, {4});
        switch (c.kind)
        {
        case 0: group->SetVector(c.id, PZVector(1, NAN, 1)); break;
        case 1: group->SetFloat(c.id, NAN); break;
        case 2: group->SetFloat(c.id, -INFINITY); break;
        case 3: group->SetMatrix(c.id, broken); break;
        default: group->SetFloat(c.id, 0.0f); break;
        }
        EXPECT_TRUE(view.ApplyAllPropertyGroups(list));
        ASSERT_EQ(info->messages.size(), 1u);
        EXPECT_EQ(info->messages[0].first, int(PZInfoHandler::kWarning));
        EXPECT_FALSE(view.HasModelScale());
        float nearValue = 0, farValue = 0;
        view.GetClipPlanes(&nearValue, &farValue);
        EXPECT_EQ(nearValue, nearBefore);
        EXPECT_EQ(farValue, farBefore);
        EXPECT_EQ(navigation.GetZoomFactor(), 2.0f);
        EXPECT_EQ(std::memcmp(navigation.GetNavigationMatrix().m, matrix.m, sizeof(matrix.m)), 0);
    }

    for (PZRefCountClass* pointer : {static_cast<PZRefCountClass*>(nullptr), static_cast<PZRefCountClass*>(stranger)})
    {
        PZPropertyGroupAPI group;
        group.SetClassType(PZ_CT_VIEW_SETTINGS);
        group.SetPointer(PZ_PG_VS_LO_LOGO_IMAGE, pointer);
        EXPECT_TRUE(view.ApplyPropertyGroup(group));
        EXPECT_EQ(view.GetViewSettings().GetLogo().GetImage(), logo);
    }
    // As the XML layer reads a pointer: the undefined text gives a value holding none.
    PZPropertyGroupAPI fromFile;
    fromFile.SetClassType(PZ_CT_VIEW_SETTINGS);
    fromFile.AddCreateProperty(PZ_PG_VS_LO_LOGO_IMAGE, false)->SetFromString(PZ_PROPERTY_UNDEFINED_TEXT, PZ_PT_POINTER);
    EXPECT_TRUE(view.ApplyPropertyGroup(fromFile));
    EXPECT_EQ(view.GetViewSettings().GetLogo().GetImage(), logo);

    stranger->Release();
    view.GetViewSettings().GetLogo().SetImage(nullptr);
    logo->Release();
    PZAPIExitTrovikAPI();
}
