// The PZFx exporter: its archive operations and the queries its writers share.
#include "tests/pzfx/pzfx_database_support.h"

#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataMetaData.h"
#include "API/display/PZOPart.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/pzfx/PZOPZFxAccess.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

class PZFxExportTest : public ZipTest
{
protected:
    // The entry names of a finished archive file.
    static std::vector<std::string> Entries(const std::string& path)
    {
        std::vector<std::string> names;
        PZFxAccess archive;
        if (!archive.Open(PZString(path.c_str()), 1))
            return names;
        for (int i = 0; i < archive.GetNumEntries(); ++i)
            names.emplace_back(~archive.GetEntryName(i));
        return names;
    }
};

TEST_F(PZFxExportTest, CreateWritesTheMainDocumentAlone)
{
    const std::string path = Path("new.pzfx");
    PZFxExport exporter;
    exporter.GetOptions().ExportApplication = PZString("Yarro 1.0");
    ASSERT_TRUE(exporter.Create(PZString(path.c_str())));
    ASSERT_TRUE(exporter.Close());

    EXPECT_EQ(Entries(path), std::vector<std::string>{"PZF.xml"});
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(path.c_str()), 1));
    PZString application;
    ASSERT_TRUE(archive.GetVendorAppName(application));
    EXPECT_STREQ(~application, "Yarro 1.0");
    PZDateTime date;
    ASSERT_TRUE(archive.GetExportDate(&date));
    EXPECT_GE(date.year, 2000);
    EXPECT_EQ(archive.GetNumDatabases(), 0);
    EXPECT_EQ(archive.GetNumCases(), 0);
}

TEST_F(PZFxExportTest, AppendWritesNoMainDocument)
{
    const std::string path = Path("appended.pzfx");
    {
        PZFxExport first;
        ASSERT_TRUE(first.Create(PZString(path.c_str())));
        ASSERT_TRUE(first.Close());
    }
    PZFxExport exporter;
    ASSERT_TRUE(exporter.OpenForAppend(PZString(path.c_str())));
    ASSERT_TRUE(exporter.CanReadMainDocument());
    ASSERT_TRUE(exporter.Close());
    EXPECT_EQ(Entries(path), std::vector<std::string>{"PZF.xml"});

    PZFxExport missing;
    EXPECT_FALSE(missing.OpenForAppend(PZString(Path("absent.pzfx").c_str())));
    EXPECT_EQ(Code(missing), 1255);
}

TEST_F(PZFxExportTest, CreateWhileOpenClosesTheFirstArchive)
{
    const std::string first = Path("first.pzfx");
    const std::string second = Path("second.pzfx");
    PZFxExport exporter;
    ASSERT_TRUE(exporter.Create(PZString(first.c_str())));
    ASSERT_TRUE(exporter.Create(PZString(second.c_str())));
    ASSERT_TRUE(exporter.Close());
    EXPECT_TRUE(PZFxAccess::IsPZFxFile(PZString(first.c_str())));
    EXPECT_TRUE(PZFxAccess::IsPZFxFile(PZString(second.c_str())));
    EXPECT_TRUE(exporter.Close()) << "closing twice finds nothing to close";
}

TEST_F(PZFxExportTest, FailedWritesNameTheCauseAndKeepWhatStood)
{
    PZFxExport exporter;
    EXPECT_FALSE(exporter.Create(PZString(Path("no-folder/x.pzfx").c_str())));
    ASSERT_NE(exporter.GetErrorRecord(), nullptr);
    EXPECT_STREQ(~exporter.GetErrorRecord()->GetFunctionName(), "PZFxExport::Create()");
    EXPECT_NE(exporter.GetErrorRecord()->GetCause(), nullptr);

    // A target that cannot be replaced: the close fails, and what stood there stays.
    const std::string path = Path("kept.pzfx");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    std::ofstream(path + "/inside") << "old\n";
    PZFxExport replacing;
    EXPECT_FALSE(replacing.Create(PZString(path.c_str())) && replacing.Close());
    std::ifstream in(path + "/inside");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "old\n");
}

TEST_F(PZFxExportTest, PasswordReachesOnlyTheArchive)
{
    const std::string path = Path("locked.pzfx");
    PZFxExport exporter;
    exporter.GetOptions().UsePassword = true;
    exporter.GetOptions().Password = PZString("s3cret-word");
    ASSERT_TRUE(exporter.Create(PZString(path.c_str())));
    ASSERT_TRUE(exporter.Close());

    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(path.c_str()), 1));
    EXPECT_TRUE(archive.IsEncrypted());

    PZFxExport failing;
    failing.GetOptions().UsePassword = true;
    failing.GetOptions().Password = PZString("s3cret-word");
    EXPECT_FALSE(failing.OpenForAppend(PZString(Path("absent.pzfx").c_str())));
    ASSERT_NE(failing.GetErrorRecord(), nullptr);
    EXPECT_EQ(std::string(~failing.GetErrorRecord()->GetText(true)).find("s3cret"), std::string::npos);
}

TEST(PZFxExportQueries, ElementTypeForPolygon)
{
    const std::pair<int, int> cases[] = {{1, 17}, {2, 0}, {3, 2}, {4, 4}, {5, 20}, {6, 3}, {7, 20}, {8, 5}, {0, 20}, {9, 20}};
    for (const auto& [nodes, type] : cases)
    {
        EXPECT_EQ(PZFxExport::GetElementTypeForPolygon(nodes), type) << nodes << " nodes";
    }
}

struct FrameSetHolder
{
    FrameSetHolder() : frameSet(new PZFrameSet) { frameSet->AddRef(); }
    ~FrameSetHolder() { PZRefCountClass::Release(frameSet); }
    PZFrameSet* frameSet;
};

TEST(PZFxExportQueries, ExportFramesCountOneForAModeShape)
{
    FrameSetHolder held;
    ASSERT_TRUE(held.frameSet->SetNumFrames(5));
    PZFxExport exporter;
    EXPECT_EQ(exporter.GetNumExportFrames(held.frameSet), 5);
    held.frameSet->GetFrameGenerator()->SetNumModeShapeFrames(12);
    EXPECT_EQ(exporter.GetNumExportFrames(held.frameSet), 1);
}

TEST(PZFxExportQueries, OutlineTest)
{
    struct Case
    {
        bool polygonModel, allowOutline;
        int parts, drawStyle;
        bool outline;
    };
    const Case cases[] = {
        {true, true, 0, 0, true},    // no part-attribute records pass
        {true, true, 2, 3, true},    // every part drawn as outline
        {true, true, 2, 0, false},   // a surface part
        {false, true, 2, 3, false},  // the FEM model is never an outline model
        {true, false, 2, 3, false},
    };
    for (const Case& c : cases)
    {
        FrameSetHolder held;
        ASSERT_TRUE(held.frameSet->SetNumPartAttributes(c.parts));
        if (c.parts > 0)
        {
            held.frameSet->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, c.drawStyle, 0, c.parts - 1);
        }
        PZFxExport exporter;
        exporter.GetOptions().PolygonModel = c.polygonModel;
        exporter.GetOptions().AllowOutlineModel = c.allowOutline;
        EXPECT_EQ(exporter.IsOutlineModel(held.frameSet), c.outline)
            << c.polygonModel << c.allowOutline << c.parts << c.drawStyle;
    }
}

}   // namespace

namespace
{

class PZFxExportBlocksTest : public PZFxWrittenDatabaseTest
{
protected:
    // A face set of the given polygons (node lists).
    static bool Fill(PZIFS& faceSet, const std::vector<std::vector<int>>& polygons)
    {
        int connects = 0;
        for (const auto& polygon : polygons)
            connects += int(polygon.size());
        if (!faceSet.Allocate(int(polygons.size()), connects, false, 0, false, false, false))
            return false;
        for (const auto& polygon : polygons)
            if (!faceSet.AddPolygon(polygon.data(), int(polygon.size()), -1))
                return false;
        return true;
    }
    // (type, connectivity) of each group of element block 1.
    std::vector<std::pair<int, std::vector<int>>> Groups()
    {
        std::vector<std::pair<int, std::vector<int>>> groups;
        auto* block = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
        if (!block)
            return groups;
        for (int g = 0; g < block->GetNumElementGroups(); ++g)
        {
            const PZFxElementGroup* group = block->GetElementGroup(g);
            std::vector<int> connects(group->connects.GetData(), group->connects.GetData() + group->connects.GetCount());
            groups.emplace_back(group->elementType, connects);
        }
        return groups;
    }
};

TEST_F(PZFxExportBlocksTest, PolygonRunsBecomeGroupsWithCornersFirst)
{
    PZIFS faceSet;
    ASSERT_TRUE(Fill(faceSet, {{0, 1, 2}, {1, 2, 3, 4}, {2, 3, 4, 5}, {5, 6, 7},
                               {10, 11, 12, 13, 14, 15, 16, 17}, {20, 21, 22, 23, 24, 25}}));
    PZFxExport exporter;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return exporter.WritePolygonsAsElements(&database, faceSet, nullptr, 13, nullptr, 1, nullptr, false);
    }));
    using G = std::vector<std::pair<int, std::vector<int>>>;
    EXPECT_EQ(Groups(), (G{{2, {0, 1, 2}},
                          {4, {1, 2, 3, 4, 2, 3, 4, 5}},
                          {2, {5, 6, 7}},
                          {5, {10, 12, 14, 16, 11, 13, 15, 17}},
                          {3, {20, 22, 24, 21, 23, 25}}}));
}

TEST_F(PZFxExportBlocksTest, HiddenPolygonsMappingAndOutline)
{
    PZIFS faceSet;
    ASSERT_TRUE(Fill(faceSet, {{0, 1, 2, 3}, {4, 5, 6}}));
    const PZubyte hidden[] = {0, 1};
    PZIntArray mapping;
    for (int v : {3, 2, 1, 0, -1, -1, -1})
    {
        mapping.AddGrow(v);
    }
    const PZubyte edges[] = {2, 2, 2, 2, 2, 2, 2};
    PZFxExport exporter;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return exporter.WritePolygonsAsElements(&database, faceSet, hidden, 13, edges, 1, &mapping, true);
    }));
    using G = std::vector<std::pair<int, std::vector<int>>>;
    EXPECT_EQ(Groups(), (G{{0, {3, 2, 2, 1, 1, 0, 0, 3}}})) << "a quad with every edge shown is four beams";
}

TEST_F(PZFxExportBlocksTest, NodesThroughAMappingKeepTheirIDs)
{
    PZVectorArray coordinates;
    PZIntArray ids;
    PZIntArray mapping;
    for (int i = 0; i < 4; ++i)
    {
        coordinates.AddGrow(PZVector{float(i), 0.5f, -1.0f});
        ids.AddGrow(100 + i);
        mapping.AddGrow(i % 2 == 0 ? i / 2 : -1);
    }
    PZFxExport exporter;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return exporter.WriteNodes(&database, &coordinates, &ids, 1, &mapping) &&
               exporter.WriteNodes(&database, &coordinates, nullptr, 2, nullptr) &&
               exporter.WriteNodes(&database, nullptr, nullptr, 3, nullptr);
    }));
    auto* mapped = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 1);
    ASSERT_NE(mapped, nullptr);
    ASSERT_EQ(mapped->GetNumNodes(), 2);
    ASSERT_TRUE(mapped->HasIDs());
    EXPECT_EQ((*mapped->GetIDs())[1], 102);
    EXPECT_EQ((*mapped->GetNodes())[1].x, 2.0f);
    auto* whole = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 2);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetNumNodes(), 4);
    EXPECT_FALSE(whole->HasIDs());
    auto* empty = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 3);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNumNodes(), 0);
}

TEST_F(PZFxExportBlocksTest, FEMElementRunsKeepTypesAndIDs)
{
    auto* elements = new PZDataFEMElements;
    elements->AddRef();
    struct Source
    {
        int type;
        std::vector<int> nodes;
        int id;
    };
    for (const Source& e : {Source{0, {0, 1}, 7}, Source{0, {1, 2}, 8}, Source{2, {0, 1, 2}, 9}, Source{0, {2, 3}, 10}})
    {
        PZElement element;
        element.Set(e.type, e.nodes.data(), int(e.nodes.size()), e.id);
        elements->AddElement(element);
    }
    PZFxExport exporter;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return exporter.WriteElements(&database, elements, 1);
    }));
    using G = std::vector<std::pair<int, std::vector<int>>>;
    EXPECT_EQ(Groups(), (G{{0, {0, 1, 1, 2}}, {2, {0, 1, 2}}, {0, {2, 3}}}));
    auto* block = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
    ASSERT_NE(block, nullptr);
    PZIntArray ids;
    ASSERT_TRUE(block->GetCombinedElementIDArray(ids));
    ASSERT_EQ(ids.GetCount(), 4);
    EXPECT_EQ(ids[2], 9);
    EXPECT_EQ(block->GetNodeBlockID(), 1);

    PZDataFEMElements none;
    EXPECT_FALSE(exporter.WriteElements(nullptr, &none, 2));
    EXPECT_EQ(Code(exporter), 1006);
    PZRefCountClass::Release(elements);
}

// A packed node list is written from its codes and stays packed; the files hold every node
// index plus one, in binary (little-endian) and in text, for a list of one run and of three.
TEST_F(PZFxExportBlocksTest, NodeListsWrittenOneBasedPackedOrNot)
{
    struct Run
    {
        int type;
        int nodes;  // per element; element i of the run holds base + i, base + i + 1, ...
        int count;
    };
    const std::vector<std::vector<Run>> layouts = {{{4, 4, 300}}, {{0, 2, 200}, {2, 3, 200}, {0, 2, 200}}};
    for (const auto& layout : layouts)
        for (bool pack : {false, true})
            for (bool ascii : {false, true})
            {
                SCOPED_TRACE(::testing::Message() << layout.size() << " runs, packed " << pack << ", ascii " << ascii);
                auto* elements = new PZDataFEMElements;
                elements->AddRef();
                std::vector<std::vector<int>> expected;
                int id = 50;
                for (const Run& run : layout)
                {
                    expected.emplace_back();
                    for (int i = 0; i < run.count; ++i)
                    {
                        std::vector<int> nodes;
                        for (int k = 0; k < run.nodes; ++k)
                            nodes.push_back(i + k);
                        expected.back().insert(expected.back().end(), nodes.begin(), nodes.end());
                        PZElement element;
                        element.Set(run.type, nodes.data(), run.nodes, id++);
                        ASSERT_TRUE(elements->AddElement(element));
                    }
                }
                if (pack)
                {
                    ASSERT_TRUE(elements->PackConnects());
                }
                PZFxExport exporter;
                m_reader.reset();
                m_access.Close();  // the archive of the previous case
                ASSERT_TRUE(WriteAndParse(
                    ascii, [&](PZFxDatabase& database) { return exporter.WriteElements(&database, elements, 1); }));
                EXPECT_EQ(elements->IsConnectsPacked(), pack);
                const auto groups = Groups();
                ASSERT_EQ(groups.size(), layout.size());
                for (size_t g = 0; g < layout.size(); ++g)
                {
                    EXPECT_EQ(groups[g].first, layout[g].type);
                    EXPECT_EQ(groups[g].second, expected[g]);
                    std::string file;
                    for (int node : expected[g])
                    {
                        const uint32_t stored = uint32_t(node + 1);
                        if (ascii)
                            file += std::to_string(stored) + "\n";
                        else
                            for (int b = 0; b < 4; ++b)
                                file += char(stored >> (8 * b));
                    }
                    char name[64];
                    std::snprintf(name, sizeof name, "Database001\\Elements\\Elements0001-%04d.%s", int(g) + 1,
                                  ascii ? "txt" : "dat");
                    EXPECT_EQ(Entry(name), file) << name;
                }
                auto* block = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
                ASSERT_NE(block, nullptr);
                PZIntArray ids;
                ASSERT_TRUE(block->GetCombinedElementIDArray(ids));
                ASSERT_EQ(ids.GetCount(), id - 50);
                EXPECT_EQ(ids[ids.GetCount() - 1], id - 1);
                PZRefCountClass::Release(elements);
            }
}

// The node list goes to the archive piece by piece: a piece that cannot be written fails the
// block, and the archive with the entry left unfinished is not written at all.
TEST_F(PZFxExportBlocksTest, ANodeListPieceThatCannotBeWrittenFailsTheExport)
{
    auto* elements = new PZDataFEMElements;
    elements->AddRef();
    for (int i = 0; i < 20000; ++i)
    {
        const int nodes[4] = {i, i + 1, i + 2, i + 3};
        PZElement element;
        element.Set(4, nodes, 4, -1);
        ASSERT_TRUE(elements->AddElement(element));
    }
    ASSERT_TRUE(Begin());
    bool written = true;
    {
        PZFxDatabase database(&m_access);
        ASSERT_TRUE(database.Create(PZString("D"), 1, PZString("")));
        PZFxExport exporter;
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 65536;  // the spool file stops inside the 320,000 bytes of the list
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        written = exporter.WriteElements(&database, elements, 1);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(Code(exporter), 1106);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(m_access.Close());
    PZUbyteArray bytes;
    ASSERT_TRUE(m_memory.GetData(&bytes));
    EXPECT_EQ(bytes.GetCount(), 0) << "no archive is made of what was written before";
    PZRefCountClass::Release(elements);
}

TEST_F(PZFxExportBlocksTest, ExpansionsReachTheGroupWhenAnyElementHasOne)
{
    auto* elements = new PZDataFEMElements;
    elements->AddRef();
    for (int b = 0; b < 2; ++b)
    {
        PZElement element;
        const int nodes[2] = {b, b + 1};
        element.Set(0, nodes, 2);
        elements->AddElement(element);
    }
    auto* manager = new PZElementExpansionManager(1);
    ASSERT_TRUE(manager->SetNumItems(2, true));
    PZFloatArray values;
    for (int k = 0; k < PZBeamCrossSection::GetNumParametersOf(PZ_BEAM_SECTION_BAR) + 2; ++k)
    {
        values.AddGrow(float(k + 1));
    }
    ASSERT_EQ(manager->AddExpansion(PZBeamCrossSection::Create(PZ_BEAM_SECTION_BAR, values)), 0);
    ASSERT_EQ(manager->AddExpansion(nullptr), 1);
    manager->SetExpansionIndex(1, 0);   // the first element has none
    manager->SetDirection(1, PZVector{0, 0, 1});
    elements->SetElementExpansionManager(manager);

    PZFxExport exporter;
    exporter.GetOptions().ExportElementExpansions = true;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return exporter.WriteElements(&database, elements, 1);
    }));
    auto* block = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetCrossSectionsID(), 1);
    EXPECT_EQ(block->GetNumEccPerElement(), 1);
    const PZFxElementGroup* group = block->GetElementGroup(0);
    ASSERT_EQ(group->crossSectionMapping.GetCount(), 2);
    EXPECT_EQ(group->crossSectionMapping[0], -1);
    EXPECT_EQ(group->crossSectionMapping[1], 0);
    ASSERT_EQ(group->directions.GetCount(), 2);
    EXPECT_EQ(group->directions[1].z, 1.0f);
    auto* sections = Read<PZFxCrossSectionsBlock>(PZFX_BLOCK_CROSS_SECTIONS, 1);
    ASSERT_NE(sections, nullptr);
    ASSERT_EQ(sections->GetNumCrossSections(), 2);
    EXPECT_EQ(sections->GetCrossSection(0)->type, int(PZ_BEAM_SECTION_BAR));
    EXPECT_GT(sections->GetCrossSection(0)->values.GetCount(), 0);
    EXPECT_EQ(sections->GetCrossSection(1)->type, -999) << "an empty slot";
    PZRefCountClass::Release(elements);
}

TEST_F(PZFxExportBlocksTest, StateRecordsCarryTheExportOptions)
{
    auto* frameSet = new PZFrameSet;
    frameSet->AddRef();
    ASSERT_TRUE(frameSet->SetNumFrames(2));
    for (int i = 0; i < 2; ++i)
    {
        auto* frame = new PZFrame;
        frame->SetStateID(5);
        frame->SetFrameType(i == 1 ? 2 : 0);   // the second is a step of a mode-shape animation
        frameSet->SetFrame(i, frame);
    }
    ASSERT_TRUE(frameSet->SetNumPartAttributes(2));
    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, 1);
    frameSet->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, 3, 1, 1);
    frameSet->GetFrameGenerator()->SetVisibleSetID(4);

    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return exporter.ExportStateInfo(&database, frameSet);
    }));
    auto* block = Read<PZFxStateInfoBlock>(PZFX_BLOCK_STATE_INFO, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetNumStates(), 2);
    const PZFxStateDefinition* first = block->FindState(5);
    const PZFxStateDefinition* step = block->FindState(6);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(first->RefValue, FLT_MAX) << "a state without state information";
    EXPECT_FALSE(first->PolygonModel);
    EXPECT_TRUE(first->VisiblePartsOnly);
    ASSERT_EQ(first->VisibleSetIDs.GetCount(), 1);
    EXPECT_EQ(first->VisibleSetIDs[0], 4);
    ASSERT_EQ(first->PartFlags.GetCount(), 2);
    EXPECT_EQ(first->PartFlags[0], 1);
    EXPECT_EQ(first->PartFlags[1], 3);
    PZRefCountClass::Release(frameSet);
}

// Frames over geometries: frame i shows state i + 1 whose one FEM model has geometry
// geometryOf[i] (1 or 2), each geometry one part (ID 10) of one beam over 3 or 4 nodes.
class PZFxExportGeometryTest : public PZFxExportBlocksTest
{
protected:
    void Build(const std::vector<int>& geometryOf)
    {
        for (int g = 1; g <= 2; ++g)
        {
            auto* geometry = new PZDataFEMGeometry;
            geometry->AddRef();
            geometry->SetID(g);
            auto* part = new PZDataFEMPart;
            part->SetID(10);   // the same part in both geometries, remeshed
            auto* nodes = new PZNodes;
            for (int n = 0; n < 2 + g; ++n)
            {
                nodes->AddNode(PZVector(float(n), float(g), 0));
            }
            part->SetNodes(nodes);
            auto* elements = new PZDataFEMElements;
            PZElement beam;
            const int ends[2] = {0, 1};
            beam.Set(0, ends, 2);
            elements->AddElement(beam);
            part->SetElements(elements);
            geometry->AddPart(part);
            geometries.push_back(geometry);
        }
        frameSet = new PZFrameSet;
        frameSet->AddRef();
        PZIntArray models;
        models.AddGrow(0);
        frameSet->GetFrameGenerator()->SetFEMModelIDs(models);
        ASSERT_TRUE(frameSet->SetNumFrames(int(geometryOf.size())));
        for (size_t i = 0; i < geometryOf.size(); ++i)
        {
            PZDataFEMGeometry* geometry = geometries[size_t(geometryOf[i] - 1)];
            auto* state = new PZDataState;
            state->AddRef();
            state->SetID(int(i) + 1);
            auto* model = new PZDataFEMModel;
            model->SetID(0);
            model->SetGeometry(geometry);
            state->AddFEMModel(model);
            states.push_back(state);
            auto* frame = new PZFrame;
            frame->SetStateID(int(i) + 1);
            frame->SetDataState(state);
            frameSet->SetFrame(int(i), frame);
            ASSERT_TRUE(frame->SetNumParts(1));
            auto* part = new PZPart;
            part->SetDataPart(geometry->GetPart(0));
            part->SetPartKey(PZDisplayPartKey{geometry->GetID(), geometry->GetPart(0)->GetID(), int(i) + 1, 0});
            frame->SetPart(0, part);
        }
    }
    void TearDown() override
    {
        if (frameSet)
            PZRefCountClass::Release(frameSet);
        for (auto* state : states)
            PZRefCountClass::Release(state);
        for (auto* geometry : geometries)
            PZRefCountClass::Release(geometry);
        PZFxExportBlocksTest::TearDown();
    }
    // (state ID, GeometryID, block IDs) of each record read back.
    std::vector<std::tuple<int, int, std::vector<int>>> Records()
    {
        std::vector<std::tuple<int, int, std::vector<int>>> records;
        auto* block = Read<PZFxGeometryBlock>(PZFX_BLOCK_GEOMETRY, 1);
        for (int r = 0; block && r < block->GetNumStates(); ++r)
        {
            std::vector<int> blocks;
            for (const auto& part : block->GetState(r)->parts)
                blocks.push_back(part->blockID);
            records.emplace_back(block->GetState(r)->stateID, block->GetState(r)->geometryID, blocks);
        }
        return records;
    }
    bool Export(PZFxExport& exporter, PZIntArray& apiIDs, PZIntArray& pzfxIDs)
    {
        return WriteAndParse(false, [&](PZFxDatabase& database) {
            PZFxGeometryBlock block(&database, 1);
            return exporter.ExportGeometry(&database, &block, frameSet, &apiIDs, &pzfxIDs) && block.WriteBlock();
        });
    }

    std::vector<PZDataFEMGeometry*> geometries;
    std::vector<PZDataState*> states;
    PZFrameSet* frameSet = nullptr;
};

TEST_F(PZFxExportGeometryTest, OneGeometryGivesOneRecord)
{
    Build({1, 1, 1});
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    PZIntArray apiIDs, pzfxIDs;
    ASSERT_TRUE(Export(exporter, apiIDs, pzfxIDs));
    using R = std::vector<std::tuple<int, int, std::vector<int>>>;
    EXPECT_EQ(Records(), (R{{1, 1, {1}}}));
    ASSERT_EQ(apiIDs.GetCount(), 1);
    EXPECT_EQ(pzfxIDs[0], 1);
    auto* nodes = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 1);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->GetNumNodes(), 3);
}

TEST_F(PZFxExportGeometryTest, ChangingGeometryGivesOneRecordPerState)
{
    Build({1, 2, 1});
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    PZIntArray apiIDs, pzfxIDs;
    ASSERT_TRUE(Export(exporter, apiIDs, pzfxIDs));
    using R = std::vector<std::tuple<int, int, std::vector<int>>>;
    EXPECT_EQ(Records(), (R{{1, 1, {1}}, {2, 2, {2}}, {3, 3, {1}}})) << "state 3 lists the blocks of state 1 again";
    auto* second = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNumNodes(), 4);
    EXPECT_EQ(Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 3), nullptr) << "no blocks written twice";
}

TEST_F(PZFxExportGeometryTest, PerStateRecordsReadBackThroughTheDataInterface)
{
    Build({1, 2, 1});
    const std::string path = Path("states.pzfx");
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    ASSERT_TRUE(exporter.Create(PZString(path.c_str())));
    {
        PZFxDatabase database(exporter.GetArchive());
        ASSERT_TRUE(database.Create(PZString("Model"), 1, PZString("model.pzf")));
        PZFxGeometryBlock block(&database, 1);
        PZIntArray apiIDs, pzfxIDs;
        ASSERT_TRUE(exporter.ExportGeometry(&database, &block, frameSet, &apiIDs, &pzfxIDs));
        ASSERT_TRUE(block.WriteBlock());
        ASSERT_TRUE(exporter.ExportStateInfo(&database, frameSet));
        ASSERT_TRUE(database.WriteTOC());
    }
    ASSERT_TRUE(exporter.Close());

    PZTrovikAPIInstance instance(7);
    PZDataPZFxInterface reader(&instance);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    ASSERT_TRUE(reader.Open(names, nullptr)) << ~reader.GetErrorRecord()->GetText(false, -1);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr)) << ~reader.GetErrorRecord()->GetText(false, -1);
    ASSERT_EQ(meta.m_apStateInfo.GetCount(), 3);
    for (int s = 0; s < 3; ++s)
    {
        ASSERT_EQ(meta.m_apStateInfo[s]->m_aiGeometryIDs.GetCount(), 1);
        EXPECT_EQ(meta.m_apStateInfo[s]->m_aiGeometryIDs[0], s + 1) << "each state its own geometry";
    }
}

TEST_F(PZFxExportGeometryTest, HiddenPartClosesTheBlockIDGap)
{
    Build({1});
    PZFrame* frame = frameSet->GetFrame(0);
    ASSERT_TRUE(frame->SetNumParts(3));
    for (int j = 0; j < 3; ++j)
    {
        auto* part = j == 0 ? frame->GetPart(0) : new PZPart;
        part->SetDataPart(geometries[0]->GetPart(0));
        part->SetAttributeIndex(j);
        if (j > 0)
        {
            frame->SetPart(j, part);
        }
    }
    ASSERT_TRUE(frameSet->SetNumPartAttributes(3));
    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, 2);
    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, false, 1, 1);
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    PZIntArray apiIDs, pzfxIDs;
    ASSERT_TRUE(Export(exporter, apiIDs, pzfxIDs));
    using R = std::vector<std::tuple<int, int, std::vector<int>>>;
    EXPECT_EQ(Records(), (R{{1, 1, {1, 2}}}));
    EXPECT_EQ(Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 3), nullptr);
}

TEST_F(PZFxExportGeometryTest, FaceSetOnlyPartIsAnIFSBlock)
{
    Build({1});
    PZDataFEMPart* part = geometries[0]->GetPart(0);
    part->SetElements(nullptr);
    auto* faces = new PZPartIFS;
    ASSERT_TRUE(faces->Allocate(1, 3, false, 0, false, false, false));
    const int triangle[3] = {0, 1, 2};
    ASSERT_TRUE(faces->AddPolygon(triangle, 3, -1));
    part->SetPartIFS(faces);
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    PZIntArray apiIDs, pzfxIDs;
    ASSERT_TRUE(Export(exporter, apiIDs, pzfxIDs));
    auto* block = Read<PZFxGeometryBlock>(PZFX_BLOCK_GEOMETRY, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetState(0)->parts[0]->blockType, int(PZFX_BLOCK_INDEXED_FACE_SET));
    auto* faceSet = Read<PZFxIndexedFaceSetBlock>(PZFX_BLOCK_INDEXED_FACE_SET, 1);
    ASSERT_NE(faceSet, nullptr);
    EXPECT_EQ(faceSet->GetNodeBlockID(), 1);
    EXPECT_EQ(Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1), nullptr);
}

TEST_F(PZFxExportGeometryTest, PartWithoutElementsOrFacesIsAnEmptyPart)
{
    Build({1});
    geometries[0]->GetPart(0)->SetElements(nullptr);
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    PZIntArray apiIDs, pzfxIDs;
    ASSERT_TRUE(Export(exporter, apiIDs, pzfxIDs));
    auto* elements = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->GetNumElementGroups(), 0);
    auto* nodes = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 1);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->GetNumNodes(), 3);
}

}   // namespace
