// The PZF interface: cut planes, cut surfaces, iso surfaces and particle traces a file carries
// precomputed, named per state by directive texts.
#include "tests/support/Fixtures.h"
#include "tests/interfaces/interface_test_support.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/interfaces/PZOPrecomputedDirectives.h"
#include "tests/support/damaged_file_loop.h"
#include "tests/support/pzf_interface_pass.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{

// Node block 1 (a unit square, 4 nodes) with face set 1 (two triangles); node block 2 of 5
// nodes with face set 3 over it; node block 3 of 4 nodes. Result blocks: 10 four values, 11 four
// vectors, 12 three values, 13 values 0.9 1.7 0 2, 14 two values, 20 four trace positions,
// 21 four times, 22 three scalars.
const char* kBlocks =
    "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
    "*INDEXEDFACESET 1\n%NODES #1\n1 2 -3\n1 3 -4\n"
    "*NODES 2\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 2 2\n"
    "*INDEXEDFACESET 3\n%NODES #2\n1 2 -5\n"
    "*NODES 3\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "*RESULTS 10\n%PER_NODE #1\n1\n2\n3\n4\n"
    "*RESULTS 11\n%PER_NODE #1\n%DIMENSION 3\n1 0 0\n0 2 0\n0 0 3\n4 0 0\n"
    "*RESULTS 12\n%PER_NODE #1\n1\n2\n3\n"
    "*RESULTS 13\n%PER_NODE #1\n0.9\n1.7\n0\n2\n"
    "*RESULTS 14\n%PER_NODE #1\n5\n6\n"
    "*RESULTS 20\n%PER_NODE #1\n%DIMENSION 3\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n"
    "*RESULTS 21\n%PER_NODE #1\n0\n1\n2\n3\n"
    "*RESULTS 22\n%PER_NODE #1\n5\n6\n7\n";

class PZFInterfacePrecomputedTest : public InterfaceTest
{
protected:
    // The blocks and the directive texts (internal strings 1, 2, ...) in a binary file.
    std::unique_ptr<PZDataPZFInterface> OpenWith(const std::vector<std::string>& directives)
    {
        const std::string text = WriteModel("c.pzf", kBlocks);
        return OpenFile(WriteBinaryCopy(text, "c.pzfb", false, directives));
    }

    static std::vector<float> Fringe(const PZPart& part)
    {
        return Values(PZPartScalarResult::GetDataResult(part.GetScalarResult())
                          ? PZPartScalarResult::GetDataResult(part.GetScalarResult())->GetValues()
                          : nullptr);
    }
};

TEST(PrecomputedDirectiveTable, LowestBlockFirstLineAndAnnouncedLinesOnly)
{
    PZPrecomputedDirectiveTable table;
    table.AddText(3, "%CUTPLANE 5 3\n1 first\n1 second\n2 two\r\n3 beyond");
    table.AddText(7, "%CUTPLANE 5 1\n3 later block");
    table.AddText(8, "%ISOSURFACE 2147483647 2000000000\n4 four\n5 five");
    table.AddText(9, "%cutplane 6 1\n1 lower case");
    table.AddText(10, "%CUTSURFACE 5 1\n1 surface");
    table.AddText(11, "");
    using K = PZPrecomputedKind;
    struct Case
    {
        K kind;
        int item, state;
        const char* text;   // null: none
        int block, line;
    } cases[] = {
        {K::CutPlane, 5, 1, "1 first", 3, 2},   // the first line of a state wins
        {K::CutPlane, 5, 2, "2 two", 3, 4},     // a carriage return is dropped
        {K::CutPlane, 5, 3, nullptr, 0, 0},     // beyond the announced lines; block 7 never counts
        {K::CutPlane, 6, 1, nullptr, 0, 0},     // keywords are case-sensitive
        {K::CutPlane, 4, 1, nullptr, 0, 0},
        {K::IsoSurface, 2147483647, 5, "5 five", 8, 3},
        {K::CutSurface, 5, 1, "1 surface", 10, 2},
        {K::ParticleTrace, 5, 1, nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + std::to_string(c.item) + " " + std::to_string(c.state));
        const PZPrecomputedStateLine* line = table.Find(c.kind, c.item, c.state);
        ASSERT_EQ(line != nullptr, c.text != nullptr);
        if (!line)
            continue;
        EXPECT_EQ(std::string(~line->text), c.text);
        EXPECT_EQ(line->blockID, c.block);
        EXPECT_EQ(line->lineNumber, c.line);
    }
    EXPECT_EQ(table.GetNumDirectives(), 3);
    table.Clear();
    EXPECT_EQ(table.Find(K::CutPlane, 5, 1), nullptr);
}

TEST_F(PZFInterfacePrecomputedTest, CutPlanePartsAndGrid)
{
    auto reader = OpenWith({"%CUTPLANE 5 2\n"
                            "1 2 1,10,10,11,1 1,-1,-1,-1 GRID: 1,2,2,13,10,11\n"
                            "2 1 1,11,-1,-1\n"});
    PZCutPlaneSettings settings = PrecomputedPlane(5);
    PZDisplayCutPlane item(nullptr);
    ASSERT_TRUE(reader->GetCutPlane(nullptr, settings, 1, 4, item, nullptr)) << ErrorText(*reader);
    ASSERT_EQ(item.GetNumParts(), 2);
    const PZPart& part = *item.GetPart(0);
    EXPECT_EQ(part.GetPartType(), PZ_PART_CUT_PLANE);
    EXPECT_EQ(part.GetAttributeIndex(), 4);
    EXPECT_EQ(part.GetPartIFS()->GetNumPolygons(), 2);
    EXPECT_EQ(part.GetDisplayNodes()->GetNumNodes(), 4);
    EXPECT_EQ(part.GetDisplayNodes()->GetNumPolygonNormals(), 2);
    EXPECT_EQ(Fringe(part), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(part.GetScalarResult()->GetMapping(), 1);
    EXPECT_EQ(part.GetScalarResult()->GetResultID(), PZIntPair(7, 1));
    ASSERT_NE(part.GetContourLines(), nullptr);
    EXPECT_EQ(part.GetContourLines()->GetResultID(), PZIntPair(8, -1));
    EXPECT_EQ(part.GetContourLines()->GetDataResult()->GetValueRange().max, 4.0f) << "ranges computed";
    ASSERT_EQ(part.GetNumVectorResults(), 1);
    EXPECT_EQ(part.GetVectorResult(0)->GetResultID(), PZIntPair(9, -1));
    EXPECT_EQ(part.GetVectorResult(0)->GetDataResult()->GetNumVectors(), 4);
    PZBoundingBox box;
    EXPECT_TRUE(part.GetBoundingBox(box, 1, true, true));
    EXPECT_EQ(item.GetPart(1)->GetScalarResult(), nullptr);

    const PZCutPlaneGrid* grid = item.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetNumI(), 2);
    EXPECT_EQ(grid->GetValid()[0], 0) << "0.9 truncates to 0";
    EXPECT_EQ(grid->GetValid()[1], 1) << "1.7 truncates to 1";
    EXPECT_EQ(grid->GetPoints()[2].y, 1.0f);
    ASSERT_NE(grid->GetScalars(), nullptr);
    EXPECT_EQ((*grid->GetScalars())[3], 4.0f);
    ASSERT_NE(grid->GetVectors(), nullptr);

    // The same item again comes from the table made on the first call; after reopening, from a
    // new one: the parts are the same.
    for (bool reopen : {false, true})
    {
        if (reopen)
        {
            ASSERT_TRUE(reader->Reopen());
        }
        PZDisplayCutPlane again(nullptr);
        ASSERT_TRUE(reader->GetCutPlane(nullptr, settings, 1, 4, again, nullptr)) << ErrorText(*reader);
        ASSERT_EQ(again.GetNumParts(), 2);
        EXPECT_EQ(Fringe(*again.GetPart(0)), Fringe(part));
        EXPECT_EQ(again.GetPart(1)->GetPartIFS()->GetNumPolygons(), item.GetPart(1)->GetPartIFS()->GetNumPolygons());
        ASSERT_NE(again.GetGrid(), nullptr);
        EXPECT_EQ(again.GetGrid()->GetValid()[1], 1);
    }

    // The switch that shows vectors as displacements computes the normals from the faces.
    settings.SetVectorsAsDisplacement(true);
    PZDisplayCutPlane computed(nullptr);
    ASSERT_TRUE(reader->GetCutPlane(nullptr, settings, 2, 0, computed, nullptr));
    ASSERT_EQ(computed.GetNumParts(), 1);
    EXPECT_TRUE(Fringe(*computed.GetPart(0)).empty()) << "a fringe block of dimension 3 leaves the data empty";
    EXPECT_EQ(computed.GetPart(0)->GetScalarResult()->GetMapping(), 1) << "four positions: mapping 1";
    EXPECT_EQ(computed.GetGrid(), nullptr) << "no grid specification";
}

// Nodes so far apart that a face's normal overflows (its components infinite, then NaN once
// normalised): the parts are made, and every packed normal is a defined byte.
TEST_F(PZFInterfacePrecomputedTest, FacesTooLargeForTheirNormals)
{
    std::string blocks = kBlocks;
    const std::string square = "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
    blocks.replace(blocks.find(square), square.size(), "*NODES 1\n0 0 0\n3e38 0 0\n3e38 3e38 0\n-3e38 3e38 0\n");
    auto reader = OpenFile(WriteBinaryCopy(WriteModel("huge.pzf", blocks), "huge.pzfb", false,
                                           {"%CUTPLANE 5 2\n1 1 1,10,-1,-1\n2 1 1,11,-1,-1\n"}));
    for (bool displaced : {false, true})
    {
        SCOPED_TRACE(displaced);
        PZCutPlaneSettings settings = PrecomputedPlane(5);
        settings.SetVectorsAsDisplacement(displaced);
        PZDisplayCutPlane item(nullptr);
        ASSERT_TRUE(reader->GetCutPlane(nullptr, settings, displaced ? 2 : 1, 0, item, nullptr)) << ErrorText(*reader);
        ASSERT_EQ(item.GetNumParts(), 1);
        const PZDisplayNodes* nodes = item.GetPart(0)->GetDisplayNodes();
        ASSERT_EQ(nodes->GetNumPolygonNormals(), 2);
    }
}

// The edge cases of directives and state lines, each on its own file.
TEST_F(PZFInterfacePrecomputedTest, DirectiveEdgeCases)
{
    PZSetCutPlaneGridPointLimit(4000000);
    struct Case
    {
        const char* name;
        std::vector<std::string> directives;
        bool result;
        int code;
        int parts;
        const char* message;   // part of the error text, or empty
    } cases[] = {
        {"no directive", {}, false, 0, 0, ""},
        {"other item ID", {"%CUTPLANE 6 1\n1 0"}, false, 0, 0, ""},
        {"state not among the announced lines", {"%CUTPLANE 5 1\n2 0\n1 1 1,-1,-1,-1"}, false, 0, 0, ""},
        {"zero parts", {"%CUTPLANE 5 1\n1 0"}, true, 0, 0, ""},
        {"lowest block wins", {"%CUTPLANE 5 1\n1 0", "%CUTPLANE 5 1\n1 1 1,-1,-1,-1"}, true, 0, 0, ""},
        {"two blanks read geometry 0", {"%CUTPLANE 5 1\n1 2 1,-1,-1,-1  1,-1,-1,-1"}, false, 1210, 1,
         "Could not find IFS or node block for cutplane"},
        {"third part missing", {"%CUTPLANE 5 1\n1 3 1,-1,-1,-1 1,-1,-1,-1 9,-1,-1,-1"}, false, 1210, 2, ""},
        {"missing fringe block", {"%CUTPLANE 5 1\n1 1 1,99,-1,-1"}, false, 1210, 0,
         "Could not find scalar results block for cutplane"},
        {"part count beyond the line", {"%CUTPLANE 5 1\n1 2000000000 1,-1,-1,-1"}, false, 1007, 0,
         "announces 2000000000 parts but holds 1"},
        {"fringe count misfit", {"%CUTPLANE 5 1\n1 1 1,12,-1,-1"}, false, 1007, 0, "*RESULTS block 12 (line 2"},
        {"per-face fringe fits the polygons", {"%CUTPLANE 5 1\n1 1 1,14,-1,-1,6"}, true, 0, 1, ""},
        {"per-node fringe of polygon count", {"%CUTPLANE 5 1\n1 1 1,14,-1,-1"}, false, 1007, 0, "2 fringe values"},
        {"face set beyond its nodes", {"%CUTPLANE 5 1\n1 1 3,-1,-1,-1"}, false, 1200, 0, "does not fit its 4 nodes"},
        {"grid too large", {"%CUTPLANE 5 1\n1 0 GRID: 1,100000,100000,13,-1,-1"}, false, 1007, 0, "100000 x 100000"},
        {"grid of no points", {"%CUTPLANE 5 1\n1 0 GRID: 1,0,4,13,-1,-1"}, false, 1007, 0, ""},
        {"grid points misfit", {"%CUTPLANE 5 1\n1 0 GRID: 2,2,2,13,-1,-1"}, false, 1007, 0, "*NODES block 2"},
        {"grid scalars misfit", {"%CUTPLANE 5 1\n1 0 GRID: 1,2,2,13,12,-1"}, false, 1007, 0, "*RESULTS block 12"},
        {"grid blocks missing", {"%CUTPLANE 5 1\n1 0 GRID: 1,2,2,98,-1,-1"}, false, 1210, 0,
         "Could not find node and computed blocks for cutplane grid"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reader = OpenWith(c.directives);
        PZDisplayCutPlane item(nullptr);
        EXPECT_EQ(reader->GetCutPlane(nullptr, PrecomputedPlane(5), 1, 0, item, nullptr), c.result)
            << ErrorText(*reader);
        EXPECT_EQ(Code(*reader), c.code) << ErrorText(*reader);
        EXPECT_EQ(item.GetNumParts(), c.parts);
        EXPECT_NE(ErrorText(*reader).find(c.message), std::string::npos) << ErrorText(*reader);
    }
}

TEST_F(PZFInterfacePrecomputedTest, CutAndIsoSurfaces)
{
    auto reader = OpenWith({"%CUTSURFACE 3 1\n7 1 1,10,-1,11", "%ISOSURFACE 3 1\n7 1 1,-1,10,-1",
                            "%ISOSURFACE 4 1\n7 1 1,12,-1,-1"});
    PZCutSurfaceSettings surface;
    surface.SetID(3);
    surface.SetMapScalarResultID(PZIntPair(2, -1));
    PZMatrix4 matrix;
    matrix.SetIdentity();
    matrix.Translate(1, 2, 3);
    surface.SetTransformation(matrix);
    PZDisplayCutSurface cut;
    ASSERT_TRUE(reader->GetCutSurface(nullptr, surface, 7, 1, cut, nullptr)) << ErrorText(*reader);
    ASSERT_EQ(cut.GetNumParts(), 1);
    const PZPart& part = *cut.GetPart(0);
    EXPECT_EQ(part.GetPartType(), PZ_PART_CUT_SURFACE);
    ASSERT_NE(part.GetTransformationMatrix(), nullptr);
    EXPECT_EQ(part.GetScalarResult()->GetMapping(), 1);
    EXPECT_EQ(part.GetScalarResult()->GetResultID(), PZIntPair(2, -1));
    EXPECT_EQ(part.GetDisplayNodes()->GetNumNodeNormals(), 4) << "normals computed from the faces";
    EXPECT_FALSE(part.GetVectorResult(0)->GetDataResult()->GetLengthRange().IsValid()) << "no ranges";

    PZIsoSurfaceSettings iso;
    iso.SetID(3);
    iso.SetContourResultID(PZIntPair(5, 2));
    PZDisplayIsoSurface shown;
    ASSERT_TRUE(reader->GetIsoSurface(nullptr, iso, 7, 0, shown, nullptr)) << ErrorText(*reader);
    ASSERT_EQ(shown.GetNumParts(), 1);
    EXPECT_EQ(shown.GetPart(0)->GetPartType(), PZ_PART_ISO_SURFACE);
    EXPECT_EQ(shown.GetPart(0)->GetTransformationMatrix(), nullptr);
    EXPECT_EQ(shown.GetPart(0)->GetContourLines()->GetResultID(), PZIntPair(5, 2));

    iso.SetID(4);
    PZDisplayIsoSurface misfit;
    EXPECT_FALSE(reader->GetIsoSurface(nullptr, iso, 7, 0, misfit, nullptr));
    EXPECT_EQ(Code(*reader), 1007);
    // A cut plane's directive is not a cut surface's.
    surface.SetID(5);
    EXPECT_FALSE(reader->GetCutSurface(nullptr, surface, 7, 1, cut, nullptr));
    EXPECT_EQ(Code(*reader), 0);
}

TEST_F(PZFInterfacePrecomputedTest, ParticleTraces)
{
    struct Case
    {
        const char* line;
        bool result;
        int code;
        int points;
        const char* message;
    } cases[] = {
        {"1 20,21,10,11", true, 0, 4, ""},
        {"1 20,-1,-1,-1", true, 0, 4, ""},
        {"1 20,21,22,-1", false, 1002, 0, ""},   // three scalars for four positions
        {"1 10,-1,-1,-1", false, 1007, 0, ""},   // positions of dimension 1
        {"1 99,-1,-1,-1", false, 1210, 0, "Could not find particle trace position block"},
        {"1 20,98,-1,-1", false, 1210, 0, "Could not find particle trace time block"},
        {"1 20,-1,-1,97", false, 1210, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        auto reader = OpenWith({std::string("%PARTICLETRACE 8 1\n") + c.line});
        PZParticleTraceSettings settings;
        settings.SetID(8);
        PZDisplayParticleTrace trace;
        EXPECT_EQ(reader->GetParticleTrace(nullptr, settings, 1, trace, nullptr), c.result) << ErrorText(*reader);
        EXPECT_EQ(Code(*reader), c.code);
        EXPECT_EQ(trace.GetNumPoints(), c.points);
        EXPECT_NE(ErrorText(*reader).find(c.message), std::string::npos);
        if (&c == &cases[0])
        {
            ASSERT_NE(trace.GetTimes(), nullptr);
            EXPECT_EQ(trace.GetTime(3), 3.0f);
            EXPECT_EQ(trace.GetMapScalar(2), 3.0f);
            EXPECT_EQ(trace.GetMapVector(1).y, 2.0f);
        }
    }
}

// The fuzz seed with a directive of every kind, cut and changed: every item of every directive
// ends in success or an error.
TEST_F(PZFInterfacePrecomputedTest, DamagedDirectiveFilesEndInSuccessOrAnError)
{
    const std::string seed = FixturesDir() + "/../fuzz/corpus/pzf_interface/precomputed.pzf";
    std::ifstream in(seed, std::ios::binary);
    const std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(valid.empty()) << seed;
    ASSERT_TRUE(PZFInterfacePass(nullptr, seed));
    const int limit = PZDataPZFInterface::GetMaxDerivedStates();
    PZDataPZFInterface::SetMaxDerivedStates(1000);
    damaged_files::CheckCutsAndFlips("directives", valid, valid.size(), false, false,
                                     [this](const std::string& bytes, bool, size_t* largest) {
                                         *largest = 0;
                                         WriteFileBytes(File("copy.pzf"), bytes);
                                         return PZFInterfacePass(nullptr, File("copy.pzf"));
                                     });
    PZDataPZFInterface::SetMaxDerivedStates(limit);
}

} // namespace
