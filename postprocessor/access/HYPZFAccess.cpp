// Opening a PZF file as a results database: the catalogue of parts, steps and results, the
// producer, the model hierarchy and the result-case records.
#include "postprocessor/access/HYPZFAccess.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/files/PZOASCIIFile.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/view/PZOAPIInstance.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "platform/fileio/RegularFile.h"

#include <cstring>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace
{

constexpr float kUndefined = 2.99e38f;
// The producer text's block ID, and the kind of a case's reference entry that holds the time.
constexpr int kProducerTextID = 30001;
constexpr int kReferenceTime = 2;
// Lines of an ASCII file searched for the producer's name.
constexpr int kProducerLines = 10;

// The producers' names in search order; the position + 1 is the producer code.
const char* const kProducerNames[] = {"TOVEL", "SANDHOVRIK", "PELVIK", "DORNAK"};

// Analysis type of the cases by producer code.
const int kAnalysisTypes[] = {10, 10, 11, 14, 15};

// The whole text as one number.
bool ParseNumber(const PZString& text, float* value)
{
    const PZString trimmed = text.ToTrimmed();
    if (trimmed.IsEmpty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(~trimmed, &end);
    if (end == ~trimmed || *end != '\0' || !std::isfinite(v))
        return false;
    *value = float(v);
    return true;
}

// "... Time 0.5 ...": the word after "Time" (else "time") when it is one number.
bool NumberAfterTime(const PZString& name, float* value)
{
    int at = name.Find("Time");
    if (at < 0)
        at = name.Find("time");
    if (at < 0)
        return false;
    const char* p = ~name + at;
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    return ParseNumber(PZString(start).Left(int(p - start)), value);
}

float Continue(int k, float p1, float p2)
{
    if (k >= 2)
        return 2.0f * p1 - p2;
    return std::fabs(p1) < 1e-30f ? 1.0f : 1.1f * p1;
}

PZMatrix4 Identity()
{
    PZMatrix4 matrix;
    matrix.SetIdentity();
    return matrix;
}

} // namespace

float ComputeStepValue(float time, const PZString& name, int stepIndex, float previous1, float previous2)
{
    float t = time;
    if (t > kUndefined && !name.IsBlank())
    {
        float number = 0.0f;
        if (ParseNumber(name, &number) || NumberAfterTime(name, &number))
            t = number;
    }
    if (t > kUndefined)
        return stepIndex == 0 ? 0.0f : Continue(stepIndex, previous1, previous2);
    if (stepIndex >= 1 && !(t > previous1))
        return Continue(stepIndex, previous1, previous2);
    return t;
}

HYPZFAccess::HYPZFAccess()
{
    m_components.vectors = &m_vectorIDs;
    m_components.nodeScalars = &m_nodeScalarIDs;
    m_components.elementScalars = &m_elementScalarIDs;
    m_components.elementNodeScalars = &m_elementNodeScalarIDs;
}

HYPZFAccess::~HYPZFAccess()
{
    Close();
}

void HYPZFAccess::Close()
{
    m_parts.reset();
    m_numParts = 0;
    m_partByNodeBlock.clear();
    m_partByElementBlock.clear();
    m_parser.reset();
    m_producer = kPZFProducerUnknown;
    m_geometry = nullptr;
    m_transformation = nullptr;
    m_stepValues.SetCount(0);
    m_numSteps = 0;
    m_vectorIDs.SetCount(0);
    m_nodeScalarIDs.SetCount(0);
    m_elementScalarIDs.SetCount(0);
    m_elementNodeScalarIDs.SetCount(0);
    m_open = false;
    m_changeReported = false;
}

bool HYPZFAccess::IsFileChanged() const { return m_parser && m_parser->IsInputChanged(); }

bool HYPZFAccess::Open(const PZStringArray& files)
{
    if (files.GetCount() < 1 || !OpenFile(files[0]))
        return false;
    m_fileName = files[0];
    m_producer = DetectProducer();
    m_open = true;
    ReportUnofferedResults();
    return true;
}

bool HYPZFAccess::ReportFile(const char* format)
{
    // The text after the file name is the reason, unless the parser told a closer one.
    if (m_openFailure.IsEmpty() && std::strncmp(format, "%s ", 3) == 0)
        m_openFailure = format + 3;
    ShowErrorMessage(format, ~m_parser->GetFileName());
    return false;
}

namespace {

// What the parser found wrong and where, on one line: the innermost recorded message (the
// block's own finding) with its line breaks as "; ". The record's place in the program's sources
// stays out of it; the error trace keeps that.
PZString ParserFailure(const PZFParser& parser)
{
    const PZError* error = parser.GetErrorRecord();
    while (error && error->GetCause())
        error = error->GetCause();
    if (!error)
        return PZString("");
    PZString text = error->GetMessage().ToTrimmed();
    PZString joined;
    for (int start = 0; start <= text.GetLength();)
    {
        int end = text.Find('\n', start);
        if (end < 0)
            end = text.GetLength();
        PZString line = text.Mid(start, end - start).ToTrimmed();
        if (!line.IsEmpty())
            joined += joined.IsEmpty() ? line : PZString("; ") + line;
        start = end + 1;
    }
    return joined;
}

// The Lumen variant starts with five words of its own (in either byte order); its reader is the
// viewer's, which this program does not link, so its start is told apart here to say where the
// file can be opened.
bool IsLumenFile(const PZString& fileName)
{
    constexpr uint32_t kLumenMagic[5] = {231272u, uint32_t(-160871), uint32_t(-251271), uint32_t(-7897451), 8871211u};
    uint32_t words[5];
    if (hesko::fileio::ReadRegularFileStart(~fileName, words, sizeof(words)) != int64_t(sizeof(words)))
        return false;
    bool plain = true, swapped = true;
    for (int i = 0; i < 5; ++i)
    {
        const uint32_t w = words[i];
        const uint32_t back = (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
        plain = plain && w == kLumenMagic[i];
        swapped = swapped && back == kLumenMagic[i];
    }
    return plain || swapped;
}

}  // namespace

bool HYPZFAccess::OpenFile(const PZString& fileName)
{
    Close();
    m_openFailure = "";
    m_parser.reset(new (std::nothrow) PZFParser(PZAPIGetInstance(), fileName));
    if (!m_parser)
        return false;
    if (!m_parser->IsPZFFile(fileName, nullptr))
    {
        m_openFailure = IsLumenFile(fileName)
                            ? "a PZF file of the Lumen variant, which only YarroViewer reads: open it there"
                            : "not a PZF file: no PZF header (\"*PZF-\") at its start";
        m_parser.reset();
        return false;
    }
    if (!m_parser->ParseFile(nullptr))
    {
        m_openFailure = ParserFailure(*m_parser);
        ReportFile("%s is not a valid PZF file (one or more blocks have unrecoverable errors)");
        m_parser.reset();
        return false;
    }
    if (m_parser->GetNumBlocks(PZF_TROVIKGEOMETRY) < 1 ||
        !(m_geometry = static_cast<PZFTrovikGeometryBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKGEOMETRY, 0))))
        return ReportFile("%s is missing geometry block definition and cannot be read");
    if (!m_geometry->ReadBlock())
        return ReportFile("%s has erroneous geometry block definition and cannot be read");
    const int n = m_geometry->GetNumSteps() > 0 ? m_geometry->GetStepNumElementBlocks(0) : 0;
    if (n < 1)
        return ReportFile("%s geometry block has no element blocks and cannot be read");
    if (!AllocatePartLists(n))
        return false;
    for (int i = 0; i < n; ++i)
        if (!CataloguePart(i, m_geometry->GetStep(0)->elementBlockIDs[i]))
            return false;
    return CatalogueVectors() && CatalogueScalars() && CatalogueTransformations();
}

bool HYPZFAccess::CataloguePart(int part, int elementBlockID)
{
    // The part messages name the file too: a user may have several files open.
    const PZString file = m_parser->GetFileName();
    auto* elements = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, elementBlockID));
    if (!elements)
    {
        ShowErrorMessage("Could not find element block %d in part %d (%s)", elementBlockID, part, ~file);
        return false;
    }
    if (!elements->ReadBlock())
    {
        ShowErrorMessage("Could not read element block %d in part %d (%s)", elementBlockID, part, ~file);
        return false;
    }
    const int nodeBlockID = elements->GetNodeBlockID();
    auto* nodes = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, nodeBlockID));
    if (!nodes)
    {
        ShowErrorMessage("Could not find node block %d in part %d (%s)", nodeBlockID, part, ~file);
        return false;
    }
    if (!nodes->ReadBlock())
    {
        ShowErrorMessage("Could not read node block %d in part %d (%s)", nodeBlockID, part, ~file);
        return false;
    }
    m_parts[size_t(part)].elements = elements;
    m_parts[size_t(part)].nodes = nodes;
    m_parts[size_t(part)].nodeCount = nodes->GetNumItems();
    m_partByElementBlock.emplace(elements->GetID(), part);   // the first part keeps a shared block
    m_partByNodeBlock.emplace(nodes->GetID(), part);
    return true;
}

bool HYPZFAccess::AllocatePartLists(int count)
{
    // One record per part: its blocks, its transformation mark (-1) and its empty lists.
    m_parts.reset(new (std::nothrow) Part[size_t(count)]);
    m_numParts = m_parts ? count : 0;
    m_partByNodeBlock.clear();
    m_partByElementBlock.clear();
    return m_parts != nullptr;
}

bool HYPZFAccess::TakeStepCount(PZFResultStepBlock* block)
{
    if (m_numSteps != 0)
        return true;
    const int count = block->GetNumSteps();
    if (count <= 0)
        return true;
    if (!m_stepValues.Alloc(count, -1, false))
        return false;
    for (int k = 0; k < count; ++k)
    {
        const PZFResultStep* step = block->GetStep(k);
        const float p1 = k >= 1 ? m_stepValues[k - 1] : FLT_MAX;
        const float p2 = k >= 2 ? m_stepValues[k - 2] : FLT_MAX;
        m_stepValues.AddGrow(ComputeStepValue(step->time, step->name, k, p1, p2));
    }
    m_numSteps = count;
    return true;
}

template <class ListsOf> bool HYPZFAccess::CatalogueResultSteps(int blockType, ListsOf listsOf)
{
    for (int b = 0; b < m_parser->GetNumBlocks(blockType); ++b)
    {
        auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(blockType, b));
        if (!block || !block->ReadBlock() || !TakeStepCount(block))
            return false;
        if (block->GetNumSteps() != m_numSteps || m_numSteps < 1)
            continue;
        const PZIntArray& ids = block->GetStep(0)->resultBlockIDs;
        for (int r = 0; r < ids.GetCount(); ++r)
        {
            auto* results = static_cast<PZFResultBlock*>(m_parser->FindBlock(PZF_RESULTS, ids[r]));
            if (!results)
                return false;
            const std::pair<PZIntArray*, PZIntArray*> lists = listsOf(*results);
            if (!lists.first)
                continue;
            lists.first->InsertSortedUnique(block->GetID());
            lists.second->InsertSortedUnique(block->GetID());
        }
    }
    return true;
}

bool HYPZFAccess::CatalogueVectors()
{
    // Vectors are listed at the nodes only.
    return CatalogueResultSteps(PZF_TROVIKVECTOR, [this](const PZFResultBlock& results) {
        std::pair<PZIntArray*, PZIntArray*> lists(nullptr, nullptr);
        const int part = results.GetDimension() == 3 && results.GetMapping() == PZF_PER_NODE
                             ? FindPartByNodeBlock(results.GetMapToBlockID(PZF_PER_NODE))
                             : -1;
        if (part >= 0)
            lists = {&m_parts[size_t(part)].vectorIDs, &m_vectorIDs};
        return lists;
    });
}

bool HYPZFAccess::CatalogueScalars()
{
    return CatalogueResultSteps(PZF_TROVIKSCALAR, [this](const PZFResultBlock& results) {
        std::pair<PZIntArray*, PZIntArray*> lists(nullptr, nullptr);
        if (results.GetDimension() != 1)
            return lists;
        const int mapping = results.GetMapping();
        const int target = results.GetMapToBlockID(mapping);
        int part = -1;
        if (mapping == PZF_PER_NODE && (part = FindPartByNodeBlock(target)) >= 0)
            lists = {&m_parts[size_t(part)].nodeScalarIDs, &m_nodeScalarIDs};
        else if (mapping == PZF_PER_ELEMENT && (part = FindPartByElementBlock(target)) >= 0)
            lists = {&m_parts[size_t(part)].elementScalarIDs, &m_elementScalarIDs};
        else if (mapping == PZF_PER_ELEMENT_NODE && (part = FindPartByElementBlock(target)) >= 0)
            lists = {&m_parts[size_t(part)].elementNodeScalarIDs, &m_elementNodeScalarIDs};
        return lists;
    });
}

bool HYPZFAccess::CatalogueTransformations()
{
    m_transformation =
        static_cast<PZFTrovikTransformationBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKTRANSFORMATION, 0));
    if (!m_transformation)
        return true;
    if (!m_transformation->ReadBlock() || !TakeStepCount(m_transformation))
        return false;
    const int steps = m_transformation->GetNumSteps();
    if (steps != m_numSteps || steps < 1)
        return true;
    const PZIntArray& ids = m_transformation->GetStep(0)->resultBlockIDs;
    for (int r = 0; r < ids.GetCount(); ++r)
    {
        auto* result =
            static_cast<PZFTransformationResultBlock*>(m_parser->FindBlock(PZF_TRANSFORMATIONRESULT, ids[r]));
        if (!result || !result->ReadBlock())
            return false;
        const int target = result->GetElementBlockID();
        result->FreeBlock();
        if (target == -99)
            continue;
        const int part = FindPartByElementBlock(target);
        if (part >= 0)
            m_parts[size_t(part)].transformationMark = steps;
    }
    return true;
}

void HYPZFAccess::ReportUnofferedResults()
{
    // A case offers 93 generic components; the user learns once which results lie beyond.
    const int total = m_components.GetNumComponents();
    if (total <= kPZFLastOfferedComponent + 1)
        return;
    PZString names;
    int lastID = -1;
    for (int c = kPZFLastOfferedComponent + 1; c < total; ++c)
    {
        int id = -1;
        const HYPZFComponents::Kind kind = m_components.GetKind(c, &id);
        if (id == lastID && kind == HYPZFComponents::kVector)
            continue;
        lastID = id;
        if (!names.IsEmpty())
            names += ", ";
        names += kind == HYPZFComponents::kVector ? GetVectorName(id) : GetComponentName(15, c);
    }
    ShowErrorMessage("%s holds more results than can be offered; left out: %s", ~m_fileName, ~names);
}

int HYPZFAccess::DetectProducer()
{
    auto* text = static_cast<PZFInternalStringBlock*>(m_parser->FindBlock(PZF_INTERNALSTRING, kProducerTextID));
    if (text)
    {
        if (!text->ReadBlock())
            return kPZFProducerUnknown;
        const PZString upper = text->GetText().ToUpper();
        for (int p = 0; p < 4; ++p)
            if (upper.Find(kProducerNames[p]) >= 0)
                return p + 1;
        return kPZFProducerUnknown;
    }
    if (m_parser->IsASCII() && DetectProducerFromText() == kPZFProducerPelvik)
        return kPZFProducerPelvik;
    return m_parser->GetNumBlocks(PZF_TROVIKTRANSFORMATION) > 0 ? kPZFProducerSandhovrik : kPZFProducerTovel;
}

int HYPZFAccess::DetectProducerFromText()
{
    PZASCIIFile file(m_parser->GetFileName(), PZ_FILE_READ);
    if (!file.Open())
        return kPZFProducerUnknown;
    int found = kPZFProducerUnknown;
    for (int i = 0; i < kProducerLines && found == kPZFProducerUnknown; ++i)
    {
        PZString line;
        if (!file.ReadLine(line, PZFParser::kMaxLineLength))
        {
            if (!file.HasError())
                break;
            continue;
        }
        if (line.ToUpper().Find("PELVIK") >= 0)
            found = kPZFProducerPelvik;
    }
    file.Close();
    return found;
}

int HYPZFAccess::GetAnalysisType() const
{
    return m_producer >= 0 && m_producer <= 4 ? kAnalysisTypes[m_producer] : 10;
}

PZFElementBlock* HYPZFAccess::GetPartElementBlock(int part) const
{
    return IsPart(part) ? m_parts[size_t(part)].elements : nullptr;
}

PZFNodeBlock* HYPZFAccess::GetPartNodeBlock(int part) const
{
    return IsPart(part) ? m_parts[size_t(part)].nodes : nullptr;
}

int HYPZFAccess::FindPartByNodeBlock(int blockID) const
{
    const auto found = m_partByNodeBlock.find(blockID);
    return found != m_partByNodeBlock.end() ? found->second : -1;
}

int HYPZFAccess::FindPartByElementBlock(int blockID) const
{
    const auto found = m_partByElementBlock.find(blockID);
    return found != m_partByElementBlock.end() ? found->second : -1;
}

bool HYPZFAccess::ReadModel(PZYarroModel& model)
{
    if (!m_geometry)
        return false;
    const int id = model.GetID();
    if (id == 1)
    {
        PZString name = m_geometry->GetName();
        model.SetStoredName(name.IsBlank() ? PZString("Toplevel model") : name);
        model.SetNumber(m_geometry->GetID());
        model.SetIndex(0);
        model.SetLevel(2);
        model.SetTransformationNumber(-1);
        model.SetParentId(0);
        model.SetTransformation(Identity());
        model.FreeChildren();
        for (int i = 0; i < GetNumParts(); ++i)
            if (!model.AddChild(GetModelID(i)))
                return false;
        return true;
    }
    const int part = GetPartIndex(id);
    if (!IsPart(part))
        return false;
    const Part& record = m_parts[size_t(part)];
    PZString name = record.elements->GetName();
    if (name.IsEmpty())
        name = record.elements->GetDescription();
    model.SetStoredName(name.IsBlank() ? PZString::FromFormat("Part %d", part + 1) : name);
    model.SetNumber(record.elements->GetID());
    model.SetIndex(part);
    model.SetLevel(1);
    model.SetTransformationNumber(-1);
    model.SetParentId(1);
    model.SetTransformation(Identity());
    model.FreeChildren();
    model.SetElementCount(record.elements->GetNumElements());
    model.SetNodeCount(record.nodeCount);
    return true;
}

int HYPZFAccess::GetNumResultCases(int modelID)
{
    const int part = GetPartIndex(modelID);
    if (modelID == 1 || !IsPart(part))
        return 0;
    const int vectors = m_parts[size_t(part)].vectorIDs.GetCount();
    return vectors > 0 ? vectors * m_numSteps : m_numSteps;
}

int HYPZFAccess::GetStepIndex(int caseNumber) const
{
    return m_numSteps > 0 && caseNumber >= 1 ? (caseNumber - 1) % m_numSteps : -1;
}

float HYPZFAccess::GetStepValue(int caseNumber) const
{
    const int k = GetStepIndex(caseNumber);
    return k >= 0 && k < m_stepValues.GetCount() ? m_stepValues[k] : 0.0f;
}

int HYPZFAccess::GetCaseVectorID(int modelID, int caseNumber) const
{
    const int part = GetPartIndex(modelID);
    if (!IsPart(part) || m_numSteps < 1 || caseNumber < 1)
        return -1;
    const PZIntArray& ids = m_parts[size_t(part)].vectorIDs;
    const int slot = (caseNumber - 1) / m_numSteps;
    return slot < ids.GetCount() ? ids[slot] : -1;
}

bool HYPZFAccess::GetCaseName(int modelID, int caseNumber, int* caseID, PZString* name) const
{
    const int part = GetPartIndex(modelID);
    if (!IsPart(part) || m_numSteps < 1 || caseNumber < 1)
        return false;
    const int slot = (caseNumber - 1) / m_numSteps;
    int id = -1;
    if (m_parts[size_t(part)].vectorIDs.GetCount() > 0)
        id = GetCaseVectorID(modelID, caseNumber);
    else
        for (int i = 0; i < m_numParts; ++i)
            if (const PZIntArray& other = m_parts[size_t(i)].vectorIDs; other.GetCount() > 0)
            {
                id = slot < other.GetCount() ? other[slot] : -1;
                break;
            }
    if (id < 0)
    {
        *caseID = 1;
        *name = "1";
        return true;
    }
    *caseID = id;
    *name = GetVectorName(id);
    return true;
}

PZString HYPZFAccess::GetStepBlockName(int type, int id, const char* fallback) const
{
    auto* block = m_parser ? static_cast<PZFResultStepBlock*>(m_parser->FindBlock(type, id)) : nullptr;
    PZString name;
    if (block)
    {
        name = block->GetName();
        if (name.IsBlank())
            name = block->GetDescription();
    }
    return name.IsBlank() ? PZString::FromFormat(fallback, id) : name;
}

PZString HYPZFAccess::GetVectorName(int vectorID) const
{
    return GetStepBlockName(PZF_TROVIKVECTOR, vectorID, "Vector %d");
}

PZYarroResultCase* HYPZFAccess::ReadResultCase(int modelID, int caseNumber)
{
    const int part = GetPartIndex(modelID);
    if (modelID == 1 || !IsPart(part) || caseNumber < 1 || caseNumber > GetNumResultCases(modelID))
        return nullptr;
    int id = 1;
    PZString name;
    if (!GetCaseName(modelID, caseNumber, &id, &name))
        return nullptr;
    auto* record = new (std::nothrow) PZYarroResultCase;
    if (!record)
        return nullptr;
    const int step = GetStepIndex(caseNumber);
    record->SetID(caseNumber);
    record->SetModelId(modelID);
    record->SetCaseNumber(id);
    record->SetRunNumber(1);
    record->SetKind(GetAnalysisType());
    record->SetComplex(false);
    record->SetDerivationKind(PZYarroResultCase::kFromDatabase);
    record->SetUserText(name);
    if (!record->AddReferenceLevel(kReferenceTime, step + 1, GetStepValue(caseNumber)))
    {
        delete record;
        return nullptr;
    }
    const bool foreign = modelID >= kFirstForeignModelID;
    if (!foreign && m_parts[size_t(part)].transformationMark < 0)
        return record;
    PZMatrix4 identity;
    identity.SetIdentity();
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = identity.m[i];
    PZFTransformationResultBlock* block = foreign ? FindModelTransformation(step) : FindPartTransformation(step, part);
    if (block)
    {
        if (const float* values = block->GetMatrix())
            for (int i = 0; i < 16; ++i)
                matrix[i] = values[i];
        block->FreeBlock();
    }
    if (!record->SetTransformation(matrix))
    {
        delete record;
        return nullptr;
    }
    return record;
}

PZFTransformationResultBlock* HYPZFAccess::FindPartTransformation(int stepIndex, int part)
{
    PZFElementBlock* elements = GetPartElementBlock(part);
    if (!elements)
        return nullptr;
    const int target = elements->GetID();
    if (!m_transformation || !m_transformation->ReadBlock())
        return nullptr;
    const int count = m_transformation->GetNumResultBlocks(stepIndex);
    for (int n = 0; n < count; ++n)
    {
        auto* block = static_cast<PZFTransformationResultBlock*>(
            m_parser->FindBlock(PZF_TRANSFORMATIONRESULT, m_transformation->GetResultBlockID(stepIndex, n)));
        if (!block || !block->ReadBlock())
            continue;
        if (block->GetElementBlockID() == target)
            return block;
        block->FreeBlock();
    }
    return nullptr;
}

PZFTransformationResultBlock* HYPZFAccess::FindModelTransformation(int stepIndex)
{
    if (!m_transformation || !m_transformation->ReadBlock())
        return nullptr;
    const int count = m_transformation->GetNumResultBlocks(stepIndex);
    for (int n = 0; n < count; ++n)
    {
        auto* block = static_cast<PZFTransformationResultBlock*>(
            m_parser->FindBlock(PZF_TRANSFORMATIONRESULT, m_transformation->GetResultBlockID(stepIndex, n)));
        if (!block || !block->ReadBlock())
            continue;
        if (block->GetElementBlockID() == -99)
            return block;
        block->FreeBlock();
    }
    return nullptr;
}
