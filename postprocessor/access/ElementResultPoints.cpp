#include "postprocessor/access/ElementResultPoints.h"

#include "postprocessor/access/NumericReports.h"
#include "postprocessor/access/RigidBodyMotion.h"
#include "platform/hif/HifExtrapolation.h"
#include "platform/hif/HifLayers.h"
#include "platform/hif/HifMessages.h"

#include <array>
#include <cstdint>
#include <cstring>

extern "C" void scopy_(const int* n, const float* x, const int* incx, float* y, const int* incy);

namespace {

constexpr int kRecordCapacity = 4096;
constexpr int kMaxPairs = kHifMaxLayers;

// Column-major 1-based element (i, j) of a matrix with `rows` rows.
inline int At(int i, int j, int rows) { return (j - 1) * rows + (i - 1); }

void Report(const char* routine, int code) { ErrorReport(routine, int(std::strlen(routine)), &code); }

void Put(const char* text) { MSGPUT(text, int(std::strlen(text))); }

// The first line of every message about a damaged description, with the element number.
void PutErroneous(const int* IEL)
{
    Put("ERRONEOUS RDPOINTS RECORD FOR ELEMENT $$$$$$");
    MSGINT(IEL);
}

// ---- GETRPD ----

struct PointHeader
{
    int type, points, IJKDIM;
};

// Steps 2 to 5 of the description: the header words and the checks on them. IERR set on a fault.
void ReadHeader(const float* w, int words, const int* IEL, const int* IELTYP, const int* NSP, int* ICOREF,
                int* NLAY, int* NOI, int* NOJ, int* NOK, int* NSPTRA, PointHeader* header, int* IERR)
{
    if (!RecordHolds("RDPOINTS", words, 9, "GETRPD", IERR)) return;
    // Words count from 1: word n is w[n - 1].
    header->type = RoundWord(w[4]);
    header->points = RoundWord(w[5]);
    if (header->type != *IELTYP || header->points != *NSP)
    {
        *IERR = -14;
        PutErroneous(IEL);
        Put("IELTYP = $$$$$$,   NSP = $$$$$$");
        MSGINT(&header->type);
        MSGINT(&header->points);
        const int kind = -1;
        MSGUSE(&kind);
        return;
    }
    *ICOREF = RoundWord(w[3]);
    header->IJKDIM = RoundWord(w[6]);
    *NSPTRA = RoundWord(w[7]);
    *NLAY = RoundWord(w[8]);
    *NOK = header->IJKDIM / 10000;
    *NOJ = (header->IJKDIM - *NOK * 10000) / 100;
    *NOI = header->IJKDIM % 100;
    if (*NOI > 0 && *NOJ > 0 && *NOK > 0 && int64_t(*NOI) * *NOJ * *NOK > kMaxResultPoints)
    {
        *IERR = -3;
        return;
    }
    if ((*NSPTRA > 1 && *NSPTRA != *NSP) || *NSPTRA < 0)
    {
        *IERR = -15;
        PutErroneous(IEL);
        Put("NSP = $$$$$$   NSPTRA = $$$$$$");
        MSGINT(NSP);
        MSGINT(NSPTRA);
        return;
    }
    if (*NOI <= 0 || *NOJ <= 0 || *NOK <= 0)
    {
        *IERR = -16;
        PutErroneous(IEL);
        Put("IJKDIM = $$$$$$");
        MSGINT(&header->IJKDIM);
    }
}

// The word after the point entries (0-based), or -1 when the record ends inside them.
int EntriesEnd(const float* w, int words, int count)
{
    int position = 9;
    for (int e = 0; e < count; ++e)
    {
        if (position >= words) return -1;
        position += RoundWord(w[position]) > 0 ? 4 : 1;
    }
    return position <= words ? position : -1;
}

// Step 8: the Rodrigues parameters of each transformation; a half turn is flipped about its
// axis and converted again. False when a rotation cannot be converted.
bool ConvertRotations(const float* w, int NSPTRA, int* LROT, float* ROD)
{
    const int toParameters = 0;
    for (int m = 0; m < NSPTRA; ++m)
    {
        float T[9];
        std::memcpy(T, w + 9 * m, sizeof T);
        float* q = ROD + 3 * m;
        *LROT = 0;
        int error = 0;
        RODRIG(&toParameters, &q[0], &q[1], &q[2], T, &error);
        if (error > 0)
        {
            *LROT = error;
            AxisFlip(&error, T);
            RODRIG(&toParameters, &q[0], &q[1], &q[2], T, &error);
        }
        if (error != 0) return false;
    }
    return true;
}

// ---- GETTEX ----

void LineMatrix(float a1, float a2, float* TEX)
{
    TEX[At(1, 1, 2)] = (a2 + 1) / (a2 - a1);
    TEX[At(2, 1, 2)] = (a2 - 1) / (a2 - a1);
    TEX[At(1, 2, 2)] = (a1 + 1) / (a1 - a2);
    TEX[At(2, 2, 2)] = (a1 - 1) / (a1 - a2);
}

// A prism with one point per level: each corner takes the line through the two levels.
void ThicknessMatrix(float g1, float g2, float* TEX)
{
    int n = 6;
    MTXUNI(TEX, &n, &n);
    for (int k = 1; k <= 3; ++k)
    {
        TEX[At(k, k, 6)] = (g2 + 1) / (g2 - g1);
        TEX[At(k + 3, k, 6)] = (g2 - 1) / (g2 - g1);
        TEX[At(k, k + 3, 6)] = (g1 + 1) / (g1 - g2);
        TEX[At(k + 3, k + 3, 6)] = (g1 - 1) / (g1 - g2);
    }
}

struct Grid
{
    const float* alpha;
    const float* beta;
    const float* gamma;
    int NOI, NOJ, NOK;
};

// The matrix of one element kind; the unit matrix where the kind's condition fails. IERR -2
// when the corner result points do not span the element.
void BuildMatrix(int IELTYP, int NELDIM, int NELNOD, int NSP, const Grid& g, int* NCNOD, float* TEX, int* IERR)
{
    *IERR = 0;
    const float a[3] = {g.alpha[0], g.alpha[g.NOI / 2], g.alpha[g.NOI - 1]};
    const float a2[2] = {a[0], a[2]};
    const float b[2] = {g.beta[0], g.beta[g.NOJ - 1]};
    const float c[2] = {g.gamma[0], g.gamma[g.NOK - 1]};
    auto unit = [&](int n) {
        *NCNOD = n;
        MTXUNI(TEX, &n, &n);
    };
    if (NELDIM == 1)
    {
        unit(2);
        if (g.NOI <= 1) return;
        if (a[0] == a[2]) *IERR = -2;
        else LineMatrix(a[0], a[2], TEX);
    }
    else if (NELDIM == 2)
    {
        const bool triangle = NELNOD == 3 || NELNOD == 6;
        unit(triangle ? 3 : 4);
        if (NSP / g.NOK <= 1) return;
        if (triangle) NOD3EX(a, b, TEX, IERR);
        else NOD4EX(a2, b, TEX, IERR);
    }
    else if (NELDIM == 3 && (IELTYP == 31 || IELTYP == 33))
    {
        unit(4);
        if (NSP > 1) NODTEX(a2, b, c, &NSP, TEX, IERR);
    }
    else if (NELDIM == 3 && (IELTYP == 30 || IELTYP == 32))
    {
        unit(6);
        if (g.NOK > 1 && NSP > g.NOK) NOD6EX(a, b, c, TEX, IERR);
        else if (NSP > 1 && g.NOK > 1)
        {
            if (c[0] == c[1]) *IERR = -2;
            else ThicknessMatrix(c[0], c[1], TEX);
        }
    }
    else if (NELDIM == 3)
    {
        unit(8);
        if (NSP > 1) NOD8EX(a2, b, c, TEX, IERR);
    }
    else *IERR = -2;
}

// ---- FIXEXTRAP ----

struct NodeOrderFix
{
    int type, count;
    int target[18];
};

constexpr NodeOrderFix kNodeOrderFixes[] = {
    {35, 8, {1, 3, 5, 7, 2, 4, 6, 8}},
    {36, 18, {1, 9, 4, 6, 12, 15, 17, 2, 3, 5, 7, 8, 10, 11, 13, 14, 16, 18}},
    {37, 15, {1, 7, 11, 4, 9, 14, 2, 12, 6, 5, 8, 15, 3, 13, 10}},
    {38, 12, {1, 5, 7, 9, 10, 2, 6, 8, 3, 11, 12, 4}},
};

}  // namespace

void GETRPD(const int* IEL, const int* IELTYP, const int* ISPALT, const int* NSP, int* ICOREF, int* LROT,
            int* NLAY, int* NOI, int* NOJ, int* NOK, int* NIGPNO, int* NSPTRA, int* IGPNO, int* IPNT,
            float* ROD, int* IERR)
{
    *IERR = *LROT = *NLAY = *NOI = *NOJ = *NOK = *NIGPNO = *ICOREF = *NSPTRA = 0;
    std::array<float, kRecordCapacity> w{};
    int words = 0;
    const int keys[2] = {*ISPALT, *IEL};
    if (!ReadRoutineRecord("RDPOINTS", keys, 2, w.data(), kRecordCapacity, &words, "GETRPD", IERR)) return;
    PointHeader header{};
    ReadHeader(w.data(), words, IEL, IELTYP, NSP, ICOREF, NLAY, NOI, NOJ, NOK, NSPTRA, &header, IERR);
    if (*IERR == -1) return;  // a record too short for its header, reported with the traceback
    // Nothing past the header is read unless the description's dimensions are sound and the
    // record holds every entry and matrix.
    if (*IERR == 0)
    {
        const int count = *NOI * *NOJ * *NOK;
        const int end = EntriesEnd(w.data(), words, count);
        const int needed = end < 0 ? words + 1 : end + 9 * *NSPTRA;
        if (RecordHolds("RDPOINTS", words, needed, "GETRPD", IERR))
        {
            int table[kMaxResultPoints];
            int position = 9;
            for (int e = 0; e < count; ++e)
            {
                const int entry = RoundWord(w[size_t(position)]);
                position += entry > 0 ? 4 : 1;
                IPNT[e] = entry;
                const int i = e % *NOI, j = (e / *NOI) % *NOJ, k = e / (*NOI * *NOJ);
                table[k + *NOK * (j + *NOJ * i)] = entry;
            }
            GIGPNO(IELTYP, table, NOI, NOJ, NOK, NOI, NOJ, NOK, IGPNO, NIGPNO);
            if (*NIGPNO <= 0)
            {
                Report("GIGPNO", -2);
                *IERR = -1;
            }
            else if (!ConvertRotations(w.data() + position, *NSPTRA, LROT, ROD))
                *IERR = -1;
        }
        else return;  // the short record was reported with the traceback
    }
    Report("GETRPD", *IERR);
}

void GETTEX(const int* ICOREF, const int* IELTYP, const int* NELDIM, const int* NELNOD, const int* NOI,
            const int* NOJ, const int* NOK, const int* NSP, int* IFLAG, float* ALPHA, float* BETA, float* GAMMA,
            float* PREAL, int* PINT, int* NPAIR, int* NCNOD, int* NOSURF, float* TEX, int* IERR)
{
    *IERR = 0;
    *NPAIR = 0;
    if (*NOI < 1 || *NOJ < 1 || *NOK < 1 || int64_t(*NOI) * *NOJ * *NOK > kMaxResultPoints)
    {
        *IERR = -2;
        Report("GETTEX", *IERR);
        return;
    }
    std::array<float, kRecordCapacity> w{};
    int words = 0;
    if (!ReadRoutineRecord("RDIELCOR", ICOREF, 1, w.data(), kRecordCapacity, &words, "GETTEX", IERR)) return;
    const int coordinates = *NOI + *NOJ + *NOK;
    if (!RecordHolds("RDIELCOR", words, 3 + coordinates, "GETTEX", IERR)) return;
    const int pairs = (words - 3 - coordinates) / 2;
    if (pairs > kMaxPairs)
    {
        *IERR = -3;
        Report("GETTEX", *IERR);
        return;
    }
    // Words count from 1: word 3 the flag, from word 4 gammas, betas, alphas, then the pairs.
    *IFLAG = RoundWord(w[2]);
    std::memcpy(GAMMA, &w[3], size_t(*NOK) * sizeof(float));
    std::memcpy(BETA, &w[size_t(3 + *NOK)], size_t(*NOJ) * sizeof(float));
    std::memcpy(ALPHA, &w[size_t(3 + *NOK + *NOJ)], size_t(*NOI) * sizeof(float));
    for (int p = 0; p < pairs; ++p)
    {
        PREAL[p] = w[size_t(3 + coordinates + 2 * p)];
        PINT[p] = RoundWord(w[size_t(4 + coordinates + 2 * p)]);
    }
    *NPAIR = pairs;
    *NOSURF = *NELDIM == 3 ? 1 : *IFLAG == 1 ? *NOJ : *NOK;
    BuildMatrix(*IELTYP, *NELDIM, *NELNOD, *NSP, Grid{ALPHA, BETA, GAMMA, *NOI, *NOJ, *NOK}, NCNOD, TEX, IERR);
    Report("GETTEX", *IERR);
}

void FIXEXTRAP(const int* IELTYP, const int* NSETS, const int* NVPN, float* VALUES)
{
    if (*NSETS <= 0 || *NVPN <= 0) return;
    for (const NodeOrderFix& fix : kNodeOrderFixes)
    {
        if (fix.type != *IELTYP) continue;
        const size_t n = size_t(fix.count), perNode = size_t(*NVPN);
        for (int s = 0; s < *NSETS; ++s)
        {
            float* set = VALUES + size_t(s) * n * perNode;
            // One value of every node at a time, so the work area stays one node position each.
            for (size_t v = 0; v < perNode; ++v)
            {
                float work[18];
                for (size_t p = 0; p < n; ++p) work[fix.target[p] - 1] = set[p * perNode + v];
                for (size_t p = 0; p < n; ++p) set[p * perNode + v] = work[p];
            }
        }
        return;
    }
}

void BlockCopy(const int* I, const int* J, const int* N, const float* A, float* B)
{
    if (*N <= 0) return;
    const int one = 1;
    scopy_(N, A + size_t(*I - 1) * size_t(*N), &one, B + size_t(*J - 1) * size_t(*N), &one);
}

void LayeredSplit(const float* VALREC, const int* NOK, const int* NOJ, const int* NOI, const int* NC,
                  const int* ICOMPL, const int* IELTYP, const int* ICODES, const int* ICOREF, const int* /*IEL*/,
                  const int* NIP, float* COORD, float* VALOUT, int* NOSURF, int* NLAY, const int* MAXSRF,
                  int* IERR)
{
    hesko::hif::HifSplitLayers(VALREC, *NOK, *NOJ, *NOI, *NC, *ICOMPL, *IELTYP, ICODES, *ICOREF, *NIP, COORD,
                               VALOUT, NOSURF, NLAY, *MAXSRF, IERR);
    Report("DECSTR", *IERR);
}
