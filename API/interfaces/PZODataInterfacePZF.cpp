// The PZF interface's object, factory side, opening, the state table and the block lookups the
// loaders share. Metadata, geometry and results are in the files of the same name beside it.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/pzf/PZOPZFElementPropertiesBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFPositionResultBlocks.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFStateInfoBlock.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/pzf/PZOPZFVisibilityBlock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace
{

std::atomic<int> g_maxDerivedStates{1000000};

// A time or reference value that the file did not give reads as -1 in a derived state.
float DerivedReferenceValue(float time)
{
    return time > 2.99e38f ? -1.0f : time;
}

}   // namespace

int PZDataPZFInterface::GetMaxDerivedStates()
{
    return g_maxDerivedStates.load();
}

void PZDataPZFInterface::SetMaxDerivedStates(int limit)
{
    g_maxDerivedStates.store(limit > 0 ? limit : 1);
}

// ---- part index ----

PZFPartIndex::PZFPartIndex(const PZDataFEMGeometry& geometry)
{
    for (int p = 0; p < geometry.GetNumParts(); ++p)
    {
        PZDataFEMPart* part = geometry.GetPart(p);
        if (!part)
            continue;
        const int* sources = part->GetSourceBlockIDs();
        for (int kind = 0; kind < 3; ++kind)
            if (sources[kind] >= 0)
                m_parts[(int64_t(kind) << 32) | uint32_t(sources[kind])].push_back(p);
    }
}

const std::vector<int>& PZFPartIndex::Find(int kind, int blockID) const
{
    if (blockID < 0)
        return m_none;
    const auto found = m_parts.find((int64_t(kind) << 32) | uint32_t(blockID));
    return found == m_parts.end() ? m_none : found->second;
}

// ---- object and factory side ----

PZDataPZFInterface::PZDataPZFInterface(PZTrovikAPIInstance* owner) : PZDataInterface(1, owner)
{
    SetClassName("PZDataPZFInterface");
    m_parser = new (std::nothrow) PZFParser(owner, PZString(""));
}

PZDataPZFInterface::~PZDataPZFInterface()
{
    delete m_parser;
}

void PZDataPZFInterface::SetParser(PZFParser* parser)
{
    delete m_parser;
    m_parser = parser;
}

PZDataFileTypeInfo PZDataPZFInterface::GetFileTypeInfo() const
{
    PZDataFileTypeInfo info;
    info.typeName = "PZF";
    info.description = "PZF File";
    info.fileFilter = "*.pzf";
    return info;
}

bool PZDataPZFInterface::CanReadFile(const PZStringArray& fileNames)
{
    return m_parser && fileNames.GetCount() > 0 && m_parser->IsPZFFile(fileNames[0], nullptr);
}

PZDataInterface* PZDataPZFInterface::CreateInterface(PZTrovikAPIInstance* owner)
{
    auto* reader = new (std::nothrow) PZDataPZFInterface(owner);
    if (reader && !reader->m_parser)
    {
        delete reader;
        return nullptr;
    }
    if (reader)
        reader->CopySettings(*this);
    return reader;
}

PZDataInterface* PZCreatePZFInterfacePrototype(PZTrovikAPIInstance* owner)
{
    auto* prototype = new (std::nothrow) PZDataPZFInterface(owner);
    if (prototype && !prototype->GetParser())
    {
        delete prototype;
        return nullptr;
    }
    return prototype;
}

// The library's data managers find this interface as the built-in reader of kind 1.
namespace
{
const bool g_registered = PZDataInterfaceDirectory::SetBuiltInFactory(1, &PZCreatePZFInterfacePrototype);
}

// Keeps this file (and with it the registration above) in every program that links the library.
extern "C" int PZKeepPZFInterfaceRegistration()
{
    return g_registered ? 1 : 0;
}

// ---- opening and closing ----

bool PZDataPZFInterface::Open(const PZStringArray& fileNames, PZProgress* progress)
{
    ClearError();
    if (!m_parser)
        return SetAllocationError(PZ_LOCATION);
    // A second Open replaces the first file: nothing of it may stay behind.
    if (IsOpen() || !m_states.empty() || m_geometryStepNumbers.GetCount() > 0)
        Close();
    const PZString fileName = fileNames.GetCount() > 0 ? fileNames[0] : PZString("");
    if (fileNames.GetCount() == 0 || !m_parser->IsPZFFile(fileName, nullptr))
        return SetError(PZ_LOCATION, 1109, PZString(""));
    m_parser->Reset();
    m_parser->ClearError();
    m_parser->SetFileName(fileName);
    PZProgress::ReportMessage(progress, PZString("Opening PZF file..."));
    if (!m_parser->ParseFile(progress))
    {
        SetErrorFrom(PZ_LOCATION, m_parser, "Error parsing PZF file");
        Close();
        return false;
    }
    if (m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1) && !ComputeStepInfo())
    {
        PZError error;
        GetError(error);
        Close();
        SetError(PZ_LOCATION, error);
        return false;
    }
    PZProgress::ReportMessage(progress, PZString("PZF file opened"));
    SetOpen(true);
    return true;
}

bool PZDataPZFInterface::Close()
{
    if (m_parser)
        m_parser->Reset();
    m_states.clear();
    m_stateByID.clear();
    m_geometryStepNumbers.SetCount(0);
    m_geometryStepIDs.SetCount(0);
    m_cachedGeometryID = -1;
    m_partBlockIDs.SetCount(0);
    m_partNodeBlockIDs.SetCount(0);
    m_scalarResultIDs.SetCount(0);
    m_vectorResultIDs.SetCount(0);
    m_texturesLoaded = false;
    m_propertyBlocks.clear();
    m_propertyBlocksIndexed = false;
    m_directives.Clear();
    return PZDataInterface::Close();
}

bool PZDataPZFInterface::Reopen()
{
    if (!m_parser)
        return false;
    PZStringArray names;
    names.AddGrow(m_parser->GetFileName());
    Close();
    return Open(names, nullptr);
}

bool PZDataPZFInterface::IsCompressed() const
{
    return m_parser && m_parser->IsCompressed();
}

// ---- state table ----

void PZDataPZFInterface::RebuildStateMap()
{
    m_stateByID.clear();
    m_stateByID.reserve(m_states.size());
    for (size_t i = 0; i < m_states.size(); ++i)
        m_stateByID.emplace(m_states[i].stateID, int(i));
}

bool PZDataPZFInterface::AddStateEntry(const PZFStateEntry& entry)
{
    const auto found = m_stateByID.find(entry.stateID);
    if (found != m_stateByID.end())
    {
        m_states[size_t(found->second)] = entry;
        return true;
    }
    try
    {
        m_states.push_back(entry);
        m_stateByID.emplace(entry.stateID, int(m_states.size() - 1));
    }
    catch (const std::bad_alloc&)
    {
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZDataPZFInterface::ReadStateInfoBlocks()
{
    const int count = m_parser->GetNumBlocks(PZF_TROVIKSTATEINFO);
    if (count == 0)
        return false;
    m_states.clear();
    m_stateByID.clear();
    for (int b = 0; b < count; ++b)
    {
        auto* block = static_cast<PZFTrovikStateInfoBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKSTATEINFO, b));
        if (!block->ReadBlock())
        {
            // The states are then derived from the step blocks; the file still opens, so the
            // damage is a warning, not an error left behind a successful Open.
            PZError error;
            block->GetError(error);
            m_parser->Warning(PZString::FromFormat("State information block %d cannot be read; the states are "
                                                   "taken from the step blocks. %s",
                                                   block->GetID(), ~error.GetText()));
            m_states.clear();
            m_stateByID.clear();
            return false;
        }
        for (int i = 0; i < block->GetNumStates(); ++i)
        {
            const PZFStateInfoRecord* record = block->GetStateAt(i);
            PZFStateEntry entry;
            entry.stateID = record->stateID;
            entry.stepNumber = record->step;
            entry.name = record->name;
            entry.referenceValue = record->referenceValue;
            entry.referenceType = record->referenceKind;
            entry.group = record->group;
            entry.parentID = record->parentID;
            if (!AddStateEntry(entry))
                return false;
        }
        block->FreeBlock();
    }
    return true;
}

namespace
{

// What a derived state takes from the reference block at step number s.
struct ReferenceSteps
{
    PZFTrovikGeometryBlock* geometry = nullptr;
    PZFResultStepBlock* steps = nullptr;
    PZFTrovikVisibilityBlock* visibility = nullptr;
    PZFTransformationBlock* transformations = nullptr;
    std::unordered_map<int, int> positionOfNumber;

    void Index()
    {
        positionOfNumber.clear();
        PZFStepBlockBase* base = geometry ? static_cast<PZFStepBlockBase*>(geometry) : steps;
        if (!base)
            return;
        for (int i = 0; i < base->GetNumSteps(); ++i)
            positionOfNumber.emplace(base->GetStepNumberAt(i), i);
    }

    void Fill(int s, PZFStateEntry& entry)
    {
        entry.referenceValue = -1.0f;
        entry.name = "";
        if (geometry || steps)
        {
            const auto found = positionOfNumber.find(s);
            entry.stateID = -1;
            if (found != positionOfNumber.end())
            {
                const PZString* name;
                float time;
                int id;
                if (geometry)
                {
                    const PZFGeometryStep* step = geometry->GetStep(found->second);
                    name = &step->name, time = step->time, id = step->stateID;
                }
                else
                {
                    const PZFResultStep* step = steps->GetStep(found->second);
                    name = &step->name, time = step->time, id = step->stateID;
                }
                entry.name = *name;
                // A step without its own state ID is known by its number.
                entry.stateID = id >= 0 ? id : s;
                entry.referenceValue = DerivedReferenceValue(time);
            }
        }
        else if (visibility)
        {
            entry.stateID = s;
            const PZFStepIDTable& table = visibility->GetSteps();
            if (s <= table.GetNumSteps())
            {
                entry.name = table.GetStepName(s - 1);
                entry.referenceValue = DerivedReferenceValue(table.GetStepTime(s - 1));
            }
        }
        else if (transformations)
        {
            entry.stateID = s;
            if (s <= transformations->GetNumItems())
            {
                entry.name = transformations->GetStep(s - 1).name;
                entry.referenceValue = DerivedReferenceValue(transformations->GetStep(s - 1).time);
            }
        }
        if (entry.name.IsBlank())
            entry.name = PZString::FromFormat("Step : %d", s);
        entry.stepNumber = s;
    }
};

}   // namespace

bool PZDataPZFInterface::ComputeStepInfo()
{
    auto* geometry = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
    if (!geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, PZString(""));
    const int geometrySteps = geometry->GetNumSteps();
    if (!m_geometryStepNumbers.Alloc(geometrySteps, -1, true) || !m_geometryStepIDs.Alloc(geometrySteps, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < geometrySteps; ++i)
    {
        m_geometryStepNumbers[i] = geometry->GetStep(i)->stepNumber;
        m_geometryStepIDs[i] = PZFTrovikGeometryBlock::GetGeometryID(*geometry->GetStep(i));
    }
    if (ReadStateInfoBlocks())
        return true;
    if (HasError())
        return false;

    ReferenceSteps reference;
    reference.geometry = geometry;
    int highest = geometrySteps > 0 ? geometry->GetLastStepNumber() : 0;
    int referenceCount = geometrySteps;
    const char* highestKind = "*TROVIKGEOMETRY";
    int highestBlock = 1;
    auto consider = [&](PZFBlock* block, int count, int last) {
        if (last > highest)
        {
            highest = last;
            highestKind = block->GetTypeName();
            highestBlock = block->GetID();
        }
        if (count <= referenceCount)
            return false;
        referenceCount = count;
        reference = ReferenceSteps();
        return true;
    };
    static const int kStepTypes[] = {PZF_TROVIKSCALAR, PZF_TROVIKVECTOR, PZF_TROVIKDISPLACEMENT};
    for (int type : kStepTypes)
        for (int b = 0; b < m_parser->GetNumBlocks(type); ++b)
        {
            auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(type, b));
            if (!block->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, block, PZString(""));
            const int count = block->GetNumSteps();
            if (consider(block, count, count > 0 ? block->GetLastStepNumber() : 0))
                reference.steps = block;
        }
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TROVIKVISIBILITY); ++b)
    {
        auto* block = static_cast<PZFTrovikVisibilityBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKVISIBILITY, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, PZString(""));
        const PZFStepIDTable& table = block->GetSteps();
        int last = 0;
        for (int i = 0; i < table.GetNumSteps(); ++i)
            last = std::max(last, table.GetStepNumber(i));
        if (consider(block, table.GetNumSteps(), last))
            reference.visibility = block;
    }
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TRANSFORMATIONS); ++b)
    {
        auto* block = static_cast<PZFTransformationBlock*>(m_parser->GetBlockByIndex(PZF_TRANSFORMATIONS, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, PZString(""));
        int last = 0;
        for (int i = 0; i < block->GetNumItems(); ++i)
            last = std::max(last, block->GetStep(i).number);
        if (consider(block, block->GetNumItems(), last))
            reference.transformations = block;
    }
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TROVIKTRANSFORMATION); ++b)
    {
        auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKTRANSFORMATION, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, PZString(""));
        const int count = block->GetNumSteps();
        if (consider(block, count, count > 0 ? block->GetLastStepNumber() : 0))
            reference.steps = block;
    }
    if (highest < 1)
        return SetError(PZ_LOCATION, 1200, "No step numbered 1 or higher in PZF file %s", ~m_parser->GetFileName());
    if (highest > GetMaxDerivedStates())
        return SetError(PZ_LOCATION, 1200, "Step number %d of %s block %d is above the limit of %d states", highest,
                        highestKind, highestBlock, GetMaxDerivedStates());
    reference.Index();
    try
    {
        m_states.assign(size_t(highest), PZFStateEntry());
    }
    catch (const std::bad_alloc&)
    {
        m_states.clear();
        return SetAllocationError(PZ_LOCATION);
    }
    for (int s = 1; s <= highest; ++s)
        reference.Fill(s, m_states[size_t(s - 1)]);
    GiveUnknownStatesIDs();
    RebuildStateMap();
    return true;
}

// A state without a step of its own in the reference block would otherwise share the ID -1 with
// every other such state and could never be asked for: it is known by its step number, or by a
// fresh ID above all others where a step already holds that number as its ID.
void PZDataPZFInterface::GiveUnknownStatesIDs()
{
    std::unordered_set<int> used;
    int next = 1;
    for (const PZFStateEntry& entry : m_states)
        if (entry.stateID >= 0)
        {
            used.insert(entry.stateID);
            next = std::max(next, entry.stateID + 1);
        }
    for (PZFStateEntry& entry : m_states)
        if (entry.stateID < 0)
        {
            entry.stateID = used.count(entry.stepNumber) ? next++ : entry.stepNumber;
            used.insert(entry.stateID);
        }
}

const PZFStateEntry* PZDataPZFInterface::FindStateEntry(int stateID) const
{
    const auto found = m_stateByID.find(stateID);
    return found == m_stateByID.end() ? nullptr : &m_states[size_t(found->second)];
}

int PZDataPZFInterface::GetStateIndex(int stateID) const
{
    const PZFStateEntry* entry = FindStateEntry(stateID);
    return entry ? entry->stepNumber - 1 : -1;
}

int PZDataPZFInterface::GetNumStates() const
{
    int count = 0;
    for (const PZFStateEntry& entry : m_states)
        count += entry.stepNumber > 0;
    return count;
}

int PZDataPZFInterface::GetGeometryIDOfState(int stateIndex) const
{
    const int position =
        PZFFindRangeIndex(stateIndex, m_geometryStepNumbers.GetData(), m_geometryStepNumbers.GetCount());
    return position < 0 ? -1 : m_geometryStepIDs[position];
}

namespace
{

int NewResultID(PZIntArray& ids)
{
    int id = 10000000;
    for (int i = 0; i < ids.GetCount(); ++i)
        if (ids[i] >= id)
            id = ids[i] + 1;
    ids.AddGrow(id);
    return id;
}

}   // namespace

int PZDataPZFInterface::NewScalarResultID()
{
    return NewResultID(m_scalarResultIDs);
}

int PZDataPZFInterface::NewVectorResultID()
{
    return NewResultID(m_vectorResultIDs);
}

// ---- block lookups and mapping codes ----

bool PZDataPZFInterface::HasPrecomputedItems()
{
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_INTERNALSTRING); ++b)
    {
        auto* block = static_cast<PZFInternalStringBlock*>(m_parser->GetBlockByIndex(PZF_INTERNALSTRING, b));
        if (!block->ReadBlock())
            continue;
        const char* text = ~block->GetText();
        while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
            ++text;
        size_t length = 0;
        while (text[length] && text[length] != ' ' && text[length] != '\t' && text[length] != '\r' &&
               text[length] != '\n')
            ++length;
        // Cut surfaces are precomputed items too: a file holding only those must still show them.
        for (const char* directive : {"%CUTPLANE", "%CUTSURFACE", "%ISOSURFACE", "%PARTICLETRACE"})
            if (length == std::strlen(directive) && std::strncmp(text, directive, length) == 0)
                return true;
    }
    return false;
}

PZFResultStepBlock* PZDataPZFInterface::FindResultStepBlock(int type, int resultID, int section)
{
    for (int b = 0; b < m_parser->GetNumBlocks(type); ++b)
    {
        auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(type, b));
        if (block->GetResultID() == resultID && (section < 0 || block->GetSectionID() == section))
            return block;
    }
    return nullptr;
}

PZFResultStepBlock* PZDataPZFInterface::FindScalarBlock(int resultID, int section)
{
    return FindResultStepBlock(PZF_TROVIKSCALAR, resultID, section);
}

PZFResultStepBlock* PZDataPZFInterface::FindVectorBlock(int resultID, int section)
{
    return FindResultStepBlock(PZF_TROVIKVECTOR, resultID, section);
}

PZFTrovikPositionResultBlock* PZDataPZFInterface::FindPositionResultBlock(int resultID)
{
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TROVIKPOSITIONRESULT); ++b)
    {
        auto* block =
            static_cast<PZFTrovikPositionResultBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKPOSITIONRESULT, b));
        if (block->GetResultID() == resultID)
            return block;
    }
    return nullptr;
}

bool PZDataPZFInterface::FindElementPropertyBlocks(int elementBlockID, PZIntArray& positions)
{
    // Indexed once per file, so that a file of many parts does not search every property block
    // for every part.
    if (!m_propertyBlocksIndexed)
    {
        m_propertyBlocks.clear();
        for (int b = 0; b < m_parser->GetNumBlocks(PZF_ELEMENTPROPERTIES); ++b)
        {
            auto* block =
                static_cast<PZFElementPropertiesBlock*>(m_parser->GetBlockByIndex(PZF_ELEMENTPROPERTIES, b));
            m_propertyBlocks[block->GetElementBlockID()].push_back(b);
        }
        m_propertyBlocksIndexed = true;
    }
    const auto found = m_propertyBlocks.find(elementBlockID);
    if (found != m_propertyBlocks.end())
        for (int position : found->second)
            positions.AddGrow(position);
    return true;
}

int PZDataPZFInterface::ToDataResultMapping(int pzfMapping)
{
    static const int kData[] = {1, 2, 6, 3, 4, 5};
    return pzfMapping >= 0 && pzfMapping <= 5 ? kData[pzfMapping] : 99;
}

int PZDataPZFInterface::ToPZFResultMapping(int dataMapping)
{
    static const int kPZF[] = {-1, 0, 1, 3, 4, 5, 2};
    return dataMapping >= 1 && dataMapping <= 6 ? kPZF[dataMapping] : -1;
}
