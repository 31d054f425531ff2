#include "tests/postprocessor/access/ElementRecords.h"
#include "postprocessor/access/ElementResultPoints.h"
#include "tests/hif/HifFixture.h"
#include "platform/hif/HifLayers.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace hesko::hif;

namespace {

// A layer: its bottom, the thickness coordinates of its point levels, and the line its values
// follow (value = a + b z + 0.25 point + component).
struct Layer
{
    float bottom;
    std::vector<float> levels;
    double a, b;
};

// Three layers from the bottom; the middle one an interface of no thickness with one level.
const std::vector<Layer> kStack = {
    {-1.0f, {-0.9f, -0.5f}, 1.0, 2.0},
    {-0.2f, {-0.2f}, 5.0, 0.0},
    {-0.2f, {0.1f, 0.6f, 0.9f}, -3.0, 4.0},
};

constexpr int kNIP = 2;
constexpr int kMaxSurfaces = 80;
constexpr int kStackRef = 1, kTooManyRef = 3, kNoPairsRef = 4;

double Line(const Layer& layer, double z, int point, int value)
{
    return layer.a + layer.b * z + 0.25 * point + value;
}

// Two point levels through the thickness, as a shell of one layer stores them.
PointGrid OneLayerGrid() { return PointGrid{{-0.5f, 0.5f}, {0.0f}, {-0.57735f, 0.57735f}, {}}; }

PointGrid StackGrid()
{
    PointGrid g{{-0.5f, 0.5f}, {0.0f}, {}, {}};
    for (const Layer& layer : kStack) g.gamma.insert(g.gamma.end(), layer.levels.begin(), layer.levels.end());
    return g;
}

struct SplitRun
{
    std::vector<float> record, coord, values;
    int NOSURF = -9, NLAY = 0, IERR = -9;
};

// The record (values from word 6) and coordinates of NOK levels x kNIP points x NV values.
SplitRun Prepare(const std::vector<float>& levels, int NV, const std::function<double(int, int, int)>& value)
{
    SplitRun run;
    const int NOK = int(levels.size());
    run.record = {float(5 + NOK * kNIP * NV), 0, 0, 0, 0};
    run.coord.assign(size_t(kMaxSurfaces * kNIP * 3), 0);
    run.values.assign(size_t(kMaxSurfaces * kNIP * NV), -77);
    for (int k = 0; k < NOK; ++k)
        for (int p = 0; p < kNIP; ++p)
        {
            for (int v = 0; v < NV; ++v) run.record.push_back(float(value(k, p, v)));
            const float point[3] = {p == 0 ? -0.5f : 0.5f, 0.0f, levels[size_t(k)]};
            std::copy(point, point + 3, run.coord.begin() + (k * kNIP + p) * 3);
        }
    return run;
}

using SplitFunction = void (*)(const float*, const int*, const int*, const int*, const int*, const int*, const int*,
                               const int*, const int*, const int*, const int*, float*, float*, int*, int*, const int*,
                               int*);

void RunSplit(SplitFunction split, SplitRun& run, int NOK, int type, const std::vector<int>& codes, int ICOMPL, int ICOREF)
{
    const int NOJ = 1, NOI = 2, NC = int(codes.size()), IEL = 1, NIP = kNIP, MAXSRF = kMaxSurfaces;
    split(run.record.data(), &NOK, &NOJ, &NOI, &NC, &ICOMPL, &type, codes.data(), &ICOREF, &IEL, &NIP,
          run.coord.data(), run.values.data(), &run.NOSURF, &run.NLAY, &MAXSRF, &run.IERR);
}

class LayeredSplitTest : public HifFixture
{
protected:
    void SetUp() override
    {
        HifFixture::SetUp();
        HifWriter w(HifContent::Results, HifFormat::Database);
        std::vector<std::pair<float, int>> layers;
        for (const Layer& layer : kStack) layers.push_back({layer.bottom, int(layer.levels.size())});
        w.Add(1, "RDIELCOR", {kStackRef}, CoordinateWords(StackGrid(), 0, layers));
        const PointGrid many{{0}, {0}, std::vector<float>(41, 0.0f), {}};
        w.Add(1, "RDIELCOR", {kTooManyRef}, CoordinateWords(many, 0, std::vector<std::pair<float, int>>(41, {0.0f, 1})));
        w.Add(1, "RDIELCOR", {kNoPairsRef}, CoordinateWords(OneLayerGrid(), 0, {}));
        ASSERT_EQ(Open73(1, Write(w, "layers.HIN"), "READ"), "RESULTS");
        ASSERT_EQ(Select(1), 0);
    }

    // Layer and level of each of the stack's levels.
    static std::pair<int, int> LayerOfLevel(int level)
    {
        int layer = 0;
        while (level >= int(kStack[size_t(layer)].levels.size())) level -= int(kStack[size_t(layer++)].levels.size());
        return {layer, level};
    }
    static SplitRun StackRun(int NV)
    {
        const PointGrid g = StackGrid();
        return Prepare(g.gamma, NV, [&](int k, int p, int v) {
            return Line(kStack[size_t(LayerOfLevel(k).first)], g.gamma[size_t(k)], p, v);
        });
    }
};

}  // namespace

TEST_F(LayeredSplitTest, LayerBottomsAndTopsFromTheTopDown)
{
    const int NOK = int(StackGrid().gamma.size());
    struct Case { int type; std::vector<int> codes; int ICOMPL; bool shear; };
    const Case cases[] = {
        {24, {1, 4, 5}, 0, true}, {25, {1, 4, 5}, 1, true}, {27, {1, 4, 5}, 0, true}, {29, {2, 6, 1}, 1, true},
        {34, {1, 4, 5}, 0, true}, {35, {1, 2, 3, 4, 5, 6}, 0, false}, {24, {1, 2, 3, 4, 5, 6}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const int NV = int(c.codes.size()) * (c.ICOMPL + 1);
        SplitRun run = StackRun(NV);
        RunSplit(LayeredSplit, run, NOK, c.type, c.codes, c.ICOMPL, kStackRef);
        ASSERT_EQ(run.IERR, 0);
        // The interface of no thickness stays a layer of 24 and 25 only.
        const bool dropped = c.type != 24 && c.type != 25;
        std::vector<int> layers = dropped ? std::vector<int>{2, 0} : std::vector<int>{2, 1, 0};
        ASSERT_EQ(run.NLAY, int(layers.size()));
        ASSERT_EQ(run.NOSURF, 2 * run.NLAY);
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const int l = layers[i];
            const double bottom = kStack[size_t(l)].bottom;
            const double top = l + 1 < int(kStack.size()) ? kStack[size_t(l + 1)].bottom : 1.0;
            for (int side = 0; side < 2; ++side)
            {
                const int surface = int(2 * i) + side;
                const double z = side == 0 ? top : bottom;
                const bool outer = (side == 0 && l == 2) || (side == 1 && l == 0);
                for (int p = 0; p < kNIP; ++p)
                {
                    const float* coord = &run.coord[size_t((surface * kNIP + p) * 3)];
                    EXPECT_NEAR(coord[2], z, 1e-6) << "surface " << surface;
                    EXPECT_EQ(coord[0], p == 0 ? -0.5f : 0.5f);
                    for (int v = 0; v < NV; ++v)
                    {
                        const int code = c.codes[size_t(v / (c.ICOMPL + 1))];
                        const bool shear = c.shear && (code == 5 || code == 6);
                        const double expected = shear && outer ? 0.0 : Line(kStack[size_t(l)], z, p, v);
                        EXPECT_NEAR(run.values[size_t((surface * kNIP + p) * NV + v)], expected, 1e-5)
                            << "surface " << surface << " point " << p << " value " << v;
                    }
                }
            }
        }
    }
}

// A point-coordinate record without layer pairs is a shell of one layer: its values at the
// bottom and top faces follow the line through its two point levels, for the library's entry
// point and the postprocessor's own split alike.
TEST_F(LayeredSplitTest, RecordWithoutLayerPairsIsOneLayer)
{
    const int NOI = 2, NOJ = 1, NOK = 2;
    int NLAY = 0, NLEV[kHifMaxLayers] = {}, IERR = -9;
    float ZBOT[kHifMaxLayers] = {}, ZLEV[2] = {};
    GIELCO(&kNoPairsRef, &NOI, &NOJ, &NOK, &NLAY, ZBOT, NLEV, ZLEV, &IERR);
    ASSERT_EQ(IERR, 0);
    ASSERT_EQ(NLAY, 1);
    EXPECT_EQ(ZBOT[0], -1.0f);
    EXPECT_EQ(NLEV[0], 2);

    const Layer layer{-1.0f, OneLayerGrid().gamma, 2.0, 3.0};
    const SplitFunction splits[] = {LayeredSplit, DECSTR};
    for (const SplitFunction split : splits)
    {
        SplitRun run =
            Prepare(layer.levels, 1, [&](int k, int p, int v) { return Line(layer, layer.levels[size_t(k)], p, v); });
        RunSplit(split, run, NOK, 24, {1}, 0, kNoPairsRef);
        ASSERT_EQ(run.IERR, 0);
        ASSERT_EQ(run.NOSURF, 2);
        for (int surface = 0; surface < 2; ++surface)
            for (int p = 0; p < kNIP; ++p)
            {
                const double z = surface == 0 ? 1.0 : -1.0;   // from the top down
                EXPECT_NEAR(run.coord[size_t((surface * kNIP + p) * 3 + 2)], z, 1e-6);
                EXPECT_NEAR(run.values[size_t(surface * kNIP + p)], Line(layer, z, p, 0), 1e-4)
                    << "surface " << surface << " point " << p;
            }
    }
}

TEST_F(LayeredSplitTest, LibraryDecompositionIsTheSameComputation)
{
    const int NOK = int(StackGrid().gamma.size());
    for (int type : {24, 27, 26, 5})
    {
        SplitRun own = StackRun(3), library = StackRun(3);
        RunSplit(LayeredSplit, own, NOK, type, {1, 4, 5}, 0, kStackRef);
        RunSplit(DECSTR, library, NOK, type, {1, 4, 5}, 0, kStackRef);
        ASSERT_EQ(own.IERR, 0);
        EXPECT_EQ(std::vector<int>({own.IERR, own.NOSURF, own.NLAY}), std::vector<int>({library.IERR, library.NOSURF, library.NLAY}));
        EXPECT_EQ(own.values, library.values) << type;
        EXPECT_EQ(own.coord, library.coord) << type;
    }
    int first = -1, last = -1, status = -9;
    PELLAY(&first, &last, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(LayeredSplitTest, ThreeSurfacesOfSingleLayerShellsAndCopiesOfOthers)
{
    // Two levels at the 2-point Gauss lines; values linear, shear parabolic (0 at the faces).
    const std::vector<float> levels = {-0.57735f, 0.57735f};
    auto value = [&](int k, int p, int v) {
        const double z = levels[size_t(k)];
        return v == 1 ? (3.0 + p) * (1 - z * z) : 2.0 - 1.5 * z + p + v;
    };
    for (int type : {26, 28})
    {
        SplitRun run = Prepare(levels, 2, value);
        RunSplit(LayeredSplit, run, 2, type, {1, 5}, 0, 0);
        ASSERT_EQ(run.IERR, 0);
        ASSERT_EQ(run.NOSURF, 3);
        const double at[3] = {1, 0, -1};
        for (int s = 0; s < 3; ++s)
            for (int p = 0; p < kNIP; ++p)
            {
                EXPECT_NEAR(run.coord[size_t((s * kNIP + p) * 3 + 2)], at[s], 1e-6);
                EXPECT_NEAR(run.values[size_t((s * kNIP + p) * 2)], 2.0 - 1.5 * at[s] + p, 1e-5);
                EXPECT_NEAR(run.values[size_t((s * kNIP + p) * 2 + 1)], s == 1 ? 3.0 + p : 0.0, 1e-5);
            }
    }
    SplitRun copy = Prepare(levels, 2, value);
    const std::vector<float> coordinates = copy.coord;
    RunSplit(LayeredSplit, copy, 2, 5, {1, 5}, 0, 0);
    ASSERT_EQ(copy.IERR, 0);
    EXPECT_EQ(copy.NOSURF, 2);
    EXPECT_EQ(std::vector<float>(copy.values.begin(), copy.values.begin() + 8),
              std::vector<float>(copy.record.begin() + 5, copy.record.end()));
    EXPECT_EQ(copy.coord, coordinates);
}

TEST_F(LayeredSplitTest, FaultsOfTheRecordsAndTheArguments)
{
    const int NOK = int(StackGrid().gamma.size());
    // 41 layers: more than an element holds.
    SplitRun many = Prepare(std::vector<float>(41, 0.0f), 1, [](int, int, int) { return 1.0; });
    const int one = 1, fortyOne = 41, type = 27, nc = 1, real = 0, iel = 1, nip = 1, maxsrf = kMaxSurfaces;
    const int codes[1] = {1};
    const int ref = kTooManyRef;
    DECSTR(many.record.data(), &fortyOne, &one, &one, &nc, &real, &type, codes, &ref, &iel, &nip, many.coord.data(),
           many.values.data(), &many.NOSURF, &many.NLAY, &maxsrf, &many.IERR);
    EXPECT_EQ(many.IERR, -3);

    // A record shorter than its values; a layer description that is missing; outputs too small.
    SplitRun shortRecord = StackRun(3);
    shortRecord.record[0] = 20;
    RunSplit(LayeredSplit, shortRecord, NOK, 27, {1, 4, 5}, 0, kStackRef);
    EXPECT_EQ(shortRecord.IERR, -2);
    SplitRun missing = StackRun(3);
    RunSplit(LayeredSplit, missing, NOK, 27, {1, 4, 5}, 0, 77);
    EXPECT_EQ(missing.IERR, -1);
    SplitRun small = StackRun(3);
    const int NOJ = 1, NOI = 2, NC = 3, ICOMPL = 0, IELTYP = 24, ICOREF = kStackRef, IEL = 1, NIP = kNIP, MAXSRF = 6 - 1;
    const int threeCodes[3] = {1, 4, 5};
    LayeredSplit(small.record.data(), &NOK, &NOJ, &NOI, &NC, &ICOMPL, &IELTYP, threeCodes, &ICOREF, &IEL, &NIP,
                 small.coord.data(), small.values.data(), &small.NOSURF, &small.NLAY, &MAXSRF, &small.IERR);
    EXPECT_EQ(small.IERR, -3);
    EXPECT_EQ(small.values[size_t(MAXSRF * kNIP * 3)], -77.0f) << "nothing written past the outputs";

    const std::vector<std::string> lines = MessageLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[3] ERROR RETURN FROM SUBROUTINE DECSTR"), lines.end());
}

TEST(LayerRoutines, LinesAndInterfaces)
{
    float a = 0, b = 0;
    const float z1 = -0.5f, x1 = 1.0f, z2 = 0.5f, x2 = 3.0f;
    LINEX(&z1, &x1, &z2, &x2, &a, &b);
    EXPECT_FLOAT_EQ(a, 2.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    LINEX(&z1, &x1, &z1, &x2, &a, &b);
    EXPECT_EQ(a, 0.0f) << "one level: the mean, no slope";
    EXPECT_EQ(b, 2.0f);

    // Three layers of one point and one value; the middle one has no thickness.
    int nlay = 3;
    float zb[3] = {0.5f, 0.0f, -1.0f}, zt[3] = {1.0f, 0.0f, 0.0f};
    const int nip = 1, nv = 1;
    float coord[18], values[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 18; ++i) coord[i] = float(i);
    DELLAY(&nlay, zb, zt, &nip, coord, &nv, values);
    ASSERT_EQ(nlay, 2);
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{1, 2, 5, 6}));
    EXPECT_EQ(std::vector<float>(coord + 6, coord + 12), (std::vector<float>{12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(zb[1], -1.0f);
}
