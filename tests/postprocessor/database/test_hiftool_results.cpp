#include "tests/postprocessor/access/HiftoolFixture.h"
#include "postprocessor/access/PZYarroHiftoolAccessResults.h"

#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

namespace {

constexpr int kModel = 2;
constexpr int kCase = 5;
constexpr float kUndefined = 3.4028235e38f;

class HiftoolResults : public HiftoolFixture
{
protected:
    HiftoolResults() : w(HifContent::Results, HifFormat::Database) {}

    void Nodes(int count)
    {
        for (int i = 1; i <= count; ++i) w.Add(kModel, "GNODE", {i}, {float(i), float(i)});
    }
    void Description(const char* name, int reference, const std::vector<int>& codes)
    {
        std::vector<float> words{0, float(codes.size())};
        for (int c : codes) words.push_back(float(c));
        w.Add(kModel, name, {reference}, words);
    }
    // A nodal record: node, description, node-axes flag, values.
    void Nodal(const char* name, int node, int description, int axes, const std::vector<float>& values,
               int caseRef = kCase)
    {
        std::vector<float> words{0, float(node), float(description), float(axes)};
        words.insert(words.end(), values.begin(), values.end());
        w.Add(kModel, name, {caseRef, node}, words);
    }
    // A "BEUSLO" record: kind, complex flag, the values (and imaginary ones).
    void SurfaceLoad(int loadCase, int element, int kind, const std::vector<float>& values, bool complex = false,
                     float count = -1)
    {
        const size_t t = complex ? values.size() / 2 : values.size();
        std::vector<float> words{0, float(kind), complex ? 1.0f : 0.0f, 0, 0, count < 0 ? float(t) : count, 0, 0};
        words.insert(words.end(), values.begin(), values.end());
        w.Add(kModel, "BEUSLO", {loadCase, element}, words);
    }
    static std::unique_ptr<PZYarroResultCase> Case(bool complex = false, float frequency = 0)
    {
        auto rc = std::make_unique<PZYarroResultCase>();
        rc->SetID(kCase);
        rc->SetModelId(kModel);
        rc->SetComplex(complex);
        rc->SetReferenceValue(frequency);
        return rc;
    }

    HifWriter w;
};

TEST_F(HiftoolResults, RealNodalResultsInNodeAxesAndThroughAFilter)
{
    Nodes(3);
    Description("RDNODRES", 1, {1, 2, 3});
    Description("RDNODRES", 2, {1, 2, 3, 4, 5, 6});
    Nodal("RVNODDIS", 1, 1, 0, {1, 2, 3});
    // Node 2 in its own axes, both "BNDOF" references 9: a quarter turn about z.
    Nodal("RVNODDIS", 2, 2, 1, {1, 0, 0, 1, 0, 0});
    w.Add(kModel, "BNDOF", {2}, {0, 9, 9});
    w.Add(kModel, "BNTRCOS", {9}, {0, 0, 1, 0, -1, 0, 0, 0, 0, 1});
    // Node 3: more codes than values, so it stays 0.
    Nodal("RVNODDIS", 3, 2, 0, {5, 5});
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case();
    PZFloatArray v;
    ASSERT_TRUE(m_access->ReadNodalResults(7, nullptr, rc.get(), 2.0f, v, nullptr, nullptr));
    ASSERT_EQ(v.GetCount(), 18);
    const float expected[18] = {2, 4, 6, 0, 0, 0, 0, -2, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 18; ++k) EXPECT_FLOAT_EQ(v[k], expected[k]) << k;

    PZIntArray filter;
    filter.AddGrow(1);
    ASSERT_TRUE(m_access->ReadDisplacements(nullptr, rc.get(), 1.0f, v, nullptr, &filter));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], kUndefined);
    for (int k = 12; k < 18; ++k) EXPECT_EQ(v[k], kUndefined);
    EXPECT_FLOAT_EQ(v[7], -1.0f);
    EXPECT_FALSE(m_access->ReadNodalResults(5, nullptr, rc.get(), 1.0f, v, nullptr, nullptr));
}

TEST_F(HiftoolResults, CodesOutsideTheDegreesOfFreedomAreSkipped)
{
    Nodes(2);
    Description("RDNODRES", 1, {0, 99, 2});
    Description("RDNODRES", 2, {1, 2});
    Nodal("RVNODDIS", 1, 1, 0, {5, 6, 7});
    Nodal("RVNODDIS", 2, 2, 0, {1, 2, 3});   // a word more than its codes: read as far as they go
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case();
    PZFloatArray v;
    ASSERT_TRUE(m_access->ReadNodalResults(7, nullptr, rc.get(), 1.0f, v, nullptr, nullptr));
    const float expected[12] = {0, 7, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0};
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(v[k], expected[k]) << k;
}

TEST_F(HiftoolResults, ComplexVelocityIsDerivedFromDisplacements)
{
    Nodes(1);
    Description("RDNODRES", 1, {1, 2, 3, 4, 5, 6});
    Nodal("RVNODDIS", 1, 1, 0, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Nodal("RVNODVEL", 1, 1, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case(true, 3.0f);
    PZFloatArray v;
    ASSERT_TRUE(m_access->ReadNodalResults(8, nullptr, rc.get(), 1.0f, v, nullptr, nullptr));
    ASSERT_EQ(v.GetCount(), 12);
    EXPECT_FLOAT_EQ(v[0], -6.0f);   // -(w im)
    EXPECT_FLOAT_EQ(v[1], 3.0f);    // w re
    ASSERT_TRUE(m_access->ReadNodalResults(9, nullptr, rc.get(), 1.0f, v, nullptr, nullptr));
    EXPECT_FLOAT_EQ(v[0], -9.0f);
    EXPECT_FLOAT_EQ(v[1], -18.0f);
}

TEST_F(HiftoolResults, UserScalesNeedExactlyOneSource)
{
    Nodes(1);
    Description("RDNODRES", 1, {1});
    Nodal("RVNODDIS", 1, 1, 0, {4});
    SurfaceLoad(kCase, 1, 1, {7});
    ASSERT_NE(Open(w), nullptr);
    PZYarroDatabaseManager manager;
    auto model = std::make_unique<PZYarroModel>();
    model->SetID(kModel);
    model->SetLevel(1);
    model->AddResultCase(Case().release());
    manager.AddModel(model.release());
    manager.RebuildModelIndex();

    PZYarroResultCase scale;
    scale.SetModelId(kModel);
    scale.SetDerivationKind(PZYarroResultCase::kUserScale);
    ASSERT_TRUE(scale.SetSourceCount(2));
    ASSERT_TRUE(scale.AddSource(kCase, 3.0f, 0, 0));
    PZFloatArray v;
    ASSERT_TRUE(m_access->ReadNodalResults(7, &manager, &scale, 1.0f, v, nullptr, nullptr));
    EXPECT_FLOAT_EQ(v[0], 12.0f);
    float loads[4];
    ASSERT_TRUE(m_access->ReadSurfaceLoads(12, 75, &manager, &scale, 0, 24, 1.0f, loads, 4));
    EXPECT_FLOAT_EQ(loads[3], 21.0f);

    ASSERT_TRUE(scale.AddSource(kCase, 1.0f, 0, 0));
    EXPECT_FALSE(m_access->ReadNodalResults(7, &manager, &scale, 1.0f, v, nullptr, nullptr));
    EXPECT_FALSE(m_access->ReadSurfaceLoads(12, 75, &manager, &scale, 0, 24, 1.0f, loads, 4));
    PZYarroResultCase derived;
    derived.SetDerivationKind(PZYarroResultCase::kUserCombination);
    EXPECT_FALSE(m_access->ReadNodalResults(7, &manager, &derived, 1.0f, v, nullptr, nullptr));
}

TEST_F(HiftoolResults, SurfaceLoadsPerNodeAndOverRecordsSharingTheirKeys)
{
    SurfaceLoad(kCase, 1, 1, {2});                  // one value for all four nodes
    SurfaceLoad(kCase, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8});   // traction before the pressures
    SurfaceLoad(kCase, 2, 1, {1, 2, 3, 4});
    SurfaceLoad(kCase, 2, 1, {10, 20, 30, 40});
    SurfaceLoad(kCase, 3, 1, {1, 2, 3, 4}, false, 1.0e6f);   // claims a million values
    SurfaceLoad(kCase, 4, 1, {1, 2, 3});            // three values on four nodes
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case();
    float v[8] = {};
    ASSERT_TRUE(m_access->ReadSurfaceLoads(12, 75, nullptr, rc.get(), 0, 24, 0.5f, v, 4));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v[k], 1.0f);
    ASSERT_TRUE(m_access->ReadSurfaceLoads(12, 75, nullptr, rc.get(), 1, 24, 1.0f, v, 4));
    EXPECT_FLOAT_EQ(v[0], 11.0f);
    EXPECT_FLOAT_EQ(v[3], 44.0f);
    ASSERT_TRUE(m_access->ReadSurfaceLoads(12, 77, nullptr, rc.get(), 1, 24, 1.0f, v, 4));
    EXPECT_FLOAT_EQ(v[0], 2.0f);   // direction 1 of two per node
    EXPECT_FLOAT_EQ(v[3], 8.0f);
    EXPECT_FALSE(m_access->ReadSurfaceLoads(12, 78, nullptr, rc.get(), 1, 24, 1.0f, v, 4));
    EXPECT_FALSE(m_access->ReadSurfaceLoads(12, 75, nullptr, rc.get(), 2, 24, 1.0f, v, 4));
    EXPECT_FALSE(m_access->ReadSurfaceLoads(12, 75, nullptr, rc.get(), 3, 24, 1.0f, v, 4));
    EXPECT_FALSE(m_access->ReadSurfaceLoads(11, 75, nullptr, rc.get(), 0, 24, 1.0f, v, 4));

    auto complexCase = Case(true);
    ASSERT_TRUE(m_access->ReadSurfaceLoads(12, 75, nullptr, complexCase.get(), 0, 24, 1.0f, v, 4));
    EXPECT_FLOAT_EQ(v[6], 2.0f);
    EXPECT_FLOAT_EQ(v[7], 0.0f);   // a real record gives no imaginary part
}

TEST_F(HiftoolResults, DescriptionCodesAreRenumberedPerAttribute)
{
    HiftoolRecord r;
    const float words[] = {0, 0, 6, 4, 5, 10, 11, 12, 13};
    r.count = 9;
    std::copy(std::begin(words), std::end(words), r.words);
    struct Row
    {
        int attribute;
        std::vector<int> codes;
    };
    const Row rows[] = {{4, {-4, -5, 4, 5, 6, 13}}, {6, {-4, 4, 6, 7, 12, 8}}, {1, {4, 5, 10, 11, 12, 13}}};
    for (const Row& row : rows)
    {
        PZIntArray codes;
        ASSERT_TRUE(HiftoolDescriptionCodes(r, row.attribute, codes));
        ASSERT_EQ(codes.GetCount(), int(row.codes.size())) << row.attribute;
        for (size_t j = 0; j < row.codes.size(); ++j) EXPECT_EQ(codes[int(j)], row.codes[j]) << row.attribute;
    }
    r.count = 7;   // six codes claimed, four present
    PZIntArray codes;
    EXPECT_FALSE(HiftoolDescriptionCodes(r, 1, codes));
}

TEST_F(HiftoolResults, AvailabilityOverElementCategoriesNodesAndReactions)
{
    // Elements 1..7: beam, truss, shell, layered shell, solid, membrane, and a shell carrying
    // a pressure. Records of the first element of each type.
    Nodes(2);
    const int types[] = {15, 10, 24, 27, 21, 9};
    for (int e = 1; e <= 6; ++e) w.Add(kModel, "GELMNT1", {e}, {float(e), float(e), float(types[e - 1]), 0, 1, 2});
    const std::vector<float> element{0, 1, 1, 0};
    w.Add(kModel, "RVFORCES", {kCase, 1}, element);
    w.Add(kModel, "RVSTRESS", {kCase, 2}, element);
    w.Add(kModel, "RVSTRESS", {kCase, 3}, element);
    w.Add(kModel, "RVSTRAIN", {kCase, 3}, element);
    w.Add(kModel, "RVFORCES", {kCase, 4}, element);
    w.Add(kModel, "RVSTRAIN", {kCase, 5}, element);
    w.Add(kModel, "RVSTRESS", {kCase, 6}, element);
    SurfaceLoad(kCase, 3, 1, {1});
    Description("RDNODRES", 1, {1, 2, 3, 6});
    Nodal("RVNODDIS", 1, 1, 0, {1, 2, 3, 4});
    Description("RDNODREA", 1, {1});
    w.Add(kModel, "RVNODREA", {kCase, 2}, {0, 2, 1, 0, 0, 5});
    ASSERT_NE(Open(w), nullptr);

    PZYarroModel model;
    model.SetID(kModel);
    model.SetLevel(1);
    model.SetElementCount(6);
    for (int e = 0; e < 6; ++e) model.RegisterElementType(types[e], e);
    model.SetElementTypesRegistered(true);
    auto rc = Case();
    ASSERT_TRUE(m_access->GetAvailableResults(model, *rc));

    struct Cell
    {
        int position, attribute, component;
        bool available;
    };
    const Cell cells[] = {
        {2, 4, -1, true},   {0, 4, -1, true},   {3, 4, -1, false},  {2, 11, -1, false},   // beam
        {2, 1, 6, true},                                                            // truss
        {3, 0, -1, true},   {3, 5, -1, true},   {0, 5, -1, true},   {1, 0, -1, false},    // shell
        {2, 6, -1, true},   {0, 6, -1, true},                                          // layered
        {3, 3, -1, true},   {0, 3, -1, false},                                         // solid
        {2, 12, 75, true}, {2, 12, 76, false},                                       // pressure
        {3, 7, 40, true},  {3, 7, 42, true},  {3, 7, 39, true},  {3, 7, 45, true},   // nodal
        {3, 7, 43, false}, {3, 8, 47, false},
        {3, 13, 79, true}, {3, 13, 84, true},                                        // reactions
    };
    // Component -1: the attribute's first.
    for (const Cell& c : cells)
        EXPECT_EQ(rc->HasComponent(c.position, c.attribute,
                                   c.component < 0 ? GetFirstComponentOfAttribute(c.attribute) : c.component),
                  c.available)
            << c.position << " " << c.attribute << " " << c.component;

    PZYarroResultCase derived;
    derived.SetModelId(kModel);
    derived.SetDerivationKind(PZYarroResultCase::kUserScale);
    EXPECT_FALSE(m_access->GetAvailableResults(model, derived));
}

}  // namespace
