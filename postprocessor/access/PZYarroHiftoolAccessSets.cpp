#include "postprocessor/access/PZYarroHiftoolAccessSets.h"

#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "postprocessor/access/PZYarroSet.h"

#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOStringArray.h"

#include <memory>
#include <new>

namespace
{

// Appends the members of one "GSETMEMB" record; false when it holds none of its header.
bool AppendMembers(const HiftoolRecord& record, PZIntArray& members)
{
    const int count = HiftoolSetMembers(record);
    if (count < 0)
        return false;
    for (int m = 0; m < count; ++m)
        if (!members.AddGrow(record.IntWord(6 + m)))
            return false;
    return true;
}

}  // namespace

int HiftoolSetMembers(const HiftoolRecord& record) { return record.Holds(5) ? record.count - 5 : -1; }

int PZYarroHiftoolAccess::GetNumSets(int modelID)
{
    if (!SelectModel(modelID))
        return 0;
    return CountRecords("TDSETNAM", &modelID, 1, m_status);
}

PZYarroSet* PZYarroHiftoolAccess::ReadSet(int modelID, int setNumber, int setKind)
{
    PZString name;
    PZStringArray descriptions;
    if (!SelectModel(modelID) || !ReadSetName(setNumber, name, descriptions, m_status))
        return nullptr;
    HiftoolRecord record;
    int keys[3] = {setNumber, 1, setKind};
    if (!ReadRecord("GSETMEMB", keys, 3, record, m_status) || HiftoolSetMembers(record) < 0 ||
        record.IntWord(4) != setKind)
        return nullptr;

    std::unique_ptr<PZYarroSet> set(new (std::nothrow) PZYarroSet());
    if (!set)
        return nullptr;
    set->SetID(setNumber);
    set->SetName(name);
    if (descriptions.GetCount() > 0)
        set->SetDescription(descriptions[0]);
    set->SetKind(record.IntWord(4));
    set->SetOrigin(record.IntWord(5));
    if (!AppendMembers(record, set->GetMembers()))
        return nullptr;
    // Further parts until one cannot be read; every part adds at least its header, so the
    // loop ends with the file's records.
    for (keys[1] = 2; ReadRecord("GSETMEMB", keys, 3, record, m_status); ++keys[1])
        if (!AppendMembers(record, set->GetMembers()))
            break;
    return set.release();
}

bool PZYarroHiftoolAccess::ReadMaterials(int modelID, PZIDNameArray& materials)
{
    if (!SelectModel(modelID))
        return false;
    const int elements = CountRecords("GELMNT1", &modelID, 1, m_status);
    if (elements < 1)
        return false;
    // Numbers met during this call: each material's name is read once, not once per element.
    PZIntArray seen;
    HiftoolRecord record;
    for (int element = 1; element <= elements; ++element)
    {
        if (!ReadRecord("GELREF1", &element, 1, record, m_status) || !record.Holds(3))
            return false;
        const int material = record.IntWord(3);
        bool inserted = false;
        if (!seen.InsertSortedUnique(material, &inserted))
            return false;
        if (!inserted)
            continue;
        PZString name;
        int status = 0;
        if (!ReadMaterialName(material, name, status))
            name = PZString::FromFormat("Material %d", material);
        materials.AddSorted(material, name);
    }
    return true;
}
