// The elements of one source of a user combination or scan: opened on the raw element reader
// (in slices, or whole when averaged at Nodes or when the access reads no element ranges),
// asked whether a family type delivers the result, and read element by element into the
// combination record with the layout the whole source would give.
#include "postprocessor/database/YarroUserCombinations.h"
#include "postprocessor/database/YarroUserCaseStoreShared.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/YarroNodeAveraging.h"

#include <algorithm>
#include <memory>

using namespace yarro_user_cases;

YarroSourceElements::YarroSourceElements(const YarroDatabaseParts& database, int modelId, PZYarroResultCase& source,
                                         int position, int attribute, const PZYarroEvaluationSettings& settings)
    : m_database(database)
{
    m_read.viewModelId = modelId;
    m_read.modelId = modelId;
    m_read.resultCase = &source;
    m_read.position = position;
    m_read.attribute = attribute;
    m_read.component = -1;
    m_read.settings = &settings;
    m_read.factor = 1.0f;  // factors are applied here, so undefined values stay undefined
    m_averaged = IsAveragedNodalAttribute(position, attribute);
    m_readPosition = m_averaged ? (source.HasStoredValues() ? 3 : 2) : position;
    m_typePosition = m_averaged ? 2 : position;
}

bool YarroSourceElements::Open()
{
    if (!PrepareElementContext(m_database, m_read, m_context))
        return false;
    m_raw = std::make_unique<YarroRawElementReader>(m_database, m_read, m_context, m_readPosition, true);
    // Averaging reads the neighbours of every element, so averaged sources are read whole.
    if (!m_averaged && m_raw->OpenSlices(kYarroSourceSliceElements))
        return !m_raw->Failed();
    if (!m_raw->Open())
        return false;
    if (!m_averaged)
        return true;
    PZYarroElementValues* all = m_raw->WholeBlock();
    return all && AverageElementNodeValues(*m_context.model, *m_context.elements, *all, m_context.parts, nullptr,
                                           m_context.thickness, *m_read.settings);
}

bool YarroSourceElements::Failed() const { return m_raw && m_raw->Failed(); }

bool YarroSourceElements::Delivers(int element) const
{
    const int type = m_context.TypeOf(element);
    if (type <= 0 || type >= int(m_delivers.size()))
        return false;
    // Asked once per family type, not once per element.
    signed char& known = m_delivers[size_t(type)];
    if (known < 0)
        known = IsResultOfElementType(type, m_typePosition, m_read.attribute, -1) ? 1 : 0;
    return known == 1;
}

const PZYarroElementValues* YarroSourceElements::Block(int element, int* valuesPerPoint, int* entry)
{
    const PZYarroElementValues* block = m_raw ? m_raw->ReadAt(element, m_context.TypeOf(element), entry) : nullptr;
    *valuesPerPoint = 0;
    if (!block || *entry < 0 || *entry >= block->GetElementCount())
        return block;
    if (block == m_raw->WholeBlock())
    {
        // One layout for the whole block: found once, not per element.
        if (m_wholePerPoint < 0)
            m_wholePerPoint = block->GetValuesPerPoint();
        *valuesPerPoint = m_wholePerPoint;
    }
    else if (m_raw->IsSliced(block))
    {
        // The layout of the whole source as the whole block would give it: that of its first
        // element with values, found in the first slice holding one (slices are read in order).
        if (m_wholePerPoint < 0 && m_raw->IsFirstValuedSlice(block))
            m_wholePerPoint = block->GetValuesPerPoint();
        *valuesPerPoint = std::max(m_wholePerPoint, 0);
    }
    else
    {
        // A block read element by element holds this element's values only, to the end.
        const long long offset = block->ValueOffsets()[*entry];
        if (offset >= 0)
            *valuesPerPoint =
                GetValuesPerPointOf(block->Values().GetCount() - offset, (long long)block->InPlanePoints()[*entry] *
                                                                             block->ThroughThicknessPoints()[*entry]);
    }
    return block;
}

bool YarroSourceElements::Read(int element, float factor, PZYarroCombinationValues& record)
{
    int perPoint = 0, entry = element;
    const PZYarroElementValues* block = Block(element, &perPoint, &entry);
    BlockElement values;
    if (!block || !ReadBlockElement(*block, perPoint, entry, m_context.parts, values))
    {
        record.Clear();
        return false;
    }
    return CopyBlockElementToRecord(values, factor, record);
}
