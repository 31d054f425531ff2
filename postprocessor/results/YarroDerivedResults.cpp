#include "postprocessor/results/YarroDerivedResults.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/access/PZYarroTensor.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOParallel.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZOElementTypes.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <vector>

namespace
{
constexpr float kUndefined = 3.4028235e38f;
constexpr float kUndefinedLimit = 2.99e38f;

// Component numbers of the attributes singled out here.
enum : int
{
    kSIGXX = 6, kSIGYY = 7, kTAUXY = 9, kTAUXZ = 10, kTAUYZ = 11,
    kNXX = 16, kNXY = 17, kNXZ = 18, kMXX = 19, kMXY = 20, kMXZ = 21,
    kSIGMX = 22, kSIGMY = 23, kSIGBX = 24, kSIGBY = 25, kTAUMXY = 26, kTAUBXY = 27, kTAUBXZ = 28, kTAUBYZ = 29,
    kMVONMISES = 30,
    kRNXX = 31, kRNXY = 32, kRNXZ = 33, kRNYY = 34, kRNYZ = 35, kRMXY = 36, kRMXX = 37, kRMYY = 38,
    kBSIGXX = 67, kBSIGBZX2 = 74,
    kPM1 = 89, kPM2 = 90,
};

// The G-STRESS component a D-STRESS or PM-STRESS component is combined from; -1 for none.
int StressOfDecomposed(int component)
{
    switch (component)
    {
    case kSIGMX:
    case kSIGBX: return kSIGXX;
    case kSIGMY:
    case kSIGBY: return kSIGYY;
    case kTAUMXY:
    case kTAUBXY: return kTAUXY;
    default: return -1;
    }
}

bool IsMembranePart(int component) { return component == kSIGMX || component == kSIGMY || component == kTAUMXY; }

float Combine(int component, float lower, float upper)
{
    if (lower > kUndefinedLimit || upper > kUndefinedLimit)
        return kUndefined;
    return IsMembranePart(component) ? (upper + lower) / 2.0f : (upper - lower) / 2.0f;
}

// The decomposed component of real (parts 1) values, or of one part of complex values.
float CombinePart(int component, const float* lower, const float* upper, int parts, int part)
{
    const int k = StressOfDecomposed(component) - kSIGXX;
    return Combine(component, lower[k * parts + part], upper[k * parts + part]);
}

// The settings with every kind 0 at the phase: the real state at one angle of a scan.
PZYarroEvaluationSettings AtPhase(const PZYarroEvaluationSettings& settings, float phase)
{
    PZYarroEvaluationSettings at = settings;
    at.linearKind = at.nonLinearKind = at.vectorKind = 0;
    at.phase = phase;
    return at;
}

// R-STRESS of a plain shell as its D-STRESS component, of a membrane as its G-STRESS one.
int ShellStressOfResultant(int component, bool membrane)
{
    if (membrane)
    {
        switch (component)
        {
        case kRNXX: return kSIGXX;
        case kRNYY: return kSIGYY;
        case kRNXY: return kTAUXY;
        default: return -1;
        }
    }
    switch (component)
    {
    case kRNXX: return kSIGMX;
    case kRNXY: return kTAUMXY;
    case kRNXZ: return kTAUBXZ;
    case kRNYY: return kSIGMY;
    case kRNYZ: return kTAUBYZ;
    case kRMXY: return kTAUBXY;
    case kRMXX: return kSIGBX;
    case kRMYY: return kSIGBY;
    default: return -1;
    }
}
} // namespace

bool GetPlyPointRange(int ply, const int* pointsPerPly, int plyCount, int points, int* first, int* last)
{
    if (!pointsPerPly || ply < 0 || ply >= plyCount)
        return false;
    // Plies are counted from the bottom, as the element's layers are and as a block lists them.
    const int index = ply;
    long long start = 0;
    for (int i = 0; i < index; ++i)
        start += pointsPerPly[i];
    const long long end = start + pointsPerPly[index] - 1;
    if (start < 0 || start >= end || end >= points)
        return false;
    *first = int(start);
    *last = int(end);
    return true;
}

float DecomposeStress(int component, const float* lower, const float* upper, int parts,
                      const PZYarroEvaluationSettings& settings, PZVector* directions)
{
    const bool complex = parts == 2;
    if (component == kMVONMISES || component == kPM1 || component == kPM2)
    {
        // The membrane tensor, each component under the non-linear kind.
        PZYarroEvaluationSettings linear = settings;
        linear.linearKind = settings.nonLinearKind;
        float membrane[6] = {};
        const int parts3[3] = {kSIGMX, kSIGMY, kTAUMXY};
        for (int i = 0; i < 3; ++i)
        {
            const float v = DecomposeStress(parts3[i], lower, upper, parts, linear);
            if (v > kUndefinedLimit)
            {
                if (directions)
                    std::fill(directions, directions + 3, PZVector(0.0f, 0.0f, 0.0f));
                return kUndefined;
            }
            membrane[i == 2 ? 3 : i] = v;
        }
        PZYarroTensor tensor;
        tensor.Set(membrane, 1);
        if (component == kMVONMISES)
            return tensor.GetVonMises();
        float p1 = 0.0f, p2 = 0.0f;
        tensor.GetPrincipal(&p1, &p2, nullptr, directions ? directions : nullptr, directions ? directions + 1 : nullptr,
                            directions ? directions + 2 : nullptr);
        return component == kPM1 ? p1 : p2;
    }
    if (StressOfDecomposed(component) < 0)
        return kUndefined;
    // A kind linear in the real and imaginary parts (the value at a phase, the real or the
    // imaginary part) may evaluate each surface first. Every other kind is taken of the
    // decomposed complex value: the magnitudes or phases of the two surfaces do not combine
    // into those of their sum, and a maximum over the phase so combined could exceed the
    // decomposed value's magnitude.
    const int kind = settings.linearKind;
    if (!complex || kind == 0 || kind == 2 || kind == 3)
    {
        const int stress = StressOfDecomposed(component);
        return Combine(component, EvaluateTensorComponent(kYarroGStress, stress, lower, parts, settings),
                       EvaluateTensorComponent(kYarroGStress, stress, upper, parts, settings));
    }
    const float re = CombinePart(component, lower, upper, parts, 0);
    const float im = CombinePart(component, lower, upper, parts, 1);
    if (re > kUndefinedLimit || im > kUndefinedLimit)
        return kUndefined;
    return EvaluateComplex(re, im, settings);
}

float EvaluateDecomposedStress(int component, const float* lower, const float* upper, int parts,
                               const PZYarroEvaluationSettings& settings, bool severalPlies, PZVector* directions)
{
    const float shear = severalPlies ? 1.0f : 1.5f;
    if (component == kTAUBXZ || component == kTAUBYZ)
    {
        const int k = (component == kTAUBXZ ? kTAUXZ : kTAUYZ) - kSIGXX;
        if (parts != 2)
            return lower[k] > kUndefinedLimit ? kUndefined : shear * lower[k];
        const float re = lower[2 * k];
        const float im = lower[2 * k + 1];
        if (re > kUndefinedLimit || im > kUndefinedLimit)
            return kUndefined;
        if (IsPhaseEvaluation(settings.linearKind))
            return EvaluateComplex(re, im, settings);
        if (settings.linearKind == 1)
            return EvaluateComplex(shear * re, shear * im, settings);
        const float v = EvaluateComplex(re, im, settings);
        return v > kUndefinedLimit ? kUndefined : shear * v;
    }
    const int kind = settings.nonLinearKind;
    if (parts == 2 && (component == kMVONMISES || component == kPM1 || component == kPM2) && kind >= 5 && kind <= 12)
    {
        float step = settings.scanStep;
        ClampScanStep(&step);
        float bestPhase = 0.0f;
        float best = DecomposeStress(component, lower, upper, parts, AtPhase(settings, 0.0f), directions);
        float phase = 0.0f;
        PZVector at[3];
        while (AdvanceScanPhase(&phase, step, false))
        {
            const float value =
                DecomposeStress(component, lower, upper, parts, AtPhase(settings, phase), directions ? at : nullptr);
            if (value <= kUndefinedLimit && (best > kUndefinedLimit || ReplacesScanBest(kind, value, best)))
            {
                best = value;
                bestPhase = phase;
                if (directions)
                    std::copy(at, at + 3, directions);
            }
        }
        const bool phaseKind = kind == 6 || kind == 10 || kind == 11 || kind == 12;
        return phaseKind ? YarroRadiansToDegrees(bestPhase) : best;
    }
    return DecomposeStress(component, lower, upper, parts, settings, directions);
}

int GetBeamDivisorIndex(int component)
{
    // B-STRESS SIGXX, SIGBYX, SIGBZX, TAUTX, TAUXY, TAUXZ, SIGBYX2, SIGBZX2.
    static const int divisor[8] = {0, 2, 3, 1, 4, 5, 6, 7};
    return component >= kBSIGXX && component <= kBSIGBZX2 ? divisor[component - kBSIGXX] : -1;
}

int GetBeamForceComponent(int component)
{
    static const int force[8] = {kNXX, kMXY, kMXZ, kMXX, kNXY, kNXZ, kMXY, kMXZ};
    return component >= kBSIGXX && component <= kBSIGBZX2 ? force[component - kBSIGXX] : -1;
}

int GetBeamSubIndexOfPoint(float x, int familyType)
{
    // The section table has one record per node of the element, so the point's section is a
    // node's: the nearest one. Counting by result points instead sent the second point of a
    // two-node beam past its two records.
    const int nodes = GetElementTypeNodeCount(familyType);
    const PZElementType libraryType = PZElementType(GetElementTypeLibraryType(familyType));
    int nearest = 0;
    float nearestDistance = 0.0f, nearestFromMiddle = 0.0f;
    for (int node = 0; node < nodes; ++node)
    {
        PZVector at(0.0f, 0.0f, 0.0f);
        PZGetNodeNaturalCoordinates(libraryType, node, at);
        const float distance = std::fabs(x - at.x);
        const float fromMiddle = std::fabs(at.x);
        if (node == 0 || distance < nearestDistance || (distance == nearestDistance && fromMiddle <= nearestFromMiddle))
        {
            nearest = node;
            nearestDistance = distance;
            nearestFromMiddle = fromMiddle;
        }
    }
    return nearest;
}

float DivideByBeamSection(float force, int component, const PZYarroBeamSectionTable* table, int element,
                          int subIndex, bool warn)
{
    const int divisor = GetBeamDivisorIndex(component);
    BeamSectionRecord record;
    if (force > kUndefinedLimit)
        return kUndefined;
    if (divisor < 0 || !table || !table->Get(element, subIndex, record) || !(record.values[divisor] > 0.0f))
    {
        if (warn)
            ShowErrorMessage("Warning: Insufficient beam data to calculate cross sectional area and/or bending "
                             "properties.");
        return kUndefined;
    }
    return force / record.values[divisor];
}

float ShellResultantFromStress(int component, float stress, float thickness, bool membrane, bool severalPlies)
{
    if (stress > kUndefinedLimit || thickness > kUndefinedLimit)
        return kUndefined;
    if (membrane)
        return thickness * stress;
    switch (component)
    {
    case kRNXX:
    case kRNYY:
    case kRNXY: return thickness * stress;
    case kRNXZ:
    case kRNYZ: return thickness * stress * (severalPlies ? 1.0f : 0.6666667f);
    case kRMXX:
    case kRMYY:
    case kRMXY: return thickness * thickness * stress * 0.16666667f;
    default: return kUndefined;
    }
}

namespace
{
// One element's values, from a value block or a combination record.
struct ElementLayout
{
    const float* values = nullptr;
    int valuesPerPoint = 0;
    int inPlane = 0;
    int through = 0;
    int plies = 0;
    const int* pointsPerPly = nullptr;
    bool ownAxes = false;
    // Where the element's coordinate-system records are: one of the two, or neither.
    const PZYarroElementValues* block = nullptr;
    int element = -1;
    const PZYarroCombinationValues* record = nullptr;

    // Turns a direction of point `point` by the element's coordinate system.
    void RotateByCoordinateSystem(int point, PZVector* v) const
    {
        if (block && ownAxes)
            block->RotateByCoordinateSystem(element, point, &v->x);
        else if (record)
            record->RotateByCoordinateSystem(point, &v->x);
    }
};

// The size of a point of the element's own values (a tensor or a shell's resultants), from their
// count: they run to the next element's; 0 when the count fits neither. A block may mix both
// sizes (the resultants of layered shells beside the stresses of other shells).
int ElementValuesPerPoint(const PZYarroElementValues& block, int element)
{
    const int n = block.GetElementCount();
    if (element < 0 || element >= n || element >= block.InPlanePoints().GetCount() ||
        element >= block.ThroughThicknessPoints().GetCount())
        return 0;
    const int offset = block.ValueOffsets()[element];
    if (offset < 0)
        return 0;
    long long end = block.Values().GetCount();
    for (int i = element + 1; i < n; ++i)
        if (block.ValueOffsets()[i] > offset)
        {
            end = block.ValueOffsets()[i];
            break;
        }
    return GetValuesPerPointOf(end - offset,
                               (long long)block.InPlanePoints()[element] * block.ThroughThicknessPoints()[element]);
}

// valuesPerPoint: the block's (GetValuesPerPoint, which a loop over elements asks once), or 0
// to ask here.
bool LayoutOfBlock(const PZYarroElementValues& block, int element, int parts, ElementLayout* layout,
                   int valuesPerPoint = 0)
{
    if (valuesPerPoint <= 0)
        valuesPerPoint = ElementValuesPerPoint(block, element);
    layout->valuesPerPoint = valuesPerPoint > 0 ? valuesPerPoint : block.GetValuesPerPoint();
    layout->values = block.GetElementValues(element, layout->valuesPerPoint, parts);
    if (!layout->values)
        return false;
    layout->inPlane = block.InPlanePoints()[element];
    layout->through = block.ThroughThicknessPoints()[element];
    layout->plies = block.Plies()[element];
    layout->pointsPerPly = layout->plies > 0 ? block.PointsPerPly().GetData() + block.PlyOffsets()[element] : nullptr;
    layout->ownAxes = block.GetCoordinateSystemCount(element) > 0;
    layout->block = &block;
    layout->element = element;
    return true;
}

bool LayoutOfRecord(const PZYarroCombinationValues& record, ElementLayout* layout)
{
    if (!record.IsLayoutValid() || record.GetValueCount() == 0)
        return false;
    layout->values = record.GetValues();
    layout->valuesPerPoint = record.GetValuesPerPoint();
    layout->inPlane = record.GetInPlanePoints();
    layout->through = record.GetThroughThicknessPoints();
    layout->plies = record.GetPlyCount();
    layout->pointsPerPly = record.GetPointsPerPly();
    layout->ownAxes = record.GetCoordinateSystemCount() > 0;
    layout->record = &record;
    return layout->valuesPerPoint > 0 && layout->inPlane > 0 && layout->through > 0;
}

// What the evaluators ask of a family type, looked up once (a loop over elements keeps it while
// the type stays).
struct TypeTraits
{
    explicit TypeTraits(int familyType)
        : type(familyType), membrane(IsMembraneElementType(familyType)), shell(IsShellElementType(familyType)),
          layered(IsLayeredShellElementType(familyType)), order(GetElementTypeNodeOrder(familyType)),
          nodes(GetElementTypeNodeCount(familyType))
    {
    }
    int type;
    bool membrane;
    bool shell;
    bool layered;
    const int* order;
    int nodes;
};

// The evaluation of one attribute component at the in-plane points of one element: the
// component mapping, the through-thickness points and the tensor rotations, set up once.
class PointEvaluator
{
public:
    PointEvaluator(const ElementLayout& layout, const TypeTraits& type, int parts, int attribute, int component,
                   const PZYarroEvaluationSettings& settings, const PZMatrix4* transform, const float* angles,
                   int angleCount)
        : m_layout(layout), m_parts(parts), m_attribute(attribute), m_component(component), m_settings(settings),
          m_transform(transform), m_angles(angles), m_angleCount(angleCount)
    {
        m_membrane = type.membrane;
        const bool shell = type.shell;
        m_evalAttribute = attribute;
        m_evalComponent = component;
        if (attribute == kYarroRStress && !type.layered)
        {
            m_evalComponent = ShellStressOfResultant(component, m_membrane);
            if (m_evalComponent < 0 || !(m_membrane || shell))
                return;
            m_evalAttribute = m_membrane ? kYarroGStress : kYarroDStress;
            m_resultantFromStress = !(parts == 2 && IsPhaseEvaluation(settings.linearKind));
        }
        else if (attribute == kYarroBStress)
        {
            m_evalAttribute = kYarroGForce;
            m_evalComponent = GetBeamForceComponent(component);
        }
        m_twoPoint = m_evalAttribute == kYarroDStress || (m_evalAttribute == kYarroPMStress && layout.through > 1);
        if (m_twoPoint || (shell && layout.through > 1))
        {
            if (!GetPlyPointRange(settings.shellLayer, layout.pointsPerPly, layout.plies, layout.through, &m_lower,
                                  &m_upper))
                return;
            if (!m_twoPoint)
                m_lower = m_upper = settings.shellSurface == 1 ? m_lower : m_upper;
        }
        m_turnTensors = layout.valuesPerPoint == 6 && m_evalAttribute != kYarroGForce &&
                        (angles || (transform && !layout.ownAxes));
        m_valid = true;
    }

    bool IsValid() const { return m_valid; }
    bool NeedsThickness() const { return m_resultantFromStress; }

    // The value at in-plane point `point`; thickness is the shell thickness there (R-STRESS).
    // Beam stresses come back as the force, for the caller to divide.
    float Value(int point, float thickness) const
    {
        if (!m_valid || point < 0 || point >= m_layout.inPlane)
            return kUndefined;
        float tensors[2][16];
        TurnedValues(point, m_lower, tensors[0]);
        if (m_twoPoint)
            TurnedValues(point, m_upper, tensors[1]);
        const float value =
            m_twoPoint ? EvaluateDecomposedStress(m_evalComponent, tensors[0], tensors[1], m_parts, m_settings,
                                                  m_layout.plies > 1)
                       : EvaluateTensorComponent(m_evalAttribute, m_evalComponent, tensors[0], m_parts, m_settings);
        if (m_resultantFromStress)
            return ShellResultantFromStress(m_component, value, thickness, m_membrane, m_layout.plies > 1);
        return value;
    }

    // Von Mises of untouched tensors of one point each, real (parts 1) or complex under a scan
    // kind (parts 2): the caller may run them over LayerValues.
    bool IsPlainVonMises(int parts) const
    {
        if (parts != m_parts || (parts == 2 && (m_settings.nonLinearKind < 5 || m_settings.nonLinearKind > 12)))
            return false;
        return m_valid && !m_twoPoint && !m_turnTensors && !m_resultantFromStress && m_evalComponent == 12 &&
               m_layout.valuesPerPoint >= 6 &&
               (m_evalAttribute == kYarroGStress || m_evalAttribute == kYarroPStress ||
                m_evalAttribute == kYarroPMStress);
    }
    // The values of the chosen through-thickness point's in-plane points.
    const float* LayerValues() const
    {
        return m_layout.values + (long long)m_lower * m_layout.inPlane * m_layout.valuesPerPoint * m_parts;
    }

    // The index among the principal values of the evaluated component, -1 when it is none.
    int OwnPrincipal() const
    {
        if (m_attribute == kYarroPStress && m_component >= 13 && m_component <= 15)
            return m_component - 13;
        if (m_attribute == kYarroPMStress && (m_component == kPM1 || m_component == kPM2))
            return m_component - kPM1;
        return -1;
    }

    // The principal values `need` asks for at in-plane point `point`, each with its direction
    // as Principal gives it (zero where not asked). Without a phase scan one solution serves
    // them all; the values are those Value and Principal give.
    void Principals(int point, const bool need[3], float values[3], PZVector directions[3]) const
    {
        for (int k = 0; k < 3; ++k)
        {
            values[k] = kUndefined;
            directions[k] = PZVector(0.0f, 0.0f, 0.0f);
        }
        const bool oneSolution = m_attribute == kYarroPStress && !m_twoPoint &&
                                 (m_parts == 1 || m_settings.nonLinearKind == 0) && PrincipalCount() == 3 &&
                                 point >= 0 && point < m_layout.inPlane;
        if (!oneSolution)
        {
            for (int k = 0; k < 3; ++k)
                if (need[k])
                    values[k] = Principal(point, k, &directions[k]);
            return;
        }
        float tensorValues[16];
        TurnedValues(point, m_lower, tensorValues);
        PZYarroTensor tensor;
        tensor.Set(tensorValues, m_parts);
        if (m_parts == 2)
            tensor = tensor.AtPhase(m_settings.phase);
        if (need[0] && !need[1] && !need[2])
        {
            tensor.GetLargestPrincipal(&values[0], &directions[0]);
            TurnBack(point, &directions[0]);
            return;
        }
        tensor.GetPrincipal(&values[0], &values[1], &values[2], need[0] ? &directions[0] : nullptr,
                            need[1] ? &directions[1] : nullptr, need[2] ? &directions[2] : nullptr);
        for (int k = 0; k < 3; ++k)
            if (need[k])
                TurnBack(point, &directions[k]);
    }

    // How many principal directions the attribute has: 3 for P-STRESS, 2 (membrane) for
    // PM-STRESS, else none.
    int PrincipalCount() const
    {
        if (!m_valid || m_layout.valuesPerPoint != 6)
            return 0;
        return m_attribute == kYarroPStress ? 3 : m_attribute == kYarroPMStress ? 2 : 0;
    }

    // Principal value k at in-plane point `point` and its direction in the element's own axes:
    // turned back by the element-axis rotation the tensor was turned by, then by the element's
    // coordinate system. Undefined (zero direction) where nothing is defined.
    float Principal(int point, int k, PZVector* direction) const
    {
        *direction = PZVector(0.0f, 0.0f, 0.0f);
        if (k >= PrincipalCount() || point < 0 || point >= m_layout.inPlane)
            return kUndefined;
        float tensors[2][16];
        PZVector directions[3];
        TurnedValues(point, m_lower, tensors[0]);
        float value;
        if (m_twoPoint)
        {
            TurnedValues(point, m_upper, tensors[1]);
            value = EvaluateDecomposedStress(kPM1 + k, tensors[0], tensors[1], m_parts, m_settings,
                                             m_layout.plies > 1, directions);
        }
        else
        {
            const int first = m_attribute == kYarroPMStress ? kPM1 : 13;
            value = EvaluateTensorComponent(m_attribute, first + k, tensors[0], m_parts, m_settings, directions);
        }
        if (value > kUndefinedLimit)
            return kUndefined;
        *direction = directions[k];
        TurnBack(point, direction);
        return value;
    }

    // A direction of the turned tensor back in the element's own axes: by the inverse of the
    // element-axis rotation, then by the element's coordinate system.
    void TurnBack(int point, PZVector* v) const
    {
        if (m_angles)
        {
            PZMatrix4 rotation;
            PZYarroEvaluationSettings::GetRotationMatrix(m_angles, m_angleCount, point, &rotation);
            rotation.Invert();
            v->TransformDirection(rotation);
        }
        m_layout.RotateByCoordinateSystem(point, v);
    }

    // The values of (through-thickness point, in-plane point), tensors turned by the element-axis
    // rotation and then the transformation (not for elements with their own axes).
    void TurnedValues(int point, int layer, float* out) const
    {
        const int pointValues = m_layout.valuesPerPoint * m_parts;
        std::copy_n(m_layout.values + (long long)(layer * m_layout.inPlane + point) * pointValues, pointValues, out);
        if (!m_turnTensors)
            return;
        PZYarroTensor tensor;
        tensor.Set(out, m_parts);
        if (m_angles)
        {
            PZMatrix4 rotation;
            PZYarroEvaluationSettings::GetRotationMatrix(m_angles, m_angleCount, point, &rotation);
            TransformTensor(tensor, rotation);
        }
        if (m_transform && !m_layout.ownAxes)
            TransformTensor(tensor, *m_transform);
        tensor.Get(out);
    }
    int GetLower() const { return m_lower; }

private:
    const ElementLayout& m_layout;
    int m_parts;
    int m_attribute;
    int m_component;
    const PZYarroEvaluationSettings& m_settings;
    const PZMatrix4* m_transform;
    const float* m_angles;
    int m_angleCount;
    int m_evalAttribute = -1;
    int m_evalComponent = -1;
    bool m_membrane = false;
    bool m_resultantFromStress = false;
    bool m_twoPoint = false;
    bool m_turnTensors = false;
    int m_lower = 0;
    int m_upper = 0;
    bool m_valid = false;
};

#if defined(__SSE2__)
// YarroVonMises of two tensors side by side (t[k] holds component k of both): the same
// operations in the same order. max(0, sum) keeps a NaN sum as std::max(sum, 0.0) does.
void VonMisesPair(const __m128d* t, float* out)
{
    const __m128d xx = t[0], yy = t[1], zz = t[2], xy = t[3], xz = t[4], yz = t[5];
    const __m128d squares = _mm_add_pd(_mm_add_pd(_mm_mul_pd(xx, xx), _mm_mul_pd(yy, yy)), _mm_mul_pd(zz, zz));
    const __m128d cross = _mm_add_pd(_mm_mul_pd(zz, _mm_add_pd(xx, yy)), _mm_mul_pd(xx, yy));
    const __m128d shears = _mm_mul_pd(
        _mm_set1_pd(3.0), _mm_add_pd(_mm_add_pd(_mm_mul_pd(xy, xy), _mm_mul_pd(xz, xz)), _mm_mul_pd(yz, yz)));
    const __m128d sum = _mm_add_pd(_mm_sub_pd(squares, cross), shears);
    const __m128d root = _mm_sqrt_pd(_mm_max_pd(_mm_setzero_pd(), sum));
    double both[2];
    _mm_storeu_pd(both, root);
    out[0] = float(both[0]);
    out[1] = float(both[1]);
}
#endif

// YarroVonMises of count points (stride floats apart), two at a time where the processor has
// paired doubles: the same values.
void VonMisesOfPoints(const float* values, int stride, int count, float* out)
{
    int p = 0;
#if defined(__SSE2__)
    for (; p + 1 < count; p += 2)
    {
        const float* a = values + p * stride;
        const float* b = a + stride;
        __m128d t[6];
        for (int k = 0; k < 6; ++k)
            t[k] = _mm_set_pd(b[k], a[k]);
        VonMisesPair(t, out + p);
    }
#endif
    for (; p < count; ++p)
    {
        const float* s = values + p * stride;
        out[p] = YarroVonMises(s[0], s[1], s[2], s[3], s[4], s[5]);
    }
}

// The phases of a scan at one step (from 0 while the unrounded sum stays within 2 pi, as the
// tensor's own scan runs) with the cosine and sine each phase is evaluated at; one per thread,
// rebuilt when the step changes.
struct ScanTable
{
    float step = -1.0f;
    std::vector<float> phases;
    std::vector<double> cosines;
    std::vector<double> sines;
    mutable std::vector<float> values;   // scratch: one value per phase
};

const ScanTable& ScanTableOf(float scanStep)
{
    thread_local ScanTable table;
    float step = scanStep;
    ClampScanStep(&step);
    if (table.step == step)
        return table;
    table.step = step;
    table.phases.assign(1, 0.0f);
    for (float phase = 0.0f; AdvanceScanPhase(&phase, step, true);)
        table.phases.push_back(phase);
    table.values.resize(table.phases.size());
    table.cosines.resize(table.phases.size());
    table.sines.resize(table.phases.size());
    for (size_t i = 0; i < table.phases.size(); ++i)
    {
        table.cosines[i] = std::cos(double(table.phases[i]));
        table.sines[i] = std::sin(double(table.phases[i]));
    }
    return table;
}

// The von Mises scan of one complex tensor (PZYarroTensor::EvaluateVonMises under a scan kind
// 5..12): each phase's real tensor as AtPhase forms it, ties keeping the earlier phase.
float ScanVonMises(const float* v, int kind, const ScanTable& table)
{
    // The values of every phase first (two phases at a time where the processor has paired
    // doubles), then the choice in phase order.
    const size_t phases = table.phases.size();
    float* values = table.values.data();
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 1 < phases; i += 2)
    {
        const __m128d c = _mm_loadu_pd(&table.cosines[i]);
        const __m128d s = _mm_loadu_pd(&table.sines[i]);
        __m128d t[6];
        for (int k = 0; k < 6; ++k)
        {
            // The real component rounded to float as AtPhase stores it, then widened again.
            const __m128d re = _mm_set1_pd(v[2 * k]);
            const __m128d im = _mm_set1_pd(v[2 * k + 1]);
            const __m128d at = _mm_sub_pd(_mm_mul_pd(re, c), _mm_mul_pd(im, s));
            t[k] = _mm_cvtps_pd(_mm_cvtpd_ps(at));
        }
        VonMisesPair(t, values + i);
    }
#endif
    for (; i < phases; ++i)
    {
        const double c = table.cosines[i];
        const double s = table.sines[i];
        float real[6];
        for (int k = 0; k < 6; ++k)
            real[k] = float(double(v[2 * k]) * c - double(v[2 * k + 1]) * s);
        values[i] = YarroVonMises(real[0], real[1], real[2], real[3], real[4], real[5]);
    }
    float best = values[0];
    float bestPhase = 0.0f;
    for (i = 1; i < phases; ++i)
        if (ReplacesScanBest(kind, values[i], best))
        {
            best = values[i];
            bestPhase = table.phases[i];
        }
    return kind == 6 || kind == 10 || kind == 11 || kind == 12 ? YarroRadiansToDegrees(bestPhase) : best;
}

// The natural coordinates of the library type's node of a family type.
PZVector NodeCoordinates(int familyType, int node)
{
    PZVector at(0.0f, 0.0f, 0.0f);
    PZGetNodeNaturalCoordinates(PZElementType(GetElementTypeLibraryType(familyType)), node, at);
    return at;
}

// The natural coordinates of every node of a family type, kept while the type stays (one
// table per thread); null for types with more nodes than a family element has.
const PZVector* NodeCoordinatesOf(int familyType, int nodes)
{
    thread_local int type = -1;
    thread_local PZVector coordinates[kFamilyElementMaxNodes];
    if (nodes > kFamilyElementMaxNodes)
        return nullptr;
    if (type != familyType)
    {
        for (int node = 0; node < nodes; ++node)
            coordinates[node] = NodeCoordinates(familyType, node);
        type = familyType;
    }
    return coordinates;
}

// The element's principal directions into the requested vector results, one per output point:
// output point i is in-plane point pointOf(i) placed at positionOf(i). Results of directions the
// attribute does not have are emptied. When the evaluated component is itself one of the
// principal values, ownValues[i] receives it (the same value Value gives) and the answer is true.
template <class PointOf, class PositionOf>
bool WriteVectors(const PointEvaluator& evaluator, const PZYarroEvaluationSettings& settings, int count,
                  const PZYarroEvaluatorOutputs* outputs, PointOf pointOf, PositionOf positionOf, float* ownValues)
{
    if (!outputs)
        return false;
    const int directions = evaluator.IsValid() ? evaluator.PrincipalCount() : 0;
    bool need[3] = {false, false, false};
    bool any = false;
    for (int k = 0; k < 3; ++k)
    {
        PZDataElementResult3D* result = outputs->vectors[k];
        if (!result)
            continue;
        if (k >= directions || !result->SetNumValues(count))
        {
            result->SetNumValues(0);
            continue;
        }
        need[k] = any = true;
    }
    if (!any)
        return false;
    const int own = ownValues ? evaluator.OwnPrincipal() : -1;
    bool values[3] = {need[0] || own == 0, need[1] || own == 1, need[2] || own == 2};
    for (int i = 0; i < count; ++i)
    {
        float principal[3];
        PZVector direction[3];
        evaluator.Principals(pointOf(i), values, principal, direction);
        for (int k = 0; k < 3; ++k)
        {
            if (!need[k])
                continue;
            const bool defined = principal[k] <= kUndefinedLimit;
            if (defined && settings.scalePrincipalVectors)
                direction[k] *= std::fabs(principal[k]);
            PZDataElementResult3D* result = outputs->vectors[k];
            result->SetPosition(i, positionOf(i));
            result->SetValue(i, direction[k]);
            result->SetStyle(i, defined && principal[k] < 0.0f ? 105 : 104);
        }
        if (own >= 0)
            ownValues[i] = principal[own];
    }
    return own >= 0;
}

// Places the element's point texts: output i gets the text of in-plane point pointOf(i).
template <class PointOf>
void WriteTexts(const PZYarroEvaluatorOutputs* outputs, int count, PointOf pointOf)
{
    if (!outputs || !outputs->texts || !outputs->pointTexts || outputs->firstText < 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        const int point = pointOf(i);
        if (point >= 0 && point < outputs->pointTextCount)
            outputs->texts->SetGrow(outputs->firstText + i, outputs->pointTexts[point]);
    }
}

// Empties the requested vector results (an element without usable values).
void ClearVectors(const PZYarroEvaluatorOutputs* outputs)
{
    for (int k = 0; outputs && k < 3; ++k)
        if (outputs->vectors[k])
            outputs->vectors[k]->SetNumValues(0);
}

// Values at the family type's nodes: node i is in-plane point perm[i]; beam stresses divide by
// the node's section record.
bool EvaluateNodes(const ElementLayout& layout, int element, const TypeTraits& type, int parts, int attribute,
                   int component,
                   const PZYarroEvaluationSettings& settings, const PZMatrix4* transform, const float* angles,
                   int angleCount, const float* thickness, const PZYarroBeamSectionTable* beams, float* out,
                   const PZYarroEvaluatorOutputs* outputs)
{
    const PointEvaluator evaluator(layout, type, parts, attribute, component, settings, transform, angles,
                                   angleCount);
    if (!evaluator.IsValid() || (evaluator.NeedsThickness() && !thickness))
    {
        ClearVectors(outputs);
        return false;
    }
    const int* order = type.order;
    const int nodes = type.nodes;
    const int familyType = type.type;
    auto pointOf = [order](int node) { return order ? order[node] : node; };
    const PZVector* coordinates = outputs ? NodeCoordinatesOf(familyType, nodes) : nullptr;
    auto positionOf = [familyType, coordinates](int node) {
        return coordinates ? coordinates[node] : NodeCoordinates(familyType, node);
    };
    if (WriteVectors(evaluator, settings, nodes, outputs, pointOf, positionOf, out))
    {
        // The values came with the directions.
    }
    else if (evaluator.IsPlainVonMises(2) && layout.inPlane <= kFamilyElementMaxNodes)
    {
        // Complex tensors scanned over the phase: the cosines and sines of the phases once.
        const ScanTable& table = ScanTableOf(settings.scanStep);
        const float* values = evaluator.LayerValues();
        const int stride = 2 * layout.valuesPerPoint;
        for (int node = 0; node < nodes; ++node)
        {
            const int point = pointOf(node);
            out[node] = point >= 0 && point < layout.inPlane
                            ? ScanVonMises(values + (long long)point * stride, settings.nonLinearKind, table)
                            : kUndefined;
        }
    }
    else if (evaluator.IsPlainVonMises(1) && layout.inPlane <= kFamilyElementMaxNodes)
    {
        // The common case of plain real tensors: every in-plane point in one run (without the
        // per-point set-up), then the nodes take theirs.
        const float* values = evaluator.LayerValues();
        const int stride = layout.valuesPerPoint;
        float perPoint[kFamilyElementMaxNodes];
        const int points = std::min(layout.inPlane, kFamilyElementMaxNodes);
        VonMisesOfPoints(values, stride, points, perPoint);
        for (int node = 0; node < nodes; ++node)
        {
            const int point = pointOf(node);
            out[node] = point >= 0 && point < points ? perPoint[point] : kUndefined;
        }
    }
    else
    {
        for (int node = 0; node < nodes; ++node)
        {
            float value = evaluator.Value(pointOf(node), thickness ? thickness[node] : kUndefined);
            if (attribute == kYarroBStress)
                value = DivideByBeamSection(value, component, beams, element, node, true);
            out[node] = value;
        }
    }
    WriteTexts(outputs, nodes, pointOf);
    return true;
}
} // namespace

bool EvaluateElementNodes(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                          int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                          const float* rotationAngles, int angleCount, const float* thickness,
                          const PZYarroBeamSectionTable* beams, float* out, const PZYarroEvaluatorOutputs* outputs)
{
    // A loop over elements calls this once per element: the type's traits are kept while the
    // type stays (one per thread).
    thread_local TypeTraits type(familyType);
    if (type.type != familyType)
        type = TypeTraits(familyType);
    ElementLayout layout;
    // Every node's value is written when the evaluation goes ahead.
    if (!LayoutOfBlock(block, element, parts, &layout) ||
        !EvaluateNodes(layout, element, type, parts, attribute, component, settings, transform, rotationAngles,
                       angleCount, thickness, beams, out, outputs))
    {
        std::fill(out, out + type.nodes, kUndefined);
        ClearVectors(outputs);
        return false;
    }
    return true;
}

long long EvaluateElementNodesBatch(const PZYarroElementValues& block, int first, int count, const int* familyTypes,
                                    int parts, int attribute, int component,
                                    const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                                    const float* thickness, const PZYarroBeamSectionTable* beams, float* out)
{
    if (count <= 0 || !familyTypes)
        return 0;
    // Each chunk of elements writes from its own start: the node counts of the elements before.
    // Chunks of 4096 elements, or fewer when the library limits the grain (chunk c starts at
    // element c x grain).
    const int grain = std::clamp(4096, 1, PZGetParallelGrainLimit());
    const int chunks = PZChunkCount(count, grain);
    std::vector<long long> chunkStart(size_t(chunks) + 1, 0);
    {
        long long at = 0;
        int lastType = -1, lastNodes = 0;
        for (int i = 0; i < count; ++i)
        {
            if (i % grain == 0)
                chunkStart[size_t(i / grain)] = at;
            if (familyTypes[i] != lastType)
            {
                lastType = familyTypes[i];
                lastNodes = GetElementTypeNodeCount(lastType);
            }
            at += lastNodes;
        }
        chunkStart[size_t(chunks)] = at;
    }
    const int valuesPerPoint = block.GetValuesPerPoint();
    auto body = [&](int chunk, int begin, int end) {
        long long at = chunkStart[size_t(chunk)];
        TypeTraits type(familyTypes[begin]);
        for (int i = begin; i < end; ++i)
        {
            if (familyTypes[i] != type.type)
                type = TypeTraits(familyTypes[i]);
            ElementLayout layout;
            if (valuesPerPoint <= 0 || !LayoutOfBlock(block, first + i, parts, &layout, valuesPerPoint) ||
                !EvaluateNodes(layout, first + i, type, parts, attribute, component, settings, transform, nullptr, 0,
                               thickness ? thickness + at : nullptr, beams, out + at, nullptr))
                std::fill(out + at, out + at + type.nodes, kUndefined);
            at += type.nodes;
        }
        return true;
    };
    // The beam warning goes through the message service, which is for one thread only.
    if (attribute == kYarroBStress)
    {
        for (int chunk = 0; chunk < chunks; ++chunk)
            body(chunk, chunk * grain, int(std::min<long long>(count, (long long)(chunk + 1) * grain)));
    }
    else
        PZParallelChunks(count, grain, body);
    return chunkStart[size_t(chunks)];
}

bool EvaluateElementNodes(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                          int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                          const float* rotationAngles, int angleCount, const float* thickness,
                          const PZYarroBeamSectionTable* beams, PZFloatArray& values, int position,
                          const PZYarroEvaluatorOutputs* outputs)
{
    if (position < 0 || (long long)position + GetElementTypeNodeCount(familyType) > values.GetCount())
        return false;
    return EvaluateElementNodes(block, element, familyType, parts, attribute, component, settings, transform,
                                rotationAngles, angleCount, thickness, beams, values.GetData() + position, outputs);
}

bool EvaluateCombinationElement(const PZYarroCombinationValues& record, int element, int familyType, int parts,
                                int attribute, int component, const PZYarroEvaluationSettings& settings,
                                const PZMatrix4* transform, const float* rotationAngles, int angleCount,
                                const float* thickness, const PZYarroBeamSectionTable* beams, float* out,
                                const PZYarroEvaluatorOutputs* outputs)
{
    std::fill(out, out + GetElementTypeNodeCount(familyType), kUndefined);
    ElementLayout layout;
    if (!LayoutOfRecord(record, &layout))
    {
        ClearVectors(outputs);
        return false;
    }
    return EvaluateNodes(layout, element, TypeTraits(familyType), parts, attribute, component, settings, transform,
                         rotationAngles, angleCount, thickness, beams, out, outputs);
}

int EvaluateResultPoints(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                         int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                         const float* rotationAngles, int angleCount, const float* thickness,
                         const PZYarroBeamSectionTable* beams, float* out, int capacity, PZVector* points,
                         const PZYarroEvaluatorOutputs* outputs)
{
    ElementLayout layout;
    if (!LayoutOfBlock(block, element, parts, &layout) || layout.inPlane > capacity)
    {
        ClearVectors(outputs);
        return 0;
    }
    std::fill(out, out + layout.inPlane, kUndefined);
    const PointEvaluator evaluator(layout, TypeTraits(familyType), parts, attribute, component, settings, transform,
                                   rotationAngles, angleCount);
    const PZVectorArray& coordinates = block.PointCoordinates();
    const int first = element < block.CoordinateOffsets().GetCount() ? block.CoordinateOffsets()[element] : -1;
    const bool haveCoordinates = first >= 0 && first + layout.inPlane <= coordinates.GetCount();
    auto positionOf = [&](int p) { return haveCoordinates ? coordinates[first + p] : PZVector(0.0f, 0.0f, 0.0f); };
    const bool usable = evaluator.IsValid() && !(evaluator.NeedsThickness() && !thickness);
    for (int p = 0; p < layout.inPlane; ++p)
    {
        if (points)
            points[p] = positionOf(p);
        if (!usable)
            continue;
        float value = evaluator.Value(p, thickness ? thickness[p] : kUndefined);
        if (attribute == kYarroBStress)
            value = DivideByBeamSection(value, component, beams, element,
                                        GetBeamSubIndexOfPoint(positionOf(p).x, familyType), true);
        out[p] = value;
    }
    auto itself = [](int p) { return p; };
    if (usable)
        WriteVectors(evaluator, settings, layout.inPlane, outputs, itself, positionOf, nullptr);
    else
        ClearVectors(outputs);
    WriteTexts(outputs, layout.inPlane, itself);
    if (outputs && outputs->firstText >= 0)
        for (int p = 0; p < layout.inPlane; ++p)
        {
            if (outputs->pointPositions)
                outputs->pointPositions->SetGrow(outputs->firstText + p, positionOf(p));
            if (outputs->pointElements)
                outputs->pointElements->SetGrow(outputs->firstText + p, element);
        }
    return layout.inPlane;
}

int EvaluateResultPoints(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                         int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                         const float* rotationAngles, int angleCount, const float* thickness,
                         const PZYarroBeamSectionTable* beams, PZDataElementResult1D& result,
                         const PZYarroEvaluatorOutputs* outputs)
{
    float values[kYarroMaxCombinationPoints];
    PZVector points[kYarroMaxCombinationPoints];
    const int count = EvaluateResultPoints(block, element, familyType, parts, attribute, component, settings, transform,
                                           rotationAngles, angleCount, thickness, beams, values,
                                           kYarroMaxCombinationPoints, points, outputs);
    if (count == 0 || !result.SetNumValues(count))
    {
        result.SetNumValues(0);
        return 0;
    }
    for (int p = 0; p < count; ++p)
    {
        result.SetPosition(p, points[p]);
        result.SetValue(p, values[p]);
    }
    return count;
}

float EvaluateElementAverage(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                             int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                             const float* rotationAngles, int angleCount, const float* thickness,
                             const PZYarroBeamSectionTable* beams, const PZYarroEvaluatorOutputs* outputs)
{
    ElementLayout layout;
    if (!LayoutOfBlock(block, element, parts, &layout))
    {
        ClearVectors(outputs);
        return kUndefined;
    }
    const PointEvaluator evaluator(layout, TypeTraits(familyType), parts, attribute, component, settings, transform,
                                   rotationAngles, angleCount);
    if (!evaluator.IsValid() || (evaluator.NeedsThickness() && !thickness))
    {
        ClearVectors(outputs);
        return kUndefined;
    }
    auto first = [](int) { return 0; };
    WriteVectors(evaluator, settings, 1, outputs, first, [](int) { return PZVector(0.0f, 0.0f, 0.0f); }, nullptr);
    WriteTexts(outputs, 1, first);
    const float value = evaluator.Value(0, thickness ? thickness[0] : kUndefined);
    return attribute == kYarroBStress ? DivideByBeamSection(value, component, beams, element, 0, true) : value;
}

int EvaluateCombinationPoints(const PZYarroCombinationValues& record, int element, int familyType, int attribute,
                              int component, const PZYarroBeamSectionTable* beams, float* out)
{
    ElementLayout layout;
    if (!LayoutOfRecord(record, &layout) || layout.inPlane > kYarroMaxCombinationPoints ||
        layout.inPlane * layout.through > kYarroMaxCombinationPoints)
        return 0;
    const PZYarroEvaluationSettings settings;
    const PointEvaluator evaluator(layout, TypeTraits(familyType), 1, attribute, component, settings, nullptr, nullptr, 0);
    const int nodes = GetElementTypeNodeCount(familyType);
    for (int p = 0; p < layout.inPlane; ++p)
    {
        float value = evaluator.IsValid() && !evaluator.NeedsThickness() ? evaluator.Value(p, kUndefined) : kUndefined;
        if (attribute == kYarroBStress)
            value =
                DivideByBeamSection(value, component, beams, element, std::clamp(p, 0, std::max(nodes - 1, 0)), true);
        out[p] = value;
    }
    return layout.inPlane;
}

int ComputePointPhases(const PZYarroCombinationValues& source, const PZYarroCombinationValues* base, int familyType,
                       int attribute, int component, const PZYarroEvaluationSettings& settings, float* phases)
{
    ElementLayout layout;
    if (!LayoutOfRecord(source, &layout) || layout.valuesPerPoint * layout.inPlane * layout.through * 2 !=
                                                source.GetValueCount())
        return 0;
    const int points = layout.inPlane * layout.through;
    if (points > kYarroMaxCombinationPoints)
        return 0;
    const int pointValues = layout.valuesPerPoint;
    const bool twoPoint = attribute == kYarroDStress || (attribute == kYarroPMStress && layout.through > 1);
    std::fill(phases, phases + points, 0.0f);
    if (!base)
    {
        if (!twoPoint)
        {
            for (int p = 0; p < points; ++p)
            {
                const float degrees = EvaluateTensorComponent(attribute, component,
                                                              layout.values + (long long)p * pointValues * 2, 2, settings);
                phases[p] = degrees * kYarroPi * 0.0055555557f;
            }
            return points;
        }
        // Both points of every ply take the phase of the ply's pair.
        for (int ply = 0; ply < layout.plies; ++ply)
        {
            int first = 0, last = 0;
            if (!GetPlyPointRange(ply, layout.pointsPerPly, layout.plies, layout.through, &first, &last))
                continue;
            for (int p = 0; p < layout.inPlane; ++p)
            {
                const float* lower = layout.values + (long long)(first * layout.inPlane + p) * pointValues * 2;
                const float* upper = layout.values + (long long)(last * layout.inPlane + p) * pointValues * 2;
                const float degrees =
                    EvaluateDecomposedStress(component, lower, upper, 2, settings, layout.plies > 1);
                phases[first * layout.inPlane + p] = phases[last * layout.inPlane + p] =
                    degrees * kYarroPi * 0.0055555557f;
            }
        }
        return points;
    }
    if (base->GetValueCount() * 2 != source.GetValueCount())
        return 0;
    // Scan the phases of the sum source(theta) + base, point by point.
    PZYarroCombinationValues real;
    float best[kYarroMaxCombinationPoints];
    std::fill(best, best + points, kUndefined);
    float step = settings.scanStep;
    ClampScanStep(&step);
    const PZYarroEvaluationSettings realSettings = AtPhase(settings, 0.0f);
    float theta = 0.0f;
    do
    {
        if (!real.CopyFrom(source) || !real.ToReal(&theta, 1))
            return 0;
        float* sum = real.GetValues();
        const float* add = base->GetValues();
        for (int v = 0; v < real.GetValueCount(); ++v)
            sum[v] = sum[v] > kUndefinedLimit || add[v] > kUndefinedLimit ? kUndefined : sum[v] + add[v];
        ElementLayout summed;
        if (!LayoutOfRecord(real, &summed))
            return 0;
        const PointEvaluator evaluator(summed, TypeTraits(familyType), 1, attribute, component, realSettings, nullptr, nullptr, 0);
        for (int layer = 0; layer < layout.through; ++layer)
            for (int p = 0; p < layout.inPlane; ++p)
            {
                const int at = layer * layout.inPlane + p;
                const float value = twoPoint ? evaluator.Value(p, kUndefined)
                                             : EvaluateTensorComponent(attribute, component, sum + at * pointValues, 1,
                                                                       realSettings);
                if (value > kUndefinedLimit)
                    continue;
                if (best[at] > kUndefinedLimit || ReplacesScanBest(settings.linearKind, value, best[at]))
                {
                    best[at] = value;
                    phases[at] = theta;
                }
            }
    } while (AdvanceScanPhase(&theta, step, false));
    return points;
}

int EvaluatePrincipalVectorsAtNodes(const PZYarroElementValues& block, int element, int familyType, int parts,
                                    const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                                    const float* rotationAngles, int angleCount, PZVector* vectors, int* colourCodes)
{
    const int nodes = GetElementTypeNodeCount(familyType);
    std::fill(vectors, vectors + 3 * nodes, PZVector(0.0f, 0.0f, 0.0f));
    std::fill(colourCodes, colourCodes + 3 * nodes, 104);
    ElementLayout layout;
    if (!LayoutOfBlock(block, element, parts, &layout) || layout.valuesPerPoint != 6)
        return 0;
    const PointEvaluator evaluator(layout, TypeTraits(familyType), parts, kYarroPStress, 13, settings, transform, rotationAngles,
                                   angleCount);
    if (!evaluator.IsValid())
        return 0;
    const int* order = GetElementTypeNodeOrder(familyType);
    for (int node = 0; node < nodes; ++node)
        for (int k = 0; k < 3; ++k)
        {
            PZVector v;
            const float value = evaluator.Principal(order ? order[node] : node, k, &v);
            if (value > kUndefinedLimit)
                continue;
            if (settings.scalePrincipalVectors)
                v *= std::fabs(value);
            vectors[3 * node + k] = v;
            colourCodes[3 * node + k] = value >= 0.0f ? 104 : 105;
        }
    return nodes;
}
