// The element loops behind the result loader's element readers: element-node, element-average,
// averaged nodal, result-point and surface-load values of one case, evaluated element by element
// into the loader's arrays, with principal vectors where asked; the element context and the raw
// element reads they share. Kept beside the raw reader, whose per-element read they inline.
#include "postprocessor/database/YarroElementReaders.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOTypes.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataResults.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include "postprocessor/database/YarroNodeAveraging.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{

const PZDataElementResult1D* RotationAngles(PZDataFEMModel* femModel, int element)
{
    PZDataElementResult* result = femModel->GetElementResultByID(PZIntPair(kYarroRotationAngleResultId, -1));
    PZDataPartElementResult* part = result && result->GetNumParts() > 0 ? result->GetPart(0) : nullptr;
    return part ? part->Get1DResult(element) : nullptr;
}

// The largest number of nodes a family element has; bounds what one element writes.
constexpr int kMaxElementNodes = 64;

bool IsLayeredShellType(int type)
{
    return type == 27 || type == 29 || type == 34 || type == 35;
}

}  // namespace

int YarroElementContext::TypeOf(int element) const
{
    const int t = familyTypes[element];
    return t >= 1 && t <= 183 ? t : 0;
}

bool YarroElementContext::SlotsOf(int element, int outputCount, int* first, int* count) const
{
    const PZIntArray& starts = elements->GetElementStarts();
    const int start = starts[element];
    const int end = element + 1 < elementCount ? starts[element + 1] : connectCount;
    if (start < 0 || end < start || end > connectCount || end > outputCount)
        return false;
    *first = start;
    *count = end - start;
    return true;
}

int YarroElementContext::RotationAnglesOf(int element, const PZYarroEvaluationSettings& settings,
                                          std::vector<float>& angles) const
{
    angles.clear();
    if (!settings.rotationActive)
        return 0;
    const PZDataElementResult1D* result = RotationAngles(femModel, element);
    for (int i = 0; result && i < result->GetNumValues(); ++i)
        angles.push_back(result->GetValue(i));
    return int(angles.size());
}

const float* GetShellThicknessValues(PZDataFEMModel* femModel)
{
    if (!femModel)
        return nullptr;
    for (int i = 0; i < femModel->GetNumScalarResults(); ++i)
    {
        const PZDataScalarResult* result = femModel->GetScalarResult(i);
        if (!result || result->GetKey().first != kYarroShellThicknessResultId || result->GetNumParts() < 1)
            continue;
        const PZDataPartScalarResult* part = result->GetPartResult(0);
        const PZFloatArray* values = part ? part->GetValues() : nullptr;
        return values && values->GetCount() > 0 ? values->GetData() : nullptr;
    }
    return nullptr;
}

bool PrepareElementContext(const YarroDatabaseParts& database, const YarroResultRead& read,
                           YarroElementContext& context)
{
    context.model = database.models.GetModel(read.modelId);
    if (!read.resultCase || !read.settings || !context.model)
        return false;
    context.femModel = GetDatabaseStateObject(read.stateId, read.modelId);
    PZDataFEMGeometry* geometry = context.femModel ? context.femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    context.elements = part ? part->GetElements() : nullptr;
    if (!context.elements || context.elements->GetNumUserProperties() < 1)
        return false;
    context.elementCount = context.elements->GetNumElements();
    // The node list's length without rebuilding a packed list: element values need the starts
    // only (the list's length is the span of every element's nodes past the first start).
    context.connectCount =
        context.elementCount > 0 ? context.elements->GetElementStarts()[0] + context.elements->GetNumConnects() : 0;
    context.familyTypes = context.elements->GetUserPropertyData(0);
    if (!context.familyTypes || context.elements->GetElementStarts().GetCount() < context.elementCount)
        return false;
    context.hasTransform = read.viewModelId >= 0 && read.viewModelId != read.modelId;
    if (context.hasTransform)
        context.transform = database.models.GetModelToModelMatrix(read.modelId, read.viewModelId, false);
    context.parts = read.resultCase->IsComplex() ? 2 : 1;
    PZBoundingBox box;
    context.vectorLength = database.principalVectorLengthFactor;
    if (context.femModel->GetBoundingBox(box, -1, -1) && box.IsValid())
        context.vectorLength *= box.GetMaxExtent();
    // Thicknesses are used only when they cover every connectivity entry.
    const PZDataScalarResult* thickness =
        context.femModel->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1));
    const PZFloatArray* thicknessValues =
        thickness && thickness->GetNumParts() > 0 ? thickness->GetPartResult(0)->GetValues() : nullptr;
    context.thickness = thicknessValues && thicknessValues->GetCount() >= context.connectCount
                            ? GetShellThicknessValues(context.femModel)
                            : nullptr;
    context.beams = context.model->GetBeamProperties();
    return true;
}

int GetStoredReadAttribute(const PZYarroResultCase& resultCase, int position, int attribute)
{
    const int source = GetSourceAttribute(attribute);
    if (attribute != source &&
        (resultCase.GetDefaultComponent(position, attribute) >= 0 || resultCase.GetDefaultComponent(position, source) < 0))
        return attribute;
    return source;
}

bool IsReadThroughLayeredSplit(int familyType, int attribute)
{
    // Layered shells deliver their resultants unsplit (see Read).
    return IsLayerPointShellType(familyType) && !(attribute == kYarroRStress && IsLayeredShellType(familyType));
}

bool HoldsEarlierLayerOrder(const YarroDatabaseParts& database, const PZYarroResultCase& resultCase, int modelId,
                            int position, int attribute)
{
    const PZYarroReader* reader = database.Reader();
    PZYarroModFile* mod = database.ModFile();
    return position != 0 && reader && reader->GetKind() == PZYarroReader::kKindHiftool && mod &&
           mod->IsOfEarlierLayerOrder(&resultCase, position, attribute, modelId);
}

namespace
{

// Turns count items, held as `surfaces` blocks of equal size, end for end;
// nothing when they do not divide so.
template <class T> void TurnSurfaces(T* items, long long count, int surfaces)
{
    if (!items || surfaces < 2 || count <= 0 || count % surfaces != 0)
        return;
    const long long perSurface = count / surfaces;
    for (long long low = 0, high = surfaces - 1; low < high; ++low, --high)
        std::swap_ranges(items + low * perSurface, items + (low + 1) * perSurface, items + high * perSurface);
}

// The end of each entry's items in a merged list: the start of the next entry that has items
// (entries are appended in order), else the list's count.
std::vector<int> ItemEnds(const PZIntArray& starts, int entries, int total)
{
    std::vector<int> ends(size_t(std::max(entries, 0)), total);
    int next = total;
    for (int e = entries - 1; e >= 0; --e)
    {
        ends[size_t(e)] = next;
        if (starts[e] >= 0)
            next = starts[e];
    }
    return ends;
}

}  // namespace

void TurnLayeredShellSurfaces(PZYarroElementValues& block, int attribute, int first, const int* familyTypes,
                              int typeCount)
{
    const int entries = block.GetElementCount();
    if (!familyTypes || entries <= 0)
        return;
    const bool withPoints = block.CoordinateOffsets().GetCount() >= entries;
    const std::vector<int> valueEnds = ItemEnds(block.ValueOffsets(), entries, block.Values().GetCount());
    const std::vector<int> pointEnds =
        withPoints ? ItemEnds(block.CoordinateOffsets(), entries, block.PointCoordinates().GetCount())
                   : std::vector<int>();
    for (int e = 0; e < entries; ++e)
    {
        const long long element = (long long)first + e;
        const int surfaces = block.ThroughThicknessPoints()[e];
        const int start = block.ValueOffsets()[e];
        if (element < 0 || element >= typeCount || !IsReadThroughLayeredSplit(familyTypes[element], attribute) ||
            surfaces < 2 || start < 0 || start > valueEnds[size_t(e)])
            continue;
        const long long inPlane = block.InPlanePoints()[e];
        const long long values = valueEnds[size_t(e)] - start;
        if (inPlane < 1 || values % (inPlane * surfaces) != 0)
            continue;
        TurnSurfaces(block.Values().GetData() + start, values, surfaces);
        const int at = withPoints ? block.CoordinateOffsets()[e] : -1;
        if (at >= 0 && at <= pointEnds[size_t(e)] && pointEnds[size_t(e)] - at == inPlane * surfaces)
            TurnSurfaces(block.PointCoordinates().GetData() + at, pointEnds[size_t(e)] - at, surfaces);
    }
}

bool IsInScope(const PZIntArray* scope, int element, int* cursor)
{
    if (!scope)
        return true;
    while (*cursor < scope->GetCount() && (*scope)[*cursor] < element)
        ++*cursor;
    return *cursor < scope->GetCount() && (*scope)[*cursor] == element;
}

YarroRawElementReader::YarroRawElementReader(const YarroDatabaseParts& database, const YarroResultRead& read,
                                             const YarroElementContext& context, int position, bool batch)
    : m_database(database), m_read(read), m_context(context), m_position(position), m_batch(batch),
      m_stored(read.resultCase->HasStoredValues())
{
}

// The elements' own family types when they are exactly one per element, else a copy of them.
bool YarroRawElementReader::TakeFamilyTypes()
{
    const PZIntArray* types = m_context.elements ? m_context.elements->GetUserPropertyArray(0) : nullptr;
    if (!types || types->GetData() != m_context.familyTypes || types->GetCount() != m_context.elementCount)
    {
        if (!m_familyTypes.SetValues(m_context.familyTypes, m_context.elementCount))
            return false;
        types = &m_familyTypes;
    }
    m_types = types;
    return true;
}

bool YarroRawElementReader::Open()
{
    if (m_stored)
    {
        // The store reads what the case keeps, for the whole model in one pass.
        PZYarroModFile* mod = m_database.ModFile();
        m_attribute = GetStoredReadAttribute(*m_read.resultCase, m_position == 4 ? 2 : m_position, m_read.attribute);
        if (!mod || mod->ReadElementSlots(m_position, m_attribute, m_read.resultCase, m_read.modelId, -1, m_read.factor,
                                          m_block, m_read.scope) != 1)
            return false;
        if (HoldsEarlierLayerOrder(m_database, *m_read.resultCase, m_read.modelId, m_position, m_attribute))
            TurnLayeredShellSurfaces(m_block, m_attribute, 0, m_context.familyTypes, m_context.elementCount);
        return true;
    }
    m_attribute = GetSourceAttribute(m_read.attribute);
    PZYarroReader* reader = m_database.Reader();
    if (!TakeFamilyTypes() || !reader)
        return false;
    if (!m_batch || !reader->ReadElementResults(
                        m_position, m_attribute, &m_database.modelList, m_read.resultCase, *m_types, m_read.factor,
                        m_block, IsTransverseShearComponent(m_read.attribute, m_read.component), m_read.scope))
    {
        // Element by element: a block of the model's element count that keeps one element's values.
        m_batch = false;
        if (!m_block.Allocate(m_context.elementCount, m_position != 2 && m_position != 3))
            return false;
    }
    return true;
}

bool YarroRawElementReader::OpenSlices(int sliceElements)
{
    if (m_read.scope || sliceElements <= 0)
        return false;
    if (m_stored)
    {
        // The store reads any slice of what the case keeps; a read it refuses fails the source.
        m_attribute = GetStoredReadAttribute(*m_read.resultCase, m_position == 4 ? 2 : m_position, m_read.attribute);
        m_sliceElements = sliceElements;
        m_earlierLayers =
            HoldsEarlierLayerOrder(m_database, *m_read.resultCase, m_read.modelId, m_position, m_attribute);
        m_failed = !m_database.ModFile() || (m_context.elementCount > 0 && !ReadSlice(0));
        return true;
    }
    if (!m_database.Reader())
        return false;
    m_attribute = GetSourceAttribute(m_read.attribute);
    if (!TakeFamilyTypes())
        return false;
    m_sliceElements = sliceElements;
    // The first slice tells whether the access reads ranges at all.
    if (m_context.elementCount > 0 && !ReadSlice(0))
    {
        m_sliceElements = 0;
        m_slice = PZYarroElementValues();
        return false;
    }
    return true;
}

bool YarroRawElementReader::ReadSlice(int first)
{
    const int count = std::min(m_sliceElements, m_context.elementCount - first);
    m_sliceFirst = -1;
    if (count <= 0)
        return false;
    if (m_stored)
    {
        // A block of the store may hold fewer slots than the model has elements.
        PZYarroModFile* mod = m_database.ModFile();
        if (!mod ||
            mod->ReadElementSlotRange(m_position, m_attribute, m_read.resultCase, m_read.modelId, first, count,
                                      m_read.factor, m_slice) != 1 ||
            m_slice.GetElementCount() > count)
            return false;
        if (m_earlierLayers)
            TurnLayeredShellSurfaces(m_slice, m_attribute, first, m_context.familyTypes, m_context.elementCount);
    }
    else
    {
        PZYarroReader* reader = m_database.Reader();
        if (!reader ||
            !reader->ReadElementRange(m_position, m_attribute, &m_database.modelList, m_read.resultCase, *m_types,
                                      first, count, m_read.factor, m_slice,
                                      IsTransverseShearComponent(m_read.attribute, m_read.component)) ||
            m_slice.GetElementCount() != count)
            return false;
    }
    m_sliceFirst = first;
    if (m_firstValuedSlice < 0 && m_slice.Values().GetCount() > 0)
        m_firstValuedSlice = first;
    return true;
}

bool YarroRawElementReader::IsFirstValuedSlice(const PZYarroElementValues* block) const
{
    return block == &m_slice && m_sliceFirst >= 0 && m_sliceFirst == m_firstValuedSlice;
}

const PZYarroElementValues* YarroRawElementReader::ReadAt(int element, int familyType, int* entry)
{
    *entry = element;
    const bool layeredResultants = !m_stored && m_read.attribute == kYarroRStress && IsLayeredShellType(familyType);
    if (m_sliceElements <= 0 || layeredResultants)
        return Read(element, familyType);
    if (element < 0 || element >= m_context.elementCount)
        return nullptr;
    if (m_failed)
        return nullptr;
    if (m_sliceFirst < 0 || element < m_sliceFirst || element >= m_sliceFirst + m_sliceElements)
    {
        if (!ReadSlice(element / m_sliceElements * m_sliceElements) && m_stored)
        {
            m_failed = true;
            return nullptr;
        }
        if (m_sliceFirst < 0)
        {
            // A slice the access cannot read: element by element from here, as a whole-model
            // read that fails goes on.
            m_sliceElements = 0;
            m_slice = PZYarroElementValues();
            m_batch = false;
            if (!m_block.Allocate(m_context.elementCount, m_position != 2 && m_position != 3))
                return nullptr;
            return Read(element, familyType);
        }
    }
    *entry = element - m_sliceFirst;
    return *entry < m_slice.GetElementCount() && m_slice.ValueOffsets()[*entry] >= 0 ? &m_slice : nullptr;
}

// A block read element by element keeps only the last element: the one before is emptied and
// marked without values, so the block's layout stays that of one element.
void YarroRawElementReader::Forget(PZYarroElementValues& block, int element)
{
    block.Reset();
    if (element >= 0 && element < block.GetElementCount())
    {
        block.ValueOffsets()[element] = -1;
        block.InPlanePoints()[element] = 0;
        block.ThroughThicknessPoints()[element] = 0;
        block.Plies()[element] = 0;
        block.CoordinateSystemKeys()[element] = -1;
    }
}

const PZYarroElementValues* YarroRawElementReader::Read(int element, int familyType)
{
    PZYarroReader* reader = m_database.Reader();
    const bool layeredResultants = m_read.attribute == kYarroRStress && IsLayeredShellType(familyType);
    if (!m_stored && layeredResultants && reader)
    {
        // Layered shells deliver their resultants themselves.
        if (m_single.GetElementCount() != m_context.elementCount &&
            !m_single.Allocate(m_context.elementCount, m_position != 2 && m_position != 3))
            return nullptr;
        Forget(m_single, m_lastSingle);
        m_lastSingle = element;
        return reader->ReadElementResult(m_position, kYarroRStress, &m_database.modelList, m_read.resultCase, element,
                                         familyType, m_read.factor, m_single, true)
                   ? &m_single
                   : nullptr;
    }
    if (m_stored || m_batch)
        return element < m_block.GetElementCount() && m_block.ValueOffsets()[element] >= 0 ? &m_block : nullptr;
    if (!reader)
        return nullptr;
    Forget(m_block, m_lastElement);
    m_lastElement = element;
    return reader->ReadElementResult(m_position, m_attribute, &m_database.modelList, m_read.resultCase, element,
                                     familyType, m_read.factor, m_block,
                                     IsTransverseShearComponent(m_read.attribute, m_read.component))
               ? &m_block
               : nullptr;
}

void SetElementUndefined(float* values, int count, PZDataPartElementResult* const principal[3], int element)
{
    std::fill(values, values + count, PZ_UNDEFINED_FLOAT);
    for (int k = 0; k < 3; ++k)
    {
        PZDataElementResult3D* result = principal[k] ? principal[k]->Get3DResult(element) : nullptr;
        if (result)
            result->SetNumValues(0);
    }
}

namespace
{

// The element's three-dimensional result in the vector result, made when missing.
PZDataElementResult3D* VectorResultOf(PZDataPartElementResult* vectors, int element)
{
    if (!vectors || element >= vectors->GetNum3DResults())
        return nullptr;
    PZDataElementResult3D* result = vectors->Get3DResult(element);
    if (result)
        return result;
    result = new (std::nothrow) PZDataElementResult3D;
    if (result && !vectors->Set3DResult(element, result))
    {
        delete result;
        return nullptr;
    }
    return result;
}

}  // namespace

namespace
{

using LoopKind = YarroElementLoop;

// Raises the model's largest layer count to the element's plies (layered shells).
void NoteLayers(PZYarroModel& model, const PZYarroElementValues& block, int element, int familyType)
{
    if (IsLayeredShellType(familyType) && element < block.GetElementCount() &&
        block.Plies()[element] > model.GetLayerCount())
        model.SetLayerCount(block.Plies()[element]);
}

}  // namespace

// One loop for the four element layouts: which elements are read and how each is evaluated
// differ, the scope, undefined fill and vectors are the same.
bool RunElementLoop(const YarroDatabaseParts& database, const YarroResultRead& read, const YarroResultOutput& out,
                    YarroElementLoop kind, bool batch)
{
    YarroElementContext context;
    if (!PrepareElementContext(database, read, context))
        return false;
    if (kind == LoopKind::kResultPoints ? !out.points : !out.values)
        return false;
    if (read.attribute == kYarroRStress && !context.thickness)
        return false;
    const PZYarroEvaluationSettings& settings = *read.settings;
    const int position = kind == LoopKind::kAveragedNodes ? (read.resultCase->HasStoredValues() ? 3 : 2)
                                                          : read.position;
    const int typePosition = kind == LoopKind::kAveragedNodes ? 2 : read.position;
    PZFloatArray* values = out.values;
    const int outputCount = values ? values->GetCount() : 0;
    if (kind == LoopKind::kElementAverage && outputCount < context.elementCount)
        return false;
    if (kind == LoopKind::kResultPoints && out.points->GetNum1DResults() < context.elementCount &&
        !out.points->SetNum1DResults(context.elementCount))
        return false;
    PZDataPartElementResult* const* principal = out.principal;

    YarroRawElementReader raw(database, read, context, position, batch || kind == LoopKind::kAveragedNodes);
    if (!raw.Open())
        return false;
    std::vector<float> averagedThickness;
    const float* thicknessBase = context.thickness;
    if (kind == LoopKind::kAveragedNodes)
    {
        // All elements at once, averaged at the nodes: each element is then evaluated from its
        // averaged raw values (the mean tensor, not the mean of evaluations).
        PZYarroElementValues* all = raw.WholeBlock();
        if (!all)
            return false;
        float* thicknessToAverage = nullptr;
        if (read.attribute == kYarroRStress && context.thickness)
        {
            averagedThickness.assign(context.thickness, context.thickness + context.connectCount);
            thicknessToAverage = averagedThickness.data();
            thicknessBase = thicknessToAverage;
        }
        if (!AverageElementNodeValues(*context.model, *context.elements, *all, context.parts, thicknessToAverage,
                                      context.thickness, settings))
            return false;
    }

    std::vector<float> angles;
    int cursor = 0;
    for (int e = 0; e < context.elementCount; ++e)
    {
        const bool inScope = IsInScope(read.scope, e, &cursor);
        const int t = context.TypeOf(e);
        int first = 0, slots = 1;
        if (kind == LoopKind::kElementAverage)
            first = e;
        else if (kind != LoopKind::kResultPoints && !context.SlotsOf(e, outputCount, &first, &slots))
            continue;   // connectivity outside the output: nothing of this element is written
        float* target = kind == LoopKind::kResultPoints ? nullptr : values->GetPtr(first);
        bool done = false;
        if (inScope && t > 0 && IsResultOfElementType(t, typePosition, read.attribute, read.component))
        {
            const PZYarroElementValues* block = raw.Read(e, t);
            if (kind == LoopKind::kAveragedNodes && read.attribute == kYarroRStress && IsLayeredShellType(t))
                block = nullptr;
            const int angleCount = block ? context.RotationAnglesOf(e, settings, angles) : 0;
            const float* angleData = angleCount > 0 ? angles.data() : nullptr;
            const float* thickness = thicknessBase ? thicknessBase + context.elements->GetElementStarts()[e] : nullptr;
            const int nodeCount = GetElementTypeNodeCount(t);
            // The evaluators write the element's principal directions themselves.
            PZYarroEvaluatorOutputs outputs;
            for (int k = 0; k < 3; ++k)
                outputs.vectors[k] = block ? VectorResultOf(principal[k], e) : nullptr;
            if (block && kind == LoopKind::kElementAverage)
            {
                target[0] = EvaluateElementAverage(*block, e, t, context.parts, read.attribute, read.component,
                                                   settings, context.Transform(), angleData, angleCount, thickness,
                                                   context.beams, &outputs);
                done = true;
            }
            else if (block && kind == LoopKind::kResultPoints)
            {
                auto* result = new (std::nothrow) PZDataElementResult1D;
                if (result && EvaluateResultPoints(*block, e, t, context.parts, read.attribute, read.component,
                                                   settings, context.Transform(), angleData, angleCount, thickness,
                                                   context.beams, *result, &outputs) > 0 &&
                    out.points->Set1DResult(e, result))
                    done = true;
                else
                    delete result;
            }
            else if (block && nodeCount == slots && nodeCount <= kMaxElementNodes &&
                     EvaluateElementNodes(*block, e, t, context.parts, read.attribute, read.component, settings,
                                          context.Transform(), angleData, angleCount, thickness, context.beams, target,
                                          &outputs))
                done = true;  // straight into the element's slots: a failed one is filled undefined below
            if (done)
            {
                // Principal vectors are a few percent of the model's size.
                for (PZDataElementResult3D* vectors : outputs.vectors)
                    if (vectors)
                        vectors->ScaleValues(context.vectorLength);
                NoteLayers(*context.model, *block, e, t);
            }
        }
        if (!done)
        {
            if (kind == LoopKind::kResultPoints)
                out.points->Set1DResult(e, nullptr);
            else
                SetElementUndefined(target, slots, principal, e);
            if (kind == LoopKind::kResultPoints)
                SetElementUndefined(nullptr, 0, principal, e);
        }
    }
    return true;
}

float EvaluatePositionAverage(const YarroDatabaseParts& database, const YarroResultRead& read, int element)
{
    YarroElementContext context;
    if (!read.resultCase || read.position < 0 || read.position > 3 || !PrepareElementContext(database, read, context) ||
        element < 0 || element >= context.elementCount)
        return PZ_UNDEFINED_FLOAT;
    if (read.attribute == kYarroRStress && !context.thickness)
        return PZ_UNDEFINED_FLOAT;
    const int t = context.TypeOf(element);
    if (t <= 0 || !IsResultOfElementType(t, read.position == 3 ? 2 : read.position, read.attribute, read.component))
        return PZ_UNDEFINED_FLOAT;
    PZIntArray only;
    only.AddGrow(element);
    YarroResultRead one = read;
    one.scope = &only;
    YarroRawElementReader raw(database, one, context, read.position, true);
    const PZYarroElementValues* block = raw.Open() ? raw.Read(element, t) : nullptr;
    if (!block)
        return PZ_UNDEFINED_FLOAT;
    const int perPoint = block->GetValuesPerPoint();
    if (!block->IsElementLayoutValid(element, perPoint, context.parts))
        return PZ_UNDEFINED_FLOAT;
    // The element's values as element averages are held: one in-plane point per
    // through-thickness point, each value the mean of its defined values over the points.
    PZYarroElementValues mean = *block;
    const int inPlane = block->InPlanePoints()[element], through = block->ThroughThicknessPoints()[element];
    const int stride = perPoint * context.parts;
    const float* from = block->Values().GetData() + block->ValueOffsets()[element];
    float* to = mean.Values().GetData() + mean.ValueOffsets()[element];
    for (int level = 0; level < through; ++level)
        for (int k = 0; k < stride; ++k)
        {
            double sum = 0.0;
            int defined = 0;
            for (int p = 0; p < inPlane; ++p)
            {
                const float v = from[(int64_t(level) * inPlane + p) * stride + k];
                if (!PZIsUndefined(v))
                    sum += v, ++defined;
            }
            to[int64_t(level) * stride + k] = defined > 0 ? float(sum / defined) : PZ_UNDEFINED_FLOAT;
        }
    // The element's values alone, so that the block's layout is found from them.
    for (int e = 0; e < mean.GetElementCount(); ++e)
        if (e != element)
            mean.ValueOffsets()[e] = -1;
    mean.InPlanePoints()[element] = 1;
    mean.Values().SetCount(mean.ValueOffsets()[element] + through * stride);
    std::vector<float> angles;
    const int angleCount = context.RotationAnglesOf(element, *read.settings, angles);
    const float* thickness =
        context.thickness ? context.thickness + context.elements->GetElementStarts()[element] : nullptr;
    return EvaluateElementAverage(mean, element, t, context.parts, read.attribute, read.component, *read.settings,
                                  context.Transform(), angleCount > 0 ? angles.data() : nullptr, angleCount, thickness,
                                  context.beams, nullptr);
}

// An SRSS of shell stress parts keeps one sum per (ply, component) over the model's element-node
// entries instead of element records: the ply's sums are the values, element by element; an
// element's average is the mean of its defined node sums. Elements out of scope or without sums
// are undefined, and none gets principal vectors.
bool IsShellStressPartSums(const YarroResultRead& read)
{
    return read.attribute == kYarroDStress && read.resultCase &&
           read.resultCase->GetDerivationKind() == PZYarroResultCase::kUserSRSSCombination;
}

bool ReadShellStressPartSums(const YarroDatabaseParts& database, const YarroResultRead& read,
                             const YarroResultOutput& out, bool averages)
{
    YarroElementContext context;
    PZYarroModFile* mod = database.ModFile();
    if (!mod || !out.values || !PrepareElementContext(database, read, context))
        return false;
    const int outputCount = out.values->GetCount();
    if (averages && outputCount < context.elementCount)
        return false;
    PZFloatArray sums;
    if (mod->ReadRecordValues(2, kYarroDStress, read.component, read.settings->shellLayer, read.modelId,
                              read.resultCase, read.factor, sums) != 1 ||
        sums.GetCount() != context.connectCount)
        return false;
    int cursor = 0;
    for (int e = 0; e < context.elementCount; ++e)
    {
        const bool inScope = IsInScope(read.scope, e, &cursor);
        int first = 0, slots = 0;
        const bool hasSlots = context.SlotsOf(e, context.connectCount, &first, &slots);
        if (!averages)
        {
            if (hasSlots && first + slots <= outputCount)
            {
                float* target = out.values->GetPtr(first);
                if (inScope)
                    std::copy(sums.GetData() + first, sums.GetData() + first + slots, target);
                else
                    std::fill(target, target + slots, PZ_UNDEFINED_FLOAT);
            }
            continue;
        }
        double total = 0.0;
        int defined = 0;
        for (int k = 0; inScope && hasSlots && k < slots; ++k)
            if (!PZIsUndefined(sums[first + k]))
            {
                total += sums[first + k];
                ++defined;
            }
        (*out.values)[e] = defined > 0 ? float(total / defined) : PZ_UNDEFINED_FLOAT;
    }
    return true;
}

bool ReadSurfaceLoadValues(const YarroDatabaseParts& database, const YarroResultRead& read,
                           const YarroResultOutput& out)
{
    YarroElementContext context;
    PZYarroReader* reader = database.Reader();
    if (!PrepareElementContext(database, read, context) || !out.values || read.resultCase->HasStoredValues() || !reader)
        return false;
    const int outputCount = out.values->GetCount();
    float raw[2 * kMaxElementNodes];
    int cursor = 0;
    for (int e = 0; e < context.elementCount; ++e)
    {
        const bool inScope = IsInScope(read.scope, e, &cursor);
        int first = 0, slots = 0;
        if (!context.SlotsOf(e, outputCount, &first, &slots))
            continue;
        float* target = out.values->GetPtr(first);
        const int t = context.TypeOf(e);
        const int libraryType = t > 0 ? GetElementTypeLibraryType(t) : -1;
        const bool oneFace = PZIsValidElementType(libraryType) &&
                             PZGetElementTypeInfo(PZElementType(libraryType)).numSurfaces == 1 &&
                             PZGetElementSurfaceNumNodes(PZElementType(libraryType), 0) == slots;
        std::fill(target, target + slots, PZ_UNDEFINED_FLOAT);
        if (!inScope || !oneFace || slots > kMaxElementNodes ||
            !IsResultOfElementType(t, 2, read.attribute, read.component) ||
            !reader->ReadSurfaceLoads(read.attribute, read.component, &database.modelList, read.resultCase, e, t,
                                      read.factor, raw, slots))
            continue;
        for (int k = 0; k < slots; ++k)
        {
            if (context.parts == 2)
                target[k] = PZIsUndefined(raw[2 * k]) || PZIsUndefined(raw[2 * k + 1])
                                ? PZ_UNDEFINED_FLOAT
                                : EvaluateComplex(raw[2 * k], raw[2 * k + 1], *read.settings);
            else
                target[k] = PZIsUndefined(raw[k]) ? PZ_UNDEFINED_FLOAT : raw[k];
        }
    }
    return true;
}
