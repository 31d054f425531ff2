// Element expansions: the solids drawn in place of line elements. PZBeamCrossSection is the
// cross-section of a beam (nine shapes: I, pipe, box, cylinder, L, channel, bar, unsymmetric I,
// cone) with an offset of its reference point; the drawing layer extrudes it along a beam
// (drawing/PZOElementExpansionDraw.h). PZElementExpansionManager is what an element array owns:
// the list of shapes, and per element the index of its shape, its direction (local z axis) and n
// eccentricities.
//
// Section values come from files (PZF, PZFx): Create refuses an array too short for the shape,
// SetParameters never reads past the array, GetExpansion answers null for an index outside the
// list, and SetNumItems reports a count it cannot allocate.
// Cost at scale: the manager keeps 4 bytes (index) + 12 (direction) + 12 n (eccentricities) per
// element; a shape is a few floats.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOVector.h"

class PZStringArray;

class PZElementExpansion
{
public:
    PZElementExpansion(int kind, int typeCode) : m_kind(kind), m_typeCode(typeCode) {}
    virtual ~PZElementExpansion() = default;

    // The shape's own parameters in table order (integer codes as floats), offsets excluded.
    virtual PZFloatArray GetParameters() const = 0;
    // Appends names and values (offsets first for beam sections); nothing is cleared.
    virtual void GetParameterInfo(PZStringArray& names, PZFloatArray& values) const = 0;
    virtual void SetParameters(const PZFloatArray& values) = 0;
    virtual void Scale(float factor) = 0;

    int GetExpansionKind() const { return m_kind; }
    int GetTypeCode() const { return m_typeCode; }

private:
    int m_kind;
    int m_typeCode;
};

// Cross-section type codes.
enum PZBeamCrossSectionType
{
    PZ_BEAM_SECTION_IORH = 0,
    PZ_BEAM_SECTION_PIPE = 1,
    PZ_BEAM_SECTION_BOX = 2,
    PZ_BEAM_SECTION_CYLINDER = 3,
    PZ_BEAM_SECTION_L = 4,
    PZ_BEAM_SECTION_CHANNEL = 5,
    PZ_BEAM_SECTION_BAR = 6,
    PZ_BEAM_SECTION_UNSYMMETRIC_I = 7,
    PZ_BEAM_SECTION_CONE = 8,
    PZ_NUM_BEAM_SECTION_TYPES = 9
};

// One axis-parallel rectangle [y0, y1] x [z0, z1] of a section.
struct PZSectionRect
{
    float y0, y1, z0, z1;
};

class PZBeamCrossSection : public PZElementExpansion
{
public:
    static constexpr int kMaxParameters = 8;

    // The shape of the code with its parameters from values (offsets first); null for a code
    // outside 0..8, for an array shorter than 2 + the shape's parameter count, or without memory.
    static PZBeamCrossSection* Create(int typeCode, const PZFloatArray& values);
    // The parameter count of a shape (-1 for an unknown code).
    static int GetNumParametersOf(int typeCode);

    PZFloatArray GetParameters() const override;
    void GetParameterInfo(PZStringArray& names, PZFloatArray& values) const override;
    // Offsets from values 0 and 1, parameters from 2 on; reads only what the array holds.
    void SetParameters(const PZFloatArray& values) override;
    void Scale(float factor) override;

    // Radius of circular sections for picking and level of detail; -1 for the others.
    virtual float GetRadius() const { return -1.0f; }

    void SetOffsets(float offsetY, float offsetZ)
    {
        m_offsetY = offsetY;
        m_offsetZ = offsetZ;
    }
    float GetOffsetY() const { return m_offsetY; }
    float GetOffsetZ() const { return m_offsetZ; }

    int GetNumParameters() const { return m_numParameters; }
    // Parameter i in table order (the orientation code as a float); 0 outside.
    float GetParameter(int i) const;
    void SetParameter(int i, float value);
    // The L's and channel's orientation code (0 for the other shapes).
    int GetOrientation() const { return m_orientation; }

    // The section's rectangles in drawing order (the bar's trapezoid is not one; it answers 0).
    int GetRectangles(PZSectionRect out[4]) const;

protected:
    PZBeamCrossSection(int typeCode);
    float P(int i) const { return m_values[i]; }

private:
    float m_offsetY = 0.0f;
    float m_offsetZ = 0.0f;
    int m_numParameters;
    int m_orientationSlot;   // the parameter held as an integer code, -1 when none
    int m_orientation = 0;
    float m_values[kMaxParameters] = {};
};

// The concrete shapes; parameters in the order of the type table (see GetParameterInfo).
#define PZ_BEAM_SECTION_CLASS(NAME, CODE)                                                                   \
    class NAME : public PZBeamCrossSection                                                                  \
    {                                                                                                       \
    public:                                                                                                 \
        NAME() : PZBeamCrossSection(CODE) {}                                                               \
    };
PZ_BEAM_SECTION_CLASS(PZBeamCrossSectionIORH, PZ_BEAM_SECTION_IORH)
PZ_BEAM_SECTION_CLASS(PZBeamCrossSectionBox, PZ_BEAM_SECTION_BOX)
PZ_BEAM_SECTION_CLASS(PZBeamCrossSectionL, PZ_BEAM_SECTION_L)
PZ_BEAM_SECTION_CLASS(PZBeamCrossSectionChannel, PZ_BEAM_SECTION_CHANNEL)
PZ_BEAM_SECTION_CLASS(PZBeamCrossSectionBar, PZ_BEAM_SECTION_BAR)
PZ_BEAM_SECTION_CLASS(PZBeamCrossSectionUnsymmetricI, PZ_BEAM_SECTION_UNSYMMETRIC_I)
#undef PZ_BEAM_SECTION_CLASS

class PZBeamCrossSectionPipe : public PZBeamCrossSection
{
public:
    PZBeamCrossSectionPipe() : PZBeamCrossSection(PZ_BEAM_SECTION_PIPE) {}
    float GetRadius() const override { return 0.5f * P(0); }
};

class PZBeamCrossSectionCylinder : public PZBeamCrossSection
{
public:
    PZBeamCrossSectionCylinder() : PZBeamCrossSection(PZ_BEAM_SECTION_CYLINDER) {}
    float GetRadius() const override { return 0.5f * P(0); }
};

class PZBeamCrossSectionCone : public PZBeamCrossSection
{
public:
    PZBeamCrossSectionCone() : PZBeamCrossSection(PZ_BEAM_SECTION_CONE) {}
    // Half the larger diameter: the radius that encloses the whole taper.
    float GetRadius() const override { return 0.5f * (P(0) > P(1) ? P(0) : P(1)); }
};

class PZElementExpansionManager
{
public:
    explicit PZElementExpansionManager(int numEccentricitiesPerItem = 0);
    ~PZElementExpansionManager();
    PZElementExpansionManager(const PZElementExpansionManager&) = delete;
    PZElementExpansionManager& operator=(const PZElementExpansionManager&) = delete;

    // Sizes the per-item arrays (directions and eccentricities zero; indices -1 with initialise).
    bool SetNumItems(int count, bool initialise);
    int GetNumItems() const { return m_indices.GetCount(); }
    // Takes ownership; the list index, or -1 (expansion not taken) when the list cannot grow.
    int AddExpansion(PZElementExpansion* expansion);
    int GetNumExpansions(bool includeNull) const;
    PZElementExpansion* GetExpansionAt(int index) const { return m_expansions[index]; }
    void SetExpansionIndex(int item, int index) { m_indices[item] = index; }
    // Null for an item without expansion or whose index is outside the list.
    PZElementExpansion* GetExpansion(int item) const;
    void SetDirection(int item, const PZVector& direction) { m_directions[item] = direction; }
    const PZVector* GetDirection(int item) const { return &m_directions[item]; }
    void SetEccentricity(int item, int k, const PZVector& eccentricity);
    const PZVector* GetEccentricity(int item, int k) const;

    PZIntArray& GetExpansionIndices() { return m_indices; }
    PZVectorArray& GetDirections() { return m_directions; }
    PZVectorArray* GetEccentricities() { return m_eccentricities; }
    int GetNumEccentricitiesPerItem() const { return m_numEccentricities; }

    void SetUseFirstForAll(bool on) { m_useFirst = on; }
    bool GetUseFirstForAll() const { return m_useFirst; }
    void SetLevelOfDetail(bool on) { m_levelOfDetail = on; }
    bool GetLevelOfDetail() const { return m_levelOfDetail; }
    void SetDrawMeshLines(bool on) { m_meshLines = on; }
    bool GetDrawMeshLines() const { return m_meshLines; }

private:
    PZAEX<PZElementExpansion*, PZANRC<PZElementExpansion*>> m_expansions;
    PZIntArray m_indices;
    PZVectorArray m_directions;
    PZVectorArray* m_eccentricities = nullptr;
    int m_numEccentricities;
    bool m_useFirst = false;
    bool m_levelOfDetail = false;
    bool m_meshLines = false;
};
