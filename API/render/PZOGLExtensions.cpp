#include "API/render/PZOGLExtensions.h"

#include "API/core/PZOString.h"

#include <initializer_list>

namespace {

const char* CurrentGLString(unsigned int name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

PZString Trimmed(const char* text)
{
    PZString s(text);
    s.Trim(true);
    return s;
}

struct NamedFlag
{
    const char* name;
    bool PZOGLExtensions::*flag;
};

// Sets the flag of every name that is a word of the text, compared whole and ignoring case
// (blank, tab and comma separate words).
template <size_t N>
void SetFlagsOfWords(PZOGLExtensions& extensions, const char* text, const NamedFlag (&names)[N])
{
    PZString words = Trimmed(text);
    for (PZString word = words.GetFirstWord(); !word.IsEmpty(); word = words.GetNextWord())
        for (const NamedFlag& n : names)
            if (word.CompareNoCase(n.name) == 0)
                extensions.*n.flag = true;
}

}  // namespace

const PZOGLDetectionSource& PZOGLDefaultDetectionSource()
{
    static const PZOGLDetectionSource source{&CurrentGLString, &PZGLGetProcAddress};
    return source;
}

bool PZParseGLVersion(const PZString& text, int& major, int& minor)
{
    PZString version = text;
    version.Trim(true);
    const int point = version.Find('.', 0, true, true);
    if (point <= 0 || point >= version.GetLength() - 1)
        return false;
    const char* s = ~version;
    auto digit = [](char c, int fallback) { return c >= '0' && c <= '9' ? c - '0' : fallback; };
    major = digit(s[point - 1], 1);
    minor = digit(s[point + 1], 0);
    return true;
}

#define PZ_GL_LOAD(name, type, forwarded) ok = PZOGLGetProcAddress(name, #name, resolve) && ok;
#define PZ_GL_CLEAR(name, type, forwarded) name = nullptr;
#define PZ_GL_DEFINE_LOADER(method, LIST)                                                            \
    bool PZOGLEntryPoints::method(bool load, Resolver resolve)                                       \
    {                                                                                                \
        if (!load)                                                                                   \
        {                                                                                            \
            LIST(PZ_GL_CLEAR)                                                                        \
            return true;                                                                             \
        }                                                                                            \
        bool ok = true;                                                                              \
        LIST(PZ_GL_LOAD)                                                                             \
        return ok;                                                                                   \
    }
PZ_GL_DEFINE_LOADER(LoadVersion12, PZ_GL_GROUP_12)
PZ_GL_DEFINE_LOADER(LoadVersion13, PZ_GL_GROUP_13)
PZ_GL_DEFINE_LOADER(LoadVersion14, PZ_GL_GROUP_14)
PZ_GL_DEFINE_LOADER(LoadVersion15, PZ_GL_GROUP_15)
PZ_GL_DEFINE_LOADER(LoadVersion20, PZ_GL_GROUP_20)
PZ_GL_DEFINE_LOADER(LoadDrawRangeElements, PZ_GL_GROUP_DRAW_RANGE_ELEMENTS)
PZ_GL_DEFINE_LOADER(LoadOcclusionQuery, PZ_GL_GROUP_OCCLUSION_QUERY)
PZ_GL_DEFINE_LOADER(LoadVertexBufferObject, PZ_GL_GROUP_VERTEX_BUFFER_OBJECT)
PZ_GL_DEFINE_LOADER(LoadFramebufferObject, PZ_GL_GROUP_FRAMEBUFFER_OBJECT)
PZ_GL_DEFINE_LOADER(LoadPBuffer, PZ_GL_GROUP_PBUFFER)
PZ_GL_DEFINE_LOADER(LoadPixelFormat, PZ_GL_GROUP_PIXEL_FORMAT)
#undef PZ_GL_DEFINE_LOADER
#undef PZ_GL_CLEAR
#undef PZ_GL_LOAD

namespace {

using Loader = bool (PZOGLEntryPoints::*)(bool, PZOGLEntryPoints::Resolver);
struct Group
{
    bool PZOGLExtensions::*flag;
    Loader load;
};

}  // namespace

PZOGLExtensions::PZOGLExtensions() : m_entryPoints(new PZOGLEntryPoints)
{
    Reset();
}

PZOGLExtensions::~PZOGLExtensions()
{
    delete m_entryPoints;
}

void PZOGLExtensions::ClearFlags()
{
    for (bool* flag : {&m_version12, &m_version13, &m_version14, &m_version15, &m_version20,
                       &m_drawRangeElements, &m_occlusionQuery, &m_vertexBufferObject, &m_textureCubeMap,
                       &m_textureFloat, &m_pBuffer, &m_pixelFormat, &m_framebufferObject})
        *flag = false;
}

void PZOGLExtensions::Reset()
{
    ClearFlags();
    m_detected = false;
    *m_entryPoints = PZOGLEntryPoints();
}

// Loads the group of every flag that is set; a group with a missing entry point loses its flag
// and its pointers.
template <size_t N>
static void LoadGroups(PZOGLExtensions& extensions, PZOGLEntryPoints& entryPoints, const Group (&groups)[N],
                       PZOGLEntryPoints::Resolver resolve)
{
    for (const Group& g : groups)
    {
        if (!(extensions.*g.flag))
            continue;
        if (!(entryPoints.*g.load)(true, resolve))
        {
            extensions.*g.flag = false;
            (entryPoints.*g.load)(false, resolve);
        }
    }
}

void PZOGLExtensions::DetectVersion(const PZOGLDetectionSource& source)
{
    int major = 0, minor = 0;
    if (!PZParseGLVersion(PZString(source.getString(GL_VERSION)), major, minor))
        return;
    m_version12 = major >= 2 || (major == 1 && minor >= 2);
    m_version13 = major >= 2 || (major == 1 && minor >= 3);
    m_version14 = major >= 2 || (major == 1 && minor >= 4);
    m_version15 = major >= 2 || (major == 1 && minor >= 5);
    m_version20 = major >= 2;
    static const Group kGroups[] = {
        {&PZOGLExtensions::m_version12, &PZOGLEntryPoints::LoadVersion12},
        {&PZOGLExtensions::m_version13, &PZOGLEntryPoints::LoadVersion13},
        {&PZOGLExtensions::m_version14, &PZOGLEntryPoints::LoadVersion14},
        {&PZOGLExtensions::m_version15, &PZOGLEntryPoints::LoadVersion15},
        {&PZOGLExtensions::m_version20, &PZOGLEntryPoints::LoadVersion20},
    };
    LoadGroups(*this, *m_entryPoints, kGroups, source.getProcAddress);
}

void PZOGLExtensions::DetectGLExtensions(const PZOGLDetectionSource& source)
{
    static const NamedFlag kNames[] = {
        {"GL_EXT_draw_range_elements", &PZOGLExtensions::m_drawRangeElements},
        {"GL_ARB_occlusion_query", &PZOGLExtensions::m_occlusionQuery},
        {"GL_ARB_vertex_buffer_object", &PZOGLExtensions::m_vertexBufferObject},
        {"GL_ARB_texture_cube_map", &PZOGLExtensions::m_textureCubeMap},
        {"GL_EXT_texture_cube_map", &PZOGLExtensions::m_textureCubeMap},
        {"GL_ARB_texture_float", &PZOGLExtensions::m_textureFloat},
        {"GL_EXT_framebuffer_object", &PZOGLExtensions::m_framebufferObject},
    };
    SetFlagsOfWords(*this, source.getString(GL_EXTENSIONS), kNames);
    static const Group kGroups[] = {
        {&PZOGLExtensions::m_drawRangeElements, &PZOGLEntryPoints::LoadDrawRangeElements},
        {&PZOGLExtensions::m_occlusionQuery, &PZOGLEntryPoints::LoadOcclusionQuery},
        {&PZOGLExtensions::m_vertexBufferObject, &PZOGLEntryPoints::LoadVertexBufferObject},
        {&PZOGLExtensions::m_framebufferObject, &PZOGLEntryPoints::LoadFramebufferObject},
    };
    LoadGroups(*this, *m_entryPoints, kGroups, source.getProcAddress);
}

bool PZOGLExtensions::DetectPlatformExtensions(const PZOGLDetectionSource& source)
{
    decltype(&PZGLGetExtensionsStringARB) getExtensions = nullptr;
    if (!PZOGLGetProcAddress(getExtensions, "wglGetExtensionsStringARB", source.getProcAddress))
        return false;
    static const NamedFlag kNames[] = {
        {"WGL_ARB_pbuffer", &PZOGLExtensions::m_pBuffer},
        {"WGL_ARB_pixel_format", &PZOGLExtensions::m_pixelFormat},
    };
    SetFlagsOfWords(*this, getExtensions(PZGLGetCurrentDevice()), kNames);
    static const Group kGroups[] = {
        {&PZOGLExtensions::m_pBuffer, &PZOGLEntryPoints::LoadPBuffer},
        {&PZOGLExtensions::m_pixelFormat, &PZOGLEntryPoints::LoadPixelFormat},
    };
    LoadGroups(*this, *m_entryPoints, kGroups, source.getProcAddress);
    return true;
}

void PZOGLExtensions::Detect(const PZOGLDetectionSource& source)
{
    Reset();
    DetectVersion(source);
    DetectGLExtensions(source);
    // Without the platform's extension string the detection stays incomplete, so the render
    // context runs it again when it next checks.
    if (!DetectPlatformExtensions(source))
        return;
    m_detected = true;
}
