#include "API/drawing/PZOAxes.h"

#include "API/core/PZONumeric.h"
#include "API/core/PZOUtils.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
// No row of ticks carries more labels than this, whatever its arguments.
constexpr int kMaxTickLabels = 10000;

PZLabel TickLabel(const PZColorByte& color)
{
    PZLabel label;
    label.SetDrawBackground(false);
    label.SetColorRGBA(0, color.red, color.green, color.blue, 255);
    label.SetColorRGBA(3, color.red, color.green, color.blue, 255);
    label.SetMarkerSize(3);
    return label;
}

// The end text of an axis queued as a label: no background, no marker.
void QueueEndText(PZDrawContext* context, const char* text, const PZVector& at, const PZColorByte& color)
{
    PZLabel label = TickLabel(color);
    label.SetText(text);
    label.SetPosition(at);
    label.SetDrawMarker(false);
    context->AddLabel(label);
}

void Vertex(PZDrawSeam* seam, const PZVector& p) { seam->Vertex3f(p.x, p.y, p.z); }
}  // namespace

bool PZAddTickLabelsWithStep(PZDrawContext* context, const PZVector& start, const PZVector& end,
                             const PZColorByte& color, double step, float startValue, float valuePerUnit,
                             const PZString& format, bool skipZero)
{
    const PZVector d = end - start;
    const double length = d.GetLength();
    if (!context || !(length > 0.0) || !std::isfinite(length) || !(step > 0.0) || !std::isfinite(step) ||
        !(valuePerUnit > 0.0f) || !std::isfinite(valuePerUnit) || !std::isfinite(startValue))
        return false;
    // The first multiple of the step at or above the start value (tolerant for positive starts,
    // the truncation for negative ones).
    double first = std::trunc(double(startValue) / step);
    if (startValue >= 0.0f && !PZFloatEqual(float(first * step), startValue))
        first += 1.0;
    PZString labelFormat(" ");
    labelFormat += PZCheckedValueFormat(format);
    PZLabel label = TickLabel(color);
    for (int k = 0; k < kMaxTickLabels; ++k)
    {
        double value = (first + k) * step;
        const double t = (value - startValue) / valuePerUnit / length;
        if (!(t < 0.99))
            break;
        if (std::fabs(value) < 1e-6)
        {
            if (skipZero)
                continue;
            value = 0.0;
        }
        PZString text;
        text.Format(~labelFormat, value);
        label.SetText(text);
        label.SetPosition(PZVector(float(start.x + t * d.x), float(start.y + t * d.y), float(start.z + t * d.z)));
        if (!context->AddLabel(label))
            return false;
    }
    return true;
}

bool PZAddAxisTickLabels(PZDrawContext* context, const PZVector& start, const PZVector& end,
                         const PZColorByte& color, int tickCount, float startValue, const PZString& format,
                         bool skipZero)
{
    const float length = (end - start).GetLength();
    if (!(length > 0.0f) || tickCount <= 0)
        return false;
    return PZAddTickLabelsWithStep(context, start, end, color, PZNiceNumber(length / float(tickCount)), startValue,
                                   1.0f, format, skipZero);
}

void PZDrawLineAxis(PZDrawContext* context, const PZVector& origin, const PZVector& direction, float length,
                    float arrowSize, const PZColorByte& axisColor, const PZColorByte& textColor, const char* text,
                    bool textAsLabel, int tickCount)
{
    if (!context)
        return;
    const PZVector end = origin + direction.GetNormalized() * length;
    PZDrawSeam* seam = PZGetDrawSeam();
    context->SetColor(axisColor.red, axisColor.green, axisColor.blue);
    seam->Begin(GL_LINES);
    Vertex(seam, origin), Vertex(seam, end);
    seam->End();
    if (arrowSize > 0.0f)
        PZDrawArrow(origin, end, arrowSize, 1);
    if (text && textAsLabel)
        QueueEndText(context, text, end, textColor);
    else if (text)
    {
        context->SetColor(textColor.red, textColor.green, textColor.blue);
        context->SetCurrentFont(0);
        context->DrawText(end, text);
    }
    if (tickCount >= 1)
        PZAddAxisTickLabels(context, origin, end, textColor, tickCount, 0.0f, "%g", false);
}

void PZDrawSolidAxis(PZDrawContext* context, const PZVector& origin, const PZVector& direction, float length,
                     const PZColorByte& axisColor, const PZColorByte& textColor, const char* text, bool textAsLabel,
                     int tickCount, const PZSolidAxisShape& shape)
{
    if (!context)
        return;
    const PZVector axis = direction.GetNormalized();
    const PZVector end = origin + axis * length;
    const float shaftRadius = length * shape.shaftRadiusFactor, headRadius = length * shape.headRadiusFactor;
    const PZVector shaftEnd = origin + axis * (length * (1.0f - shape.headLengthFraction));
    context->EnableColorMaterial(true);
    context->SetColor(axisColor.red, axisColor.green, axisColor.blue);
    context->EnableLighting(true);
    context->SetSmoothShading(true);
    PZDrawCylinderBetween(origin, shaftEnd, shaftRadius, true, 20, nullptr, 0, 0,
                          shape.sphereAtOrigin ? PZ_CAP_SPHERE : PZ_CAP_NONE, PZ_CAP_NONE);
    if (headRadius > 0.0f)
        PZDrawFrustumBetween(shaftEnd, end, headRadius, 0.0f, 20, true, nullptr, 0, 0, PZ_CAP_FLAT, PZ_CAP_NONE);
    if (text && textAsLabel)
        QueueEndText(context, text, end, textColor);
    else if (text)
    {
        if (!shape.textDepthTested)
            context->EnableDepthTest(false);
        context->EnableLighting(false);
        context->SetColor(textColor.red, textColor.green, textColor.blue);
        context->SetCurrentFont(2);
        context->DrawText(end, text);
        if (!shape.textDepthTested)
            context->EnableDepthTest(true);
    }
    if (tickCount > 0)
    {
        // The ticks sit on the shaft's side that faces the viewer.
        PZVector side = -context->GetViewDirection();
        side -= axis * float(side.Dot(axis));
        side.Normalize();
        side *= shaftRadius;
        const PZVector from = origin + side;
        const PZVector to = from + axis * (length * (1.0f - 1.25f * shape.headLengthFraction));
        PZAddAxisTickLabels(context, from, to, textColor, tickCount, 0.0f, "%g", true);
    }
}

void PZDrawPlane(PZDrawContext* context, const PZVector& centre, const PZVector& normal, const PZVector* inPlane,
                 float width, float height, bool drawNormalArrow, float arrowSize, bool filled,
                 const float* frontRGBA, const float* backRGBA, bool noDepthWriteWhenTransparent)
{
    if (!context)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    const PZVector n = normal.GetNormalized();
    const PZVector u = (inPlane ? *inPlane : n.GetPerpendicular()).GetNormalized();
    const PZVector v = n.Cross(u).GetNormalized();
    const PZVector a = u * width, b = v * height;
    // Counter-clockwise seen from the normal's side.
    const PZVector corners[4] = {centre + (a + b) * 0.5f, centre + (b - a) * 0.5f, centre - (a + b) * 0.5f,
                                 centre + (a - b) * 0.5f};
    if (drawNormalArrow)
    {
        const PZVector tip = centre + n * (0.2f * std::max(width, height));
        context->EnableLighting(false);
        if (frontRGBA)
            context->SetColor3f(frontRGBA[0], frontRGBA[1], frontRGBA[2]);
        seam->Begin(GL_LINES);
        Vertex(seam, centre), Vertex(seam, tip);
        seam->End();
        PZDrawArrow(centre, tip, arrowSize, 1);
        context->EnableLighting(true);
    }
    if (filled)
    {
        const bool transparent = (frontRGBA && !PZFloatEqual(frontRGBA[3], 1.0f)) ||
                                 (backRGBA && !PZFloatEqual(backRGBA[3], 1.0f));
        if (transparent)
        {
            context->EnableBlending(true);
            if (noDepthWriteWhenTransparent)
                context->EnableDepthWrite(false);
        }
        context->EnableLighting(true);
        context->EnableTwoSidedLighting(true);
        if (frontRGBA && backRGBA)
        {
            seam->Materialfv(GL_FRONT, GL_AMBIENT, frontRGBA), seam->Materialfv(GL_FRONT, GL_DIFFUSE, frontRGBA);
            seam->Materialfv(GL_BACK, GL_AMBIENT, backRGBA), seam->Materialfv(GL_BACK, GL_DIFFUSE, backRGBA);
        }
        else if (frontRGBA)
        {
            seam->Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, frontRGBA);
            seam->Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, frontRGBA);
        }
        seam->Begin(GL_QUADS);
        seam->Normal3f(n.x, n.y, n.z);
        for (const PZVector& corner : corners)
            Vertex(seam, corner);
        seam->End();
        if (transparent)
        {
            context->EnableBlending(false);
            context->EnableDepthWrite(true);
        }
        context->EnableTwoSidedLighting(false);
    }
    context->EnableLighting(false);
    if (frontRGBA)
        context->SetColor4f(frontRGBA[0], frontRGBA[1], frontRGBA[2], frontRGBA[3]);
    seam->Begin(GL_LINE_LOOP);
    for (const PZVector& corner : corners)
        Vertex(seam, corner);
    seam->End();
    context->EnableLighting(true);
}
