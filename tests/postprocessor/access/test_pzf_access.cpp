// The PZF results access: a PZF file opened as a results database (parts, steps and cases,
// producer, transformations, geometry, beam sections, availability, names and values), and the
// files it must refuse or read with care.
#include "tests/support/Fixtures.h"
#include "tests/postprocessor/access/pzf_access_support.h"

#include "API/core/PZOLibrarySwitches.h"
#include "API/data/PZOElementExpansion.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace
{

constexpr int kQuad = 4;

// File bytes in and out (the MOD tests of this program have their own byte helpers).
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spill(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Two quads over six nodes: (0 1 4 3) and (1 2 5 4), by index or by node ID 10i + 1.
std::vector<int> QuadReferences(bool ids)
{
    std::vector<int> r = {0, 1, 4, 3, 1, 2, 5, 4};
    if (ids)
        for (int& v : r)
            v = 10 * v + 1;
    return r;
}

// Node i of step s moves by (s, i, 0); element e of step s has the pressure 10s + e.
std::vector<PZVector> Moves(int step, int nodes)
{
    std::vector<PZVector> v;
    for (int i = 0; i < nodes; ++i)
        v.emplace_back(float(step), float(i), 0.0f);
    return v;
}

struct Form
{
    bool binary;
    bool ids;
};

class PZFAccessFormTest : public PZFAccessTest, public ::testing::WithParamInterface<Form>
{
};

// The Displacement/Pressure file: one part "Hull", a vector block Displacement over two steps
// and an element scalar Pressure.
std::string WriteDisplacementPressure(const std::string& path, bool binary, bool ids)
{
    PZFTestWriter w(path, binary);
    w.Nodes(1, 6, ids);
    w.Elements(1, 1, "Hull", {{kQuad, QuadReferences(ids), ids ? std::vector<int>{7, 8} : std::vector<int>{}}}, ids);
    w.Geometry(1, {1});
    const std::vector<int> nodeIDs = {1, 11, 21, 31, 41, 51};
    const std::vector<int> elementIDs = {7, 8};
    for (int s = 1; s <= 2; ++s)
    {
        w.Vectors(100 + s, 1, Moves(s, 6), ids ? nodeIDs : std::vector<int>{});
        w.Scalars(200 + s, PZF_PER_ELEMENT, 1, {10.0f * s, 10.0f * s + 1}, ids ? elementIDs : std::vector<int>{});
    }
    w.VectorSteps(10, "Displacement", {{{101}, 0.5f, ""}, {{102}, 1.5f, ""}});
    w.ScalarSteps(20, "Pressure", {{{201}}, {{202}}});
    EXPECT_TRUE(w.Close());
    return path;
}

TEST_P(PZFAccessFormTest, DisplacementAndPressureExample)
{
    const Form form = GetParam();
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, WriteDisplacementPressure(Path("a.pzf"), form.binary, form.ids))) << Messages();
    EXPECT_TRUE(services.errors.empty()) << Messages();
    EXPECT_EQ(access.GetProducer(), kPZFProducerTovel);
    ASSERT_EQ(access.GetNumModels(), 2);

    PZYarroModel top;
    top.SetID(1);
    ASSERT_TRUE(access.ReadModel(top));
    EXPECT_STREQ(~top.GetStoredName(), "Toplevel model");
    EXPECT_EQ(top.GetLevel(), 2);
    ASSERT_EQ(top.GetChildCount(), 1);
    EXPECT_EQ(top.GetChild(0), 2);
    PZYarroModel part;
    part.SetID(2);
    ASSERT_TRUE(access.ReadModel(part));
    EXPECT_STREQ(~part.GetStoredName(), "Hull");
    EXPECT_EQ(part.GetLevel(), 1);
    EXPECT_EQ(part.GetParentId(), 1);
    EXPECT_EQ(part.GetNodeCount(), 6);
    EXPECT_EQ(part.GetElementCount(), 2);

    EXPECT_EQ(access.GetNumResultCases(1), 0);
    ASSERT_EQ(access.GetNumResultCases(2), 2);
    std::unique_ptr<PZYarroResultCase> second(access.ReadResultCase(2, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(second->GetCaseNumber(), 10);
    EXPECT_EQ(second->GetKind(), 10);
    EXPECT_STREQ(~second->GetName(), "Displacement");
    ASSERT_EQ(second->GetReferenceLevelCount(), 1);
    EXPECT_EQ(second->GetReferenceLevelKind(0), 2);
    EXPECT_EQ(second->GetReferenceLevelId(0), 2);
    EXPECT_FLOAT_EQ(second->GetReferenceLevelValue(0), 1.5f);
    EXPECT_EQ(second->GetTransformation(), nullptr);

    ASSERT_TRUE(access.GetAvailableResults(part, *second));
    for (int c = 39; c <= 42; ++c)
        EXPECT_TRUE(second->HasComponent(3, 7, c)) << c;
    EXPECT_TRUE(second->HasComponent(2, 15, 3));
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(second->HasComponent(3, 15, c)) << c;
    const char* names[] = {"X Displacement", "Y Displacement", "Z Displacement", "Pressure", ""};
    for (int c = 0; c < 5; ++c)
        EXPECT_STREQ(~access.GetComponentName(15, c), names[c]) << c;
    EXPECT_STREQ(~access.GetAttributeName(15), "SCALARS");
    EXPECT_EQ(access.GetResultClass(2, 15, 3), 1);
    EXPECT_EQ(access.GetResultClass(3, 15, 0), 0);
    EXPECT_EQ(access.GetResultClass(2, 7, 39), 3);
    EXPECT_TRUE(access.GetResultFlag(2, 15, 3));
    EXPECT_FALSE(access.GetResultFlag(3, 15, 0));

    PZIntArray numbers, indices;
    ASSERT_TRUE(access.ReadNodes(2, 6, numbers, indices));
    EXPECT_EQ(numbers[5], form.ids ? 51 : 6);
    EXPECT_EQ(indices[5], 5);
    EXPECT_FALSE(access.ReadNodes(2, 5, numbers, indices));
    // Taken by their rule, lists in order come back empty: the indices always, the numbers
    // when the file gives no node IDs.
    {
        PZIntArray ruledNumbers, ruledIndices;
        bool numbersInOrder = form.ids, indicesInOrder = false;
        ASSERT_TRUE(access.ReadNodesByRule(2, 6, ruledNumbers, ruledIndices, numbersInOrder, indicesInOrder));
        EXPECT_TRUE(indicesInOrder);
        EXPECT_EQ(ruledIndices.GetCount(), 0);
        EXPECT_EQ(numbersInOrder, !form.ids);
        ASSERT_EQ(ruledNumbers.GetCount(), form.ids ? 6 : 0);
        if (form.ids)
        {
            EXPECT_EQ(ruledNumbers[5], 51);
        }
        EXPECT_FALSE(access.ReadNodesByRule(2, 5, ruledNumbers, ruledIndices, numbersInOrder, indicesInOrder));
    }
    PZVectorArray xyz;
    ASSERT_TRUE(access.ReadCoordinates(2, 6, xyz));
    EXPECT_FLOAT_EQ(xyz[4].y, 8.0f);

    PZIntArray nodeIndices, first, elementNumbers, types, materials;
    PZElementExpansionManager* manager = reinterpret_cast<PZElementExpansionManager*>(1);
    ASSERT_TRUE(access.ReadElements(2, 2, &nodeIndices, &first, &elementNumbers, &types, &materials, nullptr,
                                    nullptr, &manager, nullptr, nullptr))
        << Messages();
    EXPECT_EQ(manager, nullptr);
    ASSERT_EQ(nodeIndices.GetCount(), 8);
    const int expected[] = {0, 1, 4, 3, 1, 2, 5, 4};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(nodeIndices[i], expected[i]) << i;
    EXPECT_EQ(first[1], 4);
    EXPECT_EQ(types[0], 168);
    EXPECT_EQ(materials[1], 1);
    EXPECT_EQ(elementNumbers[1], form.ids ? 8 : 2);
    // The blocks let go of their arrays once the model holds them; selecting the model again
    // reads them anew, node IDs and their look-up included.
    ASSERT_TRUE(access.ReadNodes(2, 6, numbers, indices));
    EXPECT_EQ(numbers[5], form.ids ? 51 : 6);
    xyz.SetCount(0);
    ASSERT_TRUE(access.ReadCoordinates(2, 6, xyz));
    ASSERT_EQ(xyz.GetCount(), 6);
    EXPECT_FLOAT_EQ(xyz[4].y, 8.0f);
    nodeIndices.SetCount(0);
    ASSERT_TRUE(access.ReadElements(2, 2, &nodeIndices, &first, &elementNumbers, &types, &materials, nullptr,
                                    nullptr, nullptr, nullptr, nullptr))
        << Messages();
    ASSERT_EQ(nodeIndices.GetCount(), 8);
    EXPECT_EQ(nodeIndices[7], 4);

    PZFloatArray values;
    ASSERT_TRUE(access.ReadNodalResults(7, nullptr, second.get(), 2.0f, values, nullptr, nullptr));
    ASSERT_EQ(values.GetCount(), 36);
    EXPECT_FLOAT_EQ(values[6 * 5], 4.0f);
    EXPECT_FLOAT_EQ(values[6 * 5 + 1], 10.0f);
    EXPECT_FLOAT_EQ(values[6 * 5 + 3], 0.0f);
    ASSERT_TRUE(access.ReadGeneralResults(2, 15, 3, nullptr, second.get(), 1.0f, values));
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_FLOAT_EQ(values[0], 20.0f);
    EXPECT_FLOAT_EQ(values[1], 21.0f);
    ASSERT_TRUE(access.ReadGeneralResults(3, 15, 1, nullptr, second.get(), 1.0f, values));
    ASSERT_EQ(values.GetCount(), 6);
    EXPECT_FLOAT_EQ(values[3], 3.0f);
    // The generic attribute only, and the case's own vector is no generic result here.
    EXPECT_FALSE(access.ReadGeneralResults(3, 7, 1, nullptr, second.get(), 1.0f, values));
    EXPECT_FALSE(access.ReadGeneralResults(0, 15, 3, nullptr, second.get(), 1.0f, values));
}

INSTANTIATE_TEST_SUITE_P(Forms, PZFAccessFormTest,
                         ::testing::Values(Form{true, false}, Form{true, true}, Form{false, false}, Form{false, true}),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(info.param.binary ? "Binary" : "Ascii") +
                                    (info.param.ids ? "WithIDs" : "NoIDs");
                         });

// A user scale of a database case reads its source with the factors multiplied.
TEST_F(PZFAccessTest, UserScaleReadsItsSource)
{
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, WriteDisplacementPressure(Path("a.pzf"), true, false)));
    std::unique_ptr<PZYarroResultCase> scale(new PZYarroResultCase);
    scale->SetModelId(2);
    scale->SetDerivationKind(PZYarroResultCase::kUserScale);
    ASSERT_TRUE(scale->SetSourceCount(1) && scale->AddSource(2, 3.0f, 0.0f, 0));
    PZFloatArray values;
    // Without a database manager the source cannot be found.
    EXPECT_FALSE(access.ReadGeneralResults(2, 15, 3, nullptr, scale.get(), 1.0f, values));
    scale->SetDerivationKind(PZYarroResultCase::kUserCombination);
    EXPECT_FALSE(access.ReadNodalResults(7, nullptr, scale.get(), 1.0f, values, nullptr, nullptr));
}

TEST_F(PZFAccessTest, VectorsSwapRolesBetweenTheirCases)
{
    const std::string path = Path("ab.pzf");
    {
        PZFTestWriter w(path, true);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
        w.Geometry(1, {1});
        w.Vectors(101, 1, Moves(1, 6));
        w.Vectors(102, 1, Moves(2, 6));
        w.VectorSteps(5, "A", {{{101}}});
        w.VectorSteps(9, "B", {{{102}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    ASSERT_EQ(access.GetNumResultCases(2), 2);
    PZYarroModel part;
    part.SetID(2);
    ASSERT_TRUE(access.ReadModel(part));
    EXPECT_STREQ(~part.GetStoredName(), "Part 1");
    std::unique_ptr<PZYarroResultCase> a(access.ReadResultCase(2, 1)), b(access.ReadResultCase(2, 2));
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(~a->GetName(), "A");
    EXPECT_STREQ(~b->GetName(), "B");
    ASSERT_TRUE(access.GetAvailableResults(part, *a));
    ASSERT_TRUE(access.GetAvailableResults(part, *b));
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_FALSE(a->HasComponent(3, 15, c)) << c;
        EXPECT_TRUE(a->HasComponent(3, 15, 3 + c)) << c;
        EXPECT_TRUE(b->HasComponent(3, 15, c)) << c;
        EXPECT_FALSE(b->HasComponent(3, 15, 3 + c)) << c;
    }
    PZFloatArray values;
    ASSERT_TRUE(access.ReadNodalResults(7, nullptr, b.get(), 1.0f, values, nullptr, nullptr));
    EXPECT_FLOAT_EQ(values[0], 2.0f);
    ASSERT_TRUE(access.ReadGeneralResults(3, 15, 0, nullptr, b.get(), 1.0f, values));
    EXPECT_FLOAT_EQ(values[0], 1.0f);
}

TEST(PZFStepValues, RiseFromStepToStep)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<std::string> names;
        std::vector<float> expected;
    };
    const float u = FLT_MAX;
    const Case cases[] = {
        {{u, u, u}, {"Time 0.5", "Time 1.0", "time 1.5 s"}, {0.5f, 1.0f, 1.5f}},
        {{u, u, u}, {"", "", ""}, {0.0f, 1.0f, 2.0f}},
        {{0, 2, 1}, {"", "", ""}, {0.0f, 2.0f, 4.0f}},
        {{u, u, u}, {"2.5", "Step 7", "Time x"}, {2.5f, 2.75f, 3.0f}},
        {{3, u}, {"", ""}, {3.0f, 3.3f}},
    };
    for (const Case& c : cases)
    {
        float p1 = FLT_MAX, p2 = FLT_MAX;
        for (size_t k = 0; k < c.times.size(); ++k)
        {
            const float v = ComputeStepValue(c.times[k], c.names[k].c_str(), int(k), p1, p2);
            EXPECT_FLOAT_EQ(v, c.expected[k]) << c.names[k] << " step " << k;
            p2 = p1;
            p1 = v;
        }
    }
}

// Writes a one-part file, optionally with a producer text, a transformation block, and an
// extra comment line in an ASCII file.
std::string WriteProducerFile(const std::string& path, bool binary, const std::string& text, bool transformation,
                              const std::string& comment)
{
    {
        PZFTestWriter w(path, binary);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
        w.Geometry(1, {1});
        if (!text.empty())
            w.Text(30001, text);
        if (transformation)
        {
            w.Transformation(40, 1, 1, 2, 3);
            w.TransformationSteps(4, {{{40}}});
        }
        EXPECT_TRUE(w.Close());
    }
    if (!comment.empty())
    {
        std::ifstream in(path);
        std::string first, rest;
        std::getline(in, first);
        std::stringstream tail;
        tail << in.rdbuf();
        std::ofstream(path, std::ios::trunc) << first << "\n" << comment << "\n" << tail.str();
    }
    return path;
}

TEST_F(PZFAccessTest, ProducerDetection)
{
    struct Case
    {
        bool binary;
        std::string text;
        bool transformation;
        std::string comment;
        int producer;
        int analysisType;
    };
    const Case cases[] = {
        {true, "sandhovrik 4.1-03", false, "", 2, 11},
        {true, "Dornak", true, "", 4, 15},
        {true, "Pelvik and Tovel", false, "", 1, 10},
        {false, "someone else", true, "", 0, 10},
        {false, "", false, "# written by pelvik 2.0", 3, 14},
        {false, "", false, "", 1, 10},
        {true, "", false, "", 1, 10},
        {true, "", true, "", 2, 11},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        HYPZFAccess access;
        const std::string path = Path("p" + std::to_string(n++) + ".pzf");
        ASSERT_TRUE(Open(access, WriteProducerFile(path, c.binary, c.text, c.transformation, c.comment)))
            << Messages();
        EXPECT_EQ(access.GetProducer(), c.producer) << c.text << c.comment;
        EXPECT_EQ(access.GetAnalysisType(), c.analysisType) << c.text << c.comment;
    }
}

TEST_F(PZFAccessTest, PartTransformationAndForeignModels)
{
    const std::string path = Path("t.pzf");
    {
        PZFTestWriter w(path, true);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
        w.Geometry(1, {1});
        w.Vectors(101, 1, Moves(1, 6));
        w.Vectors(102, 1, Moves(2, 6));
        w.VectorSteps(10, "V", {{{101}}, {{102}}});
        w.Transformation(41, 1, 1, 2, 3);
        w.Transformation(42, -99, 7, 8, 9);
        w.Transformation(43, 1, 4, 5, 6);
        w.TransformationSteps(4, {{{41, 42}}, {{43}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    std::unique_ptr<PZYarroResultCase> c2(access.ReadResultCase(2, 2));
    ASSERT_TRUE(c2 && c2->GetTransformation());
    EXPECT_FLOAT_EQ(c2->GetTransformation()->m[12], 4.0f);
    // A model of the companion scratch file: part 0's cases, the whole-model matrix, no results.
    EXPECT_EQ(access.GetNumResultCases(5001), 2);
    std::unique_ptr<PZYarroResultCase> foreign(access.ReadResultCase(5001, 1));
    ASSERT_TRUE(foreign && foreign->GetTransformation());
    EXPECT_FLOAT_EQ(foreign->GetTransformation()->m[13], 8.0f);
    std::unique_ptr<PZYarroResultCase> foreign2(access.ReadResultCase(5001, 2));
    ASSERT_TRUE(foreign2 && foreign2->GetTransformation());
    EXPECT_TRUE(foreign2->GetTransformation()->IsIdentity());
    PZYarroModel model;
    model.SetID(5001);
    ASSERT_TRUE(access.GetAvailableResults(model, *foreign));
    EXPECT_FALSE(foreign->HasComponent(3, 7, 39));
}

// Every message of opening, each with the broken file that causes it.
TEST_F(PZFAccessTest, OpeningMessages)
{
    struct Case
    {
        const char* name;
        void (*write)(PZFTestWriter&);
        const char* message;
    };
    const Case cases[] = {
        {"nogeometry", [](PZFTestWriter& w) { w.Nodes(1, 6, false); }, "is missing geometry block definition"},
        {"empty",
         [](PZFTestWriter& w) {
             w.Nodes(1, 6, false);
             w.Geometry(1, {}, "", {3});
         },
         "geometry block has no element blocks and cannot be read"},
        {"noelements",
         [](PZFTestWriter& w) {
             w.Nodes(1, 6, false);
             w.Geometry(1, {5});
         },
         "Could not find element block 5 in part 0"},
        {"nonodes",
         [](PZFTestWriter& w) {
             w.Nodes(1, 6, false);
             w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
             w.Elements(2, 9, "", {{kQuad, QuadReferences(true)}}, true);
             w.Geometry(1, {1, 2});
         },
         // The library reads no element block without its node block: the read fails first.
         "Could not read element block 2 in part 1"},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path(std::string(c.name) + ".pzf");
        PZFTestWriter w(path, true);
        c.write(w);
        ASSERT_TRUE(w.Close()) << c.name;
        services.errors.clear();
        HYPZFAccess access;
        EXPECT_FALSE(Open(access, path)) << c.name;
        ASSERT_EQ(services.errors.size(), 1u) << c.name << Messages();
        EXPECT_NE(services.errors[0].find(c.message), std::string::npos) << services.errors[0];
        EXPECT_NE(services.errors[0].find(path), std::string::npos) << services.errors[0];
    }

    // Not a PZF file: refused without a word.
    services.errors.clear();
    Spill(Path("text.pzf"), "just some text\n");
    HYPZFAccess access;
    EXPECT_FALSE(Open(access, Path("text.pzf")));
    EXPECT_FALSE(Open(access, Path("missing.pzf")));
    EXPECT_TRUE(services.errors.empty()) << Messages();

    // A damaged block: the file as a whole is not valid.
    const std::string good = WriteDisplacementPressure(Path("good.pzf"), true, false);
    std::string bytes = Slurp(good);
    ASSERT_GT(bytes.size(), 100u) << good;
    Spill(Path("cut.pzf"), bytes.substr(0, bytes.size() - 37));
    EXPECT_FALSE(Open(access, Path("cut.pzf")));
    EXPECT_TRUE(HasMessage("is not a valid PZF file (one or more blocks have unrecoverable errors)")) << Messages();
}

TEST_F(PZFAccessTest, GeometryStepWithFaceSetsGivesOnePartPerElementBlock)
{
    const std::string path = Path("three.pzf");
    {
        PZFTestWriter w(path, false);
        w.Nodes(1, 6, false);
        for (int e = 1; e <= 3; ++e)
            w.Elements(e, 1, "E" + std::to_string(e), {{kQuad, QuadReferences(false)}});
        w.Geometry(1, {1, 2, 3}, "Ship");
        // The parts share one node block: its vectors belong to the first part that has it.
        w.Vectors(101, 1, Moves(1, 6));
        w.VectorSteps(10, "Wave", {{{101}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    EXPECT_EQ(access.GetNumModels(), 4);
    // A part without vectors has a case per step, named after the first part with vectors.
    ASSERT_EQ(access.GetNumResultCases(3), 1);
    std::unique_ptr<PZYarroResultCase> c(access.ReadResultCase(3, 1));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(~c->GetUserText(), "Wave");
    EXPECT_EQ(c->GetCaseNumber(), 10);
    PZFloatArray values;
    EXPECT_FALSE(access.ReadNodalResults(7, nullptr, c.get(), 1.0f, values, nullptr, nullptr));
    PZYarroModel top, third;
    top.SetID(1);
    third.SetID(4);
    ASSERT_TRUE(access.ReadModel(top) && access.ReadModel(third));
    EXPECT_STREQ(~top.GetStoredName(), "Ship");
    EXPECT_EQ(top.GetChildCount(), 3);
    EXPECT_STREQ(~third.GetStoredName(), "E3");
    EXPECT_EQ(third.GetIndex(), 2);
}

// Node results with IDs lacking a node, and results shorter than their part.
TEST_F(PZFAccessTest, ResultBlocksThatDoNotCoverTheirPart)
{
    const std::string path = Path("short.pzf");
    {
        PZFTestWriter w(path, true);
        w.Nodes(1, 6, true);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(true)}}, true);
        w.Geometry(1, {1});
        w.Scalars(301, PZF_PER_NODE, 1, {1, 2, 3, 4, 5}, {1, 11, 21, 41, 51});   // node 31 missing
        w.Scalars(302, PZF_PER_NODE, 1, {1, 2, 3, 4, 5});                         // one short, no IDs
        w.Scalars(303, PZF_PER_ELEMENT_NODE, 1, {1, 2, 3, 4, 5, 6, 7});          // 8 element nodes
        w.Scalars(304, PZF_PER_ELEMENT, 1, {9, 8});
        w.ScalarSteps(30, "WithIDs", {{{301}}});
        w.ScalarSteps(31, "Short", {{{302}}});
        w.ScalarSteps(32, "Corners", {{{303}}});
        w.ScalarSteps(33, "", {{{304}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    ASSERT_EQ(access.GetNumResultCases(2), 1);
    std::unique_ptr<PZYarroResultCase> c(access.ReadResultCase(2, 1));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(~c->GetName(), "1");   // no vectors anywhere
    // Components: node scalars 30, 31 (0, 1), element scalar 33 (2), element-node scalar 32 (3).
    EXPECT_STREQ(~access.GetComponentName(15, 2), "Scalar 33");
    EXPECT_EQ(access.GetResultClass(2, 15, 3), 3);
    PZFloatArray values;
    ASSERT_TRUE(access.ReadGeneralResults(3, 15, 0, nullptr, c.get(), 1.0f, values));
    ASSERT_EQ(values.GetCount(), 6);
    EXPECT_FLOAT_EQ(values[2], 3.0f);
    EXPECT_FLOAT_EQ(values[3], 0.0f);
    EXPECT_FLOAT_EQ(values[4], 4.0f);

    services.errors.clear();
    EXPECT_FALSE(access.ReadGeneralResults(3, 15, 1, nullptr, c.get(), 1.0f, values));
    EXPECT_TRUE(HasMessage("Inconsistent PZF file")) << Messages();
    services.errors.clear();
    EXPECT_FALSE(access.ReadGeneralResults(2, 15, 3, nullptr, c.get(), 1.0f, values));
    EXPECT_TRUE(HasMessage("holds 7 values for 8 element nodes")) << Messages();
    ASSERT_TRUE(access.ReadGeneralResults(2, 15, 2, nullptr, c.get(), 2.0f, values));
    EXPECT_FLOAT_EQ(values[1], 16.0f);
    // No vector on the part: no displacement.
    EXPECT_FALSE(access.ReadNodalResults(7, nullptr, c.get(), 1.0f, values, nullptr, nullptr));
}

// Nodes and elements the file does not number are numbered 1, 2, ... in order; results that
// name their items find them by those numbers, on every read and after the model's arrays went.
TEST_F(PZFAccessTest, ResultsWithIDsOnItemsWithoutThemFindThemInOrder)
{
    const std::string path = Path("numbered-results.pzf");
    {
        PZFTestWriter w(path, true);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}}, false);
        w.Geometry(1, {1});
        w.Scalars(301, PZF_PER_NODE, 1, {60, 10, 40, 20, 50, 30}, {6, 1, 4, 2, 5, 3});
        w.Scalars(302, PZF_PER_ELEMENT, 1, {8, 7}, {2, 1});
        w.ScalarSteps(30, "Nodal", {{{301}}});
        w.ScalarSteps(31, "Elemental", {{{302}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    std::unique_ptr<PZYarroResultCase> c(access.ReadResultCase(2, 1));
    ASSERT_NE(c, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        PZFloatArray values;
        ASSERT_TRUE(access.ReadGeneralResults(3, 15, 0, nullptr, c.get(), 1.0f, values)) << Messages();
        ASSERT_EQ(values.GetCount(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(values[i], 10.0f * float(i + 1)) << round << " node " << i;
        ASSERT_TRUE(access.ReadGeneralResults(2, 15, 1, nullptr, c.get(), 1.0f, values)) << Messages();
        ASSERT_EQ(values.GetCount(), 2);
        EXPECT_FLOAT_EQ(values[0], 7.0f) << round;
        EXPECT_FLOAT_EQ(values[1], 8.0f) << round;

        PZIntArray numbers, indices, nodeIndices, first, elementNumbers, types, materials;
        ASSERT_TRUE(access.ReadNodes(2, 6, numbers, indices));
        ASSERT_EQ(numbers.GetCount(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(numbers[i], i + 1) << round;
        ASSERT_TRUE(access.ReadElements(2, 2, &nodeIndices, &first, &elementNumbers, &types, &materials, nullptr,
                                        nullptr, nullptr, nullptr, nullptr))
            << Messages();
        ASSERT_EQ(elementNumbers.GetCount(), 2);
        EXPECT_EQ(elementNumbers[0], 1) << round;
        EXPECT_EQ(elementNumbers[1], 2) << round;
    }
}

TEST_F(PZFAccessTest, MissingResultsBlockIsReportedAsInconsistent)
{
    const std::string path = Path("ref.pzf");
    {
        PZFTestWriter w(path, true);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
        w.Geometry(1, {1});
        w.Vectors(101, 1, Moves(1, 6));
        w.VectorSteps(10, "Disp", {{{101}}, {{777}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    std::unique_ptr<PZYarroResultCase> c(access.ReadResultCase(2, 2));
    ASSERT_NE(c, nullptr);
    PZFloatArray values;
    EXPECT_FALSE(access.ReadNodalResults(7, nullptr, c.get(), 1.0f, values, nullptr, nullptr));
    EXPECT_TRUE(HasMessage("Inconsistent PZF file. Result \"Disp\" step 2 refers *RESULTS block with ID = 777 "
                           "which do not exist"))
        << Messages();
}

// Taken by their rule, the element numbers, family types and materials that follow one come
// back empty with the rule: expanded, they are the lists of the whole read.
TEST_F(PZFAccessTest, ElementListsTakenByTheirRule)
{
    constexpr int kTriangle = 2;
    const std::vector<int> quads = QuadReferences(false), triangle = {0, 1, 4};
    const struct
    {
        const char* what;
        std::vector<PZFTestWriter::Group> groups;
        bool numbersInOrder, oneFamilyType;
    } cases[] = {
        {"one type, numbered in order", {{kQuad, quads}}, true, true},
        {"element IDs of the file", {{kQuad, quads, {7, 8}}}, false, true},
        {"two types", {{kQuad, quads}, {kTriangle, triangle}}, true, false},
        {"an empty group of another type first", {{kTriangle, {}}, {kQuad, quads}}, true, true},
    };
    int file = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = Path("rules" + std::to_string(file++) + ".pzf");
        {
            PZFTestWriter w(path, true);
            w.Nodes(1, 6, false);
            w.Elements(1, 1, "", c.groups);
            w.Geometry(1, {1});
            ASSERT_TRUE(w.Close());
        }
        HYPZFAccess access;
        ASSERT_TRUE(Open(access, path)) << Messages();
        PZYarroModel model;
        model.SetID(2);
        ASSERT_TRUE(access.ReadModel(model));
        const int n = model.GetElementCount();
        PZIntArray connects, starts, numbers, types, materials;
        ASSERT_TRUE(access.ReadElements(2, n, &connects, &starts, &numbers, &types, &materials, nullptr, nullptr,
                                        nullptr, nullptr, nullptr))
            << Messages();
        PZIntArray ruledConnects, ruledStarts, ruledNumbers, ruledTypes, ruledMaterials;
        PZYarroDBAccess::ElementRules rules;
        ASSERT_TRUE(access.ReadElementsByRule(2, n, &ruledConnects, &ruledStarts, &ruledNumbers, &ruledTypes,
                                              &ruledMaterials, nullptr, nullptr, nullptr, nullptr, nullptr, rules))
            << Messages();
        EXPECT_EQ(rules.numbersInOrder, c.numbersInOrder);
        EXPECT_EQ(rules.oneFamilyType, c.oneFamilyType);
        EXPECT_TRUE(rules.oneMaterial);
        const auto expanded = [n](const PZIntArray& list, bool byRule, int first, int step) {
            std::vector<int> values(list.GetData(), list.GetData() + list.GetCount());
            if (byRule && list.GetCount() == 0)
                for (int i = 0; i < n; ++i)
                    values.push_back(first + step * i);
            return values;
        };
        const auto whole = [](const PZIntArray& list) {
            return std::vector<int>(list.GetData(), list.GetData() + list.GetCount());
        };
        EXPECT_EQ(whole(ruledConnects), whole(connects));
        EXPECT_EQ(whole(ruledStarts), whole(starts));
        EXPECT_EQ(expanded(ruledNumbers, rules.numbersInOrder, 1, 1), whole(numbers));
        EXPECT_EQ(expanded(ruledTypes, rules.oneFamilyType, rules.familyType, 0), whole(types));
        EXPECT_EQ(expanded(ruledMaterials, rules.oneMaterial, rules.material, 0), whole(materials));
    }
}

TEST_F(PZFAccessTest, ElementReferencingAnAbsentNodeFails)
{
    const std::string path = Path("node.pzf");
    {
        PZFTestWriter w(path, false);
        w.Nodes(1, 6, true);
        std::vector<int> references = QuadReferences(true);
        references[6] = 999;
        w.Elements(1, 1, "", {{kQuad, references, {7, 8}}}, true);
        w.Geometry(1, {1});
        ASSERT_TRUE(w.Close());
    }
    // The parser keeps node IDs as they are: the reference is first seen here.
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    PZIntArray nodeIndices, first, numbers, types, materials;
    EXPECT_FALSE(access.ReadElements(2, 2, &nodeIndices, &first, &numbers, &types, &materials, nullptr, nullptr,
                                     nullptr, nullptr, nullptr));
    EXPECT_TRUE(HasMessage("Element 8 of element block 1 refers node 999")) << Messages();
}

// A block of many elements is read in chunks on the library's threads: every element's node
// slots, starts and numbers are those of a serial read, by index and by node ID, and of two node
// IDs the file lacks, in different chunks, the first in the file is the one reported.
TEST_F(PZFAccessTest, ManyElementsReadOnThreadsAsOneAtATime)
{
    constexpr int kQuads = 50000;  // several chunks of the read
    const int threadsBefore = PZAPIGetNumThreads();
    // (A reference by index outside the node block is refused as the file is opened.)
    const struct
    {
        bool ids;
        int badAt;
    } cases[] = {{false, -1}, {true, -1}, {true, 20000}};
    for (const auto& [ids, badAt] : cases)
    {
        SCOPED_TRACE(std::string(ids ? "by ID" : "by index") + (badAt >= 0 ? ", two bad references" : ""));
        // A strip of quads over two rows of nodes: quad e is (e, e + 1, n + e + 1, n + e).
        const int row = kQuads + 1;
        std::vector<int> references;
        for (int e = 0; e < kQuads; ++e)
            for (const int node : {e, e + 1, row + e + 1, row + e})
                references.push_back(ids ? 10 * node + 1 : node);
        if (badAt >= 0)
        {
            references[size_t(4 * 45000 + 2)] = 7;
            references[size_t(4 * badAt + 1)] = 9;
        }
        const std::string path = Path("strip.pzf");
        {
            PZFTestWriter w(path, true);
            w.Nodes(1, 2 * row, ids);
            w.Elements(1, 1, "", {{kQuad, references}}, ids);
            w.Geometry(1, {1});
            ASSERT_TRUE(w.Close());
        }
        for (const int threads : {1, 4})
        {
            SCOPED_TRACE(threads);
            ASSERT_TRUE(PZAPISetNumThreads(threads));
            HYPZFAccess access;
            ASSERT_TRUE(Open(access, path)) << Messages();
            PZIntArray nodeIndices, first, numbers, types, materials;
            const bool read = access.ReadElements(2, kQuads, &nodeIndices, &first, &numbers, &types, &materials,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr);
            if (badAt >= 0)
            {
                EXPECT_FALSE(read);
                EXPECT_TRUE(HasMessage(
                    PZString::FromFormat("Element %d of element block 1 refers node %d", badAt + 1, 9).GetBuffer()))
                    << Messages();
                continue;
            }
            ASSERT_TRUE(read) << Messages();
            ASSERT_EQ(nodeIndices.GetCount(), 4 * kQuads);
            ASSERT_EQ(first.GetCount(), kQuads);
            int wrong = 0;
            for (int e = 0; e < kQuads; ++e)
            {
                const int expected[] = {e, e + 1, row + e + 1, row + e};
                wrong += first[e] != 4 * e || numbers[e] != e + 1;
                for (int q = 0; q < 4; ++q)
                    wrong += nodeIndices[4 * e + q] != expected[q];
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    PZAPISetNumThreads(threadsBefore);
}

TEST_F(PZFAccessTest, BeamSectionsBecomeExpansions)
{
    struct Case
    {
        int type;
        std::vector<float> parameters;
        bool withSection;
        int expansions;
    };
    const Case cases[] = {
        {1, {0.5f, 0.02f, 9.0f}, true, 1},   // pipe: its first two parameters
        {1, {0.5f}, true, 0},                // pipe with one parameter: no expansion
        {0, {1, 2, 3, 4, 5, 6}, true, 1},    // I section
        {6, {1, 2, 3}, true, 0},             // a bar is not read from here
        {1, {}, false, -1},                  // no section and no direction: no manager
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string path = Path("beam" + std::to_string(n++) + ".pzf");
        {
            PZFTestWriter w(path, true);
            w.Nodes(1, 6, false);
            if (c.withSection)
            {
                w.CrossSection(3, c.type, c.parameters);
                w.Directions(4, {});
            }
            w.Elements(1, 1, "", {{0, {0, 1, 1, 2, 2, 3}, {}, c.withSection ? 3 : -1, c.withSection ? 4 : -1}});
            w.Geometry(1, {1});
            ASSERT_TRUE(w.Close());
        }
        HYPZFAccess access;
        ASSERT_TRUE(Open(access, path)) << Messages();
        PZIntArray nodeIndices, first, numbers, types, materials;
        PZElementExpansionManager* manager = nullptr;
        ASSERT_TRUE(access.ReadElements(2, 3, &nodeIndices, &first, &numbers, &types, &materials, nullptr, nullptr,
                                        &manager, nullptr, nullptr));
        std::unique_ptr<PZElementExpansionManager> owned(manager);
        EXPECT_EQ(types[0], 164);
        if (c.expansions < 0)
        {
            EXPECT_EQ(manager, nullptr);
            continue;
        }
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->GetLevelOfDetail());
        ASSERT_EQ(manager->GetNumItems(), 3);
        EXPECT_EQ(manager->GetNumExpansions(false), c.expansions) << c.type;
        EXPECT_GE(manager->GetDirection(2)->x, 2.99e38f);   // an empty direction block gives none
        if (c.expansions == 0)
        {
            EXPECT_EQ(manager->GetExpansion(0), nullptr);
            continue;
        }
        auto* section = static_cast<PZBeamCrossSection*>(manager->GetExpansion(2));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetTypeCode(), c.type);
        for (int i = 0; i < section->GetNumParameters(); ++i)
            EXPECT_FLOAT_EQ(section->GetParameter(i), c.parameters[size_t(i)]) << i;
    }
}

// 31 vectors and a node scalar make 94 generic components: the scalar is never offered, and
// opening says so once.
TEST_F(PZFAccessTest, ComponentsBeyondTheCaseRecordAreNotOffered)
{
    for (int vectors : {31, 32})
    {
        const std::string path = Path("many" + std::to_string(vectors) + ".pzf");
        {
            PZFTestWriter w(path, true);
            w.Nodes(1, 6, false);
            w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
            w.Geometry(1, {1});
            for (int v = 0; v < vectors; ++v)
            {
                w.Vectors(1000 + v, 1, Moves(v, 6));
                w.VectorSteps(100 + v, "V" + std::to_string(v), {{{1000 + v}}});
            }
            w.Scalars(2000, PZF_PER_NODE, 1, {1, 2, 3, 4, 5, 6});
            w.ScalarSteps(500, "Last", {{{2000}}});
            ASSERT_TRUE(w.Close());
        }
        services.errors.clear();
        HYPZFAccess access;
        ASSERT_TRUE(Open(access, path)) << Messages();
        EXPECT_EQ(access.GetComponents().GetNumComponents(), 3 * vectors + 1);
        ASSERT_EQ(services.errors.size(), 1u) << Messages();
        EXPECT_NE(services.errors[0].find("Last"), std::string::npos) << services.errors[0];
        EXPECT_NE(services.errors[0].find(path), std::string::npos) << services.errors[0];
        EXPECT_EQ(services.errors[0].find("V30"), std::string::npos) << services.errors[0];
        EXPECT_EQ(services.errors[0].find("V31") != std::string::npos, vectors == 32) << services.errors[0];
        ASSERT_EQ(access.GetNumResultCases(2), vectors);
        std::unique_ptr<PZYarroResultCase> c(access.ReadResultCase(2, 1));
        PZYarroModel part;
        part.SetID(2);
        ASSERT_TRUE(c && access.GetAvailableResults(part, *c));
        EXPECT_TRUE(c->HasComponent(3, 15, 92));   // the Z of vector 30
        EXPECT_TRUE(c->HasComponent(3, 7, 39));
        EXPECT_STREQ(~access.GetComponentName(15, 3 * vectors), "Last");
    }
}

TEST_F(PZFAccessTest, BlocksOfAnotherStepCountOrNoPartAreSkipped)
{
    const std::string path = Path("steps.pzf");
    {
        PZFTestWriter w(path, false);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "", {{kQuad, QuadReferences(false)}});
        w.Geometry(1, {1});
        w.Vectors(101, 1, Moves(1, 6));
        w.Vectors(102, 1, Moves(2, 6));
        w.VectorSteps(10, "Two", {{{101}, FLT_MAX, "Time 0.5"}, {{102}, FLT_MAX, "Time 1.0"}});
        w.VectorSteps(11, "One", {{{101}}});
        // Results of blocks that are no part's: skipped.
        w.Vectors(103, 9, Moves(1, 6));
        w.Vectors(104, 9, Moves(2, 6));
        w.VectorSteps(12, "Elsewhere", {{{103}}, {{104}}});
        w.Scalars(105, PZF_PER_ELEMENT, 9, {1, 2});
        w.Scalars(106, PZF_PER_ELEMENT, 9, {1, 2});
        w.ScalarSteps(13, "Elsewhere too", {{{105}}, {{106}}});
        ASSERT_TRUE(w.Close());
    }
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, path)) << Messages();
    EXPECT_EQ(access.GetNumSteps(), 2);
    EXPECT_EQ(access.GetNumResultCases(2), 2);
    EXPECT_EQ(access.GetComponents().GetNumComponents(), 3);
    EXPECT_FLOAT_EQ(access.GetStepValue(2), 1.0f);
}

} // namespace

namespace
{

// A hand-written ASCII file: the producer named in a comment line, steps named by their time,
// a scalar block known by its description only.
TEST_F(PZFAccessTest, HandWrittenTextFile)
{
    HYPZFAccess access;
    ASSERT_TRUE(Open(access, FixturesDir() + "/access/pelvik_steps.pzf")) << Messages();
    EXPECT_EQ(access.GetProducer(), kPZFProducerPelvik);
    EXPECT_EQ(access.GetAnalysisType(), 14);
    ASSERT_EQ(access.GetNumResultCases(2), 2);
    EXPECT_FLOAT_EQ(access.GetStepValue(1), 0.5f);
    EXPECT_FLOAT_EQ(access.GetStepValue(2), 1.0f);
    std::unique_ptr<PZYarroResultCase> c(access.ReadResultCase(2, 2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKind(), 14);
    EXPECT_EQ(c->GetCaseNumber(), 1);
    EXPECT_STREQ(~c->GetUserText(), "Motion");
    EXPECT_STREQ(~access.GetComponentName(15, 3), "Wave pressure");
    EXPECT_FALSE(access.GetResultFlag(2, 15, 3));   // per-element results of this producer: type 2
    PZFloatArray values;
    ASSERT_TRUE(access.ReadNodalResults(7, nullptr, c.get(), 1.0f, values, nullptr, nullptr));
    ASSERT_EQ(values.GetCount(), 24);
    EXPECT_FLOAT_EQ(values[6 * 3 + 2], 40.0f);
    ASSERT_TRUE(access.ReadGeneralResults(2, 15, 3, nullptr, c.get(), 1.0f, values));
    ASSERT_EQ(values.GetCount(), 1);
    EXPECT_FLOAT_EQ(values[0], 6.5f);
}

} // namespace
