#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

#include "API/core/PZOSort.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <algorithm>
#include <climits>
#include <new>

namespace
{

constexpr int kHeaderSize = 100;
constexpr int kStepHeaderSize = 112;
// A step header without its optional state and geometry IDs.
constexpr int kShortStepHeaderSize = 104;

PZFGeometryStep* NewStep(int number)
{
    PZFGeometryStep* step = new (std::nothrow) PZFGeometryStep;
    if (step)
    {
        step->stepNumber = number;
        step->stateID = number;
    }
    return step;
}

} // namespace

PZFTrovikGeometryBlock::PZFTrovikGeometryBlock(PZFParser* parser, int id) : PZFStepBlockBase(parser, id)
{
    SetClassName("PZFTrovikGeometryBlock");
    m_type = PZF_TROVIKGEOMETRY;
}

bool PZFTrovikGeometryBlock::AddStep(PZFGeometryStep* step)
{
    if (!step)
        return false;
    if (FindStepIndex(step->stepNumber) >= 0)
    {
        const int number = step->stepNumber;
        delete step;
        return SetError(PZ_LOCATION, PZ_ERROR_PZF, "Step %d in geometry block (ID %d) already defined", number, m_id);
    }
    if (!m_steps.InsertAt(GetStepInsertIndex(step->stepNumber), step))
    {
        delete step;
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

int PZFTrovikGeometryBlock::GetNumItems()
{
    if (!m_parsed)
        return 0;
    int count = 0;
    for (int i = 0; i < m_steps.GetCount(); ++i)
        count += m_steps[i]->ifsBlockIDs.GetCount() + m_steps[i]->elementBlockIDs.GetCount();
    return count;
}

void PZFTrovikGeometryBlock::FreeBlock()
{
    for (int i = 0; i < m_steps.GetCount(); ++i)
    {
        m_steps[i]->ifsBlockIDs.Free();
        m_steps[i]->elementBlockIDs.Free();
    }
    m_read = false;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFTrovikGeometryBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_stateIDs = false;
        m_geometryIDs = false;
        m_steps.SetSize(0);
        m_read = false;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFTrovikGeometryBlock::ParseASCII()
{
    // Steps are collected in file order and sorted once at the end, so that many steps given in
    // falling order cost O(n log n) rather than an insertion each.
    PZFGeometryStep* current = NewStep(1);
    if (!current)
        return SetAllocationError(PZ_LOCATION);
    if (m_steps.Add(current) < 0)
    {
        delete current;
        return SetAllocationError(PZ_LOCATION);
    }
    bool fresh = true;
    if (!ReadBlockLines([&](const PZString& line) { return ParseLine(line, current, fresh); }))
        return false;
    return SortSteps();
}

bool PZFTrovikGeometryBlock::SortSteps()
{
    const int count = m_steps.GetCount();
    PZIntArray numbers;
    PZIntArray order;
    if (!numbers.Alloc(count, -1, true) || !order.Alloc(count, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
        numbers[i] = m_steps[i]->stepNumber;
    PZSortIndices(numbers.GetData(), order.GetData(), count);
    PZOArray<PZFGeometryStep*> sorted;
    if (!sorted.SetSize(count))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
        sorted[i] = m_steps[order[i]];
    for (int i = 0; i < count; ++i)
        m_steps[i] = sorted[i];
    for (int i = 1; i < count; ++i)
        if (m_steps[i]->stepNumber == m_steps[i - 1]->stepNumber)
            return SetError(PZ_LOCATION, PZ_ERROR_PZF, "Step %d in geometry block (ID %d) already defined",
                            m_steps[i]->stepNumber, m_id);
    return true;
}

PZFGeometryStep* PZFTrovikGeometryBlock::FindSortedStep(int number)
{
    PZFGeometryStep** begin = m_steps.GetData();
    PZFGeometryStep** end = begin + m_steps.GetCount();
    PZFGeometryStep** found = std::lower_bound(begin, end, number, [](const PZFGeometryStep* step, int n) {
        return step->stepNumber < n;
    });
    return found != end && (*found)->stepNumber == number ? *found : nullptr;
}

bool PZFTrovikGeometryBlock::ParseLine(const PZString& line, PZFGeometryStep*& current, bool& fresh)
{
    if ((~line)[0] != '%')
    {
        fresh = false;
        return true;
    }
    const PZString word = PZFFirstWord(~line);
    if (word == "%NAME")
        m_name = GetQuotedText(line);
    else if (word == "%DESCRIPTION")
    {
        if (line.Find('#') >= 0)
            m_descriptionID = GetReferencedID(line);
        else
            m_description = GetQuotedText(line);
    }
    else if (word == "%STEP")
    {
        int number = 0;
        if (!PZFIntAfterWord(~line, number))
            return FileError(PZString::FromFormat("%%STEP without a number\n%s", ~m_parser->GetPositionText()));
        if (fresh)
        {
            // A step without ID lines yet is renumbered.
            current->stepNumber = number;
            current->stateID = number;
            return true;
        }
        current = NewStep(number);
        if (!current || m_steps.Add(current) < 0)
        {
            delete current;
            return SetAllocationError(PZ_LOCATION);
        }
        fresh = true;
    }
    else if (word != "%GEOMETRY_ID" && word != "%STEPNAME" && word != "%STEPTIME" && word != "%INDEXEDFACESET" &&
             word != "%ELEMENTS")
        return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
    return true;
}

bool PZFTrovikGeometryBlock::ParseBinary()
{
    int headerSize = 0;
    int dataSize = 0;
    if (!ReadHeaderStart(92, &headerSize, &dataSize))
        return false;
    m_name = m_parser->ReadC80AsString(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    int consumed = 92;
    if (headerSize > 92)
    {
        m_stateIDs = m_parser->ReadOneInt(nullptr) == 1;
        consumed = 96;
    }
    if (headerSize > 96)
    {
        m_geometryIDs = m_parser->ReadOneInt(nullptr) == 1;
        consumed = 100;
    }
    if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - consumed))
        return FileError("Error reading the header");
    m_name.Trim();
    // Every step header lies in the data section: a count it cannot hold is refused.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    const int stepBytes = kShortStepHeaderSize + (m_stateIDs ? 4 : 0) + (m_geometryIDs ? 4 : 0);
    if (count < 0 || valueBytes < 0 || (int64_t)count * stepBytes > valueBytes)
        return FileError(PZString::FromFormat("Illegal step count %d for a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    if (!m_steps.SetSize(count))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
    {
        m_steps[i] = NewStep(i + 1);
        if (!m_steps[i])
            return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFTrovikGeometryBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (m_steps.GetCount() == 0)
        return Error("No steps in geometry block");
    ClearError();
    if (!m_parser || !RestoreFilePosition())
        return false;
    FreeBlock();
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    CheckGeometryIDs();
    m_read = true;
    return true;
}

bool PZFTrovikGeometryBlock::ReadASCII()
{
    // The step records are found by the numbers on the "%STEP" lines, the way the parse gave
    // them out: a step without ID lines yet takes the next number, and what was said of it
    // before (name, time, geometry ID) waits until its number is final.
    int number = 1;
    bool fresh = true;
    bool faceSets = true;
    struct Pending
    {
        bool hasName = false, hasTime = false, hasGeometryID = false;
        PZString name;
        float time = FLT_MAX;
        int geometryID = -1;
    } pending;
    const auto apply = [&]() {
        PZFGeometryStep* step = FindSortedStep(number);
        if (!step)
            return Error(PZString::FromFormat("Step %d has no record. %s", number, ~m_parser->GetPositionText()));
        if (pending.hasName)
            step->name = pending.name;
        if (pending.hasTime)
            step->time = pending.time;
        if (pending.hasGeometryID)
            step->geometryID = pending.geometryID;
        pending = Pending();
        return true;
    };
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
        {
            if (fresh && !apply())
                return false;
            fresh = false;
            PZFGeometryStep* step = FindSortedStep(number);
            if (!step)
                return Error(PZString::FromFormat("ID lines under step %d, which has no record. %s", number,
                                                  ~m_parser->GetPositionText()));
            m_parser->UngetLine();
            return ReadIDList(faceSets ? &step->ifsBlockIDs : &step->elementBlockIDs);
        }
        const PZString word = PZFFirstWord(~line);
        if (word == "%STEP")
        {
            if (!fresh && !apply())
                return false;
            PZFIntAfterWord(~line, number);
            fresh = true;
        }
        else if (word == "%STEPNAME")
        {
            pending.hasName = true;
            pending.name = GetQuotedText(line);
        }
        else if (word == "%STEPTIME")
        {
            pending.hasTime = PZFFloatAfterWord(~line, pending.time);
            if (!pending.hasTime)
                return Error(PZString::FromFormat("%%STEPTIME without a number. %s", ~m_parser->GetPositionText()));
        }
        else if (word == "%GEOMETRY_ID")
        {
            pending.hasGeometryID = PZFIntAfterWord(~line, pending.geometryID);
            if (!pending.hasGeometryID)
                return Error(PZString::FromFormat("%%GEOMETRY_ID without a number. %s", ~m_parser->GetPositionText()));
        }
        else if (word == "%INDEXEDFACESET")
            faceSets = true;
        else if (word == "%ELEMENTS")
            faceSets = false;
        // Values said of a step that already has its IDs apply at once.
        return fresh || apply();
    });
    return ok && apply();
}

bool PZFTrovikGeometryBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading the step data section");
    bool ok = true;
    for (int i = 0; i < m_steps.GetCount() && ok; ++i)
        ok = ReadBinaryStep(m_steps[i]);
    m_parser->FinishReadDataBlock();
    return ok;
}

bool PZFTrovikGeometryBlock::ReadBinaryStep(PZFGeometryStep* step)
{
    step->stepNumber = m_parser->ReadOneInt(nullptr);
    step->name = m_parser->ReadC80AsString(nullptr);
    step->time = m_parser->ReadOneFloat(nullptr);
    const int elements = m_parser->ReadOneInt(nullptr);
    const int faceSets = m_parser->ReadOneInt(nullptr);
    m_parser->ReadOneInt(nullptr);
    m_parser->ReadOneInt(nullptr);
    step->stateID = m_stateIDs ? m_parser->ReadOneInt(nullptr) : step->stepNumber;
    if (step->stateID < 0)
        step->stateID = step->stepNumber;
    step->geometryID = m_geometryIDs ? m_parser->ReadOneInt(nullptr) : step->stepNumber;
    if (m_parser->HasError())
        return FileError("Error reading a step header");
    if (elements < 0 || faceSets < 0 ||
        4 * ((int64_t)elements + faceSets) > m_parser->GetDataBlockRemaining())
        return Error(PZString::FromFormat("Step %d lists %d element and %d face set blocks, more than the data "
                                          "section holds",
                                          step->stepNumber, elements, faceSets));
    if ((elements > 0 && !step->elementBlockIDs.Alloc(elements, -1, true)) ||
        (faceSets > 0 && !step->ifsBlockIDs.Alloc(faceSets, -1, true)))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < elements; ++i)
        step->elementBlockIDs[i] = m_parser->ReadOneInt(nullptr);
    for (int i = 0; i < faceSets; ++i)
        step->ifsBlockIDs[i] = m_parser->ReadOneInt(nullptr);
    return !m_parser->HasError() || FileError("Error reading step block IDs");
}

void PZFTrovikGeometryBlock::CheckGeometryIDs()
{
    const int count = m_steps.GetCount();
    if (count <= 1)
        return;
    PZIntArray ids;
    if (!ids.Alloc(count, -1, true))
        return;
    for (int i = 0; i < count; ++i)
        ids[i] = m_steps[i]->geometryID;
    PZSort(ids.GetData(), count);
    bool repeated = false;
    bool given = false;
    for (int i = 1; i < count; ++i)
        if (ids[i] == ids[i - 1])
        {
            repeated = true;
            given = given || ids[i] >= 0;
        }
    if (!repeated)
        return;
    if (given)
        m_parser->Warning("Non-unique Geometry IDs used. IDs are reassigned.");
    for (int i = 0; i < count; ++i)
        m_steps[i]->geometryID = i + 1;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PZFTrovikGeometryBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_steps.GetCount() == 0)
        return Error("No steps in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (m_parser->IsASCII())
    {
        if (!m_name.IsBlank())
            m_parser->WriteLineF("%%NAME \"%s\"", ~m_name);
        for (int i = 0; i < m_steps.GetCount(); ++i)
        {
            const PZFGeometryStep* step = m_steps[i];
            m_parser->WriteLineF("%%STEP %d", step->stepNumber);
            if (!step->name.IsBlank())
                m_parser->WriteLineF("%%STEPNAME \"%s\"", ~step->name);
            if (step->time <= 2.99e38f)
                m_parser->WriteLineF("%%STEPTIME %g", double(step->time));
            if (step->geometryID >= 0)
                m_parser->WriteLineF("%%GEOMETRY_ID %d", step->geometryID);
            if (step->ifsBlockIDs.GetCount() > 0)
            {
                m_parser->WriteLine("%INDEXEDFACESET");
                WriteIDList(&step->ifsBlockIDs);
            }
            if (step->elementBlockIDs.GetCount() > 0)
            {
                m_parser->WriteLine("%ELEMENTS");
                WriteIDList(&step->elementBlockIDs);
            }
        }
        return WriteBlockEnd() || Error("Error writing data block to file");
    }
    long long payload = 0;
    for (int i = 0; i < m_steps.GetCount(); ++i)
        payload += kStepHeaderSize + 4LL * (m_steps[i]->elementBlockIDs.GetCount() + m_steps[i]->ifsBlockIDs.GetCount());
    if (payload > INT_MAX)
        return Error("Too many steps for one block");
    if (!m_parser->StartWriteDataBlock(int(payload)))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_steps.GetCount(); ++i)
    {
        const PZFGeometryStep* step = m_steps[i];
        m_parser->Write(step->stepNumber);
        m_parser->WriteC80(step->name.Left(79));
        m_parser->Write(step->time);
        const int32_t words[6] = {step->elementBlockIDs.GetCount(), step->ifsBlockIDs.GetCount(), 0, -1,
                                  step->stateID, step->geometryID};
        m_parser->Write(words, sizeof(words));
        for (int k = 0; k < step->elementBlockIDs.GetCount(); ++k)
            m_parser->Write(step->elementBlockIDs[k]);
        for (int k = 0; k < step->ifsBlockIDs.GetCount(); ++k)
            m_parser->Write(step->ifsBlockIDs[k]);
    }
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t start[2] = {kHeaderSize, dataSize};
        m_parser->Write(start, sizeof(start));
        m_parser->WriteC80(m_name.Left(79));
        const int32_t rest[3] = {m_steps.GetCount(), 1, 1};
        m_parser->Write(rest, sizeof(rest));
    });
}

// ---------------------------------------------------------------------------------------------
// The rest of the block interface

bool PZFTrovikGeometryBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Geometry block not parsed.");
    if (m_descriptionID > 0 && !m_parser->FindBlock(PZF_DESCRIPTION, m_descriptionID))
        return Error(PZString::FromFormat("Description block (*DESCRIPTION) with ID = %d not found in file.",
                                          m_descriptionID));
    if (!m_read)
        return true;
    for (int i = 0; i < m_steps.GetCount(); ++i)
    {
        const PZFGeometryStep* step = m_steps[i];
        for (int k = 0; k < step->ifsBlockIDs.GetCount(); ++k)
            if (!m_parser->FindBlock(PZF_INDEXEDFACESET, step->ifsBlockIDs[k]))
                return Error(PZString::FromFormat("Indexed face set (*INDEXEDFACESET) with ID = %d not found in file. "
                                                  "Referenced in step %d",
                                                  step->ifsBlockIDs[k], step->stepNumber));
        for (int k = 0; k < step->elementBlockIDs.GetCount(); ++k)
            if (!m_parser->FindBlock(PZF_ELEMENTS, step->elementBlockIDs[k]))
                return Error(PZString::FromFormat("Element block (*ELEMENTS) with ID = %d not found in file. "
                                                  "Referenced in step %d",
                                                  step->elementBlockIDs[k], step->stepNumber));
    }
    return true;
}

PZString PZFTrovikGeometryBlock::GetDumpText()
{
    PZString text = PZFBlock::GetDumpText() + PZString::FromFormat("\nName: %s\nNum Steps: %d", ~GetName(),
                                                                   m_steps.GetCount());
    if (!m_read)
        return text;
    for (int i = 0; i < m_steps.GetCount() && i < 3; ++i)
    {
        const PZFGeometryStep* step = m_steps[i];
        text += PZString::FromFormat("\nSTEP Idx:%d - Geo:%d, State:%d, StepNum:%d, Name:%s", i + 1, step->geometryID,
                                     step->stateID, step->stepNumber, ~step->name);
        if (step->ifsBlockIDs.GetCount() > 0)
        {
            text += "\n%INDEXEDFACESET\n";
            for (int k = 0; k < step->ifsBlockIDs.GetCount(); ++k)
                text += PZString::FromFormat("%d, ", step->ifsBlockIDs[k]);
        }
        if (step->elementBlockIDs.GetCount() > 0)
        {
            text += "\n%ELEMENTS\n";
            for (int k = 0; k < step->elementBlockIDs.GetCount(); ++k)
                text += PZString::FromFormat("%d, ", step->elementBlockIDs[k]);
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Steps and items

int PZFTrovikGeometryBlock::GetStepIndexForState(int stateIndex)
{
    const int count = m_steps.GetCount();
    if (count <= 0)
        return -1;
    PZIntArray numbers;
    if (!numbers.Alloc(count, -1, true))
        return -1;
    for (int i = 0; i < count; ++i)
        numbers[i] = m_steps[i]->stepNumber;
    return PZFFindRangeIndex(stateIndex, numbers.GetData(), count);
}

int PZFTrovikGeometryBlock::GetStepNumIFSBlocks(int position) const
{
    return position >= 0 && position < m_steps.GetCount() ? m_steps[position]->ifsBlockIDs.GetCount() : 0;
}

int PZFTrovikGeometryBlock::GetStepNumElementBlocks(int position) const
{
    return position >= 0 && position < m_steps.GetCount() ? m_steps[position]->elementBlockIDs.GetCount() : 0;
}

int PZFTrovikGeometryBlock::GetStepIFSBlockID(int stateIndex, int item)
{
    const int position = stateIndex < 0 ? -1 : GetStepIndexForState(stateIndex);
    if (position < 0 || item < 0 || item >= GetStepNumIFSBlocks(position))
        return -1;
    return m_steps[position]->ifsBlockIDs[item];
}

int PZFTrovikGeometryBlock::GetStepElementBlockID(int stateIndex, int item)
{
    const int position = stateIndex < 0 ? -1 : GetStepIndexForState(stateIndex);
    if (position < 0)
        return -1;
    const int k = item - GetStepNumIFSBlocks(position);
    return k >= 0 && k < GetStepNumElementBlocks(position) ? m_steps[position]->elementBlockIDs[k] : -1;
}

int PZFTrovikGeometryBlock::GetItemNodeBlockID(int stateIndex, int item)
{
    const int elementID = GetStepElementBlockID(stateIndex, item);
    if (elementID > 0)
    {
        auto* block = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, elementID));
        return block ? block->GetNodeBlockID() : 0;
    }
    const int faceSetID = GetStepIFSBlockID(stateIndex, item);
    if (faceSetID > 0)
    {
        auto* block = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, faceSetID));
        return block ? block->GetNodeBlockID() : 0;
    }
    return 0;
}

void PZFTrovikGeometryBlock::FreeItem(int stateIndex, int item)
{
    const int position = stateIndex < 0 ? -1 : GetStepIndexForState(stateIndex);
    if (PZFBlock* block = position < 0 ? nullptr : FindItemBlock(position, item))
        block->FreeBlock();
}

int PZFTrovikGeometryBlock::GetMaxStepItems(int* position) const
{
    int most = 0;
    for (int i = 0; i < m_steps.GetCount(); ++i)
    {
        const int items = m_steps[i]->ifsBlockIDs.GetCount() + m_steps[i]->elementBlockIDs.GetCount();
        if (items > most || i == 0)
        {
            most = items;
            if (position)
                *position = i;
        }
    }
    return most;
}

PZFBlock* PZFTrovikGeometryBlock::FindItemBlock(int position, int item)
{
    // Items are looked up in the step at this position itself: steps numbered with gaps would
    // otherwise answer for the step in effect at a state of that index.
    if (!m_parser || position < 0 || position >= m_steps.GetCount() || item < 0)
        return nullptr;
    const PZFGeometryStep* step = m_steps[position];
    if (item < step->ifsBlockIDs.GetCount())
        return m_parser->FindBlock(PZF_INDEXEDFACESET, step->ifsBlockIDs[item]);
    item -= step->ifsBlockIDs.GetCount();
    return item < step->elementBlockIDs.GetCount() ? m_parser->FindBlock(PZF_ELEMENTS, step->elementBlockIDs[item])
                                                   : nullptr;
}

PZString PZFTrovikGeometryBlock::GetItemName(int item, int position)
{
    if (position < 0)
        GetMaxStepItems(&position);
    PZFBlock* block = FindItemBlock(position, item);
    if (!block)
        return PZString("");
    return block->GetType() == PZF_ELEMENTS ? static_cast<PZFElementBlock*>(block)->GetName()
                                            : static_cast<PZFIndexedFaceSetBlock*>(block)->GetName();
}

int PZFTrovikGeometryBlock::GetItemPartID(int item, int position)
{
    if (position < 0)
        GetMaxStepItems(&position);
    PZFBlock* block = FindItemBlock(position, item);
    if (!block)
        return -1;
    return block->GetType() == PZF_ELEMENTS ? static_cast<PZFElementBlock*>(block)->GetPartID()
                                            : static_cast<PZFIndexedFaceSetBlock*>(block)->GetPartID();
}

bool PZFTrovikGeometryBlock::GetItemColor(int item, int position, PZVector* color)
{
    if (position < 0)
        GetMaxStepItems(&position);
    PZFBlock* block = FindItemBlock(position, item);
    if (!block || !color)
        return false;
    const PZVector* found = block->GetType() == PZF_ELEMENTS ? static_cast<PZFElementBlock*>(block)->GetColor()
                                                             : static_cast<PZFIndexedFaceSetBlock*>(block)->GetColor();
    if (!found)
        return false;
    *color = *found;
    return true;
}

void PZFTrovikGeometryBlock::GetGeometryIDs(PZIntArray* ids) const
{
    if (!ids)
        return;
    for (int i = 0; i < m_steps.GetCount(); ++i)
        ids->AddGrow(GetGeometryID(*m_steps[i]));
}

int PZFTrovikGeometryBlock::GetGeometryIDOfElementBlock(int elementBlockID) const
{
    for (int i = 0; i < m_steps.GetCount(); ++i)
        if (m_steps[i]->elementBlockIDs.Find(elementBlockID) >= 0)
            return GetGeometryID(*m_steps[i]);
    return -1;
}
