// Fringe minimum and maximum labels: where the fringe result of a frame takes its smallest and
// largest value, a blue "Min" and a red "Max" label, at most three of each per part. The pass
// visits every polygon (and, for node-based mappings, every polygon node) of every labelled part
// once per draw pass; the label limit bounds the labels, not the work. Every index into a value
// array is checked: an index outside the array gives no candidate.
#pragma once

#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

#include <functional>

// Labels of one kind a part gets at most.
constexpr int PZ_MAX_MIN_MAX_LABELS_PER_PART = 3;

// Counts the labels of one part and decides which candidates get one.
class PZMinMaxLabelCounter
{
public:
    using Emit = std::function<void(bool maximum, float value, const PZVector& position)>;
    PZMinMaxLabelCounter(const PZFloatRange& range, Emit emit) : m_range(range), m_emit(std::move(emit)) {}

    // A candidate takes a minimum label when equal to the minimum (library comparison) and the
    // part has fewer than three; independently the same for the maximum.
    void Offer(float value, const PZVector& position);
    void StartPart() { m_minimums = m_maximums = 0; }

private:
    PZFloatRange m_range;
    Emit m_emit;
    int m_minimums = 0;
    int m_maximums = 0;
};
