#include "API/pzfx/PZOPZFxResultValuesBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <cfloat>
#include <new>

PZFxResultValuesBlock::PZFxResultValuesBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxResultValues");
    m_type = PZFX_BLOCK_RESULT_VALUES;
}

PZFxResultValuesBlock::~PZFxResultValuesBlock() = default;

void PZFxResultValuesBlock::DropIDs()
{
    m_lookup.reset();
    m_ids.reset();
}

int PZFxResultValuesBlock::GetNumItems() const
{
    return m_dimensions == 1 ? m_scalars.GetCount() : m_dimensions == 3 ? m_vectors.GetCount() : 0;
}

int PZFxResultValuesBlock::GetValueIndex(int itemID)
{
    if (!m_ids)
        return itemID >= 1 && itemID <= GetNumItems() ? itemID - 1 : -1;
    if (!m_lookup)
    {
        m_lookup.reset(new (std::nothrow) PZIntArrayLookup(*m_ids));
        if (!m_lookup || !m_lookup->Build())
        {
            m_lookup.reset();
            SetAllocationError(PZ_LOCATION);
            return -1;
        }
    }
    return m_lookup->Find(itemID);
}

bool PZFxResultValuesBlock::CopyIDs(const int* ids, int count)
{
    m_lookup.reset();
    if (!m_ids && !(m_ids = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray)))
        return SetAllocationError(PZ_LOCATION);
    m_ids->Free();
    return count < 1 || m_ids->SetValues(ids, count, 0) || SetAllocationError(PZ_LOCATION);
}

bool PZFxResultValuesBlock::SetResults(const float* values, int count, const int* ids)
{
    if (count < 1 || !values)
        return false;
    const bool copied = m_dimensions == 1 ? (m_scalars.Free(), m_scalars.SetValues(values, count, 0))
                                          : (m_vectors.Free(), m_vectors.SetValues(values, count, 0));
    if (!copied)
        return SetAllocationError(PZ_LOCATION);
    return !ids || CopyIDs(ids, count);
}

bool PZFxResultValuesBlock::SetResults(const PZFloatArray& values, const PZIntArray* ids)
{
    if (m_dimensions != 1)
        return false;
    m_scalars.Free();
    if (values.GetCount() > 0 && !m_scalars.SetValues(values.GetData(), values.GetCount(), 0))
        return SetAllocationError(PZ_LOCATION);
    return !ids || CopyIDs(ids->GetData(), ids->GetCount());
}

bool PZFxResultValuesBlock::SetResults(const PZVectorArray& values, const PZIntArray* ids)
{
    if (m_dimensions != 3)
        return false;
    m_vectors.Free();
    if (values.GetCount() > 0 && !m_vectors.SetValues(values.GetData(), values.GetCount(), 0))
        return SetAllocationError(PZ_LOCATION);
    return !ids || CopyIDs(ids->GetData(), ids->GetCount());
}

bool PZFxResultValuesBlock::Allocate(int count, bool withIDs, bool setCount)
{
    if (count < 1)
        return false;
    const bool allocated = m_dimensions == 1 ? m_scalars.Alloc(count, -1, setCount) : m_vectors.Alloc(count, -1, setCount);
    if (!allocated)
        return SetAllocationError(PZ_LOCATION);
    if (!withIDs)
    {
        DropIDs();
        return true;
    }
    m_lookup.reset();
    if (!m_ids && !(m_ids = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray)))
        return SetAllocationError(PZ_LOCATION);
    return m_ids->Alloc(count, -1, setCount) || SetAllocationError(PZ_LOCATION);
}

bool PZFxResultValuesBlock::AddID(int id)
{
    if (id < 0)
        return true;
    if (!m_ids || m_ids->GetCount() >= m_ids->GetCapacity())
        return false;
    m_ids->Add(&id, 1);
    m_lookup.reset();
    return true;
}

bool PZFxResultValuesBlock::AddScalar(float value, int id)
{
    if (m_dimensions != 1 || m_scalars.GetCount() >= m_scalars.GetCapacity())
        return false;
    m_scalars.Add(&value, 1);
    return AddID(id);
}

bool PZFxResultValuesBlock::AddVector(float x, float y, float z, int id)
{
    if (m_dimensions != 3 || m_vectors.GetCount() >= m_vectors.GetCapacity())
        return false;
    const PZVector v(x, y, z);
    m_vectors.Add(&v, 1);
    return AddID(id);
}

bool PZFxResultValuesBlock::SetScalar(int index, float value, int id)
{
    if (m_dimensions != 1 || index < 0 || index >= m_scalars.GetCount() ||
        (id >= 0 && (!m_ids || index >= m_ids->GetCount())))
        return false;
    m_scalars[index] = value;
    if (id >= 0)
    {
        (*m_ids)[index] = id;
        m_lookup.reset();
    }
    return true;
}

bool PZFxResultValuesBlock::SetVector(int index, float x, float y, float z, int id)
{
    if (m_dimensions != 3 || index < 0 || index >= m_vectors.GetCount() ||
        (id >= 0 && (!m_ids || index >= m_ids->GetCount())))
        return false;
    m_vectors[index].Set(x, y, z);
    if (id >= 0)
    {
        (*m_ids)[index] = id;
        m_lookup.reset();
    }
    return true;
}

void PZFxResultValuesBlock::NormalizeToRange(const PZFloatRange& range)
{
    for (int i = 0; i < m_scalars.GetCount(); ++i)
        m_scalars[i] = range.GetRelative(m_scalars[i]);
}

bool PZFxResultValuesBlock::WriteBlock()
{
    // A block of another dimension would be refused by its reader.
    if (m_dimensions != 1 && m_dimensions != 3)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Illegal number of dimensions for result values");
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeInt("MapToBlockID", m_mapToBlockID);
    root->SetAttributeString("MapToBlockType", PZString(PZFxBlockTypeName(m_mapToBlockType)));
    root->SetAttributeInt("NumDimensions", m_dimensions);
    root->SetAttributeBool("WithID", m_ids != nullptr);
    const PZString base = GetBaseName();
    const PZString idsBase = m_ids ? base + "-IDs" : PZString("");
    const bool written = m_dimensions == 1 ? m_database->WriteDataFloat(base, m_scalars)
                                           : m_database->WriteDataVector(base, m_vectors);
    if (!written || (m_ids && !m_database->WriteDataInt(idsBase, *m_ids, 1)) ||
        !m_database->AddFile(root, base, GetNumItems(), idsBase))
        return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    return FinishWrite(document);
}

bool PZFxResultValuesBlock::ReadBlock() { return ReadBlockWithin({}); }

bool PZFxResultValuesBlock::ReadBlockWithin(const std::function<int(int mapToBlockID)>& itemLimit)
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root)
        return false;
    m_mapToBlockID = root->GetAttributeInt("MapToBlockID", -1);
    m_mapToBlockType = PZFxBlockTypeFromName(root->GetAttributeString("MapToBlockType", PZString("")));
    m_dimensions = root->GetAttributeInt("NumDimensions", 1);
    const bool withIDs = root->GetAttributeBool("WithID", false);
    PZString fileName, idsName;
    int count = -1;
    if (!m_database->GetFile(root, fileName, &count, &idsName))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Cannot get info from Xml (Result values block ID %d)", m_id);
    if (m_dimensions != 1 && m_dimensions != 3)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Illegal number of dimensions for result values");
    // The count was declared by the file: one the model cannot hold is refused before the
    // entry is inflated (a small entry can declare hundreds of millions of values).
    if (const int limit = itemLimit ? itemLimit(m_mapToBlockID) : -1; limit == 0)
        return true;
    else if (limit > 0 && count > limit)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                        "Result values block %d ('%s') declares %d values, more than the %d items of the model it "
                        "belongs to",
                        m_id, ~fileName, count, limit);
    const bool read = m_dimensions == 1 ? m_database->ReadDataFloat(fileName, m_scalars, count)
                                        : m_database->ReadDataVector(fileName, m_vectors, count);
    if (!read)
        return SetErrorFrom(PZ_LOCATION, m_database, "Error reading node data");
    if (withIDs && !idsName.IsBlank())
    {
        m_ids.reset(new (std::nothrow) PZIntArray);
        if (!m_ids)
            return SetAllocationError(PZ_LOCATION);
        if (!m_database->ReadDataInt(idsName, *m_ids, count))
        {
            DropIDs();
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading result IDs");
        }
        m_lookup.reset(new (std::nothrow) PZIntArrayLookup(*m_ids));
        if (!m_lookup || !m_lookup->Build())
        {
            DropIDs();
            return SetAllocationError(PZ_LOCATION);
        }
    }
    m_loaded = true;
    return true;
}

void PZFxResultValuesBlock::FreeBlock()
{
    m_scalars.Free();
    m_vectors.Free();
    DropIDs();
    m_loaded = false;
}
