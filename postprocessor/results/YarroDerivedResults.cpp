#include "results/YarroDerivedResults.h"

#include "access/ApplicationServices.h"
#include "access/FamilyElementTypes.h"
#include "access/YarroBeamSectionTable.h"
#include "access/YarroElementValues.h"
#include "access/YarroEvaluationSettings.h"
#include "access/YarroResultNames.h"
#include "access/YarroTensor.h"
#include "core/PZOMatrix.h"

#include <algorithm>
#include <cmath>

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
    const int index = plyCount - ply - 1;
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
                      const PZYarroEvaluationSettings& settings)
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
                return kUndefined;
            membrane[i == 2 ? 3 : i] = v;
        }
        PZYarroTensor tensor;
        tensor.Set(membrane, 1);
        if (component == kMVONMISES)
            return tensor.GetVonMises();
        float p1 = 0.0f, p2 = 0.0f;
        tensor.GetPrincipal(&p1, &p2, nullptr, nullptr, nullptr, nullptr);
        return component == kPM1 ? p1 : p2;
    }
    if (StressOfDecomposed(component) < 0)
        return kUndefined;
    if (!complex || (!IsPhaseEvaluation(settings.linearKind) && settings.linearKind != 1))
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
                               const PZYarroEvaluationSettings& settings, bool severalPlies)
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
        float best = DecomposeStress(component, lower, upper, parts, AtPhase(settings, 0.0f));
        float phase = 0.0f;
        while (AdvanceScanPhase(&phase, step, false))
        {
            const float value = DecomposeStress(component, lower, upper, parts, AtPhase(settings, phase));
            if (value <= kUndefinedLimit && (best > kUndefinedLimit || ReplacesScanBest(kind, value, best)))
            {
                best = value;
                bestPhase = phase;
            }
        }
        const bool phaseKind = kind == 6 || kind == 10 || kind == 11 || kind == 12;
        return phaseKind ? YarroRadiansToDegrees(bestPhase) : best;
    }
    return DecomposeStress(component, lower, upper, parts, settings);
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

int GetBeamSubIndexOfPoint(float x, int pointCount)
{
    if (x < -0.5f)
        return 0;
    if (x > 0.5f)
        return pointCount == 3 ? 1 : 2;
    return 1;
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

bool EvaluateElementNodes(const PZYarroElementValues& block, int element, int familyType, int parts, int attribute,
                          int component, const PZYarroEvaluationSettings& settings, const PZMatrix4* transform,
                          const float* rotationAngles, int angleCount, const float* thickness,
                          const PZYarroBeamSectionTable* beams, float* out)
{
    const int nodes = GetElementTypeNodeCount(familyType);
    std::fill(out, out + nodes, kUndefined);
    const int perPoint = block.GetValuesPerPoint();
    const float* values = block.GetElementValues(element, perPoint, parts);
    if (!values)
        return false;
    const int inPlane = block.InPlanePoints()[element];
    const int through = block.ThroughThicknessPoints()[element];
    const int plies = block.Plies()[element];
    const int* pointsPerPly = plies > 0 ? block.PointsPerPly().GetData() + block.PlyOffsets()[element] : nullptr;
    const bool membrane = IsMembraneElementType(familyType);
    const bool shell = IsShellElementType(familyType);
    const bool layered = IsLayeredShellElementType(familyType);

    // Component mapping: plain shell resultants from stresses, beam stresses from forces.
    int evalAttribute = attribute;
    int evalComponent = component;
    bool resultantFromStress = false;
    if (attribute == kYarroRStress && !layered)
    {
        evalComponent = ShellStressOfResultant(component, membrane);
        if (evalComponent < 0 || !(membrane || shell))
            return false;
        evalAttribute = membrane ? kYarroGStress : kYarroDStress;
        resultantFromStress = !(parts == 2 && IsPhaseEvaluation(settings.linearKind));
        if (resultantFromStress && !thickness)
            return false;
    }
    else if (attribute == kYarroBStress)
    {
        evalAttribute = kYarroGForce;
        evalComponent = GetBeamForceComponent(component);
    }
    const bool twoPoint = evalAttribute == kYarroDStress || (evalAttribute == kYarroPMStress && through > 1);

    // Through-thickness points.
    int lower = 0, upper = 0;
    if (twoPoint || (shell && through > 1))
    {
        if (!GetPlyPointRange(settings.shellLayer, pointsPerPly, plies, through, &lower, &upper))
            return false;
        if (!twoPoint)
            lower = upper = settings.shellSurface == 1 ? lower : upper;
    }
    const bool turnTensors = perPoint == 6 && evalAttribute != kYarroGForce;
    const bool ownAxes = block.GetCoordinateSystemCount(element) > 0;
    const int* order = GetElementTypeNodeOrder(familyType);
    const int pointValues = perPoint * parts;
    for (int node = 0; node < nodes; ++node)
    {
        const int point = order ? order[node] : node;
        if (point < 0 || point >= inPlane)
            continue;
        float tensors[2][16];
        const int layers[2] = {lower, upper};
        for (int i = 0; i < 2; ++i)
        {
            std::copy_n(values + (long long)(layers[i] * inPlane + point) * pointValues, pointValues, tensors[i]);
            if (!turnTensors)
                continue;
            PZYarroTensor tensor;
            tensor.Set(tensors[i], parts);
            if (rotationAngles)
            {
                PZMatrix4 rotation;
                PZYarroEvaluationSettings::GetRotationMatrix(rotationAngles, angleCount, point, &rotation);
                TransformTensor(tensor, rotation);
            }
            if (transform && !ownAxes)
                TransformTensor(tensor, *transform);
            tensor.Get(tensors[i]);
        }
        float value = twoPoint ? EvaluateDecomposedStress(evalComponent, tensors[0], tensors[1], parts, settings, plies > 1)
                               : EvaluateTensorComponent(evalAttribute, evalComponent, tensors[0], parts, settings);
        if (resultantFromStress)
            value = ShellResultantFromStress(component, value, thickness[node], membrane, plies > 1);
        else if (attribute == kYarroBStress)
            value = DivideByBeamSection(value, component, beams, element, node, true);
        out[node] = value;
    }
    return true;
}
