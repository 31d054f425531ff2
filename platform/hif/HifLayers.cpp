#include "platform/hif/HifLayers.h"

#include "platform/hif/HifLibrary.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kRecordCapacity = 4096;
constexpr int kMaxPoints = 50;
constexpr int kMaxComponents = 128;

// A count stored as a float: its nearest integer, or -1 for a value that is no count.
int CountWord(float word)
{
    if (!std::isfinite(word) || word < -0.5f || word > 1.0e8f) return -1;
    return int(std::lround(word));
}

bool IsLayeredType(int type) { return (type >= 24 && type <= 25) || type == 27 || type == 29 || type == 34 || type == 35; }
bool DropsInterfaces(int type) { return type == 27 || type == 29 || type == 34 || type == 35; }
bool IsThreeSurfaceType(int type) { return type == 26 || type == 28; }

// Which of the NV values of a point are transverse shear.
void ShearFlags(const int* codes, int NC, int NV, int ICOMPL, bool* shear)
{
    bool hasThird = false;
    for (int c = 0; c < NC; ++c) hasThird = hasThird || codes[c] == 3;
    const int parts = ICOMPL + 1;
    for (int c = 0; c < NC; ++c)
        for (int k = 0; k < parts; ++k)
            shear[c * parts + k] = (codes[c] == 5 || codes[c] == 6) && !(NV >= 6 && hasThird);
}

float Evaluate(float z1, float x1, float z2, float x2, double z)
{
    float a = 0, b = 0;
    LINEX(&z1, &x1, &z2, &x2, &a, &b);
    return float(double(a) * z + b);
}

// The input of a split: the record's values and a copy of the coordinates (the output
// overwrites the coordinates array).
struct SplitInput
{
    const float* values;
    std::array<float, 3 * kMaxPoints> coord;
    int NIP, NV;
    float Value(int level, int point, int v) const { return values[(size_t(level) * NIP + point) * NV + v]; }
    float Coord(int level, int point, int c) const { return coord[(size_t(level) * NIP + point) * 3 + c]; }
};

struct SplitOutput
{
    float* coord;
    float* values;
    int NIP, NV;
    float* Coord(int surface, int point) const { return coord + (size_t(surface) * NIP + point) * 3; }
    float* Values(int surface, int point) const { return values + (size_t(surface) * NIP + point) * NV; }
};

// One layer's bottom and top surfaces from the line through its first and last point level.
void SplitLayer(const SplitInput& in, const SplitOutput& out, const bool* shear, int first, int last,
                const float* ZLEV, float zb, float zt, bool outerBottom, bool outerTop, int topSurface)
{
    const float z1 = ZLEV[first], z2 = ZLEV[last];
    for (int p = 0; p < in.NIP; ++p)
    {
        float* top = out.Coord(topSurface, p);
        float* bottom = out.Coord(topSurface + 1, p);
        for (int c = 0; c < 3; ++c)
        {
            top[c] = Evaluate(z1, in.Coord(first, p, c), z2, in.Coord(last, p, c), zt);
            bottom[c] = Evaluate(z1, in.Coord(first, p, c), z2, in.Coord(last, p, c), zb);
        }
        float* topValues = out.Values(topSurface, p);
        float* bottomValues = out.Values(topSurface + 1, p);
        for (int v = 0; v < in.NV; ++v)
        {
            const float x1 = in.Value(first, p, v), x2 = in.Value(last, p, v);
            topValues[v] = shear[v] && outerTop ? 0.0f : Evaluate(z1, x1, z2, x2, zt);
            bottomValues[v] = shear[v] && outerBottom ? 0.0f : Evaluate(z1, x1, z2, x2, zb);
        }
    }
}

void SplitLayered(const SplitInput& in, const SplitOutput& out, const bool* shear, int IELTYP, int ICOREF,
                  int NOI, int NOJ, int NOK, int MAXSRF, int* NOSURF, int* NLAY, int* IERR)
{
    int nlay = 0;
    float zbot[kHifMaxLayers], zlev[kMaxPoints];
    int nlev[kHifMaxLayers];
    GIELCO(&ICOREF, &NOI, &NOJ, &NOK, &nlay, zbot, nlev, zlev, IERR);
    // A record the library could not read is a failure passed up; the split's own faults stay.
    if (*IERR > 0) *IERR = -1;
    if (*IERR != 0) return;
    if (nlay < 1)
    {
        *IERR = -2;
        return;
    }
    if (2 * nlay > MAXSRF)
    {
        *IERR = -3;
        return;
    }
    // Surfaces from the top down: layer l (from the bottom) has its top at 2 (nlay - 1 - l).
    float zb[kHifMaxLayers], zt[kHifMaxLayers];
    int first = 0;
    for (int l = 0; l < nlay; ++l)
    {
        const int last = first + nlev[l] - 1;
        const float bottom = zbot[l], top = l + 1 < nlay ? zbot[l + 1] : 1.0f;
        const int topSurface = 2 * (nlay - 1 - l);
        SplitLayer(in, out, shear, first, last, zlev, bottom, top, l == 0, l == nlay - 1, topSurface);
        zb[nlay - 1 - l] = bottom;
        zt[nlay - 1 - l] = top;
        first = last + 1;
    }
    if (DropsInterfaces(IELTYP))
    {
        int NIP = in.NIP, NV = in.NV;
        DELLAY(&nlay, zb, zt, &NIP, out.coord, &NV, out.values);
        // Only interfaces and no layer: nothing to show through the thickness.
        if (nlay < 1)
        {
            *IERR = -2;
            return;
        }
    }
    *NLAY = nlay;
    *NOSURF = 2 * nlay;
}

// Top, middle and bottom (thickness 1, 0, -1) from the line through the first and last level;
// transverse shear is parabolic: 0 at the faces, at the middle the mean of the two levels'
// values over (1 - z z).
void SplitThreeSurfaces(const SplitInput& in, const SplitOutput& out, const bool* shear, int NOK, int* NOSURF)
{
    const int last = NOK - 1;
    constexpr double kAt[3] = {1.0, 0.0, -1.0};
    for (int p = 0; p < in.NIP; ++p)
    {
        const float z1 = in.Coord(0, p, 2), z2 = in.Coord(last, p, 2);
        for (int s = 0; s < 3; ++s)
        {
            float* coord = out.Coord(s, p);
            for (int c = 0; c < 3; ++c) coord[c] = Evaluate(z1, in.Coord(0, p, c), z2, in.Coord(last, p, c), kAt[s]);
        }
        for (int v = 0; v < in.NV; ++v)
        {
            const float x1 = in.Value(0, p, v), x2 = in.Value(last, p, v);
            for (int s = 0; s < 3; ++s) out.Values(s, p)[v] = shear[v] ? 0.0f : Evaluate(z1, x1, z2, x2, kAt[s]);
            if (shear[v])
            {
                const double d1 = 1.0 - double(z1) * z1, d2 = 1.0 - double(z2) * z2;
                const double t1 = std::fabs(d1) < 1.0e-25 ? 0.0 : x1 / d1;
                const double t2 = std::fabs(d2) < 1.0e-25 ? 0.0 : x2 / d2;
                out.Values(1, p)[v] = float((t1 + t2) / 2);
            }
        }
    }
    *NOSURF = 3;
}

}  // namespace

void GIELCO(const int* ICOREF, const int* NOI, const int* NOJ, const int* NOK, int* NLAY, float* ZBOT,
            int* NLEV, float* ZLEV, int* IERR)
{
    *NLAY = 0;
    *IERR = 0;
    if (*NOI < 1 || *NOJ < 1 || *NOK < 1 || *NOI > kMaxPoints || *NOJ > kMaxPoints || *NOK > kMaxPoints)
    {
        *IERR = -2;
        return;
    }
    std::array<float, kRecordCapacity> w{};
    int words = 0, status = 0;
    const int capacity = kRecordCapacity, keyCount = 1;
    GRES73("RDIELCOR", 8, &words, ICOREF, &keyCount, w.data(), &capacity, &status);
    if (status != 0 && status != 7351 && status != 7352)
    {
        *IERR = status;
        return;
    }
    const int coordinates = *NOI + *NOJ + *NOK;
    if (words < 3 + coordinates)
    {
        *IERR = -2;
        return;
    }
    const int pairs = (words - 3 - coordinates) / 2;
    if (pairs > kHifMaxLayers)
    {
        *IERR = -3;
        return;
    }
    // Words count from 1: the gammas are words 4 to 3 + NOK, the pairs follow the alphas.
    for (int k = 0; k < *NOK; ++k) ZLEV[k] = w[size_t(3 + k)];
    int levels = 0;
    for (int l = 0; l < pairs; ++l)
    {
        ZBOT[l] = w[size_t(3 + coordinates + 2 * l)];
        NLEV[l] = CountWord(w[size_t(4 + coordinates + 2 * l)]);
        if (NLEV[l] < 1 || NLEV[l] > *NOK - levels)
        {
            *IERR = -2;
            return;
        }
        levels += NLEV[l];
    }
    *NLAY = pairs;
    if (pairs == 0)
    {
        // A record without layer pairs describes a shell of one layer: all its point levels,
        // from the bottom face up. Without it the element would give no values at all.
        ZBOT[0] = -1.0f;
        NLEV[0] = *NOK;
        *NLAY = 1;
    }
}

void LINEX(const float* Z1, const float* X1, const float* Z2, const float* X2, float* A, float* B)
{
    const double dz = double(*Z2) - *Z1;
    if (dz == 0)
    {
        *A = 0;
        *B = float((double(*X1) + *X2) / 2);
        return;
    }
    const double slope = (double(*X2) - *X1) / dz;
    *A = float(slope);
    *B = float(*X1 - slope * *Z1);
}

void DELLAY(int* NLAY, float* ZB, float* ZT, const int* NIP, float* COORD, const int* NV, float* VAL)
{
    const size_t coordsPerLayer = 2 * size_t(*NIP) * 3, valuesPerLayer = 2 * size_t(*NIP) * size_t(*NV);
    int kept = 0;
    for (int l = 0; l < *NLAY; ++l)
    {
        if (ZB[l] == ZT[l]) continue;
        if (kept != l)
        {
            ZB[kept] = ZB[l];
            ZT[kept] = ZT[l];
            std::memmove(COORD + kept * coordsPerLayer, COORD + l * coordsPerLayer, coordsPerLayer * sizeof(float));
            std::memmove(VAL + kept * valuesPerLayer, VAL + l * valuesPerLayer, valuesPerLayer * sizeof(float));
        }
        ++kept;
    }
    *NLAY = kept;
}

void PELLAY(const int* /*IFIRST*/, const int* /*ILAST*/, int* IERR) { *IERR = 0; }

void DECSTR(const float* VALREC, const int* NOK, const int* NOJ, const int* NOI, const int* NC,
            const int* ICOMPL, const int* IELTYP, const int* ICODES, const int* ICOREF, const int* /*IEL*/,
            const int* NIP, float* COORD, float* VALOUT, int* NOSURF, int* NLAY, const int* MAXSRF, int* IERR)
{
    hesko::hif::HifSplitLayers(VALREC, *NOK, *NOJ, *NOI, *NC, *ICOMPL, *IELTYP, ICODES, *ICOREF, *NIP, COORD,
                               VALOUT, NOSURF, NLAY, *MAXSRF, IERR);
}

namespace hesko::hif {

void HifSplitLayers(const float* VALREC, int NOK, int NOJ, int NOI, int NC, int ICOMPL, int IELTYP,
                    const int* ICODES, int ICOREF, int NIP, float* COORD, float* VALOUT, int* NOSURF,
                    int* NLAY, int MAXSRF, int* IERR)
{
    *IERR = -2;
    if (NOK < 1 || NIP < 1 || NC < 1 || NC > kMaxComponents || (ICOMPL != 0 && ICOMPL != 1)) return;
    if (NOK > kMaxPoints || NIP > kMaxPoints / NOK) return;
    const int NV = NC * (ICOMPL + 1);
    const int count = NOK * NIP * NV;
    if (CountWord(VALREC[0]) < 5 + count) return;
    if (MAXSRF < NOK)
    {
        *IERR = -3;
        return;
    }
    *IERR = 0;
    SplitInput in{VALREC + 5, {}, NIP, NV};
    std::memcpy(in.coord.data(), COORD, size_t(NOK) * NIP * 3 * sizeof(float));
    std::memcpy(VALOUT, in.values, size_t(count) * sizeof(float));
    *NOSURF = NOK;
    bool shear[2 * kMaxComponents];
    ShearFlags(ICODES, NC, NV, ICOMPL, shear);
    const SplitOutput out{COORD, VALOUT, NIP, NV};
    if (IsLayeredType(IELTYP))
        SplitLayered(in, out, shear, IELTYP, ICOREF, NOI, NOJ, NOK, MAXSRF, NOSURF, NLAY, IERR);
    else if (IsThreeSurfaceType(IELTYP))
    {
        if (MAXSRF < 3)
        {
            *IERR = -3;
            return;
        }
        SplitThreeSurfaces(in, out, shear, NOK, NOSURF);
    }
}

}  // namespace hesko::hif
