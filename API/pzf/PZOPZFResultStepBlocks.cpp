#include "API/pzf/PZOPZFResultStepBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{

// A step record without its state ID: number, 80-character name, time, ID count.
constexpr int kShortStepRecordSize = 92;
constexpr int kOldHeaderSize = 92;

const char* const kComponentDirectives[] = {"%XVALUES", "%YVALUES", "%ZVALUES"};

PZFResultStep* NewStep(int number)
{
    PZFResultStep* step = new (std::nothrow) PZFResultStep;
    if (step)
    {
        step->stepNumber = number;
        step->stateID = number;
    }
    return step;
}

} // namespace

PZFResultStepBlock::PZFResultStepBlock(PZFParser* parser, int id, Kind kind) : PZFStepBlockBase(parser, id), m_kind(kind)
{
    static const int kTypes[] = {PZF_TROVIKSCALAR, PZF_TROVIKVECTOR, PZF_TROVIKDISPLACEMENT, PZF_TROVIKTRANSFORMATION};
    m_type = kTypes[kind];
}

PZFTrovikScalarBlock::PZFTrovikScalarBlock(PZFParser* parser, int id) : PZFResultStepBlock(parser, id, kScalar)
{
    SetClassName("PZFTrovikScalarBlock");
}

PZFTrovikVectorBlock::PZFTrovikVectorBlock(PZFParser* parser, int id) : PZFResultStepBlock(parser, id, kVector)
{
    SetClassName("PZFTrovikVectorBlock");
}

PZFTrovikDisplacementBlock::PZFTrovikDisplacementBlock(PZFParser* parser, int id)
    : PZFResultStepBlock(parser, id, kDisplacement)
{
    SetClassName("PZFTrovikDisplacementBlock");
}

// The base's class name stays, as for the other blocks that set none.
PZFTrovikTransformationBlock::PZFTrovikTransformationBlock(PZFParser* parser, int id)
    : PZFResultStepBlock(parser, id, kTransformation)
{
}

bool PZFAddResultStep(PZFStepBlockBase& block, PZFResultStepList& steps, PZFResultStep* step)
{
    if (!step)
        return false;
    if (block.FindStepIndex(step->stepNumber) >= 0)
        return block.SetError(PZ_LOCATION, PZ_ERROR_PZF, "Step already defined");
    if (!steps.InsertAt(block.GetStepInsertIndex(step->stepNumber), step))
        return block.SetAllocationError(PZ_LOCATION);
    return true;
}

void PZFWriteResultStepsASCII(PZFBlock& block, PZFParser& parser, const PZFResultStepList& steps)
{
    for (int i = 0; i < steps.GetCount(); ++i)
    {
        const PZFResultStep* step = steps[i];
        parser.WriteLineF("%%STEP %d", step->stepNumber);
        if (!step->name.IsBlank())
            parser.WriteLineF("%%STEPNAME \"%s\"", ~step->name);
        if (step->time <= 2.99e38f)
            parser.WriteLineF("%%STEPTIME %g", double(step->time));
        if (step->resultBlockIDs.GetCount() > 0)
            block.WriteIDList(&step->resultBlockIDs);
    }
}

bool PZFWriteResultStepRecords(PZFBlock& block, PZFParser& parser, const PZFResultStepList& steps, bool withStateIDs)
{
    const int recordSize = kShortStepRecordSize + (withStateIDs ? 4 : 0);
    long long payload = 0;
    for (int i = 0; i < steps.GetCount(); ++i)
        payload += recordSize + 4LL * steps[i]->resultBlockIDs.GetCount();
    if (payload > INT_MAX)
        return block.Error("Too many steps for one block");
    if (!parser.StartWriteDataBlock(int(payload)))
        return block.SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < steps.GetCount(); ++i)
    {
        const PZFResultStep* step = steps[i];
        parser.Write(step->stepNumber);
        parser.WriteC80(step->name.Left(79));
        parser.Write(step->time);
        parser.Write(step->resultBlockIDs.GetCount());
        if (withStateIDs)
            parser.Write(step->stateID);
        if (step->resultBlockIDs.GetCount() > 0)
            parser.Write(step->resultBlockIDs.GetData(), 4 * step->resultBlockIDs.GetCount());
    }
    return true;
}

bool PZFResultStepBlock::AddStep(PZFResultStep* step)
{
    return PZFAddResultStep(*this, m_steps, step);
}

void PZFResultStepBlock::FreeBlock()
{
    for (int i = 0; i < m_steps.GetCount(); ++i)
        m_steps[i]->resultBlockIDs.Free();
    m_read = false;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFResultStepBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_stateIDs = false;
        m_steps.SetSize(0);
        m_read = false;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFResultStepBlock::ParseASCII()
{
    PZFResultStep* open = NewStep(1);
    if (!open)
        return SetAllocationError(PZ_LOCATION);
    if (!AddStep(open))
    {
        delete open;
        return false;
    }
    m_firstStepNumber = 1;
    bool first = true;
    return ReadBlockLines([&](const PZString& line) { return ParseLine(line, open, first); });
}

bool PZFResultStepBlock::ParseLine(const PZString& line, PZFResultStep*& open, bool& first)
{
    if ((~line)[0] != '%')
    {
        first = false;
        return true;
    }
    const PZString word = PZFFirstWord(~line);
    const bool scalarOrVector = m_kind == kScalar || m_kind == kVector;
    if (word == "%STEP")
    {
        int number = 0;
        if (!PZFIntAfterWord(~line, number))
            return FileError(PZString::FromFormat("%%STEP without a number\n%s", ~m_parser->GetPositionText()));
        if (first)
        {
            // The first step has no ID lines yet (it is the only record): it takes the number.
            open->stepNumber = number;
            open->stateID = number;
            m_firstStepNumber = number;
            return true;
        }
        PZFResultStep* step = NewStep(number);
        if (!step)
            return SetAllocationError(PZ_LOCATION);
        if (!AddStep(step))
        {
            delete step;
            return FileError(PZString::FromFormat("Step already defined\n%s", ~m_parser->GetPositionText()));
        }
        open = step;
        return true;
    }
    if (word == "%NAME")
        m_name = GetQuotedText(line);
    else if (word == "%DESCRIPTION")
    {
        if (scalarOrVector && line.Find('#') >= 0)
            m_descriptionID = GetReferencedID(line);
        else
            m_description = GetQuotedText(line);
    }
    else if (word == "%RESULT_ID")
        m_resultID = line.Find('#') >= 0 ? GetReferencedID(line) : 0;
    else if (word == "%STEPNAME" || word == "%STEPTIME")
        ;   // read with the step's IDs
    else if (scalarOrVector && word == "%SECTION_ID")
        m_sectionID = line.Find('#') >= 0 ? GetReferencedID(line) : 0;
    else if (scalarOrVector && word == "%SCALE_FACTOR")
        PZFFloatAfterWord(~line, m_scale);
    else if (scalarOrVector && word == "%OFFSET")
    {
        PZFLineScanner scanner(~line);
        PZString skipped;
        scanner.Word(skipped);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < (m_kind == kVector ? 3 : 1); ++k)
            scanner.ReadFloat(xyz[k]);
        m_offset.Set(xyz[0], xyz[1], xyz[2]);
    }
    else if (m_kind == kVector && (word == "%XVALUES" || word == "%YVALUES" || word == "%ZVALUES"))
        m_component = (~word)[1] - 'X';
    else if (m_kind == kVector && (word == "%DEFORMATION" || word == "%VECTOR_VALUES"))
        m_deformation = word == "%DEFORMATION";
    else if (m_kind == kDisplacement && (word == "%RELATIVE" || word == "%ABSOLUTE"))
        m_relative = word == "%RELATIVE";
    else
        return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
    return true;
}

bool PZFResultStepBlock::ParseBinary()
{
    int headerSize = 0;
    int dataSize = 0;
    if (!ReadHeaderStart(kOldHeaderSize, &headerSize, &dataSize))
        return false;
    m_name = m_parser->ReadC80AsString(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    // The optional words after the step count, in file order; absent ones keep their defaults.
    int32_t words[4] = {-1, m_kind == kDisplacement || m_kind == kTransformation ? 0 : -1, 0, 0};
    const float one = 1.0f;
    if (m_kind == kDisplacement)
        std::memcpy(&words[2], &one, 4);
    int consumed = kOldHeaderSize;
    for (int k = 0; consumed < std::min(headerSize, HeaderSize()); ++k, consumed += 4)
        words[k] = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - consumed))
        return FileError("Error reading the header");
    m_resultID = words[0];
    if (m_kind == kDisplacement)
    {
        m_stateIDs = words[1] == 1;
        std::memcpy(&m_scale, &words[2], 4);
        m_relative = words[3] == 1;
    }
    else if (m_kind == kTransformation)
        m_stateIDs = words[1] == 1;
    else
    {
        m_sectionID = words[1];
        m_stateIDs = words[2] == 1;
    }
    m_name.Trim();
    const int64_t valueBytes = PeekValueBytes(dataSize);
    const int stepBytes = kShortStepRecordSize + (m_stateIDs ? 4 : 0);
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
        {
            m_steps.SetSize(i);
            return SetAllocationError(PZ_LOCATION);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFResultStepBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed.");
    static const char* const kNoSteps[] = {"No steps in scalar result block", "No steps in vector result block",
                                           "No steps in displacement result block", "No steps in scalar result block"};
    if (m_steps.GetCount() == 0)
        return Error(kNoSteps[m_kind]);
    ClearError();
    if (!RestoreFilePosition())
        return false;
    FreeBlock();
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    m_read = true;
    return true;
}

bool PZFResultStepBlock::ReadASCII()
{
    // Lines belong to the step whose number stands on the "%STEP" line above them, found by
    // number: the records are sorted, the file need not be.
    const int at = FindStepIndex(m_firstStepNumber);
    if (at < 0)
        return Error("The first step has no record");
    PZFResultStep* current = m_steps[at];
    bool first = true;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
        {
            first = false;
            m_parser->UngetLine();
            return ReadIDList(&current->resultBlockIDs);
        }
        const PZString word = PZFFirstWord(~line);
        if (word == "%STEP" && !first)
        {
            int number = 0;
            PZFIntAfterWord(~line, number);
            const int position = FindStepIndex(number);
            if (position < 0)
                return FileError(PZString::FromFormat("Step %d has no record. %s", number,
                                                      ~m_parser->GetPositionText()));
            current = m_steps[position];
        }
        else if (word == "%STEPNAME")
            current->name = GetQuotedText(line);
        else if (word == "%STEPTIME" && !PZFFloatAfterWord(~line, current->time))
            return FileError(PZString::FromFormat("%%STEPTIME without a number. %s", ~m_parser->GetPositionText()));
        return true;
    });
}

bool PZFResultStepBlock::ReadBinary()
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

bool PZFResultStepBlock::ReadBinaryStep(PZFResultStep* step)
{
    step->stepNumber = m_parser->ReadOneInt(nullptr);
    step->name = m_parser->ReadC80AsString(nullptr);
    step->name.Trim();
    step->time = m_parser->ReadOneFloat(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    step->stateID = m_stateIDs ? m_parser->ReadOneInt(nullptr) : step->stepNumber;
    if (step->stateID < 0)
        step->stateID = step->stepNumber;
    if (m_parser->HasError())
        return FileError("Error reading a step record");
    if (count < 0 || 4LL * count > m_parser->GetDataBlockRemaining())
        return Error(PZString::FromFormat("Step %d lists %d result blocks, more than the data section holds",
                                          step->stepNumber, count));
    if (count > 0 && !step->resultBlockIDs.Alloc(count, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
        step->resultBlockIDs[i] = m_parser->ReadOneInt(nullptr);
    return !m_parser->HasError() || FileError("Error reading step block IDs");
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PZFResultStepBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_steps.GetCount() == 0)
        return Error("No steps in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    return m_parser->IsASCII() ? WriteASCII() : WriteBinary();
}

bool PZFResultStepBlock::WriteASCII()
{
    // Every field that has a directive is written, so that a round trip keeps the result's
    // identity (name, IDs, description, scale, offset and flags).
    if (!m_name.IsBlank())
        m_parser->WriteLineF("%%NAME \"%s\"", ~m_name);
    if (m_resultID >= 0)
        m_parser->WriteLineF("%%RESULT_ID #%d", m_resultID);
    if (m_kind == kDisplacement)
        m_parser->WriteLine(m_relative ? "%RELATIVE" : "%ABSOLUTE");
    else if (m_kind != kTransformation)
    {
        if (m_sectionID >= 0)
            m_parser->WriteLineF("%%SECTION_ID #%d", m_sectionID);
        if (!m_description.IsBlank())
            m_parser->WriteLineF("%%DESCRIPTION \"%s\"", ~m_description);
        if (m_descriptionID > 0)
            m_parser->WriteLineF("%%DESCRIPTION #%d", m_descriptionID);
        if (m_scale != 1.0f)
            m_parser->WriteLineF("%%SCALE_FACTOR %.9g", double(m_scale));
        if (m_kind == kScalar && m_offset.x != 0.0f)
            m_parser->WriteLineF("%%OFFSET %.9g", double(m_offset.x));
        if (m_kind == kVector && (m_offset.x != 0.0f || m_offset.y != 0.0f || m_offset.z != 0.0f))
            m_parser->WriteLineF("%%OFFSET %.9g %.9g %.9g", double(m_offset.x), double(m_offset.y), double(m_offset.z));
        if (m_kind == kVector && m_component >= 0)
            m_parser->WriteLine(kComponentDirectives[m_component]);
        if (m_kind == kVector && m_deformation)
            m_parser->WriteLine("%DEFORMATION");
    }
    PZFWriteResultStepsASCII(*this, *m_parser, m_steps);
    return WriteBlockEnd() || FileError("Error writing data block to file");
}

bool PZFResultStepBlock::WriteBinary()
{
    if (!PZFWriteResultStepRecords(*this, *m_parser, m_steps, true))
        return false;
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t start[2] = {HeaderSize(), dataSize};
        m_parser->Write(start, sizeof(start));
        m_parser->WriteC80(m_name.Left(79));
        m_parser->Write(m_steps.GetCount());
        m_parser->Write(m_resultID);
        if (m_kind == kDisplacement)
        {
            m_parser->Write(1);
            m_parser->Write(m_scale);
            m_parser->Write(m_relative ? 1 : 0);
        }
        else if (m_kind == kTransformation)
            m_parser->Write(1);
        else
        {
            m_parser->Write(m_sectionID);
            m_parser->Write(1);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The rest of the block interface

bool PZFResultStepBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Block not parsed.");
    if (!m_read)
        return true;
    const bool transformation = m_kind == kTransformation;
    const int referenced = transformation ? PZF_TRANSFORMATIONRESULT : PZF_RESULTS;
    const char* what = transformation ? "Transformation results block (*TRANSFORMATIONRESULT)" : "Results block (*RESULTS)";
    for (int i = 0; i < m_steps.GetCount(); ++i)
    {
        const PZFResultStep* step = m_steps[i];
        for (int k = 0; k < step->resultBlockIDs.GetCount(); ++k)
            if (!m_parser->FindBlock(referenced, step->resultBlockIDs[k]))
                return Error(PZString::FromFormat("%s with ID = %d not found in file. Referenced in step %d", what,
                                                  step->resultBlockIDs[k], step->stepNumber));
    }
    return true;
}

PZString PZFResultStepBlock::GetDumpText()
{
    PZString text = PZFBlock::GetDumpText() + PZString::FromFormat("\nName: %s", ~m_name);
    if (m_kind == kTransformation)
        return GetTransformationDumpText(text);
    if (m_kind == kDisplacement)
        text += PZString::FromFormat("\nResultID: %d\nDefault Scale Factor: %f\nRelative results: %d", m_resultID,
                                     double(m_scale), m_relative ? 1 : 0);
    else
        text += PZString::FromFormat("\nResultID: %d, SectionID: %d", m_resultID, m_sectionID);
    text += PZString::FromFormat("\nNum Steps: %d", m_steps.GetCount());
    if (!m_read)
        return text;
    for (int i = 0; i < m_steps.GetCount() && i < 3; ++i)
    {
        const PZFResultStep* step = m_steps[i];
        text += PZString::FromFormat("\n%%STEP Idx:%d - State:%d, StepNum:%d, Name:%s\n", i + 1, step->stateID,
                                     step->stepNumber, ~step->name);
        for (int k = 0; k < step->resultBlockIDs.GetCount(); ++k)
            text += PZString::FromFormat("%d, ", step->resultBlockIDs[k]);
    }
    return text;
}

PZString PZFResultStepBlock::GetTransformationDumpText(PZString text)
{
    text += PZString::FromFormat("\nNum Steps: %d\nResult ID: %d", m_steps.GetCount(), m_resultID);
    for (int i = 0; m_read && i < m_steps.GetCount() && i < 3; ++i)
    {
        const PZFResultStep* step = m_steps[i];
        text += PZString::FromFormat("\nSTEP Idx:%d, State:%d, StepNum:%d, Name:%s\n", i + 1, step->stateID,
                                     step->stepNumber, ~step->name);
        for (int k = 0; k < step->resultBlockIDs.GetCount(); ++k)
            text += PZString::FromFormat("%d, ", step->resultBlockIDs[k]);
    }
    return text;
}

int PZFResultStepBlock::GetStepIndexForState(int stateIndex)
{
    const int count = m_steps.GetCount();
    if (count <= 0 || stateIndex < 0)
        return -1;
    PZIntArray numbers;
    if (!numbers.Alloc(count, -1, true))
        return -1;
    for (int i = 0; i < count; ++i)
        numbers[i] = m_steps[i]->stepNumber;
    return PZFFindRangeIndex(stateIndex, numbers.GetData(), count);
}

int PZFResultStepBlock::GetNumResultBlocks(int stateIndex)
{
    const int position = GetStepIndexForState(stateIndex);
    return position < 0 ? -1 : m_steps[position]->resultBlockIDs.GetCount();
}

int PZFResultStepBlock::GetResultBlockID(int stateIndex, int n)
{
    const int position = GetStepIndexForState(stateIndex);
    if (position < 0 || n < 0 || n >= m_steps[position]->resultBlockIDs.GetCount())
        return -1;
    return m_steps[position]->resultBlockIDs[n];
}

bool PZFResultStepBlock::HasMapping(int mapping, int stateIndex)
{
    if (!m_parser)
        return false;
    const int first = stateIndex < 0 ? 0 : stateIndex;
    const int last = stateIndex < 0 ? m_steps.GetCount() - 1 : stateIndex;
    for (int s = first; s <= last; ++s)
        for (int n = 0; n < GetNumResultBlocks(s); ++n)
        {
            auto* block = static_cast<PZFResultBlock*>(m_parser->FindBlock(PZF_RESULTS, GetResultBlockID(s, n)));
            if (block && block->GetMapping() == mapping)
                return true;
        }
    return false;
}
