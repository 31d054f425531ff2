// SCANINDEX texts of user scans and the MISC readers: which source case of a scan gave the value
// at each result point, element node, element or node, read from the scan's index block in the
// MOD store.
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "postprocessor/database/YarroElementReaders.h"
#include "postprocessor/database/YarroModelTree.h"

#include "postprocessor/results/YarroDerivedResults.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTypes.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"

#include <algorithm>
#include <vector>

PZString MakeScanSourceText(const PZYarroModel& model, const PZYarroResultCase& scan, int source, float phase)
{
    const PZYarroResultCase* rc = source >= 0 && source < scan.GetSourceCount()
                                      ? model.FindResultCase(scan.GetSourceCase(source))
                                      : nullptr;
    if (!rc)
        return PZString::FromFormat("ERROR: Can't find source case %d", source + 1);
    if (PZIsUndefined(phase))
        return PZString::FromFormat("Run %s, Result case %s, %s", ~rc->GetRunName(), ~rc->GetName(),
                                    ~rc->GetOccurrenceName());
    return PZString::FromFormat("Run %s, Result case %s, %s, phase %g", ~rc->GetRunName(), ~rc->GetName(),
                                ~rc->GetOccurrenceName(), double(phase * 180.0f / kYarroPi));
}

namespace
{

// The scan's index block of one position, with its texts built once per source.
struct ScanIndex
{
    PZIntArray integers;
    PZFloatArray phases;
    int attribute = -1;  // the scanned attribute

    // Reads the block; false when the store has none or refuses it.
    bool Read(const YarroDatabaseParts& database, const YarroResultRead& read, int position)
    {
        PZYarroModFile* mod = database.ModFile();
        return read.resultCase && read.resultCase->HasStoredValues() && mod &&
               mod->ReadScanIndex(position, &attribute, read.modelId, read.resultCase, integers, phases) == 1;
    }
    // A scan stored in the earlier layer order (HoldsEarlierLayerOrder) names the sources of
    // each layered shell's locations surface by surface from the top down: they are turned to
    // the order of the scan's values as they are read (the surfaces counted from its element
    // block). Only the layout of a location count per element is turned.
    void TurnEarlierLayers(const YarroDatabaseParts& database, const YarroResultRead& read, int position,
                           const PZDataFEMElements& elements)
    {
        PZYarroModFile* mod = database.ModFile();
        PZYarroElementValues block;
        if (!mod || !HoldsEarlierLayerOrder(database, *read.resultCase, read.modelId, position, 60) ||
            mod->ReadElementSlots(position, attribute, read.resultCase, read.modelId, -1, 1.0f, block, nullptr) != 1)
            return;
        const int elementCount = elements.GetNumElements();
        const int* types = elements.GetNumUserProperties() > 0 ? elements.GetUserPropertyData(0) : nullptr;
        const int available = integers.GetCount();
        const bool parallel = phases.GetCount() == available;
        for (int e = 0, at = 0, entry = 0; e < elementCount && at < available; ++e)
        {
            const int n = integers[at];
            if (n < 0 || n > available - at - 1)
                return;
            const int surfaces = e < block.GetElementCount() ? block.ThroughThicknessPoints()[e] : 0;
            const int inPlane = e < block.GetElementCount() ? block.InPlanePoints()[e] : 0;
            if (types && IsReadThroughLayeredSplit(types[e], attribute) && surfaces > 1 && inPlane > 0 &&
                n == surfaces * inPlane)
            {
                TurnLocations(integers.GetData() + at + 1, surfaces, inPlane);
                if (parallel)
                    TurnLocations(phases.GetData() + at + 1, surfaces, inPlane);
                else if (phases.GetCount() >= entry + n)
                    TurnLocations(phases.GetData() + entry, surfaces, inPlane);
            }
            at += 1 + n;
            entry += n;
        }
    }
    template <class T> static void TurnLocations(T* items, int surfaces, int inPlane)
    {
        for (int low = 0, high = surfaces - 1; low < high; ++low, --high)
            std::swap_ranges(items + low * inPlane, items + (low + 1) * inPlane, items + high * inPlane);
    }
    // Phase of entry i: undefined without a phase list.
    float PhaseAt(int i) const { return phases.GetCount() == 0 ? PZ_UNDEFINED_FLOAT : phases[i]; }
    // Phases are optional, but a list that is there covers every entry.
    bool PhasesCover(int entries) const { return phases.GetCount() == 0 || phases.GetCount() >= entries; }
};

// The text of a source with the entry's phase; texts without phase are built once per source.
class SourceTexts
{
public:
    SourceTexts(const PZYarroModel& model, const PZYarroResultCase& scan)
        : m_model(model), m_scan(scan), m_plain(size_t(scan.GetSourceCount() > 0 ? scan.GetSourceCount() : 0)),
          m_built(m_plain.size(), false)
    {
    }
    PZString Text(int source, float phase)
    {
        if (!PZIsUndefined(phase) || source < 0 || size_t(source) >= m_plain.size())
            return MakeScanSourceText(m_model, m_scan, source, phase);
        if (!m_built[size_t(source)])
        {
            m_plain[size_t(source)] = MakeScanSourceText(m_model, m_scan, source, PZ_UNDEFINED_FLOAT);
            m_built[size_t(source)] = true;
        }
        return m_plain[size_t(source)];
    }

private:
    const PZYarroModel& m_model;
    const PZYarroResultCase& m_scan;
    std::vector<PZString> m_plain;
    std::vector<bool> m_built;
};

const PZDataFEMPart* StatePart(const YarroResultRead& read)
{
    PZDataFEMModel* femModel = GetDatabaseStateObject(read.stateId, read.modelId);
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    return geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
}

bool SizeTexts(PZStringArray& texts, int count)
{
    if (!texts.Resize(count, -1, true))
        return false;
    texts.Fill(PZString());
    return true;
}

}  // namespace

bool YarroScanIndexTexts::ReadResultPointScanIndexTexts(const ResultRead& read, const ResultOutput& out)
{
    PZYarroModel* model = m_database.models.GetModel(read.modelId);
    const PZDataFEMPart* part = StatePart(read);
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    ScanIndex scan;
    bool holdsMisc = false;
    for (int c = 60; read.resultCase && c <= 66; ++c)
        holdsMisc = holdsMisc || read.resultCase->HasComponent(read.position, kYarroMisc, c);
    if (!model || !elements || !out.texts || !holdsMisc || !scan.Read(m_database, read, read.position))
        return false;
    scan.TurnEarlierLayers(m_database, read, read.position, *elements);
    const int elementCount = elements->GetNumElements();
    // Per element: a count n (at most 100), then n source indices; a phase per index.
    const int available = scan.integers.GetCount();
    int entries = 0;
    for (int e = 0, at = 0; e < elementCount; ++e)
    {
        if (at >= available)
            return false;
        const int n = scan.integers[at];
        if (n < 0 || n > kYarroMaxScanSources || n > available - at - 1)
            return false;
        at += 1 + n;
        entries += n;
    }
    if (!scan.PhasesCover(entries) || int64_t(elementCount) * kYarroMaxScanSources > INT32_MAX ||
        !SizeTexts(*out.texts, elementCount * kYarroMaxScanSources))
        return false;
    SourceTexts texts(*model, *read.resultCase);
    // The scans write their phases beside the indices (a count's place holds the count); a
    // shorter list holds one phase per entry.
    const bool parallel = scan.phases.GetCount() == scan.integers.GetCount();
    int cursor = 0;
    for (int e = 0, at = 0, entry = 0; e < elementCount; ++e)
    {
        const int n = scan.integers[at++];
        const bool inScope = IsInScope(read.scope, e, &cursor);
        for (int j = 0; j < n; ++j, ++at, ++entry)
            if (inScope)
                (*out.texts)[e * kYarroMaxScanSources + j] =
                    texts.Text(scan.integers[at], scan.PhaseAt(parallel ? at : entry));
    }
    return true;
}

// The locations of a scanned element that its shown values come from. A scan keeps a source per
// location, every in-plane point at every through-thickness point; a shell's value is that of
// the surface and ply the shell setting selects (as the evaluation of the scanned values takes
// them), so its source is the one of that through-thickness point, not of the bottom one.
class ShownScanLayer
{
public:
    struct Locations
    {
        int first = 0;    // of the shown through-thickness point; -1: the setting selects none
        int inPlane = 0;  // locations per through-thickness point; 0: all of the element's
    };

    // The layouts of the scan's kept elements, read slice by slice so that only a few numbers
    // per element are held; without them every element shows its first locations, as a scan of
    // single-layer elements has only those.
    void Read(const YarroDatabaseParts& database, const YarroResultRead& read, int position, int attribute,
              int elementCount)
    {
        PZYarroModFile* mod = database.ModFile();
        m_attribute = attribute;
        m_settings = read.settings;
        if (!mod || !read.resultCase || attribute < 0 || !m_settings || elementCount <= 0)
            return;
        const int stored = GetStoredReadAttribute(*read.resultCase, position == 4 ? 2 : position, attribute);
        constexpr int kSliceElements = 1 << 16;
        std::vector<Layout> layouts(static_cast<size_t>(elementCount));
        for (int first = 0; first < elementCount; first += kSliceElements)
        {
            const int count = std::min(kSliceElements, elementCount - first);
            PZYarroElementValues slice;
            if (mod->ReadElementSlotRange(position, stored, read.resultCase, read.modelId, first, count, 1.0f, slice) !=
                1)
                return;
            for (int i = 0; i < slice.GetElementCount() && i < count; ++i)
                layouts[size_t(first + i)] = LayoutOf(slice, i);
        }
        m_layouts = std::move(layouts);
    }

    Locations Of(int element, int familyType, int locations) const
    {
        Locations shown;
        if (element < 0 || size_t(element) >= m_layouts.size() || !m_settings)
            return shown;
        const Layout& layout = m_layouts[size_t(element)];
        if (layout.inPlane <= 0 || layout.through <= 1 || int64_t(layout.inPlane) * layout.through != locations)
            return shown;
        shown.inPlane = layout.inPlane;
        // The attribute the shown component is evaluated as: shell resultants of unlayered
        // shells from their stresses, beam stresses from the section forces.
        const bool shell = IsShellElementType(familyType);
        int evaluated = m_attribute;
        if (m_attribute == kYarroRStress && !IsLayeredShellElementType(familyType))
            evaluated = IsMembraneElementType(familyType) ? kYarroGStress : kYarroDStress;
        else if (m_attribute == kYarroBStress)
            evaluated = kYarroGForce;
        // Stress parts take both points of the ply; the scan gave all layers of an in-plane point
        // the same source, so either names it.
        const bool twoPoint = evaluated == kYarroDStress || evaluated == kYarroPMStress;
        if (!twoPoint && !shell)
            return shown;
        if (layout.lower < 0)
        {
            shown.first = -1;
            return shown;
        }
        const int layer = twoPoint || m_settings->shellSurface == 1 ? layout.lower : layout.upper;
        shown.first = layer * layout.inPlane;
        return shown;
    }

private:
    // One kept element: its points, and the first and last through-thickness point of the ply
    // the layer setting selects (-1 when the element has no such ply).
    struct Layout
    {
        int inPlane = 0;
        int through = 0;
        int lower = -1;
        int upper = -1;
    };

    // Entry i of a slice; a layout the block does not fully give stays empty.
    Layout LayoutOf(const PZYarroElementValues& slice, int i) const
    {
        Layout layout;
        if (i >= slice.ValueOffsets().GetCount() || slice.ValueOffsets()[i] < 0 ||
            i >= slice.InPlanePoints().GetCount() || i >= slice.ThroughThicknessPoints().GetCount() ||
            i >= slice.Plies().GetCount() || i >= slice.PlyOffsets().GetCount())
            return layout;
        layout.inPlane = slice.InPlanePoints()[i];
        layout.through = slice.ThroughThicknessPoints()[i];
        const int plies = slice.Plies()[i];
        const int plyOffset = slice.PlyOffsets()[i];
        const bool pliesListed =
            plies > 0 && plyOffset >= 0 && int64_t(plyOffset) + plies <= slice.PointsPerPly().GetCount();
        if (!pliesListed || !GetPlyPointRange(m_settings->shellLayer, slice.PointsPerPly().GetData() + plyOffset, plies,
                                              layout.through, &layout.lower, &layout.upper))
            layout.lower = layout.upper = -1;
        return layout;
    }

    std::vector<Layout> m_layouts;
    const PZYarroEvaluationSettings* m_settings = nullptr;
    int m_attribute = -1;
};

// The same from the layout the scans write: per element a location count n, then n source
// indices (phases beside them). An element node takes its block point's location, an element
// average the first location, both at the through-thickness point shown; items without a
// location are undefined.
static bool ReadElementScanItems(const PZYarroModel& model, const PZYarroResultCase& resultCase,
                                 const PZDataFEMElements& elements, const ScanIndex& scan, const ShownScanLayer& layers,
                                 const YarroResultRead& read, const YarroResultOutput& out, bool perElement)
{
    const int elementCount = elements.GetNumElements();
    const int items = perElement ? elementCount : elements.GetConnects().GetCount();
    const int available = scan.integers.GetCount();
    const bool parallel = scan.phases.GetCount() == available;
    if (scan.phases.GetCount() != 0 && !parallel)
        return false;
    // The counts must walk the list exactly, element by element, before anything is written.
    int end = 0;
    for (int e = 0; e < elementCount; ++e)
    {
        const int n = end < available ? scan.integers[end] : -1;
        if (n < 0 || n > kYarroMaxScanSources || n > available - end - 1)
            return false;
        end += 1 + n;
    }
    if (end != available)
        return false;
    const PZIntArray& starts = elements.GetElementStarts();
    const int* types = elements.GetNumUserProperties() > 0 ? elements.GetUserPropertyData(0) : nullptr;
    SourceTexts texts(model, resultCase);
    const bool scanIndex = read.component == 60;
    int cursor = 0;
    for (int e = 0, at = 0; e < elementCount; ++e)
    {
        const int n = scan.integers[at];
        const bool inScope = IsInScope(read.scope, e, &cursor);
        const int first = perElement ? e : starts[e];
        const int last = perElement ? e + 1 : (e + 1 < elementCount ? starts[e + 1] : items);
        const int type = types && types[e] > 0 && types[e] <= 183 ? types[e] : 0;
        const int* order = type > 0 ? GetElementTypeNodeOrder(type) : nullptr;
        const ShownScanLayer::Locations shown = inScope ? layers.Of(e, type, n) : ShownScanLayer::Locations();
        for (int i = first; i >= 0 && i < last && i < items; ++i)
        {
            const int k = i - first;
            const int point = perElement ? 0 : (order ? order[k] : k);
            const bool inLayer = shown.first >= 0 && point >= 0 && (shown.inPlane == 0 || point < shown.inPlane);
            const int location = inLayer ? shown.first + point : -1;
            const bool has = inScope && location >= 0 && location < n;
            const int source = has ? scan.integers[at + 1 + location] : -1;
            const float phase = has && parallel ? scan.phases[at + 1 + location] : PZ_UNDEFINED_FLOAT;
            (*out.values)[i] = scanIndex && source >= 0 ? float(source + 1) : PZ_UNDEFINED_FLOAT;
            if (has && out.texts)
                (*out.texts)[i] = texts.Text(source, phase);
        }
        at += 1 + n;
    }
    return true;
}

// Element-node (position 2, 3) or element (4) MISC values of a stored scan: the value is the
// source's number in the scan (1 based) for SCANINDEX, undefined for the other MISC components;
// each in-scope item gets its source text.
static bool ReadMiscItems(const YarroDatabaseParts& database, const YarroResultRead& read, const YarroResultOutput& out,
                          bool perElement)
{
    PZYarroModel* model = database.models.GetModel(read.modelId);
    const PZDataFEMPart* part = StatePart(read);
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    ScanIndex scan;
    if (!model || !elements || !out.values || !read.resultCase || !scan.Read(database, read, read.position))
        return false;
    scan.TurnEarlierLayers(database, read, read.position, *elements);
    const int elementCount = elements->GetNumElements();
    const int items = perElement ? elementCount : elements->GetConnects().GetCount();
    if (out.values->GetCount() < items || (out.texts && !SizeTexts(*out.texts, items)))
        return false;
    if (scan.integers.GetCount() != items)
    {
        ShownScanLayer layers;
        layers.Read(database, read, read.position, scan.attribute, elementCount);
        return ReadElementScanItems(*model, *read.resultCase, *elements, scan, layers, read, out, perElement);
    }
    if (!scan.PhasesCover(items))
        return false;
    SourceTexts texts(*model, *read.resultCase);
    const bool scanIndex = read.component == 60;
    const PZIntArray& starts = elements->GetElementStarts();
    int cursor = 0;
    for (int e = 0; e < elementCount; ++e)
    {
        const bool inScope = IsInScope(read.scope, e, &cursor);
        const int first = perElement ? e : starts[e];
        const int last = perElement ? e + 1 : (e + 1 < elementCount ? starts[e + 1] : items);
        for (int i = first; i >= 0 && i < last && i < items; ++i)
        {
            const int source = scan.integers[i];
            (*out.values)[i] = inScope && scanIndex && source >= 0 ? float(source + 1) : PZ_UNDEFINED_FLOAT;
            if (inScope && out.texts)
                (*out.texts)[i] = texts.Text(source, scan.PhaseAt(i));
        }
    }
    return true;
}

bool YarroScanIndexTexts::ReadElementMiscValues(const ResultRead& read, const ResultOutput& out)
{
    return ReadMiscItems(m_database, read, out, false);
}

bool YarroScanIndexTexts::ReadElementAverageMiscValues(const ResultRead& read, const ResultOutput& out)
{
    return ReadMiscItems(m_database, read, out, true);
}

bool YarroScanIndexTexts::ReadNodalScanIndexTexts(const ResultRead& read, const ResultOutput& out)
{
    PZYarroModel* model = m_database.models.GetModel(read.modelId);
    const PZDataFEMPart* part = StatePart(read);
    ScanIndex scan;
    if (!model || !part || !out.texts || !read.resultCase || !scan.Read(m_database, read, 3))
        return false;
    const int nodeCount = part->GetNumNodes();
    if (scan.integers.GetCount() != nodeCount || !scan.PhasesCover(nodeCount) || !SizeTexts(*out.texts, nodeCount))
        return false;
    SourceTexts texts(*model, *read.resultCase);
    int cursor = 0;
    for (int n = 0; n < nodeCount; ++n)
        if (IsInScope(read.scope, n, &cursor))
            (*out.texts)[n] = texts.Text(scan.integers[n], scan.PhaseAt(n));
    return true;
}
