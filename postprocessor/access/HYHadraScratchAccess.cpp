#include "postprocessor/access/HYHadraScratchAccess.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ModelHelpers.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroHiftoolAccessResults.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOVector.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr int kTopLevel = 0;
constexpr float kUndefined = 3.4028235e38f;
constexpr int kDisplacement = 7, kVelocity = 8, kAcceleration = 9, kReactions = 13;
constexpr int kNodes = 3, kElements = 2;
constexpr int kSurfaceLoads = 12, kPressureComponent = 75, kTractionComponent = 76;
// Displacement components ALL, X, Y, Z at the nodes.
constexpr int kDisplacementComponents[] = {39, 40, 41, 42};
// The case's own reference entry and the unset reference value of an input load case.
constexpr int kCaseEntry = 10;

// Reference entry kinds by the group type of a WDRESREF record.
struct GroupKind
{
    int groupType;
    int kind;
};
constexpr GroupKind kGroupKinds[] = {{1, 5}, {2, 7}, {3, 2}};
constexpr int kFrequencyKind = 7;

int EntryKind(int groupType)
{
    for (const GroupKind& g : kGroupKinds)
        if (g.groupType == groupType)
            return g.kind;
    return kCaseEntry;
}

bool IsNodalAttribute(int attribute)
{
    return attribute == kDisplacement || attribute == kVelocity || attribute == kAcceleration ||
           attribute == kReactions;
}

// Motions (sea-surface elevations, rigid-body displacements) answer displacements, and
// velocities and accelerations of a case with a reference value (its frequency).
bool AnswersMotion(int attribute, const PZYarroResultCase& resultCase)
{
    return attribute == kDisplacement ||
           ((attribute == kVelocity || attribute == kAcceleration) && resultCase.HasReferenceValue());
}

// Turns the displacements (ur, ui) of every defined node into velocities (-w ui, w ur) or
// accelerations (-w^2 ur, -w^2 ui) at the case's reference value w.
void DeriveMotion(int attribute, const PZYarroResultCase& resultCase, PZFloatArray& values)
{
    if (attribute != kVelocity && attribute != kAcceleration)
        return;
    const int parts = resultCase.IsComplex() ? 2 : 1;
    const float w = resultCase.GetReferenceValue();
    for (int i = 0; i < values.GetCount(); i += parts)
    {
        float* value = values.GetData() + i;
        if (value[0] > 2.99e38f)
            continue;
        const float re = value[0], im = parts == 2 ? value[1] : 0.0f;
        value[0] = attribute == kVelocity ? -(w * im) : -(w * w * re);
        if (parts == 2)
            value[1] = attribute == kVelocity ? w * re : -(w * w * im);
    }
}

// An added model (the top level, a lone structure, the sea surface): superelement index 1.
void SetPlacement(PZYarroModel& model, int type, int level, int parent)
{
    model.SetNumber(type);
    model.SetIndex(1);
    model.SetLevel(level);
    model.SetTransformationNumber(0);
    model.SetParentId(parent);
}

}  // namespace

HYHadraScratchAccess::HYHadraScratchAccess() : m_files(m_resultsUnit, m_furtherUnits[0]) {}

HYHadraScratchAccess::~HYHadraScratchAccess()
{
    int status = 0;
    for (int slot = kHYSlotFirst; slot < kHYNumScratchSlots; ++slot)
        if (m_slotOpen[slot])
            CloseFile(m_files.GetSlot(slot)->unit, status);
    if (m_scratchOpen)
        CloseFile(m_files.GetSlot(kHYSlotScratch)->unit, status);
    if (m_ownMessageFiles)
        CloseMessageFiles(m_messageUnit);
}

// --- opening ---

bool HYHadraScratchAccess::Open(const PZStringArray& files)
{
    if (files.GetCount() < 1 || m_ownMessageFiles)
        return false;
    const PZString first = files[0];
    m_openFailure = "";
    CheckHiftoolVersion();
    m_messageUnit = OpenMessageFiles(first);
    if (m_messageUnit == -1)
        return false;
    m_ownMessageFiles = true;
    if (!InitHiftool(m_messageUnit, m_messageUnit, m_libraryValues[0], m_libraryValues[1], m_libraryValues[2],
                     m_libraryCodes, m_status))
        return false;
    m_files.DetermineFirstFileKind(first);
    if (!OpenScratchDatabase() || !LoadSuperelementTree(1, 0, 0))
        return FailOpen("not an interface file with results or a model");
    if (files.GetCount() > 1 && !files[1].IsBlank())
    {
        m_files.DetermineSecondFileKind(files[1]);
        m_seaSurfaceModel = kSeaSurfaceModel;
        if (!LoadWaveResultsFile(m_seaSurfaceModel))
            return FailOpen("the global response file cannot be read");
    }
    if (!SelectInterfaceFile(kHYSlotScratch))
        return false;
    if (HasSeaSurface())
    {
        const int kind = m_files.GetFirstFileKind();
        if (kind == kHYFileResults || kind == kHYFileDatabase)
            ComputeResultsCaseOffset();
        else if (kind == kHYFileInput)
            ComputeInputCaseOffset();
    }
    m_fileName = first;
    m_open = true;
    return true;
}

// --- models ---

int HYHadraScratchAccess::GetNumModels()
{
    const int n = std::max(PZYarroHiftoolAccess::GetNumModels(), 1);
    const int zero[2] = {0, 0};
    if (!HasSeaSurface() || !SelectModel(m_seaSurfaceModel) || CountRecords("WSURFACE", zero, 2, m_status) <= 0)
        return n;
    m_hasWaveCases = true;
    if (n != 1)
        return n + 1;
    m_singleModel = true;
    m_topLevelPending = true;
    return 3;
}

bool HYHadraScratchAccess::ReadModel(PZYarroModel& model)
{
    const int id = model.GetID();
    if (m_topLevelPending && id == 1)
    {
        model.SetID(kTopLevelModel);
        SetPlacement(model, kTopLevelModel, 2, 0);
        model.SetStoredName("Toplevel");
        model.FreeChildren();
        m_topLevelPending = false;
        return model.AddChild(1) && model.AddChild(kSeaSurfaceModel);
    }
    const bool seaSurface = m_hasWaveCases && HasSeaSurface() && id == kSeaSurfaceModel;
    if ((m_singleModel && id == 1) || seaSurface)
    {
        SetPlacement(model, seaSurface ? kSeaSurfaceModel : 1, 1, m_singleModel ? kTopLevelModel : 1);
        if (!ReadModelSize(model, id))
            return false;
        if (seaSurface)
        {
            model.SetStoredName("Sea surface");
            const int keys[2] = {1, 1};
            HiftoolRecord record;
            if (ReadRecord("WINPUT", keys, 2, record, m_status) && record.Holds(18))
                model.SetTransformation(record.words + 2);
        }
    }
    else if (!PZYarroHiftoolAccess::ReadModel(model))
        return false;

    if (id == 1 && m_hasWaveCases && HasSeaSurface() && !m_singleModel && !model.AddChild(kSeaSurfaceModel))
        return false;
    model.SetNamePrefix(m_files.GetModelNamePrefix());
    const int number = GetInputFileNumber(model.GetID(), model.GetLevel());
    if (number > 0)
        model.SetStoredName(PZString::FromFormat("T%d", number));
    return true;
}

// --- result cases ---

int HYHadraScratchAccess::CountWaveCases()
{
    if (!SelectModel(m_seaSurfaceModel))
        return 0;
    return CountRecords("WDRESREF", &m_seaSurfaceModel, 1, m_status);
}

int HYHadraScratchAccess::CountInputLoadCases(int modelID)
{
    if (!IsInputFile())
        return 0;
    int keys[2];
    if (SelectModel(kTopLevel))
    {
        const int count = HiftoolCountWithFirstKeys("BSELL", keys, m_status);
        if (count > 0)
            return keys[0] > 0 ? std::min(count, keys[0]) : count;
    }
    if (SelectModel(modelID) && HiftoolCountWithFirstKeys("BEUSLO", keys, m_status) > 0 && keys[0] > 0)
        return keys[0];
    return 0;
}

int HYHadraScratchAccess::GetNumResultCases(int modelID)
{
    if (IsInputFile())
        return CountInputLoadCases(modelID);
    if (HasSeaSurface() && modelID == m_seaSurfaceModel)
        return CountWaveCases();
    return PZYarroHiftoolAccess::GetNumResultCases(modelID);
}

void HYHadraScratchAccess::SetLoadName(PZYarroResultCase& resultCase)
{
    const PZYarroModelList* manager = m_models;
    PZString name;
    if (manager && manager->GetModelCount() == 1 && ReadLoadName(resultCase.GetID(), name, m_status) &&
        !name.IsBlank())
        resultCase.SetLabel(name);
}

PZYarroResultCase* HYHadraScratchAccess::ReadWaveCase(int caseNumber)
{
    if (caseNumber - std::max(m_offsets.inputCaseOffset, 0) <= 0 || !SelectModel(m_seaSurfaceModel))
        return nullptr;
    const int scratchCase = m_offsets.ToScratchCase(caseNumber);
    const int surfaceKeys[2] = {scratchCase, 1};
    HiftoolRecord surface, reference;
    const bool complex = ReadRecord("WSURFACE", surfaceKeys, 2, surface, m_status) && surface.Word(5) >= 0.5f;
    const bool hasReference = ReadRecord("WDRESREF", &scratchCase, 1, reference, m_status);

    std::unique_ptr<PZYarroResultCase> resultCase(new (std::nothrow) PZYarroResultCase());
    if (!resultCase)
        return nullptr;
    resultCase->SetID(caseNumber);
    resultCase->SetCaseNumber(caseNumber);
    resultCase->SetModelId(m_seaSurfaceModel);
    resultCase->SetRunNumber(1);
    resultCase->SetKind(kWaveCaseKind);
    resultCase->SetComplex(complex);
    resultCase->SetDerivationKind(PZYarroResultCase::kFromDatabase);

    const int pairs = hasReference ? reference.IntWord(3) : 0;
    const int groups = hasReference ? reference.IntWord(4) : 0;
    if (pairs < 1 || groups < 1)
    {
        if (!resultCase->AddReferenceLevel(kCaseEntry, caseNumber, 0.0f))
            return nullptr;
    }
    else
    {
        // Groups are read only as far as the record holds them.
        const long long groupWords = 1 + 2LL * pairs;
        for (long long g = 0, w = 5; g < groups && reference.Holds(w + groupWords - 1); ++g, w += groupWords)
        {
            const int kind = EntryKind(reference.IntWord(int(w)));
            for (int p = 0; p < pairs; ++p)
            {
                const int at = int(w) + 1 + 2 * p;
                const float value = reference.Word(at + 1);
                if (!resultCase->AddReferenceLevel(kind, reference.IntWord(at), value))
                    return nullptr;
                if (complex && kind == kFrequencyKind)
                    resultCase->SetReferenceValue(value);
            }
        }
    }
    resultCase->SetLoadCombination(ReadLoadCombination(m_seaSurfaceModel, caseNumber));
    SetLoadName(*resultCase);
    return resultCase.release();
}

PZYarroResultCase* HYHadraScratchAccess::ReadInputLoadCase(int modelID, int caseNumber)
{
    std::unique_ptr<PZYarroLoadCombination> combination(ReadLoadCombination(modelID, caseNumber));
    if (!combination)
    {
        int keys[2];
        if (!SelectModel(modelID) || HiftoolCountWithFirstKeys("BEUSLO", keys, m_status) <= 0 || keys[0] < 1 ||
            keys[0] < caseNumber)
            return nullptr;
    }
    std::unique_ptr<PZYarroResultCase> resultCase(new (std::nothrow) PZYarroResultCase());
    if (!resultCase)
        return nullptr;
    resultCase->SetID(caseNumber);
    resultCase->SetCaseNumber(caseNumber);
    resultCase->SetModelId(modelID);
    resultCase->SetRunNumber(1);
    resultCase->SetKind(kInputLoadCaseKind);
    resultCase->SetDerivationKind(PZYarroResultCase::kFromDatabase);
    resultCase->SetLoadCombination(combination.release());
    if (!resultCase->AddReferenceLevel(kCaseEntry, 1, kUndefined))
        return nullptr;
    SetLoadName(*resultCase);
    return resultCase.release();
}

PZYarroResultCase* HYHadraScratchAccess::ReadResultCase(int modelID, int caseNumber)
{
    const bool seaSurface = HasSeaSurface() && modelID == m_seaSurfaceModel;
    if (IsInputFile())
        return modelID == kSeaSurfaceModel ? ReadWaveCase(caseNumber) : ReadInputLoadCase(modelID, caseNumber);
    if (!seaSurface)
        return PZYarroHiftoolAccess::ReadResultCase(modelID, caseNumber);
    PZYarroResultCase* resultCase = PZYarroHiftoolAccess::ReadResultCase(
        m_offsets.GetReferenceModel(modelID), m_offsets.FromScratchCase(caseNumber));
    if (resultCase)
        resultCase->SetModelId(modelID);
    return resultCase;
}

// --- load combinations ---

PZYarroLoadCombination* HYHadraScratchAccess::ReadBasicLoadCombination(int loadCase, int superelement)
{
    std::unique_ptr<PZYarroLoadCombination> combination(new (std::nothrow) PZYarroLoadCombination());
    if (!combination)
        return nullptr;
    const int keys[2] = {loadCase, superelement};
    HiftoolRecord record;
    if (!ReadRecord("BSELL", keys, 2, record, m_status))
        return combination->Add(loadCase, 1.0f, 0.0f) ? combination.release() : nullptr;
    // Pairs from word 4, as many as the record holds.
    for (int w = 4; record.Holds(w + 1); w += 2)
        if (record.IntWord(w) > 0 && !combination->Add(record.IntWord(w), record.Word(w + 1), 0.0f))
            return nullptr;
    return combination.release();
}

PZYarroLoadCombination* HYHadraScratchAccess::ReadLoadCombination(int modelID, int caseNumber)
{
    if (HasSeaSurface() && modelID == m_seaSurfaceModel)
        return nullptr;
    if (PZYarroLoadCombination* own = PZYarroHiftoolAccess::ReadLoadCombination(modelID, caseNumber))
        return own;
    const int zero[2] = {0, 0};
    if (!SelectModel(kTopLevel) || CountRecords("BSELL", zero, 2, m_status) < caseNumber)
        return nullptr;
    PZIntArray ids, types;
    if (!GetSuperelementRoute(modelID, ids, types, m_status) || ids.GetCount() != types.GetCount())
        return nullptr;
    std::unique_ptr<PZYarroLoadCombination> combination(
        ReadBasicLoadCombination(caseNumber, ids.GetCount() > 0 ? ids[0] : 1));
    if (!combination)
        return nullptr;
    for (int i = 0; i + 1 < ids.GetCount(); ++i)
    {
        if (!SelectModel(types[i]))
            return nullptr;
        std::vector<std::unique_ptr<PZYarroLoadCombination>> lower;
        std::vector<const PZYarroLoadCombination*> pointers;
        for (int t = 0; t < combination->GetCount(); ++t)
        {
            lower.emplace_back(ReadBasicLoadCombination(combination->GetCaseId(t), ids[i + 1]));
            pointers.push_back(lower.back().get());
        }
        if (!combination->Compose(pointers.data(), int(pointers.size())))
            return nullptr;
    }
    return combination.release();
}

// --- available results ---

bool HYHadraScratchAccess::GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase)
{
    if (!model.IsFirstLevel() || model.HasChildren() || !model.GetResultFlag() ||
        model.GetID() != resultCase.GetModelId() || !resultCase.IsFromDatabase())
        return false;
    const bool seaSurface = model.GetID() == m_seaSurfaceModel;
    const bool rigidBody = HasSeaSurface() && ((m_offsets.resultsCaseOffset < 0 && !IsInputFile()) || seaSurface);
    if (!rigidBody && !IsInputFile())
        return PZYarroHiftoolAccess::GetAvailableResults(model, resultCase);
    if (HasSeaSurface())
        for (int component : kDisplacementComponents)
            resultCase.SetAvailable(kNodes, kDisplacement, component, true);
    if (seaSurface && rigidBody)
        return true;
    if (!SelectModel(model.GetID()))
        return false;
    // Input load cases take their complex flag from the surface loads, wave cases keep theirs.
    const bool complex = resultCase.IsComplex();
    const PZIntArray& types = model.GetElementTypes();
    for (int k = 0; k < types.GetCount(); ++k)
    {
        const int type = types[k];
        const int first = model.GetFirstElementOfType(type);
        if (type < 0 || type > 183 || first < 0 || first >= model.GetElementCount() ||
            GetElementTypeDimension(type) != 2)
            continue;
        if (!resultCase.HasComponent(kElements, kSurfaceLoads, kPressureComponent) &&
            !resultCase.HasComponent(kElements, kSurfaceLoads, kTractionComponent))
            MarkSurfaceLoads(resultCase, first, type);
    }
    if (rigidBody)
        resultCase.SetComplex(complex);
    return true;
}

// --- displacements and nodal results ---

bool HYHadraScratchAccess::PrepareNodeValues(int nodeCount, int parts, PZFloatArray& values,
                                             const PZIntArray* nodeFilter)
{
    const int block = 6 * parts;
    if (nodeCount < 0 || (long long)nodeCount * block > 0x7fffffffLL || !values.Alloc(nodeCount * block, -1, true))
        return false;
    values.Fill(0.0f);
    if (nodeFilter)
        for (int i = 0; i < nodeCount; ++i)
            if (nodeFilter->FindSorted(i) < 0)
                std::fill_n(values.GetData() + size_t(i) * size_t(block), block, kUndefined);
    return true;
}

bool HYHadraScratchAccess::ReadSeaSurface(const PZYarroResultCase& resultCase, float scale, PZFloatArray& values,
                                          const PZIntArray* nodeFilter)
{
    const int model = m_seaSurfaceModel;
    if (!SelectModel(model))
        return false;
    const int nodes = CountRecords("GNODE", &model, 1, m_status);
    const int parts = resultCase.IsComplex() ? 2 : 1;
    if (!PrepareNodeValues(nodes, parts, values, nodeFilter))
        return false;
    const int scratchCase = m_offsets.ToScratchCase(resultCase.GetCaseNumber());
    std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
    if (!record)
        return false;
    long long total = -1, read = 0;
    // Every part is a record of its own, so a total larger than the parts hold ends at the
    // first part that is missing.
    for (int part = 1; part > 0 && (total < 0 || read < total); ++part)
    {
        const int keys[2] = {scratchCase, part};
        if (!ReadRecord("WSURFACE", keys, 2, *record, m_status) || !record->Holds(8))
            break;
        if (total < 0)
            total = record->IntWord(4);
        const int size = record->Word(5) >= 0.5f ? 3 : 2;
        for (int w = 9; record->Holds(w + size - 1) && read < total; w += size, ++read)
        {
            const int node = record->IntWord(w);
            if (node < 1 || node > nodes || (nodeFilter && nodeFilter->FindSorted(node - 1) < 0))
                continue;
            float* z = values.GetData() + size_t(node - 1) * size_t(6 * parts) + 2 * parts;
            z[0] = scale * record->Word(w + 1);
            if (parts == 2)
                z[1] = size == 3 ? scale * record->Word(w + 2) : 0.0f;
        }
    }
    return true;
}

bool HYHadraScratchAccess::ReadRigidBodyMotion(int attribute, const PZYarroResultCase& resultCase, float scale,
                                               PZFloatArray& values, const PZMatrix4* transformation,
                                               const PZIntArray* nodeFilter)
{
    if (!AnswersMotion(attribute, resultCase))
        return false;
    int model = resultCase.GetModelId();
    if (!SelectModel(model))
        return false;
    const int nodes = CountRecords("GNODE", &model, 1, m_status);
    PZFloatArray coordinates;
    if (!CopyNodeCoordinates(GetDatabaseStateObject(kCoordinatesState, model), transformation, coordinates) ||
        coordinates.GetCount() != 3 * nodes || !SelectModel(m_seaSurfaceModel))
        return false;
    const int parts = resultCase.IsComplex() ? 2 : 1;
    const int block = 6 * parts;
    if (!PrepareNodeValues(nodes, parts, values, nullptr))
        return false;
    int status = 0;
    if (!RigidBodyMotionToNodes(m_offsets.ToScratchCase(resultCase.GetCaseNumber()), parts == 2, nodes,
                                coordinates.GetData(), values.GetData(), &status))
        return false;
    PZMatrix4 back;
    if (transformation)
        transformation->GetInverseRigid(back);
    for (int i = 0; i < nodes; ++i)
    {
        float* out = values.GetData() + size_t(i) * size_t(block);
        if (nodeFilter && nodeFilter->FindSorted(i) < 0)
        {
            std::fill_n(out, block, kUndefined);
            continue;
        }
        for (int k = 0; k < parts; ++k)
        {
            PZVector v(out[k], out[parts + k], out[2 * parts + k]);
            // An undefined component leaves the node's vector undefined as read.
            if (PZIsUndefined(v.x) || PZIsUndefined(v.y) || PZIsUndefined(v.z))
                continue;
            if (transformation)
                v.TransformDirection(back);
            out[k] = v.x * scale;
            out[parts + k] = v.y * scale;
            out[2 * parts + k] = v.z * scale;
        }
    }
    DeriveMotion(attribute, resultCase, values);
    return true;
}

bool HYHadraScratchAccess::ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                             float scale, PZFloatArray& values, const PZMatrix4* transformation,
                                             const PZIntArray* nodeFilter)
{
    if (!HasSeaSurface())
        return PZYarroHiftoolAccess::ReadNodalResults(kDisplacement, manager, resultCase, scale, values,
                                                      transformation, nodeFilter);
    const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, scale);
    if (!rc || !SelectModel(m_seaSurfaceModel))
        return false;
    if (rc->GetModelId() == m_seaSurfaceModel)
        return ReadSeaSurface(*rc, scale, values, nodeFilter);
    return ReadRigidBodyMotion(kDisplacement, *rc, scale, values, transformation, nodeFilter);
}

bool HYHadraScratchAccess::ReadNodalResults(int attribute, PZYarroModelList* manager,
                                            PZYarroResultCase* resultCase, float scale, PZFloatArray& values,
                                            const PZMatrix4* transformation, const PZIntArray* nodeFilter)
{
    if (!IsNodalAttribute(attribute))
        return false;
    if (HasSeaSurface())
    {
        float own = scale;
        const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, own);
        if (!rc)
            return false;
        if (rc->GetModelId() == m_seaSurfaceModel)
        {
            if (!AnswersMotion(attribute, *rc) || !ReadSeaSurface(*rc, own, values, nodeFilter))
                return false;
            DeriveMotion(attribute, *rc, values);
            return true;
        }
        if (m_offsets.resultsCaseOffset < 0)
            return ReadRigidBodyMotion(attribute, *rc, own, values, transformation, nodeFilter);
    }
    return PZYarroHiftoolAccess::ReadNodalResults(attribute, manager, resultCase, scale, values, transformation,
                                                  nodeFilter);
}
