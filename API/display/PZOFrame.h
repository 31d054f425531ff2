// One frame of a frame set: the display parts of one state, interstate step or mode-shape step,
// with the frame's state ID and type, the data state it shows and a cached box of its parts.
// So far the frame holds and finds its parts and answers its box; the per-frame passes
// (fringe visibility, drawing preparation, displacements) are called by the frame set but do
// their work once the part passes exist. The displayed visualisation items it owns are filled by
// their computation (particle traces: integrated through the parts with the trace's method,
// PZOFrameParticles.cpp). Cost: one pointer per part slot and per displayed item, plus those
// objects.
#pragma once

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

class PZDrawContext;
class PZFrameSet;
class PZPart;
class PZPartitionerPlanes;
class PZPickResult;
class PZSelectionManager;
class PZView;
class PZViewManager;
class PZViewSettings;
struct PZAbortCheckRecord;
struct PZRaySpecification;
struct PZSortedPolygonEntry;
struct PZViewPosition;
class PZDataState;
class PZDataPartScalarResult;
class PZDataPartVectorResult;
class PZProgress;
class PZFrame;

// Frame types.
enum PZFrameType
{
    PZ_FRAME_STATE = 0,
    PZ_FRAME_INTERSTATE = 1,
    PZ_FRAME_MODE_SHAPE = 2,
};

using PZPartNRPArray = PZAEX<PZPart*, PZANRC<PZPart*>>;
using PZDisplayCutPlaneArray = PZAEX<PZDisplayCutPlane*, PZANRC<PZDisplayCutPlane*>>;
using PZDisplayCutSurfaceArray = PZAEX<PZDisplayCutSurface*, PZANRC<PZDisplayCutSurface*>>;
using PZDisplayIsoSurfaceArray = PZAEX<PZDisplayIsoSurface*, PZANRC<PZDisplayIsoSurface*>>;
using PZDisplayParticleTraceArray = PZAEX<PZDisplayParticleTrace*, PZANRC<PZDisplayParticleTrace*>>;

// The four kinds of visualisation item a frame shows, in its drawing order.
enum PZFrameItemKind
{
    PZ_FRAME_ITEM_CUT_PLANES = 0,
    PZ_FRAME_ITEM_CUT_SURFACES = 1,
    PZ_FRAME_ITEM_ISO_SURFACES = 2,
    PZ_FRAME_ITEM_PARTICLE_TRACES = 3,
};

// What one frame draw hands to everything it calls (items, parts, the particle passes).
struct PZFrameDrawInfo
{
    const PZViewPosition* position = nullptr;
    PZViewManager* viewManager = nullptr;
    PZView* view = nullptr;
    const PZViewSettings* settings = nullptr;
    bool navigating = false;
    bool abortAllowed = false;
    const PZAbortCheckRecord* abortCheck = nullptr;

    // True when aborting is allowed and the view manager's check asks to stop.
    bool ShouldAbort() const;
};

// Per-draw decisions: the level of every part (-1 culled, 0 full, k > 0 level-of-detail variant
// k) and the part indices of each draw group; the normal list holds every index, -1 where the
// part is drawn elsewhere or not at all.
struct PZFrameDrawLists
{
    PZIntArray levels;
    PZIntArray normal;
    PZIntArray hiddenLine;
    PZIntArray none;
    PZIntArray transparent;
    PZIntArray hidden;

    // Levels all 0 for n parts, the group lists empty.
    bool Reset(int numParts);
};

class PZFrame : public PZObject
{
public:
    PZFrame();
    ~PZFrame() override;
    PZFrame(const PZFrame&) = delete;
    PZFrame& operator=(const PZFrame&) = delete;

    // A new frame with the same state, type and data state whose part slots share the parts'
    // components (each part cloned); null after an allocation failure.
    virtual PZFrame* Clone() const;

    PZFrameSet* GetFrameSet() const { return m_frameSet; }
    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    int GetStateID() const { return m_stateID; }
    void SetStateID(int stateID) { m_stateID = stateID; }
    int GetFrameType() const { return m_frameType; }
    void SetFrameType(int type) { m_frameType = type; }
    // The data state the frame shows; counted reference.
    PZDataState* GetDataState() const { return m_dataState; }
    void SetDataState(PZDataState* state);

    // Part slots; slots may be null. SetNumParts deletes the parts beyond n; SetPart deletes the
    // part it replaces (unless the same) and gives the new one this frame.
    int GetNumParts() const { return m_parts.GetCount(); }
    PZPart* GetPart(int index) const { return m_parts[index]; }
    bool SetNumParts(int n);
    void SetPart(int index, PZPart* part);
    // Takes the part out of its slot without deleting it; the slot becomes null.
    PZPart* DetachPart(int index);
    // The first part made from the data part with that ID (a part without data part: -1).
    PZPart* FindPart(int dataPartID) const;
    // The first part whose own key matches an item's key (geometry ID in the part index, part
    // ID, FEM model ID in the frame ID; a negative value on either side matches anything; the
    // state is not compared): the keys that picks and anchors carry name parts so, not by slot.
    PZPart* FindPart(const PZPartKey& key) const;
    int FindPartIndex(int dataPartID) const;

    // The position of an item of the part its key names (false when no part matches).
    virtual bool GetItemPosition(int itemType, const PZPartItemKey& key, const PZVector* offset, PZVector& position) const;
    virtual bool GetItemPositionInfo(int itemType, const PZPartItemKey& key, int info, const PZVector* offset,
                                     PZVector& position) const;
    // The fringe value of an item of the part its key names (false when no part matches).
    virtual bool GetItemScalarValue(int itemType, const PZPartItemKey& key, float& value, bool& interpolated) const;

    // Box of the parts (mode 0 as displayed, 1 undeformed, 2 displaced); useCache lets the
    // frame answer from its cache (mode 0 with transformations, no mirror). False when no part
    // contributed.
    virtual bool GetBoundingBox(PZBoundingBox& box, int mode, bool noTransform, bool useCache, bool withMirror);
    void InvalidateBoundingBox();
    // When forced or stale: recomputes the cached box; it stays stale when no part gives one.
    void UpdateBoundingBox(bool force);

    // Per-frame passes the frame set drives.
    virtual bool UpdateFringeVisibility();
    virtual bool PreparePartsForDrawing();
    virtual bool UpdateDisplacements(bool keepUndeformedBox);
    void MarkFringeVisibilityDirty() { m_fringeVisibilityDirty = true; }
    bool IsFringeVisibilityDirty() const { return m_fringeVisibilityDirty; }
    void SetPartsUpToDate(bool upToDate);

    // The frame's displayed visualisation items, one per item of the frame set's managers once
    // they are computed; the frame owns them. A clone starts without them.
    PZDisplayCutPlaneArray& GetDisplayedCutPlanes() { return m_cutPlanes; }
    PZDisplayCutSurfaceArray& GetDisplayedCutSurfaces() { return m_cutSurfaces; }
    PZDisplayIsoSurfaceArray& GetDisplayedIsoSurfaces() { return m_isoSurfaces; }
    PZDisplayParticleTraceArray& GetDisplayedParticleTraces() { return m_particleTraces; }
    // The count of one kind (PZFrameItemKind); 0 for an unknown kind.
    int GetNumItems(int kind) const;

    // --- visualisation items (PZOFrameItems.cpp) ---
    int GetNumCutPlanes() const { return m_cutPlanes.GetCount(); }
    PZDisplayCutPlane* GetCutPlane(int index) const { return m_cutPlanes[index]; }
    int GetNumCutSurfaces() const { return m_cutSurfaces.GetCount(); }
    PZDisplayCutSurface* GetCutSurface(int index) const { return m_cutSurfaces[index]; }
    int GetNumIsoSurfaces() const { return m_isoSurfaces.GetCount(); }
    PZDisplayIsoSurface* GetIsoSurface(int index) const { return m_isoSurfaces[index]; }
    // The first non-null item with that settings ID, -1 if none.
    int FindCutPlaneIndex(int id) const;
    int FindIsoSurfaceIndex(int id) const;
    int FindCutSurfaceIndex(int id) const;
    // Deletes every item of the kind and frees the array.
    void RemoveAllCutPlanes() { m_cutPlanes.SetSize(0); }
    void RemoveAllIsoSurfaces() { m_isoSurfaces.SetSize(0); }
    void RemoveAllCutSurfaces() { m_cutSurfaces.SetSize(0); }
    // Brings the kind's items in step with the manager and recomputes those whose settings
    // changed (or all when forced); true when any item was recomputed.
    bool UpdateCutPlanes(const PZCutPlaneManager& manager, bool force, PZProgress* progress);
    bool UpdateIsoSurfaces(const PZIsoSurfaceManager& manager, bool force, PZProgress* progress);
    bool UpdateCutSurfaces(const PZCutSurfaceManager& manager, bool force, PZProgress* progress);
    // One item for this frame's state: read pre-computed from the database's interface, else
    // built part by part. True once computed.
    virtual bool ComputeCutPlane(const PZCutPlaneSettings& settings, int index, PZDisplayCutPlane& item,
                                 PZProgress* progress);
    virtual bool ComputeIsoSurface(const PZIsoSurfaceSettings& settings, int index, PZDisplayIsoSurface& item,
                                   PZProgress* progress);
    // One part over the settings' surface carrying the results every part samples onto it;
    // false when the part cannot be made or the settings hold no surface.
    virtual bool ComputeCutSurface(const PZCutSurfaceSettings& settings, int index, PZDisplayCutSurface& item,
                                   PZProgress* progress);
    // The data state's result of that ID for the data part the key names; null when the frame
    // has no data state or any of them is missing.
    PZDataPartScalarResult* GetStateScalarResult(const PZPartKey& key, const PZIntPair& resultID) const;
    PZDataPartVectorResult* GetStateVectorResult(const PZPartKey& key, const PZIntPair& resultID) const;
    // The part (not in skip, which may be null) whose box holds the point and which finds the
    // element nearest to it; on ties the earlier part. part is -1 and the result false when
    // none does.
    bool FindElementAtPoint(const PZVector& point, int& part, int& element, int& face, const PZIntArray* skip,
                            float tolerance, bool useSearchTree) const;
    // This frame's index in its frame set, -1 when it is not in one.
    int GetIndexInFrameSet() const;

    // --- drawing and picking ---
    // Every mirror copy of the frame: culling, level choice, grouping, items, parts, the
    // transparent parts back to front, the min/max labels once per pass and the bounding box.
    // False when aborted (abortArgument non-zero allows it); the GL matrix stack, front face and
    // clip planes are restored either way.
    virtual bool Draw(PZDrawContext* context, PZView* view, const PZViewPosition* position, int abortArgument);
    virtual bool DrawParts(PZDrawContext* context, const PZFrameDrawInfo& info, PZFrameDrawLists& lists);
    virtual bool CullPartsAgainstFrustum(PZDrawContext* context, PZIntArray& levels);
    virtual bool CullPartsBySizeAndDistance(PZDrawContext* context, const PZViewSettings* settings, PZIntArray& levels);
    virtual bool SelectLevelOfDetail(PZDrawContext* context, const PZViewSettings* settings, PZIntArray& levels);
    // Fills the group lists from the levels and the parts' (or the view's) draw styles.
    void GroupPartsForDrawing(const PZViewSettings* settings, PZFrameDrawLists& lists) const;
    // The listed parts into the depth buffer only (colour writes off).
    void DrawPartsDepthOnly(PZDrawContext* context, const PZIntArray& list, bool polygonOffset);
    // The visualisation items; false only on abort.
    bool DrawCutPlanes(PZDrawContext* context, const PZFrameDrawInfo& info);
    bool DrawCutSurfaces(PZDrawContext* context, const PZFrameDrawInfo& info);
    bool DrawIsoSurfaces(PZDrawContext* context, const PZFrameDrawInfo& info);
    // The transparent parts' polygons back to front, after a pre-pass that draws the parts'
    // decorations; false only on abort (nothing to draw, or no memory, is not an abort).
    virtual bool SortAndDrawSortedPolygons(PZDrawContext* context, const PZFrameDrawInfo& info, const PZIntArray& parts);
    // Table entries of every polygon of the listed visible parts (count of them, room given by
    // the caller) and their back-to-front order (ascending distance; drawn from the end).
    bool ComputeSortedPolyDrawOrder(PZDrawContext* context, const PZIntArray& parts, int count,
                                    PZSortedPolygonEntry* table, PZIntArray& order);
    // The ordered polygons in runs per part; the abort check every 5000 polygons when info is
    // given. False only when the work list cannot be allocated.
    bool DrawSortedPolygons(PZDrawContext* context, const PZViewSettings* settings,
                            const PZSortedPolygonEntry* table, const PZIntArray& order,
                            const PZFrameDrawInfo* info, bool& aborted);
    // Labels at the places where the fringe result takes its minimum and maximum, at most three
    // of each kind per part, when the result's scalar settings ask for them.
    virtual void DrawMinMaxLabels(PZDrawContext* context);
    // One "Min: value" (blue) or "Max: value" (red) label at a position in the part's space.
    void DrawMinMaxLabel(PZDrawContext* context, const PZString& numberFormat, bool maximum, float value,
                         const PZVector& position);
    // Every mirror copy picks by the ray's pick mode (0 to 6, others pick nothing); hit items carry the frame's state ID.
    bool Pick(const PZRaySpecification& ray, PZPickResult& result);
    // Parts of that draw style (7: any) pick; outline parts only for filter 3.
    bool PickParts(const PZRaySpecification& ray, int filter, PZPickResult& result);
    bool PickVisualizationItems(const PZRaySpecification& ray, PZPickResult& result);

    // Fringe colours and contour lines of the parts for that result; merged result ranges of
    // the parts, true when valid.
    void UpdateResultColors(const PZIntPair& resultID, bool force);
    bool GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const;
    bool GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const;
    bool GetDisplacementRange(PZMinMax& range) const;

    // --- selection in a region of the view (view's volume selection) ---
    // The items of the selection's type that lie on the kept side of the planes join the
    // selection: nodes by their drawn position, elements by the centre of their drawn nodes.
    // Other item types select nothing. False when a part fails.
    bool SelectItems(const PZPartitionerPlanes& planes, PZSelectionManager& selection);

    // --- particle traces (PZOFrameParticles.cpp) ---
    int GetNumParticleTraces() const { return m_particleTraces.GetCount(); }
    PZDisplayParticleTrace* GetParticleTrace(int index) const { return m_particleTraces[index]; }
    int FindParticleTraceIndex(int id) const;
    void RemoveAllParticleTraces() { m_particleTraces.SetSize(0); }
    // The time, frequency or load factor the database gives the frame's state; FLT_MAX when it
    // gives none.
    float GetStateReferenceValue() const;
    // With a manager: slot i holds the displayed trace of the manager's trace i (kept, moved or
    // made). Without one every trace goes. False when a new trace cannot be made.
    bool SyncParticleTraces(const PZParticleTraceManager* manager);
    // Traces read from the database's interface (only re-tessellated when their settings did not
    // change); true when every trace is current or was read, false when the caller must compute
    // them itself.
    bool ReadPrecomputedParticleTraces(const PZParticleTraceManager& manager, bool force, PZProgress* progress);
    // One trace integrated through the parts from its start position, backward then forward as
    // the settings ask, and tessellated for the attributes. False when the start lies in no part
    // or a direction fails.
    virtual bool ComputeParticleTrace(const PZParticleTraceSettings& settings, const PZParticleTraceAttributes& attributes,
                                      PZDisplayParticleTrace& trace);
    // One direction from the element (and face) of that part; the points are appended to the
    // trace in time order. False when the part is missing or its integration fails.
    bool TraceParticle(const PZParticleTraceSettings& settings, PZDisplayParticleTrace& trace, int partIndex,
                       int element, int face, bool backward);
    // Union of the time ranges of the frame's traces; the reset range when none has times.
    PZFloatRange GetParticleTraceTimeRange() const;
    // The items' share of UpdateResultColors and of the result ranges (cut planes, cut surfaces,
    // iso surfaces and particle traces of that result).
    void UpdateItemResultColors(const PZIntPair& resultID);
    void MergeItemResultRange(const PZIntPair& resultID, bool vectors, PZMinMax& range) const;

private:
    PZFrameSet* m_frameSet = nullptr;
    int m_stateID = -1;
    int m_frameType = PZ_FRAME_STATE;
    PZDataState* m_dataState = nullptr;
    PZPartNRPArray m_parts;
    PZBoundingBox m_box;   // flag byte 1: stale
    bool m_fringeVisibilityDirty = false;
    PZDisplayCutPlaneArray m_cutPlanes;
    PZDisplayCutSurfaceArray m_cutSurfaces;
    PZDisplayIsoSurfaceArray m_isoSurfaces;
    PZDisplayParticleTraceArray m_particleTraces;
};

// --- frame item helpers shared by the item computations ---
// An information message through the frame set's handler while it is enabled.
void PZFrameInfoMessage(const PZFrame& frame, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The database's data interface when the database says it holds pre-computed items, else null.
class PZDataInterface;
PZDataInterface* PZFramePrecomputedInterface(const PZFrame& frame);
