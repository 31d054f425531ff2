#include "postprocessor/access/RigidBodyMotion.h"

#include "postprocessor/access/NumericReports.h"
#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifMessages.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRecordCapacity = 4096;

// Column-major 1-based element (i, j) of a matrix with `rows` rows.
inline int At(int i, int j, int rows = 3) { return (j - 1) * rows + (i - 1); }

void Report(const char* routine, int code) { ErrorReport(routine, int(std::strlen(routine)), &code); }

void Message(const char* text) { MSGPUT(text, int(std::strlen(text))); }

void Issue(int kind) { MSGUSE(&kind); }

}  // namespace

void MatrixProduct3(const float* A, const float* B, float* C)
{
    float result[9];
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
        {
            double sum = 0;
            for (int k = 1; k <= 3; ++k) sum += double(A[At(i, k)]) * B[At(k, j)];
            result[At(i, j)] = float(sum);
        }
    std::memcpy(C, result, sizeof result);
}

void MatrixTimesVector3(const float* A, const float* x, float* y)
{
    float result[3];
    for (int i = 1; i <= 3; ++i)
        result[i - 1] = float(double(A[At(i, 1)]) * x[0] + double(A[At(i, 2)]) * x[1] + double(A[At(i, 3)]) * x[2]);
    std::memcpy(y, result, sizeof result);
}

void TransposedMatrixTimesVector3(const float* A, const float* x, float* y)
{
    float result[3];
    for (int i = 1; i <= 3; ++i)
        result[i - 1] = float(double(A[At(1, i)]) * x[0] + double(A[At(2, i)]) * x[1] + double(A[At(3, i)]) * x[2]);
    std::memcpy(y, result, sizeof result);
}

void AxisFlip(const int* n, float* A)
{
    if (*n <= 0) return;
    for (int i = 1; i <= 3; ++i)
        if (i != *n)
            for (int j = 1; j <= 3; ++j) A[At(i, j)] = -A[At(i, j)];
}

void ROTMAT(const float* AROT, float* TROT, int* IERR)
{
    *IERR = 0;
    const float a = float(std::sqrt(double(AROT[0]) * AROT[0] + double(AROT[1]) * AROT[1] + double(AROT[2]) * AROT[2]));
    if (a < 1.0e-16f)
    {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) TROT[At(i, j)] = i == j ? 1.0f : 0.0f;
        return;
    }
    if (!(a < 3.1416f))
    {
        *IERR = -12;
        Report("ROTMAT", -12);
        return;
    }
    const double n[3] = {AROT[0] / double(a), AROT[1] / double(a), AROT[2] / double(a)};
    const double c = std::cos(double(a)), s = std::sin(double(a)), v = 1.0 - c;
    for (int i = 1; i <= 3; ++i) TROT[At(i, i)] = float(c + v * n[i - 1] * n[i - 1]);
    TROT[At(1, 2)] = float(v * n[0] * n[1] - s * n[2]);
    TROT[At(2, 1)] = float(v * n[0] * n[1] + s * n[2]);
    TROT[At(1, 3)] = float(v * n[0] * n[2] + s * n[1]);
    TROT[At(3, 1)] = float(v * n[0] * n[2] - s * n[1]);
    TROT[At(2, 3)] = float(v * n[1] * n[2] - s * n[0]);
    TROT[At(3, 2)] = float(v * n[1] * n[2] + s * n[0]);
}

void RODRIG(const int* IOP, float* Q1, float* Q2, float* Q3, float* T, int* IERR)
{
    constexpr float e = 1.0e-6f;
    *IERR = 0;
    if (*IOP == 1)
    {
        float* q[3] = {Q1, Q2, Q3};
        for (float* p : q)
            if (-e < *p && *p < e) *p = 0;
        const double q1 = *Q1, q2 = *Q2, q3 = *Q3;
        const double t = q1 * q1 + q2 * q2 + q3 * q3;
        const double u = 1.0 / (1.0 + t);
        for (int i = 1; i <= 3; ++i) T[At(i, i)] = float(u * (2.0 * *q[i - 1] * *q[i - 1] + 1.0 - t));
        T[At(1, 2)] = float(2 * u * (q1 * q2 - q3));
        T[At(2, 1)] = float(2 * u * (q1 * q2 + q3));
        T[At(1, 3)] = float(2 * u * (q1 * q3 + q2));
        T[At(3, 1)] = float(2 * u * (q1 * q3 - q2));
        T[At(2, 3)] = float(2 * u * (q2 * q3 - q1));
        T[At(3, 2)] = float(2 * u * (q2 * q3 + q1));
        return;
    }
    if (*IOP == 0)
    {
        *Q1 = *Q2 = *Q3 = 0;
        const float f = float(1.0 + double(T[At(1, 1)]) + T[At(2, 2)] + T[At(3, 3)]);
        if (f > e)
        {
            *Q1 = (T[At(3, 2)] - T[At(2, 3)]) / f;
            *Q2 = (T[At(1, 3)] - T[At(3, 1)]) / f;
            *Q3 = (T[At(2, 1)] - T[At(1, 2)]) / f;
            return;
        }
        if (f >= -e)
        {
            for (int i = 1; i <= 3; ++i)
                if (T[At(i, i)] > e)
                {
                    *IERR = i;
                    return;
                }
            for (int i = 1; i <= 3; ++i)
                if (!(T[At(i, i)] < -e))
                {
                    *IERR = i;
                    return;
                }
        }
    }
    *IERR = -2;
    Report("RODRIG", -2);
    Message("     T      = ");
    for (int i = 1; i <= 3; ++i)
    {
        char row[64];
        std::snprintf(row, sizeof row, "%15.6E%15.6E%15.6E", double(T[At(i, 1)]), double(T[At(i, 2)]),
                      double(T[At(i, 3)]));
        Message(row);
    }
    Issue(-1);
}

void REARBM(const int* IRES, float* XRB, float* TRB, float* TRBM, int* ICOMPL, int* IERR)
{
    *IERR = 0;
    std::array<float, kRecordCapacity> w{};
    int words = 0;
    const int bodyKey = 1;
    if (!ReadRoutineRecord("WBODY   ", &bodyKey, 1, w.data(), kRecordCapacity, &words, "REARBM", IERR)) return;
    if (!RecordHolds("WBODY   ", words, 31, "REARBM", IERR)) return;
    // Words are counted from 1: word n is w[n - 1].
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 3; ++i) TRB[At(i, j)] = w[size_t(16 + (j - 1) * 4 + i - 1)];
    for (int i = 1; i <= 3; ++i)
        XRB[i - 1] = float(double(TRB[At(i, 1)]) * w[13] + double(TRB[At(i, 2)]) * w[14] +
                           double(TRB[At(i, 3)]) * w[15] + TRB[At(i, 4)]);
    const int motionKeys[2] = {1, *IRES};
    if (!ReadRoutineRecord("W1MOTION", motionKeys, 2, w.data(), kRecordCapacity, &words, "REARBM", IERR)) return;
    if (!RecordHolds("W1MOTION", words, 4, "REARBM", IERR)) return;
    *ICOMPL = RoundWord(w[3]);
    if (*ICOMPL != 0 && *ICOMPL != 1)
    {
        *IERR = -12;
        Message("INVALID COMPLEX FLAG, IRES = $$$$$  ICOMPL = $$$$$");
        MSGINT(IRES);
        MSGINT(ICOMPL);
        Issue(-1);
        Report("REARBM", -1);
        return;
    }
    const int count = 6 * (*ICOMPL + 1);
    if (!RecordHolds("W1MOTION", words, 4 + count, "REARBM", IERR)) return;
    for (int i = 0; i < count; ++i) TRBM[i] = w[size_t(4 + i)];
    for (int i = count; i < 12; ++i) TRBM[i] = 0;
}

void CNVRBM(const int* ICOMPL, const int* NGNOD, const float* RBM, const float* XRB, const float* TRB,
            const float* TNC, float* OUT, int* IERR)
{
    *IERR = 0;
    if ((*ICOMPL != 0 && *ICOMPL != 1) || *NGNOD < 0)
    {
        *IERR = -2;
        Report("CNVRBM", -2);
        return;
    }
    const int NP = *ICOMPL + 1;
    float R[2][9];
    double T0[2][3];
    for (int k = 1; k <= NP; ++k)
    {
        // RBM is NP x 6: component j of part k at (j - 1) NP + (k - 1).
        float t[3], r[3], v[3];
        for (int j = 1; j <= 3; ++j)
        {
            t[j - 1] = RBM[At(k, j, NP)];
            r[j - 1] = RBM[At(k, j + 3, NP)];
        }
        for (int i = 1; i <= 3; ++i)
        {
            T0[k - 1][i - 1] = double(TRB[At(i, 1)]) * t[0] + double(TRB[At(i, 2)]) * t[1] + double(TRB[At(i, 3)]) * t[2];
            v[i - 1] = float(double(TRB[At(i, 1)]) * r[0] + double(TRB[At(i, 2)]) * r[1] + double(TRB[At(i, 3)]) * r[2]);
        }
        int error = 0;
        ROTMAT(v, R[k - 1], &error);
        if (error != 0)
        {
            *IERR = -1;
            Report("CNVRBM", -1);
            return;
        }
    }
    for (int i = 1; i <= *NGNOD; ++i)
    {
        const double d[3] = {double(TNC[At(1, i)]) - XRB[0], double(TNC[At(2, i)]) - XRB[1],
                             double(TNC[At(3, i)]) - XRB[2]};
        float* block = OUT + size_t(i - 1) * 6 * size_t(NP);
        for (int k = 1; k <= NP; ++k)
        {
            const float* Rk = R[k - 1];
            for (int c = 1; c <= 3; ++c)
            {
                const double w = double(Rk[At(c, 1)]) * d[0] + double(Rk[At(c, 2)]) * d[1] + double(Rk[At(c, 3)]) * d[2];
                block[(c - 1) * NP + (k - 1)] = float(w + T0[k - 1][c - 1] - d[c - 1]);
            }
        }
    }
}

bool RigidBodyMotionToNodes(int scratchCase, bool complex, int nodeCount, const float* coordinates,
                            float* output, int* status)
{
    float XRB[3], TRB[12], TRBM[12];
    int error = 0, recordComplex = 0;
    REARBM(&scratchCase, XRB, TRB, TRBM, &recordComplex, &error);
    if (status) *status = error;
    if (error != 0) return false;
    int ICOMPL = complex ? 1 : 0;
    if (recordComplex != ICOMPL)
    {
        Message("COMPLEX FLAG OF CASE $$$$$ IS $$$$$, OF ITS MOTION RECORD $$$$$");
        MSGINT(&scratchCase);
        MSGINT(&ICOMPL);
        MSGINT(&recordComplex);
        Issue(-1);
        Report("REARBM", -1);
        if (status) *status = -12;
        return false;
    }
    CNVRBM(&ICOMPL, &nodeCount, TRBM, XRB, TRB, coordinates, output, &error);
    if (status) *status = error;
    return error >= 0;
}

bool RotateByRotationVector(float x, float y, float z, int halfTurnAxis, float* vector)
{
    if (!vector) return false;
    float T[9];
    int error = 0;
    const int IOP = 1;
    RODRIG(&IOP, &x, &y, &z, T, &error);
    if (error != 0) return false;
    if (halfTurnAxis > 0) AxisFlip(&halfTurnAxis, T);
    MatrixTimesVector3(T, vector, vector);
    return true;
}
