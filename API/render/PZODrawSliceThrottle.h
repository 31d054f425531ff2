// Keeps a big draw's slices from queueing in the driver: a fence after each slice, and a wait
// for the oldest once more than a few are pending.
//
// Big face sets go to the driver in slices, each followed by a flush, so that a software
// rasteriser starts on a slice while the next is sent. Its rasteriser threads finish a slice
// later than the drawing thread hands it over whenever binning outruns rasterising (few cores,
// or cores busy with other work): the finished slices then queue, each holding its binned
// polygons (about half a megabyte per 1024 quads with a fringe), up to the whole frame's. With
// the fences the slices ahead of the rasteriser stay at kSlicesAhead, whatever the cores, and
// the picture is the same: only when the commands run changes.
// Cost: a fence per slice; the drawing thread waits only while the rasteriser is behind.
// Contexts without sync objects flush as before. One throttle serves one draw on one context.
#pragma once

#include <cstdint>

class PZDrawSliceThrottle
{
public:
    // Polygons per slice: few enough to keep the binning memory small, enough that a slice's
    // flush and fence cost nothing beside its polygons.
    static constexpr int kPolygonsPerSlice = 1024;
    // Slices handed over beyond the one being rasterised.
    static constexpr int kSlicesAhead = 2;

    PZDrawSliceThrottle() = default;
    PZDrawSliceThrottle(const PZDrawSliceThrottle&) = delete;
    PZDrawSliceThrottle& operator=(const PZDrawSliceThrottle&) = delete;
    // Deletes the fences still pending; the slices themselves go on.
    ~PZDrawSliceThrottle();

    // Ends a slice (outside Begin/End): flushes it and puts a fence after it; with more than
    // kSlicesAhead fences then pending, waits for the oldest one.
    void EndSlice();

private:
    uintptr_t m_pending[kSlicesAhead] = {};
    int m_oldest = 0;  // ring index of the oldest pending fence
    int m_count = 0;   // fences pending
};
