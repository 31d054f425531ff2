#include "postprocessor/results/YarroResultBuilders.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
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

// Registers a record of the ID in the list of its kind unless one is there.
void Register(PZDataResultInfoINPArray PZDatabaseMetaData::*list, int resultId, const PZString& title, int type,
              int mapping)
{
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (!metaData || (metaData->*list).GetByID(resultId))
        return;
    auto* info = new (std::nothrow) PZDataResultInfo;
    if (!info)
        return;
    info->m_iID = resultId;
    info->m_sName = title;
    info->m_resultType = type;
    info->m_resultMapping = mapping;
    if ((metaData->*list).Add(info) < 0)
        delete info;
}

PZIntPair KeyOf(int resultId)
{
    return PZIntPair(resultId, -1);
}

PZFloatArray* CreateScalar(PZDataFEMModel* model, int resultId, int mapping, int recordMapping, const PZString& title)
{
    if (!model)
        return nullptr;
    const int index = model->FindScalarResultIndex(KeyOf(resultId));
    if (index >= 0)
    {
        const PZDataScalarResult* existing = model->GetScalarResult(index);
        const PZDataPartScalarResult* part = existing->GetNumParts() > 0 ? existing->GetPartResult(0) : nullptr;
        if (part && part->GetMapping() == mapping && part->GetValues())
            return part->GetValues();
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
    Register(&PZDatabaseMetaData::m_apScalarInfo, resultId, title, RESULT_SCALAR, recordMapping);
    return part->GetValues();
}

PZVectorArray* CreateVector(PZDataFEMModel* model, int resultId, const PZString& title)
{
    if (!model)
        return nullptr;
    if (PZDataVectorResult* existing = model->GetVectorResultByID(KeyOf(resultId)))
        return existing->GetNumParts() > 0 ? existing->GetPartVectors(0) : nullptr;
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
    Register(&PZDatabaseMetaData::m_apVectorInfo, resultId, title, RESULT_VECTOR, kPerNode);
    return part->GetVectors();
}

PZDataPartElementResult* CreateElementResult(PZDataFEMModel* model, int resultId, bool vectors, const PZString& title,
                                             bool empty = false)
{
    if (!model)
        return nullptr;
    if (PZDataElementResult* existing = model->GetElementResultByID(KeyOf(resultId)))
        return existing->GetNumParts() > 0 ? existing->GetPart(0) : nullptr;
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
    Register(&PZDatabaseMetaData::m_apElementResultInfo, resultId, title, vectors ? RESULT_VECTOR : RESULT_SCALAR,
             kElementResult);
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
                        MakeResultTitle("Nodal %s %s for %s", "Nodal result", name, attributeText, componentText));
}

PZFloatArray* CreateElementNodeScalarResult(PZDataFEMModel* model, int resultId, const PZString* name,
                                            const PZString* attributeText, const PZString* componentText)
{
    return CreateScalar(model, resultId, kPerElementNode, kPerElementNode,
                        MakeResultTitle("Element %s %s for %s", "Element result", name, attributeText, componentText));
}

PZFloatArray* CreateElementScalarResult(PZDataFEMModel* model, int resultId, bool nodalRecord, const PZString* name,
                                        const PZString* attributeText, const PZString* componentText)
{
    return CreateScalar(model, resultId, kPerElement, nodalRecord ? kPerNode : kPerElement,
                        MakeResultTitle("Element %s %s for %s", "Element result", name, attributeText, componentText));
}

PZVectorArray* CreateNodalVectorResult(PZDataFEMModel* model, int resultId, const PZString* name, const PZString* text)
{
    PZString title("Nodal vector");
    if (name && !text)
        title = *name;
    else if (name && text)
        title = PZString::FromFormat("Nodal %s vector for %s", ~*name, ~*text);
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
                               MakeResultTitle("Resultpoint %s %s for %s", "Resultpoint result", name, attributeText,
                                               componentText));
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
