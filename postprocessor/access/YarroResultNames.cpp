#include "postprocessor/access/YarroResultNames.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "API/core/PZOArray.h"
#include "API/core/PZONumeric.h"

#include <initializer_list>

namespace
{
// Shown in commands, labels and listings: taken exactly, including the repeated component names
// (a component is identified by its index, never by its name).
constexpr const char* kNames[kYarroResultNameCount] = {
    // positions
    "Resultpoints", "Surface resultpoints", "Elements", "Nodes", "Element average",
    // attributes
    "G-STRAIN", "G-STRESS", "P-STRESS", "PM-STRESS", "G-FORCE", "D-STRESS", "R-STRESS", "DISPLACEMENT",
    "VELOCITY", "ACCELERATION", "MISC", "B-STRESS", "SURFACE-LOADS", "REACTION-FORCE", "USER-VECTOR", "GENERIC",
    // components 0..92
    "EPSXX", "EPSYY", "EPSZZ", "GAMXY", "GAMXZ", "GAMYZ",                          // G-STRAIN
    "SIGXX", "SIGYY", "SIGZZ", "TAUXY", "TAUXZ", "TAUYZ", "VONMISES",              // G-STRESS
    "P1", "P2", "P3",                                                              // P-STRESS
    "NXX", "NXY", "NXZ", "MXX", "MXY", "MXZ",                                      // G-FORCE
    "SIGMX", "SIGMY", "SIGBX", "SIGBY", "TAUMXY", "TAUBXY", "TAUBXZ", "TAUBYZ", "MVONMISES",   // D-STRESS
    "NXX", "NXY", "NXZ", "NYY", "NYZ", "MXY", "MXX", "MYY",                        // R-STRESS
    "ALL", "X", "Y", "Z", "RX", "RY", "RZ",                                        // DISPLACEMENT
    "ALL", "X", "Y", "Z", "RX", "RY", "RZ",                                        // VELOCITY
    "ALL", "X", "Y", "Z", "RX", "RY", "RZ",                                        // ACCELERATION
    "SCANINDEX", "COORDSYS-X", "COORDSYS-Y", "COORDSYS-Z", "P1-VECTOR", "P2-VECTOR", "P3-VECTOR",   // MISC
    "SIGXX", "SIGBYX", "SIGBZX", "TAUTX", "TAUXY", "TAUXZ", "SIGBYX2", "SIGBZX2",  // B-STRESS
    "NORMAL-PRESSURE", "DOF1-PRESSURE", "DOF2-PRESSURE", "DOF3-PRESSURE",          // SURFACE-LOADS
    "X-FORCE", "Y-FORCE", "Z-FORCE", "RX-MOMENT", "RY-MOMENT", "RZ-MOMENT",        // REACTION-FORCE
    "ALL", "X", "Y", "Z",                                                          // USER-VECTOR
    "P1", "P2",                                                                    // PM-STRESS
    "P1-VECTOR", "P2-VECTOR",                                                      // GENERIC only
};

constexpr const char* kEvaluationNames[kYarroEvaluationKindCount] = {
    "Phase", "Magnitude", "Real", "Imaginary", "Phase shift", "True maximum", "Phase of true maximum",
    "Absolute maximum", "True minimum", "Absolute minimum", "Phase of absolute maximum", "Phase of true minimum",
    "Phase of absolute minimum",
};

constexpr int kPositionBase = 0;
constexpr int kAttributeBase = 5;
constexpr int kComponentBase = 21;

enum Position
{
    kResultpoints = 0,
    kSurfaceResultpoints = 1,
    kElements = 2,
    kNodes = 3,
    kElementAverage = 4,
};

enum Component
{
    kEPSZZ = 2,
    kGAMXZ = 4,
    kGAMYZ = 5,
    kSIGXX = 6,
    kSIGZZ = 8,
    kTAUXZ = 10,
    kTAUYZ = 11,
    kVONMISES = 12,
    kP3 = 15,
    kTAUBXZ = 28,
    kTAUBYZ = 29,
    kMVONMISES = 30,
    kRNXZ = 33,
    kRNYZ = 35,
    kRMXY = 36,
    kRMXX = 37,
    kRMYY = 38,
    kNormalPressure = 75,
};

constexpr int kTrussType = 10;

bool IsOneOf(int value, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}
}

const char* GetResultNameText(int index)
{
    return kNames[kPositionBase + index];
}

const char* GetAttributeName(int attribute)
{
    return kNames[kAttributeBase + attribute];
}

const char* GetComponentName(int component)
{
    return kNames[kComponentBase + component];
}

const char* GetEvaluationName(int kind)
{
    return kEvaluationNames[kind];
}

bool IsValidEvaluationKind(int kind)
{
    return kind >= 0 && kind < kYarroEvaluationKindCount;
}

bool IsValidResultTriple(int position, int attribute, int component)
{
    return position >= 0 && position < kYarroPositionCount && IsComponentOfAttribute(attribute, component);
}

bool IsCombinableAttribute(int attribute)
{
    return IsOneOf(attribute, {kYarroGStrain, kYarroGStress, kYarroGForce, kYarroDisplacement, kYarroVelocity,
                               kYarroAcceleration, kYarroReactionForce});
}

void GetCombinableAttributes(PZIntArray& attributes)
{
    for (int a = 0; a < kYarroAttributeCount; ++a)
        if (IsCombinableAttribute(a))
            attributes.AddGrow(a);
}

int GetVectorComponentIndex(int attribute, int component)
{
    switch (attribute)
    {
    case kYarroDisplacement: return component - 40;
    case kYarroVelocity: return component - 47;
    case kYarroAcceleration: return component - 54;
    case kYarroReactionForce: return component - 79;
    case kYarroUserVector: return component - 86;
    default: return 0;
    }
}

bool IsLinearComponent(int attribute, int component)
{
    if (attribute == kYarroPStress || attribute == kYarroPMStress)
        return false;
    return !(attribute == kYarroGStress && component == kVONMISES) &&
           !(attribute == kYarroDStress && component == kMVONMISES);
}

bool IsVectorResult(int attribute, int component)
{
    switch (attribute)
    {
    case kYarroDisplacement: return component == 39 || component == -1;
    case kYarroVelocity: return component == 46 || component == -1;
    case kYarroAcceleration: return component == 53 || component == -1;
    case kYarroUserVector: return component == 85 || component == -1;
    default: return false;
    }
}

bool IsPhaseEvaluation(int kind)
{
    return IsOneOf(kind, {4, 6, 10, 11, 12});
}

int GetSourceAttribute(int attribute)
{
    if (attribute == kYarroGStrain)
        return kYarroGStrain;
    if (attribute == kYarroGForce || attribute == kYarroBStress)
        return kYarroGForce;
    return kYarroGStress;
}

bool IsAveragedNodalAttribute(int position, int attribute)
{
    return position == kNodes && IsOneOf(attribute, {kYarroGStrain, kYarroGStress, kYarroDStress, kYarroRStress});
}

bool IsNodalAttribute(int position, int attribute)
{
    return position == kNodes &&
           IsOneOf(attribute, {kYarroDisplacement, kYarroVelocity, kYarroAcceleration, kYarroReactionForce,
                               kYarroUserVector, kYarroGeneric});
}

bool IsTransverseShearComponent(int attribute, int component)
{
    return (attribute == kYarroDStress && (component == kTAUBXZ || component == kTAUBYZ)) ||
           (attribute == kYarroRStress && (component == kRNXZ || component == kRNYZ));
}

bool IsResultOfElementType(int type, int position, int attribute, int component)
{
    if (position == kElementAverage)
        position = kElements;
    if (type < 1 || type > 183 || GetElementTypeDimension(type) < 1)
        return false;
    if (position == kSurfaceResultpoints && !IsLayerPointShellType(type))
        return false;

    const bool shell = IsShellElementType(type);
    const bool secondOrderShell = IsSecondOrderShellType(type);
    switch (attribute)
    {
    case kYarroDStress:
        if (!shell)
            return false;
        return !((component == kTAUBXZ || component == kTAUBYZ) && !secondOrderShell);
    case kYarroRStress:
    {
        const bool layered = IsLayeredShellElementType(type);
        if (position == kResultpoints && !layered)
            return false;
        if (position == kNodes && layered)
            return false;
        if (!shell && !IsMembraneElementType(type))
            return false;
        if ((component == kRNXZ || component == kRNYZ) && !secondOrderShell)
            return false;
        return !((component == kRMXX || component == kRMYY || component == kRMXY) && !shell);
    }
    case kYarroGForce:
    case kYarroBStress:
        if (!IsBeamElementType(type))
            return false;
        break;
    case kYarroGStrain:
    case kYarroGStress:
    case kYarroPStress:
    case kYarroPMStress:
    {
        const int dimension = GetElementTypeDimension(type);
        if (dimension == 1)
            return type == kTrussType && attribute == kYarroGStress && (component == kSIGXX || component == -1);
        if ((component == kEPSZZ || component == kSIGZZ) && dimension != 3)
            return false;
        const int nodes = GetElementTypeNodeCount(type);
        const bool thick = dimension == 3 || nodes == 6 || nodes == 8;
        if (IsOneOf(component, {kGAMXZ, kGAMYZ, kTAUXZ, kTAUYZ, kP3}) && !thick)
            return false;
        break;
    }
    default: break;
    }
    if (attribute == kYarroSurfaceLoads && component == kNormalPressure)
        return shell;
    return true;
}

bool IsGreaterThan(double a, double b)
{
    return PZFloatGreater(float(a), float(b));
}

bool IsLessThan(double a, double b)
{
    return PZFloatLess(float(a), float(b));
}
