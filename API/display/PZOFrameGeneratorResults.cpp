// The frame generator's result steps: part results, result settings, colour legends and item
// colours.
#include "API/display/PZOFrameGenerator.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetSetAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"

#include <cstring>
#include <new>
#include <set>

namespace
{
constexpr PZubyte kHiddenByVisibility = PZ_POLYGON_INVISIBLE;

// Where the part-result steps report an allocation failure.
const char* const kPartResultsLocation = "PZFrameGenerator::UpdatePartResults()";

PZPartKey DataKey(const PZDisplayPartKey& key) { return PZPartKey(key.stateID, key.femModelID, key.geometryID, key.partID); }

template <class T>
T* Make(PZFrameGenerator& generator, const char* location, bool& failed)
{
    T* object = new (std::nothrow) T;
    if (!object)
    {
        generator.SetAllocationError(PZMakeLocation("PZOFrameGenerator", location, 0));
        failed = true;
    }
    return object;
}
} // namespace

bool PZFrameGenerator::UpdatePartResults(PZPart& part, PZDataState& state, bool needUpdate, bool& displacementsChanged)
{
    if (!GetDatabase())
        return false;
    const PZPartKey key = DataKey(part.GetPartKey());
    if (!UpdatePartFringes(part, state, key, needUpdate) || !UpdatePartVectorResults(part, state, key, needUpdate) ||
        !UpdatePartDisplacements(part, state, key, needUpdate, displacementsChanged) ||
        !UpdatePartElementResults(part, state, key))
        return false;
    UpdatePartTransformation(part, state, key);
    UpdatePartVisibility(part, state, key);
    return true;
}

// The fringe and contour-line results of the part.
bool PZFrameGenerator::UpdatePartFringes(PZPart& part, PZDataState& state, const PZPartKey& key, bool needUpdate)
{
    const int partID = part.GetPartKey().partID;
    bool failed = false;
    PZDataPartScalarResult* fringe =
        m_fringeResultID.first >= 0 ? state.GetPartScalarResult(key, m_fringeResultID) : nullptr;
    if (!fringe)
        part.SetScalarResult(nullptr);
    else if (!part.GetScalarResult() || part.GetScalarResult()->GetResultID() != m_fringeResultID || needUpdate)
    {
        part.SetScalarResult(nullptr);
        auto* result = Make<PZPartScalarResult>(*this, kPartResultsLocation, failed);
        if (failed)
            return false;
        result->SetResultID(m_fringeResultID.first, m_fringeResultID.second);
        part.SetScalarResult(result);
        result->SetDataResult(fringe);
        Debug("Part %4d: PZPartScalarResult created.", partID);
    }

    // Contour lines.
    PZDataPartScalarResult* contour =
        m_contourResultID.first >= 0 ? state.GetPartScalarResult(key, m_contourResultID) : nullptr;
    if (!contour)
        part.SetContourLines(nullptr);
    else if (!part.GetContourLines() || part.GetContourLines()->GetResultID() != m_contourResultID || needUpdate)
    {
        part.SetContourLines(nullptr);
        auto* lines = Make<PZPartContourLines>(*this, kPartResultsLocation, failed);
        if (failed)
            return false;
        lines->SetResultID(m_contourResultID.first, m_contourResultID.second);
        lines->SetDataResult(contour);
        part.SetContourLines(lines);
        Debug("Part %4d: PZPartContourLines created.", partID);
    }
    return true;
}

bool PZFrameGenerator::UpdatePartVectorResults(PZPart& part, PZDataState& state, const PZPartKey& key,
                                               bool needUpdate)
{
    const int partID = part.GetPartKey().partID;
    bool failed = false;
    for (int v = 0; v < m_vectorResultIDs.GetCount(); ++v)
    {
        const PZIntPair id = m_vectorResultIDs.Get(v);
        PZDataPartVectorResult* data = state.GetPartVectorResult(key, id);
        if (!data)
            continue;
        const int existing = part.FindVectorResultIndex(id);
        if (existing >= 0 && !needUpdate)
            continue;
        if (existing >= 0)
            part.RemoveVectorResult(existing);
        auto* result = Make<PZPartVectorResult>(*this, kPartResultsLocation, failed);
        if (failed)
            return false;
        result->SetResultID(id.first, id.second);
        result->SetDataResult(data);
        part.AddVectorResult(result);
        Debug("Part %4d: PZPartVectorResult created. ID: %d", partID, id.first);
    }
    for (int v = part.GetNumVectorResults() - 1; v >= 0; --v)
    {
        const PZPartVectorResult* result = part.GetVectorResult(v);
        const PZIntPair id = result ? result->GetResultID() : PZIntPair(-1, -1);
        if (m_vectorResultIDs.Find(id) >= 0)
            continue;
        part.RemoveVectorResult(v);
        Debug("Part %4d: PZPartVectorResult deleted. ID: %d", partID, id.first);
    }
    return true;
}

// The displaced nodes of the part: displacementsChanged is only ever set here.
bool PZFrameGenerator::UpdatePartDisplacements(PZPart& part, PZDataState& state, const PZPartKey& key,
                                               bool needUpdate, bool& displacementsChanged)
{
    const int partID = part.GetPartKey().partID;
    bool failed = false;
    PZDataPartDisplacements* displaced =
        m_displacementResultID >= 0 ? state.GetPartDisplacements(key, m_displacementResultID) : nullptr;
    if (displaced && displaced->GetDisplacedNodes())
    {
        PZPartDisplacements* record = part.GetDisplacements();
        if (!record)
        {
            record = Make<PZPartDisplacements>(*this, kPartResultsLocation, failed);
            if (failed)
                return false;
            part.SetDisplacements(record);
        }
        record->SetDataDisplacements(displaced);
        record->SetResultID(m_displacementResultID);
        if (!record->GetDisplacedNodes())
        {
            auto* nodes = Make<PZDisplayNodes>(*this, kPartResultsLocation, failed);
            if (failed)
                return false;
            record->SetDisplacedNodes(nodes);
        }
        PZDisplayNodes* nodes = record->GetDisplacedNodes();
        if (PZGetNodes(nodes) != displaced->GetDisplacedNodes() || needUpdate)
        {
            nodes->SetNodes(displaced->GetDisplacedNodes());
            if (PZPartIFS* ifs = part.GetPartIFS())
                ifs->ComputeNormals(nodes, m_sameNormalPerFace,
                                    part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr,
                                    m_frameSet->GetAttributes().GetNormalEdgeThreshold());
            displacementsChanged = true;
            Debug("Part %4d: Displacements updated.", partID);
        }
        part.UpdateBoundingBoxes(true, false, true);
    }
    else
    {
        if (part.GetDisplacements())
            displacementsChanged = true;
        part.SetDisplacements(nullptr);
    }
    return true;
}

// Element results: an existing one stays whatever the update flag.
bool PZFrameGenerator::UpdatePartElementResults(PZPart& part, PZDataState& state, const PZPartKey& key)
{
    const int partID = part.GetPartKey().partID;
    bool failed = false;
    for (int e = 0; e < m_elementResultIDs.GetCount(); ++e)
    {
        const PZIntPair id = m_elementResultIDs.Get(e);
        PZDataPartElementResult* data = state.GetPartElementResult(key, id);
        if (!data || part.FindElementResultIndex(id) >= 0)
            continue;
        auto* result = Make<PZPartElementResult>(*this, kPartResultsLocation, failed);
        if (failed)
            return false;
        result->SetResultID(id.first, id.second);
        result->SetDataResult(data);
        part.AddElementResult(result);
        Debug("Part %4d: PZPartElementResult created. ID: %d", partID, id.first);
    }
    for (int e = part.GetNumElementResults() - 1; e >= 0; --e)
    {
        const PZPartElementResult* result = part.GetElementResult(e);
        const PZIntPair id = result ? result->GetResultID() : PZIntPair(-1, -1);
        if (m_elementResultIDs.Find(id) >= 0)
            continue;
        part.RemoveElementResult(e);
        Debug("Part %4d: PZPartElementResult deleted. ID: %d", partID, id.first);
    }
    return true;
}

// The part's own transformation followed by the chosen transformation results.
void PZFrameGenerator::UpdatePartTransformation(PZPart& part, PZDataState& state, const PZPartKey& key)
{
    const PZDataFEMPart* dataPart = part.GetDataPart();
    if (m_transformationResultIDs.GetCount() == 0)
        part.SetTransformationMatrix(dataPart ? dataPart->GetTransformation() : nullptr);
    else
    {
        PZMatrix4 matrix;
        matrix.SetIdentity();
        if (dataPart && dataPart->GetTransformation())
            std::memcpy(matrix.m, dataPart->GetTransformation(), sizeof matrix.m);
        for (int t = 0; t < m_transformationResultIDs.GetCount(); ++t)
            if (const PZMatrix4* step = state.GetPartTransformation(key, m_transformationResultIDs[t]))
                matrix.Multiply(*step);
        part.SetTransformationMatrix(matrix.m);
    }
}

// The visibility result's hidden bit in the part's polygon flags.
void PZFrameGenerator::UpdatePartVisibility(PZPart& part, PZDataState& state, const PZPartKey& key)
{
    const int partID = part.GetPartKey().partID;
    const PZDataFEMPart* dataPart = part.GetDataPart();
    PZDataPartVisibilityResult* visibility =
        m_visibilityResultID >= 0 ? state.GetPartVisibility(key, m_visibilityResultID) : nullptr;
    const PZPartIFS* ifs = part.GetPartIFS();
    const PZUbyteArray* flags = PZDataPartVisibilityResult::GetVisibility(visibility);
    if (flags && ifs && ifs->GetPolygonElementMap())
    {
        const PZDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
        const PZubyte* filter = ifs->GetIFS() ? ifs->GetIFS()->GetElementFlags() : nullptr;
        const int numFilter = ifs->GetIFS() && filter ? ifs->GetIFS()->GetNumElementFlags() : 0;
        const int count = flags->GetCount();
        bool anyHidden = false;
        for (int i = 0; i < ifs->GetNumPolygons(); ++i)
        {
            const int e = ifs->GetPolygonElementIndex(i);
            if (e < 0 || e >= count)
                continue;
            PZubyte byte = i < part.GetPolygonFlags().GetCount() ? part.GetPolygonFlags()[i] : 0;
            byte = ((*flags)[e] & 1) ? PZubyte(byte & ~kHiddenByVisibility) : PZubyte(byte | kHiddenByVisibility);
            const int face = ifs->GetPolygonElementFace(i);
            int n = -1;
            // A polygon without element face has only its own element's visibility.
            if (face != 255 && elements && elements->GetNeighbour(e, face, n) && n >= 0 && n < count &&
                (!filter || (n < numFilter && (filter[n] & m_setFilterMask) == m_setFilterValue)) && ((*flags)[n] & 1))
                byte |= kHiddenByVisibility;
            part.StorePolygonFlags(i, byte);
        }
        // Polygons the loop left alone keep their bit: the summary looks at every byte.
        for (int i = 0; i < part.GetPolygonFlags().GetCount() && !anyHidden; ++i)
            anyHidden = part.GetPolygonFlags()[i] & kHiddenByVisibility;
        part.SetFlagSummaryBits(kHiddenByVisibility, anyHidden);
        Debug("Part %4d: Visibility result updated.", partID);
    }
}

// ---- result settings and legends ----

bool PZFrameGenerator::UpdateResultSettings()
{
    auto findScalar = [this](const PZIntPair& id) -> PZScalarSettings* {
        for (int s = 0; s < m_frameSet->GetNumScalarSettings(); ++s)
            if (PZScalarSettings* settings = m_frameSet->GetScalarSettings(s); settings && settings->GetResultID() == id)
                return settings;
        return nullptr;
    };
    auto findVector = [this](const PZIntPair& id) -> PZVectorSettings* {
        for (int s = 0; s < m_frameSet->GetNumVectorSettings(); ++s)
            if (PZVectorSettings* settings = m_frameSet->GetVectorSettings(s); settings && settings->GetResultID() == id)
                return settings;
        return nullptr;
    };
    auto updateLegend = [this](const PZIntPair& id) {
        PZColorLegendHandler* legends = m_frameSet->GetColorLegendHandler();
        if (PZColorLegend* legend = legends ? legends->FindLegend(0, id) : nullptr; legend && legend->NeedsUpdate())
            legend->Update();
    };
    auto addScalar = [&](const PZIntPair& id, bool ranges) -> bool {
        if (PZScalarSettings* settings = findScalar(id))
        {
            if (!ranges)
                return true;
            updateLegend(id);
            if (settings->GetAutoFullRange())
                m_frameSet->SetFullScalarRange(id);
            else
                m_frameSet->UpdateFringesAndContours(id, false);
            return true;
        }
        auto* settings = new (std::nothrow) PZScalarSettings;
        if (!settings)
            return AllocFailed("PZFrameGenerator::UpdateResultSettings()");
        settings->SetResultID(id);
        m_frameSet->AddScalarSettings(settings);
        if (!ranges)
        {
            m_frameSet->InitScalarSettings(settings);
            return true;
        }
        updateLegend(id);
        if (m_frameSet->InitScalarSettings(settings))
        {
            Debug("Creating scalar settings and setting full range");
            m_frameSet->SetFullScalarRange(id);
        }
        else
            m_frameSet->UpdateFringesAndContours(id, false);
        return true;
    };
    auto addVector = [&](const PZIntPair& id) -> bool {
        if (findVector(id))
            return true;
        auto* settings = new (std::nothrow) PZVectorSettings;
        if (!settings)
            return AllocFailed("PZFrameGenerator::UpdateResultSettings()");
        settings->SetResultID(id);
        m_frameSet->AddVectorSettings(settings);
        m_frameSet->InitVectorSettings(settings);
        return true;
    };
    for (int i = 0; i < m_forced.scalars.GetCount(); ++i)
        if (!addScalar(m_forced.scalars.Get(i), true))
            return false;
    for (int i = 0; i < m_forced.vectors.GetCount(); ++i)
        if (!addVector(m_forced.vectors.Get(i)))
            return false;
    for (int i = 0; i < m_elementResultIDs.GetCount(); ++i)
    {
        const PZIntPair id = m_elementResultIDs.Get(i);
        if (id.first != -1 && (!addScalar(id, false) || !addVector(id)))
            return false;
    }
    return true;
}

const char* PZFrameGenerator::DescriptionPrefix(const PZIntPair& id) const
{
    if (id == m_fringeResultID)
        return "Frin";
    if (id == m_contourResultID)
        return "Cont";
    // The first rule that matches, in the order of the legend description table.
    const PZItemManagerBase* cutPlanes = m_frameSet->GetCutPlaneManager();
    const PZItemManagerBase* cutSurfaces = m_frameSet->GetCutSurfaceManager();
    const PZIsoSurfaceManager* isoSurfaces = m_frameSet->GetIsoSurfaceManager();
    const PZItemManagerBase* traces = m_frameSet->GetParticleTraceManager();
    const struct
    {
        bool matches;
        const char* prefix;
    } rules[] = {
        {cutPlanes && cutPlanes->FindByMapScalarResult(id) >= 0, "Cut"},
        {cutPlanes && cutPlanes->FindByContourResult(id) >= 0, "Cut Cont"},
        {cutSurfaces && cutSurfaces->FindByMapScalarResult(id) >= 0, "CSu"},
        {cutSurfaces && cutSurfaces->FindByContourResult(id) >= 0, "CSu Cont"},
        {isoSurfaces && isoSurfaces->FindByIsoScalarResult(id) >= 0, "Iso"},
        {isoSurfaces && isoSurfaces->FindByMapScalarResult(id) >= 0, "Iso Map"},
        {isoSurfaces && isoSurfaces->FindByContourResult(id) >= 0, "Iso Cont"},
        {traces && traces->FindByMapScalarResult(id) >= 0, "Particle"},
    };
    for (const auto& rule : rules)
        if (rule.matches)
            return rule.prefix;
    return "";
}

bool PZFrameGenerator::UpdateScalarAndItemColorLegends()
{
    PZDatabase* database = GetDatabase();
    PZColorLegendHandler* legends = m_frameSet ? m_frameSet->GetColorLegendHandler() : nullptr;
    if (!database || !legends)
        return false;
    auto makeLegend = [&](int type, const PZIntPair& id) -> PZColorLegend* {
        PZColorLegend* legend = m_frameSet->CreateColorLegend();
        if (!legend)
        {
            AllocFailed("PZFrameGenerator::UpdateScalarAndItemColorLegends()");
            return nullptr;
        }
        legend->SetLegendType(type);
        legend->SetResultID(id);
        if (legends->AddLegend(legend) < 0)
        {
            delete legend;
            AllocFailed("PZFrameGenerator::UpdateScalarAndItemColorLegends()");
            return nullptr;
        }
        m_frameSet->InitColorLegend(legend);
        return legend;
    };
    const PZDatabaseMetaData* meta = database->GetMetaData();
    for (int i = 0; i < m_forced.scalars.GetCount(); ++i)
    {
        const PZIntPair id = m_forced.scalars.Get(i);
        PZColorLegend* legend = legends->FindLegend(0, id);
        if (legend && legend->NeedsUpdate())
            legend->Update();
        if (!legend && !(legend = makeLegend(0, id)))
            return false;
        if (!legend->GetAutoDescription())
            continue;
        const char* prefix = DescriptionPrefix(id);
        PZString text = PZString::FromFormat("%s [%i]", prefix, id.first);
        if (meta)
            for (int r = 0; r < meta->m_apScalarInfo.GetCount(); ++r)
                if (const PZDataResultInfo* info = meta->m_apScalarInfo[r];
                    info && info->m_iID == id.first && !info->m_sExtraText.IsEmpty())
                {
                    text += PZString::FromFormat("\n%s", ~info->m_sExtraText);
                    break;
                }
        legend->SetDescription(text);
    }
    // A result no longer shown keeps its legend (levels and settings stay for a later return) but
    // not the legend's colour table and texture.
    for (int i = 0; i < legends->GetNumLegends(); ++i)
    {
        PZColorLegend* legend = legends->GetLegend(i);
        if (legend && legend->GetLegendType() == 0 && !legend->IsColorTableEmpty() &&
            m_forced.scalars.Find(legend->GetResultID()) < 0 && m_elementResultIDs.Find(legend->GetResultID()) < 0)
            legend->ReleaseColorTable();
    }

    if (m_itemColorSource == 2)
        return true;
    bool isNew = false;
    PZColorLegend* legend = legends->FindLegend(1, PZIntPair(-1, -1));
    if (!legend)
    {
        if (!(legend = makeLegend(1, PZIntPair(-1, -1))))
            return false;
        legend->SetDescription(PZString(m_itemColorSource == 0 ? "Sets" : "User"));
        isNew = true;
    }
    if (m_itemColorSource == 0)
        return SetupSetColorLegend(*legend, isNew);
    // User property: the distinct values over every element of the chosen states and models.
    std::set<int> values;
    for (int s = 0; s < m_stateIDs.GetCount(); ++s)
    {
        const int index = database->FindStateIndex(m_stateIDs[s]);
        const PZDataState* state = index >= 0 ? database->GetState(index) : nullptr;
        for (int p = 0; state && p < state->GetNumParts(&m_femModelIDs); ++p)
        {
            const PZDataFEMPart* part = state->GetPart(p, &m_femModelIDs);
            const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
            if (!elements || m_itemColorSourceID < 0 || m_itemColorSourceID >= elements->GetNumUserProperties())
                continue;
            const int* data = elements->GetUserPropertyData(m_itemColorSourceID);
            for (int e = 0; data && e < elements->GetNumElements(); ++e)
                values.insert(data[e]);
        }
    }
    legend->SetLegendMode(0);
    legend->SetNumLevels(int(values.size()), true);
    int level = 0;
    for (int value : values)
        if (PZColorLegendLevel* entry = legend->GetLevel(level++))
        {
            entry->levelID = value;
            entry->range = PZFloatRange(float(value), float(value));
        }
    if (isNew)
        m_frameSet->InitColorLegend(legend);
    legend->SetDefaultLevelColors(false, true);
    legend->Update();
    return true;
}

bool PZFrameGenerator::SetupSetColorLegend(PZColorLegend& legend, bool isNew)
{
    const PZDatabase* database = GetDatabase();
    const PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    const int count = m_frameSet->GetNumSetAttributes();
    legend.SetLegendMode(0);
    legend.SetNumLevels(count, true);
    for (int i = 0; i < count; ++i)
    {
        PZColorLegendLevel* level = legend.GetLevel(i);
        if (!level)
            continue;
        const PZFrameSetSetAttributes* record = m_frameSet->GetSetAttributes(i);
        if (record)
        {
            level->SetColor(record->GetColor(), 255);
            level->levelID = record->GetSetID();
            level->range = PZFloatRange(float(record->GetSetID()), float(record->GetSetID()));
            PZString name;
            if (const PZDataSet* set = sets ? sets->GetSetByID(record->GetSetID()) : nullptr)
                set->GetName(name);
            level->name = name.IsEmpty() ? PZString::FromFormat("Set %d", record->GetSetID()) : name;
        }
        else
        {
            level->SetColor(legend.GetUndefinedColor(), 255);
            level->levelID = -1;
            level->range = PZFloatRange(-1.0f, -1.0f);
            level->name = PZString("NULL set");
        }
    }
    if (isNew)
        m_frameSet->InitColorLegend(&legend);
    legend.Update();
    return true;
}

bool PZFrameGenerator::UpdateItemColors(PZDatabase& database, PZProgress* progress)
{
    PZStopWatch watch;
    if (m_itemColorSource == 0)
    {
        PZProgress::ReportMessage(progress, "Loading Sets...");
        PZIntArray ids;
        if (const PZDatabaseMetaData* meta = database.GetMetaData())
            meta->GetSetIDs(ids);
        if (ids.GetCount() && !database.AddSets(ids))
            return SetErrorFrom(PZ_LOCATION, &database, 1100, "Error reading sets.");
    }
    Debug("UpdateItemColors(): Sets loaded. Time: %s", ~watch.GetSecondsText());
    PZColorLegendHandler* legends = m_frameSet->GetColorLegendHandler();
    PZColorLegend* legend = legends ? legends->FindLegend(1, PZIntPair(-1, -1)) : nullptr;
    const int frames = GetNumFramesOfRun() < m_frameSet->GetNumFrames() ? GetNumFramesOfRun() : m_frameSet->GetNumFrames();
    for (int f = 0; f < frames; ++f)
    {
        PZFrame* frame = m_frameSet->GetFrame(f);
        for (int p = 0; frame && p < frame->GetNumParts(); ++p)
            if (PZPart* part = frame->GetPart(p); part && !UpdatePartItemColors(*part, legend, database))
                return false;
    }
    Debug("UpdateItemColors() (set colors) finished. Time: %s", ~watch.GetSecondsText());
    return true;
}

bool PZFrameGenerator::UpdatePartItemColors(PZPart& part, PZColorLegend* legend, PZDatabase& database)
{
    if (m_itemColorSource == 2 || !legend || legend->GetNumLevels() < 1)
    {
        part.SetItemColors(nullptr);
        return true;
    }
    auto* colors = new (std::nothrow) PZPartItemColors;
    if (!colors)
        return AllocFailed("PZFrameGenerator::UpdatePartItemColors");
    colors->SetMode(m_itemColorSource);
    colors->SetPropertyIndex(m_itemColorSourceID);
    part.SetItemColors(colors);
    if (!colors->ComputeItemColorIndices(part, *legend, database))
        return SetError(PZ_LOCATION, 1001, "Error computing indices for item colors");
    return true;
}
