#include "postprocessor/access/PZYarroHiftoolAccessElementResults.h"

#include "postprocessor/access/ElementReadBuffers.h"
#include "postprocessor/access/ElementResultPoints.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "postprocessor/access/PZYarroHiftoolAccessResults.h"
#include "postprocessor/access/YarroHiftoolNotANumbers.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "platform/hif/HifLayers.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{

constexpr float kUndefined = 3.4028235e38f;
constexpr int kMaxSurfaces = 80;

bool IsElementAttribute(int attribute) { return attribute == 0 || attribute == 1 || attribute == 4 || attribute == 6; }
int ComponentsPerPoint(int attribute) { return attribute == 6 ? 8 : 6; }

// One element through the pipeline: what it hands over, whichever target takes it.
struct ElementOutput
{
    std::vector<float> values;        // nc x b per value point (or per surface for averages)
    std::vector<int> kinds;           // one per layer
    std::vector<PZVector> points;     // natural coordinates, positions 0, 1 and 4
    std::vector<PZVector> rotations;  // Rodrigues parameters
    int layers = 1, surfaces = 1, pointsPerSurface = 0, halfTurnAxis = 0;
    bool withPoints = false;

    void Clear()
    {
        values.clear();
        kinds.clear();
        points.clear();
        rotations.clear();
    }
};

// Calls place(from, to) for each description code that names one of the nc components and each
// of the b parts: from is the value's place among a point's k x b read values, to its place in
// the point's nc x b block.
template <class Place> void ForEachCodedSlot(const std::vector<int>& codes, int nc, int b, Place place)
{
    for (int j = 0; j < int(codes.size()); ++j)
    {
        const int u = codes[j] - 1;
        if (u < 0 || u >= nc)
            continue;
        for (int part = 0; part < b; ++part)
            place(j * b + part, u * b + part);
    }
}

// One block per surface: the mean over the element's own nodes of each component (values in
// surface, node, code, part order), scaled; components whose code is outside nc stay 0.
void AverageOverNodes(const float* values, const std::vector<int>& codes, int nc, int b, int surfaces, int drawnNodes,
                      int ownNodes, float scale, std::vector<float>& out)
{
    const size_t read = codes.size() * size_t(b);
    const int block = nc * b;
    out.assign(size_t(surfaces) * block, 0.0f);
    for (int s = 0; s < surfaces; ++s)
        ForEachCodedSlot(codes, nc, b, [&](int from, int to) {
            double sum = 0;
            for (int n = 0; n < ownNodes; ++n)
                sum += scale * values[(size_t(s) * drawnNodes + n) * read + size_t(from)];
            out[size_t(s) * block + size_t(to)] = float(sum / ownNodes);
        });
}

// Turns surface-major data (surfaces blocks of perSurface values) end for end: the layered split
// lists its surfaces from the top down, and every element block lists its through-thickness
// points from the bottom up, as the stored points are, so that one surface and ply rule reads
// every position alike.
void ReverseSurfaces(float* data, int surfaces, size_t perSurface)
{
    for (int low = 0, high = surfaces - 1; low < high; ++low, --high)
        std::swap_ranges(data + size_t(low) * perSurface, data + size_t(low + 1) * perSurface,
                         data + size_t(high) * perSurface);
}

// The values of each point (in point, code, part order) placed by component code, scaled with
// undefined values kept; components whose code is outside nc stay 0.
void SortByComponent(const float* values, const std::vector<int>& codes, int nc, int b, int valuePoints, float scale,
                     std::vector<float>& out)
{
    const size_t read = codes.size() * size_t(b);
    const int block = nc * b;
    out.assign(size_t(valuePoints) * block, 0.0f);
    for (int p = 0; p < valuePoints; ++p)
        ForEachCodedSlot(codes, nc, b, [&](int from, int to) {
            const float v = values[size_t(p) * read + size_t(from)];
            out[size_t(p) * block + size_t(to)] = v >= kUndefined ? v : scale * v;
        });
}

// The element pipeline with what it looks up once per call: description codes by reference
// and extrapolation matrices by (coordinate reference, type, grid, points).
class ElementPipeline
{
public:
    ElementPipeline(PZYarroHiftoolAccess& access, int position, int attribute, bool complex, float scale, bool flag)
        : m_access(access), m_position(position), m_attribute(attribute), m_parts(complex ? 2 : 1), m_scale(scale),
          m_flag(flag)
    {}

    bool Run(const HiftoolRecord& record, int elementIndex, int type, ElementOutput& out);

private:
    const std::vector<int>* Codes(int reference);
    const PZYarroCoordinateRecord* Matrix(int coordinateRef, int type, int dimension, int nodes, int noi, int noj,
                                          int nok, int points);

    PZYarroHiftoolAccess& m_access;
    int m_position, m_attribute, m_parts;
    float m_scale;
    bool m_flag;
    int m_status = 0;
    std::unordered_map<int, std::vector<int>> m_codes;
    std::map<std::tuple<int, int, int, int, int, int>, std::unique_ptr<PZYarroCoordinateRecord>> m_matrices;
    PZYarroPointRecord m_points;  // the description of the element being read
    std::vector<float> m_work, m_nodal, m_coords;
};

const std::vector<int>* ElementPipeline::Codes(int reference)
{
    auto found = m_codes.find(reference);
    if (found != m_codes.end())
        return found->second.empty() ? nullptr : &found->second;
    PZIntArray codes;
    std::vector<int>& list = m_codes[reference];
    if (m_access.ReadComponentCodes(reference, m_attribute, codes))
        list.assign(codes.GetData(), codes.GetData() + codes.GetCount());
    return list.empty() ? nullptr : &list;
}

const PZYarroCoordinateRecord* ElementPipeline::Matrix(int coordinateRef, int type, int dimension, int nodes, int noi,
                                                       int noj, int nok, int points)
{
    // GETTEX's answer depends only on these (dimension and nodes follow from the type).
    const auto key = std::make_tuple(coordinateRef, type, noi, noj, nok, points);
    auto found = m_matrices.find(key);
    if (found != m_matrices.end())
        return found->second.get();
    std::unique_ptr<PZYarroCoordinateRecord> e(new (std::nothrow) PZYarroCoordinateRecord());
    if (e && !e->Read(coordinateRef, type, dimension, nodes, noi, noj, nok, points))
        e.reset();
    const PZYarroCoordinateRecord* result = e.get();
    m_matrices.emplace(key, std::move(e));
    return result;
}

bool ElementPipeline::Run(const HiftoolRecord& record, int elementIndex, int type, ElementOutput& out)
{
    out.Clear();
    const int b = m_parts;
    const int nc = ComponentsPerPoint(m_attribute);
    if (!record.Holds(5))
        return false;
    const std::vector<int>* codes = Codes(record.IntWord(5));
    if (!codes)
        return false;
    const int k = int(codes->size());
    const int valueWords = record.count - 5;
    if (valueWords < k * b || valueWords % (k * b) != 0)
        return false;
    const int m = valueWords / (k * b);
    if (m > kMaxResultPoints)
        return false;

    // The result-point description.
    const int element = elementIndex + 1;
    PZYarroPointRecord& rpd = m_points;
    if (!rpd.Read(element, type, record.IntWord(4), m) || rpd.GridSize() > kMaxResultPoints)
        return false;
    const int coordinateRef = rpd.Word(PZYarroPointRecord::kCoordinateRef);
    const int lrot = rpd.Word(PZYarroPointRecord::kHalfTurnAxis);
    int layers = rpd.Word(PZYarroPointRecord::kLayers);
    const int noi = rpd.Word(PZYarroPointRecord::kNoi), noj = rpd.Word(PZYarroPointRecord::kNoj),
              nok = rpd.Word(PZYarroPointRecord::kNok);
    const int transformations = rpd.rotationCount;
    const int* ipnt = rpd.pointNumbers;
    const float* rod = &rpd.rotations[0][0];
    if (layers < 1)
        layers = 1;
    if (layers > kHifMaxLayers)
        return false;

    const int dimension = GetElementTypeDimension(type);
    const int drawnNodes = GetElementTypeNodeCount(type);
    const int ownNodes = HiftoolExtrapolationNodeCount(type);
    const PZYarroCoordinateRecord* x = Matrix(coordinateRef, type, dimension, ownNodes, noi, noj, nok, m);
    if (!x)
        return false;
    int surfaces = x->surfaces;
    int perSurface = m / surfaces;
    int valuePoints = m;

    // Natural coordinates of the points, in grid order, one per point the grid holds.
    m_coords.clear();
    for (int index = 0; index < noi * noj * nok; ++index)
        if (ipnt[index] > 0)
        {
            const int i = index % noi, j = (index / noi) % noj, l = index / (noi * noj);
            m_coords.insert(m_coords.end(), {x->grid[i][0], x->grid[j][1], x->grid[l][2]});
        }
    if (int(m_coords.size()) < 3 * m)
        m_coords.resize(size_t(3 * m), 0.0f);
    for (int l = 0; l < layers; ++l)
        out.kinds.push_back(l < x->pairCount ? x->pairInts[l] : 0);

    const float* values = record.words + 5;
    bool extrapolated = false;
    if (m_position != 0)
    {
        if (IsLayerPointShellType(type) && !m_flag)
        {
            const int inPlane = m / nok;
            const int nv = k * b;
            m_work.assign(size_t(nv) * kMaxSurfaces * size_t(inPlane), 0.0f);
            std::vector<float> coordinates(size_t(3) * kMaxSurfaces * size_t(inPlane), 0.0f);
            std::copy(m_coords.begin(), m_coords.begin() + 3 * m, coordinates.begin());
            int newSurfaces = 0, newLayers = layers;
            if (!PZYarroHiftoolAccess::DecomposeStrains(
                    record.words, nok, noj, noi, k, b - 1, type, codes->data(), coordinateRef, element, inPlane,
                    coordinates.data(), m_work.data(), newSurfaces, newLayers, kMaxSurfaces, m_status) ||
                newSurfaces < 1 || newSurfaces > kMaxSurfaces)
                return false;
            layers = newLayers < 1 ? 1 : newLayers;
            surfaces = newSurfaces;
            perSurface = inPlane;
            valuePoints = perSurface * surfaces;
            ReverseSurfaces(m_work.data(), surfaces, size_t(inPlane) * size_t(nv));
            ReverseSurfaces(coordinates.data(), surfaces, size_t(inPlane) * 3);
            m_coords.assign(coordinates.begin(), coordinates.begin() + 3 * valuePoints);
            values = m_work.data();
            out.kinds.resize(size_t(layers), 0);
            if (2 * layers == surfaces || (surfaces == 3 && layers <= 1))
                for (int& kind : out.kinds)
                    kind = 2 * layers == surfaces ? 2 : 3;
        }
        if (m_position == 2 || m_position == 3 || m_position == 4)
        {
            const int nv = k * b;
            m_nodal.assign(size_t(nv) * size_t(ownNodes) * size_t(surfaces), 0.0f);
            if (!PZYarroHiftoolAccess::Extrapolate(type, dimension, ownNodes, x->cornerCount, x->matrix, noi, noj, nok,
                                                   ipnt, surfaces, perSurface, nv, values, m_nodal.data(), m_status))
                return false;
            // The drawn type's surplus places stay undefined.
            if (drawnNodes > ownNodes)
            {
                std::vector<float> wide(size_t(nv) * size_t(drawnNodes) * size_t(surfaces), kUndefined);
                for (int s = 0; s < surfaces; ++s)
                    std::copy(m_nodal.begin() + size_t(s) * ownNodes * nv,
                              m_nodal.begin() + size_t(s + 1) * ownNodes * nv,
                              wide.begin() + size_t(s) * drawnNodes * nv);
                m_nodal.swap(wide);
            }
            values = m_nodal.data();
            perSurface = drawnNodes;
            valuePoints = drawnNodes * surfaces;
            extrapolated = true;
        }
    }
    if (layers <= 1 && !out.kinds.empty())
        out.kinds[0] = surfaces;

    // Point rotations: one per transformation, or one per node once extrapolated.
    if (extrapolated && transformations > 1)
    {
        std::vector<float> nodal(size_t(3) * size_t(ownNodes), 0.0f);
        const int pointsFirstSurface = m / x->surfaces;
        if (!PZYarroHiftoolAccess::Extrapolate(type, dimension, ownNodes, x->cornerCount, x->matrix, noi, noj, nok,
                                               ipnt, 1, pointsFirstSurface, 3, rod, nodal.data(), m_status))
            return false;
        for (int n = 0; n < drawnNodes; ++n)
            out.rotations.emplace_back(n < ownNodes ? PZVector(nodal[3 * n], nodal[3 * n + 1], nodal[3 * n + 2])
                                                    : PZVector(kUndefined, kUndefined, kUndefined));
    }
    else
        for (int r = 0; r < transformations; ++r)
            out.rotations.emplace_back(rod[3 * r], rod[3 * r + 1], rod[3 * r + 2]);
    out.halfTurnAxis = lrot;

    out.layers = layers;
    out.surfaces = surfaces;
    out.withPoints = m_position == 0 || m_position == 1 || m_position == 4;
    if (out.withPoints && !extrapolated)
        for (int p = 0; p < valuePoints && 3 * p + 2 < int(m_coords.size()); ++p)
            out.points.emplace_back(m_coords[3 * p], m_coords[3 * p + 1], m_coords[3 * p + 2]);

    if (m_position == 4)
    {
        AverageOverNodes(values, *codes, nc, b, surfaces, drawnNodes, ownNodes, m_scale, out.values);
        out.pointsPerSurface = 1;
        return true;
    }
    SortByComponent(values, *codes, nc, b, valuePoints, m_scale, out.values);
    out.pointsPerSurface = perSurface;
    return true;
}

// Value words (from 6) that are not numbers are counted; what they spoil on the way through the
// split and the extrapolation (the values they enter) becomes undefined.
void TakeNotANumbers(const HiftoolRecord& record, const char* name, const PZYarroResultCase& rc, int element,
                     ElementOutput& out, HiftoolNotANumbers& found)
{
    const int before = found.GetCount();
    found.CountWords(record, 6, record.count, name, HiftoolCaseRecordKeys(rc, element));
    if (found.GetCount() > before)
        HiftoolUndefineNotANumbers(out.values.data(), out.values.size());
}

// Appends one element's output to the block at its index.
bool Store(const ElementOutput& out, int e, PZYarroElementValues& data)
{
    data.ValueOffsets()[e] = data.Values().GetCount();
    data.PlyOffsets()[e] = data.PointsPerPly().GetCount();
    data.Plies()[e] = out.layers;
    data.ThroughThicknessPoints()[e] = out.surfaces;
    data.InPlanePoints()[e] = out.pointsPerSurface;
    data.CoordinateSystemOffsets()[e] = data.CoordinateSystems().GetCount();
    data.SetCoordinateSystemKey(e, int(out.rotations.size()), out.halfTurnAxis);
    if (out.withPoints && e < data.CoordinateOffsets().GetCount())
        data.CoordinateOffsets()[e] = data.PointCoordinates().GetCount();
    const size_t points = out.withPoints ? out.points.size() : 0;
    if (out.values.size() > INT_MAX || out.kinds.size() > INT_MAX || points > INT_MAX ||
        out.rotations.size() > INT_MAX ||
        !data.MakeRoom(int(out.values.size()), int(out.kinds.size()), int(points), int(out.rotations.size())))
        return false;
    for (int kind : out.kinds)
        if (!data.PointsPerPly().AddGrow(kind))
            return false;
    for (const PZVector& r : out.rotations)
        if (!data.CoordinateSystems().AddGrow(r))
            return false;
    if (out.withPoints)
        for (const PZVector& p : out.points)
            if (!data.PointCoordinates().AddGrow(p))
                return false;
    PZFloatArray& values = data.Values();
    if (out.values.empty())
        return true;
    const int first = values.GetCount();
    values.SetCount(first + int(out.values.size()));
    std::memcpy(values.GetData() + first, out.values.data(), out.values.size() * sizeof(float));
    return true;
}

}  // namespace

int HiftoolExtrapolationNodeCount(int familyType)
{
    switch (familyType)
    {
        case 36: return 18;
        case 37: return 15;
        case 38: return 12;
        default: return GetElementTypeNodeCount(familyType);
    }
}

bool PZYarroHiftoolAccess::ReadElementResults(int position, int attribute, PZYarroModelList* manager,
                                              PZYarroResultCase* resultCase, const PZIntArray& familyTypes, float scale,
                                              PZYarroElementValues& results, bool flag, const PZIntArray* elementFilter)
{
    const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, scale);
    if (!rc || !IsElementAttribute(attribute))
        return false;
    int modelID = rc->GetModelId();
    if (!SelectModel(modelID))
        return false;
    const int n = CountRecords("GELMNT1", &modelID, 1, m_status);
    if (!results.Allocate(n, position == 0 || position == 1 || position == 4))
        return false;
    return ReadElementSpan(position, attribute, *rc, familyTypes, 0, std::min(n, familyTypes.GetCount()), scale,
                           results, flag, elementFilter);
}

bool PZYarroHiftoolAccess::ReadElementRange(int position, int attribute, PZYarroModelList* manager,
                                            PZYarroResultCase* resultCase, const PZIntArray& familyTypes, int first,
                                            int count, float scale, PZYarroElementValues& results, bool flag)
{
    const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, scale);
    if (!rc || !IsElementAttribute(attribute) || first < 0 || count < 0)
        return false;
    int modelID = rc->GetModelId();
    if (!SelectModel(modelID))
        return false;
    const int n = CountRecords("GELMNT1", &modelID, 1, m_status);
    if (!results.Allocate(count, position == 0 || position == 1 || position == 4))
        return false;
    // Elements past the model's end stay without values, as they do in a whole-model read.
    const int end = int(std::min<long long>((long long)first + count, std::min(n, familyTypes.GetCount())));
    return ReadElementSpan(position, attribute, *rc, familyTypes, first, std::max(end, first), scale, results, flag,
                           nullptr);
}

bool PZYarroHiftoolAccess::ReadElementSpan(int position, int attribute, const PZYarroResultCase& rc,
                                           const PZIntArray& familyTypes, int first, int end, float scale,
                                           PZYarroElementValues& results, bool flag, const PZIntArray* elementFilter)
{
    ElementPipeline pipeline(*this, position, attribute, rc.IsComplex(), scale, flag);
    std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
    if (!record)
        return false;
    ElementOutput out;
    const char* name = HiftoolResultRecordName(attribute);
    // A filter (ascending elements) is walked itself, so a read of a few elements costs their
    // records only; an element out of order or repeated is passed over.
    const int steps = elementFilter ? elementFilter->GetCount() : end - first;
    int previous = first - 1;
    HiftoolNotANumbers notANumbers;
    for (int i = 0; i < steps; ++i)
    {
        const int e = elementFilter ? (*elementFilter)[i] : first + i;
        if (e <= previous || e >= end)
            continue;
        previous = e;
        const int type = familyTypes[e];
        if (!IsResultApplicable(type, -1, attribute, -1))
            continue;
        // A missing record or one the pipeline cannot take leaves the element without values.
        if (!HiftoolReadCaseRecord(name, rc, e + 1, *record, m_status) || !pipeline.Run(*record, e, type, out))
            continue;
        TakeNotANumbers(*record, name, rc, e + 1, out, notANumbers);
        if (!Store(out, e - first, results))
            return false;
    }
    ReportNotANumbers(notANumbers, rc.GetModelId(), HiftoolCaseRecordKind(name, rc));
    results.Values().Resize(-1);
    results.PointsPerPly().Resize(-1);
    results.PointCoordinates().Resize(-1);
    results.CoordinateSystems().Resize(-1);
    return true;
}

// The element's record through the pipeline, the not-a-number values it holds reported, then
// store(out) gives the answer. False before that when the case, the attribute, the index (below 0
// or from elementCount on) or the model cannot be had, or the record cannot be read or taken.
template <class StoreOutput>
bool PZYarroHiftoolAccess::ReadOneElement(int position, int attribute, PZYarroModelList* manager,
                                          PZYarroResultCase* resultCase, int elementIndex, int elementCount,
                                          int familyType, float scale, bool flag, StoreOutput store)
{
    const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, scale);
    if (!rc || !IsElementAttribute(attribute) || elementIndex < 0 || elementIndex >= elementCount ||
        !SelectModel(rc->GetModelId()))
        return false;
    std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
    ElementOutput out;
    ElementPipeline pipeline(*this, position, attribute, rc->IsComplex(), scale, flag);
    const char* name = HiftoolResultRecordName(attribute);
    if (!record || !HiftoolReadCaseRecord(name, *rc, elementIndex + 1, *record, m_status) ||
        !pipeline.Run(*record, elementIndex, familyType, out))
        return false;
    HiftoolNotANumbers notANumbers;
    TakeNotANumbers(*record, name, *rc, elementIndex + 1, out, notANumbers);
    ReportNotANumbers(notANumbers, rc->GetModelId(), HiftoolCaseRecordKind(name, *rc));
    return store(out);
}

bool PZYarroHiftoolAccess::ReadElementResult(int position, int attribute, PZYarroModelList* manager,
                                             PZYarroResultCase* resultCase, int elementIndex, int familyType,
                                             float scale, PZYarroElementValues& results, bool flag)
{
    return ReadOneElement(position, attribute, manager, resultCase, elementIndex, results.GetElementCount(), familyType,
                          scale, flag, [&](const ElementOutput& out) { return Store(out, elementIndex, results); });
}

bool PZYarroHiftoolAccess::ReadElementValues(int position, int attribute, PZYarroModelList* manager,
                                             PZYarroResultCase* resultCase, int elementIndex, int familyType,
                                             float scale, PZYarroCombinationValues& values, bool flag)
{
    return ReadOneElement(position, attribute, manager, resultCase, elementIndex, INT_MAX, familyType, scale, flag,
                          [&values](const ElementOutput& out) {
                              if (!values.Resize(int(out.values.size()), int(out.kinds.size()), int(out.points.size()),
                                                 int(out.rotations.size())))
                                  return false;
                              values.Fill(0.0f);
                              std::copy(out.values.begin(), out.values.end(), values.GetValues());
                              std::copy(out.kinds.begin(), out.kinds.end(), values.GetPointsPerPly());
                              std::copy(out.points.begin(), out.points.end(), values.GetPoints());
                              std::copy(out.rotations.begin(), out.rotations.end(), values.GetCoordinateSystems());
                              values.SetInPlanePoints(out.pointsPerSurface);
                              values.SetThroughThicknessPoints(out.surfaces);
                              values.SetCoordinateSystemKind(out.halfTurnAxis);
                              return true;
                          });
}
