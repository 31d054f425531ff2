#include "postprocessor/shell/PZPolygonTriangulator.h"

#include "API/core/PZOPlane.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace
{

constexpr int kSegmentTableSize = 1000;
constexpr int kTrapezoidTableSize = 4000;
constexpr int kQueryTableSize = 8000;
constexpr double kEpsilon = 1.0e-7;
constexpr double kInfinity = 1073741824.0;   // 2^30: the bounds of the outer trapezoids

enum NodeType { kNodeX = 1, kNodeY = 2, kNodeSink = 3 };
enum TrapezoidState { kValid = 1, kInvalid = 2 };
enum Side { kLeft = 1, kRight = 2 };
enum Direction { kFromUp = 1, kFromDown = 2 };
enum TriangleSide { kLeftChain = 1, kRightChain = 2 };

struct Point
{
    double x = 0, y = 0;
};

struct Segment
{
    Point v0, v1;
    bool inserted = false;
    int root0 = 0, root1 = 0;
    int next = 0, prev = 0;
};

struct Trapezoid
{
    int lseg = 0, rseg = 0;
    Point hi, lo;
    int u0 = 0, u1 = 0, d0 = 0, d1 = 0;
    int sink = 0;
    int usave = 0, uside = 0;
    int state = 0;
};

struct Node
{
    int type = 0;
    int segment = 0;
    Point yval;
    int trapezoid = 0;
    int parent = 0, left = 0, right = 0;
};

struct ChainLink
{
    int vertex = 0, next = 0, prev = 0;
    bool marked = false;
};

struct VertexChain
{
    Point pt;
    int vnext[4] = {0, 0, 0, 0};
    int vpos[4] = {0, 0, 0, 0};
    int nextFree = 0;
};

// Thrown inside one triangulation when it cannot go on (a full table, a case valid input does not
// produce); the call then fails without touching anything outside its own tables.
struct TriangulationFailure
{
};

bool Equal(double a, double b) { return std::fabs(a - b) <= kEpsilon; }

bool GreaterThan(const Point& a, const Point& b)
{
    if (a.y > b.y + kEpsilon)
        return true;
    if (a.y < b.y - kEpsilon)
        return false;
    return a.x > b.x;
}

bool EqualTo(const Point& a, const Point& b) { return Equal(a.y, b.y) && Equal(a.x, b.x); }

bool GreaterThanOrEqual(const Point& a, const Point& b)
{
    if (a.y > b.y + kEpsilon)
        return true;
    if (a.y < b.y - kEpsilon)
        return false;
    return a.x >= b.x;
}

bool LessThan(const Point& a, const Point& b)
{
    if (a.y < b.y - kEpsilon)
        return true;
    if (a.y > b.y + kEpsilon)
        return false;
    return a.x < b.x;
}

Point Higher(const Point& a, const Point& b)
{
    if (a.y > b.y + kEpsilon)
        return a;
    if (Equal(a.y, b.y))
        return a.x > b.x + kEpsilon ? a : b;
    return b;
}

Point Lower(const Point& a, const Point& b)
{
    if (a.y < b.y - kEpsilon)
        return a;
    if (Equal(a.y, b.y))
        return a.x < b.x ? a : b;
    return b;
}

double Cross(const Point& v0, const Point& v1, const Point& v2)
{
    return (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
}

// log* n: how often log2 can be applied while the value stays at least 1, less one.
int LogStar(int n)
{
    int i = 0;
    for (double v = n; v >= 1; ++i)
        v = std::log2(v);
    return i - 1;
}

// ceil(n / log2 applied h times to n).
int PhaseEnd(int n, int h)
{
    double v = n;
    for (int i = 0; i < h; ++i)
        v = std::log2(v);
    return int(std::ceil(double(n) / v));
}

// The working tables of one triangulation.
class Triangulation
{
public:
    Triangulation()
        : m_segments(kSegmentTableSize), m_trapezoids(kTrapezoidTableSize), m_nodes(kQueryTableSize),
          m_chain(kTrapezoidTableSize), m_vertices(kSegmentTableSize), m_visited(kTrapezoidTableSize, false),
          m_monotone(kSegmentTableSize, 0)
    {
    }

    int Run(int contourCount, const int* contourSizes, const double (*vertices)[2], int (*triangles)[3],
            int capacity);

private:
    template <class T>
    static T& At(std::vector<T>& table, int index)
    {
        if (index < 0 || size_t(index) >= table.size())
            throw TriangulationFailure();
        return table[size_t(index)];
    }
    Segment& S(int i) { return At(m_segments, i); }
    Trapezoid& T(int i) { return At(m_trapezoids, i); }
    Node& Q(int i) { return At(m_nodes, i); }
    ChainLink& M(int i) { return At(m_chain, i); }
    VertexChain& V(int i) { return At(m_vertices, i); }

    int NewNode();
    int NewTrapezoid();
    // A new sink node under parent for the trapezoid, which takes it as its sink.
    int NewSink(int parent, int trapezoid);
    int InitQueryStructure(int segment);
    bool IsLeftOf(int segment, const Point& v);
    bool Inserted(int segment, bool firstPoint);
    int LocateEndpoint(const Point& v, const Point& vo, int root);
    void MergeTrapezoids(int segment, int first, int last, int side);
    int SplitAtEndpoint(const Segment& s, const Point& v, int root, int segment);
    void LinkUpper(int t, int tn, const Segment& s);
    void AddSegment(int segment);
    void FindNewRoots(int segment);
    void ConstructTrapezoids(int n);

    int NewMonotone();
    int NewChainElement();
    double Angle(const Point& vp0, const Point& vpNext, const Point& vp1) const;
    void VertexPositions(int v0, int v1, int& ip, int& iq);
    int MakeNewMonotonePolygon(int current, int v0, int v1);
    bool InsidePolygon(const Trapezoid& t);
    void TraversePolygon(int current, int trapezoid, int from, int direction);
    int MonotonateTrapezoids(int n);
    void AddTriangle(int a, int b, int c);
    void TriangulateSinglePolygon(int n, int posMax, int side);
    int TriangulateMonotonePolygons(int n, int polygons);

    std::vector<Segment> m_segments;
    std::vector<Trapezoid> m_trapezoids;
    std::vector<Node> m_nodes;
    std::vector<ChainLink> m_chain;
    std::vector<VertexChain> m_vertices;
    std::vector<char> m_visited;
    std::vector<int> m_monotone;
    int m_nodeIndex = 1;
    int m_trapezoidIndex = 1;
    int m_chainIndex = 0;
    int m_monotoneIndex = 0;
    int m_nextSegment = 1;   // the insertion order is the input order
    int (*m_triangles)[3] = nullptr;
    int m_triangleCapacity = 0;
    int m_triangleCount = 0;
};

int Triangulation::NewNode()
{
    if (m_nodeIndex < kQueryTableSize)
        return m_nodeIndex++;
    std::fputs("newnode: Query-table overflow\n", stderr);
    throw TriangulationFailure();
}

int Triangulation::NewTrapezoid()
{
    if (m_trapezoidIndex < kTrapezoidTableSize)
    {
        Trapezoid& t = T(m_trapezoidIndex);
        t.lseg = t.rseg = -1;
        t.state = kValid;
        return m_trapezoidIndex++;
    }
    std::fputs("newtrap: Trapezoid-table overflow\n", stderr);
    throw TriangulationFailure();
}

int Triangulation::NewSink(int parent, int trapezoid)
{
    const int node = NewNode();
    Q(node).type = kNodeSink;
    Q(node).parent = parent;
    Q(node).trapezoid = trapezoid;
    T(trapezoid).sink = node;
    return node;
}

int Triangulation::InitQueryStructure(int segment)
{
    const Segment& s = S(segment);
    const int t1 = NewTrapezoid();   // middle left
    const int t2 = NewTrapezoid();   // middle right
    const int t3 = NewTrapezoid();   // bottom-most
    const int t4 = NewTrapezoid();   // topmost
    // The segment's upper end above its lower end, the segment between them.
    const int root = NewNode();
    Q(root).type = kNodeY;
    Q(root).yval = Higher(s.v0, s.v1);
    Q(root).right = NewSink(root, t4);
    const int lower = NewNode();
    Q(root).left = lower;
    Q(lower).type = kNodeY;
    Q(lower).yval = Lower(s.v0, s.v1);
    Q(lower).parent = root;
    Q(lower).left = NewSink(lower, t3);
    const int across = NewNode();
    Q(lower).right = across;
    Q(across).type = kNodeX;
    Q(across).segment = segment;
    Q(across).parent = lower;
    Q(across).left = NewSink(across, t1);
    Q(across).right = NewSink(across, t2);

    T(t1).hi = T(t2).hi = T(t4).lo = Q(root).yval;
    T(t1).lo = T(t2).lo = T(t3).hi = Q(lower).yval;
    T(t4).hi = Point{kInfinity, kInfinity};
    T(t3).lo = Point{-kInfinity, -kInfinity};
    T(t1).rseg = T(t2).lseg = segment;
    T(t1).u0 = T(t2).u0 = t4;
    T(t1).d0 = T(t2).d0 = t3;
    T(t4).d0 = T(t3).u0 = t1;
    T(t4).d1 = T(t3).u1 = t2;
    S(segment).inserted = true;
    return root;
}

bool Triangulation::IsLeftOf(int segment, const Point& v)
{
    const Segment& s = S(segment);
    double area;
    if (Equal(s.v1.y, v.y))
        area = v.x < s.v1.x ? 1.0 : -1.0;
    else if (Equal(s.v0.y, v.y))
        area = v.x < s.v0.x ? 1.0 : -1.0;
    else if (GreaterThan(s.v1, s.v0))   // going upwards
        area = Cross(s.v0, s.v1, v);
    else
        area = Cross(s.v1, s.v0, v);
    return area > 0.0;
}

bool Triangulation::Inserted(int segment, bool firstPoint)
{
    return firstPoint ? S(S(segment).prev).inserted : S(S(segment).next).inserted;
}

int Triangulation::LocateEndpoint(const Point& v, const Point& vo, int root)
{
    // The structure is a directed acyclic graph; a walk longer than its node count means damage.
    for (int steps = 0; steps < kQueryTableSize; ++steps)
    {
        const Node& node = Q(root);
        switch (node.type)
        {
        case kNodeSink:
            return node.trapezoid;
        case kNodeY:
            if (GreaterThan(v, node.yval))
                root = node.right;
            else if (EqualTo(v, node.yval))   // the point is already inserted
                root = GreaterThan(vo, node.yval) ? node.right : node.left;
            else
                root = node.left;
            break;
        case kNodeX:
            if (EqualTo(v, S(node.segment).v0) || EqualTo(v, S(node.segment).v1))
            {
                if (Equal(v.y, vo.y))   // horizontal segment
                    root = vo.x < v.x ? node.left : node.right;
                else
                    root = IsLeftOf(node.segment, vo) ? node.left : node.right;
            }
            else
                root = IsLeftOf(node.segment, v) ? node.left : node.right;
            break;
        default:
            std::fputs("Haggu !!!!!\n", stderr);
            throw TriangulationFailure();
        }
    }
    throw TriangulationFailure();
}

void Triangulation::MergeTrapezoids(int segment, int first, int last, int side)
{
    int t = first;
    while (t > 0 && GreaterThanOrEqual(T(t).lo, T(last).lo))
    {
        int next = 0;
        bool condition;
        auto borders = [&](int candidate) {
            next = candidate;
            return candidate > 0 && (side == kLeft ? T(candidate).rseg : T(candidate).lseg) == segment;
        };
        condition = borders(T(t).d0) || borders(T(t).d1);
        if (condition && T(t).lseg == T(next).lseg && T(t).rseg == T(next).rseg)
        {
            // Good neighbours: the upper one takes over the lower one.
            const int parent = Q(T(next).sink).parent;
            if (Q(parent).left == T(next).sink)
                Q(parent).left = T(t).sink;
            else
                Q(parent).right = T(t).sink;
            for (int Trapezoid::*down : {&Trapezoid::d0, &Trapezoid::d1})
            {
                T(t).*down = T(next).*down;
                const int below = T(t).*down;
                if (below > 0)
                {
                    if (T(below).u0 == next)
                        T(below).u0 = t;
                    else if (T(below).u1 == next)
                        T(below).u1 = t;
                }
            }
            T(t).lo = T(next).lo;
            T(next).state = kInvalid;
        }
        else
            t = next;
    }
}

// Splits the trapezoid holding the end point v in two at v's height; the lower one is returned
// through the new node pair (upper sink first).
int Triangulation::SplitAtEndpoint(const Segment& s, const Point& v, int root, int segment)
{
    const Point& other = (&v == &s.v0) ? s.v1 : s.v0;
    const int tu = LocateEndpoint(v, other, root);
    const int tl = NewTrapezoid();
    T(tl) = T(tu);
    T(tl).state = kValid;
    T(tu).lo = T(tl).hi = v;
    T(tu).d0 = tl;
    T(tu).d1 = 0;
    T(tl).u0 = tu;
    T(tl).u1 = 0;
    for (const int below : {T(tl).d0, T(tl).d1})
    {
        if (below > 0 && T(below).u0 == tu)
            T(below).u0 = tl;
        if (below > 0 && T(below).u1 == tu)
            T(below).u1 = tl;
    }
    // The old sink becomes a y node with the upper trapezoid above and the lower below.
    const int sink = T(tu).sink;
    Q(sink).type = kNodeY;
    Q(sink).yval = v;
    Q(sink).segment = segment;
    Q(sink).right = NewSink(sink, tu);
    Q(sink).left = NewSink(sink, tl);
    return tu;
}

// The upper neighbours of t and of its new right half tn, as the segment passes down through t.
void Triangulation::LinkUpper(int t, int tn, const Segment& s)
{
    if (T(t).u0 > 0 && T(t).u1 > 0)   // continuation of a chain from above
    {
        if (T(t).usave > 0)   // three upper neighbours
        {
            if (T(t).uside == kLeft)
            {
                T(tn).u0 = T(t).u1;
                T(t).u1 = -1;
                T(tn).u1 = T(t).usave;
                T(T(t).u0).d0 = t;
                T(T(tn).u0).d0 = tn;
                T(T(tn).u1).d0 = tn;
            }
            else   // intersects on the right
            {
                T(tn).u1 = -1;
                T(tn).u0 = T(t).u1;
                T(t).u1 = T(t).u0;
                T(t).u0 = T(t).usave;
                T(T(t).u0).d0 = t;
                T(T(t).u1).d0 = t;
                T(T(tn).u0).d0 = tn;
            }
            T(t).usave = T(tn).usave = 0;
        }
        else
        {
            T(tn).u0 = T(t).u1;
            T(t).u1 = T(tn).u1 = -1;
            T(T(tn).u0).d0 = tn;
        }
        return;
    }
    // A fresh segment or an upward cusp.
    const int above = T(t).u0;
    const int td0 = T(above).d0, td1 = T(above).d1;
    if (td0 > 0 && td1 > 0)   // upward cusp
    {
        if (T(td0).rseg > 0 && !IsLeftOf(T(td0).rseg, s.v1))
        {
            T(t).u0 = T(t).u1 = T(tn).u1 = -1;
            T(T(tn).u0).d1 = tn;
        }
        else   // cusp going leftwards
        {
            T(tn).u0 = T(tn).u1 = T(t).u1 = -1;
            T(T(t).u0).d0 = t;
        }
    }
    else
    {
        T(T(t).u0).d0 = t;
        T(T(t).u0).d1 = tn;
    }
}

void Triangulation::AddSegment(int segment)
{
    Segment s = S(segment);
    bool swapped = false;
    if (GreaterThan(s.v1, s.v0))   // the higher vertex in v0
    {
        std::swap(s.v0, s.v1);
        std::swap(s.root0, s.root1);
        swapped = true;
    }
    int first = 0, last = 0;
    bool bottomInserted = false;
    if (!Inserted(segment, !swapped))
        first = T(SplitAtEndpoint(s, s.v0, s.root0, segment)).d0;
    else
        first = LocateEndpoint(s.v0, s.v1, s.root0);   // the topmost trapezoid the segment meets
    if (!Inserted(segment, swapped))
        last = SplitAtEndpoint(s, s.v1, s.root1, segment);
    else
    {
        last = LocateEndpoint(s.v1, s.v0, s.root1);   // the lowest one
        bottomInserted = true;
    }

    // Split every trapezoid the segment passes through into a left (the old one) and a right one.
    int firstRight = 0, lastRight = 0;
    int t = first;
    while (t > 0 && GreaterThanOrEqual(T(t).lo, T(last).lo))
    {
        // The old sink becomes an x node on the segment: t stays on the left, tn is the right.
        const int sink = T(t).sink;
        Q(sink).type = kNodeX;
        Q(sink).segment = segment;
        Q(sink).left = NewSink(sink, t);
        const int tn = NewTrapezoid();
        if (t == first)
            firstRight = tn;
        if (EqualTo(T(t).lo, T(last).lo))
            lastRight = tn;
        T(tn) = T(t);
        T(tn).state = kValid;
        Q(sink).right = NewSink(sink, tn);
        const int savedT = t, savedTn = tn;

        const bool atBottom = Equal(T(t).lo.y, T(last).lo.y) && Equal(T(t).lo.x, T(last).lo.x) && bottomInserted;
        if (T(t).d0 <= 0 && T(t).d1 <= 0)
        {
            // Valid input never comes here; the segment stays as far as it got.
            std::fputs("add_segment: error\n", stderr);
            throw TriangulationFailure();
        }
        if (T(t).d0 > 0 && T(t).d1 > 0)
        {
            // Two trapezoids below: find the one the segment passes into.
            bool intoD0;
            if (Equal(T(t).lo.y, s.v0.y))
                intoD0 = T(t).lo.x > s.v0.x;
            else
            {
                Point crossing;
                crossing.y = T(t).lo.y;
                const double f = (crossing.y - s.v0.y) / (s.v1.y - s.v0.y);
                crossing.x = s.v0.x + f * (s.v1.x - s.v0.x);
                intoD0 = LessThan(crossing, T(t).lo);
            }
            LinkUpper(t, tn, s);
            int next;
            if (atBottom)
            {
                // Only at the lowest trapezoid, when the lower end point was inserted before.
                T(T(t).d0).u0 = t;
                T(T(t).d0).u1 = -1;
                T(T(t).d1).u0 = tn;
                T(T(t).d1).u1 = -1;
                T(tn).d0 = T(t).d1;
                T(t).d1 = T(tn).d1 = -1;
                next = T(t).d1;
            }
            else if (intoD0)
            {
                T(T(t).d0).u0 = t;
                T(T(t).d0).u1 = tn;
                T(T(t).d1).u0 = tn;
                T(T(t).d1).u1 = -1;
                T(t).d1 = -1;
                next = T(t).d0;
            }
            else
            {
                T(T(t).d0).u0 = t;
                T(T(t).d0).u1 = -1;
                T(T(t).d1).u0 = t;
                T(T(t).d1).u1 = tn;
                T(tn).d0 = T(t).d1;
                T(tn).d1 = -1;
                next = T(t).d1;
            }
            t = next;
        }
        else
        {
            // One trapezoid below: t and tn become its two upper neighbours.
            int Trapezoid::*down = T(t).d0 > 0 ? &Trapezoid::d0 : &Trapezoid::d1;
            LinkUpper(t, tn, s);
            const int below = T(t).*down;
            if (atBottom)   // the bottom forms a triangle
            {
                const int neighbour = swapped ? S(segment).prev : S(segment).next;
                if (neighbour > 0 && IsLeftOf(neighbour, s.v0))   // left-to-right downward cusp
                {
                    T(T(t).*down).u0 = t;
                    T(tn).d0 = T(tn).d1 = -1;
                }
                else   // right-to-left downward cusp
                {
                    T(T(tn).*down).u1 = tn;
                    T(t).d0 = T(t).d1 = -1;
                }
            }
            else
            {
                Trapezoid& lower = T(below);
                if (lower.u0 > 0 && lower.u1 > 0)
                {
                    if (lower.u0 == t)   // passes through the left
                    {
                        lower.usave = lower.u1;
                        lower.uside = kLeft;
                    }
                    else
                    {
                        lower.usave = lower.u0;
                        lower.uside = kRight;
                    }
                }
                lower.u0 = t;
                lower.u1 = tn;
            }
            t = T(t).*down;
        }
        T(savedT).rseg = T(savedTn).lseg = segment;
    }

    // Trapezoids the segment split that share both segments merge again, on each side.
    MergeTrapezoids(segment, first, last, kLeft);
    MergeTrapezoids(segment, firstRight, lastRight, kRight);
    S(segment).inserted = true;
}

void Triangulation::FindNewRoots(int segment)
{
    Segment& s = S(segment);
    if (s.inserted)
        return;
    s.root0 = T(LocateEndpoint(s.v0, s.v1, s.root0)).sink;
    s.root1 = T(LocateEndpoint(s.v1, s.v0, s.root1)).sink;
}

void Triangulation::ConstructTrapezoids(int n)
{
    const int root = InitQueryStructure(m_nextSegment++);
    for (int i = 1; i <= n; ++i)
        S(i).root0 = S(i).root1 = root;
    const int phases = LogStar(n);
    for (int h = 1; h <= phases; ++h)
    {
        for (int i = PhaseEnd(n, h - 1) + 1; i <= PhaseEnd(n, h); ++i)
            AddSegment(m_nextSegment++);
        // Each end point not yet in the structure finds the node to start its next search at.
        for (int i = 1; i <= n; ++i)
            FindNewRoots(i);
    }
    for (int i = PhaseEnd(n, phases) + 1; i <= n; ++i)
        AddSegment(m_nextSegment++);
}

// ---------------------------------------------------------------- monotone polygons

int Triangulation::NewMonotone()
{
    if (m_monotoneIndex + 1 >= kSegmentTableSize)
        throw TriangulationFailure();
    return ++m_monotoneIndex;
}

int Triangulation::NewChainElement()
{
    if (m_chainIndex + 1 >= kTrapezoidTableSize)
        throw TriangulationFailure();
    return ++m_chainIndex;
}

double Triangulation::Angle(const Point& vp0, const Point& vpNext, const Point& vp1) const
{
    const Point v0{vpNext.x - vp0.x, vpNext.y - vp0.y};
    const Point v1{vp1.x - vp0.x, vp1.y - vp0.y};
    const double cosine = (v0.x * v1.x + v0.y * v1.y) / std::hypot(v0.x, v0.y) / std::hypot(v1.x, v1.y);
    if (v0.x * v1.y - v1.x * v0.y >= 0)   // the sine is positive
        return cosine;
    return -cosine - 2.0;
}

// (v0, v1) is the new diagonal: the chain to split at each end is the one whose next vertex
// comes first turning from the diagonal.
void Triangulation::VertexPositions(int v0, int v1, int& ip, int& iq)
{
    auto best = [this](int from, int to) {
        VertexChain& chain = V(from);
        double angle = -4.0;
        int position = -1;
        for (int i = 0; i < 4; ++i)
        {
            if (chain.vnext[i] <= 0)
                continue;
            const double a = Angle(chain.pt, V(chain.vnext[i]).pt, V(to).pt);
            if (a > angle)
                angle = a, position = i;
        }
        if (position < 0)
            throw TriangulationFailure();
        return position;
    };
    ip = best(v0, v1);
    iq = best(v1, v0);
}

// v0 and v1 in counter-clockwise order on the current monotone polygon, which the diagonal
// (v0, v1) splits in two; the new polygon's number.
int Triangulation::MakeNewMonotonePolygon(int current, int v0, int v1)
{
    const int created = NewMonotone();
    int ip = 0, iq = 0;
    VertexPositions(v0, v1, ip, iq);
    const int p = V(v0).vpos[ip];
    const int q = V(v1).vpos[iq];
    const int i = NewChainElement();
    const int j = NewChainElement();
    M(i).vertex = v0;
    M(j).vertex = v1;
    M(i).next = M(p).next;
    M(M(p).next).prev = i;
    M(i).prev = j;
    M(j).next = i;
    M(j).prev = M(q).prev;
    M(M(q).prev).next = j;
    M(p).next = q;
    M(q).prev = p;
    VertexChain& vp0 = V(v0);
    VertexChain& vp1 = V(v1);
    if (vp0.nextFree >= 4 || vp1.nextFree >= 4)
        throw TriangulationFailure();
    vp0.vnext[ip] = v1;
    vp0.vpos[vp0.nextFree] = i;
    vp0.vnext[vp0.nextFree] = M(M(i).next).vertex;
    vp1.vpos[vp1.nextFree] = j;
    vp1.vnext[vp1.nextFree] = v0;
    ++vp0.nextFree;
    ++vp1.nextFree;
    At(m_monotone, current) = p;
    At(m_monotone, created) = i;
    return created;
}

bool Triangulation::InsidePolygon(const Trapezoid& t)
{
    if (t.state == kInvalid || t.lseg <= 0 || t.rseg <= 0)
        return false;
    // A triangle (no upper or no lower neighbour) whose right segment goes upwards.
    if ((t.u0 <= 0 && t.u1 <= 0) || (t.d0 <= 0 && t.d1 <= 0))
        return GreaterThan(S(t.rseg).v1, S(t.rseg).v0);
    return false;
}

void Triangulation::TraversePolygon(int current, int trapezoid, int from, int direction)
{
    if (trapezoid <= 0 || At(m_visited, trapezoid))
        return;
    At(m_visited, trapezoid) = true;
    const Trapezoid t = T(trapezoid);
    // Each case: the diagonal (v0, v1) to split along (or none), and which neighbours go on with
    // the current polygon and which with the new one.
    auto split = [&](bool switched, int v0, int v1, std::initializer_list<std::pair<int, int>> stay,
                     std::initializer_list<std::pair<int, int>> move) {
        const int created = switched ? MakeNewMonotonePolygon(current, v1, v0) : MakeNewMonotonePolygon(current, v0, v1);
        for (const auto& [next, dir] : stay)
            TraversePolygon(current, next, trapezoid, dir);
        for (const auto& [next, dir] : move)
            TraversePolygon(created, next, trapezoid, dir);
    };
    auto all = [&]() {
        TraversePolygon(current, t.u0, trapezoid, kFromDown);
        TraversePolygon(current, t.u1, trapezoid, kFromDown);
        TraversePolygon(current, t.d0, trapezoid, kFromUp);
        TraversePolygon(current, t.d1, trapezoid, kFromUp);
    };
    if (t.u0 <= 0 && t.u1 <= 0)
    {
        if (t.d0 > 0 && t.d1 > 0)   // a triangle opening downwards
        {
            const int v0 = T(t.d1).lseg, v1 = t.lseg;
            if (from == t.d1)
                split(true, v0, v1, {{t.d1, kFromUp}}, {{t.d0, kFromUp}});
            else
                split(false, v0, v1, {{t.d0, kFromUp}}, {{t.d1, kFromUp}});
        }
        else
            all();
    }
    else if (t.d0 <= 0 && t.d1 <= 0)
    {
        if (t.u0 > 0 && t.u1 > 0)   // a triangle opening upwards
        {
            const int v0 = t.rseg, v1 = T(t.u0).rseg;
            if (from == t.u1)
                split(true, v0, v1, {{t.u1, kFromDown}}, {{t.u0, kFromDown}});
            else
                split(false, v0, v1, {{t.u0, kFromDown}}, {{t.u1, kFromDown}});
        }
        else
            all();
    }
    else if (t.u0 > 0 && t.u1 > 0)
    {
        if (t.d0 > 0 && t.d1 > 0)   // downward and upward cusps
        {
            const int v0 = T(t.d1).lseg, v1 = T(t.u0).rseg;
            if ((direction == kFromDown && t.d1 == from) || (direction == kFromUp && t.u1 == from))
                split(true, v0, v1, {{t.u1, kFromDown}, {t.d1, kFromUp}}, {{t.u0, kFromDown}, {t.d0, kFromUp}});
            else
                split(false, v0, v1, {{t.u0, kFromDown}, {t.d0, kFromUp}}, {{t.u1, kFromDown}, {t.d1, kFromUp}});
        }
        else if (EqualTo(t.lo, S(t.lseg).v1))   // only a downward cusp, on the left
        {
            const int v0 = T(t.u0).rseg, v1 = S(t.lseg).next;
            if (direction == kFromUp && t.u0 == from)
                split(true, v0, v1, {{t.u0, kFromDown}},
                      {{t.d0, kFromUp}, {t.u1, kFromDown}, {t.d1, kFromUp}});
            else
                split(false, v0, v1, {{t.u1, kFromDown}, {t.d0, kFromUp}, {t.d1, kFromUp}},
                      {{t.u0, kFromDown}});
        }
        else   // only a downward cusp, on the right
        {
            const int v0 = t.rseg, v1 = T(t.u0).rseg;
            if (direction == kFromUp && t.u1 == from)
                split(true, v0, v1, {{t.u1, kFromDown}},
                      {{t.d1, kFromUp}, {t.d0, kFromUp}, {t.u0, kFromDown}});
            else
                split(false, v0, v1, {{t.u0, kFromDown}, {t.d0, kFromUp}, {t.d1, kFromUp}},
                      {{t.u1, kFromDown}});
        }
    }
    else if (t.u0 > 0 || t.u1 > 0)   // no downward cusp
    {
        if (t.d0 > 0 && t.d1 > 0)   // only an upward cusp
        {
            if (EqualTo(t.hi, S(t.lseg).v0))
            {
                const int v0 = T(t.d1).lseg, v1 = t.lseg;
                if (!(direction == kFromDown && t.d0 == from))
                    split(true, v0, v1, {{t.u1, kFromDown}, {t.d1, kFromUp}, {t.u0, kFromDown}},
                          {{t.d0, kFromUp}});
                else
                    split(false, v0, v1, {{t.d0, kFromUp}},
                          {{t.u0, kFromDown}, {t.u1, kFromDown}, {t.d1, kFromUp}});
            }
            else
            {
                const int v0 = T(t.d1).lseg, v1 = S(t.rseg).next;
                if (direction == kFromDown && t.d1 == from)
                    split(true, v0, v1, {{t.d1, kFromUp}},
                          {{t.u1, kFromDown}, {t.u0, kFromDown}, {t.d0, kFromUp}});
                else
                    split(false, v0, v1, {{t.u0, kFromDown}, {t.d0, kFromUp}, {t.u1, kFromDown}},
                          {{t.d1, kFromUp}});
            }
        }
        else   // no cusp
        {
            int v0 = 0, v1 = 0;
            bool diagonal = true;
            if (EqualTo(t.hi, S(t.lseg).v0) && EqualTo(t.lo, S(t.rseg).v0))
                v0 = t.rseg, v1 = t.lseg;
            else if (EqualTo(t.hi, S(t.rseg).v1) && EqualTo(t.lo, S(t.lseg).v1))
                v0 = S(t.rseg).next, v1 = S(t.lseg).next;
            else
                diagonal = false;
            if (!diagonal)
            {
                TraversePolygon(current, t.u0, trapezoid, kFromDown);
                TraversePolygon(current, t.d0, trapezoid, kFromUp);
                TraversePolygon(current, t.u1, trapezoid, kFromDown);
                TraversePolygon(current, t.d1, trapezoid, kFromUp);
            }
            else if (direction == kFromUp)
                split(true, v0, v1, {{t.u0, kFromDown}, {t.u1, kFromDown}}, {{t.d1, kFromUp}, {t.d0, kFromUp}});
            else
                split(false, v0, v1, {{t.d1, kFromUp}, {t.d0, kFromUp}}, {{t.u0, kFromDown}, {t.u1, kFromDown}});
        }
    }
}

int Triangulation::MonotonateTrapezoids(int n)
{
    // A trapezoid inside the polygon that is a triangle to start from.
    int start = 0;
    while (start < kTrapezoidTableSize && !InsidePolygon(m_trapezoids[size_t(start)]))
        ++start;
    if (start == kTrapezoidTableSize)
        throw TriangulationFailure();
    for (int i = 1; i <= n; ++i)
    {
        M(i).prev = S(i).prev;
        M(i).next = S(i).next;
        M(i).vertex = i;
        V(i).pt = S(i).v0;
        V(i).vnext[0] = S(i).next;   // the next vertex
        V(i).vpos[0] = i;            // where it is in the chain
        V(i).nextFree = 1;
    }
    m_chainIndex = n;
    m_monotoneIndex = 0;
    m_monotone[0] = 1;   // a vertex of the first chain
    if (T(start).u0 > 0)
        TraversePolygon(0, start, T(start).u0, kFromUp);
    else if (T(start).d0 > 0)
        TraversePolygon(0, start, T(start).d0, kFromDown);
    return NewMonotone();   // the number of polygons
}

void Triangulation::AddTriangle(int a, int b, int c)
{
    if (m_triangleCount >= m_triangleCapacity)
        throw TriangulationFailure();
    int* triangle = m_triangles[m_triangleCount++];
    triangle[0] = a, triangle[1] = b, triangle[2] = c;
}

void Triangulation::TriangulateSinglePolygon(int n, int posMax, int side)
{
    std::vector<int> reflex(size_t(n) + 1, 0);
    auto R = [&reflex](int i) -> int& { return At(reflex, i); };
    int ri = 1, position = 0, end = 0;
    if (side == kRightChain)   // the right side is a single segment
    {
        R(0) = M(posMax).vertex;
        const int second = M(posMax).next;
        R(1) = M(second).vertex;
        position = M(second).next;
        end = M(M(posMax).prev).vertex;
        if (end == 0)
            end = n;
    }
    else   // the left side is a single segment
    {
        int link = M(posMax).next;
        R(0) = M(link).vertex;
        link = M(link).next;
        R(1) = M(link).vertex;
        position = M(link).next;
        end = M(posMax).vertex;
    }
    int v = M(position).vertex;
    for (int steps = 0; v != end || ri > 1; ++steps)
    {
        if (steps > 4 * kTrapezoidTableSize)
            throw TriangulationFailure();
        if (ri > 0 && Cross(V(v).pt, V(R(ri - 1)).pt, V(R(ri)).pt) > 0)
        {
            // A convex corner: cut it off.
            AddTriangle(R(ri - 1), R(ri), v);
            --ri;
        }
        else
        {
            R(++ri) = v;
            position = M(position).next;
            v = M(position).vertex;
        }
    }
    // The bottom vertex closes the last triangle.
    AddTriangle(R(ri - 1), R(ri), v);
}

int Triangulation::TriangulateMonotonePolygons(int n, int polygons)
{
    for (int i = 0; i < polygons; ++i)
    {
        const int start = At(m_monotone, i);
        const int first = M(start).vertex;
        Point highest = V(first).pt, lowest = highest;
        int posMax = start, count = 1;
        bool processed = false;
        M(start).marked = true;
        int p = M(start).next;
        for (int v; (v = M(p).vertex) != first;)
        {
            if (M(p).marked)
            {
                processed = true;
                break;
            }
            M(p).marked = true;
            if (GreaterThan(V(v).pt, highest))
                highest = V(v).pt, posMax = p;
            if (LessThan(V(v).pt, lowest))
                lowest = V(v).pt;
            p = M(p).next;
            ++count;
        }
        if (processed)
            continue;
        if (count == 3)
            AddTriangle(M(p).vertex, M(M(p).next).vertex, M(M(p).prev).vertex);
        else if (EqualTo(V(M(M(posMax).next).vertex).pt, lowest))   // the left side is one line
            TriangulateSinglePolygon(n, posMax, kLeftChain);
        else
            TriangulateSinglePolygon(n, posMax, kRightChain);
    }
    return m_triangleCount;
}

int Triangulation::Run(int contourCount, const int* contourSizes, const double (*vertices)[2], int (*triangles)[3],
                       int capacity)
{
    m_triangles = triangles;
    m_triangleCapacity = capacity;
    int i = 1;
    for (int contour = 0; contour < contourCount; ++contour)
    {
        const int count = contourSizes[contour];
        if (count < 3)
            throw TriangulationFailure();
        const int first = i, last = first + count - 1;
        for (int j = 0; j < count; ++j, ++i)
        {
            Segment& s = S(i);
            s.v0 = Point{vertices[i][0], vertices[i][1]};
            s.next = i == last ? first : i + 1;
            s.prev = i == first ? last : i - 1;
            s.inserted = false;
        }
        for (int k = first; k <= last; ++k)
            S(k).v1 = S(S(k).next).v0;
    }
    const int n = i - 1;
    ConstructTrapezoids(n);
    const int polygons = MonotonateTrapezoids(n);
    return TriangulateMonotonePolygons(n, polygons);
}

} // namespace

int TriangulateSimplePolygon(int contourCount, const int* contourSizes, const double (*vertices)[2],
                             int (*triangles)[3], int triangleCapacity)
{
    try
    {
        auto work = std::make_unique<Triangulation>();
        return work->Run(contourCount, contourSizes, vertices, triangles, triangleCapacity);
    }
    catch (const TriangulationFailure&)
    {
        return -1;
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
}

// ---------------------------------------------------------------- front end

namespace
{

// Newell's normal of the closed loop of the points in the index order; false for fewer than 3
// points or points on one line.
bool PolygonNormal(const PZVectorArray& points, const PZIntArray& order, PZVector& normal)
{
    PZVectorArray loop;
    for (int i = 0; i < order.GetCount(); ++i)
        if (order[i] < 0 || order[i] >= points.GetCount() || !loop.AddGrow(points[order[i]]))
            return false;
    if (loop.GetCount() < 3)
        return false;
    PZPlane plane;
    if (!plane.SetFromPolygon(loop))
        return false;
    plane.GetNormal(normal);
    return true;
}

} // namespace

void PZPolygonTriangulator::Reset()
{
    m_points.Free();
    m_indexList.Free();
    m_normal.SetUndefined();
}

bool PZPolygonTriangulator::SetPolygon(const PZVectorArray& points, const PZIntArray& indexList)
{
    Reset();
    if (!m_points.AddGrow(points) || !m_indexList.AddGrow(indexList))
    {
        Reset();
        return false;
    }
    PZVector normal;
    if (m_indexList.GetCount() != m_points.GetCount() || !PolygonNormal(m_points, m_indexList, normal))
    {
        Reset();
        return false;
    }
    if (normal.z < 0.0f)
    {
        const int n = m_indexList.GetCount();
        for (int i = 0; i < n / 2; ++i)
            std::swap(m_indexList[i], m_indexList[n - 1 - i]);
        if (!PolygonNormal(m_points, m_indexList, normal) || normal.z < 0.0f)
        {
            Reset();
            return false;
        }
    }
    m_normal = normal;
    return true;
}

bool PZPolygonTriangulator::Triangulate2D(PZIntArray& triangles, PZString* error) const
{
    const int n = m_points.GetCount();
    if (n < 3 || m_indexList.GetCount() != n)
        return false;
    if (3 * n - 6 > 1000)
    {
        if (error)
            *error = "Too many points.";
        return false;
    }
    // Vertices in the index list's order, so that a clockwise polygon is read counter-clockwise.
    std::vector<double> vertices(2 * size_t(n + 1), 0.0);
    for (int k = 1; k <= n; ++k)
    {
        const PZVector& p = m_points[m_indexList[k - 1]];
        vertices[2 * size_t(k)] = p.x;
        vertices[2 * size_t(k) + 1] = p.y;
    }
    std::vector<int> buffer(3 * size_t(n - 2), 0);
    const int contour = n;
    const int count = TriangulateSimplePolygon(1, &contour, reinterpret_cast<const double(*)[2]>(vertices.data()),
                                               reinterpret_cast<int(*)[3]>(buffer.data()), n - 2);
    // A simple polygon of n points has n - 2 triangles; anything else is no triangulation.
    if (count != n - 2 || !triangles.Alloc(3 * count, -1, true))
        return false;
    for (int j = 0; j < 3 * count; ++j)
    {
        const int vertex = buffer[size_t(j)];
        if (vertex < 1 || vertex > n)
            return false;
        triangles[j] = m_indexList[vertex - 1];
    }
    return true;
}

bool TriangulatePolygon(const PZVectorArray& points, const PZIntArray& indexList, PZIntArray& triangles,
                        PZString* error)
{
    PZPolygonTriangulator triangulator;
    triangulator.SetPolygon(points, indexList);
    return triangulator.Triangulate2D(triangles, error);
}
