#include "API/data/PZOElementExpansion.h"

#include "API/core/PZOError.h"
#include "API/core/PZOStringArray.h"

#include <climits>
#include <cmath>
#include <new>

namespace
{
// Parameter names per type code; the count ends at the first null.
struct ShapeInfo
{
    const char* names[PZBeamCrossSection::kMaxParameters];
    int orientationSlot;   // the parameter kept as an integer code, -1 when none
};

const ShapeInfo kShapes[PZ_NUM_BEAM_SECTION_TYPES] = {
    {{"Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"}, -1},
    {{"OuterDiameter", "Thickness"}, -1},
    {{"Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"}, -1},
    {{"OuterDiameter"}, -1},
    {{"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}, 4},
    {{"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}, 4},
    {{"Height", "WidthTop", "WidthBottom"}, -1},
    {{"Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos",
      "ThicknessBottom"},
     -1},
    {{"OuterDiameter1", "OuterDiameter2"}, -1},
};

int CountNames(const ShapeInfo& info)
{
    int n = 0;
    while (n < PZBeamCrossSection::kMaxParameters && info.names[n])
        ++n;
    return n;
}
}  // namespace

// ================================================================ beam cross-section

PZBeamCrossSection::PZBeamCrossSection(int typeCode)
    : PZElementExpansion(0, typeCode), m_numParameters(CountNames(kShapes[typeCode])),
      m_orientationSlot(kShapes[typeCode].orientationSlot)
{
}

int PZBeamCrossSection::GetNumParametersOf(int typeCode)
{
    return typeCode >= 0 && typeCode < PZ_NUM_BEAM_SECTION_TYPES ? CountNames(kShapes[typeCode]) : -1;
}

PZBeamCrossSection* PZBeamCrossSection::Create(int typeCode, const PZFloatArray& values)
{
    const int count = GetNumParametersOf(typeCode);
    if (count < 0 || values.GetCount() < 2 + count)
        return nullptr;
    PZBeamCrossSection* section = nullptr;
    switch (typeCode)
    {
    case PZ_BEAM_SECTION_IORH: section = new (std::nothrow) PZBeamCrossSectionIORH(); break;
    case PZ_BEAM_SECTION_PIPE: section = new (std::nothrow) PZBeamCrossSectionPipe(); break;
    case PZ_BEAM_SECTION_BOX: section = new (std::nothrow) PZBeamCrossSectionBox(); break;
    case PZ_BEAM_SECTION_CYLINDER: section = new (std::nothrow) PZBeamCrossSectionCylinder(); break;
    case PZ_BEAM_SECTION_L: section = new (std::nothrow) PZBeamCrossSectionL(); break;
    case PZ_BEAM_SECTION_CHANNEL: section = new (std::nothrow) PZBeamCrossSectionChannel(); break;
    case PZ_BEAM_SECTION_BAR: section = new (std::nothrow) PZBeamCrossSectionBar(); break;
    case PZ_BEAM_SECTION_UNSYMMETRIC_I: section = new (std::nothrow) PZBeamCrossSectionUnsymmetricI(); break;
    default: section = new (std::nothrow) PZBeamCrossSectionCone(); break;
    }
    if (section)
        section->SetParameters(values);
    return section;
}

float PZBeamCrossSection::GetParameter(int i) const
{
    if (i < 0 || i >= m_numParameters)
        return 0.0f;
    return i == m_orientationSlot ? float(m_orientation) : m_values[i];
}

void PZBeamCrossSection::SetParameter(int i, float value)
{
    if (i < 0 || i >= m_numParameters)
        return;
    if (i != m_orientationSlot)
        m_values[i] = value;
    else if (std::isfinite(value) && std::fabs(value) < 2.0e9f)
        m_orientation = int(value);   // truncated towards zero
    else
        m_orientation = 0;
}

PZFloatArray PZBeamCrossSection::GetParameters() const
{
    PZFloatArray out;
    for (int i = 0; i < m_numParameters; ++i)
        out.AddGrow(GetParameter(i));
    return out;
}

void PZBeamCrossSection::GetParameterInfo(PZStringArray& names, PZFloatArray& values) const
{
    names.AddGrow(PZString("OffsetY"));
    values.AddGrow(m_offsetY);
    names.AddGrow(PZString("OffsetZ"));
    values.AddGrow(m_offsetZ);
    const ShapeInfo& info = kShapes[GetTypeCode()];
    for (int i = 0; i < m_numParameters; ++i)
    {
        names.AddGrow(PZString(info.names[i]));
        values.AddGrow(GetParameter(i));
    }
}

void PZBeamCrossSection::SetParameters(const PZFloatArray& values)
{
    const int count = values.GetCount();
    if (count > 0)
        m_offsetY = values[0];
    if (count > 1)
        m_offsetZ = values[1];
    for (int i = 0; i < m_numParameters && 2 + i < count; ++i)
        SetParameter(i, values[2 + i]);
}

void PZBeamCrossSection::Scale(float factor)
{
    m_offsetY *= factor;
    m_offsetZ *= factor;
    for (int i = 0; i < m_numParameters; ++i)
        if (i != m_orientationSlot)
            m_values[i] *= factor;
}

int PZBeamCrossSection::GetRectangles(PZSectionRect out[4]) const
{
    const float h = 0.5f * P(0);
    switch (GetTypeCode())
    {
    case PZ_BEAM_SECTION_IORH:
    {
        const float wt = P(1), tt = P(2), tw = P(3), wb = P(4), tb = P(5);
        out[0] = {-wb / 2, wb / 2, -h, -h + tb};
        out[1] = {-wt / 2, wt / 2, h - tt, h};
        out[2] = {-tw / 2, tw / 2, -h, h};
        return 3;
    }
    case PZ_BEAM_SECTION_BOX:
    {
        const float w = 0.5f * P(1), tt = P(2), tw = P(3), tb = P(4);
        out[0] = {w - tw, w, -h, h};
        out[1] = {-w, -w + tw, -h, h};
        out[2] = {-(w - tw), w - tw, h - tt, h};
        out[3] = {-(w - tw), w - tw, -h, -h + tb};
        return 4;
    }
    case PZ_BEAM_SECTION_L:
    {
        const float w = 0.5f * P(1), tw = P(2), tf = P(3);
        if (m_orientation == 1)
        {
            out[0] = {w - tw, w, -h, h};
            out[1] = {-w, w - tw, -h, -h + tf};
        }
        else
        {
            out[0] = {-w, -w + tw, -h, h};
            out[1] = {-w + tw, w, -h, -h + tf};
        }
        return 2;
    }
    case PZ_BEAM_SECTION_CHANNEL:
    {
        const float w = 0.5f * P(1), tw = P(2), tf = P(3);
        if (m_orientation == 1)
        {
            out[0] = {w - tw, w, -h, h};
            out[1] = {-w, w - tw, h - tf, h};
            out[2] = {-w, w - tw, -h, -h + tf};
        }
        else
        {
            out[0] = {-w, -w + tw, -h, h};
            out[1] = {-w + tw, w, h - tf, h};
            out[2] = {-w + tw, w, -h, -h + tf};
        }
        return 3;
    }
    case PZ_BEAM_SECTION_UNSYMMETRIC_I:
    {
        const float tw = P(1), wt = P(2), pt = P(3), tt = P(4), wb = P(5), pb = P(6), tb = P(7);
        out[0] = {pb - wb, pb, -h, -h + tb};
        out[1] = {pt - wt, pt, h - tt, h};
        out[2] = {-tw / 2, tw / 2, -h, h};
        return 3;
    }
    default:
        return 0;
    }
}

// ================================================================ manager

PZElementExpansionManager::PZElementExpansionManager(int numEccentricitiesPerItem)
    : m_numEccentricities(numEccentricitiesPerItem < 0 ? 0 : numEccentricitiesPerItem)
{
}

PZElementExpansionManager::~PZElementExpansionManager()
{
    delete m_eccentricities;
    m_eccentricities = nullptr;
    m_expansions.SetSize(0);
}

bool PZElementExpansionManager::SetNumItems(int count, bool initialise)
{
    static const char* kFunction = "PZElementExpansionManager::SetNumItems()";
    // A count from a file may be negative or too large for the eccentricities: refused, reported.
    const long long eccentricities = (long long)(count < 0 ? 0 : count) * m_numEccentricities;
    if (count < 0 || eccentricities > INT_MAX)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    if (count == 0)
    {
        m_indices.Free();
        m_directions.Free();
    }
    else
    {
        if (!m_indices.Alloc(count, -1, true))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        if (!m_directions.Alloc(count, -1, true))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        for (int i = 0; i < count; ++i)
            m_directions[i] = PZ_VECTOR_ZERO;
    }
    if (m_numEccentricities > 0)
    {
        delete m_eccentricities;
        m_eccentricities = new (std::nothrow) PZVectorArray();
        if (!m_eccentricities)
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        if (eccentricities > 0 && !m_eccentricities->Alloc(int(eccentricities), -1, true))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        for (int i = 0; i < m_eccentricities->GetCount(); ++i)
            (*m_eccentricities)[i] = PZ_VECTOR_ZERO;
    }
    if (initialise)
        for (int i = 0; i < count; ++i)
            m_indices[i] = -1;
    return true;
}

int PZElementExpansionManager::AddExpansion(PZElementExpansion* expansion)
{
    return m_expansions.Add(expansion);
}

int PZElementExpansionManager::GetNumExpansions(bool includeNull) const
{
    if (includeNull)
        return m_expansions.GetCount();
    int n = 0;
    for (int i = 0; i < m_expansions.GetCount(); ++i)
        n += m_expansions[i] != nullptr;
    return n;
}

PZElementExpansion* PZElementExpansionManager::GetExpansion(int item) const
{
    if (m_useFirst)
        return m_expansions.GetCount() > 0 ? m_expansions[0] : nullptr;
    const int index = m_indices[item];
    return index >= 0 && index < m_expansions.GetCount() ? m_expansions[index] : nullptr;
}

void PZElementExpansionManager::SetEccentricity(int item, int k, const PZVector& eccentricity)
{
    if (m_eccentricities && k >= 0 && k < m_numEccentricities)
        (*m_eccentricities)[item * m_numEccentricities + k] = eccentricity;
}

const PZVector* PZElementExpansionManager::GetEccentricity(int item, int k) const
{
    static const PZVector kZero = PZ_VECTOR_ZERO;
    if (!m_eccentricities || k < 0 || k >= m_numEccentricities)
        return &kZero;
    return &(*m_eccentricities)[item * m_numEccentricities + k];
}
