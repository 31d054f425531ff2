// The PZFx data interface: case properties with the images they name, and precomputed cut
// planes, iso and cut surfaces and particle traces, on archives built with the container.
#include "tests/pzfx/pzfx_database_support.h"
#include "tests/interfaces/interface_test_support.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/image/PZOImage.h"

#include <cfloat>
#include <functional>
#include <memory>

namespace
{

bool WriteNodes(PZFxDatabase& d, int id, const std::vector<PZVector>& points)
{
    PZFxNodeBlock nodes(&d, id);
    if (!nodes.Allocate(int(points.size()), false))
        return false;
    for (const PZVector& p : points)
        if (!nodes.AddNode(p.x, p.y, p.z))
            return false;
    return nodes.WriteBlock();
}

bool WriteFaces(PZFxDatabase& d, int id, int nodeBlockID, const std::vector<std::vector<int>>& polygons)
{
    PZFxIndexedFaceSetBlock faces(&d, id);
    faces.SetNodeBlockID(nodeBlockID);
    int connects = 0;
    for (const auto& polygon : polygons)
        connects += int(polygon.size());
    if (!faces.Allocate(int(polygons.size()), connects, false))
        return false;
    for (const auto& polygon : polygons)
        if (!faces.AddPolygon(polygon.data(), int(polygon.size())))
            return false;
    return faces.WriteBlock();
}

bool WriteScalars(PZFxDatabase& d, int id, const std::vector<float>& values)
{
    PZFxResultValuesBlock block(&d, id);
    block.SetMapToBlockID(1);
    return block.SetResults(values.data(), int(values.size())) && block.WriteBlock();
}

bool WriteVectors(PZFxDatabase& d, int id, int count)
{
    PZFxResultValuesBlock block(&d, id);
    block.SetMapToBlockID(1);
    block.SetNumDimensions(3);
    PZVectorArray vectors;
    for (int i = 0; i < count; ++i)
        vectors.AddGrow(PZVector(float(i), 0, 0));
    return block.SetResults(vectors) && block.WriteBlock();
}

PZFxPrecomputedItemPart* Part(int ifs, int nodes, int fringe = -1, int mapping = 1, int contour = -1, int vector = -1)
{
    auto* part = new PZFxPrecomputedItemPart;
    part->IFSBlockID = ifs;
    part->NodeBlockID = nodes;
    part->FringesResultBlockID = fringe;
    part->FringesResultMapping = mapping;
    part->ContourLinesResultBlockID = contour;
    part->VectorResultBlockID = vector;
    return part;
}

PZFxPrecomputedItemState* State(int id, std::vector<PZFxPrecomputedItemPart*> parts)
{
    auto* state = new PZFxPrecomputedItemState;
    state->ID = id;
    for (auto* part : parts)
        state->parts.emplace_back(part);
    return state;
}

bool WriteItem(PZFxDatabase& d, int blockID, int type, int itemID, int caseID,
               std::vector<PZFxPrecomputedItemState*> states)
{
    PZFxPrecomputedItemBlock block(&d, blockID);
    block.SetItemType(type);
    block.SetItemID(itemID);
    block.SetCaseID(caseID);
    for (auto* state : states)
        if (!block.AddState(state))
            return false;
    return block.WriteBlock();
}

PZRGBImage* Pixel(PZubyte r, PZubyte g, PZubyte b)
{
    auto* image = new PZRGBImage;
    image->AddRef();
    const PZubyte rgb[3] = {r, g, b};
    image->CopyFromRGB(rgb, 1, 1);
    return image;
}

// A part-attribute, frame-generator, cut-surface, navigation-cube or view-settings group.
PZPropertyGroupAPI* Group(PZPropertyGroupAPI& root, int classType)
{
    auto* group = new PZPropertyGroupAPI;
    group->SetClassType(classType);
    for (int c = 0; c < group->GetNumContexts(); ++c)
        group->SetContext(c, 4);
    root.AddGroup(group);
    return group;
}

class PZFxItemsTest : public PZFTest
{
protected:
    void SetUp() override
    {
        PZFTest::SetUp();
        instance.SetDataManager(new PZDataManager(&instance));
    }

    using Builder = std::function<bool(PZFxDatabase&)>;
    using Extra = std::function<void(PZFxAccess&)>;

    std::string WriteArchive(const std::string& name, const Builder& build, const Extra& extra)
    {
        PZFxAccess access;
        const std::string path = File(name);
        EXPECT_TRUE(access.Open(PZString(path.c_str()), 2));
        PZFxXmlDocument main(true);
        EXPECT_TRUE(main.CreateMainDocument(PZString("Yarro"), nullptr) && access.WriteMainDocument(&main));
        {
            PZFxDatabase database(&access);
            EXPECT_TRUE(database.Create(PZString("Model"), 1, PZString("model.pzf")));
            EXPECT_TRUE(build(database));
            EXPECT_TRUE(database.WriteTOC());
        }
        if (extra)
            extra(access);
        EXPECT_TRUE(access.Close());
        return path;
    }

    // A case whose properties are root's sub-groups; logo: the Logo element's attributes.
    static void AddCase(PZFxAccess& access, int id, PZPropertyGroupAPI& root,
                        const std::vector<std::pair<const char*, const char*>>* logo = nullptr)
    {
        const PZString folder = PZString::FromFormat("Case%03d", id);
        PZFxXmlDocument kase(true);
        PZXmlElement* element = kase.CreateRootElement("Case", id);
        element->SetAttributeString("Name", PZString("c"));
        element->SetAttributeString("DatabaseID", PZString("1"));
        element->SetAttributeString("Folder", folder);
        element->SetAttributeString("Properties", PZString("Properties.xml"));
        if (logo)
        {
            PZXmlElement* logoElement = element->AddElement("Logo");
            for (const auto& [name, value] : *logo)
                logoElement->SetAttributeString(name, PZString(value));
        }
        EXPECT_TRUE(access.AddCase(&kase, false));
        EXPECT_TRUE(access.WriteDataProperties(folder + PZString("\\Properties.xml"), &root, false));
    }

    std::unique_ptr<PZDataPZFxInterface> Open(const std::string& path)
    {
        auto reader = std::make_unique<PZDataPZFxInterface>(&instance);
        PZStringArray names;
        names.AddGrow(PZString(path.c_str()));
        EXPECT_TRUE(reader->Open(names, nullptr)) << Message(*reader);
        return reader;
    }

    PZDataImageManager& Images() { return *instance.GetDataManager()->GetImageManager(); }

    static std::string Text(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? ~holder.GetErrorRecord()->GetText(false, -1) : "";
    }
    static int Code(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? holder.GetErrorRecord()->GetCode() : 0;
    }
};

// ---- case properties ----

TEST_F(PZFxItemsTest, CasePropertiesAndTheirImages)
{
    const std::string path = WriteArchive(
        "props.pzfx",
        [](PZFxDatabase& d) {
            return WriteNodes(d, 5, {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 1, 0)}) &&
                   WriteFaces(d, 6, 5, {{0, 1, 2}});
        },
        [](PZFxAccess& access) {
            Held<PZRGBImage> wood{Pixel(10, 20, 30)}, steel{Pixel(1, 2, 3)}, cube{Pixel(4, 5, 6)}, logo{Pixel(7, 8, 9)};
            EXPECT_TRUE(access.WriteImage(PZString("Textures\\wood.raw"), wood.object));
            EXPECT_TRUE(access.WriteImage(PZString("Textures\\steel.raw"), steel.object));
            EXPECT_TRUE(access.WriteImage(PZString("Cube\\NavCube_PosX.raw"), cube.object));
            EXPECT_TRUE(access.WriteImage(PZString("Logos\\logo.raw"), logo.object));
            EXPECT_TRUE(access.WriteDataString(PZString("Textures\\bad.raw"), PZString("not an image")));

            // Case 1: three textures (two sharing wood), frame-generator settings, a cut surface,
            // a navigation cube, a logo with only its image.
            PZPropertyGroupAPI one;
            for (const char* texture : {"Textures\\wood.raw", "Textures\\wood.raw", "Textures\\steel.raw"})
                Group(one, PZ_CT_PART_ATTRIBUTES)->SetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString(texture));
            Group(one, PZ_CT_FRAME_GENERATOR_SETTINGS)->SetInt(PZ_PI_FG_FEM_MODEL_IDS, 5);
            PZPropertyGroupAPI* surface = Group(one, PZ_CT_CUT_SURFACE);
            surface->SetInt(PZ_PP_CU_PART_IFS_PTR, 6);
            surface->SetInt(PZ_PN_CU_NODES_PTR, 5);
            PZPropertyGroupAPI* cubeGroup = Group(one, PZ_CT_NAVIGATION_CUBE);
            cubeGroup->SetString(PZ_PG_NC_POS_X_IMAGE, PZString("Cube\\NavCube_PosX.raw"));
            cubeGroup->SetString(PZ_PG_NC_NEG_X_IMAGE, PZString(""));
            cubeGroup->SetInt(PZ_PG_NC_POS_Y_IMAGE, 3);
            const std::vector<std::pair<const char*, const char*>> onlyImage = {{"ImageFilename", "Logos\\logo.raw"}};
            AddCase(access, 1, one, &onlyImage);

            // Case 2: the same cube image, no logo.
            PZPropertyGroupAPI two;
            Group(two, PZ_CT_NAVIGATION_CUBE)->SetString(PZ_PG_NC_POS_X_IMAGE, PZString("Cube\\NavCube_PosX.raw"));
            AddCase(access, 2, two);

            // Cases 3 and 4: a cut surface naming a missing block; one without its node block.
            PZPropertyGroupAPI three, four;
            Group(three, PZ_CT_CUT_SURFACE)->SetInt(PZ_PP_CU_PART_IFS_PTR, 99);
            Group(four, PZ_CT_CUT_SURFACE)->SetInt(PZ_PP_CU_PART_IFS_PTR, 6);
            AddCase(access, 3, three);
            AddCase(access, 4, four);

            // Case 5: a texture entry that is not an image. Case 6: a full logo on present view
            // settings.
            PZPropertyGroupAPI five, six;
            Group(five, PZ_CT_PART_ATTRIBUTES)->SetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString("Textures\\bad.raw"));
            Group(six, PZ_CT_VIEW_SETTINGS)->SetBool(PZ_PB_VS_LO_LOGO_SHOW, false);
            AddCase(access, 5, five);
            const std::vector<std::pair<const char*, const char*>> full = {
                {"ImageFilename", "Logos\\logo.raw"}, {"Position", "0"}, {"ScaleX", "Undefined"},
                {"ScaleY", "0.5"}, {"OffsetX", "7"}, {"OffsetY", "8"}};
            AddCase(access, 6, six, &full);
            // Case 7: a logo whose scale is not a number.
            PZPropertyGroupAPI seven;
            const std::vector<std::pair<const char*, const char*>> notFinite = {
                {"ImageFilename", "Logos\\logo.raw"}, {"ScaleX", "2"}, {"ScaleY", "nan"}};
            AddCase(access, 7, seven, &notFinite);
        });

    // A different image already holds the name of the steel texture.
    Held<PZRGBImage> other{Pixel(9, 9, 9)};
    other->SetName(PZString("Textures\\steel.raw"));
    ASSERT_GE(Images().AddImage(other.object), 0);
    auto reader = Open(path);

    // Only direct sub-groups are converted: a texture named one level deeper loads nothing.
    PZPropertyGroupAPI nested;
    Group(*Group(nested, 100), PZ_CT_PART_ATTRIBUTES)
        ->SetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString("Textures\\wood.raw"));
    ASSERT_TRUE(reader->LoadTexturesIntoImageManager(nested));
    EXPECT_EQ(Images().GetNumImages(), 1);

    PZPropertyGroupAPI group;
    ASSERT_TRUE(reader->GetProperties(group)) << Text(*reader);
    EXPECT_EQ(group.GetClassType(), 100);
    ASSERT_EQ(group.GetNumGroups(), 7) << "a view-settings group added for the logo";
    // Textures: wood once for two parts, steel under a new name that its property follows.
    EXPECT_EQ(std::string(~group.GetGroup(0)->GetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString(""))),
              "Textures\\wood.raw");
    EXPECT_EQ(std::string(~group.GetGroup(2)->GetString(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, PZString(""))),
              "Textures\\steel.raw_2");
    ASSERT_NE(Images().GetImageByName(PZString("Textures\\steel.raw_2")), nullptr);
    EXPECT_EQ(Images().GetImageByName(PZString("Textures\\steel.raw_2"))->GetData()[0], 1);
    EXPECT_EQ(Images().GetImageByName(PZString("Textures\\steel.raw")), other.object);
    EXPECT_EQ(group.GetGroup(0)->GetContext(2), 1) << "model ID";
    EXPECT_EQ(group.GetGroup(3)->GetInt(PZ_PI_FG_FEM_MODEL_IDS, 0), 1);
    // The cut surface's block IDs became objects.
    const PZPropertyGroupAPI* surface = group.GetGroup(4);
    auto* faces = dynamic_cast<PZPartIFS*>(surface->FindProperty(PZ_PP_CU_PART_IFS_PTR)->GetPointer());
    auto* nodes = dynamic_cast<PZNodes*>(surface->FindProperty(PZ_PN_CU_NODES_PTR)->GetPointer());
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(faces->GetNumPolygons(), 1);
    EXPECT_EQ(nodes->GetNumNodes(), 3);
    // The cube: the image per case, an empty String and an Int become null pointers.
    const PZPropertyGroupAPI* cube = group.GetGroup(5);
    EXPECT_EQ(cube->FindProperty(PZ_PG_NC_POS_X_IMAGE)->GetPointer(),
              Images().GetImageByName(PZString("1_NavCube_PosX.raw")));
    EXPECT_NE(cube->FindProperty(PZ_PG_NC_POS_X_IMAGE)->GetPointer(), nullptr);
    for (int id : {PZ_PG_NC_NEG_X_IMAGE, PZ_PG_NC_POS_Y_IMAGE})
    {
        EXPECT_EQ(cube->FindProperty(id)->GetType(), PZ_PT_POINTER) << id;
        EXPECT_EQ(cube->FindProperty(id)->GetPointer(), nullptr) << id;
    }
    // The logo with its defaults; the image named by the archive and the entry.
    const PZPropertyGroupAPI* view = group.GetGroup(6);
    EXPECT_EQ(view->GetClassType(), PZ_CT_VIEW_SETTINGS);
    EXPECT_TRUE(view->GetBool(PZ_PB_VS_LO_LOGO_SHOW, false));
    EXPECT_EQ(view->FindProperty(PZ_PG_VS_LO_LOGO_IMAGE)->GetPointer(),
              Images().GetImageByName(PZString((path + "|Logos\\logo.raw").c_str())));
    EXPECT_NE(view->FindProperty(PZ_PG_VS_LO_LOGO_IMAGE)->GetPointer(), nullptr);
    EXPECT_EQ(view->GetInt(PZ_PI_VS_LO_LOGO_POSITION, -1), 2);
    EXPECT_EQ(view->GetFloat(PZ_PF_VS_LO_LOGO_XSCALE, 0), 1.0f);
    EXPECT_EQ(view->GetFloat(PZ_PF_VS_LO_LOGO_YSCALE, 0), 1.0f);
    EXPECT_EQ(view->GetInt(PZ_PI_VS_LO_LOGO_XOFFSET, -1), 5);
    EXPECT_EQ(view->GetInt(PZ_PI_VS_LO_LOGO_YOFFSET, -1), 5);

    // Case 2: its own cube image, and no view settings without a logo.
    PZPropertyGroupAPI second;
    ASSERT_TRUE(reader->GetCaseProperties(second, 2)) << Text(*reader);
    ASSERT_EQ(second.GetNumGroups(), 1);
    const PZRGBImage* perCase = Images().GetImageByName(PZString("2_NavCube_PosX.raw"));
    ASSERT_NE(perCase, nullptr);
    EXPECT_EQ(second.GetGroup(0)->FindProperty(PZ_PG_NC_POS_X_IMAGE)->GetPointer(), perCase);

    // A full logo goes to the view settings the case has.
    PZPropertyGroupAPI sixth;
    ASSERT_TRUE(reader->GetCaseProperties(sixth, 6)) << Text(*reader);
    ASSERT_EQ(sixth.GetNumGroups(), 1);
    const PZPropertyGroupAPI* present = sixth.GetGroup(0);
    EXPECT_TRUE(present->GetBool(PZ_PB_VS_LO_LOGO_SHOW, false));
    EXPECT_EQ(present->GetInt(PZ_PI_VS_LO_LOGO_POSITION, -1), 0);
    EXPECT_EQ(present->GetFloat(PZ_PF_VS_LO_LOGO_XSCALE, 0), FLT_MAX) << "Undefined";
    EXPECT_EQ(present->GetFloat(PZ_PF_VS_LO_LOGO_YSCALE, 0), 0.5f);
    EXPECT_EQ(present->GetInt(PZ_PI_VS_LO_LOGO_YOFFSET, -1), 8);

    struct Failure
    {
        int caseID;
        int code;
        const char* message;
    } failures[] = {
        {3, 1210, "Cannot find IFS block 99 for cut surface 4. (case ID 3) (DB ID 1)"},
        {4, 1210, "Cannot find nodes block -1 for cut surface 4. (case ID 4) (DB ID 1)"},
        {5, 0, "Unable to load textures for case properties (case ID 5)"},
        {7, 1251, "Logo ScaleY 'nan' in 'Case007\\Case.xml' is not a finite number"},
        {9, 0, ""},
    };
    for (const Failure& f : failures)
    {
        PZPropertyGroupAPI failed;
        EXPECT_FALSE(reader->GetCaseProperties(failed, f.caseID)) << f.caseID;
        if (f.code)
        {
            EXPECT_EQ(Code(*reader), f.code) << f.caseID;
        }
        EXPECT_EQ(Message(*reader), f.message) << f.caseID;
        if (f.caseID == 5)
        {
            EXPECT_NE(Text(*reader).find("Error reading texture 'Textures\\bad.raw'"), std::string::npos)
                << "the texture's error as the cause: " << Text(*reader);
        }
    }
}

// ---- precomputed items ----

// Node block 10 (unit square) with face set 11 (two triangles); node block 12 of 3 nodes with
// face set 13; values 20 (4 scalars), 21 (4 vectors), 22 (3 scalars); grid points 30 (2 x 2),
// flags 31 (0.9 1 0 2), grid scalars 32, vectors 33; trace points 40 (100), scalars 41 (99),
// times 42 (100); face set 14 of one polygon of 300 nodes over block 40.
bool BuildItems(PZFxDatabase& d)
{
    const std::vector<PZVector> square = {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)};
    std::vector<PZVector> line;
    std::vector<float> times;
    for (int i = 0; i < 100; ++i)
    {
        line.emplace_back(float(i), 0.0f, 0.0f);
        times.push_back(float(i));
    }
    bool ok = WriteNodes(d, 10, square) && WriteFaces(d, 11, 10, {{0, 1, 2}, {0, 2, 3}}) &&
              WriteNodes(d, 12, {square[0], square[1], square[2]}) && WriteFaces(d, 13, 12, {{0, 1, 2}}) &&
              WriteScalars(d, 20, {1, 2, 3, 4}) && WriteVectors(d, 21, 4) && WriteScalars(d, 22, {1, 2, 3}) &&
              WriteNodes(d, 30, square) && WriteScalars(d, 31, {0.9f, 1.0f, 0, 2}) && WriteScalars(d, 32, {5, 6, 7, 8}) &&
              WriteVectors(d, 33, 4) && WriteNodes(d, 40, line) &&
              WriteScalars(d, 41, std::vector<float>(times.begin(), times.end() - 1)) && WriteScalars(d, 42, times);
    std::vector<int> tooLong(300);
    for (int i = 0; i < 300; ++i)
        tooLong[size_t(i)] = i % 100;
    ok = ok && WriteFaces(d, 14, 40, {tooLong});
    auto grid = [](PZFxPrecomputedItemState* state, int numI, int numJ, int scalars, int vectors) {
        state->GridNodeBlockID = 30;
        state->NumI = numI;
        state->NumJ = numJ;
        state->ComputedResultBlockID = 31;
        state->GridScalarResultBlockID = scalars;
        state->GridVectorResultBlockID = vectors;
        return state;
    };
    auto trace = [](int id, int scalars, int time) {
        auto* state = State(id, {});
        state->PositionNodeBlockID = 40;
        state->TraceScalarResultBlockID = scalars;
        state->TimeResultBlockID = time;
        return state;
    };
    // Cut plane 1: one state for all, a full part (fringe stored per element) and a full grid.
    // Cut plane 2: a bare part and a grid of points and flags in state 1; a grid of 0 x 5 in
    // state 2; a fringe of 4 values on 3 nodes in state 3; a missing vector block in state 4; the
    // face set of 4 nodes over the node block of 3 in state 6.
    ok = ok && WriteItem(d, 1, 0, 1, 1, {grid(State(-1, {Part(11, 10, 20, 2, 20, 21)}), 2, 2, 32, 33)}) &&
         WriteItem(d, 2, 0, 2, 1,
                   {grid(State(1, {Part(11, 10)}), 2, 2, -1, -1), grid(State(2, {}), 0, 5, -1, -1),
                    State(3, {Part(13, 12, 20)}), State(4, {Part(11, 10, -1, 1, -1, 77)}), State(6, {Part(11, 12)})});
    // Iso surface 1: fringe of dimension 3 stored per element. Cut surface 1 of case 2 only.
    // Iso surface 2: a face set the block cannot give.
    ok = ok && WriteItem(d, 3, 1, 1, 1, {State(-1, {Part(11, 10, 21, 2, 20)})}) &&
         WriteItem(d, 6, 1, 2, 1, {State(-1, {Part(14, 40)})}) &&
         WriteItem(d, 4, 2, 1, 2, {State(-1, {Part(11, 10, 20)})});
    // Particle trace 1: 99 scalars for 100 points in state 1; times in state 2.
    ok = ok && WriteItem(d, 5, 3, 1, 1, {trace(1, 41, -1), trace(2, -1, 42)});
    return ok;
}

class PZFxPrecomputedTest : public PZFxItemsTest
{
protected:
    void SetUp() override
    {
        PZFxItemsTest::SetUp();
        reader = Open(WriteArchive("items.pzfx", BuildItems, {}));
        frameSet = new PZFrameSet;
        frameSet->AddRef();
        frameSet->SetID(1);
        frame.SetFrameSet(frameSet);
    }
    void TearDown() override
    {
        frame.SetFrameSet(nullptr);
        frameSet->Release();
        PZFxItemsTest::TearDown();
    }

    std::unique_ptr<PZDataPZFxInterface> reader;
    PZFrameSet* frameSet = nullptr;
    PZFrame frame;
};

TEST_F(PZFxPrecomputedTest, CutPlanePartsAndGrids)
{
    PZSetCutPlaneGridPointLimit(4000000);
    const PZCutPlaneSettings settings = PrecomputedPlane(1);
    for (int stateID : {1, 17})
    {
        PZDisplayCutPlane item(nullptr);
        ASSERT_TRUE(reader->GetCutPlane(&frame, settings, stateID, 3, item, nullptr)) << Text(*reader);
        ASSERT_EQ(item.GetNumParts(), 1) << "the state of ID -1 serves state " << stateID;
        const PZPart& part = *item.GetPart(0);
        EXPECT_EQ(part.GetPartType(), PZ_PART_CUT_PLANE);
        EXPECT_EQ(part.GetAttributeIndex(), 3);
        EXPECT_EQ(part.GetDisplayNodes()->GetNumPolygonNormals(), 2);
        ASSERT_NE(part.GetScalarResult(), nullptr);
        EXPECT_EQ(part.GetScalarResult()->GetMapping(), 2) << "ELEMENT kept for a cut plane";
        EXPECT_EQ(part.GetScalarResult()->GetResultID(), PZIntPair(7, 1));
        ASSERT_NE(part.GetContourLines(), nullptr);
        EXPECT_EQ(part.GetContourLines()->GetDataResult()->GetValueRange().max, 4.0f) << "ranges computed";
        ASSERT_EQ(part.GetNumVectorResults(), 1);
        EXPECT_EQ(part.GetVectorResult(0)->GetDataResult()->GetNumVectors(), 4);
        const PZCutPlaneGrid* grid = item.GetGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetValid()[0], 0) << "0.9 gives 0";
        EXPECT_EQ(grid->GetValid()[1], 1) << "1.0 gives 1";
        ASSERT_NE(grid->GetScalars(), nullptr);
        EXPECT_EQ((*grid->GetScalars())[3], 8.0f);
        EXPECT_NE(grid->GetVectors(), nullptr);
    }

    // A bare part; a grid of points and flags only.
    PZDisplayCutPlane bare(nullptr);
    ASSERT_TRUE(reader->GetCutPlane(&frame, PrecomputedPlane(2), 1, 0, bare, nullptr)) << Text(*reader);
    ASSERT_EQ(bare.GetNumParts(), 1);
    EXPECT_EQ(bare.GetPart(0)->GetScalarResult(), nullptr);
    EXPECT_EQ(bare.GetPart(0)->GetContourLines(), nullptr);
    EXPECT_EQ(bare.GetPart(0)->GetNumVectorResults(), 0);
    ASSERT_NE(bare.GetGrid(), nullptr);
    EXPECT_EQ(bare.GetGrid()->GetScalars(), nullptr);
    EXPECT_EQ(bare.GetGrid()->GetVectors(), nullptr);
    EXPECT_EQ(bare.GetGrid()->GetPoints()[2].y, 1.0f);

    struct Failure
    {
        int stateID;
        int code;
        const char* text;   // part of the error text
    } failures[] = {
        {2, 1007, "has 0 x 5 points"},
        {3, 1007, "fringes scalar result values block (block ID 20) of cutplane (ID 2) (DB ID 1) holds 4"},
        {4, 1210, "Could not find vector result values block (block ID 77) for cutplane (ID 2) (DB ID 1)"},
        {5, 1257, "Cutplane (ID 2) not defined for state ID 5 (DB ID 1)"},
        {6, 1200, "does not fit node block (block ID 12)"},
    };
    for (const Failure& f : failures)
    {
        PZDisplayCutPlane item(nullptr);
        EXPECT_FALSE(reader->GetCutPlane(&frame, PrecomputedPlane(2), f.stateID, 0, item, nullptr)) << f.stateID;
        EXPECT_EQ(Code(*reader), f.code) << f.stateID;
        EXPECT_NE(Text(*reader).find(f.text), std::string::npos) << Text(*reader);
    }
}

TEST_F(PZFxPrecomputedTest, SurfacesTracesAndOtherCases)
{
    PZIsoSurfaceSettings iso;
    iso.SetID(1);
    PZDisplayIsoSurface isoItem;
    ASSERT_TRUE(reader->GetIsoSurface(&frame, iso, 4, 0, isoItem, nullptr)) << Text(*reader);
    ASSERT_EQ(isoItem.GetNumParts(), 1);
    const PZPart& isoPart = *isoItem.GetPart(0);
    EXPECT_EQ(isoPart.GetPartType(), PZ_PART_ISO_SURFACE);
    ASSERT_NE(isoPart.GetScalarResult(), nullptr);
    EXPECT_EQ(isoPart.GetScalarResult()->GetMapping(), 1) << "ELEMENT read as per node for surfaces";
    EXPECT_EQ(PZPartScalarResult::GetDataResult(isoPart.GetScalarResult())->GetValues()->GetCount(), 0)
        << "a fringe block of dimension 3 gives no values";
    ASSERT_NE(isoPart.GetContourLines(), nullptr);
    EXPECT_FALSE(isoPart.GetContourLines()->GetDataResult()->GetValueRange().max == 4.0f) << "no range for surfaces";

    // No face set from the block: the iso surface fails as a cut plane does.
    iso.SetID(2);
    PZDisplayIsoSurface noFaces;
    EXPECT_FALSE(reader->GetIsoSurface(&frame, iso, 1, 0, noFaces, nullptr));
    EXPECT_EQ(Code(*reader), 1251);
    EXPECT_EQ(Message(*reader), "Unable to create IFS part for iso surface 2 (DB ID 1)");
    EXPECT_NE(Text(*reader).find("more than 255"), std::string::npos) << Text(*reader);

    // The cut surface exists for case 2 only: case 1 falls back (1210), case 2 gets it.
    PZCutSurfaceSettings surface;
    surface.SetID(1);
    PZDisplayCutSurface missing;
    EXPECT_FALSE(reader->GetCutSurface(&frame, surface, 1, 0, missing, nullptr));
    EXPECT_EQ(Code(*reader), 1210);
    frameSet->SetID(2);
    PZDisplayCutSurface found;
    EXPECT_TRUE(reader->GetCutSurface(&frame, surface, 1, 0, found, nullptr)) << Text(*reader);
    EXPECT_EQ(found.GetNumParts(), 1);
    frameSet->SetID(1);

    PZParticleTraceSettings traceSettings;
    traceSettings.SetID(1);
    PZDisplayParticleTrace refused;
    EXPECT_FALSE(reader->GetParticleTrace(&frame, traceSettings, 1, refused, nullptr));
    EXPECT_EQ(Code(*reader), 1002);
    EXPECT_EQ(Message(*reader), "Failed to set data on particle trace (ID 1) (DB ID 1)");
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(reader->GetParticleTrace(&frame, traceSettings, 2, trace, nullptr)) << Text(*reader);
    EXPECT_EQ(trace.GetNumPoints(), 100);
    ASSERT_NE(trace.GetTimes(), nullptr);
    EXPECT_EQ(trace.GetTimes()->GetCount(), 100);
}

} // namespace
