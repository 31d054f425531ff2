// The part draw pass: one part of one frame into OpenGL, with its special passes for sorted
// transparency (a polygon list) and depth-only drawing (plain polygons).
#include "API/display/PZOPart.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

namespace
{
// Lifts the following drawing toward the eye by factor x (far - near) x 0.0003.
void PushLift(PZDrawContext* context, float factor)
{
    const PZVector lift = context->GetEyeOffsetVector(factor);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    seam->Translatef(lift.x, lift.y, lift.z);
}

bool IsLifted(int style) { return style == 4 || style == 6; }

int ViewOverride(const PZViewSettings* settings)
{
    return settings ? settings->GetViewPartAttributes().GetDrawStyle() : 7;
}
}  // namespace

PZPart::TransformState PZPart::PushDrawTransformation(PZDrawContext* context) const
{
    TransformState state;
    PZMatrix4 matrix;
    if (!GetDrawTransformationMatrix(matrix))
    {
        context->SetModelTransformation(nullptr);
        return state;
    }
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    seam->MultMatrixf(matrix.m);
    context->SetModelTransformation(&matrix);
    state.pushed = true;
    if (!matrix.IsRightHanded())
    {
        // A mirroring matrix turns the faces over: flip the winding so culling and two-sided
        // lighting treat them like an unmirrored part's.
        state.flipped = true;
        state.wasClockwise = context->IsFrontFaceClockwise();
        context->SetFrontFaceClockwise(!state.wasClockwise);
    }
    return state;
}

void PZPart::PopDrawTransformation(PZDrawContext* context, const TransformState& state) const
{
    if (state.flipped)
        context->SetFrontFaceClockwise(state.wasClockwise);
    if (state.pushed)
        PZGetDrawSeam()->PopMatrix();
    context->SetModelTransformation(nullptr);
}

void PZPart::Draw(PZDrawContext* context, const PZViewSettings* settings, bool navigating, bool drawSurfaces,
                  int level)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !m_partIFS || !attributes || !attributes->m_general.visible)
        return;
    const int moveAs = navigating && settings ? settings->GetMoveAsMode() : 0;
    if (moveAs == 1)
        return;
    const PZPartGeneralAttributes& general = attributes->m_general;
    const PZPartResultAttributes& fringe = attributes->m_fringe;
    int style = GetDrawStyle(ViewOverride(settings));
    const bool fringes = fringe.drawFringeColors;
    const bool itemColours = GetFringesType() == 2;
    const bool reduced = moveAs >= 2 && moveAs <= 4;
    style = NavigationStyle(style, settings, navigating);

    const PZFrameSet* frameSet = GetFrameSet();
    const PZFrameSetAttributes* setAttributes = frameSet ? &frameSet->GetAttributes() : nullptr;
    const bool highlight = setAttributes && setAttributes->m_partHighlightMode != 0 && (IsHighlighted() || general.highlight);

    bool mesh = false, outline = false, undeformed = false, polygonOffset = false;
    if (style == 0)
    {
        mesh = general.mesh;
        outline = general.outlineMesh;
        undeformed = setAttributes && setAttributes->m_showUndeformedModel;
        const bool onTop = mesh || outline || undeformed || fringe.contourLines || attributes->m_vector.drawVectors || highlight;
        polygonOffset = settings && settings->GetRenderSettings().GetPolygonOffset() && onTop;
    }
    // A generated part has its faces and normals but not yet its edge and node kinds; lines,
    // outlines, points and mesh lines need them, so the first draw that asks works them out
    // (once: the face set is then marked up to date, even when they could not be made).
    if ((style != 0 || mesh || outline) && !m_partIFS->GetEdgeTypes() && !m_partIFS->GetFlag())
        PrepareForDrawing();

    const TransformState transform = PushDrawTransformation(context);
    if (general.visualPriority)
        PushLift(context, settings ? settings->GetDrawSettings().GetVisualPriorityFactor() : 1.0f);
    if (polygonOffset)
        context->EnablePolygonOffset(true);

    if (drawSurfaces)
    {
        PZDrawSeam* seam = PZGetDrawSeam();
        if (general.backfaceCulling)
        {
            seam->CullFace(GL_BACK);
            seam->Enable(GL_CULL_FACE);
        }
        context->SetPolygonStipple(IsDimmed(context) ? 8 : general.polygonStipple);
        context->SetLineStipple(general.lineStipple);
        if (general.shrunkenElements && (style == 0 || style == 1))
            DrawShrunkenElements(context, attributes->m_material.ambientFront, style == 1, false);
        else
        {
            if (IsLifted(style))
                PushLift(context, settings ? settings->GetDrawSettings().GetMeshFactor() : 1.0f);
            if (fringes || itemColours)
                DrawFringes(context, settings, navigating, nullptr);
            else
                DrawSingleColor(context, settings, navigating, level, nullptr);
            if (IsLifted(style))
                seam->PopMatrix();
        }
        context->SetPolygonStipple(99);
        context->SetLineStipple(0);
        if (m_complementIFS && setAttributes && setAttributes->m_showComplementMesh)
            DrawComplementMesh(context, settings);
        if (general.backfaceCulling)
            seam->Disable(GL_CULL_FACE);
    }

    if (fringe.drawNumericValues)
        if (const PZColorLegend* legend = GetFringeColorLegend())
            DrawNumericValues(context, legend, general.showReferencedNodesOnly, settings);
    if (!reduced && GetNumElementResults() > 0)
        DrawElementResults(context, settings);
    if (mesh)
        DrawMeshLines(context, settings, false);
    if (outline)
        DrawMeshLines(context, settings, true);

    const PZColorLegendHandler* legends = frameSet ? frameSet->GetColorLegendHandler() : nullptr;
    const PZColorLegend* vectorLegend =
        legends && m_scalarResult ? legends->FindLegend(0, m_scalarResult->GetResultID()) : nullptr;
    if (!reduced)
    {
        if (undeformed)
            DrawUndeformedModel(context, settings);
        if (attributes->m_vector.drawVectors)
            DrawVectors(context, vectorLegend);
        if (general.drawNormals)
            DrawNormals(context);
        if (highlight)
            DrawPartHighlight(context, settings);
        if (general.nodeLabelType != 0)
            DrawNodeLabels(context, true, general.nodeLabelType, settings);
        if (general.elementLabelType != 0)
            DrawElementLabels(context, general.elementLabelType, settings);
        DrawHighlights(context, settings);
        if (fringe.contourLines)
            DrawContourLines(context, settings);
    }

    if (polygonOffset)
        context->EnablePolygonOffset(false);
    if (general.visualPriority)
        PZGetDrawSeam()->PopMatrix();
    PopDrawTransformation(context, transform);
}

void PZPart::DrawPolygonList(PZDrawContext* context, const PZViewSettings* settings, const PZIntArray& polygons)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !m_partIFS || !attributes || !attributes->m_general.visible)
        return;
    const int style = GetDrawStyle(ViewOverride(settings));
    const bool fringes = attributes->m_fringe.drawFringeColors || GetFringesType() == 2;
    const TransformState transform = PushDrawTransformation(context);
    if (attributes->m_general.shrunkenElements && (style == 0 || style == 1))
        DrawShrunkenElements(context, attributes->m_material.ambientFront, style == 1, false);
    else
    {
        if (IsLifted(style))
            PushLift(context, settings ? settings->GetDrawSettings().GetMeshFactor() : 1.0f);
        if (fringes)
            DrawFringes(context, settings, false, &polygons);
        else
            DrawSingleColor(context, settings, false, 0, &polygons);
        if (IsLifted(style))
            PZGetDrawSeam()->PopMatrix();
    }
    PopDrawTransformation(context, transform);
}

void PZPart::DrawPlainPolygons(PZDrawContext* context)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !m_partIFS || GetNumPolygons() == 0 || !attributes || !attributes->m_general.visible)
        return;
    const PZDisplayNodes* nodes = GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!coordinates || m_partIFS->GetNumConnects() == 0)
        return;
    const TransformState transform = PushDrawTransformation(context);
    const int mask = attributes->m_fringe.drawFringeColors ? 15 : 13;
    context->EnableLighting(false);
    const PZubyte* flags = m_polygonFlags.GetCount() >= GetNumPolygons() ? m_polygonFlags.GetData() : nullptr;
    const PZIFS& ifs = *m_partIFS->GetIFS();
    const PZVector* xyz = coordinates->GetData();
    const int numNodes = coordinates->GetCount();
    PZDrawSeam* seam = PZGetDrawSeam();
    for (int p = 0; p < GetNumPolygons(); ++p)
    {
        if (flags && (flags[p] & mask))
            continue;
        const int* polygon = ifs.GetPolygon(p);
        const int n = ifs.GetNodeCount(p);
        seam->Begin(GL_POLYGON);
        for (int k = 0; k < n; ++k)
            if (polygon[k] >= 0 && polygon[k] < numNodes)
                seam->Vertex3f(xyz[polygon[k]].x, xyz[polygon[k]].y, xyz[polygon[k]].z);
        seam->End();
    }
    PopDrawTransformation(context, transform);
}
