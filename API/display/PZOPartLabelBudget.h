// The label budget of a part: every overlay that writes labels (numeric values, element results,
// node and element labels) offers its items here. A pass counts the labellable items and keeps
// those in the view volume as candidates; up to the part's maximum all candidates are labelled,
// up to the sort maximum the nearest to the eye, beyond it an even thinning over all items in
// order (a second pass of the caller, asking Take for each item).
// Cost: one frustum test per item until the candidates pass the sort maximum, after which items
// are only counted; memory for at most sortMax + 1 candidates (20 bytes each).
#pragma once

#include "API/core/PZOVector.h"
#include "API/core/PZOPartitioner.h"

#include <vector>

class PZDrawContext;
class PZPart;

class PZLabelBudget
{
public:
    struct Candidate
    {
        int item;   // what the caller labels: a node, polygon, slot...
        int sub;    // a second index of the caller (polygon node, point), -1 without
        PZVector point;
    };

    PZLabelBudget(int max, int sortMax) : m_max(max), m_sortMax(sortMax) {}

    // The view volume and the eye in the part's own space. Without a view volume no item is a
    // candidate (items are still counted).
    void Begin(PZDrawContext* context, const PZPart& part);

    // Counting pass: one labellable item (counted), a candidate when its point is in view.
    void Offer(int item, int sub, const PZVector& point)
    {
        ++m_count;
        if (m_overflow || !m_hasFrustum || !m_frustum.IsPointInside(point))
            return;
        AddCandidate(item, sub, point);
    }
    // Counts an item that has no label point of its own (or several).
    void CountOnly(int n = 1) { m_count += n; }
    // A candidate without the frustum test (counted by the caller).
    void AddCandidate(int item, int sub, const PZVector& point);
    bool IsInView(const PZVector& point) const { return m_hasFrustum && m_frustum.IsPointInside(point); }

    long long GetCount() const { return m_count; }
    long long GetNumCandidates() const { return m_numCandidates; }
    // True once the candidates passed the sort maximum: the caller thins in a second pass.
    bool NeedsThinning() const { return m_numCandidates > m_sortMax; }
    // The thinning step: count / max + 1, or the step given.
    long long GetStep() const { return m_count / m_max + 1; }
    // Thinning pass: counts one more item and answers whether it is labelled (the step-th,
    // 2 x step-th, ...).
    bool Take()
    {
        ++m_taken;
        return m_taken % GetStep() == 0;
    }
    // The candidates chosen when no thinning is needed: all of them in item order, or the max
    // nearest to the eye (ascending distance).
    const std::vector<Candidate>& Select();

private:
    int m_max;
    int m_sortMax;
    long long m_count = 0;
    long long m_numCandidates = 0;
    long long m_taken = 0;
    bool m_overflow = false;
    bool m_hasFrustum = false;
    PZPartitionerPlanes m_frustum;
    PZVector m_eye = PZVector(0, 0, 0);
    std::vector<Candidate> m_candidates;
};
