// PZFx model blocks: element blocks, indexed face sets and geometry blocks written and read back,
// converted to the data model, and refused where files from outside do not fit.
#include "tests/pzfx/pzfx_database_support.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOIFSGeometry.h"

#include <climits>
#include <functional>

class PZFxModelBlocksTest : public PZFxDatabaseTest
{
protected:
    // A database 1 written by fill (after three nodes in node block 1), then parsed for reading.
    bool WriteAndParse(bool ascii, const std::function<bool(PZFxDatabase&)>& fill)
    {
        if (!Begin())
            return false;
        {
            PZFxDatabase database(&m_access);
            database.SetASCIIDataFiles(ascii);
            PZFxNodeBlock nodes(&database, 1);
            if (!database.Create(PZString("D"), 1, PZString("")) || !FillNodes(nodes, false) || !nodes.WriteBlock() ||
                !fill(database) || !database.WriteTOC())
                return false;
        }
        m_reader = std::make_unique<PZFxDatabase>(&m_access);
        return Reopen() && m_reader->Parse(PZString("Database001\\Database.xml"));
    }
    template <class Block>
    Block* Read(int type, int id)
    {
        return dynamic_cast<Block*>(m_reader->GetBlockByID(type, id));
    }
    static PZFxElementGroup* Group(const char* typeName, int count, const std::vector<int>& connects,
                                   const std::vector<int>& ids = {})
    {
        auto* group = new PZFxElementGroup;
        group->elementType = PZFindElementTypeByName(PZString(typeName));
        group->elementCount = count;
        for (int c : connects)
            group->connects.AddGrow(c);
        for (int id : ids)
            group->elementIDs.AddGrow(id);
        return group;
    }

    std::unique_ptr<PZFxDatabase> m_reader;
};

// =============================================================================================
// Element block

TEST_F(PZFxModelBlocksTest, ElementBlockRoundTrips)
{
    for (const bool ascii : {false, true})
        for (const bool withIDs : {false, true})
            for (const bool mapToIDs : {false, true})
            {
                SCOPED_TRACE(std::string(ascii ? "ASCII" : "binary") + (withIDs ? ", IDs" : "") + (mapToIDs ? ", node IDs" : ""));
                m_access.Close();
                m_memory.SetData(PZUbyteArray());
                PZZipMemFile fresh;
                ASSERT_TRUE(m_access.Open(&fresh, 2));
                PZFxXmlDocument main(true);
                ASSERT_TRUE(main.CreateMainDocument(PZString("Yarro"), nullptr) && m_access.WriteMainDocument(&main));
                {
                    PZFxDatabase database(&m_access);
                    database.SetASCIIDataFiles(ascii);
                    ASSERT_TRUE(database.Create(PZString("D"), 1, PZString("")));
                    PZFxNodeBlock nodes(&database, 1);
                    ASSERT_TRUE(FillNodes(nodes, false) && nodes.WriteBlock());
                    PZFxElementBlock block(&database, 1);
                    block.SetNodeBlockID(1);
                    block.SetMapToNodeIDs(mapToIDs);
                    block.SetCrossSectionsID(withIDs ? 4 : -1);
                    block.SetNumEccPerElement(1);
                    PZFxElementGroup* beams = Group("Beam", 2, {0, 1, 1, 2}, withIDs ? std::vector<int>{7, 3} : std::vector<int>{});
                    beams->crossSectionMapping.AddGrow(0);
                    beams->crossSectionMapping.AddGrow(1);
                    beams->directions.AddGrow(PZVector(0, 0, 1));
                    beams->directions.AddGrow(PZVector(0, 1, 0));
                    ASSERT_TRUE(block.AddElementGroup(beams));
                    ASSERT_TRUE(block.AddElementGroup(Group("Triangle", 1, {0, 1, 2}, withIDs ? std::vector<int>{3} : std::vector<int>{})));
                    PZIntArray empty, second;
                    second.AddGrow(4);
                    second.AddGrow(5);
                    second.AddGrow(6);
                    ASSERT_TRUE(block.AddPropertyArray(empty) && block.AddPropertyArray(second));
                    ASSERT_TRUE(block.WriteBlock());
                    ASSERT_TRUE(database.WriteTOC());
                }
                ASSERT_TRUE(m_access.Close() && m_access.Open(&fresh, 1));
                const std::string ext = ascii ? ".txt" : ".dat";
                const auto has = [&](const std::string& name) {
                    return m_access.FindFile(PZString(("Database001\\Elements\\Elements0001-" + name + ext).c_str())) >= 0;
                };
                EXPECT_TRUE(has("0001"));
                EXPECT_EQ(has("0001-IDs"), withIDs);
                EXPECT_EQ(has("0001-ExpansionMapping") && has("0001-Directions") && has("0001-Eccentricities"), withIDs);
                EXPECT_FALSE(has("0002-ExpansionMapping"));
                EXPECT_FALSE(has("0001-Properties"));
                EXPECT_TRUE(has("0002-Properties"));
                if (ascii)
                {
                    EXPECT_EQ(Entry("Database001\\Elements\\Elements0001-0001.txt"), mapToIDs ? "0\n1\n1\n2\n" : "1\n2\n2\n3\n");
                }

                PZFxDatabase reader(&m_access);
                ASSERT_TRUE(reader.Parse(PZString("Database001\\Database.xml")));
                auto* block = dynamic_cast<PZFxElementBlock*>(reader.GetBlockByID(PZFX_BLOCK_ELEMENTS, 1));
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(block->GetNumElements(), 3);
                EXPECT_FALSE(block->IsLoaded());
                ASSERT_TRUE(block->ReadBlock());
                ASSERT_EQ(block->GetNumElementGroups(), 2);
                const PZFxElementGroup* beams = block->GetElementGroup(0);
                EXPECT_EQ(beams->connects, PZMakeIntArray(0, 1, 1, 2));
                EXPECT_EQ(beams->directions.GetCount(), withIDs ? 2 : 0);
                EXPECT_EQ(beams->eccentricities.GetCount(), 0);
                EXPECT_EQ(block->GetCrossSectionsID(), withIDs ? 4 : -1);
                EXPECT_EQ(block->GetMapToNodeIDs(), mapToIDs);
                ASSERT_EQ(block->GetNumPropertyArrays(), 1);
                EXPECT_EQ(*block->GetPropertyArray(0), PZMakeIntArray(4, 5, 6));

                std::unique_ptr<PZDataFEMElements> elements(block->GetFEMElements());
                ASSERT_NE(elements, nullptr) << Message(*block);
                ASSERT_EQ(elements->GetNumElements(), 3);
                EXPECT_EQ(elements->GetElementType(0), PZFindElementTypeByName(PZString("Beam")));
                EXPECT_EQ(elements->GetElementType(2), PZFindElementTypeByName(PZString("Triangle")));
                EXPECT_EQ(elements->GetElementStarts(), PZMakeIntArray(0, 2, 4));
                EXPECT_EQ(elements->GetElementNode(2, 2), 2);
                EXPECT_EQ(elements->GetUserIDs() != nullptr, withIDs);
                if (withIDs)
                {
                    EXPECT_EQ(*elements->GetUserIDs(), PZMakeIntArray(7, 3, 3));
                    // Repeated IDs answer their first element, as a search group by group does.
                    for (const auto& [id, index] : std::vector<std::pair<int, int>>{{7, 0}, {3, 1}, {5, -1}})
                        EXPECT_EQ(block->GetElementIndex(id), index) << id;
                    PZIntArray combined;
                    ASSERT_TRUE(block->GetCombinedElementIDArray(combined));
                    EXPECT_EQ(combined, PZMakeIntArray(7, 3, 3));
                }
                block->FreeBlock();
                EXPECT_EQ(block->GetNumElementGroups(), 0);
                ASSERT_TRUE(block->ReadBlock());
                EXPECT_EQ(block->GetNumConnects(), 7);
                m_access.Close();
            }
}

TEST_F(PZFxModelBlocksTest, ElementGroupsAndTypes)
{
    PZFxElementBlock block(nullptr, 3);
    ASSERT_TRUE(block.AddElementGroup(Group("Quad", 1, {0, 1, 2, 3})));
    auto second = std::unique_ptr<PZFxElementGroup>(Group("Quad", 1, {0, 1, 2, 3}, {9}));
    EXPECT_FALSE(block.AddElementGroup(second.get()));
    EXPECT_EQ(Code(block), PZ_ERROR_GENERAL);
    EXPECT_EQ(Message(block), "Either all element groups must have IDs or none. (Element block ID 3)");
    EXPECT_EQ(block.GetNumElementGroups(), 1);
    EXPECT_EQ(PZFxElementGroup().elementType, 21);

    ASSERT_TRUE(WriteAndParse(false, [](PZFxDatabase& database) {
        PZFxElementBlock empty(&database, 1);
        empty.SetNodeBlockID(1);
        return empty.WriteBlock();
    }));
    ASSERT_TRUE(Reopen(0));
    ASSERT_TRUE(Put("Database001\\Elements\\Elements0002.xml",
                    "<?xml version=\"1.0\" ?><Elements ID=\"2\" NodeBlock=\"1\"><ElementGroup Type=\"Wedge\">"
                    "<File Filename=\"none.dat\" NumItems=\"4\"/></ElementGroup></Elements>"));
    ASSERT_TRUE(Put("Database001\\Database-TOC.xml",
                    TOC(1, "<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\"/><Elements ID=\"1\" File=\"Elements\\Elements0001.xml\"/>"
                           "<Elements ID=\"2\" File=\"Elements\\Elements0002.xml\"/>"),
                    true));
    ASSERT_TRUE(Reopen());
    PZFxDatabase reader(&m_access);
    ASSERT_TRUE(reader.Parse(PZString("Database001\\Database.xml")));
    auto* empty = dynamic_cast<PZFxElementBlock*>(reader.GetBlockByID(PZFX_BLOCK_ELEMENTS, 1));
    ASSERT_TRUE(empty && empty->ReadBlock());
    std::unique_ptr<PZDataFEMElements> none(empty->GetFEMElements());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetNumElements(), 0);
    auto* unknown = dynamic_cast<PZFxElementBlock*>(reader.GetBlockByID(PZFX_BLOCK_ELEMENTS, 2));
    ASSERT_TRUE(unknown && unknown->ReadBlock()) << Message(*unknown);
    EXPECT_EQ(unknown->GetElementGroup(0)->elementType, PZ_ELEMENT_TYPE_UNKNOWN);
    EXPECT_EQ(unknown->GetNumElements(), 4);
    EXPECT_EQ(unknown->GetNumConnects(), 0);
}

// Element blocks from outside: counts that the files do not hold, and node references that do
// not fit the node block.
TEST_F(PZFxModelBlocksTest, ElementBlockRefusals)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("D\\Database.xml", DatabaseXml(1, "D")));
    ASSERT_TRUE(Put("D\\Nodes\\Nodes0001.xml", NodesXml(1, "<File Filename=\"n.dat\" NumItems=\"3\"/>")));
    ASSERT_TRUE(Put("D\\n.dat", std::string(36, '\0')));
    ASSERT_TRUE(Put("D\\twelve.dat", std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12)));
    ASSERT_TRUE(Put("D\\eight.txt", "1\n2\n3\n1\n2\n3\n1\n2\n"));
    ASSERT_TRUE(Put("D\\zero.txt", "0\n2\n"));
    ASSERT_TRUE(Put("D\\four.txt", "1\n4\n"));
    ASSERT_TRUE(Put("D\\mapped.txt", "100\n200\n"));
    struct Case
    {
        const char* name;
        std::string group;
        bool mapped;
        int readCode;      // 0: reads
        int convertCode;   // 0: converts
    };
    const std::vector<Case> cases = {
        {"huge count", "<ElementGroup Type=\"Point\"><File Filename=\"twelve.dat\" NumItems=\"2147483647\"/></ElementGroup>",
         false, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"huge connects", "<ElementGroup Type=\"Hexahedron\"><File Filename=\"twelve.dat\" NumItems=\"2147483647\"/></ElementGroup>",
         false, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"negative count", "<ElementGroup Type=\"Beam\"><File Filename=\"twelve.dat\" NumItems=\"-5\"/></ElementGroup>", false,
         PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"twenty-node type over eight", "<ElementGroup Type=\"Hexahedron_20\"><File Filename=\"eight.txt\" NumItems=\"1\"/></ElementGroup>",
         false, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"no file", "<ElementGroup Type=\"Beam\"/>", false, PZ_ERROR_PZFX_INVALID_XML, 0},
        {"connect 0", "<ElementGroup Type=\"Beam\"><File Filename=\"zero.txt\" NumItems=\"1\"/></ElementGroup>", false, 0,
         PZ_ERROR_PZFX_INVALID_BLOCK_XML},
        {"connect past the nodes", "<ElementGroup Type=\"Beam\"><File Filename=\"four.txt\" NumItems=\"1\"/></ElementGroup>", false,
         0, PZ_ERROR_PZFX_INVALID_BLOCK_XML},
        {"node IDs", "<ElementGroup Type=\"Beam\"><File Filename=\"mapped.txt\" NumItems=\"1\"/></ElementGroup>", true, 0, 0},
    };
    std::string toc;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string id = std::to_string(i + 1);
        ASSERT_TRUE(Put("D\\E" + id + ".xml", "<?xml version=\"1.0\" ?><Elements ID=\"" + id + "\" NodeBlock=\"1\" MapToNodeIDs=\"" +
                                                  (cases[i].mapped ? "true" : "false") + "\">" + cases[i].group + "</Elements>"));
        toc += "<Elements ID=\"" + id + "\" File=\"E" + id + ".xml\"/>";
    }
    ASSERT_TRUE(Put("D\\Database-TOC.xml", TOC(1, "<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\"/>" + toc)));
    ASSERT_TRUE(Reopen());
    PZFxDatabase reader(&m_access);
    ASSERT_TRUE(reader.Parse(PZString("D\\Database.xml")));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        auto* block = dynamic_cast<PZFxElementBlock*>(reader.GetBlockByID(PZFX_BLOCK_ELEMENTS, int(i) + 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->ReadBlock(), cases[i].readCode == 0) << cases[i].name;
        EXPECT_EQ(Code(*block), cases[i].readCode) << cases[i].name << ": " << Message(*block);
        if (cases[i].readCode != 0)
            continue;
        std::unique_ptr<PZDataFEMElements> elements(block->GetFEMElements());
        EXPECT_EQ(elements != nullptr, cases[i].convertCode == 0) << cases[i].name;
        EXPECT_EQ(Code(*block), cases[i].convertCode) << cases[i].name;
        if (cases[i].convertCode != 0)
        {
            EXPECT_EQ(Message(*block).rfind("Element block " + std::to_string(i + 1) + ", group 1, element 0: ", 0), 0u)
                << Message(*block);
        }
        // A second conversion answers as the first: the first may have taken the references over.
        block->ClearError();
        std::unique_ptr<PZDataFEMElements> again(block->GetFEMElements());
        ASSERT_EQ(again != nullptr, elements != nullptr) << cases[i].name;
        EXPECT_EQ(Code(*block), cases[i].convertCode) << cases[i].name;
        if (elements)
        {
            EXPECT_EQ(again->GetConnects(), elements->GetConnects()) << cases[i].name;
        }
    }
}

// =============================================================================================
// Indexed face set block

TEST_F(PZFxModelBlocksTest, FaceSetRoundTrips)
{
    ASSERT_TRUE(WriteAndParse(true, [](PZFxDatabase& database) {
        PZFxIndexedFaceSetBlock two(&database, 1), empty(&database, 2), raw(&database, 3);
        const int triangle[] = {0, 1, 2}, quad[] = {2, 0, 1, 2};
        EXPECT_TRUE(two.Allocate(2, 7, false));
        EXPECT_FALSE(two.AddPolygon(triangle, 3, 4));   // an ID on a block without IDs
        EXPECT_EQ(two.GetNumPolygons(), 0);
        EXPECT_TRUE(two.AddPolygon(triangle, 3) && two.AddPolygon(quad, 4));
        EXPECT_FALSE(two.AddPolygon(triangle, 3));      // full
        two.SetNodeBlockID(1);
        PZIntArray ids;
        ids.AddGrow(11);
        ids.AddGrow(12);
        empty.SetNodeBlockID(1);
        raw.SetNodeBlockID(1);
        return two.SetIDs(ids) && two.WriteBlock() && empty.WriteBlock() && raw.SetConnects(PZMakeIntArray(1, 2, -3)) &&
               raw.WriteBlock();
    }));
    EXPECT_EQ(Entry("Database001\\IndexedFaceSet\\IndexedFaceSet0001.txt"), "1\n2\n-3\n3\n1\n2\n-3\n");
    EXPECT_EQ(Entry("Database001\\IndexedFaceSet\\IndexedFaceSet0001-IDs.txt"), "11\n12\n");

    auto* two = Read<PZFxIndexedFaceSetBlock>(PZFX_BLOCK_INDEXED_FACE_SET, 1);
    ASSERT_TRUE(two && two->ReadBlock()) << Message(*two);
    EXPECT_EQ(two->GetConnects(), PZMakeIntArray(0, 1, 2, 2, 0, 1, 2));
    EXPECT_EQ(two->GetPolygonStarts(), PZMakeIntArray(0, 3));
    two->FreeBlock();
    EXPECT_EQ(two->GetIDs(), nullptr);
    std::unique_ptr<PZPartIFS> part(two->GetIFS());
    ASSERT_NE(part, nullptr) << Message(*two);
    ASSERT_EQ(part->GetNumPolygons(), 2);
    EXPECT_EQ(part->GetIFS()->GetNodeCount(0), 3);
    EXPECT_EQ(part->GetIFS()->GetNodeCount(1), 4);
    ASSERT_NE(two->GetIDs(), nullptr);
    EXPECT_EQ(*two->GetIDs(), PZMakeIntArray(11, 12));

    // A set without polygons (written without a file) reads back loaded and empty.
    auto* empty = Read<PZFxIndexedFaceSetBlock>(PZFX_BLOCK_INDEXED_FACE_SET, 2);
    ASSERT_TRUE(empty && empty->ReadBlock()) << Message(*empty);
    std::unique_ptr<PZPartIFS> none(empty->GetIFS());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetNumPolygons(), 0);

    // Without a polygon count the connects stay as stored.
    auto* raw = Read<PZFxIndexedFaceSetBlock>(PZFX_BLOCK_INDEXED_FACE_SET, 3);
    ASSERT_TRUE(raw && raw->ReadBlock());
    EXPECT_EQ(raw->GetConnects(), PZMakeIntArray(1, 2, -3));
    EXPECT_EQ(raw->GetNumPolygons(), 0);
}

TEST_F(PZFxModelBlocksTest, FaceSetRefusals)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("D\\Database.xml", DatabaseXml(1, "D")));
    ASSERT_TRUE(Put("D\\Nodes\\Nodes0001.xml", NodesXml(1, "<File Filename=\"n.dat\" NumItems=\"3\"/>")));
    ASSERT_TRUE(Put("D\\n.dat", std::string(36, '\0')));
    std::string longPolygon;
    for (int i = 0; i < 256; ++i)
        longPolygon += (i == 255 ? "-1\n" : "1\n");
    struct Case
    {
        const char* name;
        std::string text;
        int polygons;
        int readCode;
        int convertCode;
    };
    const std::vector<Case> cases = {
        {"three ends for one polygon", "1\n-2\n-3\n-1\n", 1, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"positive last value", "1\n-2\n3\n", 1, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"a zero", "1\n0\n-2\n", 1, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"negative polygon count", "1\n-2\n", -1, PZ_ERROR_PZFX_INVALID_BLOCK_XML, 0},
        {"node past the nodes", "1\n2\n-4\n", 1, 0, PZ_ERROR_PZFX_INVALID_BLOCK_XML},
        {"256 nodes", longPolygon, 1, 0, PZ_ERROR_PZFX_INVALID_BLOCK_XML},
        {"fits", "3\n2\n-1\n", 1, 0, 0},
    };
    std::string toc;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string id = std::to_string(i + 1);
        const int count = int(std::count(cases[i].text.begin(), cases[i].text.end(), '\n'));
        ASSERT_TRUE(Put("D\\F" + id + ".txt", cases[i].text));
        ASSERT_TRUE(Put("D\\F" + id + ".xml", "<?xml version=\"1.0\" ?><IndexedFaceSet ID=\"" + id +
                                                  "\" NodeBlock=\"1\" NumPolygons=\"" + std::to_string(cases[i].polygons) +
                                                  "\"><File Filename=\"F" + id + ".txt\" NumItems=\"" + std::to_string(count) +
                                                  "\"/></IndexedFaceSet>"));
        toc += "<IndexedFaceSet ID=\"" + id + "\" File=\"F" + id + ".xml\"/>";
    }
    ASSERT_TRUE(Put("D\\Database-TOC.xml", TOC(1, "<Nodes ID=\"1\" File=\"Nodes\\Nodes0001.xml\"/>" + toc)));
    ASSERT_TRUE(Reopen());
    PZFxDatabase reader(&m_access);
    ASSERT_TRUE(reader.Parse(PZString("D\\Database.xml")));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        auto* block = dynamic_cast<PZFxIndexedFaceSetBlock*>(reader.GetBlockByID(PZFX_BLOCK_INDEXED_FACE_SET, int(i) + 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->ReadBlock(), cases[i].readCode == 0) << cases[i].name;
        EXPECT_EQ(Code(*block), cases[i].readCode) << cases[i].name << ": " << Message(*block);
        if (cases[i].readCode != 0)
            continue;
        std::unique_ptr<PZPartIFS> part(block->GetIFS());
        EXPECT_EQ(part != nullptr, cases[i].convertCode == 0) << cases[i].name;
        EXPECT_EQ(Code(*block), cases[i].convertCode) << cases[i].name << ": " << Message(*block);
    }
}

// =============================================================================================
// Geometry block

TEST_F(PZFxModelBlocksTest, GeometryBlock)
{
    PZFxGeometryBlock empty(nullptr, 1);
    EXPECT_EQ(empty.GetNextGeometryID(), 1);
    EXPECT_EQ(empty.GetStateByID(3), nullptr);
    ASSERT_TRUE(empty.SetNumStates(3));
    EXPECT_EQ(empty.GetNumStates(), 3);
    EXPECT_EQ(empty.GetState(2)->geometryID, -1);
    ASSERT_TRUE(empty.SetNumStates(0));
    EXPECT_EQ(empty.GetNumStates(), 0);

    ASSERT_TRUE(WriteAndParse(false, [](PZFxDatabase& database) {
        PZFxGeometryBlock geometry(&database, 1);
        geometry.SetName(PZString("Model"));
        for (int geometryID : {1, 4, 2})
        {
            auto* state = new PZFxGeometryState;
            state->stateID = geometryID * 10;
            state->geometryID = geometryID;
            state->apiGeometryIDs.AddGrow(geometryID);
            state->apiGeometryIDs.AddGrow(99);
            state->parts.push_back(std::make_unique<PZFxGeometryPart>());
            state->parts.back()->blockID = 5;
            state->parts.back()->partID = geometryID;
            state->parts.back()->apiGeometryID = geometryID;
            state->parts.back()->partName = PZString("Shell");
            state->parts.push_back(std::make_unique<PZFxGeometryPart>());
            state->parts.back()->blockID = 6 + geometryID;
            state->parts.back()->blockType = PZFX_BLOCK_INDEXED_FACE_SET;
            if (!geometry.AddState(state))
                return false;
        }
        return geometry.WriteBlock();
    }));
    ASSERT_TRUE(Reopen(0));
    ASSERT_TRUE(Put("Database001\\Geometry\\Geometry0002.xml",
                    "<?xml version=\"1.0\" ?><Geometry ID=\"2\"><State><IndexedFaceSet BlockID=\"3\"/>"
                    "<Elements BlockID=\"4\"/></State></Geometry>"));
    ASSERT_TRUE(Put("Database001\\Geometry\\Geometry0003.xml",
                    "<?xml version=\"1.0\" ?><Geometry ID=\"3\"><State ID=\"1\"><Nodes BlockID=\"1\"/></State></Geometry>"));
    ASSERT_TRUE(Put("Database001\\Database-TOC.xml",
                    TOC(1, "<Geometry ID=\"1\" File=\"Geometry\\Geometry0001.xml\"/><Geometry ID=\"2\" File=\"Geometry\\Geometry0002.xml\"/>"
                           "<Geometry ID=\"3\" File=\"Geometry\\Geometry0003.xml\"/>"),
                    true));
    ASSERT_TRUE(Reopen());
    PZFxDatabase reader(&m_access);
    ASSERT_TRUE(reader.Parse(PZString("Database001\\Database.xml")));
    auto* geometry = dynamic_cast<PZFxGeometryBlock*>(reader.GetGeometryBlock());
    ASSERT_TRUE(geometry && geometry->ReadBlock());
    EXPECT_EQ(~geometry->GetName(), std::string("Model"));
    EXPECT_EQ(geometry->GetNextGeometryID(), 5);
    EXPECT_EQ(geometry->GetStateByID(40)->geometryID, 4);
    EXPECT_EQ(geometry->GetStateByID(41), nullptr);
    EXPECT_EQ(geometry->GetStateByAPIGeometryIDs(PZMakeIntArray(2, 99))->stateID, 20);
    EXPECT_EQ(geometry->GetStateByAPIGeometryIDs(PZMakeIntArray(2)), nullptr);
    EXPECT_EQ(geometry->GetStateByAPIGeometryID(99)->stateID, 10);
    EXPECT_EQ(geometry->GetGeometryIDOfBlock(PZFX_BLOCK_INDEXED_FACE_SET, 10), 4);
    int type = -1;
    EXPECT_EQ(geometry->FindPart(2, 2, &type), 5);
    EXPECT_EQ(type, PZFX_BLOCK_ELEMENTS);
    EXPECT_EQ(geometry->FindPart(2, 3), -1);
    EXPECT_EQ(~geometry->GetState(0)->parts[0]->partName, std::string("Shell"));

    auto* one = dynamic_cast<PZFxGeometryBlock*>(reader.GetBlockByID(PZFX_BLOCK_GEOMETRY, 2));
    ASSERT_TRUE(one && one->ReadBlock());
    const PZFxGeometryState* state = one->GetStateByID(77);   // the only state serves every ID
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->stateID, -1);
    EXPECT_EQ(state->geometryID, 1);
    ASSERT_EQ(state->parts.size(), 2u);
    EXPECT_EQ(state->parts[0]->blockType, PZFX_BLOCK_INDEXED_FACE_SET);
    EXPECT_EQ(state->parts[1]->blockType, PZFX_BLOCK_ELEMENTS);

    auto* wrong = dynamic_cast<PZFxGeometryBlock*>(reader.GetBlockByID(PZFX_BLOCK_GEOMETRY, 3));
    ASSERT_NE(wrong, nullptr);
    EXPECT_FALSE(wrong->ReadBlock());
    EXPECT_EQ(Message(*wrong), "Only Elements and Indexed face sets are allowed in geometry spec");
}

// A geometry of many states reads and answers by state ID.
TEST_F(PZFxModelBlocksTest, GeometryOfManyStates)
{
    const int states = 100000;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        PZFxGeometryBlock geometry(&database, 1);
        for (int i = 0; i < states; ++i)
        {
            auto* state = new PZFxGeometryState;
            state->stateID = i;
            state->geometryID = 1;
            if (!geometry.AddState(state))
                return false;
        }
        return geometry.WriteBlock();
    }));
    auto* geometry = dynamic_cast<PZFxGeometryBlock*>(m_reader->GetGeometryBlock());
    ASSERT_TRUE(geometry && geometry->ReadBlock());
    EXPECT_EQ(geometry->GetNumStates(), states);
    EXPECT_EQ(geometry->GetStateByID(states - 1)->stateID, states - 1);
}
