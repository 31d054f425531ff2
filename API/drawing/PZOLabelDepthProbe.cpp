// The depth probe of a label: whether drawing a small sphere at the label's point changes the
// depth buffer around it, that is whether the point is visible. Defined with the drawing elements
// because it draws the sphere through their utilities.
#include "render/PZOLabel.h"

#include "core/PZOMatrix.h"
#include "drawing/PZODrawUtils.h"
#include "render/PZODrawContext.h"
#include "render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>

bool PZLabelDrawer::Probe(const PZLabel& label) const
{
    const int* viewport = m_context->GetViewport();
    const int w = viewport[2], h = viewport[3];
    const float x = label.GetWindowPosition()[0], y = label.GetWindowPosition()[1];
    if (!(x >= 1.0f && y >= 1.0f && x < float(w - 2) && y < float(h - 2)))
        return false;
    PZVector at = label.GetPosition();
    const float radius = 0.5f * PZSizeAtDepth(m_context, at, 3.0f / float(std::max(w, h)));
    // A point at or behind the eye has no sphere to show; it counts as hidden.
    if (!(radius > 0.0f))
        return false;

    PZDrawSeam* seam = PZGetDrawSeam();
    const int px = viewport[0] + int(x) - 1, py = viewport[1] + int(y) - 1;
    float before[9] = {}, after[9] = {};
    seam->ReadPixels(px, py, 3, 3, GL_DEPTH_COMPONENT, GL_FLOAT, before);
    seam->PushMatrix();
    if (m_context->HasViewTransformation())
    {
        // The whole-scene transformation places the sphere but must not deform it.
        const PZMatrix4& m = m_context->GetViewTransformation();
        at.TransformPoint(m);
        PZMatrix4 inverse;
        if (m.GetInverse(inverse))
            seam->MultMatrixf(inverse.m);
    }
    seam->Translatef(at.x, at.y, at.z);
    PZDrawSphere(radius, 6, 6, false);
    seam->PopMatrix();
    seam->ReadPixels(px, py, 3, 3, GL_DEPTH_COMPONENT, GL_FLOAT, after);
    return !std::equal(before, before + 9, after);
}
