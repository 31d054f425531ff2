// Back-to-front order of transparent polygons. Every polygon of the transparent parts is keyed
// by its squared centroid distance from the eye; polygons within 0.00001 of the first of a run
// of near-equal distances are grouped by part index (smaller first, so drawn later), which keeps
// the runs handed to each part long.
// Cost at scale: one 64-bit key per polygon and an O(n log n) sort; the table (8 bytes), the
// order (4 bytes) and the keys (8 bytes, freed before the order is returned) make at most 20
// bytes per polygon. Runs of ties are ordered in O(k log k) and only when not yet in part order.
#pragma once

#include "API/core/PZOArray.h"

// One polygon of the sorted set: the frame's part index and the part's polygon index.
struct PZSortedPolygonEntry
{
    int part;
    int polygon;
};

// Squared distances closer than this count as one depth.
constexpr float PZ_SORTED_POLYGON_TIE = 0.00001f;

// Fills order with the indices 0..count-1 ascending by distance (equal distances keep index
// order), then orders each run of entries within PZ_SORTED_POLYGON_TIE of the run's first entry
// by part index, stably. False (order emptied) when memory runs out or count is not positive.
// A timer given writes the laps of the sort and of the tie ordering.
bool PZOrderPolygonsByDistance(const float* distances, const PZSortedPolygonEntry* table, int count,
                               PZIntArray& order, class PZTraceTimer* timer = nullptr);
