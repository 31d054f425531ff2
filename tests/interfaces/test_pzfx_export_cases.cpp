// The PZFx exporter's cases: AddCase with the database it writes or reuses, sets, 2D plot data,
// the case folder and the rewriting of the case properties; read back through the archive and
// the PZFx data interface.
#include "tests/pzfx/pzfx_database_support.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOPlot.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOPartResults.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/image/PZOImage.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "tests/support/own_instance.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const PZIntPair kFringe(3, 0);

// A database "Model" read from model.pzf: geometry g (1, 2) holds parts 10 and 11, one beam
// each over 2 + g nodes; frame i shows state stateIDs[i] over geometry geometryOf[i].
class PZFxExportCaseTest : public ZipTest
{
protected:
    void SetUp() override
    {
        ZipTest::SetUp();
        memory = new PZZipMemFile;
        memory->AddRef();
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        for (int g = 1; g <= 2; ++g)
        {
            auto* geometry = new PZDataFEMGeometry;
            geometry->AddRef();
            geometry->SetID(g);
            for (int p = 10; p <= 11; ++p)
                geometry->AddPart(MakePart(p, g));
            geometries.push_back(geometry);
        }
    }
    // Part p of geometry g: 2 + g nodes in a row, a beam between each two.
    static PZDataFEMPart* MakePart(int p, int g)
    {
        auto* part = new PZDataFEMPart;
        part->SetID(p);
        auto* nodes = new PZNodes;
        PZIntArray ids;
        for (int n = 0; n < 2 + g; ++n)
        {
            nodes->AddNode(PZVector(float(n) * 0.1f, float(g), float(p)));
            ids.AddGrow(100 * p + n);
        }
        nodes->CopyIDArray(ids);
        part->SetNodes(nodes);
        auto* elements = new PZDataFEMElements;
        for (int n = 0; n + 1 < 2 + g; ++n)
        {
            PZElement beam;
            const int ends[2] = {n, n + 1};
            beam.Set(0, ends, 2, 50 + p + 10 * n);
            elements->AddElement(beam);
        }
        part->SetElements(elements);
        return part;
    }
    void TearDown() override
    {
        for (PZFrameSet* frameSet : frameSets)
            PZRefCountClass::Release(frameSet);
        for (auto* state : states)
            PZRefCountClass::Release(state);
        for (auto* geometry : geometries)
            PZRefCountClass::Release(geometry);
        delete instance;
        PZRefCountClass::Release(memory);
        ZipTest::TearDown();
    }

    // A database with the source file name, its states named "State <ID>" at 0.5 x ID.
    PZDatabase* AddDatabase(int id, const char* fileName)
    {
        auto* database = new PZDatabase;
        database->SetName(PZString("Model"));
        database->SetFileName(PZString(fileName));
        if (!AddDatabaseWithID(*instance, database, id))
            return nullptr;
        for (int s = 1; s <= 6; ++s)
        {
            auto* info = new PZDataStateInfo;
            info->m_iID = s;
            info->m_sName = PZString::FromFormat("State %d", s);
            info->m_fRefValue = 0.5f * float(s);
            info->m_refType = 0;
            database->GetMetaData()->m_apStateInfo.Add(info);
        }
        auto* fringe = new PZDataResultInfo;
        fringe->m_iID = kFringe.first;
        fringe->m_sName = PZString("Stress");
        fringe->m_resultMapping = MAP_NODE;
        database->GetMetaData()->m_apScalarInfo.Add(fringe);
        return database;
    }

    PZFrameSet* MakeFrameSet(int databaseID, const std::vector<int>& stateIDs, const std::vector<int>& geometryOf)
    {
        auto* frameSet = new PZFrameSet;
        frameSet->AddRef();
        frameSets.push_back(frameSet);
        frameSet->SetID(int(frameSets.size()));
        if (databaseID > 0)
            frameSet->GetFrameGenerator()->SetDatabaseID(databaseID);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        PZIntArray models;
        models.AddGrow(0);
        frameSet->GetFrameGenerator()->SetFEMModelIDs(models);
        EXPECT_TRUE(frameSet->SetNumFrames(int(stateIDs.size())));
        int slots = 2;
        for (int g : geometryOf)
            slots = std::max(slots, geometries[size_t(g - 1)]->GetNumParts());
        EXPECT_TRUE(frameSet->SetNumPartAttributes(slots));
        frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, slots - 1);
        frameSet->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, 0, 0, slots - 1);
        for (size_t i = 0; i < stateIDs.size(); ++i)
        {
            PZDataFEMGeometry* geometry = geometries[size_t(geometryOf[i] - 1)];
            auto* state = new PZDataState;
            state->AddRef();
            state->SetID(stateIDs[i]);
            auto* model = new PZDataFEMModel;
            model->SetID(0);
            model->SetGeometry(geometry);
            state->AddFEMModel(model);
            states.push_back(state);
            auto* frame = new PZFrame;
            frame->SetStateID(stateIDs[i]);
            frame->SetDataState(state);
            frameSet->SetFrame(int(i), frame);
            EXPECT_TRUE(frame->SetNumParts(geometry->GetNumParts()));
            for (int j = 0; j < geometry->GetNumParts(); ++j)
            {
                auto* part = new PZPart;
                part->SetDataPart(geometry->GetPart(j));
                part->SetAttributeIndex(j);
                part->SetPartKey(PZDisplayPartKey{geometry->GetID(), geometry->GetPart(j)->GetID(), stateIDs[i], 0});
                if (withFringe)
                {
                    // Node values that differ by state, part and node.
                    auto* data = new PZDataPartScalarResult;
                    data->SetMapping(MAP_NODE);
                    for (int n = 0; n < geometry->GetPart(j)->GetNumNodes(); ++n)
                    {
                        data->AddResult(float(stateIDs[i]) * 100.0f + float(j) * 10.0f + float(n) / 3.0f);
                    }
                    auto* result = new PZPartScalarResult;
                    result->SetResultID(kFringe.first, kFringe.second);
                    result->SetDataResult(data);
                    part->SetScalarResult(result);
                }
                frame->SetPart(j, part);
            }
        }
        if (withFringe)
        {
            frameSet->GetFrameGenerator()->SetFringeResultID(kFringe);
            auto* legend = new PZColorLegend;
            legend->SetLegendType(0);
            legend->SetResultID(kFringe);
            legend->SetRange(PZFloatRange(0.0f, 600.0f), false);
            frameSet->GetColorLegendHandler()->AddLegend(legend);
        }
        return frameSet;
    }
    bool withFringe = false;

    // The exporter with the command's options on a memory archive.
    void Begin(PZFxExport& exporter)
    {
        PZFxExportSettings& options = exporter.GetOptions();
        options.PolygonModel = false;
        options.ExportAllSets = false;
        options.ExportElementProperties = true;
        options.ApplyDisplacementScale = true;
        ASSERT_TRUE(exporter.Create(memory));
    }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> names;
        PZFxAccess archive;
        if (!archive.Open(memory, 1))
            return names;
        for (int i = 0; i < archive.GetNumEntries(); ++i)
            names.emplace_back(~archive.GetEntryName(i));
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    PZTrovikAPIInstance* instance = nullptr;
    std::vector<PZDataFEMGeometry*> geometries;
    std::vector<PZDataState*> states;
    std::vector<PZFrameSet*> frameSets;
    PZZipMemFile* memory = nullptr;
};

TEST_F(PZFxExportCaseTest, AddCaseWritesTheCaseLastInOrder)
{
    ASSERT_NE(AddDatabase(1, "/data/model.pzf"), nullptr);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1, 2}, {1, 1}));
    PZFxExport exporter;
    Begin(exporter);
    exporter.GetOptions().CaseDescription = PZString("<p>beams</p>");
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_TRUE(exporter.Close());

    // Database, part blocks state by state, geometry, state information, table of contents,
    // then the case with "Case.xml" last and the main document that lists it.
    const std::vector<std::string> names = Entries();
    const std::vector<std::string> expected = {
        "Database001\\Database.xml", "Database001\\Nodes\\Nodes0001.dat", "Database001\\Nodes\\Nodes0001-IDs.dat",
        "Database001\\Nodes\\Nodes0001.xml", "Database001\\Elements\\Elements0001-0001-IDs.dat",
        "Database001\\Elements\\Elements0001-0001.dat", "Database001\\Elements\\Elements0001.xml",
        "Database001\\Nodes\\Nodes0002.dat", "Database001\\Nodes\\Nodes0002-IDs.dat", "Database001\\Nodes\\Nodes0002.xml",
        "Database001\\Elements\\Elements0002-0001-IDs.dat", "Database001\\Elements\\Elements0002-0001.dat",
        "Database001\\Elements\\Elements0002.xml", "Database001\\Geometry\\Geometry0001.xml",
        "Database001\\StateInfo\\StateInfo0001.xml", "Database001\\Database-TOC.xml", "Case001\\Properties.xml",
        "Case001\\Description.html", "Case001\\Case.xml", "PZF.xml"};
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(Has(names, "Case001\\Snapshot.jpeg"));

    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZFxCaseEntry entry;
    ASSERT_TRUE(archive.GetCaseByID(1, &entry));
    EXPECT_STREQ(~entry.Name, "Case 1");
    EXPECT_EQ(entry.DatabaseID, 1);
    EXPECT_STREQ(~entry.Folder, "Case001");
    PZFxDatabaseEntry database;
    ASSERT_TRUE(archive.GetDatabaseByID(1, &database));
    EXPECT_STREQ(~database.Name, "Model");
}

TEST_F(PZFxExportCaseTest, CaseNumbersFollowTheArchiveFolders)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1}, {1}));
    PZFxExport exporter;
    Begin(exporter);
    for (const char* entry : {"Case7\\x.txt", "Case012\\x.txt", "Cases99\\x.txt", "Other50\\x.txt"})
    {
        ASSERT_TRUE(exporter.GetArchive()->WriteDataString(PZString(entry), PZString("x")));
    }
    exporter.GetOptions().CaseName = PZString("Beams");
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 13);
    ASSERT_TRUE(exporter.Close());
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZFxCaseEntry entry;
    ASSERT_TRUE(archive.GetCaseByID(13, &entry));
    EXPECT_STREQ(~entry.Folder, "Case013");
    EXPECT_STREQ(~entry.Name, "Beams");
    EXPECT_FALSE(Has(Entries(), "Case013\\Description.html")) << "no description, no entry";
}

TEST_F(PZFxExportCaseTest, NothingToExportGivesMinusOneWithoutError)
{
    PZView view(1);
    PZFxExport exporter;
    EXPECT_EQ(exporter.AddCase(&view, nullptr, -1), -1) << "no archive";
    Begin(exporter);
    EXPECT_EQ(exporter.AddCase(&view, nullptr, -1), -1) << "no frame set";
    EXPECT_EQ(exporter.GetErrorRecord(), nullptr);
    view.AddFrameSet(MakeFrameSet(0, {1}, {1}));
    EXPECT_EQ(exporter.AddCase(&view, nullptr, 0), -1);
    EXPECT_EQ(Code(exporter), 1007) << "no database and no plots";
}

// A snapshot that cannot be rendered.
class FailingSnapshot : public PZFxExport
{
public:
    bool WriteSnapshot(PZView*, const PZString&) override
    {
        return SetError(PZ_LOCATION, 1209, "Error rendering snapshot image");
    }
};

TEST_F(PZFxExportCaseTest, FailedSnapshotLeavesNoVisibleCase)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1}, {1}));
    FailingSnapshot exporter;
    Begin(exporter);
    exporter.GetOptions().IncludeSnapshot = true;
    EXPECT_EQ(exporter.AddCase(&view, nullptr, 0), -1);
    EXPECT_EQ(Code(exporter), 1209);
    ASSERT_TRUE(exporter.Close());
    EXPECT_FALSE(Has(Entries(), "Case001\\Case.xml"));
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    EXPECT_EQ(archive.GetNumCases(), 0);
}

TEST_F(PZFxExportCaseTest, SnapshotKeepsTheCubeAndInformationBox)
{
    PZView view(1);
    ASSERT_NE(view.GetNavigationCube(), nullptr);
    view.GetNavigationCube()->SetEnabled(true);
    view.GetViewSettings().GetInfoBox().SetShow(true);
    PZFxExport exporter;
    Begin(exporter);
    // Rendering a view without frame sets off screen may or may not succeed here; either way
    // the view is as before.
    const bool written = exporter.WriteSnapshot(&view, PZString("Case001\\Snapshot.jpeg"));
    if (!written)
    {
        EXPECT_EQ(Code(exporter), 1209);
    }
    EXPECT_TRUE(view.GetNavigationCube()->IsEnabled());
    EXPECT_TRUE(view.GetViewSettings().GetInfoBox().GetShow());
    EXPECT_FALSE(exporter.WriteSnapshot(nullptr, PZString("x.jpeg")));
    EXPECT_EQ(Code(exporter), 1006);
}

TEST_F(PZFxExportCaseTest, DatabasesReusedForTheSameSourceOnly)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    ASSERT_NE(AddDatabase(2, "other.pzf"), nullptr);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1, 2}, {1, 1}));
    view.AddFrameSet(MakeFrameSet(2, {1}, {1}));
    view.AddFrameSet(MakeFrameSet(1, {3}, {1}));
    view.AddFrameSet(MakeFrameSet(1, {1}, {1}));
    frameSets[3]->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, 3, 1, 1);   // state 1 with other part flags

    PZFxExport exporter;
    Begin(exporter);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 1), 2);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 2), 3) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 3), 4);
    ASSERT_TRUE(exporter.Close());

    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    const int expected[4] = {1, 2, 1, 3};
    for (int c = 1; c <= 4; ++c)
    {
        PZFxCaseEntry entry;
        ASSERT_TRUE(archive.GetCaseByID(c, &entry));
        EXPECT_EQ(entry.DatabaseID, expected[c - 1]) << "case " << c;
    }
    EXPECT_EQ(archive.GetNumDatabases(), 3);
    // The reused database's parts serve the case of the same geometry again.
    PZFxDatabase database(&archive);
    ASSERT_TRUE(database.Parse(PZString("Database001\\Database.xml")));
    EXPECT_NE(database.GetBlockByID(PZFX_BLOCK_ELEMENTS, 2), nullptr);
    EXPECT_EQ(database.GetBlockByID(PZFX_BLOCK_ELEMENTS, 3), nullptr);
}

// The exported states of every database of the archive read back through the data interface.
class PZFxExportRoundTripTest : public PZFxExportCaseTest
{
protected:
    void Read(int databaseID, PZDataPZFxInterface& reader, PZDatabaseMetaData& meta)
    {
        ASSERT_TRUE(reader.Open(memory, databaseID, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(reader.GetMetaData(meta, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    }
    // Every part of the state's geometry equals the source geometry's part bit for bit.
    void ExpectGeometry(PZDataPZFxInterface& reader, const PZDatabaseMetaData& meta, int stateIndex, int sourceGeometry)
    {
        const PZDataStateInfo& state = *meta.m_apStateInfo[stateIndex];
        PZFEMGeometrySpec spec;
        spec.m_stateID = state.m_iID;
        spec.m_geometryID = state.m_aiGeometryIDs[0];
        auto* read = new PZDataFEMGeometry;
        read->AddRef();
        ASSERT_TRUE(reader.GetGeometry(spec, *read, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
        const PZDataFEMGeometry& source = *geometries[size_t(sourceGeometry - 1)];
        ASSERT_EQ(read->GetNumParts(), source.GetNumParts());
        for (int p = 0; p < source.GetNumParts(); ++p)
        {
            const PZDataFEMPart& a = *read->GetPart(p);
            const PZDataFEMPart& b = *source.GetPart(p);
            EXPECT_EQ(a.GetID(), b.GetID());
            ASSERT_EQ(a.GetNumNodes(), b.GetNumNodes());
            EXPECT_EQ(std::memcmp(a.GetNodes()->GetCoordinates().GetData(), b.GetNodes()->GetCoordinates().GetData(),
                                  size_t(b.GetNumNodes()) * sizeof(PZVector)), 0);
            ASSERT_NE(a.GetNodes()->GetIDs(), nullptr);
            EXPECT_EQ(*a.GetNodes()->GetIDs(), *b.GetNodes()->GetIDs());
            EXPECT_EQ(a.GetElements()->GetConnects(), b.GetElements()->GetConnects());
            EXPECT_EQ(a.GetElements()->GetElementType(0), b.GetElements()->GetElementType(0));
            ASSERT_NE(a.GetElements()->GetUserIDs(), nullptr);
            EXPECT_EQ((*a.GetElements()->GetUserIDs())[0], 50 + b.GetID());
        }
        // The fringe of every part, bit for bit.
        PZFEMResultSpec result;
        result.m_stateID = state.m_iID;
        result.m_resultID = kFringe.first;
        result.m_sectionID = kFringe.second;
        result.SetGeometry(read);
        auto* scalars = new PZDataScalarResult;
        scalars->AddRef();
        EXPECT_TRUE(reader.GetScalar(result, *scalars, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
        for (int p = 0; p < source.GetNumParts(); ++p)
        {
            const PZDataPartScalarResult* values = scalars->GetPartResult(p);
            ASSERT_NE(values, nullptr) << p;
            EXPECT_EQ(values->GetMapping(), int(MAP_NODE));
            ASSERT_EQ(values->GetValues()->GetCount(), source.GetPart(p)->GetNumNodes());
            for (int n = 0; n < values->GetValues()->GetCount(); ++n)
            {
                EXPECT_EQ((*values->GetValues())[n], float(state.m_iID) * 100.0f + float(p) * 10.0f + float(n) / 3.0f);
            }
        }
        PZRefCountClass::Release(scalars);
        PZRefCountClass::Release(read);
    }
};

TEST_F(PZFxExportRoundTripTest, AppendedCaseOfAnotherGeometrySplitsTheSharedRecord)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    withFringe = true;
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1, 2}, {1, 1}));
    view.AddFrameSet(MakeFrameSet(1, {3, 4, 5}, {1, 2, 2}));
    {
        PZFxExport exporter;
        Begin(exporter);
        ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1);
        ASSERT_TRUE(exporter.Close());
    }
    {
        PZFxExport appending;
        appending.GetOptions().PolygonModel = false;
        ASSERT_TRUE(appending.OpenForAppend(memory));
        ASSERT_EQ(appending.AddCase(&view, nullptr, 1), 2) << ~appending.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(appending.Close());
    }
    PZTrovikAPIInstance readerInstance(7);
    PZDataPZFxInterface reader(&readerInstance);
    PZDatabaseMetaData meta;
    Read(1, reader, meta);
    ASSERT_EQ(meta.m_apStateInfo.GetCount(), 5);
    const int sourceGeometry[5] = {1, 1, 1, 2, 2};
    for (int s = 0; s < 5; ++s)
    {
        const PZDataStateInfo& state = *meta.m_apStateInfo[s];
        EXPECT_EQ(state.m_iID, s + 1);
        EXPECT_STREQ(~state.m_sName, ~PZString::FromFormat("State %d", s + 1));
        EXPECT_EQ(state.m_fRefValue, 0.5f * float(s + 1));
        EXPECT_EQ(state.m_refType, 0);
        ExpectGeometry(reader, meta, s, sourceGeometry[s]);
    }
    reader.Close();
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    EXPECT_EQ(archive.GetNumCases(), 2);
    EXPECT_EQ(archive.GetNumDatabases(), 1);
}

class PZFxExportSetsTest : public PZFxExportCaseTest
{
protected:
    // Element sets over (geometry, part, element index) keys; node sets when nodes is set.
    PZDataSet* AddSet(PZDatabase& database, int id, const std::vector<std::array<int, 3>>& items, bool nodes = false)
    {
        auto* set = new PZDataSet;
        set->SetID(id);
        set->SetItemType(nodes ? 1 : PZDataSet::kElements);
        for (const auto& item : items)
        {
            PZPartItemKey key;
            key.partIndex = item[0];
            key.partID = item[1];
            key.itemIndex = item[2];
            key.subItem = 0;
            set->Add(key);
        }
        database.GetSetManager()->AddSet(set);
        auto* info = new PZDataSetInfo;
        info->m_iID = id;
        info->m_sName = PZString::FromFormat("Set %d", id);
        database.GetMetaData()->m_apSetInfo.Add(info);
        return set;
    }
};

TEST_F(PZFxExportSetsTest, VisibleElementSetsByListPosition)
{
    PZDatabase* database = AddDatabase(1, "model.pzf");
    ASSERT_NE(database, nullptr);
    AddSet(*database, 7, {{1, 10, 0}});                // hidden: a gap in the block IDs
    AddSet(*database, 8, {{1, 10, 0}, {1, 11, 0}});    // two parts: two groups
    AddSet(*database, 9, {{1, 10, 0}}, true);          // a node set: never written
    PZView view(1);
    PZFrameSet* frameSet = MakeFrameSet(1, {1}, {1});
    PZIntArray visible;
    for (int id : {8, 9})
    {
        visible.AddGrow(id);
    }
    frameSet->GetFrameGenerator()->SetVisibleSetIDs(visible);
    view.AddFrameSet(frameSet);
    PZFxExport exporter;
    Begin(exporter);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 2) << "the same frame set again reuses its database";
    ASSERT_TRUE(exporter.Close());

    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZFxDatabase written(&archive);
    ASSERT_TRUE(written.Parse(PZString("Database001\\Database.xml")));
    EXPECT_EQ(written.GetBlockByID(PZFX_BLOCK_SET, 1), nullptr);
    EXPECT_EQ(written.GetBlockByID(PZFX_BLOCK_SET, 3), nullptr);
    auto* block = dynamic_cast<PZFxSetBlock*>(written.GetBlockByID(PZFX_BLOCK_SET, 2));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetSetID(), 8);
    EXPECT_STREQ(~block->GetName(), "Set 8");
    ASSERT_EQ(block->GetNumItemGroups(), 2);
    EXPECT_EQ(block->GetItemGroup(0)->BlockID, 1);
    EXPECT_EQ(block->GetItemGroup(1)->BlockID, 2);
    EXPECT_EQ(block->GetTotalNumItems(), 2);
    // The second case's sets follow the largest set-block ID the database holds.
    auto* again = dynamic_cast<PZFxSetBlock*>(written.GetBlockByID(PZFX_BLOCK_SET, 4));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->ReadBlock());
    EXPECT_EQ(again->GetSetID(), 8);
    ASSERT_TRUE(archive.Close());

    // Read back through the data interface: the set's items in the parts they name.
    PZTrovikAPIInstance readerInstance(7);
    PZDataPZFxInterface reader(&readerInstance);
    ASSERT_TRUE(reader.Open(memory, 1, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_GE(meta.m_apSetInfo.GetCount(), 1);
    EXPECT_EQ(meta.m_apSetInfo[0]->m_iID, 8);
    EXPECT_STREQ(~meta.m_apSetInfo[0]->m_sName, "Set 8");
}

TEST_F(PZFxExportSetsTest, SetOverAPartNotExportedIsAnError)
{
    PZDatabase* database = AddDatabase(1, "model.pzf");
    ASSERT_NE(database, nullptr);
    AddSet(*database, 8, {{2, 10, 0}});   // geometry 2 is not in the exported states
    PZView view(1);
    PZFrameSet* frameSet = MakeFrameSet(1, {1}, {1});
    frameSet->GetFrameGenerator()->SetVisibleSetID(8);
    view.AddFrameSet(frameSet);
    PZFxExport exporter;
    Begin(exporter);
    EXPECT_EQ(exporter.AddCase(&view, nullptr, 0), -1);
    EXPECT_EQ(Code(exporter), 1007);
}

// Plots over the view: (visible, number of curves).
void AddPlots(PZView& view, const std::vector<std::pair<bool, int>>& plots)
{
    for (const auto& [visible, curves] : plots)
    {
        auto* plot = new PZPlot;
        plot->SetVisible(visible);
        for (int c = 0; c < curves; ++c)
        {
            auto* curve = new PZPlotCurve;
            PZFloatArray x, y;
            for (int k = 0; k < 3; ++k)
            {
                x.AddGrow(float(k));
                y.AddGrow(float(c * 10 + k));
            }
            EXPECT_TRUE(curve->SetValues(x, y));
            plot->AddCurve(curve);
        }
        view.AddPlot(plot);
    }
}

TEST_F(PZFxExportCaseTest, PlotOnlyViewWritesAPlotDatabase)
{
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(0, {1}, {1}));
    AddPlots(view, {{true, 3}, {false, 4}, {true, 2}});
    PZFxExport exporter;
    Begin(exporter);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_TRUE(exporter.Close());
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZFxDatabaseEntry entry;
    ASSERT_TRUE(archive.GetDatabaseByID(1, &entry));
    EXPECT_STREQ(~entry.Name, "PlotDB1");
    PZFxDatabase written(&archive);
    ASSERT_TRUE(written.Parse(entry.XmlPath));
    EXPECT_EQ(written.GetNumBlocks(PZFX_BLOCK_PLOT_2D), 5) << "3 + 2 curves, the hidden plot none";
    auto* fifth = dynamic_cast<PZFx2DPlotDataBlock*>(written.GetBlockByID(PZFX_BLOCK_PLOT_2D, 5));
    ASSERT_NE(fifth, nullptr);
    ASSERT_TRUE(fifth->ReadBlock());
    ASSERT_EQ(fifth->GetNumVariables(), 2);
    EXPECT_STREQ(~fifth->GetVariable(0)->Name, "X Values");
    EXPECT_STREQ(~fifth->GetVariable(1)->Name, "Y Values");
    EXPECT_EQ(fifth->GetVariable(1)->values[2], 12.0f);
}

// The rewriting of the case properties on a collection made by hand.
class PZFxExportPropertiesTest : public PZFxExportCaseTest
{
protected:
    PZPropertyGroupAPI* Add(int classType, const std::vector<int>& contexts = {})
    {
        PZPropertyGroupAPI* group = collection.AddCreateGroup(-1, classType);
        group->SetNumContexts(int(contexts.size()));
        for (size_t k = 0; k < contexts.size(); ++k)
        {
            group->SetContext(int(k), contexts[k]);
        }
        return group;
    }
    std::vector<int> ClassTypes() const
    {
        std::vector<int> types;
        for (int g = 0; g < collection.GetNumGroups(); ++g)
            types.push_back(collection.GetGroup(g)->GetClassType());
        return types;
    }
    PZPropertyGroupAPI collection;
};

TEST_F(PZFxExportPropertiesTest, GroupsRewrittenPerClass)
{
    PZPropertyGroupAPI* generator = Add(PZ_CT_FRAME_GENERATOR_SETTINGS);
    generator->SetInt(PZ_PI_FG_FEM_MODEL_IDS, 7);
    generator->SetInt(PZ_PI_FG_VISIBLE_SET_IDS, 3);
    PZPropertyGroupAPI* attributes = Add(PZ_CT_PART_ATTRIBUTES, {10, 1, 5});
    PZPropertyGroupAPI* settings = Add(PZ_CT_VIEW_SETTINGS);
    settings->SetBool(PZ_PB_VS_LO_LOGO_SHOW, true);   // shown, but no image
    settings->SetInt(PZ_PI_VS_LO_LOGO_POSITION, 2);
    settings->SetInt(PZ_PS_VS_VIEW_TITLE, 1);
    PZPropertyGroupAPI* cube = Add(PZ_CT_NAVIGATION_CUBE);
    cube->SetPointer(PZ_PG_NC_POS_X_IMAGE, nullptr);
    Add(PZ_CT_EMBEDDED_2D_PLOT);
    std::vector<PZPropertyGroupAPI*> curves;
    for (int c = 0; c < 3; ++c)
    {
        curves.push_back(Add(PZ_CT_EMBEDDED_2D_PLOT_CURVE));
    }
    Add(PZ_CT_COLOR_LEGEND_LEVEL, {0, 2, 3, 0});
    Add(PZ_CT_COLOR_LEGEND_LEVEL, {0, 1, 3, 0});
    PZPropertyGroupAPI* vectors = Add(PZ_CT_VECTOR_SETTINGS, {0, 4, 0});
    vectors->SetBool(PZ_PB_VA_AUTO_SCALE, true);
    vectors->SetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR, 2.5f);

    PZFxExport exporter;
    Begin(exporter);
    exporter.GetOptions().PolygonModel = true;
    PZFxXmlDocument document(true);
    PZXmlElement* root = document.CreateRootElement("Case", 1);
    PZIntArray none;
    ASSERT_TRUE(exporter.ModifyProperiesForExport(collection, nullptr, nullptr, root, PZString("Case001"), none, none, 5));
    EXPECT_EQ(generator->GetInt(PZ_PI_FG_FEM_MODEL_IDS, -1), 1);
    EXPECT_EQ(generator->FindProperty(PZ_PI_FG_VISIBLE_SET_IDS), nullptr) << "the display model shows no sets";
    EXPECT_EQ(generator->GetInt(PZ_PI_FG_SET_MODE, -1), 0);
    EXPECT_EQ(attributes->GetContext(2), 1);
    EXPECT_FALSE(vectors->GetBool(PZ_PB_VA_AUTO_SCALE, true)) << "automatic scaling frozen";
    EXPECT_EQ(vectors->GetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR, 0.0f), 2.5f) << "no drawing settings to take it from";
    EXPECT_EQ(settings->FindProperty(PZ_PB_VS_LO_LOGO_SHOW), nullptr);
    EXPECT_EQ(settings->FindProperty(PZ_PI_VS_LO_LOGO_POSITION), nullptr);
    EXPECT_NE(settings->FindProperty(PZ_PS_VS_VIEW_TITLE), nullptr);
    EXPECT_EQ(root->FirstChildElement("Logo"), nullptr) << "no image, no logo";
    EXPECT_STREQ(~cube->GetString(PZ_PG_NC_POS_X_IMAGE, PZString("?")), "");
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(curves[size_t(c)]->GetInt(PZ_PI_EC_2DPLOT_BLOCK_ID, -1), 5 + c);
        EXPECT_EQ(curves[size_t(c)]->GetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y, -1), 1);
    }
    const std::vector<int> kept = {PZ_CT_FRAME_GENERATOR_SETTINGS, PZ_CT_PART_ATTRIBUTES, PZ_CT_VIEW_SETTINGS,
                                   PZ_CT_NAVIGATION_CUBE, PZ_CT_EMBEDDED_2D_PLOT, PZ_CT_EMBEDDED_2D_PLOT_CURVE,
                                   PZ_CT_EMBEDDED_2D_PLOT_CURVE, PZ_CT_EMBEDDED_2D_PLOT_CURVE,
                                   PZ_CT_COLOR_LEGEND_LEVEL, PZ_CT_VECTOR_SETTINGS};
    EXPECT_EQ(ClassTypes(), kept) << "level groups of context 2 dropped";

    exporter.GetOptions().Export2DPlots = false;
    ASSERT_TRUE(exporter.ModifyProperiesForExport(collection, nullptr, nullptr, root, PZString("Case001"), none, none, 5));
    const std::vector<int> withoutPlots = ClassTypes();
    EXPECT_EQ(std::count(withoutPlots.begin(), withoutPlots.end(), int(PZ_CT_EMBEDDED_2D_PLOT_CURVE)), 0);
    EXPECT_EQ(std::count(withoutPlots.begin(), withoutPlots.end(), int(PZ_CT_EMBEDDED_2D_PLOT)), 0);
}

TEST_F(PZFxExportCaseTest, UpdateCasePropertiesRewritesAnExistingCase)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1}, {1}));
    PZFxExport exporter;
    Begin(exporter);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1);
    EXPECT_TRUE(exporter.UpdateCaseProperties(1, &view, 0)) << ~exporter.GetErrorRecord()->GetText(true);
    EXPECT_FALSE(exporter.UpdateCaseProperties(2, &view, 0));
    EXPECT_EQ(Code(exporter), 1007);
    ASSERT_TRUE(exporter.Close());
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZPropertyGroupAPI read;
    EXPECT_TRUE(archive.ReadDataProperties(PZString("Case001\\Properties.xml"), &read));
    EXPECT_EQ(archive.GetNumCases(), 1);
}

TEST_F(PZFxExportCaseTest, DamagedAppendedArchivesGiveErrors)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1}, {1}));
    {
        PZFxExport exporter;
        Begin(exporter);
        ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1);
        // A table-of-contents entry at the end of the int range.
        PZFxDatabase database(exporter.GetArchive());
        ASSERT_TRUE(database.Parse(PZString("Database001\\Database.xml")));
        PZFxNodeBlock nodes(&database, 2147483647);
        ASSERT_TRUE(nodes.WriteBlock());
        ASSERT_TRUE(database.WriteTOC());
        ASSERT_TRUE(exporter.Close());
    }
    PZFxExport appending;
    appending.GetOptions().PolygonModel = false;
    ASSERT_TRUE(appending.OpenForAppend(memory));
    EXPECT_EQ(appending.AddCase(&view, nullptr, 0), -1) << "no block ID left, no wrap";
    EXPECT_EQ(Code(appending), 1007);
    ASSERT_TRUE(appending.Close());

    // A damaged geometry block of the reusable database.
    PZFxExport damaging;
    ASSERT_TRUE(damaging.OpenForAppend(memory));
    ASSERT_TRUE(damaging.GetArchive()->WriteDataString(PZString("Database001\\Geometry_1.xml"), PZString("<Geo")));
    damaging.GetOptions().PolygonModel = false;
    EXPECT_EQ(damaging.AddCase(&view, nullptr, 0), -1);
    EXPECT_NE(damaging.GetErrorRecord(), nullptr);
    ASSERT_TRUE(damaging.Close());
}

}   // namespace

namespace
{

TEST_F(PZFxExportCaseTest, ItemBlocksForEveryFrameOfAModeShape)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZFrameSet* frameSet = MakeFrameSet(1, {1, 1, 1}, {1, 1, 1});
    frameSet->GetFrameGenerator()->SetNumModeShapeFrames(3);
    ASSERT_GE(frameSet->GetCutPlaneManager()->Add(4, false), 0);
    ASSERT_GE(frameSet->GetIsoSurfaceManager()->Add(6, false), 0);
    ASSERT_NE(frameSet->GetParticleTraceManager(), nullptr);
    ASSERT_GE(frameSet->GetParticleTraceManager()->Add(2, false), 0);
    PZFxExport exporter;
    Begin(exporter);
    {
        PZFxDatabase database(exporter.GetArchive());
        ASSERT_TRUE(database.Create(PZString("Model"), 1, PZString("model.pzf")));
        ASSERT_TRUE(exporter.ExportPrecomputedItems(&database, frameSet, 9)) << ~exporter.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(database.WriteTOC());
    }
    ASSERT_TRUE(exporter.Close());
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZFxDatabase written(&archive);
    ASSERT_TRUE(written.Parse(PZString("Database001\\Database.xml")));
    struct Expected
    {
        int blockID, type, itemID;
    };
    for (const Expected& e : {Expected{1, 0, 4}, Expected{2, 1, 6}})
    {
        auto* block = dynamic_cast<PZFxPrecomputedItemBlock*>(written.GetBlockByID(PZFX_BLOCK_PRECOMPUTED_ITEM, e.blockID));
        ASSERT_NE(block, nullptr) << e.blockID;
        ASSERT_TRUE(block->ReadBlock());
        EXPECT_EQ(block->GetItemType(), e.type);
        EXPECT_EQ(block->GetItemID(), e.itemID);
        EXPECT_EQ(block->GetCaseID(), 9);
        ASSERT_EQ(block->GetNumStates(), 3) << "every frame of the mode shape";
        EXPECT_EQ(block->GetState(2)->ID, 1);
        EXPECT_TRUE(block->GetState(0)->parts.empty()) << "no parts cut";
    }
    // A trace without positions still has its (empty) position block in every frame.
    auto* trace = dynamic_cast<PZFxPrecomputedItemBlock*>(written.GetBlockByID(PZFX_BLOCK_PRECOMPUTED_ITEM, 3));
    ASSERT_NE(trace, nullptr);
    ASSERT_TRUE(trace->ReadBlock());
    EXPECT_EQ(trace->GetItemType(), 3);
    ASSERT_EQ(trace->GetNumStates(), 3);
    for (int s = 0; s < 3; ++s)
    {
        const int nodesID = trace->GetState(s)->PositionNodeBlockID;
        auto* positions = dynamic_cast<PZFxNodeBlock*>(written.GetBlockByID(PZFX_BLOCK_NODES, nodesID));
        ASSERT_NE(positions, nullptr) << nodesID;
        ASSERT_TRUE(positions->ReadBlock());
        EXPECT_EQ(positions->GetNumNodes(), 0);
    }
}

}   // namespace

namespace
{

TEST_F(PZFxExportCaseTest, CutSurfaceGroupsEndWithBlockIDs)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    PZFrameSet* frameSet = MakeFrameSet(1, {1}, {1});
    const int cut = frameSet->GetCutSurfaceManager()->Add(3, false);
    ASSERT_GE(cut, 0);
    PZMatrix4 placed;
    placed.SetIdentity();
    placed.m[12] = 4.0f;
    placed.m[0] = 2.0f;
    frameSet->GetCutSurfaceManager()->GetCutSurface(cut)->SetTransformation(placed);
    view.AddFrameSet(frameSet);
    PZFxExport exporter;
    Begin(exporter);
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_TRUE(exporter.Close());
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZPropertyGroupAPI read;
    ASSERT_TRUE(archive.ReadDataProperties(PZString("Case001\\Properties.xml"), &read));
    int found = 0;
    for (int g = 0; g < read.GetNumGroups(); ++g)
    {
        const PZPropertyGroup* group = static_cast<const PZPropertyGroup&>(read).GetGroup(g);
        if (!group || group->GetClassType() != PZ_CT_CUT_SURFACE)
            continue;
        ++found;
        // Parts 1 and 2 hold node blocks 1 and 2: the cut surface's blocks follow.
        EXPECT_EQ(group->GetInt(PZ_PP_CU_PART_IFS_PTR, -1), 3);
        EXPECT_EQ(group->GetInt(PZ_PN_CU_NODES_PTR, -1), 3);
        const PZPropertyValue* matrix = group->FindProperty(PZ_PM_CU_TRANSFORMATION_MATRIX);
        ASSERT_NE(matrix, nullptr);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(matrix->GetMatrix().m[i], placed.m[i]) << i;
    }
    EXPECT_EQ(found, 1);
}

}   // namespace

namespace
{

// A texture of a PZF, read into the image manager by the PZF interface and used by both parts,
// travels as one archive entry per image that the PZFx interface reads back into its own image
// manager: pixel for pixel in the raw form, at its size as JPEG.
TEST_F(PZFxExportRoundTripTest, PartTexturesTravelAsOneEntryAndReadBack)
{
    constexpr int kWidth = 3, kHeight = 2;
    const PZString sourceName("D:\\maps\\steel \"plate\".v2.bmp");
    const std::string pzf = Path("textured.pzf");
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(pzf.c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        PZFNodeBlock nodes(&writer, 1);
        nodes.Allocate(1, false);
        nodes.AddNode(0, 0, 0);
        ASSERT_TRUE(nodes.WriteBlock());
        PZFTextureBlock texture(&writer, 1);
        texture.SetName(sourceName);
        texture.SetCategory(0);
        texture.SetSize(kWidth, kHeight);
        PZUbyteArray pixels;
        ASSERT_TRUE(pixels.Alloc(kWidth * kHeight * 3, -1, true));
        for (int i = 0; i < pixels.GetCount(); ++i)
            pixels[i] = PZubyte(7 + 40 * i);
        texture.SetPixels(pixels);
        ASSERT_TRUE(texture.WriteBlock());
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    PZDataPZFInterface source(instance);
    PZStringArray names;
    names.AddGrow(PZString(pzf.c_str()));
    ASSERT_TRUE(source.Open(names, nullptr)) << ~source.GetErrorRecord()->GetText(true);
    ASSERT_TRUE(source.LoadTexturesIntoImageManager());
    const PZRGBImage* image = instance->GetDataManager()->GetImageManager()->GetImageByName(sourceName);
    ASSERT_NE(image, nullptr);

    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    PZFrameSet* frameSet = MakeFrameSet(1, {1}, {1});
    view.AddFrameSet(frameSet);
    PZPropertyValue texture(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME);
    ASSERT_TRUE(texture.SetString(sourceName));
    for (int a = 0; a < 2; ++a)
        ASSERT_TRUE(frameSet->GetPartAttributes(a)->ApplyProperty(texture));

    for (const bool raw : {true, false})
    {
        SCOPED_TRACE(raw ? "raw" : "jpeg");
        PZRefCountClass::Release(memory);
        memory = new PZZipMemFile;
        memory->AddRef();
        PZFxExport exporter;
        Begin(exporter);
        exporter.GetOptions().RawTextureImages = raw;
        ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(exporter.Close());

        const std::string entry = "Case001\\Textures\\IMG_" + std::to_string(image->GetID()) + "_steel plate.v2" +
                                  (raw ? ".raw" : ".jpg");
        const std::vector<std::string> entries = Entries();
        EXPECT_EQ(std::count(entries.begin(), entries.end(), entry), 1);
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& name) { return name.find("\\Textures\\IMG_") != std::string::npos; }),
                  1)
            << "two parts, one image";

        std::unique_ptr<PZTrovikAPIInstance> readerInstance(MakeOwnInstance());
        ASSERT_NE(readerInstance, nullptr);
        PZDataPZFxInterface reader(readerInstance.get());
        ASSERT_TRUE(reader.Open(memory, 1, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
        auto* properties = new PZPropertyGroupAPI;
        properties->AddRef();
        ASSERT_TRUE(reader.GetCaseProperties(*properties, 1)) << ~reader.GetErrorRecord()->GetText(true);
        int named = 0;
        for (int g = 0; g < properties->GetNumGroups(); ++g)
        {
            const PZPropertyGroupAPI* group = properties->GetGroup(g);
            if (group && group->GetClassType() == PZ_CT_PART_ATTRIBUTES &&
                std::string(~group->GetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString(""))) == entry)
                ++named;
        }
        PZRefCountClass::Release(properties);
        EXPECT_EQ(named, 2) << "both parts name the entry";
        const PZRGBImage* read = readerInstance->GetDataManager()->GetImageManager()->GetImageByName(PZString(entry.c_str()));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetSize(), image->GetSize());
        if (raw)
        {
            ASSERT_EQ(read->GetBytesPerPixel(), 3);
            EXPECT_EQ(std::memcmp(read->GetData(), image->GetData(), size_t(kWidth * kHeight * 3)), 0);
        }
        reader.Close();
    }
}

}   // namespace

namespace
{

class WarningRecorder : public PZInfoHandler
{
public:
    std::vector<std::string> warnings;
    void Output(int kind, const PZString& text) override
    {
        if (kind == kWarning)
            warnings.push_back(~text);
    }
};

// A part whose texture image the image manager does not hold (it has no entry to name) goes
// untextured with a warning, so the written case still opens; a held texture is kept.
TEST_F(PZFxExportRoundTripTest, TextureOutsideTheImageManagerIsDroppedWithAWarning)
{
    auto* recorder = new WarningRecorder;
    recorder->SetEnabled(true);
    instance->SetInfoHandler(recorder);
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    PZFrameSet* frameSet = MakeFrameSet(1, {1}, {1});
    view.AddFrameSet(frameSet);
    auto* stray = new PZRGBImage;
    stray->AddRef();
    stray->SetName(PZString("C:\\maps\\gone.bmp"));
    ASSERT_TRUE(stray->Alloc(2, 2, true));
    ASSERT_TRUE(frameSet->GetPartAttributes(0)->SetTextureImage(stray));
    PZRefCountClass::Release(stray);

    PZFxExport exporter;
    Begin(exporter);
    exporter.GetOptions().RawTextureImages = true;
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_TRUE(exporter.Close());
    EXPECT_EQ(recorder->warnings.size(), 1u);
    if (!recorder->warnings.empty())
    {
        EXPECT_NE(recorder->warnings[0].find("gone.bmp"), std::string::npos) << recorder->warnings[0];
    }

    std::unique_ptr<PZTrovikAPIInstance> readerInstance(MakeOwnInstance());
    ASSERT_NE(readerInstance, nullptr);
    PZDataPZFxInterface reader(readerInstance.get());
    ASSERT_TRUE(reader.Open(memory, 1, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    auto* properties = new PZPropertyGroupAPI;
    properties->AddRef();
    ASSERT_TRUE(reader.GetCaseProperties(*properties, 1)) << ~reader.GetErrorRecord()->GetText(true);
    int parts = 0;
    for (int g = 0; g < properties->GetNumGroups(); ++g)
    {
        const PZPropertyGroupAPI* group = properties->GetGroup(g);
        if (!group || group->GetClassType() != PZ_CT_PART_ATTRIBUTES)
            continue;
        ++parts;
        EXPECT_EQ(std::string(~group->GetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString(""))), "");
    }
    PZRefCountClass::Release(properties);
    EXPECT_GT(parts, 0);
    EXPECT_EQ(readerInstance->GetDataManager()->GetImageManager()->GetNumImages(), 0);
    reader.Close();
}

}   // namespace

namespace
{

// Two held images that have come to share one name, each texturing a part: each part names
// the entry of its own image (the entries are written by the images' IDs).
TEST_F(PZFxExportRoundTripTest, TexturesOfOneNameNameTheirOwnEntries)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZView view(1);
    PZFrameSet* frameSet = MakeFrameSet(1, {1}, {1});
    view.AddFrameSet(frameSet);
    PZDataImageManager* images = instance->GetDataManager()->GetImageManager();
    std::vector<std::string> expected;
    for (const char* name : {"plate.bmp", "other.bmp"})
    {
        auto* image = new PZRGBImage;
        image->AddRef();
        image->SetName(PZString(name));
        ASSERT_TRUE(image->Alloc(2, 2, true));
        ASSERT_GE(images->AddImage(image), 0);
        // The second takes the first's name once both are held.
        image->SetName(PZString("plate.bmp"));
        // The records of parts 1 and 2 of FEM model 0, as the frame set keeps them.
        PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(int(expected.size()));
        attributes->SetIDs(int(expected.size()) + 1, 0);
        ASSERT_TRUE(attributes->SetTextureImage(image));
        expected.push_back("Case001\\Textures\\IMG_" + std::to_string(image->GetID()) + "_plate.raw");
        PZRefCountClass::Release(image);
    }
    ASSERT_NE(expected[0], expected[1]);

    PZFxExport exporter;
    Begin(exporter);
    exporter.GetOptions().RawTextureImages = true;
    ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
    ASSERT_TRUE(exporter.Close());
    const std::vector<std::string> entries = Entries();
    for (const std::string& entry : expected)
        EXPECT_TRUE(Has(entries, entry)) << entry;

    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(memory, 1));
    PZPropertyGroupAPI read;
    ASSERT_TRUE(archive.ReadDataProperties(PZString("Case001\\Properties.xml"), &read));
    std::vector<std::string> named;
    for (int g = 0; g < read.GetNumGroups(); ++g)
    {
        const PZPropertyGroupAPI* group = read.GetGroup(g);
        if (group && group->GetClassType() == PZ_CT_PART_ATTRIBUTES)
            named.emplace_back(~group->GetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString("")));
    }
    std::sort(named.begin(), named.end());
    named.erase(std::remove(named.begin(), named.end(), std::string()), named.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(named, expected);
}

}   // namespace

namespace
{

// Beam cross sections, an empty slot among them, come back as they were written: the same slots,
// the same shape, centre and dimensions, and every element's slot and direction.
TEST_F(PZFxExportRoundTripTest, CrossSectionsReadBackAsWritten)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    PZDataFEMElements* elements = geometries[0]->GetPart(0)->GetElements();
    ASSERT_EQ(elements->GetNumElements(), 2);
    auto* manager = new PZElementExpansionManager(1);
    ASSERT_TRUE(manager->SetNumItems(2, true));
    PZFloatArray values;
    for (float v : {0.25f, -0.5f, 0.125f, 0.0625f})   // centre (y, z), outer diameter, wall
        values.AddGrow(v);
    PZBeamCrossSection* pipe = PZBeamCrossSection::Create(1, values);
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(manager->AddExpansion(pipe), 0);
    ASSERT_EQ(manager->AddExpansion(nullptr), 1);
    for (int e = 0; e < 2; ++e)
    {
        manager->SetExpansionIndex(e, e);
        manager->SetDirection(e, PZVector(0, float(e), 1));
        manager->SetEccentricity(e, 0, PZVector(0.5f * float(e), 0, 0));
    }
    elements->SetElementExpansionManager(manager);

    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1}, {1}));
    {
        PZFxExport exporter;
        Begin(exporter);
        exporter.GetOptions().ExportElementExpansions = true;
        ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(exporter.Close());
    }
    std::unique_ptr<PZTrovikAPIInstance> readerInstance(MakeOwnInstance());
    PZDataPZFxInterface reader(readerInstance.get());
    PZDatabaseMetaData meta;
    Read(1, reader, meta);
    PZFEMGeometrySpec spec;
    spec.m_stateID = meta.m_apStateInfo[0]->m_iID;
    spec.m_geometryID = meta.m_apStateInfo[0]->m_aiGeometryIDs[0];
    auto* read = new PZDataFEMGeometry;
    read->AddRef();
    ASSERT_TRUE(reader.GetGeometry(spec, *read, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    const PZElementExpansionManager* back = read->GetPart(0)->GetElements()->GetElementExpansionManager();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetNumExpansions(true), 2);
    EXPECT_EQ(back->GetExpansionAt(1), nullptr) << "the empty slot stays empty";
    auto* section = dynamic_cast<const PZBeamCrossSection*>(back->GetExpansionAt(0));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetTypeCode(), 1);
    EXPECT_FLOAT_EQ(section->GetOffsetY(), 0.25f);
    EXPECT_FLOAT_EQ(section->GetOffsetZ(), -0.5f);
    const PZFloatArray dimensions = section->GetParameters();
    ASSERT_EQ(dimensions.GetCount(), 2);
    EXPECT_FLOAT_EQ(dimensions[0], 0.125f);
    EXPECT_FLOAT_EQ(dimensions[1], 0.0625f);
    ASSERT_EQ(back->GetNumItems(), 2);
    for (int e = 0; e < 2; ++e)
    {
        EXPECT_EQ(const_cast<PZElementExpansionManager*>(back)->GetExpansionIndices()[e], e);
        EXPECT_EQ(back->GetDirection(e)->y, float(e));
        EXPECT_EQ(back->GetEccentricity(e, 0)->x, 0.5f * float(e));
    }
    PZRefCountClass::Release(read);
    reader.Close();
}

}   // namespace

namespace
{

// A state whose geometry lists other parts, in another order, reads back with its own parts.
TEST_F(PZFxExportRoundTripTest, StatesWhoseGeometriesListOtherPartsReadBack)
{
    ASSERT_NE(AddDatabase(1, "model.pzf"), nullptr);
    withFringe = true;
    auto* other = new PZDataFEMGeometry;
    other->AddRef();
    other->SetID(3);
    for (int p : {11, 10, 12})
        other->AddPart(MakePart(p, 1));
    geometries.push_back(other);
    PZView view(1);
    view.AddFrameSet(MakeFrameSet(1, {1, 2}, {1, 3}));
    {
        PZFxExport exporter;
        Begin(exporter);
        ASSERT_EQ(exporter.AddCase(&view, nullptr, 0), 1) << ~exporter.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(exporter.Close());
    }
    std::unique_ptr<PZTrovikAPIInstance> readerInstance(MakeOwnInstance());
    PZDataPZFxInterface reader(readerInstance.get());
    PZDatabaseMetaData meta;
    Read(1, reader, meta);
    ASSERT_EQ(meta.m_apStateInfo.GetCount(), 2);
    ASSERT_EQ(meta.m_apFEMGeometryInfo.GetCount(), 2);
    const std::vector<std::vector<int>> parts = {{10, 11}, {11, 10, 12}};
    for (int g = 0; g < 2; ++g)
    {
        const PZDataFEMGeometryInfo& info = *meta.m_apFEMGeometryInfo[g];
        std::vector<int> ids;
        for (int p = 0; p < info.m_apPartInfo.GetCount(); ++p)
            ids.push_back(info.m_apPartInfo[p]->m_iID);
        EXPECT_EQ(ids, parts[size_t(g)]) << "geometry " << g;
    }
    ExpectGeometry(reader, meta, 0, 1);
    ExpectGeometry(reader, meta, 1, 3);
    reader.Close();
}

}   // namespace
