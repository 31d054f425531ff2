#include "postprocessor/results/YarroResultBuilders.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"

#include <new>

namespace
{

enum Mapping
{
    kPerNode = 1,
    kPerElement = 2,
    kPerElementNode = 3,
    kElementResult = 99
};

PZDataFEMPart* PartZero(const PZDataFEMModel* model)
{
    PZDataFEMGeometry* geometry = model->GetGeometry();
    return geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
}

int CountFor(const PZDataFEMModel* model, int mapping)
{
    const PZDataFEMPart* part = PartZero(model);
    if (!part)
        return 0;
    const PZDataFEMElements* elements = part->GetElements();
    switch (mapping)
    {
    case kPerNode:
        return part->GetNumNodes();
    case kPerElementNode:
        return elements ? elements->GetConnects().GetCount() : 0;
    default:
        return elements ? elements->GetNumElements() : 0;
    }
}

// A result's title for the values of one state and, when the title names that state, the one
// for a result that several states share: the record of a result ID is one for all states.
struct ResultTitles
{
    ResultTitles(const PZString& title) : one(title), shared(title) {}
    ResultTitles(const PZString& title, const PZString& stateless) : one(title), shared(stateless) {}
    PZString one;
    PZString shared;
};

// Whether a state of the database other than model's holds a result of the ID in the kind of
// the list (in any of its FEM models): the values of another state under the same record.
bool HeldByAnotherState(const PZDatabase& database, const PZDataFEMModel* model,
                        PZDataResultInfoINPArray PZDatabaseMetaData::*list, int resultId)
{
    const PZIntPair key(resultId, -1);
    const auto holds = [&](const PZDataFEMModel& other) {
        return list == &PZDatabaseMetaData::m_apScalarInfo   ? other.FindScalarResultIndex(key) >= 0
               : list == &PZDatabaseMetaData::m_apVectorInfo ? other.GetVectorResultByID(key) != nullptr
                                                             : other.GetElementResultByID(key) != nullptr;
    };
    for (int s = 0; s < database.GetNumStates(); ++s)
    {
        const PZDataState* state = database.GetState(s);
        bool own = false, held = false;
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
            if (const PZDataFEMModel* other = state->GetFEMModel(m))
            {
                own |= other == model;
                held |= holds(*other);
            }
        if (held && !own)
            return true;
    }
    return false;
}

// Registers a record of the ID in the list of its kind unless one is there. A record made with
// another title is renamed: to the shared title while another state's values come under it too
// (naming one state would label the others with it), else to the title of the state filled now.
void Register(PZDataResultInfoINPArray PZDatabaseMetaData::*list, const PZDataFEMModel* model, int resultId,
              const ResultTitles& title, int type, int mapping)
{
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (!metaData)
        return;
    if (PZDataResultInfo* existing = (metaData->*list).GetByID(resultId))
    {
        if (existing->m_sName.Compare(title.one) != 0)
            existing->m_sName = HeldByAnotherState(*database, model, list, resultId) ? title.shared : title.one;
        return;
    }
    auto* info = new (std::nothrow) PZDataResultInfo;
    if (!info)
        return;
    info->m_iID = resultId;
    info->m_sName = title.one;
    info->m_resultType = type;
    info->m_resultMapping = mapping;
    if ((metaData->*list).Add(info) < 0)
        delete info;
}

// The title without its state (the component text of the one-state title): the prefix, the
// name and the attribute text, by the rules of MakeResultTitle (the prefixes are plain words).
PZString StatelessTitle(const char* prefix, const char* defaultTitle, const PZString* name,
                        const PZString* attributeText, const PZString* componentText)
{
    const PZString format = PZString::FromFormat("%s %%s %%s", prefix);
    return MakeResultTitle(~format, defaultTitle, name, attributeText, componentText);
}

ResultTitles Titles(const char* prefix, const char* defaultTitle, const PZString* name, const PZString* attributeText,
                    const PZString* componentText)
{
    const PZString format = PZString::FromFormat("%s %%s %%s for %%s", prefix);
    return ResultTitles(MakeResultTitle(~format, defaultTitle, name, attributeText, componentText),
                        StatelessTitle(prefix, defaultTitle, name, attributeText, componentText));
}

PZIntPair KeyOf(int resultId)
{
    return PZIntPair(resultId, -1);
}

PZFloatArray* CreateScalar(PZDataFEMModel* model, int resultId, int mapping, int recordMapping,
                           const ResultTitles& title)
{
    if (!model)
        return nullptr;
    const int index = model->FindScalarResultIndex(KeyOf(resultId));
    if (index >= 0)
    {
        const PZDataScalarResult* existing = model->GetScalarResult(index);
        const PZDataPartScalarResult* part = existing->GetNumParts() > 0 ? existing->GetPartResult(0) : nullptr;
        if (part && part->GetMapping() == mapping && part->GetValues())
        {
            // Filled again, for another state perhaps.
            Register(&PZDatabaseMetaData::m_apScalarInfo, model, resultId, title, RESULT_SCALAR, recordMapping);
            return part->GetValues();
        }
        // One key names one result: lookups would keep finding the stale one.
        model->RemoveScalarResult(index);
    }
    auto* part = new (std::nothrow) PZDataPartScalarResult;
    auto* result = part ? new (std::nothrow) PZDataScalarResult : nullptr;
    if (!result || !part->GetValues() || !part->GetValues()->Alloc(CountFor(model, mapping), -1, true))
    {
        delete result;
        delete part;
        return nullptr;
    }
    part->SetMapping(mapping);
    if (result->AddPartResult(part) < 0)
    {
        delete result;
        delete part;
        return nullptr;
    }
    result->SetKey(resultId, -1);
    if (model->AddScalarResult(result) < 0)
    {
        delete result;
        return nullptr;
    }
    Register(&PZDatabaseMetaData::m_apScalarInfo, model, resultId, title, RESULT_SCALAR, recordMapping);
    return part->GetValues();
}

PZVectorArray* CreateVector(PZDataFEMModel* model, int resultId, const ResultTitles& title)
{
    if (!model)
        return nullptr;
    if (PZDataVectorResult* existing = model->GetVectorResultByID(KeyOf(resultId)))
    {
        Register(&PZDatabaseMetaData::m_apVectorInfo, model, resultId, title, RESULT_VECTOR, kPerNode);
        return existing->GetNumParts() > 0 ? existing->GetPartVectors(0) : nullptr;
    }
    auto* part = new (std::nothrow) PZDataPartVectorResult;
    auto* result = part ? new (std::nothrow) PZDataVectorResult : nullptr;
    if (!result || !part->SetNumVectors(CountFor(model, kPerNode), false))
    {
        delete result;
        delete part;
        return nullptr;
    }
    part->SetMapping(kPerNode);
    if (result->AddPartResult(part) < 0)
    {
        delete result;
        delete part;
        return nullptr;
    }
    result->SetKey(resultId, -1);
    if (model->AddVectorResult(result) < 0)
    {
        delete result;
        return nullptr;
    }
    Register(&PZDatabaseMetaData::m_apVectorInfo, model, resultId, title, RESULT_VECTOR, kPerNode);
    return part->GetVectors();
}

PZDataPartElementResult* CreateElementResult(PZDataFEMModel* model, int resultId, bool vectors,
                                             const ResultTitles& title, bool empty = false)
{
    if (!model)
        return nullptr;
    if (PZDataElementResult* existing = model->GetElementResultByID(KeyOf(resultId)))
    {
        Register(&PZDatabaseMetaData::m_apElementResultInfo, model, resultId, title,
                 vectors ? RESULT_VECTOR : RESULT_SCALAR, kElementResult);
        return existing->GetNumParts() > 0 ? existing->GetPart(0) : nullptr;
    }
    const int count = empty ? 0 : CountFor(model, kPerElement);
    auto* part = new (std::nothrow) PZDataPartElementResult;
    auto* result = part ? new (std::nothrow) PZDataElementResult : nullptr;
    if (!result || !(vectors ? part->SetNum3DResults(count) : part->SetNum1DResults(count)))
    {
        delete result;
        delete part;
        return nullptr;
    }
    if (!result->AddPart(part))
    {
        delete result;
        delete part;
        return nullptr;
    }
    result->m_id = KeyOf(resultId);
    if (model->AddElementResult(result) < 0)
    {
        delete result;
        return nullptr;
    }
    Register(&PZDatabaseMetaData::m_apElementResultInfo, model, resultId, title,
             vectors ? RESULT_VECTOR : RESULT_SCALAR, kElementResult);
    return part;
}

}  // namespace

PZString MakeResultTitle(const char* format, const char* defaultTitle, const PZString* name,
                         const PZString* attributeText, const PZString* componentText)
{
    if (!name)
        return PZString(defaultTitle);
    if (!attributeText && !componentText)
        return *name;
    if (attributeText && componentText)
        return PZString::FromFormat(format, ~*name, ~*attributeText, ~*componentText);
    return PZString(defaultTitle);
}

PZFloatArray* CreateNodalScalarResult(PZDataFEMModel* model, int resultId, const PZString* name,
                                      const PZString* attributeText, const PZString* componentText)
{
    return CreateScalar(model, resultId, kPerNode, kPerNode,
                        Titles("Nodal", "Nodal result", name, attributeText, componentText));
}

PZFloatArray* CreateElementNodeScalarResult(PZDataFEMModel* model, int resultId, const PZString* name,
                                            const PZString* attributeText, const PZString* componentText)
{
    return CreateScalar(model, resultId, kPerElementNode, kPerElementNode,
                        Titles("Element", "Element result", name, attributeText, componentText));
}

PZFloatArray* CreateNodeAveragedScalarResult(PZDataFEMModel* model, int resultId, const PZString* name,
                                             const PZString* attributeText, const PZString* componentText)
{
    return CreateScalar(model, resultId, kPerElementNode, kPerElementNode,
                        Titles("Nodal", "Nodal result", name, attributeText, componentText));
}

PZFloatArray* CreateElementScalarResult(PZDataFEMModel* model, int resultId, bool nodalRecord, const PZString* name,
                                        const PZString* attributeText, const PZString* componentText)
{
    return CreateScalar(model, resultId, kPerElement, nodalRecord ? kPerNode : kPerElement,
                        Titles("Element", "Element result", name, attributeText, componentText));
}

PZVectorArray* CreateNodalVectorResult(PZDataFEMModel* model, int resultId, const PZString* name, const PZString* text)
{
    ResultTitles title(PZString("Nodal vector"));
    if (name && !text)
        title = ResultTitles(*name);
    else if (name && text)
        title = ResultTitles(PZString::FromFormat("Nodal %s vector for %s", ~*name, ~*text),
                             PZString::FromFormat("Nodal %s vector", ~*name));
    return CreateVector(model, resultId, title);
}

PZVectorArray* CreateDisplacementVectorResult(PZDataFEMModel* model, int resultId)
{
    return CreateVector(model, resultId, PZString("Displacement vectors"));
}

PZDataPartElementResult* CreateResultPointResult(PZDataFEMModel* model, int resultId, const PZString* name,
                                                 const PZString* attributeText, const PZString* componentText)
{
    return CreateElementResult(model, resultId, false,
                               Titles("Resultpoint", "Resultpoint result", name, attributeText, componentText));
}

PZDataPartElementResult* CreateElementVectorResult(PZDataFEMModel* model, int resultId, const PZString* name)
{
    return CreateElementResult(model, resultId, true, name ? *name : PZString("Element vectors"));
}

PZDataPartElementResult* CreateEmptyElementResult(PZDataFEMModel* model, int resultId, bool vectors,
                                                  const PZString& title)
{
    return CreateElementResult(model, resultId, vectors, title, true);
}
