// The label budget every label-writing overlay of a part shares (PZOPartLabelBudget.h).
#include "API/display/PZOPartLabelBudget.h"

#include "API/display/PZOPart.h"
#include "API/render/PZODrawContext.h"

#include <algorithm>

void PZLabelBudget::Begin(PZDrawContext* context, const PZPart& part)
{
    m_hasFrustum = context && context->SetupPartitioner(&m_frustum, true);
    m_eye = context ? context->GetEyePosition() : PZVector(0, 0, 0);
    PZMatrix4 inverse;
    if (part.GetInverseDrawTransformationMatrix(inverse))
        m_eye.TransformPoint(inverse);
}

void PZLabelBudget::AddCandidate(int item, int sub, const PZVector& point)
{
    ++m_numCandidates;
    if (m_overflow)
        return;
    if (m_numCandidates > m_sortMax)
    {
        // From here on the labels are thinned over all items: the candidates are not needed.
        m_overflow = true;
        std::vector<Candidate>().swap(m_candidates);
        return;
    }
    m_candidates.push_back(Candidate{item, sub, point});
}

const std::vector<PZLabelBudget::Candidate>& PZLabelBudget::Select()
{
    if (m_overflow)
    {
        m_candidates.clear();
        return m_candidates;
    }
    if (int(m_candidates.size()) <= m_max)
        return m_candidates;
    std::vector<std::pair<float, int>> order;
    order.reserve(m_candidates.size());
    for (int i = 0; i < int(m_candidates.size()); ++i)
    {
        const PZVector d = m_candidates[size_t(i)].point - m_eye;
        order.emplace_back(d.x * d.x + d.y * d.y + d.z * d.z, i);
    }
    std::partial_sort(order.begin(), order.begin() + m_max, order.end());
    std::vector<Candidate> nearest;
    nearest.reserve(size_t(m_max));
    for (int i = 0; i < m_max; ++i)
        nearest.push_back(m_candidates[size_t(order[size_t(i)].second)]);
    m_candidates.swap(nearest);
    return m_candidates;
}
