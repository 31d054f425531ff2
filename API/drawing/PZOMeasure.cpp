#include "API/drawing/PZOMeasure.h"

#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr double kPi = 3.14159265358979323846;

const PZColorByte kPointGrey(192, 192, 192);
const PZColorByte kWhite(255, 255, 255);

// What a measure drawing keeps of the depth state, and puts back with force display. Read from
// OpenGL when the context's cache was reset (frame hooks do that): taking "unknown" for "off"
// would leave the depth test off for the labels drawn next, and their visibility probe fails.
class DepthFrame
{
public:
    DepthFrame(PZDrawContext* context, bool force)
        : m_context(context), m_force(force), m_test(context->QueryDepthTest()), m_write(context->QueryDepthWrite())
    {
        if (m_force)
            m_context->EnableDepthTest(false), m_context->EnableDepthWrite(false);
    }
    ~DepthFrame()
    {
        if (m_force)
            m_context->EnableDepthTest(m_test), m_context->EnableDepthWrite(m_write);
    }
    DepthFrame(const DepthFrame&) = delete;
    DepthFrame& operator=(const DepthFrame&) = delete;

    // Once solid; with force display first dashed through everything, then solid where seen.
    void DrawLines(const std::function<void()>& lines) const
    {
        if (m_force)
        {
            m_context->EnableDepthTest(false), m_context->EnableDepthWrite(false);
            m_context->SetLineStipple(2);
            lines();
            m_context->SetLineStipple(0);
            m_context->EnableDepthTest(true), m_context->EnableDepthWrite(true);
        }
        lines();
    }

private:
    PZDrawContext* m_context;
    bool m_force;
    bool m_test;
    bool m_write;
};

void DrawPoint(PZDrawContext* context, const PZVector& point, const PZColorByte& color)
{
    if (point.IsUndefined())
        return;
    context->SetColor(color.red, color.green, color.blue);
    PZDrawScreenSphere(context, point, 0.005f, 6, false);
}

void StartPoints(PZDrawContext* context)
{
    context->EnableLighting(true);
    context->EnableColorMaterial(true);
}

void QueueLabel(PZDrawContext* context, const PZString& text, const PZVector& at, const PZLabelStyle& style)
{
    PZLabel label(text);
    label.SetPosition(at);
    label.SetStyle(style);
    context->AddLabel(label);
}

void Vertex(PZDrawSeam* seam, const PZVector& p) { seam->Vertex3f(p.x, p.y, p.z); }
}  // namespace

void PZDistanceMeasureStyle::Reset()
{
    drawPoints = drawLine = true;
    showText = forceDisplay = false;
    startPointColor = endPointColor = kPointGrey;
    lineColor = kWhite;
    lineWidth = 1;
    prefix = postfix = text = "";
    labelStyle = PZLabelStyle();
}

void PZAngleMeasureStyle::Reset()
{
    drawMarkers = drawLines = drawArc = showText = true;
    forceDisplay = false;
    showInDegrees = true;
    startPointColor = centrePointColor = endPointColor = kPointGrey;
    lineColor = kWhite;
    arcColor = PZColorByte(255, 0, 255);
    lineWidth = arcLineWidth = 1;
    arcPosition = 33.33f;
    prefix = postfix = text = "";
    labelStyle = PZLabelStyle();
}

void PZDrawDistanceMeasure(PZDrawContext* context, const PZVector& start, const PZVector& end,
                           const PZDistanceMeasureStyle& style)
{
    if (!context)
        return;
    const DepthFrame frame(context, style.forceDisplay);
    if (style.drawPoints)
    {
        StartPoints(context);
        DrawPoint(context, start, style.startPointColor);
        DrawPoint(context, end, style.endPointColor);
    }
    if (start.IsUndefined() || end.IsUndefined())
        return;
    const PZVector d = end - start;
    if (style.showText)
    {
        PZString text;
        if (style.text.IsEmpty())
            text.Format("%s%g%s", ~style.prefix, double(d.GetLength()), ~style.postfix);
        else
            text.Format("%s%s%s", ~style.prefix, ~style.text, ~style.postfix);
        QueueLabel(context, text, start + d * 0.5f, style.labelStyle);
    }
    if (style.drawLine)
    {
        context->EnableLighting(false);
        context->SetColor(style.lineColor.red, style.lineColor.green, style.lineColor.blue);
        context->SetLineWidth(style.lineWidth);
        PZDrawSeam* seam = PZGetDrawSeam();
        frame.DrawLines([&] {
            seam->Begin(GL_LINES);
            Vertex(seam, start), Vertex(seam, end);
            seam->End();
        });
    }
}

void PZDrawAngleMeasure(PZDrawContext* context, const PZVector& start, const PZVector& centre, const PZVector& end,
                        const PZAngleMeasureStyle& style)
{
    if (!context)
        return;
    const DepthFrame frame(context, style.forceDisplay);
    if (style.drawMarkers)
    {
        StartPoints(context);
        DrawPoint(context, start, style.startPointColor);
        DrawPoint(context, centre, style.centrePointColor);
        DrawPoint(context, end, style.endPointColor);
    }
    if (start.IsUndefined() || centre.IsUndefined() || end.IsUndefined())
        return;
    const PZVector u = start - centre, v = end - centre;
    const float lu = u.GetLength(), lv = v.GetLength();
    const float radius = std::min(lu, lv) * style.arcPosition * 0.01f;
    const float theta = PZAngleBetween(u, v);
    PZDrawSeam* seam = PZGetDrawSeam();
    if (style.showText)
    {
        const double value = style.showInDegrees ? theta * 180.0 / kPi : double(theta);
        PZString text;
        text.Format("%s%.3f%s", ~style.prefix, value, ~style.postfix);
        // On the bisector: the shorter leg stretched to the longer one's length, plus the longer.
        const PZVector& shorter = lu < lv ? u : v;
        const PZVector& longer = lu < lv ? v : u;
        const float ls = std::min(lu, lv), ll = std::max(lu, lv);
        PZVector bisector = (ls > 0.0f ? shorter * (ll / ls) : shorter) + longer;
        bisector.SetLength(radius);
        QueueLabel(context, text, centre + bisector, style.labelStyle);
    }
    if (style.drawLines)
    {
        context->EnableLighting(false);
        context->SetColor(style.lineColor.red, style.lineColor.green, style.lineColor.blue);
        context->SetLineWidth(style.lineWidth);
        frame.DrawLines([&] {
            seam->Begin(GL_LINE_STRIP);
            Vertex(seam, start), Vertex(seam, centre), Vertex(seam, end);
            seam->End();
        });
    }
    if (style.drawArc)
    {
        context->EnableLighting(false);
        context->SetColor(style.arcColor.red, style.arcColor.green, style.arcColor.blue);
        context->SetLineWidth(style.arcLineWidth);
        // The XY plane onto the angle's plane: Y along v, X toward u, the origin at the centre.
        const PZVector y = v.GetNormalized(), x = v.Cross(u.Cross(v)).GetNormalized(), z = x.Cross(y);
        const float matrix[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, centre.x, centre.y, centre.z, 1};
        const int slices = int(std::floor(16.0f * theta));
        frame.DrawLines([&] {
            if (slices < 1)
                return;   // too small an angle for an arc
            seam->PushMatrix();
            seam->MultMatrixf(matrix);
            PZDrawPartialDisc(radius, radius, slices, 1, 0.0f, theta, false);
            seam->PopMatrix();
        });
    }
}
