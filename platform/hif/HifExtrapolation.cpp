#include "platform/hif/HifExtrapolation.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxCorners = 8;
constexpr int kMaxGridPoints = 50;
constexpr int kMaxNodes = 20;

// Column-major 1-based element (i, j) of a matrix with `rows` rows.
inline int At(int i, int j, int rows) { return (j - 1) * rows + (i - 1); }

struct Point3
{
    double a, b, g;
};

// The shape functions of an element's corners, as polynomials in (alpha, beta, gamma).
enum class Basis { Triangle, Quad, Tetrahedron, Prism, Hexahedron };

int BasisValues(Basis basis, const Point3& x, double* f)
{
    switch (basis)
    {
    case Basis::Triangle:
        f[0] = 1, f[1] = x.a, f[2] = x.b;
        return 3;
    case Basis::Quad:
        f[0] = 1, f[1] = x.a, f[2] = x.b, f[3] = x.a * x.b;
        return 4;
    case Basis::Tetrahedron:
        f[0] = 1, f[1] = x.a, f[2] = x.b, f[3] = x.g;
        return 4;
    case Basis::Prism:
        f[0] = 1, f[1] = x.a, f[2] = x.b, f[3] = x.g, f[4] = x.a * x.g, f[5] = x.b * x.g;
        return 6;
    case Basis::Hexahedron:
        f[0] = 1, f[1] = x.a, f[2] = x.b, f[3] = x.g;
        f[4] = x.a * x.b, f[5] = x.b * x.g, f[6] = x.a * x.g, f[7] = x.a * x.b * x.g;
        return 8;
    }
    return 0;
}

void Unit(float* TEX, int n)
{
    MTXUNI(TEX, &n, &n);
}

// Inverts the n x n matrix M (row-major, n <= 8) in place by Gauss-Jordan elimination with
// partial pivoting. False when it is singular or holds a value that is no number.
bool Invert(double M[kMaxCorners][kMaxCorners], int n)
{
    double scale = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            if (!std::isfinite(M[i][j])) return false;
            scale = std::fmax(scale, std::fabs(M[i][j]));
        }
    if (scale == 0) return false;
    double A[kMaxCorners][2 * kMaxCorners] = {};
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j) A[i][j] = M[i][j];
        A[i][n + i] = 1;
    }
    for (int k = 0; k < n; ++k)
    {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[pivot][k])) pivot = i;
        if (std::fabs(A[pivot][k]) <= 1.0e-9 * scale) return false;
        if (pivot != k)
            for (int j = 0; j < 2 * n; ++j) std::swap(A[k][j], A[pivot][j]);
        const double p = A[k][k];
        for (int j = 0; j < 2 * n; ++j) A[k][j] /= p;
        for (int i = 0; i < n; ++i)
            if (i != k && A[i][k] != 0)
            {
                const double f = A[i][k];
                for (int j = 0; j < 2 * n; ++j) A[i][j] -= f * A[k][j];
            }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) M[i][j] = A[i][n + j];
    return true;
}

// TEX = N P^-1: P(p, i) the shape polynomials at the corner result points, N(n, i) at the
// corner nodes. Weights of a point at the nodes are then exact for every polynomial of the basis.
void LagrangeWeights(Basis basis, const Point3* nodes, const Point3* points, int n, float* TEX, int* IERR)
{
    *IERR = 0;
    double P[kMaxCorners][kMaxCorners] = {};
    for (int p = 0; p < n; ++p) BasisValues(basis, points[p], P[p]);
    if (!Invert(P, n))
    {
        *IERR = -2;
        Unit(TEX, n);
        return;
    }
    for (int node = 0; node < n; ++node)
    {
        double N[kMaxCorners];
        BasisValues(basis, nodes[node], N);
        for (int p = 0; p < n; ++p)
        {
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += N[i] * P[i][p];
            TEX[At(node + 1, p + 1, n)] = float(sum);
        }
    }
}

constexpr Point3 kTriangleNodes[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
constexpr Point3 kQuadNodes[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

// A plane shape at gamma g (or 0 for a surface), then again at a second gamma.
void Stack(const Point3* plane, int count, double g1, double g2, Point3* out)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = {plane[i].a, plane[i].b, g1};
        out[count + i] = {plane[i].a, plane[i].b, g2};
    }
}

// A plane element's corner points at gammas G(1) and G(2), extrapolated to its corner nodes at
// gamma -1 and 1.
void StackedWeights(Basis basis, const Point3* planeNodes, const Point3* planePoints, int count, const float* G,
                    float* TEX, int* IERR)
{
    Point3 points[kMaxCorners], nodes[kMaxCorners];
    Stack(planePoints, count, G[0], G[1], points);
    Stack(planeNodes, count, -1, 1, nodes);
    LagrangeWeights(basis, nodes, points, 2 * count, TEX, IERR);
}

void TrianglePoints(const float* A, const float* B, Point3* points)
{
    points[0] = {A[0], B[0], 0};
    points[1] = {A[2], B[0], 0};
    points[2] = {A[1], B[1], 0};
}

void QuadPoints(const float* A, const float* B, Point3* points)
{
    points[0] = {A[0], B[0], 0};
    points[1] = {A[1], B[0], 0};
    points[2] = {A[1], B[1], 0};
    points[3] = {A[0], B[1], 0};
}

// ---- node layouts: which corners each node of an element takes the mean of ----

using Masks = std::array<uint8_t, kMaxNodes>;

struct Layout
{
    int dimension, corners, nodes;
    Masks masks;
};

// Elements whose nodes follow the corners-first order or have no mid-side nodes.
constexpr Layout kLayouts[] = {
    {1, 2, 2, {1, 2}},
    {1, 2, 3, {1, 3, 2}},
    {2, 3, 3, {1, 2, 4}},
    {2, 3, 6, {1, 2, 4, 3, 6, 5}},
    {2, 4, 4, {1, 2, 4, 8}},
    {2, 4, 8, {1, 2, 4, 8, 3, 6, 12, 9}},
    {2, 4, 9, {1, 2, 4, 8, 3, 6, 12, 9, 15}},
    {3, 4, 4, {1, 2, 4, 8}},
    {3, 6, 6, {1, 2, 4, 8, 16, 32}},
    {3, 8, 8, {1, 2, 4, 8, 16, 32, 64, 128}},
};

// Quadrilaterals whose nodes run round the edge, corner and mid-side in turn.
constexpr Masks kQuad8AroundEdge = {1, 3, 2, 6, 4, 12, 8, 9};
constexpr Masks kQuad9AroundEdge = {1, 3, 2, 6, 4, 12, 8, 9, 15};

// Solids with mid-side nodes, described by where each of their nodes sits on the corner
// element with mid-edge nodes (its corners first, then one node per edge): order[k] is the
// element's node at place k. Degenerate elements put one node at several places.
struct PlacedSolid
{
    int type;       // 0: any element of this corner and node count
    int corners;
    int nodes;
    const int* order;
};

constexpr int kTetEdges[][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
constexpr int kPrismEdges[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
constexpr int kHexEdges[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

constexpr int kTet10[] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
constexpr int kPrism15[] = {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8};
constexpr int kHex20[] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};
constexpr int kTransition18[] = {0, 8, 3, 5, 11, 8, 14, 16, 1, 2, 4, 6, 12, 13, 15, 17, 7, 8, 9, 10};
constexpr int kTransition15[] = {0, 6, 8, 3, 10, 6, 8, 13, 1, 7, 2, 4, 11, 7, 12, 14, 5, 6, 8, 9};
constexpr int kTransition12[] = {0, 4, 6, 8, 9, 4, 6, 8, 1, 5, 7, 2, 10, 5, 7, 11, 3, 4, 6, 8};

constexpr PlacedSolid kPlacedSolids[] = {
    {0, 4, 10, kTet10},          {0, 6, 15, kPrism15},        {0, 8, 20, kHex20},
    {36, 8, 18, kTransition18}, {37, 8, 15, kTransition15}, {38, 8, 12, kTransition12},
};

// A node at corner places takes the mean of those corners; a node only on mid-edge places the
// mean of the first such edge's corners.
Masks PlaceMasks(const PlacedSolid& solid)
{
    const int(*edges)[2] = solid.corners == 4 ? kTetEdges : solid.corners == 6 ? kPrismEdges : kHexEdges;
    const int places = solid.corners + (solid.corners == 4 ? 6 : solid.corners == 6 ? 9 : 12);
    Masks masks{};
    for (int k = 0; k < solid.corners; ++k) masks[size_t(solid.order[k])] |= uint8_t(1u << k);
    for (int k = solid.corners; k < places; ++k)
    {
        uint8_t& mask = masks[size_t(solid.order[k])];
        if (mask == 0) mask = uint8_t((1u << edges[k - solid.corners][0]) | (1u << edges[k - solid.corners][1]));
    }
    return masks;
}

const Masks* PlacedMasks(int type, int corners, int nodes)
{
    static const auto table = [] {
        std::array<Masks, std::size(kPlacedSolids)> all{};
        for (size_t i = 0; i < all.size(); ++i) all[i] = PlaceMasks(kPlacedSolids[i]);
        return all;
    }();
    for (size_t i = 0; i < std::size(kPlacedSolids); ++i)
    {
        const PlacedSolid& solid = kPlacedSolids[i];
        if (solid.corners == corners && solid.nodes == nodes && solid.type == type)
            return &table[i];
    }
    return nullptr;
}

bool IsTransitionType(int type) { return type >= 36 && type <= 38; }

// The rank of each point of a grid among the points that exist (entries above 0), grid order.
bool PointRanks(const int* IPNT, int count, int* rank)
{
    int next = 0;
    for (int i = 0; i < count; ++i) rank[i] = IPNT[i] > 0 ? next++ : -1;
    return next > 0;
}

}  // namespace

void MTXUNI(float* A, const int* N, const int* M)
{
    for (int j = 1; j <= *M; ++j)
        for (int i = 1; i <= *N; ++i) A[At(i, j, *N)] = i == j ? 1.0f : 0.0f;
}

void NOD3EX(const float* A, const float* B, float* TEX, int* IERR)
{
    Point3 points[3];
    TrianglePoints(A, B, points);
    LagrangeWeights(Basis::Triangle, kTriangleNodes, points, 3, TEX, IERR);
}

void NOD4EX(const float* A, const float* B, float* TEX, int* IERR)
{
    Point3 points[4];
    QuadPoints(A, B, points);
    LagrangeWeights(Basis::Quad, kQuadNodes, points, 4, TEX, IERR);
}

void NOD6EX(const float* A, const float* B, const float* G, float* TEX, int* IERR)
{
    Point3 plane[3];
    TrianglePoints(A, B, plane);
    StackedWeights(Basis::Prism, kTriangleNodes, plane, 3, G, TEX, IERR);
}

void NOD8EX(const float* A, const float* B, const float* G, float* TEX, int* IERR)
{
    Point3 plane[4];
    QuadPoints(A, B, plane);
    StackedWeights(Basis::Hexahedron, kQuadNodes, plane, 4, G, TEX, IERR);
}

void NODTEX(const float* A, const float* B, const float* G, const int* NSP, float* TEX, int* IERR)
{
    *IERR = 0;
    if (*NSP < 4)
    {
        Unit(TEX, 4);
        return;
    }
    static constexpr Point3 nodes[4] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    const Point3 points[4] = {{A[0], B[0], G[0]}, {A[1], B[0], G[0]}, {A[0], B[1], G[0]}, {A[0], B[0], G[1]}};
    LagrangeWeights(Basis::Tetrahedron, nodes, points, 4, TEX, IERR);
}

void GIGPNO(const int* /*IELTYP*/, const int* ITAB, const int* NOI, const int* NOJ, const int* NOK,
            const int* LDI, const int* LDJ, const int* LDK, int* IGPNO, int* NIGPNO)
{
    *NIGPNO = 0;
    if (*NOI < 1 || *NOJ < 1 || *NOK < 1 || *NOI > *LDI || *NOJ > *LDJ || *NOK > *LDK) return;
    for (int i = 0; i < *NOI; ++i)
        for (int j = 0; j < *NOJ; ++j)
            for (int k = 0; k < *NOK; ++k)
            {
                const int entry = ITAB[k + *LDK * (j + *LDJ * i)];
                if (entry > 0) IGPNO[(*NIGPNO)++] = entry;
            }
}

void EXTRAP(const int* IELTYP, const int* NELDIM, const int* NELNOD, const int* NCNOD, const float* TEX,
            const int* NOI, const int* NOJ, const int* NOK, const int* IPNT, const int* NOSURF,
            const int* NPS, const int* NV, const float* VALIN, float* VALOUT, int* IERR)
{
    *IERR = -2;
    const int ncnod = *NCNOD, nelnod = *NELNOD, nv = *NV, nps = *NPS;
    if (*NOI < 1 || *NOJ < 1 || *NOK < 1 || *NOI * *NOJ * *NOK > kMaxGridPoints) return;
    if (*NOSURF < 1 || nps < 1 || nv < 1) return;
    const uint8_t* masks = hesko::hif::HifNodeCornerMasks(*IELTYP, *NELDIM, nelnod, ncnod);
    int corners[8][3];
    if (!masks || !hesko::hif::HifCornerGridPositions(*NELDIM, ncnod, *NOI, *NOJ, *NOK, corners)) return;

    // A solid's surface is its whole grid; other elements' surfaces the grid's first level.
    const int level = *NOI * *NOJ;
    const int gridCount = *NELDIM == 3 ? level * *NOK : level;
    int rank[kMaxGridPoints];
    if (!PointRanks(IPNT, gridCount, rank)) return;
    int source[kMaxCorners];
    for (int p = 0; p < ncnod; ++p)
    {
        const int index = (corners[p][0] - 1) + *NOI * ((corners[p][1] - 1) + *NOJ * (corners[p][2] - 1));
        if (index >= gridCount || rank[index] < 0 || rank[index] >= nps) return;
        source[p] = rank[index];
    }
    *IERR = 0;
    for (int s = 0; s < *NOSURF; ++s)
    {
        const float* in = VALIN + size_t(s) * size_t(nps) * size_t(nv);
        float* out = VALOUT + size_t(s) * size_t(nelnod) * size_t(nv);
        for (int v = 0; v < nv; ++v)
        {
            double atCorner[kMaxCorners];
            for (int c = 0; c < ncnod; ++c)
            {
                double sum = 0;
                for (int p = 0; p < ncnod; ++p) sum += double(TEX[At(c + 1, p + 1, ncnod)]) * in[size_t(source[p]) * size_t(nv) + size_t(v)];
                atCorner[c] = sum;
            }
            for (int n = 0; n < nelnod; ++n)
            {
                double sum = 0;
                int taken = 0;
                for (int c = 0; c < ncnod; ++c)
                    if (masks[n] & (1u << c))
                    {
                        sum += atCorner[c];
                        ++taken;
                    }
                out[size_t(n) * size_t(nv) + size_t(v)] = taken > 0 ? float(sum / taken) : 0.0f;
            }
        }
    }
}

namespace hesko::hif {

bool HifCornerGridPositions(int NELDIM, int NCNOD, int NOI, int NOJ, int NOK, int positions[8][3])
{
    const int mid = NOI / 2 + 1;
    const int line[2][3] = {{1, 1, 1}, {NOI, 1, 1}};
    const int triangle[3][3] = {{1, 1, 1}, {NOI, 1, 1}, {mid, NOJ, 1}};
    const int quad[4][3] = {{1, 1, 1}, {NOI, 1, 1}, {NOI, NOJ, 1}, {1, NOJ, 1}};
    const int tetrahedron[4][3] = {{1, 1, 1}, {NOI, 1, 1}, {1, NOJ, 1}, {1, 1, NOK}};
    auto copy = [&](const int(*from)[3], int count, int k) {
        for (int p = 0; p < count; ++p)
        {
            std::memcpy(positions[p], from[p], sizeof positions[p]);
            positions[p][2] = k;
        }
    };
    auto stacked = [&](const int(*from)[3], int count) {
        copy(from, count, 1);
        for (int p = 0; p < count; ++p)
        {
            std::memcpy(positions[count + p], from[p], sizeof positions[p]);
            positions[count + p][2] = NOK;
        }
    };
    switch (NELDIM * 10 + NCNOD)
    {
    case 12: copy(line, 2, 1); return true;
    case 23: copy(triangle, 3, 1); return true;
    case 24: copy(quad, 4, 1); return true;
    case 34: std::memcpy(positions, tetrahedron, sizeof tetrahedron); return true;
    case 36: stacked(triangle, 3); return true;
    case 38: stacked(quad, 4); return true;
    default: return false;
    }
}

const uint8_t* HifNodeCornerMasks(int IELTYP, int NELDIM, int NELNOD, int NCNOD)
{
    if (NELDIM == 2 && NCNOD == 4 && (IELTYP == 28 || IELTYP == 29 || IELTYP == 35) && NELNOD == 8)
        return kQuad8AroundEdge.data();
    if (NELDIM == 2 && NCNOD == 4 && IELTYP == 61 && NELNOD == 9) return kQuad9AroundEdge.data();
    if (NELDIM == 3)
        if (const Masks* placed = PlacedMasks(IsTransitionType(IELTYP) ? IELTYP : 0, NCNOD, NELNOD))
            return placed->data();
    if (IsTransitionType(IELTYP)) return nullptr;
    for (const Layout& layout : kLayouts)
        if (layout.dimension == NELDIM && layout.corners == NCNOD && layout.nodes == NELNOD)
            return layout.masks.data();
    return nullptr;
}

}  // namespace hesko::hif
