#include "postprocessor/shell/HYView.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOPartitioner.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOPixelOverlay.h"
#include "API/render/PZORenderContextWin.h"
#include "postprocessor/model/HYViewCase.h"
#include "postprocessor/shell/PZPolygonTriangulator.h"

#include <GL/gl.h>

#include <algorithm>
#include <limits>
#include <new>

struct HYView::XorOverlay
{
    PZFrameBufferObject framebuffer;
    PZFlipbookAnimTexture picture;
    int width = 0, height = 0;
    bool active = false;
};

namespace
{

// A partitioner plane through three points, normal (p2 - p1) x (p3 - p1).
PZPartitionPlane PlaneFrom(const PZVector& p1, const PZVector& p2, const PZVector& p3, PZubyte keepSides)
{
    PZPlane plane;
    plane.SetFromPoints(p1, p2, p3);
    PZPartitionPlane result;
    result.SetPlane(plane);
    result.SetKeepSides(keepSides);
    return result;
}

// The plane along a point's eye ray whose normal is the part of the direction towards target
// that is perpendicular to the ray.
PZPartitionPlane RayPlaneTowards(const PZVector& nearPoint, const PZVector& farPoint, const PZVector& target,
                                 PZubyte keepSides)
{
    const PZVector ray = nearPoint - farPoint;
    return PlaneFrom(nearPoint, farPoint, nearPoint + ray.Cross(target - nearPoint), keepSides);
}

constexpr PZubyte kKeepInside = PZPartitionPlane::KEEP_POSITIVE | PZPartitionPlane::KEEP_ON;

std::unique_ptr<PZPartitionerPlanes> NewPartitioner()
{
    try
    {
        return std::make_unique<PZPartitionerPlanes>();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool Append(HYPartitionerList& list, std::unique_ptr<PZPartitionerPlanes> partitioner)
{
    try
    {
        list.push_back(std::move(partitioner));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

HYView* ActivePostprocessorView()
{
    const PZViewManager* views = PZAPIGetViewManager();
    return views ? dynamic_cast<HYView*>(views->GetActiveView()) : nullptr;
}

} // namespace

HYView::HYView(int viewID) : PZView(viewID)
{
    PZViewSettings& settings = GetViewSettings();
    settings.SetViewFrustumCulling(true);
    settings.GetRenderSettings().SetPolygonOffset(true);
    settings.GetDrawSettings().SetMeshFactor(0.0f);
}

HYView::~HYView() { EndXorOverlay(); }

HYViewCase* HYView::GetCase() const { return dynamic_cast<HYViewCase*>(GetFrameSet(0)); }

bool HYView::TriangulateScreenPolygon(const ScreenPolygon& polygon, PZIntArray& triangles, PZString* error) const
{
    const int n = polygon.GetNumPoints();
    if (n < 3)
    {
        if (error)
            *error = "Need 3 or more points.";
        return false;
    }
    PZVectorArray points;
    PZIntArray indices;
    for (int i = 0; i < n; ++i)
    {
        const PZPixelPoint& p = polygon.GetPoint(i);
        if (!points.AddGrow(PZVector(float(p.x), float(p.y), 0.0f)) || !indices.AddGrow(i))
            return false;
    }
    PZIntArray result;
    if (!TriangulatePolygon(points, indices, result, error))
        return false;
    triangles.Free();
    return triangles.AddGrow(result);
}

bool HYView::WindowToWorld(const PZPixelPoint& point, double depth, PZVector& world)
{
    // From the camera as it stands: the draw context keeps the matrices of the last draw's
    // final pass, which are not the scene's.
    PZRaySpecification ray;
    if (!ComputeRay(point.x, point.y, ray, true))
        return false;
    // Any second point on the ray spans the same planes.
    world = depth > 0.5 ? ray.rayPoint + ray.rayVect : ray.rayPoint;
    return true;
}

bool HYView::MakeTrianglePartitioner(const PZPixelPoint corners[3], PZPartitionerPlanes& partitioner)
{
    PZVector nearPoint[3], farPoint[3];
    for (int i = 0; i < 3; ++i)
        if (!WindowToWorld(corners[i], 0.0, nearPoint[i]) || !WindowToWorld(corners[i], 1.0, farPoint[i]))
            return false;
    const PZPartitionPlane planes[6] = {
        PlaneFrom(nearPoint[0], farPoint[0], nearPoint[1], kKeepInside),
        PlaneFrom(nearPoint[1], farPoint[1], nearPoint[2], kKeepInside),
        PlaneFrom(nearPoint[2], farPoint[0], nearPoint[0], kKeepInside),
        RayPlaneTowards(nearPoint[0], farPoint[0], (nearPoint[1] + nearPoint[2]) * 0.5f, kKeepInside),
        RayPlaneTowards(nearPoint[1], farPoint[1], (nearPoint[0] + nearPoint[2]) * 0.5f, kKeepInside),
        RayPlaneTowards(nearPoint[2], farPoint[2], (nearPoint[0] + nearPoint[1]) * 0.5f, kKeepInside),
    };
    for (const PZPartitionPlane& plane : planes)
        if (partitioner.AddPlane(plane) < 0)
            return false;
    return true;
}

bool HYView::BuildPolygonPartitioners(const ScreenPolygon& polygon, const PZIntArray& triangles,
                                      HYPartitionerList& trianglePartitioners, HYPartitionerList& edgePartitioners,
                                      HYPartitionerList& slabPartitioners)
{
    const int n = polygon.GetNumPoints();
    for (int t = 0; t + 2 < triangles.GetCount(); t += 3)
    {
        PZPixelPoint corners[3];
        for (int k = 0; k < 3; ++k)
        {
            const int index = triangles[t + k];
            if (index < 0 || index >= n)
                return false;
            corners[k] = polygon.GetPoint(index);
        }
        std::unique_ptr<PZPartitionerPlanes> partitioner = NewPartitioner();
        if (!partitioner || !MakeTrianglePartitioner(corners, *partitioner) ||
            !Append(trianglePartitioners, std::move(partitioner)))
            return false;
    }
    for (int i = 0; i < polygon.GetNumEdges(true); ++i)
    {
        PZPixelPoint s, e;
        polygon.GetEdgePixels(i, s, e);
        PZVector nearS, farS, nearE, farE;
        if (!WindowToWorld(s, 0.0, nearS) || !WindowToWorld(s, 1.0, farS) || !WindowToWorld(e, 0.0, nearE) ||
            !WindowToWorld(e, 1.0, farE))
            return false;
        std::unique_ptr<PZPartitionerPlanes> edge = NewPartitioner();
        if (!edge || edge->AddPlane(PlaneFrom(nearS, farS, nearE, PZPartitionPlane::KEEP_ON)) < 0 ||
            !Append(edgePartitioners, std::move(edge)))
            return false;
        // The caps face each other: the start cap's normal points towards e, the end cap's to s.
        std::unique_ptr<PZPartitionerPlanes> slab = NewPartitioner();
        if (!slab || slab->AddPlane(RayPlaneTowards(nearS, farS, nearE, kKeepInside)) < 0 ||
            slab->AddPlane(RayPlaneTowards(nearE, farE, nearS, kKeepInside)) < 0 ||
            !Append(slabPartitioners, std::move(slab)))
            return false;
    }
    return true;
}

bool HYView::BuildScreenAreaPartitioner(const PZPixelPoint& corner0, const PZPixelPoint& corner1, int kind,
                                        PZPartitionerPlanes& partitioner, bool onPlane)
{
    return BuildSelectionVolume(corner0.x, corner0.y, corner1.x, corner1.y, kind, onPlane, partitioner);
}

bool HYView::ComplementOfShownElements(PZDataSet& set) const
{
    const PZFrame* frame = GetCurrentFrame();
    if (!frame)
        return false;
    int total = 0;
    for (int p = 0; p < frame->GetNumParts(); ++p)
        if (const PZPart* part = frame->GetPart(p); part && part->GetDataPart())
            total += part->GetDataPart()->GetNumElements();
    // Keys by position, each part's run of the sorted set walked beside its elements; one sort
    // at the end puts the parts in order.
    PZDataSet complement;
    complement.SetItemType(PZDataSet::kElements);
    if (!complement.SetNumItems(total))
        return false;
    const int held = set.GetNumItems();
    const PZPartItemKey* keys = held > 0 ? set.GetItem(0) : nullptr;
    int count = 0;
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        const PZPart* part = frame->GetPart(p);
        const PZDataFEMPart* data = part ? part->GetDataPart() : nullptr;
        if (!data)
            continue;
        PZPartItemKey key;
        key.SetPart(part->GetPartKey().geometryID, part->GetPartKey().partID);
        key.itemIndex = std::numeric_limits<int>::min();
        const PZPartItemKey* cursor = keys ? std::lower_bound(keys, keys + held, key, PZSetKeyLess) : nullptr;
        const PZPartItemKey* end = keys ? keys + held : nullptr;
        for (int e = 0; e < data->GetNumElements(); ++e)
        {
            key.itemIndex = e;
            while (cursor != end && PZSetKeyLess(*cursor, key))
                ++cursor;
            if (cursor != end && !PZSetKeyLess(key, *cursor))
                continue;
            complement.SetItemAt(count++, key);
        }
    }
    complement.SetNumItems(count);
    complement.Sort();
    set.RemoveAllItems();
    return set.Union(complement);
}

const PZString& HYView::GetInfoBoxText(PZString& text) const
{
    PZStringArray lines;
    GetViewSettings().GetInfoBox().GetText(lines);
    text = "";
    for (int i = 0; i < lines.GetCount(); ++i)
    {
        if (i > 0)
            text += "\r\n";
        text += PZInfoBox::StripWrapTokens(lines[i]);
    }
    return text;
}

// ---------------------------------------------------------------- XOR lines

bool HYView::BeginXorOverlay()
{
    PZRenderContext* renderContext = GetRenderContext();
    PZDrawContext* drawContext = GetDrawContext();
    if (!renderContext || !drawContext || !PZIsFramebufferObjectSupported(renderContext))
        return false;
    int viewport[4];
    GetViewport(viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    if (m_overlay && (m_overlay->width != viewport[2] || m_overlay->height != viewport[3]))
        EndXorOverlay();
    if (!drawContext->MakeCurrent())
        return false;
    if (!m_overlay)
    {
        try
        {
            m_overlay = std::make_unique<XorOverlay>();
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        PZTextureParameters parameters;
        parameters.minFilter = parameters.magFilter = GL_NEAREST;
        parameters.internalFormat = GL_RGB8;
        if (!m_overlay->picture.Create(viewport[2], viewport[3], parameters) ||
            !m_overlay->framebuffer.Create(renderContext) ||
            !m_overlay->framebuffer.AttachTexture(renderContext, m_overlay->picture.GetName()))
        {
            EndXorOverlay();
            return false;
        }
        m_overlay->width = viewport[2];
        m_overlay->height = viewport[3];
    }
    // One scene draw into the back buffer, kept as the picture the lines go over.
    Draw(true, false);
    if (!drawContext->MakeCurrent())
        return false;
    m_overlay->picture.Bind();
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], viewport[2], viewport[3]);
    m_overlay->picture.Unbind(true);
    m_overlay->active = true;
    return true;
}

bool HYView::IsXorOverlayActive() const { return m_overlay && m_overlay->active; }

bool HYView::DrawXorOverlayLine(const PZPixelPoint& from, const PZPixelPoint& to)
{
    PZRenderContext* renderContext = GetRenderContext();
    if (!IsXorOverlayActive() || !GetDrawContext()->MakeCurrent())
        return false;
    const int width = m_overlay->width, height = m_overlay->height;
    m_overlay->framebuffer.Bind(renderContext);
    PZBeginPixelOverlay(width, height);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1.0f);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Pixel centres, y flipped: the line covers exactly the pixels between the two points.
    glBegin(GL_LINES);
    glVertex2f(float(from.x) + 0.5f, float(height - from.y) - 0.5f);
    glVertex2f(float(to.x) + 0.5f, float(height - to.y) - 0.5f);
    glEnd();
    PZEndPixelOverlay();
    m_overlay->framebuffer.Unbind(renderContext, true);
    return true;
}

bool HYView::PresentXorOverlay()
{
    if (!IsXorOverlayActive() || !GetDrawContext()->MakeCurrent())
        return false;
    int viewport[4];
    GetViewport(viewport);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(viewport[0], viewport[1], m_overlay->width, m_overlay->height);
    glDrawBuffer(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_COLOR_LOGIC_OP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    PZDrawTextureSquare(m_overlay->picture);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    SwapBuffers(false);
    return true;
}

void HYView::EndXorOverlay()
{
    if (!m_overlay)
        return;
    PZRenderContext* renderContext = GetRenderContext();
    PZDrawContext* drawContext = GetDrawContext();
    if (renderContext && drawContext && drawContext->MakeCurrent())
    {
        m_overlay->framebuffer.Delete(renderContext);
        m_overlay->picture.Delete();
    }
    m_overlay.reset();
}

void DrawXorLine(const PZPixelPoint& from, const PZPixelPoint& to)
{
    HYView* view = ActivePostprocessorView();
    if (!view || (!view->IsXorOverlayActive() && !view->BeginXorOverlay()))
        return;
    view->DrawXorOverlayLine(from, to);
}

void PresentXorLines()
{
    if (HYView* view = ActivePostprocessorView())
        view->PresentXorOverlay();
}

void EndXorLines()
{
    if (HYView* view = ActivePostprocessorView())
        view->EndXorOverlay();
}
