#include "tests/postprocessor/access/ElementRecords.h"
#include "postprocessor/access/ElementReadBuffers.h"
#include "postprocessor/access/ElementResultPoints.h"
#include "platform/hif/HifExtrapolation.h"
#include "tests/hif/HifFixture.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace hesko::hif;

namespace {

constexpr float kG2 = 0.57735f;  // two-point Gauss lines
constexpr float kG3 = 0.7746f;   // three-point Gauss lines

struct Natural
{
    double a, b, g;
};

// The polynomials a field may hold so that the element's corner interpolation reproduces it:
// the in-plane terms, times (1, gamma) through the thickness; a tetrahedron is linear.
enum class Terms { Constant, Line, Triangle, Quad, Tetrahedron };

std::vector<double> Monomials(Terms terms, const Natural& x)
{
    std::vector<double> plane;
    switch (terms)
    {
    case Terms::Constant: plane = {1}; break;
    case Terms::Line: plane = {1, x.a}; break;
    case Terms::Triangle: plane = {1, x.a, x.b}; break;
    case Terms::Quad: plane = {1, x.a, x.b, x.a * x.b}; break;
    case Terms::Tetrahedron: return {1, x.a, x.b, x.g};
    }
    std::vector<double> all = plane;
    for (double p : plane) all.push_back(p * x.g);
    return all;
}

struct Field
{
    Terms terms;
    std::vector<double> coefficients;
    double operator()(const Natural& x) const
    {
        const std::vector<double> m = Monomials(terms, x);
        double sum = 0;
        for (size_t i = 0; i < m.size(); ++i) sum += coefficients[i] * m[i];
        return sum;
    }
};

// Node positions in the elements' own node order.
std::vector<Natural> Plane(const std::vector<std::pair<double, double>>& points, double g)
{
    std::vector<Natural> out;
    for (const auto& [a, b] : points) out.push_back({a, b, g});
    return out;
}
std::vector<Natural> Join(std::initializer_list<std::vector<Natural>> parts)
{
    std::vector<Natural> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

const std::vector<std::pair<double, double>> kTriangle = {{-1, -1}, {1, -1}, {0, 1}};
const std::vector<std::pair<double, double>> kTriangleRound = {{-1, -1}, {0, -1}, {1, -1}, {0.5, 0}, {0, 1}, {-0.5, 0}};
const std::vector<std::pair<double, double>> kQuad = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const std::vector<std::pair<double, double>> kQuadRound = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                                           {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

struct ExtrapolationCase
{
    const char* what;
    int type, dimension;
    PointGrid grid;
    int corners;
    std::vector<Natural> nodes;
    Terms terms;
};

std::vector<ExtrapolationCase> Cases()
{
    const std::vector<float> two = {-kG2, kG2}, three = {-kG3, 0, kG3}, zero = {0};
    return {
        {"line, 2 points", 2, 1, {two, zero, zero, {}}, 2, Plane({{-1, 0}, {1, 0}}, 0), Terms::Line},
        {"line, 3 points, 3 nodes", 22, 1, {three, zero, zero, {}}, 2, Plane({{-1, 0}, {0, 0}, {1, 0}}, 0), Terms::Line},
        {"triangle, 2 x 2 points", 3, 2, {{-0.5f, 0.5f}, {-0.6f, 0.4f}, zero, {}}, 3, Plane(kTriangle, 0), Terms::Triangle},
        {"triangle, 6 nodes, 3 x 2 grid with holes", 6, 2, {{-0.6f, 0, 0.6f}, {-0.5f, 0.5f}, zero, {1, 1, 1, 0, 1, 0}}, 3,
         Plane({{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {0.5, 0}, {-0.5, 0}}, 0), Terms::Triangle},
        {"quadrilateral, 2 x 2", 5, 2, {two, two, zero, {}}, 4, Plane(kQuad, 0), Terms::Quad},
        {"quadrilateral, 8 nodes corners first, 3 x 3", 8, 2, {three, three, zero, {}}, 4,
         Plane({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 0), Terms::Quad},
        {"shell, 8 nodes round the edge, two levels", 28, 2, {three, three, two, {}}, 4, Plane(kQuadRound, 0), Terms::Quad},
        {"tetrahedron, 4 points in a 2 x 2 x 2 grid", 33, 3, {{-0.6f, 0.2f}, {-0.6f, 0.2f}, {-0.6f, 0.2f}, {1, 1, 1, 0}}, 4,
         {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, Terms::Tetrahedron},
        {"tetrahedron, 10 nodes, 3 x 3 x 3", 31, 3, {{-0.7f, -0.2f, 0.3f}, {-0.7f, -0.2f, 0.3f}, {-0.7f, -0.2f, 0.3f}, {}}, 4,
         {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {0, 0, -1}, {-1, 1, -1}, {-1, 0, -1}, {-1, -1, 0}, {0, -1, 0},
          {-1, 0, 0}, {-1, -1, 1}},
         Terms::Tetrahedron},
        {"prism, 2 x 2 x 2", 32, 3, {two, two, two, {}}, 6, Join({Plane(kTriangle, -1), Plane(kTriangle, 1)}), Terms::Triangle},
        {"prism, 15 nodes, 3 x 2 x 3 with holes", 30, 3, {{-0.6f, 0, 0.6f}, {-0.5f, 0.5f}, three, {1, 1, 1, 0, 1, 0}}, 6,
         Join({Plane(kTriangleRound, -1), Plane(kTriangle, 0), Plane(kTriangleRound, 1)}), Terms::Triangle},
        {"prism through the thickness, 2 points", 32, 3, {zero, zero, two, {}}, 6,
         Join({Plane(kTriangle, -1), Plane(kTriangle, 1)}), Terms::Constant},
        {"prism through the thickness, 3 points", 32, 3, {zero, zero, three, {}}, 6,
         Join({Plane(kTriangle, -1), Plane(kTriangle, 1)}), Terms::Constant},
        {"hexahedron, 2 x 2 x 2", 21, 3, {two, two, two, {}}, 8, Join({Plane(kQuad, -1), Plane(kQuad, 1)}), Terms::Quad},
        {"hexahedron, 20 nodes, 3 x 3 x 3", 20, 3, {three, three, three, {}}, 8,
         Join({Plane(kQuadRound, -1), Plane(kQuad, 0), Plane(kQuadRound, 1)}), Terms::Quad},
    };
}

constexpr int kSpalt = 1;
int ElementNumber(size_t index) { return int(index) + 1; }
int CoordinateRef(size_t index) { return 100 + int(index); }

class ElementResults : public HifFixture
{
protected:
    void SetUp() override
    {
        HifFixture::SetUp();
        HifWriter w(HifContent::Results, HifFormat::Database);
        const std::vector<ExtrapolationCase> cases = Cases();
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const PointGrid& g = cases[i].grid;
            w.Add(1, "RDPOINTS", {kSpalt, ElementNumber(i)},
                  PointWords(CoordinateRef(i), cases[i].type, g.Points(), g.IJKDIM(), 0, 1, g.Entries()));
            w.Add(1, "RDIELCOR", {CoordinateRef(i)}, CoordinateWords(g));
        }
        AddChecks(w);
        ASSERT_EQ(Open73(1, Write(w, "points.HIN"), "READ"), "RESULTS");
        ASSERT_EQ(Select(1), 0);
    }

    // Records of elements 901 on, filled by the tests that read them.
    virtual void AddChecks(HifWriter&) {}

    struct Description
    {
        int ICOREF = -9, LROT = -9, NLAY = -9, NOI = -9, NOJ = -9, NOK = -9, NIGPNO = -9, NSPTRA = -9;
        std::array<int, 64> IGPNO{}, IPNT{};
        std::array<float, 3 * 64> ROD{};
        int IERR = -9;
    };
    static Description ReadDescription(int element, int type, int points)
    {
        Description d;
        d.IPNT.fill(-7);
        d.IGPNO.fill(-7);
        d.ROD.fill(-7);
        GETRPD(&element, &type, &kSpalt, &points, &d.ICOREF, &d.LROT, &d.NLAY, &d.NOI, &d.NOJ, &d.NOK, &d.NIGPNO,
               &d.NSPTRA, d.IGPNO.data(), d.IPNT.data(), d.ROD.data(), &d.IERR);
        return d;
    }

    struct Matrix
    {
        int IFLAG = -9, NPAIR = -9, NCNOD = -9, NOSURF = -9, IERR = -9;
        std::array<float, 50> alpha{}, beta{}, gamma{}, real{};
        std::array<int, 40> integer{};
        std::array<float, 64> TEX{};
        float At(int i, int j) const { return TEX[size_t((j - 1) * NCNOD + i - 1)]; }
    };
    static Matrix BuildMatrix(int ICOREF, int type, int dimension, int nodes, int NOI, int NOJ, int NOK, int NSP)
    {
        Matrix m;
        GETTEX(&ICOREF, &type, &dimension, &nodes, &NOI, &NOJ, &NOK, &NSP, &m.IFLAG, m.alpha.data(), m.beta.data(),
               m.gamma.data(), m.real.data(), m.integer.data(), &m.NPAIR, &m.NCNOD, &m.NOSURF, m.TEX.data(), &m.IERR);
        return m;
    }
};

// Values sampled at the points of each surface: a solid's whole grid, else one level a surface.
std::vector<float> Sample(const ExtrapolationCase& c, const std::vector<Field>& fields, int surfaces, int* perSurface)
{
    const PointGrid& g = c.grid;
    std::vector<float> values;
    *perSurface = 0;
    for (int s = 0; s < surfaces; ++s)
    {
        const int first = c.dimension == 3 ? 0 : s * g.NOI() * g.NOJ();
        const int last = c.dimension == 3 ? g.Size() : first + g.NOI() * g.NOJ();
        int count = 0;
        for (int index = first; index < last; ++index)
        {
            if (!g.Has(index)) continue;
            const int i = index % g.NOI(), j = (index / g.NOI()) % g.NOJ(), k = index / (g.NOI() * g.NOJ());
            const Natural x{g.alpha[size_t(i)], g.beta[size_t(j)], g.gamma[size_t(k)]};
            for (const Field& f : fields) values.push_back(float(f(x)));
            ++count;
        }
        *perSurface = count;
    }
    return values;
}

}  // namespace

TEST_F(ElementResults, FieldsTheCornersReproduceComeOutExactAtEveryNode)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coefficient(-2.0, 2.0);
    const std::vector<ExtrapolationCase> cases = Cases();
    for (size_t index = 0; index < cases.size(); ++index)
    {
        const ExtrapolationCase& c = cases[index];
        SCOPED_TRACE(c.what);
        const PointGrid& g = c.grid;
        const Description d = ReadDescription(ElementNumber(index), c.type, g.Points());
        ASSERT_EQ(d.IERR, 0);
        EXPECT_EQ(std::vector<int>({d.ICOREF, d.NOI, d.NOJ, d.NOK, d.NIGPNO}),
                  std::vector<int>({CoordinateRef(index), g.NOI(), g.NOJ(), g.NOK(), g.Points()}));
        const int nodes = int(c.nodes.size());
        const Matrix m = BuildMatrix(d.ICOREF, c.type, c.dimension, nodes, d.NOI, d.NOJ, d.NOK, g.Points());
        ASSERT_EQ(m.IERR, 0);
        ASSERT_EQ(m.NCNOD, c.corners);
        ASSERT_EQ(m.NOSURF, c.dimension == 3 ? 1 : g.NOK());

        std::vector<Field> fields;
        for (int v = 0; v < 2; ++v)
        {
            Field f{c.terms, {}};
            for (size_t t = 0; t < Monomials(c.terms, {0, 0, 0}).size(); ++t) f.coefficients.push_back(coefficient(random));
            fields.push_back(f);
        }
        int perSurface = 0;
        const std::vector<float> in = Sample(c, fields, m.NOSURF, &perSurface);
        const int NV = 2;
        std::vector<float> out(size_t(nodes * m.NOSURF * NV) + 1, -99.0f);
        int error = -9;
        EXTRAP(&c.type, &c.dimension, &nodes, &m.NCNOD, m.TEX.data(), &d.NOI, &d.NOJ, &d.NOK, d.IPNT.data(), &m.NOSURF,
               &perSurface, &NV, in.data(), out.data(), &error);
        ASSERT_EQ(error, 0);
        for (int s = 0; s < m.NOSURF; ++s)
            for (int n = 0; n < nodes; ++n)
            {
                Natural x = c.nodes[size_t(n)];
                if (c.dimension != 3) x.g = g.gamma[size_t(s)];
                for (int v = 0; v < NV; ++v)
                    EXPECT_NEAR(out[size_t((s * nodes + n) * NV + v)], fields[size_t(v)](x), 2e-4)
                        << "surface " << s << " node " << n + 1 << " value " << v;
            }
        EXPECT_EQ(out.back(), -99.0f) << "written past the nodes";
    }
    EXPECT_TRUE(MessageLines().empty());
}

TEST_F(ElementResults, LineWeightsAndTheUnitMatrixWhereAKindCannotExtrapolate)
{
    // The 2-point line (case 0): the weights of the first point at the first and second node.
    const Matrix line = BuildMatrix(CoordinateRef(0), 2, 1, 2, 2, 1, 1, 2);
    ASSERT_EQ(line.IERR, 0);
    EXPECT_NEAR(line.At(1, 1), 1.366, 1e-3);
    EXPECT_NEAR(line.At(1, 2), -0.366, 1e-3);
    EXPECT_NEAR(line.At(2, 1), -0.366, 1e-3);

    struct Identity { const char* what; size_t record; int type, dimension, nodes, NOI, NOJ, NOK, NSP, corners; };
    const Identity cases[] = {
        {"line of one point", 0, 2, 1, 2, 1, 1, 1, 1, 2},
        {"triangle with one point a level", 2, 3, 2, 3, 2, 2, 1, 1, 3},
        {"quadrilateral with one point a level", 6, 28, 2, 8, 3, 3, 2, 2, 4},
        {"tetrahedron of one point", 7, 33, 3, 4, 2, 2, 2, 1, 4},
        {"prism of one point", 9, 32, 3, 6, 2, 2, 2, 1, 6},
        {"hexahedron of one point", 13, 21, 3, 8, 2, 2, 2, 1, 8},
    };
    for (const Identity& c : cases)
    {
        const Matrix m = BuildMatrix(CoordinateRef(c.record), c.type, c.dimension, c.nodes, c.NOI, c.NOJ, c.NOK, c.NSP);
        ASSERT_EQ(m.IERR, 0) << c.what;
        ASSERT_EQ(m.NCNOD, c.corners) << c.what;
        for (int i = 1; i <= m.NCNOD; ++i)
            for (int j = 1; j <= m.NCNOD; ++j) EXPECT_EQ(m.At(i, j), i == j ? 1.0f : 0.0f) << c.what;
    }
}

TEST(ElementResultsFix, NodeOrderOfOlderLibraries)
{
    struct Fix { int type; std::vector<int> target; };
    const Fix fixes[] = {
        {35, {1, 3, 5, 7, 2, 4, 6, 8}},
        {36, {1, 9, 4, 6, 12, 15, 17, 2, 3, 5, 7, 8, 10, 11, 13, 14, 16, 18}},
        {37, {1, 7, 11, 4, 9, 14, 2, 12, 6, 5, 8, 15, 3, 13, 10}},
        {38, {1, 5, 7, 9, 10, 2, 6, 8, 3, 11, 12, 4}},
    };
    const int sets = 2, perNode = 2;
    for (const Fix& fix : fixes)
    {
        const int n = int(fix.target.size());
        // Value (set s, node position p, component v) = 1000 s + 10 p + v.
        std::vector<float> values;
        for (int s = 0; s < sets; ++s)
            for (int p = 1; p <= n; ++p)
                for (int v = 0; v < perNode; ++v) values.push_back(float(1000 * s + 10 * p + v));
        values.push_back(-5);
        FIXEXTRAP(&fix.type, &sets, &perNode, values.data());
        for (int s = 0; s < sets; ++s)
            for (int p = 1; p <= n; ++p)
                for (int v = 0; v < perNode; ++v)
                {
                    const int target = fix.target[size_t(p - 1)];
                    EXPECT_EQ(values[size_t((s * n + target - 1) * perNode + v)], float(1000 * s + 10 * p + v))
                        << "type " << fix.type << " set " << s << " position " << p;
                }
        EXPECT_EQ(values.back(), -5.0f);
    }
    // Other types and no sets leave the values alone.
    std::vector<float> values = {1, 2, 3, 4, 5, 6, 7, 8};
    const int other = 34, none = 0, one = 1, single = 1;
    FIXEXTRAP(&other, &one, &single, values.data());
    const int type35 = 35;
    FIXEXTRAP(&type35, &none, &single, values.data());
    EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ElementResultsFix, BlockCopy)
{
    const std::vector<float> a = {1, 2, 3, 4, 5, 6};
    std::vector<float> b(9, 0);
    const int i = 2, j = 3, n = 3;
    BlockCopy(&i, &j, &n, a.data(), b.data());
    EXPECT_EQ(b, (std::vector<float>{0, 0, 0, 0, 0, 0, 4, 5, 6}));
}

namespace {

constexpr Matrix3 kHalfTurnAboutX = {1, 0, 0, 0, -1, 0, 0, 0, -1};
constexpr Matrix3 kQuarterTurnAboutZ = {0, 1, 0, -1, 0, 0, 0, 0, 1};

// Descriptions with faults and rotations: (element, words).
class ElementDescriptions : public ElementResults
{
protected:
    void AddChecks(HifWriter& w) override
    {
        const std::vector<int> cube(8, 1);
        auto add = [&](int element, const std::vector<float>& words) { w.Add(1, "RDPOINTS", {kSpalt, element}, words); };
        add(901, PointWords(7, 21, 8, 20202, 0, 1, cube));
        add(902, PointWords(7, 21, 27, 30303, 0, 1, std::vector<int>(27, 1)));
        add(903, PointWords(7, 21, 64, 40404, 0, 1, std::vector<int>(64, 1)));
        add(904, PointWords(7, 21, 8, 999999, 0, 1, cube));
        add(905, PointWords(7, 21, 8, 0, 0, 1, {}));
        add(906, PointWords(7, 21, 8, 20202, 8, 1, cube, {kHalfTurnAboutX}));  // 8 matrices promised, 1 held
        add(907, PointWords(7, 21, 8, 20202, 0, 1, {1, 1, 1}));                // entries cut short
        add(908, PointWords(7, 24, 8, 20202, 0, 1, cube));                     // another type
        add(909, PointWords(7, 21, 8, 20202, 3, 1, cube));                     // NSPTRA neither 1 nor NSP
        add(910, PointWords(7, 21, 8, 20202, 0, 1, std::vector<int>(8, 0)));   // no integration point
        std::vector<Matrix3> turns(8, kQuarterTurnAboutZ);
        turns[7] = kHalfTurnAboutX;
        add(911, PointWords(7, 21, 8, 20202, 8, 1, cube, turns));
        add(912, PointWords(7, 21, 8, 20202, 1, 1, cube, {kHalfTurnAboutX}));
        add(913, {0, 0, 7, 21});  // shorter than its header
    }
};

}  // namespace

TEST_F(ElementDescriptions, GridSizesAndFaultsOfTheRecord)
{
    struct Case { int element, type, points, IERR, NOI, NOJ, NOK; };
    const Case cases[] = {
        {901, 21, 8, 0, 2, 2, 2},    {902, 21, 27, 0, 3, 3, 3},  {903, 21, 64, -3, 4, 4, 4},
        {904, 21, 8, -3, 99, 99, 99}, {905, 21, 8, -16, 0, 0, 0}, {906, 21, 8, -1, 2, 2, 2},
        {907, 21, 8, -1, 2, 2, 2},   {908, 21, 8, -14, 0, 0, 0}, {909, 21, 8, -15, 2, 2, 2},
        {910, 21, 8, -1, 2, 2, 2},   {913, 21, 8, -1, 0, 0, 0},  {999, 21, 8, -1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Description d = ReadDescription(c.element, c.type, c.points);
        EXPECT_EQ(d.IERR, c.IERR) << c.element;
        EXPECT_EQ(std::vector<int>({d.NOI, d.NOJ, d.NOK}), std::vector<int>({c.NOI, c.NOJ, c.NOK})) << c.element;
        if (c.IERR != 0 && c.element != 910)
        {
            // Nothing past the header is read from a faulty description.
            EXPECT_EQ(d.IPNT[0], -7) << c.element;
            EXPECT_EQ(d.NIGPNO, 0) << c.element;
        }
    }
    const Description cube = ReadDescription(902, 21, 27);
    EXPECT_EQ(cube.IPNT[26], 1);
    EXPECT_EQ(cube.IPNT[27], -7) << "nothing past the grid";

    const std::vector<std::string> lines = MessageLines();
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("[3] ERROR RETURN FROM SUBROUTINE GETRPD")) << "code -3";
    EXPECT_TRUE(has("    AN INTERNAL ARRAY IS TOO SMALL"));
    EXPECT_TRUE(has("[-1] ERRONEOUS RDPOINTS RECORD FOR ELEMENT    908"));
    EXPECT_TRUE(has("     IELTYP =     24,   NSP =      8"));
    EXPECT_TRUE(has("[3] ERRONEOUS RDPOINTS RECORD FOR ELEMENT    905"));
    EXPECT_TRUE(has("    IJKDIM =      0"));
    EXPECT_TRUE(has("    NSP =      8   NSPTRA =      3"));
    EXPECT_TRUE(has("[-1] RECORD RDPOINTS HOLDS    50 WORDS,   113 NEEDED"));
    EXPECT_TRUE(has("[3] ERROR RETURN FROM SUBROUTINE GIGPNO"));
    EXPECT_TRUE(has("[1] TRACEBACK: GETRPD"));
}

TEST_F(ElementDescriptions, PointNumbersIntegrationPointsAndRotations)
{
    const Description d = ReadDescription(911, 21, 8);
    ASSERT_EQ(d.IERR, 0);
    EXPECT_EQ(d.NSPTRA, 8);
    EXPECT_EQ(d.NIGPNO, 8);
    EXPECT_EQ(std::vector<int>(d.IPNT.begin(), d.IPNT.begin() + 8), std::vector<int>(8, 1));
    // Quarter turns about Z: Rodrigues parameters (0, 0, 1); the last a half turn about X.
    for (int m = 0; m < 7; ++m)
        EXPECT_EQ(std::vector<float>(d.ROD.begin() + 3 * m, d.ROD.begin() + 3 * m + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(d.LROT, 1);
    EXPECT_EQ(std::vector<float>(d.ROD.begin() + 21, d.ROD.begin() + 24), (std::vector<float>{0, 0, 0}));

    const Description half = ReadDescription(912, 21, 8);
    ASSERT_EQ(half.IERR, 0);
    EXPECT_EQ(half.LROT, 1);
    EXPECT_EQ(std::vector<float>(half.ROD.begin(), half.ROD.begin() + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(half.ROD[3], -7.0f) << "one transformation, three parameters";
}

// The two read buffers start as their layout says, take what a sound description and grid
// hold, and refuse (cleared) every description or grid whose counts they cannot hold.
TEST(ElementReadBuffers, StartValues)
{
    const PZYarroPointRecord points;
    EXPECT_TRUE(std::all_of(std::begin(points.words), std::end(points.words), [](int w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(points.integrationPoints), std::end(points.integrationPoints),
                            [](int v) { return v == -1; }));
    EXPECT_TRUE(std::all_of(std::begin(points.pointNumbers), std::end(points.pointNumbers), [](int v) { return v == -1; }));
    EXPECT_EQ(points.rotationCount, 0);
    EXPECT_EQ(points.pointCount, 0);
    EXPECT_EQ(sizeof(points.rotations), 1200u);
    const PZYarroCoordinateRecord grid;
    EXPECT_EQ(grid.reference, -1);
    EXPECT_EQ(grid.surfaceFlag, 0);
    EXPECT_EQ(grid.surfaces, 0);
    EXPECT_EQ(std::size(grid.matrix), 729u);
    EXPECT_TRUE(std::all_of(std::begin(grid.matrix), std::end(grid.matrix), [](float v) { return v == 0.0f; }));
}

TEST_F(ElementDescriptions, ReadBuffersTakeSoundRecordsAndRefuseWhatDoesNotFit)
{
    // A sound description: what the routine gives, counted.
    PZYarroPointRecord points;
    ASSERT_TRUE(points.Read(911, 21, kSpalt, 8));
    const Description d = ReadDescription(911, 21, 8);
    EXPECT_EQ(points.Word(PZYarroPointRecord::kNoi), d.NOI);
    EXPECT_EQ(points.pointCount, 8);
    EXPECT_EQ(points.rotationCount, d.NSPTRA);
    EXPECT_EQ(points.Word(PZYarroPointRecord::kIntegrationCount), d.NIGPNO);
    EXPECT_EQ(points.Word(PZYarroPointRecord::kHalfTurnAxis), 1);
    EXPECT_EQ(std::vector<float>(&points.rotations[0][0], &points.rotations[0][0] + 24),
              std::vector<float>(d.ROD.begin(), d.ROD.begin() + 24));
    EXPECT_EQ(points.pointNumbers[8], -1) << "nothing past the grid";

    struct Case
    {
        int element, points;
    };
    // Point counts the buffer cannot take are refused before the routine runs; damaged
    // descriptions after it.
    for (const Case& c : {Case{901, 0}, Case{901, -3}, Case{901, 101}, Case{901, 1 << 30}, Case{903, 64},
                          Case{904, 8}, Case{906, 8}, Case{909, 8}, Case{913, 8}, Case{999, 8}})
    {
        SCOPED_TRACE(c.element);
        SCOPED_TRACE(c.points);
        points.pointCount = 5;
        EXPECT_FALSE(points.Read(c.element, 21, kSpalt, c.points));
        EXPECT_EQ(points.pointCount, 0);
        EXPECT_EQ(points.rotationCount, 0);
        EXPECT_EQ(points.Word(PZYarroPointRecord::kNoi), 0);
        EXPECT_EQ(points.pointNumbers[0], -1);
        EXPECT_NE(points.Word(PZYarroPointRecord::kStatus), 0);
    }

    // A sound grid (the 2 x 2 x 2 hexahedron): the routine's coordinates, pairs and matrix.
    const std::vector<ExtrapolationCase> cases = Cases();
    const size_t hexahedron = 13;
    ASSERT_EQ(cases[hexahedron].type, 21);
    PZYarroCoordinateRecord grid;
    ASSERT_TRUE(grid.Read(CoordinateRef(hexahedron), 21, 3, 8, 2, 2, 2, 8));
    const Matrix m = BuildMatrix(CoordinateRef(hexahedron), 21, 3, 8, 2, 2, 2, 8);
    EXPECT_EQ(grid.reference, CoordinateRef(hexahedron));
    EXPECT_EQ(grid.cornerCount, m.NCNOD);
    EXPECT_EQ(grid.surfaces, m.NOSURF);
    EXPECT_EQ(grid.grid[1][0], m.alpha[1]);
    EXPECT_EQ(grid.grid[1][2], m.gamma[1]);
    EXPECT_EQ(std::vector<float>(grid.matrix, grid.matrix + 64), std::vector<float>(m.TEX.begin(), m.TEX.end()));
    // Grids the buffers cannot hold, and records that are not there.
    struct GridCase
    {
        int reference, noi, noj, nok, points;
    };
    for (const GridCase& c : {GridCase{CoordinateRef(hexahedron), 101, 1, 1, 8}, GridCase{CoordinateRef(hexahedron), 11, 10, 1, 8},
                              GridCase{CoordinateRef(hexahedron), 0, 2, 2, 8}, GridCase{CoordinateRef(hexahedron), 2, 2, 2, 101},
                              GridCase{CoordinateRef(hexahedron), 2, 2, -1, 8}, GridCase{9999, 2, 2, 2, 8}})
    {
        SCOPED_TRACE(c.noi * 1000 + c.points);
        EXPECT_FALSE(grid.Read(c.reference, 21, 3, 8, c.noi, c.noj, c.nok, c.points));
        EXPECT_EQ(grid.reference, -1);
        EXPECT_EQ(grid.cornerCount, 0);
        EXPECT_EQ(grid.matrix[0], 0.0f);
    }
}
