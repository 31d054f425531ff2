#include "postprocessor/access/UnitConversion.h"

#include "API/core/PZOArray.h"
#include "postprocessor/access/YarroComponentRanges.h"

namespace {

constexpr UnitTableRow kUnits[] = {
    {0, kUnitKindNone, 0, 1.0f, "<none>", "<none>"},
    {1, kUnitKindLength, 0, 1.0f, "Meter", "m"},
    {2, kUnitKindLength, 1, 1000.0f, "Millimeter", "mm"},
    {3, kUnitKindLength, 1, 100.0f, "Centimeter", "cm"},
    {4, kUnitKindLength, 0, 1.0f, "Inch", "in"},
    {5, kUnitKindLength, 0, 1.0f, "Foot", "ft"},
    {6, kUnitKindForce, 0, 1.0f, "Newton", "N"},
    {7, kUnitKindForce, 6, 0.001f, "Kilonewton", "kN"},
    {8, kUnitKindForce, 6, 0.000001f, "Meganewton", "MN"},
    {9, kUnitKindForce, 0, 1.0f, "Kilogram-force", "kgf"},
    {10, kUnitKindForce, 0, 1.0f, "Pound-force", "lbf"},
    {11, kUnitKindForce, 10, 0.001f, "Kilopound-force", "kipf"},
};
constexpr int kUnitCount = int(sizeof kUnits / sizeof kUnits[0]);

constexpr int kMetre = 1, kInch = 4, kFoot = 5;
constexpr int kNewton = 6, kKilogramForce = 9, kPoundForce = 10;

// Each base unit's size in the first base unit of its kind (metres, newtons).
struct BaseUnit
{
    int identifier;
    double size;
};
constexpr BaseUnit kBaseUnits[] = {
    {kMetre, 1.0}, {kInch, 0.0254}, {kFoot, 0.3048},
    {kNewton, 1.0}, {kKilogramForce, 9.80665}, {kPoundForce, 4.44822161526},
};

const UnitTableRow* FindUnit(int identifier)
{
    const int index = GetUnitIndex(identifier);
    return index < 0 ? nullptr : &kUnits[index];
}

bool BaseUnitSize(int identifier, double& size)
{
    for (const BaseUnit& base : kBaseUnits)
        if (base.identifier == identifier)
        {
            size = base.size;
            return true;
        }
    return false;
}

// Derived components: computed from the others, never stored, so never converted on reading.
bool IsSkippedComponent(int component)
{
    static constexpr int kSkipped[] = {12, 30, 39, 46, 53, 75, 85};
    for (int skipped : kSkipped)
        if (component == skipped)
            return true;
    return false;
}

// Powers of force and length per component range; every component not listed has factor 1.
struct FactorRule
{
    int attribute;
    int firstComponent;
    int lastComponent;
    int forcePower;
    int lengthPower;
};
constexpr FactorRule kFactorRules[] = {
    {1, 6, 12, 1, -2},  {2, 13, 15, 1, -2}, {3, 89, 90, 1, -2}, {4, 16, 18, 1, 0},  {4, 19, 21, 1, 1},
    {5, 22, 30, 1, -2}, {6, 31, 35, 1, -1}, {6, 36, 38, 1, 0},  {7, 39, 42, 0, 1},  {8, 46, 49, 0, 1},
    {9, 53, 56, 0, 1},  {11, 67, 74, 1, -2}, {13, 79, 81, 1, 0}, {13, 82, 84, 1, 1},
};

}  // namespace

int GetNumUnits() { return kUnitCount; }

const UnitTableRow& GetUnitRow(int index) { return (index >= 0 && index < kUnitCount) ? kUnits[index] : kUnits[0]; }

int GetUnitIndex(int identifier)
{
    for (int i = 0; i < kUnitCount; ++i)
        if (kUnits[i].identifier == identifier)
            return i;
    return -1;
}

int GetUnitKind(int identifier)
{
    const UnitTableRow* unit = FindUnit(identifier);
    return unit ? unit->kind : kUnitKindNone;
}

PZString GetUnitSymbol(int identifier)
{
    const UnitTableRow* unit = FindUnit(identifier);
    return PZString(unit ? unit->symbol : kUnits[0].symbol);
}

int FindUnitBySymbol(const PZString& text)
{
    const PZString wanted = text.ToTrimmed().ToUpper();
    for (const UnitTableRow& unit : kUnits)
        if (PZString(unit.symbol).ToUpper().Compare(wanted) == 0)
            return unit.identifier;
    return 0;
}

bool ConvertUnitValue(float& factor, int fromUnit, int toUnit)
{
    const UnitTableRow* from = FindUnit(fromUnit);
    const UnitTableRow* to = FindUnit(toUnit);
    if (!from || !to || from->kind == kUnitKindNone || to->kind != from->kind)
        return false;
    double c = to->baseUnit == 0 ? 1.0 : double(to->factor);
    if (from->baseUnit != 0)
        c /= double(from->factor);
    const int u = from->baseUnit != 0 ? from->baseUnit : from->identifier;
    const int v = to->baseUnit != 0 ? to->baseUnit : to->identifier;
    double uSize = 0.0, vSize = 0.0;
    if (!BaseUnitSize(u, uSize) || !BaseUnitSize(v, vSize))
        return false;
    factor = float(u == v ? c : c * (uSize / vSize));
    return true;
}

bool UnitPair::Set(int fromUnit, int toUnit)
{
    const int toKind = GetUnitKind(toUnit);
    if (toKind == kUnitKindNone || GetUnitKind(fromUnit) != toKind)
        return false;
    float factor = 1.0f;
    if (!ConvertUnitValue(factor, fromUnit, toUnit))
        return false;
    m_from = fromUnit;
    m_to = toUnit;
    m_factor = factor;
    return true;
}

void UnitConversion::Reset()
{
    m_enabled = false;
    m_length.Set(kMetre, kMetre);
    m_force.Set(kNewton, kNewton);
}

void UnitConversion::CopyFrom(const UnitConversion& other)
{
    m_enabled = other.m_enabled;
    m_force.CopyFrom(other.m_force);
    m_length.CopyFrom(other.m_length);
}

float UnitConversion::GetResultFactor(int attribute, int component) const
{
    if (!m_enabled)
        return 1.0f;
    const float force = m_force.GetFactor();
    const float length = m_length.GetFactor();
    for (const FactorRule& rule : kFactorRules)
    {
        if (rule.attribute != attribute || component < rule.firstComponent || component > rule.lastComponent)
            continue;
        const float f = rule.forcePower ? force : 1.0f;
        float lengths = 1.0f;   // L to the power's magnitude, rounded to float like the rest
        for (int p = 0; p < rule.lengthPower || p < -rule.lengthPower; ++p)
            lengths = lengths * length;
        return rule.lengthPower >= 0 ? f * lengths : f / lengths;
    }
    return 1.0f;
}

bool UnitConversion::GetComponentFactors(PZFloatArray& factors, int attribute) const
{
    factors.SetCount(0);
    if (attribute < 0 || attribute > 15 || attribute == 2 || attribute == 3)
        return true;
    for (int c = GetFirstComponentOfAttribute(attribute); c <= GetLastComponentOfAttribute(attribute); ++c)
        if (!IsSkippedComponent(c) && !factors.AddGrow(GetResultFactor(attribute, c)))
            return false;
    return true;
}
