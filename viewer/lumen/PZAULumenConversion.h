// How the records of a Lumen file's blocks become property values: tables of data, one row per
// property (the record's byte offset, the property ID, the record field, how the value is
// transformed and when it is set), and one row per kind of group (class type and context list).
// The Lumen data interface walks these tables; what is not a plain field of one record (values
// made from several fields, lists, computed points) stays code beside them.
//
// Every value comes from a file: conversions to integers and bytes clamp to the target range
// and give 0 for NaN, so no row is undefined behaviour whatever the record holds.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"

#include <cstdint>
#include <variant>

class PZPropertyGroupAPI;

// A field of a record: a member of one of the record's value types; monostate for a row whose
// value is a constant.
template <class Record>
using PZLuField = std::variant<std::monostate, bool Record::*, int32_t Record::*, float Record::*,
                               float (Record::*)[3], float (Record::*)[4], PZString Record::*>;

enum class PZLuTransform
{
    Bool,            // the field (an integer's low byte) as a switch
    NotSet,          // the switch is off, the number 0
    Int,             // the field as it is (a switch as 0 or 1)
    LowByte,         // a float truncated, an integer as it is, kept to 0..255 (its low byte)
    Float,           // the field as it is
    Times255,        // a colour, each component times 255 into 0..255
    Times255Byte,    // a float times 255 into 0..255
    Times1000,       // a float times 1000, truncated (delays in milliseconds)
    Code0To4,        // 0 to 4 stay, anything else 0
    DrawStyle,       // 1 to 4 stay, 5 becomes 7, anything else 0
    TexturePlane,    // 0 to 4 stay, anything else 3
    Positive,        // 1 when above 0, else 0
    PositiveSwitch,  // on when above 0
    IsOne,           // 1 when the field is 1, else 0
    String,
    Vector,
    ConstBool,       // the row's constant as a switch
    ConstInt,
    ConstFloat,
};

enum class PZLuCondition
{
    Always,
    NotNegative,   // the field (a colour's first component) is 0 or more
    Positive,      // the field is above 0
    Defined,       // the field is not above 2.99e38
};

template <class Record>
struct PZLuRow
{
    int offset;   // byte offset of the field in the file's record (-1: a constant)
    int propertyID;
    PZLuField<Record> field;
    PZLuTransform transform;
    PZLuCondition condition = PZLuCondition::Always;
    float constant = 0.0f;
    int component = 0;   // the element of an array field read as a number (colours and
                         // vectors take the whole array)
};

// The kinds of group the conversion makes; each has one row of the group table.
enum class PZLuGroup
{
    ViewSettings,
    Background,
    AnimationControl,
    AnimationFrame,
    NavigationSetup,
    FrameSetAttributes,
    ScalarSettings,
    VectorSettings,
    ColorLegend,
    ColorLegendLevel,
    ClippingPlane,
    FrameGenerator,
    CutPlane,
    IsoSurface,
    ParticleTrace,
    ParticleTraceAttributes,
    PartAttributes,
    CutPlaneAttributes,
    MirrorSettings,
    Overlay,
};

// Class type and context list of a kind of group: the fixed contexts, then the index when the
// kind takes one.
struct PZLuGroupRow
{
    PZLuGroup kind;
    int classType;
    int numFixed;
    int fixed[4];
    bool indexed;
};

const PZLuGroupRow& PZLuGetGroupRow(PZLuGroup kind);
// Class type and contexts of the kind set on the group; false when the list cannot be made.
bool PZLuSetGroupContexts(PZPropertyGroupAPI& group, PZLuGroup kind, int index);

// Float to integer and float to byte as every row converts them.
int PZLuClampToInt(float value);
PZubyte PZLuClampToByte(float value);

struct PZFPartAttributes;
struct PZFSettings;
struct PZFScalarSettings;
struct PZFVectorSettings;

// One table: its rows and how many.
template <class Record>
struct PZLuRows
{
    const PZLuRow<Record>* rows;
    int count;
};

// Sets every row's property whose condition holds; false when the group refuses a value.
// Instantiated for the four record types.
template <class Record>
bool PZLuApplyRows(PZPropertyGroupAPI& group, const Record& record, PZLuRows<Record> table);

// The tables, by group kind and record.
PZLuRows<PZFPartAttributes> PZLuPartAttributeRows();
PZLuRows<PZFSettings> PZLuPartAttributeSettingsRows();   // with the settings struct
PZLuRows<PZFScalarSettings> PZLuScalarRows();
PZLuRows<PZFSettings> PZLuScalarSettingsRows();
PZLuRows<PZFScalarSettings> PZLuLegendRows();
PZLuRows<PZFSettings> PZLuLegendSettingsRows();
PZLuRows<PZFVectorSettings> PZLuVectorRows();
PZLuRows<PZFSettings> PZLuVectorSettingsRows();
PZLuRows<PZFSettings> PZLuViewRows();
PZLuRows<PZFSettings> PZLuAnimationRows();
PZLuRows<PZFSettings> PZLuNavigationRows();
PZLuRows<PZFSettings> PZLuFrameSetRows();
PZLuRows<PZFSettings> PZLuMirrorRows();
PZLuRows<PZFSettings> PZLuOverlayRows();
PZLuRows<PZFSettings> PZLuParticleTraceRows();
PZLuRows<PZFSettings> PZLuParticleTraceAttributeRows();
