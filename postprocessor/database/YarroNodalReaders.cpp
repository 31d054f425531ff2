// The node-based value readers: nodal vectors (displacement, velocity, acceleration, reaction
// force) as a value and a vector per node, user vectors from the MOD store, the displacement
// vectors of a case, and the reader's generic values.
//
// Memory: one raw array of the model's nodes (six values, twelve when complex) beside the output.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOTypes.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "postprocessor/database/YarroElementReaders.h"

#include <algorithm>

namespace
{

const PZVector kUndefinedVector(PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT);

// Node count of part 0 of the model in the read's state; -1 when there is none.
int StateNodeCount(const PZYarroDatabaseManager::ResultRead& read)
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
    case kYarroDisplacement:
        return 40;
    case kYarroVelocity:
        return 47;
    case kYarroAcceleration:
        return 54;
    case kYarroReactionForce:
        return 79;
    default:
        return -1;
    }
}

}  // namespace

// The raw nodal block of the case (six values a node, times the complex stride): from the
// reader (turned into the view model's axes) or, for a stored case, from the MOD store.
static bool ReadRawNodes(PZYarroDatabaseManager& manager, const PZYarroDatabaseManager::ResultRead& read, int attribute,
                         int nodeCount, const PZMatrix4* transform, bool displacementRead, PZFloatArray& raw)
{
    PZYarroResultCase* rc = read.resultCase;
    bool ok = false;
    if (rc->HasStoredValues())
    {
        PZYarroModFile* mod = manager.GetModFile();
        ok = mod && mod->ReadNodalValues(attribute, read.modelId, rc, read.factor, raw, read.scope, nodeCount) == 1;
    }
    else if (PZYarroReader* reader = manager.GetReader())
    {
        ok = displacementRead
                 ? reader->ReadDisplacements(&manager, rc, read.factor, raw, transform, nullptr)
                 : reader->ReadNodalResults(attribute, &manager, rc, read.factor, raw, transform, read.scope);
    }
    // A block too short for the model's nodes is refused, never read past.
    const int parts = rc->IsComplex() ? 2 : 1;
    return ok && int64_t(raw.GetCount()) >= int64_t(nodeCount) * 6 * parts;
}

bool YarroResultLoader::ReadNodalVectorValues(const ResultRead& read, const ResultOutput& out)
{
    const int first = FirstSingleComponent(read.attribute);
    const int nodeCount = StateNodeCount(read);
    if (first < 0 || !read.resultCase || !read.settings || !out.values || nodeCount < 0 ||
        out.values->GetCount() < nodeCount || (out.vectors && out.vectors->GetCount() < nodeCount))
        return false;
    const bool hasTransform = read.viewModelId >= 0 && read.viewModelId != read.modelId;
    PZMatrix4 transform;
    if (hasTransform)
        transform = m_manager.GetModelToModelMatrix(read.modelId, read.viewModelId, false);
    PZFloatArray raw;
    // Database values come turned by the reader; the evaluation turns stored values.
    const bool stored = read.resultCase->HasStoredValues();
    if (!ReadRawNodes(m_manager, read, read.attribute, nodeCount, hasTransform && !stored ? &transform : nullptr, false,
                      raw))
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
    PZYarroModFile* mod = m_manager.GetModFile();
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
        transform = m_manager.GetModelToModelMatrix(read.modelId, read.viewModelId, false);
    ResultRead all = read;
    all.scope = nullptr;
    PZFloatArray raw;
    if (!ReadRawNodes(m_manager, all, kYarroDisplacement, nodeCount, hasTransform ? &transform : nullptr, true, raw))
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
    case kYarroReactionForce:
        return ReadNodalVectorValues(read, out);
    case kYarroUserVector:
        return ReadUserVectorValues(read, out);
    case kYarroGeneric:
        return ReadGenericValues(read, out);
    default:
        return false;
    }
}

bool YarroResultLoader::ReadGenericValues(const ResultRead& read, const ResultOutput& out)
{
    PZYarroReader* reader = m_manager.GetReader();
    if (!read.resultCase || !out.values || read.resultCase->HasStoredValues() || !reader)
        return false;
    // The reader fills the output itself (no second copy of a model-sized array); what it does
    // not give stays undefined, what it gives beyond the output is dropped.
    const int expected = out.values->GetCount();
    const bool ok = reader->ReadGeneralResults(read.position, read.attribute, read.component, &m_manager,
                                               read.resultCase, read.factor, *out.values);
    const int given = ok ? std::min(out.values->GetCount(), expected) : 0;
    if (!out.values->Resize(expected, -1, true))
        return false;
    std::fill(out.values->GetData() + given, out.values->GetData() + expected, PZ_UNDEFINED_FLOAT);
    return ok;
}
