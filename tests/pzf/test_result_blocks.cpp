// The *RESULTS block, the scalar, vector and displacement step blocks and the state info block:
// look-ups, binary and ASCII forms and the round trips that must keep a result's identity.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFStateInfoBlock.h"

#include <cfloat>

namespace
{

class ResultBlocksTest : public PZFTest
{
protected:
    // Parses an ASCII file of the given body; the parser keeps the result.
    bool ParseText(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("r.pzf", "*PZF-1\n" + body).c_str());
        return parser.ParseFile(nullptr);
    }

    // Writes the blocks to one file and parses it with parser.
    void RoundTrip(PZFParser& parser, std::initializer_list<PZFBlock*> blocks, bool binary, bool compressed = false)
    {
        const std::string name = binary ? "rt.pzfb" : "rt.pzf";
        {
            PZFParser writer(nullptr, "");
            writer.SetOutputFileName(File(name).c_str());
            ASSERT_TRUE(writer.CreateOutputFile(binary, compressed));
            for (PZFBlock* block : blocks)
            {
                PZFParser* owner = block->GetParser();
                block->SetParser(&writer);
                EXPECT_TRUE(block->WriteBlock()) << ErrorText(*block);
                block->SetParser(owner);
            }
            ASSERT_TRUE(writer.CloseOutputFile());
        }
        parser.SetFileName(File(name).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    }

    template <class T>
    T* Read(PZFParser& parser, int type, int id)
    {
        auto* block = static_cast<T*>(parser.FindBlock(type, id));
        EXPECT_NE(block, nullptr);
        if (block)
        {
            EXPECT_TRUE(block->ReadBlock()) << ErrorText(*block);
        }
        return block;
    }
};

TEST_F(ResultBlocksTest, IndexAndMappingLookups)
{
    PZFResultBlock withIDs(nullptr, 1);
    const float values[3] = {1.0f, 2.0f, 3.0f};
    const int32_t ids[3] = {10, 20, 30};
    ASSERT_TRUE(withIDs.SetResults(values, 3, ids));
    EXPECT_TRUE(withIDs.HasIDs());
    EXPECT_EQ(withIDs.GetResultIndex(20), 1);
    EXPECT_EQ(withIDs.GetResultIndex(15), -1);

    PZFResultBlock plain(nullptr, 2);
    const float four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ASSERT_TRUE(plain.SetResults(four, 4, nullptr));
    EXPECT_FALSE(plain.HasIDs());
    EXPECT_EQ(plain.GetResultIndex(1), 0);
    EXPECT_EQ(plain.GetResultIndex(4), 3);
    EXPECT_EQ(plain.GetResultIndex(0), -1);
    EXPECT_EQ(plain.GetResultIndex(5), -1);

    plain.SetMapping(PZF_PER_ELEMENT);
    plain.SetMapToBlockID(7);
    EXPECT_EQ(plain.GetMapToBlockID(PZF_PER_NODE), -1);
    EXPECT_EQ(plain.GetMapToBlockID(PZF_PER_ELEMENT), 7);
    EXPECT_EQ(plain.GetMapToBlockID(-1), 7);
}

TEST_F(ResultBlocksTest, BinaryHeaderSizes)
{
    // Header 36: the 8 bytes beyond the known 28 are skipped; IDs are known before reading.
    const std::string body = Words({1009, 4, 36, 16, 1, 2, 0, 1, 2, -5, -6}) + Words({11}) + Floats({1.5f}) +
                             Words({12}) + Floats({2.5f}) + Words({-999});
    PZFParser parser(&instance, Write("h.pzfb", BinaryHeader() + body).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 4));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->HasIDs());
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetMapToBlockID(0), 2);
    EXPECT_EQ(block->Get1DResults()[block->GetResultIndex(12)], 2.5f);

    for (int size : {27, 1025})
    {
        SCOPED_TRACE(size);
        PZFParser bad(&instance, Write("b.pzfb", BinaryHeader() + Words({1009, 4, size, 4, 1, 2, 0, 0, 1}) +
                                                     Floats({1.0f}) + Words({-999}))
                                     .c_str());
        EXPECT_FALSE(bad.ParseFile(nullptr));
        EXPECT_NE(ErrorText(bad).find("Illegal header size found."), std::string::npos) << ErrorText(bad);
    }
}

TEST_F(ResultBlocksTest, VectorsWithIDsRoundTrip)
{
    PZFResultBlock block(nullptr, 3);
    block.SetDimension(3);
    block.SetMapping(PZF_PER_NODE);
    block.SetMapToBlockID(1);
    ASSERT_TRUE(block.Allocate(3, true, false));
    ASSERT_TRUE(block.Add3DResult(0.1f, 1.0f / 3.0f, -2.0e-7f, 5));
    ASSERT_TRUE(block.Add3DResult(FLT_MAX, 2.0f, 3.0f, 9));
    ASSERT_TRUE(block.Add3DResult(123456.789f, -1.0f, 0.0f, 7));
    EXPECT_FALSE(block.Add3DResult(1.0f, 1.0f, 1.0f, 8));   // full

    for (bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        PZFParser parser(&instance, "");
        RoundTrip(parser, {&block}, binary);
        auto* read = Read<PZFResultBlock>(parser, PZF_RESULTS, 3);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetNumResults(), 3);
        EXPECT_EQ(Values(read->GetIDs()), (std::vector<int>{5, 9, 7}));
        EXPECT_EQ(read->GetResultIndex(7), 2);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
            {
                const PZVector& a = block.Get3DResults()[i];
                const PZVector& b = read->Get3DResults()[i];
                const float want = k == 0 ? a.x : (k == 1 ? a.y : a.z);
                const float got = k == 0 ? b.x : (k == 1 ? b.y : b.z);
                if (want > 2.99e38f)
                    EXPECT_GT(got, 2.99e38f);
                else if (binary)
                    EXPECT_EQ(got, want);
                else
                    EXPECT_EQ(got, std::strtof(PZString::FromFormat("%g", double(want)).GetBuffer(), nullptr));
            }
    }
}

TEST_F(ResultBlocksTest, BadResultTextIsRefused)
{
    const struct
    {
        const char* body;
        const char* message;
    } cases[] = {
        {"%DIMENSION 2\n%PER_NODE #1\n1 2\n", "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"%PER_ELEMENT 1\n1\n", "No node block ID specified in %PER_ELEMENT. Missing #ID."},
        {"%PER_POLYGON_NODE #1\n1\n", "Resultsmapping %PER_POLYGON_NODE is not implemented."},
        {"%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n1 2 3\n", "#dim + 1 values when using %WITH_ID"},
        {"%PER_NODE #1\n1 2\n", "#dim values when using %NO_ID (default)"},
        {"%PER_NODE #1\n%BOGUS\n", "Unknown Identifier found in block."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        PZFParser parser(&instance, "");
        parser.SetFastParse(false);
        EXPECT_FALSE(ParseText(parser, std::string("*RESULTS 1\n") + c.body));
        EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
    }
}

TEST_F(ResultBlocksTest, StepsOfTextFiles)
{
    // Steps given as 3 then 2 keep their own IDs, names and times.
    PZFParser parser(&instance, "");
    ASSERT_TRUE(ParseText(parser, "*TROVIKSCALAR 1\n%STEP 3\n%STEPNAME \"three\"\n30\n%STEP 2\n%STEPTIME 0.5\n"
                                  "20, 21, 25-27\n"))
        << ErrorText(parser);
    auto* scalar = Read<PZFTrovikScalarBlock>(parser, PZF_TROVIKSCALAR, 1);
    ASSERT_NE(scalar, nullptr);
    ASSERT_EQ(scalar->GetNumSteps(), 2);
    EXPECT_EQ(scalar->GetStep(0)->stepNumber, 2);
    EXPECT_EQ(Values(scalar->GetStep(0)->resultBlockIDs), (std::vector<int>{20, 21, 25, 26, 27}));
    EXPECT_EQ(scalar->GetStep(0)->time, 0.5f);
    EXPECT_EQ(Values(scalar->GetStep(1)->resultBlockIDs), (std::vector<int>{30}));
    EXPECT_STREQ(~scalar->GetStep(1)->name, "three");
    EXPECT_EQ(scalar->GetResultID(), 1);   // no result ID: the block ID
    // The first step is 2: nothing for state index 0.
    EXPECT_EQ(scalar->GetNumResultBlocks(0), -1);
    EXPECT_EQ(scalar->GetResultBlockID(1, 4), 27);
    EXPECT_EQ(scalar->GetResultBlockID(1, 5), -1);

    // Steps 1 and 4; a "%STEP" before any ID line renumbers the first step.
    PZFParser effect(&instance, "");
    ASSERT_TRUE(ParseText(effect, "*TROVIKVECTOR 2\n%STEP 7\n%STEP 1\n10\n%STEP 4\n40\n")) << ErrorText(effect);
    auto* vector = Read<PZFTrovikVectorBlock>(effect, PZF_TROVIKVECTOR, 2);
    ASSERT_NE(vector, nullptr);
    ASSERT_EQ(vector->GetNumSteps(), 2);
    const int expected[] = {10, 10, 10, 40, 40};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(vector->GetResultBlockID(s, 0), expected[s]) << s;
    EXPECT_EQ(vector->GetResultBlockID(-1, 0), -1);

    PZFParser repeated(&instance, "");
    EXPECT_FALSE(ParseText(repeated, "*TROVIKDISPLACEMENT 3\n%STEP 5\n1\n%STEP 5\n2\n"));
    EXPECT_NE(ErrorText(repeated).find("Step already defined"), std::string::npos) << ErrorText(repeated);
    PZFParser illegal(&instance, "");
    EXPECT_FALSE(ParseText(illegal, "*TROVIKDISPLACEMENT 3\n%SECTION_ID #2\n1\n"));
    EXPECT_NE(ErrorText(illegal).find("Illegal directive found."), std::string::npos) << ErrorText(illegal);
}

TEST_F(ResultBlocksTest, OldBinaryStepHeader)
{
    // 92 bytes: no result ID and step records without state IDs.
    std::string name(80, '\0');
    name.replace(0, 6, "Stress");
    std::string step = Words({3}) + std::string(80, '\0') + Floats({0.25f}) + Words({2, 7, 8});
    const std::string body = Words({1010, 1, 92, int(step.size())}) + name + Words({1}) + step + Words({-999});
    PZFParser parser(&instance, Write("o.pzfb", BinaryHeader() + body).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = Read<PZFTrovikScalarBlock>(parser, PZF_TROVIKSCALAR, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(~block->GetName(), "Stress");
    EXPECT_EQ(block->GetResultID(), 1);
    EXPECT_EQ(block->GetSectionID(), -1);
    EXPECT_EQ(block->GetStep(0)->stepNumber, 3);
    EXPECT_EQ(block->GetStep(0)->stateID, 3);
    EXPECT_EQ(Values(block->GetStep(0)->resultBlockIDs), (std::vector<int>{7, 8}));

    // A step count the data section cannot hold is refused before anything is made.
    const std::string huge = Words({1010, 1, 92, int(step.size())}) + name + Words({1000000}) + step + Words({-999});
    PZFParser bad(&instance, Write("c.pzfb", BinaryHeader() + huge).c_str());
    EXPECT_FALSE(bad.ParseFile(nullptr));
    EXPECT_NE(ErrorText(bad).find("Illegal step count"), std::string::npos) << ErrorText(bad);
}

TEST_F(ResultBlocksTest, EveryStepBlockFieldSurvivesTheTextForm)
{
    const auto addSteps = [](PZFResultStepBlock& block) {
        for (int number : {4, 1})
        {
            auto* step = new PZFResultStep;
            step->stepNumber = number;
            step->stateID = number;
            step->name = number == 1 ? "first" : "";
            step->time = number == 1 ? 0.125f : FLT_MAX;
            step->resultBlockIDs.AddGrow(number * 10);
            step->resultBlockIDs.AddGrow(number * 10 + 1);
            ASSERT_TRUE(block.AddStep(step));
        }
    };
    PZFTrovikScalarBlock scalar(nullptr, 1);
    scalar.SetName("Stress");
    scalar.SetResultID(12);
    scalar.SetSectionID(2);
    scalar.SetDescription("von Mises");
    scalar.SetDescriptionBlockID(4);
    scalar.SetScaleFactor(2.5f);
    scalar.SetOffset(PZVector(-1.5f, 0.0f, 0.0f));
    addSteps(scalar);
    PZFTrovikVectorBlock vector(nullptr, 2);
    vector.SetName("Velocity");
    vector.SetSectionID(0);
    vector.SetOffset(PZVector(1.0f, 2.0f, 3.0f));
    vector.SetComponentFlag(1);
    vector.SetDeformation(true);
    addSteps(vector);
    PZFTrovikDisplacementBlock displacement(nullptr, 3);
    displacement.SetName("Displacement");
    displacement.SetResultID(30);
    displacement.SetRelative(true);
    addSteps(displacement);

    PZFParser parser(&instance, "");
    RoundTrip(parser, {&scalar, &vector, &displacement}, false);
    auto* s = Read<PZFTrovikScalarBlock>(parser, PZF_TROVIKSCALAR, 1);
    auto* v = Read<PZFTrovikVectorBlock>(parser, PZF_TROVIKVECTOR, 2);
    auto* d = Read<PZFTrovikDisplacementBlock>(parser, PZF_TROVIKDISPLACEMENT, 3);
    ASSERT_TRUE(s && v && d);
    EXPECT_STREQ(~s->GetName(), "Stress");
    EXPECT_EQ(s->GetResultID(), 12);
    EXPECT_EQ(s->GetSectionID(), 2);
    EXPECT_STREQ(~s->GetDescription(), "von Mises");
    EXPECT_EQ(s->GetDescriptionBlockID(), 4);
    EXPECT_EQ(s->GetScaleFactor(), 2.5f);
    EXPECT_EQ(s->GetOffset().x, -1.5f);
    EXPECT_EQ(v->GetSectionID(), 0);
    EXPECT_EQ(v->GetResultID(), 2);
    EXPECT_EQ(v->GetOffset().z, 3.0f);
    EXPECT_EQ(v->GetComponentFlag(), 1);
    EXPECT_TRUE(v->IsDeformation());
    EXPECT_EQ(d->GetResultID(), 30);
    EXPECT_TRUE(d->IsRelative());
    for (PZFResultStepBlock* block : {static_cast<PZFResultStepBlock*>(s), static_cast<PZFResultStepBlock*>(v),
                                      static_cast<PZFResultStepBlock*>(d)})
    {
        ASSERT_EQ(block->GetNumSteps(), 2);
        EXPECT_STREQ(~block->GetStep(0)->name, "first");
        EXPECT_EQ(block->GetStep(0)->time, 0.125f);
        EXPECT_GT(block->GetStep(1)->time, 2.99e38f);
        EXPECT_EQ(block->GetStep(1)->stepNumber, 4);
        EXPECT_EQ(Values(block->GetStep(1)->resultBlockIDs), (std::vector<int>{40, 41}));
    }

    // Binary keeps what its header holds.
    PZFParser binary(&instance, "");
    displacement.SetDefaultScaleFactor(0.5f);
    RoundTrip(binary, {&scalar, &displacement}, true, true);
    s = Read<PZFTrovikScalarBlock>(binary, PZF_TROVIKSCALAR, 1);
    d = Read<PZFTrovikDisplacementBlock>(binary, PZF_TROVIKDISPLACEMENT, 3);
    ASSERT_TRUE(s && d);
    EXPECT_EQ(s->GetSectionID(), 2);
    EXPECT_EQ(s->GetResultID(), 12);
    EXPECT_EQ(d->GetDefaultScaleFactor(), 0.5f);
    EXPECT_TRUE(d->IsRelative());
    EXPECT_EQ(Values(d->GetStep(0)->resultBlockIDs), (std::vector<int>{10, 11}));
    EXPECT_EQ(d->GetStep(1)->stateID, 4);
}

TEST_F(ResultBlocksTest, StateInfo)
{
    PZFParser parser(&instance, "");
    ASSERT_TRUE(ParseText(parser, "*TROVIKSTATEINFO 1\n%STATE_ID 5\n%REF_VALUE 1.5\n%REF_FREQUENCY\n"
                                  "%STATE_ID -1\n%STEP 3\n%GROUP\n%PARENT 5\n%STATE_ID 6\n%STEP 0\n"
                                  "%STATE_NAME \"last\"\n"))
        << ErrorText(parser);
    auto* block = Read<PZFTrovikStateInfoBlock>(parser, PZF_TROVIKSTATEINFO, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetNumStates(), 3);
    EXPECT_STREQ(~block->GetStateAt(0)->name, "State 5");
    EXPECT_EQ(block->GetStateAt(0)->referenceKind, 1);
    EXPECT_EQ(block->GetStateAt(1)->stateID, 3);
    EXPECT_TRUE(block->GetStateAt(1)->group);
    EXPECT_EQ(block->FindState(3)->parentID, 5);
    EXPECT_EQ(block->GetLastStep(), 0);

    for (bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        PZFParser back(&instance, "");
        RoundTrip(back, {block}, binary);
        auto* read = Read<PZFTrovikStateInfoBlock>(back, PZF_TROVIKSTATEINFO, 1);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetNumStates(), 3);
        EXPECT_EQ(read->GetStateAt(0)->referenceValue, 1.5f);
        EXPECT_EQ(read->GetStateAt(1)->parentID, 5);
        EXPECT_STREQ(~read->GetStateAt(2)->name, "last");
        // Step 0 is not written in text: it reads back as -1.
        EXPECT_EQ(read->GetStateAt(2)->step, binary ? 0 : -1);
        EXPECT_EQ(read->GetStateAt(0)->referenceValue, 1.5f);
        EXPECT_GT(read->GetStateAt(2)->referenceValue, 2.99e38f);
    }

    PZFParser early(&instance, "");
    ASSERT_TRUE(ParseText(early, "*TROVIKSTATEINFO 1\n%GROUP\n%STATE_ID 1\n"));
    auto* bad = static_cast<PZFTrovikStateInfoBlock*>(early.FindBlock(PZF_TROVIKSTATEINFO, 1));
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->ReadBlock());
    EXPECT_NE(ErrorText(*bad).find("STATE_ID not defined before %GROUP"), std::string::npos) << ErrorText(*bad);
}

TEST_F(ResultBlocksTest, ShortStateRecordsKeepDefaults)
{
    // A 100-byte record ends after the reference value; kind, group and parent keep defaults.
    std::string record = Words({100, 0, 4, 2}) + std::string(80, '\0') + Floats({3.0f});
    const std::string body = Words({1031, 1, 12, int(2 * record.size()), 2}) + record + record + Words({-999});
    PZFParser parser(&instance, Write("s.pzfb", BinaryHeader() + body).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = Read<PZFTrovikStateInfoBlock>(parser, PZF_TROVIKSTATEINFO, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetNumStates(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(block->GetStateAt(i)->stateID, 4);
        EXPECT_EQ(block->GetStateAt(i)->referenceValue, 3.0f);
        EXPECT_EQ(block->GetStateAt(i)->referenceKind, 0);
        EXPECT_EQ(block->GetStateAt(i)->parentID, -1);
        EXPECT_FALSE(block->GetStateAt(i)->group);
    }
}

} // namespace
