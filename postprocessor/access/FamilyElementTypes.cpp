#include "postprocessor/access/FamilyElementTypes.h"

#include <array>

namespace {

constexpr std::array<int, kFamilyElementMaxNodes> MakeIdentity()
{
    std::array<int, kFamilyElementMaxNodes> order{};
    for (int i = 0; i < kFamilyElementMaxNodes; ++i)
        order[i] = i;
    return order;
}

// One shared identity list serves every row whose nodes are already in library order.
constexpr std::array<int, kFamilyElementMaxNodes> kIdentity = MakeIdentity();
constexpr int kOrderIHEX[] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11};
constexpr int kOrderQuad8[] = {0, 2, 4, 6, 1, 3, 5, 7};
constexpr int kOrderIPRI[] = {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8};
constexpr int kOrderITET[] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
// The degenerate transition solids fill several hexahedron nodes with the same family node.
constexpr int kOrderTRSI12[] = {0, 8, 3, 5, 11, 8, 14, 16, 1, 2, 4, 6, 12, 13, 15, 17, 7, 8, 9, 10};
constexpr int kOrderTRSI15[] = {0, 6, 8, 3, 10, 6, 8, 13, 1, 7, 2, 4, 11, 7, 12, 14, 5, 6, 8, 9};
constexpr int kOrderTRSI18[] = {0, 4, 6, 8, 9, 4, 6, 8, 1, 5, 7, 2, 10, 5, 7, 11, 3, 4, 6, 8};
constexpr int kOrderContact[] = {0, 2, 1, 3};
constexpr int kOrderHCQS[] = {0, 2, 4, 6, 1, 3, 5, 7, 8};

struct NamedRow
{
    int type;
    const char* name;
    int libraryType;
    int dimension;
    int nodeCount;
    const int* nodeOrder;   // null: identity
};

// The family's rows that carry a name; every other row up to 163 is empty or "GHEX".
constexpr NamedRow kFamilyRows[] = {
    {2, "BEPS", 0, 1, 2, nullptr},          {3, "CSTA", 2, 2, 3, nullptr},
    {5, "RPBQ", 4, 2, 4, nullptr},          {6, "ILST", 3, 2, 6, nullptr},
    {8, "IQQE", 5, 2, 8, nullptr},          {9, "LQUA", 4, 2, 4, nullptr},
    {10, "TESS", 0, 1, 2, nullptr},         {11, "GMAS", 17, 0, 1, nullptr},
    {12, "GLMA", 0, 1, 2, nullptr},         {13, "GLDA", 0, 1, 2, nullptr},
    {15, "BEAS", 0, 1, 2, nullptr},         {16, "AXIS", 0, 1, 2, nullptr},
    {17, "AXDA", 0, 1, 2, nullptr},         {18, "GSPR", 17, 0, 1, nullptr},
    {19, "GDAM", 17, 0, 1, nullptr},        {20, "IHEX", 10, 3, 20, kOrderIHEX},
    {21, "LHEX", 9, 3, 8, nullptr},         {22, "SECB", 1, 1, 3, nullptr},
    {23, "BTSS", 1, 1, 3, nullptr},         {24, "FQUS/FFQ", 4, 2, 4, nullptr},
    {25, "FTRS/FFTR", 2, 2, 3, nullptr},    {26, "SCTS", 3, 2, 6, nullptr},
    {27, "MCTS", 3, 2, 6, nullptr},         {28, "SCQS", 5, 2, 8, kOrderQuad8},
    {29, "MCQS", 5, 2, 8, kOrderQuad8},     {30, "IPRI", 12, 3, 15, kOrderIPRI},
    {31, "ITET", 8, 3, 10, kOrderITET},     {32, "TPRI", 11, 3, 6, nullptr},
    {33, "TETR", 7, 3, 4, nullptr},         {34, "LCTS", 3, 2, 6, nullptr},
    {35, "LCQS", 5, 2, 8, kOrderQuad8},     {36, "TRSI12", 10, 3, 20, kOrderTRSI12},
    {37, "TRSI15", 10, 3, 20, kOrderTRSI15}, {38, "TRSI18", 10, 3, 20, kOrderTRSI18},
    {40, "GLSH", 0, 1, 2, nullptr},         {41, "AXCS", 2, 2, 3, nullptr},
    {42, "AXLQ", 4, 2, 4, nullptr},         {43, "AXLS", 3, 2, 6, nullptr},
    {44, "AXQQ", 5, 2, 8, nullptr},         {45, "PILS", 17, 0, 1, nullptr},
    {46, "PCAB", 0, 1, 2, nullptr},         {47, "PSPR", 17, 0, 1, nullptr},
    {48, "????", 20, 0, 0, nullptr},        {49, "????", 0, 1, 2, nullptr},
    {51, "CTCP", 0, 1, 2, nullptr},         {52, "CTCL", 4, 2, 4, kOrderContact},
    {53, "CTAL", 4, 2, 4, kOrderContact},   {54, "CTCC", 20, 0, 0, nullptr},
    {55, "CTAQ", 20, 0, 0, nullptr},        {56, "CTLQ", 9, 3, 8, nullptr},
    {57, "CTCQ", 20, 0, 0, nullptr},        {58, "CTMQ", 20, 0, 0, nullptr},
    {59, "FTAS", 2, 2, 3, nullptr},         {60, "FQAS", 4, 2, 4, nullptr},
    {61, "HCQS", 6, 2, 9, kOrderHCQS},      {66, "SLQS", 5, 2, 8, nullptr},
    {67, "SLTS", 3, 2, 6, nullptr},         {68, "SLCB", 1, 1, 3, nullptr},
    {70, "MATR", 20, 0, 0, nullptr},
};

// Row 164 + k: the library's own type k.
constexpr const char* kGenericNames[20] = {
    "BEAM",  "BEAM_3",   "TRIANGLE", "TRIANGLE_6", "QUAD",       "QUAD_8",     "QUAD_9",
    "TETRA", "TETRA_10", "HEXA",     "HEXA_20",    "PENTA",      "PENTA_15",   "BRICK",
    "BRICKSHELL", "SHELL", "RIGIDSHELL", "POINT",  "PYRAMID",    "PYRAMID_13"};
constexpr int kGenericDimensions[20] = {1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 0, 3, 3};
constexpr int kGenericNodeCounts[20] = {2, 3, 3, 6, 4, 8, 9, 4, 10, 8, 20, 6, 15, 8, 8, 4, 4, 1, 5, 13};

constexpr FamilyElementType MakeRow(const char* name, int libraryType, int dimension, int nodeCount,
                                    const int* nodeOrder)
{
    FamilyElementType row{libraryType, dimension, nodeCount, {}, nodeOrder ? nodeOrder : kIdentity.data()};
    for (int i = 0; i < 15 && name[i]; ++i)
        row.name[i] = name[i];
    return row;
}

constexpr std::array<FamilyElementType, kFamilyElementTypeCount> BuildTable()
{
    std::array<FamilyElementType, kFamilyElementTypeCount> table{};
    for (int t = 0; t < kFamilyElementTypeCount; ++t)
        table[t] = MakeRow("", 20, 0, 0, nullptr);
    for (int t = 100; t <= kFamilyElementTypeLastOwn; ++t)
        table[t] = MakeRow("GHEX", 20, 0, 0, nullptr);   // general hexahedra: no display element
    for (const NamedRow& named : kFamilyRows)
        table[named.type] = MakeRow(named.name, named.libraryType, named.dimension, named.nodeCount, named.nodeOrder);
    for (int k = 0; k < 20; ++k)
        table[kFamilyElementTypeFirstGeneric + k] =
            MakeRow(kGenericNames[k], k, kGenericDimensions[k], kGenericNodeCounts[k], nullptr);
    return table;
}

}  // namespace

// Built at compile time, so the rows are constant data before any code runs.
extern const std::array<FamilyElementType, kFamilyElementTypeCount> FamilyElementTypes = BuildTable();

namespace {

// The row of a type; row 0 for anything outside 1..183.
const FamilyElementType& Row(int type)
{
    return (type >= 1 && type < kFamilyElementTypeCount) ? FamilyElementTypes[type] : FamilyElementTypes[0];
}

bool IsFamilyType(int type) { return type >= 1 && type <= kFamilyElementTypeLastOwn; }

}  // namespace

int GetElementTypeLibraryType(int type) { return Row(type).libraryType; }
int GetElementTypeDimension(int type) { return Row(type).dimension; }
int GetElementTypeNodeCount(int type) { return Row(type).nodeCount; }
const char* GetElementTypeName(int type) { return Row(type).name; }
const int* GetElementTypeNodeOrder(int type) { return Row(type).nodeOrder; }

bool IsBeamElementType(int type) { return IsFamilyType(type) && Row(type).dimension == 1 && type != 10; }
bool IsTrussElementType(int type) { return type == 10; }
bool IsMembraneElementType(int type) { return type == 3 || type == 6 || type == 8 || type == 9; }
bool IsSecondOrderMembraneType(int type) { return type == 6 || type == 8; }

bool IsShellElementType(int type)
{
    return IsFamilyType(type) && !IsMembraneElementType(type) && Row(type).dimension == 2;
}

bool IsSecondOrderShellType(int type)
{
    const int nodes = Row(type).nodeCount;
    return IsShellElementType(type) && (nodes == 6 || nodes == 8);
}

bool IsLayeredShellElementType(int type) { return type == 27 || type == 29 || type == 34 || type == 35; }
bool IsCurvedSetShellType(int type) { return (type >= 26 && type <= 29) || type == 34 || type == 35; }
bool IsSolidElementType(int type) { return IsFamilyType(type) && Row(type).dimension == 3; }
bool IsLayerPointShellType(int type) { return (type >= 24 && type <= 29) || type == 34 || type == 35; }

bool HasSurfaceResultPoints(int type)
{
    return IsFamilyType(type) && IsLayerPointShellType(type) && IsSecondOrderShellType(type);
}

namespace {

// Which element categories are read with which attributes at which positions; the same rules
// decide which results a result case is marked as holding.
enum Category
{
    kBeam,
    kTruss,
    kShell,
    kShellWithSurfacePoints,
    kShellWithoutSurfacePoints,
    kLayeredShell,
    kUnlayeredShell,
    kSolid,
    kMembrane,
};

constexpr int P0 = 1 << 0, P1 = 1 << 1, P2 = 1 << 2, P3 = 1 << 3, P4 = 1 << 4;
constexpr int kAnyComponent = -1;

struct ApplicabilityRule
{
    Category category;
    int attribute;
    int positions;       // bit p: position p
    int firstComponent;  // kAnyComponent: every component of the attribute
    int lastComponent;
};

constexpr ApplicabilityRule kRules[] = {
    {kBeam, 4, P0 | P2 | P4, kAnyComponent, kAnyComponent},
    {kBeam, 11, P0 | P2 | P4, kAnyComponent, kAnyComponent},
    {kTruss, 1, P0 | P2 | P4, 6, 6},
    {kShell, 0, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kShellWithSurfacePoints, 0, P1, kAnyComponent, kAnyComponent},
    {kShell, 1, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kShellWithSurfacePoints, 1, P1, kAnyComponent, kAnyComponent},
    {kShell, 2, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kShellWithSurfacePoints, 2, P1, kAnyComponent, kAnyComponent},
    {kShell, 3, P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kShell, 5, P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kShellWithSurfacePoints, 5, P1, kAnyComponent, kAnyComponent},
    {kShellWithoutSurfacePoints, 5, P0, kAnyComponent, kAnyComponent},
    {kUnlayeredShell, 6, P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kLayeredShell, 6, P2 | P4 | P0, kAnyComponent, kAnyComponent},
    {kShell, 12, P2, 75, 78},
    {kSolid, 0, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kSolid, 1, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kSolid, 2, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kSolid, 3, P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kMembrane, 0, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kMembrane, 1, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kMembrane, 2, P0 | P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kMembrane, 3, P2 | P4 | P3, kAnyComponent, kAnyComponent},
    {kMembrane, 6, P2 | P4 | P3, kAnyComponent, kAnyComponent},
};

bool IsOfCategory(int type, Category category)
{
    switch (category)
    {
    case kBeam: return IsBeamElementType(type);
    case kTruss: return IsTrussElementType(type);
    case kShell: return IsShellElementType(type);
    case kShellWithSurfacePoints: return IsShellElementType(type) && HasSurfaceResultPoints(type);
    case kShellWithoutSurfacePoints: return IsShellElementType(type) && !HasSurfaceResultPoints(type);
    case kLayeredShell: return IsShellElementType(type) && IsLayeredShellElementType(type);
    case kUnlayeredShell: return IsShellElementType(type) && !IsLayeredShellElementType(type);
    case kSolid: return IsSolidElementType(type);
    case kMembrane: return IsMembraneElementType(type);
    }
    return false;
}

}  // namespace

bool IsResultApplicable(int type, int position, int attribute, int component)
{
    if (type < 1 || type >= kFamilyElementTypeCount || position < -1 || position > 4)
        return false;
    const int positions = position < 0 ? (P0 | P1 | P2 | P3 | P4) : (1 << position);
    for (const ApplicabilityRule& rule : kRules)
    {
        if (rule.attribute != attribute || !(rule.positions & positions) || !IsOfCategory(type, rule.category))
            continue;
        if (component < 0 || rule.firstComponent == kAnyComponent ||
            (component >= rule.firstComponent && component <= rule.lastComponent))
            return true;
    }
    return false;
}
