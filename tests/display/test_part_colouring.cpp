// Part colouring: fringe visibility flags, fringe and contour choices, ranges.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/display_nodes.h"
#include "tests/display/part_in_frame_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
const PZIntPair kFringeID(3, 0);

// Two unit hexahedra stacked in z (element 0 below, 1 above, sharing a face) and a beam
// (element 2) on nodes 12 and 13; node 14 belongs to no element. Every face of both solids is
// a polygon, the beam a line polygon without face. The fringe result's filter is on [0, 10].
struct Fixture
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = new PZPart(PZ_PART_FEM);
    PZDataFEMElements* elements = new PZDataFEMElements;
    PZScalarSettings* settings = new PZScalarSettings;

    Fixture()
    {
        PutPartInOneFrame(*frameSet, part);
        frameSet->GetFrameGenerator()->SetFringeResultID(kFringeID);
        settings->SetResultID(kFringeID);
        settings->SetFilter(true);
        settings->SetVisibleRange(0, 10);
        frameSet->AddScalarSettings(settings);

        const int lower[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        const int upper[8] = {4, 5, 6, 7, 8, 9, 10, 11};
        const int beam[2] = {12, 13};
        PZElement element;
        element.Set(9, lower, 8);
        elements->AddElement(element);
        element.Set(9, upper, 8);
        elements->AddElement(element);
        element.Set(0, beam, 2);
        elements->AddElement(element);
        auto* data = new PZDataFEMPart;
        data->SetElements(elements);
        part->SetDataPart(data);
        std::vector<PZVector> points;
        for (int z = 0; z < 3; ++z)
            for (PZVector p : {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)})
                points.push_back(PZVector(p.x, p.y, float(z)));
        points.push_back(PZVector(3, 0, 0));
        points.push_back(PZVector(4, 0, 0));
        points.push_back(PZVector(9, 9, 9));
        part->SetDisplayNodes(NewDisplayNodes(points));
        auto* ifs = new PZPartIFS;
        elements->CreateIFS(ifs, nullptr, 0, 0, nullptr, false, false);
        part->SetPartIFS(ifs);
    }
    ~Fixture() { frameSet->Release(); }
    PZFrameSetPartAttributes& record() { return *frameSet->GetPartAttributes(0); }

    // A fringe result of the mapping with these values.
    PZDataPartScalarResult* SetResult(int mapping, const std::vector<float>& values)
    {
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(mapping);
        data->AddResults(values.data(), int(values.size()));
        data->ComputeRanges();
        auto* result = new PZPartScalarResult;
        result->SetResultID(kFringeID.first, kFringeID.second);
        result->SetDataResult(data);
        part->SetScalarResult(result);
        return data;
    }

    bool HasNode(int polygon, int node) const
    {
        const PZPartIFS& ifs = *part->GetPartIFS();
        for (int k = 0; k < ifs.GetIFS()->GetNodeCount(polygon); ++k)
            if (ifs.GetPolygon(polygon)[k] == node)
                return true;
        return false;
    }
    bool IsSharedFace(int polygon) const
    {
        int neighbour = -1;
        const PZPartIFS& ifs = *part->GetPartIFS();
        return elements->GetNeighbour(ifs.GetPolygonElementIndex(polygon), ifs.GetPolygonElementFace(polygon),
                                      neighbour) &&
               neighbour >= 0;
    }
};

std::vector<float> NodeValues(float all, int node, float value)
{
    std::vector<float> values(15, all);
    values[size_t(node)] = value;
    return values;
}
}   // namespace

TEST(PartColouring, FringeVisibilityTable)
{
    // What a polygon shows: its element, whether it is the face between the two solids, and
    // whether it holds node 11 (the upper solid's corner with value 12).
    struct Polygon
    {
        int element;
        bool shared;
        bool corner11;
    };
    struct Case
    {
        const char* name;
        int mapping;   // 0: no fringe result
        bool fringes;
        bool inverted;
        bool filter;
        bool partsNoResult;
        std::function<PZubyte(const Polygon&)> expected;
    };
    const Case cases[] = {
        // Node 11 fails the range; the lower solid shows all six faces, so its side of the
        // shared face is hidden, while the upper solid (three faces left) keeps its side.
        {"node range", 1, true, false, true, false,
         [](const Polygon& p) { return PZubyte(p.corner11 || (p.shared && p.element == 0) ? 2 : 0); }},
        {"node range inverted", 1, true, true, true, false,
         [](const Polygon& p) { return PZubyte(p.corner11 ? 0 : 2); }},
        {"element, fringes", 2, true, false, true, false,
         [](const Polygon& p) { return PZubyte(p.shared ? 2 : 0); }},
        {"element, no fringes", 2, false, false, true, false,
         [](const Polygon& p) { return PZubyte(p.shared ? 1 : 0); }},
        {"no result hides the part", 0, true, false, true, true, [](const Polygon&) { return PZubyte(1); }},
        {"no result, switch off", 0, true, false, true, false, [](const Polygon&) { return PZubyte(0); }},
        {"filter off", 2, true, false, false, false, [](const Polygon&) { return PZubyte(0); }},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        f.record().m_fringe.drawFringeColors = c.fringes;
        f.settings->SetInvertedFiltering(c.inverted);
        f.settings->SetFilterPartsNoResult(c.partsNoResult);
        f.settings->SetFilter(c.filter);
        if (c.mapping == 1)
            f.SetResult(1, NodeValues(5, 11, 12));
        else if (c.mapping == 2)
            f.SetResult(2, {5, 5, 5});
        // Stale bits must go where the pass does not set them (without a result only bit 1 is
        // the pass's); the highlight stays.
        const PZubyte stale = c.mapping ? PZ_POLYGON_HIDDEN | PZ_POLYGON_FILTERED : PZ_POLYGON_HIDDEN;
        for (int i = 0; i < f.part->GetNumPolygons(); ++i)
            f.part->SetPolygonFlags(i, stale);
        f.part->SetPolygonFlags(0, PZ_POLYGON_HIGHLIGHTED);

        ASSERT_TRUE(f.part->UpdateFringeVisibility()) << c.name;
        ASSERT_EQ(f.part->GetNumPolygons(), 13) << c.name;
        const PZPartIFS& ifs = *f.part->GetPartIFS();
        PZubyte summary = 0;
        for (int i = 0; i < f.part->GetNumPolygons(); ++i)
        {
            const Polygon p{ifs.GetPolygonElementIndex(i), f.IsSharedFace(i), f.HasNode(i, 11)};
            const PZubyte flags = f.part->GetPolygonFlags()[i] & (PZ_POLYGON_HIDDEN | PZ_POLYGON_FILTERED);
            EXPECT_EQ(flags, c.expected(p)) << c.name << ", polygon " << i << " of element " << p.element;
            summary |= flags;
        }
        EXPECT_EQ(f.part->GetPolygonFlags()[0] & PZ_POLYGON_HIGHLIGHTED, PZ_POLYGON_HIGHLIGHTED) << c.name;
        EXPECT_EQ(f.part->GetFlagSummary() & 3, summary) << c.name;
    }
}

TEST(PartColouring, FringeVisibilityWithoutWhatItNeeds)
{
    PZPart bare;
    EXPECT_FALSE(bare.UpdateFringeVisibility());   // no face set

    // An undefined part is left alone.
    Fixture f;
    f.record().m_fringe.drawFringeColors = true;
    f.SetResult(2, {50, 50, 50});
    PZPart* undefined = new PZPart(PZ_PART_UNDEFINED);
    undefined->SetAttributeIndex(0);
    undefined->SetPartIFS(f.part->GetPartIFS());
    f.frameSet->GetFrame(0)->SetNumParts(2);
    f.frameSet->GetFrame(0)->SetPart(1, undefined);
    EXPECT_TRUE(undefined->UpdateFringeVisibility());
    EXPECT_EQ(undefined->GetFlagSummary(), 0);
    // An element result for fewer elements than polygons name: the missing ones count as
    // undefined, outside the range, and nothing is read past the values.
    f.SetResult(2, {5});
    ASSERT_TRUE(f.part->UpdateFringeVisibility());
    for (int i = 0; i < f.part->GetNumPolygons(); ++i)
        EXPECT_EQ(f.part->GetPolygonFlags()[i] & 2, f.part->GetPartIFS()->GetPolygonElementIndex(i) == 0 ? 0 : 2) << i;
}

TEST(PartColouring, AutoFringesAndContourTypes)
{
    Fixture f;
    PZPartResultAttributes& fringe = f.record().m_fringe;
    int type = -1, kind = -1;

    // AUTO: RESULT without item colours, ITEM_COLORS with them.
    EXPECT_EQ(f.part->GetFringesType(), 0);
    EXPECT_EQ(f.part->GetFringeMapping(), 99);   // no scalar result
    f.SetResult(3, {1});
    EXPECT_EQ(f.part->GetFringeMapping(), 3);
    f.part->GetFringeColorIndices(&type, &kind);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(kind, 3);
    f.part->SetItemColors(new PZPartItemColors);
    EXPECT_EQ(f.part->GetFringesType(), 2);
    EXPECT_EQ(f.part->GetFringeMapping(), 99);
    f.part->GetFringeColorIndices(&type, &kind);
    EXPECT_EQ(kind, 1);

    fringe.fringesType = 1;   // NODE_AVERAGE
    EXPECT_EQ(f.part->GetFringeMapping(), 1);
    fringe.fringesType = 4;   // NONE
    EXPECT_EQ(f.part->GetFringeMapping(), 99);
    EXPECT_EQ(f.part->GetFringeColorIndices(&type, &kind), nullptr);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(kind, 0);

    // Contours: AUTO and USE_SCALAR_RES_MAPPING follow the contour result's mapping.
    auto* lines = new PZPartContourLines;
    auto* data = new PZDataPartScalarResult;
    lines->SetDataResult(data);
    f.part->SetContourLines(lines);
    struct Case
    {
        int attribute, dataMapping, expected;
    };
    for (const Case& c : {Case{3, 3, 1}, Case{3, 1, 0}, Case{3, 2, 0}, Case{2, 3, 1}, Case{0, 3, 0}, Case{4, 3, 4}})
    {
        fringe.contourMappingType = c.attribute;
        data->SetMapping(c.dataMapping);
        EXPECT_EQ(f.part->GetContourMappingType(), c.expected) << c.attribute << " " << c.dataMapping;
    }
}

TEST(PartColouring, DisplacementRangeAtScaleTen)
{
    PZPart part;
    PZMinMax range;
    EXPECT_FALSE(part.GetDisplacementRange(range));
    part.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(1, 0, 0)}));
    auto* displacements = new PZPartDisplacements;
    displacements->SetDisplacedNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(1, 10, 0)}));
    auto* data = new PZDataPartDisplacements;
    data->SetScaleFactor(10);
    displacements->SetDataDisplacements(data);
    part.SetDisplacements(displacements);
    ASSERT_TRUE(part.GetDisplacementRange(range));
    EXPECT_FLOAT_EQ(range.max, 1.0f);
    EXPECT_EQ(range.maxIndex, 1);
    EXPECT_FLOAT_EQ(range.min, 0.0f);
    // An unusable scale counts as 1.
    data->SetScaleFactor(0);
    ASSERT_TRUE(part.GetDisplacementRange(range));
    EXPECT_FLOAT_EQ(range.max, 10.0f);
}

TEST(PartColouring, ScalarRangeOverPolygonsAgainstTheStoredRange)
{
    Fixture f;
    PZMinMax range;
    EXPECT_FALSE(f.part->GetScalarResultRange(kFringeID, range, true, false));   // no result
    // Node 14 lies in no polygon: only the stored range sees its 100.
    std::vector<float> values = NodeValues(5, 11, 12);
    values[0] = -1;
    values[14] = 100;
    f.SetResult(1, values);
    ASSERT_TRUE(f.part->GetScalarResultRange(kFringeID, range, false, false));
    EXPECT_FLOAT_EQ(range.min, -1.0f);
    EXPECT_FLOAT_EQ(range.max, 100.0f);
    ASSERT_TRUE(f.part->GetScalarResultRange(kFringeID, range, true, false));
    EXPECT_FLOAT_EQ(range.min, -1.0f);
    EXPECT_FLOAT_EQ(range.max, 12.0f);
    EXPECT_EQ(range.maxIndex, 11);
    EXPECT_FALSE(f.part->GetScalarResultRange(PZIntPair(4, 0), range, true, false));

    // Element values over polygons: every element that has a polygon, the beam included.
    f.SetResult(2, {7, 8, 30});
    ASSERT_TRUE(f.part->GetScalarResultRange(kFringeID, range, true, false));
    EXPECT_FLOAT_EQ(range.min, 7.0f);
    EXPECT_FLOAT_EQ(range.max, 30.0f);
}

namespace
{
// Beams along x: element i is the line polygon of nodes (a, b); elements 0 and 1 carry a
// cylinder section, element 2 none. The draw context's view volume lies far off the beams and
// is so wide that a section's width is well below a pixel: every beam lies beyond the far-line
// limit, and no solid is inside the view volume.
struct Beams
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = new PZPart(PZ_PART_FEM);
    PZElementExpansionManager manager{2};
    PZRenderContextWin gl;
    PZDrawContext context;
    bool projected = false;   // false without an off-screen OpenGL context

    explicit Beams(const std::vector<std::pair<int, int>>& lines)
    {
        const float farOff[4] = {1.0e5f, 1.0e5f, 1.0e7f, 1.0e7f};
        if (gl.CreatePBuffer(nullptr, nullptr, 8, 8))
        {
            gl.SetAutoDelete(false);
            context.SetRenderContext(&gl);
            projected = context.MakeCurrent() && context.SetViewport(0, 0, 100, 100, 1) &&
                        context.SetProjection(1.0f, 100.0f, false, farOff, 1);
            // The eye 50 units in front of the beams, so none is at the eye itself.
            const double lookAt[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1};
            context.SetModelViewMatrix(lookAt);
        }
        PutPartInOneFrame(*frameSet, part);
        frameSet->GetPartAttributes(0)->m_fringe.fringesType = 1;   // node average: lines may join
        part->SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(2, 0, 0),
                                               PZVector(3, 0, 0), PZVector(4, 0, 0)}));
        auto* ifs = new PZPartIFS;
        ifs->Allocate(int(lines.size()), 2 * int(lines.size()), true, 0, false, false, false);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const int nodes[2] = {lines[i].first, lines[i].second};
            ifs->AddGrowPolygon(nodes, 2, int(i));
        }
        part->SetPartIFS(ifs);
        manager.SetNumItems(3, true);
        PZFloatArray values;
        for (float v : {0.0f, 0.0f, 0.4f})
            values.AddGrow(v);
        const int cylinder = manager.AddExpansion(PZBeamCrossSection::Create(PZ_BEAM_SECTION_CYLINDER, values));
        manager.SetExpansionIndex(0, cylinder);
        manager.SetExpansionIndex(1, cylinder);
        for (int e = 0; e < 3; ++e)
            manager.SetDirection(e, PZVector(0, 0, 1));
    }
    ~Beams() { frameSet->Release(); }

    // The primitives drawn: mode and vertex count of each Begin/End pair.
    std::vector<std::pair<unsigned, int>> Draw()
    {
        PZRecordingDrawSeam recorder;
        PZDrawSeam* previous = PZSetDrawSeam(&recorder);
        part->DrawExpandedElements(&context, &manager, nullptr, nullptr);
        PZSetDrawSeam(previous);
        std::vector<std::pair<unsigned, int>> primitives;
        for (const auto& call : recorder.GetCalls())
            if (call.type == PZRecordingDrawSeam::BEGIN)
                primitives.emplace_back(call.mode, 0);
            else if (call.type == PZRecordingDrawSeam::VERTEX && !primitives.empty())
                ++primitives.back().second;
        return primitives;
    }
};
using Primitives = std::vector<std::pair<unsigned, int>>;
constexpr unsigned kLines = 0x0001, kLineStrip = 0x0003;
}   // namespace

TEST(PartColouring, ExpandedBeamsAsRecordedPrimitives)
{
    // Without a projection there is no view volume to clip against: nothing is drawn.
    {
        Beams beams({{0, 1}, {1, 2}, {2, 3}});
        PZDrawContext bare;
        PZRecordingDrawSeam recorder;
        PZDrawSeam* previous = PZSetDrawSeam(&recorder);
        beams.part->DrawExpandedElements(&bare, &beams.manager, nullptr, nullptr);
        PZSetDrawSeam(previous);
        EXPECT_TRUE(recorder.GetCalls().empty());
        if (!beams.projected)
            GTEST_SKIP() << "no off-screen OpenGL context on this machine";
    }
    // Far lines on: joined beams share one strip; a beam that does not start where the last
    // ended begins its own; the beam without section is a plain line.
    {
        Beams beams({{0, 1}, {1, 2}, {2, 3}});
        beams.manager.SetLevelOfDetail(true);
        EXPECT_EQ(beams.Draw(), (Primitives{{kLineStrip, 3}, {kLines, 2}}));
    }
    {
        Beams beams({{0, 1}, {2, 3}});
        beams.manager.SetLevelOfDetail(true);
        beams.manager.SetExpansionIndex(1, 0);
        EXPECT_EQ(beams.Draw(), (Primitives{{kLineStrip, 2}, {kLineStrip, 2}}));
    }
    // Far lines off: a beam with a section is drawn as a solid only inside the view volume,
    // which this context, without projection, does not have; the plain line is still drawn.
    // Hidden, highlighted and invisible polygons draw nothing.
    {
        Beams beams({{0, 1}, {1, 2}, {2, 3}});
        EXPECT_EQ(beams.Draw(), (Primitives{{kLines, 2}}));
        beams.part->SetPolygonFlags(0, PZ_POLYGON_HIDDEN);
        beams.part->SetPolygonFlags(1, PZ_POLYGON_HIGHLIGHTED);
        beams.part->SetPolygonFlags(2, PZ_POLYGON_INVISIBLE);
        EXPECT_TRUE(beams.Draw().empty());
    }
}

TEST(PartColouring, UpdatePassesFollowTheUpToDateFlags)
{
    Fixture f;
    auto* legend = new PZColorLegend;
    legend->SetLegendType(0);
    legend->SetResultID(kFringeID);
    legend->SetRange(PZFloatRange(0, 10), true);
    legend->Update();
    f.frameSet->GetColorLegendHandler()->AddLegend(legend);
    PZDataPartScalarResult* data = f.SetResult(2, {1, 9, 5});

    // Computed once, then left alone until forced or marked stale.
    f.part->UpdateFringeColors(false);
    const PZushort* indices = f.part->GetScalarResult()->GetColorIndices();
    ASSERT_NE(indices, nullptr);
    const PZushort first = indices[0];
    data->SetResult(0, 9);
    data->SetResult(1, 9);
    f.part->UpdateFringeColors(false);
    EXPECT_EQ(f.part->GetScalarResult()->GetColorIndices()[0], first);
    f.part->SetUpToDate(false);
    EXPECT_FALSE(f.part->GetPartIFS()->GetFlag());
    f.part->UpdateFringeColors(false);
    EXPECT_NE(f.part->GetScalarResult()->GetColorIndices()[0], first);

    // Filtering brings the node types up to date again.
    ASSERT_TRUE(f.part->UpdateFringeVisibility());
    EXPECT_TRUE(f.part->GetPartIFS()->GetFlag());
    EXPECT_NE(f.part->GetPartIFS()->GetNodeTypes(), nullptr);

    // Detached, the part keeps what it computed but no data.
    ASSERT_TRUE(f.part->DetachDataResults());
    EXPECT_EQ(f.part->GetDataPart(), nullptr);
    EXPECT_EQ(f.part->GetScalarResult()->GetDataResult(), nullptr);
    EXPECT_NE(f.part->GetScalarResult()->GetColorIndices(), nullptr);
    PZMinMax range;
    EXPECT_FALSE(f.part->GetScalarResultRange(kFringeID, range, false, false));
}

// The face set keeps its node and edge types across passes that show the same polygons; after
// every filter change its edge types are those a fresh classification of the shown polygons
// gives.
TEST(PartColouring, FaceSetTypesFollowEveryFilterChange)
{
    Fixture f;
    f.record().m_fringe.drawFringeColors = true;
    f.SetResult(1, NodeValues(5, 11, 12));
    struct Step
    {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"node 11 outside", [] {}},
        {"node 11 inside", [&] { f.settings->SetVisibleRange(0, 20); }},
        {"node 11 outside again", [&] { f.settings->SetVisibleRange(0, 10); }},
        {"inverted", [&] { f.settings->SetInvertedFiltering(true); }},
        {"fringes off", [&] { f.record().m_fringe.drawFringeColors = false; }},
        {"filter off", [&] { f.settings->SetFilter(false); }},
    };
    std::vector<int> before;
    for (const Step& step : steps)
    {
        step.apply();
        ASSERT_TRUE(f.part->UpdateFringeVisibility()) << step.what;
        const PZPartIFS& ifs = *f.part->GetPartIFS();
        ASSERT_NE(ifs.GetEdgeTypes(), nullptr) << step.what;
        const std::vector<int> types(ifs.GetEdgeTypes(), ifs.GetEdgeTypes() + ifs.GetNumEdgeTypes());
        PZPartIFS fresh(ifs);
        const bool flagged = f.part->GetFlagSummary() != 0;
        ASSERT_TRUE(fresh.ComputeEdgeTypes(f.part->GetDrawNodes()->GetPolygonNormals(), 1.0471976f,
                                           flagged ? f.part->GetPolygonFlags().GetData() : nullptr,
                                           flagged ? PZubyte(f.part->GetPolygonMask()) : PZubyte(0)))
            << step.what;
        EXPECT_EQ(types, std::vector<int>(fresh.GetEdgeTypes(), fresh.GetEdgeTypes() + fresh.GetNumEdgeTypes()))
            << step.what;
        EXPECT_NE(types, before) << step.what << " changes nothing the test can see";
        before = types;
    }
}

// A filter pass changes which polygons show, not the polygons: the fringe colours (and the
// element-node positions behind them) stay current, the contour lines leave out the hidden
// polygons at the next colouring.
TEST(PartColouring, AFilterPassKeepsTheFringeColoursAndRedrawsTheContourLines)
{
    Fixture f;
    f.record().m_fringe.drawFringeColors = true;
    auto* legend = new PZColorLegend;
    legend->SetLegendType(0);
    legend->SetResultID(kFringeID);
    legend->SetRange(PZFloatRange(0, 20), true);
    legend->Update();
    f.frameSet->GetColorLegendHandler()->AddLegend(legend);
    // Rising with z (0, 6, 12 on the three node layers): contours cross every side face, and the
    // filter [0, 10] takes the upper element's faces that reach node layer 2.
    std::vector<float> values(15, 0.0f);
    for (int node = 0; node < 12; ++node)
        values[size_t(node)] = 6.0f * float(node / 4);
    PZDataPartScalarResult* data = f.SetResult(1, values);
    auto* lines = new PZPartContourLines;
    lines->SetResultID(kFringeID.first, kFringeID.second);
    lines->SetDataResult(data);
    f.part->SetContourLines(lines);
    f.frameSet->GetFrameGenerator()->SetContourResultID(kFringeID);
    f.settings->SetFilter(false);

    PZFrame* frame = f.frameSet->GetFrame(0);
    ASSERT_TRUE(f.part->UpdateFringeVisibility());
    frame->UpdateResultColors(kFringeID, false);
    const int allSegments = lines->GetNumNodeContourSegments();
    ASSERT_GT(allSegments, 0);
    const int serial = f.part->GetPartIFS()->GetSerialNumber();
    EXPECT_EQ(f.part->GetScalarResult()->GetIFSSerialNumber(), serial);

    for (bool filter : {true, false})
    {
        SCOPED_TRACE(filter ? "filter on" : "filter off");
        f.settings->SetFilter(filter);
        ASSERT_TRUE(f.part->UpdateFringeVisibility());
        EXPECT_EQ(f.part->GetPartIFS()->GetSerialNumber(), serial) << "the face set is the same";
        frame->UpdateResultColors(kFringeID, false);
        EXPECT_EQ(f.part->GetScalarResult()->GetIFSSerialNumber(), serial);
        if (filter)
            EXPECT_LT(lines->GetNumNodeContourSegments(), allSegments);
        else
            EXPECT_EQ(lines->GetNumNodeContourSegments(), allSegments);
    }
}
