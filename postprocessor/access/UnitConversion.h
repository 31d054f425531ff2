// Unit conversion of what is read from results files: a fixed table of twelve length and force
// units, a pair of units (file unit, display unit) with its factor, and the program's one
// conversion setting (length pair, force pair, on/off) with the factor of every result
// component. The readers scale coordinates by the length factor and result values by the
// component factors while a database is opened; with the setting off every factor is 1.
// Cost: table scans over twelve rows; no allocation except the factor list.
#pragma once

#include "API/core/PZOString.h"

class PZFloatArray;

enum UnitKind : int
{
    kUnitKindNone = 0,
    kUnitKindLength = 1,
    kUnitKindForce = 2,
};

struct UnitTableRow
{
    int identifier;   // equals the row index
    int kind;         // UnitKind
    int baseUnit;     // 0: the unit is a base unit itself
    float factor;     // units per base unit
    char name[16];
    char symbol[16];
};

int GetNumUnits();
// Callers pass 0..11; anything else answers the "<none>" row.
const UnitTableRow& GetUnitRow(int index);
int GetUnitIndex(int identifier);           // -1 when absent
int GetUnitKind(int identifier);            // 0 when absent
PZString GetUnitSymbol(int identifier);     // "<none>" when absent
// The first unit whose symbol equals the trimmed text, both upper-cased; 0 when none.
int FindUnitBySymbol(const PZString& text);
// The factor that turns a value in the from unit into the to unit; false (factor untouched)
// for units of kind 0 or a pair of base units without a conversion.
bool ConvertUnitValue(float& factor, int fromUnit, int toUnit);

class UnitPair
{
public:
    // Refused (pair unchanged) for units of different kinds or a to unit of kind 0.
    bool Set(int fromUnit, int toUnit);
    bool CopyFrom(const UnitPair& other) { return Set(other.m_from, other.m_to); }
    int GetFromUnit() const { return m_from; }
    int GetToUnit() const { return m_to; }
    float GetFactor() const { return m_factor; }

private:
    int m_from = 0;
    int m_to = 0;
    float m_factor = 1.0f;
};

class UnitConversion
{
public:
    UnitConversion() { Reset(); }

    // Metre to metre, newton to newton, off.
    void Reset();
    void CopyFrom(const UnitConversion& other);

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool SetLengthUnits(int fromUnit, int toUnit) { return m_length.Set(fromUnit, toUnit); }
    bool SetForceUnits(int fromUnit, int toUnit) { return m_force.Set(fromUnit, toUnit); }
    const UnitPair& GetLengthPair() const { return m_length; }
    const UnitPair& GetForcePair() const { return m_force; }
    // Symbols of the display units, whether the conversion is on or not.
    PZString GetLengthDisplaySymbol() const { return GetUnitSymbol(m_length.GetToUnit()); }
    PZString GetForceDisplaySymbol() const { return GetUnitSymbol(m_force.GetToUnit()); }

    // The length pair's factor when on, else 1.
    float GetLengthFactor() const { return m_enabled ? m_length.GetFactor() : 1.0f; }
    // The factor of one result component (force and length powers); 1 when off or unlisted.
    float GetResultFactor(int attribute, int component) const;
    // One factor per stored component of the attribute's range, ascending, skipping the
    // derived components 12, 30, 39, 46, 53, 75 and 85; none for attributes 2 and 3. The
    // array is emptied first; false when it cannot grow.
    bool GetComponentFactors(PZFloatArray& factors, int attribute) const;

private:
    UnitPair m_length;
    UnitPair m_force;
    bool m_enabled = false;
};
