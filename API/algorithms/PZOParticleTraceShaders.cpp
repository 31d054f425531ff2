#include "API/algorithms/PZOParticleTraceShaders.h"

#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOError.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// --- the source texts: defines commented out, switched on by the variant's "#define" lines ---

const char* const kCylinderVertex = R"(// #define HALO
// #define FRINGESCALARS
// #define RADIUS_MAPPING
uniform float u_fCylinderRadius;
#ifdef HALO
uniform float u_fHaloSize;
#endif
#ifdef RADIUS_MAPPING
uniform vec3 u_f3ScalarMinMax;
#endif
varying vec3 v_X;
varying vec3 v_Y;
varying vec3 v_S;
varying float v_i;
varying float v_halo;
varying float v_tz2;
varying vec2 v_arrow;
void main()
{
    vec4 V = gl_ModelViewMatrix * gl_Vertex;
    vec3 T = normalize(gl_NormalMatrix * gl_Normal);
    vec3 P = V.xyz + dot(T, V.xyz) * T;
    vec3 Y = normalize(cross(T, P));
    vec3 X = normalize(cross(T, Y));
    float sigma = gl_MultiTexCoord1.x;
    float rho = u_fCylinderRadius;
#ifdef RADIUS_MAPPING
    float range = abs(u_f3ScalarMinMax.z) > 1.0e-30 ? u_f3ScalarMinMax.z : 1.0;
    float m = clamp((gl_MultiTexCoord1.y - u_f3ScalarMinMax.x) / range, 0.0, 1.0);
    rho = (0.5 + 19.5 * m) * u_fCylinderRadius / 20.0;
#endif
    vec4 S = vec4(V.xyz + sigma * rho * Y, V.w);
    float q = rho / max(length(P), 1.0e-30);
    float grow = 1.0;
#ifdef HALO
    grow = 1.0 + u_fHaloSize;
#endif
    v_X = X;
    v_Y = Y;
    v_S = S.xyz;
    v_i = sigma * sqrt(max(1.0 - q * q, 0.0)) * grow;
    v_halo = sigma * grow;
    v_tz2 = T.z * T.z;
#ifdef FRINGESCALARS
    gl_TexCoord[0] = gl_MultiTexCoord0;
#endif
    v_arrow = vec2(0.5 * (sigma + 1.0), gl_MultiTexCoord1.z);
    gl_FrontColor = gl_Color;
    gl_ClipVertex = S;
    gl_Position = gl_ProjectionMatrix * S;
}
)";

const char* const kCylinderFragment = R"(// #define HALO
// #define FRINGESCALARS
uniform sampler2D u_s2ArrowTexture;
uniform float u_fArrowRepeat;
#ifdef FRINGESCALARS
uniform sampler2D u_s2DFringeTexture;
#endif
#ifdef HALO
uniform vec3 u_f3Smoothness;
#endif
varying vec3 v_X;
varying vec3 v_Y;
varying vec3 v_S;
varying float v_i;
varying float v_halo;
varying float v_tz2;
varying vec2 v_arrow;
void main()
{
    float i = clamp(v_i, -1.0, 1.0);
    vec3 N = normalize(sqrt(1.0 - i * i) * v_X + i * v_Y);
    float d = max(dot(N, normalize(-v_S)), 0.0);
    float specular = pow(d, 35.0);
#ifdef FRINGESCALARS
    vec4 base = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st);
#else
    vec4 base = gl_Color;
#endif
    vec3 lit = (0.3 * v_tz2 + d * d) * base.rgb + 0.7 * specular;
    float repeat = max(u_fArrowRepeat, 1.0);
    float A = texture2D(u_s2ArrowTexture, vec2(v_arrow.x, v_arrow.y * (1.0 - step(1.0, mod(v_arrow.y, repeat))))).r;
    vec3 colour = (1.0 - 0.3 * A) * lit + 0.4 * A;
#ifdef HALO
    float h = smoothstep(u_f3Smoothness.x, u_f3Smoothness.y, abs(v_halo));
    colour = h + (1.0 - h) * (1.0 - 0.3 * A) * lit + 0.4 * A;
#endif
    gl_FragColor = vec4(colour, base.a);
}
)";

const char* const kSphereVertex = R"(// #define HALO
// #define FRINGESCALARS
uniform float u_fSphereRadius;
#ifdef HALO
uniform float u_fHaloSize;
#endif
varying vec2 v_corner;
varying vec2 v_weighted;
varying vec3 v_position;
varying float v_referenceDepth;
float WindowDepth(vec4 eye)
{
    vec4 clip = gl_ProjectionMatrix * eye;
    return 0.5 * clip.z / clip.w + 0.5;
}
void main()
{
    vec4 V = gl_ModelViewMatrix * gl_Vertex;
    vec2 corner = gl_MultiTexCoord1.xy;
    float r = u_fSphereRadius;
    vec4 B = V + vec4(r * corner, 0.0, 0.0);
    v_corner = corner;
    v_weighted = corner;
    vec4 reference = V;
#ifdef HALO
    v_weighted = corner * (1.0 + u_fHaloSize);
    reference = V + vec4(0.0, 0.0, r / (1.0 + u_fHaloSize), 0.0);
#endif
    v_position = B.xyz;
    v_referenceDepth = WindowDepth(reference);
#ifdef FRINGESCALARS
    gl_TexCoord[0] = gl_MultiTexCoord0;
#endif
    gl_FrontColor = gl_Color;
    gl_ClipVertex = B;
    gl_Position = gl_ProjectionMatrix * B;
}
)";

const char* const kSphereFragment = R"(// #define HALO
// #define FRINGESCALARS
uniform vec3 u_f3Smoothness;
#ifdef FRINGESCALARS
uniform sampler2D u_s2DFringeTexture;
#endif
varying vec2 v_corner;
varying vec2 v_weighted;
varying vec3 v_position;
varying float v_referenceDepth;
void main()
{
    float c = clamp(dot(v_corner, v_corner), 0.0, 1.0);
    if (c >= 1.0)
        discard;
    float cw = clamp(dot(v_weighted, v_weighted), 0.0, 1.0);
    vec3 N = normalize(vec3(v_weighted, 1.0 - cw));
    float d = max(dot(N, normalize(-v_position)), 0.0);
    float specular = pow(d, 20.0);
#ifdef FRINGESCALARS
    vec4 base = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st);
#else
    vec4 base = gl_Color;
#endif
    vec3 colour = (0.1 + 0.8 * d) * base.rgb + 0.4 * specular;
#ifdef HALO
    float h = smoothstep(u_f3Smoothness.x, 1.0, dot(v_weighted, v_weighted));
    colour = mix(colour, vec3(1.0), h);
#endif
    gl_FragColor = vec4(colour, 1.0 - smoothstep(u_f3Smoothness.x, u_f3Smoothness.y, c));
    gl_FragDepth = gl_FragCoord.z + (1.0 - cw) * (v_referenceDepth - gl_FragCoord.z);
}
)";

const char* const kCometVertex = R"(// #define FRINGESCALARS
uniform float u_fRadius;
uniform int u_iDrawMode;
varying vec2 v_corner;
varying float v_alpha;
varying vec3 v_position;
varying float v_depth;
void main()
{
    vec4 V = gl_ModelViewMatrix * gl_Vertex;
    vec4 code = gl_MultiTexCoord1;
    float radius = u_fRadius * code.z;
    vec4 clip = gl_ProjectionMatrix * V;
    v_depth = 0.5 * clip.z / clip.w + 0.5;
    vec4 M = V;
    if (u_iDrawMode == 1)
        M.xy += code.xy * radius;
    else
    {
        vec3 side = cross(gl_NormalMatrix * gl_Normal, V.xyz);
        if (dot(side, side) > 0.0)
            M.xyz += code.x * radius * normalize(side);
    }
    v_corner = code.xy;
    v_alpha = code.w;
    v_position = M.xyz;
#ifdef FRINGESCALARS
    gl_TexCoord[0] = gl_MultiTexCoord0;
#endif
    gl_FrontColor = gl_Color;
    gl_ClipVertex = M;
    gl_Position = gl_ProjectionMatrix * M;
}
)";

const char* const kCometFragment = R"(// #define FRINGESCALARS
#ifdef FRINGESCALARS
uniform sampler2D u_s2DFringeTexture;
#endif
varying vec2 v_corner;
varying float v_alpha;
varying vec3 v_position;
varying float v_depth;
void main()
{
    float c = clamp(dot(v_corner, v_corner), 0.0, 1.0);
    if (c >= 1.0)
        discard;
    vec3 N = normalize(vec3(v_corner, 1.0 - c));
    float d = max(dot(N, normalize(-v_position)), 0.0);
#ifdef FRINGESCALARS
    vec4 base = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st);
#else
    vec4 base = gl_Color;
#endif
    gl_FragColor = vec4((0.1 + 0.8 * d) * base.rgb + 0.4 * pow(d, 20.0), v_alpha);
    gl_FragDepth = gl_FragCoord.z + (1.0 - c) * (v_depth - gl_FragCoord.z);
}
)";

struct KindInfo
{
    int baseID;
    int variants;
    const char* program;
    const char* vertex;
    const char* fragment;
    const char* vertexText;
    const char* fragmentText;
};

const KindInfo& Info(PZParticleShaderKind kind)
{
    static const KindInfo kinds[] = {
        {10010, 4, "SphereShaderProgram (mod %d)", "SphereShaderProgramVertexSource (mod %d)",
         "SphereShaderProgramFragmentSource (mod %d)", kSphereVertex, kSphereFragment},
        {10020, 8, "CylinderShaderProgram (mod %d)", "CylinderShaderProgramVertexSource (mod %d)",
         "CylinderShaderProgramFragmentSource (mod %d)", kCylinderVertex, kCylinderFragment},
        {10030, 4, "CometShaderProgram (mod %d)", "CometsShaderProgramVertexSource (mod %d)",
         "CometsShaderProgramFragmentSource (mod %d)", kCometVertex, kCometFragment},
    };
    return kinds[kind];
}
}  // namespace

const char* PZGetParticleShaderSource(PZParticleShaderKind kind, bool fragment)
{
    return fragment ? Info(kind).fragmentText : Info(kind).vertexText;
}

PZParticleShaderVariant PZMakeParticleShaderVariant(PZParticleShaderKind kind, int variant)
{
    const KindInfo& info = Info(kind);
    PZParticleShaderVariant v;
    v.kind = kind;
    v.variant = std::clamp(variant, 0, info.variants - 1);
    v.programID = info.baseID + v.variant;
    v.name = PZString::FromFormat(info.program, v.variant);
    v.vertexName = PZString::FromFormat(info.vertex, v.variant);
    v.fragmentName = PZString::FromFormat(info.fragment, v.variant);
    return v;
}

PZParticleShaderVariant PZGetParticleShaderVariant(PZParticleShaderKind kind, const PZParticleTraceAttributes& attributes,
                                                   bool hasLegend)
{
    int bits = 0;
    if (attributes.showHalo)
        bits |= 1;
    if (attributes.fringes && hasLegend)
        bits |= 2;
    if (kind == PZ_PARTICLE_SHADER_CYLINDERS && hasLegend && attributes.radiusMapping)
        bits |= 4;
    return PZMakeParticleShaderVariant(kind, bits);
}

PZShaderProgram* PZCreateParticleShaderProgram(const PZParticleShaderVariant& v)
{
    const KindInfo& info = Info(v.kind);
    auto* program = new (std::nothrow) PZShaderProgram(v.programID, v.name);
    auto* vertex = new (std::nothrow) PZShaderSource(PZShaderSource::VERTEX, v.vertexName, info.vertexText);
    auto* fragment = new (std::nothrow) PZShaderSource(PZShaderSource::FRAGMENT, v.fragmentName, info.fragmentText);
    if (!program || !vertex || !fragment)
    {
        delete program;
        if (vertex)
            vertex->Release();
        if (fragment)
            fragment->Release();
        PZ_ALLOC_ERROR();
        return nullptr;
    }
    // Halo and fringes reach both sources, radius mapping only the vertex source.
    const struct
    {
        bool on;
        const char* define;
        bool fragmentToo;
    } defines[] = {{v.HasHalo(), "HALO", true}, {v.HasFringes(), "FRINGESCALARS", true},
                   {v.HasRadiusMapping(), "RADIUS_MAPPING", false}};
    for (const auto& d : defines)
    {
        if (!d.on)
            continue;
        vertex->AddDefine(d.define);
        if (d.fragmentToo)
            fragment->AddDefine(d.define);
    }
    program->SetVertexShaderSource(vertex);
    program->SetFragmentShaderSource(fragment);
    return program;
}

void PZMakeArrowTexture(uint8_t texels[kPZArrowTextureSize * kPZArrowTextureSize])
{
    static const struct
    {
        uint8_t value;
        int firstRow, rows, lo, hi;
    } layers[] = {{255, 52, 42, 9, 55}, {208, 53, 44, 8, 56}, {160, 54, 46, 7, 57},
                  {112, 55, 48, 6, 58}, {64, 56, 50, 5, 59},  {16, 57, 52, 4, 60}};
    std::memset(texels, 0, kPZArrowTextureSize * kPZArrowTextureSize);
    bool first = true;
    for (const auto& layer : layers)
    {
        for (int k = 0; k < layer.rows; ++k)
        {
            const int row = layer.firstRow - k;
            const int half = k / 2;
            for (int column = std::max(layer.lo, 31 - half); column < layer.hi && column <= 31 + half; ++column)
            {
                uint8_t& texel = texels[row * kPZArrowTextureSize + column];
                if (first || texel == 0)
                    texel = layer.value;
            }
        }
        first = false;
    }
}

void PZParticleTraceTextureContext::ReleaseResources(PZRenderContext*)
{
    if (m_texture)
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
}

bool PZParticleTraceTextureContext::BindTexture(PZRenderContext* context)
{
    PZOGLExtensions* e = PZShaderGetExtensions(context, nullptr);
    if (!e)
        return false;
    e->glActiveTexture(GL_TEXTURE1);
    if (!m_texture)
    {
        uint8_t texels[kPZArrowTextureSize * kPZArrowTextureSize];
        PZMakeArrowTexture(texels);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, kPZArrowTextureSize, kPZArrowTextureSize, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, texels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    else
        glBindTexture(GL_TEXTURE_2D, m_texture);
    e->glActiveTexture(GL_TEXTURE0);
    return true;
}

bool PZBindParticleArrowTexture(PZDrawContext* context)
{
    if (!context)
        return false;
    auto* object = static_cast<PZParticleTraceTextureContext*>(
        context->FindContextObject(PZParticleTraceTextureContext::kID, PZParticleTraceTextureContext::kType));
    if (!object)
    {
        object = new (std::nothrow)
            PZParticleTraceTextureContext(PZParticleTraceTextureContext::kID, "Particle Trace Texture Object");
        if (!object)
            return PZ_ALLOC_ERROR();
        if (!context->AddContextObject(object))
        {
            delete object;
            return false;
        }
    }
    return object->BindTexture(context->GetRenderContext());
}

namespace
{
void UnbindUnit1(PZOGLExtensions* e)
{
    e->glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    e->glActiveTexture(GL_TEXTURE0);
}

// Ends every particle program in use on the render context but the one kept.
void EndOtherPrograms(PZShaderProgramINPArray* programs, PZRenderContext* rc, const PZShaderProgram* keep)
{
    for (PZParticleShaderKind kind : {PZ_PARTICLE_SHADER_SPHERES, PZ_PARTICLE_SHADER_CYLINDERS, PZ_PARTICLE_SHADER_COMETS})
    {
        const KindInfo& info = Info(kind);
        for (int v = 0; v < info.variants; ++v)
            if (PZShaderProgram* p = programs->FindByID(info.baseID + v); p && p != keep && p->IsInUse(rc))
                p->EndUse(rc);
    }
}

// The listed program of the variant, made and assembled when needed; null when it cannot be.
PZShaderProgram* ReadyProgram(PZShaderProgramINPArray* programs, PZRenderContext* rc, const PZParticleShaderVariant& v)
{
    PZShaderProgram* program = programs->FindByID(v.programID);
    if (!program)
    {
        program = PZCreateParticleShaderProgram(v);
        if (!program)
            return nullptr;
        if (!programs->Add(program))
        {
            delete program;
            PZ_ALLOC_ERROR();
            return nullptr;
        }
    }
    if (program->IsAssembled())
        return program;
    if (!program->GetVertexShaderSource() && !program->GetFragmentShaderSource())
        return nullptr;
    if (program->IsInUse(rc))
        program->EndUse(rc);
    return program->Assemble(rc) ? program : nullptr;
}

void SetUniforms(PZShaderProgram* p, const PZParticleShaderVariant& v, const PZParticleTraceAttributes& a,
                 const PZColorLegend* legend, float radius)
{
    const float s = a.smoothFactor;
    if (v.HasFringes())
        p->SetUniform("u_s2DFringeTexture", 0);
    switch (v.kind)
    {
    case PZ_PARTICLE_SHADER_CYLINDERS:
        p->SetUniform("u_s2ArrowTexture", 1);
        // A repeat of 0 (a file can hold it) would make the fragment program take a modulus by 0.
        p->SetUniform("u_fArrowRepeat", float(std::max(a.arrowRepeatFactor, 1)));
        p->SetUniform("u_fCylinderRadius", radius);
        if (v.HasHalo())
        {
            p->SetUniform("u_fHaloSize", a.haloSize);
            p->SetUniform("u_f3Smoothness", 1.0f - s, 1.0f + s, s);
        }
        if (v.HasRadiusMapping() && legend)
        {
            const PZFloatRange& range = legend->GetRange();
            p->SetUniform("u_f3ScalarMinMax", range.min, range.max, range.max - range.min);
        }
        break;
    case PZ_PARTICLE_SHADER_SPHERES:
        if (v.HasHalo())
            p->SetUniform("u_fHaloSize", a.haloSize);
        p->SetUniform("u_f3Smoothness", 1.0f - s, 1.0f + s, s);
        p->SetUniform("u_fSphereRadius", radius);
        break;
    case PZ_PARTICLE_SHADER_COMETS:
        p->SetUniform("u_fRadius", radius);
        break;
    }
}
}  // namespace

bool PZUseParticleShaderProgram(PZDrawContext* context, const PZParticleTraceAttributes& attributes,
                                const PZColorLegend* legend, int* programID)
{
    static const struct
    {
        int style;
        PZParticleShaderKind kind;
    } styles[] = {{1, PZ_PARTICLE_SHADER_CYLINDERS}, {2, PZ_PARTICLE_SHADER_SPHERES}, {4, PZ_PARTICLE_SHADER_COMETS}};
    PZRenderContext* rc = context ? context->GetRenderContext() : nullptr;
    PZShaderProgramINPArray* programs = context ? context->GetShaderPrograms() : nullptr;
    if (!rc || !programs || !attributes.draw3DPrimitives || !PZIsGLSLSupported(rc))
        return false;
    const auto* style = std::find_if(std::begin(styles), std::end(styles),
                                     [&](const auto& s) { return s.style == attributes.drawStyle; });
    if (style == std::end(styles))
        return false;
    const PZParticleShaderVariant v = PZGetParticleShaderVariant(style->kind, attributes, legend != nullptr);
    PZShaderProgram* program = ReadyProgram(programs, rc, v);
    if (!program)
        return false;
    if (!program->IsInUse(rc))
    {
        EndOtherPrograms(programs, rc, program);
        if (!program->BeginUse(rc))
            return false;
    }
    const float radius = attributes.relativeFeatureSize
                             ? attributes.featureSize * context->GetSceneSize() * 0.006f
                             : attributes.featureSize;
    SetUniforms(program, v, attributes, legend, radius);
    if (attributes.directionTexture)
        PZBindParticleArrowTexture(context);
    else if (PZOGLExtensions* e = PZShaderGetExtensions(rc, nullptr))
        UnbindUnit1(e);
    if (programID)
        *programID = v.programID;
    return true;
}

void PZEndParticleShaderPrograms(PZDrawContext* context)
{
    PZRenderContext* rc = context ? context->GetRenderContext() : nullptr;
    PZShaderProgramINPArray* programs = context ? context->GetShaderPrograms() : nullptr;
    if (!rc || !programs || !PZIsGLSLSupported(rc))
        return;
    EndOtherPrograms(programs, rc, nullptr);
    if (PZOGLExtensions* e = PZShaderGetExtensions(rc, nullptr))
        UnbindUnit1(e);
}

void PZDrawParticleShaderVertices(PZDrawContext* context, unsigned int mode,
                                  const std::vector<PZParticleShaderVertex>& vertices,
                                  const std::function<void(int)>& color)
{
    PZOGLExtensions* e = context ? PZShaderGetExtensions(context->GetRenderContext(), nullptr) : nullptr;
    if (!e || vertices.empty())
        return;
    auto finite = [](const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    // Quads and strip pairs are kept or left out whole, so one bad vertex cannot shear the rest.
    const size_t group = mode == GL_QUADS ? 4 : 2;
    glBegin(mode);
    for (size_t first = 0; first + group <= vertices.size(); first += group)
    {
        bool ok = true;
        for (size_t k = first; k < first + group; ++k)
            ok = ok && finite(vertices[k].position) && finite(vertices[k].normal);
        if (!ok)
            continue;
        for (size_t k = first; k < first + group; ++k)
        {
            const PZParticleShaderVertex& v = vertices[k];
            if (color && v.point >= 0)
                color(v.point);
            glNormal3f(v.normal.x, v.normal.y, v.normal.z);
            e->glMultiTexCoord4f(GL_TEXTURE1, v.code[0], v.code[1], v.code[2], v.code[3]);
            glVertex3f(v.position.x, v.position.y, v.position.z);
        }
    }
    glEnd();
}

void PZAddParticleBillboard(std::vector<PZParticleShaderVertex>& vertices, const PZVector& position,
                            const PZVector& normal, float z, float w, int point)
{
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        vertices.push_back({position, normal, {c[0], c[1], z, w}, point});
}

bool PZSetParticleShaderUniform(PZDrawContext* context, int programID, const char* name, int value)
{
    PZShaderProgramINPArray* programs = context ? context->GetShaderPrograms() : nullptr;
    PZShaderProgram* program = programs ? programs->FindByID(programID) : nullptr;
    return program && program->SetUniform(name, value);
}

void PZDrawParticleSpheres(PZDrawContext* context, int count, const std::function<PZVector(int)>& position,
                           const std::function<void(int)>& color)
{
    std::vector<PZParticleShaderVertex> vertices;
    vertices.reserve(size_t(std::max(count, 0)) * 4);
    for (int i = 0; i < count; ++i)
    {
        const PZVector p = position(i);
        if (!p.IsUndefined())
            PZAddParticleBillboard(vertices, p, PZVector(0, 0, 1), 0.0f, 1.0f, i);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PZDrawParticleShaderVertices(context, GL_QUADS, vertices, color);
    glDisable(GL_BLEND);
}
