// The result value readers and loaders over a test double of the database: a quadrilateral
// shell of eight nodes, a beam and three hexahedra meeting at one node, with raw values that name
// their element, point and component, so each placement, permutation and average can be checked
// by hand. Loaders are checked by what they make (kind, title, vectors, metadata) and by the
// mends: a failing reader leaves undefined values, not the previous load's.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "postprocessor/database/YarroNodeValueReader.h"
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "tests/support/results_reader_access.h"
#include "tests/fuzz/mod_pair_script.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

float VonMises(const float* s)
{
    const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
    return float(std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
}

class ResultReaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1)), 0);
        access = new ReaderAccess;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        double_ = access;
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-readers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        PZStringArray files;
        files.AddGrow((folder + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        ASSERT_TRUE(manager->SelectModel(2));
        ASSERT_NE(Case(1), nullptr);
    }
    void TearDown() override
    {
        manager.reset();
        delete access;
        PZAPIExitTrovikAPI();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    PZYarroResultCase* Case(int id) { return manager->GetModel(2)->FindResultCase(id); }
    PZDataFEMModel* FEM() { return manager->GetResultFEMModel(2); }
    int ConnectCount() { return FEM()->GetGeometry()->GetPart(0)->GetElements()->GetConnects().GetCount(); }
    int NodeCount() { return FEM()->GetGeometry()->GetPart(0)->GetNumNodes(); }
    PZYarroDatabaseManager::ResultRead Read(int attribute, int component, int position = 2)
    {
        PZYarroDatabaseManager::ResultRead read;
        read.viewModelId = 2;
        read.modelId = 2;
        read.resultCase = Case(1);
        read.position = position;
        read.attribute = attribute;
        read.component = component;
        read.settings = &settings;
        return read;
    }
    std::vector<float> ElementNodeValues(const PZYarroDatabaseManager::ResultRead& read, bool* ok = nullptr)
    {
        PZFloatArray values;
        values.Resize(ConnectCount(), -1, true);
        values.Fill(-1.0f);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        const bool done = manager->ReadElementValues(read, out);
        if (ok)
            *ok = done;
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
    }
    PZYarroDatabaseManager::ResultLoad Load(int key)
    {
        PZYarroDatabaseManager::ResultLoad load;
        load.viewModelId = 2;
        load.modelId = 2;
        load.resultKey = key;
        load.settings = &settings;
        return load;
    }

    // A user case of model 2 written to the MOD store, then attached by a scan of the store.
    PZYarroResultCase* StoreCase(int id, int derivation, const std::function<void(PZYarroModFile&, PZYarroResultCase&)>& fill)
    {
        PZYarroResultCase rc;
        rc.SetID(id);
        rc.SetCaseNumber(id);
        rc.SetRunNumber(9999);
        rc.SetKind(103);
        rc.SetDerivationKind(derivation);
        rc.SetUserText("user");
        rc.SetSourceCount(2);
        rc.AddSource(1, 1.0f, 0.0f, 0);
        rc.AddSource(2, 1.0f, 0.0f, 0);
        PZYarroModFile store;
        store.Open(manager.get());
        if (store.Create() != 1 && store.CheckHeader() != 1)
            return nullptr;
        fill(store, rc);
        if (const int written = store.WriteUserCase(2, &rc); written < 0)
        {
            ADD_FAILURE() << "user case not written: " << written;
            return nullptr;
        }
        fill(store, rc);
        if (!manager->ScanModFile())
        {
            ADD_FAILURE() << "store not scanned";
            return nullptr;
        }
        // The store restores MISC availability only after element values; the scans here have none.
        PZYarroResultCase* attached = Case(id);
        for (int position = 0; attached && position < 5; ++position)
            if (rc.HasComponent(position, 10, 60))
                attached->SetAvailable(position, 10, 60, true);
        return attached;
    }

    std::string folder;
    PZTrovikAPIInstance* instance = nullptr;
    ReaderAccess* access = nullptr;
    ReaderAccess* double_ = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroEvaluationSettings settings;
};

TEST_F(ResultReaders, ElementLoopPlacesEachElementsNodesInOrder)
{
    bool ok = false;
    const std::vector<float> sigx = ElementNodeValues(Read(1, kSIGX), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(sigx.size(), 8u + 2u + 24u);
    // The quad8 takes entries 0..7, node i holding point (0, 2, 4, 6, 1, 3, 5, 7)[i].
    const int quad8Order[8] = {0, 2, 4, 6, 1, 3, 5, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sigx[size_t(i)], Raw(0, quad8Order[i], 0)) << i;
    // The beam carries no stresses: its two entries are undefined.
    EXPECT_EQ(sigx[8], kUndefined);
    EXPECT_EQ(sigx[9], kUndefined);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sigx[size_t(10 + i)], Raw(2, i, 0)) << i;
    // Beam forces: the beam's two entries, the others undefined.
    const std::vector<float> nx = ElementNodeValues(Read(4, kNX));
    EXPECT_EQ(nx[8], Raw(1, 0, 0));
    EXPECT_EQ(nx[9], Raw(1, 1, 0));
    EXPECT_EQ(nx[0], kUndefined);

    // Element by element gives the same values.
    const int batches = double_->batchReads;
    manager->SetBatchElementReads(false);
    EXPECT_EQ(ElementNodeValues(Read(1, kSIGX)), sigx);
    EXPECT_EQ(double_->batchReads, batches);
    EXPECT_GT(double_->singleReads, 0);
}

TEST_F(ResultReaders, ScopeLeavesOtherElementsUndefinedAndAnEmptyListMeansNothing)
{
    PZIntArray scope;
    scope.AddGrow(3);
    auto read = Read(2, kSIGX + 7);   // P-STRESS P1 with vectors
    read.scope = &scope;
    auto* p1 = new PZDataPartElementResult;
    ASSERT_TRUE(p1->SetNum3DResults(5));
    PZFloatArray values;
    values.Resize(ConnectCount(), -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    out.principal[0] = p1;
    ASSERT_TRUE(manager->ReadElementValues(read, out));
    for (int i = 0; i < values.GetCount(); ++i)
        EXPECT_EQ(values[i] == kUndefined, i < 18 || i >= 26) << i;
    ASSERT_NE(p1->Get3DResult(3), nullptr);
    EXPECT_EQ(p1->Get3DResult(3)->GetNumValues(), 8);
    EXPECT_TRUE(p1->Get3DResult(2) == nullptr || p1->Get3DResult(2)->GetNumValues() == 0);

    // A scope code with an empty list: nothing in scope.
    PZIntArray none;
    read.scope = &none;
    ASSERT_TRUE(manager->ReadElementValues(read, out));
    for (int i = 0; i < values.GetCount(); ++i)
        EXPECT_EQ(values[i], kUndefined) << i;
    EXPECT_EQ(p1->Get3DResult(3)->GetNumValues(), 0);
    delete p1;
}

TEST_F(ResultReaders, NodeValueEvaluatesTheMeanRawTensor)
{
    const int node = double_->SharedNode();
    const int key = PackResultKey(1, 2, 1, kVONMISES);
    // The node is local node 2 of element 2, 3 of element 3, 1 of element 4.
    float mean[6];
    for (int v = 0; v < 6; ++v)
        mean[v] = (Raw(2, 2, v) + Raw(3, 3, v) + Raw(4, 1, v)) / 3.0f;
    float first[6];
    for (int v = 0; v < 6; ++v)
        first[v] = Raw(2, 2, v);
    EXPECT_NEAR(manager->GetNodeValue(node, 2, 2, key, settings, true), VonMises(mean), 1e-2f);
    EXPECT_NEAR(manager->GetNodeValue(node, 2, 2, key, settings, false), VonMises(first), 1e-2f);
    // Not the mean of the three evaluations.
    float each[3][6];
    for (int v = 0; v < 6; ++v)
        each[0][v] = Raw(2, 2, v), each[1][v] = Raw(3, 3, v), each[2][v] = Raw(4, 1, v);
    const float meanOfEvaluations = (VonMises(each[0]) + VonMises(each[1]) + VonMises(each[2])) / 3.0f;
    EXPECT_GT(std::fabs(meanOfEvaluations - VonMises(mean)), 1.0f);
    // Membrane principal stresses at a node are what the fringe at the nodes shows there: here
    // (solids) the largest root of the mean tensor.
    PZFloatArray fringe;
    fringe.Resize(ConnectCount(), -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &fringe;
    ASSERT_TRUE(manager->ReadNodalAveragedValues(Read(3, 89, 3), out));
    const float p1 = manager->GetNodeValue(node, 2, 2, PackResultKey(1, 3, 3, 89), settings, true);
    EXPECT_FLOAT_EQ(p1, fringe[8 + 2 + 2]);  // element 2 (after the quad8 and the beam), local node 2
    const double xx = mean[0] - p1, yy = mean[1] - p1, zz = mean[2] - p1, xy = mean[3], xz = mean[4], yz = mean[5];
    const double det = xx * (yy * zz - yz * yz) - xy * (xy * zz - yz * xz) + xz * (xy * yz - yy * xz);
    EXPECT_NEAR(det / (double(p1) * p1 * p1), 0.0, 1e-4);
    EXPECT_GE(p1, std::max({mean[0], mean[1], mean[2]}));
    EXPECT_EQ(manager->GetNodeValue(node, 2, 2, PackResultKey(7, 2, 1, kSIGX), settings, true), kUndefined);
    EXPECT_FLOAT_EQ(manager->GetElementValue(2, 2, 2, PackResultKey(1, 4, 1, kSIGX), settings), Raw(2, 0, 0));
}

// One reader for many nodes shares its element reads: each node's value is the one read alone,
// whatever the order it is asked in, and a node asked again (its elements' mean was laid into the
// shared block for its evaluation) gives the same value.
TEST_F(ResultReaders, NodeValueReaderOfManyNodesGivesEachNodesOwnValue)
{
    const int nodes = FEM()->GetGeometry()->GetPart(0)->GetNumNodes();
    ASSERT_GT(nodes, 4);
    for (int component : {kSIGX, kVONMISES})
    {
        const int key = PackResultKey(1, 2, 1, component);
        std::vector<float> alone;
        for (int n = 0; n < nodes; ++n)
            alone.push_back(manager->GetNodeValue(n, 2, 2, key, settings, true));
        PZIntArray asked;
        for (int n = nodes - 1; n >= 0; --n)
            asked.AddGrow(n);
        for (const PZIntArray* scope : {static_cast<const PZIntArray*>(&asked), static_cast<const PZIntArray*>(nullptr)})
        {
            YarroNodeValueReader reader(manager->GetLoader(), 2, 2, settings, scope);
            for (int n = nodes - 1; n >= 0; --n)
                EXPECT_EQ(reader.Value(n, key, true), alone[size_t(n)]) << n;
            EXPECT_EQ(reader.Value(double_->SharedNode(), key, true), alone[size_t(double_->SharedNode())]);
        }
    }
}

TEST_F(ResultReaders, RStressWithoutThicknessesFails)
{
    PZDataFEMModel* fem = FEM();
    for (int i = fem->GetNumScalarResults() - 1; i >= 0; --i)
        if (fem->GetScalarResult(i)->GetKey().first == kYarroShellThicknessResultId)
            fem->RemoveScalarResult(i);
    bool ok = true;
    ElementNodeValues(Read(6, 31), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(ResultReaders, NodalVectorsAndDisplacements)
{
    const int n = NodeCount();
    PZFloatArray values;
    PZVectorArray vectors;
    values.Resize(n, -1, true);
    vectors.Resize(n, -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    out.vectors = &vectors;
    // ALL: the length of the translation.
    ASSERT_TRUE(manager->ReadNodalVectorValues(Read(7, kDispAll, 3), out));
    for (int i = 0; i < n; ++i)
    {
        const float* d = &double_->displacements[size_t(6 * i)];
        EXPECT_NEAR(values[i], std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-4f) << i;
    }
    // X in the top model's axes: the model turns x to y, y to -x, so X is -(local y).
    auto read = Read(7, kDispX, 3);
    read.viewModelId = 1;
    ASSERT_TRUE(manager->ReadNodalVectorValues(read, out));
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(values[i], -double_->displacements[size_t(6 * i + 1)], 1e-5f) << i;

    // Displacement vectors; a case without them gives zero vectors.
    PZYarroDatabaseManager::ResultOutput displacement;
    displacement.vectors = &vectors;
    ASSERT_TRUE(manager->ReadDisplacementValues(Read(7, kDispAll, 3), displacement));
    EXPECT_FLOAT_EQ(vectors[3].x, double_->displacements[18]);
    auto empty = Read(7, kDispAll, 3);
    empty.resultCase = Case(2);
    ASSERT_TRUE(manager->ReadDisplacementValues(empty, displacement));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(vectors[i].GetLength(), 0.0f);

    // Generic values as the reader gives them, undefined where it has none.
    ASSERT_TRUE(manager->ReadGenericValues(Read(15, 0, 3), out));
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], kUndefined);
    EXPECT_EQ(values[5], 5.0f);
}

// The listing's nodal reader takes the reader of the attribute; attributes that are no nodal
// results give nothing.
TEST_F(ResultReaders, NodalValuesByAttribute)
{
    const int n = NodeCount();
    auto read = [&](int attribute, int component, bool viaNodal) {
        PZFloatArray values;
        values.Resize(n, -1, true);
        values.Fill(-1.0f);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        const auto r = Read(attribute, component, 3);
        const bool ok = viaNodal ? manager->ReadNodalValues(r, out)
                                 : attribute == 15 ? manager->ReadGenericValues(r, out)
                                                   : manager->ReadNodalVectorValues(r, out);
        return std::make_pair(ok, std::vector<float>(values.GetData(), values.GetData() + n));
    };
    for (auto [attribute, component] : {std::pair<int, int>{7, kDispAll}, {7, kDispX}, {15, 0}})
    {
        const auto nodal = read(attribute, component, true);
        EXPECT_TRUE(nodal.first) << attribute;
        EXPECT_EQ(nodal.second, read(attribute, component, false).second) << attribute;
    }
    for (int attribute : {1, 4, 10, 12})
        EXPECT_FALSE(read(attribute, GetFirstComponentOfAttribute(attribute), true).first) << attribute;
}

TEST(ScanIndexTexts, SourcesWithAndWithoutPhaseAndMissingCases)
{
    PZYarroModel model;
    auto* source = new PZYarroResultCase();
    source->SetID(7);
    source->SetCaseNumber(3);
    source->SetRunNumber(2);
    ASSERT_TRUE(model.AddResultCase(source));
    PZYarroResultCase scan;
    ASSERT_TRUE(scan.SetSourceCount(2));
    scan.AddSource(7, 1.0f, 0.0f, 0);
    scan.AddSource(99, 1.0f, 0.0f, 0);
    const PZString occurrence = source->GetOccurrenceName();
    EXPECT_EQ(std::string(~MakeScanSourceText(model, scan, 0, kUndefined)),
              "Run 2, Result case 3, " + std::string(~occurrence));
    EXPECT_EQ(std::string(~MakeScanSourceText(model, scan, 0, 3.1415927f / 2)),
              "Run 2, Result case 3, " + std::string(~occurrence) + ", phase 90");
    EXPECT_STREQ(~MakeScanSourceText(model, scan, 1, kUndefined), "ERROR: Can't find source case 2");
    EXPECT_STREQ(~MakeScanSourceText(model, scan, -1, kUndefined), "ERROR: Can't find source case 0");
    EXPECT_STREQ(~MakeScanSourceText(model, scan, 1000000, kUndefined), "ERROR: Can't find source case 1000001");
}

// What a loader made, read back from the FEM model and the metadata.
struct Made
{
    int scalars = 0, vectors = 0, elementResults = 0;
};

Made CountResults(PZDataFEMModel* fem)
{
    return {fem->GetNumScalarResults(), fem->GetNumVectorResults(), fem->GetNumElementResults()};
}

const PZDataResultInfo* Record(PZDataResultInfoINPArray PZDatabaseMetaData::*list, int id)
{
    PZDatabase* database = PZAPIGetDataManager()->GetDatabase(0);
    return database && database->GetMetaData() ? (database->GetMetaData()->*list).GetByID(id) : nullptr;
}

TEST_F(ResultReaders, LoadersMakeTheResultsOfAttributeAndPosition)
{
    struct Row
    {
        int position, attribute, component;
        bool loaded;
        int scalars, vectors, elementResults;   // results made
        const char* title;                      // of the key's metadata record ("" none)
        int recordMapping;
        const char* vectorNames[3];
    };
    const Row rows[] = {
        {0, 2, 13, true, 0, 0, 4, "Resultpoint P-STRESS P1 for", 99, {"P1-VECTOR", "P2-VECTOR", "P3-VECTOR"}},
        {1, 2, 13, true, 0, 0, 1, "Resultpoint P-STRESS P1 for", 99, {}},
        {2, 3, 89, true, 1, 0, 2, "Element PM-STRESS P1 for", 3, {"PM1-VECTOR", "PM2-VECTOR"}},
        {2, 1, 6, true, 1, 0, 0, "Element G-STRESS SIGXX for", 3, {}},
        {4, 1, 6, true, 1, 0, 0, "Element G-STRESS SIGXX for", 2, {}},
        {3, 1, 12, true, 1, 0, 0, "Nodal G-STRESS VONMISES for", 3, {}},  // node averages
        {3, 7, 39, true, 1, 1, 0, "Nodal DISPLACEMENT ALL for", 1, {}},
        {2, 15, 0, true, 1, 0, 0, "", 2, {}},   // generic, reader class 1
        {4, 15, 0, false, 0, 0, 0, "", 0, {}},  // generic, reader class 2: not loaded
        {2, 1, 200, true, 0, 0, 0, "", 0, {}},  // a component the case lacks: nothing made
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.position << " " << row.attribute << " " << row.component);
        PZDataFEMModel* fem = FEM();
        const Made before = CountResults(fem);
        const int key = PackResultKey(1, row.position, row.attribute, row.component);
        const auto loader = manager->GetResultLoader(row.attribute, row.position, 1, 2);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ((manager.get()->*loader)(Load(key)), row.loaded);
        const Made after = CountResults(fem);
        EXPECT_EQ(after.scalars - before.scalars, row.scalars);
        EXPECT_EQ(after.vectors - before.vectors, row.vectors);
        EXPECT_EQ(after.elementResults - before.elementResults, row.elementResults);
        const int id = manager->FindResultId(key, 1);
        if (row.scalars + row.elementResults == 0)
        {
            if (row.loaded)
            {
                EXPECT_EQ(id, -1);   // not even an identifier
            }
            continue;
        }
        const PZDataResultInfo* record = Record(row.position <= 1 ? &PZDatabaseMetaData::m_apElementResultInfo
                                                                  : &PZDatabaseMetaData::m_apScalarInfo,
                                                id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_resultMapping, row.recordMapping);
        EXPECT_EQ(std::string(~record->m_sName).rfind(row.title, 0), 0u) << ~record->m_sName;
        for (int k = 0; k < 3 && row.vectorNames[k]; ++k)
        {
            const int vectorId = manager->FindResultId(PackResultKey(1, 0, 10, row.attribute == 2 ? 64 + k : 91 + k), 1);
            const PZDataResultInfo* vectorRecord = Record(&PZDatabaseMetaData::m_apElementResultInfo, vectorId);
            ASSERT_NE(vectorRecord, nullptr);
            EXPECT_STREQ(~vectorRecord->m_sName, row.vectorNames[k]);
            PZubyte rgb[3];
            fem->GetElementResultByID(PZIntPair(vectorId, -1))->GetPart(0)->GetColor(rgb);
            EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 510);
        }
    }
}

TEST_F(ResultReaders, LoadedRangesAndAFailedReadLeavesNothingOfTheEarlierLoad)
{
    const int key = PackResultKey(1, 2, 1, kSIGX);
    ASSERT_TRUE(manager->LoadElementResult(Load(key)));
    PZDataScalarResult* result = FEM()->GetScalarResultByID(PZIntPair(manager->FindResultId(key, 1), -1));
    ASSERT_NE(result, nullptr);
    const PZFloatArray& values = *result->GetPartResult(0)->GetValues();
    float low = 1e30f, high = -1e30f;
    for (int i = 0; i < values.GetCount(); ++i)
        if (values[i] < 2.99e38f)
            low = std::min(low, values[i]), high = std::max(high, values[i]);
    EXPECT_EQ(result->GetValueRange().min, low);
    EXPECT_EQ(result->GetValueRange().max, high);
    EXPECT_EQ(high, Raw(4, 7, 0));

    // Elements whose reads fail are undefined.
    double_->failElements = true;
    EXPECT_TRUE(manager->LoadElementResult(Load(key)));
    for (int i = 0; i < values.GetCount(); ++i)
        EXPECT_EQ(values[i], kUndefined) << i;

    // A reader that fails (R-STRESS once the thicknesses are gone) leaves no value of the load
    // before.
    double_->failElements = false;
    const int resultants = PackResultKey(1, 2, 6, 31);
    ASSERT_TRUE(manager->LoadElementResult(Load(resultants)));
    const PZFloatArray& forces =
        *FEM()->GetScalarResultByID(PZIntPair(manager->FindResultId(resultants, 1), -1))->GetPartResult(0)->GetValues();
    EXPECT_LT(forces[0], 2.99e38f);
    PZDataFEMModel* fem = FEM();
    for (int i = fem->GetNumScalarResults() - 1; i >= 0; --i)
        if (fem->GetScalarResult(i)->GetKey().first == kYarroShellThicknessResultId)
            fem->RemoveScalarResult(i);
    EXPECT_FALSE(manager->LoadElementResult(Load(resultants)));
    for (int i = 0; i < forces.GetCount(); ++i)
        EXPECT_EQ(forces[i], kUndefined) << i;
}

TEST_F(ResultReaders, DisplacementsAndTransformationsPerCase)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(manager->LoadDisplacementVectors(Load(-1), 1));
        const int id = manager->FindDisplacementResultId(1, 1);
        PZDatabase* database = PZAPIGetDataManager()->GetDatabase(0);
        int records = 0;
        for (int i = 0; i < database->GetMetaData()->m_apDisplacementInfo.GetCount(); ++i)
            records += database->GetMetaData()->m_apDisplacementInfo[i]->m_iID == id;
        EXPECT_EQ(records, 1);
        EXPECT_EQ(database->GetDisplacementScale(id), FLT_MAX);   // computed again for the new values
        database->SetDisplacementScale(3.0f, id, PZIntPair(-1, -1));
    }
    // The case has no transformation: nothing is made, and true.
    const int before = FEM()->GetNumTransformations();
    EXPECT_TRUE(manager->LoadCaseTransformation(Load(-1), 1));
    EXPECT_EQ(FEM()->GetNumTransformations(), before);
    EXPECT_FALSE(manager->LoadCaseTransformation(Load(-1), 9));
    const float matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    ASSERT_TRUE(Case(1)->SetTransformation(matrix));
    EXPECT_TRUE(manager->LoadCaseTransformation(Load(-1), 1));
    const PZDataTransformations* made = FEM()->GetTransformationsByID(manager->FindTransformationResultId(1, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetMatrix(0)->m[12], 1.0f);
}

TEST_F(ResultReaders, SetScopeCacheKeepsTheFirstNonZeroCode)
{
    // Set 1 holds element 3 of model 2, set 2 every element.
    PZDataSetManager* sets = PZAPIGetDataManager()->GetDatabase(0)->GetSetManager();
    for (int s = 1; s <= 2; ++s)
    {
        auto* set = new PZDataSet;
        set->SetID(s);
        set->SetItemType(PZDataSet::kElements);
        for (int e = 0; e < 5; ++e)
            if (s == 2 || e == 3)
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
    const int key = PackResultKey(1, 2, 1, kSIGX);
    auto values = [&] {
        const PZFloatArray& v =
            *FEM()->GetScalarResultByID(PZIntPair(manager->FindResultId(key, 1), -1))->GetPartResult(0)->GetValues();
        return std::vector<float>(v.GetData(), v.GetData() + v.GetCount());
    };
    // The current set: only element 3 (entries 18..25) has values; the cache takes code 1.
    generator->SetVisibleSetID(1);
    generator->SetSetMode(1);
    ASSERT_TRUE(manager->LoadElementResult(Load(key)));
    EXPECT_EQ(manager->GetViewportSetScope(1), 1);
    std::vector<float> shown = values();
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i] == kUndefined, i < 18 || i >= 26) << i;
    // The complement of a set of every element: code 2 with an empty list, nothing in scope.
    manager->SetViewportSetScope(1, 0);
    generator->SetVisibleSetID(2);
    generator->SetSetMode(2);
    ASSERT_TRUE(manager->LoadElementResult(Load(key)));
    EXPECT_EQ(manager->GetViewportSetScope(1), 2);
    for (float v : values())
        EXPECT_EQ(v, kUndefined);
    // No restriction: every element, and the cached code stays.
    generator->SetSetMode(0);
    ASSERT_TRUE(manager->LoadElementResult(Load(key)));
    EXPECT_EQ(manager->GetViewportSetScope(1), 2);
    EXPECT_EQ(values()[18], Raw(3, 0, 0));
}

// A stored scan's SCANINDEX texts from the MOD store, with the store's hostile counts: a count
// above 100, indices naming no source, a phase list one short, node lists of the wrong size.
TEST_F(ResultReaders, StoredScanIndexTexts)
{
    // Per element a count and its source indices; one phase per index.
    struct Script
    {
        std::vector<int> integers;
        std::vector<float> phases;
        bool read;
    };
    const float quarter = 3.1415927f / 2;
    const Script scripts[] = {
        {{2, 0, 1, 0, 1, 5, 1, -1, 1, 1000000}, {kUndefined, quarter, kUndefined, kUndefined, kUndefined}, true},
        {{2, 0, 1, 0, 1, 5, 1, -1, 1, 1000000}, {kUndefined, kUndefined, kUndefined, kUndefined, kUndefined}, true},
        {{2, 0, 1, 0, 1, 5, 1, -1, 1, 1000000}, {0, 0, 0, 0}, false},               // one short
        {{101, 0, 1, 0, 1, 5, 1, -1, 1, 1000000}, {0, 0, 0, 0, 0}, false},          // above 100
        {{2, 0, 1, 0, 1, 5, 1, -1, 1}, {0, 0, 0, 0, 0}, false},                      // past the list
    };
    int id = 300;
    for (const Script& script : scripts)
    {
        SCOPED_TRACE(id);
        PZIntArray integers;
        for (int v : script.integers)
            integers.AddGrow(v);
        PZFloatArray phases;
        for (float v : script.phases)
            phases.AddGrow(v);
        PZYarroResultCase* scan = StoreCase(id, PZYarroResultCase::kUserScan, [&](PZYarroModFile& store, PZYarroResultCase& rc) {
            rc.SetAvailable(0, 10, 60, true);
            store.WriteScanIndex(0, 10, 2, &rc, integers, phases);
        });
        ++id;
        ASSERT_NE(scan, nullptr);
        auto read = Read(10, 60, 0);
        read.resultCase = scan;
        PZStringArray texts;
        PZYarroDatabaseManager::ResultOutput out;
        out.texts = &texts;
        ASSERT_EQ(manager->ReadResultPointValues(read, out), script.read);
        if (!script.read)
            continue;
        ASSERT_EQ(texts.GetCount(), 5 * 100);
        const std::string occurrence = ~Case(1)->GetOccurrenceName();
        EXPECT_EQ(std::string(~texts[0]), "Run 1, Result case 1, " + occurrence);
        EXPECT_EQ(std::string(~texts[1]),
                  "Run 1, Result case 2, " + std::string(~Case(2)->GetOccurrenceName()) +
                      (script.phases[1] < 2.99e38f ? ", phase 90" : ""));
        EXPECT_STREQ(~texts[100], "");
        EXPECT_STREQ(~texts[200], "ERROR: Can't find source case 6");
        EXPECT_STREQ(~texts[300], "ERROR: Can't find source case 0");
        EXPECT_STREQ(~texts[400], "ERROR: Can't find source case 1000001");
    }
}

TEST_F(ResultReaders, StoredNodeTextsUserVectorsAndNodalValues)
{
    const int n = NodeCount();
    PZIntArray perNode, shortList;
    PZFloatArray noPhases;
    for (int i = 0; i < n; ++i)
    {
        perNode.AddGrow(i % 2);
        noPhases.AddGrow(kUndefined);
    }
    shortList.AddGrow(0);
    PZVectorArray user;
    for (int i = 0; i < n; ++i)
        user.AddGrow(PZVector(float(i), 1.0f, i == 2 ? kUndefined : 2.0f));
    // Nodal displacements with an undefined node, and a block of five values per node.
    PZFloatArray nodal, fivePerNode;
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < 6; ++v)
            nodal.AddGrow(i == 3 ? kUndefined : float(i + v));
    for (int i = 0; i < 5 * n; ++i)
        fivePerNode.AddGrow(1.0f);
    PZYarroResultCase* stored = StoreCase(400, PZYarroResultCase::kUserDefinedValues, [&](PZYarroModFile& store, PZYarroResultCase& rc) {
        rc.SetAvailable(3, 10, 60, true);
        rc.SetAvailable(3, 14, 85, true);
        rc.SetAvailable(3, 7, 39, true);
        store.WriteScanIndex(3, 10, 2, &rc, perNode, noPhases);
        store.WriteUserVectors(2, &rc, user);
        store.WriteNodalValues(7, 2, &rc, nodal);
    });
    ASSERT_NE(stored, nullptr);
    PZStringArray texts;
    PZFloatArray values;
    PZVectorArray vectors;
    values.Resize(n, -1, true);
    vectors.Resize(n, -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.texts = &texts;
    out.values = &values;
    out.vectors = &vectors;
    auto read = Read(10, 60, 3);
    read.resultCase = stored;
    ASSERT_TRUE(manager->ReadNodalScanIndexTexts(read, out));
    ASSERT_EQ(texts.GetCount(), n);
    EXPECT_EQ(std::string(~texts[1]), "Run 1, Result case 2, " + std::string(~Case(2)->GetOccurrenceName()));

    // User vectors: a node with an undefined component is undefined; scaled by the factor.
    read = Read(14, 85, 3);
    read.resultCase = stored;
    read.factor = 0.5f;
    ASSERT_TRUE(manager->ReadUserVectorValues(read, out));
    EXPECT_FLOAT_EQ(values[4], 0.5f * std::sqrt(16.0f + 1.0f + 4.0f));
    EXPECT_EQ(values[2], kUndefined);
    EXPECT_EQ(vectors[2].x, kUndefined);

    // Stored displacements read with factor 0.5: the undefined node stays undefined.
    read = Read(7, 40, 3);
    read.resultCase = stored;
    read.factor = 0.5f;
    ASSERT_TRUE(manager->ReadNodalVectorValues(read, out));
    EXPECT_FLOAT_EQ(values[5], 2.5f);
    EXPECT_EQ(values[3], kUndefined);

    // Node lists not of the model's size are refused.
    PZYarroResultCase* hostile = StoreCase(401, PZYarroResultCase::kUserDefinedValues, [&](PZYarroModFile& store, PZYarroResultCase& rc) {
        rc.SetAvailable(3, 10, 60, true);
        rc.SetAvailable(3, 7, 39, true);
        store.WriteScanIndex(3, 10, 2, &rc, shortList, noPhases);
        store.WriteNodalValues(7, 2, &rc, fivePerNode);
    });
    ASSERT_NE(hostile, nullptr);
    read = Read(10, 60, 3);
    read.resultCase = hostile;
    EXPECT_FALSE(manager->ReadNodalScanIndexTexts(read, out));
    read = Read(7, 40, 3);
    read.resultCase = hostile;
    EXPECT_FALSE(manager->ReadNodalVectorValues(read, out));
}

// A stored combination read through the element loop (the MOD store's whole-model read), beside
// a scan and user vectors in the same pair; every loader runs on the pair. With
// HESKO_WRITE_READERS_SEED set, the pair is written there as a seed of the readers' fuzz target.
TEST_F(ResultReaders, StoredCombinationThroughTheElementLoop)
{
    const int elementCount = int(double_->elements.size());
    PZYarroResultCase* combination =
        StoreCase(500, PZYarroResultCase::kUserCombination, [&](PZYarroModFile& store, PZYarroResultCase& rc) {
            rc.SetAvailable(2, 1, kSIGX, true);
            if (store.BeginWriteElementSlots(2, 1, 2, &rc, elementCount) != 1)
                return;
            for (int e = 2; e < elementCount; ++e)   // the hexahedra: one layer of eight points
            {
                PZYarroCombinationValues element;
                element.Resize(48, 1, 0, 0);
                for (int i = 0; i < 48; ++i)
                    element.GetValues()[i] = 2.0f * Raw(e, i / 6, i % 6);
                element.GetPointsPerPly()[0] = 1;
                element.SetInPlanePoints(8);
                element.SetThroughThicknessPoints(1);
                store.WriteElementSlot(e, element);
            }
            store.EndWriteElementSlots();
        });
    ASSERT_NE(combination, nullptr);
    PZVectorArray user;
    for (int i = 0; i < NodeCount(); ++i)
        user.AddGrow(PZVector(1.0f, 2.0f, 2.0f));
    PZFloatArray phases;
    PZIntArray integers;
    for (int e = 0; e < elementCount; ++e)
    {
        integers.AddGrow(1);
        integers.AddGrow(e % 2);
        phases.AddGrow(kUndefined);
    }
    ASSERT_NE(StoreCase(501, PZYarroResultCase::kUserScan,
                        [&](PZYarroModFile& store, PZYarroResultCase& rc) {
                            rc.SetAvailable(0, 10, 60, true);
                            store.WriteScanIndex(0, 10, 2, &rc, integers, phases);
                            store.WriteUserVectors(2, &rc, user);
                        }),
              nullptr);

    auto read = Read(1, kSIGX);
    read.resultCase = Case(500);
    read.factor = 0.5f;
    const std::vector<float> values = ElementNodeValues(read);
    EXPECT_EQ(values[0], kUndefined);   // no slot for the shell
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values[size_t(18 + i)], Raw(3, i, 0)) << i;   // twice the raw value, times 0.5

    // Every loader of the stored cases, as the fuzz target runs them.
    for (int id : {500, 501})
    {
        PZYarroResultCase* rc = Case(id);
        ASSERT_NE(rc, nullptr);
        for (int position = 0; position < 5; ++position)
            for (int attribute = 0; attribute < 16; ++attribute)
                for (int component = 0; component < 93; ++component)
                    if (rc->HasComponent(position, attribute, component))
                    {
                        const auto loader = manager->GetResultLoader(attribute, position, id, 2);
                        ASSERT_NE(loader, nullptr);
                        EXPECT_TRUE((manager.get()->*loader)(Load(PackResultKey(id, position, attribute, component))))
                            << position << " " << attribute << " " << component;
                    }
    }
    if (const char* seed = std::getenv("HESKO_WRITE_READERS_SEED"))
    {
        PZYarroModFile store;
        store.Open(manager.get());
        auto whole = [](const char* path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const std::string mod = whole(~store.GetModPath()), index = whole(~store.GetIndexPath());
        const std::string script = EncodeModPairScript(mod, index);
        std::string decodedMod, decodedIndex;
        DecodeModPairScript(reinterpret_cast<const uint8_t*>(script.data()), script.size(), decodedMod, decodedIndex);
        ASSERT_EQ(decodedMod, mod);
        ASSERT_EQ(decodedIndex, index);
        FILE* out = std::fopen(seed, "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(script.data(), 1, script.size(), out);
        std::fclose(out);
    }
}

TEST_F(ResultReaders, ComplexNodalValuesUnderEachLinearKind)
{
    const int n = NodeCount();
    PZFloatArray values;
    values.Resize(n, -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    auto read = Read(7, kDispX + 1, 3);   // Y
    read.resultCase = Case(3);
    ASSERT_NE(read.resultCase, nullptr);
    for (int kind = 0; kind <= 4; ++kind)
    {
        settings.linearKind = kind;
        settings.phase = 0.3f;
        ASSERT_TRUE(manager->ReadNodalVectorValues(read, out));
        for (int i = 0; i < n; ++i)
        {
            const float re = double_->displacements[size_t(6 * i + 1)];
            EXPECT_FLOAT_EQ(values[i], EvaluateComplex(re, 0.5f * re, settings)) << kind << " " << i;
        }
    }
}

// Element MISC values of a stored scan: per element node the source's number and its text, per
// element the same for element averages; a list not of the model's size is refused.
// A scan an earlier build stored (a pair of version 4 without the mark) names the sources of a layered
// shell's element nodes surface by surface from the top down, as its values are: they are
// turned as the values are, so under `shell lower` and `shell upper` the element nodes take the
// sources of the face the setting names; a pair of the current version is read as it stands, and
// so is every other element.
TEST_F(ResultReaders, StoredScanSourcesOfAnEarlierBuildFollowTheTurnedShellFaces)
{
    const int elementCount = int(double_->elements.size());
    ASSERT_EQ(double_->types[0], kQuad8Shell);
    // The shell: three faces of eight nodes, its sources as stored: top face source 2, the
    // middle and the bottom source 1; every other element one face, source 2.
    PZIntArray integers;
    PZFloatArray phases;
    for (int e = 0; e < elementCount; ++e)
    {
        const int locations = e == 0 ? 24 : GetElementTypeNodeCount(double_->types[size_t(e)]);
        integers.AddGrow(locations);
        phases.AddGrow(kUndefined);
        for (int l = 0; l < locations; ++l)
        {
            integers.AddGrow(e == 0 && l >= 8 ? 0 : 1);
            phases.AddGrow(kUndefined);
        }
    }
    ASSERT_NE(StoreCase(700, PZYarroResultCase::kUserScan,
                        [&](PZYarroModFile& store, PZYarroResultCase& rc) {
                            rc.SetAvailable(2, 1, kSIGX, true);
                            rc.SetAvailable(2, 10, 60, true);
                            if (store.BeginWriteElementSlots(2, 1, 2, &rc, elementCount) != 1)
                                return;
                            for (int e = 0; e < elementCount; ++e)
                            {
                                const int nodes = GetElementTypeNodeCount(double_->types[size_t(e)]);
                                const int faces = e == 0 ? 3 : 1;
                                PZYarroCombinationValues element;
                                element.Resize(6 * nodes * faces, 1, 0, 0);
                                element.Fill(1.0f);
                                element.GetPointsPerPly()[0] = faces;
                                element.SetInPlanePoints(nodes);
                                element.SetThroughThicknessPoints(faces);
                                store.WriteElementSlot(e, element);
                            }
                            store.EndWriteElementSlots();
                            store.WriteScanIndex(2, 1, 2, &rc, integers, phases);
                        }),
              nullptr);
    // Source 2 on the bottom face of the stored locations (the first eight), source 1 above.
    const auto sources = [&](int shellSurface) {
        settings.shellSurface = shellSurface;
        PZFloatArray values;
        PZStringArray texts;
        values.Resize(ConnectCount(), -1, true);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        out.texts = &texts;
        auto read = Read(10, 60, 2);
        read.resultCase = Case(700);
        read.resultCase->SetAvailable(2, 10, 60, true);
        EXPECT_TRUE(manager->ReadElementMiscValues(read, out));
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
    };
    constexpr int kUpper = 0, kLower = 1;
    const std::vector<float> currentLower = sources(kLower), currentUpper = sources(kUpper);
    ASSERT_EQ(currentLower.size(), size_t(ConnectCount()));
    ASSERT_EQ(currentUpper.size(), size_t(ConnectCount()));
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(currentLower[size_t(k)], 2.0f) << "current pair, lower face, shell node " << k;
        EXPECT_EQ(currentUpper[size_t(k)], 1.0f) << "current pair, upper face, shell node " << k;
    }

    const std::string modPath = ~manager->GetModFile()->GetModPath();
    std::fstream mod(modPath, std::ios::in | std::ios::out | std::ios::binary);
    // As an earlier build left it: version 4 without the mark in the index block's extra word.
    const int32_t version = 4, extra = 0;
    mod.seekp(4);
    mod.write(reinterpret_cast<const char*>(&version), 4);
    mod.seekp(28);
    mod.write(reinterpret_cast<const char*>(&extra), 4);
    mod.close();
    ASSERT_TRUE(manager->ScanModFile());
    // Read top first, the stored first eight locations are now the upper face.
    const std::vector<float> earlierLower = sources(kLower), earlierUpper = sources(kUpper);
    ASSERT_EQ(earlierLower.size(), currentLower.size());
    ASSERT_EQ(earlierUpper.size(), currentUpper.size());
    for (size_t i = 0; i < earlierLower.size(); ++i)
    {
        EXPECT_EQ(earlierLower[i], i < 8 ? 1.0f : currentLower[i]) << "earlier pair, lower face, entry " << i;
        EXPECT_EQ(earlierUpper[i], i < 8 ? 2.0f : currentUpper[i]) << "earlier pair, upper face, entry " << i;
    }
}

TEST_F(ResultReaders, StoredElementMiscValues)
{
    const int connects = ConnectCount();
    const int elementCount = int(double_->elements.size());
    PZIntArray perEntry, perElement;
    PZFloatArray entryPhases, elementPhases;
    for (int i = 0; i < connects; ++i)
        perEntry.AddGrow(i % 2), entryPhases.AddGrow(kUndefined);
    for (int e = 0; e < elementCount; ++e)
        perElement.AddGrow(e == 4 ? 7 : 1), elementPhases.AddGrow(kUndefined);
    PZYarroResultCase* scan = StoreCase(600, PZYarroResultCase::kUserScan, [&](PZYarroModFile& store, PZYarroResultCase& rc) {
        rc.SetAvailable(2, 10, 60, true);
        store.WriteScanIndex(2, 10, 2, &rc, perEntry, entryPhases);
    });
    // The store keeps one scan index a case.
    PZYarroResultCase* averages = StoreCase(601, PZYarroResultCase::kUserScan, [&](PZYarroModFile& store, PZYarroResultCase& rc) {
        rc.SetAvailable(4, 10, 60, true);
        store.WriteScanIndex(4, 10, 2, &rc, perElement, elementPhases);
    });
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(averages, nullptr);
    PZFloatArray values;
    PZStringArray texts;
    values.Resize(connects, -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    out.texts = &texts;
    auto read = Read(10, 60, 2);
    read.resultCase = scan;
    ASSERT_TRUE(manager->ReadElementMiscValues(read, out));
    ASSERT_EQ(texts.GetCount(), connects);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(std::string(~texts[1]), "Run 1, Result case 2, " + std::string(~Case(2)->GetOccurrenceName()));

    read.position = 4;
    read.resultCase = averages;
    ASSERT_TRUE(manager->ReadElementAverageMiscValues(read, out));
    EXPECT_EQ(values[0], 2.0f);
    EXPECT_STREQ(~texts[4], "ERROR: Can't find source case 8");
    EXPECT_EQ(texts.GetCount(), elementCount);

    // The element-node list read as element values: not of the model's size.
    read.position = 2;
    read.resultCase = scan;
    EXPECT_FALSE(manager->ReadElementAverageMiscValues(read, out));
    // A database case has no stored scan.
    read.resultCase = Case(1);
    EXPECT_FALSE(manager->ReadElementMiscValues(read, out));
}

}  // namespace
