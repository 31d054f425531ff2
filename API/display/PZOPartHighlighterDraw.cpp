// What a part shows of the selection: the whole part marked (box or thick outline), and its
// highlighted nodes, polygons, edges, elements and element nodes drawn in the highlight colour
// and labelled. Labels go to the draw context's queue; geometry through the drawing seam.
#include "API/display/PZOPartHighlighter.h"

#include "API/display/PZOPart.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOBoundingBoxDraw.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/display/PZOSelection.h"
#include "API/render/PZOViewSettings.h"
#include "API/drawing/PZOElementExpansionDraw.h"

#include <GL/gl.h>

namespace
{
PZubyte ToByte(float c) { return PZubyte(c <= 0.0f ? 0 : c >= 1.0f ? 255 : int(c * 255.0f + 0.5f)); }

float LiftFactor(const PZViewSettings* settings)
{
    return settings ? settings->GetDrawSettings().GetVecAndLabelLiftFactor() : 1.0f;
}

PZRGBBytes TextColor(const PZViewSettings* settings)
{
    return settings ? settings->GetDrawSettings().GetTextColor() : PZRGBBytes{};
}
}  // namespace

void PZPartHighlighter::DrawPartHighlight(PZPart& part, PZDrawContext* context, const PZViewSettings* settings)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    if (!context || !frameSet)
        return;
    const int mode = frameSet->GetAttributes().m_partHighlightMode;
    context->EnableLighting(false);
    PZDrawSeam* seam = PZGetDrawSeam();
    const PZVector lift = context->GetEyeOffsetVector(settings ? settings->GetDrawSettings().GetMeshFactor() : 1.0f);
    seam->PushMatrix();
    seam->Translatef(lift.x, lift.y, lift.z);
    const PZRGBBytes text = TextColor(settings);
    PZubyte rgb[3] = {text.r, text.g, text.b};
    if (mode == 1)
    {
        PZBoundingBox box;
        if (part.GetNodesBoundingBox(box, 0, true) && box.IsValid())
        {
            context->SetLineWidth(1);
            const PZColorByte color{rgb[0], rgb[1], rgb[2]};
            PZDrawBoundingBox(box, context, false, false, &color);
        }
    }
    else if (mode == 2 || mode == 3)
    {
        const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
        if (mode == 3 && attributes)
            for (int c = 0; c < 3; ++c)
                rgb[c] = ToByte(attributes->m_material.diffuseFront[c]);
        part.DrawMeshLines(context, settings, true, false, true, 3, rgb);
    }
    seam->PopMatrix();
}

void PZPartHighlighter::DrawHighlights(PZPart& part, PZDrawContext* context, const PZViewSettings* settings)
{
    const PZPartHighlights* lists = part.GetHighlights();
    if (!context || !lists || !lists->HasHighlights())
        return;
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    const int labelMode = selection ? selection->GetMode() : 0;
    const PZIntArray* polygons = lists->GetItemList(2);
    const PZIntArray* elements = lists->GetItemList(4);
    const PZIntArray* nodes = lists->GetItemList(1);
    const PZIntArray* edgePolygons = nullptr;
    const PZIntArray* edges = lists->GetItemList(3, &edgePolygons);
    const PZIntArray* elementNodes = lists->GetItemList(5);
    if (!selection || selection->GetPickFlag())
    {
        context->EnableColorMaterial(true);
        context->EnableLighting(true);
        const PZubyte white[3] = {255, 255, 255};
        const PZubyte* rgb = selection ? selection->GetHighlightColor() : white;
        context->SetColor(rgb[0], rgb[1], rgb[2]);
        context->SetLineWidth(selection ? selection->GetHighlightLineWidth() : 2);
        const bool lessEqual = settings && settings->GetRenderSettings().GetHighlightDepthLessEqual();
        if (lessEqual)
            context->SetDepthFunc(GL_LEQUAL);
        if (polygons && !polygons->IsEmpty())
            part.DrawHighlightedPolygons(context, *polygons, settings);
        if (elements && !elements->IsEmpty())
            part.DrawHighlightedElements(context, *elements);
        if (nodes && !nodes->IsEmpty() && labelMode != 1 && labelMode != 4)
            part.DrawHighlightedNodes(context, *nodes, true);
        if (edges && edgePolygons && !edges->IsEmpty())
            part.DrawHighlightedPolygonEdges(context, *edges, *edgePolygons);
        if (lessEqual)
            context->SetDepthFunc(GL_LESS);
    }
    if (labelMode == 0)
        return;
    const int property = selection->GetLabelOption();
    const PZString& prefix = selection->GetLabelText();
    if (polygons && !polygons->IsEmpty())
        part.DrawHighlightLabels(context, 2, labelMode, property, prefix, *polygons, nullptr, settings);
    if (elements && !elements->IsEmpty())
        part.DrawHighlightLabels(context, 4, labelMode, property, prefix, *elements, nullptr, settings);
    if (nodes && !nodes->IsEmpty())
        part.DrawHighlightLabels(context, 1, labelMode, property, prefix, *nodes, nullptr, settings);
    if (elementNodes && !elementNodes->IsEmpty())
        part.DrawHighlightLabels(context, 5, labelMode, property, prefix, *elementNodes, lists->GetSubItemList(5),
                                 settings);
    if (lists->GetCoordinates().GetCount() > 0)
        part.DrawHighlightCoordinateLabels(context, prefix, lists->GetCoordinates(), settings);
}

void PZPartHighlighter::DrawHighlightedPolygons(PZPart& part, PZDrawContext* context, const PZIntArray& polygons,
                                                const PZViewSettings* settings)
{
    const PZDisplayNodes* drawNodes = part.GetDrawNodes();
    const PZNodes* nodes = PZGetNodes(drawNodes);
    if (!context || !part.GetPartIFS() || !nodes)
        return;
    const PZNormals* normals = drawNodes->GetPolygonNormals();
    const bool bytes = settings && settings->GetRenderSettings().GetByteNormals();
    const PZIFS& ifs = *part.GetPartIFS()->GetIFS();
    const PZVector* xyz = nodes->GetCoordinates().GetData();
    const int numNodes = nodes->GetNumNodes();
    PZDrawSeam* seam = PZGetDrawSeam();
    for (int i = 0; i < polygons.GetCount(); ++i)
    {
        const int p = polygons[i];
        if (p < 0 || p >= ifs.GetNumPolygons())
            continue;
        const int* polygon = ifs.GetPolygon(p);
        const int n = ifs.GetNodeCount(p);
        seam->Begin(n == 1 ? GL_POINTS : n == 2 ? GL_LINES : GL_POLYGON);
        if (normals && p < normals->GetNumNormals())
        {
            const PZbyte* b = normals->GetData() + 3 * p;
            if (bytes)
                context->SetNormal3b(b[0], b[1], b[2]);
            else
                context->SetNormal3f(b[0] / 127.0f, b[1] / 127.0f, b[2] / 127.0f);
        }
        for (int k = 0; k < n; ++k)
            if (polygon[k] >= 0 && polygon[k] < numNodes)
                seam->Vertex3f(xyz[polygon[k]].x, xyz[polygon[k]].y, xyz[polygon[k]].z);
        seam->End();
    }
}

void PZPartHighlighter::DrawHighlightedElements(PZPart& part, PZDrawContext* context, const PZIntArray& elementList)
{
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || !elements || !nodes)
        return;
    const PZVector* xyz = nodes->GetCoordinates().GetData();
    const PZElementExpansionManager* manager = part.GetDrawnExpansions();
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const float scale = attributes ? attributes->m_general.eccentricityScale : 1.0f;
    for (int i = 0; i < elementList.GetCount(); ++i)
    {
        const int e = elementList[i];
        PZVector centre;  // the centroid answers false for an element naming an unknown node
        if (e < 0 || e >= elements->GetNumElements() || !part.GetElementCentroid(centre, e, true))
            continue;
        const PZElementExpansion* expansion = manager ? manager->GetExpansion(e) : nullptr;
        const int type = elements->GetElementType(e);
        if (expansion && expansion->GetExpansionKind() == 0 && (type == 0 || type == 1))
        {
            const auto* section = static_cast<const PZBeamCrossSection*>(expansion);
            // A beam shown as its cross-section is highlighted as that solid.
            const int* n = elements->GetElementNodes(e);
            auto eccentricity = [&](int k) {
                const PZVector* v = manager->GetEccentricity(e, k);
                return v ? *v : PZVector(0, 0, 0);
            };
            const PZVector& direction = *manager->GetDirection(e);
            if (type == 0)
                PZDrawBeamSection(*section, direction, xyz[n[0]], xyz[n[1]], eccentricity(0), eccentricity(1), scale,
                                  false, nullptr, 0, 0);
            else
                PZDrawBeamSectionQuadratic(*section, direction, xyz[n[0]], xyz[n[1]], xyz[n[2]], eccentricity(0),
                                           eccentricity(1), eccentricity(2), scale, false, nullptr, 0, 0, 0);
            continue;
        }
        PZDrawElement(context, xyz, elements->GetElementNodes(e), PZElementType(type), true, true, PZ_COLOR_PER_ELEMENT,
                      nullptr, nullptr);
    }
}

void PZPartHighlighter::DrawHighlightedNodes(PZPart& part, PZDrawContext* context, const PZIntArray& nodeList,
                                             bool spheres)
{
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || !nodes)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    if (spheres)
    {
        context->EnableLighting(true);
        context->SetSmoothShading(false);
    }
    else
    {
        context->SetPointSize(4);
        context->EnableLighting(false);
        seam->Begin(GL_POINTS);
    }
    for (int i = 0; i < nodeList.GetCount(); ++i)
    {
        const int n = nodeList[i];
        if (!nodes->IsValidIndex(n))
            continue;
        const PZVector& p = nodes->GetPosition(n);
        if (spheres)
            PZDrawScreenSphere(context, p, 0.005f, 6, false);
        else
            seam->Vertex3f(p.x, p.y, p.z);
    }
    if (!spheres)
        seam->End();
}

void PZPartHighlighter::DrawHighlightedPolygonEdges(PZPart& part, PZDrawContext* context, const PZIntArray& edges,
                                                    const PZIntArray& polygons)
{
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || !part.GetPartIFS() || !nodes)
        return;
    const PZIFS& ifs = *part.GetPartIFS()->GetIFS();
    const int* connects = ifs.GetConnects().GetData();
    const int numConnects = ifs.GetNumConnects();
    context->SetLineWidth(4);
    context->EnableLighting(false);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Begin(GL_LINES);
    for (int i = 0; i < edges.GetCount() && i < polygons.GetCount(); ++i)
    {
        const int at = edges[i];
        const int p = polygons[i];
        if (p < 0 || p >= ifs.GetNumPolygons() || at < 0 || at >= numConnects)
            continue;
        const int first = ifs.GetPolygonOffset(p);
        const int last = first + ifs.GetNodeCount(p) - 1;
        if (at < first || at > last)
            continue;
        // The edge from the polygon's last node closes the polygon at its first.
        const int next = at == last ? first : at + 1;
        if (!nodes->IsValidIndex(connects[at]) || !nodes->IsValidIndex(connects[next]))
            continue;
        const PZVector& a = nodes->GetPosition(connects[at]);
        const PZVector& b = nodes->GetPosition(connects[next]);
        seam->Vertex3f(a.x, a.y, a.z);
        seam->Vertex3f(b.x, b.y, b.z);
    }
    seam->End();
}

void PZPartHighlighter::DrawHighlightLabels(PZPart& part, PZDrawContext* context, int itemType, int labelMode,
                                            int userProperty, const PZString& prefix, const PZIntArray& items,
                                            const PZIntArray* subItems, const PZViewSettings* settings)
{
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || !nodes)
        return;
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const PZIFS* ifs = part.GetPartIFS() ? part.GetPartIFS()->GetIFS() : nullptr;
    const PZVector lift = context->GetEyeOffsetVector(LiftFactor(settings));
    PZVector eye = context->GetEyePosition();
    PZMatrix4 inverse;
    if (part.GetInverseDrawTransformationMatrix(inverse))
        eye.TransformPoint(inverse);
    PZString text, id;
    auto label = [&](const PZString& body, const PZVector& point, int item, int sub) {
        text = prefix;
        text += body;
        if (labelMode == 4)
        {
            PZPartItemKey key;
            key.itemIndex = item;
            key.subItem = PZubyte(sub < 0 ? 255 : sub);
            part.AppendScalarValueText(itemType, key, context->GetNumberFormat(), text);
        }
        context->DrawLabel(text, point + lift);
    };
    auto nodeLabel = [&](int n) {
        if (!nodes->IsValidIndex(n))
            return;
        part.FormatNodeLabel(n, 2, id);
        label(id, nodes->GetPosition(n), n, -1);
    };
    const bool idModes = labelMode == 1 || labelMode == 4;
    for (int i = 0; i < items.GetCount(); ++i)
    {
        const int item = items[i];
        switch (itemType)
        {
            case 1:
                if (idModes)
                    nodeLabel(item);
                break;
            case 2:
            {
                if (!ifs || item < 0 || item >= ifs->GetNumPolygons())
                    break;
                if (labelMode == 2)
                {
                    const int* polygon = ifs->GetPolygon(item);
                    for (int k = 0; k < ifs->GetNodeCount(item); ++k)
                        nodeLabel(polygon[k]);
                }
                else if (idModes)
                {
                    PZVector centre;
                    id.Format("%d:#%d", part.GetAttributeIndex() + 1, item + 1);
                    if (part.GetPolygonCentroid(centre, item, true))
                        label(id, centre, item, -1);
                }
                break;
            }
            case 4:
            {
                if (!elements || item < 0 || item >= elements->GetNumElements())
                    break;
                if (labelMode == 2)
                {
                    for (int k = 0; k < elements->GetNumElementNodes(item); ++k)
                        nodeLabel(elements->GetElementNode(item, k));
                    break;
                }
                if (labelMode == 3)
                {
                    if (userProperty < 0 || userProperty > 2 || userProperty >= elements->GetNumUserProperties() ||
                        !elements->GetUserPropertyData(userProperty))
                        break;
                    id.Format("%d", elements->GetUserProperty(userProperty, item));
                }
                else if (idModes)
                    part.FormatElementLabel(item, 255, 2, id);
                else
                    break;
                PZVector point;
                const int type = elements->GetElementType(item);
                if (type == 0 || type == 1)
                    elements->GetElementCenter(item, *nodes, point);
                else if (!part.GetNearestElementFaceCenter(item, eye, point, false))
                    break;
                label(id, point, item, -1);
                break;
            }
            case 5:
            {
                const int local = subItems && i < subItems->GetCount() ? (*subItems)[i] : -1;
                if (!idModes || !elements || item < 0 || item >= elements->GetNumElements() || local < 0)
                    break;
                PZVector point;
                if (!part.GetElementNodeLabelPosition(item, local, eye, point))
                    break;
                part.FormatElementLabel(item, 255, 2, id);
                PZString body;
                body.Format("%s.%d", ~id, local + 1);
                label(body, point, item, local);
                break;
            }
            default: return;
        }
    }
}

void PZPartHighlighter::DrawHighlightCoordinateLabels(PZPart& /*part*/, PZDrawContext* context, const PZString& prefix,
                                                      const PZVectorArray& points, const PZViewSettings* settings)
{
    if (!context)
        return;
    const PZVector lift = context->GetEyeOffsetVector(LiftFactor(settings));
    PZString text;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        const PZVector& p = points[i];
        text.Format("%s<%g %g %g>", ~prefix, double(p.x), double(p.y), double(p.z));
        context->DrawLabel(text, p + lift);
    }
}

bool PZPartHighlighter::AppendScalarValueText(const PZPart& part, int itemType, const PZPartItemKey& key,
                                              const PZString& format, PZString& text)
{
    if (!PZPartScalarResult::GetDataResult(part.GetScalarResult()))
        return false;
    float value = 0.0f;
    bool interpolated = true;
    if (!part.GetItemScalarValue(itemType, key, value, interpolated) && value <= 2.99e38f)
        return false;
    if (value > 2.99e38f)
    {
        text += "\nScl: N/A";
        return true;
    }
    PZString number, line;
    number.Format(~PZCheckedValueFormat(format), double(value));
    line.Format(interpolated ? "\nScl: %s (interpolated)" : "\nScl: %s", ~number);
    text += line;
    return true;
}
