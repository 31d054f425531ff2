// Display parts: what one data part (or one cut plane, iso surface or cut surface) looks like
// in one frame. A part is handed its components, holds each by one counted reference and
// answers questions about them: polygons (part face set), display nodes, displacements, part
// results, the data part, polygon flags, two cached boxes, an own transformation and its
// levels of detail (PZPartLOD). Its colouring, painting, highlight and label work is done by
// helpers that take the part (PZPartColouring, PZPartPainter, PZPartHighlighter, PZPartLabeler)
// and work through its public members, as any caller does; the part's members of those names
// hand their calls to them, so a derived part still overrides the virtual passes.
// Cost: a few dozen pointers, one flag byte per polygon and one entry per level.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOVector.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPartResults.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <unordered_set>

class PZCutPlaneSettings;
class PZParticleTraceMethod;
struct PZParticleTracePoint;
class PZCutSurfaceSettings;
class PZIsoSurfaceSettings;
class PZColorLegend;
class PZDataFEMElements;
class PZDataFEMPart;
class PZDrawContext;
class PZElementExpansionManager;
class PZViewSettings;
class PZDisplayNodes;
class PZFrame;
class PZFrameSet;
class PZFrameSetPartAttributes;
class PZPartContourLines;
class PZPartDisplacements;
class PZPartElementResult;
class PZPartIFS;
class PZPartItemColors;
class PZPartScalarResult;
class PZPartVectorResult;
// --- highlights, picking and mappings ---
class PZPartHighlights;
class PZPickResult;
struct PZIFSDrawWalk;
struct PZIFSPickRay;
struct PZRaySpecification;
// --- shrunken elements, mesh, outline and contour lines ---
class PZColorLegend;
class PZDrawContext;
class PZViewSettings;

// Identity of a display part: geometry ID, data part ID, state ID, FEM model ID (-1: unset).
struct PZDisplayPartKey
{
    int geometryID = -1;
    int partID = -1;
    int stateID = -1;
    int femModelID = -1;
};

enum PZPartType : PZubyte
{
    PZ_PART_FEM = 0,
    PZ_PART_ISO_SURFACE = 1,
    PZ_PART_CUT_PLANE = 2,
    PZ_PART_CUT_SURFACE = 3,
    PZ_PART_UNDEFINED = 255,
};

// Polygon flag bits.
enum PZPolygonFlag : PZubyte
{
    PZ_POLYGON_HIDDEN = 1,
    PZ_POLYGON_FILTERED = 2,
    PZ_POLYGON_HIGHLIGHTED = 4,
    PZ_POLYGON_INVISIBLE = 8,
};

// One simplified level of a part: its polygons (shared with the data part's level), its own
// display nodes and the eye distance beyond which it may be drawn.
class PZPartLOD : public PZObject
{
public:
    PZPartLOD();
    ~PZPartLOD() override;
    PZPartLOD(const PZPartLOD&) = delete;
    PZPartLOD& operator=(const PZPartLOD&) = delete;

    PZPartIFS* GetPartIFS() const { return m_partIFS; }
    void SetPartIFS(PZPartIFS* partIFS);
    PZDisplayNodes* GetDisplayNodes() const { return m_displayNodes; }
    void SetDisplayNodes(PZDisplayNodes* nodes);
    float GetSwitchDistance() const { return m_switchDistance; }
    void SetSwitchDistance(float distance) { m_switchDistance = distance; }
    int GetNumNodes() const;
    int GetNumPolygons() const;

private:
    PZPartIFS* m_partIFS = nullptr;
    PZDisplayNodes* m_displayNodes = nullptr;
    float m_switchDistance = FLT_MAX;
};

using PZPartLODNRPArray = PZAEX<PZPartLOD*, PZANRC<PZPartLOD*>>;
using PZPartVectorResultIPArray = PZAEX<PZPartVectorResult*, PZARC<PZPartVectorResult*>>;
using PZPartElementResultIPArray = PZAEX<PZPartElementResult*, PZARC<PZPartElementResult*>>;

class PZPart : public PZObject
{
public:
    explicit PZPart(int partType = PZ_PART_FEM);
    ~PZPart() override;
    PZPart(const PZPart&) = delete;
    PZPart& operator=(const PZPart&) = delete;

    // A new part of the same type, key and attribute index sharing every component (one more
    // reference each), with the same matrix, boxes, polygon flags and frame; the highlight,
    // levels of detail and the complement mesh are not taken. Null after an allocation failure.
    virtual PZPart* Clone() const;
    bool CopyMembers(const PZPart& source);

    int GetPartType() const { return m_partType; }
    bool IsFEMPart() const { return m_partType == PZ_PART_FEM; }
    int GetAttributeIndex() const { return m_attributeIndex; }
    void SetAttributeIndex(int index) { m_attributeIndex = index; }
    const PZDisplayPartKey& GetPartKey() const { return m_key; }
    void SetPartKey(const PZDisplayPartKey& key) { m_key = key; }
    PZFrame* GetFrame() const { return m_frame; }
    void SetFrame(PZFrame* frame) { m_frame = frame; }
    PZFrameSet* GetFrameSet() const;
    // The record that says how the part is drawn: the frame set's part attributes at the
    // attribute index for FEM and undefined parts; null without one (item records later).
    PZFrameSetPartAttributes* GetPartAttributes() const;
    // A view's draw-style override (7 = none) applies to FEM parts only.
    virtual int GetDrawStyle(int viewOverride = 7) const;

    // Setters keep exactly one reference: the component already held is kept as it is, any
    // other replaces it (null clears). A new part face set resets the polygon flags.
    PZPartIFS* GetPartIFS() const { return m_partIFS; }
    void SetPartIFS(PZPartIFS* partIFS);
    PZDisplayNodes* GetDisplayNodes() const { return m_displayNodes; }
    void SetDisplayNodes(PZDisplayNodes* displayNodes);
    PZPartDisplacements* GetDisplacements() const { return m_displacements; }
    void SetDisplacements(PZPartDisplacements* displacements);
    PZPartScalarResult* GetScalarResult() const { return m_scalarResult; }
    void SetScalarResult(PZPartScalarResult* result);
    PZPartContourLines* GetContourLines() const { return m_contourLines; }
    void SetContourLines(PZPartContourLines* lines);
    PZPartItemColors* GetItemColors() const { return m_itemColors; }
    void SetItemColors(PZPartItemColors* colors);
    PZDataFEMPart* GetDataPart() const { return m_dataPart; }
    void SetDataPart(PZDataFEMPart* dataPart);
    // The data part's ID, -1 without one.
    int GetDataPartID() const;
    int GetNumVectorResults() const { return m_vectorResults.GetCount(); }
    PZPartVectorResult* GetVectorResult(int index) const { return m_vectorResults[index]; }
    bool AddVectorResult(PZPartVectorResult* result);
    void SetVectorResult(int index, PZPartVectorResult* result);
    int FindVectorResultIndex(const PZIntPair& resultID) const;
    void RemoveVectorResult(int index) { m_vectorResults.RemoveAt(index, 1, true); }
    void RemoveAllVectorResults() { m_vectorResults.SetSize(0); }
    int GetNumElementResults() const { return m_elementResults.GetCount(); }
    PZPartElementResult* GetElementResult(int index) const { return m_elementResults[index]; }
    bool AddElementResult(PZPartElementResult* result);
    void SetElementResult(int index, PZPartElementResult* result);
    int FindElementResultIndex(const PZIntPair& resultID) const;
    void RemoveElementResult(int index) { m_elementResults.RemoveAt(index, 1, true); }
    void RemoveAllElementResults() { m_elementResults.SetSize(0); }
    PZPartIFS* GetComplementIFS() const { return m_complementIFS; }
    void SetComplementIFS(PZPartIFS* partIFS);
    PZDisplayNodes* GetComplementNodes() const { return m_complementNodes; }
    void SetComplementNodes(PZDisplayNodes* nodes);

    // Polygon flags: one byte per polygon; the summary is the OR of every bit set since the
    // last reset. A polygon is shown when its flags share no bit with the mask (13, or 15 while
    // fringe colours are drawn).
    const PZUbyteArray& GetPolygonFlags() const { return m_polygonFlags; }
    // The flag bytes for passes that change many at once (GetPolygonFlags().GetCount() of them);
    // such a pass keeps the summary itself (SetFlagSummaryBits, RecomputeFlagSummary).
    PZubyte* GetPolygonFlagData() { return m_polygonFlags.GetData(); }
    PZubyte GetFlagSummary() const { return m_flagSummary; }
    // Makes the summary the OR of the polygons' flags again (after bits were cleared).
    void RecomputeFlagSummary();
    bool SetPolygonFlags(int polygon, PZubyte bits);
    void ResetPolygonFlags();
    int GetPolygonMask() const;
    bool IsPolygonShown(int polygon, int mask) const;

    // The part's own transformation (16 floats, copied) or none; false when it cannot be stored.
    bool SetTransformationMatrix(const float* matrix);
    const float* GetTransformationMatrix() const { return m_matrix; }
    // The matrix drawing applies: none while the record's transformations switch is off; else
    // the record's matrix times the part's own (either alone when the other is missing). False
    // when there is none (the output is then untouched or the identity).
    bool GetDrawTransformationMatrix(PZMatrix4& matrix) const;

    // The node's undisplaced position, or its displaced one while the record shows displacements
    // and displaced nodes exist: as drawn (scaled, or a scale factor of 1 or 0), else with the
    // true displacement u + (d - u) / s. False without that node.
    bool GetNodePosition(PZVector& position, int node, bool scaled) const;
    // Normals kept as signed bytes: a negative byte b gives b / 128, another b / 127.
    static float DecodeNormalByte(signed char value) { return value < 0 ? value / 128.0f : value / 127.0f; }

    // Boxes in the part's own space: node choice 0 automatic (displaced while the record shows
    // displacements and they exist), 1 undisplaced, 2 displaced; cached answers the stored box.
    bool GetNodesBoundingBox(PZBoundingBox& box, int nodeChoice, bool cached) const;
    // The same, brought into world space by the draw transformation unless untransformed.
    bool GetBoundingBox(PZBoundingBox& box, int nodeChoice, bool untransformed, bool cached) const;
    // Recomputes the cached boxes asked for when forced or stale; false without part face set.
    bool UpdateBoundingBoxes(bool force, bool undisplaced, bool displaced);
    void InvalidateBoundingBoxes() { m_box.valid = m_displacedBox.valid = true; }

    // Pixels the part covers on screen: the projected rectangle of its cached world box. The
    // plane is the near plane of the projection (corners behind it make the answer false).
    bool GetPixelArea(PZDrawContext* context, const PZPlane& nearPlane, int& pixels) const;

    // Makes the face set's references to coincident display nodes point at one of them (the
    // nodes themselves stay). True with nothing to merge; false when the work memory fails.
    bool RemoveDuplicatedNodes();

    // World position of an item: 1 node (plus offset), 2 polygon centre, 4 element centre, 5
    // element node, 9 part (the offset, or the centre of the cached box); other types false.
    // Offsets above 2.99e38 count as none.
    virtual bool GetItemPosition(int itemType, const PZPartItemKey& key, const PZVector* offset, PZVector& position) const;
    virtual bool GetItemPositionInfo(int itemType, const PZPartItemKey& key, int unused, const PZVector* offset,
                                     PZVector& position) const;
    // The fringe result's value at an item: 1 node, 4 element, 5 element node (item and
    // sub-item); interpolated tells a value the result derived from another mapping. False
    // without a fringe result or when the value is undefined (other types leave the largest float).
    virtual bool GetItemScalarValue(int itemType, const PZPartItemKey& key, float& value, bool& interpolated) const;
    // For a part item (9): the point brought back into the part's own space.
    virtual bool GetItemLocalPosition(int itemType, const PZPartItemKey& key, const PZVector& point, PZVector& position) const;
    bool GetInverseDrawTransformationMatrix(PZMatrix4& matrix) const;
    // The eye in part space through the inverse of the draw transformation, which comes back in
    // matrix; false (eye unchanged) when the part is drawn unmoved.
    bool EyeInPartSpace(const PZVector& eye, PZVector& local, PZMatrix4& matrix) const;
    // The node in the draw nodes (or the undisplaced ones), in world space.
    bool GetTransformedNodePosition(int node, PZVector& position, bool useDrawNodes) const;
    // Mean of the polygon's nodes: as drawn, or the true positions (GetNodePosition unscaled).
    bool GetPolygonCentroid(PZVector& position, int polygon, bool drawn) const;
    // Mean of the element's nodes, with the same choice of positions; the undefined vector (the
    // largest float) and false without data part elements or with an unknown node.
    bool GetElementCentroid(PZVector& position, int element, bool drawn) const;
    // Moves each point the fraction f of the way to the element's centre over the draw nodes;
    // false without data part elements or draw nodes.
    bool PullTowardElementCenter(int element, PZVector* points, int count, float f) const;
    // The element-node item of a node of the element (the element's first node reference plus
    // the node's position in its node list); -1 without data part elements, for an unknown
    // element or a node the element does not hold.
    int GetElementNodeItem(int element, int node) const;
    // The face of the element outside what is shown (no neighbour, or a hidden one) whose centre
    // over the draw nodes is nearest to the point, limited to faces holding the node when one is
    // given (node >= 0, an index into the nodes); face 255 and false when none qualifies or the
    // elements have no neighbour information.
    bool FindNearestElementFace(int element, const PZVector& point, PZubyte& face, int node = -1) const;
    // The centre of that face (no node limit). With transform the point is a world position and the
    // centre comes back in world space, both through the draw transformation; else both are in
    // part space.
    bool GetNearestElementFaceCenter(int element, const PZVector& point, PZVector& centre, bool transform) const;
    // Where an element node's label goes: a quarter of the way from the node to the element
    // centre (beams) or to the centre of the nearest outside face holding the node.
    bool GetElementNodeLabelPosition(int element, int nodePosition, const PZVector& point, PZVector& position) const;
    // The same for a world eye, the position in world space (through the draw transformation).
    bool GetWorldElementNodeLabelPosition(int element, int nodePosition, const PZVector& eye, PZVector& position) const;
    // Node normal of the draw nodes; (0, 0, 1) without normals.
    void GetNodeNormal(int node, PZVector& normal) const;
    const PZBoundingBox& GetCachedBoundingBox() const { return m_box; }
    const PZBoundingBox& GetCachedDisplacedBoundingBox() const { return m_displacedBox; }
    // 1: same defined data part and geometry; -1: same but undefined; 0: different.
    int CompareDataPart(const PZPart& other) const;
    int GetGeometryID() const;
    int GetNumNodes() const;
    int GetNumPolygons() const;
    int GetNumConnects() const;
    int GetNumElements() const;
    // Sets (on) or clears the bits in the flag summary; the polygon flags stay.
    void SetFlagSummaryBits(PZubyte bits, bool on) { m_flagSummary = on ? (m_flagSummary | bits) : (m_flagSummary & ~bits); }
    // The displaced nodes while the record shows displacements and they exist, else the
    // display nodes.
    PZDisplayNodes* GetDrawNodes() const;

    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool on) { m_highlighted = on; }
    void GetDataPartStamps(int* stamps) const;
    void SetDataPartStamps(const int* stamps);

    // --- item numbers by ID, for the selection ---
    // The first element with that user ID in the data part's elements; -1 without IDs.
    int GetElementIndexFromID(int id) const;
    // The node with that ID (in the nodes that carry the IDs, below); -1.
    int GetNodeIndexFromID(int id) const;
    // The node set whose IDs name the part's nodes: the undisplaced display nodes, whose order
    // the displaced nodes share; the draw nodes where only these carry IDs.
    const PZNodes* GetIdentifiedNodes() const;

    // Levels of detail, owned, in the data part's order; entries may be null.
    bool AddLODPart(PZPartLOD* level);
    int GetNumLODParts() const { return m_lodParts.GetCount(); }
    PZPartLOD* GetLODPart(int index) const { return m_lodParts[index]; }
    void DeleteLODParts() { m_lodParts.SetSize(0); }

    // --- parts of visualisation items (PZOPartItemParts.cpp) ---
    // The section of this part by the cut plane (part type 2) or at the iso value (type 1),
    // carrying the results the settings name from the frame's state, cut in this part's own
    // space and drawn with this part's transformation; null when nothing is cut or an input
    // is missing. The caller owns the new part.
    PZPart* CreateCutPlanePart(const PZCutPlaneSettings& settings) const;
    PZPart* CreateIsoSurfacePart(const PZIsoSurfaceSettings& settings) const;
    // Samples this part's results of the frame's state onto the cut surface's part (type 3),
    // whose nodes the settings' matrix (and this part's transformation) bring into this part's
    // model; false when an input is missing or the sampling fails.
    bool MapResultsToCutSurface(const PZCutSurfaceSettings& settings, PZPart& surface) const;
    // Moves one particle through this part with the method, from the entry point until it
    // leaves, stops, passes the end time (above 2.99e38: none) or room points are recorded.
    // Steps run in the part's own space; recorded positions (appended to positions) and the
    // last point are in world space. The optional lists get each recorded point's time, map
    // scalar, map vector and orientation; element gets the last element when the particle
    // leaves. Returns the number of points recorded (the entry point included), -1 when the
    // method cannot work in this part or a step fails.
    int TraceParticle(const PZParticleTraceMethod& method, int room, float endTime, bool backward,
                      const PZParticleTracePoint& entry, PZParticleTracePoint& last, PZVectorArray& positions,
                      PZFloatArray* times, PZFloatArray* mapScalars, PZVectorArray* mapVectors,
                      PZVectorArray* orientations, int* element);

    // --- shrunken elements, mesh, outline and contour lines ---
    // Every element of the data part drawn on its own, its nodes moved the shrink factor of the
    // way to the element's centroid, with fringe colours computed per element from the result
    // values (none with noFringes); a data part without elements draws the face set's polygons
    // that way instead. color: three floats, the current colour when no fringe colours are
    // drawn. Work arrays grow to the largest element type or polygon met (up to 255 nodes).
    // False without data part or draw nodes, when the face-node starts cannot be allocated,
    // and for polygons also without face set or for a per-face-node result.
    bool DrawShrunkenElements(PZDrawContext* context, const float* color, bool linesOnly, bool noFringes);
    bool DrawShrunkenPolygons(PZDrawContext* context, const float* color, bool linesOnly, bool noFringes);
    // Mesh edges (edge type bit 1) or outline edges (bit 2) of the shown polygons, lifted toward
    // the eye by the view's mesh factor: the undisplaced nodes on request, two-node polygons only
    // when asked, lineWidth < 0 and rgb null take the part's and the view's settings. A shrunken
    // part draws its shrunken elements' edges in the mesh colour instead. One line list, or one
    // begin/end pair per segment while the view draws lines one at a time.
    void DrawMeshLines(PZDrawContext* context, const PZViewSettings* settings, bool outline, bool undisplaced = false,
                       bool twoNodePolygons = false, int lineWidth = -1, const PZubyte* rgb = nullptr);
    // The mesh of the undisplaced part (beams included) in the frame set's undeformed colour;
    // nothing without displacements.
    void DrawUndeformedModel(PZDrawContext* context, const PZViewSettings* settings);
    // The contour segments of the contour mapping, lifted like the mesh, in one colour or by
    // value through the fringe legend, with letter labels (A for legend level 0, about five per
    // level) queued in the draw context when the part's result attributes ask for them. A level
    // whose letter would not be printable ASCII (above 61) gets no label.
    void DrawContourLines(PZDrawContext* context, const PZViewSettings* settings);

    // --- colouring, fringe visibility and expanded beams (PZPartColouring) ---
    // Fringes type of the record (0 RESULT, 1 NODE_AVERAGE, 2 ITEM_COLORS, 4 NONE); AUTO (3)
    // answers ITEM_COLORS for a part with item colours, else RESULT.
    int GetFringesType() const;
    // 1 for NODE_AVERAGE, the data result's mapping for RESULT, else 99.
    int GetFringeMapping() const;
    // 0 NODES or 1 ELEMENT_NODES; AUTO and USE_SCALAR_RES_MAPPING follow the contour result.
    int GetContourMappingType() const;
    // The frame set's legend for what the part shows as fringes; null without one.
    PZColorLegend* GetFringeColorLegend() const;
    // The colour index array of the fringes shown, with the fringes type and the colour kind (1
    // per polygon, 2 per node, 3 per polygon node, 0 none); either output may be null.
    const PZushort* GetFringeColorIndices(int* fringesType, int* colorKind, bool secondItemColors = false) const;
    void UpdateFringeColors(bool force);
    void UpdateContourLines();
    // Polygon bits 1 and 2 from the frame set's filter of the fringe result; false without part
    // face set or when a work array cannot be allocated.
    bool UpdateFringeVisibility();
    void UpdateDisplacedGeometry(bool displaced);
    bool PrepareForDrawing();
    void SetUpToDate(bool upToDate);
    bool DetachDataResults();
    bool GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range, bool overPolygons, bool nodeAverage) const;
    bool GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const;
    bool SetVectorScale(const PZIntPair& resultID, float scale);
    bool GetDisplacementRange(PZMinMax& range) const;
    // Index in the data part's element-node numbering of the polygon's k-th node, -1 when the
    // polygon has no element or the node is not one of its nodes.
    int GetPolygonNodeElementNodeIndex(int polygon, int k) const;
    // The line polygons as beam sections (solids near, batched lines far, nothing outside the
    // view volume); a legend switches colouring on.
    virtual void DrawExpandedElements(PZDrawContext* context, PZElementExpansionManager* manager,
                                      const PZViewSettings* settings, const PZColorLegend* legend);
    // Texture mapping of the part in the draw context: true when the painters are to issue a
    // generated texture coordinate per vertex.
    bool SetupTexture(PZDrawContext* context) const;


    // --- part draw pass (PZOPartDraw.cpp) and painters (PZPartPainter) ---
    // One part of one frame into OpenGL: transformation, effective style, per-part state, the
    // painters or the shrunken elements, then the overlays in their fixed order. Everything it
    // changes in the GL state (culling, stipples, polygon offset, winding, matrices, the draw
    // context's model transformation) is undone before it returns.
    virtual void Draw(PZDrawContext* context, const PZViewSettings* settings, bool navigating, bool drawSurfaces,
                      int level);
    // Exactly the listed polygons, in order, with transformation, style and colours; no overlays.
    void DrawPolygonList(PZDrawContext* context, const PZViewSettings* settings, const PZIntArray& polygons);
    // Every shown polygon as a plain GL_POLYGON of positions, lighting off (depth-only passes).
    void DrawPlainPolygons(PZDrawContext* context);
    // Dispatchers by draw style.
    void DrawSingleColor(PZDrawContext* context, const PZViewSettings* settings, bool navigating, int level,
                         const PZIntArray* polygons);
    void DrawFringes(PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                     const PZIntArray* polygons);
    // Painters.
    void PaintSurfaces(PZDrawContext* context, const PZViewSettings* settings, int level);
    void PaintSurfaceList(PZDrawContext* context, const PZIntArray& polygons, const PZViewSettings* settings);
    bool PaintUniformSurfaces(PZDrawContext* context, const PZViewSettings* settings, int level);
    // Cached vertex buffers of a face set of triangles or quadrilaterals, kept per part-attribute
    // index in the draw context's record of the frame set; false when not applicable (the
    // record's state then says why: 3 no buffer objects, 4 the part cannot use them, 5 the
    // build failed). The fringe form needs a textured legend.
    bool PaintSurfacesFromBuffers(PZDrawContext* context, const PZViewSettings* settings, int level);
    bool PaintFringeSurfacesFromBuffers(PZDrawContext* context, const PZColorLegend* legend,
                                        const PZViewSettings* settings);
    // Positions and normals (and with a legend two texture coordinates) of the corners of the
    // unflagged polygons first..last (mask 9, with a legend 11); count is the polygons written.
    void FillSurfaceBuffers(int first, int last, float* positions, float* normals, float* texCoords, bool smooth,
                            int& count, const PZColorLegend* legend = nullptr) const;
    void PaintFringeSurfaces(PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                             const PZViewSettings* settings);
    void PaintFringeSurfaceList(PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                const PZIntArray& polygons, const PZViewSettings* settings);
    void PaintEdges(PZDrawContext* context, const PZViewSettings* settings, bool outline, int level,
                    bool undisplaced);
    void PaintFringeEdges(PZDrawContext* context, const PZViewSettings* settings, const PZColorLegend* legend,
                          bool outline);
    void PaintPoints(PZDrawContext* context, bool referencedOnly, int level);
    void PaintFringePoints(PZDrawContext* context, const PZColorLegend* legend, bool referencedOnly);
    void DrawComplementMesh(PZDrawContext* context, const PZViewSettings* settings);
    bool IsDimmed(const PZDrawContext* context) const;
    // Program 10001 of the draw context, which lays a partly transparent fringe texture over the
    // lit part colour; true when it is in use. Needs OpenGL 2.0.
    bool BeginTransparentLegendShader(PZDrawContext* context, const PZFrameSetPartAttributes& attributes);
    void EndTransparentLegendShader(PZDrawContext* context);
    // The vertex program is attached only for this vendor family, whose fixed pipeline did not
    // feed the fragment program the lit colour.
    static bool WantsTransparentLegendVertexShader(const PZString& vendor);
    void BeginLinesAndPoints(PZDrawContext* context);
    void EndLinesAndPoints(PZDrawContext* context);
    // Overlay passes, called by Draw in its fixed order: numeric values, element results,
    // vectors, normals, the part highlight, node and element labels, highlighted items.
    virtual void DrawNumericValues(PZDrawContext* context, const PZColorLegend* legend, bool referencedOnly,
                                   const PZViewSettings* settings);
    virtual void DrawElementResults(PZDrawContext* context, const PZViewSettings* settings);
    virtual void DrawVectors(PZDrawContext* context, const PZColorLegend* legend);
    virtual void DrawNormals(PZDrawContext* context);
    virtual void DrawPartHighlight(PZDrawContext* context, const PZViewSettings* settings);
    virtual void DrawNodeLabels(PZDrawContext* context, bool drawn, int labelType, const PZViewSettings* settings);
    virtual void DrawElementLabels(PZDrawContext* context, int labelType, const PZViewSettings* settings);
    virtual void DrawHighlights(PZDrawContext* context, const PZViewSettings* settings);

    // The draw transformation for anything drawn in the part's space (the part itself, and the
    // labels an application writes over it): the matrix pushed and handed to the draw context,
    // the winding turned over for a mirroring matrix; Pop undoes exactly what Push did.
    struct TransformState
    {
        bool pushed = false;
        bool flipped = false;
        bool wasClockwise = false;
    };
    TransformState PushDrawTransformation(PZDrawContext* context) const;
    void PopDrawTransformation(PZDrawContext* context, const TransformState& state) const;
    // The expansion manager of the data part's elements while the record expands elements.
    PZElementExpansionManager* GetDrawnExpansions() const;

private:
    // The style while navigating with a move-as mode: -1 draws nothing.
    static int NavigationStyle(int style, const PZViewSettings* settings, bool navigating);

    bool MeanOfNodes(PZVector& position, const int* indices, int count, bool drawn) const;

    int m_attributeIndex = -1;
    PZDisplayPartKey m_key;
    PZubyte m_partType;
    PZBoundingBox m_box;            // flag set: stale
    PZBoundingBox m_displacedBox;   // flag set: stale
    float* m_matrix = nullptr;
    PZUbyteArray m_polygonFlags;
    PZubyte m_flagSummary = 0;
    PZPartIFS* m_partIFS = nullptr;
    PZDisplayNodes* m_displayNodes = nullptr;
    PZPartDisplacements* m_displacements = nullptr;
    PZPartScalarResult* m_scalarResult = nullptr;
    PZPartVectorResultIPArray m_vectorResults;
    PZPartElementResultIPArray m_elementResults;
    PZPartContourLines* m_contourLines = nullptr;
    PZPartItemColors* m_itemColors = nullptr;
    PZDataFEMPart* m_dataPart = nullptr;
    PZFrame* m_frame = nullptr;
    bool m_highlighted = false;
    int m_dataPartStamps[3] = {-1, -1, -1};
    PZPartLODNRPArray m_lodParts;
    PZPartIFS* m_complementIFS = nullptr;
    PZDisplayNodes* m_complementNodes = nullptr;

    // --- highlights (PZPartHighlighter), picking and mappings (PZOPartNumberings.cpp) ---
public:
    // Highlight items of type 1 nodes, 2 polygons, 3 polygon edges (connect positions), 4
    // elements, 5 element nodes (items with their positions): negative, unknown or
    // out-of-range items are skipped, a repeated item is kept once but counted. Polygons and
    // elements get flag bit 4 while the selection manager draws highlights. Returns the count
    // taken; 0 when the record cannot be made.
    int AddHighlightItems(int itemType, const PZIntArray& items, const PZIntArray& positions = PZIntArray());
    // False without record or for a type without list.
    bool RemoveHighlightItems(int itemType, const PZIntArray& items, const PZIntArray& positions = PZIntArray());
    int AddHighlight3DCoordinates(const PZVectorArray& points);
    bool RemoveHighlight3DCoordinates(const PZVectorArray& points);
    // Clears bit 4 everywhere and empties the record (which stays).
    void ClearHighlights();
    const PZPartHighlights* GetHighlights() const { return m_highlights.get(); }
    PZPartHighlights* GetHighlights() { return m_highlights.get(); }
    // Makes the empty record when the part has none; false when it cannot be allocated.
    bool MakeHighlights();
    // Hits of the ray on the shown polygons and expanded beams, in world space; the result is
    // emptied first. False for a part that cannot be hit or was missed.
    bool Pick(const PZRaySpecification& ray, PZPickResult& result);
    // Lines drawn as circular beam tubes hit by the request (part space).
    bool PickExpandedBeams(const PZIFSPickRay& request, PZPickResult& result);
    // The element of the data part holding the point (world space); the outputs may be null.
    bool FindElementAtPoint(const PZVector& point, int* element, int* face, float tolerance, float* distance,
                            bool useSearchTree) const;
    // Per display node: 1 when a shown polygon (or, edges only, an outline edge) uses it, else -1.
    bool GetUsedNodes(PZIntArray& used, bool edgesOnly) const;
    bool GetPolygonNodeToPartNodeMapping(PZIntArray& out, bool edgesOnly) const;
    bool GetPartNodeToPolygonNodeMapping(PZIntArray& out, bool edgesOnly) const;
    bool GetPolygonToElementMapping(PZIntArray& out) const;
    bool GetPolygonToElementSurfaceMapping(PZIntArray& out) const;
    bool GetPolygonNodeToElementNodeMapping(PZIntArray& out) const;

private:
    void CompletePickItems(PZPickResult& result, const PZMatrix4* toWorld) const;
    // Calls back each shown polygon: index, connect offset, node count.
    template <class Visit>
    void ForEachShownPolygon(Visit visit) const;

    std::unique_ptr<PZPartHighlights> m_highlights;

    // --- frame generator ---
public:
    // Stores the polygon's whole flag byte, so bits are cleared as well as set (the summary is
    // left to the caller); false outside the polygons.
    bool StorePolygonFlags(int polygon, PZubyte flags)
    {
        if (polygon < 0 || polygon >= m_polygonFlags.GetCount())
            return false;
        m_polygonFlags[polygon] = flags;
        return true;
    }

    // --- vectors, normals, labels (PZPartLabeler), numeric values, element results and
    // highlights (PZPartHighlighter) ---
public:
    // The share of the frame set's label limits this part may use: counts 0 nodes, 1 connects,
    // 2 elements (the part's share of the frame's total), 3 parts (divided by the frame's part
    // count). False when the share is below 1 (nothing to label).
    bool GetLabelShare(int countKind, int& max, int& sortMax) const;
    // Label texts of node and element label types (1 index, 2 ID, 3 coordinate, 4..6 user
    // property); "N/A" where a type has nothing to show.
    void FormatNodeLabel(int node, int labelType, PZString& text) const;
    void FormatElementLabel(int element, int face, int labelType, PZString& text) const;
    // User IDs of the nodes (deformed or not) and the data part's elements; -1 without IDs.
    int GetNodeUserID(int node) const;
    int GetElementUserID(int element) const;
    void DrawHighlightedPolygons(PZDrawContext* context, const PZIntArray& polygons, const PZViewSettings* settings);
    void DrawHighlightedElements(PZDrawContext* context, const PZIntArray& elements);
    void DrawHighlightedNodes(PZDrawContext* context, const PZIntArray& nodes, bool spheres);
    void DrawHighlightedPolygonEdges(PZDrawContext* context, const PZIntArray& edges, const PZIntArray& polygons);
    void DrawHighlightLabels(PZDrawContext* context, int itemType, int labelMode, int userProperty,
                             const PZString& prefix, const PZIntArray& items, const PZIntArray* subItems,
                             const PZViewSettings* settings);
    void DrawHighlightCoordinateLabels(PZDrawContext* context, const PZString& prefix, const PZVectorArray& points,
                                       const PZViewSettings* settings);
    // Appends "\nScl: ..." for the item's fringe value; false when the part has no value there.
    bool AppendScalarValueText(int itemType, const PZPartItemKey& key, const PZString& format, PZString& text) const;

private:
    struct NumericFilter;
    void DrawElementNodeValues(PZDrawContext* context, const PZColorLegend* legend, const PZViewSettings* settings,
                               const NumericFilter& filter);
    void DrawElementValues(PZDrawContext* context, const PZColorLegend* legend, const PZViewSettings* settings,
                           const NumericFilter& filter);
    void DrawNodeValues(PZDrawContext* context, const PZColorLegend* legend, bool referencedOnly,
                        const PZViewSettings* settings, const NumericFilter& filter);
    bool DrawElementResultLabels(PZDrawContext* context, const PZPartElementResult& result, int max, int sortMax,
                                 float shrink, const PZVector& lift);
    void DrawElementResultVectors(PZDrawContext* context, const PZPartElementResult& result, float shrink,
                                  const PZVector& lift);
};

// --- highlights, picking and mappings ---
// What one part has highlighted: the item lists in the order they were added, with hashed
// indexes beside them so that adding or removing a million items stays linear (about 40 bytes
// per item with its index entry). Companion lists run in step with their list. Free 3D points
// are compared with the float tolerance, one by one: they are few. Owned by the part; made by
// the first add.
class PZPartHighlights
{
public:
    // The item types of the lists (the selection's node, polygon, edge, element and element-node
    // items).
    enum ItemType : int
    {
        kNode = 1,
        kPolygon = 2,
        kEdge = 3,
        kElement = 4,
        kElementNode = 5,
    };

    bool HasHighlights() const;
    // Item type 1..5 (null for others); for type 3 the companion is the edge-polygon list.
    const PZIntArray* GetItemList(int itemType, const PZIntArray** companion = nullptr) const;
    // The element-node positions for type 5, null for others.
    const PZIntArray* GetSubItemList(int itemType) const;
    const PZVectorArray& GetCoordinates() const;
    void Clear();

    PZPartHighlights() = default;
    PZPartHighlights(const PZPartHighlights&) = delete;
    PZPartHighlights& operator=(const PZPartHighlights&) = delete;

private:
    friend class PZPart;
    friend class PZPartHighlighter;
    static std::int64_t PairKey(int item, int position) { return (std::int64_t(item) << 32) | std::uint32_t(position); }
    // The index of type 1..4 (null for others).
    std::unordered_set<int>* IndexOf(int itemType);
    PZIntArray* ListOf(int itemType);

    PZIntArray m_elements;
    PZIntArray m_polygons;
    PZIntArray m_nodes;
    PZIntArray m_polygonEdges;
    PZIntArray m_edgePolygons;
    PZIntArray m_elementNodes;
    PZIntArray m_elementNodePositions;
    PZVectorArray m_coordinates;
    std::unordered_set<int> m_index[4];   // types 1..4
    std::unordered_set<std::int64_t> m_pairIndex;
};
