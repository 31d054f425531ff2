#include "postprocessor/access/SectionProperties.h"
#include "tests/hif/HifFixture.h"

#include <algorithm>
#include <cmath>

using namespace hesko::hif;

namespace {

constexpr float kIa = 12, kIb = 8, kW1 = 100, kW2 = 200;
// GBEAMG words 2 to 11: Ia at word 6, Ib at 7, the default moduli at 10 and 11.
const std::vector<float> kGeneral = {0, 0, 0, 0, kIa, kIb, 0, 0, kW1, kW2};

// A piece of a section: width from y0 to y1, height from z0 to z1 (z from the side the shape's
// centroid is measured from).
struct Piece
{
    double y0, y1, z0, z1;
};

struct Expected
{
    float W1, W2, OY, OZ;
};

// Moduli and offsets from the pieces' areas: the smaller distance from the centroid to the
// extreme fibres in each direction, the offsets of the middle from the centroid.
Expected FromPieces(const std::vector<Piece>& pieces)
{
    double area = 0, ySum = 0, zSum = 0;
    double yMin = 1e30, yMax = -1e30, zMin = 1e30, zMax = -1e30;
    for (const Piece& p : pieces)
    {
        const double a = (p.y1 - p.y0) * (p.z1 - p.z0);
        area += a;
        ySum += a * (p.y0 + p.y1) / 2;
        zSum += a * (p.z0 + p.z1) / 2;
        yMin = std::min(yMin, p.y0), yMax = std::max(yMax, p.y1);
        zMin = std::min(zMin, p.z0), zMax = std::max(zMax, p.z1);
    }
    const double cy = ySum / area, cz = zSum / area;
    const double height = std::min(cz - zMin, zMax - cz), width = std::min(cy - yMin, yMax - cy);
    return {float(kIa / height), float(kIb / width), float((yMin + yMax) / 2 - cy), float((zMin + zMax) / 2 - cz)};
}

// A bar whose width goes linearly from bb at height 0 to tb at h, in thin slices.
std::vector<Piece> Trapezoid(double h, double tb, double bb)
{
    std::vector<Piece> slices;
    const int n = 2000;
    for (int i = 0; i < n; ++i)
    {
        const double z0 = h * i / n, z1 = h * (i + 1) / n, w = bb + (tb - bb) * (z0 + z1) / 2 / h;
        slices.push_back({-w / 2, w / 2, z0, z1});
    }
    // The end lines, of no area, carry the extreme fibres of the widths.
    slices.push_back({-bb / 2, bb / 2, 0, 0});
    slices.push_back({-tb / 2, tb / 2, h, h});
    return slices;
}

struct ShapeCase
{
    const char* name;
    std::vector<float> dimensions;  // s1 to s8
    std::vector<Piece> pieces;
};

std::vector<ShapeCase> Shapes()
{
    // GBOX: h 1, webs 0.05, flange 0.1 at height 0, 0.06 at h, width 0.8.
    const std::vector<Piece> box = {{-0.4, 0.4, 0, 0.1}, {-0.4, 0.4, 0.94, 1.0}, {-0.4, -0.35, 0.1, 0.94}, {0.35, 0.4, 0.1, 0.94}};
    // GCHAN: h 0.6, web 0.04 with its outer face at y 0, flanges 0.3 x 0.05.
    const std::vector<Piece> channel = {{0, 0.3, 0, 0.05}, {0, 0.3, 0.55, 0.6}, {0, 0.04, 0.05, 0.55}};
    // GIORH from the bottom: flange 0.4 x 0.04, web 0.02, top flange 0.3 x 0.03; h 0.8.
    const std::vector<Piece> girder = {{-0.2, 0.2, 0, 0.04}, {-0.01, 0.01, 0.04, 0.77}, {-0.15, 0.15, 0.77, 0.8}};
    // GLSEC from the flange: flange 0.2 x 0.04, web 0.03 up to h 0.5, outer faces at y 0.
    const std::vector<Piece> angle = {{0, 0.2, 0, 0.04}, {0, 0.03, 0.04, 0.5}};
    // GUSYI from the top: flange 0.25 x 0.025 ending at 0.1, web 0.02 centred, bottom flange
    // 0.35 x 0.03 ending at 0.2; h 0.9.
    const std::vector<Piece> unsymmetric = {{-0.15, 0.1, 0, 0.025}, {-0.01, 0.01, 0.025, 0.87}, {-0.15, 0.2, 0.87, 0.9}};
    return {
        {"GBARM", {2, 0.6f, 0.6f}, Trapezoid(2, 0.6, 0.6)},
        {"GBARM", {2, 1.0f, 0.5f}, Trapezoid(2, 1.0, 0.5)},
        {"GBOX", {1, 0.05f, 0.1f, 0.06f, 0.8f}, box},
        {"GCHAN", {0.6f, 0.04f, 0.3f, 0.05f, 0, 0, 0, 0}, channel},
        {"GIORH", {0.8f, 0.02f, 0.3f, 0.03f, 0.4f, 0.04f}, girder},
        {"GLSEC", {0.5f, 0.03f, 0.2f, 0.04f, 0, 0, 0}, angle},
        {"GUSYI", {0.9f, 0.02f, 0.35f, 0.2f, 0.03f, 0.25f, 0.1f, 0.025f}, unsymmetric},
    };
}

std::vector<float> ShapeWords(const std::vector<float>& dimensions)
{
    std::vector<float> words = {0};
    words.insert(words.end(), dimensions.begin(), dimensions.end());
    return words;
}

// Keys: 1 to 7 the shapes above; 20 GCHAN turned; 21 a GBOX of zeros; 22 a shape without
// GBEAMG; 23 GBEAMG alone; 24 a shape this routine does not know; 25 a long GBEAMG.
class SectionPropertiesTest : public HifFixture
{
protected:
    void SetUp() override
    {
        HifFixture::SetUp();
        HifWriter w(HifContent::Results, HifFormat::Database);
        const std::vector<ShapeCase> shapes = Shapes();
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            w.Add(1, "GBEAMG", {int(i) + 1}, kGeneral);
            w.Add(1, shapes[i].name, {int(i) + 1}, ShapeWords(shapes[i].dimensions));
        }
        std::vector<float> turned = shapes[3].dimensions;
        turned[7] = 1;
        for (int key : {20, 21, 23, 24}) w.Add(1, "GBEAMG", {key}, kGeneral);
        w.Add(1, "GCHAN", {20}, ShapeWords(turned));
        w.Add(1, "GBOX", {21}, ShapeWords({0, 0, 0, 0, 0}));
        w.Add(1, "GBARM", {22}, ShapeWords({2, 1, 1}));
        w.Add(1, "GPIPE", {24}, ShapeWords({1, 0.1f}));
        std::vector<float> longGeneral = kGeneral;
        longGeneral.resize(60, 5.0f);
        w.Add(1, "GBEAMG", {25}, longGeneral);
        w.Add(1, "GBARM", {25}, ShapeWords({2, 0.6f, 0.6f}));
        ASSERT_EQ(Open73(1, Write(w, "sections.HIN"), "READ"), "RESULTS");
        ASSERT_EQ(Select(1), 0);
    }

    static Expected Compute(int key)
    {
        Expected r{-1, -1, -1, -1};
        EXPECT_EQ(SectionProperties(&key, &r.W1, &r.W2, &r.OY, &r.OZ), 0);
        return r;
    }
};

void ExpectNear(const Expected& actual, const Expected& expected, const std::string& what)
{
    EXPECT_NEAR(actual.W1, expected.W1, 1e-4 * std::fabs(expected.W1)) << what;
    EXPECT_NEAR(actual.W2, expected.W2, 1e-4 * std::fabs(expected.W2)) << what;
    EXPECT_NEAR(actual.OY, expected.OY, 1e-5) << what;
    EXPECT_NEAR(actual.OZ, expected.OZ, 1e-5) << what;
}

}  // namespace

TEST_F(SectionPropertiesTest, ShapesAgainstTheirAreas)
{
    const std::vector<ShapeCase> shapes = Shapes();
    for (size_t i = 0; i < shapes.size(); ++i)
        ExpectNear(Compute(int(i) + 1), FromPieces(shapes[i].pieces), shapes[i].name + std::to_string(i));
    // The rectangle: the centroid in the middle, the moduli of half the height and width.
    ExpectNear(Compute(1), {kIa / 1.0f, kIb / 0.3f, 0, 0}, "rectangle");
    // tb = 2 bb: the centroid at 5h/9 from the bb end.
    EXPECT_NEAR(Compute(2).OZ, 1.0 - 5.0 * 2 / 9, 1e-6);
    EXPECT_TRUE(MessageLines().empty());
}

TEST_F(SectionPropertiesTest, OrientationMissingRecordsAndShapesWithoutArea)
{
    const Expected channel = Compute(4), turned = Compute(20);
    EXPECT_NE(channel.OY, 0.0f);
    ExpectNear(turned, {channel.W1, channel.W2, -channel.OY, channel.OZ}, "GCHAN turned");

    const Expected general{kW1, kW2, 0, 0};
    ExpectNear(Compute(21), general, "GBOX of zeros");
    ExpectNear(Compute(22), {0, 0, 0, 0}, "no GBEAMG");
    ExpectNear(Compute(23), general, "SECTION answered by GBEAMG");
    ExpectNear(Compute(24), general, "shape without properties here");
    ExpectNear(Compute(99), {0, 0, 0, 0}, "no section");
    ExpectNear(Compute(25), {kIa / 1.0f, kIb / 0.3f, 0, 0}, "GBEAMG of more than 32 values");
}

TEST_F(SectionPropertiesTest, ObsoleteSectionRecordIsReported)
{
    char general[8], obsolete[8];
    HifPadText(general, 8, "GBEAMG");
    HifPadText(obsolete, 8, "TDSECT");
    std::vector<float> words = {11};
    words.insert(words.end(), kGeneral.begin(), kGeneral.end());
    const float text[3] = {3, 108, 0};
    Expected r{};
    SectionPropertiesFromRecords(general, 11, words.data(), obsolete, 3, text, &r.W1, &r.W2, &r.OY, &r.OZ);
    ExpectNear(r, {kW1, kW2, 0, 0}, "TDSECT");
    const std::vector<std::string> lines = MessageLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Linked with obsolete HIFTOOLSECTION"), std::string::npos);
    EXPECT_NE(lines[1].find("GWMIN2"), std::string::npos);
}
