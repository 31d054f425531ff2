#include "API/render/PZOFlipbook.h"

#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <new>

namespace
{
GLuint CurrentFramebuffer()
{
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
    return GLuint(binding);
}

GLuint CurrentTexture()
{
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    return GLuint(binding);
}

// The flipbook's lamp: a red disk of 14 x 14 pixels, alpha 221 inside and 0 outside.
void MakeLamp(bool bright, GLubyte pixels[14 * 14 * 4])
{
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
        {
            const float dx = x - 6.5f, dy = y - 6.5f;
            const bool inside = dx * dx + dy * dy <= 6.5f * 6.5f;
            GLubyte* p = pixels + 4 * (y * 14 + x);
            p[0] = bright ? 255 : 128;
            p[1] = bright ? 40 : 0;
            p[2] = bright ? 40 : 0;
            p[3] = inside ? 221 : 0;
        }
}
}  // namespace

bool PZIsFramebufferObjectSupported(const PZRenderContext* context)
{
    return context && PZOGLExtensions::IsFramebufferObjectSupported(context->GetExtensions());
}

PZOGLExtensions* PZGetFramebufferExtensions(const PZRenderContext* context)
{
    return PZIsFramebufferObjectSupported(context) ? context->GetExtensions() : nullptr;
}

bool PZRenderBufferObject::Create(PZRenderContext* context, int width, int height)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    if (m_name == 0)
        e->glGenRenderbuffersEXT(1, &m_name);
    if (m_name == 0)
        return false;
    e->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_name);
    e->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    e->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    return true;
}

bool PZRenderBufferObject::Delete(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    if (m_name != 0)
        e->glDeleteRenderbuffersEXT(1, &m_name);
    m_name = 0;
    return true;
}

bool PZFrameBufferObject::Create(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    if (m_name == 0)
        e->glGenFramebuffersEXT(1, &m_name);
    return m_name != 0;
}

bool PZFrameBufferObject::Delete(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    if (m_name != 0)
        e->glDeleteFramebuffersEXT(1, &m_name);
    m_name = 0;
    return true;
}

bool PZFrameBufferObject::IsBound(PZRenderContext* context) const
{
    return PZGetFramebufferExtensions(context) && m_name != 0 && CurrentFramebuffer() == m_name;
}

bool PZFrameBufferObject::Bind(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    const GLuint current = CurrentFramebuffer();
    if (current == m_name)
        return true;
    e->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_name);
    m_previous = current;
    return true;
}

bool PZFrameBufferObject::Unbind(PZRenderContext* context, bool restorePrevious)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    if (!restorePrevious)
        e->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    else if (m_previous != m_name)
        e->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_previous);
    m_previous = 0;
    return true;
}

template <class Attach>
bool PZFrameBufferObject::WithBinding(PZRenderContext* context, Attach attach)
{
    PZOGLExtensions* e = PZGetFramebufferExtensions(context);
    if (!e)
        return false;
    const bool wasBound = IsBound(context);
    Bind(context);
    attach(e);
    if (!wasBound)
        Unbind(context, true);
    return true;
}

bool PZFrameBufferObject::AttachRenderBuffer(PZRenderContext* context, const PZRenderBufferObject& buffer)
{
    return WithBinding(context, [&](PZOGLExtensions* e) {
        e->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                        buffer.GetName());
    });
}

bool PZFrameBufferObject::AttachTexture(PZRenderContext* context, unsigned int texture)
{
    return WithBinding(context, [&](PZOGLExtensions* e) {
        e->glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    });
}

void PZFreeFramebuffer(PZRenderContext* context, bool deleteObjects, PZFrameBufferObject*& framebuffer,
                       PZRenderBufferObject*& depth)
{
    if (framebuffer && deleteObjects)
        framebuffer->Delete(context);
    if (depth && deleteObjects)
        depth->Delete(context);
    delete framebuffer;
    delete depth;
    framebuffer = nullptr;
    depth = nullptr;
}

bool PZIsTextureSizeSupported(int width, int height, const PZTextureParameters& p)
{
    if (width < 1 || height < 1)
        return false;
    glTexImage2D(GL_PROXY_TEXTURE_2D, p.level, p.internalFormat, width, height, p.border, p.format, p.type, nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    return proxyWidth != 0;
}

bool PZFlipbookAnimTexture::Create(int width, int height, const PZTextureParameters& p)
{
    if (!PZIsTextureSizeSupported(width, height, p))
        return false;
    glGenTextures(1, &m_name);
    if (m_name == 0)
        return false;
    Bind();
    glTexParameteri(p.target, GL_TEXTURE_MIN_FILTER, GLint(p.minFilter));
    glTexParameteri(p.target, GL_TEXTURE_MAG_FILTER, GLint(p.magFilter));
    glTexParameteri(p.target, GL_TEXTURE_WRAP_S, GLint(p.wrapS));
    glTexParameteri(p.target, GL_TEXTURE_WRAP_T, GLint(p.wrapT));
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glTexImage2D(p.target, p.level, p.internalFormat, width, height, p.border, p.format, p.type, p.data);
    // The proxy test only says the size is legal; the memory may still not be there.
    const bool outOfMemory = glGetError() == GL_OUT_OF_MEMORY;
    Unbind(true);
    if (outOfMemory)
    {
        glDeleteTextures(1, &m_name);
        m_name = 0;
        return false;
    }
    m_created = true;
    m_needsUpdate = true;
    m_width = width, m_height = height;
    return true;
}

bool PZFlipbookAnimTexture::Delete()
{
    if (m_name == 0)
        return true;
    glDeleteTextures(1, &m_name);
    m_name = 0;
    m_created = false;
    m_needsUpdate = true;
    m_width = m_height = 0;
    return true;
}

bool PZFlipbookAnimTexture::Bind()
{
    const GLuint current = CurrentTexture();
    if (current != m_name)
    {
        glBindTexture(GL_TEXTURE_2D, m_name);
        m_previous = current;
    }
    return true;
}

bool PZFlipbookAnimTexture::Unbind(bool restorePrevious)
{
    if (!restorePrevious)
        glBindTexture(GL_TEXTURE_2D, 0);
    else if (m_previous != m_name)
        glBindTexture(GL_TEXTURE_2D, m_previous);
    m_previous = 0;
    return true;
}

bool PZFlipbookAnimTexture::IsBound() const { return m_name != 0 && CurrentTexture() == m_name; }

PZFlipbookAnimation::PZFlipbookAnimation() = default;

PZFlipbookAnimation::~PZFlipbookAnimation()
{
    // The draw context released the OpenGL objects with their context before; only memory is left.
    for (PZFlipbookAnimTexture* frame : m_frames)
        delete frame;
    delete m_depth;
    delete m_framebuffer;
}

bool PZFlipbookAnimation::IsSupported(const PZRenderContext* context)
{
    return context && !context->IsStereo() && PZIsFramebufferObjectSupported(context);
}

bool PZFlipbookAnimation::Enable(PZRenderContext* context, bool on)
{
    if (!on)
    {
        Release(context);
        return true;
    }
    if (!IsSupported(context))
        return false;
    m_enabled = true;
    return true;
}

void PZFlipbookAnimation::DeleteObjects(PZRenderContext* context)
{
    const bool current = context && context->MakeCurrent();
    PZFreeFramebuffer(context, current, m_framebuffer, m_depth);
    for (PZFlipbookAnimTexture* frame : m_frames)
    {
        if (current)
            frame->Delete();
        delete frame;
    }
    m_frames.clear();
    if (current && m_savedDrawBuffer != GL_NONE)
        glDrawBuffer(m_savedDrawBuffer);
}

void PZFlipbookAnimation::Release(PZRenderContext* context)
{
    DeleteObjects(context);
    m_width = m_height = 0;
    m_savedDrawBuffer = GL_NONE;
    m_recording = -1;
    m_enabled = false;
}

bool PZFlipbookAnimation::Setup(PZRenderContext* context, int frames, int width, int height)
{
    if (!context || !context->MakeCurrent())
        return false;
    if (frames == GetNumFrames() && width == m_width && height == m_height && m_framebuffer)
    {
        InvalidateAll();
        return true;
    }
    Release(context);
    if (!IsSupported(context) || frames < 0 || width < 0 || height < 0)
        return false;
    PZTextureParameters parameters;
    parameters.minFilter = parameters.magFilter = GL_NEAREST;
    parameters.internalFormat = GL_RGB8;
    try
    {
        m_framebuffer = new PZFrameBufferObject;
        m_depth = new PZRenderBufferObject;
        m_frames.reserve(size_t(frames));
        if (!m_framebuffer->Create(context))
            throw std::bad_alloc();
        for (int i = 0; i < frames; ++i)
        {
            auto frame = new PZFlipbookAnimTexture;
            m_frames.push_back(frame);
            if (!frame->Create(width, height, parameters))
                throw std::bad_alloc();
        }
    }
    catch (const std::bad_alloc&)
    {
        Release(context);
        return false;
    }
    m_framebuffer->Bind(context);
    const bool depthMade = m_depth->Create(context, width, height);
    m_framebuffer->Unbind(context, true);
    if (!depthMade)
    {
        Release(context);
        return false;
    }
    m_framebuffer->AttachRenderBuffer(context, *m_depth);
    m_framebuffer->Bind(context);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    m_framebuffer->Unbind(context, true);
    m_width = width, m_height = height;
    return Enable(context, true);
}

bool PZFlipbookAnimation::SetNumFrames(PZRenderContext* context, int frames)
{
    if (frames > 0)
        return Setup(context, frames, m_width, m_height);
    Release(context);
    return true;
}

bool PZFlipbookAnimation::UpdateSize(PZRenderContext* context, int width, int height)
{
    if (!m_keepSize || (width == m_width && height == m_height))
        return Setup(context, GetNumFrames(), width, height);
    return true;
}

const PZFlipbookAnimTexture* PZFlipbookAnimation::GetFrame(int index) const
{
    return (index >= 0 && index < GetNumFrames()) ? m_frames[size_t(index)] : nullptr;
}

bool PZFlipbookAnimation::IsFrameValid(int index, unsigned int stamp) const
{
    const PZFlipbookAnimTexture* frame = GetFrame(index);
    return frame && frame->IsCreated() && !frame->NeedsUpdate() && frame->GetStamp() >= stamp;
}

bool PZFlipbookAnimation::FrameNeedsUpdate(int index) const
{
    const PZFlipbookAnimTexture* frame = GetFrame(index);
    return !frame || frame->NeedsUpdate();
}

bool PZFlipbookAnimation::SetFrameNeedsUpdate(int index, bool on)
{
    if (m_frames.empty() || index < 0 || index >= GetNumFrames())
        return false;
    m_frames[size_t(index)]->SetNeedsUpdate(on);
    return true;
}

void PZFlipbookAnimation::InvalidateAll()
{
    for (PZFlipbookAnimTexture* frame : m_frames)
        frame->SetNeedsUpdate(true);
}

bool PZFlipbookAnimation::BeginRecord(PZRenderContext* context, int index, unsigned int stamp)
{
    if (!m_framebuffer || index < 0 || index >= GetNumFrames() || m_recording >= 0)
        return false;
    m_framebuffer->Bind(context);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, m_width, m_height);
    m_framebuffer->AttachTexture(context, m_frames[size_t(index)]->GetName());
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    m_recording = index;
    m_frames[size_t(index)]->SetStamp(stamp);
    return true;
}

bool PZFlipbookAnimation::EndRecord(PZRenderContext* context, bool needsUpdate)
{
    if (m_recording < 0)
        return false;
    glPopAttrib();
    m_framebuffer->Unbind(context, true);
    m_frames[size_t(m_recording)]->SetNeedsUpdate(needsUpdate);
    m_recording = -1;
    return true;
}

void PZDrawTextureSquare(PZFlipbookAnimTexture& texture)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    // White, so that a modulating texture environment shows the picture as it was recorded.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    texture.Bind();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    texture.Unbind(true);
    glDisable(GL_TEXTURE_2D);
}

bool PZFlipbookAnimation::ShowFrame(PZRenderContext* context, int index, bool showMarker)
{
    if (!m_framebuffer || index < 0 || index >= GetNumFrames())
        return false;
    m_framebuffer->Unbind(context, true);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    PZDrawTextureSquare(*m_frames[size_t(index)]);
    if (showMarker)
    {
        GLubyte lamp[14 * 14 * 4];
        MakeLamp(index % 2 == 0, lamp);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, m_width - 1, 0, m_height - 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glRasterPos2i(m_width - 19, m_height - 19);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawPixels(14, 14, GL_RGBA, GL_UNSIGNED_BYTE, lamp);
        glDisable(GL_BLEND);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    return true;
}
