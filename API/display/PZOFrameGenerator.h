// The frame generator's settings: which database, states and FEM models a frame set shows, and
// which results (fringe, contour, displacement, vectors). The generation itself, which builds
// frames and parts from the data model, joins this class later; the frame set, its manager and
// its parts already read these settings. Cost: a few small arrays.
#pragma once

#include "core/PZOArray.h"
#include "core/PZOCompositeArrays.h"
#include "core/PZOObject.h"
#include "core/PZOValueTypes.h"

class PZFrameSet;
class PZDatabase;
class PZPart;

class PZFrameGenerator : public PZObject
{
public:
    PZFrameGenerator();
    ~PZFrameGenerator() override = default;
    PZFrameGenerator(const PZFrameGenerator&) = delete;
    PZFrameGenerator& operator=(const PZFrameGenerator&) = delete;

    PZFrameSet* GetFrameSet() const { return m_frameSet; }
    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }

    int GetDatabaseID() const { return m_databaseID; }
    void SetDatabaseID(int id) { m_databaseID = id; }
    // The database of that ID in the frame set's data manager, or null.
    PZDatabase* GetDatabase() const;

    const PZIntArray& GetStateIDs() const { return m_stateIDs; }
    bool SetStateIDs(const PZIntArray& ids) { return m_stateIDs.SetValues(ids); }
    const PZIntArray& GetFEMModelIDs() const { return m_femModelIDs; }
    bool SetFEMModelIDs(const PZIntArray& ids) { return m_femModelIDs.SetValues(ids); }
    // Same FEM model IDs in the same order.
    bool HasSameFEMModelIDs(const PZFrameGenerator& other) const;

    const PZIntPair& GetFringeResultID() const { return m_fringeResultID; }
    void SetFringeResultID(const PZIntPair& id) { m_fringeResultID = id; }
    const PZIntPair& GetContourResultID() const { return m_contourResultID; }
    void SetContourResultID(const PZIntPair& id) { m_contourResultID = id; }
    const PZIntPair& GetDisplacementResultID() const { return m_displacementResultID; }
    void SetDisplacementResultID(const PZIntPair& id) { m_displacementResultID = id; }

    // One normal per face (12019) when normals of generated node sets are computed.
    bool GetSameNormalPerFace() const { return m_sameNormalPerFace; }
    void SetSameNormalPerFace(bool on) { m_sameNormalPerFace = on; }

    // --- item colour source, read by the result legends ---
    // 0 sets, 1 user property, 2 none (12005).
    int GetItemColorSource() const { return m_itemColorSource; }
    void SetItemColorSource(int source) { m_itemColorSource = source; }

    // Brings the part's levels of detail in line with its data part's: unchanged levels (same
    // node sets and face sets, by identity) keep their objects; otherwise every level is made
    // anew with its own display nodes and normals. False after an allocation failure (the
    // levels made so far stay).
    bool UpdateLODParts(PZPart& part, float creaseAngle);

private:
    bool m_sameNormalPerFace = false;
    PZFrameSet* m_frameSet = nullptr;
    int m_databaseID = -1;
    PZIntArray m_stateIDs;
    PZIntArray m_femModelIDs;
    PZIntPair m_fringeResultID{-1, -1};
    PZIntPair m_contourResultID{-1, -1};
    PZIntPair m_displacementResultID{-1, -1};
    int m_itemColorSource = 2;   // item colour source, read by the result legends
};
