// A data part's results resampled at a display part's nodes. It lives with the display parts
// because it fills them; the sampling itself stays with the data part.
#pragma once

class PZDataFEMPart;
class PZDataPartScalarResult;
class PZDataPartVectorResult;
struct PZMatrix4;
class PZNodes;
class PZPart;

// Samples results of source at the display part's nodes (model points, brought there by the
// matrix when one is given): node values by inverse-distance weighting over the containing
// element's nodes, element values as they are, element-node values by inverse distance over the
// element's own entries (one per node), anything else undefined. Each requested result goes into
// the display part's own (scalar result, contour lines, first vector result), made with node
// mapping when missing and sized to the part's nodes (undefined). nodes: the node set the result
// values belong to (null: the source part's). Display nodes in no element keep what they held.
// False without elements or display nodes, or when the points cannot be located.
bool PZResampleResults(const PZDataFEMPart& source, PZPart& part, const PZMatrix4* matrix,
                       const PZDataPartScalarResult* scalar, const PZDataPartScalarResult* contour,
                       const PZDataPartVectorResult* vector, PZNodes* nodes = nullptr);
