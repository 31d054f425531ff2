// The information pages of picked items, whole, on a small model made in memory: two stacked
// hexahedra with user IDs (part 10), a point element (part 20) and a grid of ten quadrilaterals
// without user IDs (part 30), with node, element and face results, a vector and a displacement.
#include "tests/viewer/page_model.h"

#include "viewer/views/LVViewCaseInfo.h"

#include "API/view/PZOAPIInstance.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOColorLegend.h"

#include <cfloat>
#include <string>
#include <vector>

namespace
{
using namespace pagemodel;

// The blocks every page is made of, as the pages write them.
const std::string kWide = "<table border=0 cellpadding=2 cellspacing=0 width=100%>";
const std::string kData = "<table border=0 cellpadding=2 cellspacing=2>";
const std::string kResultsHeader =
    "<tr><td bgcolor=#ececec><b>Result</b></td> <td bgcolor=#f7f7f7><b>Value</b></td></tr>";

std::string Subtitle(const std::string& text)
{
    return kWide + "<tr bgcolor=#e7e7e7> <td align=left valign=center nowrap><font color=#314dad size=4><b>" + text +
           "</b></font></td></tr></table>";
}
std::string Title(const std::string& text)
{
    return kWide + "<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b>" + text +
           "</b></font></td> </tr></table>";
}
std::string Cells(const std::string& label, const std::string& value)
{
    return "<td><font color=#555555>" + label + "</font></td><td>" + value + "</td>";
}
std::string Linked(const std::string& label, const std::string& anchor, const std::string& value)
{
    return "<td><font color=#555555>" + label + "</font></td><td><a href=\"#" + anchor +
           "\"><font color=#0000dd>" + value + "</font></a></td>";
}
std::string ResultRow(const std::string& name, const std::string& value)
{
    return "<tr><td bgcolor=#f2f2f2>" + name + "</td> <td bgcolor=#fcfcfc>" + value + "</td></tr>";
}
std::string Link(const std::string& kind, const std::string& text, int part)
{
    return "<a href=\"#" + kind + "," + text + "$" + std::to_string(part) + "\"><font color=#0000dd>" + text +
           "</font></a>";
}

} // namespace

class ViewCasePages : public PageModelTest
{
};

namespace
{
const std::string kNodeTable =
    kData + "<tr>" + Cells("ID", "3:#17") + "</tr><tr>" + Cells("Index", "17 of 18") + "</tr><tr>" +
    Cells("Coordinate", "4, 2, 0") + "</tr><tr>" + Linked("Part", "PART,30", "Grid &amp; &lt;mesh&gt;") +
    "</tr></table><br>";
// The fringe result (Pressure, per element: no value at a node) first and once, then the others
// in the model's order; Face flux has no data for the grid.
const std::string kNodeResults = Subtitle("Referenced Results") + kData + kResultsHeader +
                                 ResultRow("Pressure", "No nodal result") + ResultRow("Temperature - top", "16") +
                                 ResultRow("Face flux", "N/A") + ResultRow("Velocity", "1, 16, 0") +
                                 ResultRow("Displacement", "0, 0, 1.5") + "</table><br>";
const std::string kNodeConnectivity =
    Subtitle("Connectivity for Node 3:#17") + kData +
    "<tr><td bgcolor=#ececec><b>Element</b></td><td bgcolor=#f7f7f7><b>Local Index</b></td>"
    "<td bgcolor=#ececec><b>Pressure</b></td></tr>"
    "<tr><td bgcolor=#f2f2f2>" + Link("ELEMENT", "3:#9", 30) + "</td><td bgcolor=#fcfcfc>3 of 4</td>"
    "<td bgcolor=#f2f2f2>108</td></tr>"
    "<tr><td bgcolor=#f2f2f2>" + Link("ELEMENT", "3:#10", 30) + "</td><td bgcolor=#fcfcfc>4 of 4</td>"
    "<td bgcolor=#f2f2f2>109</td></tr></table>";

std::string Heading(const std::string& title, bool details)
{
    return kWide + "<tr bgcolor=#dee3e7> <td align=left valign=center nowrap><font color=#314dad size=5><b>" + title +
           "</b></font></td> <td align=right valign=center>" +
           (details ? "<a href=\"#nodetails\"><font color=#0000dd>Hide details</font></a>"
                    : "<a href=\"#details\"><font color=#0000dd>Show details</font></a>") +
           "</td> </tr></table>";
}
std::string ElementRow(const std::string& cells)
{
    return "            <tr>\n               " + cells + "\n            </tr>\n";
}
} // namespace

TEST_F(ViewCasePages, NodePageWithAndWithoutDetails)
{
    // A node without user ID: part position 3, node 17, in the heading, the ID row and the links.
    const PZSelectItem node = Item(2, 30, 16, -1);
    EXPECT_EQ(Page(kase->selectionInfoHtml(1, node, false)), Heading("Node: 3:#17", false) + kNodeTable + kNodeResults);
    EXPECT_EQ(Page(kase->selectionInfoHtml(1, node, true)),
              Heading("Node: 3:#17", true) + kNodeTable + kNodeResults + kNodeConnectivity);

    // Without a fringe result the connectivity has no value column.
    kase->GetFrameGenerator()->SetFringeResultID(PZIntPair(-1, -1));
    const std::string page = Page(kase->nodeInfoHtml(node, true));
    EXPECT_NE(page.find("<tr><td bgcolor=#ececec><b>Element</b></td><td bgcolor=#f7f7f7><b>Local Index</b></td></tr>"
                        "<tr><td bgcolor=#f2f2f2>" + Link("ELEMENT", "3:#9", 30) +
                        "</td><td bgcolor=#fcfcfc>3 of 4</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(ResultRow("Temperature - top", "16") + ResultRow("Pressure", "No nodal result")),
              std::string::npos)
        << page;
}

TEST_F(ViewCasePages, ANodesDisplacementWithScaleFactorZeroIsNotDividedByIt)
{
    PZDataFEMPart* grid = Frame()->GetPart(2)->GetDataPart();
    PZDataFEMModel* model = Frame()->GetDataState()->GetFEMModelByID(0);
    model->GetDisplacements(0)->GetPart(grid->GetIndex())->SetScaleFactor(0.0f);
    const std::string page = Page(kase->nodeInfoHtml(Item(2, 30, 16, -1), false));
    EXPECT_NE(page.find(ResultRow("Displacement", "N/A")), std::string::npos) << page;
}

TEST_F(ViewCasePages, ElementPageWithAndWithoutDetails)
{
    // The fringe result is mapped per element face: its values head the surfaces table.
    kase->GetFrameGenerator()->SetFringeResultID(PZIntPair(7, -1));
    PZSelectItem element = Item(0, 10, -1, 1);
    element.m_element.id = 1002;
    const auto table = [](const char* type) {
        return kData + ElementRow(Cells("ID", "1002")) + ElementRow(Cells("Index", "2 of 2")) +
               ElementRow(Linked("Part", "PART,10", "Block")) + ElementRow(Cells("Type", type)) + "            <tr>\n" +
               Cells("Image", "<img src=\":/elements/Hexahedron.png\" width=64 height=64>") + "            </tr>\n" +
               "       </table><br>\n";
    };
    const std::string results = Subtitle("Referenced Results") + kData + kResultsHeader +
                                ResultRow("Face flux", "58.5 (interpolated)") +
                                ResultRow("Temperature - top", "8.5 (interpolated)") + "</table><br>";
    EXPECT_EQ(Page(kase->selectionInfoHtml(4, element, false)),
              Heading("Element: 1002", false) + table("Hexahedron") + results);

    std::string nodes = Subtitle("Element Nodes") + kData +
                        "<tr><td bgcolor=#ececec><b>Index</b></td> <td bgcolor=#f7f7f7><b>Node ID</b></td> "
                        "<td bgcolor=#ececec><b>X</b></td> <td bgcolor=#f7f7f7><b>Y</b></td> "
                        "<td bgcolor=#ececec><b>Z</b></td><td bgcolor=#f7f7f7><b>Face flux</b></td></tr>";
    const int order[8] = {4, 5, 7, 6, 8, 9, 11, 10};
    for (int k = 0; k < 8; ++k)
    {
        const int n = order[k];
        nodes += "<tr> <td bgcolor=#f2f2f2>" + std::to_string(k + 1) + "</td> <td bgcolor=#fcfcfc>" +
                 Link("NODE", std::to_string(101 + n), 10) + "</td> <td bgcolor=#f2f2f2>" + std::to_string(n % 2) +
                 "</td> <td bgcolor=#fcfcfc>" + std::to_string(n / 2 % 2) + "</td> <td bgcolor=#f2f2f2>" +
                 std::to_string(n / 4) + "</td><td bgcolor=#fcfcfc>Undefined</td></tr>";
    }
    nodes += "</table>";
    std::string surfaces = Subtitle("Surfaces") + kData +
                           "<tr><td bgcolor=#ececec><b>Surface</b></td> <td bgcolor=#f7f7f7><b>Face flux</b></td> "
                           "<td bgcolor=#ececec><b>Neighbour Element</b></td></tr>";
    for (int s = 0; s < 6; ++s)
        surfaces += "<tr><td bgcolor=#f2f2f2>" + std::to_string(s + 1) + "</td> <td bgcolor=#fcfcfc>" +
                    std::to_string(56 + s) + "</td> <td bgcolor=#f2f2f2>" +
                    (s == 0 ? Link("ELEMENT", "1001", 10) + " (surface 2)" : std::string("N/A")) + "</td></tr>";
    surfaces += "</table>";
    EXPECT_EQ(Page(kase->selectionInfoHtml(4, element, true)),
              Heading("Element: 1002", true) + table("Hexahedron, 8 nodes, 6 faces") + results + nodes + "<br>" +
                  surfaces);

    // Without the per-face mapping the surfaces table shows only the neighbours.
    kase->GetFrameGenerator()->SetFringeResultID(PZIntPair(5, -1));
    const std::string page = Page(kase->elementInfoHtml(element, true));
    EXPECT_NE(page.find(Subtitle("Surfaces") + kData + "<tr><td bgcolor=#ececec><b>Surface</b></td> "
                        "<td bgcolor=#f7f7f7><b>Neighbour Element</b></td></tr><tr><td bgcolor=#f2f2f2>1</td> "
                        "<td bgcolor=#fcfcfc>" + Link("ELEMENT", "1001", 10) + " (surface 2)</td></tr>"),
              std::string::npos)
        << page;
}

TEST_F(ViewCasePages, ElementTypesCountNodesAndFacesInTheirNumber)
{
    struct Row
    {
        const char* what;
        int partIndex, partID, element;
        const char* type;
        const char* picture;
        bool surfaces;
    };
    const Row rows[] = {
        {"a one-node type reads node, no faces reads faces", 1, 20, 0, "Point, 1 node, 0 faces", "Point", false},
        {"one face: no surfaces table", 2, 30, 3, "Quad, 4 nodes, 1 face", "Quad", false},
        {"six faces", 0, 10, 0, "Hexahedron, 8 nodes, 6 faces", "Hexahedron", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string page = Page(kase->elementInfoHtml(Item(row.partIndex, row.partID, -1, row.element), true));
        EXPECT_NE(page.find(ElementRow(Cells("Type", row.type))), std::string::npos) << page;
        EXPECT_NE(page.find(std::string("<img src=\":/elements/") + row.picture + ".png\" width=64 height=64>"),
                  std::string::npos);
        EXPECT_EQ(page.find(Subtitle("Surfaces")) != std::string::npos, row.surfaces);
    }
}

TEST_F(ViewCasePages, ElementNodeValuesAreUndefinedOnlyWhereUndefined)
{
    // Temperature per node, with node 9 of the second hexahedron undefined.
    PZDataFEMPart* block = Frame()->GetPart(0)->GetDataPart();
    PZDataPartScalarResult* data =
        Frame()->GetDataState()->GetFEMModelByID(0)->GetScalarResultByID(PZIntPair(5, -1))->GetPartResult(0);
    data->SetResult(9, FLT_MAX);
    const std::string page = Page(kase->elementNodesHtml(Item(0, 10, -1, 1), *Frame()->GetPart(0), *block, data,
                                                         database->GetMetaData()->m_apScalarInfo[0]));
    EXPECT_NE(page.find("<td bgcolor=#f7f7f7><b>Temperature - top</b></td></tr>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td bgcolor=#f2f2f2>1</td><td bgcolor=#fcfcfc>5</td></tr>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td bgcolor=#f2f2f2>2</td><td bgcolor=#fcfcfc>Undefined</td></tr>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<td bgcolor=#f2f2f2>2</td><td bgcolor=#fcfcfc>11</td></tr>"), std::string::npos) << page;
    // No element index, no table.
    EXPECT_EQ(Page(kase->elementNodesHtml(Item(0, 10, -1, -1), *Frame()->GetPart(0), *block, data, nullptr)), "");
}

TEST_F(ViewCasePages, PartPage)
{
    const std::string next = "</tr><tr>\n";
    const std::string expected =
        Title("Part Block") + "\n" + kData + "<tr>\n" + Cells("Part Description", "Two bricks &amp; a &quot;lid&quot;") +
        "</tr>\n<tr>\n" + Cells("Num Elements", "2") + next + Cells("Num Nodes", "12") + next +
        Cells("Element Type", "Hexahedron") + next + Cells("Num Polygons", "10") + next + Cells("Num Connects", "40") +
        next + Cells("Num Element Nodes", "16") + next + Cells("Part Index", "1 of 3") + next + "</table>\n";
    EXPECT_EQ(Page(kase->partInfoHtml(10, 0, -1)), expected);   // frame -1 is frame 0
    EXPECT_EQ(Page(kase->partInfoHtml(10, -1, 0)), expected);   // any FEM model
    PZSelectItem part = Item(0, 10, -1, -1);
    EXPECT_EQ(Page(kase->selectionInfoHtml(9, part, true)), expected);

    // A part without description has no description row.
    EXPECT_EQ(Page(kase->partInfoHtml(30, 0, 0)).find("Part Description"), std::string::npos);
    EXPECT_EQ(Page(kase->partInfoHtml(-1, 0, 0)), "<p>No Part ID</p>");
    EXPECT_EQ(Page(kase->partInfoHtml(10, 3, 0)), "<p>No Part</p>");
    EXPECT_EQ(Page(kase->partInfoHtml(10, 0, 1)), "<p>No Frame</p>");
}

TEST_F(ViewCasePages, MissingPiecesStopThePageWithAParagraph)
{
    // Parts 4 to 6 of the frame: without data part, with a data part of no FEM model of the
    // state, and with a data part without elements.
    PZFrame* frame = Frame();
    ASSERT_TRUE(frame->SetNumParts(6));
    frame->SetPart(3, new PZPart);
    auto* orphan = new PZPart;
    orphan->SetDataPart(frame->GetPart(0)->GetDataPart());
    PZDisplayPartKey key = frame->GetPart(0)->GetPartKey();
    key.femModelID = 99;
    orphan->SetPartKey(key);
    frame->SetPart(4, orphan);
    auto* bare = new PZPart;
    auto* nodesOnly = new PZDataFEMPart;
    nodesOnly->SetNodes(GridNodes(1, 1, 1, -1));
    bare->SetDataPart(nodesOnly);
    key.femModelID = 0;
    bare->SetPartKey(key);
    frame->SetPart(5, bare);

    struct Row
    {
        const char* what;
        int frame, part, element;
        const char* nodePage;
        const char* elementPage;
    };
    const Row rows[] = {
        {"no frame", 1, 0, 0, "<p>No Frame</p>", "<p>No Frame</p>"},
        {"no part", 0, 6, 0, "<p>No Part</p>", "<p>No Part</p>"},
        {"no data part", 0, 3, 0, "<p>No FEM Part</p>", "<p>No FEM Part</p>"},
        {"no FEM model", 0, 4, 0, "<p>No FEM Model</p>", "<p>No FEM Model</p>"},
        {"no elements: only the element page", 0, 5, 0, nullptr, "<p>No FEM Elements</p>"},
        {"an element the part lacks", 0, 0, 2, nullptr, "<p>No FEM Elements</p>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        PZSelectItem item = Item(row.part, -1, 0, row.element);
        item.m_frame.index = row.frame;
        if (row.nodePage)
        {
            EXPECT_EQ(Page(kase->nodeInfoHtml(item, true)), row.nodePage);
        }
        EXPECT_EQ(Page(kase->elementInfoHtml(item, true)), row.elementPage);
    }
}

namespace
{
// A unit square in z = 0, the part of a feature item; its corners carry the scalars 0, 10, 20,
// 30 of result 5 and the vectors (scalar, 1, 0) of result 8 unless told otherwise.
PZPart* SquarePart(int partType, bool withScalars, bool withVectors)
{
    auto* part = new PZPart(partType);
    auto* nodes = new PZNodes;
    auto* scalars = new PZDataPartScalarResult;
    scalars->SetMapping(MAP_NODE);
    auto* vectors = new PZDataPartVectorResult;
    vectors->SetMapping(MAP_NODE);
    const PZVector corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int ids[4];
    for (int i = 0; i < 4; ++i)
    {
        ids[i] = nodes->AddNode(corners[i]);
        scalars->AddResult(10.0f * float(i));
        vectors->AddVector(PZVector(10.0f * float(i), 1, 0));
    }
    auto* partIFS = new PZPartIFS;
    EXPECT_TRUE(partIFS->GetIFS()->Allocate(1, 4, false, 0, false, false, false));
    EXPECT_TRUE(partIFS->GetIFS()->AddPolygon(ids, 4, -1));
    EXPECT_TRUE(partIFS->GetIFS()->ComputeUniformNodeCount());
    auto* displayNodes = new PZDisplayNodes;
    displayNodes->SetNodes(nodes);
    part->SetDisplayNodes(displayNodes);
    part->SetPartIFS(partIFS);
    if (withScalars)
    {
        auto* scalar = new PZPartScalarResult;
        scalar->SetResultID(5, -1);
        scalar->SetDataResult(scalars);
        part->SetScalarResult(scalar);
    }
    else
        scalars->Release();
    if (withVectors)
    {
        auto* vector = new PZPartVectorResult;
        vector->SetResultID(8, -1);
        vector->SetDataResult(vectors);
        EXPECT_TRUE(part->AddVectorResult(vector));
    }
    else
        vectors->Release();
    return part;
}

PZSelectItem FeatureItem(int partType, int polygon = 0)
{
    PZSelectItem item = Item(0, 30, -1, 3);
    item.m_partType = PZubyte(partType);
    item.m_partTypeItem.index = 0;
    item.m_polygon = polygon;
    item.m_coordinate = PZVector(1, 0, 0);
    return item;
}
} // namespace

class ViewCaseFeaturePages : public ViewCasePages
{
protected:
    void SetUp() override
    {
        ViewCasePages::SetUp();
        if (HasFatalFailure())
            return;
        PZFrame* frame = Frame();
        auto* iso = new PZDisplayIsoSurface;
        PZIsoSurfaceSettings isoSettings;
        isoSettings.SetName(PZString("Hot <zone>"));
        isoSettings.SetIsoScalarResultID(PZIntPair(5, -1));
        isoSettings.SetIsoValue(12.5f);
        isoSettings.SetMapScalarResultID(PZIntPair(6, -1));
        iso->SetSettings(isoSettings);
        ASSERT_EQ(iso->AddPart(SquarePart(PZ_PART_ISO_SURFACE, true, false)), 0);
        ASSERT_EQ(frame->GetDisplayedIsoSurfaces().Add(iso), 0);
        auto* plane = new PZDisplayCutPlane(frame);
        PZCutPlaneSettings planeSettings;
        planeSettings.SetName(PZString("Section"));
        planeSettings.SetPosition(PZVector(0.5f, 0, 0));
        planeSettings.SetNormal(PZVector(1, 0, 0));
        planeSettings.SetMapVectorResultID(PZIntPair(8, -1));
        planeSettings.SetContourResultID(PZIntPair(5, -1));
        plane->SetSettings(planeSettings);
        ASSERT_EQ(plane->AddPart(SquarePart(PZ_PART_CUT_PLANE, true, true)), 0);
        ASSERT_EQ(plane->AddPart(SquarePart(PZ_PART_CUT_PLANE, false, false)), 1);
        ASSERT_EQ(frame->GetDisplayedCutPlanes().Add(plane), 0);
        auto* surface = new PZDisplayCutSurface;
        PZCutSurfaceSettings surfaceSettings;
        surfaceSettings.SetName(PZString("Skin"));
        surface->SetSettings(surfaceSettings);
        ASSERT_EQ(frame->GetDisplayedCutSurfaces().Add(surface), 0);
    }
    PZCutPlaneSettings& PlaneSettings()
    {
        return const_cast<PZCutPlaneSettings&>(Frame()->GetCutPlane(0)->GetSettings());
    }
};

TEST_F(ViewCaseFeaturePages, FeaturePartPages)
{
    const std::string source = Linked("Source Part", "PART,30", "Grid &amp; &lt;mesh&gt;");
    const std::string next = "</tr><tr>";
    const auto page = [&](const std::string& name, const std::string& rows) {
        return Title("Part " + name) + "\n" + kData + "<tr>" + rows + "</tr></table>";
    };
    struct Row
    {
        const char* what;
        int partType;
        bool grid;
        std::string expected;
    };
    const Row rows[] = {
        {"iso surface: the iso scalar and value, the mapped scalar", PZ_PART_ISO_SURFACE, false,
         page("Hot &lt;zone&gt;", Cells("Type", "Iso surface") + next + source + next +
                                      Cells("Iso Scalar", "Temperature - top") + next + Cells("Iso Value", "12.5") +
                                      next + Cells("Scalar", "Pressure") + next + Cells("Num Nodes", "4") + next +
                                      Cells("Num Polygons", "1") + next + Cells("Num Connects", "4") + next)},
        {"cut plane: the contour row without a mapped scalar", PZ_PART_CUT_PLANE, false,
         page("Section", Cells("Type", "Cut plane") + next + source + next + Cells("Position", "0.5, 0, 0") + next +
                             Cells("Normal", "1, 0, 0") + next + Cells("Vector", "Velocity") + next +
                             Cells("Contour Lines", "Temperature - top") + next + Cells("Num Nodes", "8") + next +
                             Cells("Num Polygons", "2") + next + Cells("Num Connects", "8") + next)},
        {"cut plane with vectors on a grid", PZ_PART_CUT_PLANE, true,
         page("Section", Cells("Type", "Cut plane") + next + source + next + Cells("Position", "0.5, 0, 0") + next +
                             Cells("Normal", "1, 0, 0") + next + Cells("Vector", "Velocity<br>computed on grid") +
                             next + Cells("Contour Lines", "Temperature - top") + next + Cells("Num Nodes", "8") +
                             next + Cells("Num Polygons", "2") + next + Cells("Num Connects", "8") + next)},
        {"cut surface without parts: no totals", PZ_PART_CUT_SURFACE, false,
         page("Skin", Cells("Type", "Cut surface") + next + source + next)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        PlaneSettings().SetComputeGrid(row.grid);
        EXPECT_EQ(Page(kase->selectionInfoHtml(9, FeatureItem(row.partType), false)), row.expected);
    }

    // Without a source part record "N/A", unlinked; another part type only the title.
    PZSelectItem item = FeatureItem(PZ_PART_CUT_SURFACE);
    item.m_part.id = 77;
    EXPECT_EQ(Page(kase->featurePartInfoHtml(item)),
              page("Skin", Cells("Type", "Cut surface") + next + Cells("Source Part", "N/A") + next));
    item.m_partType = 7;
    EXPECT_EQ(Page(kase->featurePartInfoHtml(item)), page("Unknown feature part.", ""));
    item.m_frame.index = 2;
    EXPECT_EQ(Page(kase->featurePartInfoHtml(item)), "<p>No Frame</p>");
}

TEST_F(ViewCaseFeaturePages, PointAndPolygonPages)
{
    const std::string sourceRows = Cells("Source Element", Link("ELEMENT", "1:#4", 30)) + "</tr><tr>" +
                                   Linked("Source Part", "PART,30", "Grid &amp; &lt;mesh&gt;") + "</tr></table><br>";
    const std::string results = Subtitle("Referenced Results") + kData + kResultsHeader +
                                ResultRow("Temperature - top", "10 (interpolated)");
    EXPECT_EQ(Page(kase->selectionInfoHtml(1, FeatureItem(PZ_PART_CUT_PLANE), false)),
              Title("Point on  Section") + kData + "<tr>" + Cells("Coordinate", "1, 0, 0") + "</tr><tr>" + sourceRows +
                  results + ResultRow("Velocity", "10, 1, 0 (interpolated)") + "</table>");
    std::string polygonNodes = "<br>" + Subtitle("Polygon Nodes") + kData +
                               "<tr><td bgcolor=#ececec><b>Index</b></td> <td bgcolor=#f7f7f7><b>X</b></td> "
                               "<td bgcolor=#ececec><b>Y</b></td> <td bgcolor=#f7f7f7><b>Z</b></td></tr>";
    const char* corners[4][2] = {{"0", "0"}, {"1", "0"}, {"1", "1"}, {"0", "1"}};
    for (int k = 0; k < 4; ++k)
        polygonNodes += "<tr><td bgcolor=#f2f2f2>" + std::to_string(k + 1) + "</td> <td bgcolor=#fcfcfc>" +
                        corners[k][0] + "</td> <td bgcolor=#f2f2f2>" + corners[k][1] +
                        "</td> <td bgcolor=#fcfcfc>0</td></tr>";
    polygonNodes += "</table>";
    EXPECT_EQ(Page(kase->selectionInfoHtml(4, FeatureItem(PZ_PART_CUT_PLANE), false)),
              Title("Polygon on  Section") + kData + "<tr>" + sourceRows + results +
                  "<tr><td>Velocity</td> <td>10, 1, 0 (interpolated)</td></tr></table>" + polygonNodes);

    // Both values undefined (the plane's second part has no results): no results section; a
    // polygon the face set lacks: no node rows. Without a source part record no element link.
    PZSelectItem bare = FeatureItem(PZ_PART_CUT_PLANE, 3);
    bare.m_part.index = 1;
    bare.m_part.id = 77;
    const std::string bareRows = Cells("Source Element", "N/A") + "</tr><tr>" + Cells("Source Part", "N/A") +
                                 "</tr></table><br>";
    EXPECT_EQ(Page(kase->pointInfoHtml(bare)),
              Title("Point on  Section") + kData + "<tr>" + Cells("Coordinate", "1, 0, 0") + "</tr><tr>" + bareRows);
    EXPECT_EQ(Page(kase->polygonInfoHtml(bare)),
              Title("Polygon on  Section") + kData + "<tr>" + bareRows + "<br>" + Subtitle("Polygon Nodes") + kData +
                  "<tr><td bgcolor=#ececec><b>Index</b></td> <td bgcolor=#f7f7f7><b>X</b></td> "
                  "<td bgcolor=#ececec><b>Y</b></td> <td bgcolor=#f7f7f7><b>Z</b></td></tr></table>");
}

TEST_F(ViewCasePages, DispatchAndBlocks)
{
    // Nothing to show for an item type the page kind has no page for.
    const std::string none = Title("No information available.");
    EXPECT_EQ(Page(kase->selectionInfoHtml(2, Item(2, 30, 16, -1), false)), none);
    PZSelectItem feature = Item(0, 30, -1, -1);
    feature.m_partType = PZ_PART_ISO_SURFACE;
    EXPECT_EQ(Page(kase->selectionInfoHtml(2, feature, false)), none);

    EXPECT_EQ(LVViewCase::htmlTitle("T", "top").toStdString(),
              kWide + "<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b><a name=\"top\">T"
                      "</b></font></td> </tr></table>");
    EXPECT_EQ(LVViewCase::htmlRow("L", "V", "", 2).toStdString(), "<td><font color=#555555>L</font></td><td colspan=2>V</td>");
    EXPECT_EQ(LVViewCase::htmlVectorRow("C", PZVector(1, FLT_MAX, 0)).toStdString(), Cells("C", "N/A"));
    // The view manager's number format, checked: one that takes more than a number falls back.
    PZViewManager* views = PZAPIGetViewManager();
    views->SetNumberFormat(PZString("%.2f"));
    EXPECT_EQ(LVViewCase::formatVector(PZVector(1, 2.5f, -3), true).toStdString(), "1.00, 2.50, -3.00 (interpolated)");
    views->SetNumberFormat(PZString("%s"));
    EXPECT_EQ(LVViewCase::formatScalarInterpolated(0.25f, false).toStdString(), "0.25");
    views->SetNumberFormat(PZString("%g"));
}

TEST_F(ViewCasePages, ScalarsAreShownThroughTheirLegendsScaling)
{
    // The fringe legend of Temperature doubles and adds one; undefined values stay as they are.
    kase->GetFrameGenerator()->SetFringeResultID(PZIntPair(5, -1));
    ASSERT_TRUE(kase->GetFrameGenerator()->GenerateDisplayModel(nullptr, -1));
    PZColorLegend* legend = kase->GetColorLegend(0, PZIntPair(5, -1));
    if (!legend)
    {
        GTEST_SKIP() << "no fringe legend made by the generator";
    }
    legend->SetScaling(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(kase->legendScaledValue(3.0f, PZIntPair(5, -1)), 7.0f);
    EXPECT_EQ(kase->legendScaledValue(FLT_MAX, PZIntPair(5, -1)), FLT_MAX);
    EXPECT_FLOAT_EQ(kase->legendScaledValue(3.0f, PZIntPair(6, -1)), 3.0f);
    const std::string page = Page(kase->nodeInfoHtml(Item(2, 30, 16, -1), false));
    EXPECT_NE(page.find(ResultRow("Temperature - top", "33")), std::string::npos) << page;
}
