// Scalar settings: how one scalar result is shown within one frame set: whether the legend range
// follows the result's full range, value filtering and its range, min/max labels and the number
// of contour lines. Plain data with change-reporting setters; carried as a property group of
// class 108 (untrusted when it comes from a file: non-finite filter ends keep the current ones).
// Cost: a handful of fields; every operation is O(1) or linear in the group's properties.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOValueTypes.h"

class PZPropertyGroup;
class PZPropertyGroupAPI;

class PZScalarSettings : public PZObject
{
public:
    // The most contour lines one result is drawn with: the most levels the programs' own controls
    // offer (the viewer's levels box goes to 100). A larger count, as a file may ask for, is
    // drawn with this many; a negative count follows the legend's levels.
    static constexpr int kMaxNumContourLevels = 100;

    PZScalarSettings();

    PZIntPair GetResultID() const { return m_resultID; }
    bool GetAutoFullRange() const { return m_autoFullRange; }
    bool GetFilter() const { return m_filter; }
    bool GetLegendRangeFilter() const { return m_legendRangeFilter; }
    bool GetShowFilterRange() const { return m_showFilterRange; }
    bool GetInvertedFiltering() const { return m_invertedFiltering; }
    bool GetFilterPartsNoResult() const { return m_filterPartsNoResult; }
    const PZFloatRange& GetVisibleRange() const { return m_visibleRange; }
    bool GetShowMinMax() const { return m_showMinMax; }
    bool GetComputeMinMaxVisItems() const { return m_computeMinMaxVisItems; }
    int GetNumContourLevels() const { return m_numContourLevels; }

    // Each answers true when the value changed.
    bool SetResultID(const PZIntPair& id);
    bool SetAutoFullRange(bool on);
    bool SetFilter(bool on);   // a change also sets showFilterRange to the same value
    bool SetShowFilterRange(bool on);
    bool SetInvertedFiltering(bool on);
    bool SetFilterPartsNoResult(bool on);
    bool SetVisibleRange(float min, float max);   // unchanged when both ends are equal by PZFloatEqual
    bool SetShowMinMax(bool on);
    // --- min/max labels: on the polygons as drawn (default) or on the data items ---
    bool GetMinMaxLabelsOnPolygons() const { return m_minMaxLabelsOnPolygons; }
    void SetMinMaxLabelsOnPolygons(bool on) { m_minMaxLabelsOnPolygons = on; }
    bool SetComputeMinMaxVisItems(bool on);
    bool SetNumContourLevels(int n);  // kept to kMaxNumContourLevels
    void SetLegendRangeFilter(bool on) { m_legendRangeFilter = on; }

    bool ApplyProperties(const PZPropertyGroup& group);
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID) const;

private:
    PZIntPair m_resultID = PZIntPair(-1, -1);
    bool m_autoFullRange = true;
    bool m_filter = false;
    bool m_legendRangeFilter = false;
    bool m_showFilterRange = false;
    bool m_invertedFiltering = false;
    bool m_filterPartsNoResult = false;
    PZFloatRange m_visibleRange = PZFloatRange(0.0f, 0.0f);
    bool m_showMinMax = false;
    bool m_minMaxLabelsOnPolygons = true;   // min/max labels
    bool m_computeMinMaxVisItems = false;
    int m_numContourLevels = 17;

    // --- numeric values and element results ---
public:
    // Filtering of the numeric value labels alone: no property number, set by display commands.
    bool GetNumericValueFilter() const { return m_numericValueFilter; }
    void SetNumericValueFilter(bool on) { m_numericValueFilter = on; }

    // The visible range is a range the user gave (the postprocessor's min-max contours): no
    // property number, and no filtering by itself: values outside it keep the legend's above
    // and below colours.
    bool GetUserRangeFlag() const { return m_userRangeFlag; }
    void SetUserRangeFlag(bool on) { m_userRangeFlag = on; }

private:
    bool m_numericValueFilter = false;
    bool m_userRangeFlag = false;
};
