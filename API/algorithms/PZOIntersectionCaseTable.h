// The intersection case table: for every cut-edge mask of an element (bit j set when edge j of
// the element's type is cut), the order in which a section polygon visits the cut edges.
//
// The rows are not typed in: they are derived once, on first use, from the element type table's
// corner edges and faces. For every labelling of a type's corners into above and below in which
// each side forms one connected set along the edges, the cut edges are walked face by face into
// one cycle; a mask reached by several types keeps one row that is a valid cycle for each of
// them (the check is kept: IsConsistent). Rows of two edges (triangle and quadrilateral
// sections) are ascending; masks that no labelling reaches list their set bits ascending.
// Cost: 4096 x 12 int32 (192 KB) built once in well under a millisecond; a lookup is one read.
#pragma once

class PZIntersectionCaseTable
{
public:
    static constexpr int kNumRows = 4096;
    static constexpr int kRowLength = 12;

    // The table, built on first use (thread-safe).
    static const PZIntersectionCaseTable& Get();

    // The edge at a position of a mask's row; -1 at or beyond the row's cut-edge count. Checks
    // nothing: mask below 4096, position below 12.
    int GetEdge(int mask, int position) const { return m_entries[kRowLength * mask + position]; }
    const int* GetRow(int mask) const { return m_entries + kRowLength * mask; }
    // Whether some connected labelling of some type reaches the mask.
    bool IsReachable(int mask) const { return m_reachable[mask] != 0; }
    // False when two types reaching one mask needed different cycles, or a walk did not close.
    bool IsConsistent() const { return m_consistent; }

    // Whether a corner labelling (bit i set: corner i above) of an element type has its corners
    // above and its corners below each forming one connected set along the type's edges.
    static bool IsConnectedLabelling(int elementType, unsigned above);
    // The cut-edge mask of a corner labelling of an element type.
    static unsigned GetLabellingMask(int elementType, unsigned above);

private:
    PZIntersectionCaseTable();
    void AddType(int elementType);

    int m_entries[kNumRows * kRowLength];
    unsigned char m_reachable[kNumRows] = {};
    bool m_consistent = true;
};
