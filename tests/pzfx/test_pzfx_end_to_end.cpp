// A PZFx file with every block type: a small model (nodes with IDs, two element groups with cross
// sections, a face set, its geometry, two states with scalar and vector results, a
// transformation, a set, a plot, a precomputed cut plane with its grid and a position result),
// written binary with a password and a signature and ASCII without either, then reopened,
// verified and compared value by value, read again cut and damaged; an outside zip tool lists and
// extracts it.
#include "tests/pzfx/pzfx_database_support.h"

#include "tests/support/pzfx_database_probe.h"
#include "tests/support/damaged_file_loop.h"

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

const float kScalars[2][3] = {{1.5f, FLT_MAX, -2.0f}, {3.0f, 4.0f, 5.0f}};
const float kVectors[2][6] = {{1, 2, 3, 4, 5, 6}, {0, 0, 1, FLT_MAX, 0, 0}};

bool WriteModel(PZFxAccess& access, bool ascii)
{
    PZFxXmlDocument main(true);
    const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
    if (!main.CreateMainDocument(PZString("Yarro"), &date) || !access.WriteMainDocument(&main))
        return false;
    PZFxDatabase database(&access);
    database.SetASCIIDataFiles(ascii);
    if (!database.Create(PZString("Model"), 1, PZString("model.pzf")))
        return false;
    PZFxNodeBlock nodes(&database, 1), grid(&database, 2);
    const PZVector gridPoints[] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}};
    if (!FillNodes(nodes, true) || !nodes.WriteBlock() || !grid.SetNodes(gridPoints, 4, nullptr) || !grid.WriteBlock())
        return false;

    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(1);
    elements.SetCrossSectionsID(1);
    elements.SetNumEccPerElement(1);
    auto* beams = new PZFxElementGroup;
    beams->elementType = PZFindElementTypeByName(PZString("Beam"));
    beams->elementCount = 2;
    beams->connects = PZMakeIntArray(0, 1, 1, 2);
    beams->elementIDs = PZMakeIntArray(100, 101);
    beams->crossSectionMapping = PZMakeIntArray(0, 1);
    beams->directions.AddGrow(PZVector(0, 0, 1));
    beams->directions.AddGrow(PZVector(0, 1, 0));
    beams->eccentricities.AddGrow(PZVector(0.1f, 0, 0));
    beams->eccentricities.AddGrow(PZVector(0, 0.2f, 0));
    auto* triangles = new PZFxElementGroup;
    triangles->elementType = PZFindElementTypeByName(PZString("Triangle"));
    triangles->elementCount = 1;
    triangles->connects = PZMakeIntArray(0, 1, 2);
    triangles->elementIDs = PZMakeIntArray(200);
    if (!elements.AddElementGroup(beams) || !elements.AddElementGroup(triangles) || !elements.WriteBlock())
        return false;
    PZFxCrossSectionsBlock sections(&database, 1);
    for (int type : {1, 2})
    {
        auto* section = new PZFxCrossSection;
        section->type = type;
        section->names.AddGrow(PZString("Height"));
        section->values.AddGrow(0.25f * float(type));
        if (sections.AddCrossSection(section) < 0)
            return false;
    }
    PZFxIndexedFaceSetBlock faces(&database, 1);
    faces.SetNodeBlockID(1);
    const int triangle[] = {0, 1, 2};
    if (!sections.WriteBlock() || !faces.Allocate(1, 3, false) || !faces.AddPolygon(triangle, 3) || !faces.WriteBlock())
        return false;

    PZFxGeometryBlock geometry(&database, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    for (int type : {PZFX_BLOCK_ELEMENTS, PZFX_BLOCK_INDEXED_FACE_SET})
    {
        state->parts.push_back(std::make_unique<PZFxGeometryPart>());
        state->parts.back()->blockID = 1;
        state->parts.back()->blockType = type;
        state->parts.back()->partID = type;
    }
    PZFxStateInfoBlock info(&database, 1);
    for (int id : {1, 2})
    {
        auto* definition = new PZFxStateDefinition;
        definition->ID = id;
        definition->RefValue = 0.5f * float(id);
        if (!info.AddState(definition))
            return false;
    }
    if (!geometry.AddState(state) || !geometry.WriteBlock() || !info.WriteBlock())
        return false;

    // Scalar results in value blocks 1 and 2, vector results in 3 and 4.
    PZFxResultBlock scalar(&database, 1), vector(&database, 2);
    scalar.SetResultAndSectionID(1, -1);
    vector.SetResultType(1);
    vector.SetResultAndSectionID(2, -1);
    for (int s = 0; s < 2; ++s)
    {
        PZFxResultValuesBlock scalarValues(&database, 1 + s), vectorValues(&database, 3 + s);
        scalarValues.SetMapToBlockID(1);
        vectorValues.SetMapToBlockID(1);
        vectorValues.SetNumDimensions(3);
        auto* scalarState = new PZFxResultState;
        scalarState->stateID = s + 1;
        scalarState->valueBlockIDs.AddGrow(1 + s);
        auto* vectorState = new PZFxResultState;
        vectorState->stateID = s + 1;
        vectorState->valueBlockIDs.AddGrow(3 + s);
        if (!scalarValues.SetResults(kScalars[s], 3) || !scalarValues.WriteBlock() || !vectorValues.SetResults(kVectors[s], 2) ||
            !vectorValues.WriteBlock() || !scalar.AddState(scalarState) || !vector.AddState(vectorState))
            return false;
    }
    if (!scalar.WriteBlock() || !vector.WriteBlock())
        return false;

    PZFxTransformationResultValuesBlock matrix(&database, 1);
    PZMatrix4 move;
    move.SetIdentity();
    move.m[12] = 2.0f;
    matrix.SetMatrix(move);
    matrix.SetMapToBlockID(1);
    matrix.SetMapToBlockType(PZFX_BLOCK_ELEMENTS);
    PZFxTransformationResultsBlock motion(&database, 1);
    motion.SetResultID(3);
    auto* motionState = new PZFxResultState;
    motionState->stateID = 2;
    motionState->valueBlockIDs.AddGrow(1);
    if (!matrix.WriteBlock() || !motion.AddState(motionState) || !motion.WriteBlock())
        return false;

    PZFxSetBlock set(&database, 1);
    set.SetSetID(9);
    const int items[] = {0, 2};
    PZFx2DPlotDataBlock plot(&database, 1);
    for (const char* name : {"X Values", "Y Values"})
    {
        auto* variable = new PZFxPlotVariable;
        variable->Name = PZString(name);
        for (int i = 0; i < 4; ++i)
            variable->values.AddGrow(name[0] == 'X' ? float(i) : float(i) * 0.5f);
        if (!plot.AddVariable(variable))
            return false;
    }
    if (!set.AddItems(items, 2, 1) || !set.WriteBlock() || !plot.WriteBlock())
        return false;

    PZFxResultValuesBlock computed(&database, 5);
    computed.SetMapToBlockID(2);
    const float flags[] = {1, 1, 0, 1};
    PZFxPrecomputedItemBlock plane(&database, 1);
    plane.SetItemType(0);
    plane.SetItemID(1);
    plane.SetCaseID(1);
    auto* planeState = new PZFxPrecomputedItemState;
    planeState->ID = 1;
    planeState->GridNodeBlockID = 2;
    planeState->NumI = 2;
    planeState->NumJ = 2;
    planeState->ComputedResultBlockID = 5;
    if (!computed.SetResults(flags, 4) || !computed.WriteBlock() || !plane.AddState(planeState) || !plane.WriteBlock())
        return false;

    PZFxPositionResultValuesBlock positions(&database, 1);
    positions.SetMapToBlockID(1);
    if (!positions.Allocate(2) || !positions.SetPosition(0, PZVector(0.5f, 0, 0), 0) || !positions.SetScalarValue(0, 7.0f, 0) ||
        !positions.SetPosition(1, PZVector(0, 0.5f, 0), 2) || !positions.SetScalarValue(1, 8.0f, 2) || !positions.WriteBlock())
        return false;
    return database.WriteTOC();
}

// Every block read back and compared with what was written; the first difference, or "".
std::string CompareModel(PZFxAccess& access)
{
    PZFxDatabase database(&access);
    if (!database.Parse(PZString("Database001\\Database.xml")))
        return "parse: " + std::string(~database.GetErrorRecord()->GetText());
    const auto block = [&](int type, int id) {
        PZFxBlock* found = database.GetBlockByID(type, id);
        return found && found->ReadBlock() ? found : nullptr;
    };
    auto* nodes = dynamic_cast<PZFxNodeBlock*>(block(PZFX_BLOCK_NODES, 1));
    if (!nodes || nodes->GetNodeIndex(30) != 2 || (*nodes->GetNodes())[1].x != 1.5f)
        return "nodes";
    auto* elements = dynamic_cast<PZFxElementBlock*>(block(PZFX_BLOCK_ELEMENTS, 1));
    std::unique_ptr<PZDataFEMElements> fem(elements ? elements->GetFEMElements() : nullptr);
    if (!fem || fem->GetNumElements() != 3 || fem->GetElementNode(2, 2) != 2 || elements->GetElementIndex(200) != 2 ||
        elements->GetElementGroup(0)->eccentricities[1].y != 0.2f || elements->GetCrossSectionsID() != 1)
        return "elements";
    auto* sections = dynamic_cast<PZFxCrossSectionsBlock*>(block(PZFX_BLOCK_CROSS_SECTIONS, 1));
    if (!sections || sections->GetNumCrossSections() != 2 || sections->GetCrossSection(1)->values[1] != 0.5f)
        return "cross sections";
    auto* faces = dynamic_cast<PZFxIndexedFaceSetBlock*>(block(PZFX_BLOCK_INDEXED_FACE_SET, 1));
    std::unique_ptr<PZPartIFS> part(faces ? faces->GetIFS() : nullptr);
    if (!part || part->GetNumPolygons() != 1)
        return "face set";
    auto* geometry = dynamic_cast<PZFxGeometryBlock*>(block(PZFX_BLOCK_GEOMETRY, 1));
    if (!geometry || geometry->GetStateByID(2)->parts.size() != 2)
        return "geometry";
    auto* info = dynamic_cast<PZFxStateInfoBlock*>(block(PZFX_BLOCK_STATE_INFO, 1));
    if (!info || info->GetNumStates() != 2 || info->GetState(1)->RefValue != 1.0f)
        return "state info";
    for (int s = 1; s <= 2; ++s)
    {
        auto* scalar = dynamic_cast<PZFxResultBlock*>(database.FindResultBlock(0, 1, -1));
        auto* vector = dynamic_cast<PZFxResultBlock*>(database.FindResultBlock(1, 2, -1));
        if (!scalar || !vector || !scalar->ReadBlock() || !vector->ReadBlock())
            return "results";
        auto* scalarValues = dynamic_cast<PZFxResultValuesBlock*>(
            block(PZFX_BLOCK_RESULT_VALUES, scalar->GetStateByID(s)->valueBlockIDs[0]));
        auto* vectorValues = dynamic_cast<PZFxResultValuesBlock*>(
            block(PZFX_BLOCK_RESULT_VALUES, vector->GetStateByID(s)->valueBlockIDs[0]));
        if (!scalarValues || !vectorValues)
            return "result values";
        for (int i = 0; i < 3; ++i)
            if ((*scalarValues->GetScalarValues())[i] != kScalars[s - 1][i])
                return "scalar value " + std::to_string(i);
        for (int i = 0; i < 2; ++i)
        {
            const PZVector& v = (*vectorValues->GetVectorValues())[i];
            const bool undefined = kVectors[s - 1][3 * i] == FLT_MAX;
            if (undefined ? v.x != FLT_MAX : (v.x != kVectors[s - 1][3 * i] || v.z != kVectors[s - 1][3 * i + 2]))
                return "vector value " + std::to_string(i);
        }
    }
    auto* motion = dynamic_cast<PZFxTransformationResultsBlock*>(database.FindTransformationResultsBlock(3));
    auto* matrix = dynamic_cast<PZFxTransformationResultValuesBlock*>(block(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1));
    if (!motion || !motion->ReadBlock() || !motion->FindState(2) || !matrix || matrix->GetMatrix().m[12] != 2.0f)
        return "transformation";
    auto* set = dynamic_cast<PZFxSetBlock*>(block(PZFX_BLOCK_SET, 1));
    if (!set || set->GetSetID() != 9 || set->GetItemGroup(0)->items != PZMakeIntArray(0, 2))
        return "set";
    auto* plot = dynamic_cast<PZFx2DPlotDataBlock*>(block(PZFX_BLOCK_PLOT_2D, 1));
    if (!plot || plot->GetNumVariables() != 2 || plot->GetVariable(1)->values[3] != 1.5f)
        return "plot";
    auto* plane = dynamic_cast<PZFxPrecomputedItemBlock*>(block(PZFX_BLOCK_PRECOMPUTED_ITEM, 1));
    const PZFxPrecomputedItemState* planeState = plane ? plane->FindState(1) : nullptr;
    auto* computed = planeState ? dynamic_cast<PZFxResultValuesBlock*>(block(PZFX_BLOCK_RESULT_VALUES, planeState->ComputedResultBlockID))
                                : nullptr;
    auto* grid = planeState ? dynamic_cast<PZFxNodeBlock*>(block(PZFX_BLOCK_NODES, planeState->GridNodeBlockID)) : nullptr;
    if (!computed || !grid || planeState->NumI * planeState->NumJ != grid->GetNodes()->GetCount() ||
        (*computed->GetScalarValues())[2] != 0.0f)
        return "precomputed cut plane";
    auto* positions = dynamic_cast<PZFxPositionResultValuesBlock*>(block(PZFX_BLOCK_POSITION_RESULT_VALUES, 1));
    if (!positions || positions->GetScalarValues()[1] != 8.0f || positions->GetElementIndices()[1] != 2)
        return "position results";
    return "";
}

} // namespace

TEST_F(PZFxDatabaseTest, EveryBlockEndToEnd)
{
    struct Form
    {
        const char* file;
        bool ascii;
        const char* password;
        bool sign;
    };
    for (const Form& form : {Form{"binary.pzfx", false, "pzfx", true}, Form{"ascii.pzfx", true, nullptr, false}})
    {
        SCOPED_TRACE(form.file);
        const std::string path = Path(form.file);
        {
            PZFxAccess access;
            ASSERT_TRUE(access.Open(PZString(path.c_str()), 2));
            if (form.password)
            {
                ASSERT_TRUE(access.SetPassword(PZString(form.password)));
            }
            access.SetCreateDigitalSignature(form.sign);
            ASSERT_TRUE(WriteModel(access, form.ascii)) << (access.GetErrorRecord() ? ~access.GetErrorRecord()->GetText() : "");
            ASSERT_TRUE(access.Close());
        }
        PZFxAccess access;
        ASSERT_TRUE(access.Open(PZString(path.c_str()), 1));
        if (form.password)
        {
            ASSERT_TRUE(access.SetPassword(PZString(form.password)));
        }
        bool compressed = false, isSigned = false, encrypted = false, binary = false;
        ASSERT_TRUE(access.GetFileDetails(&compressed, &isSigned, &encrypted, &binary));
        EXPECT_EQ(isSigned, form.sign);
        EXPECT_EQ(encrypted, form.password != nullptr);
        EXPECT_EQ(binary, !form.ascii);
        if (form.sign)
        {
            EXPECT_TRUE(access.VerifyDigitalSignature());
        }
        EXPECT_EQ(CompareModel(access), "");
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string archive = bytes.str();
        const PZFxDatabaseProbeResult probe =
            ProbePZFxDatabases(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), form.password);
        EXPECT_TRUE(probe.consistent);
        EXPECT_EQ(probe.blocksRead, 20);
        // Cut and with byte flips, the archive reads true or with an error (a sample: every
        // encrypted entry opened derives its key anew; all of them, over a minute:
        // HESKO_FULL_DAMAGE=1, see damaged_file_loop.h).
        std::mt19937 random(73);
        const auto consistent = [&](const std::string& damaged) {
            return ProbePZFxDatabases(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), form.password)
                .consistent;
        };
        for (size_t length = 0; length < archive.size(); length += damaged_files::CutStep(form.password ? 997 : 211))
            ASSERT_TRUE(consistent(archive.substr(0, length))) << "cut at " << length;
        for (int flip = 0; flip < damaged_files::FlipCount(form.password ? 30 : 150); ++flip)
        {
            std::string damaged = archive;
            damaged[random() % damaged.size()] = char(random());
            ASSERT_TRUE(consistent(damaged)) << "flip " << flip;
        }

        // An outside zip tool lists the folders and extracts the entries with the password.
        if (HasTool("7z"))
        {
            const std::string out = Path(std::string(form.file) + ".out");
            const std::string pass = form.password ? std::string(" -p") + form.password : std::string(" -p");
            EXPECT_EQ(Run("7z l" + pass + " " + path + " | grep -q 'Database001'"), 0);
            EXPECT_EQ(Run("7z x -y" + pass + " -o" + out + " " + path), 0);
            EXPECT_TRUE(std::filesystem::exists(out + "/Database001/Database-TOC.xml"));
        }
    }
}
