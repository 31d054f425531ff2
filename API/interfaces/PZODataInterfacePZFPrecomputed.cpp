// Cut planes, cut surfaces, iso surfaces and particle traces a PZF file carries precomputed. The
// file's directive texts (*INTERNALSTRING blocks) name per state the face-set, node and result
// blocks of each item; the table of them is made once per opening, and each call parses only
// the one state line it needs. Parts, grids and traces are built by the shared builders.
//
// A surface state line: state ID, part count, then the part specifications separated by exactly
// one blank ("geometry,fringe,contour,vector[,mapping]", negative: none), for cut planes
// optionally followed by "GRID: nodes,NI,NJ,flags,scalars,vectors". A trace state line: state ID
// and "positions,times,scalars,vectors".
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/interfaces/PZOPrecomputedItems.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace
{

// One part specification: geometry, fringe, contour and vector block IDs and the fringe mapping.
struct PartSpec
{
    int ids[4] = {0, 0, 0, 0};
    int mapping = 1;
};

PartSpec ReadPartSpec(PZString text, bool withMapping)
{
    PartSpec spec;
    bool more = true;
    for (int k = 0; k < 4 && more; ++k)
    {
        const PZString word = k == 0 ? text.GetFirstToken(',', &more) : text.GetNextToken(',', &more);
        spec.ids[k] = word.ToTrimmed().ToInt();
    }
    if (withMapping && more)
        spec.mapping = text.GetNextToken(',').ToTrimmed().ToInt(1);
    return spec;
}

// Where an array of the item comes from, for errors.
PZString Source(const char* kind, int blockID, const PZPrecomputedStateLine& line)
{
    return PZString::FromFormat("%s block %d (line %d of directive block %d)", kind, blockID, line.lineNumber,
                                line.blockID);
}

template <class Array>
PZPrecomputedArray<Array> Wanted(PZFResultBlock* block, int dimension, const PZString& source)
{
    PZPrecomputedArray<Array> array;
    array.wanted = block != nullptr;
    array.source = source;
    if (block && block->GetDimension() == dimension)
    {
        if constexpr (std::is_same_v<Array, PZFloatArray>)
            array.values = &block->Get1DResults();
        else
            array.values = &block->Get3DResults();
    }
    return array;
}

} // namespace

const PZPrecomputedStateLine* PZDataPZFInterface::FindPrecomputedStateLine(PZPrecomputedKind kind, int itemID,
                                                                           int stateID)
{
    if (!m_directives.IsFilled())
    {
        // Ascending block ID: the lowest block holding a directive wins.
        for (int b = 0; b < m_parser->GetNumBlocks(PZF_INTERNALSTRING); ++b)
        {
            auto* block = static_cast<PZFInternalStringBlock*>(m_parser->GetBlockByIndex(PZF_INTERNALSTRING, b));
            if (block && block->ReadBlock())
                m_directives.AddText(block->GetID(), block->GetText());
        }
        m_directives.SetFilled();
    }
    return m_directives.Find(kind, itemID, stateID);
}

PZFBlock* PZDataPZFInterface::ReadItemBlock(int type, int id, const char* missing, const PZString& location)
{
    PZFBlock* block = m_parser->FindBlock(type, id);
    if (!block)
        return SetError(location, 1210, PZString(missing)), nullptr;
    if (!block->ReadBlock())
        return SetErrorFrom(location, block, 1105, PZString("")), nullptr;
    return block;
}

bool PZDataPZFInterface::AddPrecomputedParts(const PZPrecomputedStateLine& line, const char* noun, bool withMapping,
                                             const PZPrecomputedPartStyle& style, PZFrame* frame, int index,
                                             PZDisplayedPartsItem& item, PZString& rest, const PZString& location)
{
    PZString text = line.text;
    text.GetFirstWord();
    const int count = text.GetNextWord().ToInt();
    // Every specification is taken before anything is built: a count the line does not hold
    // (however large) fails at once.
    std::vector<PartSpec> specs;
    for (int p = 0; p < count; ++p)
    {
        if (text.GetTokenPosition() >= text.GetLength())
            return SetError(location, 1007, "Line %d of directive block %d announces %d parts but holds %d",
                            line.lineNumber, line.blockID, count, p);
        specs.push_back(ReadPartSpec(text.GetNextToken(' '), withMapping));
    }
    rest = text.GetRemainder();

    const PZString missingGeometry = PZString::FromFormat("Could not find IFS or node block for %s", noun);
    const PZString missingFringe = PZString::FromFormat("Could not find scalar results block for %s", noun);
    const PZString missingContour = PZString::FromFormat("Could not find contour results block for %s", noun);
    const PZString missingVector = PZString::FromFormat("Could not find vector results block for %s", noun);
    for (const PartSpec& spec : specs)
    {
        const int geometry = spec.ids[0];
        auto* faces = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, geometry));
        auto* nodes = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, geometry));
        if (!faces || !nodes)
            return SetError(location, 1210, missingGeometry);
        if (!faces->ReadBlock())
            return SetErrorFrom(location, faces, 1105, PZString(""));
        if (!nodes->ReadBlock())
            return SetErrorFrom(location, nodes, 1105, PZString(""));
        PZFResultBlock* blocks[3] = {};
        const PZString* missing[3] = {&missingFringe, &missingContour, &missingVector};
        for (int k = 0; k < 3; ++k)
            if (spec.ids[k + 1] >= 0 &&
                !(blocks[k] = static_cast<PZFResultBlock*>(ReadItemBlock(PZF_RESULTS, spec.ids[k + 1], ~*missing[k],
                                                                         location))))
                return false;
        if (faces->ReferencesAreNodeIDs())
            return SetError(location, 1200, "The face set of %s refers to node IDs", ~Source("IFS", geometry, line));
        PZPartIFS* ifs = faces->GetIFS();
        if (!ifs)
            return SetErrorFrom(location, faces, 1002, PZString(""));
        ifs->AddRef();
        const std::unique_ptr<PZPartIFS, void (*)(PZPartIFS*)> heldIFS(ifs, [](PZPartIFS* o) { o->Release(); });

        PZPrecomputedPartSource source;
        source.faces = ifs;
        source.nodes = &nodes->GetNodes();
        source.geometrySource = Source("IFS and node", geometry, line);
        source.fringe = Wanted<PZFloatArray>(blocks[0], 1, Source("*RESULTS", spec.ids[1], line));
        source.fringeMapping = spec.mapping;
        source.contour = Wanted<PZFloatArray>(blocks[1], 1, Source("*RESULTS", spec.ids[2], line));
        source.vectors = Wanted<PZVectorArray>(blocks[2], 3, Source("*RESULTS", spec.ids[3], line));
        PZPart* part = PZBuildPrecomputedPart(source, style, frame, index, *this, location);
        if (!part)
            return false;
        if (item.AddPart(part) < 0)
        {
            delete part;
            return SetError(location, 1002, PZString(""));
        }
    }
    return true;
}

bool PZDataPZFInterface::SetPrecomputedGrid(const PZPrecomputedStateLine& line, const PZString& rest,
                                            PZDisplayCutPlane& item, const PZString& location)
{
    PZString tail = rest.ToTrimmed();
    if (tail.GetFirstToken(' ').ToTrimmed() != "GRID:")
        return true;
    PZString numbers = tail.GetRemainder();
    int values[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        values[k] = (k == 0 ? numbers.GetFirstToken(',') : numbers.GetNextToken(',')).ToTrimmed().ToInt();
    const int nodesID = values[0], flagsID = values[3], scalarsID = values[4], vectorsID = values[5];

    auto* nodes = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, nodesID));
    auto* flags = static_cast<PZFResultBlock*>(m_parser->FindBlock(PZF_RESULTS, flagsID));
    if (!nodes || !flags)
        return SetError(location, 1210, PZString("Could not find node and computed blocks for cutplane grid"));
    if (!nodes->ReadBlock())
        return SetErrorFrom(location, nodes, 1105, PZString(""));
    if (!flags->ReadBlock())
        return SetErrorFrom(location, flags, 1105, PZString(""));
    PZFResultBlock* scalars = nullptr;
    PZFResultBlock* vectors = nullptr;
    if (scalarsID >= 0 && !(scalars = static_cast<PZFResultBlock*>(ReadItemBlock(
                                PZF_RESULTS, scalarsID, "Could not find scalar results block for cutplane grid", location))))
        return false;
    if (vectorsID >= 0 && !(vectors = static_cast<PZFResultBlock*>(ReadItemBlock(
                                PZF_RESULTS, vectorsID, "Could not find vector results block for cutplane grid", location))))
        return false;

    PZPrecomputedGridSource source;
    source.numI = values[1];
    source.numJ = values[2];
    source.gridSource = PZString::FromFormat("The grid of line %d of directive block %d", line.lineNumber, line.blockID);
    source.points = nodes->GetNodes().GetCount() > 0 ? &nodes->GetNodes() : nullptr;
    source.pointsSource = Source("*NODES", nodesID, line);
    source.flags = flags->GetDimension() == 1 ? &flags->Get1DResults() : nullptr;
    source.flagsSource = Source("*RESULTS", flagsID, line);
    source.scalars = Wanted<PZFloatArray>(scalars, 1, Source("*RESULTS", scalarsID, line));
    source.vectors = Wanted<PZVectorArray>(vectors, 3, Source("*RESULTS", vectorsID, line));
    PZCutPlaneGrid* grid = PZBuildPrecomputedGrid(source, *this, location);
    if (!grid)
        return false;
    item.SetGrid(grid);
    return true;
}

bool PZDataPZFInterface::GetCutPlane(PZFrame* frame, const PZCutPlaneSettings& settings, int stateID, int index,
                                     PZDisplayCutPlane& item, PZProgress*)
{
    ClearError();
    const PZPrecomputedStateLine* line = FindPrecomputedStateLine(PZPrecomputedKind::CutPlane, settings.GetID(), stateID);
    if (!line)
        return false;
    const PZVector normal = settings.GetNormal();
    PZPrecomputedPartStyle style = PZPrecomputedStyleOf(settings, PZ_PART_CUT_PLANE);
    style.planeNormal = settings.GetVectorsAsDisplacement() ? nullptr : &normal;
    style.computeRanges = true;
    const PZString location = PZ_LOCATION;
    PZString rest;
    return AddPrecomputedParts(*line, "cutplane", true, style, frame, index, item, rest, location) &&
           SetPrecomputedGrid(*line, rest, item, location);
}

bool PZDataPZFInterface::GetCutSurface(PZFrame* frame, const PZCutSurfaceSettings& settings, int stateID, int index,
                                       PZDisplayCutSurface& item, PZProgress*)
{
    ClearError();
    const PZPrecomputedStateLine* line =
        FindPrecomputedStateLine(PZPrecomputedKind::CutSurface, settings.GetID(), stateID);
    if (!line)
        return false;
    PZPrecomputedPartStyle style = PZPrecomputedStyleOf(settings, PZ_PART_CUT_SURFACE);
    style.matrix = &settings.GetTransformation();
    PZString rest;
    return AddPrecomputedParts(*line, "cut surface", false, style, frame, index, item, rest, PZ_LOCATION);
}

bool PZDataPZFInterface::GetIsoSurface(PZFrame* frame, const PZIsoSurfaceSettings& settings, int stateID, int index,
                                       PZDisplayIsoSurface& item, PZProgress*)
{
    ClearError();
    const PZPrecomputedStateLine* line =
        FindPrecomputedStateLine(PZPrecomputedKind::IsoSurface, settings.GetID(), stateID);
    if (!line)
        return false;
    PZPrecomputedPartStyle style = PZPrecomputedStyleOf(settings, PZ_PART_ISO_SURFACE);
    PZString rest;
    return AddPrecomputedParts(*line, "iso surface", false, style, frame, index, item, rest, PZ_LOCATION);
}

bool PZDataPZFInterface::GetParticleTrace(PZFrame*, const PZParticleTraceSettings& settings, int stateID,
                                          PZDisplayParticleTrace& item, PZProgress*)
{
    ClearError();
    const PZPrecomputedStateLine* line =
        FindPrecomputedStateLine(PZPrecomputedKind::ParticleTrace, settings.GetID(), stateID);
    if (!line)
        return false;
    const PZString location = PZ_LOCATION;
    PZString text = line->text;
    text.GetFirstWord();
    PZString numbers = text.GetRemainder();
    int ids[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        ids[k] = (k == 0 ? numbers.GetFirstToken(',') : numbers.GetNextToken(',')).ToTrimmed().ToInt();

    auto* positions =
        static_cast<PZFResultBlock*>(ReadItemBlock(PZF_RESULTS, ids[0], "Could not find particle trace position block",
                                                   location));
    if (!positions)
        return false;
    if (positions->GetDimension() != 3)
        return SetError(location, 1007, PZString(""));
    const char* missing[3] = {"Could not find particle trace time block", "", ""};
    PZFResultBlock* blocks[3] = {};
    for (int k = 0; k < 3; ++k)
        if (ids[k + 1] >= 0 &&
            !(blocks[k] = static_cast<PZFResultBlock*>(ReadItemBlock(PZF_RESULTS, ids[k + 1], missing[k], location))))
            return false;
    auto values = [](PZFResultBlock* block) {
        return block && block->GetDimension() == 1 ? &block->Get1DResults() : nullptr;
    };
    const PZVectorArray* vectors = blocks[2] && blocks[2]->GetDimension() == 3 ? &blocks[2]->Get3DResults() : nullptr;
    return PZSetPrecomputedTrace(item, positions->Get3DResults(), values(blocks[0]), values(blocks[1]), vectors, *this,
                                 location);
}
