// The model record's elements: the element kinds and types it registers from its FEM model, the
// first cases that can give element forces or stresses, and the node-to-element table of the
// static-state FEM model.
#include "postprocessor/access/PZYarroModel.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/ModelHelpers.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOElementTypes.h"

#include <algorithm>
#include <climits>
#include <cstdint>

PZYarroResultCase* PZYarroModel::FindCaseWithElementForces() const
{
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
        if (PZYarroResultCase* c = GetResultCase(i); c && c->GetDerivationKind() == 0 && c->HasComponent(2, 4, 16))
            return c;
    return nullptr;
}

PZYarroResultCase* PZYarroModel::FindCaseWithElementStresses() const
{
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
        if (PZYarroResultCase* c = GetResultCase(i); c && c->GetDerivationKind() == 0 && c->HasComponent(2, 1, 6))
            return c;
    return nullptr;
}

void PZYarroModel::AttachFEMModel(PZDataFEMModel* femModel, PZYarroReader* reader)
{
    const PZDataFEMElements* elements = GetFirstPartElements(femModel);
    if (!elements)
        return;
    // The family types one by one: a model of one type holds it once (PZORuledIntArray.h).
    const bool types = elements->GetNumUserProperties() > 0 && elements->HasUserProperty(0);
    PZYarroElementContent& has = m_elementContent;
    // What an element adds depends on its type alone: a run of one type is taken once, at its
    // first element.
    for (int i = 0, previous = 0; types && i < elements->GetNumElements(); ++i)
    {
        const int t = elements->GetUserProperty(0, i);
        if (i > 0 && t == previous)
            continue;
        previous = t;
        RegisterElementType(t, i);
        // Dimension rules consider only the family's own types.
        const bool own = t >= 1 && t <= kFamilyElementTypeLastOwn;
        const int dimension = own ? GetElementTypeDimension(t) : -1;
        const bool membrane = t == 3 || t == 6 || t == 8 || t == 9;
        const bool shell = dimension == 2 && !membrane;
        has.beams = has.beams || (dimension == 1 && t != 10);
        has.truss = has.truss || t == 10;
        has.membranes = has.membranes || membrane;
        has.secondOrderMembranes = has.secondOrderMembranes || t == 6 || t == 8;
        has.shells = has.shells || shell;
        const int nodes = own ? GetElementTypeNodeCount(t) : 0;
        has.secondOrderShells = has.secondOrderShells || (shell && (nodes == 6 || nodes == 8));
        has.shellsOutsideCurvedSet = has.shellsOutsideCurvedSet || (shell && !IsCurvedSetShellType(t));
        has.curvedSetShells = has.curvedSetShells || IsCurvedSetShellType(t);
        has.layeredShells = has.layeredShells || t == 27 || t == 29 || t == 34 || t == 35;
        has.solids = has.solids || dimension == 3;
    }
    m_elementKindsKnown = true;
    // The reader refines a case's availability only for a model whose element types are known.
    m_elementTypesRegistered = true;
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
    {
        PZYarroResultCase* resultCase = GetResultCase(i);
        if (!resultCase)
            continue;
        if (resultCase->GetDerivationKind() == 0 && reader)
            reader->GetAvailableResults(this, resultCase);
        resultCase->RestrictAvailabilityToModel(*this);
    }
}

bool PZYarroModel::BuildNodeElementTable(const PZDataFEMModel* femModel)
{
    FreeNodeElementTable();
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (!elements || elements->GetNumElements() == 0)
        return false;
    const int nodeCount = part->GetNumNodes();
    const int elementCount = elements->GetNumElements();
    // Nodes per element of each library type, 0 for types without faces (lines, points).
    int nodesOfType[PZ_NUM_ELEMENT_TYPES];
    for (int t = 0; t < PZ_NUM_ELEMENT_TYPES; ++t)
        nodesOfType[t] = PZElementTypeTable[t].numSurfaces > 0 ? PZElementTypeTable[t].numNodes : 0;
    const int* connects = elements->GetConnects().GetData();
    const int connectCount = elements->GetConnects().GetCount();
    const int* starts = elements->GetElementStarts().GetData();
    const int* types = elements->GetElementTypeArray();
    const int commonType = elements->GetCommonElementType();
    auto nodesOf = [&](int e) {
        const int t = types ? types[e] : commonType;
        const int n = t >= 0 && t < PZ_NUM_ELEMENT_TYPES ? nodesOfType[t] : 0;
        return starts[e] >= 0 && starts[e] <= connectCount - n ? n : 0;
    };
    if (nodeCount <= 0 || !m_nodeElementStarts.Alloc(nodeCount + 1, -1, true))
        return false;
    int* offsets = m_nodeElementStarts.GetData();
    std::fill(offsets, offsets + nodeCount + 1, 0);
    // Counting pass; node indices outside the part are passed over.
    int64_t total = 0;
    for (int e = 0; e < elementCount; ++e)
    {
        const int* c = connects + starts[e];
        for (int j = 0, n = nodesOf(e); j < n; ++j)
            if (uint32_t(c[j]) < uint32_t(nodeCount))
            {
                ++offsets[c[j] + 1];
                ++total;
            }
    }
    if (total > INT_MAX / 2 || !m_nodeElementPairs.Alloc(int(total * 2), -1, true))
    {
        FreeNodeElementTable();
        return false;
    }
    for (int n = 0; n < nodeCount; ++n)
        offsets[n + 1] += offsets[n];
    // Filling pass in element order, so each node's pairs keep the order of a per-node append.
    // The offsets serve as fill positions (each ends at the next node's start) and are shifted
    // back afterwards, so no second array of node size is needed.
    int* pairs = m_nodeElementPairs.GetData();
    for (int e = 0; e < elementCount; ++e)
    {
        const int* c = connects + starts[e];
        for (int j = 0, n = nodesOf(e); j < n; ++j)
            if (uint32_t(c[j]) < uint32_t(nodeCount))
            {
                const int at = offsets[c[j]]++;
                pairs[2 * at] = e;
                pairs[2 * at + 1] = j;
            }
    }
    for (int n = nodeCount; n > 0; --n)
        offsets[n] = offsets[n - 1];
    offsets[0] = 0;
    return true;
}

void PZYarroModel::FreeNodeElementTable()
{
    m_nodeElementStarts.Free();
    m_nodeElementPairs.Free();
}

const int* PZYarroModel::GetNodeElements(int node, int* count)
{
    if (count)
        *count = 0;
    if (m_nodeElementStarts.GetCount() == 0 &&
        !BuildNodeElementTable(GetDatabaseStateObject(kYarroStaticStateId, m_id)))
        return nullptr;
    if (node < 0 || node + 1 >= m_nodeElementStarts.GetCount())
        return nullptr;
    const int first = m_nodeElementStarts[node];
    if (count)
        *count = m_nodeElementStarts[node + 1] - first;
    return m_nodeElementPairs.GetData() + 2 * first;
}
