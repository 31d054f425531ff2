// The static result state built by model selection, over a test double of the access: per
// first-level model the nodes, elements with their user properties, part, geometry, records,
// shell thickness and transformations; selecting again builds nothing; a second viewport gets
// its own view case; hostile element lists are refused; materials merge; the set scope.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "tests/postprocessor/access/ElementRecords.h"
#include "postprocessor/access/PZYarroReader.h"
#include "platform/hif/HifStore.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

struct Geometry
{
    std::vector<PZVector> nodes;
    std::vector<std::vector<int>> elements;
    std::vector<int> types;
    std::vector<int> materials;
    std::vector<float> thickness;   // one per connectivity entry, or none
    std::vector<std::pair<int, std::string>> materialNames;
    int lastStartShift = 0;   // added to the last element's start
};

// Top 1 > assembly 4 > first-level 2 (a quadrilateral shell and a beam); first-level 3 (a
// hexahedron) under 1. Model 4 turns by 90 degrees about z and moves by 5 along z; model 2
// moves by 1 along x.
class StaticAccess : public PZYarroDBAccess
{
public:
    std::map<int, Geometry> geometry;
    bool withValues = false;   // element reads deliver stresses too
    StaticAccess()
    {
        geometry[2] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                       {{0, 1, 2, 3}, {1, 4}},
                       {24, 2},
                       {1, 3},
                       {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f},
                       {{1, "STEEL"}, {3, "WOOD"}}};
        geometry[3] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                       {{0, 1, 2, 3, 4, 5, 6, 7}},
                       {21},
                       {3},
                       {},
                       {{3, "STEEL"}, {1, "CONCRETE"}}};
    }
    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return 4; }
    bool ReadModel(PZYarroModel& model) override
    {
        static const std::map<int, std::vector<int>> children = {{1, {4, 3}}, {4, {2}}};
        static const std::map<int, int> parents = {{1, 0}, {4, 1}, {2, 4}, {3, 1}};
        if (!parents.count(model.GetID()))
            return false;
        if (children.count(model.GetID()))
            for (int c : children.at(model.GetID()))
                model.AddChild(c);
        model.SetParentId(parents.at(model.GetID()));
        model.SetLevel(model.GetID() == 1 ? 3 : model.GetID() == 4 ? 2 : 1);
        model.SetNumber(model.GetID());
        model.SetIndex(1);
        if (geometry.count(model.GetID()))
        {
            model.SetNodeCount(int(geometry[model.GetID()].nodes.size()));
            model.SetElementCount(int(geometry[model.GetID()].elements.size()));
        }
        PZMatrix4 m;
        m.SetIdentity();
        if (model.GetID() == 2)
            m.m[12] = 1.0f;
        if (model.GetID() == 4)
        {
            m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0;   // x -> y, y -> -x (row vectors)
            m.m[14] = 5.0f;
        }
        model.SetTransformation(m);
        return true;
    }
    // Model 2 has one database case with shell stresses and beam forces.
    int GetNumResultCases(int id) override { return id == 2 ? 1 : 0; }
    PZYarroResultCase* ReadResultCase(int id, int) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(1);
        rc->SetCaseNumber(1);
        rc->SetRunNumber(1);
        rc->SetModelId(id);
        rc->SetAvailable(2, 1, 6, true);
        rc->SetAvailable(2, 4, 16, true);
        return rc;
    }
    // One coordinate system per element: a quarter turn about z (Rodrigues parameters (0, 0, 1)).
    bool ReadElementResults(int, int, PZYarroModelList*, PZYarroResultCase*, const PZIntArray& types, float,
                            PZYarroElementValues& results, bool, const PZIntArray* filter) override
    {
        results.Allocate(types.GetCount(), false);
        for (int i = 0; filter && i < filter->GetCount(); ++i)
        {
            const int e = (*filter)[i];
            results.CoordinateSystemOffsets()[e] = results.CoordinateSystems().GetCount();
            results.CoordinateSystems().AddGrow(PZVector(0.0f, 0.0f, 1.0f));
            results.SetCoordinateSystemKey(e, 1, 0);
            if (!withValues)
                continue;
            // One layer of stresses at the element's nodes.
            const int points = GetElementTypeNodeCount(types[e]);
            results.InPlanePoints()[e] = points;
            results.ThroughThicknessPoints()[e] = 1;
            results.ValueOffsets()[e] = results.Values().GetCount();
            for (int v = 0; v < 6 * points; ++v)
                results.Values().AddGrow(float(e + v));
        }
        return true;
    }
    bool ReadMaterials(int id, PZIDNameArray& materials) override
    {
        for (auto& [number, name] : geometry[id].materialNames)
            materials.AddGrow(number, name.c_str());
        return true;
    }
    bool ReadNodes(int id, int count, PZIntArray& numbers, PZIntArray& indices) override
    {
        if (count != int(geometry[id].nodes.size()))
            return false;
        for (int i = 0; i < count; ++i)
        {
            numbers.AddGrow(100 + i);
            indices.AddGrow(i);
        }
        return true;
    }
    bool ReadCoordinates(int id, int, PZVectorArray& coordinates) override
    {
        for (const PZVector& v : geometry[id].nodes)
            coordinates.AddGrow(v);
        return true;
    }
    bool ReadElements(int id, int, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray* numbers,
                      PZIntArray* types, PZIntArray* materials, PZFloatArray* thicknesses, PZYarroBeamSectionTable**,
                      PZElementExpansionManager**, PZStringArray*, PZIntArray* sectionIndices) override
    {
        const Geometry& g = geometry[id];
        for (size_t e = 0; e < g.elements.size(); ++e)
        {
            firstNode->AddGrow(nodeIndices->GetCount() + (e + 1 == g.elements.size() ? g.lastStartShift : 0));
            for (int n : g.elements[e])
                nodeIndices->AddGrow(n);
            numbers->AddGrow(int(e) + 1);
            types->AddGrow(g.types[e]);
            materials->AddGrow(g.materials[e]);
            if (sectionIndices)
                sectionIndices->AddGrow(7);
        }
        for (float t : g.thickness)
            thicknesses->AddGrow(t);
        return true;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};

class StaticState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        for (int id : {1, 2})
            ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(id)), 0);
        access = new StaticAccess;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int place) -> PZYarroDBAccess* {
            if (place == 1)
                return new StaticAccess;   // the second file of kind 3
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
    }
    void TearDown() override
    {
        manager.reset();
        delete access;
        PZAPIExitTrovikAPI();
    }
    bool Open()
    {
        PZStringArray files;
        files.AddGrow("/nowhere/R1.HIN");
        return manager->Open(files, 0);
    }
    PZDataFEMModel* FEM(int id) { return manager->GetResultFEMModel(id); }
    PZDatabase* Database() { return instance->GetDataManager()->GetDatabase(0); }

    PZTrovikAPIInstance* instance = nullptr;
    StaticAccess* access = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
};

TEST_F(StaticState, SelectingBuildsEachFirstLevelModelOnce)
{
    ASSERT_TRUE(Open());
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    ASSERT_TRUE(manager->SelectModel(1));
    PZDataFEMModel* shell = FEM(2);
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(FEM(3), nullptr);
    const PZDataFEMPart* part = shell->GetGeometry()->GetPart(0);
    EXPECT_EQ(part->GetID(), 2);
    EXPECT_EQ(part->GetNumNodes(), 5);
    const PZDataFEMElements* elements = part->GetElements();
    ASSERT_EQ(elements->GetNumElements(), 2);
    EXPECT_EQ(elements->GetUserProperty(0, 1), 2);   // family type
    EXPECT_EQ(elements->GetUserProperty(2, 0), 7);   // the third number
    EXPECT_EQ((*elements->GetUserIDs())[1], 2);
    // Each element has its family type's library type: kept per element in a model of two
    // types, once for the whole model of one.
    ASSERT_NE(GetElementTypeLibraryType(24), GetElementTypeLibraryType(2));
    EXPECT_NE(elements->GetElementTypeArray(), nullptr);
    EXPECT_EQ(elements->GetElementType(0), GetElementTypeLibraryType(24));
    EXPECT_EQ(elements->GetElementType(1), GetElementTypeLibraryType(2));
    const PZDataFEMElements* solid = FEM(3)->GetGeometry()->GetPart(0)->GetElements();
    ASSERT_EQ(solid->GetNumElements(), 1);
    EXPECT_EQ(solid->GetElementTypeArray(), nullptr);
    EXPECT_EQ(solid->GetElementType(0), GetElementTypeLibraryType(21));
    EXPECT_EQ(solid->GetNumElementNodes(0), 8);
    const float* thickness = manager->GetModelShellThicknessValues(2);
    ASSERT_NE(thickness, nullptr);
    EXPECT_FLOAT_EQ(thickness[5], 0.6f);
    EXPECT_EQ(manager->GetModelShellThicknessValues(3), nullptr);   // no thickness list
    EXPECT_TRUE(manager->GetModel(2)->GetElementContent().beams);
    EXPECT_TRUE(manager->GetModel(3)->GetElementContent().solids);
    for (int id : {2000003, 2000004, 2000005, 2000007, 2000008, 2000009, 2000010})
    {
        EXPECT_NE(shell->GetElementResultByID(PZIntPair(id, -1)), nullptr) << id;
    }
    // One transformation per model of the tree; one record per ID however many models.
    EXPECT_EQ(shell->GetNumTransformations(), 4);
    EXPECT_EQ(Database()->GetMetaData()->m_apTransformationInfo.GetCount(), 4);
    EXPECT_EQ(Database()->GetMetaData()->m_apFEMModelInfo.GetCount(), 2);

    PZView* view = instance->GetDisplayManager()->GetViewManager()->GetViewByID(1);
    PZFrameSet* first = view->GetFrameSet(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(manager->SelectModel(1));
    EXPECT_EQ(view->GetFrameSet(0), first);
    EXPECT_EQ(FEM(2), shell);

    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(2, false);
    ASSERT_TRUE(manager->SelectModel(1));
    PZFrameSet* second = instance->GetDisplayManager()->GetViewManager()->GetViewByID(2)->GetFrameSet(0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetID(), first->GetID());
    EXPECT_EQ(manager->GetViewCaseModelId(second->GetID()), 1);
    EXPECT_EQ(FEM(2), shell);

    // Another model in viewport 2 replaces its case: the old one is released once.
    second->AddRef();
    ASSERT_TRUE(manager->SelectModel(3));
    EXPECT_EQ(second->GetRefCount(), 1);
    second->Release();

    instance->GetDisplayManager()->GetViewManager()->DeleteAllViews();
    EXPECT_FALSE(manager->SelectModel(1));   // no active view
}

// One system per element: the unit axes turned into it, times 0.02 x the largest box edge (2),
// at the origin; a rotation by 90 degrees about the normal and its clearing.
TEST_F(StaticState, ElementAxes)
{
    ASSERT_TRUE(Open());
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    ASSERT_TRUE(manager->SelectModel(2));
    PZDataFEMModel* shell = FEM(2);
    auto axis = [&](int id, int element) -> const PZDataElementResult3D* {
        const PZDataElementResult* result = shell->GetElementResultByID(PZIntPair(id, -1));
        return result ? result->GetPart(0)->Get3DResult(element) : nullptr;
    };
    for (int e : {0, 1})   // the shell and the beam
    {
        const PZDataElementResult3D* x = axis(2000003, e);
        const PZDataElementResult3D* y = axis(2000004, e);
        ASSERT_NE(x, nullptr);
        ASSERT_EQ(x->GetNumValues(), 1);
        EXPECT_NEAR(x->GetValue(0).x, 0.0f, 1e-6f);
        EXPECT_NEAR(x->GetValue(0).y, 0.04f, 1e-6f);
        EXPECT_NEAR(y->GetValue(0).x, -0.04f, 1e-6f);
        EXPECT_EQ(x->GetPosition(0).x, 0.0f);
        EXPECT_NEAR(axis(2000007, e)->GetValue(0).y, 0.04f, 1e-6f);
    }
    PZYarroEvaluationSettings settings;
    settings.SetRotationByAngle(3.1415927f / 2.0f);
    ASSERT_TRUE(manager->ApplyElementAxisRotation(1, 2, settings));
    const PZDataElementResult3D* turned = axis(2000003, 0);
    EXPECT_NEAR(turned->GetValue(0).x, -0.04f, 1e-5f);
    EXPECT_NEAR(turned->GetValue(0).y, 0.0f, 1e-5f);
    const PZDataElementResult* angles = shell->GetElementResultByID(PZIntPair(2000010, -1));
    EXPECT_NEAR(angles->GetPart(0)->Get1DResult(0)->GetValue(0), 3.1415927f / 2.0f, 1e-5f);
    settings.ClearRotation();
    ASSERT_TRUE(manager->ApplyElementAxisRotation(1, 2, settings));
    EXPECT_NEAR(axis(2000003, 0)->GetValue(0).y, 0.04f, 1e-6f);
    EXPECT_EQ(angles->GetPart(0)->Get1DResult(0)->GetValue(0), 0.0f);
}

// The hexahedron model has no case, so no element systems: its axis results are there to be
// listed but hold no entry (no list of a null per element), and turning them is no failure.
TEST_F(StaticState, ElementAxesOfAModelWithoutSystems)
{
    ASSERT_TRUE(Open());
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    ASSERT_TRUE(manager->SelectModel(3));
    PZDataFEMModel* solid = FEM(3);
    ASSERT_NE(solid, nullptr);
    for (int id : {2000003, 2000004, 2000005, 2000007, 2000008, 2000009, 2000010})
    {
        const PZDataElementResult* result = solid->GetElementResultByID(PZIntPair(id, -1));
        ASSERT_NE(result, nullptr) << id;
        EXPECT_EQ(result->GetPart(0)->GetNum3DResults() + result->GetPart(0)->GetNum1DResults(), 0) << id;
        EXPECT_EQ(result->GetPart(0)->Get3DResult(0), nullptr) << id;
    }
    PZYarroEvaluationSettings settings;
    settings.SetRotationByAngle(1.0f);
    EXPECT_TRUE(manager->ApplyElementAxisRotation(1, 3, settings));
    settings.ClearRotation();
    EXPECT_TRUE(manager->ApplyElementAxisRotation(1, 3, settings));
}

TEST_F(StaticState, TransformationsAlongTheTree)
{
    ASSERT_TRUE(Open());
    const PZMatrix4 identity = manager->GetModelToModelMatrix(2, 3, false);
    EXPECT_TRUE(identity.IsIdentity());
    const PZMatrix4 up = manager->GetModelToModelMatrix(2, 1, false);
    // (0, 0, 0) in model 2 is (1, 0, 0) in model 4 and (0, 1, 5) in the top model.
    const float* m = up.m;
    EXPECT_NEAR(m[12], 0.0f, 1e-6f);
    EXPECT_NEAR(m[13], 1.0f, 1e-6f);
    EXPECT_NEAR(m[14], 5.0f, 1e-6f);
    const PZMatrix4 back = manager->GetModelToModelMatrix(2, 1, true);
    PZMatrix4 product = back;
    product.Multiply(up);
    EXPECT_TRUE(product.IsIdentity());
    EXPECT_TRUE(manager->GetModelToModelMatrix(4, 4, false).IsIdentity());
}

TEST_F(StaticState, MaterialsMergeByName)
{
    ASSERT_TRUE(Open());
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    ASSERT_TRUE(manager->SelectModel(1));
    // Model 3: STEEL was 3 and becomes 1; CONCRETE was 1 (taken) and gets the next free number 2.
    const PZDataFEMElements* hex = FEM(3)->GetGeometry()->GetPart(0)->GetElements();
    EXPECT_EQ(hex->GetUserProperty(1, 0), 1);
    const PZIDNameArray& merged = manager->GetModel(1)->GetMaterials();
    ASSERT_EQ(merged.GetCount(), 3);
    EXPECT_EQ(merged.GetID(merged.FindName("CONCRETE")), 2);
    EXPECT_EQ(merged.GetID(merged.FindName("WOOD")), 3);

    // Assembly 4 holds one first-level model: its own list stays as it was.
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(2, false);
    ASSERT_TRUE(manager->SelectModel(4));
    EXPECT_EQ(manager->GetModel(4)->GetMaterials().GetCount(), 0);
}

TEST_F(StaticState, HostileElementListsAreRefused)
{
    struct Case
    {
        const char* what;
        void (*spoil)(Geometry&);
    };
    // The library's data as they are; only the error lines are kept.
    struct Messages : PZYarroApplicationServices
    {
        void ShowErrorMessage(const PZString& text) override { errors.emplace_back(~text); }
        std::vector<std::string> errors;
    } messages;
    InstallApplicationServices(&messages);
    for (const Case& c : {Case{"node index equal to the node count", [](Geometry& g) { g.elements[1][1] = 5; }},
                          Case{"thickness list one short", [](Geometry& g) { g.thickness.pop_back(); }},
                          Case{"a start past the connectivity", [](Geometry& g) { g.lastStartShift = 10; }}})
    {
        TearDown();
        SetUp();
        c.spoil(access->geometry[2]);
        ASSERT_TRUE(Open()) << c.what;
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        EXPECT_FALSE(manager->SelectModel(2)) << c.what;
        EXPECT_EQ(FEM(2), nullptr) << c.what;
        EXPECT_TRUE(manager->SelectModel(3)) << c.what;   // the others still build
    }
    InstallApplicationServices(nullptr);
    ASSERT_FALSE(messages.errors.empty());
    EXPECT_NE(messages.errors[0].find("SEL2.IND1"), std::string::npos) << messages.errors[0];
}

TEST_F(StaticState, ViewportSetScope)
{
    ASSERT_TRUE(Open());
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    ASSERT_TRUE(manager->SelectModel(2));
    PZDataSetManager* sets = Database()->GetSetManager();
    // Set 1 holds no element of model 2, set 2 element 1, set 3 both.
    const std::vector<std::vector<int>> members = {{}, {1}, {0, 1}};
    for (int s = 0; s < 3; ++s)
    {
        auto* set = new PZDataSet;
        set->SetID(s + 1);
        set->SetItemType(PZDataSet::kElements);
        PZPartItemKey other;
        other.SetPart(3, 3);
        other.itemIndex = 0;
        set->Add(other);
        for (int e : members[size_t(s)])
        {
            PZPartItemKey key;
            key.SetPart(2, 2);
            key.itemIndex = e;
            set->Add(key);
        }
        ASSERT_GE(sets->AddSet(set), 0);
    }
    PZFrameGenerator* generator =
        instance->GetDisplayManager()->GetViewManager()->GetViewByID(1)->GetCurrentFrameSet()->GetFrameGenerator();
    struct Row
    {
        int mode, set, code;
        std::vector<int> elements, nodes;
    };
    for (const Row& r : {Row{1, 1, 1, {}, {}}, Row{1, 2, 1, {1}, {1, 4}}, Row{1, 3, 0, {}, {}},
                         Row{2, 1, 0, {}, {}}, Row{2, 2, 2, {0}, {0, 1, 2, 3}}, Row{2, 3, 2, {}, {}}})
    {
        generator->SetVisibleSetID(r.set);
        generator->SetSetMode(r.mode);
        PZIntArray out;
        EXPECT_EQ(manager->GetViewportSetElements(1, 2, &out), r.code) << r.mode << " " << r.set;
        EXPECT_EQ(std::vector<int>(out.GetData(), out.GetData() + out.GetCount()), r.elements) << r.mode << " " << r.set;
        EXPECT_EQ(manager->GetViewportSetNodes(1, 2, &out), r.code);
        EXPECT_EQ(std::vector<int>(out.GetData(), out.GetData() + out.GetCount()), r.nodes) << r.mode << " " << r.set;
    }
    generator->SetSetMode(0);
    PZIntArray out;
    EXPECT_EQ(manager->GetViewportSetElements(1, 2, &out), 0);
}

TEST_F(StaticState, ResultStateAndExtraTransformation)
{
    ASSERT_TRUE(Open());
    PZDataState* state = manager->GetResultState(2000006);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(manager->GetResultState(2000006), state);
    EXPECT_EQ(manager->GetResultState(2000007), nullptr);
    const PZDataStateInfo* info = Database()->GetMetaData()->m_apStateInfo.GetByID(2000006);
    ASSERT_NE(info, nullptr);
    EXPECT_GT(info->m_fRefValue, 2.99e38f);
    // No second file: nothing changes (the EXTRA case is below).
    PZMatrix4 shift;
    shift.SetIdentity();
    shift.m[12] = 9.0f;
    manager->SetExtraModelTransformation(shift);
    manager->ApplyExtraModelTransformation();
    for (int id : {1, 2, 3, 4})
    {
        EXPECT_FLOAT_EQ(manager->GetModel(id)->GetTransformation().m[12], id == 2 ? 1.0f : 0.0f) << id;
    }
}

// A second file's models hang under the top model with ids raised by 5000; the extra-model
// transformation reaches the top of that tree only.
TEST_F(StaticState, ExtraModelTransformationReachesExtraModelsOnly)
{
    PZStringArray files;
    files.AddGrow("/nowhere/R1.PZF");
    files.AddGrow("/nowhere/R1.SIN");
    ASSERT_TRUE(manager->Open(files, 3));
    ASSERT_NE(manager->GetModel(5001), nullptr);
    EXPECT_EQ(manager->GetModel(5001)->GetParentId(), 1);
    EXPECT_STREQ(~manager->GetModel(5003)->GetName(), "SEL3.IND1");
    EXPECT_EQ(manager->GetModel(1)->GetNodeCount(), 2 * (5 + 8));   // both trees rolled up
    PZMatrix4 shift;
    shift.SetIdentity();
    shift.m[13] = 7.0f;
    manager->SetExtraModelTransformation(shift);
    manager->ApplyExtraModelTransformation();
    EXPECT_FLOAT_EQ(manager->GetModel(5001)->GetTransformation().m[13], 7.0f);
    EXPECT_FLOAT_EQ(manager->GetModel(5004)->GetTransformation().m[14], 5.0f);   // its own
    EXPECT_FLOAT_EQ(manager->GetModel(1)->GetTransformation().m[13], 0.0f);
    EXPECT_FLOAT_EQ(manager->GetModel(4)->GetTransformation().m[13], 0.0f);
}

}  // namespace

// Averaging at a node: compatible shells allow it, a material boundary or an unequal thickness
// does not, and R-STRESS needs the thicknesses.
TEST_F(StaticState, CanAverageAtNode)
{
    // Three shells in a row: 0 and 1 of one material share nodes 1 and 2, 1 and 2 of different
    // materials share nodes 4 and 5.
    access->geometry[2] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}},
                           {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}},
                           {24, 24, 24},
                           {1, 1, 3},
                           {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
                           {{1, "STEEL"}, {3, "WOOD"}}};
    access->withValues = true;
    ASSERT_TRUE(Open());
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    ASSERT_TRUE(manager->SelectModel(2));
    PZYarroResultCase* rc = manager->GetResultCase(2, 1);
    ASSERT_NE(rc, nullptr);
    const PZYarroEvaluationSettings settings;
    EXPECT_TRUE(manager->CanAverageAtNode(1, kYarroStaticStateId, 2, rc, 1, 6, settings));
    EXPECT_TRUE(manager->CanAverageAtNode(0, kYarroStaticStateId, 2, rc, 1, 6, settings));   // one element
    EXPECT_FALSE(manager->CanAverageAtNode(4, kYarroStaticStateId, 2, rc, 1, 6, settings));
    EXPECT_TRUE(manager->CanAverageAtNode(1, kYarroStaticStateId, 2, rc, 6, 31, settings));
    EXPECT_FALSE(manager->CanAverageAtNode(1, kYarroStaticStateId, 2, nullptr, 1, 6, settings));
    EXPECT_FALSE(manager->CanAverageAtNode(1, kYarroStaticStateId, 3, rc, 1, 6, settings));   // no such FEM model there

    // Without thicknesses R-STRESS cannot be averaged; stresses still can.
    PZDataFEMModel* fem = FEM(2);
    for (int i = fem->GetNumScalarResults() - 1; i >= 0; --i)
        if (fem->GetScalarResult(i)->GetKey().first == kYarroShellThicknessResultId)
            fem->RemoveScalarResult(i);
    EXPECT_FALSE(manager->CanAverageAtNode(1, kYarroStaticStateId, 2, rc, 6, 31, settings));
    EXPECT_TRUE(manager->CanAverageAtNode(1, kYarroStaticStateId, 2, rc, 1, 6, settings));
}

namespace
{

// A written database of one eight-node shell (the unit square) whose eight result points each
// carry their own system: turns about the normal by 2 atan(q), q linear over the element, so
// that the extrapolation to the corners is exact.
float SystemParameter(float alpha, float beta) { return 0.2f + 0.3f * alpha + 0.1f * beta; }

bool WriteShellWithSystemPerPoint(const std::string& path)
{
    using namespace hesko::hif;
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 100, 0, 2, 0, 0, 1, 2});
    w.Add(0, "HIERARCH", {2}, {0, 21, 1, 1, 0, 1, 0});
    // Corners and mid-sides in turn, round the element.
    const float round[8][2] = {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};
    for (int n = 1; n <= 8; ++n)
    {
        w.Add(2, "GNODE", {n}, {float(n), float(n)});
        w.Add(2, "GCOORD", {n}, {float(n), round[n - 1][0], round[n - 1][1], 0});
    }
    w.Add(2, "GELMNT1", {1}, {1, 1, 28, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    w.Add(2, "GELREF1", {1}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const float g = 0.57735f;
    const PointGrid grid{{-g, g}, {-g, g}, {-g, g}, {}};
    std::vector<Matrix3> systems;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
            {
                const float angle = 2.0f * std::atan(SystemParameter(i ? g : -g, j ? g : -g));
                const float c = std::cos(angle), s = std::sin(angle);
                systems.push_back({c, s, 0, -s, c, 0, 0, 0, 1});   // column by column
            }
    w.Add(2, "RDPOINTS", {1, 1}, PointWords(7, 28, 8, grid.IJKDIM(), 8, 1, grid.Entries(), systems));
    w.Add(2, "RDIELCOR", {7}, CoordinateWords(grid));
    w.Add(2, "RDSTRESS", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    w.Add(2, "RDRESREF", {1}, {1, 1, 12, 0, 0, 1, 2, 1, 1});
    std::vector<float> stress{0, 1, 1, 1};
    for (int v = 0; v < 48; ++v)
        stress.push_back(float(v));
    w.Add(2, "RVSTRESS", {1, 1}, stress);
    std::string error;
    return w.Write(path, &error);
}

}  // namespace

// The element's axes sit at its nodes, each turned by the system the points give there.
TEST(StaticStateRoad, ElementAxesOfAnElementWithASystemPerPoint)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hesko-axes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    ASSERT_TRUE(WriteShellWithSystemPerPoint(folder + "/R1.HIN"));
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    {
        instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow((folder + "/R1.HIN").c_str());
        ASSERT_TRUE(manager.Open(files, PZYarroReader::kKindHiftool));
        ASSERT_TRUE(manager.SelectModel(2));
        PZDataFEMModel* fem = GetDatabaseStateObject(kYarroStaticStateId, 2);
        ASSERT_NE(fem, nullptr);
        const PZDataElementResult3D* axes[3];
        for (int a = 0; a < 3; ++a)
        {
            const PZDataElementResult* result = fem->GetElementResultByID(PZIntPair(kYarroAxisResultIds[a], -1));
            ASSERT_NE(result, nullptr) << a;
            axes[a] = result->GetPart(0)->Get3DResult(0);
            ASSERT_NE(axes[a], nullptr) << a;
            ASSERT_EQ(axes[a]->GetNumValues(), 8) << a;
        }
        // The model's node order: corners first, then mid-sides.
        const float nodes[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_NEAR(axes[0]->GetPosition(k).x, nodes[k][0], 1e-6f) << k;
            EXPECT_NEAR(axes[0]->GetPosition(k).y, nodes[k][1], 1e-6f) << k;
            const float angle = 2.0f * std::atan(SystemParameter(2.0f * nodes[k][0] - 1.0f, 2.0f * nodes[k][1] - 1.0f));
            PZVector x = axes[0]->GetValue(k), y = axes[1]->GetValue(k), z = axes[2]->GetValue(k);
            const float length = x.GetLength();
            ASSERT_GT(length, 0.0f) << k;
            EXPECT_NEAR(x.x / length, std::cos(angle), 1e-4f) << k;
            EXPECT_NEAR(x.y / length, std::sin(angle), 1e-4f) << k;
            EXPECT_NEAR(y.x / length, -std::sin(angle), 1e-4f) << k;
            EXPECT_NEAR(y.y / length, std::cos(angle), 1e-4f) << k;
            EXPECT_NEAR(z.z / length, 1.0f, 1e-4f) << k;
        }
        instance->GetDisplayManager()->GetViewManager()->DeleteAllViews();
    }
    PZAPIExitTrovikAPI();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
