// One frame of a frame set: the display parts of one state, interstate step or mode-shape step,
// with the frame's state ID and type, the data state it shows and a cached box of its parts.
// So far the frame holds and finds its parts and answers its box; the per-frame passes
// (fringe visibility, drawing preparation, displacements) are called by the frame set but do
// their work once the part passes exist. Cost: one pointer per part slot plus the parts.
#pragma once

#include "core/PZOBoundingBox.h"
#include "core/PZOObject.h"
#include "core/PZOTemplateArray.h"
#include "core/PZOValueTypes.h"
#include "core/PZOVector.h"

class PZFrameSet;
class PZPart;
class PZDataState;
class PZFrame;

// Frame types.
enum PZFrameType
{
    PZ_FRAME_STATE = 0,
    PZ_FRAME_INTERSTATE = 1,
    PZ_FRAME_MODE_SHAPE = 2,
};

using PZPartNRPArray = PZAEX<PZPart*, PZANRC<PZPart*>>;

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
    int FindPartIndex(int dataPartID) const;

    // The position of an item of the part in that slot (false for an empty or missing slot).
    virtual bool GetItemPosition(int itemType, const PZPartItemKey& key, const PZVector* offset, PZVector& position) const;
    virtual bool GetItemPositionInfo(int itemType, const PZPartItemKey& key, int info, const PZVector* offset,
                                     PZVector& position) const;

    // Box of the parts (mode 0 as displayed, 1 undeformed, 2 displaced); useCache lets the
    // frame answer from its cache (mode 0 with transformations, no mirror). False when no part
    // contributed.
    virtual bool GetBoundingBox(PZBoundingBox& box, int mode, bool noTransform, bool useCache, bool withMirror);
    void InvalidateBoundingBox();

    // Per-frame passes the frame set drives.
    virtual bool UpdateFringeVisibility();
    virtual bool PreparePartsForDrawing();
    virtual bool UpdateDisplacements(bool keepUndeformedBox);
    void MarkFringeVisibilityDirty() { m_fringeVisibilityDirty = true; }
    bool IsFringeVisibilityDirty() const { return m_fringeVisibilityDirty; }
    void SetPartsUpToDate(bool upToDate);

    // The four visualisation item arrays (cut planes, iso surfaces, cut surfaces, particle
    // traces) hold the frame's displayed items; their counts.
    int GetNumItems(int kind) const { return kind >= 0 && kind < 4 ? m_itemCounts[kind] : 0; }

private:
    PZFrameSet* m_frameSet = nullptr;
    int m_stateID = -1;
    int m_frameType = PZ_FRAME_STATE;
    PZDataState* m_dataState = nullptr;
    PZPartNRPArray m_parts;
    PZBoundingBox m_box;   // flag byte 1: stale
    bool m_fringeVisibilityDirty = false;
    int m_itemCounts[4] = {};
};
