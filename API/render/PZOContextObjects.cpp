#include "API/render/PZOContextObjects.h"

#include "API/render/PZOFlipbook.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <new>

namespace
{
void ClearGLErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// A float pointer into a bound buffer at a byte offset (OpenGL takes offsets as pointers).
const void* Offset(int bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); }
}  // namespace

PZOGLExtensions* PZGetBufferObjectExtensions(const PZRenderContext* context)
{
    return (context && PZOGLExtensions::IsVertexBufferObjectSupported(context->GetExtensions()))
               ? context->GetExtensions()
               : nullptr;
}

// ---------------------------------------------------------------- two-texture framebuffer

bool PZTwoTextureFramebufferContext::Create(PZRenderContext* context, const PZIntPair& size)
{
    ReleaseAll(context);
    const int w = size.first, h = size.second;
    if ((w == 0 && h == 0) || w < 0 || h < 0 || !PZIsFramebufferObjectSupported(context))
        return false;
    PZOGLExtensions* e = context->GetExtensions();
    bool ok = false;
    try
    {
        m_framebuffer = new PZFrameBufferObject;
        m_depth = new PZRenderBufferObject;
        ok = m_framebuffer->Create(context) && m_depth->Create(context, w, h);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    if (ok)
    {
        glGenTextures(2, m_textures);
        ok = m_textures[0] != 0 && m_textures[1] != 0;
    }
    if (ok)
    {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        for (GLuint texture : m_textures)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        }
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        ok = m_framebuffer->Bind(context);
    }
    if (ok)
    {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        m_framebuffer->AttachRenderBuffer(context, *m_depth);
        e->glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_textures[0], 0);
        e->glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_TEXTURE_2D, m_textures[1], 0);
        m_framebuffer->Unbind(context, true);
        m_width = w, m_height = h;
        return true;
    }
    ReleaseAll(context);
    return false;
}

bool PZTwoTextureFramebufferContext::IsValid() const
{
    return m_framebuffer && m_depth && m_textures[0] != 0 && m_textures[1] != 0 && m_width != 0 && m_height != 0;
}

bool PZTwoTextureFramebufferContext::BeginRender(PZRenderContext* context, bool second)
{
    if (!PZIsFramebufferObjectSupported(context) || !IsValid() || !m_framebuffer->Bind(context))
        return false;
    glDrawBuffer(second ? GL_COLOR_ATTACHMENT1_EXT : GL_COLOR_ATTACHMENT0_EXT);
    return true;
}

bool PZTwoTextureFramebufferContext::EndRender(PZRenderContext* context)
{
    if (!PZIsFramebufferObjectSupported(context) || !IsValid())
        return false;
    glDrawBuffer(GL_NONE);
    return m_framebuffer->Unbind(context, true);
}

void PZTwoTextureFramebufferContext::ReleaseAll(PZRenderContext* context)
{
    // Without its context current the names are only forgotten (they die with the context).
    const bool current = context && context->IsCurrent();
    PZFreeFramebuffer(context, current, m_framebuffer, m_depth);
    for (GLuint& texture : m_textures)
        if (texture != 0)
        {
            if (current)
                glDeleteTextures(1, &texture);
            texture = 0;
        }
    m_width = m_height = 0;
}

// ---------------------------------------------------------------- buffer objects

unsigned int PZVertexBufferObject::Target() const
{
    return m_kind == 1 ? GL_ARRAY_BUFFER_ARB : GL_ELEMENT_ARRAY_BUFFER_ARB;
}

bool PZVertexBufferObject::Create(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e)
        return false;
    e->glGenBuffersARB(1, &m_name);
    return m_name != 0;
}

bool PZVertexBufferObject::SetData(PZRenderContext* context, int size, const void* data, unsigned int usage)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e)
        return false;
    if (size <= 0)
    {
        m_size = 0;
        return false;
    }
    if (m_mapped)
        return false;
    ClearGLErrors();
    if (m_name == 0 && !Create(context))
        return false;
    e->glBindBufferARB(Target(), m_name);
    if (!e->glIsBufferARB(m_name))
        return false;
    e->glBufferDataARB(Target(), size, data, usage);
    e->glBindBufferARB(Target(), 0);
    if (glGetError() != GL_NO_ERROR)
    {
        m_size = 0;
        return false;
    }
    m_size = size;
    return true;
}

bool PZVertexBufferObject::Bind(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e)
        return false;
    ClearGLErrors();
    if (m_name == 0)
        return false;
    e->glBindBufferARB(Target(), m_name);
    if (glGetError() != GL_NO_ERROR)
        return false;
    return e->glIsBufferARB(m_name);
}

bool PZVertexBufferObject::Unbind(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e)
        return false;
    e->glBindBufferARB(Target(), 0);
    return glGetError() == GL_NO_ERROR;
}

bool PZVertexBufferObject::UnbindAll(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e)
        return false;
    e->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    e->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    return true;
}

void* PZVertexBufferObject::Map(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e || m_mapped || m_name == 0 || m_size == 0)
        return nullptr;
    if (!Bind(context))
        return nullptr;
    void* pointer = e->glMapBufferARB(Target(), GL_WRITE_ONLY_ARB);
    Unbind(context);
    m_mapped = pointer != nullptr;
    return pointer;
}

bool PZVertexBufferObject::Unmap(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e || !m_mapped || m_name == 0)
        return false;
    if (!Bind(context))
        return false;
    e->glUnmapBufferARB(Target());
    Unbind(context);
    m_mapped = false;
    return true;
}

bool PZVertexBufferObject::Delete(PZRenderContext* context)
{
    PZOGLExtensions* e = PZGetBufferObjectExtensions(context);
    if (!e)
        return false;
    if (m_name != 0)
    {
        e->glBindBufferARB(Target(), 0);
        e->glDeleteBuffersARB(1, &m_name);
    }
    m_name = 0;
    m_size = 0;
    m_mapped = false;
    return true;
}

// ---------------------------------------------------------------- VBO sets

PZVBOSet::~PZVBOSet()
{
    delete m_normals;
    delete m_texCoords;
}

bool PZVBOSet::SetLayout(PZRenderContext* context, bool interleaved, bool normals, bool texCoords)
{
    m_interleaved = interleaved, m_hasNormals = normals, m_hasTexCoords = texCoords;
    auto drop = [context](PZVertexBufferObject*& buffer) {
        if (buffer)
            buffer->Delete(context);
        delete buffer;
        buffer = nullptr;
    };
    if (interleaved || !normals)
        drop(m_normals);
    if (interleaved || !texCoords)
        drop(m_texCoords);
    if (interleaved)
        return true;
    if (normals && !m_normals)
    {
        m_normals = new (std::nothrow) PZVertexBufferObject(1);
        if (!m_normals)
            return (m_hasNormals = false);
    }
    if (texCoords && !m_texCoords)
    {
        m_texCoords = new (std::nothrow) PZVertexBufferObject(1);
        if (!m_texCoords)
            return (m_hasTexCoords = false);
    }
    return true;
}

bool PZVBOSet::SetData(PZRenderContext* context, int v, int n, unsigned int usage, const float* vertices,
                       const float* normals, const float* texCoords)
{
    if (!PZGetBufferObjectExtensions(context) || v < 1 || v > 4)
        return false;
    if (n <= 0 || int64_t(v) * n > INT32_MAX / 32)
    {
        m_verticesPerPrimitive = m_allocated = m_drawCount = 0;
        return false;
    }
    ClearGLErrors();
    const int count = v * n;
    bool ok;
    if (m_interleaved)
        ok = m_vertices.SetData(context, count * RecordFloats() * 4, vertices, usage);
    else
    {
        ok = m_vertices.SetData(context, count * 12, vertices, usage);
        if (ok && m_hasNormals)
            ok = m_normals && m_normals->SetData(context, count * 12, normals, usage);
        if (ok && m_hasTexCoords)
            ok = m_texCoords && m_texCoords->SetData(context, count * 12, texCoords, usage);
    }
    if (!ok)
        return false;
    m_verticesPerPrimitive = v;
    m_allocated = m_drawCount = n;
    return true;
}

bool PZVBOSet::Map(PZRenderContext* context, float** vertices, float** normals, float** texCoords)
{
    for (float** out : {vertices, normals, texCoords})
        if (out)
            *out = nullptr;
    if (m_interleaved)
        return false;
    struct Wanted
    {
        float** out;
        PZVertexBufferObject* buffer;
    };
    const Wanted wanted[3] = {{vertices, &m_vertices},
                              {normals, m_hasNormals ? m_normals : nullptr},
                              {texCoords, m_hasTexCoords ? m_texCoords : nullptr}};
    for (const Wanted& w : wanted)
        if (w.out && (!w.buffer || !w.buffer->IsValid() || w.buffer->IsMapped()))
            return false;
    for (const Wanted& w : wanted)
        if (w.out && !(*w.out = static_cast<float*>(w.buffer->Map(context))))
            return false;
    return true;
}

bool PZVBOSet::MapInterleaved(PZRenderContext* context, float** vertices, int* vertexGap, float** normals,
                              int* normalGap, float** texCoords, int* texCoordGap)
{
    for (float** out : {vertices, normals, texCoords})
        if (out)
            *out = nullptr;
    if (!m_interleaved || !m_vertices.IsValid() || m_vertices.IsMapped() || (normals && !m_hasNormals) ||
        (texCoords && !m_hasTexCoords))
        return false;
    float* start = static_cast<float*>(m_vertices.Map(context));
    if (!start)
        return false;
    const int record = RecordFloats();
    if (vertices)
        *vertices = start, *vertexGap = record - 3;
    if (normals)
        *normals = start + 3, *normalGap = record - 3;
    if (texCoords)
        *texCoords = start + (m_hasNormals ? 6 : 3), *texCoordGap = record - 2;
    return true;
}

bool PZVBOSet::Unmap(PZRenderContext* context)
{
    bool ok = true;
    for (PZVertexBufferObject* buffer : {&m_vertices, m_normals, m_texCoords})
        if (buffer && buffer->IsMapped())
            ok = buffer->Unmap(context) && ok;
    return ok;
}

bool PZVBOSet::SetDrawCount(int n)
{
    if (n < 0 || n > m_allocated)
        return false;
    m_drawCount = n;
    return true;
}

unsigned int PZVBOSet::Primitive() const
{
    static const unsigned int kModes[5] = {0, 0, GL_LINES, GL_TRIANGLES, GL_QUADS};
    return (m_verticesPerPrimitive >= 2 && m_verticesPerPrimitive <= 4) ? kModes[m_verticesPerPrimitive] : 0;
}

// The arrays are pointed to and the normal and texture-coordinate arrays switched on as needed.
bool PZVBOSet::DrawBound(PZRenderContext* context)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(Primitive(), 0, m_verticesPerPrimitive * m_drawCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    m_vertices.Unbind(context);
    return true;
}

bool PZVBOSet::Draw(PZRenderContext* context)
{
    if (m_drawCount < 1 || !m_vertices.IsValid() || Primitive() == 0 || m_interleaved)
        return false;
    const bool normals = m_normals && m_normals->IsValid();
    const bool texCoords = m_texCoords && m_texCoords->IsValid();
    if (normals)
    {
        m_normals->Bind(context);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    if (texCoords)
    {
        m_texCoords->Bind(context);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }
    m_vertices.Bind(context);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (normals)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (texCoords)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    return DrawBound(context);
}

bool PZVBOSet::DrawInterleaved(PZRenderContext* context)
{
    if (m_drawCount < 1 || !m_vertices.IsValid() || Primitive() == 0 || !m_interleaved)
        return false;
    const int stride = RecordFloats() * 4;
    m_vertices.Bind(context);
    if (m_hasNormals)
    {
        glNormalPointer(GL_FLOAT, stride, Offset(12));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    if (m_hasTexCoords)
    {
        glTexCoordPointer(2, GL_FLOAT, stride, Offset(m_hasNormals ? 24 : 12));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glVertexPointer(3, GL_FLOAT, stride, Offset(0));
    return DrawBound(context);
}

bool PZVBOSet::Release(PZRenderContext* context)
{
    bool ok = m_vertices.Delete(context);
    if (m_normals)
        ok = m_normals->Delete(context) && ok;
    if (m_texCoords)
        ok = m_texCoords->Delete(context) && ok;
    m_verticesPerPrimitive = m_allocated = m_drawCount = 0;
    return ok;
}

// ---------------------------------------------------------------- part and frame-set records

PZPartCtxObj::~PZPartCtxObj()
{
    for (PZVBOSet* set : m_sets)
        delete set;
}

bool PZPartCtxObj::AddVBOSet(PZVBOSet* set)
{
    try
    {
        m_sets.push_back(set);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void PZPartCtxObj::RemoveVBOSets(PZRenderContext* context, int first, int last)
{
    if (last < 0 || last >= GetNumVBOSets())
        last = GetNumVBOSets() - 1;
    for (int i = last; i >= first && i >= 0; --i)
    {
        m_sets[size_t(i)]->Release(context);
        delete m_sets[size_t(i)];
        m_sets.erase(m_sets.begin() + i);
    }
}

bool PZPartCtxObj::DrawAll(PZRenderContext* context)
{
    bool ok = true;
    for (PZVBOSet* set : m_sets)
        ok = set->Draw(context) && ok;
    return ok;
}

PZFrameSetCtxObj::~PZFrameSetCtxObj()
{
    for (PZPartCtxObj* part : m_parts)
        delete part;
}

bool PZFrameSetCtxObj::SetNumParts(PZRenderContext* context, int n)
{
    if (n < 0)
        return false;
    if (n == GetNumParts())
        return true;
    if (!context || !context->IsCurrent())
        return false;
    while (GetNumParts() > n)
    {
        m_parts.back()->RemoveAllVBOSets(context);
        delete m_parts.back();
        m_parts.pop_back();
    }
    try
    {
        m_parts.reserve(size_t(n));   // so that a push after a successful new cannot throw
        while (GetNumParts() < n)
            m_parts.push_back(new PZPartCtxObj);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void PZFrameSetCtxObj::ReleaseAll(PZRenderContext* context)
{
    for (PZPartCtxObj* part : m_parts)
    {
        part->RemoveAllVBOSets(context);
        delete part;
    }
    m_parts.clear();
}

void PZFrameSetCtxObj::ReleaseAllVBOSets(PZRenderContext* context)
{
    for (PZPartCtxObj* part : m_parts)
        part->RemoveAllVBOSets(context);
}

void PZFrameSetCtxObj::SetAllPartStates(int value)
{
    for (PZPartCtxObj* part : m_parts)
        part->SetState(value);
}
