// The result loader: the dispatcher over the first-level models, the per-key loaders that put
// one result key of one case into the FEM model of a first-level model in a library state (each
// finds or adds the identifiers of the key tables, has the builders make or find the library
// results, fills them through a value reader and refreshes their ranges; the two per-case
// loaders put a case's displacement vectors and its transformation), the value readers behind
// them (the element loops of YarroElementReaders.h, the node-based readers here), the
// single-item readers of graphs, listings and labels.
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/results/PZYarroKeyTable.h"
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
#include "postprocessor/results/YarroResultBuilders.h"
#include "postprocessor/model/HYResultBuffers.h"
#include <new>
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/database/YarroElementReaders.h"
#include <algorithm>
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include <vector>
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "postprocessor/database/YarroViewportSets.h"
#include "postprocessor/access/PZYarroReader.h"

#include <algorithm>
#include <new>
#include <vector>

// --- the dispatcher ---

bool YarroResultLoader::LoadResult(int stateId, int viewModelId, const PZIntArray& firstLevelIds, int caseFilter,
                                   int resultKey, int viewport, const PZYarroEvaluationSettings& settings,
                                   int referenceKey, float factor)
{
    int keyCase = -1, position = -1, attribute = -1, component = -1;
    if (resultKey != -1)
    {
        UnpackResultKey(resultKey, &keyCase, &position, &attribute, &component);
        if (caseFilter >= 0 && caseFilter != keyCase)
            return false;
    }
    m_database.viewportSets.SetViewportSetScope(viewport, 0);
    const int caseId = caseFilter >= 0 ? caseFilter : keyCase;
    ResultLoad load;
    load.stateId = stateId;
    load.viewModelId = viewModelId;
    load.resultKey = resultKey;
    load.viewport = viewport;
    load.settings = &settings;
    load.referenceKey = referenceKey;
    load.factor = factor;
    // A loader's failure no longer passes for success: it is shown per model, the other models
    // are still loaded, and the caller learns of it.
    bool loaded = true;
    auto report = [&](int modelId, const PZString& what, const PZString& why) {
        const PZYarroModel* model = m_database.models.GetModel(modelId);
        const PZString name = model ? model->GetName() : PZString::FromFormat("%d", modelId);
        ShowErrorMessage(PZString::FromFormat("Model %s: %s could not be loaded%s%s", ~name, ~what,
                                              why.IsEmpty() ? "" : ": ", ~why));
        loaded = false;
    };
    for (int i = 0; i < firstLevelIds.GetCount(); ++i)
    {
        load.modelId = firstLevelIds[i];
        // A model without the case lacks every result of it: nothing to load, no failure.
        const PZYarroModel* model = m_database.models.GetModel(load.modelId);
        if (model && caseId >= 0 && !model->FindResultCase(caseId))
            continue;
        if (attribute >= 0)
            if (Loader loader = GetResultLoader(attribute, position, caseId, load.modelId))
                if (!(this->*loader)(load))
                {
                    // A stored case's values found damaged as they were read: the reason goes with it.
                    const PZYarroResultCase* stored = model ? model->FindResultCase(keyCase) : nullptr;
                    const PZYarroModFile* mod = m_database.ModFile();
                    report(load.modelId,
                           PZString::FromFormat("result %s %s of case %d", ~m_database.GetAttributeName(attribute),
                                                ~m_database.GetComponentName(attribute, component), keyCase),
                           mod && stored
                               ? mod->GetResultDamage(load.modelId, stored->GetCaseNumber(), position, attribute)
                               : PZString());
                }
        if (caseFilter >= 0)
        {
            if (!LoadDisplacementVectors(load, caseFilter))
                report(load.modelId, PZString::FromFormat("the displacements of case %d", caseFilter), PZString());
            if (!LoadCaseTransformation(load, caseFilter))
                report(load.modelId, PZString::FromFormat("the transformation of case %d", caseFilter), PZString());
        }
    }
    return loaded;
}

// --- the per-key loaders ---

namespace
{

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
int IdentifierOf(const YarroDatabaseParts& database, YarroKeyTables::KeyTable table, int key, int referenceKey,
                 int viewport)
{
    PZYarroKeyTable& keys = database.keyTables.Get(table);
    return referenceKey == -1 ? keys.FindOrAdd(key, viewport) : keys.Find(referenceKey, viewport);
}

}  // namespace

// Steps 1 to 6 of every per-key loader. Answers 1 to go on, 0 when the case lacks the result
// (true, nothing made), -1 on failure.
static int StartKeyLoad(const YarroDatabaseParts& database, const YarroResultLoad& load, YarroKeyTables::KeyTable table,
                        KeyLoad& key)
{
    UnpackResultKey(load.resultKey, &key.caseId, &key.position, &key.attribute, &key.component);
    key.model = database.models.GetModel(load.modelId);
    key.resultCase = key.model ? key.model->FindResultCase(key.caseId) : nullptr;
    if (!key.resultCase || !load.settings)
        return -1;
    if (!key.resultCase->HasComponent(key.position, key.attribute, key.component))
        return 0;
    const int tableKey = table == YarroKeyTables::kVectorResults
                             ? PackResultKey(key.caseId, key.position, key.attribute, 93)
                             : load.resultKey;
    int referenceKey = load.referenceKey;
    if (referenceKey != -1 && table == YarroKeyTables::kVectorResults)
    {
        int c = 0, p = 0, a = 0, k = 0;
        UnpackResultKey(referenceKey, &c, &p, &a, &k);
        referenceKey = PackResultKey(c, p, a, 93);
    }
    key.resultId = IdentifierOf(database, table, tableKey, referenceKey, load.viewport);
    if (key.resultId < 0)
        return -1;
    key.femModel = GetDatabaseStateObject(load.stateId, load.modelId);
    PZDataFEMGeometry* geometry = key.femModel ? key.femModel->GetGeometry() : nullptr;
    if (!geometry || geometry->GetNumParts() < 1)
        return -1;
    key.occurrence = key.resultCase->GetOccurrenceName();
    key.componentName = database.GetComponentName(key.attribute, key.component);
    key.attributeName = database.GetAttributeName(key.attribute);
    return 1;
}

// Step 7 for the principal vectors of P-STRESS (three) and PM-STRESS (two): named, coloured
// element vector results under the keys of position 0, attribute MISC; a missing one is skipped.
static void MakePrincipalVectors(const YarroDatabaseParts& database, const YarroResultLoad& load, const KeyLoad& key,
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
        const int id = IdentifierOf(database, YarroKeyTables::kScalarResults, vectorKey, referenceKey, load.viewport);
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
static const PZIntArray* AskScope(YarroResultLoader& loader, const YarroResultLoad& load, bool nodes, PZIntArray& list)
{
    return loader.GetViewportSetScopeList(load.viewport, load.modelId, nodes, list);
}

const PZIntArray* YarroResultLoader::GetViewportSetScopeList(int viewport, int modelId, bool nodes, PZIntArray& list)
{
    const int code = nodes ? m_database.viewportSets.GetViewportSetNodes(viewport, modelId, &list)
                           : m_database.viewportSets.GetViewportSetElements(viewport, modelId, &list);
    if (code == 0)
        return nullptr;
    if (m_database.viewportSets.GetViewportSetScope(viewport) == 0)
        m_database.viewportSets.SetViewportSetScope(viewport, code);
    return &list;
}

static YarroResultRead MakeRead(const YarroResultLoad& load, const KeyLoad& key, const PZIntArray* scope)
{
    YarroResultRead read;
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
static void ClearFailedOutput(const YarroResultOutput& out)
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
static bool Filled(bool ok, const YarroResultOutput& out)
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
static bool LoadElementKind(YarroResultLoader& loader, const YarroDatabaseParts& database, const YarroResultLoad& load,
                            ElementLoader kind)
{
    KeyLoad key;
    const int start = StartKeyLoad(database, load, YarroKeyTables::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    // Node averages are the nodal result the user chose, whatever array holds them: they are
    // titled so in every export and list of results.
    PZFloatArray* values = kind == ElementLoader::kAverage
                               ? CreateElementScalarResult(key.femModel, key.resultId, false, &key.attributeName,
                                                           &key.componentName, &key.occurrence)
                           : kind == ElementLoader::kAveragedNodes
                               ? CreateNodeAveragedScalarResult(key.femModel, key.resultId, &key.attributeName,
                                                                &key.componentName, &key.occurrence)
                               : CreateElementNodeScalarResult(key.femModel, key.resultId, &key.attributeName,
                                                               &key.componentName, &key.occurrence);
    if (!values)
        return false;
    YarroResultOutput out;
    out.values = values;
    if (kind != ElementLoader::kSurfaceLoads)
        MakePrincipalVectors(database, load, key, out.principal);
    PZIntArray list;
    const YarroResultRead read = MakeRead(load, key, AskScope(loader, load, false, list));
    bool ok = false;
    switch (kind)
    {
        case ElementLoader::kNodes: ok = loader.ReadElementValues(read, out); break;
        case ElementLoader::kAveragedNodes: ok = loader.ReadNodalAveragedValues(read, out); break;
        case ElementLoader::kAverage: ok = loader.ReadElementAverageValues(read, out); break;
        case ElementLoader::kSurfaceLoads: ok = loader.ReadSurfaceLoadValues(read, out); break;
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
    return LoadElementKind(*this, m_database, load, ElementLoader::kNodes);
}

bool YarroResultLoader::LoadNodalAveragedResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_database, load, ElementLoader::kAveragedNodes);
}

bool YarroResultLoader::LoadElementAverageResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_database, load, ElementLoader::kAverage);
}

bool YarroResultLoader::LoadSurfaceLoadResult(const ResultLoad& load)
{
    return LoadElementKind(*this, m_database, load, ElementLoader::kSurfaceLoads);
}

bool YarroResultLoader::LoadResultPointResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_database, load, YarroKeyTables::kScalarResults, key);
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
    out.points =
        CreateResultPointResult(key.femModel, key.resultId, &key.attributeName, &key.componentName, &key.occurrence);
    if (!out.points)
        return false;
    if (key.attribute == kYarroPStress && key.position == 0)
        MakePrincipalVectors(m_database, load, key, out.principal);
    return Filled(ReadResultPointValues(read, out), out);
}

bool YarroResultLoader::LoadNodalVectorResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_database, load, YarroKeyTables::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    KeyLoad vectorKey;
    if (StartKeyLoad(m_database, load, YarroKeyTables::kVectorResults, vectorKey) <= 0)
        return false;
    ResultOutput out;
    out.values =
        CreateNodalScalarResult(key.femModel, key.resultId, &key.attributeName, &key.componentName, &key.occurrence);
    out.vectors = CreateNodalVectorResult(key.femModel, vectorKey.resultId, &key.attributeName, &key.occurrence);
    if (!out.values || !out.vectors)
        return false;
    PZIntArray list;
    const ResultRead read = MakeRead(load, key, AskScope(*this, load, true, list));
    const bool ok =
        key.attribute == kYarroUserVector ? ReadUserVectorValues(read, out) : ReadNodalVectorValues(read, out);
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
static bool LoadMiscBuffer(YarroResultLoader& loader, const YarroDatabaseParts& database,
                           YarroScanIndexTexts& scanIndexTexts, const YarroResultLoad& load, bool perElement)
{
    KeyLoad key;
    const int start = StartKeyLoad(database, load, YarroKeyTables::kScalarResults, key);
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
    YarroResultOutput out;
    out.values = &values;
    out.texts = GetResultBufferTexts(buffer);
    PZIntArray list;
    YarroResultRead read = MakeRead(load, key, AskScope(loader, load, false, list));
    read.factor = 1.0f;
    return Filled(perElement ? scanIndexTexts.ReadElementAverageMiscValues(read, out)
                             : scanIndexTexts.ReadElementMiscValues(read, out),
                  out);
}

bool YarroResultLoader::LoadElementMiscResult(const ResultLoad& load)
{
    return LoadMiscBuffer(*this, m_database, m_scanIndexTexts, load, false);
}

bool YarroResultLoader::LoadElementAverageMiscResult(const ResultLoad& load)
{
    return LoadMiscBuffer(*this, m_database, m_scanIndexTexts, load, true);
}

bool YarroResultLoader::LoadNodalScanIndexResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_database, load, YarroKeyTables::kScalarResults, key);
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
    return Filled(m_scanIndexTexts.ReadNodalScanIndexTexts(read, out), out);
}

bool YarroResultLoader::LoadGenericResult(const ResultLoad& load)
{
    KeyLoad key;
    const int start = StartKeyLoad(m_database, load, YarroKeyTables::kScalarResults, key);
    if (start <= 0)
        return start == 0;
    bool averageAtNodes = false;
    PZFloatArray* values = nullptr;
    if (key.position == 3)
        values = CreateNodalScalarResult(key.femModel, key.resultId, &key.attributeName, &key.componentName,
                                         &key.occurrence);
    else
    {
        PZYarroReader* reader = m_database.Reader();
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
            return false;  // no library result takes this class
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

YarroResultLoader::Loader YarroResultLoader::GetResultLoader(int attribute, int position, int caseId, int modelId) const
{
    if (position < 0 || position > 4 || attribute < 0 || attribute > 15)
        return nullptr;
    switch (attribute)
    {
        case kYarroDisplacement:
        case kYarroVelocity:
        case kYarroAcceleration:
        case kYarroReactionForce:
        case kYarroUserVector: return &YarroResultLoader::LoadNodalVectorResult;
        case kYarroSurfaceLoads: return &YarroResultLoader::LoadSurfaceLoadResult;
        case kYarroGeneric: return &YarroResultLoader::LoadGenericResult;
        default: break;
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
        const PZYarroModel* model = m_database.models.GetModel(modelId);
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
    PZYarroModel* model = m_database.models.GetModel(load.modelId);
    PZYarroResultCase* rc = model ? model->FindResultCase(caseId) : nullptr;
    if (!rc)
        return false;
    const int referenceCase = CaseOfKey(load.referenceKey);
    PZYarroKeyTable& keys = m_database.keyTables.Get(YarroKeyTables::kDisplacements);
    const int id =
        load.referenceKey == -1 ? keys.FindOrAdd(caseId, load.viewport) : keys.Find(referenceCase, load.viewport);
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

bool YarroResultLoader::ReadCaseDisplacements(const ResultLoad& load, PZYarroResultCase& rc, PZDataFEMModel& femModel,
                                              int id)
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
    PZYarroKeyTable& keys = m_database.keyTables.Get(YarroKeyTables::kCaseTransformations);
    const int id =
        load.referenceKey == -1 ? keys.FindOrAdd(caseId, load.viewport) : keys.Find(referenceCase, load.viewport);
    PZYarroModel* model = m_database.models.GetModel(load.modelId);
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

// --- the element readers (their loops: YarroElementReaders.cpp) ---

bool YarroResultLoader::ReadElementValues(const ResultRead& read, const ResultOutput& out)
{
    if (IsShellStressPartSums(read))
        return ReadShellStressPartSums(m_database, read, out, false);
    return RunElementLoop(m_database, read, out, YarroElementLoop::kElementNodes, m_batchElementReads);
}

bool YarroResultLoader::ReadElementAverageValues(const ResultRead& read, const ResultOutput& out)
{
    if (IsShellStressPartSums(read))
        return ReadShellStressPartSums(m_database, read, out, true);
    return RunElementLoop(m_database, read, out, YarroElementLoop::kElementAverage, m_batchElementReads);
}

bool YarroResultLoader::ReadNodalAveragedValues(const ResultRead& read, const ResultOutput& out)
{
    return RunElementLoop(m_database, read, out, YarroElementLoop::kAveragedNodes, true);
}

bool YarroResultLoader::ReadResultPointValues(const ResultRead& read, const ResultOutput& out)
{
    if (read.attribute == kYarroMisc)
        return m_scanIndexTexts.ReadResultPointScanIndexTexts(read, out);
    return RunElementLoop(m_database, read, out, YarroElementLoop::kResultPoints, m_batchElementReads);
}

bool YarroResultLoader::ReadSurfaceLoadValues(const ResultRead& read, const ResultOutput& out)
{
    return ::ReadSurfaceLoadValues(m_database, read, out);
}

// --- the node-based value readers: nodal vectors (displacement, velocity, acceleration, reaction
// force) as a value and a vector per node, user vectors from the MOD store, the displacement
// vectors of a case, and the reader's generic values; one raw array of the model's nodes (six
// values, twelve when complex) beside the output ---

namespace
{

const PZVector kUndefinedVector(PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT);

// Node count of part 0 of the model in the read's state; -1 when there is none.
int StateNodeCount(const YarroResultRead& read)
{
    PZDataFEMModel* femModel = GetDatabaseStateObject(read.stateId, read.modelId);
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    return part ? part->GetNumNodes() : -1;
}

// The first single component of a nodal vector attribute (ALL is one less); -1 for others.
int FirstSingleComponent(int attribute)
{
    switch (attribute)
    {
        case kYarroDisplacement: return 40;
        case kYarroVelocity: return 47;
        case kYarroAcceleration: return 54;
        case kYarroReactionForce: return 79;
        default: return -1;
    }
}

}  // namespace

// The raw nodal block of the case (six values a node, times the complex stride): from the
// reader (turned into the view model's axes) or, for a stored case, from the MOD store.
static bool ReadRawNodes(const YarroDatabaseParts& database, const YarroResultRead& read, int attribute, int nodeCount,
                         const PZMatrix4* transform, bool displacementRead, PZFloatArray& raw)
{
    PZYarroResultCase* rc = read.resultCase;
    bool ok = false;
    if (rc->HasStoredValues())
    {
        PZYarroModFile* mod = database.ModFile();
        ok = mod && mod->ReadNodalValues(attribute, read.modelId, rc, read.factor, raw, read.scope, nodeCount) == 1;
    }
    else if (PZYarroReader* reader = database.Reader())
    {
        ok = displacementRead ? reader->ReadDisplacements(&database.modelList, rc, read.factor, raw, transform, nullptr)
                              : reader->ReadNodalResults(attribute, &database.modelList, rc, read.factor, raw,
                                                         transform, read.scope);
    }
    // A block too short for the model's nodes is refused, never read past.
    const int parts = rc->IsComplex() ? 2 : 1;
    return ok && int64_t(raw.GetCount()) >= int64_t(nodeCount) * 6 * parts;
}

bool YarroResultLoader::ReadNodalVectorValues(const ResultRead& read, const ResultOutput& out) const
{
    const int first = FirstSingleComponent(read.attribute);
    const int nodeCount = StateNodeCount(read);
    if (first < 0 || !read.resultCase || !read.settings || !out.values || nodeCount < 0 ||
        out.values->GetCount() < nodeCount || (out.vectors && out.vectors->GetCount() < nodeCount))
        return false;
    const bool hasTransform = read.viewModelId >= 0 && read.viewModelId != read.modelId;
    PZMatrix4 transform;
    if (hasTransform)
        transform = m_database.models.GetModelToModelMatrix(read.modelId, read.viewModelId, false);
    PZFloatArray raw;
    // Database values come turned by the reader; the evaluation turns stored values.
    const bool stored = read.resultCase->HasStoredValues();
    if (!ReadRawNodes(m_database, read, read.attribute, nodeCount, hasTransform && !stored ? &transform : nullptr,
                      false, raw))
        return false;
    const int parts = read.resultCase->IsComplex() ? 2 : 1;
    const int offset = read.component - first;
    const PZMatrix4* evaluationTransform = hasTransform && stored ? &transform : nullptr;
    int cursor = 0;
    for (int n = 0; n < nodeCount; ++n)
    {
        const float* node = raw.GetData() + int64_t(n) * 6 * parts;
        const bool inScope = IsInScope(read.scope, n, &cursor);
        float value = PZ_UNDEFINED_FLOAT;
        PZVector vector = kUndefinedVector;
        if (inScope && !PZIsUndefined(node[0]))
            EvaluateNodalVector(node, offset, parts, *read.settings, evaluationTransform, &value, &vector);
        (*out.values)[n] = value;
        if (out.vectors)
            (*out.vectors)[n] = vector;
    }
    return true;
}

bool YarroResultLoader::ReadUserVectorValues(const ResultRead& read, const ResultOutput& out)
{
    const int nodeCount = StateNodeCount(read);
    PZYarroModFile* mod = m_database.ModFile();
    if (!read.resultCase || !read.settings || !out.values || nodeCount < 0 || out.values->GetCount() < nodeCount ||
        (out.vectors && out.vectors->GetCount() < nodeCount) || !mod)
        return false;
    PZVectorArray raw;
    if (mod->ReadUserVectors(read.modelId, read.resultCase, raw, read.factor, read.scope, nodeCount) != 1 ||
        raw.GetCount() < nodeCount)
        return false;
    const int offset = read.component - 86;
    for (int n = 0; n < nodeCount; ++n)
    {
        const PZVector& v = raw[n];
        float value = PZ_UNDEFINED_FLOAT;
        PZVector vector = kUndefinedVector;
        if (!PZIsUndefined(v.x) && !PZIsUndefined(v.y) && !PZIsUndefined(v.z))
        {
            const float six[6] = {v.x, v.y, v.z, 0.0f, 0.0f, 0.0f};
            EvaluateNodalVector(six, offset >= 0 && offset <= 2 ? offset : -1, 1, *read.settings, nullptr, &value,
                                &vector);
        }
        (*out.values)[n] = value;
        if (out.vectors)
            (*out.vectors)[n] = vector;
    }
    return true;
}

bool YarroResultLoader::ReadDisplacementValues(const ResultRead& read, const ResultOutput& out)
{
    const int nodeCount = StateNodeCount(read);
    if (!read.resultCase || !read.settings || !out.vectors || nodeCount < 0 || out.vectors->GetCount() < nodeCount)
        return false;
    if (!read.resultCase->HasComponent(3, kYarroDisplacement, 39))
    {
        // A case without displacements keeps the shape undeformed.
        for (int n = 0; n < nodeCount; ++n)
            (*out.vectors)[n] = PZVector(0.0f, 0.0f, 0.0f);
        return true;
    }
    const bool hasTransform = read.viewModelId >= 0 && read.viewModelId != read.modelId;
    PZMatrix4 transform;
    if (hasTransform)
        transform = m_database.models.GetModelToModelMatrix(read.modelId, read.viewModelId, false);
    ResultRead all = read;
    all.scope = nullptr;
    PZFloatArray raw;
    if (!ReadRawNodes(m_database, all, kYarroDisplacement, nodeCount, hasTransform ? &transform : nullptr, true, raw))
        return false;
    const int parts = read.resultCase->IsComplex() ? 2 : 1;
    for (int n = 0; n < nodeCount; ++n)
    {
        const float* node = raw.GetData() + int64_t(n) * 6 * parts;
        float value = 0.0f;
        PZVector vector(0.0f, 0.0f, 0.0f);
        if (!PZIsUndefined(node[0]))
            EvaluateNodalVector(node, 0, parts, *read.settings, nullptr, &value, &vector);
        (*out.vectors)[n] = vector;
    }
    return true;
}

bool YarroResultLoader::ReadNodalValues(const ResultRead& read, const ResultOutput& out)
{
    switch (read.attribute)
    {
        case kYarroDisplacement:
        case kYarroVelocity:
        case kYarroAcceleration:
        case kYarroReactionForce: return ReadNodalVectorValues(read, out);
        case kYarroUserVector: return ReadUserVectorValues(read, out);
        case kYarroGeneric: return ReadGenericValues(read, out);
        default: return false;
    }
}

bool YarroResultLoader::ReadGenericValues(const ResultRead& read, const ResultOutput& out)
{
    PZYarroReader* reader = m_database.Reader();
    if (!read.resultCase || !out.values || read.resultCase->HasStoredValues() || !reader)
        return false;
    // The reader fills the output itself (no second copy of a model-sized array); what it does
    // not give stays undefined, what it gives beyond the output is dropped.
    const int expected = out.values->GetCount();
    const bool ok = reader->ReadGeneralResults(read.position, read.attribute, read.component, &m_database.modelList,
                                               read.resultCase, read.factor, *out.values);
    const int given = ok ? std::min(out.values->GetCount(), expected) : 0;
    if (!out.values->Resize(expected, -1, true))
        return false;
    std::fill(out.values->GetData() + given, out.values->GetData() + expected, PZ_UNDEFINED_FLOAT);
    return ok;
}

// --- the single items of graphs, listings and labels: one element's average and one beam's
// forces at its nodes (a node's value is the node value reader's, YarroNodeValueReader.h); they
// read through the same readers as the loaders, so a label shows what the fringe of the same
// settings shows ---

namespace
{

// The read of a key in the static result state with factor 1.
bool MakeKeyRead(const YarroDatabaseParts& database, int viewModelId, int modelId, int resultKey,
                 const PZYarroEvaluationSettings& settings, YarroResultRead& read)
{
    int caseId = -1;
    UnpackResultKey(resultKey, &caseId, &read.position, &read.attribute, &read.component);
    PZYarroModel* model = database.models.GetModel(modelId);
    read.resultCase = model ? model->FindResultCase(caseId) : nullptr;
    read.stateId = kYarroStaticStateId;
    read.viewModelId = viewModelId;
    read.modelId = modelId;
    read.settings = &settings;
    read.factor = 1.0f;
    return read.resultCase != nullptr;
}

}  // namespace

float YarroResultLoader::GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                                         const PZYarroEvaluationSettings& settings)
{
    ResultRead read;
    YarroElementContext context;
    if (!MakeKeyRead(m_database, viewModelId, modelId, resultKey, settings, read) ||
        !PrepareElementContext(m_database, read, context) || element < 0 || element >= context.elementCount)
        return PZ_UNDEFINED_FLOAT;
    PZFloatArray values;
    PZIntArray only;
    only.AddGrow(element);
    read.scope = &only;
    ResultOutput out;
    out.values = &values;
    // An element's value is its element average. A user case keeps its values only at the
    // position it was made for: the average is of those (their mean over the element's points,
    // evaluated), as a database case's is of its own values at its nodes. At the result points
    // both are of the values there, as the listing shows them, which the nodes' need not match (a
    // shell's are extrapolated to its surfaces). An SRSS of shell stress parts keeps evaluated
    // sums instead: the mean of the element-node values its fringe and listing show.
    const bool stored = read.resultCase->HasStoredValues() && read.position >= 0 && read.position <= 3 &&
                        read.resultCase->HasComponent(read.position, read.attribute, read.component);
    if ((stored && !IsShellStressPartSums(read)) ||
        (!read.resultCase->HasStoredValues() && (read.position == 0 || read.position == 1)))
        return EvaluatePositionAverage(m_database, read, element);
    if (stored && (read.position == 2 || read.position == 3))
    {
        int first = 0, count = 0;
        if (!context.SlotsOf(element, context.connectCount, &first, &count) ||
            !values.Resize(context.connectCount, -1, true) || !ReadElementValues(read, out))
            return PZ_UNDEFINED_FLOAT;
        double sum = 0.0;
        int defined = 0;
        for (int k = first; k < first + count; ++k)
            if (!PZIsUndefined(values[k]))
                sum += values[k], ++defined;
        return defined > 0 ? float(sum / defined) : PZ_UNDEFINED_FLOAT;
    }
    read.position = 4;
    if (!values.Resize(context.elementCount, -1, true))
        return PZ_UNDEFINED_FLOAT;
    return ReadElementAverageValues(read, out) ? values[element] : PZ_UNDEFINED_FLOAT;
}

bool YarroResultLoader::ReadBeamForceValues(int element, int modelId, int resultKey,
                                            const PZYarroEvaluationSettings& settings, PZFloatArray& out)
{
    ResultRead read;
    YarroElementContext context;
    if (!MakeKeyRead(m_database, -1, modelId, resultKey, settings, read) ||
        !PrepareElementContext(m_database, read, context) || element < 0 || element >= context.elementCount)
        return false;
    const int t = context.TypeOf(element);
    if (t == 0 || GetElementTypeDimension(t) != 1)
        return false;
    int first = 0, count = 0;
    PZFloatArray values;
    if (!context.SlotsOf(element, context.connectCount, &first, &count) ||
        !values.Resize(context.connectCount, -1, true))
        return false;
    PZIntArray only;
    only.AddGrow(element);
    read.position = 2;
    read.attribute = kYarroGForce;
    read.scope = &only;
    ResultOutput output;
    output.values = &values;
    if (!ReadElementValues(read, output) || !out.Resize(count, -1, true))
        return false;
    bool defined = false;
    for (int k = 0; k < count; ++k)
    {
        out[k] = values[first + k];
        defined = defined || !PZIsUndefined(out[k]);
    }
    return defined;
}
