// Display items a data file carries precomputed (cut planes, cut surfaces, iso surfaces and
// particle traces), built from plain arrays so that every reader of such items shares the steps:
// a surface part from a face set, its node coordinates and optional fringe, contour and vector
// values; a cut plane's regular grid from points, computed flags and optional values; a trace
// from positions and optional times, scalars and vectors. Only the CPU side is done (boxes,
// normals, node and edge types, fringe colours); nothing needs a GL context.
//
// The arrays come from files: every count is checked against what it must fit (node values
// against the nodes, per-face values against the polygons, grid arrays against NI x NJ) and the
// face set's references against the nodes before anything is built; a misfit fails with an error
// that names the array by the source text the caller gives.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

class PZCutPlaneGrid;
class PZDisplayParticleTrace;
class PZErrorBase;
class PZFrame;
class PZItemSettings;
struct PZMatrix4;
class PZPart;
class PZPartIFS;

// One optional value array of a part or grid: wanted says the item asks for it; values null (or
// of another dimension in the file) leaves the data empty. source names it in errors.
template <class Array>
struct PZPrecomputedArray
{
    bool wanted = false;
    const Array* values = nullptr;
    PZString source;
};

struct PZPrecomputedPartSource
{
    PZPartIFS* faces = nullptr;              // the part takes its own reference
    const PZVectorArray* nodes = nullptr;    // copied
    PZString geometrySource;
    PZPrecomputedArray<PZFloatArray> fringe;
    int fringeMapping = 1;                   // data-model mapping code, passed on
    PZPrecomputedArray<PZFloatArray> contour;   // per node
    PZPrecomputedArray<PZVectorArray> vectors;  // per node
};

// What the kind of item decides about its parts.
struct PZPrecomputedPartStyle
{
    int partType = 0;
    PZIntPair fringeID{-1, -1};
    PZIntPair contourID{-1, -1};
    PZIntPair vectorID{-1, -1};
    const PZVector* planeNormal = nullptr;   // every normal this one; null: computed from the faces
    const PZMatrix4* matrix = nullptr;       // the part's own transformation, when not the identity
    bool computeRanges = false;              // contour and vector value ranges
};

// The part type and the fringe, contour and vector result IDs the item's settings give every part.
PZPrecomputedPartStyle PZPrecomputedStyleOf(const PZItemSettings& settings, int partType);

// A new part owned by the caller (its frame and attribute index set), or null with the error
// recorded at the location.
PZPart* PZBuildPrecomputedPart(const PZPrecomputedPartSource& source, const PZPrecomputedPartStyle& style,
                               PZFrame* frame, int attributeIndex, PZErrorBase& errors, const PZString& location);

struct PZPrecomputedGridSource
{
    int numI = 0;
    int numJ = 0;
    PZString gridSource;
    const PZVectorArray* points = nullptr;   // null: points stay undefined
    PZString pointsSource;
    const PZFloatArray* flags = nullptr;     // null: no point computed
    PZString flagsSource;
    PZPrecomputedArray<PZFloatArray> scalars;
    PZPrecomputedArray<PZVectorArray> vectors;
};

// A new grid owned by the caller, or null with the error recorded: NI and NJ must be above 0 and
// NI x NJ within the grid point limit; every array given must hold exactly NI x NJ entries.
// A flag is its value truncated toward zero, as a byte (NaN: 0).
PZCutPlaneGrid* PZBuildPrecomputedGrid(const PZPrecomputedGridSource& source, PZErrorBase& errors,
                                       const PZString& location);

// Replaces the trace's points; the optional arrays (null: none) must hold one entry per
// position, else 1002 as an allocation failure is.
bool PZSetPrecomputedTrace(PZDisplayParticleTrace& trace, const PZVectorArray& positions, const PZFloatArray* times,
                           const PZFloatArray* scalars, const PZVectorArray* vectors, PZErrorBase& errors,
                           const PZString& location);
