#include "API/render/PZODrawContext.h"

#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/render/PZOBitmapFont.h"
#include "API/core/PZOUtils.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZOMaterial.h"
#include "API/render/PZOContextObjects.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOGLExtensions.h"
#include "API/core/PZOPartitioner.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr PZubyte kUnset = 255;

// The ten fonts: point size and style bits.
const int kFontTable[PZDrawContext::kNumFonts][2] = {
    {8, 0}, {8, 0x20000000}, {10, 0}, {10, 0x10000000}, {10, 0x01000000},
    {12, 0x10000000}, {12, 0x30000000}, {8, 0}, {8, 0}, {8, 0}};

// Line stipples by index: repeat factor and pattern (row 0 is never used).
const int kLineStipples[9][2] = {{1, 0xFFFF}, {1, 0x8888}, {1, 0x3333}, {1, 0x0F0F}, {1, 0x00FF},
                                 {1, 0x07C1}, {1, 0x1F11}, {2, 0x1C47}, {1, 0xAAAA}};

// Polygon stipple k lets k of every 16 pixels through: a cycle of four rows from the top row.
const uint32_t kPolygonStipples[17][4] = {
    {0, 0, 0, 0},
    {0x88888888, 0, 0, 0},
    {0x88888888, 0, 0x22222222, 0},
    {0xAAAAAAAA, 0, 0x22222222, 0},
    {0xAAAAAAAA, 0, 0xAAAAAAAA, 0},
    {0xAAAAAAAA, 0x44444444, 0xAAAAAAAA, 0},
    {0xAAAAAAAA, 0x44444444, 0xAAAAAAAA, 0x11111111},
    {0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x11111111},
    {0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555},
    {0xEEEEEEEE, 0x55555555, 0xAAAAAAAA, 0x55555555},
    {0xEEEEEEEE, 0x55555555, 0xBBBBBBBB, 0x55555555},
    {0xFFFFFFFF, 0x55555555, 0xBBBBBBBB, 0x55555555},
    {0xFFFFFFFF, 0x55555555, 0xFFFFFFFF, 0x55555555},
    {0xFFFFFFFF, 0xDDDDDDDD, 0xFFFFFFFF, 0x55555555},
    {0xFFFFFFFF, 0xDDDDDDDD, 0xFFFFFFFF, 0x77777777},
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x77777777},
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};

// out = m * in, with m in OpenGL's column-major order.
void Transform(const double m[16], const double in[4], double out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = m[i] * in[0] + m[4 + i] * in[1] + m[8 + i] * in[2] + m[12 + i] * in[3];
}

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// A signed byte of a packed normal as a float: negative bytes by 1/128, the others by 1/127.
float Unpack(int8_t b) { return b < 0 ? b / 128.0f : b / 127.0f; }
}  // namespace

PZDrawContext::PZDrawContext() : m_displayLists(true)
{
    SetClassName("PZDrawContext");
    for (int i = 0; i < kNumFonts; ++i)
    {
        m_fonts[i] = new PZBitmapFont;
        m_fonts[i]->SetSize(kFontTable[i][0]);
        m_fonts[i]->SetStyle(kFontTable[i][1]);
    }
    m_labelDrawer = new PZLabelDrawer(this);
    m_viewTransformation.SetIdentity();
    m_modelTransformation.SetIdentity();
    m_shaderPrograms = new PZShaderProgramINPArray;
    m_flipbook = new PZFlipbookAnimation;
    ResetStateCache(true);
}

PZDrawContext::~PZDrawContext()
{
    ResetStateCache(true);
    PZRenderContext* context = ReleaseRenderContext();
    if (context && context->GetAutoDelete())
        delete context;
    for (PZBitmapFont*& font : m_fonts)
        delete font;
    delete m_labelDrawer;
    delete m_shaderPrograms;
    delete m_flipbook;
    for (PZContextObject* object : m_contextObjects)
        delete object;
    for (PZFrameSetCtxObj* record : m_frameSetCtxObjs)
        delete record;
    RemoveAllFrameSetDisplayLists(false);
}

// ---------------------------------------------------------------- render context

bool PZDrawContext::MakeCurrent() { return m_renderContext && m_renderContext->MakeCurrent(); }

bool PZDrawContext::IsCurrent() const { return m_renderContext && m_renderContext->IsCurrent(); }

PZRenderContext* PZDrawContext::ReleaseRenderContext()
{
    PZRenderContext* detached = m_renderContext;
    if (detached)
    {
        PZRenderContext* previous = PZGetCurrentRenderContext();
        const bool current = detached->MakeCurrent();
        if (current)
            m_shaderPrograms->DisbandAll(detached);
        // Without a current context the names are only forgotten: on EGL they die with the
        // context, so nothing leaks once it is destroyed.
        RemoveAllFrameSetDisplayLists(current);
        for (PZBitmapFont* font : m_fonts)
            font->ReleaseRenderContext();
        RemoveAllFrameSetCtxObjs(current ? detached : nullptr);
        for (PZContextObject* object : m_contextObjects)
            object->ReleaseResources(current ? detached : nullptr);
        m_flipbook->Release(current ? detached : nullptr);
        if (previous)
            previous->MakeCurrent();
        else
            PZReleaseCurrentRenderContext();
    }
    m_renderContext = nullptr;
    ResetStateCache(true);
    return detached;
}

PZRenderContext* PZDrawContext::SetRenderContext(PZRenderContext* context)
{
    if (!context)
        return ReleaseRenderContext();
    const bool flipbookWasOn = m_flipbook->IsEnabled();
    PZRenderContext* old = ReleaseRenderContext();
    for (PZBitmapFont* font : m_fonts)
        font->SetRenderContext(context);
    for (PZContextObject* object : m_contextObjects)
        object->OnRenderContextSet(context);
    if (flipbookWasOn && !PZFlipbookAnimation::IsSupported(context))
        m_flipbook->Enable(context, false);
    m_renderContext = context;
    ResetStateCache(true);
    return old;
}

// ---------------------------------------------------------------- cache control

void PZDrawContext::ResetViewportCache()
{
    m_viewportInvalid = true;
    for (int i = 0; i < 4; ++i)
        m_viewport[i] = m_savedViewport[i] = INT_MAX;
}

void PZDrawContext::ResetProjectionCache()
{
    m_projectionInvalid = true;
    std::memset(m_projection, 0, sizeof(m_projection));
    m_perspective = kUnset;
    m_near = m_far = FLT_MAX;
    for (float& v : m_frustum)
        v = 0.0f;
}

void PZDrawContext::ResetStateCache(bool invalid)
{
    m_stateInvalid = invalid;
    if (!invalid)
        return;
    ResetViewportCache();
    ResetProjectionCache();
    m_modelView.SetIdentity();
    m_inverseModelView.SetIdentity();
    std::memset(m_modelViewDouble, 0, sizeof(m_modelViewDouble));
    m_eye = PZVector(0, 0, 0);
    m_zoom = FLT_MAX;
    m_saved2D.clear();
    m_viewportPushCount = 0;
    ResetSwitchCache();
}

void PZDrawContext::ResetSwitchCache()
{
    std::memset(m_switches, kUnset, sizeof(m_switches));
    m_pointSize = m_lineWidth = 0;
    m_colorMaterialMode = m_depthFunc = 0;
    m_lineStipple = m_polygonStipple = -1;
    m_textureMode = 3;
    SetTextureScale(1, 1, 1);
    SetTextureRepeat(1, 1);
    m_textureBox = PZBoundingBox();
    ResetTextureBinding();
}

void PZDrawContext::ForgetSwitches()
{
    ResetSwitchCache();
    UpdateModelViewMatrix();
}

void PZDrawContext::InvalidateViewportCache(bool invalid)
{
    if (invalid)
        ResetViewportCache();
    else
        m_viewportInvalid = false;
}

void PZDrawContext::InvalidateProjectionCache(bool invalid)
{
    if (invalid)
        ResetProjectionCache();
    else
        m_projectionInvalid = false;
}

void PZDrawContext::ApplyDefaultState()
{
    SetSmoothShading(false);
    EnableLighting(false);
    EnableTwoSidedLighting(false);
    EnableColorMaterial(false);
    EnableDither(true);
    EnableDepthTest(true);
    EnableDepthWrite(true);
    EnableColorWrite(true);
    EnableLineSmoothing(false);
    EnableBlending(false);
    EnableTexturing(false);
    EnableSphereMapping(false);
    EnableTextureModulate(false);
    UseTexture(false, 0);
    SetFrontFaceClockwise(false);
    SetPointSize(1);
    SetLineWidth(1);
    SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    SetDepthFunc(GL_LESS);
    SetLineStipple(0);
    SetPolygonStipple(99);
    m_textureMode = 3;
    SetTextureScale(1, 1, 1);
    SetTextureRepeat(1, 1);
    m_textureBox = PZBoundingBox(0, 0, 0, 0, 0, 0);
    PZGetDefaultMaterial().Apply(this);
    SetCurrentFont(0);
}

// ---------------------------------------------------------------- cached switches

bool PZDrawContext::Changes(Switch which, bool on)
{
    if (m_switches[which] == PZubyte(on))
        return false;
    m_switches[which] = PZubyte(on);
    return true;
}

void PZDrawContext::SetCapability(unsigned int capability, bool on)
{
    if (on)
        PZGetDrawSeam()->Enable(capability);
    else
        PZGetDrawSeam()->Disable(capability);
}

void PZDrawContext::SetSmoothShading(bool on)
{
    if (Changes(SMOOTH_SHADING, on))
        PZGetDrawSeam()->ShadeModel(on ? GL_SMOOTH : GL_FLAT);
}

void PZDrawContext::EnableLighting(bool on)
{
    if (Changes(LIGHTING, on))
        SetCapability(GL_LIGHTING, on);
}

void PZDrawContext::EnableNormalize(bool on)
{
    if (Changes(NORMALIZE, on))
        SetCapability(GL_NORMALIZE, on);
}

void PZDrawContext::EnableTwoSidedLighting(bool on)
{
    if (Changes(TWO_SIDED, on))
        PZGetDrawSeam()->LightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
}

void PZDrawContext::EnableColorMaterial(bool on)
{
    if (Changes(COLOR_MATERIAL, on))
        SetCapability(GL_COLOR_MATERIAL, on);
}

void PZDrawContext::EnableDither(bool on)
{
    if (Changes(DITHER, on))
        SetCapability(GL_DITHER, on);
}

void PZDrawContext::EnableDepthTest(bool on)
{
    if (Changes(DEPTH_TEST, on))
        SetCapability(GL_DEPTH_TEST, on);
}

void PZDrawContext::EnableDepthWrite(bool on)
{
    if (Changes(DEPTH_WRITE, on))
        PZGetDrawSeam()->DepthMask(on);
}

bool PZDrawContext::QueryDepthTest()
{
    if (m_switches[DEPTH_TEST] == kUnset)
        m_switches[DEPTH_TEST] = PZubyte(PZGetDrawSeam()->IsEnabled(GL_DEPTH_TEST));
    return m_switches[DEPTH_TEST] == 1;
}

bool PZDrawContext::QueryDepthWrite()
{
    if (m_switches[DEPTH_WRITE] == kUnset)
        m_switches[DEPTH_WRITE] = PZubyte(PZGetDrawSeam()->GetInteger(GL_DEPTH_WRITEMASK) != 0);
    return m_switches[DEPTH_WRITE] == 1;
}

void PZDrawContext::EnableColorWrite(bool on)
{
    if (Changes(COLOR_WRITE, on))
        PZGetDrawSeam()->ColorMask(on, on, on, on);
}

// Line smoothing and blending share GL_BLEND: neither switches it off while the other is on.
void PZDrawContext::EnableLineSmoothing(bool on)
{
    if (!Changes(LINE_SMOOTH, on))
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    SetCapability(GL_LINE_SMOOTH, on);
    if (on)
    {
        seam->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        seam->Enable(GL_BLEND);
    }
    else if (m_switches[BLEND] != 1)
        seam->Disable(GL_BLEND);
}

void PZDrawContext::EnableBlending(bool on)
{
    if (!Changes(BLEND, on))
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    if (on)
    {
        seam->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        seam->Enable(GL_BLEND);
    }
    else if (m_switches[LINE_SMOOTH] != 1)
        seam->Disable(GL_BLEND);
}

void PZDrawContext::EnableFog(bool on)
{
    if (Changes(FOG, on))
        SetCapability(GL_FOG, on);
}

void PZDrawContext::EnablePolygonOffset(bool on)
{
    if (!Changes(POLYGON_OFFSET, on))
        return;
    SetCapability(GL_POLYGON_OFFSET_FILL, on);
    if (on)
        PZGetDrawSeam()->PolygonOffset(1.0f, 1.0f);
}

void PZDrawContext::EnableTexturing(bool on)
{
    if (Changes(TEXTURE_2D, on))
        SetCapability(GL_TEXTURE_2D, on);
}

void PZDrawContext::EnableSphereMapping(bool on)
{
    if (!Changes(SPHERE_MAP, on))
        return;
    SetCapability(GL_TEXTURE_GEN_S, on);
    SetCapability(GL_TEXTURE_GEN_T, on);
    if (on)
    {
        PZGetDrawSeam()->TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        PZGetDrawSeam()->TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
}

void PZDrawContext::EnableTextureModulate(bool on)
{
    if (Changes(TEXTURE_MODULATE, on))
        PZGetDrawSeam()->TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, float(on ? GL_MODULATE : GL_DECAL));
}

void PZDrawContext::EnableSeparateSpecularColor(bool on)
{
    // Only OpenGL 1.2 knows the colour control; on older contexts the switch stays off.
    const bool version12 = m_renderContext && PZOGLExtensions::IsVersion12Supported(m_renderContext->GetExtensions());
    if (!version12)
    {
        m_switches[SEPARATE_SPECULAR] = 0;
        return;
    }
    if (Changes(SEPARATE_SPECULAR, on))
        PZGetDrawSeam()->LightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
}

void PZDrawContext::SetFrontFaceClockwise(bool on)
{
    if (Changes(FRONT_FACE_CW, on))
        PZGetDrawSeam()->FrontFace(on ? GL_CW : GL_CCW);
}

void PZDrawContext::SetPointSize(int size)
{
    if (size == m_pointSize)
        return;
    m_pointSize = size;
    PZGetDrawSeam()->PointSize(float(size));
}

void PZDrawContext::SetLineWidth(int width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    PZGetDrawSeam()->LineWidth(float(width));
}

void PZDrawContext::SetColorMaterialMode(unsigned int mode)
{
    if (mode == m_colorMaterialMode)
        return;
    m_colorMaterialMode = mode;
    PZGetDrawSeam()->ColorMaterial(GL_FRONT_AND_BACK, mode);
}

void PZDrawContext::SetDepthFunc(unsigned int function)
{
    if (function == m_depthFunc)
        return;
    m_depthFunc = function;
    PZGetDrawSeam()->DepthFunc(function);
}

void PZDrawContext::SetLineStipple(int index)
{
    if (index == m_lineStipple || index < 0 || index > 8)
        return;
    m_lineStipple = index;
    if (index == 0)
    {
        PZGetDrawSeam()->Disable(GL_LINE_STIPPLE);
        return;
    }
    PZGetDrawSeam()->Enable(GL_LINE_STIPPLE);
    PZGetDrawSeam()->LineStipple(kLineStipples[index][0], static_cast<unsigned short>(kLineStipples[index][1]));
}

void PZDrawContext::GetPolygonStippleMask(int index, uint8_t mask[128])
{
    for (int row = 0; row < 32; ++row)
    {
        const uint32_t word = kPolygonStipples[index][row % 4];
        for (int b = 0; b < 4; ++b)
            mask[4 * row + b] = uint8_t(word >> (8 * b));
    }
}

void PZDrawContext::SetPolygonStipple(int index)
{
    if (index == m_polygonStipple || (index != 99 && (index < 0 || index > 16)))
        return;
    m_polygonStipple = index;
    if (index == 99)
    {
        PZGetDrawSeam()->Disable(GL_POLYGON_STIPPLE);
        return;
    }
    uint8_t mask[128];
    GetPolygonStippleMask(index, mask);
    PZGetDrawSeam()->Enable(GL_POLYGON_STIPPLE);
    PZGetDrawSeam()->PolygonStipple(mask);
}

// ---------------------------------------------------------------- viewport and projection

bool PZDrawContext::SetViewport(int x, int y, int width, int height, int mode)
{
    if (!IsCurrent())
    {
        m_viewportInvalid = true;
        return false;
    }
    if (PZubyte(mode) == 255)
    {
        ReadViewport();
        return true;
    }
    if (mode == 0 && x == m_viewport[0] && y == m_viewport[1] && width == m_viewport[2] && height == m_viewport[3])
        return true;
    PZGetDrawSeam()->Viewport(x, y, width, height);
    ReadViewport();
    return true;
}

bool PZDrawContext::SetProjection(float nearValue, float farValue, bool perspective, const float rect[4], int mode)
{
    if (!IsCurrent())
    {
        m_projectionInvalid = true;
        return false;
    }
    if (mode == 0 && nearValue == m_near && farValue == m_far && PZubyte(perspective) == m_perspective &&
        std::memcmp(rect, m_frustum, sizeof(m_frustum)) == 0)
        return true;
    if (PZubyte(mode) != 255)
    {
        PZDrawSeam* seam = PZGetDrawSeam();
        seam->MatrixMode(GL_PROJECTION);
        seam->LoadIdentity();
        if (perspective)
            seam->Frustum(rect[0], rect[2], rect[1], rect[3], nearValue, farValue);
        else
            seam->Ortho(rect[0], rect[2], rect[1], rect[3], nearValue, farValue);
        seam->MatrixMode(GL_MODELVIEW);
        seam->LoadIdentity();
    }
    m_near = nearValue, m_far = farValue;
    m_perspective = PZubyte(perspective);
    std::memcpy(m_frustum, rect, sizeof(m_frustum));
    ReadProjectionMatrix();
    return true;
}

bool PZDrawContext::ReapplyViewportAndProjection()
{
    const int viewport[4] = {m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]};
    const float rect[4] = {m_frustum[0], m_frustum[1], m_frustum[2], m_frustum[3]};
    if (!SetViewport(viewport[0], viewport[1], viewport[2], viewport[3], 1))
        return false;
    return SetProjection(m_near, m_far, m_perspective == 1, rect, 0);
}

bool PZDrawContext::BeginProjection(float nearValue, float farValue, bool perspective, const float rect[4])
{
    if (!IsCurrent())
        return false;
    SavedProjection saved;
    saved.perspective = m_perspective;
    saved.nearValue = m_near, saved.farValue = m_far;
    std::memcpy(saved.rect, m_frustum, sizeof(saved.rect));
    saved.zoom = m_zoom;
    try
    {
        m_saved2D.push_back(saved);
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    PZGetDrawSeam()->PushMatrix();
    m_zoom = 1.0f;
    SetProjection(nearValue, farValue, perspective, rect, 0);
    return true;
}

float PZDrawContext::Aspect(bool strictlyPositive) const
{
    const int height = m_viewport[3];
    const bool flat = strictlyPositive ? height <= 0 : height < 1;
    return flat ? 1.0f : float(m_viewport[2]) / float(height);
}

bool PZDrawContext::Begin2DDrawing()
{
    const float rect[4] = {0.0f, 0.0f, float(m_viewport[2]), float(m_viewport[3])};
    return BeginProjection(-1.0f, 1.0f, false, rect);
}

bool PZDrawContext::BeginNormalized2DDrawing()
{
    const float rect[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    return BeginProjection(-1.0f, 1.0f, false, rect);
}

bool PZDrawContext::BeginPerspectiveDrawing(float nearValue, float farValue, float fieldOfView)
{
    const float h = std::tan(fieldOfView * 3.1415927f * 0.0027777778f) * nearValue;
    const float aspect = Aspect(false);
    const float rect[4] = {-aspect * h, -h, aspect * h, h};
    return BeginProjection(nearValue, farValue, true, rect);
}

bool PZDrawContext::BeginOrthoDrawing(float nearValue, float farValue, float halfHeight)
{
    const float aspect = Aspect(true);
    const float rect[4] = {-aspect * halfHeight, -halfHeight, aspect * halfHeight, halfHeight};
    return BeginProjection(nearValue, farValue, false, rect);
}

bool PZDrawContext::BeginProjectionDrawing(float nearValue, float farValue, bool perspective, const float rect[4])
{
    return BeginProjection(nearValue, farValue, perspective, rect);
}

bool PZDrawContext::End2DDrawing(bool restore)
{
    if (m_saved2D.empty() || !IsCurrent())
        return false;
    const SavedProjection saved = m_saved2D.back();
    m_saved2D.pop_back();
    m_zoom = saved.zoom;
    if (restore)
        SetProjection(saved.nearValue, saved.farValue, saved.perspective == 1, saved.rect, 0);
    PZGetDrawSeam()->PopMatrix();
    return true;
}

bool PZDrawContext::PushViewport(int x, int y, int width, int height)
{
    std::memcpy(m_savedViewport, m_viewport, sizeof(m_savedViewport));
    if (!SetViewport(x, y, width, height, 0))
        return false;
    ++m_viewportPushCount;
    return true;
}

bool PZDrawContext::PopViewport()
{
    if (m_viewportPushCount < 1)
        return false;
    if (!SetViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3], 0))
        return false;
    --m_viewportPushCount;
    return true;
}

void PZDrawContext::UpdateModelViewMatrix()
{
    PZGetDrawSeam()->GetFloatv(GL_MODELVIEW_MATRIX, m_modelView.m);
    PZGetDrawSeam()->GetDoublev(GL_MODELVIEW_MATRIX, m_modelViewDouble);
    m_modelView.GetInverse(m_inverseModelView);
    m_eye = PZVector(m_inverseModelView.m[12], m_inverseModelView.m[13], m_inverseModelView.m[14]);
}

void PZDrawContext::ReadProjectionMatrix() { PZGetDrawSeam()->GetDoublev(GL_PROJECTION_MATRIX, m_projection); }

void PZDrawContext::ReadViewport() { PZGetDrawSeam()->GetIntegerv(GL_VIEWPORT, m_viewport); }

PZIntPair& PZDrawContext::GetViewportSize(PZIntPair& size) const
{
    size = PZIntPair(m_viewport[2], m_viewport[3]);
    return size;
}

void PZDrawContext::GetNearFar(float& nearValue, float& farValue) const
{
    nearValue = m_near;
    farValue = m_far;
}

void PZDrawContext::SetModelViewMatrix(const double matrix[16])
{
    std::memcpy(m_modelViewDouble, matrix, sizeof(m_modelViewDouble));
    for (int i = 0; i < 16; ++i)
        m_modelView.m[i] = float(matrix[i]);
    m_modelView.GetInverse(m_inverseModelView);
    m_eye = PZVector(m_inverseModelView.m[12], m_inverseModelView.m[13], m_inverseModelView.m[14]);
}

void PZDrawContext::SetProjectionMatrix(const double matrix[16])
{
    std::memcpy(m_projection, matrix, sizeof(m_projection));
}

void PZDrawContext::SetViewportCache(int x, int y, int width, int height)
{
    m_viewport[0] = x, m_viewport[1] = y, m_viewport[2] = width, m_viewport[3] = height;
}

void PZDrawContext::SetModelTransformation(const PZMatrix4* matrix)
{
    m_hasModelTransformation = matrix != nullptr;
    if (matrix)
        m_modelTransformation = *matrix;
    else
        m_modelTransformation.SetIdentity();
}

void PZDrawContext::SetViewTransformation(const PZMatrix4* matrix)
{
    m_hasViewTransformation = matrix != nullptr;
    if (matrix)
        m_viewTransformation = *matrix;
    else
        m_viewTransformation.SetIdentity();
}

// ---------------------------------------------------------------- derived quantities

PZVector PZDrawContext::TurnByInverse(const PZVector& v) const
{
    PZVector turned = v;
    turned.TransformDirection(m_inverseModelView);
    turned.Normalize();
    return turned;
}

PZVector PZDrawContext::GetViewDirection() const
{
    if (m_sceneSize > 2.99e38f)
        return PZVector(0, 0, -1);
    return TurnByInverse(PZVector(0, 0, -0.5f * m_sceneSize));
}

PZVector PZDrawContext::GetUpVector() const { return TurnByInverse(PZVector(0, 1, 0)); }

PZVector PZDrawContext::GetRightVector() const { return TurnByInverse(PZVector(1, 0, 0)); }

PZVector PZDrawContext::GetEyeOffsetVector(float factor) const
{
    PZVector offset = GetViewDirection() * (-(m_far - m_near) * factor * 0.0003f);
    if (m_hasModelTransformation)
    {
        PZMatrix4 inverse;
        m_modelTransformation.GetInverse(inverse);
        offset.TransformDirection(inverse);
    }
    return offset;
}

float PZDrawContext::ComputeScreenScale(float length, float distance) const
{
    if (m_viewport[2] <= 0 || m_viewport[3] <= 0 || m_viewport[2] == INT_MAX)
        return 0.0f;
    const float u = std::min((m_frustum[2] - m_frustum[0]) / m_viewport[2], (m_frustum[3] - m_frustum[1]) / m_viewport[3]);
    if (std::fabs(u) < 1e-30f || distance == 0.0f)
        return 0.0f;
    return m_near * length / (u * distance);
}

float PZDrawContext::GetPixelSizeAt(const PZVector& point) const
{
    if (m_viewport[2] <= 0 || m_viewport[3] <= 0 || m_viewport[2] == INT_MAX || m_near <= 0.0f || m_near > 2.99e38f)
        return 0.0f;
    const float u = std::min((m_frustum[2] - m_frustum[0]) / m_viewport[2], (m_frustum[3] - m_frustum[1]) / m_viewport[3]);
    if (std::fabs(u) < 1e-30f)
        return 0.0f;
    PZVector eye = m_eye, direction = GetViewDirection(), at = point;
    if (m_hasViewTransformation)
    {
        eye.TransformPoint(m_viewTransformation);
        direction.TransformDirection(m_viewTransformation);
        at.TransformPoint(m_viewTransformation);
    }
    const float zoom = (m_zoom > 2.99e38f || m_zoom == 0.0f) ? 1.0f : m_zoom;
    return float((at - eye).Dot(direction)) * u / m_near / zoom;
}

bool PZDrawContext::ProjectToWindowExact(const PZVector& point, double window[3]) const
{
    const double object[4] = {point.x, point.y, point.z, 1.0};
    double eye[4];
    double clip[4];
    Transform(m_modelViewDouble, object, eye);
    Transform(m_projection, eye, clip);
    if (clip[3] == 0.0)
        return false;
    window[0] = m_viewport[0] + (1.0 + clip[0] / clip[3]) * m_viewport[2] / 2.0;
    window[1] = m_viewport[1] + (1.0 + clip[1] / clip[3]) * m_viewport[3] / 2.0;
    window[2] = (1.0 + clip[2] / clip[3]) / 2.0;
    return std::isfinite(window[0]) && std::isfinite(window[1]) && std::isfinite(window[2]);
}

bool PZDrawContext::ProjectToWindow(const PZVector& point, int& x, int& y, double* depth) const
{
    double window[3];
    if (!ProjectToWindowExact(point, window))
        return false;
    const double wx = window[0], wy = window[1];
    // The negated comparisons also refuse NaN.
    if (!(wx <= 2147483646.0 && wx >= -2147483645.0 && wy <= 2147483646.0 && wy >= -2147483645.0))
        return false;
    x = static_cast<int>(wx + 0.5);
    y = static_cast<int>(wy + 0.5);
    if (depth)
        *depth = window[2];
    return true;
}

bool PZDrawContext::UnprojectFromWindow(int x, int y, double depth, PZVector& point) const
{
    const int64_t right = int64_t(m_viewport[0]) + m_viewport[2], top = int64_t(m_viewport[1]) + m_viewport[3];
    if (x < m_viewport[0] || x >= right || y < m_viewport[1] || y >= top)
        return false;
    double ox = 0, oy = 0, oz = 0;
    if (gluUnProject(x + 0.5, y + 0.5, depth, m_modelViewDouble, m_projection, m_viewport, &ox, &oy, &oz) != GL_TRUE)
        return false;
    point = PZVector(float(ox), float(oy), float(oz));
    return true;
}

bool PZDrawContext::GetNearPlane(PZPlane& plane) const
{
    if (m_near == 0.0f)
        return false;
    PZVector corner(m_frustum[0], m_frustum[1], -m_near);
    corner.TransformPoint(m_inverseModelView);
    plane.SetFromPointNormal(corner, GetViewDirection());
    return true;
}

// ---------------------------------------------------------------- textures

void PZDrawContext::ResetTextureBinding()
{
    m_textureBound = false;
    m_boundTexture = 0;
    m_boundFromDisplayLists = true;
}

void PZDrawContext::RememberTextureBinding(unsigned int name, bool fromDisplayLists)
{
    m_textureBound = true;
    m_boundTexture = name;
    m_boundFromDisplayLists = fromDisplayLists;
}

bool PZDrawContext::NeedsTextureBinding(unsigned int name, bool fromDisplayLists) const
{
    return !m_textureBound || m_boundTexture != name || m_boundFromDisplayLists != fromDisplayLists;
}

bool PZDrawContext::UseTexture(bool on, int legendIndex)
{
    if (on)
    {
        PZFrameSetDisplayLists* record = GetCurrentFrameSetDisplayLists();
        if (!record || !record->m_legendTextures.IsValidIndex(legendIndex))
            return false;
        const unsigned int name = record->m_legendTextures.GetName(legendIndex);
        if (NeedsTextureBinding(name, false))
        {
            PZGetDrawSeam()->BindTexture(GL_TEXTURE_2D, name);
            RememberTextureBinding(name, false);
        }
    }
    EnableTexturing(on);
    EnableSphereMapping(false);
    return true;
}

void PZDrawContext::ResetTextureState()
{
    for (Switch which : {TEXTURE_2D, SPHERE_MAP, TEXTURE_MODULATE, SEPARATE_SPECULAR})
        m_switches[which] = kUnset;
    m_textureMode = 3;
    SetTextureScale(1, 1, 1);
    SetTextureRepeat(1, 1);
    m_textureBox = PZBoundingBox();
    ResetTextureBinding();
}

void PZDrawContext::SetTextureScale(float sx, float sy, float sz)
{
    m_textureScale[0] = sx, m_textureScale[1] = sy, m_textureScale[2] = sz;
}

void PZDrawContext::SetTextureRepeat(float s, float t) { m_textureRepeat[0] = s, m_textureRepeat[1] = t; }

void PZDrawContext::SetTextureCoordinate(const PZVectorArray& vertices, int vertexIndex, const int8_t* normals,
                                         int normalCount, int normalIndex, const int8_t* alternativeNormals,
                                         int alternativeIndex)
{
    if (vertexIndex < 0 || vertexIndex >= vertices.GetCount())
        return;
    const PZVector& v = vertices[vertexIndex];
    const float* sc = m_textureScale;
    const float ru = m_textureRepeat[0], rv = m_textureRepeat[1];
    PZVector o = m_textureBox.min;
    const PZVector& M = m_textureBox.max;
    int mode = m_textureMode;
    float e = 1.0f;
    if (mode == 4)
    {
        const int8_t* packed = nullptr;
        if (alternativeNormals && (normalIndex < 0 || normalIndex >= normalCount))
            packed = alternativeNormals + 3 * alternativeIndex;
        else if (normals && normalIndex >= 0 && normalIndex < normalCount)
            packed = normals + 3 * normalIndex;
        if (!packed)
            return;
        const PZVector n(Unpack(packed[0]), Unpack(packed[1]), Unpack(packed[2]));
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        if (az >= ax && az >= ay)
            mode = 0, e = Sign(n.z);
        else if (ax >= ay)
            mode = 2, e = Sign(n.x);
        else
            mode = 1, e = Sign(-n.y);
        if (e < 0.0f)
        {
            if (mode == 2)
                o.y = M.y;
            else
                o.x = M.x;
        }
    }
    float s, t;
    switch (mode)
    {
    case 0:
        s = e * (v.x - o.x) * ru * sc[0], t = (v.y - o.y) * rv * sc[1];
        break;
    case 1:
        s = e * (v.x - o.x) * ru * sc[0], t = (v.z - o.z) * rv * sc[2];
        break;
    case 2:
        s = e * (v.y - o.y) * ru * sc[1], t = (v.z - o.z) * rv * sc[2];
        break;
    case 3:
        s = ru * (v.z * sc[2] + v.x * sc[0]), t = rv * (v.z * sc[2] + v.y * sc[1]);
        break;
    default:
        return;
    }
    PZGetDrawSeam()->TexCoord2f(s, t);
}

// ---------------------------------------------------------------- text and labels

bool PZDrawContext::SetCurrentFont(int index)
{
    // An index outside the ten fonts keeps the current one: text still draws in a font.
    if (index >= 0 && index < kNumFonts)
        m_currentFont = index;
    return true;
}

bool PZDrawContext::DrawText2D(float x, float y, const char* text)
{
    if (!IsCurrent())
        return false;
    PZGetDrawSeam()->RasterPos2f(x, y);
    m_fonts[m_currentFont]->DrawString(text);
    return true;
}

bool PZDrawContext::DrawText(const PZVector& position, const char* text)
{
    if (!IsCurrent())
        return false;
    PZGetDrawSeam()->RasterPos3f(position.x, position.y, position.z);
    m_fonts[m_currentFont]->DrawString(text);
    return true;
}

PZString PZDrawContext::GetVectorFormat() const
{
    // Three values are printed with it: each part must take one double ("%g" otherwise).
    const PZString checked = PZCheckedValueFormat(m_numberFormat);
    PZString format;
    format.Format("%s %s %s", ~checked, ~checked, ~checked);
    return format;
}

bool PZDrawContext::DrawLabel(const PZString& text, const PZVector& position, const PZubyte* rgb)
{
    PZLabel label(text);
    label.SetPosition(position);
    if (rgb)
        label.SetColorRGBA(0, rgb[0], rgb[1], rgb[2], 255);
    return m_labelDrawer->AddLabel(label);
}

bool PZDrawContext::DrawLabelXYZ(const PZString& text, float x, float y, float z, const PZubyte* rgb)
{
    return DrawLabel(text, PZVector(x, y, z), rgb);
}

bool PZDrawContext::DrawValueLabel(double value, const PZVector& position, const PZubyte* rgb)
{
    // The format comes from settings and commands: one that does not take a double is "%g".
    PZString text;
    text.Format(~PZCheckedValueFormat(m_numberFormat), value);
    return DrawLabel(text, position, rgb);
}

bool PZDrawContext::AddLabel(const PZLabel& label) { return m_labelDrawer->AddLabel(label); }

bool PZDrawContext::DrawLabels() { return m_labelDrawer->Draw(); }

void PZDrawContext::RemoveAllLabels() { m_labelDrawer->Clear(); }

// ---------------------------------------------------------------- immediate mode

void PZDrawContext::SetColor(PZubyte red, PZubyte green, PZubyte blue) { PZGetDrawSeam()->Color3ub(red, green, blue); }

void PZDrawContext::SetColor3f(float r, float g, float b) { PZGetDrawSeam()->Color4f(r, g, b, 1.0f); }

void PZDrawContext::SetColor4f(float r, float g, float b, float a) { PZGetDrawSeam()->Color4f(r, g, b, a); }

void PZDrawContext::SetNormal3b(int8_t x, int8_t y, int8_t z) { PZGetDrawSeam()->Normal3b(x, y, z); }

void PZDrawContext::SetNormal3f(float x, float y, float z) { PZGetDrawSeam()->Normal3f(x, y, z); }

void PZDrawContext::AddVertex(const PZVector& v) { PZGetDrawSeam()->Vertex3f(v.x, v.y, v.z); }

void PZDrawContext::AddVertices(const PZVectorArray& vertices, int first, int count)
{
    const int n = vertices.GetCount();
    if (n == 0 || first < 0 || first >= n)
        return;
    if (count == -1 || count > n - first)
        count = n - first;
    for (int i = first; i < first + count; ++i)
        AddVertex(vertices[i]);
}

void PZDrawContext::BeginPrimitive(unsigned int mode, const PZVectorArray& points, int first, int count)
{
    if (points.GetCount() == 0 || (count < 1 && count != -1))
        return;
    PZGetDrawSeam()->Begin(mode);
    AddVertices(points, first, count);
    PZGetDrawSeam()->End();
}

void PZDrawContext::DrawPoint(const PZVector& p)
{
    PZGetDrawSeam()->Begin(GL_POINTS);
    AddVertex(p);
    PZGetDrawSeam()->End();
}

void PZDrawContext::DrawPoints(const PZVectorArray& points, int first, int count)
{
    BeginPrimitive(GL_POINTS, points, first, count);
}

void PZDrawContext::DrawLine(const PZVector& a, const PZVector& b)
{
    PZGetDrawSeam()->Begin(GL_LINES);
    AddVertex(a);
    AddVertex(b);
    PZGetDrawSeam()->End();
}

void PZDrawContext::DrawLines(const PZVectorArray& points, int first, int count)
{
    BeginPrimitive(GL_LINES, points, first, count);
}

void PZDrawContext::DrawLineStrip(const PZVectorArray& points, int first, int count)
{
    BeginPrimitive(GL_LINE_STRIP, points, first, count);
}

void PZDrawContext::DrawLineLoop(const PZVectorArray& points, int first, int count)
{
    BeginPrimitive(GL_LINE_LOOP, points, first, count);
}

// ---------------------------------------------------------------- other

void PZDrawContext::Clear(const PZubyte* rgb)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->ClearDepth(1.0);
    if (!rgb)
    {
        seam->Clear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    seam->ClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    seam->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PZDrawContext::SetClipPlane(int index, const float* plane)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    // Every plane the context has (the clip-plane manager numbers up to the same limit).
    if (index < 0 || index >= seam->GetInteger(GL_MAX_CLIP_PLANES))
        return;
    if (!plane)
    {
        seam->Disable(GL_CLIP_PLANE0 + index);
        return;
    }
    const double equation[4] = {plane[0], plane[1], plane[2], plane[3]};
    seam->ClipPlane(GL_CLIP_PLANE0 + index, equation);
    seam->Enable(GL_CLIP_PLANE0 + index);
}

bool PZDrawContext::SetupPartitioner(PZPartitionerPlanes* partitioner, bool useModelTransformation)
{
    // Before a projection is set there is no view volume to hand over.
    if (!partitioner || !(m_near < PZ_UNDEFINED_FLOAT_LIMIT && m_far < PZ_UNDEFINED_FLOAT_LIMIT))
        return false;
    if (!partitioner->SetFrustum(m_frustum[0], m_frustum[1], m_frustum[2], m_frustum[3], m_near, m_far, m_modelView,
                                 m_perspective == 0))
        return false;
    if (m_hasModelTransformation && useModelTransformation)
    {
        PZMatrix4 inverse;
        m_modelTransformation.GetInverse(inverse);
        partitioner->Transform(inverse);
    }
    return true;
}

// ---------------------------------------------------------------- records

bool PZDrawContext::AddFrameSetDisplayLists(int frameSetID)
{
    if (FindFrameSetDisplayLists(frameSetID))
        return false;
    try
    {
        m_frameSetLists.reserve(m_frameSetLists.size() + 1);
        m_frameSetLists.push_back(new PZFrameSetDisplayLists(frameSetID));
    }
    catch (const std::bad_alloc&)
    {
        return PZAllocError("PZDrawContext::AddFrameSetDisplayLists()", __FILE_NAME__, __LINE__);
    }
    return true;
}

bool PZDrawContext::SelectFrameSetDisplayLists(int frameSetID)
{
    for (size_t i = 0; i < m_frameSetLists.size(); ++i)
        if (m_frameSetLists[i]->GetFrameSetID() == frameSetID)
        {
            if (int(i) != m_currentFrameSetLists)
            {
                m_currentFrameSetLists = int(i);
                ResetTextureBinding();
            }
            return true;
        }
    ResetTextureBinding();
    return false;
}

PZFrameSetDisplayLists* PZDrawContext::FindFrameSetDisplayLists(int frameSetID) const
{
    for (PZFrameSetDisplayLists* record : m_frameSetLists)
        if (record->GetFrameSetID() == frameSetID)
            return record;
    return nullptr;
}

PZFrameSetDisplayLists* PZDrawContext::GetCurrentFrameSetDisplayLists() const
{
    if (m_frameSetLists.empty() || m_currentFrameSetLists >= int(m_frameSetLists.size()))
        return nullptr;
    return m_frameSetLists[size_t(m_currentFrameSetLists)];
}

void PZDrawContext::RemoveAllFrameSetDisplayLists(bool deleteObjects)
{
    if (deleteObjects)
    {
        for (PZFrameSetDisplayLists* record : m_frameSetLists)
            record->DeleteAll();
        m_displayLists.DeleteAll();
    }
    for (PZFrameSetDisplayLists* record : m_frameSetLists)
        delete record;
    m_frameSetLists.clear();
    // The names of the draw context's own array belong to the detached context either way.
    const int ownCount = m_displayLists.GetNumLists();
    m_displayLists.SetNumLists(0);
    m_displayLists.SetNumLists(ownCount);
    m_currentFrameSetLists = 0;
    ResetTextureBinding();
}

bool PZDrawContext::AddFrameSetCtxObj(PZFrameSetCtxObj* record)
{
    try
    {
        m_frameSetCtxObjs.push_back(record);
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    return true;
}

PZFrameSetCtxObj* PZDrawContext::FindFrameSetCtxObj(int frameSetID) const
{
    for (PZFrameSetCtxObj* record : m_frameSetCtxObjs)
        if (record->IsFrameSet(frameSetID))
            return record;
    return nullptr;
}

void PZDrawContext::RemoveAllFrameSetCtxObjs(PZRenderContext* context)
{
    for (PZFrameSetCtxObj* record : m_frameSetCtxObjs)
    {
        if (context)
            record->ReleaseAll(context);
        delete record;
    }
    m_frameSetCtxObjs.clear();
}

bool PZDrawContext::AddContextObject(PZContextObject* object)
{
    try
    {
        m_contextObjects.push_back(object);
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    return true;
}

int PZDrawContext::FindContextObjectIndex(int id, int type) const
{
    for (size_t i = 0; i < m_contextObjects.size(); ++i)
        if (m_contextObjects[i]->GetID() == id && (type < 0 || m_contextObjects[i]->GetType() == type))
            return int(i);
    return -1;
}

PZContextObject* PZDrawContext::FindContextObject(int id, int type) const
{
    const int index = FindContextObjectIndex(id, type);
    return index < 0 ? nullptr : m_contextObjects[size_t(index)];
}

float PZSizeAtDepth(const PZDrawContext* context, const PZVector& point, float fraction)
{
    if (!context)
        return 0.0f;
    PZVector eye = context->GetEyePosition(), direction = context->GetViewDirection(), at = point;
    if (context->HasViewTransformation())
    {
        const PZMatrix4& m = context->GetViewTransformation();
        eye.TransformPoint(m);
        at.TransformPoint(m);
        direction.TransformDirection(m);
    }
    direction.Normalize();
    // An unset or zero zoom counts as no zoom.
    const float zoom = context->GetZoomFactor();
    const float divisor = (zoom > PZ_UNDEFINED_FLOAT_LIMIT || zoom == 0.0f) ? 1.0f : zoom;
    return float((at - eye).Dot(direction)) * fraction / divisor;
}
