// Objects a draw context keeps per render context: the general context object that other
// classes derive from, the two-texture framebuffer context, and the buffer-object records that
// draw part geometry from vertex buffer objects.
//
// All of them make OpenGL objects on the render context they are given and must release them
// on that context (the draw context does so before it detaches it). Buffer operations work only
// when the context's extension object reports vertex buffer objects.
// Cost: a VBO set holds 12 bytes per vertex per array (32 interleaved with normals and texture
// coordinates) in driver memory; the records themselves are a few ints each.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"

#include <vector>

class PZRenderContext;
class PZOGLExtensions;
class PZFrameBufferObject;
class PZRenderBufferObject;

// The extension object when it reports vertex buffer objects, else null.
PZOGLExtensions* PZGetBufferObjectExtensions(const PZRenderContext* context);

class PZContextObject
{
public:
    PZContextObject(int id, const PZString& name) : m_id(id), m_name(name) {}
    virtual ~PZContextObject() = default;
    PZContextObject(const PZContextObject&) = delete;
    PZContextObject& operator=(const PZContextObject&) = delete;
    virtual void ReleaseResources(PZRenderContext*) {}
    virtual void OnRenderContextSet(PZRenderContext*) {}
    virtual int GetType() const { return 0; }
    int GetID() const { return m_id; }
    const PZString& GetName() const { return m_name; }

private:
    int m_id;
    PZString m_name;
};

// A framebuffer with a depth render buffer and two colour textures drawn into one at a time.
class PZTwoTextureFramebufferContext : public PZContextObject
{
public:
    PZTwoTextureFramebufferContext(int id, const PZString& name) : PZContextObject(id, name) {}
    void ReleaseResources(PZRenderContext* context) override { ReleaseAll(context); }
    int GetType() const override { return 199; }

    bool Create(PZRenderContext* context, const PZIntPair& size);
    bool IsValid() const;
    bool BeginRender(PZRenderContext* context, bool second);
    bool EndRender(PZRenderContext* context);
    void ReleaseAll(PZRenderContext* context);
    unsigned int GetTexture(int i) const { return m_textures[i]; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    PZFrameBufferObject* m_framebuffer = nullptr;
    PZRenderBufferObject* m_depth = nullptr;
    unsigned int m_textures[2] = {0, 0};
    // The size given to Create: a created context is valid, a released one is not.
    int m_width = 0;
    int m_height = 0;
};

class PZVertexBufferObject
{
public:
    explicit PZVertexBufferObject(int kind = 1) : m_kind(kind) {}
    bool Create(PZRenderContext* context);
    bool SetData(PZRenderContext* context, int size, const void* data, unsigned int usage);
    bool Bind(PZRenderContext* context);
    bool Unbind(PZRenderContext* context);
    static bool UnbindAll(PZRenderContext* context);
    void* Map(PZRenderContext* context);
    bool Unmap(PZRenderContext* context);
    bool Delete(PZRenderContext* context);
    bool IsValid() const { return m_name != 0 && m_size != 0; }
    bool IsMapped() const { return m_mapped; }
    unsigned int GetName() const { return m_name; }
    int GetSize() const { return m_size; }

private:
    unsigned int Target() const;

    unsigned int m_name = 0;
    int m_size = 0;
    int m_kind;   // 1 vertex data (GL_ARRAY_BUFFER), 0 index data (GL_ELEMENT_ARRAY_BUFFER)
    bool m_mapped = false;
};

class PZVBOSet
{
public:
    PZVBOSet() = default;
    ~PZVBOSet();
    PZVBOSet(const PZVBOSet&) = delete;
    PZVBOSet& operator=(const PZVBOSet&) = delete;

    bool SetLayout(PZRenderContext* context, bool interleaved, bool normals, bool texCoords);
    bool SetData(PZRenderContext* context, int verticesPerPrimitive, int primitives, unsigned int usage,
                 const float* vertices = nullptr, const float* normals = nullptr, const float* texCoords = nullptr);
    bool Map(PZRenderContext* context, float** vertices, float** normals, float** texCoords);
    // Gaps are in floats between one record's element and the next one's.
    bool MapInterleaved(PZRenderContext* context, float** vertices, int* vertexGap, float** normals, int* normalGap,
                        float** texCoords, int* texCoordGap);
    bool Unmap(PZRenderContext* context);
    bool SetDrawCount(int n);
    bool IsValid() const { return m_vertices.IsValid(); }
    bool Draw(PZRenderContext* context);
    bool DrawInterleaved(PZRenderContext* context);
    bool Release(PZRenderContext* context);
    int GetVerticesPerPrimitive() const { return m_verticesPerPrimitive; }
    int GetNumAllocated() const { return m_allocated; }
    int GetDrawCount() const { return m_drawCount; }

private:
    int RecordFloats() const { return 3 + (m_hasNormals ? 3 : 0) + (m_hasTexCoords ? 2 : 0); }
    unsigned int Primitive() const;
    bool DrawBound(PZRenderContext* context);

    int m_verticesPerPrimitive = 0;
    int m_allocated = 0;
    int m_drawCount = 0;
    bool m_interleaved = false;
    bool m_hasNormals = false;
    bool m_hasTexCoords = false;
    PZVertexBufferObject m_vertices{1};
    PZVertexBufferObject* m_normals = nullptr;
    PZVertexBufferObject* m_texCoords = nullptr;
};

class PZPartCtxObj
{
public:
    PZPartCtxObj() = default;
    ~PZPartCtxObj();
    PZPartCtxObj(const PZPartCtxObj&) = delete;
    PZPartCtxObj& operator=(const PZPartCtxObj&) = delete;

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    // Ownership passes; false when the list cannot grow.
    bool AddVBOSet(PZVBOSet* set);
    int GetNumVBOSets() const { return int(m_sets.size()); }
    PZVBOSet* GetVBOSet(int i) const { return m_sets[size_t(i)]; }
    void RemoveVBOSets(PZRenderContext* context, int first, int last);
    void RemoveAllVBOSets(PZRenderContext* context) { RemoveVBOSets(context, 0, -1); }
    bool DrawAll(PZRenderContext* context);

private:
    int m_state = 0;
    std::vector<PZVBOSet*> m_sets;
};

class PZFrameSetCtxObj
{
public:
    explicit PZFrameSetCtxObj(int frameSetID) : m_frameSetID(frameSetID) {}
    ~PZFrameSetCtxObj();
    PZFrameSetCtxObj(const PZFrameSetCtxObj&) = delete;
    PZFrameSetCtxObj& operator=(const PZFrameSetCtxObj&) = delete;

    bool IsFrameSet(int id) const { return m_frameSetID == id; }
    int GetFrameSetID() const { return m_frameSetID; }
    bool SetNumParts(PZRenderContext* context, int n);
    int GetNumParts() const { return int(m_parts.size()); }
    PZPartCtxObj* GetPart(int i) const { return m_parts[size_t(i)]; }
    void ReleaseAll(PZRenderContext* context);
    void ReleaseAllVBOSets(PZRenderContext* context);
    void SetAllPartStates(int value);
    bool UsesBufferObjects() const { return m_usesBufferObjects; }
    void SetUsesBufferObjects(bool on) { m_usesBufferObjects = on; }
    int GetFrameStamp() const { return m_frameStamp; }
    void SetFrameStamp(int stamp) { m_frameStamp = stamp; }
    int GetChangeStamp() const { return m_changeStamp; }
    void SetChangeStamp(int stamp) { m_changeStamp = stamp; }

private:
    int m_frameSetID;
    std::vector<PZPartCtxObj*> m_parts;
    bool m_usesBufferObjects = false;
    int m_frameStamp = -1;
    int m_changeStamp = -1;
};
