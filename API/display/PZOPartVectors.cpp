// Vector results of a part drawn as arrows through the view's shared vector drawers, and the
// normals of its polygons or nodes as short white lines.
#include "API/display/PZOPart.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOVectorDrawer.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace
{
// The drawer of vector result i: every result of the usual part types maps to ID 199, so one
// drawer serves the whole view.
PZVectorDrawer* FindOrCreateDrawer(PZDrawContext* context, int resultIndex, int partType)
{
    const int id = std::max(resultIndex + 10 * partType + 100, 199);
    if (auto* found = dynamic_cast<PZVectorDrawer*>(context->FindContextObject(id, PZVectorDrawer::kTypeCode)))
        return found;
    PZString name;
    name.Format("VD_NORM_%d", id);
    auto* drawer = new (std::nothrow) PZVectorDrawer(id, name);
    if (drawer && !context->AddContextObject(drawer))
    {
        delete drawer;
        return nullptr;
    }
    return drawer;
}

// Where vector pos of a mapping sits. Mappings 4 and 5 search the element upward from the one
// of the previous vector (vectors come in ascending order).
class VectorPlacer
{
public:
    VectorPlacer(const PZPart& part, const PZNodes& nodes, const PZDataFEMElements* elements)
        : m_part(part), m_nodes(nodes), m_elements(elements) {}

    PZVector Place(int mapping, int pos)
    {
        const int numNodes = m_nodes.GetNumNodes();
        auto node = [&](int n) { return n >= 0 && n < numNodes ? m_nodes.GetPosition(n) : PZVector(0, 0, 0); };
        PZVector out(0, 0, 0);
        switch (mapping)
        {
        case 1:
            return node(pos);
        case 2:
            if (m_elements && pos < m_elements->GetNumElements())
                m_elements->GetElementCenter(pos, m_nodes, out);
            return out;
        case 3:
            return m_elements && pos < m_elements->GetConnects().GetCount() ? node(m_elements->GetConnects()[pos]) : out;
        case 4:
            if (Advance(pos, [&](int e) { return m_elements->GetNumElementSurfaces(e); }))
                m_elements->GetElementSurfaceCenter(m_element, pos - m_first, m_nodes, out);
            return out;
        case 5:
            if (Advance(pos, [&](int e) { return m_elements->GetNumElementSurfaceNodes(e); }))
                return FaceNode(pos - m_first);
            return out;
        case 6:
        case 7:
        {
            const PZPartIFS* partIFS = m_part.GetPartIFS();
            if (!partIFS)
                return out;
            const PZIFS& ifs = *partIFS->GetIFS();
            if (mapping == 7)
                return pos < ifs.GetNumConnects() ? node(ifs.GetConnects()[pos]) : out;
            if (pos < ifs.GetNumPolygons())
                m_part.GetPolygonCentroid(out, pos, true);
            return out;
        }
        default:
            return out;
        }
    }

private:
    // Moves m_element / m_first up until the element's slots (counted by size) hold pos.
    template <class Size>
    bool Advance(int pos, Size size)
    {
        if (!m_elements)
            return false;
        if (pos < m_first)
            m_element = -1, m_first = 0, m_size = 0;
        while (pos >= m_first + m_size)
        {
            m_first += m_size;
            if (++m_element >= m_elements->GetNumElements())
            {
                m_element = -1, m_first = 0, m_size = 0;
                return false;
            }
            m_size = size(m_element);
        }
        return m_element >= 0;
    }
    PZVector FaceNode(int local)
    {
        const PZElementType type = m_elements->GetElementType(m_element);
        for (int s = 0; s < m_elements->GetNumElementSurfaces(m_element); ++s)
        {
            const int n = PZGetElementSurfaceNumNodes(type, s);
            if (local < n)
            {
                PZIntArray face;
                if (m_elements->GetElementSurface(m_element, s, face) && face[local] >= 0 &&
                    face[local] < m_nodes.GetNumNodes())
                    return m_nodes.GetPosition(face[local]);
                break;
            }
            local -= n;
        }
        return PZVector(0, 0, 0);
    }

    const PZPart& m_part;
    const PZNodes& m_nodes;
    const PZDataFEMElements* m_elements;
    int m_element = -1;
    int m_first = 0;
    int m_size = 0;
};

void ConfigureDrawer(PZVectorDrawer& drawer, const PZVectorSettings& settings, float partScale, float sceneSize)
{
    drawer.SetFilter(settings.GetFilter());
    const PZFloatRange visible = settings.GetVisibleRange();
    if (0.0f <= visible.min && visible.min <= visible.max)
        drawer.SetVisibleRange(visible.min, visible.max);
    drawer.SetClamp(settings.GetClamp());
    const PZFloatRange clamp = settings.GetClampRange();
    if (0.0f <= clamp.min && clamp.min <= clamp.max)
        drawer.SetClampRange(clamp.min, clamp.max);
    drawer.SetScale(settings.GetEffectiveScale(partScale));
    drawer.SetOffset(settings.GetDisplayOffsetVector());
    drawer.SetNullThreshold(settings.GetNullThreshold(sceneSize));
    drawer.SetNullPoints(settings.GetNullVectorPoints(), std::max(1, settings.GetNullVectorPointSize()));
}
}  // namespace

void PZPart::DrawVectors(PZDrawContext* context, const PZColorLegend* legend)
{
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    const PZFrameSet* frameSet = GetFrameSet();
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !nodes || !frameSet || !attributes)
        return;
    const bool offset = context->IsPolygonOffsetEnabled();
    context->EnablePolygonOffset(false);
    PZMatrix4 inverse;
    const bool hasInverse = GetInverseDrawTransformationMatrix(inverse);
    const int numNodes = nodes->GetNumNodes();
    const PZDataPartScalarResult* scalar = PZPartScalarResult::GetDataResult(m_scalarResult);
    for (int i = 0; i < GetNumVectorResults(); ++i)
    {
        const PZPartVectorResult* result = GetVectorResult(i);
        if (!result)
            continue;
        PZVectorDrawer* drawer = FindOrCreateDrawer(context, i, m_partType);
        const int mapping = attributes->m_vector.vectorsNodeAverage ? 1 : result->GetMapping();
        const PZVectorArray* vectors = result->GetVectorsForMapping(mapping);
        const PZVectorSettings* settings = frameSet->GetVectorSettings(result->GetResultID());
        if (!drawer || !vectors || vectors->GetCount() == 0 || numNodes == 0 || !settings || !settings->GetShowVectors())
            continue;
        const bool toPart = hasInverse && !settings->GetLocalCoords();
        const bool refOnly = settings->GetShowOnlyRefNodes();
        const PZubyte* nodeTypes = refOnly && m_partIFS ? m_partIFS->GetNodeTypes() : nullptr;
        const PZIFS* ifs = m_partIFS ? m_partIFS->GetIFS() : nullptr;
        const PZubyte* elementFlags = refOnly && ifs ? ifs->GetElementFlags() : nullptr;
        const int numElementFlags = ifs ? ifs->GetNumElementFlags() : 0;
        ConfigureDrawer(*drawer, *settings, result->GetScale(), context->GetSceneSize());
        PZConfigureVectorDrawer(*settings, attributes->m_vector.drawArrowHeads, context, drawer);

        // Colour: one colour, or per vector from the scalar result's colours.
        const PZushort* nodeColors = nullptr;
        bool byScalar = false;
        if (settings->GetColorMode() == 1)
        {
            nodeColors = m_scalarResult ? m_scalarResult->GetNodeColorIndices() : nullptr;
            const bool values = scalar && (mapping == 1 || scalar->GetMapping() == mapping);
            byScalar = nodeColors && values && legend;
            if (!byScalar)
            {
                if (legend)
                    legend->SetGLColor(0, 255);
                else
                    context->SetColor(150, 150, 150);
            }
        }
        else
        {
            const PZColorByte c = settings->GetVectorColor();
            context->SetColor(c.red, c.green, c.blue);
        }

        const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
        if (!drawer->BeginDraw(context))
            continue;
        VectorPlacer placer(*this, *nodes, mapping == 1 ? nullptr : elements);
        const int64_t step = settings->GetDrawStep();
        int count = vectors->GetCount();
        if (mapping == 1)
            count = std::min(count, numNodes);
        PZVector drawn;
        for (int64_t at = settings->GetDrawFirst(); at < count; at += step)
        {
            const int pos = int(at);
            if (mapping == 1 && nodeTypes && !(nodeTypes[pos] & 1))
                continue;
            if (mapping == 2 && elementFlags && pos < numElementFlags && (elementFlags[pos] & 1))
                continue;
            if (!drawer->ComputeDrawVector((*vectors)[pos], drawn))
                continue;
            const PZVector position = placer.Place(mapping, pos);
            if (toPart)
                drawn.TransformDirection(inverse);
            if (byScalar)
            {
                if (mapping == 1)
                    legend->SetGLColor(nodeColors[pos], 255);
                else
                    legend->SetGLColor(legend->GetColorIndex(scalar->GetResult(pos)), 255);
            }
            drawer->DrawVector(context, position, drawn);
        }
        drawer->EndDraw(context);
    }
    if (offset)
        context->EnablePolygonOffset(true);
}

void PZPart::DrawNormals(PZDrawContext* context)
{
    const PZDisplayNodes* drawNodes = GetDrawNodes();
    const PZNodes* nodes = PZGetNodes(drawNodes);
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !m_partIFS || GetNumPolygons() == 0 || !nodes || !attributes)
        return;
    const PZNormals* polygonNormals = drawNodes->GetPolygonNormals();
    const PZNormals* nodeNormals = drawNodes->GetNodeNormals();
    const float length = context->GetSceneSize() * 0.03f;
    context->SetPointSize(2 * attributes->m_general.pointSize);
    context->EnableLighting(false);
    context->SetColor(255, 255, 255);
    const bool smooth = attributes->m_general.smooth;
    const PZIFS& ifs = *m_partIFS->GetIFS();
    const int numNodes = nodes->GetNumNodes();
    const PZubyte* flags = m_polygonFlags.GetCount() >= GetNumPolygons() ? m_polygonFlags.GetData() : nullptr;
    PZDrawSeam* seam = PZGetDrawSeam();
    auto draw = [&](const PZVector& from, const PZVector& normal) {
        const PZVector tip = from + normal * length;
        seam->Begin(GL_LINES);
        seam->Vertex3f(from.x, from.y, from.z);
        seam->Vertex3f(tip.x, tip.y, tip.z);
        seam->End();
        seam->Begin(GL_POINTS);
        seam->Vertex3f(tip.x, tip.y, tip.z);
        seam->End();
    };
    PZVector polygonNormal, normal, centre;
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        if (flags && (flags[p] & 13))
            continue;
        polygonNormal = PZVector(0, 0, 1);
        if (polygonNormals && p < polygonNormals->GetNumNormals())
            polygonNormals->Get(p, polygonNormal);
        if (!smooth)
        {
            if (GetPolygonCentroid(centre, p, true))
                draw(centre, polygonNormal);
            continue;
        }
        const int* polygon = ifs.GetPolygon(p);
        for (int k = 0; k < ifs.GetNodeCount(p); ++k)
        {
            const int n = polygon[k];
            if (n < 0 || n >= numNodes)
                continue;
            // A crease node has no normal of its own: each polygon shows its own there.
            const bool own = nodeNormals && n < nodeNormals->GetNumNormals() && !nodeNormals->IsUndefined(n);
            if (own)
                nodeNormals->Get(n, normal);
            draw(nodes->GetPosition(n), own ? normal : polygonNormal);
        }
    }
}
