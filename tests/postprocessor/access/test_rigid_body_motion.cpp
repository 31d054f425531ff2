#include "postprocessor/access/NumericReports.h"
#include "postprocessor/access/RigidBodyMotion.h"
#include "tests/hif/HifFixture.h"

#include <cmath>
#include <random>

using namespace hesko::hif;

namespace {

std::vector<float> Apply(const float* m, const std::vector<float>& x)
{
    std::vector<float> y(3);
    MatrixTimesVector3(m, x.data(), y.data());
    return y;
}

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, double tolerance)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "at " << i;
}

// Rotation of a vector by a rotation vector through a unit quaternion, in double: an
// independent way to the same matrix.
void RotateByQuaternion(const double rv[3], const double x[3], double out[3])
{
    const double angle = std::sqrt(rv[0] * rv[0] + rv[1] * rv[1] + rv[2] * rv[2]);
    double w = 1, q[3] = {0, 0, 0};
    if (angle > 0)
    {
        w = std::cos(angle / 2);
        for (int i = 0; i < 3; ++i) q[i] = std::sin(angle / 2) * rv[i] / angle;
    }
    // out = x + 2w (q x x) + 2 q x (q x x)
    const double c[3] = {q[1] * x[2] - q[2] * x[1], q[2] * x[0] - q[0] * x[2], q[0] * x[1] - q[1] * x[0]};
    const double cc[3] = {q[1] * c[2] - q[2] * c[1], q[2] * c[0] - q[0] * c[2], q[0] * c[1] - q[1] * c[0]};
    for (int i = 0; i < 3; ++i) out[i] = x[i] + 2 * w * c[i] + 2 * cc[i];
}

}  // namespace

TEST_F(HifFixture, RotationVectorToMatrix)
{
    float T[9];
    int error = -1;
    const float quarter[3] = {0, 0, float(M_PI / 2)};
    ROTMAT(quarter, T, &error);
    ASSERT_EQ(error, 0);
    ExpectNear(Apply(T, {1, 0, 0}), {0, 1, 0}, 1e-6);
    const float zero[3] = {0, 0, 0};
    ROTMAT(zero, T, &error);
    EXPECT_EQ(std::vector<float>(T, T + 9), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(MessageLines().empty());
}

TEST_F(HifFixture, TooLargeRotationIsReportedWithTraceback)
{
    float T[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    int error = 0;
    const float tooLarge[3] = {3.1416f, 0, 0};
    ROTMAT(tooLarge, T, &error);
    EXPECT_EQ(error, -12);
    EXPECT_EQ(T[0], 5.0f) << "not written";
    // Through CNVRBM: nothing written, -1, and the traceback after ROTMAT's report.
    const int ICOMPL = 0, NGNOD = 1;
    const float RBM[12] = {0, 0, 0, 0, 0, 3.2f};
    const float XRB[3] = {}, TRB[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, TNC[3] = {1, 2, 3};
    float out[6] = {9, 9, 9, 9, 9, 9};
    CNVRBM(&ICOMPL, &NGNOD, RBM, XRB, TRB, TNC, out, &error);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(out[0], 9.0f);
    const std::vector<std::string> report = {
        "[3] ERROR RETURN FROM SUBROUTINE ROTMAT", "    ERROR FLAG =          -12",
    };
    std::vector<std::string> expected = report;
    expected.insert(expected.end(), report.begin(), report.end());
    expected.push_back("[1] TRACEBACK: CNVRBM");
    EXPECT_EQ(MessageLines(), expected);
}

TEST_F(HifFixture, ErrorReportsByCode)
{
    struct Case { int code; std::vector<std::string> lines; };
    const std::vector<Case> cases = {
        {0, {}},
        {1, {}},
        {-1, {"[1] TRACEBACK: RODRIG"}},
        {-2, {"[3] ERROR RETURN FROM SUBROUTINE RODRIG", "    INVALID INPUT ARGUMENTS"}},
        {-3, {"[3] ERROR RETURN FROM SUBROUTINE RODRIG", "    AN INTERNAL ARRAY IS TOO SMALL"}},
        {-99, {"[3] ERROR RETURN FROM SUBROUTINE RODRIG", "    UNABLE TO ALLOCATE MEMORY"}},
        {5, {"[2] WARNING FROM SUBROUTINE RODRIG", "    ERROR FLAG =            5"}},
        {7351, {"[2] WARNING FROM SUBROUTINE RODRIG", "    RECORD FOUND, MORE RECORDS WITH THE SAME KEYS FOLLOW"}},
    };
    size_t written = 0;
    for (const Case& c : cases)
    {
        ErrorReport("RODRIG", 6, &c.code);
        const std::vector<std::string> lines = MessageLines();
        ASSERT_EQ(lines.size(), written + c.lines.size()) << "code " << c.code;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + long(written), lines.end()), c.lines) << "code " << c.code;
        written = lines.size();
    }
}

TEST_F(HifFixture, NumberedUnits)
{
    int unit = 31;
    UnitOpen(&unit, (Path("listing.lis") + "   ").c_str(), int(Path("listing.lis").size() + 3));
    ASSERT_EQ(unit, 31);
    EXPECT_TRUE(HifWriteLine(31, "line"));
    int status = -1;
    UnitCloseStatus(&unit, &status);
    EXPECT_EQ(status, 0);
    UnitCloseStatus(&unit, &status);
    EXPECT_EQ(status, kHifUnitNotOpen);
    const std::string missing = Path("no/such/folder/x.mnt");
    UnitOpen(&unit, missing.c_str(), int(missing.size()));
    EXPECT_EQ(unit, -1);
}

TEST_F(HifFixture, RodriguesParametersBothWays)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const int toMatrix = 1, toParameters = 0;
    for (int n = 0; n < 20; ++n)
    {
        float q[3] = {value(random), value(random), value(random)};
        float T[9];
        int error = -1;
        RODRIG(&toMatrix, &q[0], &q[1], &q[2], T, &error);
        ASSERT_EQ(error, 0);
        // The same rotation: angle 2 atan |q| about q.
        const double length = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2]);
        const double rv[3] = {2 * std::atan(length) * q[0] / length, 2 * std::atan(length) * q[1] / length,
                              2 * std::atan(length) * q[2] / length};
        const double x[3] = {0.3, -1.2, 0.7};
        double expected[3];
        RotateByQuaternion(rv, x, expected);
        ExpectNear(Apply(T, {0.3f, -1.2f, 0.7f}), {float(expected[0]), float(expected[1]), float(expected[2])}, 1e-5);
        float p[3] = {9, 9, 9};
        RODRIG(&toParameters, &p[0], &p[1], &p[2], T, &error);
        ASSERT_EQ(error, 0);
        ExpectNear({p[0], p[1], p[2]}, {q[0], q[1], q[2]}, 1e-4);
    }
    EXPECT_TRUE(MessageLines().empty());
}

TEST_F(HifFixture, RodriguesHalfTurnQuarterTurnAndInvalidInput)
{
    float T[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
    float q[3] = {5, 5, 5};
    int error = 0;
    const int toParameters = 0, toMatrix = 1, invalid = 2;
    RODRIG(&toParameters, &q[0], &q[1], &q[2], T, &error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(std::vector<float>(q, q + 3), (std::vector<float>{0, 0, 0}));
    float z[3] = {0, 0, 1};
    RODRIG(&toMatrix, &z[0], &z[1], &z[2], T, &error);
    ExpectNear(Apply(T, {1, 0, 0}), {0, 1, 0}, 1e-7);
    // The callers complete a half turn: the identity flipped about the axis returned.
    float v[3] = {1, 2, 3};
    ASSERT_TRUE(RotateByRotationVector(0, 0, 0, 1, v));
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, -2, -3}));
    EXPECT_FALSE(RotateByRotationVector(0, 0, 1, 0, nullptr));
    RODRIG(&invalid, &q[0], &q[1], &q[2], T, &error);
    EXPECT_EQ(error, -2);
    const std::vector<std::string> lines = MessageLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "    INVALID INPUT ARGUMENTS");
    EXPECT_EQ(lines[2], "[-1]      T      =");
}

TEST_F(HifFixture, NodeTranslationsOfRealAndComplexMotion)
{
    // Body axes: a rotation about an oblique axis; reference point and nodes anywhere.
    const double axes[3] = {0.2, -0.4, 0.3};
    float TRB[9];
    const float axesF[3] = {0.2f, -0.4f, 0.3f};
    int error = -1;
    ROTMAT(axesF, TRB, &error);
    ASSERT_EQ(error, 0);
    const float XRB[3] = {1.0f, -2.0f, 0.5f};
    const float TNC[9] = {0, 0, 0, 3, 1, -2, -1.5f, 4, 2};
    // Complex: column j holds (real, imaginary) of component j.
    const float RBM[12] = {0.1f, -0.2f, 0.3f, 0.05f, -0.4f, 0.0f, 0.02f, 0.1f, -0.05f, 0.3f, 0.2f, -0.25f};
    for (int ICOMPL : {0, 1})
    {
        const int NP = ICOMPL + 1, NGNOD = 3;
        std::vector<float> out(size_t(6 * NP * NGNOD), 77.0f);
        CNVRBM(&ICOMPL, &NGNOD, RBM, XRB, TRB, TNC, out.data(), &error);
        ASSERT_EQ(error, 0);
        for (int k = 0; k < NP; ++k)
        {
            double t[3], r[3], Tt[3], Tr[3];
            for (int j = 0; j < 3; ++j)
            {
                t[j] = RBM[j * NP + k];
                r[j] = RBM[(j + 3) * NP + k];
            }
            RotateByQuaternion(axes, t, Tt);
            RotateByQuaternion(axes, r, Tr);
            for (int i = 0; i < NGNOD; ++i)
            {
                const double d[3] = {TNC[3 * i] - double(XRB[0]), TNC[3 * i + 1] - double(XRB[1]),
                                     TNC[3 * i + 2] - double(XRB[2])};
                double Rd[3];
                RotateByQuaternion(Tr, d, Rd);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(out[size_t(i * 6 * NP + c * NP + k)], Rd[c] - d[c] + Tt[c], 2e-6)
                        << "node " << i << " part " << k << " component " << c;
                for (int c = 3; c < 6; ++c) EXPECT_EQ(out[size_t(i * 6 * NP + c * NP + k)], 77.0f);
            }
        }
    }
    const int badFlag = 2, NGNOD = 1;
    float out[12];
    CNVRBM(&badFlag, &NGNOD, RBM, XRB, TRB, TNC, out, &error);
    EXPECT_EQ(error, -2);
}

TEST_F(HifFixture, MotionRecordsAreReadWhenTheyHoldTheirWords)
{
    // WBODY: reference point (1, 0, 0) in body axes turned a quarter about Z, origin (10, 20, 30).
    std::vector<float> body(31, 0.0f);
    body[12] = 1;  // words 14..16, counted from word 2
    const float matrix[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    for (int i = 0; i < 16; ++i) body[size_t(15 + i)] = matrix[i];
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(1, "WBODY", {1}, body);
    w.Add(1, "W1MOTION", {1, 3}, {0, 0, 1, 1, -1, 2, -2, 3, -3, 0, 0, 0, 0, 0, 0, 0, 0});
    w.Add(1, "W1MOTION", {1, 4}, {0, 0, 2, 1, 2, 3, 4, 5, 6});
    w.Add(1, "W1MOTION", {1, 5}, {0, 0, 1, 1, 2});
    w.Add(1, "W1MOTION", {1, 7}, {0, 0, 0, 1, 2, 3, 0, 0, 0});
    ASSERT_EQ(Open73(1, Write(w, "scratch.HIN"), "READ"), "RESULTS");
    ASSERT_EQ(Select(1), 0);

    float XRB[3], TRB[12], TRBM[12];
    int error = -1, recordComplex = -1;
    const int complexCase = 3;
    REARBM(&complexCase, XRB, TRB, TRBM, &recordComplex, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(recordComplex, 1);
    EXPECT_EQ(std::vector<float>(XRB, XRB + 3), (std::vector<float>{10, 21, 30}));
    EXPECT_EQ(std::vector<float>(TRB + 9, TRB + 12), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(std::vector<float>(TRBM, TRBM + 6), (std::vector<float>{1, -1, 2, -2, 3, -3}));

    const int badFlag = 4, shortRecord = 5, missing = 6;
    REARBM(&badFlag, XRB, TRB, TRBM, &recordComplex, &error);
    EXPECT_EQ(error, -12);
    REARBM(&shortRecord, XRB, TRB, TRBM, &recordComplex, &error);
    EXPECT_EQ(error, -1);
    REARBM(&missing, XRB, TRB, TRBM, &recordComplex, &error);
    EXPECT_EQ(error, -1);
    const std::vector<std::string> expected = {
        "[-1] INVALID COMPLEX FLAG, IRES =     4  ICOMPL =     2",
        "[1] TRACEBACK: REARBM",
        "[-1] RECORD W1MOTION HOLDS     6 WORDS,    16 NEEDED",
        "[1] TRACEBACK: REARBM",
        "[2] WARNING FROM SUBROUTINE GRES73",
        "    RECORD NOT FOUND",
        "[1] TRACEBACK: REARBM",
    };
    EXPECT_EQ(MessageLines(), expected);

    // The access's entry point: the reference point (10, 21, 30) itself moves by T t alone.
    const float node[3] = {10, 21, 30};
    float out[12];
    int status = -1;
    ASSERT_TRUE(RigidBodyMotionToNodes(3, true, 1, node, out, &status));
    ExpectNear({out[0], out[2], out[4]}, {-2, 1, 3}, 1e-6);

    // The case's complex flag must be the record's, both ways: case 3 is complex, case 7 real.
    EXPECT_FALSE(RigidBodyMotionToNodes(3, false, 1, node, out, &status));
    EXPECT_EQ(status, -12);
    EXPECT_FALSE(RigidBodyMotionToNodes(7, true, 1, node, out, &status));
    EXPECT_EQ(status, -12);
    ASSERT_TRUE(RigidBodyMotionToNodes(7, false, 1, node, out, &status));
    EXPECT_EQ(status, 0);
    ExpectNear({out[0], out[1], out[2]}, {-2, 1, 3}, 1e-6);
    const std::vector<std::string> mismatches = {
        "[-1] COMPLEX FLAG OF CASE     3 IS     0, OF ITS MOTION RECORD     1",
        "[1] TRACEBACK: REARBM",
        "[-1] COMPLEX FLAG OF CASE     7 IS     1, OF ITS MOTION RECORD     0",
        "[1] TRACEBACK: REARBM",
    };
    const std::vector<std::string> lines = MessageLines();
    ASSERT_GE(lines.size(), mismatches.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - std::ptrdiff_t(mismatches.size()), lines.end()), mismatches);
}
