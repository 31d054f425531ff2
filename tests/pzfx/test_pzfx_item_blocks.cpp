// PZFx set, cross sections, 2D plot, precomputed item and position result blocks: written and read back, and what files from outside may hold
// instead.
#include "tests/pzfx/pzfx_database_support.h"

#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"
#include "API/pzfx/PZOPZFxCrossSectionsBlock.h"
#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOPZFxSetBlock.h"

#include <cfloat>
#include <climits>

class PZFxItemBlocksTest : public PZFxWrittenDatabaseTest
{
};

// =============================================================================================
// Sets

TEST(PZFxSets, TotalsAndGroups)
{
    PZFxSetBlock set(nullptr, 1);
    EXPECT_EQ(set.GetTotalNumItems(), INT_MAX);
    EXPECT_FALSE(set.SetItemType(1));
    EXPECT_EQ(set.GetItemType(), 4);
    const int items[] = {1, 2, 3};
    ASSERT_TRUE(set.AddItems(items, 2, 5));
    ASSERT_TRUE(set.AddItems(items, 3, 7));
    ASSERT_TRUE(set.AddItems(items + 2, 1, 5));
    ASSERT_EQ(set.GetNumItemGroups(), 2);
    EXPECT_EQ(set.GetItemGroup(0)->items, PZMakeIntArray(1, 2, 3));
    EXPECT_EQ(set.GetItemGroup(0)->BlockType, PZFX_BLOCK_ELEMENTS);
    EXPECT_EQ(set.GetItemGroup(1)->items.GetCount(), 3);
    EXPECT_EQ(set.GetTotalNumItems(), 6);
    set.SetTotalNumItems(3);
    EXPECT_EQ(set.GetTotalNumItems(), 3);
}

TEST_F(PZFxItemBlocksTest, SetBlocks)
{
    const auto setXml = [](int id, const std::string& attributes, const std::string& children) {
        return "<Set ID=\"" + std::to_string(id) + "\" SetID=\"" + std::to_string(id * 10) + "\" " + attributes + ">" +
               children + "</Set>";
    };
    ASSERT_TRUE(WriteAndParse(
        true,
        [](PZFxDatabase& database) {
            PZFxSetBlock set(&database, 1);
            set.SetName(PZString("Welds"));
            set.SetSetID(3);
            const int items[] = {4, 9, 2};
            if (!set.AddItems(items, 3, 2) || !set.AddItems(nullptr, 0, 8))
                return false;
            return set.WriteBlock() && database.GetAccess()->WriteDataRaw(PZString("Database001\\two.txt"), "1\n2\n", 4, false);
        },
        {{"Set", 2, "s2.xml", setXml(2, "ItemType=\" ELEMENT \"", "<Items BlockID=\"1\" BlockType=\"Elements\"/>")},
         {"Set", 3, "s3.xml",
          setXml(3, "ItemType=\"Element\"", "<Items BlockID=\"1\" BlockType=\"Nodes\"><File Filename=\"two.txt\" NumItems=\"2\"/></Items>")},
         {"Set", 4, "s4.xml",
          setXml(4, "", "<Items BlockID=\"1\" BlockType=\"Elements\"><File Filename=\"two.txt\" NumItems=\"3\"/></Items>")}}));
    EXPECT_EQ(Entry("Database001\\Set\\Set0001-0001.txt"), "4\n9\n2\n");
    EXPECT_LT(m_access.FindFile(PZString("Database001\\Set\\Set0001-0002.txt")), 0);

    auto* written = dynamic_cast<PZFxSetBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_SET, 1));
    ASSERT_NE(written, nullptr);
    // Opening the database read the attributes.
    EXPECT_EQ(written->GetSetID(), 3);
    EXPECT_EQ(~written->GetName(), std::string("Welds"));
    EXPECT_EQ(written->GetTotalNumItems(), 3);
    EXPECT_FALSE(written->IsLoaded());
    ASSERT_TRUE(written->ReadBlock());
    ASSERT_EQ(written->GetNumItemGroups(), 2);
    EXPECT_EQ(written->GetItemGroup(0)->items, PZMakeIntArray(4, 9, 2));
    EXPECT_EQ(written->GetItemGroup(1)->BlockID, 8);
    EXPECT_EQ(written->GetItemGroup(1)->items.GetCount(), 0);
    written->FreeBlock();
    ASSERT_TRUE(written->ReadBlock());
    EXPECT_EQ(written->GetNumItemGroups(), 2);

    auto* spaced = dynamic_cast<PZFxSetBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_SET, 2));
    ASSERT_TRUE(spaced && spaced->ReadBlock());
    EXPECT_EQ(spaced->GetTotalNumItems(), 0);   // no stored total: 0 whatever the groups hold
    auto* nodes = dynamic_cast<PZFxSetBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_SET, 3));
    ASSERT_NE(nodes, nullptr);
    EXPECT_FALSE(nodes->ReadBlock());
    EXPECT_EQ(Message(*nodes), "Only element sets are supported");
    auto* mismatch = dynamic_cast<PZFxSetBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_SET, 4));
    ASSERT_NE(mismatch, nullptr);
    EXPECT_FALSE(mismatch->ReadBlock());
    EXPECT_EQ(Message(*mismatch), "Error reading set data");
    EXPECT_EQ(CauseCode(*mismatch), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
}

// A set of nodes fails when the database is opened, since opening reads every set's attributes.
TEST_F(PZFxItemBlocksTest, NodeSetFailsTheDatabase)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(Put("D\\Database.xml", DatabaseXml(1, "D")));
    ASSERT_TRUE(Put("D\\s.xml", "<Set ID=\"1\" ItemType=\"Node\"/>"));
    ASSERT_TRUE(Put("D\\Database-TOC.xml", TOC(1, "<Set ID=\"1\" File=\"s.xml\"/>")));
    ASSERT_TRUE(Reopen());
    PZFxDatabase database(&m_access);
    EXPECT_FALSE(database.Parse(PZString("D\\Database.xml")));
    EXPECT_EQ(Message(database), "Error reading block meta data");
    EXPECT_EQ(CauseCode(database), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
}

// =============================================================================================
// Cross sections

TEST_F(PZFxItemBlocksTest, CrossSectionBlocks)
{
    EXPECT_EQ(PZFxCrossSectionTypeFromText(PZString(" pipe ")), 1);
    EXPECT_EQ(PZFxCrossSectionTypeFromText(PZString("Tube")), -999);
    EXPECT_EQ(~PZFxCrossSectionTypeName(12), std::string("UNKNOWN"));
    std::string many = "<CrossSection Type=\"BOX\"";
    for (int i = 0; i < 10000; ++i)
        many += " P" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    many += "/>";
    ASSERT_TRUE(WriteAndParse(
        false,
        [](PZFxDatabase& database) {
            PZFxCrossSectionsBlock sections(&database, 1), empty(&database, 2), refused(&database, 3);
            for (int type : {4, -999, 12, 1})
            {
                auto* section = new PZFxCrossSection;
                section->type = type;
                if (type == 1)
                {
                    section->names.AddGrow(PZString("OuterDiameter"));
                    section->names.AddGrow(PZString("Thickness"));
                    section->names.AddGrow(PZString("Length"));
                    section->values.AddGrow(0.5f);
                    section->values.AddGrow(FLT_MAX);
                }
                if (sections.AddCrossSection(section) < 0)
                    return false;
            }
            for (const char* name : {"Outer Diameter", "Type"})
            {
                auto* bad = new PZFxCrossSection;
                bad->names.AddGrow(PZString(name));
                bad->values.AddGrow(1.0f);
                refused.FreeBlock();
                refused.AddCrossSection(bad);
                EXPECT_FALSE(refused.WriteBlock()) << name;
                EXPECT_EQ(refused.GetErrorCode(), PZ_ERROR_ILLEGAL_PARAMETERS) << name;
            }
            return sections.WriteBlock() && empty.WriteBlock();
        },
        {{"CrossSections", 4, "c4.xml", "<CrossSections ID=\"4\">" + many + "<CrossSection Type=\"L\" H=\"nan\" W=\"1e99\"/></CrossSections>"}}));
    EXPECT_EQ(m_reader->GetBlockByID(PZFX_BLOCK_CROSS_SECTIONS, 3), nullptr);
    const std::string xml = Entry("Database001\\CrossSections\\CrossSections0001.xml");
    EXPECT_NE(xml.find("<CrossSection Type=\"PIPE\" OuterDiameter=\"0.5\" Thickness=\"Undefined\" />"), std::string::npos) << xml;

    auto* sections = dynamic_cast<PZFxCrossSectionsBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_CROSS_SECTIONS, 1));
    ASSERT_TRUE(sections && sections->ReadBlock());
    ASSERT_EQ(sections->GetNumCrossSections(), 4);
    EXPECT_EQ(sections->GetCrossSection(0)->type, 4);
    EXPECT_EQ(sections->GetCrossSection(1)->type, -999);
    EXPECT_EQ(sections->GetCrossSection(2)->type, -999);
    const PZFxCrossSection* pipe = sections->GetCrossSection(3);
    ASSERT_EQ(pipe->names.GetCount(), 3);
    EXPECT_EQ(~pipe->names[0], std::string("Type"));
    EXPECT_EQ(pipe->values[0], FLT_MAX);
    EXPECT_EQ(pipe->values[1], 0.5f);
    EXPECT_EQ(pipe->values[2], FLT_MAX);
    sections->FreeBlock();
    ASSERT_TRUE(sections->ReadBlock());
    EXPECT_EQ(sections->GetNumCrossSections(), 4);

    auto* empty = dynamic_cast<PZFxCrossSectionsBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_CROSS_SECTIONS, 2));
    ASSERT_TRUE(empty && empty->ReadBlock());
    EXPECT_EQ(empty->GetNumCrossSections(), 0);
    auto* outside = dynamic_cast<PZFxCrossSectionsBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_CROSS_SECTIONS, 4));
    ASSERT_TRUE(outside && outside->ReadBlock());
    ASSERT_EQ(outside->GetNumCrossSections(), 2);
    EXPECT_EQ(outside->GetCrossSection(0)->values.GetCount(), 10001);
    EXPECT_EQ(outside->GetCrossSection(0)->values[10000], 9999.0f);
    EXPECT_EQ(outside->GetCrossSection(1)->values[1], FLT_MAX);
    EXPECT_EQ(outside->GetCrossSection(1)->values[2], FLT_MAX);
}

// =============================================================================================
// 2D plots

class PZFxPlotForms : public PZFxItemBlocksTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PZFxPlotForms, RoundTrip)
{
    const bool ascii = GetParam();
    PZFx2DPlotDataBlock sized(nullptr, 1);
    ASSERT_TRUE(sized.SetNumVariables(5) && sized.SetNumVariables(3));
    EXPECT_EQ(sized.GetNumVariables(), 3);
    EXPECT_EQ(sized.GetVariable(2)->ID, -1);
    EXPECT_EQ(sized.GetVariable(3), nullptr);
    EXPECT_EQ(sized.GetVariable(-1), nullptr);
    ASSERT_TRUE(sized.SetNumVariables(0));
    EXPECT_EQ(sized.GetNumVariables(), 0);

    ASSERT_TRUE(WriteAndParse(ascii, [](PZFxDatabase& database) {
        PZFx2DPlotDataBlock curve(&database, 1);
        curve.SetName(PZString("Curve"));
        for (const char* name : {"X Values", "Y Values", "Empty"})
        {
            auto* variable = new PZFxPlotVariable;
            variable->Name = PZString(name);
            for (int i = 0; i < 4 && name[0] != 'E'; ++i)
                variable->values.AddGrow(name[0] == 'X' ? float(i) : (i == 2 ? FLT_MAX : float(i * i)));
            if (!curve.AddVariable(variable))
                return false;
        }
        return curve.WriteBlock();
    }));
    const std::string ext = ascii ? ".txt" : ".dat";
    EXPECT_GE(m_access.FindFile(PZString(("Database001\\Plot2D\\Plot2D0001-0001" + ext).c_str())), 0);
    EXPECT_GE(m_access.FindFile(PZString(("Database001\\Plot2D\\Plot2D0001-0002" + ext).c_str())), 0);
    EXPECT_LT(m_access.FindFile(PZString(("Database001\\Plot2D\\Plot2D0001-0003" + ext).c_str())), 0);
    auto* curve = dynamic_cast<PZFx2DPlotDataBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_PLOT_2D, 1));
    ASSERT_TRUE(curve && curve->ReadBlock()) << (curve ? Message(*curve) : "");
    EXPECT_EQ(~curve->GetName(), std::string("Curve"));
    ASSERT_EQ(curve->GetNumVariables(), 3);
    EXPECT_EQ(~curve->GetVariable(1)->Name, std::string("Y Values"));
    ASSERT_EQ(curve->GetVariable(1)->values.GetCount(), 4);
    EXPECT_EQ(curve->GetVariable(1)->values[2], FLT_MAX);
    EXPECT_EQ(curve->GetVariable(1)->values[3], 9.0f);
    EXPECT_EQ(curve->GetVariable(2)->values.GetCount(), 0);   // written without values, read back so
    curve->FreeBlock();
    ASSERT_TRUE(curve->ReadBlock());
    EXPECT_EQ(curve->GetNumVariables(), 3);
}

INSTANTIATE_TEST_SUITE_P(DataForms, PZFxPlotForms, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ASCII" : "binary"; });

// =============================================================================================
// Precomputed items

TEST_F(PZFxItemBlocksTest, PrecomputedItemBlocks)
{
    EXPECT_EQ(PZFxItemTypeFromText(PZString("cutplane")), 0);
    EXPECT_EQ(PZFxItemTypeFromText(PZString("Cut plane")), 4);
    EXPECT_EQ(~PZFxItemTypeName(9), std::string("Unknown"));
    const auto item = [](int id, const char* type, const std::string& states) {
        return "<PrecomputedItem ID=\"" + std::to_string(id) + "\" ItemType=\"" + type + "\">" + states + "</PrecomputedItem>";
    };
    ASSERT_TRUE(WriteAndParse(
        false,
        [](PZFxDatabase& database) {
            PZFxPrecomputedItemBlock trace(&database, 1), plane(&database, 2), iso(&database, 3), empty(&database, 4);
            trace.SetItemType(3);
            plane.SetItemType(0);
            iso.SetItemType(1);
            for (PZFxPrecomputedItemBlock* block : {&trace, &plane, &iso})
            {
                auto* state = new PZFxPrecomputedItemState;
                state->ID = 5;
                state->PositionNodeBlockID = 12;
                state->GridNodeBlockID = 7;
                state->NumI = 3;
                state->NumJ = 4;
                state->parts.push_back(std::make_unique<PZFxPrecomputedItemPart>());
                state->parts.back()->FringesResultMapping = 2;
                if (!block->AddState(state))
                    return false;
            }
            auto* unset = new PZFxPrecomputedItemState;
            unset->ID = 6;
            return plane.AddState(unset) && trace.WriteBlock() && plane.WriteBlock() && iso.WriteBlock() && empty.WriteBlock();
        },
        {{"PrecomputedItem", 5, "p5.xml", item(5, "Cutplane", "<State><Part FringesResultMapping=\"Nodes\"/><Part/></State>")},
         {"PrecomputedItem", 6, "p6.xml", item(6, "Cutplane", "<State ID=\"-1\"/><State ID=\"3\"/>")},
         {"PrecomputedItem", 7, "p7.xml", item(7, "Cutplane", "<State><Grid NumI=\"1048576\" NumJ=\"1048576\"/></State>")},
         {"PrecomputedItem", 8, "p8.xml", item(8, "Cutplane", "<State><Grid NumI=\"-1\" NumJ=\"4\"/></State>")}}));
    const std::string traceXml = Entry("Database001\\PrecomputedItem\\PrecomputedItem0001.xml");
    EXPECT_NE(traceXml.find("<ParticleTrace PositionNodeBlockID=\"12\" />"), std::string::npos) << traceXml;
    EXPECT_EQ(Entry("Database001\\PrecomputedItem\\PrecomputedItem0003.xml").find("Grid"), std::string::npos);
    const std::string planeXml = Entry("Database001\\PrecomputedItem\\PrecomputedItem0002.xml");
    EXPECT_EQ(planeXml.find("Grid"), planeXml.rfind("Grid"));   // only the state with a grid node block

    const auto read = [&](int id) {
        auto* block = dynamic_cast<PZFxPrecomputedItemBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_PRECOMPUTED_ITEM, id));
        return block && block->ReadBlock() ? block : nullptr;
    };
    PZFxPrecomputedItemBlock* trace = read(1);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->GetState(0)->PositionNodeBlockID, 12);
    EXPECT_EQ(trace->GetState(0)->TimeResultBlockID, -1);
    EXPECT_EQ(trace->GetState(0)->GridNodeBlockID, -1);   // a trace has no grid
    EXPECT_EQ(trace->GetState(0)->parts[0]->FringesResultMapping, 2);
    PZFxPrecomputedItemBlock* plane = read(2);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetState(0)->NumJ, 4);
    EXPECT_EQ(plane->GetState(0)->PositionNodeBlockID, -1);
    EXPECT_EQ(plane->FindState(6), plane->GetState(1));
    EXPECT_EQ(plane->FindState(7), nullptr);
    PZFxPrecomputedItemBlock* empty = read(4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNumStates(), 0);
    PZFxPrecomputedItemBlock* outside = read(5);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetState(0)->parts[0]->FringesResultMapping, 99);
    EXPECT_EQ(outside->GetState(0)->parts[1]->FringesResultMapping, 1);
    EXPECT_EQ(outside->FindState(7), outside->GetState(0));   // one state of ID -1 answers all
    PZFxPrecomputedItemBlock* two = read(6);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->FindState(7), nullptr);
    for (int id : {7, 8})
    {
        auto* block = dynamic_cast<PZFxPrecomputedItemBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_PRECOMPUTED_ITEM, id));
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->ReadBlock()) << id;
        EXPECT_EQ(Code(*block), PZ_ERROR_PZFX_INVALID_BLOCK_XML) << id;
    }
    plane->FreeBlock();
    ASSERT_TRUE(plane->ReadBlock());
    EXPECT_EQ(plane->GetNumStates(), 2);
}

// =============================================================================================
// Position result values

TEST_F(PZFxItemBlocksTest, PositionResultValues)
{
    PZFxPositionResultValuesBlock sized(nullptr, 1);
    sized.SetDimension(3);
    EXPECT_FALSE(sized.Allocate(0));
    ASSERT_TRUE(sized.Allocate(5));
    EXPECT_EQ(sized.GetVectorValues().GetCount(), 5);
    EXPECT_EQ(sized.GetVectorTypes().GetCount(), 5);
    EXPECT_EQ(sized.GetElementIndices().GetCount(), 5);
    EXPECT_EQ(sized.GetScalarValues().GetCount(), 0);
    EXPECT_FALSE(sized.SetVectorType(5, 1, 0));

    const auto block = [](int id, const std::string& attributes, const std::string& files) {
        return "<PositionResultValues ID=\"" + std::to_string(id) + "\" MapToBlockID=\"1\" " + attributes + ">" + files +
               "</PositionResultValues>";
    };
    const std::string vectorFiles = "<ElementIndices Filename=\"i2.txt\" NumItems=\"2\"/><Positions Filename=\"p2.txt\" NumItems=\"2\"/>"
                                    "<VectorResult Filename=\"p2.txt\" NumItems=\"2\"/><VectorTypes Filename=\"i2.txt\" NumItems=\"2\"/>";
    ASSERT_TRUE(WriteAndParse(
        true,
        [](PZFxDatabase& database) {
            PZFxPositionResultValuesBlock scalars(&database, 1), vectors(&database, 2), flat(&database, 3);
            scalars.SetMapToBlockID(1);
            vectors.SetMapToBlockID(1);
            vectors.SetDimension(3);
            vectors.SetVectorColor(PZColorByte(10, 20, 30));
            vectors.SetScalingFactor(2.5f);
            if (!scalars.Allocate(2) || !vectors.Allocate(1))
                return false;
            scalars.SetPosition(0, PZVector(0, 0, 1), 4);
            scalars.SetScalarValue(1, FLT_MAX, 5);
            vectors.SetPosition(0, PZVector(1, 1, 1), 2);
            vectors.SetVectorValue(0, PZVector(1, 2, 3), 2);
            vectors.SetVectorType(0, 7, 2);
            flat.SetDimension(2);
            flat.SetMapToBlockID(1);
            EXPECT_FALSE(flat.WriteBlock());
            EXPECT_EQ(Message(flat), "Result has illegal dimension.");
            PZFxPositionResultValuesBlock copy(&database, 5);
            copy.SetMapToBlockID(-1);
            EXPECT_FALSE(copy.WriteBlock());
            EXPECT_EQ(Message(copy), "No map to block ID (element) specified.");
            return scalars.WriteBlock() && vectors.WriteBlock() &&
                   database.GetAccess()->WriteDataRaw(PZString("Database001\\i2.txt"), "1\n2\n", 4, false) &&
                   database.GetAccess()->WriteDataRaw(PZString("Database001\\p2.txt"), "1 2 3\n4 5 6\n", 12, false) &&
                   database.GetAccess()->WriteDataRaw(PZString("Database001\\v4.txt"), "1\n2\n3\n4\n", 8, false) &&
                   database.GetAccess()->WriteDataRaw(PZString("Database001\\p5.txt"), "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n", 30, false) &&
                   database.GetAccess()->WriteDataRaw(PZString("Database001\\i5.txt"), "1\n1\n1\n1\n1\n", 10, false);
        },
        {{"PositionResultValues", 6, "r6.xml", block(6, "Dimension=\"2\"", vectorFiles)},
         {"PositionResultValues", 7, "r7.xml",
          block(7, "Dimension=\"1\" VectorColor=\"999 -1 x\"",
                "<ElementIndices Filename=\"i5.txt\" NumItems=\"5\"/><Positions Filename=\"p5.txt\" NumItems=\"5\"/>"
                "<ScalarResult Filename=\"v4.txt\" NumItems=\"4\"/>")},
         {"PositionResultValues", 8, "r8.xml", block(8, "Dimension=\"1\"", "<Positions Filename=\"p2.txt\" NumItems=\"2\"/>")}}));
    const auto read = [&](int id) {
        return dynamic_cast<PZFxPositionResultValuesBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_POSITION_RESULT_VALUES, id));
    };
    PZFxPositionResultValuesBlock* scalars = read(1);
    ASSERT_TRUE(scalars && scalars->ReadBlock()) << Message(*scalars);
    EXPECT_EQ(scalars->GetElementIndices(), PZMakeIntArray(4, 5));
    EXPECT_EQ(scalars->GetScalarValues()[1], FLT_MAX);
    EXPECT_EQ(scalars->GetVectorColor().red, 255);
    EXPECT_EQ(scalars->GetScalingFactor(), 1.0f);
    scalars->FreeBlock();
    EXPECT_EQ(scalars->GetPositions().GetCount(), 0);
    ASSERT_TRUE(scalars->ReadBlock());
    EXPECT_EQ(scalars->GetPositions()[0].z, 1.0f);
    PZFxPositionResultValuesBlock* vectors = read(2);
    ASSERT_TRUE(vectors && vectors->ReadBlock()) << Message(*vectors);
    EXPECT_EQ(vectors->GetVectorTypes(), PZMakeIntArray(7));
    EXPECT_EQ(vectors->GetVectorColor().blue, 30);
    EXPECT_EQ(vectors->GetScalingFactor(), 2.5f);
    EXPECT_EQ(read(3), nullptr);
    PZFxPositionResultValuesBlock* two = read(6);
    ASSERT_TRUE(two && two->ReadBlock()) << Message(*two);   // any dimension but 1 reads vectors
    EXPECT_EQ(two->GetVectorValues()[1].x, 4.0f);
    PZFxPositionResultValuesBlock* mismatched = read(7);
    ASSERT_NE(mismatched, nullptr);
    EXPECT_FALSE(mismatched->ReadBlock());
    EXPECT_EQ(Code(*mismatched), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
    PZFxPositionResultValuesBlock* noIndices = read(8);
    ASSERT_NE(noIndices, nullptr);
    EXPECT_FALSE(noIndices->ReadBlock());
    EXPECT_EQ(Message(*noIndices), "No element indices specified for position result values");
    EXPECT_EQ(Code(*noIndices), PZ_ERROR_PZFX_INVALID_STRUCTURE);
}
