// The regular grid of a cut plane: points laid out evenly in the plane, with the cut plane's
// scalar and vector results interpolated at every point that lies on the cut plane's polygons,
// so a vector field shows as evenly spaced arrows and a scalar field as evenly spaced numbers.
// PZComputeCutPlaneGrid builds it from the plane, the frame's box and the cut plane's display
// parts (no OpenGL); the painters draw its lines, vectors and value labels through the draw
// context. A grid handed in from outside is drawn only as far as its arrays agree with its size.
// Cost: at most 29 bytes per point (position, valid flag, optional scalar and vector); building
// walks each polygon's bounding cell range once; the size is capped by a library setting
// (PZSetCutPlaneGridPointLimit, 4,000,000 points by default) before anything is allocated.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOVector.h"

#include <cstdint>

class PZColorLegend;
class PZCutPlanePartAttributes;
class PZDrawContext;
class PZErrorBase;
class PZPart;
class PZScalarSettings;
class PZVectorSettings;
class PZViewSettings;

// The largest number of points a computed grid may have; a library setting.
int64_t PZGetCutPlaneGridPointLimit();
void PZSetCutPlaneGridPointLimit(int64_t points);

class PZCutPlaneGrid
{
public:
    // The context object through which every grid draws its vectors.
    static constexpr int kVectorDrawerID = 200;

    PZCutPlaneGrid() = default;
    ~PZCutPlaneGrid();
    PZCutPlaneGrid(const PZCutPlaneGrid&) = delete;
    PZCutPlaneGrid& operator=(const PZCutPlaneGrid&) = delete;

    // numI x numJ points, all undefined and invalid; the optional arrays all undefined. False
    // (grid emptied) for a negative size, a size above the point limit or a failed allocation.
    bool Create(int numI, int numJ, bool withScalars, bool withVectors);

    int GetNumI() const { return m_numI; }
    int GetNumJ() const { return m_numJ; }
    int GetNumPoints() const { return m_numI * m_numJ; }
    // Point (i, j) sits at j x NumI + i.
    PZVectorArray& GetPoints() { return m_points; }
    const PZVectorArray& GetPoints() const { return m_points; }
    PZFloatArray* GetScalars() const { return m_scalars; }
    PZVectorArray* GetVectors() const { return m_vectors; }
    PZUbyteArray& GetValid() { return m_valid; }
    const PZUbyteArray& GetValid() const { return m_valid; }
    // Marked valid and at a defined, finite position; false outside the grid or when the arrays
    // do not match the size.
    bool IsPointValid(int index) const;
    // The arrays hold NumI x NumJ entries each (the optional ones when present).
    bool IsConsistent() const;

    // Lines, vectors and labels as the attributes' grid switches ask. A painter whose settings
    // are missing is skipped.
    void Draw(PZDrawContext* context, const PZViewSettings* view, const PZCutPlanePartAttributes& attributes,
              const PZVectorSettings* vectorSettings, const PZScalarSettings* scalarSettings,
              const PZColorLegend* legend, float vectorScale) const;
    // Segments between valid neighbours along I and J, in the view's mesh colour, lifted
    // toward the eye.
    void DrawLines(PZDrawContext* context, const PZViewSettings& view, const PZCutPlanePartAttributes& attributes) const;
    // The valid points' vectors with the shared drawer (made on first use).
    void DrawVectors(PZDrawContext* context, const PZCutPlanePartAttributes& attributes,
                     const PZVectorSettings& settings, const PZColorLegend* legend, float scale) const;
    // The defined values of the valid points as labels, filtered as the scalar settings say:
    // queued in the draw context (QueueLabels answers how many), then drawn and cleared.
    int QueueLabels(PZDrawContext* context, const PZViewSettings& view, const PZCutPlanePartAttributes& attributes,
                    const PZScalarSettings& settings, const PZColorLegend* legend) const;
    void DrawLabels(PZDrawContext* context, const PZViewSettings& view, const PZCutPlanePartAttributes& attributes,
                    const PZScalarSettings& settings, const PZColorLegend* legend) const;

private:
    void Free();

    PZVectorArray m_points;
    PZFloatArray* m_scalars = nullptr;
    PZVectorArray* m_vectors = nullptr;
    PZUbyteArray m_valid;
    int m_numI = 0;
    int m_numJ = 0;
};

// How the grid is laid out: spacing (a fraction of the larger plane extent when relative),
// offsets of the points in cells, rotation about the normal in radians.
struct PZCutPlaneGridLayout
{
    float spacing = 0.1f;
    bool relative = true;
    float offsetI = 0.5f;
    float offsetJ = 0.5f;
    float rotation = 0.0f;
};

// The grid of the plane (position, normal) over the box, with the parts' node values
// interpolated at the points that fall on their polygons (the first polygon in part and polygon
// order that contains a point gives its values). Null with result false when the plane misses
// the box, the spacing is not positive or not finite, or the grid would exceed the point limit
// (then error, when given, says so, naming the cut plane by name). An allocation failure is
// reported as such. keepOld (when given) says whether a failure came before the size was known,
// in which case a grid held so far stays; after it, the holder drops its old grid.
PZCutPlaneGrid* PZComputeCutPlaneGrid(const PZVector& position, const PZVector& normal, const PZCutPlaneGridLayout& layout,
                                      const PZBoundingBox& box, PZPart* const* parts, int numParts,
                                      PZErrorBase* error = nullptr, const char* name = "", bool* keepOld = nullptr);
