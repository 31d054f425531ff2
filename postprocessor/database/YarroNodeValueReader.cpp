// Node values with the element reads shared by every node asked (see the header).
#include "postprocessor/database/YarroNodeValueReader.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroElementValues.h"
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
#include "API/data/PZODataResults.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/database/YarroElementReaders.h"
#include "postprocessor/database/YarroNodeAveraging.h"
#include "postprocessor/results/YarroDerivedResults.h"

#include <algorithm>

namespace
{

// The attributes a node's value is evaluated from its elements' raw tensors for: those the
// fringe at the nodes shows from the averaged element values, membrane principal stresses too.
bool IsTensorAttribute(int attribute)
{
    return attribute == kYarroGStrain || attribute == kYarroGStress || attribute == kYarroPStress ||
           attribute == kYarroPMStress || attribute == kYarroDStress || attribute == kYarroRStress;
}

// Where the raw element values of a node's value are read, as the fringe of the key reads them:
// a user case's store keeps what was computed at the nodes under the nodes, the database's
// element-node values serve every other key.
int RawReadPosition(const PZYarroResultCase& resultCase, int keyPosition)
{
    return resultCase.HasStoredValues() && keyPosition == 3 ? 3 : 2;
}

bool IsNodalVectorAttribute(int attribute)
{
    return attribute == kYarroDisplacement || attribute == kYarroVelocity || attribute == kYarroAcceleration ||
           attribute == kYarroReactionForce;
}

// The shell thickness of the FEM model when it covers every connectivity entry.
const float* CheckedShellThickness(PZDataFEMModel* femModel, int connectCount)
{
    const float* values = GetShellThicknessValues(femModel);
    if (!values)
        return nullptr;
    for (int i = 0; i < femModel->GetNumScalarResults(); ++i)
    {
        const PZDataScalarResult* result = femModel->GetScalarResult(i);
        if (result && result->GetKey().first == kYarroShellThicknessResultId && result->GetNumParts() > 0)
        {
            const PZFloatArray* array = result->GetPartResult(0)->GetValues();
            return array && array->GetCount() >= connectCount ? values : nullptr;
        }
    }
    return nullptr;
}

// The read of one key of the static result state with factor 1.
YarroResultRead MakeRead(PZYarroResultCase* resultCase, int viewModelId, int modelId,
                         const PZYarroEvaluationSettings& settings, int position, int attribute, int component)
{
    YarroResultRead read;
    read.resultCase = resultCase;
    read.stateId = kYarroStaticStateId;
    read.viewModelId = viewModelId;
    read.modelId = modelId;
    read.settings = &settings;
    read.factor = 1.0f;
    read.position = position;
    read.attribute = attribute;
    read.component = component;
    return read;
}

}  // namespace

// The raw element values of one case and attribute at one position (RawReadPosition), whole
// block, for the tensor evaluation. The raw reader keeps references to the read and the context,
// so all three live here.
struct YarroNodeValueReader::TensorRead
{
    PZYarroResultCase* resultCase = nullptr;
    int position = 2;
    int attribute = 0;
    bool shear = false;
    YarroResultRead read;
    YarroElementContext context;
    std::unique_ptr<YarroRawElementReader> raw;
    PZYarroElementValues* block = nullptr;   // null: the read failed
};

// The raw element values the averaging check compares: the tensor read's block when that read is
// the same one (strains and stresses of the static state), else a read of its own.
struct YarroNodeValueReader::AverageRead
{
    int stateId = 0;
    PZYarroResultCase* resultCase = nullptr;
    int attribute = 0;
    bool shear = false;
    bool ok = false;
    const PZYarroElementValues* shared = nullptr;
    PZYarroElementValues block;
};

// One nodal vector component at every node.
struct YarroNodeValueReader::NodalRead
{
    PZYarroResultCase* resultCase = nullptr;
    int attribute = 0;
    int component = 0;
    bool ok = false;
    PZFloatArray values;
};

// The reader's general values of one key with the element context they are averaged over.
struct YarroNodeValueReader::GenericRead
{
    PZYarroResultCase* resultCase = nullptr;
    int position = 0;
    int attribute = 0;
    int component = 0;
    bool ok = false;
    int resultClass = 0;
    PZFloatArray raw;
    YarroElementContext context;
    bool hasContext = false;
};

YarroNodeValueReader::YarroNodeValueReader(const YarroResultLoader& loader, int viewModelId, int modelId,
                                           const PZYarroEvaluationSettings& settings, const PZIntArray* nodes)
    : m_loader(loader), m_viewModelId(viewModelId), m_modelId(modelId), m_settings(settings), m_allNodes(!nodes)
{
    if (nodes)
        m_nodes.assign(nodes->GetData(), nodes->GetData() + nodes->GetCount());
}

YarroNodeValueReader::~YarroNodeValueReader() = default;

// The ascending elements at the nodes asked; null (every element) when no nodes were named.
const PZIntArray* YarroNodeValueReader::ElementScope()
{
    if (m_allNodes)
        return nullptr;
    if (m_scopeMade)
        return &m_scope;
    m_scopeMade = true;
    PZYarroModel* model = m_loader.GetDatabaseParts().models.GetModel(m_modelId);
    std::vector<int> elements;
    for (int node : m_nodes)
    {
        int pairCount = 0;
        const int* pairs = model ? model->GetNodeElements(node, &pairCount) : nullptr;
        for (int i = 0; pairs && i < pairCount; ++i)
            if (pairs[2 * i] >= 0)
                elements.push_back(pairs[2 * i]);
    }
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    if (!m_scope.Resize(int(elements.size()), -1, true))
        m_scope.Free();
    std::copy(elements.begin(), elements.end(), m_scope.GetData());
    return &m_scope;
}

YarroNodeValueReader::TensorRead* YarroNodeValueReader::Tensor(int position, int attribute, int component,
                                                               PZYarroResultCase* resultCase)
{
    const bool shear = IsTransverseShearComponent(attribute, component);
    const int readPosition = RawReadPosition(*resultCase, position);
    for (auto& t : m_tensors)
        if (t->resultCase == resultCase && t->position == readPosition && t->attribute == attribute &&
            t->shear == shear)
            return t.get();
    auto t = std::make_unique<TensorRead>();
    t->resultCase = resultCase;
    t->position = readPosition;
    t->attribute = attribute;
    t->shear = shear;
    YarroResultRead& read = t->read;
    read = MakeRead(resultCase, m_viewModelId, m_modelId, m_settings, readPosition, attribute, component);
    if (PrepareElementContext(m_loader.GetDatabaseParts(), read, t->context))
    {
        read.scope = ElementScope();
        t->raw = std::make_unique<YarroRawElementReader>(m_loader.GetDatabaseParts(), t->read, t->context, readPosition,
                                                         true);
        if (t->raw->Open())
            t->block = t->raw->WholeBlock();
    }
    m_tensors.push_back(std::move(t));
    return m_tensors.back().get();
}

// Strains and stresses at a node: the raw values of the node's entry in each element at the node
// (or the first only) are summed and divided, and the mean is evaluated as the first element's.
// The mean is laid into the first element's entry for the evaluation and the entry is given back
// afterwards, since the block serves the other nodes too.
float YarroNodeValueReader::TensorValue(TensorRead& tensor, int node, int component, bool averageOverAll)
{
    const YarroElementContext& context = tensor.context;
    PZYarroElementValues* block = tensor.block;
    const YarroResultRead& read = tensor.read;
    if (!block)
        return PZ_UNDEFINED_FLOAT;
    if (read.attribute == kYarroRStress && !context.thickness)
        return PZ_UNDEFINED_FLOAT;
    int nodePairCount = 0;
    const int* nodePairs = context.model->GetNodeElements(node, &nodePairCount);
    if (!nodePairs || nodePairCount < 1)
        return PZ_UNDEFINED_FLOAT;
    // The elements at the node that carry the result, as the fringe at the nodes takes them: a
    // type without the component, or a layered shell's own resultants, takes no part.
    std::vector<int> carrying;
    for (int i = 0; i < nodePairCount; ++i)
    {
        const int e = nodePairs[2 * i];
        const int t = e >= 0 && e < context.elementCount ? context.TypeOf(e) : 0;
        if (t > 0 && IsResultOfElementType(t, 2, tensor.attribute, component) &&
            !(tensor.attribute == kYarroRStress && IsLayeredShellElementType(t)))
            carrying.insert(carrying.end(), {e, nodePairs[2 * i + 1]});
    }
    const int* pairs = carrying.data();
    int pairCount = int(carrying.size() / 2);
    if (pairCount < 1)
        return PZ_UNDEFINED_FLOAT;
    if (!averageOverAll)
        pairCount = 1;
    const int vpp = block->GetValuesPerPoint();
    const int first = pairs[0];
    const int firstLocal = pairs[1];
    if (first < 0 || first >= context.elementCount || vpp <= 0)
        return PZ_UNDEFINED_FLOAT;
    // Point of the node within an element, and the number of values of one point.
    auto pointOf = [&](int e, int local) {
        const int t = context.TypeOf(e);
        return local < GetElementTypeNodeCount(t) ? GetElementTypeNodeOrder(t)[local] : -1;
    };
    const int width = vpp * context.parts;
    auto entry = [&](int e, int layer, int point) -> float* {
        if (!block->IsElementLayoutValid(e, vpp, context.parts) || point < 0 || point >= block->InPlanePoints()[e])
            return nullptr;
        const int64_t at = int64_t(block->ValueOffsets()[e]) +
                           (int64_t(layer) * block->InPlanePoints()[e] + point) * width;
        return block->Values().GetPtr(int(at));
    };
    const int layers = first < block->GetElementCount() ? block->ThroughThicknessPoints()[first] : 0;
    if (layers <= 0 || !entry(first, 0, pointOf(first, firstLocal)))
        return PZ_UNDEFINED_FLOAT;
    std::vector<double> sum(size_t(layers) * size_t(width), 0.0);
    int counted = 0;
    for (int i = 0; i < pairCount; ++i)
    {
        const int e = pairs[2 * i];
        const int point = e >= 0 && e < context.elementCount ? pointOf(e, pairs[2 * i + 1]) : -1;
        if (point < 0 || !entry(e, 0, point) || block->ThroughThicknessPoints()[e] != layers)
            continue;
        bool defined = true;
        for (int l = 0; l < layers && defined; ++l)
        {
            const float* v = entry(e, l, point);
            for (int k = 0; k < width; ++k)
                defined = defined && !PZIsUndefined(v[k]);
        }
        if (!defined)
            continue;
        for (int l = 0; l < layers; ++l)
        {
            const float* v = entry(e, l, point);
            for (int k = 0; k < width; ++k)
                sum[size_t(l) * width + k] += v[k];
        }
        ++counted;
    }
    if (counted == 0)
        return PZ_UNDEFINED_FLOAT;
    const int firstPoint = pointOf(first, firstLocal);
    std::vector<float> kept(size_t(layers) * size_t(width));
    for (int l = 0; l < layers; ++l)
    {
        float* v = entry(first, l, firstPoint);
        for (int k = 0; k < width; ++k)
        {
            kept[size_t(l) * width + k] = v[k];
            v[k] = float(sum[size_t(l) * width + k] / counted);
        }
    }
    const int t = context.TypeOf(first);
    std::vector<float> out(size_t(GetElementTypeNodeCount(t)) + 1, PZ_UNDEFINED_FLOAT);
    std::vector<float> angles;
    const int angleCount = context.RotationAnglesOf(first, *read.settings, angles);
    const float* thickness =
        context.thickness ? context.thickness + context.elements->GetElementStarts()[first] : nullptr;
    const bool evaluated =
        EvaluateElementNodes(*block, first, t, context.parts, tensor.attribute, component, *read.settings,
                             context.Transform(), angleCount > 0 ? angles.data() : nullptr, angleCount, thickness,
                             context.beams, out.data());
    for (int l = 0; l < layers; ++l)
    {
        float* v = entry(first, l, firstPoint);
        std::copy(kept.begin() + ptrdiff_t(l) * width, kept.begin() + ptrdiff_t(l + 1) * width, v);
    }
    if (!evaluated)
        return PZ_UNDEFINED_FLOAT;
    return firstLocal < int(out.size()) ? out[size_t(firstLocal)] : PZ_UNDEFINED_FLOAT;
}

float YarroNodeValueReader::Value(int node, int resultKey, bool averageOverAll)
{
    int caseId = -1, position = 0, attribute = 0, component = 0;
    UnpackResultKey(resultKey, &caseId, &position, &attribute, &component);
    PZYarroModel* model = m_loader.GetDatabaseParts().models.GetModel(m_modelId);
    PZYarroResultCase* resultCase = model ? model->FindResultCase(caseId) : nullptr;
    PZDataFEMModel* femModel = GetDatabaseStateObject(kYarroStaticStateId, m_modelId);
    if (!resultCase || node < 0 || !femModel)
        return PZ_UNDEFINED_FLOAT;
    if (IsTensorAttribute(attribute))
    {
        return TensorValue(*Tensor(position, attribute, component, resultCase), node, component, averageOverAll);
    }
    if (IsNodalVectorAttribute(attribute))
    {
        NodalRead* nodal = nullptr;
        for (auto& r : m_nodal)
            if (r->resultCase == resultCase && r->attribute == attribute && r->component == component)
                nodal = r.get();
        if (!nodal)
        {
            auto r = std::make_unique<NodalRead>();
            r->resultCase = resultCase;
            r->attribute = attribute;
            r->component = component;
            const PZDataFEMPart* part = femModel->GetGeometry() && femModel->GetGeometry()->GetNumParts() > 0
                                            ? femModel->GetGeometry()->GetPart(0)
                                            : nullptr;
            const int nodeCount = part ? part->GetNumNodes() : 0;
            PZIntArray asked;
            bool scoped = !m_allNodes;
            if (scoped)
            {
                std::vector<int> sorted;
                for (int n : m_nodes)
                    if (n >= 0 && n < nodeCount)
                        sorted.push_back(n);
                std::sort(sorted.begin(), sorted.end());
                sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
                scoped = asked.Resize(int(sorted.size()), -1, true);
                if (scoped)
                    std::copy(sorted.begin(), sorted.end(), asked.GetData());
            }
            YarroResultRead read =
                MakeRead(resultCase, m_viewModelId, m_modelId, m_settings, position, attribute, component);
            read.scope = scoped ? &asked : nullptr;
            YarroResultOutput out;
            out.values = &r->values;
            r->ok = nodeCount > 0 && r->values.Resize(nodeCount, -1, true) && m_loader.ReadNodalVectorValues(read, out);
            m_nodal.push_back(std::move(r));
            nodal = m_nodal.back().get();
        }
        return nodal->ok && node < nodal->values.GetCount() ? nodal->values[node] : PZ_UNDEFINED_FLOAT;
    }
    if (attribute != kYarroGeneric)
        return PZ_UNDEFINED_FLOAT;
    // GENERIC at a node: the node's value at position 3; at position 2 the mean of the defined
    // values of the node's elements (class 1 the element's value, class 3 its entry for the node).
    PZYarroReader* reader = m_loader.GetDatabaseParts().Reader();
    if (!reader || resultCase->HasStoredValues() || (position != 2 && position != 3))
        return PZ_UNDEFINED_FLOAT;
    GenericRead* generic = nullptr;
    for (auto& r : m_generic)
        if (r->resultCase == resultCase && r->position == position && r->attribute == attribute &&
            r->component == component)
            generic = r.get();
    if (!generic)
    {
        auto r = std::make_unique<GenericRead>();
        r->resultCase = resultCase;
        r->position = position;
        r->attribute = attribute;
        r->component = component;
        r->ok = reader->ReadGeneralResults(position, attribute, component, &m_loader.GetDatabaseParts().modelList,
                                           resultCase, 1.0f, r->raw);
        if (r->ok && position == 2)
        {
            const YarroResultRead read =
                MakeRead(resultCase, m_viewModelId, m_modelId, m_settings, position, attribute, component);
            r->hasContext = PrepareElementContext(m_loader.GetDatabaseParts(), read, r->context);
            r->resultClass = reader->GetResultClass(position, attribute, component);
        }
        m_generic.push_back(std::move(r));
        generic = m_generic.back().get();
    }
    const PZFloatArray& raw = generic->raw;
    if (!generic->ok)
        return PZ_UNDEFINED_FLOAT;
    if (position == 3)
        return node < raw.GetCount() && !PZIsUndefined(raw[node]) ? raw[node] : PZ_UNDEFINED_FLOAT;
    if (!generic->hasContext)
        return PZ_UNDEFINED_FLOAT;
    const YarroElementContext& context = generic->context;
    int pairCount = 0;
    const int* pairs = context.model->GetNodeElements(node, &pairCount);
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; pairs && i < pairCount; ++i)
    {
        const int e = pairs[2 * i];
        if (e < 0 || e >= context.elementCount)
            continue;
        const int at = generic->resultClass == 1   ? e
                       : generic->resultClass == 3 ? context.elements->GetElementStarts()[e] + pairs[2 * i + 1]
                                                   : -1;
        if (at >= 0 && at < raw.GetCount() && !PZIsUndefined(raw[at]))
        {
            sum += raw[at];
            ++counted;
        }
    }
    return counted > 0 ? float(sum / counted) : PZ_UNDEFINED_FLOAT;
}

bool YarroNodeValueReader::CanAverage(int node, int stateId, PZYarroResultCase* resultCase, int attribute,
                                      int component)
{
    PZYarroModel* model = m_loader.GetDatabaseParts().models.GetModel(m_modelId);
    PZDataFEMModel* femModel = model ? GetDatabaseStateObject(stateId, m_modelId) : nullptr;
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (!resultCase || !elements || elements->GetNumElements() == 0 ||
        elements->GetElementStarts().GetCount() < elements->GetNumElements() || elements->GetNumUserProperties() < 2)
        return false;
    const float* thickness = CheckedShellThickness(femModel, elements->GetConnects().GetCount());
    if (attribute == kYarroRStress && !thickness)
        return false;

    int pairCount = 0;
    const int* pairs = model->GetNodeElements(node, &pairCount);
    if (!pairs || pairCount < 2)
        return true;
    // The elements at the nodes asked, read once for all of them.
    const bool shear = IsTransverseShearComponent(attribute, component);
    AverageRead* average = nullptr;
    for (auto& r : m_averages)
        if (r->stateId == stateId && r->resultCase == resultCase && r->attribute == attribute && r->shear == shear)
            average = r.get();
    if (!average)
    {
        auto r = std::make_unique<AverageRead>();
        r->stateId = stateId;
        r->resultCase = resultCase;
        r->attribute = attribute;
        r->shear = shear;
        const PZIntArray* scope = ElementScope();
        PZYarroModFile* mod = m_loader.GetDatabaseParts().ModFile();
        PZYarroReader* reader = m_loader.GetDatabaseParts().Reader();
        // The node values of strains and stresses read the same raw block (position 3 of a user
        // case's store, else the database's element-node values): one read serves both.
        const TensorRead* tensor = stateId == kYarroStaticStateId && IsTensorAttribute(attribute)
                                       ? Tensor(3, attribute, component, resultCase)
                                       : nullptr;
        r->shared = tensor ? tensor->block : nullptr;
        if (r->shared)
            r->ok = true;
        // A user case's store keeps the attribute the values derive from (G-STRESS for PM-STRESS).
        else if (resultCase->HasStoredValues() && mod)
        {
            const int stored = GetStoredReadAttribute(*resultCase, 3, attribute);
            r->ok = mod->ReadElementSlots(3, stored, resultCase, m_modelId, -1, 1.0f, r->block, scope) == 1;
            if (r->ok && HoldsEarlierLayerOrder(m_loader.GetDatabaseParts(), *resultCase, m_modelId, 3, stored))
                TurnLayeredShellSurfaces(r->block, stored, 0, elements->GetUserPropertyData(0),
                                         elements->GetNumElements());
        }
        else if (reader)
        {
            PZIntArray familyTypes;
            r->ok = familyTypes.SetValues(elements->GetUserPropertyData(0), elements->GetNumElements()) &&
                    reader->ReadElementResults(2, GetSourceAttribute(attribute), &m_loader.GetDatabaseParts().modelList,
                                               resultCase, familyTypes, 1.0f, r->block, shear, scope);
        }
        m_averages.push_back(std::move(r));
        average = m_averages.back().get();
    }
    if (!average->ok)
        return false;
    const PZYarroElementValues& block = average->shared ? *average->shared : average->block;

    const int* types = elements->GetUserPropertyData(0);
    const int* materials = elements->GetUserPropertyData(1);
    auto hasValues = [&](int e) { return e < block.GetElementCount() && block.ValueOffsets()[e] >= 0; };
    auto pointOf = [&](int e, int j) {
        return j < GetElementTypeNodeCount(types[e]) ? GetElementTypeNodeOrder(types[e])[j] : j;
    };
    for (int i = 0; i < pairCount; ++i)
    {
        const int d = pairs[2 * i];
        if (d >= elements->GetNumElements() || !hasValues(d))
            continue;
        for (int k = i + 1; k < pairCount; ++k)
        {
            const int g = pairs[2 * k];
            if (g >= elements->GetNumElements() || !hasValues(g) ||
                block.ThroughThicknessPoints()[d] != block.ThroughThicknessPoints()[g] || materials[d] != materials[g])
                return false;
            const int jd = pairs[2 * i + 1];
            const int jg = pairs[2 * k + 1];
            if (!IsThicknessCompatible(d, jd, g, jg, *elements, thickness, m_settings.thicknessDeviation) ||
                !HaveCompatibleAxes(d, pointOf(d, jd), g, pointOf(g, jg), block, m_settings.coordinateDeviation))
                return false;
        }
    }
    return true;
}
