// The shader programs that draw particle traces on the graphics card: lit screen-facing
// cylinders along a trace (with direction arrows), sphere billboards and comets. Six GLSL 1.10
// source texts (vertex and fragment for each kind) are library constants whose optional parts
// are switched on by defines; each kind has variants (halo, fringe colours, radius mapping)
// kept in the draw context's program list under fixed IDs (spheres 10010-10013, cylinders
// 10020-10027, comets 10030-10033). The arrow texture of the cylinders is a 64 x 64 8-bit
// luminance image made here.
// Choices made here: shader spheres with an emit factor above 0 and comets of a trace without
// times show every point as with emit factor 0 (comets: heads only); an arrow repeat factor
// below 1 is used as 1, so the fragment program never takes a modulus by 0.
// Cost: building a program is the driver's compile and link, once per variant and draw
// context; the arrow texture is 4 KB, made once per draw context.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"
#include "API/render/PZOContextObjects.h"

#include <cstdint>
#include <functional>
#include <vector>

class PZColorLegend;
class PZDrawContext;
class PZShaderProgram;
struct PZParticleTraceAttributes;

enum PZParticleShaderKind
{
    PZ_PARTICLE_SHADER_SPHERES,
    PZ_PARTICLE_SHADER_CYLINDERS,
    PZ_PARTICLE_SHADER_COMETS,
};

// The program of one kind and variant: its ID, names and the defines its variant adds.
struct PZParticleShaderVariant
{
    PZParticleShaderKind kind = PZ_PARTICLE_SHADER_CYLINDERS;
    int variant = 0;   // bit 1 halo, bit 2 fringe scalars, bit 4 radius mapping (cylinders)
    int programID = 0;
    PZString name, vertexName, fragmentName;

    bool HasHalo() const { return (variant & 1) != 0; }
    bool HasFringes() const { return (variant & 2) != 0; }
    bool HasRadiusMapping() const { return (variant & 4) != 0; }
};

// The variant the attributes ask for; hasLegend says whether a colour legend is given.
PZParticleShaderVariant PZGetParticleShaderVariant(PZParticleShaderKind kind, const PZParticleTraceAttributes& attributes,
                                                   bool hasLegend);
// The variant of a kind by its number (0..3 spheres and comets, 0..7 cylinders).
PZParticleShaderVariant PZMakeParticleShaderVariant(PZParticleShaderKind kind, int variant);
// A new program of the variant with its sources and defines; not assembled. Null when out of
// memory (reported).
PZShaderProgram* PZCreateParticleShaderProgram(const PZParticleShaderVariant& variant);

// The built-in source texts.
const char* PZGetParticleShaderSource(PZParticleShaderKind kind, bool fragment);

// The arrow texture: 64 x 64 luminance bytes, row by row from row 0.
constexpr int kPZArrowTextureSize = 64;
void PZMakeArrowTexture(uint8_t texels[kPZArrowTextureSize * kPZArrowTextureSize]);

// The arrow texture of a draw context, held among its context objects.
class PZParticleTraceTextureContext : public PZContextObject
{
public:
    static constexpr int kID = 1234;
    static constexpr int kType = 102;
    PZParticleTraceTextureContext(int id, const PZString& name) : PZContextObject(id, name) {}
    // Deletes the texture when it exists.
    void ReleaseResources(PZRenderContext* context) override;
    int GetType() const override { return kType; }
    // Binds the arrow texture (made on first use) on texture unit 1 and makes unit 0 active
    // again. False without multitexturing on the context.
    bool BindTexture(PZRenderContext* context);
    unsigned int GetTextureName() const { return m_texture; }

private:
    unsigned int m_texture = 0;
};
// Binds the draw context's arrow texture on unit 1, adding its context object (ID 1234,
// "Particle Trace Texture Object") on first use.
bool PZBindParticleArrowTexture(PZDrawContext* context);

// Selects the program for the style (1 cylinders, 2 spheres, 4 comets, each with 3D
// primitives), builds it into the draw context's list when needed, takes it into use (ending
// any other particle program) and sets its uniforms and the arrow texture. False for another
// style, without shader support, or when the program cannot be assembled (the caller then
// draws without shaders); the program stays listed and is assembled again next time.
bool PZUseParticleShaderProgram(PZDrawContext* context, const PZParticleTraceAttributes& attributes,
                                const PZColorLegend* legend, int* programID);

// One vertex handed to a particle program: its position, its normal (the trace's tangent or the
// comet's direction), its code on texture unit 1 and the trace point whose colour or fringe
// coordinate it carries (-1: none).
struct PZParticleShaderVertex
{
    PZVector position;
    PZVector normal{0, 0, 1};
    float code[4] = {0, 0, 0, 1};
    int point = -1;
};

// The vertices as one primitive (GL_QUADS or GL_QUAD_STRIP) for the particle program in use;
// color(point) (may be empty) sets the colour or fringe coordinate before each vertex that names
// a point. Vertices that are not finite are left out (a strip loses its pair). Nothing without
// multitexturing.
void PZDrawParticleShaderVertices(PZDrawContext* context, unsigned int mode,
                                  const std::vector<PZParticleShaderVertex>& vertices,
                                  const std::function<void(int)>& color);
// The four corners of one billboard quad at the position (codes (x, y, z, w) with x, y = -1 or 1
// and z, w given), appended to the list.
void PZAddParticleBillboard(std::vector<PZParticleShaderVertex>& vertices, const PZVector& position,
                            const PZVector& normal, float z, float w, int point);
// Sets an int uniform of the listed program with that ID (the comets' draw mode: 1 heads, 2
// tails); false when the program is not listed or the uniform cannot be set.
bool PZSetParticleShaderUniform(PZDrawContext* context, int programID, const char* name, int value);

// Sphere billboards for the sphere program in use: one quad per position, its four vertices at
// the position with the corner codes on texture unit 1; color(i) (may be empty) sets the
// colour or fringe coordinate of position i first. Blending is on while they are drawn.
void PZDrawParticleSpheres(PZDrawContext* context, int count, const std::function<PZVector(int)>& position,
                           const std::function<void(int)>& color);

// Ends the use of every particle program in use on the draw context's render context and
// unbinds texture unit 1; nothing without shader support.
void PZEndParticleShaderPrograms(PZDrawContext* context);
