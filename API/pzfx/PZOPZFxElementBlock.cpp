#include "API/pzfx/PZOPZFxElementBlock.h"

#include "API/core/PZOSort.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOElementTypes.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

int NodesPerElement(int type)
{
    return PZIsValidElementType(type) ? PZGetElementTypeInfo(type).numNodes : 0;
}

PZString GroupFileName(const PZString& base, int number, const char* suffix)
{
    return PZString::FromFormat("%s-%.4d%s", ~base, number, suffix);
}

} // namespace

PZFxElementBlock::PZFxElementBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxElementBlk");
    m_type = PZFX_BLOCK_ELEMENTS;
}

PZFxElementBlock::~PZFxElementBlock() = default;

void PZFxElementBlock::DropLookup()
{
    std::vector<PZint64>().swap(m_lookup);
    m_lookupBuilt = false;
}

bool PZFxElementBlock::AddElementGroup(PZFxElementGroup* group)
{
    if (!group)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "No element group");
    const bool withIDs = group->elementIDs.GetCount() > 0;
    if (m_groups.empty())
        m_withID = withIDs;
    else if (withIDs != m_withID)
        return SetError(PZ_LOCATION, PZ_ERROR_GENERAL,
                        "Either all element groups must have IDs or none. (Element block ID %d)", m_id);
    if (!AddOwnedRecord(PZ_LOCATION, m_groups, group, "No element group"))
        return false;
    DropLookup();
    return true;
}

PZFxElementGroup* PZFxElementBlock::GetElementGroup(int index) const
{
    return PZFxRecordAt(m_groups, index);
}

bool PZFxElementBlock::AddPropertyArray(const PZIntArray& values)
{
    auto copy = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray);
    if (!copy || (values.GetCount() > 0 && !copy->SetValues(values.GetData(), values.GetCount(), 0)))
        return SetAllocationError(PZ_LOCATION);
    try
    {
        m_properties.push_back(std::move(copy));
    }
    catch (const std::bad_alloc&)
    {
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

PZIntArray* PZFxElementBlock::GetPropertyArray(int index) const
{
    return PZFxRecordAt(m_properties, index);
}

int PZFxElementBlock::GetNumElements()
{
    long long total = 0;
    if (!m_loaded && m_groups.empty())
    {
        PZFxXmlDocument document(false);
        const PZXmlElement* root = GetRootElement(document);
        if (!root)
            return 0;
        m_nodeBlockID = root->GetAttributeInt("NodeBlock", -1);
        m_mapToNodeIDs = root->GetAttributeBool("MapToNodeIDs", false);
        m_withID = root->GetAttributeBool("WithID", false);
        for (const PZXmlElement* group = root->FirstChildElement("ElementGroup"); group;
             group = group->NextSiblingElement("ElementGroup"))
            if (const PZXmlElement* file = group->FirstChildElement("File"))
                total += std::max(file->GetAttributeInt("NumItems", 0), 0);
    }
    else
        for (const auto& group : m_groups)
            total += group->elementCount;
    return int(std::min<long long>(total, INT_MAX));
}

int PZFxElementBlock::GetNumConnects() const
{
    long long total = 0;
    for (const auto& group : m_groups)
        total += (long long)NodesPerElement(group->elementType) * group->elementCount;
    return int(std::min<long long>(total, INT_MAX));
}

int PZFxElementBlock::ReadNodeBlockID()
{
    if (m_loaded)
        return m_nodeBlockID;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = GetRootElement(document);
    return root ? root->GetAttributeInt("NodeBlock", -1) : -1;
}

int PZFxElementBlock::GetElementIndex(int elementID)
{
    if (!m_lookupBuilt)
    {
        // Readers ask for every element: the (ID, position) pairs are sorted once, so the first
        // position of an ID is found by a binary search.
        try
        {
            long long position = 0;
            for (const auto& group : m_groups)
            {
                for (int i = 0; i < group->elementIDs.GetCount() && position + i <= INT_MAX; ++i)
                    m_lookup.push_back((PZint64(group->elementIDs[i]) << 32) | PZint64(position + i));
                position += group->elementCount;
            }
        }
        catch (const std::bad_alloc&)
        {
            DropLookup();
            SetAllocationError(PZ_LOCATION);
            return -1;
        }
        std::sort(m_lookup.begin(), m_lookup.end());
        m_lookupBuilt = true;
    }
    const PZint64 key = PZint64(elementID) << 32;
    const auto found = std::lower_bound(m_lookup.begin(), m_lookup.end(), key);
    return found != m_lookup.end() && (*found >> 32) == elementID ? int(*found & 0x7FFFFFFF) : -1;
}

bool PZFxElementBlock::GetCombinedElementIDArray(PZIntArray& ids)
{
    const int total = GetNumElements();
    ids.Free();
    if (total > 0 && !ids.Alloc(total))
        return SetAllocationError(PZ_LOCATION);
    for (const auto& group : m_groups)
    {
        const int n = std::min(group->elementIDs.GetCount(), ids.GetCapacity() - ids.GetCount());
        ids.Add(group->elementIDs.GetData(), n);
    }
    return true;
}

// =============================================================================================
// Writing and reading

bool PZFxElementBlock::WriteBlock()
{
    if (!RestoreConnectivity())
        return false;
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeInt("NodeBlock", m_nodeBlockID);
    root->SetAttributeBool("MapToNodeIDs", m_mapToNodeIDs);
    root->SetAttributeBool("WithID", m_withID);
    const bool crossSections = m_crossSectionsID >= 0;
    if (crossSections)
    {
        root->SetAttributeInt("CrossSectionsID", m_crossSectionsID);
        root->SetAttributeInt("NumEccPerElement", m_eccPerElement);
    }
    const PZString base = GetBaseName();
    for (size_t g = 0; g < m_groups.size(); ++g)
    {
        const PZFxElementGroup& group = *m_groups[g];
        const int number = int(g) + 1;
        PZXmlElement* element = root->AddElement("ElementGroup");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeString("Type", PZGetElementTypeName(group.elementType));
        const PZString connectsName = GroupFileName(base, number, "");
        const PZString idsName = m_withID ? GroupFileName(base, number, "-IDs") : PZString("");
        if (m_withID && !m_database->WriteDataInt(idsName, group.elementIDs, 1))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
        // Node indices are stored 1-based; node IDs as they are.
        if (!m_database->WriteDataInt(connectsName, group.connects, 1, m_mapToNodeIDs ? 0 : 1))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
        if (!m_database->AddFile(element, connectsName, group.elementCount, idsName))
            return SetErrorFrom(PZ_LOCATION, m_database, PZ_ERROR_FILE_WRITE, "Error adding '%s' to database.",
                                ~connectsName);
        if (crossSections && group.crossSectionMapping.GetCount() > 0)
        {
            const PZString mapping = GroupFileName(base, number, "-ExpansionMapping");
            const PZString directions = GroupFileName(base, number, "-Directions");
            const PZString eccentricities = GroupFileName(base, number, "-Eccentricities");
            if (!m_database->WriteDataInt(mapping, group.crossSectionMapping, 1) ||
                !m_database->WriteDataVector(directions, group.directions) ||
                !m_database->WriteDataVector(eccentricities, group.eccentricities) ||
                !m_database->AddFileInfo(element, "ElementToCrossSectionMapping", mapping,
                                         group.crossSectionMapping.GetCount()) ||
                !m_database->AddFileInfo(element, "Directions", directions, group.directions.GetCount()) ||
                !m_database->AddFileInfo(element, "Eccentricities", eccentricities, group.eccentricities.GetCount()))
                return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
        }
    }
    for (size_t p = 0; p < m_properties.size(); ++p)
    {
        // An empty array leaves its number unused.
        const PZIntArray& values = *m_properties[p];
        if (values.GetCount() == 0)
            continue;
        PZXmlElement* element = root->AddElement("Properties");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        const PZString name = GroupFileName(base, int(p) + 1, "-Properties");
        if (!m_database->WriteDataInt(name, values, 1) || !m_database->AddFile(element, name, values.GetCount()))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    }
    return FinishWrite(document);
}

bool PZFxElementBlock::ReadGroup(const PZXmlElement* element)
{
    auto group = std::unique_ptr<PZFxElementGroup>(new (std::nothrow) PZFxElementGroup);
    if (!group)
        return SetAllocationError(PZ_LOCATION);
    group->elementType = PZFindElementTypeByName(element->GetAttributeString("Type", PZString("")));
    PZString fileName, idsName;
    int count = -1;
    if (!m_database->GetFile(element, fileName, &count, &idsName))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Cannot get element info from Xml (Element block ID %d)",
                        m_id);
    const int groupNumber = GetNumElementGroups() + 1;
    if (count < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Invalid element count %d in group %d of element block %d",
                        count, groupNumber, m_id);
    const long long connects = (long long)NodesPerElement(group->elementType) * count;
    if (connects > INT_MAX)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                        "%d elements of %d nodes in group %d of element block %d are too many", count,
                        NodesPerElement(group->elementType), groupNumber, m_id);
    if (connects > 0 && !m_database->ReadDataInt(fileName, group->connects, int(connects)))
        return SetErrorFrom(PZ_LOCATION, m_database, "Error reading element data");
    group->elementCount = count;
    if (m_withID && !idsName.IsBlank() && !m_database->ReadDataInt(idsName, group->elementIDs, count))
        return SetErrorFrom(PZ_LOCATION, m_database, "Error reading element data");
    PZString name;
    int items = -1;
    if (m_crossSectionsID >= 0 && m_database->GetFileInfo(element, "ElementToCrossSectionMapping", name, &items))
    {
        if (!m_database->ReadDataInt(name, group->crossSectionMapping, items))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading element data");
        // Written together with the mapping; a file without them reads with them empty.
        if (m_database->GetFileInfo(element, "Directions", name, &items) &&
            !m_database->ReadDataVector(name, group->directions, items))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading element data");
        if (m_database->GetFileInfo(element, "Eccentricities", name, &items) &&
            !m_database->ReadDataVector(name, group->eccentricities, items))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading element data");
    }
    if (!m_mapToNodeIDs)
    {
        // The lowest int has no predecessor; any other value out of range is refused when the
        // elements are checked against the node block. One branch-free pass shifts and looks
        // for it; the group is dropped when it is found.
        int* values = group->connects.GetData();
        const int count = group->connects.GetCount();
        bool lowest = false;
        for (int i = 0; i < count; ++i)
        {
            lowest |= values[i] == INT_MIN;
            values[i] = int(unsigned(values[i]) - 1u);
        }
        if (lowest)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                            "Node reference %d in group %d of element block %d", INT_MIN, groupNumber, m_id);
    }
    try
    {
        m_groups.push_back(std::move(group));
    }
    catch (const std::bad_alloc&)
    {
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZFxElementBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root)
        return false;
    m_nodeBlockID = root->GetAttributeInt("NodeBlock", -1);
    m_mapToNodeIDs = root->GetAttributeBool("MapToNodeIDs", false);
    m_withID = root->GetAttributeBool("WithID", false);
    m_crossSectionsID = root->GetAttributeInt("CrossSectionsID", -1);
    m_eccPerElement = root->GetAttributeInt("NumEccPerElement", -1);
    for (const PZXmlElement* group = root->FirstChildElement("ElementGroup"); group;
         group = group->NextSiblingElement("ElementGroup"))
        if (!ReadGroup(group))
            return false;
    for (const PZXmlElement* properties = root->FirstChildElement("Properties"); properties;
         properties = properties->NextSiblingElement("Properties"))
    {
        PZString fileName;
        int count = -1;
        if (!m_database->GetFile(properties, fileName, &count))
            continue;
        auto values = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray);
        if (!values)
            return SetAllocationError(PZ_LOCATION);
        if (!m_database->ReadDataInt(fileName, *values, count))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading element data");
        try
        {
            m_properties.push_back(std::move(values));
        }
        catch (const std::bad_alloc&)
        {
            return SetAllocationError(PZ_LOCATION);
        }
    }
    m_loaded = true;
    return true;
}

void PZFxElementBlock::FreeBlock()
{
    m_groups.clear();
    m_properties.clear();
    DropLookup();
    m_loaded = false;
    m_connectivityHandedOver = false;
}

bool PZFxElementBlock::CanHandOverConnectivity() const
{
    if (!m_loaded || m_groups.size() != 1)
        return false;
    const PZFxElementGroup& group = *m_groups[0];
    const long long expected = (long long)NodesPerElement(group.elementType) * group.elementCount;
    return expected > 0 && group.connects.GetCount() == expected && !group.connects.IsShared();
}

bool PZFxElementBlock::RestoreConnectivity()
{
    if (!m_connectivityHandedOver)
        return true;
    FreeBlock();
    return ReadBlock();
}

PZDataFEMElements* PZFxElementBlock::GetFEMElements()
{
    if ((!m_loaded && m_groups.empty() && !ReadBlock()) || !RestoreConnectivity())
        return nullptr;
    const int elements = GetNumElements();
    const int connects = GetNumConnects();
    if (elements == INT_MAX || connects == INT_MAX)
    {
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Element block %d is too large", m_id);
        return nullptr;
    }
    const bool severalTypes = m_groups.size() > 1;
    // The references of a block read from its file come over uncopied: not copied into fresh
    // pages, nor held twice meanwhile.
    const bool handOver = CanHandOverConnectivity();
    PZDataFEMElements* result = new (std::nothrow) PZDataFEMElements;
    if (!result || !result->Allocate(elements, handOver ? 0 : connects, severalTypes, m_withID, false, 0, true))
    {
        delete result;
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    if (m_groups.size() == 1)
        result->SetCommonElementType(m_groups[0]->elementType);
    int element = 0, offset = 0;
    PZIntArray* ids = result->GetUserIDs();
    for (const auto& group : m_groups)
    {
        const int nodes = NodesPerElement(group->elementType);
        // A group filled by a writer may hold fewer values than its counts say: those elements
        // keep the starts and IDs written, and the check below refuses what does not fit.
        const int copied = std::min(group->connects.GetCount(), nodes * group->elementCount);
        if (handOver)
        {
            result->GetConnects().SetDataPtr(group->connects.DetachDataPtr(), copied);
            m_connectivityHandedOver = true;
        }
        else if (copied > 0)
            std::memcpy(result->GetConnects().GetData() + offset, group->connects.GetData(), sizeof(int) * size_t(copied));
        for (int i = 0; i < group->elementCount; ++i, ++element)
        {
            result->SetElementNodeStart(element, offset + i * nodes);
            if (severalTypes)
                result->SetElementTypeRaw(element, group->elementType);
            if (ids && i < group->elementIDs.GetCount())
                (*ids)[element] = group->elementIDs[i];
        }
        offset += nodes * group->elementCount;
    }
    result->SetNumElements(elements);

    // Node references leave the block only when they fit the node block (node IDs are mapped by
    // the reader, so only types and starts are checked for them).
    int numNodes = -1;
    if (!m_mapToNodeIDs)
    {
        auto* nodeBlock = m_database ? dynamic_cast<PZFxNodeBlock*>(m_database->GetBlockByID(PZFX_BLOCK_NODES, m_nodeBlockID))
                                     : nullptr;
        if (!nodeBlock)
        {
            delete result;
            SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Node block %d of element block %d not found",
                     m_nodeBlockID, m_id);
            return nullptr;
        }
        if (!nodeBlock->CountNodes(numNodes))
        {
            delete result;
            SetErrorFrom(PZ_LOCATION, nodeBlock, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                         "Node block %d of %s block %d cannot be read", m_nodeBlockID, "element", m_id);
            return nullptr;
        }
        numNodes = std::max(numNodes, 0);
    }
    int bad = -1;
    PZString reason;
    if (!result->CheckElements(numNodes, &bad, &reason))
    {
        delete result;
        int group = 0;
        while (group < GetNumElementGroups() && bad >= m_groups[size_t(group)]->elementCount)
            bad -= m_groups[size_t(group++)]->elementCount;
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Element block %d, group %d, element %d: %s", m_id,
                 group + 1, bad, ~reason);
        return nullptr;
    }
    return result;
}
