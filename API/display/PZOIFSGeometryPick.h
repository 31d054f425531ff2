// Ray picking of indexed face sets: points as spheres, lines as tubes, larger polygons as fans.
// The display layer's, because a hit becomes an item of its pick result; the face set itself is
// the data model's (data/PZOIFSGeometry.h).
#pragma once

#include "API/core/PZOVector.h"

class PZDisplayNodes;
class PZIFS;
class PZPickResult;
struct PZRaySpecification;

// A pick ray as the face set tests it: the ray (origin, direction, spread radius per unit ray
// length) copied from the PZRaySpecification, three flag bytes of which the third is the mask a
// polygon's flag byte must not share a bit with, the sphere and tube tolerances of 1- and
// 2-node polygons (0: those polygons are not picked) and the near and far ray parameters the
// hits must lie between (above 2.99e38: no limit).
struct PZIFSPickRay
{
    PZIFSPickRay() = default;
    explicit PZIFSPickRay(const PZRaySpecification& ray);

    PZVector rayPoint;
    PZVector rayVect;
    float radius = 0.0f;
    PZubyte flags[3] = {0, 0, 0};
    float pointTolerance = 0.0f;
    float lineTolerance = 0.0f;
    float nearLimit = 3.4028235e38f;
    float farLimit = 3.4028235e38f;

    PZubyte GetPolygonMask() const { return flags[2]; }
    void SetPolygonMask(PZubyte mask) { flags[2] = mask; }
    // Whether a hit at ray parameter t lies between the limits that are set.
    bool IsWithinLimits(float t) const;
};

// Empties the result, then hands every hit polygon (not masked by its flag byte) to it as a pick
// item, keeping only the nearest depth; true when an item was added. False without connectivity
// or node set. Linear in the connectivity; nothing is allocated per polygon.
bool PZPickIFS(const PZIFS& ifs, const PZIFSPickRay& ray, const PZDisplayNodes* displayNodes, const PZubyte* flags,
               PZPickResult& result);
