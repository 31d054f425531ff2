#include "API/render/PZODropShadow.h"

#include "API/render/PZOClipPlanes.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"
#include "API/render/PZOViewSettings.h"
#include "API/render/PZOViewSettingsServices.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{
constexpr float kUnset = FLT_MAX;
constexpr float kUnsetLimit = 2.99e38f;

bool IsUnset(const PZVector& v) { return v.x > kUnsetLimit || v.y > kUnsetLimit || v.z > kUnsetLimit; }

int FloorPowerOfTwo(int value)
{
    int p = 1;
    while (p <= value / 2)
        p *= 2;
    return value < 1 ? 0 : p;
}

// A point through an OpenGL-ordered matrix (translation in elements 12 to 14).
PZVector Transform(const PZMatrix4& m, const PZVector& p)
{
    return PZVector(m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
                    m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
                    m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]);
}

PZVector Normalized(const PZVector& v)
{
    PZVector n = v;
    n.Normalize();
    return n;
}
}  // namespace

// ---- context object

PZDropShadowContext::PZDropShadowContext(PZViewSettings* owner)
    : PZContextObject(kID, "Drop Shadow Context Object"), m_owner(owner)
{
}

PZDropShadowContext::~PZDropShadowContext()
{
    // The draw context releases its objects with the render context current before it deletes
    // them; what is left here are only the wrappers.
    delete m_framebuffer;
    delete m_depth;
    delete m_texture;
    delete m_parameters;
}

bool PZDropShadowContext::Prepare(PZRenderContext* context, int width, int height, bool useFramebufferObject)
{
    if (!context)
        return false;
    int tw = 0, th = 0;
    if (m_texture)
        m_texture->GetSize(tw, th);
    if ((m_framebuffer && !useFramebufferObject) ||
        (m_texture && (!m_texture->IsCreated() || tw != width || th != height)))
        ReleaseAll(context);

    bool newFramebuffer = false;
    if (useFramebufferObject)
    {
        const bool newDepth = !m_depth;
        if (newDepth)
        {
            m_depth = new PZRenderBufferObject;
            if (!m_depth->Create(context, width, height))
                return ReleaseAll(context), false;
        }
        newFramebuffer = !m_framebuffer;
        if (newFramebuffer)
        {
            m_framebuffer = new PZFrameBufferObject;
            if (!m_framebuffer->Create(context))
                return ReleaseAll(context), false;
        }
        if (!m_framebuffer->Bind(context))
            return ReleaseAll(context), false;
        if (newDepth || newFramebuffer)
        {
            m_framebuffer->AttachRenderBuffer(context, *m_depth);
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
    }
    if (!m_parameters)
    {
        m_parameters = new PZTextureParameters;
        const unsigned wrap = context->IsVersionAtLeast(1, 2) ? GL_CLAMP_TO_EDGE : GL_CLAMP;
        m_parameters->minFilter = m_parameters->magFilter = GL_LINEAR;
        m_parameters->wrapS = m_parameters->wrapT = wrap;
        m_parameters->target = GL_TEXTURE_2D;
        m_parameters->internalFormat = GL_RGBA8;
        m_parameters->format = GL_RGBA;
        m_parameters->type = GL_UNSIGNED_BYTE;
    }
    const bool newTexture = !m_texture;
    if (newTexture)
    {
        m_texture = new PZFlipbookAnimTexture;
        if (!m_texture->Create(width, height, *m_parameters))
            return ReleaseAll(context), false;
    }
    if (useFramebufferObject)
    {
        if ((newFramebuffer || newTexture) && !m_framebuffer->AttachTexture(context, m_texture->GetName()))
            return ReleaseAll(context), false;
        m_framebuffer->Unbind(context, true);
    }
    return true;
}

void PZDropShadowContext::ReleaseAll(PZRenderContext* context)
{
    const bool current = context && (context->IsCurrent() || context->MakeCurrent());
    if (m_framebuffer && current)
    {
        if (m_framebuffer->IsBound(context))
            m_framebuffer->Unbind(context, true);
        m_framebuffer->Delete(context);
    }
    if (m_depth && current)
        m_depth->Delete(context);
    if (m_texture && current)
    {
        if (m_texture->IsBound())
            m_texture->Unbind(true);
        m_texture->Delete();
    }
    delete m_framebuffer, m_framebuffer = nullptr;
    delete m_depth, m_depth = nullptr;
    delete m_texture, m_texture = nullptr;
    delete m_parameters, m_parameters = nullptr;
    m_readBack.clear();
    m_readBack.shrink_to_fit();
}

void PZDropShadowContext::RemoveClipPlane(int which, PZClipPlaneManager& planes, PZDrawContext& drawContext)
{
    const int id = GetClipPlaneID(which);
    if (PZClipPlane* plane = planes.GetClipPlaneByID(id))
    {
        plane->SetEnabled(true);
        planes.SetupClipPlane(&drawContext, id, false);
        planes.RemoveClipPlane(id);
    }
    SetClipPlaneID(which, -1);
}

// ---- settings

PZDropShadow::PZDropShadow() : m_fixedDistance(kUnset)
{
    SetClassName("PZDropShadow");
    InvalidateShadowQuad();
}

void PZDropShadow::Changed()
{
    if (m_owner)
        m_owner->MarkModified(true);
}

template <class T>
void PZDropShadow::Store(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Changed();
}

void PZDropShadow::SetEnabled(bool on) { Store(m_enabled, on); }
void PZDropShadow::SetPlaneMode(int mode) { Store(m_planeMode, mode); }
void PZDropShadow::SetRenderMethod(int method) { Store(m_renderMethod, method); }
void PZDropShadow::SetBlur(int percent) { Store(m_blur, std::min(percent, 100)); }
void PZDropShadow::SetDistanceFactor(float factor) { Store(m_distanceFactor, factor); }
void PZDropShadow::SetFixedDistance(float distance)
{
    Store(m_fixedDistance, distance > kUnsetLimit ? kUnset : std::fabs(distance));
}
void PZDropShadow::SetColor(const PZColorByte& color) { Store(m_color, color); }
void PZDropShadow::SetTextureSize(int size) { Store(m_textureSize, FloorPowerOfTwo(size)); }
void PZDropShadow::SetScale(float scale) { Store(m_scale, scale); }
void PZDropShadow::SetClipModel(bool on) { Store(m_clipModel, on); }
void PZDropShadow::SetClipShadowModel(bool on) { Store(m_clipShadowModel, on); }
void PZDropShadow::SetOverlayModelOnShadow(bool on) { Store(m_overlayModel, on); }
void PZDropShadow::SetShowTexture(bool on) { Store(m_showTexture, on); }
void PZDropShadow::GetTextureOverlayRect(float rect[4]) const { std::copy(m_overlayRect, m_overlayRect + 4, rect); }
void PZDropShadow::SetTextureOverlayRect(const float rect[4])
{
    if (std::equal(rect, rect + 4, m_overlayRect))
        return;
    std::copy(rect, rect + 4, m_overlayRect);
    Changed();
}

// ---- queries

PZRenderContext* PZDropShadow::OwnerRenderContext() const
{
    const PZView* view = m_owner ? m_owner->GetOwnerView() : nullptr;
    const PZDrawContext* drawContext = view ? PZGetViewSettingsServices().GetDrawContext(view) : nullptr;
    return drawContext ? drawContext->GetRenderContext() : nullptr;
}

bool PZDropShadow::IsFramebufferObjectSupported() const { return PZIsFramebufferObjectSupported(OwnerRenderContext()); }

int PZDropShadow::GetRenderMethodFor(const PZRenderContext* context) const
{
    if (m_renderMethod != AUTOMATIC)
        return m_renderMethod;
    return PZIsFramebufferObjectSupported(context) ? FRAMEBUFFER_OBJECT : COPY_FRAMEBUFFER;
}

int PZDropShadow::GetRenderMethod() const { return GetRenderMethodFor(OwnerRenderContext()); }

bool PZDropShadow::IsMethodSupported(int method) const
{
    if (method == COPY_FRAMEBUFFER)
        return true;
    if (method == FRAMEBUFFER_OBJECT)
        return IsFramebufferObjectSupported();
    return method == AUTOMATIC && IsMethodSupported(GetRenderMethod());
}

bool PZDropShadow::IsShadowQuadValid() const
{
    return std::none_of(m_quad, m_quad + 4, [](const PZVector& p) { return IsUnset(p); });
}

void PZDropShadow::InvalidateShadowQuad()
{
    for (PZVector& p : m_quad)
        p = PZVector(kUnset, kUnset, kUnset);
}

int PZDropShadow::GetRenderTextureSize(PZDrawContext& drawContext) const
{
    if (GetRenderMethodFor(drawContext.GetRenderContext()) == FRAMEBUFFER_OBJECT)
        return m_textureSize;
    PZIntPair viewport;
    drawContext.GetViewportSize(viewport);
    // The framebuffer must hold the whole texture.
    return FloorPowerOfTwo(std::min(m_textureSize, std::min(viewport.first, viewport.second)));
}

int PZDropShadow::ComputeKernelWidth(int maxKernelWidth, int blurPercent)
{
    const int t = int(float(maxKernelWidth) * float(blurPercent) * 0.01f);
    if (t <= 2)
        return 3;
    return t % 2 ? t : t + 1;
}

// ---- shadow camera and quad

bool PZDropShadow::ComputeShadowCamera(const PZDropShadowView& view, PZShadowCamera& camera) const
{
    if (!view.box.IsValid() || (view.up.x == 0 && view.up.y == 0 && view.up.z == 0))
        return false;
    PZVector c, size;
    view.box.GetCenter(c);
    view.box.GetSize(size);
    const float r = view.box.GetRadius();
    // A box of one point has no extent to show; OpenGL refuses an empty view volume.
    if (!(r > 0.0f))
        return false;
    camera.target = c;
    if (m_planeMode == 0)
    {
        camera.up = PZVector(0, 1, 0);
        if (size.z > 0.0f)
        {
            camera.eye = c + PZVector(0, 0, size.z);
            camera.nearValue = camera.eye.z - view.box.max.z;
            camera.farValue = 2.0f * (camera.eye.z - view.box.min.z);
        }
        else
        {
            // A flat model in the horizontal plane: seen from its radius above, in the middle of
            // the depth range (near and far of the rule above would coincide).
            camera.eye = c + PZVector(0, 0, r);
            camera.nearValue = 0.0f;
            camera.farValue = 2.0f * r;
        }
    }
    else
    {
        camera.eye = c + Normalized(view.up) * (3.0f * r);
        camera.up = view.reference - view.eye;
        camera.nearValue = r;
        camera.farValue = 5.0f * r;
    }
    camera.halfHeight = r;
    return true;
}

bool PZDropShadow::ComputeShadowQuad(const PZDropShadowView& view)
{
    InvalidateShadowQuad();
    if (!view.box.IsValid() || (view.up.x == 0 && view.up.y == 0 && view.up.z == 0) || m_scale == 0.0f)
        return false;
    PZVector c;
    view.box.GetCenter(c);
    const float r = view.box.GetRadius();
    const float a = float(view.viewportWidth) / float(std::max(1, view.viewportHeight));
    const float h = r / m_scale;
    const bool fixed = m_fixedDistance <= kUnsetLimit;
    if (m_planeMode == 0)
    {
        const float z0 = fixed ? -m_fixedDistance : view.box.min.z - r * m_distanceFactor;
        m_quad[0] = PZVector(c.x - h * a, c.y - h, z0);
        m_quad[1] = PZVector(c.x + h * a, c.y - h, z0);
        m_quad[2] = PZVector(c.x + h * a, c.y + h, z0);
        m_quad[3] = PZVector(c.x - h * a, c.y + h, z0);
        return true;
    }
    const PZVector up = Normalized(view.up);
    const PZVector right = Normalized((view.reference - view.eye).Cross(up));
    const PZVector forward = Normalized(up.Cross(right));
    const PZVector cCamera = Transform(view.modelView, c);
    PZVector o;
    PZVector lift(0, 0, 0);
    if (m_planeMode == 1)
    {
        PZMatrix4 inverse;
        if (!view.modelView.GetInverse(inverse))
            return false;
        PZVector oCamera = cCamera;
        oCamera.y = Transform(view.modelView, view.reference).y - (fixed ? m_fixedDistance : 2.0f * r * m_distanceFactor);
        o = Transform(inverse, oCamera);
    }
    else
    {
        o = c - up * (2.0f * r * m_distanceFactor);
        lift = up * cCamera.y;
    }
    m_quad[0] = o - right * (h * a) - forward * h - lift;
    m_quad[1] = o + right * (h * a) - forward * h - lift;
    m_quad[2] = o + right * (h * a) + forward * h - lift;
    m_quad[3] = o - right * (h * a) + forward * h - lift;
    if (view.orthographic)
    {
        PZVector size;
        view.box.GetSize(size);
        const float edge = std::max({size.x, size.y, size.z});
        const PZVector shift = up * (0.15f * edge);
        m_quad[0] -= shift, m_quad[1] -= shift;
        m_quad[2] += shift, m_quad[3] += shift;
    }
    return true;
}

// ---- context object

PZDropShadowContext* PZDropShadow::CreateContext(PZDrawContext& drawContext, int id)
{
    auto* context = new PZDropShadowContext(m_owner);
    (void)id;   // the context object's ID is fixed
    if (!drawContext.AddContextObject(context))
    {
        delete context;
        return nullptr;
    }
    return context;
}

PZDropShadowContext* PZDropShadow::FindContext(PZDrawContext& drawContext, int id) const
{
    return static_cast<PZDropShadowContext*>(drawContext.FindContextObject(id, PZDropShadowContext::kType));
}

// ---- rendering the shadow texture

bool PZDropShadow::RenderShadowTexture(PZDrawContext& drawContext, const PZDropShadowView& view)
{
    InvalidateShadowQuad();
    PZDropShadowContext* context = FindContext(drawContext, PZDropShadowContext::kID);
    if (!context)
        context = CreateContext(drawContext, PZDropShadowContext::kID);
    if (!context)
        return false;
    PZRenderContext* renderContext = drawContext.GetRenderContext();
    const int method = GetRenderMethodFor(renderContext);
    const bool supported = method == COPY_FRAMEBUFFER ||
                           (method == FRAMEBUFFER_OBJECT && PZIsFramebufferObjectSupported(renderContext));
    if (!m_enabled || !supported)
    {
        context->ReleaseAll(renderContext);
        return false;
    }
    bool targetStarted = false;
    const bool ok = BeginShadowRender(drawContext, *context, view, targetStarted);
    if (ok)
    {
        const bool clip = m_clipShadowModel && view.clipPlanes;
        if (clip)
            UpdateClipPlane(1, drawContext, true, *view.clipPlanes);
        DrawModelForShadow(drawContext, view);
        if (clip)
            UpdateClipPlane(1, drawContext, false, *view.clipPlanes);
    }
    if (targetStarted)
        EndShadowRender(drawContext, *context);
    return ok;
}

bool PZDropShadow::BeginShadowRender(PZDrawContext& drawContext, PZDropShadowContext& context,
                                     const PZDropShadowView& view, bool& targetStarted)
{
    targetStarted = false;
    PZShadowCamera camera;
    if (!ComputeShadowCamera(view, camera) || !ComputeShadowQuad(view))
        return false;
    if (!drawContext.BeginOrthoDrawing(camera.nearValue, camera.farValue, camera.halfHeight))
        return false;
    const int s = GetRenderTextureSize(drawContext);
    m_renderSize = s;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, s, s);
    glPushMatrix();
    glLoadIdentity();
    glScalef(m_scale, m_scale, 1.0f);
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y, camera.target.z,
              camera.up.x, camera.up.y, camera.up.z);
    drawContext.UpdateModelViewMatrix();
    const int method = GetRenderMethodFor(drawContext.GetRenderContext());
    targetStarted = method == FRAMEBUFFER_OBJECT ? BeginFramebufferRender(drawContext, context, s, s)
                                                 : BeginCopyRender(drawContext, context, s, s);
    if (!targetStarted)
    {
        // Undo what this step pushed, so a failed shadow leaves the view's state as it was.
        glPopMatrix();
        glPopAttrib();
        drawContext.End2DDrawing();
        drawContext.UpdateModelViewMatrix();
        return false;
    }
    int alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    m_alphaAvailable = context.GetFramebuffer() != nullptr || alphaBits > 0;
    if (m_alphaAvailable)
        glClearColor(m_color.red / 255.0f, m_color.green / 255.0f, m_color.blue / 255.0f, 0.0f);
    else   // the key colour, made transparent after the copy
        glClearColor((255 - m_color.red) / 255.0f, (255 - m_color.green) / 255.0f, (255 - m_color.blue) / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(m_color.red, m_color.green, m_color.blue);
    return true;
}

void PZDropShadow::EndShadowRender(PZDrawContext& drawContext, PZDropShadowContext& context)
{
    if (context.GetFramebuffer())
        EndFramebufferRender(drawContext, context);
    else
        EndCopyRender(drawContext, context);
    glPopMatrix();
    glPopAttrib();
    drawContext.End2DDrawing();
    drawContext.UpdateModelViewMatrix();
}

bool PZDropShadow::BeginCopyRender(PZDrawContext& drawContext, PZDropShadowContext& context, int width, int height)
{
    PZRenderContext* renderContext = drawContext.GetRenderContext();
    if (!drawContext.MakeCurrent() || !context.Prepare(renderContext, width, height, false))
    {
        context.ReleaseAll(renderContext);
        return false;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    context.GetTexture()->Bind();
    return true;
}

void PZDropShadow::EndCopyRender(PZDrawContext& drawContext, PZDropShadowContext& context)
{
    PZFlipbookAnimTexture* texture = context.GetTexture();
    int width = 0, height = 0;
    texture->GetSize(width, height);
    texture->Bind();
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, width, height, 0);
    if (!m_alphaAvailable)
    {
        // Without alpha in the framebuffer the key colour marks where no model was drawn.
        std::vector<PZubyte>& pixels = context.GetReadBackBuffer();
        const size_t bytes = size_t(width) * size_t(height) * 4;
        if (pixels.size() < bytes)
            pixels.resize(bytes);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const PZubyte key[3] = {PZubyte(255 - m_color.red), PZubyte(255 - m_color.green), PZubyte(255 - m_color.blue)};
        for (size_t p = 0; p < bytes; p += 4)
            if (pixels[p] == key[0] && pixels[p + 1] == key[1] && pixels[p + 2] == key[2])
                pixels[p + 3] = 0;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    texture->Unbind(true);
    drawContext.ResetTextureBinding();
    glPopAttrib();
}

bool PZDropShadow::BeginFramebufferRender(PZDrawContext& drawContext, PZDropShadowContext& context, int width,
                                          int height)
{
    PZRenderContext* renderContext = drawContext.GetRenderContext();
    if (!drawContext.MakeCurrent())
        return false;
    int tw = 0, th = 0;
    if (context.GetTexture())
        context.GetTexture()->GetSize(tw, th);
    if (context.GetTexture() && (tw != width || th != height))
        context.SetKernelWidth(0);   // the blur steps by texels: rebuild it
    if (!context.Prepare(renderContext, width, height, true))
    {
        context.ReleaseAll(renderContext);
        return false;
    }
    context.GetFramebuffer()->Bind(renderContext);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void PZDropShadow::EndFramebufferRender(PZDrawContext& drawContext, PZDropShadowContext& context)
{
    drawContext.ResetTextureBinding();
    glPopAttrib();
    context.GetFramebuffer()->Unbind(drawContext.GetRenderContext(), true);
}

void PZDropShadow::DrawModelForShadow(PZDrawContext& drawContext, const PZDropShadowView& view) const
{
    for (const PZFrame* frame : view.frames)
        if (frame)
            DrawFrameForShadow(drawContext, *frame);
}

void PZDropShadow::DrawFrameForShadow(PZDrawContext& drawContext, const PZFrame& frame) const
{
    PZGetViewSettingsServices().DrawFrameForShadow(drawContext, frame);
}

// ---- drawing the shadow

bool PZDropShadow::UpdateClipPlane(int which, PZDrawContext& drawContext, bool set, PZClipPlaneManager& planes)
{
    PZDropShadowContext* context = FindContext(drawContext, PZDropShadowContext::kID);
    if (!context)
        return false;
    if (!set)
    {
        if (which == 1)
            context->RemoveClipPlane(1, planes, drawContext);
        else if (PZClipPlane* plane = planes.GetClipPlaneByID(context->GetClipPlaneID(0)))
            plane->SetEnabled(true);
        return true;
    }
    if (!IsShadowQuadValid())
        return false;
    PZClipPlane* plane = planes.GetClipPlaneByID(context->GetClipPlaneID(which));
    if (!plane)
    {
        const int index = planes.AddClipPlane(-1);
        if (index < 0)
            return false;
        plane = planes.GetClipPlane(index);
        context->SetClipPlaneID(which, plane->GetID());
    }
    // The quad's corners run counter-clockwise seen from the model's side, which stays.
    PZPlane equation;
    equation.SetFromPoints(m_quad[0], m_quad[1], m_quad[2]);
    plane->SetPlane(equation);
    plane->SetEnabled(true);
    if (which == 1)
    {
        // Clips only the shadow pass: switched on in OpenGL now, inactive for the view's drawing.
        planes.SetupClipPlane(&drawContext, plane->GetID(), true);
        plane->SetEnabled(false);
    }
    return true;
}

void PZDropShadow::RemoveUnusedClipPlanes(PZDrawContext& drawContext, PZClipPlaneManager& planes)
{
    PZDropShadowContext* context = FindContext(drawContext, PZDropShadowContext::kID);
    if (!context)
        return;
    if (!m_enabled || !m_clipModel)
        context->RemoveClipPlane(0, planes, drawContext);
    if (!m_enabled)
        context->RemoveClipPlane(1, planes, drawContext);
}

bool PZDropShadow::ShaderBlurOn(PZDrawContext& drawContext) const
{
    return m_blur > 0 && GetRenderMethodFor(drawContext.GetRenderContext()) == FRAMEBUFFER_OBJECT;
}

void PZDropShadow::DrawShadow(PZDrawContext& drawContext)
{
    PZDropShadowContext* context = FindContext(drawContext, PZDropShadowContext::kID);
    if (!m_enabled || !IsShadowQuadValid() || !context || !context->GetTexture() || !drawContext.MakeCurrent())
        return;
    const bool depthWrite = drawContext.IsDepthWriteEnabled();
    drawContext.EnableDepthWrite(!m_overlayModel);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glNormal3f(0, 0, 1);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3ub(255, 255, 255);
    context->GetTexture()->Bind();
    const bool blurring = ShaderBlurOn(drawContext) && BeginShaderBlur(drawContext, *context, kBlurProgramID);
    glBegin(GL_QUADS);
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        glTexCoord2f(st[i][0], st[i][1]);
        glVertex3f(m_quad[i].x, m_quad[i].y, m_quad[i].z);
    }
    glEnd();
    if (blurring)
        EndShaderBlur(drawContext, *context, kBlurProgramID, false);
    context->GetTexture()->Unbind(true);
    glPopAttrib();
    glPopMatrix();
    // The pop restored OpenGL; the draw context's cache must not believe otherwise, but the
    // scene after the shadow still draws with the view's viewport and projection.
    drawContext.ForgetSwitches();
    drawContext.ResetTextureBinding();
    drawContext.EnableDepthWrite(depthWrite);
    if (m_showTexture)
        DrawTextureOverlay(drawContext);
}

void PZDropShadow::DrawTextureOverlay(PZDrawContext& drawContext)
{
    PZDropShadowContext* context = FindContext(drawContext, PZDropShadowContext::kID);
    if (!context || !context->GetTexture())
        return;
    const float* r = m_overlayRect;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D), glDisable(GL_LIGHTING), glDisable(GL_BLEND), glDisable(GL_COLOR_MATERIAL);
    glShadeModel(GL_FLAT);
    glColor3ub(PZubyte(255 - m_color.red), PZubyte(255 - m_color.green), PZubyte(255 - m_color.blue));
    glRectf(r[0], r[1], r[2], r[3]);
    glEnable(GL_TEXTURE_2D), glEnable(GL_BLEND), glEnable(GL_COLOR_MATERIAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3ub(255, 255, 255);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    context->GetTexture()->Bind();
    const bool blurring = ShaderBlurOn(drawContext) && BeginShaderBlur(drawContext, *context, kBlurProgramID);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(r[0], r[1]);
    glTexCoord2f(1, 0), glVertex2f(r[2], r[1]);
    glTexCoord2f(1, 1), glVertex2f(r[2], r[3]);
    glTexCoord2f(0, 1), glVertex2f(r[0], r[3]);
    glEnd();
    if (blurring)
        EndShaderBlur(drawContext, *context, kBlurProgramID, false);
    context->GetTexture()->Unbind(true);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    drawContext.ForgetSwitches();
    drawContext.ResetTextureBinding();
}

// ---- blur shader

void PZDropShadow::GenerateMeanFilterShader(PZString& source, float step, int kernelWidth, bool debug)
{
    const int n = kernelWidth;
    const int c = (n - 1) / 2;
    const float w = 1.0f / float(n * n);
    std::string out;
    auto line = [&out](const PZString& text) {
        if (!out.empty())
            out += "\n";
        out += ~text;
    };
    line(PZString::FromFormat("// Fragment shader: Mean filter with %d wide 2D kernel", n));
    if (debug)
        line("// Debug version");
    line("//-----------------------------------------------------------------");
    for (const char* text : {"uniform sampler2D u_textureUnit;", "void main()", "{",
                             "   vec4 color = vec4(0.0, 0.0, 0.0, 0.0);", "   "})
        line(text);
    if (!debug)
    {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                line(PZString::FromFormat("   color += texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(%f, %f));",
                                          double(step * float(j - c)), double(step * float(i - c))));
        line("   ");
        line(PZString::FromFormat("   color *= %f;", double(w)));
    }
    else
    {
        for (const char* text : {"   // Apply mean filter up until 49.5%", "   if (gl_TexCoord[0].s<0.495)", "   {"})
            line(text);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                line(PZString::FromFormat(
                    "      color += texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(%f, %f)) * %f;",
                    double(step * float(j - c)), double(step * float(i - c)), double(w)));
        for (const char* text :
             {"   }", "   ", "   // Normal (original texture) from 50.5% and up", "   else if (gl_TexCoord[0].s>0.505)",
              "   {", "      color = texture2D(u_textureUnit, gl_TexCoord[0].xy);", "   }", "   ",
              "   // Fixed color representing a line 1% wide in the center", "   else", "   {",
              "      color = vec4(1.0, 0.0, 0.0, 1.0);", "   }"})
            line(text);
    }
    for (const char* text : {"   ", "   gl_FragColor = color;", "}"})
        line(text);
    source = out.c_str();
}

bool PZDropShadow::BeginShaderBlur(PZDrawContext& drawContext, PZDropShadowContext& context, int programID)
{
    PZShaderProgramINPArray* programs = drawContext.GetShaderPrograms();
    PZRenderContext* renderContext = drawContext.GetRenderContext();
    if (programID != kBlurProgramID || !programs || !context.GetTexture())
        return false;
    const int k = ComputeKernelWidth(context.GetMaxKernelWidth(), m_blur);
    PZShaderProgram* program = programs->FindByID(programID);
    if (program)
    {
        if (program->IsInUse(renderContext))
            program->EndUse(renderContext);
        if (context.GetKernelWidth() != k)
            program->Disband(renderContext);
    }
    else
    {
        program = new PZShaderProgram(programID, "DropShadowShaderMeanFilter");
        if (!programs->Add(program))
        {
            delete program;
            return false;
        }
    }
    if (!program->GetFragmentShaderSource())
        program->SetFragmentShaderSource(
            new PZShaderSource(PZShaderSource::FRAGMENT, "DropShadowShaderMeanFilter_FragmentSource"));
    if (!program->IsAssembled())
    {
        int width = 0, height = 0;
        context.GetTexture()->GetSize(width, height);
        PZString source;
        GenerateMeanFilterShader(source, 1.0f / float(std::max(1, width)), k, false);
        program->GetFragmentShaderSource()->SetSource(source);
        if (!program->Assemble(renderContext))
        {
            context.SetKernelWidth(0);
            return false;
        }
    }
    context.SetKernelWidth(k);
    if (!program->BeginUse(renderContext))
        return false;
    program->SetUniform("u_textureUnit", 0);
    return true;
}

void PZDropShadow::EndShaderBlur(PZDrawContext& drawContext, PZDropShadowContext& context, int programID, bool remove)
{
    PZShaderProgramINPArray* programs = drawContext.GetShaderPrograms();
    PZShaderProgram* program = programs ? programs->FindByID(programID) : nullptr;
    if (!program)
        return;
    PZRenderContext* renderContext = drawContext.GetRenderContext();
    if (program->IsInUse(renderContext))
        program->EndUse(renderContext);
    if (remove)
    {
        program->Disband(renderContext);
        programs->RemoveByID(programID);
        context.SetKernelWidth(0);
    }
}

// ---- copy blur

void PZApplyCopyBlur(PZDrawContext& drawContext, int passes, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width - 1, 0, height - 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawContext.EnableColorMaterial(true);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float w = float(width), h = float(height);
    for (int pass = 0; pass < passes; ++pass)
    {
        glBegin(GL_QUADS);
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
            {
                glColor4f(1, 1, 1, 1.0f / float(2 * j + k + 1));
                const float du = (float(j) - 0.5f) / w, dv = (float(k) - 0.5f) / h;
                glTexCoord2f(du, dv), glVertex2f(0, 0);
                glTexCoord2f(du + 1, dv), glVertex2f(w, 0);
                glTexCoord2f(du + 1, dv + 1), glVertex2f(w, h);
                glTexCoord2f(du, dv + 1), glVertex2f(0, h);
            }
        glEnd();
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    }
    drawContext.EnableColorMaterial(false);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
