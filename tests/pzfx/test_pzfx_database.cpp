// PZFx database folders: description, table of contents (written, parsed, rebuilt by a scan),
// the data files in both forms, the block base and the node block, and damaged databases.
#include "tests/pzfx/pzfx_database_support.h"

#include "tests/support/alloc_recorder.h"
#include "tests/support/damaged_file_loop.h"
#include "tests/support/pzfx_database_probe.h"

#include <cfloat>
#include <climits>
#include <random>

// =============================================================================================
// Block base

TEST(PZFxBlockBase, TypeAndTextTables)
{
    EXPECT_STREQ(PZFxBlockTypeName(0), "Nodes");
    EXPECT_STREQ(PZFxBlockTypeName(17), "PositionResultValues");
    EXPECT_STREQ(PZFxBlockTypeName(-1), "INVALID_BLOCK");
    EXPECT_STREQ(PZFxBlockTypeName(18), "INVALID_BLOCK");
    EXPECT_EQ(PZFxBlockTypeFromName(PZString("Nodes")), 0);
    EXPECT_EQ(PZFxBlockTypeFromName(PZString("nodes")), PZFX_BLOCK_NONE);
    EXPECT_EQ(PZFxBlockTypeFromName(PZString("TransformationResults")), 15);
    for (int type : {6, 7, 9, 13, -1, 18})
        EXPECT_EQ(PZFxCreateBlock(type, nullptr, 1), nullptr) << type;
    EXPECT_EQ(PZFxResultTypeFromText(PZString("vector")), 1);
    EXPECT_EQ(PZFxResultTypeFromText(PZString("Stress")), 0);
    EXPECT_EQ(~PZFxResultTypeName(4), std::string("Tensor"));
    EXPECT_EQ(~PZFxResultTypeName(6), std::string("Unknown"));
    EXPECT_EQ(PZFxMappingFromText(PZString("elementnode")), 3);
    EXPECT_EQ(PZFxMappingFromText(PZString("")), 99);
    EXPECT_EQ(~PZFxMappingName(0), std::string("Unknown"));
    EXPECT_EQ(~PZFxMappingName(7), std::string("PolygonNode"));

    PZFxNodeBlock seven(nullptr, 7), big(nullptr, 10000);
    EXPECT_EQ(~seven.GetBaseName(), std::string("Nodes\\Nodes0007"));
    EXPECT_EQ(~big.GetBaseName(), std::string("Nodes\\Nodes10000"));
}

// A failed metadata read stays failed and is not run again.
TEST(PZFxBlockBase, MetaDataOutcomeKept)
{
    struct Failing : PZFxNodeBlock
    {
        Failing() : PZFxNodeBlock(nullptr, 1) {}
        bool LoadMetaData() override { return ++runs, false; }
        int runs = 0;
    } block;
    EXPECT_FALSE(block.ReadMetaData());
    EXPECT_FALSE(block.ReadMetaData());
    EXPECT_EQ(block.runs, 1);
    PZFxNodeBlock plain(nullptr, 1);
    EXPECT_TRUE(plain.ReadMetaData());
    EXPECT_TRUE(plain.HasReadMetaData());
}

// =============================================================================================
// Table of contents in memory

TEST(PZFxBlockDBTest, OrderLookupsAndReplace)
{
    PZFxBlockDB toc;
    for (int id : {5, 2, 9})
        ASSERT_TRUE(toc.AddBlock(new PZFxNodeBlock(nullptr, id)));
    EXPECT_EQ(toc.FindBlockIndex(0, 5), 1);
    EXPECT_EQ(toc.FindBlockIndex(0, 2), 0);
    EXPECT_EQ(toc.FindBlockIndex(0, 9), 2);
    EXPECT_EQ(toc.GetBlockByID(0, 4), nullptr);
    EXPECT_EQ(toc.FindInsertPosition(0, 4), 1);
    EXPECT_EQ(toc.FindInsertPosition(0, 5), -1);
    EXPECT_EQ(toc.FindInsertPosition(0, 10), 3);
    EXPECT_EQ(toc.GetNextFreeID(0), 10);
    EXPECT_EQ(toc.GetNextFreeID(1), 0);
    EXPECT_EQ(toc.GetBlock(0, -1), nullptr);
    EXPECT_EQ(toc.GetBlock(0, 3), nullptr);

    PZFxBlock* old = toc.GetBlockByID(0, 5);
    old->AddRef();
    bool replaced = false;
    auto* second = new PZFxNodeBlock(nullptr, 5);
    ASSERT_TRUE(toc.AddBlock(second, &replaced));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(toc.GetNumBlocks(0), 3);
    EXPECT_EQ(toc.GetBlock(0, 1), second);
    EXPECT_EQ(old->GetRefCount(), 1);   // only this test holds it now
    old->Release();
    EXPECT_EQ(toc.GetTotalNumBlocks(), 3);
    EXPECT_EQ(toc.GetBlockAt(2)->GetID(), 9);
    EXPECT_EQ(toc.GetBlockAt(3), nullptr);
}

// Many blocks in falling ID order and repeated IDs: ordered and found without quadratic cost.
TEST(PZFxBlockDBTest, ManyBlocksInFallingOrder)
{
    PZFxBlockDB toc;
    const int count = 100000;
    for (int i = count; i >= 1; --i)
        ASSERT_TRUE(toc.AddBlock(new PZFxNodeBlock(nullptr, i == 1 ? INT_MAX : i * 3)));
    ASSERT_TRUE(toc.AddBlock(new PZFxNodeBlock(nullptr, 300)));
    EXPECT_EQ(toc.GetNumBlocks(0), count);
    EXPECT_EQ(toc.GetBlock(0, 0)->GetID(), 6);
    EXPECT_EQ(toc.GetBlock(0, count - 1)->GetID(), INT_MAX);
    EXPECT_EQ(toc.FindBlockIndex(0, 300), 98);
    EXPECT_EQ(toc.FindBlockIndex(0, 301), -1);
    EXPECT_EQ(toc.GetNextFreeID(0), INT_MAX);
}

// =============================================================================================
// Database folder and table of contents

TEST_F(PZFxDatabaseTest, CreateAndWriteTOC)
{
    ASSERT_TRUE(Begin());
    PZFxDatabase untouched(&m_access);
    EXPECT_FALSE(untouched.WriteTOC());
    EXPECT_FALSE(untouched.HasError());

    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Create(PZString("Model"), 3, PZString("model.pzf")));
    EXPECT_EQ(~database.GetFolder(), std::string("Database003"));
    ASSERT_TRUE(database.WriteTOC());
    PZFxDatabase again(&m_access);
    EXPECT_FALSE(again.Create(PZString("Other"), 3, PZString("")));
    EXPECT_EQ(Code(again), PZ_ERROR_INCONSISTENT_DATA);
    ASSERT_TRUE(Reopen());

    PZFxXmlDocument description(false), toc(false);
    ASSERT_TRUE(m_access.ReadXmlFile(PZString("Database003\\Database.xml"), &description));
    const PZXmlElement* root = description.GetRootElement(PZString("Database"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttributeInt("ID", -1), 3);
    EXPECT_EQ(~root->GetAttributeString("SourceName", PZString("")), std::string("model.pzf"));
    ASSERT_TRUE(m_access.ReadXmlFile(PZString("Database003\\Database-TOC.xml"), &toc));
    const PZXmlElement* tocRoot = toc.GetRootElement(PZString("DatabaseTOC"));
    ASSERT_NE(tocRoot, nullptr);
    EXPECT_EQ(tocRoot->GetAttributeInt("DatabaseID", -1), 3);
    EXPECT_EQ(tocRoot->FirstChildElement(), nullptr);
    PZFxDatabaseEntry entry;
    EXPECT_TRUE(m_access.GetDatabaseByID(3, &entry));
}

// A parsed database written to again keeps its parsed entries in the table of contents.
TEST_F(PZFxDatabaseTest, ParseThenAddBlocks)
{
    ASSERT_TRUE(Begin());
    {
        PZFxDatabase database(&m_access);
        ASSERT_TRUE(database.Create(PZString("Model"), 1, PZString("")));
        for (int id : {5, 2, 9})
        {
            PZFxNodeBlock block(&database, id);
            ASSERT_TRUE(FillNodes(block, false));
            ASSERT_TRUE(block.WriteBlock());
        }
        ASSERT_TRUE(database.WriteTOC());
    }
    ASSERT_TRUE(Reopen(0));
    {
        PZFxDatabase database(&m_access);
        ASSERT_TRUE(database.Parse(PZString("Database001\\Database.xml")));
        EXPECT_EQ(database.GetNumBlocks(0), 3);
        EXPECT_EQ(database.GetBlock(0, 1)->GetID(), 5);
        EXPECT_EQ(database.GetBlockIndex(0, 9), 2);
        EXPECT_EQ(database.GetBlockByID(0, 4), nullptr);
        EXPECT_EQ(database.GetNextFreeBlockID(0), 10);
        EXPECT_EQ(database.GetNextFreeBlockID(1), 1);
        PZFxNodeBlock block(&database, database.GetNextFreeBlockID(0));
        ASSERT_TRUE(FillNodes(block, true));
        ASSERT_TRUE(block.WriteBlock());
        ASSERT_TRUE(database.WriteTOC());
    }
    ASSERT_TRUE(Reopen());
    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Parse(PZString("Database001\\Database.xml")));
    EXPECT_EQ(database.GetNumBlocks(0), 4);
    auto* added = dynamic_cast<PZFxNodeBlock*>(database.GetBlockByID(0, 10));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(~added->GetFileName(), std::string("Nodes\\Nodes0010.xml"));
    ASSERT_TRUE(added->ReadBlock());
    EXPECT_EQ(added->GetNodeIndex(30), 2);
}

// Damaged tables of contents: each ends the parse with its code and message.
TEST_F(PZFxDatabaseTest, TOCErrors)
{
    struct Case
    {
        const char* name;
        std::string toc;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"other database", TOC(2, ""), PZ_ERROR_PZFX_INVALID_TOC, "Illegal database ID in TOC file"},
        {"wrong root", "<Other DatabaseID=\"1\"/>", PZ_ERROR_PZFX_INVALID_TOC, "Illegal root element in database TOC file"},
        {"texture", TOC(1, "<Texture ID=\"1\" File=\"Texture\\Texture0001.xml\"/>"), PZ_ERROR_PZFX_INVALID_TOC,
         "Error create block (type 'Texture', ID 1)"},
        {"unknown word", TOC(1, "<Meshes ID=\"1\" File=\"M.xml\"/>"), PZ_ERROR_PZFX_INVALID_TOC,
         "Invalid block type 'Meshes' specified"},
        {"no file", TOC(1, "<Nodes ID=\"1\" File=\" \"/>"), PZ_ERROR_PZFX_INVALID_TOC, "No filename specified for block"},
        {"negative ID", TOC(1, "<Nodes ID=\"-4\" File=\"N.xml\"/>"), PZ_ERROR_PZFX_INVALID_TOC,
         "Invalid ID -4 specified for block"},
        {"ID beyond 32 bits", TOC(1, "<Nodes ID=\"4294967297\" File=\"N.xml\"/>"), PZ_ERROR_PZFX_INVALID_TOC,
         "Invalid ID -1 specified for block"},
    };
    ASSERT_TRUE(Begin());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const std::string folder = "Database" + std::to_string(100 + i);
        ASSERT_TRUE(Put(folder + "\\Database.xml", DatabaseXml(1, folder)));
        ASSERT_TRUE(Put(folder + "\\Database-TOC.xml", cases[i].toc));
    }
    ASSERT_TRUE(Put("Bad\\Database.xml", DatabaseXml(-2, "Bad")));
    ASSERT_TRUE(Put("Blank\\Database.xml", DatabaseXml(1, " ")));
    ASSERT_TRUE(Reopen());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        PZFxDatabase database(&m_access);
        EXPECT_FALSE(database.Parse(PZString(("Database" + std::to_string(100 + i) + "\\Database.xml").c_str())));
        EXPECT_EQ(Code(database), cases[i].code) << cases[i].name;
        EXPECT_EQ(Message(database), cases[i].message) << cases[i].name;
    }
    PZFxDatabase bad(&m_access), blank(&m_access), missing(&m_access);
    EXPECT_FALSE(bad.Parse(PZString("Bad\\Database.xml")));
    EXPECT_EQ(Message(bad), "Invalid Database ID -2 specified");
    EXPECT_FALSE(blank.Parse(PZString("Blank\\Database.xml")));
    EXPECT_EQ(Message(blank), "Invalid Database Folder, is blank");
    EXPECT_FALSE(missing.Parse(PZString("None\\Database.xml")));
    EXPECT_EQ(Message(missing), "Database Xml file not found");
}

// Without a table of contents the folder is scanned: block XMLs only, names relative to the
// folder, nothing of a folder whose name starts the same.
TEST_F(PZFxDatabaseTest, ScanWithoutTOC)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("Database100\\Database.xml", DatabaseXml(100, "Database100")));
    ASSERT_TRUE(Put("Database100\\Nodes\\Nodes0002.xml", NodesXml(2)));
    ASSERT_TRUE(Put("Database100\\Nodes\\Nodes0002.dat", "xyz"));
    ASSERT_TRUE(Put("Database100\\Notes\\Note.XML", "<?xml version=\"1.0\" ?><Note ID=\"3\"/>"));
    ASSERT_TRUE(Put("Database100\\Nodes\\Nodes0001.xml", NodesXml(1)));
    ASSERT_TRUE(Put("Database1000\\Nodes\\Nodes0005.xml", NodesXml(5)));
    ASSERT_TRUE(Put("Database7\\Database.xml", DatabaseXml(7, "Database7")));
    ASSERT_TRUE(Put("Database7\\Texture\\Texture0001.xml", "<?xml version=\"1.0\" ?><Texture ID=\"1\"/>"));
    ASSERT_TRUE(Reopen());

    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Parse(PZString("Database100\\Database.xml")));
    ASSERT_EQ(database.GetNumBlocks(0), 2);
    EXPECT_EQ(~database.GetBlock(0, 0)->GetFileName(), std::string("Nodes\\Nodes0001.xml"));
    EXPECT_EQ(database.GetBlockDB()->GetTotalNumBlocks(), 2);
    PZFxDatabase texture(&m_access);
    EXPECT_FALSE(texture.Parse(PZString("Database7\\Database.xml")));
    EXPECT_EQ(Message(texture), "Error create block (type 'Texture', ID 1)");
}

// =============================================================================================
// Data files

TEST_F(PZFxDatabaseTest, DataFilesWritten)
{
    ASSERT_TRUE(Begin());
    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Create(PZString("D"), 1, PZString("")));
    database.SetASCIIDataFiles(true);
    EXPECT_EQ(~database.GetDataFileName(PZString("Nodes\\Nodes0001")), std::string("Nodes\\Nodes0001.txt"));
    PZIntArray upTo45, three;
    for (int i = 1; i <= 45; ++i)
        upTo45.AddGrow(i);
    for (int i : {5, 6, 7})
        three.AddGrow(i);
    PZFloatArray floats;
    for (float f : {1.5f, FLT_MAX, 0.25f, -3e-7f, 123456789.0f})
        floats.AddGrow(f);
    PZVectorArray vectors;
    vectors.AddGrow(PZVector(1, FLT_MAX, 2));
    vectors.AddGrow(PZVector(0.5f, -1, 3));
    ASSERT_TRUE(database.WriteDataInt(PZString("a"), upTo45, 20));
    ASSERT_TRUE(database.WriteDataInt(PZString("b"), three, 2));
    EXPECT_FALSE(database.WriteDataInt(PZString("c"), three, 21));
    EXPECT_EQ(Code(database), PZ_ERROR_ILLEGAL_PARAMETERS);
    ASSERT_TRUE(database.WriteDataFloat(PZString("f"), floats));
    ASSERT_TRUE(database.WriteDataVector(PZString("v"), vectors));
    database.SetASCIIDataFiles(false);
    ASSERT_TRUE(database.WriteDataVector(PZString("v"), vectors));
    ASSERT_TRUE(Reopen());

    std::string lines = "";
    for (int i = 1; i <= 40; ++i)
        lines += std::to_string(i) + (i % 20 == 0 ? " \n" : " ");
    lines += "41\n42\n43\n44\n45\n";
    EXPECT_EQ(Entry("Database001\\a.txt"), lines);
    EXPECT_EQ(Entry("Database001\\b.txt"), "5 6 \n7\n");
    EXPECT_LT(m_access.FindFile(PZString("Database001\\c.txt")), 0);
    EXPECT_EQ(Entry("Database001\\f.txt"), "1.5\nUNDEF\n0.25\n-3e-07\n1.23457e+08\n");
    EXPECT_EQ(Entry("Database001\\v.txt"), "UNDEF\n0.5 -1 3\n");
    EXPECT_EQ(Entry("Database001\\v.dat").size(), 24u);

    PZFxDatabase reader(&m_access);
    ASSERT_TRUE(reader.Parse(PZString("Database001\\Database.xml")));
    PZIntArray ints;
    ASSERT_TRUE(reader.ReadDataInt(PZString("a.txt"), ints, 45));
    EXPECT_EQ(ints, upTo45);
    PZFloatArray readFloats;
    ASSERT_TRUE(reader.ReadDataFloat(PZString("f.txt"), readFloats, 5));
    EXPECT_EQ(readFloats[1], FLT_MAX);
    EXPECT_EQ(readFloats[3], -3e-7f);
    PZVectorArray readVectors;
    ASSERT_TRUE(reader.ReadDataVector(PZString("v.txt"), readVectors, 2));
    EXPECT_EQ(readVectors[0].x, FLT_MAX);
    EXPECT_EQ(readVectors[1].z, 3.0f);
    ASSERT_TRUE(reader.ReadDataVector(PZString("v.dat"), readVectors, 2));
    EXPECT_EQ(readVectors[0].y, FLT_MAX);   // the raw items
    EXPECT_EQ(readVectors[0].x, 1.0f);
}

// Data files from outside: what reads, what reads as undefined, and what fails with which code.
TEST_F(PZFxDatabaseTest, DataFilesRead)
{
    enum Kind { kInt, kFloat, kVector, kByte };
    struct Case
    {
        const char* name;
        std::string bytes;
        Kind kind;
        int expected;
        int code;                   // 0: reads
        std::vector<float> values;  // the values read (vectors: x of each)
    };
    const std::string twelve("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12);
    const std::vector<Case> cases = {
        {"upper.TXT", "1 2 3\n", kInt, 3, 0, {1, 2, 3}},
        {"mixed.Dat", twelve, kInt, 3, 0, {1, 2, 3}},
        {"wide.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n", kInt, 20, 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"crlf.txt", "4\r\n5 6\r\n", kInt, 3, 0, {4, 5, 6}},
        {"undefined.txt", "Undefined\n2\n1e40\n", kFloat, 3, 0, {FLT_MAX, 2, FLT_MAX}},
        {"ten.dat", std::string(10, '\0'), kFloat, 2, 0, {0, 0}},
        {"ten3.dat", std::string(10, '\0'), kFloat, 3, PZ_ERROR_PZFX_INVALID_BLOCK_XML, {}},
        {"missing.txt", "1\n", kInt, -1, PZ_ERROR_PZFX_INVALID_BLOCK_XML, {}},
        {"toofew.txt", "1\n2\n", kInt, INT_MAX, PZ_ERROR_PZFX_INVALID_BLOCK_XML, {}},
        {"huge.dat", twelve, kVector, INT_MAX, PZ_ERROR_PZFX_INVALID_BLOCK_XML, {}},
        {"nan.txt", "1\nnan\n", kFloat, 2, PZ_ERROR_INCONSISTENT_DATA, {}},
        {"minf.txt", "-inf\n", kFloat, 1, PZ_ERROR_INCONSISTENT_DATA, {}},
        {"overflow.txt", "99999999999\n", kInt, 1, PZ_ERROR_INCONSISTENT_DATA, {}},
        {"blank.txt", "1\n\n2\n", kInt, 2, PZ_ERROR_INCONSISTENT_DATA, {}},
        {"short.txt", "1 2\n", kVector, 1, PZ_ERROR_INCONSISTENT_DATA, {}},
        {"vector.txt", "1 2 3\nU\n", kVector, 2, 0, {1, FLT_MAX}},
        {"byte.txt", "0\n255\n", kByte, 2, 0, {0, 255}},
        {"bigbyte.txt", "256\n", kByte, 1, PZ_ERROR_INCONSISTENT_DATA, {}},
        {"nofile.txt", "", kInt, 0, PZ_ERROR_FILE_READ, {}},
    };
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("D\\Database.xml", DatabaseXml(1, "D")));
    for (const Case& c : cases)
        if (std::string(c.name) != "nofile.txt")
        {
            ASSERT_TRUE(Put(std::string("D\\") + c.name, c.bytes));
        }
    ASSERT_TRUE(Reopen());
    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Parse(PZString("D\\Database.xml")));
    const bool recording = AllocationRecordingAvailable();
    for (const Case& c : cases)
    {
        std::vector<float> read;
        bool ok = false;
        database.ClearError();
        if (recording)
            StartRecordingAllocations();
        const PZString name(c.name);
        switch (c.kind)
        {
        case kInt: {
            PZIntArray values;
            ok = database.ReadDataInt(name, values, c.expected);
            for (int i = 0; i < values.GetCount(); ++i)
                read.push_back(float(values[i]));
            break;
        }
        case kFloat: {
            PZFloatArray values;
            ok = database.ReadDataFloat(name, values, c.expected);
            read.assign(values.GetData(), values.GetData() + values.GetCount());
            break;
        }
        case kVector: {
            PZVectorArray values;
            ok = database.ReadDataVector(name, values, c.expected);
            for (int i = 0; i < values.GetCount(); ++i)
                read.push_back(values[i].x);
            break;
        }
        case kByte: {
            PZUbyteArray values;
            ok = database.ReadData(name, values, c.expected);
            for (int i = 0; i < values.GetCount(); ++i)
                read.push_back(float(values[i]));
            break;
        }
        }
        if (recording)
        {
            EXPECT_LT(StopRecordingAllocations(), size_t(1) << 20) << c.name;
        }
        EXPECT_EQ(ok, c.code == 0) << c.name;
        EXPECT_EQ(Code(database), c.code) << c.name << ": " << Message(database);
        if (c.code == 0)
        {
            EXPECT_EQ(read, c.values) << c.name;
        }
    }
    // Errors name the entry and the line, with its start only.
    PZFloatArray floats;
    EXPECT_FALSE(database.ReadDataFloat(PZString("nan.txt"), floats, 2));
    EXPECT_EQ(Message(database), "Could not read float value 'nan' from file 'D\\nan.txt' (line 2)");
}

// One line of many megabytes where the block expects one item: refused before the entry is
// inflated, as no text of one item is that long; a long line within reason is still read.
TEST_F(PZFxDatabaseTest, LongLine)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("D\\Database.xml", DatabaseXml(1, "D")));
    // Digits that do not compress beyond what the archive's size check believes.
    std::string digits(16 << 20, '0');
    std::mt19937 random(7);
    for (char& c : digits)
        c = char('0' + random() % 10);
    ASSERT_TRUE(Put("D\\long.txt", digits + "\n"));
    ASSERT_TRUE(Put("D\\longfloat.txt", "0.5" + digits + "\n"));
    ASSERT_TRUE(Put("D\\float.txt", "0.5" + digits.substr(0, 200) + "\n"));
    ASSERT_TRUE(Reopen());
    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Parse(PZString("D\\Database.xml")));
    PZIntArray ints;
    EXPECT_FALSE(database.ReadDataInt(PZString("long.txt"), ints, 1));
    EXPECT_EQ(Message(database),
              "Number of specified items (1) does not match number of items (more than 65536) in 'D\\long.txt'");
    PZFloatArray floats;
    EXPECT_FALSE(database.ReadDataFloat(PZString("longfloat.txt"), floats, 1));
    EXPECT_EQ(Code(database), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
    ASSERT_TRUE(database.ReadDataFloat(PZString("float.txt"), floats, 1));
    EXPECT_NEAR(floats[0], 0.5f, 0.1f);
}

// An entry far larger than its block's items can fill: refused by its declared size before it
// is inflated, with the count the block states and the count the entry would hold, and no
// allocation of the order of the entry.
TEST_F(PZFxDatabaseTest, AnEntryLargerThanItsItemsIsRefusedBeforeItIsInflated)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("D\\Database.xml", DatabaseXml(1, "D")));
    // 48 MB each, deflated to a few dozen kilobytes.
    ASSERT_TRUE(Put("D\\nodes.dat", std::string(48 << 20, '\0')));
    std::string lines;
    for (int i = 0; i < (24 << 20); ++i)
        lines += "0\n";
    ASSERT_TRUE(Put("D\\nodes.txt", lines));
    ASSERT_TRUE(Reopen());
    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Parse(PZString("D\\Database.xml")));
    const bool recording = AllocationRecordingAvailable();
    PZVectorArray vectors;
    if (recording)
        StartRecordingAllocations();
    EXPECT_FALSE(database.ReadDataVector(PZString("nodes.dat"), vectors, 1331));
    EXPECT_EQ(Message(database),
              "Number of specified items (1331) does not match number of items (4194304) in 'D\\nodes.dat'");
    PZFloatArray floats;
    EXPECT_FALSE(database.ReadDataFloat(PZString("nodes.txt"), floats, 1331));
    EXPECT_EQ(Message(database),
              "Number of specified items (1331) does not match number of items (more than 196608) in 'D\\nodes.txt'");
    if (recording)
    {
        EXPECT_LE(StopRecordingAllocations(), size_t(1) << 20);
    }
}

// =============================================================================================
// Node block

TEST_F(PZFxDatabaseTest, NodeBlockRoundTrips)
{
    for (const bool ascii : {false, true})
        for (const bool withIDs : {false, true})
        {
            SCOPED_TRACE(std::string(ascii ? "ASCII" : "binary") + (withIDs ? " with IDs" : " without IDs"));
            PZZipMemFile fresh;
            ASSERT_TRUE(m_access.Open(&fresh, 2));
            PZFxXmlDocument main(true);
            ASSERT_TRUE(main.CreateMainDocument(PZString("Yarro"), nullptr) && m_access.WriteMainDocument(&main));
            {
                PZFxDatabase database(&m_access);
                database.SetASCIIDataFiles(ascii);
                ASSERT_TRUE(database.Create(PZString("D"), 1, PZString("")));
                PZFxNodeBlock block(&database, 1), empty(&database, 2);
                ASSERT_TRUE(FillNodes(block, withIDs));
                EXPECT_FALSE(block.AddNode(9, 9, 9, -1));   // full
                ASSERT_TRUE(block.WriteBlock());
                ASSERT_TRUE(empty.WriteBlock());
                ASSERT_TRUE(database.WriteTOC());
            }
            ASSERT_TRUE(m_access.Close() && m_access.Open(&fresh, 1));
            const std::string ext = ascii ? ".txt" : ".dat";
            EXPECT_GE(m_access.FindFile(PZString(("Database001\\Nodes\\Nodes0001" + ext).c_str())), 0);
            EXPECT_EQ(m_access.FindFile(PZString(("Database001\\Nodes\\Nodes0001-IDs" + ext).c_str())) >= 0, withIDs);
            if (ascii && withIDs)
            {
                EXPECT_EQ(Entry("Database001\\Nodes\\Nodes0001-IDs.txt"), "10\n20\n30\n");
            }

            PZFxDatabase database(&m_access);
            ASSERT_TRUE(database.Parse(PZString("Database001\\Database.xml")));
            auto* block = dynamic_cast<PZFxNodeBlock*>(database.GetBlockByID(0, 1));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->GetNumNodes(), 3);
            EXPECT_FALSE(block->IsLoaded());
            ASSERT_TRUE(block->ReadBlock());
            ASSERT_EQ(block->GetNodes()->GetCount(), 3);
            EXPECT_EQ((*block->GetNodes())[2].x, 2.5f);
            EXPECT_EQ((*block->GetNodes())[2].z, 2e-7f);
            EXPECT_EQ(block->HasIDs(), withIDs);
            const std::vector<std::pair<int, int>> lookups =
                withIDs ? std::vector<std::pair<int, int>>{{20, 1}, {25, -1}, {10, 0}, {2, -1}}
                        : std::vector<std::pair<int, int>>{{2, 2}, {3, -1}, {-1, -1}, {0, 0}};
            for (const auto& [id, position] : lookups)
                EXPECT_EQ(block->GetNodeIndex(id), position) << id;
            block->FreeBlock();
            EXPECT_FALSE(block->IsLoaded());
            EXPECT_EQ(block->GetNodes()->GetCount(), 0);
            ASSERT_TRUE(block->ReadBlock());
            EXPECT_EQ(block->GetNodes()->GetCount(), 3);

            auto* empty = dynamic_cast<PZFxNodeBlock*>(database.GetBlockByID(0, 2));
            ASSERT_NE(empty, nullptr);
            EXPECT_EQ(empty->GetNumNodes(), 0);
            ASSERT_TRUE(empty->ReadBlock());
            EXPECT_EQ(empty->GetNodes()->GetCount(), 0);
            m_access.Close();
        }
}

TEST_F(PZFxDatabaseTest, NodeBlockRefusals)
{
    ASSERT_TRUE(Begin());
    PZFxDatabase database(&m_access);
    ASSERT_TRUE(database.Create(PZString("D"), 1, PZString("")));
    PZFxNodeBlock block(&database, 1);
    EXPECT_FALSE(block.Allocate(0, false));
    ASSERT_TRUE(block.Allocate(2, true));
    EXPECT_TRUE(block.AddNode(0, 0, 0, 5));
    EXPECT_TRUE(block.AddNode(1, 0, 0, -1));   // a node without an ID
    EXPECT_FALSE(block.WriteBlock());
    EXPECT_EQ(Code(block), PZ_ERROR_INCONSISTENT_DATA);
    EXPECT_EQ(Message(block), "Node block 1 holds 1 node IDs for 2 nodes");

    // Block XMLs that do not match their table-of-contents entry, and a count the file lacks.
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0003.xml", NodesXml(2)));
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0004.xml", "<?xml version=\"1.0\" ?><Elements ID=\"4\"/>"));
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0005.xml", "<?xml version=\"1.0\" ?><Nodes/>"));
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0006.xml",
                    NodesXml(6, "<File Filename=\"Nodes\\Nodes0006.dat\" NumItems=\"2\"/>")));
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0006.dat", std::string(12, '\0')));
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0007.xml",
                    NodesXml(7, "<File Filename=\"Nodes\\Nodes0007.dat\" NumItems=\"2147483647\"/>")));
    ASSERT_TRUE(Put("Database001\\Nodes\\Nodes0007.dat", std::string(12, '\0')));
    ASSERT_TRUE(Put("Database001\\Database-TOC.xml",
                    TOC(1, "<Nodes ID=\"3\" File=\"Nodes\\Nodes0003.xml\"/><Nodes ID=\"4\" File=\"Nodes\\Nodes0004.xml\"/>"
                           "<Nodes ID=\"5\" File=\"Nodes\\Nodes0005.xml\"/><Nodes ID=\"6\" File=\"Nodes\\Nodes0006.xml\"/>"
                           "<Nodes ID=\"7\" File=\"Nodes\\Nodes0007.xml\"/><Nodes ID=\"8\" File=\"Nodes\\None.xml\"/>")));
    ASSERT_TRUE(Reopen());
    PZFxDatabase reader(&m_access);
    ASSERT_TRUE(reader.Parse(PZString("Database001\\Database.xml")));
    struct Case
    {
        int id;
        int code;
        int causeCode;
        const char* innermost;
    };
    const std::vector<Case> cases = {
        {3, PZ_ERROR_PZFX_INVALID_XML, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
         "Nodes block ID 2 in 'Nodes\\Nodes0003.xml' does not match ID 3 in Database-TOC"},
        {4, PZ_ERROR_PZFX_INVALID_XML, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Illegal root element in Nodes block Xml 'Nodes\\Nodes0004.xml'"},
        {5, PZ_ERROR_PZFX_INVALID_XML, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
         "Nodes block ID -1 in 'Nodes\\Nodes0005.xml' does not match ID 5 in Database-TOC"},
        {6, PZ_ERROR_PZFX_INVALID_BLOCK_XML, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
         "Number of specified items (2) does not match number of items (1) in 'Database001\\Nodes\\Nodes0006.dat'"},
        {7, PZ_ERROR_PZFX_INVALID_BLOCK_XML, PZ_ERROR_PZFX_INVALID_BLOCK_XML, nullptr},
        {8, PZ_ERROR_PZFX_INVALID_XML, PZ_ERROR_FILE_READ, nullptr},
    };
    for (const Case& c : cases)
    {
        auto* nodes = dynamic_cast<PZFxNodeBlock*>(reader.GetBlockByID(0, c.id));
        ASSERT_NE(nodes, nullptr) << c.id;
        EXPECT_FALSE(nodes->ReadBlock()) << c.id;
        EXPECT_FALSE(nodes->IsLoaded()) << c.id;
        EXPECT_EQ(Code(*nodes), c.code) << c.id;
        EXPECT_EQ(CauseCode(*nodes), c.causeCode) << c.id;
        if (c.innermost)
        {
            EXPECT_NE(std::string(~PZError::GetInnermostText(nodes->GetErrorRecord())).find(c.innermost), std::string::npos)
                << c.id;
        }
    }
    auto* six = dynamic_cast<PZFxNodeBlock*>(reader.GetBlockByID(0, 6));
    EXPECT_EQ(Message(*six), "Error reading node data");
}

// =============================================================================================
// Damaged databases

TEST_F(PZFxDatabaseTest, DamagedDatabases)
{
    for (const bool ascii : {false, true})
        for (const char* password : {static_cast<const char*>(nullptr), "pzfx"})
        {
            SCOPED_TRACE(std::string(ascii ? "ASCII" : "binary") + (password ? " with password" : ""));
            PZZipMemFile memory;
            int blocks = 0;
            {
                PZFxAccess access;
                ASSERT_TRUE(access.Open(&memory, 2));
                if (password)
                {
                    ASSERT_TRUE(access.SetPassword(PZString(password)));
                }
                PZFxXmlDocument main(true);
                ASSERT_TRUE(main.CreateMainDocument(PZString("Yarro"), nullptr) && access.WriteMainDocument(&main));
                PZFxDatabase database(&access);
                database.SetASCIIDataFiles(ascii);
                ASSERT_TRUE(database.Create(PZString("D"), 1, PZString("")));
                ASSERT_TRUE(WriteEveryBlock(database, &blocks));
                ASSERT_TRUE(database.WriteTOC());
                ASSERT_TRUE(access.Close());
            }
            const std::string seed = Bytes(memory);
            const PZFxDatabaseProbeResult valid =
                ProbePZFxDatabases(reinterpret_cast<const uint8_t*>(seed.data()), seed.size(), password);
            ASSERT_TRUE(valid.consistent);
            ASSERT_EQ(valid.blocksRead, blocks);

            const bool recording = AllocationRecordingAvailable();
            std::mt19937 random(70);
            auto probe = [&](const std::string& damaged) {
                if (recording)
                    StartRecordingAllocations();
                const bool consistent =
                    ProbePZFxDatabases(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), password).consistent;
                const size_t largest = recording ? StopRecordingAllocations() : 0;
                EXPECT_LE(largest, size_t(1) << 20);
                return consistent;
            };
            // Encrypted entries derive their key on each opening: a sample of cuts and flips
            // (all of them, about two minutes: HESKO_FULL_DAMAGE=1, see damaged_file_loop.h).
            for (size_t length = 0; length < seed.size(); length += damaged_files::CutStep(password ? 89 : 13))
                ASSERT_TRUE(probe(seed.substr(0, length))) << "cut at " << length;
            for (int flip = 0; flip < damaged_files::FlipCount(password ? 60 : 400); ++flip)
            {
                std::string damaged = seed;
                damaged[random() % damaged.size()] = char(random());
                ASSERT_TRUE(probe(damaged)) << "flip " << flip;
            }
        }
}
