// PZFx result blocks: result values, results, transformation results and state info written and
// read back, their look-ups, and what files from outside may hold instead.
#include "tests/pzfx/pzfx_database_support.h"

#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <cfloat>

class PZFxResultBlocksTest : public PZFxWrittenDatabaseTest
{
};

// =============================================================================================
// Result values

TEST(PZFxResultValues, IndexAndSetters)
{
    PZFxResultValuesBlock plain(nullptr, 1);
    PZFloatArray ten;
    for (int i = 0; i < 10; ++i)
        ten.AddGrow(float(i));
    ASSERT_TRUE(plain.SetResults(ten));
    PZFxResultValuesBlock withIDs(nullptr, 2);
    const float three[] = {1, 2, 3};
    const int ids[] = {7, 3, 9};
    ASSERT_TRUE(withIDs.SetResults(three, 3, ids));
    struct Case
    {
        PZFxResultValuesBlock* block;
        int id;
        int index;
    };
    for (const Case& c : std::vector<Case>{{&plain, 5, 4}, {&plain, 9, 8}, {&plain, 10, 9}, {&plain, 0, -1},
                                           {&plain, 11, -1}, {&withIDs, 9, 2}, {&withIDs, 4, -1}, {&withIDs, 7, 0}})
        EXPECT_EQ(c.block->GetValueIndex(c.id), c.index) << c.block->GetID() << " " << c.id;

    PZFxResultValuesBlock vectors(nullptr, 3);
    vectors.SetNumDimensions(3);
    EXPECT_FALSE(vectors.SetResults(ten));
    EXPECT_EQ(vectors.GetNumItems(), 0);
    EXPECT_FALSE(vectors.HasError());
    const float xyz[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(vectors.SetResults(xyz, 2));
    EXPECT_EQ((*vectors.GetVectorValues())[1].z, 6.0f);
    EXPECT_EQ(vectors.GetScalarValues(), nullptr);
    EXPECT_FALSE(plain.SetResults(*vectors.GetVectorValues()));
    EXPECT_FALSE(plain.SetResults(xyz, 0));

    PZFxResultValuesBlock filled(nullptr, 4);
    ASSERT_TRUE(filled.Allocate(2, true, false));
    EXPECT_TRUE(filled.AddScalar(15.0f, 1));
    EXPECT_FALSE(filled.AddVector(1, 2, 3, 2));
    EXPECT_TRUE(filled.AddScalar(10.0f, 2));
    EXPECT_FALSE(filled.AddScalar(20.0f, 3));   // full
    EXPECT_TRUE(filled.SetScalar(1, 20.0f, 5));
    EXPECT_EQ(filled.GetValueIndex(5), 1);
    filled.NormalizeToRange(PZFloatRange(10.0f, 20.0f));
    EXPECT_EQ((*filled.GetScalarValues())[0], 0.5f);
    filled.NormalizeToRange(PZFloatRange(3.0f, 3.0f));
    EXPECT_EQ((*filled.GetScalarValues())[0], FLT_MAX);
}

class PZFxResultValuesForms : public PZFxResultBlocksTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PZFxResultValuesForms, RoundTrip)
{
    const bool ascii = GetParam();
    {
        ASSERT_TRUE(WriteAndParse(ascii, [](PZFxDatabase& database) {
            PZFxResultValuesBlock scalars(&database, 1), vectors(&database, 2), flat(&database, 3);
            scalars.SetMapToBlockID(1);
            scalars.SetMapToBlockType(PZFX_BLOCK_ELEMENTS);
            const float values[] = {1.5f, FLT_MAX, -2.0f};
            const int ids[] = {30, 10, 20};
            vectors.SetNumDimensions(3);
            vectors.SetMapToBlockType(20);
            const float xyz[] = {1, 2, 3, FLT_MAX, 0, 0};
            flat.SetNumDimensions(2);
            flat.SetResults(values, 1);
            EXPECT_FALSE(flat.WriteBlock());   // a dimension its reader refuses
            EXPECT_EQ(flat.GetErrorCode(), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
            return scalars.SetResults(values, 3, ids) && scalars.WriteBlock() && vectors.SetResults(xyz, 2) &&
                   vectors.WriteBlock();
        }));
        auto* scalars = Read<PZFxResultValuesBlock>(PZFX_BLOCK_RESULT_VALUES, 1);
        ASSERT_NE(scalars, nullptr);
        EXPECT_EQ(scalars->GetMapToBlockType(), PZFX_BLOCK_ELEMENTS);
        ASSERT_EQ(scalars->GetScalarValues()->GetCount(), 3);
        EXPECT_EQ((*scalars->GetScalarValues())[1], FLT_MAX);
        EXPECT_EQ(scalars->GetValueIndex(20), 2);
        auto* vectors = Read<PZFxResultValuesBlock>(PZFX_BLOCK_RESULT_VALUES, 2);
        ASSERT_NE(vectors, nullptr);
        EXPECT_EQ(vectors->GetMapToBlockType(), PZFX_BLOCK_NONE);   // written as INVALID_BLOCK
        EXPECT_FALSE(vectors->HasIDs());
        EXPECT_EQ((*vectors->GetVectorValues())[1].y, ascii ? FLT_MAX : 0.0f);
        vectors->FreeBlock();
        EXPECT_EQ(vectors->GetNumItems(), 0);
        EXPECT_EQ(m_reader->GetBlockByID(PZFX_BLOCK_RESULT_VALUES, 3), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(DataForms, PZFxResultValuesForms, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ASCII" : "binary"; });

TEST_F(PZFxResultBlocksTest, ResultValuesRefusals)
{
    const auto block = [](int id, const std::string& attributes, const std::string& file) {
        return "<ResultValues ID=\"" + std::to_string(id) + "\" " + attributes + ">" + file + "</ResultValues>";
    };
    const std::string twelve(12, '\0');
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& database) {
        return database.GetAccess()->WriteDataRaw(PZString("Database001\\v.dat"), twelve.data(), 12, false);
    },
                              {{"ResultValues", 1, "a.xml", block(1, "NumDimensions=\"0\"", "<File Filename=\"v.dat\" NumItems=\"3\"/>")},
                               {"ResultValues", 2, "b.xml", block(2, "NumDimensions=\"2\"", "<File Filename=\"v.dat\" NumItems=\"3\"/>")},
                               {"ResultValues", 3, "c.xml", block(3, "NumDimensions=\"1000\"", "<File Filename=\"v.dat\" NumItems=\"3\"/>")},
                               {"ResultValues", 4, "d.xml", block(4, "MapToBlockType=\"nodes\"", "<File Filename=\"v.dat\" NumItems=\"3\"/>")},
                               {"ResultValues", 5, "e.xml", block(5, "NumDimensions=\"3\"", "<File Filename=\"v.dat\" NumItems=\"2\"/>")},
                               {"ResultValues", 6, "f.xml", block(6, "", "")}}));
    const std::vector<std::pair<int, int>> codes = {{1, PZ_ERROR_PZFX_INVALID_BLOCK_XML}, {2, PZ_ERROR_PZFX_INVALID_BLOCK_XML},
                                                    {3, PZ_ERROR_PZFX_INVALID_BLOCK_XML}, {4, 0},
                                                    {5, PZ_ERROR_PZFX_INVALID_BLOCK_XML}, {6, PZ_ERROR_PZFX_INVALID_XML}};
    for (const auto& [id, code] : codes)
    {
        auto* values = dynamic_cast<PZFxResultValuesBlock*>(m_reader->GetBlockByID(PZFX_BLOCK_RESULT_VALUES, id));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->ReadBlock(), code == 0) << id;
        EXPECT_EQ(Code(*values), code) << id << ": " << Message(*values);
        if (id == 4)
        {
            EXPECT_EQ(values->GetMapToBlockType(), PZFX_BLOCK_NONE);
        }
    }
}

// =============================================================================================
// Results

TEST_F(PZFxResultBlocksTest, ResultBlocks)
{
    ASSERT_TRUE(WriteAndParse(
        false,
        [](PZFxDatabase& database) {
            for (int id : {3, 1, 2})
            {
                PZFxResultBlock result(&database, id);
                result.SetName(PZString::FromFormat("R%d", id));
                result.SetResultType(id == 2 ? 6 : 2);
                result.SetResultMapping(PZFxMappingFromText(PZString("ElementNode")));
                result.SetResultAndSectionID(5, -1);
                result.SetDefaultScaleFactor(4e-7f);
                auto* state = new PZFxResultState;
                state->stateID = id == 3 ? -1 : 4;
                if (id != 1)
                {
                    state->valueBlockIDs.AddGrow(8);
                    state->valueBlockIDs.AddGrow(9);
                }
                if (!result.AddState(state) || !result.WriteBlock())
                    return false;
            }
            return true;
        },
        {{"Results", 7, "r7.xml", "<Results ID=\"7\" ResultType=\"displacement\" ResultMapping=\"node\" ResultID=\"5\" "
                                   "DefaultScaleFactor=\"Undefined\"/>"},
         {"Results", 8, "r8.xml", "<Results ID=\"8\" ResultType=\"Stress\" ResultID=\"6\"/>"}}));
    ASSERT_EQ(m_reader->GetNumBlocks(PZFX_BLOCK_RESULTS), 5);
    // Opening read the attributes: the finder takes the first in ID order, without loading.
    auto* found = dynamic_cast<PZFxResultBlock*>(m_reader->FindResultBlock(2, 5, -1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetID(), 1);
    EXPECT_FALSE(found->IsLoaded());
    EXPECT_EQ(found->GetResultMapping(), 3);
    EXPECT_EQ(found->GetDefaultScaleFactor(), 4e-7f);
    EXPECT_EQ(m_reader->FindResultBlock(2, 5, 0), nullptr);
    EXPECT_EQ(m_reader->FindResultBlock(0, 5, -1)->GetID(), 2);   // type 6 was written "Unknown"
    EXPECT_EQ(m_reader->FindResultBlock(0, 6, -1)->GetID(), 8);

    auto* any = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 3);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->GetStateByID(17), any->GetState(0));
    EXPECT_EQ(any->GetState(0)->valueBlockIDs, PZMakeIntArray(8, 9));
    auto* four = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 1);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetStateByID(17), nullptr);
    ASSERT_NE(four->GetStateByID(4), nullptr);
    EXPECT_EQ(four->GetStateByID(4)->valueBlockIDs.GetCount(), 0);
    auto* outside = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 7);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetResultType(), 2);
    EXPECT_EQ(outside->GetResultMapping(), 1);
    EXPECT_EQ(outside->GetDefaultScaleFactor(), FLT_MAX);
    EXPECT_EQ(outside->GetNumStates(), 0);
    four->FreeBlock();
    ASSERT_TRUE(four->ReadBlock());
    EXPECT_EQ(four->GetNumStates(), 1);
}

// =============================================================================================
// Transformations

TEST_F(PZFxResultBlocksTest, TransformationBlocks)
{
    PZMatrix4 translation;
    translation.SetIdentity();
    translation.m[12] = 1;
    translation.m[13] = 2;
    translation.m[14] = 3;
    ASSERT_TRUE(WriteAndParse(
        false,
        [&](PZFxDatabase& database) {
            PZFxTransformationResultValuesBlock values(&database, 1), invalid(&database, 2);
            values.SetMapToBlockID(4);
            values.SetMapToBlockType(PZFX_BLOCK_ELEMENTS);
            values.SetMatrix(translation);
            invalid.SetMapToBlockType(20);
            PZFxTransformationResultsBlock results(&database, 1);
            results.SetName(PZString("Motion"));
            results.SetResultID(12);
            for (int state : {5, 7, 5})
            {
                auto* entry = new PZFxResultState;
                entry->stateID = state;
                entry->valueBlockIDs.AddGrow(state * 10);
                if (!results.AddState(entry))
                    return false;
            }
            return values.WriteBlock() && invalid.WriteBlock() && results.WriteBlock();
        },
        {{"TransformationResultValues", 3, "t3.xml",
          "<TransformationResultValues ID=\"3\" MapToBlockType=\"IndexedFaceSet\"><Row1>1 2</Row1>"
          "<Row2>5 6 0</Row2></TransformationResultValues>"},
         {"TransformationResults", 2, "t2.xml", "<TransformationResults ID=\"2\" ResultID=\"12\"><State ID=\"-1\"/></TransformationResults>"}}));
    EXPECT_EQ(Entry("Database001\\TransformationResultValues\\TransformationResultValues0001.xml").find("<Row1>1 0 0 1</Row1>") !=
                  std::string::npos,
              true);
    auto* values = Read<PZFxTransformationResultValuesBlock>(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetMapToBlockType(), PZFX_BLOCK_ELEMENTS);
    EXPECT_EQ(std::vector<float>(values->GetMatrix().m, values->GetMatrix().m + 16),
              std::vector<float>(translation.m, translation.m + 16));
    auto* invalid = Read<PZFxTransformationResultValuesBlock>(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 2);
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->GetMapToBlockType(), PZFX_BLOCK_NONE);
    auto* outside = Read<PZFxTransformationResultValuesBlock>(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 3);
    ASSERT_NE(outside, nullptr);
    const float* m = outside->GetMatrix().m;
    // Row1 holds column 0: "1 2" and two missing numbers; Row2 column 1; Row3 and Row4 are absent.
    EXPECT_EQ(std::vector<float>({m[0], m[4], m[8], m[12]}), std::vector<float>({1, 2, FLT_MAX, FLT_MAX}));
    EXPECT_EQ(std::vector<float>({m[1], m[5], m[9], m[13]}), std::vector<float>({5, 6, 0, FLT_MAX}));
    EXPECT_EQ(std::vector<float>({m[2], m[6], m[10], m[14]}), std::vector<float>({0, 0, 1, 0}));

    auto* results = dynamic_cast<PZFxTransformationResultsBlock*>(m_reader->FindTransformationResultsBlock(12));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetID(), 1);
    EXPECT_EQ(~results->GetName(), std::string("Motion"));
    ASSERT_TRUE(results->ReadBlock());
    ASSERT_EQ(results->GetNumStates(), 3);
    EXPECT_EQ(results->FindState(5), results->GetState(0));
    results->FreeBlock();
    ASSERT_TRUE(results->ReadBlock());
    EXPECT_EQ(results->GetNumStates(), 3);
    auto* single = Read<PZFxTransformationResultsBlock>(PZFX_BLOCK_TRANSFORMATION_RESULTS, 2);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->FindState(5), nullptr);
    EXPECT_NE(single->FindState(-1), nullptr);

    // A read-only archive cannot take the block XML.
    PZFxDatabase readOnly(&m_access);
    ASSERT_TRUE(readOnly.Parse(PZString("Database001\\Database.xml")));
    PZFxTransformationResultsBlock unwritable(&readOnly, 9);
    PZFxTransformationResultValuesBlock unwritableValues(&readOnly, 9);
    EXPECT_FALSE(unwritable.WriteBlock());
    EXPECT_EQ(Code(unwritable), PZ_ERROR_FILE_WRITE);
    EXPECT_FALSE(unwritableValues.WriteBlock());
    EXPECT_EQ(Code(unwritableValues), PZ_ERROR_FILE_WRITE);
}

// =============================================================================================
// State info

TEST_F(PZFxResultBlocksTest, StateInfoBlock)
{
    EXPECT_EQ(PZFxRefTypeFromText(PZString("loadcase")), 2);
    EXPECT_EQ(PZFxRefTypeFromText(PZString("Unknown")), 3);
    EXPECT_EQ(~PZFxRefTypeName(7), std::string("Unknown"));
    ASSERT_TRUE(WriteAndParse(
        false,
        [](PZFxDatabase& database) {
            PZFxStateInfoBlock info(&database, 1);
            for (int i = 0; i < 3; ++i)
            {
                auto* state = new PZFxStateDefinition;
                state->ID = i == 2 ? 1 : i + 1;
                state->Name = PZString::FromFormat("S%d", i);
                state->RefValue = i == 0 ? FLT_MAX : 4e-7f;
                state->RefType = i == 1 ? 7 : 2;
                state->PartFlags = PZMakeIntArray(3, 0);
                if (!info.AddState(state))
                    return false;
            }
            return info.WriteBlock();
        },
        {{"StateInfo", 2, "s2.xml",
          "<StateInfo ID=\"2\"><State ID=\"4\"/><State ID=\"5\" RefValue=\"Undefined\" RefType=\"time\"/></StateInfo>"}}));
    auto* info = dynamic_cast<PZFxStateInfoBlock*>(m_reader->GetStateInfoBlock());
    ASSERT_TRUE(info && info->ReadBlock());
    ASSERT_EQ(info->GetNumStates(), 3);
    EXPECT_EQ(info->GetState(0)->RefValue, FLT_MAX);
    EXPECT_EQ(info->GetState(1)->RefValue, 4e-7f);
    EXPECT_EQ(info->GetState(0)->RefType, 2);
    EXPECT_EQ(info->GetState(1)->RefType, 3);
    EXPECT_EQ(info->GetState(1)->PartFlags, PZMakeIntArray(3, 0));
    EXPECT_EQ(info->GetState(0)->VisibleSetIDs.GetCount(), 0);
    EXPECT_EQ(info->FindState(1), info->GetState(0));
    EXPECT_EQ(~info->GetState(2)->Name, std::string("S2"));

    auto* outside = Read<PZFxStateInfoBlock>(PZFX_BLOCK_STATE_INFO, 2);
    ASSERT_NE(outside, nullptr);
    const PZFxStateDefinition* first = outside->GetState(0);
    EXPECT_EQ(first->RefValue, FLT_MAX);
    EXPECT_EQ(first->RefType, 3);
    EXPECT_TRUE(first->PolygonModel);
    EXPECT_FALSE(first->VisiblePartsOnly || first->FirstOrderNodesOnly || first->Group);
    EXPECT_EQ(first->ParentID, -1);
    EXPECT_EQ(outside->GetState(1)->RefValue, FLT_MAX);
    EXPECT_EQ(outside->GetState(1)->RefType, 0);
    outside->FreeBlock();
    ASSERT_TRUE(outside->ReadBlock());
    EXPECT_EQ(outside->GetNumStates(), 2);
}

// A number that is not finite in a block XML ("nan", "inf", or beyond the float range) is no
// value to draw with: the block is refused with an error that names the number and the entry.
// A result block's scale factor is read with the table of contents: there the database is refused.
TEST_F(PZFxResultBlocksTest, NumbersThatAreNotFiniteAreRefusedNamingTheEntry)
{
    struct Row
    {
        int type;
        const char* typeName;
        const char* entry;
        const char* xml;
        const char* named;   // what the message names besides the entry
    };
    const Row rows[] = {
        {PZFX_BLOCK_STATE_INFO, "StateInfo", "s1.xml",
         "<StateInfo ID=\"1\"><State ID=\"1\" RefValue=\"1\"/><State ID=\"2\" RefValue=\"1e99\"/></StateInfo>",
         "RefValue '1e99'"},
        {PZFX_BLOCK_POSITION_RESULT_VALUES, "PositionResultValues", "p2.xml",
         "<PositionResultValues ID=\"2\" ScalingFactor=\"-inf\"/>", "ScalingFactor '-inf'"},
        {PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, "TransformationResultValues", "t3.xml",
         "<TransformationResultValues ID=\"3\"><Row1>1 0 0 0</Row1><Row2>0 1 inf 0</Row2></TransformationResultValues>",
         "matrix"},
    };
    std::vector<std::tuple<std::string, int, std::string, std::string>> blocks;
    for (const Row& row : rows)
        blocks.emplace_back(row.typeName, int(&row - rows) + 1, row.entry, row.xml);
    ASSERT_TRUE(WriteAndParse(false, [](PZFxDatabase&) { return true; }, blocks));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typeName);
        PZFxBlock* block = m_reader->GetBlockByID(row.type, int(&row - rows) + 1);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_EQ(Code(*block), PZ_ERROR_PZFX_INVALID_BLOCK_XML);
        const std::string message = Message(*block);
        EXPECT_NE(message.find(row.named), std::string::npos) << message;
        EXPECT_NE(message.find(row.entry), std::string::npos) << message;
    }
}

TEST_F(PZFxResultBlocksTest, ResultScaleFactorThatIsNotFiniteRefusesTheDatabase)
{
    EXPECT_FALSE(WriteAndParse(false, [](PZFxDatabase&) { return true; },
                               {{"Results", 4, "r4.xml", "<Results ID=\"4\" ResultID=\"5\" DefaultScaleFactor=\"nan\"/>"}}));
    const PZError* cause = m_reader->GetErrorRecord() ? m_reader->GetErrorRecord()->GetCause() : nullptr;
    ASSERT_NE(cause, nullptr);
    EXPECT_EQ(~cause->GetMessage(), std::string("DefaultScaleFactor 'nan' in 'r4.xml' is not a finite number"));
}
