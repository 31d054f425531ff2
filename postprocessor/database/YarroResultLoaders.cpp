// The result loaders: one result key of one case into the FEM model of a first-level model in a
// library state. Each loader finds or adds the identifiers of the key tables, has the builders
// make or find the library results, fills them through a value reader and refreshes their
// ranges; the two per-case loaders put a case's displacement vectors and its transformation.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTypes.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "postprocessor/results/YarroResultBuilders.h"
#include "postprocessor/model/HYResultBuffers.h"

#include <new>

namespace
{

using Manager = PZYarroDatabaseManager;

// Principal-vector keys (component of MISC at position 0), names and colours.
struct PrincipalVector
{
    int component;
    const char* name;
    PZubyte colour[3];
};
constexpr PrincipalVector kPrincipalVectors[] = {
    {64, "P1-VECTOR", {0, 255, 255}},
    {65, "P2-VECTOR", {255, 0, 255}},
    {66, "P3-VECTOR", {255, 255, 0}},
};
constexpr PrincipalVector kMembraneVectors[] = {
    {91, "PM1-VECTOR", {0, 255, 255}},
    {92, "PM2-VECTOR", {255, 0, 255}},
};

// What the common steps of a per-key loader found.
struct KeyLoad
{
    int caseId = -1, position = -1, attribute = -1, component = -1;
    PZYarroModel* model = nullptr;
    PZYarroResultCase* resultCase = nullptr;
    PZDataFEMModel* femModel = nullptr;
    int resultId = -1;
    PZString occurrence, componentName, attributeName;
};

// The case ID of a packed key (-1 for the key -1).
int CaseOfKey(int key)
{
    if (key == -1)
        return -1;
    int caseId = -1, position = 0, attribute = 0, component = 0;
    UnpackResultKey(key, &caseId, &position, &attribute, &component);
    return caseId;
}

// The identifier of a pair of table 1 (or of another table): found or added for the key, or
// found for the reference key.
int IdentifierOf(const Manager& manager, Manager::KeyTable table, int key, int referenceKey, int viewport)
{
    PZYarroKeyTable& keys = manager.GetKeyTable(table);
    return referenceKey == -1 ? keys.FindOrAdd(key, viewport) : keys.Find(referenceKey, viewport);
}

}  // namespace

// Steps 1 to 6 of every per-key loader. Answers 1 to go on, 0 when the case lacks the result
// (true, nothing made), -1 on failure.
static int StartKeyLoad(const Manager& manager, const Manager::ResultLoad& load, Manager::KeyTable table,
                        KeyLoad& key)
{
    UnpackResultKey(load.resultKey, &key.caseId, &key.position, &key.attribute, &key.component);
    key.model = manager.GetModel(load.modelId);
    key.resultCase = key.model ? key.model->FindResultCase(key.caseId) : nullptr;
    if (!key.resultCase || !load.settings)
        return -1;
    if (!key.resultCase->HasComponent(key.position, key.attribute, key.component))
        return 0;
    const int tableKey =
        table == Manager::kVectorResults ? PackResultKey(key.caseId, key.position, key.attribute, 93) : load.resultKey;
    int referenceKey = load.referenceKey;
    if (referenceKey != -1 && table == Manager::kVectorResults)
    {
        int c = 0, p = 0, a = 0, k = 0;
        UnpackResultKey(referenceKey, &c, &p, &a, &k);
        referenceKey = PackResultKey(c, p, a, 93);
    }
    key.resultId = IdentifierOf(manager, table, tableKey, referenceKey, load.viewport);
    if (key.resultId < 0)
        return -1;
    key.femModel = GetDatabaseStateObject(load.stateId, load.modelId);
    PZDataFEMGeometry* geometry = key.femModel ? key.femModel->GetGeometry() : nullptr;
    if (!geometry || geometry->GetNumParts() < 1)
        return -1;
    key.occurrence = key.resultCase->GetOccurrenceName();
    key.componentName = manager.GetComponentName(key.attribute, key.component);
    key.attributeName = manager.GetAttributeName(key.attribute);
    return 1;
}

// Step 7 for the principal vectors of P-STRESS (three) and PM-STRESS (two): named, coloured
// element vector results under the keys of position 0, attribute MISC; a missing one is skipped.
static void MakePrincipalVectors(const Manager& manager, const Manager::ResultLoad& load, const KeyLoad& key,
                                 PZDataPartElementResult* out[3])
{
    out[0] = out[1] = out[2] = nullptr;
    const PrincipalVector* table = key.attribute == kYarroPStress    ? kPrincipalVectors
                                   : key.attribute == kYarroPMStress ? kMembraneVectors
                                                                     : nullptr;
    const int count = key.attribute == kYarroPStress ? 3 : key.attribute == kYarroPMStress ? 2 : 0;
    const int referenceCase = CaseOfKey(load.referenceKey);
    for (int i = 0; i < count; ++i)
    {
        const int vectorKey = PackResultKey(key.caseId, 0, kYarroMisc, table[i].component);
        const int referenceKey =
            load.referenceKey == -1 ? -1 : PackResultKey(referenceCase, 0, kYarroMisc, table[i].component);
        const int id = IdentifierOf(manager, Manager::kScalarResults, vectorKey, referenceKey, load.viewport);
        if (id < 0)
            continue;
        const PZString name(table[i].name);
        out[i] = CreateElementVectorResult(key.femModel, id, &name);
        if (out[i])
            out[i]->SetColor(table[i].colour);
    }
}

// The viewport's set scope for elements or nodes: the list is valid for a non-zero code; the
// first non-zero code is kept in the viewport's cache.
static const PZIntArray* AskScope(YarroResultLoader& loader, const Manager::ResultLoad& load, bool nodes,
                                  PZIntArray& list)
{
    return loader.GetViewportSetScopeList(load.viewport, load.modelId, nodes, list);
}

const PZIntArray* YarroResultLoader::GetViewportSetScopeList(int viewport, int modelId, bool nodes,
                                                             PZIntArray& list)
{
    const int code = nodes ? m_manager.GetViewportSetNodes(viewport, modelId, &list)
                           : m_manager.GetViewportSetElements(viewport, modelId, &list);
    if (code == 0)
        return nullptr;
    if (m_manager.GetViewportSetScope(viewport) == 0)
        m_manager.SetViewportSetScope(viewport, code);
    return &list;
}

static Manager::ResultRead MakeRead(const Manager::ResultLoad& load, const KeyLoad& key, const PZIntArray* scope)
{
    Manager::ResultRead read;
    read.stateId = load.stateId;
    read.viewModelId = load.viewModelId;
    read.modelId = load.modelId;
    read.resultCase = key.resultCase;
    read.position = key.position;
    read.attribute = key.attribute;
    read.component = key.component;
    read.settings = load.settings;
    read.factor = load.factor;
    read.scope = scope;
    return read;
}

// After a failed read nothing of an earlier load stays: values undefined, vectors empty.
static void ClearFailedOutput(const Manager::ResultOutput& out)
{
    if (out.values)
        out.values->Fill(PZ_UNDEFINED_FLOAT);
    if (out.vectors)
        out.vectors->Fill(PZVector(PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT));
    for (PZDataPartElementResult* result : out.principal)
        for (int e = 0; result && e < result->GetNum3DResults(); ++e)
            if (PZDataElementResult3D* vectors = result->Get3DResult(e))
                vectors->SetNumValues(0);
    if (out.points)
        for (int e = 0; e < out.points->GetNum1DResults(); ++e)
            out.points->Set1DResult(e, nullptr);
    if (out.texts)
        out.texts->SetCount(0);
}

// The reader's answer, its output cleared when it failed.
static bool Filled(bool ok, const Manager::ResultOutput& out)
{
    if (!ok)
        ClearFailedOutput(out);
    return ok;
}

// Step 10: the ranges of every scalar (or vector) result of the identifier from its parts. A
// result's range computes each part's own on the way (one pass over the values, not two).
static void RefreshScalarRanges(PZDataFEMModel* femModel, int id)
{
    for (int i = 0; i < femModel->GetNumScalarResults(); ++i)
        if (PZDataScalarResult* result = femModel->GetScalarResult(i); result && result->GetKey().first == id)
            result->ComputeRanges();
}

static void RefreshVectorRanges(PZDataFEMModel* femModel, int id)
{
    if (PZDataVectorResult* result = femModel->GetVectorResultByID(PZIntPair(id, -1)))
        result->ComputeRanges();
}

namespace
{

enum class ElementLoader
{
    kNodes,          // element-node values
    kAveragedNodes,  // node averages, stored per element node
    kAverage,        // one value per element
    kSurfaceLoads,
};

}  // namespace

// The element loaders: element-node, averaged nodal, element-average values and surface loads.
static bool LoadElementKind(YarroResultLoader& loader, Manager& manager, const Manager::ResultLoad& load,
                            ElementLoader kind)
{
    KeyLoad key;
    const int start = StartKeyLoad(manager, load, Manager::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    PZFloatArray* values =
        kind == ElementLoader::kAverage
            ? CreateElementScalarResult(key.femModel, key.resultId, false, &key.attributeName, &key.componentName,
                                        &key.occurrence)
            : CreateElementNodeScalarResult(key.femModel, key.resultId, &key.attributeName, &key.componentName,
                                            &key.occurrence);
    if (!values)
        return false;
    Manager::ResultOutput out;
    out.values = values;
    if (kind != ElementLoader::kSurfaceLoads)
        MakePrincipalVectors(manager, load, key, out.principal);
    PZIntArray list;
    const Manager::ResultRead read = MakeRead(load, key, AskScope(loader, load, false, list));
    bool ok = false;
    switch (kind)
    {
    case ElementLoader::kNodes:
        ok = loader.ReadElementValues(read, out);
        break;
    case ElementLoader::kAveragedNodes:
        ok = loader.ReadNodalAveragedValues(read, out);
        break;
    case ElementLoader::kAverage:
        ok = loader.ReadElementAverageValues(read, out);
        break;
    case ElementLoader::kSurfaceLoads:
        ok = loader.ReadSurfaceLoadValues(read, out);
        break;
    }
    if (!ok)
    {
        ClearFailedOutput(out);
        return false;
    }
    RefreshScalarRanges(key.femModel, key.resultId);
    return true;
}

bool YarroResultLoader::LoadElementResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_manager, load, ElementLoader::kNodes);
}

bool YarroResultLoader::LoadNodalAveragedResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_manager, load, ElementLoader::kAveragedNodes);
}

bool YarroResultLoader::LoadElementAverageResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_manager, load, ElementLoader::kAverage);
}

bool YarroResultLoader::LoadSurfaceLoadResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_manager, load, ElementLoader::kSurfaceLoads);
}

bool YarroResultLoader::LoadResultPointResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_manager, load, PZYarroDatabaseManager::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    PZIntArray list;
    const ResultRead read = MakeRead(load, key, AskScope(*this, load, false, list));
    ResultOutput out;
    if (key.attribute == kYarroMisc && key.component == 60)
    {
        // SCANINDEX texts go to the FEM model's own result buffer.
        HYDataFEMModel* buffer = GetPostprocessorFEMModel(key.femModel);
        if (!buffer)
            return false;
        SetResultPointBuffer(buffer, key.resultId,
                             PZString::FromFormat("Resultpoint MISC SCANINDEX for %s", ~key.occurrence));
        out.texts = GetResultBufferTexts(buffer);
        return Filled(ReadResultPointValues(read, out), out);
    }
    out.points = CreateResultPointResult(key.femModel, key.resultId, &key.attributeName, &key.componentName,
                                         &key.occurrence);
    if (!out.points)
        return false;
    if (key.attribute == kYarroPStress && key.position == 0)
        MakePrincipalVectors(m_manager, load, key, out.principal);
    return Filled(ReadResultPointValues(read, out), out);
}

bool YarroResultLoader::LoadNodalVectorResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_manager, load, PZYarroDatabaseManager::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    KeyLoad vectorKey;
    if (StartKeyLoad(m_manager, load, PZYarroDatabaseManager::kVectorResults, vectorKey) <= 0)
        return false;
    ResultOutput out;
    out.values = CreateNodalScalarResult(key.femModel, key.resultId, &key.attributeName, &key.componentName,
                                         &key.occurrence);
    out.vectors = CreateNodalVectorResult(key.femModel, vectorKey.resultId, &key.attributeName, &key.occurrence);
    if (!out.values || !out.vectors)
        return false;
    PZIntArray list;
    const ResultRead read = MakeRead(load, key, AskScope(*this, load, true, list));
    const bool ok = key.attribute == kYarroUserVector ? ReadUserVectorValues(read, out) : ReadNodalVectorValues(read, out);
    if (!ok)
    {
        ClearFailedOutput(out);
        return false;
    }
    RefreshScalarRanges(key.femModel, key.resultId);
    RefreshVectorRanges(key.femModel, vectorKey.resultId);
    return true;
}

// The MISC buffers of the FEM model: element-node values (positions 2, 3) or element values (4)
// with the SCANINDEX texts; the factor is not applied.
static bool LoadMiscBuffer(YarroResultLoader& loader, Manager& manager, const Manager::ResultLoad& load,
                           bool perElement)
{
    KeyLoad key;
    const int start = StartKeyLoad(manager, load, Manager::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    HYDataFEMModel* buffer = GetPostprocessorFEMModel(key.femModel);
    if (!buffer)
        return false;
    if (perElement)
        SetElementResultBuffer(buffer, key.resultId, &key.attributeName, &key.componentName, &key.occurrence);
    else
        SetElementNodeResultBuffer(buffer, key.resultId, &key.attributeName, &key.componentName, &key.occurrence);
    const PZDataFEMPart* part = key.femModel->GetGeometry()->GetPart(0);
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    PZFloatArray values;
    const int count = !elements ? 0 : perElement ? elements->GetNumElements() : elements->GetConnects().GetCount();
    if (!values.Resize(count, -1, true))
        return false;
    Manager::ResultOutput out;
    out.values = &values;
    out.texts = GetResultBufferTexts(buffer);
    PZIntArray list;
    Manager::ResultRead read = MakeRead(load, key, AskScope(loader, load, false, list));
    read.factor = 1.0f;
    return Filled(perElement ? manager.ReadElementAverageMiscValues(read, out) : manager.ReadElementMiscValues(read, out),
                  out);
}

bool YarroResultLoader::LoadElementMiscResult(const ResultLoad& load)
{
    return LoadMiscBuffer(*this, m_manager, load, false);
}

bool YarroResultLoader::LoadElementAverageMiscResult(const ResultLoad& load)
{
    return LoadMiscBuffer(*this, m_manager, load, true);
}

bool YarroResultLoader::LoadNodalScanIndexResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_manager, load, PZYarroDatabaseManager::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    HYDataFEMModel* buffer = GetPostprocessorFEMModel(key.femModel);
    if (!buffer)
        return false;
    SetNodalResultBuffer(buffer, key.resultId, &key.attributeName, &key.componentName, &key.occurrence);
    ResultOutput out;
    out.texts = GetResultBufferTexts(buffer);
    PZIntArray list;
    ResultRead read = MakeRead(load, key, AskScope(*this, load, true, list));
    read.factor = 1.0f;
    return Filled(m_manager.ReadNodalScanIndexTexts(read, out), out);
}

bool YarroResultLoader::LoadGenericResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_manager, load, PZYarroDatabaseManager::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    bool averageAtNodes = false;
    PZFloatArray* values = nullptr;
    if (key.position == 3)
        values = CreateNodalScalarResult(key.femModel, key.resultId, &key.attributeName, &key.componentName,
                                         &key.occurrence);
    else
    {
        PZYarroReader* reader = m_manager.GetReader();
        const int resultClass = reader ? reader->GetResultClass(key.position, key.attribute, key.component) : 0;
        if (resultClass == 1)
        {
            averageAtNodes = reader->GetResultFlag(key.position, key.attribute, key.component);
            values = CreateElementScalarResult(key.femModel, key.resultId, averageAtNodes, &key.attributeName,
                                               &key.componentName, &key.occurrence);
        }
        else if (resultClass == 3)
            values = CreateElementNodeScalarResult(key.femModel, key.resultId, &key.attributeName, &key.componentName,
                                                   &key.occurrence);
        else
            return false;   // no library result takes this class
    }
    if (!values)
        return false;
    ResultOutput out;
    out.values = values;
    const ResultRead read = MakeRead(load, key, nullptr);
    if (!ReadGenericValues(read, out))
    {
        ClearFailedOutput(out);
        return false;
    }
    if (averageAtNodes)
        for (int i = 0; i < key.femModel->GetNumScalarResults(); ++i)
            if (PZDataScalarResult* result = key.femModel->GetScalarResult(i);
                result && result->GetKey().first == key.resultId)
                result->ComputeNodeAverage(*key.femModel->GetGeometry());
    RefreshScalarRanges(key.femModel, key.resultId);
    return true;
}

YarroResultLoader::Loader YarroResultLoader::GetResultLoader(int attribute, int position, int caseId,
                                                             int modelId) const
{
    if (position < 0 || position > 4 || attribute < 0 || attribute > 15)
        return nullptr;
    switch (attribute)
    {
    case kYarroDisplacement:
    case kYarroVelocity:
    case kYarroAcceleration:
    case kYarroReactionForce:
    case kYarroUserVector:
        return &YarroResultLoader::LoadNodalVectorResult;
    case kYarroSurfaceLoads:
        return &YarroResultLoader::LoadSurfaceLoadResult;
    case kYarroGeneric:
        return &YarroResultLoader::LoadGenericResult;
    default:
        break;
    }
    if (position <= 1)
        return &YarroResultLoader::LoadResultPointResult;
    if (attribute == kYarroMisc)
    {
        if (position == 2)
            return &YarroResultLoader::LoadElementMiscResult;
        if (position == 4)
            return &YarroResultLoader::LoadElementAverageMiscResult;
        // Position 3: node texts when the case holds nodal results only (a scan of displacements),
        // else element MISC values, wherever its element results are (a scan of stresses made
        // at the nodes holds them at the nodes alone).
        const PZYarroModel* model = m_manager.GetModel(modelId);
        const PZYarroResultCase* rc = model ? model->FindResultCase(caseId) : nullptr;
        return rc && !rc->HasOnlyNodalResults() ? &YarroResultLoader::LoadElementMiscResult
                                                : &YarroResultLoader::LoadNodalScanIndexResult;
    }
    if (position == 2)
        return &YarroResultLoader::LoadElementResult;
    if (position == 4)
        return &YarroResultLoader::LoadElementAverageResult;
    // Averaged nodal values: strains and stresses, not forces or beam stresses.
    if (attribute == kYarroGForce || attribute == kYarroBStress)
        return nullptr;
    return &YarroResultLoader::LoadNodalAveragedResult;
}

bool YarroResultLoader::LoadDisplacementVectors(const ResultLoad& load, int caseId)
{
    if (caseId < 0 || !load.settings)
        return false;
    PZYarroModel* model = m_manager.GetModel(load.modelId);
    PZYarroResultCase* rc = model ? model->FindResultCase(caseId) : nullptr;
    if (!rc)
        return false;
    const int referenceCase = CaseOfKey(load.referenceKey);
    PZYarroKeyTable& keys = m_manager.GetKeyTable(PZYarroDatabaseManager::kDisplacements);
    const int id = load.referenceKey == -1 ? keys.FindOrAdd(caseId, load.viewport)
                                           : keys.Find(referenceCase, load.viewport);
    PZDataFEMModel* femModel = id < 0 ? nullptr : GetDatabaseStateObject(load.stateId, load.modelId);
    if (!femModel)
        return false;
    // A case without displacements keeps the shape undeformed: its identifier and record stay
    // (an animation over the cases finds every frame's displacements by the shown case's), but
    // no vectors and displaced nodes are made for every node: the generator draws a model
    // without them undisplaced.
    if (rc->HasComponent(3, kYarroDisplacement, 39) && !ReadCaseDisplacements(load, *rc, *femModel, id))
        return false;
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (metaData && !metaData->m_apDisplacementInfo.GetByID(id))
    {
        if (auto* info = new (std::nothrow) PZDataResultInfo)
        {
            info->m_iID = id;
            info->m_sName = PZString("Displacement vectors");
            info->m_resultType = RESULT_VECTOR;
            info->m_resultMapping = 1;
            if (metaData->m_apDisplacementInfo.Add(info) < 0)
                delete info;
        }
    }
    if (database)
        database->ClearDisplacementScale(id);
    return true;
}

bool YarroResultLoader::ReadCaseDisplacements(const ResultLoad& load, PZYarroResultCase& rc,
                                              PZDataFEMModel& femModel, int id)
{
    PZVectorArray* vectors = CreateDisplacementVectorResult(&femModel, id);
    if (!vectors)
        return false;
    ResultRead read;
    read.stateId = load.stateId;
    read.viewModelId = load.viewModelId;
    read.modelId = load.modelId;
    read.resultCase = &rc;
    read.settings = load.settings;
    read.factor = load.factor;
    ResultOutput out;
    out.vectors = vectors;
    if (!ReadDisplacementValues(read, out))
    {
        ClearFailedOutput(out);
        return false;
    }
    femModel.CreateDisplacements(PZIntPair(id, -1), true, true);
    return true;
}

bool YarroResultLoader::LoadCaseTransformation(const ResultLoad& load, int caseId)
{
    if (caseId < 0)
        return false;
    const int referenceCase = CaseOfKey(load.referenceKey);
    PZYarroKeyTable& keys = m_manager.GetKeyTable(PZYarroDatabaseManager::kCaseTransformations);
    const int id = load.referenceKey == -1 ? keys.FindOrAdd(caseId, load.viewport)
                                           : keys.Find(referenceCase, load.viewport);
    PZYarroModel* model = m_manager.GetModel(load.modelId);
    PZYarroResultCase* rc = model ? model->FindResultCase(caseId) : nullptr;
    if (!rc || id < 0)
        return false;
    const PZMatrix4* matrix = rc->GetTransformation();
    if (!matrix)
        return true;
    PZDataFEMModel* femModel = GetDatabaseStateObject(load.stateId, load.modelId);
    if (!femModel)
        return false;
    PZDataTransformations* result = femModel->GetTransformationsByID(id);
    if (!result)
    {
        result = new (std::nothrow) PZDataTransformations;
        if (!result)
            return false;
        result->SetID(id);
        if (femModel->AddTransformations(result) < 0)
        {
            delete result;
            return false;
        }
    }
    return result->SetNumMatrices(1) && result->SetMatrix(0, matrix->m);
}
