#include "postprocessor/access/PZYarroHiftoolAccessModels.h"

#include "postprocessor/access/PZYarroHiftoolAccess.h"

#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <memory>
#include <new>

namespace
{

constexpr int kTopLevel = 0;
constexpr int kCombinationKind = 100;
// Reference entries of these types carry a complex case's reference value (its frequency).
constexpr int kFrequencyEntryTypes[] = {1, 7};

bool IsFrequencyEntry(int type)
{
    for (int t : kFrequencyEntryTypes)
        if (t == type)
            return true;
    return false;
}

// A model the file has no "HIERARCH" record for: the lone first-level model 1.
void SetLoneModel(PZYarroModel& model)
{
    model.SetNumber(1);
    model.SetIndex(1);
    model.SetLevel(1);
    model.SetTransformationNumber(0);
    model.SetParentId(0);
}

bool SetHierarchy(PZYarroModel& model, const HiftoolRecord& record, int children)
{
    model.SetNumber(record.IntWord(3));
    const int index = record.IntWord(4);
    model.SetIndex(index == 0 ? model.GetID() : index);
    model.SetLevel(record.IntWord(5));
    model.SetTransformationNumber(record.IntWord(6));
    model.SetParentId(record.IntWord(7));
    model.FreeChildren();
    for (int c = 0; c < children; ++c)
        if (!model.AddChild(record.IntWord(9 + c)))
            return false;
    return true;
}

}  // namespace

int HiftoolHierarchyChildren(const HiftoolRecord& record)
{
    if (!record.Holds(8))
        return -1;
    const int children = record.IntWord(8);
    return record.HoldsEntries(9, children, 1) ? children : -1;
}

int HiftoolReferenceEntries(const HiftoolRecord& record)
{
    if (!record.Holds(7))
        return -1;
    const int entries = record.IntWord(7);
    return record.HoldsEntries(8, entries, 3) ? entries : -1;
}

int HiftoolCombinationTerms(const HiftoolRecord& record)
{
    if (!record.Holds(4))
        return -1;
    const int terms = record.IntWord(4);
    return record.HoldsEntries(5, terms, 3) ? terms : -1;
}

int PZYarroHiftoolAccess::GetNumModels()
{
    if (!SelectModel(kTopLevel))
        return 0;
    const int one = 1;
    return CountRecords("HIERARCH", &one, 1, m_status);
}

bool PZYarroHiftoolAccess::ReadModel(PZYarroModel& model)
{
    const int id = model.GetID();
    if (!SelectModel(kTopLevel))
        return false;
    HiftoolRecord record;
    const bool hierarchy = ReadRecord("HIERARCH", &id, 1, record, m_status);
    const int children = hierarchy ? HiftoolHierarchyChildren(record) : -1;
    if (children >= 0)
    {
        if (!SetHierarchy(model, record, children))
            return false;
    }
    else if (id == 1)
        SetLoneModel(model);
    else
        return false;

    const int reference = model.GetTransformationNumber();
    if (ReadRecord("HSUPTRAN", &reference, 1, record, m_status) && record.Holds(18))
        model.SetTransformation(record.words + 2);

    if (model.GetLevel() != 1)
        return true;
    return ReadModelSize(model, id);
}

bool PZYarroHiftoolAccess::ReadModelSize(PZYarroModel& model, int modelID)
{
    if (!SelectModel(modelID))
        return false;
    const int nodes = CountRecords("GNODE", &modelID, 1, m_status);
    const int elements = CountRecords("GELMNT1", &modelID, 1, m_status);
    if (nodes < 1 || elements < 1)
        return false;
    model.SetNodeCount(nodes);
    model.SetElementCount(elements);
    return true;
}

int PZYarroHiftoolAccess::GetNumResultCases(int modelID)
{
    if (!SelectModel(modelID))
        return 0;
    return CountRecords("RDRESREF", &modelID, 1, m_status);
}

PZYarroResultCase* PZYarroHiftoolAccess::ReadResultCase(int modelID, int caseNumber)
{
    if (!SelectModel(modelID))
        return nullptr;
    HiftoolRecord reference;
    if (!ReadRecord("RDRESREF", &caseNumber, 1, reference, m_status))
        return nullptr;
    const int entries = HiftoolReferenceEntries(reference);
    if (entries < 0)
        return nullptr;
    const int kind = reference.IntWord(5);
    const bool combination = kind >= kCombinationKind;
    HiftoolRecord terms;
    int termCount = 0;
    if (combination)
    {
        if (!ReadRecord("RDRESCMB", &caseNumber, 1, terms, m_status))
            return nullptr;
        termCount = HiftoolCombinationTerms(terms);
        if (termCount < 0)
            return nullptr;
    }

    std::unique_ptr<PZYarroResultCase> resultCase(new (std::nothrow) PZYarroResultCase());
    if (!resultCase)
        return nullptr;
    resultCase->SetID(reference.IntWord(2));
    resultCase->SetModelId(modelID);
    resultCase->SetRunNumber(reference.IntWord(3));
    resultCase->SetCaseNumber(reference.IntWord(4));
    resultCase->SetKind(kind);
    resultCase->SetComplex(reference.Word(6) >= 0.5f);
    resultCase->SetDerivationKind(PZYarroResultCase::kFromDatabase);

    if (combination)
    {
        resultCase->SetComplex(terms.Word(3) >= 0.5f);
        if (!resultCase->SetSourceCount(termCount))
            return nullptr;
        for (int t = 0; t < termCount; ++t)
        {
            const int w = 5 + 3 * t;
            if (!resultCase->AddSource(terms.IntWord(w), terms.Word(w + 1), terms.Word(w + 2), 0))
                return nullptr;
        }
    }

    for (int e = 0; e < entries; ++e)
    {
        const int w = 8 + 3 * e;
        const int type = reference.IntWord(w);
        const float value = reference.Word(w + 2);
        if (!resultCase->AddReferenceLevel(type, reference.IntWord(w + 1), value))
            return nullptr;
        if (resultCase->IsComplex() && IsFrequencyEntry(type))
            resultCase->SetReferenceValue(value);
    }

    // Through the slot: the scratch access reads its combinations its own way.
    resultCase->SetLoadCombination(ReadLoadCombination(modelID, caseNumber));

    const PZYarroModelList* manager = m_models;
    PZString name;
    if (manager && manager->GetModelCount() == 1 && ReadLoadName(resultCase->GetID(), name, m_status) &&
        !name.IsBlank())
        resultCase->SetLabel(name);
    return resultCase.release();
}

PZYarroLoadCombination* PZYarroHiftoolAccess::ReadLoadCombination(int modelID, int caseNumber)
{
    if (!SelectModel(modelID))
        return nullptr;
    HiftoolRecord record;
    if (!ReadRecord("RBLODCMB", &caseNumber, 1, record, m_status))
        return nullptr;
    const int terms = HiftoolCombinationTerms(record);
    if (terms < 0)
        return nullptr;
    std::unique_ptr<PZYarroLoadCombination> combination(new (std::nothrow) PZYarroLoadCombination());
    if (!combination)
        return nullptr;
    combination->SetFlag(record.Word(3) > 0.5f);
    for (int t = 0; t < terms; ++t)
    {
        const int w = 5 + 3 * t;
        if (!combination->Add(record.IntWord(w), record.Word(w + 1), record.Word(w + 2)))
            return nullptr;
    }
    return combination.release();
}
