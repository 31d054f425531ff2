#include "API/data/PZODataInterface.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/core/PZOPartitioner.h"

// ---- geometry request (PZFEMGeometrySpec) ----

PZFEMGeometrySpec::PZFEMGeometrySpec(const PZFEMGeometrySpec& other)
{
    *this = other;
}

PZFEMGeometrySpec& PZFEMGeometrySpec::operator=(const PZFEMGeometrySpec& other)
{
    if (this == &other)
        return *this;
    m_geometryID = other.m_geometryID;
    m_stateID = other.m_stateID;
    m_femModelID = other.m_femModelID;
    m_option = other.m_option;
    SetPartIDs(other.m_partIDs);
    SetSetIDs(other.m_setIDs);
    SetPartitioner(other.m_partitioner);
    return *this;
}

PZFEMGeometrySpec::~PZFEMGeometrySpec()
{
    Clear();
}

void PZFEMGeometrySpec::Clear()
{
    delete m_partIDs;
    delete m_setIDs;
    delete m_partitioner;
    m_partIDs = m_setIDs = nullptr;
    m_partitioner = nullptr;
}

bool PZFEMGeometrySpec::CopyIDs(PZIntArray*& slot, const PZIntArray* ids)
{
    PZIntArray* copy = nullptr;
    if (ids)
    {
        copy = new (std::nothrow) PZIntArray(*ids);
        if (!copy || copy->GetCount() != ids->GetCount())
        {
            delete copy;
            PZ_ALLOC_ERROR();
            return false;
        }
    }
    delete slot;
    slot = copy;
    return true;
}

bool PZFEMGeometrySpec::SetPartitioner(const PZPartitioner* partitioner)
{
    PZPartitioner* clone = partitioner ? partitioner->Clone() : nullptr;
    if (partitioner && !clone)
    {
        PZ_ALLOC_ERROR();
        return false;
    }
    delete m_partitioner;
    m_partitioner = clone;
    return true;
}

// ---- result request (PZFEMResultSpec) ----

PZFEMResultSpec::PZFEMResultSpec(const PZFEMResultSpec& other)
{
    *this = other;
}

PZFEMResultSpec& PZFEMResultSpec::operator=(const PZFEMResultSpec& other)
{
    m_stateID = other.m_stateID;
    m_femModelID = other.m_femModelID;
    m_resultID = other.m_resultID;
    m_sectionID = other.m_sectionID;
    m_flag = other.m_flag;
    SetGeometry(other.m_geometry);
    return *this;
}

PZFEMResultSpec::~PZFEMResultSpec()
{
    PZRefCountClass::Release(m_geometry);
}

// Reference first, release second: storing the geometry already held keeps it alive.
static void PZExchangeGeometry(PZDataFEMGeometry*& slot, PZDataFEMGeometry* geometry)
{
    PZRefCountClass::AddRef(geometry);
    PZRefCountClass::Release(slot);
    slot = geometry;
}

void PZFEMResultSpec::SetGeometry(PZDataFEMGeometry* geometry)
{
    PZExchangeGeometry(m_geometry, geometry);
}

// ---- set request (PZFEMSetSpec) ----

bool PZFEMSetSpec::SetGeometries(const PZOArray<PZDataFEMGeometry*>& geometries)
{
    m_geometries.SetSize(0);
    for (int i = 0; i < geometries.GetCount(); ++i)
        if (m_geometries.Add(geometries[i]) < 0)
            return false;
    return true;
}

PZDataFEMGeometry* PZFEMSetSpec::FindGeometry(int geometryID) const
{
    for (int i = 0; i < m_geometries.GetCount(); ++i)
        if (m_geometries[i] && m_geometries[i]->GetID() == geometryID)
            return m_geometries[i];
    return nullptr;
}

// ---- query request ----

PZFEMQuerySpec::PZFEMQuerySpec(const PZFEMQuerySpec& other)
{
    CopyFrom(other);
}

PZFEMQuerySpec& PZFEMQuerySpec::operator=(const PZFEMQuerySpec& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

PZFEMQuerySpec::~PZFEMQuerySpec()
{
    PZRefCountClass::Release(m_geometry);
}

void PZFEMQuerySpec::CopyFrom(const PZFEMQuerySpec& other)
{
    m_resultIDs = other.m_resultIDs;
    m_stateIDs = other.m_stateIDs;
    m_sectionID = other.m_sectionID;
    m_dimension = other.m_dimension;
    m_mapping = other.m_mapping;
    m_femModelID = other.m_femModelID;
    SetGeometry(other.m_geometry);
    SetQueryItems(other.m_items);
}

void PZFEMQuerySpec::SetGeometry(PZDataFEMGeometry* geometry)
{
    PZExchangeGeometry(m_geometry, geometry);
}

bool PZFEMQuerySpec::SetQueryItems(const PZOArray<PZFEMQueryItem>& items)
{
    if (!m_items.SetSize(items.GetCount()))
        return false;
    for (int i = 0; i < items.GetCount(); ++i)
        m_items[i] = items[i];
    return true;
}

bool PZFEMQuerySpec::SetQueryItem(const PZFEMQueryItem& item)
{
    if (!m_items.SetSize(1))
        return false;
    m_items[0] = item;
    return true;
}

bool PZFEMQuerySpec::GetQueryItems(PZOArray<PZFEMQueryItem>& out) const
{
    if (!out.SetSize(m_items.GetCount()))
        return false;
    for (int i = 0; i < m_items.GetCount(); ++i)
        out[i] = m_items[i];
    return true;
}

// Node mapping searches the part's nodes, the element mappings (2 to 5) its elements.
static int PZFindItemIndex(const PZDataFEMPart& part, int mapping, int itemID, int given)
{
    if (mapping == 1)
        return part.GetNodes() ? part.GetNodes()->FindIndexOfID(itemID) : -1;
    if (mapping >= 2 && mapping <= 5)
        return part.GetElements() ? part.GetElements()->FindElementByID(itemID) : -1;
    return given;
}

bool PZFEMQuerySpec::ResolveIndices()
{
    if (!m_geometry)
        return false;
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        PZFEMQueryItem& item = m_items[i];
        if (item.part.id >= 0)
            item.part.index = m_geometry->FindPartIndex(item.part.id);
        if (item.part.index >= 0 && item.part.index < m_geometry->GetNumParts() && item.item.id >= 0)
        {
            const PZDataFEMPart* part = m_geometry->GetPart(item.part.index);
            if (part)
                item.item.index = PZFindItemIndex(*part, m_mapping, item.item.id, item.item.index);
        }
    }
    return true;
}

// ---- reader base ----

PZDataInterface::PZDataInterface(int type, PZTrovikAPIInstance* owner) : m_owner(owner)
{
    SetClassName("PZDataInterface");
    m_type = type;
}

bool PZDataInterface::Close()
{
    m_open = false;
    return true;
}

// ---- directory ----

int PZDataInterfaceDirectory::FindIndex(int type) const
{
    for (int i = 0; i < m_prototypes.GetCount(); ++i)
        if (m_prototypes[i] && m_prototypes[i]->GetType() == type)
            return i;
    return -1;
}

bool PZDataInterfaceDirectory::AddInterface(PZDataInterface* prototype)
{
    if (!prototype || FindIndex(prototype->GetType()) >= 0)
        return false;
    return m_prototypes.Add(prototype) >= 0;
}

namespace
{
// Filled during static initialisation by the readers' own files; constant-initialised, so it is
// empty (not garbage) whatever order the files are initialised in.
constexpr int kMaxBuiltInKinds = 8;
PZDataInterfaceDirectory::BuiltInFactory g_builtInFactories[kMaxBuiltInKinds] = {};
}   // namespace

bool PZDataInterfaceDirectory::SetBuiltInFactory(int kind, BuiltInFactory create)
{
    if (kind < 1 || kind >= kMaxBuiltInKinds)
        return false;
    g_builtInFactories[kind] = create;
    return true;
}

bool PZDataInterfaceDirectory::AddInterfaceFactory(int kind)
{
    if (kind < 1 || kind >= kMaxBuiltInKinds || !g_builtInFactories[kind])
        return false;
    PZDataInterface* prototype = g_builtInFactories[kind](m_manager ? m_manager->GetOwner() : nullptr);
    if (!prototype)
        return PZ_ALLOC_ERROR();
    if (!AddInterface(prototype))
    {
        delete prototype;
        return false;
    }
    return true;
}

PZDataInterface* PZDataInterfaceDirectory::FindInterface(int type) const
{
    const int i = FindIndex(type);
    return i >= 0 ? m_prototypes[i] : nullptr;
}

bool PZDataInterfaceDirectory::RemoveInterface(int type)
{
    const int i = FindIndex(type);
    if (i < 0)
        return false;
    m_prototypes.RemoveAt(i, 1, true);
    return true;
}

int PZDataInterfaceDirectory::GetInterfaceType(const PZStringArray& fileNames)
{
    if (fileNames.GetCount() == 0)
        return 0;
    for (int i = 0; i < m_prototypes.GetCount(); ++i)
        if (m_prototypes[i] && m_prototypes[i]->CanReadFile(fileNames))
            return m_prototypes[i]->GetType();
    return 0;
}

PZDataInterface* PZDataInterfaceDirectory::CreateInterface(int type)
{
    PZDataInterface* prototype = FindInterface(type);
    if (!prototype)
        return nullptr;
    return prototype->CreateInterface(m_manager ? m_manager->GetOwner() : nullptr);
}

void PZDataInterfaceDirectory::GetFileTypeDescriptions(PZStringArray& out) const
{
    for (int i = 0; i < m_prototypes.GetCount(); ++i)
        if (m_prototypes[i])
            out.AddGrow(m_prototypes[i]->GetFileTypeInfo().description);
}

void PZDataInterfaceDirectory::GetFileTypeFilters(PZStringArray& out) const
{
    for (int i = 0; i < m_prototypes.GetCount(); ++i)
        if (m_prototypes[i])
            out.AddGrow(m_prototypes[i]->GetFileTypeInfo().fileFilter);
}
