// The PZF interface: factory and registration, opening, the state table and the metadata.
#include "tests/interfaces/interface_test_support.h"

#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZOFrameSetPartAttributes.h"

namespace
{

const char* const kNodes = "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
const char* const kQuad = "*ELEMENTS 2\n%NODES #1\n%QUADS\n1 2 3 4\n";

class PZFInterfaceOpenTest : public InterfaceTest
{
};

TEST_F(PZFInterfaceOpenTest, DataManagerOpensPZFThroughTheBuiltInReader)
{
    PZDataManager manager(&instance);
    PZDataInterfaceDirectory* directory = manager.GetInterfaceDirectory();
    ASSERT_NE(directory->FindInterface(1), nullptr);
    EXPECT_STREQ(~directory->FindInterface(1)->GetFileTypeInfo().fileFilter, "*.pzf");
    // A second registration of the kind is refused; an unknown kind has no built-in reader.
    EXPECT_FALSE(directory->AddInterfaceFactory(1));
    EXPECT_FALSE(directory->AddInterfaceFactory(5));
    EXPECT_EQ(directory->GetNumInterfaces(), 1);

    const std::string path = WriteModel(
        "m.pzf", std::string(kNodes) + kQuad +
                     "*RESULTS 3\n%PER_NODE #1\n1\n2\n3\n4\n*TROVIKSCALAR 4\n%NAME \"Frin\"\n3\n"
                     "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    EXPECT_EQ(manager.GetInterfaceType(PZString(path.c_str())), 1);
    PZDatabase* database = manager.OpenDatabase(0, PZString(path.c_str()), nullptr);
    ASSERT_NE(database, nullptr) << ErrorText(manager);
    ASSERT_EQ(database->GetMetaData()->m_apScalarInfo.GetCount(), 1);
    EXPECT_STREQ(~database->GetMetaData()->m_apScalarInfo[0]->m_sName, "Frin");
    PZIntPairArray keys;
    keys.AddGrow(PZIntPair(4, -1));
    PZDataStateRequest request;
    request.scalarKeys = &keys;
    ASSERT_TRUE(database->AddState(1, request, false, nullptr)) << ErrorText(*database);
    PZDataFEMModel* model = database->GetState(0)->GetFEMModel(0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetGeometry()->GetPart(0)->GetNumElements(), 1);
    EXPECT_EQ(Values(model->GetScalarResultByID(PZIntPair(4, -1))->GetPartValues(0)),
              (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(PZFInterfaceOpenTest, FactorySideAndFailures)
{
    PZDataPZFInterface prototype(&instance);
    prototype.SetComputeNodeAverages(false);
    std::unique_ptr<PZDataInterface> made(prototype.CreateInterface(&instance));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), 1);
    EXPECT_FALSE(made->GetComputeNodeAverages());

    const std::string text = Write("not.pzf", "hello\n");
    const std::string good = WriteModel("good.pzf", std::string(kNodes) + kQuad + "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    PZStringArray names;
    names.AddGrow(PZString(good.c_str()));
    names.AddGrow(PZString(text.c_str()));
    EXPECT_TRUE(prototype.CanReadFile(names));   // only the first name counts
    PZDataPZFInterface reader(&instance);
    EXPECT_FALSE(OpenNames(reader, text));
    EXPECT_EQ(Code(reader), 1109);

    // Nothing numbered 1 or higher: an error naming the file, not a bare false.
    const std::string noSteps = WriteModel("nosteps.pzf", std::string(kNodes) + kQuad + "*TROVIKGEOMETRY 1\n%STEP 0\n%ELEMENTS\n2\n");
    EXPECT_FALSE(OpenNames(reader, noSteps));
    EXPECT_EQ(Code(reader), 1200);
    EXPECT_NE(ErrorText(reader).find("nosteps.pzf"), std::string::npos) << ErrorText(reader);
    EXPECT_FALSE(reader.IsOpen());

    // A step number far beyond the state limit.
    const std::string huge = WriteModel("huge.pzf", std::string(kNodes) + kQuad +
                                                        "*RESULTS 3\n%PER_NODE #1\n1\n2\n3\n4\n*TROVIKSCALAR 4\n"
                                                        "%STEP 2000000000\n3\n*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    EXPECT_FALSE(OpenNames(reader, huge));
    EXPECT_EQ(Code(reader), 1200);
    EXPECT_NE(ErrorText(reader).find("2000000000"), std::string::npos) << ErrorText(reader);
    EXPECT_NE(ErrorText(reader).find("*TROVIKSCALAR block 4"), std::string::npos) << ErrorText(reader);
}

TEST_F(PZFInterfaceOpenTest, StatesDerivedFromTheStepBlocks)
{
    // Scalar steps 1, 2 and 5, geometry step 1: the scalar block is the reference.
    const std::string path = WriteModel(
        "s.pzf", std::string(kNodes) + kQuad +
                     "*RESULTS 3\n%PER_NODE #1\n1\n2\n3\n4\n"
                     "*TROVIKSCALAR 4\n%STEP 1\n%STEPNAME \"first\"\n%STEPTIME 0.5\n3\n%STEP 2\n3\n%STEP 5\n3\n"
                     "*TROVIKVECTOR 6\n%STEP 1\n%STEP 2\n%STEP 3\n"   // a tie of three steps: the earlier block stays
                     "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    auto reader = OpenFile(path);
    ASSERT_EQ(reader->GetNumStateEntries(), 5);
    struct Expected
    {
        int id;
        const char* name;
        float value;
    } expected[] = {{1, "first", 0.5f}, {2, "Step : 2", -1.0f}, {3, "Step : 3", -1.0f}, {4, "Step : 4", -1.0f},
                    {5, "Step : 5", -1.0f}};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const PZFStateEntry& entry = reader->GetStateEntry(i);
        EXPECT_EQ(entry.stateID, expected[i].id);
        EXPECT_STREQ(~entry.name, expected[i].name);
        EXPECT_EQ(entry.referenceValue, expected[i].value);
        EXPECT_EQ(entry.stepNumber, i + 1);
    }
    EXPECT_EQ(reader->GetNumStates(), 5);
    EXPECT_EQ(reader->GetStateIndex(5), 4);
    EXPECT_EQ(reader->GetStateIndex(3), 2);   // states between the reference's steps are found
    EXPECT_EQ(reader->GetStateIndex(4), 3);
    EXPECT_EQ(reader->GetStateIndex(77), -1);

    // Result IDs handed out after the metadata: above the file's and at least 10000000.
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(reader->NewScalarResultID(), 10000000);
    EXPECT_EQ(reader->NewScalarResultID(), 10000001);

    // Open on an open interface replaces everything of the first file.
    const std::string other = WriteModel("o.pzf", std::string(kNodes) + kQuad + "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    ASSERT_TRUE(OpenNames(*reader, other)) << ErrorText(*reader);
    EXPECT_EQ(reader->GetNumStateEntries(), 1);
    EXPECT_EQ(reader->GetGeometryIDOfState(0), 1);
    EXPECT_EQ(reader->GetGeometryIDOfState(1), 1);
}

TEST_F(PZFInterfaceOpenTest, StatesFromStateInformationBlocks)
{
    // Sparse step numbers (1 and 5) and a later entry replacing an earlier one of the same ID.
    const std::string blocks = std::string(kNodes) + kQuad + "*ELEMENTS 3\n%NODES #1\n%TRIANGLES\n1 2 3\n" +
                               "*TROVIKSTATEINFO 1\n%STATE_ID 10\n%STEP 1\n%STATE_NAME \"a\"\n"
                               "%STATE_ID 20\n%STEP 5\n%STATE_NAME \"b\"\n%REF_VALUE 2.5\n"
                               "*TROVIKSTATEINFO 2\n%STATE_ID 10\n%STEP 1\n%STATE_NAME \"a2\"\n"
                               "*TROVIKGEOMETRY 1\n%STEP 1\n%GEOMETRY_ID 7\n%ELEMENTS\n2\n%STEP 4\n%GEOMETRY_ID 8\n"
                               "%ELEMENTS\n3\n";
    auto reader = OpenFile(WriteModel("si.pzf", blocks));
    ASSERT_EQ(reader->GetNumStateEntries(), 2);
    EXPECT_STREQ(~reader->GetStateEntry(0).name, "a2");
    EXPECT_EQ(reader->GetStateEntry(1).referenceValue, 2.5f);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << ErrorText(*reader);
    ASSERT_EQ(meta.m_apStateInfo.GetCount(), 2);
    // The map names the geometry GetGeometry loads: step number 5 lies under geometry step 4.
    EXPECT_EQ(Ints(&meta.m_apStateInfo[1]->m_aiGeometryIDs), (std::vector<int>{8}));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 20)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    EXPECT_EQ(geometry->GetPart(0)->GetNumElements(), 1);
    EXPECT_EQ(geometry->GetPart(0)->GetElements()->GetNumConnects(), 3);   // the triangle of step 4

    // An unreadable state information block: the states come from the step blocks, the file
    // opens without an error left behind and the damage is a warning.
    const std::string damaged = std::string(kNodes) + kQuad + "*TROVIKSTATEINFO 1\n%STEP 3\n%STATE_ID 10\n" +
                                "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n";
    auto second = OpenFile(WriteModel("bad.pzf", damaged));
    EXPECT_TRUE(second->IsOpen());
    EXPECT_FALSE(second->HasError()) << ErrorText(*second);
    EXPECT_EQ(second->GetNumStateEntries(), 1);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "State information block 1")) << handler->messages.size();
}

TEST_F(PZFInterfaceOpenTest, MetadataOfResultsPartsAndStates)
{
    const std::string blocks =
        "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
        "*INDEXEDFACESET 5\n%NODES #1\n1 2 -3\n*INDEXEDFACESET 6\n%NODES #1\n%NAME \"lid\"\n1 3 -4\n"
        "*ELEMENTS 2\n%NODES #1\n%PART_ID 7\n%COLORS 1 0 0\n%QUADS\n1 2 3 4\n"
        "*RESULTS 10\n%PER_NODE #1\n1\n2\n3\n4\n"
        "*RESULTS 11\n%PER_ELEMENT #2\n9\n"
        "*RESULTS 12\n%PER_FACE #5\n1\n"
        "*RESULTS 13\n%DIMENSION 3\n%PER_NODE #1\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n"
        "*RESULTS 14\n%DIMENSION 3\n%PER_ELEMENT #2\n1 0 0\n"
        "*TROVIKSCALAR 20\n%NAME \"mixed\"\n%RESULT_ID #5\n%SECTION_ID #1\n%STEP 1\n11, 10\n"
        "*TROVIKSCALAR 21\n%NAME \"mixed again\"\n%RESULT_ID #5\n%SECTION_ID #2\n%STEP 1\n11\n"
        "*TROVIKSCALAR 22\n%NAME \"faces\"\n%STEPNAME \"Time 0\"\n12\n"
        "*TROVIKVECTOR 30\n%NAME \"nodal\"\n13\n"
        "*TROVIKVECTOR 31\n%NAME \"elemental\"\n14\n"
        "*TROVIKGEOMETRY 1\n%NAME \"model\"\n%STEPNAME \"Time 0\"\n%INDEXEDFACESET\n5, 6\n%ELEMENTS\n2\n";
    const std::string ascii = WriteModel("meta.pzf", blocks);
    auto reader = OpenFile(ascii);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << ErrorText(*reader);

    ASSERT_EQ(meta.m_apScalarInfo.GetCount(), 2);
    const PZDataResultInfo& mixed = *meta.m_apScalarInfo.GetByID(5);
    EXPECT_STREQ(~mixed.m_sName, "mixed");
    EXPECT_EQ(mixed.m_resultMapping, 1);   // node before element
    EXPECT_EQ(Ints(&mixed.m_aiSectionIDs), (std::vector<int>{1, 2}));
    EXPECT_EQ(meta.m_apScalarInfo.GetByID(22)->m_resultMapping, 99);   // per face only
    ASSERT_EQ(meta.m_apResultSectionInfo.GetCount(), 2);
    EXPECT_STREQ(~meta.m_apResultSectionInfo[1]->m_sName, "Section 2");
    // Displacements are offered from the vector given per node only.
    ASSERT_EQ(meta.m_apDisplacementInfo.GetCount(), 1);
    EXPECT_EQ(meta.m_apDisplacementInfo[0]->m_iID, 30);

    ASSERT_EQ(meta.m_apFEMGeometryInfo.GetCount(), 1);
    const PZDataFEMGeometryInfo& geometry = *meta.m_apFEMGeometryInfo[0];
    EXPECT_STREQ(~geometry.m_sName, "model");
    ASSERT_EQ(geometry.m_apPartInfo.GetCount(), 3);
    EXPECT_EQ(geometry.m_apPartInfo[0]->m_iID, 1);   // face sets first, by position
    EXPECT_STREQ(~geometry.m_apPartInfo[0]->m_sName, "Part 1");
    EXPECT_STREQ(~geometry.m_apPartInfo[1]->m_sName, "lid");
    EXPECT_EQ(geometry.m_apPartInfo[2]->m_iID, 7);
    EXPECT_STREQ(~geometry.m_apPartInfo[2]->m_sName, "Part 7");
    ASSERT_NE(geometry.m_apPartInfo[2]->GetPartAttributes(), nullptr);
    EXPECT_EQ(geometry.m_apPartInfo[2]->GetPartAttributes()->m_material.diffuseFront[0], 1.0f);

    EXPECT_EQ(meta.m_analysisType, 1);   // the first state's name speaks of time
    EXPECT_STREQ(~meta.m_sStateRefName, "Time");
    EXPECT_STREQ(~meta.m_sFileType, "PZF ASCII file");
    ASSERT_EQ(meta.m_apFEMModelInfo.GetCount(), 1);
    EXPECT_EQ(meta.m_apFEMModelInfo[0]->m_iID, 1);

    auto compressed = OpenFile(WriteBinaryCopy(ascii, "meta.pzfb", true));
    PZDatabaseMetaData binaryMeta;
    ASSERT_TRUE(compressed->GetMetaData(binaryMeta, nullptr)) << ErrorText(*compressed);
    EXPECT_STREQ(~binaryMeta.m_sFileType, "PZF Binary file [Compressed]");
    EXPECT_EQ(binaryMeta.m_apScalarInfo.GetCount(), 2);

    // Without a geometry block the metadata stays empty.
    auto bare = OpenFile(WriteModel("bare.pzf", kNodes));
    PZDatabaseMetaData empty;
    EXPECT_TRUE(bare->GetMetaData(empty, nullptr));
    EXPECT_EQ(empty.m_apFEMModelInfo.GetCount(), 0);
}

TEST_F(PZFInterfaceOpenTest, PrecomputedItemsAndMappingCodes)
{
    const std::string model = WriteModel("c.pzf", std::string(kNodes) + kQuad + "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n");
    // A cut surface alone is a precomputed item too.
    auto surfaces = OpenFile(WriteBinaryCopy(model, "s.pzfb", false, {"%CUTSURFACE 1 2"}));
    EXPECT_TRUE(surfaces->HasPrecomputedItems());
    auto plain = OpenFile(WriteBinaryCopy(model, "n.pzfb", false, {"%OTHER 1 2"}));
    EXPECT_FALSE(plain->HasPrecomputedItems());
    auto planes = OpenFile(WriteBinaryCopy(model, "p.pzfb", false, {"%CUTSURFACE 1", "  %CUTPLANE 1 2"}));
    EXPECT_TRUE(planes->HasPrecomputedItems());
    for (int code = 0; code <= 5; ++code)
        EXPECT_EQ(PZDataPZFInterface::ToPZFResultMapping(PZDataPZFInterface::ToDataResultMapping(code)), code);
    EXPECT_EQ(PZDataPZFInterface::ToDataResultMapping(2), 6);
    EXPECT_EQ(PZDataPZFInterface::ToDataResultMapping(9), 99);
    EXPECT_EQ(PZDataPZFInterface::ToPZFResultMapping(7), -1);
}

}   // namespace
