// The PZFx data interface on archives built with the container: opening (names, database choice,
// passwords), metadata checks, geometry and results.
#include "tests/pzfx/pzfx_database_support.h"
#include "tests/interfaces/interface_test_support.h"

#include "API/data/PZODataElementResults.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/core/PZODataValueCollection.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/interfaces/PZODataInterfacePZFx.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

namespace
{

// A counted data-model object held by the test.
template <class T>
Held<T> Make()
{
    auto* made = new T;
    made->AddRef();
    return Held<T>{made};
}

using Builder = std::function<bool(PZFxDatabase&)>;

// The usual model: node block 1 of 100 nodes (node i at x = i; IDs 1000 + i with ids), element
// block 1 of five beams over nodes 10..19, one geometry record for state 1 and 2, state infos,
// a scalar result 1 (value i at node i) with entries for state 1 only, a vector result 2.
bool BuildModel(PZFxDatabase& database, bool ids, const char* firstStateName = "Step 1")
{
    PZFxNodeBlock nodes(&database, 1);
    if (!nodes.Allocate(100, ids))
        return false;
    for (int i = 0; i < 100; ++i)
        if (!nodes.AddNode(float(i), 0, 0, ids ? 1000 + i : -1))
            return false;
    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(1);
    elements.SetMapToNodeIDs(ids);
    auto* beams = new PZFxElementGroup;
    beams->elementType = PZFindElementTypeByName(PZString("Beam"));
    beams->elementCount = 5;
    for (int n = 10; n < 20; ++n)
        beams->connects.AddGrow(ids ? 1000 + n : n);
    PZFxGeometryBlock geometry(&database, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    PZFxStateInfoBlock info(&database, 1);
    for (int s = 1; s <= 2; ++s)
    {
        auto* definition = new PZFxStateDefinition;
        definition->ID = s;
        definition->Name = s == 1 ? PZString(firstStateName) : PZString("Step 2");
        if (!info.AddState(definition))
            return false;
    }
    if (!nodes.WriteBlock())
        return ADD_FAILURE() << "nodes", false;
    if (!elements.AddElementGroup(beams) || !elements.WriteBlock())
        return ADD_FAILURE() << "elements " << (elements.GetErrorRecord() ? ~elements.GetErrorRecord()->GetText(false, -1) : ""), false;
    if (!geometry.AddState(state) || !geometry.WriteBlock())
        return ADD_FAILURE() << "geometry", false;
    if (!info.WriteBlock())
        return ADD_FAILURE() << "info", false;
    PZFxResultValuesBlock scalars(&database, 1), vectors(&database, 2);
    scalars.SetMapToBlockID(1);
    vectors.SetMapToBlockID(1);
    vectors.SetNumDimensions(3);
    PZFloatArray values;
    PZVectorArray arrows;
    PZIntArray valueIDs;
    // By ID the values come in reverse order and node 1015 is missing.
    for (int i = 0; i < 100; ++i)
    {
        const int node = ids ? 99 - i : i;
        if (ids && node == 15)
            continue;
        values.AddGrow(float(node));
        arrows.AddGrow(PZVector(3, 4, float(node)));
        valueIDs.AddGrow(1000 + node);
    }
    PZFxResultBlock scalar(&database, 1), vector(&database, 2), speed(&database, 3);
    speed.SetName(PZString("speed"));
    speed.SetResultMapping(1);
    speed.SetResultAndSectionID(3, -1);
    scalar.SetName(PZString("stress"));
    scalar.SetResultMapping(1);
    scalar.SetResultAndSectionID(1, -1);
    vector.SetName(PZString("velocity"));
    vector.SetResultType(1);
    vector.SetResultMapping(1);
    vector.SetResultAndSectionID(2, -1);
    for (auto* result : {&scalar, &vector, &speed})
    {
        auto* entry = new PZFxResultState;
        entry->stateID = 1;
        entry->valueBlockIDs.AddGrow(result == &scalar ? 1 : 2);
        if (!result->AddState(entry))
            return false;
    }
    if (!scalars.SetResults(values, ids ? &valueIDs : nullptr) || !scalars.WriteBlock())
        return ADD_FAILURE() << "scalars", false;
    if (!vectors.SetResults(arrows, ids ? &valueIDs : nullptr) || !vectors.WriteBlock())
        return ADD_FAILURE() << "vectors", false;
    if (!scalar.WriteBlock() || !vector.WriteBlock() || !speed.WriteBlock())
        return ADD_FAILURE() << "results " << (scalar.GetErrorRecord() ? ~scalar.GetErrorRecord()->GetText(false, -1) : ""), false;
    return true;
}

class PZFxInterfaceTest : public PZFTest
{
protected:
    // A PZFx file with one database per ID, each built by the builder.
    std::string WriteArchive(const std::string& name, const std::vector<int>& databaseIDs, const Builder& build,
                             const char* password = nullptr, const std::function<void(PZFxAccess&)>& extra = {})
    {
        PZFxAccess access;
        const std::string path = File(name);
        EXPECT_TRUE(access.Open(PZString(path.c_str()), 2));
        if (password)
        {
            EXPECT_TRUE(access.SetPassword(PZString(password)));
        }
        PZFxXmlDocument main(true);
        const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
        EXPECT_TRUE(main.CreateMainDocument(PZString("Yarro"), &date) && access.WriteMainDocument(&main));
        for (int id : databaseIDs)
        {
            PZFxDatabase database(&access);
            EXPECT_TRUE(database.Create(PZString("Model"), id, PZString("model.pzf")));
            EXPECT_TRUE(build(database)) << "database " << id;
            EXPECT_TRUE(database.WriteTOC());
        }
        if (extra)
            extra(access);
        EXPECT_TRUE(access.Close());
        return path;
    }

    std::unique_ptr<PZDataPZFxInterface> Open(const std::string& name, const char* password = nullptr)
    {
        auto reader = std::make_unique<PZDataPZFxInterface>(&instance);
        if (password)
            reader->SetPassword(PZString(password));
        PZStringArray names;
        names.AddGrow(PZString(name.c_str()));
        opened = reader->Open(names, nullptr);
        return reader;
    }

    static std::string Text(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? ~holder.GetErrorRecord()->GetText(false, -1) : "";
    }
    static int Code(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? holder.GetErrorRecord()->GetCode() : 0;
    }

    bool opened = false;
};

TEST_F(PZFxInterfaceTest, OpensTheDatabaseTheNameAsksFor)
{
    const std::string path = WriteArchive("two.pzfx", {2, 3}, [](PZFxDatabase& d) { return BuildModel(d, false); });
    struct Case
    {
        std::string name;
        bool ok;
        int databaseID;   // active database, or the error code
    };
    const Case cases[] = {
        {path, true, 2},
        {path + "|3", true, 3},
        {" " + path + " |2", true, 2},
        {path + "|abc", false, 1251},   // database ID 0
        {path + "|9", false, 1251},
        {File("missing.pzfx"), false, 1109},
    };
    for (const Case& c : cases)
    {
        auto reader = Open(c.name);
        EXPECT_EQ(opened, c.ok) << c.name << ": " << Text(*reader);
        if (c.ok)
        {
            EXPECT_EQ(reader->GetActiveDatabase()->GetID(), c.databaseID) << c.name;
            EXPECT_TRUE(reader->IsOpen());
        }
        else
        {
            EXPECT_EQ(Code(*reader), c.databaseID) << c.name << ": " << Text(*reader);
        }
    }
    auto reader = std::make_unique<PZDataPZFxInterface>(&instance);
    PZStringArray two;
    two.AddGrow(PZString(path.c_str()));
    two.AddGrow(PZString(path.c_str()));
    EXPECT_FALSE(reader->Open(two, nullptr));
    EXPECT_EQ(Message(*reader), "Only one file supported, 2 supplied");

    // A zip without the main document is not a PZFx file.
    PZZipArchive plain;
    ASSERT_TRUE(plain.Open(PZString(File("plain.zip").c_str()), 2));
    ASSERT_TRUE(plain.WriteDataString(PZString("readme.txt"), PZString("hello")));
    ASSERT_TRUE(plain.Close());
    auto notPZFx = Open(File("plain.zip"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(Code(*notPZFx), 1109);

    // Switching to the active database parses nothing; another one is parsed and clears the lists.
    auto switching = Open(path);
    ASSERT_TRUE(opened);
    PZFxDatabase* before = switching->GetActiveDatabase();
    bool changed = true;
    EXPECT_TRUE(switching->SetActiveDatabase(2, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(switching->GetActiveDatabase(), before);
    EXPECT_TRUE(switching->SetActiveDatabase(3, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(switching->GetActiveDatabase()->GetID(), 3);
    EXPECT_FALSE(switching->SetActiveDatabase(7, &changed));
    EXPECT_EQ(Message(*switching), "(DB ID 7)");
    EXPECT_TRUE(switching->Close());
    EXPECT_FALSE(switching->IsOpen());
    EXPECT_TRUE(switching->Reopen());
}

TEST_F(PZFxInterfaceTest, PasswordsAreCheckedAndNeverShown)
{
    const char* secret = "Sesame-4711";
    const std::string path =
        WriteArchive("locked.pzfx", {1}, [](PZFxDatabase& d) { return BuildModel(d, false); }, secret);
    for (const char* password : {static_cast<const char*>(nullptr), "wrong-password"})
    {
        auto reader = Open(path, password);
        EXPECT_FALSE(opened);
        EXPECT_EQ(Code(*reader), 1001) << Text(*reader);
        const std::string all = ~reader->GetErrorRecord()->GetText(true, -1);
        EXPECT_EQ(all.find(secret), std::string::npos) << all;
        if (password)
        {
            EXPECT_EQ(all.find(password), std::string::npos) << all;
        }
    }
    auto reader = Open(path, secret);
    ASSERT_TRUE(opened) << Text(*reader);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
    EXPECT_NE(std::string(~meta.m_sFileType).find(" Encrypted : Yes"), std::string::npos) << ~meta.m_sFileType;
}

TEST_F(PZFxInterfaceTest, MetadataOfAModel)
{
    const std::string path = WriteArchive("model.pzfx", {1}, [](PZFxDatabase& d) { return BuildModel(d, false, "TIME 0.5"); });
    auto reader = Open(path);
    ASSERT_TRUE(opened) << Text(*reader);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
    ASSERT_EQ(meta.m_apStateInfo.GetCount(), 2);
    EXPECT_EQ(meta.m_apStateInfo[1]->m_aiGeometryIDs[0], 1);   // one record serves every state
    EXPECT_EQ(meta.m_analysisType, 1);
    EXPECT_EQ(std::string(~meta.m_sStateRefName), "Time");
    ASSERT_EQ(meta.m_apFEMGeometryInfo.GetCount(), 1);
    EXPECT_EQ(std::string(~meta.m_apFEMGeometryInfo[0]->m_apPartInfo[0]->m_sName), "Part 1");
    EXPECT_EQ(meta.m_apScalarInfo.GetCount(), 2);
    EXPECT_EQ(meta.m_apVectorInfo.GetCount(), 1);
    EXPECT_EQ(std::string(~meta.m_sFileType), "Compressed : Yes Signed : No Encrypted : No Binary : Yes");
    EXPECT_EQ(reader->GetStateIDs(), PZMakeIntArray(1));
}

TEST_F(PZFxInterfaceTest, DamagedDatabasesFailWithTheFirstCheck)
{
    // Each adds to the usual model what breaks it.
    struct Case
    {
        const char* what;
        Builder damage;
        int code;
        std::string message;
    };
    const auto geometryStates = [](PZFxDatabase& d, std::vector<std::pair<int, int>> states) {
        PZFxGeometryBlock geometry(&d, 1);
        for (auto [stateID, geometryID] : states)
        {
            auto* state = new PZFxGeometryState;
            state->stateID = stateID;
            state->geometryID = geometryID;
            state->parts.push_back(std::make_unique<PZFxGeometryPart>());
            state->parts.back()->blockID = 1;
            if (!geometry.AddState(state))
                return false;
        }
        return geometry.WriteBlock();
    };
    const auto result = [](PZFxDatabase& d, int blockID, int type, int mapping, int resultID, int sectionID) {
        PZFxResultBlock block(&d, blockID);
        block.SetName(PZString("r"));
        block.SetResultType(type);
        block.SetResultMapping(mapping);
        block.SetResultAndSectionID(resultID, sectionID);
        return block.WriteBlock();
    };
    const Case cases[] = {
        {"duplicate state IDs", [&](PZFxDatabase& d) { return geometryStates(d, {{1, 1}, {1, 2}}); }, 1400,
         "State at Idx 1 has state ID 1, which is already in use by state at Idx 0 (DB ID 1)"},
        {"duplicate geometry IDs", [&](PZFxDatabase& d) { return geometryStates(d, {{1, 5}, {2, 5}, {3, 6}}); }, 1400,
         "State at Idx 1 has geometry ID 5, which is already in use by state at Idx 0 (DB ID 1)"},
        {"3 states against 2 records",
         [&](PZFxDatabase& d) {
             PZFxStateInfoBlock info(&d, 1);
             for (int s = 1; s <= 3; ++s)
             {
                 auto* definition = new PZFxStateDefinition;
                 definition->ID = s;
                 info.AddState(definition);
             }
             return info.WriteBlock() && geometryStates(d, {{1, 1}, {2, 2}});
         },
         1257,
         "State info block defines 3 states, and the geometry block 2 states.\nIf the geometry changes per state, it "
         "has to be defined for every state. (DB ID 1)"},
        {"displacement of mapping 3", [&](PZFxDatabase& d) { return result(d, 3, 2, 3, 5, -1); }, 1007,
         "Displacement result (result block ID 3) is not a nodal result. (DB ID 1)"},
        {"result ID twice", [&](PZFxDatabase& d) { return result(d, 3, 0, 1, 1, -1); }, 1007,
         "Result (block ID 3) uses the result ID 1 which has already been used. (DB ID 1)"},
        {"result type 4", [&](PZFxDatabase& d) { return result(d, 3, 4, 1, 7, -1); }, 1007,
         "Illegal result type 4 found in result block (block ID 3) (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteArchive("damaged.pzfx", {1}, [&](PZFxDatabase& d) {
            return BuildModel(d, false) && c.damage(d);
        });
        auto reader = Open(path);
        ASSERT_TRUE(opened) << c.what << ": " << Text(*reader);
        PZDatabaseMetaData meta;
        EXPECT_FALSE(reader->GetMetaData(meta, nullptr)) << c.what;
        EXPECT_EQ(Code(*reader), c.code) << c.what;
        EXPECT_EQ(Message(*reader), c.message) << c.what;
    }
}

TEST_F(PZFxInterfaceTest, SectionsMakeOneResultWithSectionInfos)
{
    const std::string path = WriteArchive("sections.pzfx", {1}, [](PZFxDatabase& d) {
        if (!BuildModel(d, false))
            return false;
        for (int s = 0; s < 3; ++s)
        {
            PZFxResultBlock block(&d, 10 + s);
            block.SetName(PZString("layered"));
            block.SetResultMapping(1);
            block.SetResultAndSectionID(9, s);
            if (!block.WriteBlock())
                return false;
        }
        return true;
    });
    auto reader = Open(path);
    ASSERT_TRUE(opened) << Text(*reader);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
    ASSERT_EQ(meta.m_apScalarInfo.GetCount(), 3);
    EXPECT_EQ(meta.m_apScalarInfo[2]->m_aiSectionIDs, PZMakeIntArray(0, 1, 2));
    ASSERT_EQ(meta.m_apResultSectionInfo.GetCount(), 3);
    EXPECT_EQ(std::string(~meta.m_apResultSectionInfo[2]->m_sName), "Section 2");
    EXPECT_EQ(meta.m_analysisType, 4);
}

TEST_F(PZFxInterfaceTest, GeometryAndResultsOfUsedNodes)
{
    for (bool ids : {false, true})
    {
        SCOPED_TRACE(ids ? "by ID" : "by index");
        const std::string path = WriteArchive("nodes.pzfx", {1}, [&](PZFxDatabase& d) { return BuildModel(d, ids); });
        auto reader = Open(path);
        ASSERT_TRUE(opened) << Text(*reader);
        PZDatabaseMetaData meta;
        ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
        PZFEMGeometrySpec spec;
        spec.m_stateID = 2;
        spec.m_geometryID = 1;
        auto geometry = Make<PZDataFEMGeometry>();
        ASSERT_TRUE(reader->GetGeometry(spec, *geometry, nullptr)) << Text(*reader);
        ASSERT_EQ(geometry->GetNumParts(), 1);
        const PZDataFEMPart& part = *geometry->GetPart(0);
        ASSERT_EQ(part.GetNumNodes(), 10);
        EXPECT_EQ((*part.GetNodes()->GetSourceIndices())[0], 10);
        EXPECT_EQ(part.GetNodes()->GetCoordinates()[9].x, 19.0f);
        EXPECT_EQ(part.GetElements()->GetNumElements(), 5);

        PZFEMResultSpec result;
        result.m_stateID = 1;
        result.m_resultID = 1;
        result.SetGeometry(geometry.object);
        auto scalars = Make<PZDataScalarResult>();
        ASSERT_TRUE(reader->GetScalar(result, *scalars, nullptr)) << Text(*reader);
        const PZFloatArray& values = *scalars->GetPartResult(0)->GetValues();
        for (int j = 0; j < 10; ++j)
        {
            EXPECT_EQ(values[j], ids && j == 5 ? FLT_MAX : float(10 + j)) << j;
        }
        result.m_resultID = 2;
        auto vectors = Make<PZDataVectorResult>();
        ASSERT_TRUE(reader->GetVector(result, *vectors, nullptr)) << Text(*reader);
        EXPECT_EQ((*vectors->GetPartResult(0)->GetVectors())[3].z, 13.0f);
        // The same vectors read as a scalar give their lengths.
        result.m_resultID = 3;
        auto lengths = Make<PZDataScalarResult>();
        ASSERT_TRUE(reader->GetScalar(result, *lengths, nullptr)) << Text(*reader);
        EXPECT_FLOAT_EQ((*lengths->GetPartResult(0)->GetValues())[3], std::sqrt(25.0f + 13.0f * 13.0f));

        // No entry for state 2: an empty scalar, a failing vector.
        result.m_stateID = 2;
        result.m_resultID = 1;
        auto none = Make<PZDataScalarResult>();
        EXPECT_TRUE(reader->GetScalar(result, *none, nullptr));
        EXPECT_EQ(none->GetPartResult(0), nullptr);
        result.m_resultID = 2;
        auto failing = Make<PZDataVectorResult>();
        EXPECT_FALSE(reader->GetVector(result, *failing, nullptr));
        EXPECT_EQ(Code(*reader), 1252);
    }
}

TEST_F(PZFxInterfaceTest, BrokenReferencesBetweenBlocks)
{
    struct Case
    {
        const char* what;
        Builder damage;
        int code;
        std::string message;
    };
    const auto part = [](PZFxDatabase& d, int kind, int blockID) {
        PZFxGeometryBlock geometry(&d, 1);
        auto* state = new PZFxGeometryState;
        state->stateID = 1;
        state->geometryID = 1;
        state->parts.push_back(std::make_unique<PZFxGeometryPart>());
        state->parts.back()->blockID = blockID;
        state->parts.back()->blockType = kind;
        return geometry.AddState(state) && geometry.WriteBlock();
    };
    const Case cases[] = {
        // The container refuses other kinds as it reads the geometry block.
        {"part kind 3", [&](PZFxDatabase& d) { return part(d, 3, 1); }, 1251, "(DB ID 1)"},
        {"missing element block", [&](PZFxDatabase& d) { return part(d, PZFX_BLOCK_ELEMENTS, 4); }, 1210,
         "The geometry part (Idx 0, ID -1) refers to an element block with ID 4 which does not exist. (DB ID 1)"},
        {"absent node ID",
         [&](PZFxDatabase& d) {
             PZFxElementBlock elements(&d, 2);
             elements.SetNodeBlockID(1);
             elements.SetMapToNodeIDs(true);
             auto* beams = new PZFxElementGroup;
             beams->elementType = PZFindElementTypeByName(PZString("Beam"));
             beams->elementCount = 1;
             beams->connects = PZMakeIntArray(1010, 777);
             if (!elements.AddElementGroup(beams) || !elements.WriteBlock())
                 return false;
             return part(d, PZFX_BLOCK_ELEMENTS, 2);
         },
         1200, "Node block (block ID 1) referenced by element block (block ID 2) does not contain node ID 777. (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteArchive("broken.pzfx", {1}, [&](PZFxDatabase& d) {
            return BuildModel(d, true) && c.damage(d);
        });
        auto reader = Open(path);
        ASSERT_TRUE(opened) << c.what << ": " << Text(*reader);
        PZFEMGeometrySpec spec;
        spec.m_stateID = 1;
        spec.m_geometryID = 1;
        auto geometry = Make<PZDataFEMGeometry>();
        EXPECT_FALSE(reader->GetGeometry(spec, *geometry, nullptr)) << c.what;
        EXPECT_EQ(Code(*reader), c.code) << c.what << ": " << Text(*reader);
        EXPECT_EQ(Message(*reader), c.message) << c.what;
    }
}

}   // namespace

namespace
{

// Element block 2 over node block 1: a group of 2 beams without expansion mapping, then a group of
// 10 beams with mapping, directions and the given number of eccentricities (2 per element asked),
// cross sections of block 1 (a bar, then an unknown type); geometry part 1 is this block.
bool BuildBeams(PZFxDatabase& d, int eccentricities, int mappedIndex = 0)
{
    PZFxCrossSectionsBlock sections(&d, 1);
    for (int type : {6, 12})
    {
        auto* section = new PZFxCrossSection;
        section->type = type;
        for (int v = 0; v < 10; ++v)
        {
            section->names.AddGrow(PZString::FromFormat("P%d", v));
            section->values.AddGrow(0.1f * float(v + 1));
        }
        if (sections.AddCrossSection(section) < 0)
            return false;
    }
    PZFxElementBlock elements(&d, 2);
    elements.SetNodeBlockID(1);
    elements.SetCrossSectionsID(1);
    elements.SetNumEccPerElement(2);
    const int beam = PZFindElementTypeByName(PZString("Beam"));
    auto* plain = new PZFxElementGroup;
    plain->elementType = beam;
    plain->elementCount = 2;
    plain->connects = PZMakeIntArray(0, 1, 1, 2);
    auto* mapped = new PZFxElementGroup;
    mapped->elementType = beam;
    mapped->elementCount = 10;
    for (int e = 0; e < 10; ++e)
    {
        mapped->connects.AddGrow(20 + e);
        mapped->connects.AddGrow(21 + e);
        mapped->crossSectionMapping.AddGrow(e == 9 ? mappedIndex : e % 2);
        mapped->directions.AddGrow(PZVector(0, 0, float(e)));
    }
    for (int k = 0; k < eccentricities; ++k)
        mapped->eccentricities.AddGrow(PZVector(float(k), 0, 0));
    PZFxGeometryBlock geometry(&d, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 2;
    return sections.WriteBlock() && elements.AddElementGroup(plain) && elements.AddElementGroup(mapped) &&
           elements.WriteBlock() && geometry.AddState(state) && geometry.WriteBlock();
}

}   // namespace

TEST_F(PZFxInterfaceTest, BeamExpansionsFollowTheirGroups)
{
    const auto load = [&](int eccentricities, int mappedIndex, std::string* error) {
        const std::string path = WriteArchive("beams.pzfx", {1}, [&](PZFxDatabase& d) {
            return BuildModel(d, false) && BuildBeams(d, eccentricities, mappedIndex);
        });
        auto reader = Open(path);
        EXPECT_TRUE(opened) << Text(*reader);
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        PZFEMGeometrySpec spec;
        spec.m_stateID = 1;
        spec.m_geometryID = 1;
        const bool loaded = reader->GetGeometry(spec, *geometry, nullptr);
        *error = Text(*reader);
        if (!loaded)
            PZRefCountClass::Release(geometry);
        return loaded ? geometry : nullptr;
    };
    std::string error;
    Held<PZDataFEMGeometry> geometry{load(20, 0, &error)};
    ASSERT_TRUE(geometry) << error;
    PZElementExpansionManager* manager = geometry->GetPart(0)->GetElements()->GetElementExpansionManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetExpansionIndices()[0], -1);   // the group without mapping
    EXPECT_EQ(manager->GetExpansionIndices()[3], 1);    // the mapped group starts at element 2
    EXPECT_EQ(manager->GetDirection(5)->z, 3.0f);
    EXPECT_EQ(manager->GetEccentricity(3, 1)->x, 3.0f);
    EXPECT_EQ(manager->GetExpansion(3), nullptr);       // type 12: a null entry
    EXPECT_NE(manager->GetExpansion(2), nullptr);

    EXPECT_FALSE(load(19, 0, &error));
    EXPECT_NE(error.find("Illegal number of eccentricities in Element Block (ID:2, Group Idx: 2). Found: 19, expected: 20"),
              std::string::npos)
        << error;
    EXPECT_FALSE(load(20, 99, &error));
    EXPECT_NE(error.find("element 9 uses expansion 99 of 2"), std::string::npos) << error;
}

TEST_F(PZFxInterfaceTest, ElementAndPolygonNodeResults)
{
    const std::string path = WriteArchive("positions.pzfx", {1}, [](PZFxDatabase& d) {
        if (!BuildModel(d, false))
            return false;
        // A face set over nodes 0..2 as a second part, polygon-node values 7, 8, 9 on it.
        PZFxIndexedFaceSetBlock faces(&d, 2);
        faces.SetNodeBlockID(1);
        const int triangle[] = {0, 1, 2};
        PZFxGeometryBlock geometry(&d, 1);
        auto* state = new PZFxGeometryState;
        state->stateID = 1;
        state->geometryID = 1;
        for (int kind : {PZFX_BLOCK_ELEMENTS, PZFX_BLOCK_INDEXED_FACE_SET})
        {
            state->parts.push_back(std::make_unique<PZFxGeometryPart>());
            state->parts.back()->blockID = kind == PZFX_BLOCK_ELEMENTS ? 1 : 2;
            state->parts.back()->blockType = kind;
        }
        PZFxResultValuesBlock cornerValues(&d, 5);
        cornerValues.SetMapToBlockID(2);
        const float corners[] = {7, 8, 9};
        PZFxResultBlock corner(&d, 5);
        corner.SetName(PZString("corner"));
        corner.SetResultMapping(7);
        corner.SetResultAndSectionID(5, -1);
        auto* cornerState = new PZFxResultState;
        cornerState->stateID = 1;
        cornerState->valueBlockIDs.AddGrow(5);
        // Two entries on element 4 and one naming element 5 of 5 (outside) in another block.
        PZFxPositionResultValuesBlock inside(&d, 1), outside(&d, 2);
        inside.SetMapToBlockID(1);
        outside.SetMapToBlockID(1);
        PZFxResultBlock element(&d, 6);
        element.SetName(PZString("forces"));
        element.SetResultType(5);
        element.SetResultMapping(2);
        element.SetResultAndSectionID(6, -1);
        for (int s = 1; s <= 2; ++s)
        {
            auto* elementState = new PZFxResultState;
            elementState->stateID = s;
            elementState->valueBlockIDs.AddGrow(s);
            if (!element.AddState(elementState))
                return false;
        }
        return faces.Allocate(1, 3, false) && faces.AddPolygon(triangle, 3) && faces.WriteBlock() &&
               geometry.AddState(state) && geometry.WriteBlock() && cornerValues.SetResults(corners, 3) &&
               cornerValues.WriteBlock() && corner.AddState(cornerState) && corner.WriteBlock() &&
               inside.Allocate(2) && inside.SetPosition(0, PZVector(1, 0, 0), 4) &&
               inside.SetScalarValue(0, 1.5f, 4) && inside.SetPosition(1, PZVector(2, 0, 0), 4) &&
               inside.SetScalarValue(1, 2.5f, 4) && inside.WriteBlock() && outside.Allocate(1) &&
               outside.SetPosition(0, PZVector(0, 0, 0), 5) && outside.SetScalarValue(0, 1, 5) && outside.WriteBlock() &&
               element.WriteBlock();
    });
    auto reader = Open(path);
    ASSERT_TRUE(opened) << Text(*reader);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
    auto geometry = Make<PZDataFEMGeometry>();
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    ASSERT_TRUE(reader->GetGeometry(spec, *geometry, nullptr)) << Text(*reader);
    ASSERT_EQ(geometry->GetNumParts(), 2);

    PZFEMResultSpec result;
    result.m_stateID = 1;
    result.m_resultID = 5;
    result.SetGeometry(geometry.object);
    auto corners = Make<PZDataScalarResult>();
    ASSERT_TRUE(reader->GetScalar(result, *corners, nullptr)) << Text(*reader);
    EXPECT_EQ(corners->GetPartResult(0), nullptr);
    ASSERT_NE(corners->GetPartResult(1), nullptr);
    const PZFloatArray& cornerValues = *corners->GetPartResult(1)->GetValues();
    ASSERT_EQ(cornerValues.GetCount(), 3);
    EXPECT_EQ(cornerValues[0], 7.0f);
    EXPECT_EQ(cornerValues[2], 9.0f);
    EXPECT_EQ(corners->GetPartResult(1)->GetMapping(), 7);

    result.m_resultID = 6;
    auto forces = Make<PZDataElementResult>();
    ASSERT_TRUE(reader->GetElementResult(result, *forces, nullptr)) << Text(*reader);
    ASSERT_NE(forces->GetPart(0), nullptr);
    ASSERT_NE(forces->GetPart(0)->Get1DResult(4), nullptr);
    EXPECT_EQ(forces->GetPart(0)->Get1DResult(4)->GetNumValues(), 2);
    result.m_stateID = 2;
    auto outside = Make<PZDataElementResult>();
    EXPECT_FALSE(reader->GetElementResult(result, *outside, nullptr));
    EXPECT_NE(Text(*reader).find("entry 0 names element 5 of 5"), std::string::npos) << Text(*reader);
}

TEST_F(PZFxInterfaceTest, PlotsAndTheFileHandle)
{
    const std::string plain = WriteArchive("noplots.pzfx", {1}, [](PZFxDatabase& d) { return BuildModel(d, false); });
    auto without = Open(plain);
    ASSERT_TRUE(opened);
    EXPECT_EQ(without->GetNum2DPlots(), 0);
    EXPECT_EQ(without->GetNum2DPlotXVariables(0), -1);
    EXPECT_EQ(without->Get2DPlotXVariableNames(0).GetCount(), 0);

    const std::string path = WriteArchive("plots.pzfx", {1}, [](PZFxDatabase& d) {
        PZFx2DPlotDataBlock plot(&d, 4);
        plot.SetName(PZString("curve"));
        for (const char* name : {"t", "f"})
        {
            auto* variable = new PZFxPlotVariable;
            variable->Name = PZString(name);
            for (float v : {1.0f, 2.0f, name[0] == 't' ? 3.0f : 4.0f})
                variable->values.AddGrow(v);
            if (!plot.AddVariable(variable))
                return false;
        }
        return BuildModel(d, false) && plot.WriteBlock();
    });
    auto reader = Open(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(reader->GetNum2DPlots(), 1);
    EXPECT_EQ(reader->Get2DPlotID(4), 0);
    EXPECT_EQ(reader->Get2DPlotID(5), -1);
    EXPECT_EQ(std::string(~reader->Get2DPlotName(0)), "curve");
    EXPECT_EQ(reader->GetNum2DPlotYVariables(0), 2);
    EXPECT_EQ(reader->Get2DPlotYVariableNames(0).GetCount(), 2);
    EXPECT_EQ(reader->Get2DPlotXVariableUnits(0).GetCount(), 0);
    PZFloatArray x, y;
    ASSERT_TRUE(reader->GetPlotValues(0, 0, 1, x, y));
    EXPECT_EQ(y[2], 4.0f);
    EXPECT_FALSE(reader->GetPlotValues(0, 0, 2, x, y));
    EXPECT_EQ(Code(*reader), 1105);
    EXPECT_EQ(reader->GetNum2DPlotXVariables(3), 0);
    EXPECT_EQ(Message(*reader), "Plot index 3 not valid. (DB ID 1)");

    EXPECT_TRUE(reader->CloseFile());
    EXPECT_TRUE(reader->GetArchive()->IsClosed());
    EXPECT_TRUE(reader->OpenFile()) << Text(*reader);
    EXPECT_EQ(std::string(~reader->GetFileName()), path);
    EXPECT_FALSE(reader->GetArchive()->IsClosed());
    EXPECT_FALSE(PZDataPZFxInterface::IsFileEncrypted(PZString(path.c_str())));
}

TEST_F(PZFxInterfaceTest, DatabaseListsAndCases)
{
    // No database listed: the message of a wrong password, which names none.
    const std::string empty = WriteArchive("empty.pzfx", {}, {});
    auto none = Open(empty);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Code(*none), 1001);
    // No Databases element at all.
    {
        PZZipArchive archive;
        ASSERT_TRUE(archive.Open(PZString(File("bare.pzfx").c_str()), 2));
        ASSERT_TRUE(archive.WriteDataString(PZString("PZF.xml"),
                                            PZString("<?xml version=\"1.0\" ?><PZF><FileInfo/><Cases/></PZF>")));
        ASSERT_TRUE(archive.Close());
    }
    auto bare = Open(File("bare.pzfx"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(Code(*bare), 1257);
    EXPECT_EQ(Message(*bare), "No databases found in file");

    const std::string path = WriteArchive("cases.pzfx", {1}, [](PZFxDatabase& d) { return BuildModel(d, false); },
                                          nullptr, [](PZFxAccess& access) {
                                              for (int id : {1, 2})
                                              {
                                                  PZFxXmlDocument kase(true);
                                                  PZXmlElement* root = kase.CreateRootElement("Case", id);
                                                  root->SetAttributeString("Name", PZString("c"));
                                                  root->SetAttributeString("DatabaseID", PZString("1"));
                                                  root->SetAttributeString("Folder", PZString::FromFormat("Case%03d", id));
                                                  if (id == 1)
                                                      root->AddElement("Description", PZString("about.txt"));
                                                  EXPECT_TRUE(access.AddCase(&kase, false));
                                              }
                                              EXPECT_TRUE(access.WriteDataString(PZString("Case001\\about.txt"),
                                                                                 PZString("first case")));
                                          });
    auto reader = Open(path);
    ASSERT_TRUE(opened) << Text(*reader);
    EXPECT_EQ(reader->GetNumCases(), 2);
    PZString text;
    EXPECT_TRUE(reader->GetCaseDescription(1, text)) << Text(*reader);
    EXPECT_EQ(std::string(~text), "first case");
    EXPECT_TRUE(reader->GetCaseDescription(2, text)) << Text(*reader);
    EXPECT_EQ(std::string(~text), "");
    EXPECT_FALSE(reader->GetCaseDescription(3, text));
    EXPECT_EQ(Message(*reader), "(C ID 3)");
    EXPECT_TRUE(PZDataPZFxInterface::HasMultipleCases(PZString(path.c_str()), PZString("")));
    EXPECT_EQ(reader->MapCaseID(7), 7);
    reader->SetCaseIDMapping(2, 7);
    EXPECT_EQ(reader->MapCaseID(7), 2);
    PZString vendor;
    EXPECT_TRUE(reader->GetVendorAppName(vendor));
    EXPECT_EQ(std::string(~vendor), "Yarro");
}

TEST_F(PZFxInterfaceTest, SetsAndTransformations)
{
    // The usual model, a face set over nodes 0..2 as a second part, three points of IDs 200..202
    // as a third, and: set 1 by positions, set 2 by a position equal to the element count, set 3
    // on an element block no part uses, set 5 by IDs, set 6 by IDs with one missing, set 7 by
    // positions in three parts out of part order with repeats (100 points of block 5 as a fourth
    // part); transformation 1 maps to the face set.
    const std::string path = WriteArchive("sets.pzfx", {1}, [](PZFxDatabase& d) {
        if (!BuildModel(d, false))
            return false;
        PZFxElementBlock unused(&d, 3);
        unused.SetNodeBlockID(1);
        auto* one = new PZFxElementGroup;
        one->elementType = PZFindElementTypeByName(PZString("Beam"));
        one->elementCount = 1;
        one->connects = PZMakeIntArray(0, 1);
        PZFxIndexedFaceSetBlock faces(&d, 2);
        faces.SetNodeBlockID(1);
        const int triangle[] = {0, 1, 2};
        PZFxGeometryBlock geometry(&d, 1);
        auto* state = new PZFxGeometryState;
        state->stateID = 1;
        state->geometryID = 1;
        for (int kind : {PZFX_BLOCK_ELEMENTS, PZFX_BLOCK_INDEXED_FACE_SET, PZFX_BLOCK_ELEMENTS, PZFX_BLOCK_ELEMENTS})
        {
            const int blockID = state->parts.empty()          ? 1
                                : kind != PZFX_BLOCK_ELEMENTS ? 2
                                : state->parts.size() == 2    ? 4
                                                              : 5;
            state->parts.push_back(std::make_unique<PZFxGeometryPart>());
            state->parts.back()->blockID = blockID;
            state->parts.back()->blockType = kind;
        }
        PZFxElementBlock points(&d, 4);
        points.SetNodeBlockID(1);
        auto* three = new PZFxElementGroup;
        three->elementType = PZFindElementTypeByName(PZString("Point"));
        three->elementCount = 3;
        three->connects = PZMakeIntArray(0, 1, 2);
        three->elementIDs = PZMakeIntArray(200, 201, 202);
        if (!points.AddElementGroup(three) || !points.WriteBlock())
            return false;
        PZFxElementBlock many(&d, 5);
        many.SetNodeBlockID(1);
        auto* hundred = new PZFxElementGroup;
        hundred->elementType = PZFindElementTypeByName(PZString("Point"));
        hundred->elementCount = 100;
        for (int n = 0; n < 100; ++n)
            hundred->connects.AddGrow(n);
        if (!many.AddElementGroup(hundred) || !many.WriteBlock())
            return false;
        if (!unused.AddElementGroup(one) || !unused.WriteBlock() || !faces.Allocate(1, 3, false) ||
            !faces.AddPolygon(triangle, 3) || !faces.WriteBlock() || !geometry.AddState(state) || !geometry.WriteBlock())
            return false;
        struct SetCase
        {
            int id;
            bool byID;
            std::vector<int> items;
            int block;
        };
        const SetCase sets[] = {{1, false, {4, 0, 2}, 1},
                                {2, false, {5}, 1},
                                {3, false, {0}, 3},
                                {5, true, {202, 200}, 4},
                                {6, true, {200, 299}, 4}};
        for (const SetCase& c : sets)
        {
            PZFxSetBlock set(&d, c.id);
            set.SetSetID(c.id);
            set.SetItemsSpecifiedAsIDs(c.byID);
            if (!set.AddItems(c.items.data(), int(c.items.size()), c.block) || !set.WriteBlock())
                return false;
        }
        PZFxSetBlock mixed(&d, 7);
        mixed.SetSetID(7);
        const int few[] = {50, 3, 50, 97}, repeated[] = {2, 2, 0}, last[] = {4};
        if (!mixed.AddItems(few, 4, 5) || !mixed.AddItems(repeated, 3, 4) || !mixed.AddItems(last, 1, 1) ||
            !mixed.WriteBlock())
            return false;
        PZFxTransformationResultValuesBlock matrix(&d, 1);
        matrix.SetMapToBlockID(2);
        matrix.SetMapToBlockType(PZFX_BLOCK_INDEXED_FACE_SET);
        PZMatrix4 moved;
        moved.SetIdentity();
        moved.m[12] = 2.0f;
        matrix.SetMatrix(moved);
        PZFxTransformationResultsBlock motion(&d, 1);
        motion.SetResultID(1);
        motion.SetName(PZString("motion"));
        auto* motionState = new PZFxResultState;
        motionState->stateID = 1;
        motionState->valueBlockIDs.AddGrow(1);
        return matrix.WriteBlock() && motion.AddState(motionState) && motion.WriteBlock();
    });
    auto reader = Open(path);
    ASSERT_TRUE(opened) << Text(*reader);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
    EXPECT_EQ(meta.m_apSetInfo.GetCount(), 6);
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    Held<PZDataFEMGeometry> held{geometry};
    PZFEMGeometrySpec geometrySpec;
    geometrySpec.m_stateID = 1;
    geometrySpec.m_geometryID = 1;
    ASSERT_TRUE(reader->GetGeometry(geometrySpec, *geometry, nullptr)) << Text(*reader);

    PZOArray<PZDataFEMGeometry*> geometries;
    geometries.Add(geometry);
    PZFEMSetSpec setSpec;
    ASSERT_TRUE(setSpec.SetGeometries(geometries));
    setSpec.m_setID = 1;
    PZDataSet set;
    ASSERT_TRUE(reader->GetSet(setSpec, set, nullptr)) << Text(*reader);
    ASSERT_EQ(set.GetNumItems(), 3);
    EXPECT_EQ(set.GetItem(0)->itemIndex, 0);
    EXPECT_EQ(set.GetItem(2)->itemIndex, 4);
    setSpec.m_setID = 5;
    PZDataSet byID;
    ASSERT_TRUE(reader->GetSet(setSpec, byID, nullptr)) << Text(*reader);
    ASSERT_EQ(byID.GetNumItems(), 2);
    EXPECT_EQ(byID.GetItem(0)->itemIndex, 0);
    EXPECT_EQ(byID.GetItem(1)->itemIndex, 2);
    setSpec.m_setID = 7;
    PZDataSet mixed;
    ASSERT_TRUE(reader->GetSet(setSpec, mixed, nullptr)) << Text(*reader);
    std::vector<std::pair<int, int>> keys;
    for (int i = 0; i < mixed.GetNumItems(); ++i)
        keys.emplace_back(mixed.GetItem(i)->partID, mixed.GetItem(i)->itemIndex);
    const std::vector<std::pair<int, int>> expected = {{1, 4}, {3, 0}, {3, 2}, {4, 3}, {4, 50}, {4, 97}};
    EXPECT_EQ(keys, expected) << "one key per element, in part order";
    struct Failing
    {
        int setID;
        int code;
        std::string message;
    };
    const Failing failing[] = {
        {2, 1214, "Set block (block ID 2) references an element (ID/Idx 5) in a part (ID 1) that does not exist."},
        {3, 1400, "Cannot find FEM geometry from element block (block ID 3) (DB ID 1)"},
        {6, 1214, "Set block (block ID 6) references an element (ID/Idx 299) in a part (ID 3) that does not exist."},
        {9, 1210, "DB ID 1"},
    };
    for (const Failing& f : failing)
    {
        setSpec.m_setID = f.setID;
        PZDataSet other;
        EXPECT_FALSE(reader->GetSet(setSpec, other, nullptr)) << f.setID;
        EXPECT_EQ(Code(*reader), f.code) << f.setID;
        EXPECT_EQ(Message(*reader), f.message) << f.setID;
    }

    PZFEMResultSpec spec;
    spec.m_stateID = 1;
    spec.m_resultID = 1;
    spec.SetGeometry(geometry);
    auto matrices = Make<PZDataTransformations>();
    ASSERT_TRUE(reader->GetTransformations(spec, *matrices, nullptr)) << Text(*reader);
    EXPECT_EQ(matrices->GetMatrix(0)->m[12], 0.0f);
    EXPECT_EQ(matrices->GetMatrix(1)->m[12], 2.0f);
    spec.m_stateID = 2;
    EXPECT_FALSE(reader->GetTransformations(spec, *matrices, nullptr));
    EXPECT_EQ(Code(*reader), 1252);
}

TEST_F(PZFxInterfaceTest, QueriesOfNodeValues)
{
    struct Item
    {
        int itemID;
        int itemIndex;
    };
    auto query = [](int model, int mapping, int dimension, int result, std::vector<Item> items) {
        PZFEMQuerySpec spec;
        spec.m_femModelID = model;
        spec.m_mapping = mapping;
        spec.m_dimension = dimension;
        spec.m_stateIDs.AddGrow(1);
        spec.m_stateIDs.AddGrow(2);   // no result entry: skipped
        spec.m_resultIDs.AddGrow(result);
        PZOArray<PZFEMQueryItem> list;
        for (const Item& i : items)
        {
            PZFEMQueryItem item;
            item.part.id = 1;
            item.item.id = i.itemID;
            item.item.index = i.itemIndex;
            list.Add(item);
        }
        spec.SetQueryItems(list);
        return spec;
    };
    for (bool ids : {false, true})
    {
        SCOPED_TRACE(ids ? "by ID" : "by index");
        // Beside the usual model: element values 10 * e (result 7) and element-node values 100 + k
        // over the ten beam ends (result 8).
        const std::string path = WriteArchive("query.pzfx", {1}, [&](PZFxDatabase& d) {
            if (!BuildModel(d, ids))
                return false;
            for (int r : {7, 8})
            {
                PZFxResultValuesBlock values(&d, r);
                values.SetMapToBlockID(1);
                float v[10];
                for (int k = 0; k < 10; ++k)
                    v[k] = r == 7 ? 10.0f * float(k) : 100.0f + float(k);
                PZFxResultBlock result(&d, r);
                result.SetName(PZString(r == 7 ? "mass" : "strain"));
                result.SetResultMapping(r == 7 ? 2 : 3);
                result.SetResultAndSectionID(r, -1);
                auto* entry = new PZFxResultState;
                entry->stateID = 1;
                entry->valueBlockIDs.AddGrow(r);
                if (!values.SetResults(v, r == 7 ? 5 : 10) || !values.WriteBlock() || !result.AddState(entry) ||
                    !result.WriteBlock())
                    return false;
            }
            return true;
        });
        auto reader = Open(path);
        ASSERT_TRUE(opened) << Text(*reader);
        PZDatabaseMetaData meta;
        ASSERT_TRUE(reader->GetMetaData(meta, nullptr)) << Text(*reader);
        auto geometry = Make<PZDataFEMGeometry>();
        PZFEMGeometrySpec geometrySpec;
        geometrySpec.m_stateID = 1;
        geometrySpec.m_geometryID = 1;
        ASSERT_TRUE(reader->GetGeometry(geometrySpec, *geometry, nullptr)) << Text(*reader);

        struct Failing
        {
            int model, mapping, dimension, code;
            std::string message;
        };
        const Failing failing[] = {
            {2, 1, 1, 1007, "Only model ID 1 is available from the PZFx interface"},
            {1, 99, 1, 1004, "No mapping specified for query"},
            {1, 1, 2, 1200, "Dimension 2 not supported in PZFx Query. (DB ID 1)"},
        };
        for (const Failing& f : failing)
        {
            PZFEMQuerySpec spec = query(f.model, f.mapping, f.dimension, 1, {{-1, 3}});
            PZDataValueCollection values;
            EXPECT_FALSE(reader->Query(spec, values, nullptr));
            EXPECT_EQ(Code(*reader), f.code);
            EXPECT_EQ(Message(*reader), f.message);
        }

        // Node by the part's own index (value block without IDs only) and by ID: the ID model's
        // node 1013 sits at block position 13; without IDs, node ID 13 means block position 12,
        // taken as it is rather than as a part node index.
        PZFEMQuerySpec spec = ids ? query(1, 1, 1, 1, {{1013, -1}, {1015, -1}}) : query(1, 1, 1, 1, {{-1, 3}, {13, -1}});
        spec.SetGeometry(geometry.object);
        PZDataValueCollection values;
        ASSERT_TRUE(reader->Query(spec, values, nullptr)) << Text(*reader);
        ASSERT_EQ(values.GetNumValues(), 2);
        EXPECT_EQ(values.GetEntry(0)->GetValue(), 13.0f);
        EXPECT_EQ(values.GetEntry(0)->key[3], 1);
        EXPECT_EQ(values.GetEntry(0)->key[5], ids ? 1013 : 4);
        // Node 1015 has no value in the ID model.
        EXPECT_EQ(values.GetEntry(1)->GetValue(), ids ? FLT_MAX : 12.0f);

        PZFEMQuerySpec vectors = query(1, 1, 3, 2, {{ids ? 1013 : 14, -1}});
        vectors.SetGeometry(geometry.object);
        PZDataValueCollection arrows;
        ASSERT_TRUE(reader->Query(vectors, arrows, nullptr)) << Text(*reader);
        ASSERT_EQ(arrows.GetNumValues(), 1);
        PZVector v;
        ASSERT_TRUE(arrows.GetEntry(0)->GetVector(v));
        EXPECT_EQ(v.z, 13.0f);
        // Elements by position; element nodes by element and local index, which must be one of
        // the element's own nodes (a beam has two) and the element one of the part's.
        PZFEMQuerySpec elements = query(1, 2, 1, 7, {{-1, 3}, {-1, 5}});
        elements.SetGeometry(geometry.object);
        PZDataValueCollection masses;
        ASSERT_TRUE(reader->Query(elements, masses, nullptr)) << Text(*reader);
        ASSERT_EQ(masses.GetNumValues(), 2);
        EXPECT_EQ(masses.GetEntry(0)->GetValue(), 30.0f);
        EXPECT_EQ(masses.GetEntry(1)->GetValue(), FLT_MAX);
        PZFEMQuerySpec ends = query(1, 3, 1, 8, {{-1, 4}, {-1, 4}, {-1, 5}});
        PZOArray<PZFEMQueryItem> endItems;
        ASSERT_TRUE(ends.GetQueryItems(endItems));
        endItems[0].subItem = 1;
        endItems[1].subItem = 2;
        ASSERT_TRUE(ends.SetQueryItems(endItems));
        ends.SetGeometry(geometry.object);
        PZDataValueCollection strains;
        ASSERT_TRUE(reader->Query(ends, strains, nullptr)) << Text(*reader);
        ASSERT_EQ(strains.GetNumValues(), 3);
        EXPECT_EQ(strains.GetEntry(0)->GetValue(), 109.0f);
        EXPECT_EQ(strains.GetEntry(1)->GetValue(), FLT_MAX);
        EXPECT_EQ(strains.GetEntry(2)->GetValue(), FLT_MAX);

        // A scalar result asked for as a vector has no block of that kind.
        PZFEMQuerySpec wrong = query(1, 1, 3, 1, {{ids ? 1013 : 14, -1}});
        PZDataValueCollection none;
        EXPECT_FALSE(reader->Query(wrong, none, nullptr));
        EXPECT_EQ(Code(*reader), 1210);
    }
}
