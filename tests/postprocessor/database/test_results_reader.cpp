// The results reader: access objects by file kind, the model tree of one or two accesses (ids of
// the second raised by 5000), routing of geometry requests, the walk's guard against repeated and
// looping child lists, and the unit conversion of lengths and result values. Test doubles stand
// in for the accesses; the end-to-end cases open PZF files written by the test.
#include "postprocessor/access/PZYarroReader.h"

#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZOElementExpansion.h"
#include "tests/postprocessor/access/pzf_access_support.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr float kUndefined = 3.4028235e38f;

// One model the double knows: its children, level, counts and translation.
struct FakeModel
{
    std::vector<int> children;
    int level = 1;
    int nodes = 2;
    int elements = 1;
    float translation[3] = {1.0f, 2.0f, kUndefined};
};

// An access whose models, geometry and values the test sets; it records what it was asked.
class FakeAccess : public PZYarroDBAccess
{
public:
    bool Open(const PZStringArray& files) override
    {
        for (int i = 0; i < files.GetCount(); ++i)
            opened.push_back(~files[i]);
        m_open = opens;
        return opens;
    }
    int GetNumModels() override { return int(models.size()); }
    bool ReadModel(PZYarroModel& model) override
    {
        ++reads[model.GetID()];
        auto it = models.find(model.GetID());
        if (it == models.end())
            return false;
        const FakeModel& m = it->second;
        for (int c : m.children)
            model.AddChild(c);
        model.SetLevel(m.level);
        model.SetNodeCount(m.nodes);
        model.SetElementCount(m.elements);
        model.SetParentId(parents.count(model.GetID()) ? parents[model.GetID()] : 0);
        PZMatrix4 matrix = model.GetTransformation();
        for (int i = 0; i < 3; ++i)
            matrix.m[12 + i] = m.translation[i];
        model.SetTransformation(matrix);
        return true;
    }
    int GetNumResultCases(int) override { return 0; }
    PZYarroResultCase* ReadResultCase(int, int) override { return nullptr; }

    bool ReadNodes(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices) override
    {
        askedNodes.push_back(modelID);
        for (int i = 0; i < nodeCount; ++i)
        {
            numbers.AddGrow(i + 1);
            indices.AddGrow(i);
        }
        return true;
    }
    bool ReadCoordinates(int, int nodeCount, PZVectorArray& coordinates) override
    {
        for (int i = 0; i < nodeCount; ++i)
            coordinates.AddGrow(i == 0 ? PZVector(1.0f, 2.0f, 3.0f) : PZVector(kUndefined, 0.5f, 0.0f));
        return true;
    }
    // One beam element with two nodes: thickness, two section records (values 1..8), a pipe
    // section with offsets (1, 2) and diameter 4, and eccentricity (1, 0, kUndefined) at node 0.
    bool ReadElements(int modelID, int, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray*, PZIntArray*,
                      PZIntArray*, PZFloatArray* thicknesses, PZYarroBeamSectionTable** beamSections,
                      PZElementExpansionManager** expansions, PZStringArray*, PZIntArray*) override
    {
        askedElements.push_back(modelID);
        nodeIndices->AddGrow(0);
        nodeIndices->AddGrow(1);
        firstNode->AddGrow(0);
        if (thicknesses)
        {
            thicknesses->AddGrow(0.25f);
            thicknesses->AddGrow(kUndefined);
        }
        if (beamSections)
        {
            *beamSections = new PZYarroBeamSectionTable;
            (*beamSections)->Allocate(1);
            BeamSectionRecord record;
            for (int v = 0; v < 8; ++v)
                record.values[v] = float(v + 1);
            (*beamSections)->Add(0, 0, record);
            record.values[0] = kUndefined;
            (*beamSections)->Add(0, 1, record);
        }
        if (expansions)
        {
            *expansions = new PZElementExpansionManager(3);
            (*expansions)->SetNumItems(1, true);
            PZFloatArray values;
            for (float v : {1.0f, 2.0f, 4.0f, 0.5f})
                values.AddGrow(v);
            (*expansions)->SetExpansionIndex(0, (*expansions)->AddExpansion(PZBeamCrossSection::Create(1, values)));
            (*expansions)->SetEccentricity(0, 0, PZVector(1.0f, 0.0f, kUndefined));
        }
        return true;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }

    bool ReadNodalResults(int, PZYarroModelList*, PZYarroResultCase*, float, PZFloatArray& values,
                          const PZMatrix4*, const PZIntArray*) override
    {
        for (float v : fill)
            values.AddGrow(v);
        return true;
    }
    bool ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                           PZFloatArray& values, const PZMatrix4* transformation,
                           const PZIntArray* filter) override
    {
        return ReadNodalResults(kAttributeDisplacement, manager, resultCase, scale, values, transformation, filter);
    }
    bool ReadElementResult(int, int, PZYarroModelList*, PZYarroResultCase*, int, int, float,
                           PZYarroElementValues& results, bool) override
    {
        for (float v : fill)
            results.Values().AddGrow(v);
        return true;
    }
    bool ReadSurfaceLoads(int, int, PZYarroModelList*, PZYarroResultCase*, int, int, float, float* values,
                          int nodeCount) override
    {
        for (int i = 0; i < nodeCount * 2 && i < int(fill.size()); ++i)
            values[i] = fill[size_t(i)];
        return true;
    }

    bool opens = true;
    std::map<int, FakeModel> models;
    std::map<int, int> parents;
    std::vector<float> fill;
    std::vector<std::string> opened;
    std::map<int, int> reads;
    std::vector<int> askedNodes;
    std::vector<int> askedElements;
};

// Services whose unit-conversion setting the test chooses (null: none).
class ConversionServices : public YarroServicesRecorder
{
public:
    UnitConversion* GetUnitSettings() override { return conversion; }
    UnitConversion setting;
    UnitConversion* conversion = &setting;
};

// The doubles the reader makes, kept by the test; made lazily per place so a case can leave one
// out (null) or make it fail to open.
struct Doubles
{
    FakeAccess* first = nullptr;
    FakeAccess* second = nullptr;
    bool makeSecond = true;
    std::vector<std::pair<int, int>> asked;

    PZYarroAccessFactory Factory()
    {
        return [this](int kind, int place) -> PZYarroDBAccess* {
            asked.emplace_back(kind, place);
            if (place == 1 && !makeSecond)
                return nullptr;
            FakeAccess*& slot = place == 0 ? first : second;
            slot = new FakeAccess;
            return slot;
        };
    }
};

PZStringArray Files(const std::vector<std::string>& names)
{
    PZStringArray files;
    for (const std::string& n : names)
        files.AddGrow(PZString(n.c_str()));
    return files;
}

class ResultsReaderTest : public ::testing::Test
{
protected:
    // Opens kind 3 with a tree 1 -> (2, 3) in the first access and 1 -> 2 in the second.
    void OpenPair()
    {
        reader = std::make_unique<PZYarroReader>(doubles.Factory());
        ASSERT_TRUE(reader->Open(Files({"model.pzf", "scratch.fem"}), PZYarroReader::kKindPZFWithScratch));
        doubles.first->models = {{1, {{2, 3}, 2}}, {2, {}}, {3, {}}};
        doubles.first->parents = {{2, 1}, {3, 1}};
        doubles.second->models = {{1, {{2}, 2}}, {2, {}}};
        doubles.second->parents = {{2, 1}};
    }

    ConversionServices services;
    Doubles doubles;
    std::unique_ptr<PZYarroReader> reader;
    PZYarroDatabaseManager manager;
};

TEST_F(ResultsReaderTest, OpenMakesTheAccessesOfTheKind)
{
    struct Case
    {
        int kind;
        std::vector<std::string> files;
        bool makeSecond;
        bool secondOpens;
        bool expected;
    };
    const Case cases[] = {
        {0, {"a.sin"}, true, true, true},
        {2, {"a.pzf"}, true, true, true},
        {3, {"a.pzf", "b.fem"}, true, true, true},
        {3, {"a.pzf"}, true, true, false},            // kind 3 needs the second file
        {3, {"a.pzf", "b.fem"}, false, true, false},  // the second access cannot be made
        {3, {"a.pzf", "b.fem"}, true, false, false},  // the second file does not open
        {4, {"a.pzf"}, true, true, false},
        {-1, {"a.pzf"}, true, true, false},
        {2, {}, true, true, false},
    };
    for (const Case& c : cases)
    {
        Doubles d;
        d.makeSecond = c.makeSecond;
        PZYarroAccessFactory make = d.Factory();
        PZYarroReader r([&](int kind, int place) -> PZYarroDBAccess* {
            PZYarroDBAccess* access = make(kind, place);
            if (place == 1 && d.second)
                d.second->opens = c.secondOpens;
            return access;
        });
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(r.Open(Files(c.files), c.kind), c.expected);
        if (!c.expected)
            continue;
        EXPECT_EQ(~r.GetFileName(), c.files[0]);
        EXPECT_EQ(d.first->opened, c.files);
        if (c.kind == 3)
        {
            EXPECT_EQ(d.second->opened, std::vector<std::string>{"b.fem"});
        }
        else
        {
            EXPECT_EQ(r.GetSecondAccess(), nullptr);
        }
    }
}

TEST_F(ResultsReaderTest, BuiltInTableMakesTheFamilyAndPZFAccesses)
{
    for (int kind : {0, 2, 3})
    {
        std::unique_ptr<PZYarroDBAccess> access(CreateReaderAccess(kind, 0));
        EXPECT_NE(access, nullptr) << kind;
    }
    EXPECT_EQ(CreateReaderAccess(2, 1), nullptr);
    EXPECT_EQ(CreateReaderAccess(4, 0), nullptr);
}

TEST_F(ResultsReaderTest, SecondTreeFollowsWithRaisedIdsUnderTheFirstModel)
{
    OpenPair();
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    ASSERT_EQ(manager.GetModelCount(), 5);
    const int ids[] = {1, 2, 3, 5001, 5002};
    const int parents[] = {0, 1, 1, 1, 5001};
    for (int i = 0; i < 5; ++i)
    {
        const PZYarroModel* model = manager.GetModelAt(i);
        EXPECT_EQ(model->GetID(), ids[i]);
        EXPECT_EQ(model->GetParentId(), parents[i]);
        EXPECT_EQ(~model->GetNamePrefix() == std::string("EXTRA"), ids[i] > 4999) << ids[i];
    }
    EXPECT_EQ(manager.GetModelAt(3)->GetChild(0), 5002);
}

TEST_F(ResultsReaderTest, ChildIdsThatCannotBeRaisedAreNotRead)
{
    OpenPair();
    doubles.second->models = {{1, {{2, 0, 2147483647}, 2}}, {2, {}}, {0, {}}, {2147483647, {}}};
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    EXPECT_EQ(manager.GetModelCount(), 5);
    EXPECT_EQ(doubles.second->reads.count(2147483647), 0u);
}

TEST_F(ResultsReaderTest, SecondTreeWithoutTopModelAddsNothing)
{
    OpenPair();
    doubles.second->models.clear();
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    EXPECT_EQ(manager.GetModelCount(), 3);
}

TEST_F(ResultsReaderTest, RepeatedAndLoopingChildListsAreReadOnce)
{
    OpenPair();
    // 1 names itself, 2 names its parent, itself and 3 twice; 3 names 1.
    doubles.first->models = {{1, {{1, 2}, 2}}, {2, {{1, 2, 3, 3}, 2}}, {3, {{1}}}};
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    EXPECT_EQ(manager.GetModelCount(), 5);
    for (int id : {1, 2, 3})
        EXPECT_EQ(doubles.first->reads[id], 1) << id;
}

TEST_F(ResultsReaderTest, DeepChainStopsAtTheDepthBound)
{
    reader = std::make_unique<PZYarroReader>(doubles.Factory());
    ASSERT_TRUE(reader->Open(Files({"deep.pzf"}), PZYarroReader::kKindPZF));
    for (int id = 1; id <= 1000; ++id)
        doubles.first->models[id] = FakeModel{{id + 1}, 2};
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    EXPECT_EQ(manager.GetModelCount(), PZYarroReader::kMaxTreeDepth);
}

TEST_F(ResultsReaderTest, GeometryOfRaisedIdsGoesToTheSecondAccess)
{
    OpenPair();
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    for (int position : {1, 4})   // models 2 and 5002
    {
        PZYarroModel* model = manager.GetModelAt(position);
        PZVectorArray coordinates;
        PZIntArray numbers, indices, nodeIndices, firstNode, elementNumbers, types, materials;
        ASSERT_TRUE(reader->ReadNodesAndCoordinates(model, &coordinates, &numbers, &indices));
        ASSERT_TRUE(reader->ReadElements(model, &nodeIndices, &firstNode, &elementNumbers, &types, &materials,
                                         nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    EXPECT_EQ(doubles.first->askedNodes, std::vector<int>{2});
    EXPECT_EQ(doubles.second->askedNodes, std::vector<int>{2});
    EXPECT_EQ(doubles.second->askedElements, std::vector<int>{2});

    // A missing list is refused before any access is asked.
    PZVectorArray coordinates;
    PZIntArray numbers;
    EXPECT_FALSE(reader->ReadNodesAndCoordinates(manager.GetModelAt(1), &coordinates, &numbers, nullptr));
    EXPECT_EQ(doubles.first->askedNodes.size(), 1u);
}

TEST_F(ResultsReaderTest, RaisedIdsStayWithTheOnlyAccess)
{
    reader = std::make_unique<PZYarroReader>(doubles.Factory());
    ASSERT_TRUE(reader->Open(Files({"one.pzf"}), PZYarroReader::kKindPZF));
    PZYarroModel model;
    model.SetID(5002);
    PZVectorArray coordinates;
    PZIntArray numbers, indices;
    reader->ReadNodesAndCoordinates(&model, &coordinates, &numbers, &indices);
    EXPECT_EQ(doubles.first->askedNodes, std::vector<int>{5002});
}

// A length factor of 1000 (m to mm) on every length the reader converts; undefined values stay.
TEST_F(ResultsReaderTest, LengthFactorConvertsGeometry)
{
    ASSERT_TRUE(services.setting.SetLengthUnits(1, 2));
    services.setting.SetEnabled(true);
    OpenPair();
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    const PZMatrix4& t = manager.GetModelAt(3)->GetTransformation();
    EXPECT_FLOAT_EQ(t.m[12], 1000.0f);
    EXPECT_FLOAT_EQ(t.m[13], 2000.0f);
    EXPECT_EQ(t.m[14], kUndefined);

    PZYarroModel* model = manager.GetModelAt(1);
    PZVectorArray coordinates;
    PZIntArray numbers, indices, nodeIndices, firstNode, elementNumbers, types, materials, sectionIndices;
    ASSERT_TRUE(reader->ReadNodesAndCoordinates(model, &coordinates, &numbers, &indices));
    EXPECT_FLOAT_EQ(coordinates[0].z, 3000.0f);
    EXPECT_EQ(coordinates[1].x, kUndefined);
    EXPECT_FLOAT_EQ(coordinates[1].y, 500.0f);

    PZFloatArray thicknesses;
    PZYarroBeamSectionTable* sections = nullptr;
    PZElementExpansionManager* expansions = nullptr;
    PZStringArray sectionNames;
    ASSERT_TRUE(reader->ReadElements(model, &nodeIndices, &firstNode, &elementNumbers, &types, &materials,
                                     &thicknesses, &sections, &expansions, &sectionNames, &sectionIndices));
    std::unique_ptr<PZYarroBeamSectionTable> ownSections(sections);
    std::unique_ptr<PZElementExpansionManager> ownExpansions(expansions);
    EXPECT_FLOAT_EQ(thicknesses[0], 250.0f);
    EXPECT_EQ(thicknesses[1], kUndefined);

    BeamSectionRecord first, second;
    ASSERT_TRUE(sections->Get(0, 0, first));
    ASSERT_TRUE(sections->Get(0, 1, second));
    // A length factor of 1000: the area and the two shear areas by its square, the moduli by its cube.
    const float expected[8] = {1e6f, 2e9f, 3e9f, 4e9f, 5e6f, 6e6f, 7e9f, 8e9f};
    for (int v = 0; v < 8; ++v)
    {
        EXPECT_FLOAT_EQ(first.values[v], expected[v]) << v;
        if (v > 0)
        {
            EXPECT_FLOAT_EQ(second.values[v], expected[v]) << v;
        }
    }
    EXPECT_EQ(second.values[0], kUndefined);

    auto* pipe = static_cast<PZBeamCrossSection*>(expansions->GetExpansion(0));
    EXPECT_FLOAT_EQ(pipe->GetOffsetY(), 1000.0f);
    EXPECT_FLOAT_EQ(pipe->GetParameter(0), 4000.0f);
    EXPECT_FLOAT_EQ(expansions->GetEccentricity(0, 0)->x, 1000.0f);
    EXPECT_EQ(expansions->GetEccentricity(0, 0)->z, kUndefined);
}

TEST_F(ResultsReaderTest, ConversionOffOrMissing)
{
    OpenPair();
    ASSERT_TRUE(reader->ReadHierarchy(manager));
    PZYarroModel* model = manager.GetModelAt(1);
    PZVectorArray coordinates;
    PZIntArray numbers, indices, nodeIndices, firstNode, elementNumbers, types, materials;
    PZFloatArray thicknesses;
    ASSERT_TRUE(reader->ReadNodesAndCoordinates(model, &coordinates, &numbers, &indices));
    EXPECT_FLOAT_EQ(coordinates[0].z, 3.0f);
    ASSERT_TRUE(reader->ReadElements(model, &nodeIndices, &firstNode, &elementNumbers, &types, &materials,
                                     &thicknesses, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_EQ(thicknesses[0], 0.25f);

    // Without a setting the elements and the tree cannot be read; coordinates stay as read.
    services.conversion = nullptr;
    EXPECT_FALSE(reader->ReadElements(model, &nodeIndices, &firstNode, &elementNumbers, &types, &materials,
                                      nullptr, nullptr, nullptr, nullptr, nullptr));
    PZYarroDatabaseManager other;
    EXPECT_FALSE(reader->ReadHierarchy(other));
    coordinates.SetCount(0);
    ASSERT_TRUE(reader->ReadNodesAndCoordinates(model, &coordinates, &numbers, &indices));
    EXPECT_FLOAT_EQ(coordinates[0].z, 3.0f);
}

// Result values take the attribute's factors in turn; a complex case uses each one for the real
// and the imaginary value; undefined values stay.
TEST_F(ResultsReaderTest, ResultFactorsPerComponentAndPairwiseWhenComplex)
{
    ASSERT_TRUE(services.setting.SetLengthUnits(1, 2));
    ASSERT_TRUE(services.setting.SetForceUnits(6, 7));
    services.setting.SetEnabled(true);
    OpenPair();
    const int attribute = 4;   // forces then moments: two factors
    PZFloatArray factors;
    ASSERT_TRUE(services.setting.GetComponentFactors(factors, attribute));
    ASSERT_GE(factors.GetCount(), 2);
    ASSERT_NE(factors[0], factors[factors.GetCount() - 1]);
    const int n = factors.GetCount();

    for (bool complex : {false, true})
    {
        SCOPED_TRACE(complex);
        const int parts = complex ? 2 : 1;
        doubles.first->fill.assign(size_t(2 * n * parts), 1.0f);
        doubles.first->fill[1] = kUndefined;
        PZYarroResultCase resultCase;
        resultCase.SetComplex(complex);

        PZFloatArray values;
        ASSERT_TRUE(reader->ReadNodalResults(attribute, &manager, &resultCase, 1.0f, values, nullptr, nullptr));
        ASSERT_EQ(values.GetCount(), 2 * n * parts);
        for (int i = 0; i < values.GetCount(); ++i)
            EXPECT_FLOAT_EQ(values[i], i == 1 ? kUndefined : factors[(i % (n * parts)) / parts]) << i;

        // An element appended to converted values converts only its own.
        PZYarroElementValues block;
        ASSERT_TRUE(reader->ReadElementResult(2, attribute, &manager, &resultCase, 0, 1, 1.0f, block, true));
        ASSERT_TRUE(reader->ReadElementResult(2, attribute, &manager, &resultCase, 1, 1, 1.0f, block, true));
        for (int i = 0; i < block.Values().GetCount(); ++i)
        {
            const int local = i % int(doubles.first->fill.size());
            EXPECT_FLOAT_EQ(block.Values()[i], local == 1 ? kUndefined : factors[(local % (n * parts)) / parts])
                << i;
        }
    }
}

TEST_F(ResultsReaderTest, SurfaceLoadsAndDisplacementsConvertWhatWasWritten)
{
    ASSERT_TRUE(services.setting.SetLengthUnits(1, 2));
    ASSERT_TRUE(services.setting.SetForceUnits(6, 7));
    services.setting.SetEnabled(true);
    OpenPair();
    PZFloatArray factors;
    ASSERT_TRUE(services.setting.GetComponentFactors(factors, PZYarroDBAccess::kAttributeSurfaceLoads));
    ASSERT_GE(factors.GetCount(), 1);
    doubles.first->fill = {1.0f, 1.0f, 1.0f, 1.0f};
    PZYarroResultCase resultCase;
    resultCase.SetComplex(true);
    float values[5] = {0, 0, 0, 0, -7.0f};
    ASSERT_TRUE(reader->ReadSurfaceLoads(PZYarroDBAccess::kAttributeSurfaceLoads, 75, &manager, &resultCase, 0, 1,
                                         1.0f, values, 2));
    EXPECT_FLOAT_EQ(values[0], factors[0]);
    EXPECT_FLOAT_EQ(values[1], factors[0]);
    EXPECT_FLOAT_EQ(values[4], -7.0f);   // beyond node count x 2: not the reader's

    PZFloatArray displacements;
    PZFloatArray displacementFactors;
    ASSERT_TRUE(services.setting.GetComponentFactors(displacementFactors, PZYarroDBAccess::kAttributeDisplacement));
    resultCase.SetComplex(false);
    ASSERT_TRUE(reader->ReadDisplacements(&manager, &resultCase, 1.0f, displacements, nullptr, nullptr));
    EXPECT_FLOAT_EQ(displacements[0], displacementFactors[0]);
    EXPECT_FALSE(reader->ReadDisplacements(&manager, nullptr, 1.0f, displacements, nullptr, nullptr));
}

// ---- end to end with the PZF access ----

class ResultsReaderPZFTest : public PZFAccessTest
{
protected:
    // A PZF file with one quad part of six nodes (part name given) and a displacement over one step.
    std::string Write(const std::string& name, const std::string& part, int nodes)
    {
        const std::string path = Path(name);
        PZFTestWriter w(path, false);
        w.Nodes(1, nodes, false);
        w.Elements(1, 1, part, {{4, {0, 1, 4, 3}}});
        w.Geometry(1, {1});
        std::vector<PZVector> moves(size_t(nodes), PZVector(0.5f, 0.0f, 0.0f));
        w.Vectors(101, 1, moves);
        w.VectorSteps(10, "Displacement", {{{101}, 1.0f, ""}});
        EXPECT_TRUE(w.Close());
        return path;
    }
};

TEST_F(ResultsReaderPZFTest, OpensAPZFFileAndConvertsItsCoordinates)
{
    UnitConversion setting;
    ASSERT_TRUE(setting.SetLengthUnits(1, 2));
    setting.SetEnabled(true);
    struct Services : YarroServicesRecorder
    {
        UnitConversion* conversion = nullptr;
        UnitConversion* GetUnitSettings() override { return conversion; }
    } withConversion;
    withConversion.conversion = &setting;

    PZYarroReader reader;
    ASSERT_TRUE(reader.Open(Files({Write("hull.pzf", "Hull", 6)}), PZYarroReader::kKindPZF));
    PZYarroDatabaseManager manager;
    ASSERT_TRUE(reader.ReadHierarchy(manager));
    ASSERT_TRUE(reader.ReadResultCases(manager));
    ASSERT_TRUE(reader.ReadSets(manager));
    ASSERT_TRUE(reader.ReadMaterials(manager));
    ASSERT_EQ(manager.GetModelCount(), 2);
    PZYarroModel* part = manager.GetModelAt(1);
    EXPECT_EQ(part->GetID(), 2);
    EXPECT_EQ(part->GetResultCaseCount(), 1);

    PZVectorArray coordinates;
    PZIntArray numbers, indices;
    ASSERT_TRUE(reader.ReadNodesAndCoordinates(part, &coordinates, &numbers, &indices));
    ASSERT_EQ(coordinates.GetCount(), 6);
    EXPECT_FLOAT_EQ(coordinates[5].x, 5000.0f);
    EXPECT_FLOAT_EQ(coordinates[5].y, 10000.0f);
}

TEST_F(ResultsReaderPZFTest, PairGivesTheSecondFilesModelsFrom5001)
{
    PZYarroReader reader([](int, int) -> PZYarroDBAccess* { return new HYPZFAccess; });
    ASSERT_TRUE(reader.Open(Files({Write("main.pzf", "Hull", 6), Write("extra.pzf", "Sea", 9)}),
                            PZYarroReader::kKindPZFWithScratch));
    PZYarroDatabaseManager manager;
    ASSERT_TRUE(reader.ReadHierarchy(manager));
    ASSERT_EQ(manager.GetModelCount(), 4);
    EXPECT_EQ(manager.GetModelAt(2)->GetID(), 5001);
    EXPECT_EQ(manager.GetModelAt(2)->GetParentId(), 1);
    EXPECT_EQ(~manager.GetModelAt(2)->GetNamePrefix(), std::string("EXTRA"));
    EXPECT_EQ(manager.GetModelAt(3)->GetID(), 5002);
    EXPECT_EQ(manager.GetModelAt(3)->GetParentId(), 5001);

    // Nodes of 5002 come from the second file (nine nodes), those of 2 from the first (six).
    for (int position : {1, 3})
    {
        PZVectorArray coordinates;
        PZIntArray numbers, indices;
        ASSERT_TRUE(reader.ReadNodesAndCoordinates(manager.GetModelAt(position), &coordinates, &numbers, &indices));
        EXPECT_EQ(coordinates.GetCount(), position == 1 ? 6 : 9);
    }
}

} // namespace
