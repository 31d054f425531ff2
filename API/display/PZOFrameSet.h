// The display model of one case: the frames (one per state, interstate or mode-shape step),
// one attribute record per part slot and per set of the database, the scalar and vector result
// settings, the frame-set attributes, three bounding boxes (two cached) and the frame
// generator that fills it. Both programs derive their case class from it.
//
// Change tracking: a change counter that only grows (fringe colours, part attributes, items)
// and a modification stamp from the library-wide stamp counter (Touch).
// Cost at scale: part attributes are rebuilt only when the part list of frame 0 no longer
// matches record by record (one hash map per rebuild, linear in the number of parts); the two
// boxes views ask for on every draw are cached and recomputed only when marked stale.
#pragma once

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"
#include "API/display/PZOFrameSetAttributes.h"

#include <array>
#include <cstdarg>

class PZAnnotationManager;
class PZClipPlaneManager;
class PZColorLegend;
class PZColorLegendHandler;
class PZPickResult;
struct PZColorByte;
struct PZRaySpecification;
struct PZViewPosition;
class PZDrawContext;
class PZIntPairArray;
class PZView;
class PZCutPlaneManager;
class PZCutSurfaceManager;
class PZIsoSurfaceManager;
class PZItemManagerBase;
class PZMirrorHandler;
class PZParticleTraceManager;
class PZPrimitiveManager;
class PZSelectionManager;
class PZDataManager;
class PZDisplayManager;
class PZViewManager;
class PZDatabase;
class PZFrame;
class PZFrameGenerator;
class PZFrameSetManager;
class PZFrameSetPartAttributes;
class PZFrameSetSetAttributes;
class PZInfoHandler;
class PZPart;
class PZPropertyValue;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZScalarSettings;
class PZVectorSettings;

using PZFrameNRPArray = PZAEX<PZFrame*, PZANRC<PZFrame*>>;
using PZFrameSetPartAttributesNRPArray = PZAEX<PZFrameSetPartAttributes*, PZANRC<PZFrameSetPartAttributes*>>;
using PZFrameSetSetAttributesNRPArray = PZAEX<PZFrameSetSetAttributes*, PZANRC<PZFrameSetSetAttributes*>>;
using PZScalarSettingsNRPArray = PZAEX<PZScalarSettings*, PZANRC<PZScalarSettings*>>;
using PZVectorSettingsNRPArray = PZAEX<PZVectorSettings*, PZANRC<PZVectorSettings*>>;

// Handed to the before-frame and after-frame callbacks.
struct PZFrameSetCallbackInfo
{
    PZDrawContext* context = nullptr;
    PZView* view = nullptr;
    class PZFrameSet* frameSet = nullptr;
    int frameIndex = 0;
    bool abortAllowed = false;
};

// Called before and after the frame is drawn with the two values given at registration; false
// stops the draw when aborting is allowed.
using PZFrameCallback = bool (*)(const PZFrameSetCallbackInfo* info, int userValue1, int userValue2);

class PZFrameSet : public PZRefCountClass, public PZErrorBase
{
public:
    PZFrameSet();
    ~PZFrameSet() override;
    PZFrameSet(const PZFrameSet&) = delete;
    PZFrameSet& operator=(const PZFrameSet&) = delete;
    void Dump() override;

    // --- hooks and factories the application's case classes override ---
    virtual PZFrame* CreateFrame();
    virtual PZPart* CreatePart();
    virtual void DeleteAll();
    virtual bool InitScalarSettings(PZScalarSettings*) { return true; }
    virtual void InitVectorSettings(PZVectorSettings*) {}
    virtual void InitPartAttributes(PZFrameSetPartAttributes*) {}
    virtual bool OnDisplayModelGenerated() { return true; }
    virtual bool OnFrameGenerated(int, PZFrame*) { return true; }
    virtual void OnParticleTracesComputed() {}
    virtual void SetGeneratingDisplayModel(bool on) { m_generating = on; }
    bool IsGeneratingDisplayModel() const { return m_generating; }
    // --- draw: a frame set whose display model is being generated must not be drawn ---
    bool IsBlocked() const { return m_generating; }

    virtual PZColorLegend* CreateColorLegend();
    // Called after the frame set or the generator adds a new legend to the handler.
    virtual void InitColorLegend(PZColorLegend*) {}
    // Forward to the frame at that index (which must exist).
    virtual bool GetItemPosition(int frameIndex, int itemType, const PZPartItemKey& key, const PZVector* offset,
                                 PZVector& position) const;
    virtual bool GetItemPositionInfo(int frameIndex, int itemType, const PZPartItemKey& key, int info,
                                     const PZVector* offset, PZVector& position) const;

    // --- identity and surroundings ---
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    PZFrameSetManager* GetOwner() const { return m_owner; }
    void SetParent(PZFrameSetManager* owner) { m_owner = owner; }
    PZFrameSetManager* GetParent() const { return m_owner; }
    PZFrameGenerator* GetFrameGenerator() const { return m_generator; }
    PZSelectionManager* GetSelectionManager() const { return m_selection; }
    PZMirrorHandler* GetMirrorHandler() const { return m_mirror; }
    PZCutPlaneManager* GetCutPlaneManager() const { return m_cutPlanes; }
    PZCutSurfaceManager* GetCutSurfaceManager() const { return m_cutSurfaces; }
    PZIsoSurfaceManager* GetIsoSurfaceManager() const { return m_isoSurfaces; }
    PZParticleTraceManager* GetParticleTraceManager() const { return m_particleTraces; }
    // Replaces the particle trace manager, deleting the old one unless it is the same.
    void SetParticleTraceManager(PZParticleTraceManager* manager);
    PZColorLegendHandler* GetColorLegendHandler() const { return m_legends; }
    PZClipPlaneManager* GetClipPlaneManager() const { return m_clipPlanes; }
    PZAnnotationManager* GetAnnotationManager() const { return m_annotations; }
    PZPrimitiveManager* GetPrimitiveManager() const { return m_primitives; }
    PZFrameSetAttributes& GetAttributes() { return m_attributes; }
    const PZFrameSetAttributes& GetAttributes() const { return m_attributes; }
    const PZBoundingBox& GetUserBoundingBox() const { return m_userBox; }
    PZDatabase* GetDatabase() const;
    // Through the owner chain (frame-set manager, display manager, library instance); null
    // while the frame set has no owner.
    PZDisplayManager* GetDisplayManager() const;
    PZViewManager* GetViewManager() const;
    PZDataManager* GetDataManager() const;
    PZInfoHandler* GetInfoHandler() const;
    void PrintInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void PrintDetailInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // --- frames ---
    int GetNumFrames() const { return m_frames.GetCount(); }
    // Null for an index outside the frames (a frame count from a file may lead there).
    PZFrame* GetFrame(int index) const { return index >= 0 && index < m_frames.GetCount() ? m_frames[index] : nullptr; }
    bool SetNumFrames(int n);
    // False (frame not taken) for an index outside the frames.
    bool SetFrame(int index, PZFrame* frame);
    int FindFrameIndex(int stateID) const;

    // --- part attributes ---
    int GetNumPartAttributes() const { return m_partAttributes.GetCount(); }
    PZFrameSetPartAttributes* GetPartAttributes(int index) const { return m_partAttributes[index]; }
    bool SetNumPartAttributes(int n);
    int FindPartAttributesIndex(int geometryID, int partID, int stateID, int femModelID) const;
    PZFrameSetPartAttributes* FindPartAttributes(int geometryID, int partID, int stateID, int femModelID) const;
    bool GetPartAttributeIDs(int first, int last, PZIntArray& partIDs, PZIntArray* femModelIDs) const;
    PZString GetPartName(int index) const;
    bool UpdatePartAttributes();
    bool SetPartAttributesProperty(const PZPropertyValue& value, int first, int last = -1);
    bool GetPartAttributesProperty(PZPropertyValue& value, int first, int last = -1) const;
    bool SetPartAttributesBool(int propertyID, bool value, int first, int last = -1);
    bool GetPartAttributesBool(int propertyID, bool* value, int first, int last = -1) const;
    bool SetPartAttributesInt(int propertyID, int value, int first, int last = -1);
    bool GetPartAttributesInt(int propertyID, int* value, int first, int last = -1) const;
    bool SetPartAttributesFloat(int propertyID, float value, int first, int last = -1);
    bool GetPartAttributesFloat(int propertyID, float* value, int first, int last = -1) const;
    bool SetPartAttributesColor(int propertyID, const PZubyte* rgb, int first, int last = -1);
    bool GetPartAttributesColor(int propertyID, PZubyte* rgb, int first, int last = -1) const;
    void SetPartAttributes(int index, const PZFrameSetPartAttributes& record);
    void OnPartAttributeChanged(int propertyID);

    // --- set attributes ---
    int GetNumSetAttributes() const { return m_setAttributes.GetCount(); }
    PZFrameSetSetAttributes* GetSetAttributes(int index) const { return m_setAttributes[index]; }
    PZFrameSetSetAttributes* FindSetAttributes(int setID) const;
    bool SetNumSetAttributes(int n);
    void SetSetAttributes(int index, const PZFrameSetSetAttributes& record);
    bool UpdateSetAttributes();

    // --- scalar and vector settings (owned) ---
    int GetNumScalarSettings() const { return m_scalarSettings.GetCount(); }
    PZScalarSettings* GetScalarSettings(int index) const { return m_scalarSettings[index]; }
    bool AddScalarSettings(PZScalarSettings* settings);
    int GetNumVectorSettings() const { return m_vectorSettings.GetCount(); }
    PZVectorSettings* GetVectorSettings(int index) const { return m_vectorSettings[index]; }
    bool AddVectorSettings(PZVectorSettings* settings);

    // --- result settings, ranges and legends ---
    // AddScalarSettings and AddVectorSettings own what they are given in every case: settings
    // for a result ID already held, or that the array cannot take, are deleted (answer false).
    // The undefined result ID (-1, -1) stands for the generator's fringe result.
    PZScalarSettings* GetScalarSettings(const PZIntPair& resultID) const;
    // The value mapping the database's metadata gives the scalar result; -1 without a record.
    int GetScalarResultMapping(int resultID) const;
    PZScalarSettings* GetScalarSettingsByIndex(int index) const { return m_scalarSettings[index]; }
    int FindScalarSettingsIndex(const PZIntPair& resultID) const;
    // Takes the settings out without deleting them: the caller owns them afterwards.
    bool RemoveScalarSettings(const PZIntPair& resultID);
    // Exact match only: (-1, -1) finds settings stored under (-1, -1).
    PZVectorSettings* GetVectorSettings(const PZIntPair& resultID) const;
    PZVectorSettings* GetVectorSettingsByIndex(int index) const { return m_vectorSettings[index]; }
    int FindVectorSettingsIndex(const PZIntPair& resultID) const;
    bool RemoveVectorSettings(const PZIntPair& resultID);
    bool SetVectorScaleFactor(float factor, const PZIntPair& resultID);

    // Ranges merged over every frame; true when the merged range is valid.
    bool GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const;
    bool GetVectorResultRange(PZMinMax& range, const PZIntPair& resultID) const;
    bool GetDisplacementRange(PZMinMax& range) const;
    // (largest undeformed box edge / largest displacement) x fraction; FLT_MAX when unknown.
    float GetAutoDisplacementScale(float fraction) const;
    // max < min asks for the result's full range over all frames. The undefined ID sets every
    // settings object's legend.
    bool SetScalarRange(float min, float max, const PZIntPair& resultID);
    void SetFullScalarRange(const PZIntPair& resultID);
    void UpdateFringesAndContours(const PZIntPair& resultID, bool force);
    void UpdateAllContourLines();
    bool UpdateVectorScaling(const PZIntPair& resultID);
    // Append the result IDs the generator and the visualisation items need that the list does
    // not hold yet (what the database must keep loaded); answer the list's count.
    int GetScalarResultIDsInUse(PZIntPairArray& resultIDs) const;
    int GetVectorResultIDsInUse(PZIntPairArray& resultIDs) const;
    void CollectResultIDs(PZIntPairArray& resultIDs, bool withGenerator) const;

    // Legend types: 0 scalar result, 1 item colours, 2 parts.
    PZColorLegend* GetColorLegend(int legendType, const PZIntPair& resultID) const;
    virtual bool UpdatePartLegend();
    // 0 scalar legends, 1 item-colour legend, 2 parts legend.
    int GetFringeLegendKind() const;
    // Appends (not owning) the automatically placed legends a view draws, in drawing order.
    virtual void GetLegendsToDraw(PZOArray<PZColorLegend*>& legends) const;
    // Position (x, y of the lower left corner) and size in viewport pixels of legend index of
    // count; false when it would be less than 20 pixels high.
    virtual bool GetLegendPlacement(PZDrawContext* context, int index, int count, const PZView* view,
                                    float position[2], float size[2], bool* leftSide) const;
    bool GetLegendRect(PZDrawContext* context, const PZView* view, int legendType, const PZIntPair& resultID,
                       float position[2], float size[2], bool* leftSide) const;

    // --- bounding boxes ---
    // mode 0 as displayed, 1 undeformed, 2 displaced. True when anything contributed.
    bool GetBoundingBox(PZBoundingBox& box, int mode, bool noTransform, bool useCache, bool withMirror) const;
    void SetUserBoundingBox(const PZBoundingBox& box);
    void UpdateCachedBoundingBoxes(bool force);
    bool IsCurrentBoxStale() const { return m_currentBox.valid; }
    bool IsUndeformedBoxStale() const { return m_undeformedBox.valid; }

    // --- change tracking ---
    int GetChangeCount() const { return m_changeCount; }
    void IncrementChangeCount() { ++m_changeCount; }
    unsigned int GetModificationStamp() const { return m_stamp; }
    void Touch();
    bool IsFringeUpdatePending() const { return m_fringeUpdatePending; }
    void SetFringeUpdatePending(bool pending) { m_fringeUpdatePending = pending; }

    // --- passes ---
    bool PrepareFrameSet(bool prepareParts);
    bool UpdateDisplacements(bool keepUndeformedBox);
    bool UpdateFringeVisibility();
    void SetFramesUpToDate(bool upToDate);

    // --- draw and update passes ---
    // Legends, items, fringe visibility, primitives and boxes brought up to date for the
    // position's frame (null position: every frame).
    virtual void UpdateBeforeDraw(const PZViewPosition* position);
    virtual void UpdateVisualizationItems(const PZViewPosition* position);
    // The item passes; true when anything changed. The position's frame alone, or every frame.
    bool UpdateCutPlanes(const PZViewPosition* position, bool force);
    bool UpdateCutSurfaces(const PZViewPosition* position, bool force);
    bool UpdateIsoSurfaces(const PZViewPosition* position, bool force);
    bool UpdateParticleTraces(const PZViewPosition* position, bool force);
    void UpdateFilteredFringeVisibility(const PZViewPosition* position);
    // Hooks, callbacks, the position's frame, annotations, labels and legends. False only when
    // aborting is allowed and a hook, callback or the frame draw stopped.
    virtual bool Draw(PZDrawContext* context, PZView* view, const PZViewPosition* position, bool noLegends,
                      bool abortAllowed);
    bool DrawFrameHooks(bool before, PZDrawContext* context, PZView* view, int frameIndex, bool abortAllowed);
    // At its automatic place (not drawn when there is none) or at its own position.
    void DrawLegend(PZDrawContext* context, PZColorLegend* legend, int index, int count, const PZColorByte& textColor,
                    const PZScalarSettings* settings, PZView* view);
    // The frame set's display-list record in the draw context; false when it cannot be made.
    bool PrepareFrameSetDisplayLists(PZDrawContext* context);
    // Material lists rebuilt per record whose material changed (all when forced).
    bool UpdateDisplayLists(PZDrawContext* context, bool force);
    virtual bool PickFrame(const PZRaySpecification& ray, int frameIndex, PZPickResult& result);
    // With select, the selection manager selects the picked item.
    virtual bool Pick(const PZRaySpecification& ray, int frameIndex, PZPickResult* result, bool select);
    // The parts of every frame at the part index, or matching the key; the count.
    int GetPartsInAllFrames(int partIndex, int geometryID, int partID, PZOArray<PZPart*, PZPart*>& parts) const;
    // Drawn before and after the frame by the hooks; true to go on.
    virtual bool DrawBeforeFrame(PZDrawContext*, PZView*, int) { return true; }
    virtual bool DrawAfterFrame(PZDrawContext*, PZView*, int) { return true; }
    // The particle traces of the frame being drawn: pass 0 before the parts (all but comets),
    // pass 1 after them (comets); false only on abort.
    virtual bool DrawParticleTraces(PZDrawContext* context, const struct PZFrameDrawInfo& info, int pass);

    void SetBeforeFrameCallback(PZFrameCallback callback, int value1, int value2);
    void SetAfterFrameCallback(PZFrameCallback callback, int value1, int value2);

    // --- property groups: the whole display state as a collection (what a PZFx file keeps) ---
    // A frame-set attribute group (class 107): values of the wrong type or out of range are
    // refused and the current value kept (answer false); 500 and above: false, nothing done.
    virtual bool ApplyPropertyGroup(const PZPropertyGroup& group);
    virtual bool CreatePropertyGroup(PZPropertyGroupAPI& group);
    // Every group the frame set handles, matched by its context entries (entry 0 is never
    // compared); legend levels after all others. False at the first failure, nothing undone.
    virtual bool ApplyAllPropertyGroups(const PZPropertyGroupAPI& collection);
    // One group per object, appended in a fixed order; false at the first owner that fails.
    virtual bool CreateAllPropertyGroups(PZPropertyGroupAPI& collection);

    // --- parts by key, for the selection ---
    // Empties parts, then appends from every frame the part at the index (when not negative),
    // or every part (negative index and part ID), or the part made from the data part with that
    // ID; each only when it exists and the geometry ID is -1 or its own. The count.
    int CollectParts(int partIndex, int geometryID, int partID, PZOArray<PZPart*, PZPart*>& parts) const;

protected:
    // Raises the change counters of the visualisation items (all, or only those that show
    // visible parts only), so that they are recomputed on the next update pass.
    virtual void RefreshVisualizationItems(bool visiblePartsOnly);
    // Every part of every frame recomputes its contour lines.
    virtual void UpdateContourLines();
    // The automatic vector scaling for all vector settings.
    virtual void ScaleVectors();

private:
    std::array<PZItemManagerBase*, 4> ItemManagers() const;
    void PrintV(bool detail, const char* format, va_list args) const __attribute__((format(printf, 3, 0)));
    // Filtering of the scalar settings of the generator's fringe result.
    bool IsFringeFilterOn() const;

    PZFrameSetManager* m_owner = nullptr;
    int m_id = -1;
    mutable PZBoundingBox m_undeformedBox;
    mutable PZBoundingBox m_currentBox;
    PZBoundingBox m_userBox;
    PZFrameNRPArray m_frames;
    PZFrameSetAttributes m_attributes;
    PZFrameSetPartAttributesNRPArray m_partAttributes;
    PZFrameSetSetAttributesNRPArray m_setAttributes;
    PZScalarSettingsNRPArray m_scalarSettings;
    PZVectorSettingsNRPArray m_vectorSettings;
    PZFrameGenerator* m_generator = nullptr;
    PZSelectionManager* m_selection = nullptr;
    PZMirrorHandler* m_mirror = nullptr;
    PZCutPlaneManager* m_cutPlanes = nullptr;
    PZCutSurfaceManager* m_cutSurfaces = nullptr;
    PZIsoSurfaceManager* m_isoSurfaces = nullptr;
    PZParticleTraceManager* m_particleTraces = nullptr;
    PZColorLegendHandler* m_legends = nullptr;
    PZClipPlaneManager* m_clipPlanes = nullptr;
    PZAnnotationManager* m_annotations = nullptr;
    PZPrimitiveManager* m_primitives = nullptr;
    PZFrameCallback m_beforeFrame = nullptr;
    int m_beforeValues[2] = {};
    PZFrameCallback m_afterFrame = nullptr;
    int m_afterValues[2] = {};
    int m_changeCount = 0;
    unsigned int m_stamp;
    bool m_generating = false;
    bool m_fringeUpdatePending = false;
};
