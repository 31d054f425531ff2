#include "postprocessor/access/FamilyElementTypes.h"
#include "tests/postprocessor/access/HiftoolFixture.h"
#include "postprocessor/access/SectionProperties.h"
#include "postprocessor/access/PZYarroHiftoolAccessGeometry.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOElementExpansion.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"

#include <cmath>

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

namespace {

constexpr int kModel = 2;
constexpr float kUndefined = 3.4028235e38f;

// What ReadElements hands out, owned by the test.
struct Elements
{
    PZIntArray nodes, first, numbers, types, materials, sectionIndices;
    PZFloatArray thicknesses;
    PZStringArray names;
    PZYarroBeamSectionTable* table = nullptr;
    PZElementExpansionManager* manager = nullptr;
    ~Elements()
    {
        delete table;
        delete manager;
    }
};

class HiftoolGeometry : public HiftoolFixture
{
protected:
    HiftoolGeometry() : w(HifContent::Results, HifFormat::Database) {}

    void Nodes(int count)
    {
        for (int i = 1; i <= count; ++i)
        {
            w.Add(kModel, "GNODE", {i}, {float(100 + i), float(i)});
            w.Add(kModel, "GCOORD", {i}, {float(i), float(i), 2.0f * i, 3.0f * i});
        }
    }
    // An element: number 1000 + i, its type, nodes, material and references (geometry,
    // fixation, eccentricity, transformation) followed by the per-node lists.
    void Element(int i, int type, const std::vector<int>& nodes, int material = 1,
                 const std::vector<float>& references = {0, 0, 0, 0})
    {
        std::vector<float> words{float(1000 + i), float(i), float(type), 0};
        for (int n : nodes) words.push_back(float(n));
        w.Add(kModel, "GELMNT1", {i}, words);
        std::vector<float> refs{0, float(material), 0, 0, 0, 0, 0, 0};
        refs.insert(refs.end(), references.begin(), references.end());
        w.Add(kModel, "GELREF1", {i}, refs);
    }
    // "GBEAMG" words 2..13 with the given area (word 4).
    void General(int reference, float area)
    {
        w.Add(kModel, "GBEAMG", {reference}, {0, 0, area, 0, 0, 2, 3, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
    }
    void SectionName(int reference, const std::string& name)
    {
        std::vector<float> words{0, Coding({name}, 8), 0, 0};
        const std::vector<float> text = hesko::hif::HifTextWords(TextBytes({name}, 8));
        words.insert(words.end(), text.begin(), text.end());
        w.Add(kModel, "TDSECT", {reference}, words);
    }
    bool Read(Elements& e, int count, bool sections = true)
    {
        return m_access->ReadElements(kModel, count, &e.nodes, &e.first, &e.numbers, &e.types, &e.materials,
                                      &e.thicknesses, sections ? &e.table : nullptr,
                                      sections ? &e.manager : nullptr, &e.names, &e.sectionIndices);
    }

    HifWriter w;
};

TEST_F(HiftoolGeometry, NodesAndCoordinatesCheckTheirCountsAndOrder)
{
    Nodes(3);
    w.Add(3, "GNODE", {1}, {7, 2});   // model 3: internal number out of order
    w.Add(3, "GCOORD", {1}, {1, 0, 0});   // model 3: too short for z
    ASSERT_NE(Open(w), nullptr);
    PZIntArray numbers, indices;
    PZVectorArray xyz;
    ASSERT_TRUE(m_access->ReadNodes(kModel, 3, numbers, indices));
    ASSERT_TRUE(m_access->ReadCoordinates(kModel, 3, xyz));
    ASSERT_EQ(numbers.GetCount(), 3);
    EXPECT_EQ(numbers[2], 103);
    EXPECT_EQ(indices[2], 3);
    EXPECT_FLOAT_EQ(xyz[1].z, 6.0f);
    EXPECT_FALSE(m_access->ReadNodes(kModel, 4, numbers, indices));
    EXPECT_FALSE(m_access->ReadNodes(kModel, 0, numbers, indices));
    EXPECT_FALSE(m_access->ReadNodes(3, 1, numbers, indices));
    EXPECT_FALSE(m_access->ReadCoordinates(3, 1, xyz));
}

TEST_F(HiftoolGeometry, ElementsFollowTheNodeOrderAndReadThicknessesOncePerReference)
{
    Nodes(20);
    std::vector<int> hex;
    for (int n = 1; n <= 20; ++n) hex.push_back(n);
    Element(1, 20, hex, 4);
    Element(2, 500, {1, 2}, 5);   // unknown type: no nodes
    // A shell whose geometry reference is per node: -1 then the list 7, 7, 0, 8.
    Element(3, 24, {1, 2, 3, 4}, 6, {-1, 0, 0, 0, 7, 7, 0, 8});
    w.Add(kModel, "GELTH", {7}, {0, 0.25f});
    ASSERT_NE(Open(w), nullptr);
    Elements e;
    ASSERT_TRUE(Read(e, 3));
    ASSERT_EQ(e.nodes.GetCount(), 24);
    const int* order = GetElementTypeNodeOrder(20);
    for (int j = 0; j < 20; ++j) EXPECT_EQ(e.nodes[j], order[j]) << j;
    EXPECT_EQ(e.first[1], 20);
    EXPECT_EQ(e.first[2], 20);
    EXPECT_EQ(e.types[1], 0);
    EXPECT_EQ(e.numbers[2], 1003);
    EXPECT_EQ(e.materials[0], 4);
    EXPECT_EQ(e.materials[2], 6);
    ASSERT_EQ(e.thicknesses.GetCount(), 24);
    EXPECT_EQ(e.thicknesses[0], kUndefined);
    EXPECT_FLOAT_EQ(e.thicknesses[20], 0.25f);
    EXPECT_FLOAT_EQ(e.thicknesses[21], 0.25f);
    EXPECT_EQ(e.thicknesses[22], kUndefined);   // reference 0
    EXPECT_EQ(e.thicknesses[23], kUndefined);   // no "GELTH" for 8
    EXPECT_EQ(e.sectionIndices[0], PZYarroDBAccess::kNoSectionName);
    EXPECT_EQ(e.table, nullptr);
    EXPECT_EQ(e.manager, nullptr);
}

// Records that do not hold what they claim fail the whole read.
TEST_F(HiftoolGeometry, DamagedElementRecordsFailTheRead)
{
    struct Case
    {
        const char* what;
        int internal;
        std::vector<int> nodes;
        std::vector<float> references;
    };
    const Case cases[] = {
        {"shorter than its type's nodes", 1, {1, 2, 3}, {0, 0, 0, 0}},
        {"node 0", 1, {0, 1, 2, 3}, {0, 0, 0, 0}},
        {"node past the model's nodes", 1, {1, 2, 3, 5}, {0, 0, 0, 0}},
        {"internal number out of order", 2, {1, 2, 3, 4}, {0, 0, 0, 0}},
        {"per-node list missing", 1, {1, 2, 3, 4}, {-1, 0, 0, 0, 7}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        w = HifWriter(HifContent::Results, HifFormat::Database);
        Nodes(4);
        std::vector<float> words{1000, float(c.internal), 24, 0};
        for (int n : c.nodes) words.push_back(float(n));
        w.Add(kModel, "GELMNT1", {1}, words);
        std::vector<float> refs{0, 1, 0, 0, 0, 0, 0, 0};
        refs.insert(refs.end(), c.references.begin(), c.references.end());
        w.Add(kModel, "GELREF1", {1}, refs);
        ASSERT_NE(Open(w), nullptr) << c.what;
        Elements e;
        EXPECT_FALSE(Read(e, 1)) << c.what;
        EXPECT_FALSE(Read(e, 2)) << c.what;   // count mismatch
    }
}

TEST_F(HiftoolGeometry, BeamSectionsNamesAndCrossSections)
{
    Nodes(8);
    // Elements 1 and 2 share geometry 11 ("GPIPE", name "P1"), 3 has geometry 12 (general only,
    // no name), 4 has none. Transformations: 21 a direction, 22 direction cosines.
    Element(1, 15, {1, 2}, 1, {11, 0, 31, 21});
    Element(2, 15, {2, 3}, 1, {11, 0, 0, 21});
    Element(3, 22, {3, 4, 5}, 1, {12, 0, -1, 22, 0, 32, 0});
    Element(4, 15, {5, 6}, 1, {0, 0, 0, 21});
    General(11, 5.0f);
    w.Add(kModel, "GPIPE", {11}, {0, 0.2f, 1.0f, 0.0f});
    SectionName(11, "P1");
    General(12, 6.0f);
    w.Add(kModel, "GUNIVEC", {21}, {0, 0, 1, 0});
    w.Add(kModel, "BNTRCOS", {22}, {0, 1, 0, 0, 0, 0, 1, 0, -1, 0});
    w.Add(kModel, "GECCEN", {31}, {0, 0.1f, 0.2f, 0.3f});
    w.Add(kModel, "GECCEN", {32}, {0, 0, 0, 0.5f});
    ASSERT_NE(Open(w), nullptr);
    Elements e;
    ASSERT_TRUE(Read(e, 4));
    // One general and one shape record per geometry reference, not per element.
    EXPECT_EQ(hesko::hif::HifSectionCallCount(), 4);

    ASSERT_EQ(e.names.GetCount(), 2);
    EXPECT_STREQ(~e.names[0], "P1");
    EXPECT_STREQ(~e.names[1], "12");   // no "TDSECT": the reference number
    EXPECT_EQ(e.sectionIndices[0], 0);
    EXPECT_EQ(e.sectionIndices[1], 0);
    EXPECT_EQ(e.sectionIndices[2], 1);
    EXPECT_EQ(e.sectionIndices[3], PZYarroDBAccess::kNoSectionName);

    ASSERT_NE(e.table, nullptr);
    BeamSectionRecord r;
    ASSERT_TRUE(e.table->Get(1, 1, r));
    int reference = 11;
    float W1, W2, OY, OZ;
    SectionProperties(&reference, &W1, &W2, &OY, &OZ);
    const float expected[8] = {5.0f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, W1, W2};
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(r.values[k], expected[k]) << k;
    EXPECT_TRUE(e.table->Get(2, 2, r));
    EXPECT_FALSE(e.table->Get(3, 0, r));

    ASSERT_NE(e.manager, nullptr);
    EXPECT_EQ(e.manager->GetNumExpansions(false), 1);
    auto* pipe = dynamic_cast<PZBeamCrossSection*>(e.manager->GetExpansion(0));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetTypeCode(), PZ_BEAM_SECTION_PIPE);
    EXPECT_FLOAT_EQ(pipe->GetParameter(0), 1.0f);
    EXPECT_FLOAT_EQ(pipe->GetParameter(1), 0.4f);   // thickness 0: half of 1.0 - 0.2
    EXPECT_EQ(e.manager->GetExpansion(1), pipe);
    EXPECT_EQ(e.manager->GetExpansion(2), nullptr);   // general section only
    EXPECT_FLOAT_EQ(e.manager->GetDirection(0)->y, 1.0f);
    EXPECT_FLOAT_EQ(e.manager->GetEccentricity(0, 1)->z, 0.3f);
    EXPECT_FLOAT_EQ(e.manager->GetEccentricity(1, 0)->x, 0.0f);
}

TEST_F(HiftoolGeometry, DirectionCosinesTurnTheBeamAxisAndGeneralSectionsGiveNoManager)
{
    Nodes(3);
    Element(1, 22, {1, 2, 3}, 1, {12, 0, -1, 22, 0, 32, 0});
    General(12, 6.0f);
    w.Add(kModel, "BNTRCOS", {22}, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0});
    // Model 3: the same beam with a box section.
    for (int i = 1; i <= 3; ++i) w.Add(3, "GNODE", {i}, {float(i), float(i)});
    w.Add(3, "GELMNT1", {1}, {1, 1, 22, 0, 1, 2, 3});
    w.Add(3, "GELREF1", {1}, {0, 1, 0, 0, 0, 0, 0, 0, 13, 0, -1, 22, 0, 32, 0});
    w.Add(3, "GBEAMG", {13}, {0, 0, 6, 0, 0, 2, 3, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
    w.Add(3, "GBOX", {13}, {0, 1, 0.1f, 0.2f, 0.3f, 2});
    w.Add(3, "BNTRCOS", {22}, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0});
    w.Add(3, "GECCEN", {32}, {0, 0, 0, 0.5f});
    ASSERT_NE(Open(w), nullptr);
    Elements general;
    ASSERT_TRUE(Read(general, 1));
    EXPECT_EQ(general.manager, nullptr);
    ASSERT_NE(general.table, nullptr);

    Elements box;
    ASSERT_TRUE(box.names.GetCount() == 0);
    ASSERT_TRUE(m_access->ReadElements(3, 1, &box.nodes, &box.first, &box.numbers, &box.types, &box.materials,
                                       nullptr, nullptr, &box.manager, &box.names, &box.sectionIndices));
    ASSERT_NE(box.manager, nullptr);
    auto* section = dynamic_cast<PZBeamCrossSection*>(box.manager->GetExpansion(0));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetTypeCode(), PZ_BEAM_SECTION_BOX);
    // Height, Width, ThicknessTop, ThicknessWebs, ThicknessBottom from words 3, 7, 6, 4, 5.
    const float parameters[5] = {1, 2, 0.3f, 0.1f, 0.2f};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(section->GetParameter(k), parameters[k]) << k;
    const PZVector d = *box.manager->GetDirection(0);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
    EXPECT_FLOAT_EQ(box.manager->GetEccentricity(0, 1)->z, 0.5f);
    EXPECT_FLOAT_EQ(box.manager->GetEccentricity(0, 0)->z, 0.0f);
}

// A beam whose section has no general record cannot give its beam-section values: the read
// fails when the table is asked for, and succeeds without it.
TEST_F(HiftoolGeometry, BeamSectionWithoutGeneralRecordFailsTheTable)
{
    Nodes(2);
    Element(1, 15, {1, 2}, 1, {11, 0, 0, 21});
    w.Add(kModel, "GPIPE", {11}, {0, 0.2f, 1.0f, 0.1f});
    ASSERT_NE(Open(w), nullptr);
    Elements with, without;
    EXPECT_FALSE(Read(with, 1));
    EXPECT_TRUE(Read(without, 1, false));
    EXPECT_EQ(without.sectionIndices[0], 0);
}

TEST(HiftoolNodeReference, ListsOnlyForNegativeReferences)
{
    HiftoolRecord r;
    const float words[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 5, -1, 9, 1, 2, 3, 4, 5, 6};
    r.count = int(sizeof words / sizeof *words);
    std::copy(std::begin(words), std::end(words), r.words);
    int ref = 0;
    ASSERT_TRUE(HiftoolNodeReference(r, 3, 0, 2, ref));
    EXPECT_EQ(ref, 3);
    ASSERT_TRUE(HiftoolNodeReference(r, 3, 1, 2, ref));
    EXPECT_EQ(ref, 5);
    ASSERT_TRUE(HiftoolNodeReference(r, 3, 2, 0, ref));
    EXPECT_EQ(ref, 4);
    EXPECT_FALSE(HiftoolNodeReference(r, 4, 2, 3, ref));   // list runs past the record
    EXPECT_FALSE(HiftoolNodeReference(r, 3, 0, 3, ref));
}

}  // namespace
