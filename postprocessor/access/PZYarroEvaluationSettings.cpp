#include "postprocessor/access/PZYarroEvaluationSettings.h"

#include "API/core/PZOTypes.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/access/PZYarroTensor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = kYarroPi + kYarroPi;
constexpr float kSmallestScanStep = kYarroPi * 0.00055555557f;   // 0.1 degree

float DegreesToRadians(float degrees)
{
    return degrees * kYarroPi / 180.0f;
}

double Degrees(double radians)
{
    return radians * 180.0 / double(kYarroPi);
}

// Real and imaginary parts of the translation (first = 0) or rotation (first = 3) of a node.
void SplitParts(const float* values, int first, PZVector* re, PZVector* im)
{
    re->Set(values[2 * first], values[2 * first + 2], values[2 * first + 4]);
    im->Set(values[2 * first + 1], values[2 * first + 3], values[2 * first + 5]);
}

// Each component of the translation of a complex node at the phase (kind 0), turned.
PZVector TranslationAtPhase(const float* values, float phase, const PZMatrix4* matrix)
{
    const double c = std::cos(double(phase)), s = std::sin(double(phase));
    PZVector v(float(values[0] * c - values[1] * s), float(values[2] * c - values[3] * s),
               float(values[4] * c - values[5] * s));
    if (matrix)
        v.TransformDirection(*matrix);
    return v;
}

// The complex ALL evaluation of a node's translation by the vector kind.
void EvaluateComplexTranslation(const float* values, const PZYarroEvaluationSettings& settings,
                                const PZMatrix4* matrix, float* value, PZVector* vector)
{
    const int kind = settings.vectorKind;
    if (kind >= 5 && kind <= 12)
    {
        float step = settings.scanStep;
        ClampScanStep(&step);
        float bestPhase = 0.0f;
        PZVector bestVector = TranslationAtPhase(values, 0.0f, matrix);
        double best = bestVector.GetLength();
        float phase = 0.0f;
        while (AdvanceScanPhase(&phase, step, false))
        {
            const PZVector v = TranslationAtPhase(values, phase, matrix);
            const double length = v.GetLength();
            if (ReplacesScanBest(kind, length, best))
            {
                best = length;
                bestPhase = phase;
                bestVector = v;
            }
        }
        const bool phaseKind = kind == 6 || kind >= 10;
        *value = phaseKind ? YarroRadiansToDegrees(bestPhase) : float(best);
        *vector = bestVector;
        return;
    }
    if (kind == 4)
    {
        *value = 0.0f;
        *vector = PZVector();
        return;
    }
    if (!IsValidEvaluationKind(kind))
    {
        *value = PZ_UNDEFINED_FLOAT;
        vector->SetUndefined();
        return;
    }
    PZYarroEvaluationSettings byKind = settings;
    byKind.linearKind = kind;
    PZVector re, im;
    SplitParts(values, 0, &re, &im);
    PZVector v(EvaluateComplex(re.x, im.x, byKind), EvaluateComplex(re.y, im.y, byKind),
               EvaluateComplex(re.z, im.z, byKind));
    if (matrix)
        v.TransformDirection(*matrix);
    *value = v.GetLength();
    *vector = v;
}
}

void PZYarroEvaluationSettings::Init()
{
    linearKind = 0;
    nonLinearKind = 0;
    vectorKind = 0;
    phase = 0.0f;
    scanStep = kYarroPi * 0.0555555559694767f;
    coordinateDeviation = kYarroPi * 0.027777778f;
    thicknessDeviation = 10.0f;
    shellSurface = 0;
    shellLayer = 0;
    scalePrincipalVectors = false;
    rotationActive = false;
    rotationAngle = kYarroPi * -0.5f;
    axis = PZVector(0.0f, 1.0f, 0.0f);
    axisIsNewX = true;
    rotateByAngle = true;
    axisUntransformed = false;
}

PZYarroKindClass PZYarroEvaluationSettings::GetKindClass(int attribute, int component)
{
    if (IsVectorResult(attribute, component))
        return PZYarroKindClass::kVector;
    return IsLinearComponent(attribute, component) ? PZYarroKindClass::kLinear : PZYarroKindClass::kNonLinear;
}

int PZYarroEvaluationSettings::GetKind(PZYarroKindClass kindClass) const
{
    switch (kindClass)
    {
    case PZYarroKindClass::kVector: return vectorKind;
    case PZYarroKindClass::kNonLinear: return nonLinearKind;
    default: return linearKind;
    }
}

int PZYarroEvaluationSettings::GetKindForComponent(int attribute, int component) const
{
    return GetKind(GetKindClass(attribute, component));
}

float PZYarroEvaluationSettings::SetScanStepDegrees(float degrees)
{
    const float limited = std::clamp(std::fabs(degrees), 0.1f, 360.0f);
    scanStep = DegreesToRadians(limited);
    return limited;
}

float PZYarroEvaluationSettings::SetCoordinateDeviationDegrees(float degrees)
{
    const float limited = std::min(std::fabs(degrees), 180.0f);
    coordinateDeviation = DegreesToRadians(limited);
    return limited;
}

float PZYarroEvaluationSettings::SetThicknessDeviation(float percent)
{
    thicknessDeviation = percent;
    return percent;
}

void PZYarroEvaluationSettings::SetShell(int surface, int layer)
{
    shellSurface = surface;
    shellLayer = layer;
}

void PZYarroEvaluationSettings::SetEvaluation(int kind, PZYarroKindClass shownClass, const float* angleDegrees)
{
    if (shownClass == PZYarroKindClass::kLinear || (kind >= 0 && kind <= 4))
        linearKind = kind;
    if (shownClass == PZYarroKindClass::kNonLinear || kind == 0 || kind == 5 || kind == 6)
        nonLinearKind = kind;
    if (shownClass == PZYarroKindClass::kVector || (kind >= 1 && kind <= 3) || kind == 5 || kind == 6)
        vectorKind = kind;
    if (kind == 0 && angleDegrees)
        phase = DegreesToRadians(*angleDegrees);
}

void PZYarroEvaluationSettings::SetRotationByAngle(float radians)
{
    rotationActive = true;
    rotateByAngle = true;
    rotationAngle = radians;
}

void PZYarroEvaluationSettings::SetRotationTowardsAxis(const PZVector& axisVector, bool newX, bool untransformed)
{
    rotationActive = true;
    rotateByAngle = false;
    axis = axisVector;
    axisIsNewX = newX;
    axisUntransformed = untransformed;
}

float PZYarroEvaluationSettings::RotateElementAxes(const PZVector& x, const PZVector& y, const PZVector& z,
                                                   const PZMatrix4& model, PZVector* resultX, PZVector* resultY,
                                                   PZVector* resultZ) const
{
    PZVector n = z;
    n.Normalize();
    float angle = rotationAngle;
    if (!rotateByAngle)
    {
        PZVector v = axis;
        if (!axisUntransformed)
            v.TransformDirection(model);
        // An axis along the normal gives no direction in the element plane: the element's own
        // axis stands in, so the angle is 0.
        if (!v.MakeOrthogonalTo(n))
            v = axisIsNewX ? x : y;
        if (axisIsNewX)
        {
            angle = PZAngleBetween(v, x);
            if (v.Dot(y) < 0.0)
                angle = -angle;
        }
        else
        {
            angle = PZAngleBetween(v, y);
            if (v.Dot(x) > 0.0)
                angle = -angle;
        }
    }
    // The inverse of Rotate (which turns by -angle) turns the axes by +angle about the normal.
    PZMatrix4 rotation;
    rotation.SetIdentity();
    rotation.Rotate(n, angle);
    rotation.Invert();
    const PZVector* in[3] = {&x, &y, &z};
    PZVector* out[3] = {resultX, resultY, resultZ};
    for (int i = 0; i < 3; ++i)
        if (out[i])
        {
            *out[i] = *in[i];
            out[i]->TransformDirection(rotation);
        }
    return angle;
}

void PZYarroEvaluationSettings::GetRotationMatrix(const float* angles, int angleCount, int point, PZMatrix4* matrix)
{
    matrix->SetIdentity();
    if (!angles || angleCount < 1)
        return;
    if (angleCount < 2)
        point = 0;
    if (point < 0 || point >= angleCount)
        return;
    // Rotate turns directions by -angle: as P of P-transposed x M x P its rows are the axes
    // turned by +angle, the way the drawn element axes are turned. Its inverse gave the
    // stresses in axes turned the other way (a quarter turn cannot tell, 60 degrees can).
    matrix->Rotate(0.0f, 0.0f, 1.0f, angles[point]);
}

float EvaluateComplex(float re, float im, const PZYarroEvaluationSettings& settings)
{
    const double r = re, i = im;
    const double pi = kYarroPi;
    const double a = r != 0.0 ? std::atan(i / r) : 0.0;
    switch (settings.linearKind)
    {
    case 0: return float(r * std::cos(double(settings.phase)) - i * std::sin(double(settings.phase)));
    case 1:
    case 5:
    case 7: return float(std::sqrt(r * r + i * i));
    case 2: return re;
    case 3: return im;
    case 4:   // phase shift
        if (r == 0.0)
            return i == 0.0 ? 0.0f : (i > 0.0 ? 90.0f : 270.0f);
        if (r > 0.0)
            return float(Degrees(i < 0.0 ? a + 2.0 * pi : a));
        return float(Degrees(a + pi));
    case 6:
    case 10:   // phase of the maximum
        if (r == 0.0)
            return i == 0.0 ? 0.0f : (i > 0.0 ? 270.0f : 90.0f);
        if (r > 0.0)
            return float(Degrees(i < 0.0 ? -a : 2.0 * pi - a));
        return float(Degrees(pi - a));
    case 8: return float(-std::sqrt(r * r + i * i));
    case 9: return 0.0f;
    case 11:   // phase of the minimum
        if (r == 0.0)
            return i == 0.0 ? 0.0f : (i > 0.0 ? 90.0f : 270.0f);
        if (r > 0.0)
            return float(Degrees(pi - a));
        return float(Degrees(i >= 0.0 ? -a : 2.0 * pi - a));
    case 12:   // phase of the smallest magnitude
        if (r == 0.0)
            return i < 0.0 ? 180.0f : 0.0f;
        return float(Degrees(r > 0.0 ? double(kYarroPi * 0.5f) - a : double(kYarroPi * 1.5f) - a));
    default: return PZ_UNDEFINED_FLOAT;
    }
}

void ClampScanStep(float* angle)
{
    if (angle && *angle < kSmallestScanStep)
        *angle = kSmallestScanStep;
}

bool ReplacesScanBest(int kind, double value, double best)
{
    switch (kind)
    {
    case 5:
    case 6: return value > best;
    case 7:
    case 10: return std::fabs(value) > std::fabs(best);
    case 8:
    case 11: return value < best;
    case 9:
    case 12: return std::fabs(value) < std::fabs(best);
    default: return false;
    }
}

bool AdvanceScanPhase(float* phase, float step, bool testUnrounded)
{
    const double sum = double(*phase) + double(step);
    const float next = float(sum);
    if (testUnrounded ? sum > double(kTwoPi) : next > kTwoPi)
        return false;
    *phase = next;
    return true;
}

float YarroRadiansToDegrees(float radians)
{
    return radians * 180.0f / kYarroPi;
}

float EvaluateTensorComponent(int attribute, int component, const float* values, int parts,
                              const PZYarroEvaluationSettings& settings, PZVector* directions)
{
    int base = -1;
    int count = 6;
    switch (attribute)
    {
    case kYarroGStrain: base = 0; break;
    case kYarroGStress: base = 6; break;
    case kYarroGForce: base = 16; break;
    case kYarroRStress: base = 31; count = 8; break;
    default: break;
    }
    const int k = component - base;
    if (base >= 0 && k >= 0 && k < count)
        return parts == 2 ? EvaluateComplex(values[2 * k], values[2 * k + 1], settings) : values[k];
    if (attribute != kYarroGStress && attribute != kYarroPStress && attribute != kYarroPMStress)
        return PZ_UNDEFINED_FLOAT;
    // A real von Mises value needs no tensor object: scans evaluate it at millions of points.
    if (component == 12 && parts != 2)
        return YarroVonMises(values[0], values[1], values[2], values[3], values[4], values[5]);
    PZYarroTensor tensor;
    tensor.Set(values, parts);
    switch (component)
    {
    case 12: return tensor.EvaluateVonMises(settings);
    case 13:
    case 89: return tensor.EvaluateP1(settings, directions);
    case 14:
    case 90: return tensor.EvaluateP2(settings, directions);
    case 15: return tensor.EvaluateP3(settings, directions);
    default: return PZ_UNDEFINED_FLOAT;
    }
}

void EvaluateNodalVector(const float* values, int component, int parts, const PZYarroEvaluationSettings& settings,
                         const PZMatrix4* matrix, float* value, PZVector* vector)
{
    float resultValue = 0.0f;
    PZVector translation;
    if (parts == 2 && component == -1)
    {
        EvaluateComplexTranslation(values, settings, matrix, &resultValue, &translation);
    }
    else
    {
        // Rotations are evaluated only when a rotation component is asked for.
        const bool rotationComponent = component >= 3 && component <= 5;
        PZVector rotation;
        if (parts == 2)
        {
            PZVector re, im;
            for (int first : {0, 3})
            {
                if (first == 3 && !rotationComponent)
                    break;
                SplitParts(values, first, &re, &im);
                if (matrix)
                {
                    re.TransformDirection(*matrix);
                    im.TransformDirection(*matrix);
                }
                PZVector& out = first == 0 ? translation : rotation;
                out.Set(EvaluateComplex(re.x, im.x, settings), EvaluateComplex(re.y, im.y, settings),
                        EvaluateComplex(re.z, im.z, settings));
            }
        }
        else
        {
            translation.Set(values[0], values[1], values[2]);
            if (rotationComponent)
                rotation.Set(values[3], values[4], values[5]);
            if (matrix)
            {
                translation.TransformDirection(*matrix);
                rotation.TransformDirection(*matrix);
            }
        }
        const float single[6] = {translation.x, translation.y, translation.z, rotation.x, rotation.y, rotation.z};
        resultValue = component == -1 ? translation.GetLength()
                                      : (component >= 0 && component < 6 ? single[component] : PZ_UNDEFINED_FLOAT);
        // A phase shift is an angle per component, no vector.
        if (parts == 2 && settings.linearKind == 4)
            translation = PZVector();
    }
    if (value)
        *value = resultValue;
    if (vector)
        *vector = translation;
}

float GetPhaseOfExtremeSum(const float* sourceValues, int component, const PZYarroEvaluationSettings& settings,
                           const float* baseValues)
{
    if (!baseValues)
    {
        float degrees = 0.0f;
        EvaluateNodalVector(sourceValues, component, 2, settings, nullptr, &degrees, nullptr);
        return degrees * kYarroPi * 0.0055555557f;
    }
    float step = settings.scanStep;
    ClampScanStep(&step);
    const int kind = settings.linearKind;
    float best = PZ_UNDEFINED_FLOAT;
    float bestPhase = 0.0f;
    float phase = 0.0f;
    do
    {
        const double c = std::cos(double(phase)), s = std::sin(double(phase));
        float sum[6];
        for (int k = 0; k < 6; ++k)
            sum[k] = float(sourceValues[2 * k] * c - sourceValues[2 * k + 1] * s) + baseValues[k];
        float value = 0.0f;
        EvaluateNodalVector(sum, component, 1, settings, nullptr, &value, nullptr);
        // Only the phase kinds scan for an extreme; the first phase stands otherwise.
        const bool replaces = PZIsUndefined(best) || ((kind == 6 || (kind >= 10 && kind <= 12)) &&
                                                      ReplacesScanBest(kind, value, best));
        if (replaces)
        {
            best = value;
            bestPhase = phase;
        }
    } while (AdvanceScanPhase(&phase, step, false));
    return bestPhase;
}
