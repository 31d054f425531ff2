#include "API/render/PZOViewBackground.h"

#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewSettings.h"
#include "API/render/PZOViewSettingsServices.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
void Touch(PZViewSettings* owner, bool touch = true)
{
    if (owner)
        owner->MarkModified(touch);
}

void Vertex(PZDrawSeam* gl, const PZColorByte& c, float x, float y)
{
    gl->Color3ub(c.red, c.green, c.blue);
    gl->Vertex3f(x, y, 0.0f);
}
}  // namespace

// ---- background

PZBackground::PZBackground() { SetClassName("PZBackground"); }

PZBackground::PZBackground(const PZBackground& other) : PZObject(other)
{
    SetClassName("PZBackground");
    *this = other;
}

PZBackground& PZBackground::operator=(const PZBackground& other)
{
    if (this == &other)
        return *this;
    m_type = other.m_type;
    m_emptyView = other.m_emptyView;
    m_center = other.m_center;
    m_topLeft = other.m_topLeft;
    m_topRight = other.m_topRight;
    m_bottomLeft = other.m_bottomLeft;
    m_bottomRight = other.m_bottomRight;
    Changed();
    return *this;
}

void PZBackground::Changed() { Touch(m_owner); }

void PZBackground::SetType(int type, bool setDefaultColors)
{
    m_type = type;
    if (setDefaultColors)
    {
        const PZColorByte black;
        const PZColorByte blue(50, 70, 150);
        switch (type)
        {
        case SINGLE_COLOR: m_center = m_topLeft = m_topRight = m_bottomLeft = m_bottomRight = black; break;
        case TOP_TO_BOTTOM: m_topLeft = m_topRight = blue, m_bottomLeft = m_bottomRight = black; break;
        case TOP_MIDDLE_BOTTOM:
        case RADIAL:
            m_topLeft = m_topRight = m_bottomLeft = m_bottomRight = black;
            m_center = blue;
            break;
        case CORNERS:
            m_topLeft = PZColorByte(100, 50, 0);
            m_topRight = PZColorByte(0, 100, 50);
            m_bottomLeft = PZColorByte(100, 0, 50);
            m_bottomRight = PZColorByte(50, 50, 100);
            break;
        default: break;
        }
    }
    Changed();
}

void PZBackground::SetEmptyViewColor(const PZColorByte& c) { m_emptyView = c, Changed(); }
void PZBackground::SetCenterColor(const PZColorByte& c) { m_center = c, Changed(); }
void PZBackground::SetTopLeftColor(const PZColorByte& c) { m_topLeft = c, Changed(); }
void PZBackground::SetTopRightColor(const PZColorByte& c) { m_topRight = c, Changed(); }
void PZBackground::SetBottomLeftColor(const PZColorByte& c) { m_bottomLeft = c, Changed(); }
void PZBackground::SetBottomRightColor(const PZColorByte& c) { m_bottomRight = c, Changed(); }
void PZBackground::SetTopColor(const PZColorByte& c) { m_topLeft = m_topRight = c, Changed(); }
void PZBackground::SetBottomColor(const PZColorByte& c) { m_bottomLeft = m_bottomRight = c, Changed(); }
void PZBackground::SetLeftColor(const PZColorByte& c) { m_topLeft = m_bottomLeft = c, Changed(); }
void PZBackground::SetRightColor(const PZColorByte& c) { m_topRight = m_bottomRight = c, Changed(); }
void PZBackground::SetTopAndBottomColor(const PZColorByte& c)
{
    m_topLeft = m_topRight = m_bottomLeft = m_bottomRight = c;
    Changed();
}
void PZBackground::SetAllColors(const PZColorByte& c)
{
    m_center = c;
    SetTopAndBottomColor(c);
}

bool PZBackground::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    PZColorByte* colors[6] = {&m_emptyView, &m_center, &m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight};
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        const int id = value->GetID();
        if (id == PZ_PI_BG_TYPE && value->IsReadableAs(PZ_PT_INT))
            SetType(value->GetInt(), false);
        else if (id >= PZ_PC_BG_EMPTY_VIEW_COLOR && id <= PZ_PC_BG_BOTTOM_RIGHT_COLOR &&
                 value->IsReadableAs(PZ_PT_COLOR))
        {
            *colors[id - PZ_PC_BG_EMPTY_VIEW_COLOR] = value->GetColor();
            Changed();
        }
    }
    return true;
}

bool PZBackground::GetPropertyGroup(PZPropertyGroup& group, int viewID) const
{
    group.SetClassType(PZ_CT_BACKGROUND);
    if (auto* api = dynamic_cast<PZPropertyGroupAPI*>(&group))
    {
        if (!api->SetClassType(PZ_CT_BACKGROUND) || api->GetNumContexts() < 1)
            return false;
        api->SetContext(0, viewID);
    }
    const PZColorByte* colors[6] = {&m_emptyView, &m_center, &m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight};
    bool ok = group.SetInt(PZ_PI_BG_TYPE, m_type);
    for (int i = 0; i < 6; ++i)
        ok = group.SetColor(PZ_PC_BG_EMPTY_VIEW_COLOR + i, *colors[i]) && ok;
    return ok;
}

void PZBackground::Draw(PZDrawContext& drawContext) const
{
    if (m_type < TOP_TO_BOTTOM || m_type > RADIAL)
        return;
    PZDrawSeam* gl = PZGetDrawSeam();
    gl->MatrixMode(GL_PROJECTION);
    gl->PushMatrix();
    gl->LoadIdentity();
    gl->Ortho(-1, 1, -1, 1, -1, 1);
    gl->MatrixMode(GL_MODELVIEW);
    gl->PushMatrix();
    gl->LoadIdentity();
    drawContext.SetSmoothShading(true);
    drawContext.EnableLighting(false);
    drawContext.EnableDepthTest(false);
    drawContext.EnableDepthWrite(false);

    switch (m_type)
    {
    case TOP_TO_BOTTOM:
        gl->Begin(GL_QUADS);
        Vertex(gl, m_bottomLeft, -1, -1), Vertex(gl, m_bottomLeft, 1, -1);
        Vertex(gl, m_topLeft, 1, 1), Vertex(gl, m_topLeft, -1, 1);
        gl->End();
        break;
    case TOP_MIDDLE_BOTTOM:
        gl->Begin(GL_QUADS);
        Vertex(gl, m_bottomLeft, -1, -1), Vertex(gl, m_bottomLeft, 1, -1);
        Vertex(gl, m_center, 1, 0), Vertex(gl, m_center, -1, 0);
        Vertex(gl, m_center, -1, 0), Vertex(gl, m_center, 1, 0);
        Vertex(gl, m_topLeft, 1, 1), Vertex(gl, m_topLeft, -1, 1);
        gl->End();
        break;
    case CORNERS:
        gl->Begin(GL_TRIANGLES);
        Vertex(gl, m_bottomLeft, -1, -1), Vertex(gl, m_bottomRight, 1, -1), Vertex(gl, m_topRight, 1, 1);
        Vertex(gl, m_bottomLeft, -1, -1), Vertex(gl, m_topRight, 1, 1), Vertex(gl, m_topLeft, -1, 1);
        gl->End();
        break;
    case RADIAL:
    {
        struct Corner { const PZColorByte* color; float x, y; };
        const Corner ring[5] = {{&m_bottomLeft, -1, -1}, {&m_bottomRight, 1, -1}, {&m_topRight, 1, 1},
                                {&m_topLeft, -1, 1}, {&m_bottomLeft, -1, -1}};
        gl->Begin(GL_TRIANGLES);
        for (int i = 0; i < 4; ++i)
        {
            Vertex(gl, *ring[i].color, ring[i].x, ring[i].y);
            Vertex(gl, *ring[i + 1].color, ring[i + 1].x, ring[i + 1].y);
            Vertex(gl, m_center, 0, 0);
        }
        gl->End();
        break;
    }
    default: break;
    }

    gl->MatrixMode(GL_PROJECTION);
    gl->PopMatrix();
    gl->MatrixMode(GL_MODELVIEW);
    gl->PopMatrix();
    drawContext.EnableDepthTest(true);
    drawContext.EnableDepthWrite(true);
}

// ---- fog

void PZFog::Changed() { Touch(m_owner); }
void PZFog::SetEnabled(bool on) { m_enabled = on, Changed(); }
void PZFog::SetMode(int mode) { m_mode = mode, Changed(); }
void PZFog::SetLinearStart(float start) { m_start = start, Changed(); }
void PZFog::SetLinearRange(float range) { m_range = range, Changed(); }
void PZFog::SetStartEnd(float start, float end)
{
    m_start = start;
    m_range = end - start;
    Changed();
}
void PZFog::SetExtendsToBackPlane(bool on) { m_extends = on, Changed(); }
void PZFog::SetDensity(float density) { m_density = density, Changed(); }
void PZFog::SetColor(const PZColorByte& c) { m_color = c, Changed(); }
void PZFog::SetUseBackgroundColor(bool on) { m_useBackground = on, Changed(); }

void PZFog::SetDensityFromVisibility(float distance, float fraction)
{
    const double c = std::log(double(fraction));
    const double density = m_mode == EXP ? -c / distance : std::sqrt(-c) / distance;
    SetDensity(float(density));
}

float PZFog::GetLinearEnd(float backDistance) const
{
    if (m_extends && backDistance > 0.0f)
        return m_start <= backDistance ? backDistance : m_start;
    return m_start + m_range;
}

void PZFog::Apply(PZDrawContext& drawContext, float backDistance, const PZBackground* background) const
{
    if (!m_enabled)
        return;
    PZDrawSeam* gl = PZGetDrawSeam();
    if (m_mode == LINEAR)
    {
        gl->Fogi(GL_FOG_MODE, GL_LINEAR);
        gl->Fogf(GL_FOG_START, m_start);
        gl->Fogf(GL_FOG_END, GetLinearEnd(backDistance));
    }
    else
    {
        gl->Fogi(GL_FOG_MODE, m_mode == EXP ? GL_EXP : GL_EXP2);
        gl->Fogf(GL_FOG_DENSITY, m_density);
    }
    const PZColorByte& c = (m_useBackground && background) ? background->GetCenterColor() : m_color;
    const float color[4] = {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 0.0f};
    gl->Fogfv(GL_FOG_COLOR, color);
    gl->Hint(GL_FOG_HINT, GL_NICEST);
    drawContext.EnableFog(true);
}

// ---- logo

PZViewLogo::~PZViewLogo() { PZRefCountClass::Release(m_image); }

void PZViewLogo::Changed() { Touch(m_owner); }
void PZViewLogo::SetShow(bool on) { m_show = on, Changed(); }
void PZViewLogo::SetPosition(int position) { m_position = position, Changed(); }
void PZViewLogo::SetScale(float x, float y)
{
    m_xScale = x, m_yScale = y;
    Changed();
}
void PZViewLogo::SetOffset(int x, int y)
{
    m_xOffset = x, m_yOffset = y;
    Changed();
}
void PZViewLogo::SetAlpha(float alpha) { m_alpha = alpha; }

void PZViewLogo::SetImage(PZRGBImage* image)
{
    if (image == m_image)
        return;
    PZRefCountClass::Release(m_image);
    m_image = image;
    PZRefCountClass::AddRef(m_image);
    Changed();
}

void PZViewLogo::GetRectangle(int width, int height, int rect[4]) const
{
    const PZIntPair size = m_image ? m_image->GetSize() : PZIntPair(0, 0);
    const int w = int(float(size.first) * m_xScale);
    const int h = int(float(size.second) * m_yScale);
    const int x = m_xOffset, y = m_yOffset;
    const int table[5][4] = {
        {x, height - y - h, x + w, height - y},
        {x, y, x + w, y + h},
        {width - x - w, height - y - h, width - x, height - y},
        {width - x - w, y, width - x, y + h},
        {0, 0, width - 1, height - 1},
    };
    for (int i = 0; i < 4; ++i)
        rect[i] = (m_position >= 0 && m_position <= 4) ? table[m_position][i] : 0;
}

void PZViewLogo::Draw(PZDrawContext& drawContext) const
{
    if (!m_image || !m_show || !m_image->GetData())
        return;
    const PZIntPair size = m_image->GetSize();
    PZDrawSeam* gl = PZGetDrawSeam();
    // A texture for this draw only: the logo changes rarely and is small, so keeping it would
    // mean tracking its image's changes for little gain.
    unsigned int texture = 0;
    gl->GenTextures(1, &texture);
    gl->BindTexture(GL_TEXTURE_2D, texture);
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = m_image->GetBytesPerPixel() == 4;
    gl->TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA : GL_RGB, size.first, size.second, 0,
                   alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, m_image->GetData());
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    drawContext.EnableSphereMapping(false);
    drawContext.EnableTextureModulate(m_alpha < 1.0f);
    drawContext.EnableTexturing(true);
    drawContext.EnableDepthTest(false);
    drawContext.Begin2DDrawing();

    PZIntPair window;
    drawContext.GetViewportSize(window);
    int r[4];
    GetRectangle(window.first, window.second, r);
    if (m_alpha < 1.0f)
    {
        drawContext.EnableBlending(true);
        drawContext.SetColor4f(1, 1, 1, m_alpha);
    }
    gl->Begin(GL_QUADS);
    gl->TexCoord2f(0, 0), gl->Vertex3f(float(r[0]), float(r[1]), 0);
    gl->TexCoord2f(1, 0), gl->Vertex3f(float(r[2]), float(r[1]), 0);
    gl->TexCoord2f(1, 1), gl->Vertex3f(float(r[2]), float(r[3]), 0);
    gl->TexCoord2f(0, 1), gl->Vertex3f(float(r[0]), float(r[3]), 0);
    gl->End();
    if (m_alpha < 1.0f)
        drawContext.EnableBlending(false);
    drawContext.End2DDrawing();
    drawContext.EnableTexturing(false);
    drawContext.EnableDepthTest(true);
    gl->BindTexture(GL_TEXTURE_2D, 0);
    gl->DeleteTextures(1, &texture);
    drawContext.ResetTextureBinding();
}

// ---- axis cross

PZAxisCross::PZAxisCross() { SetClassName("PZAxisCross"); }

PZAxisCross::PZAxisCross(const PZAxisCross& other) : PZObject(other)
{
    SetClassName("PZAxisCross");
    CopySettings(other);
}

PZAxisCross& PZAxisCross::operator=(const PZAxisCross& other)
{
    if (this != &other)
    {
        CopySettings(other);
        Changed();
    }
    return *this;
}

void PZAxisCross::CopySettings(const PZAxisCross& o)
{
    PZViewSettings* owner = m_owner;
    m_showFixed = o.m_showFixed, m_showOrigin = o.m_showOrigin;
    m_fixed3D = o.m_fixed3D, m_origin3D = o.m_origin3D;
    m_fixedShaft = o.m_fixedShaft, m_fixedHeadRadius = o.m_fixedHeadRadius, m_fixedHeadLength = o.m_fixedHeadLength;
    m_originShaft = o.m_originShaft, m_originHeadRadius = o.m_originHeadRadius;
    m_originHeadLength = o.m_originHeadLength;
    m_anchor = o.m_anchor, m_offsetX = o.m_offsetX, m_offsetY = o.m_offsetY;
    m_sizeX = o.m_sizeX, m_sizeY = o.m_sizeY, m_dimInward = o.m_dimInward;
    m_origin = o.m_origin, m_originAxisSize = o.m_originAxisSize, m_originSphere = o.m_originSphere;
    m_originTicks = o.m_originTicks;
    for (int i = 0; i < 3; ++i)
        m_axes[i] = o.m_axes[i], m_names[i] = o.m_names[i], m_colors[i] = o.m_colors[i];
    m_spareColor = o.m_spareColor, m_arrowSize = o.m_arrowSize;
    m_owner = owner;
}

void PZAxisCross::Changed() { Touch(m_owner); }
void PZAxisCross::SetShowFixed(bool on) { m_showFixed = on, Changed(); }
void PZAxisCross::SetShowOrigin(bool on) { m_showOrigin = on, Changed(); }
void PZAxisCross::SetFixedDraw3D(bool on) { m_fixed3D = on, Changed(); }
void PZAxisCross::SetOriginDraw3D(bool on) { m_origin3D = on, Changed(); }
void PZAxisCross::SetFixedShaftRadius(float r) { m_fixedShaft = r, Changed(); }
void PZAxisCross::SetFixedHeadRadius(float r) { m_fixedHeadRadius = r, Changed(); }
void PZAxisCross::SetFixedHeadLength(float l) { m_fixedHeadLength = l, Changed(); }
void PZAxisCross::SetOriginShaftRadius(float r) { m_originShaft = r, Changed(); }
void PZAxisCross::SetOriginHeadRadius(float r) { m_originHeadRadius = r, Changed(); }
void PZAxisCross::SetOriginHeadLength(float l) { m_originHeadLength = l, Changed(); }
void PZAxisCross::SetAnchor(int anchor) { m_anchor = anchor, Changed(); }
void PZAxisCross::SetAnchorOffset(int x, int y)
{
    m_offsetX = x, m_offsetY = y;
    Changed();
}
void PZAxisCross::SetBoxSize(int x, int y)
{
    m_sizeX = x, m_sizeY = y;
    Changed();
}
void PZAxisCross::SetDimInwardAxes(bool on) { m_dimInward = on, Changed(); }
void PZAxisCross::SetOrigin(float x, float y, float z) { m_origin = PZVector(x, y, z), Changed(); }
void PZAxisCross::SetOriginAxisSize(float size) { m_originAxisSize = size, Changed(); }
void PZAxisCross::SetOriginSphere(bool on) { m_originSphere = on, Changed(); }
void PZAxisCross::SetOriginMaxTicks(int ticks) { m_originTicks = ticks, Changed(); }
void PZAxisCross::SetAxis(int axis, float x, float y, float z) { m_axes[Index(axis)] = PZVector(x, y, z), Changed(); }
void PZAxisCross::SetAxisName(int axis, const PZString& name) { m_names[Index(axis)] = name, Changed(); }
void PZAxisCross::SetAxisColor(int axis, const PZColorByte& c) { m_colors[Index(axis)] = c, Changed(); }
void PZAxisCross::SetSpareColor(const PZColorByte& c) { m_spareColor = c, Changed(); }
void PZAxisCross::SetArrowSize(float size) { m_arrowSize = size, Changed(); }

bool PZAxisCross::GetFixedBox(int width, int height, int& x0, int& y0) const
{
    const int anchors[5][2] = {{m_offsetX, height - m_offsetY},
                               {width - m_offsetX, height - m_offsetY},
                               {m_offsetX, m_offsetY},
                               {width - m_offsetX, m_offsetY},
                               {m_offsetX + width / 2, m_offsetY + height / 2}};
    const int ax = (m_anchor >= 0 && m_anchor <= 4) ? anchors[m_anchor][0] : 0;
    const int ay = (m_anchor >= 0 && m_anchor <= 4) ? anchors[m_anchor][1] : 0;
    x0 = std::clamp(ax - m_sizeX / 2, 0, std::max(0, width - 1));
    y0 = std::clamp(ay - m_sizeY / 2, 0, std::max(0, height - 1));
    return x0 + m_sizeX <= width && y0 + m_sizeY <= height;
}

void PZAxisCross::GetDrawnColors(const float modelView[16], PZColorByte colors[3]) const
{
    // The turned unit axis i has its eye-space z in element 4i + 2 (OpenGL's column order).
    const float dim[3] = {0.6f, 0.6f, 0.7f};
    for (int i = 0; i < 3; ++i)
    {
        colors[i] = m_colors[i];
        if (m_dimInward && modelView[4 * i + 2] < 0.0f)
            colors[i].Scale(dim[i]);
    }
}

namespace
{
void LineArrow(PZDrawContext& dc, const PZVector& p, const PZVector& d, float length, float arrowSize,
               const PZColorByte& color, const PZString& label, const PZColorByte& textColor, int ticks = 0)
{
    PZGetViewSettingsServices().DrawLineAxis(dc, p, d, length, arrowSize, color, textColor, label, ticks);
}

// Cylinder and cone; the x arrow closes its base with the origin sphere's place left empty.
void SolidArrow(PZDrawContext& dc, const PZVector& p, const PZVector& d, float length, float shaft,
                float headRadius, float headLength, const PZColorByte& color, const PZString& label,
                const PZColorByte& textColor)
{
    PZAxisArrowShape shape;
    shape.shaftRadius = shaft;
    shape.headRadius = headRadius;
    shape.headLength = headLength;
    PZGetViewSettingsServices().DrawSolidAxis(dc, p, d, length, color, textColor, label, shape);
}
}  // namespace

void PZAxisCross::DrawFixed(PZDrawContext& dc, const PZColorByte& textColor) const
{
    if (!m_showFixed || m_sizeX <= 0 || m_sizeY <= 0)
        return;
    PZIntPair window;
    dc.GetViewportSize(window);
    const int W = window.first, H = window.second;
    int x0 = 0, y0 = 0;
    if (!GetFixedBox(W, H, x0, y0))
        return;
    const int vw = std::min(2 * m_sizeX, W - x0), vh = std::min(2 * m_sizeY, H - y0);
    if (vw < 1 || vh < 1)
        return;
    PZDrawSeam* gl = PZGetDrawSeam();
    const int* viewport = dc.GetViewport();
    const int saved[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    gl->MatrixMode(GL_MODELVIEW);
    gl->PushMatrix();
    gl->Viewport(saved[0] + x0, saved[1] + y0, vw, vh);
    gl->MatrixMode(GL_PROJECTION);
    gl->PushMatrix();

    if (m_fixed3D)
    {
        // Push the depth under the cross to nearly the far value so the model cannot hide it.
        dc.EnableLighting(false);
        dc.EnableColorWrite(false);
        dc.SetDepthFunc(GL_ALWAYS);
        gl->LoadIdentity();
        gl->Ortho(-1, 1, -1, 1, -1, 1);
        gl->MatrixMode(GL_MODELVIEW);
        gl->LoadIdentity();
        gl->Begin(GL_QUADS);
        gl->Vertex3f(-1, -1, -0.99f), gl->Vertex3f(1, -1, -0.99f), gl->Vertex3f(1, 1, -0.99f);
        gl->Vertex3f(-1, 1, -0.99f);
        gl->End();
        dc.EnableColorWrite(true);
        dc.SetDepthFunc(GL_LESS);
        gl->MatrixMode(GL_PROJECTION);
    }

    const double p = std::tan(20.0 * 3.14159265358979 / 180.0) * 0.1;
    const double q = p * m_sizeX / m_sizeY;
    const double hx = m_sizeX / 2, hy = m_sizeY / 2;
    gl->LoadIdentity();
    gl->Frustum(-q, q * (vw - hx) / hx, -p, p * (vh - hy) / hy, 0.1, 5.0);

    // Turn with the model: the view's model-view without its translation.
    float turn[16];
    const double* mv = dc.GetModelViewMatrixDouble();
    for (int i = 0; i < 16; ++i)
        turn[i] = float(mv[i]);
    turn[12] = turn[13] = turn[14] = 0.0f;
    gl->MatrixMode(GL_MODELVIEW);
    gl->LoadIdentity();

    PZGetViewSettingsServices().ApplyHeadlight(dc);

    gl->Translatef(0, 0, -2);
    gl->MultMatrixf(turn);

    PZColorByte colors[3];
    GetDrawnColors(turn, colors);
    const PZVector o(0, 0, 0), ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    dc.EnableLighting(false);
    dc.SetLineWidth(2);
    if (!m_fixed3D)
    {
        dc.SetDepthFunc(GL_ALWAYS);
        LineArrow(dc, o, ez, 0.6f, m_arrowSize, colors[2], m_names[2], textColor);
    }
    gl->Begin(GL_TRIANGLES);
    gl->Color3ub(colors[0].red, colors[0].green, colors[0].blue);
    gl->Vertex3f(0, 0, 0), gl->Vertex3f(0.3f, 0, 0), gl->Vertex3f(0.12f, 0.12f, 0);
    gl->Color3ub(colors[1].red, colors[1].green, colors[1].blue);
    gl->Vertex3f(0, 0, 0), gl->Vertex3f(0.12f, 0.12f, 0), gl->Vertex3f(0, 0.3f, 0);
    gl->End();
    const PZVector dirs[2] = {ex, ey};
    for (int i = 0; i < 2; ++i)
    {
        if (m_fixed3D)
            SolidArrow(dc, o, dirs[i], 0.6f, m_fixedShaft, m_fixedHeadRadius, m_fixedHeadLength, colors[i], m_names[i],
                       textColor);
        else
            LineArrow(dc, o, dirs[i], 0.6f, m_arrowSize, colors[i], m_names[i], textColor);
    }
    if (m_fixed3D)
        SolidArrow(dc, o, ez, 0.6f, m_fixedShaft, m_fixedHeadRadius, m_fixedHeadLength, colors[2], m_names[2], textColor);
    else
    {
        dc.SetDepthFunc(GL_LESS);
        LineArrow(dc, o, ez, 0.6f, m_arrowSize, colors[2], m_names[2], textColor);
    }

    dc.SetLineWidth(1);
    dc.EnableLighting(true);
    gl->MatrixMode(GL_PROJECTION);
    gl->PopMatrix();
    gl->Viewport(saved[0], saved[1], saved[2], saved[3]);
    gl->MatrixMode(GL_MODELVIEW);
    gl->PopMatrix();
}

void PZAxisCross::DrawOrigin(PZDrawContext& dc, const PZColorByte& textColor) const
{
    if (!m_showOrigin)
        return;
    const float length = dc.GetSceneSize() * m_originAxisSize;
    PZDrawSeam* gl = PZGetDrawSeam();
    if (m_origin3D)
    {
        for (int i = 0; i < 3; ++i)
        {
            PZVector d = m_axes[i];
            d.Normalize();
            SolidArrow(dc, m_origin, d, length, m_originShaft, m_originHeadRadius, m_originHeadLength, m_colors[i],
                       m_names[i], textColor);
        }
        return;
    }
    if (m_originSphere)
    {
        dc.EnableLighting(true);
        dc.EnableColorMaterial(true);
        dc.SetColor(200, 200, 200);
        gl->MatrixMode(GL_MODELVIEW);
        gl->PushMatrix();
        gl->Translatef(m_origin.x, m_origin.y, m_origin.z);
        gl->Sphere(PZQuadricStyle{GLU_OUTSIDE, GLU_SMOOTH, GLU_FILL}, length * 0.075, 8, 8);
        gl->PopMatrix();
        dc.EnableLighting(false);
        dc.EnableColorMaterial(false);
    }
    for (int i = 0; i < 3; ++i)
    {
        PZVector d = m_axes[i];
        d.Normalize();
        LineArrow(dc, m_origin, d, length, m_arrowSize, m_colors[i], m_names[i], textColor, std::max(0, m_originTicks));
    }
}
