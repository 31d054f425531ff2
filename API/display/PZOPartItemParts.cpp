// The display parts of cut planes and iso surfaces built from one FEM display part, and its
// results sampled onto a cut surface: this part picks the result values of the frame's state, brings the item into its own space and hands
// everything to the data part's intersection; the data part computes the geometry.
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/display/PZODataFEMPartIntersection.h"
#include "API/display/PZODataFEMPartResample.h"

#include <cfloat>

namespace
{
PZPartKey DataKeyOf(const PZPart& part)
{
    const PZDisplayPartKey& key = part.GetPartKey();
    return PZPartKey(key.stateID, key.femModelID, key.geometryID, key.partID);
}

// The values the contour lines of an item part are built from: node values first, else the
// result's own mapping (element values for an element result).
void ContourValues(const PZDataPartScalarResult* result, int& mapping, const PZFloatArray*& values)
{
    mapping = 99;
    values = nullptr;
    if (!result)
        return;
    if ((values = result->GetValueArray(1)) != nullptr)
    {
        mapping = 1;
        return;
    }
    mapping = result->GetMapping();
    values = result->GetValueArray(mapping);
}

const PZVectorArray* NodeVectors(const PZDataPartVectorResult* result)
{
    return result ? result->GetValueArray(1) : nullptr;
}

// A part that can be cut: a data part, and a face set with polygons when it has one.
bool CanBuildItemPart(const PZPart& part)
{
    if (!part.GetDataPart())
        return false;
    return !part.GetPartIFS() || part.GetPartIFS()->GetNumPolygons() > 0;
}

const PZUbyteArray* ElementFlagsOf(const PZPart& part)
{
    return part.GetPartIFS() ? part.GetPartIFS()->GetElementFlagArray() : nullptr;
}

// Carpet plot: the section's nodes move along the plane normal by their vector's normal share.
// Without vector settings for the result there is no scale to apply, so the nodes stay.
void DisplaceAlongNormal(PZPart& part, const PZCutPlaneSettings& plane, const PZFrameSet* frameSet)
{
    if (part.GetNumVectorResults() == 0 || !part.GetVectorResult(0))
        return;
    const PZPartVectorResult& result = *part.GetVectorResult(0);
    const PZVectorSettings* settings = frameSet ? frameSet->GetVectorSettings(plane.GetMapVectorResultID()) : nullptr;
    if (!settings)
        return;
    PZVector n = plane.GetNormal();
    n.Normalize();
    const float scale = settings->GetAutomaticScale() ? settings->GetAutomaticScaleFactor()
                                                      : result.GetScale() * settings->GetVectorScaleFactor();
    PZNodes* nodes = PZGetNodes(part.GetDisplayNodes());
    const PZVectorArray* vectors = result.GetVectorsForMapping(1);
    if (nodes && vectors)
    {
        PZVectorArray& points = nodes->EditCoordinates();
        const int count = points.GetCount() < vectors->GetCount() ? points.GetCount() : vectors->GetCount();
        for (int i = 0; i < count; ++i)
            points[i] += n * (scale * float((*vectors)[i].Dot(n)));
        nodes->SetBoundingBoxOutOfDate();
    }
    if (part.GetPartIFS())
        part.GetPartIFS()->ComputeNormals(part.GetDisplayNodes(), false, nullptr, FLT_MAX);
}
} // namespace

PZPart* PZPart::CreateCutPlanePart(const PZCutPlaneSettings& settings) const
{
    if (!CanBuildItemPart(*this) || !m_frame)
        return nullptr;
    const PZPartKey key = DataKeyOf(*this);

    // Node values when asked for and there are any; otherwise the result's own values. A result
    // kept per element or element node without node averages (a postprocessor's stresses) would
    // else leave the cut uncoloured while the model beside it shows the result.
    int mapping = 99;
    const PZFloatArray* scalars = nullptr;
    if (const PZDataPartScalarResult* scalar = m_frame->GetStateScalarResult(key, settings.GetMapScalarResultID()))
    {
        mapping = scalar->GetMapping();
        scalars = scalar->GetValueArray(mapping);
        const PZFloatArray* nodeValues = scalar->GetValueArray(1);
        if (nodeValues && (!scalars || settings.GetUsePerNodeScalar()))
        {
            mapping = 1;
            scalars = nodeValues;
        }
        if (!scalars)
            mapping = 99;
    }
    int contourMapping;
    const PZFloatArray* contours;
    ContourValues(m_frame->GetStateScalarResult(key, settings.GetContourResultID()), contourMapping, contours);
    const PZVectorArray* vectors = NodeVectors(m_frame->GetStateVectorResult(key, settings.GetMapVectorResultID()));

    PZCutPlaneSettings local = settings;
    PZMatrix4 transform;
    const bool transformed = GetDrawTransformationMatrix(transform);
    if (transformed)
    {
        PZMatrix4 inverse;
        if (!transform.GetInverse(inverse))
            return nullptr;
        PZVector position = local.GetPosition(), normal = local.GetNormal();
        position.TransformPoint(inverse);
        normal.TransformDirection(inverse);
        local.SetPosition(position);
        local.SetNormal(normal);
    }
    PZNodes* nodes = PZGetNodes(GetDrawNodes());
    if (!nodes)
        return nullptr;
    PZPart* part = PZComputeCutPlaneSurface(*m_dataPart, local, mapping, nodes, ElementFlagsOf(*this), scalars, vectors,
                                                      contourMapping, contours);
    if (!part)
        return nullptr;
    if (transformed)
        part->SetTransformationMatrix(transform.m);
    if (settings.GetVectorsAsDisplacement())
        DisplaceAlongNormal(*part, local, GetFrameSet());
    return part;
}

PZPart* PZPart::CreateIsoSurfacePart(const PZIsoSurfaceSettings& settings) const
{
    if (!CanBuildItemPart(*this) || !m_frame)
        return nullptr;
    const PZPartKey key = DataKeyOf(*this);
    const PZDataPartScalarResult* iso = m_frame->GetStateScalarResult(key, settings.GetIsoScalarResultID());
    if (!iso)
        return nullptr;
    int mapping = 0;
    const PZFloatArray* isoValues = nullptr;
    for (const int m : {1, 2, 3})
        if ((isoValues = iso->GetValueArray(m)) != nullptr)
        {
            mapping = m;
            break;
        }
    if (!isoValues)
        return nullptr;
    const PZDataPartScalarResult* shown = m_frame->GetStateScalarResult(key, settings.GetMapScalarResultID());
    const PZFloatArray* shownValues = shown ? shown->GetValueArray(mapping) : nullptr;
    int contourMapping;
    const PZFloatArray* contours;
    ContourValues(m_frame->GetStateScalarResult(key, settings.GetContourResultID()), contourMapping, contours);
    const PZVectorArray* vectors = NodeVectors(m_frame->GetStateVectorResult(key, settings.GetMapVectorResultID()));

    PZNodes* nodes = PZGetNodes(GetDrawNodes());
    if (!nodes)
        return nullptr;
    PZPart* part = PZComputeIsoSurface(*m_dataPart, settings, mapping, nodes, isoValues, ElementFlagsOf(*this),
                                                 shownValues, vectors, contourMapping, contours);
    PZMatrix4 transform;
    if (part && GetDrawTransformationMatrix(transform))
        part->SetTransformationMatrix(transform.m);
    return part;
}

bool PZPart::MapResultsToCutSurface(const PZCutSurfaceSettings& settings, PZPart& surface) const
{
    if (!m_dataPart || !m_frame)
        return false;
    const PZPartKey key = DataKeyOf(*this);
    const PZDataPartScalarResult* scalar = m_frame->GetStateScalarResult(key, settings.GetMapScalarResultID());
    const PZDataPartScalarResult* contour = m_frame->GetStateScalarResult(key, settings.GetContourResultID());
    const PZDataPartVectorResult* vector = m_frame->GetStateVectorResult(key, settings.GetMapVectorResultID());

    PZMatrix4 matrix = settings.GetTransformation();
    PZMatrix4 own;
    if (GetDrawTransformationMatrix(own))
        matrix.Multiply(own);
    PZNodes* nodes = PZGetNodes(GetDrawNodes());
    if (!nodes)
        return false;
    if (!PZResampleResults(*m_dataPart, surface, matrix.IsIdentity() ? nullptr : &matrix, scalar, contour, vector,
                           nodes))
        return false;

    // The surface's components say which results they show.
    const PZIntPair& scalarID = settings.GetMapScalarResultID();
    const PZIntPair& contourID = settings.GetContourResultID();
    const PZIntPair& vectorID = settings.GetMapVectorResultID();
    if (scalar && surface.GetScalarResult())
        surface.GetScalarResult()->SetResultID(scalarID.first, scalarID.second);
    if (contour && surface.GetContourLines())
        surface.GetContourLines()->SetResultID(contourID.first, contourID.second);
    if (vector && surface.GetNumVectorResults() > 0 && surface.GetVectorResult(0))
        surface.GetVectorResult(0)->SetResultID(vectorID.first, vectorID.second);
    return true;
}
