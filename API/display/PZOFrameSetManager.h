// The list of every frame set (case) of the library, reference counted, with the pick handler a
// program registers to hear of every pick a view makes. Frame sets reach the display manager,
// and through it the library instance, via this manager.
// Cost: one pointer per frame set; searches walk the list.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/display/PZOFrameSet.h"

class PZDisplayManager;
class PZFrameSet;
class PZFrameSetManager;
class PZFrameGenerator;
class PZPart;
class PZPickResult;
class PZView;

using PZFrameSetIPArray = PZAIP<PZFrameSet*, PZARC<PZFrameSet*>, PZFrameSetManager*, PZAP<PZFrameSet*, PZFrameSetManager*>>;
using PZFrameSetIPNoParentArray = PZAIP<PZFrameSet*, PZARC<PZFrameSet*>>;

// What a view tells the pick handler.
struct PZPickNotification
{
    int found = 0;
    PZPickResult* pickResult = nullptr;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    int frameIndex = -1;
};

using PZPickHandler = int (*)(PZPickNotification* notification, int userValue, void* userObject);

class PZFrameSetManager : public PZObject, public PZErrorBase
{
public:
    explicit PZFrameSetManager(PZDisplayManager* owner);
    ~PZFrameSetManager() override;
    PZFrameSetManager(const PZFrameSetManager&) = delete;
    PZFrameSetManager& operator=(const PZFrameSetManager&) = delete;
    void Dump() override;

    PZDisplayManager* GetDisplayManager() const { return m_owner; }

    int GetNumFrameSets() const { return m_frameSets.GetCount(); }
    PZFrameSet* GetFrameSet(int index) const { return m_frameSets[index]; }
    // Takes a reference; the frame set gets this manager as its owner. -1 on allocation failure.
    int AddFrameSet(PZFrameSet* frameSet);
    void RemoveAll() { m_frameSets.SetSize(0); }
    // The first frame set with that ID, or null.
    PZFrameSet* FindFrameSet(int id) const { return m_frameSets.GetByID(id); }
    PZFrameSetIPArray& GetFrameSets() { return m_frameSets; }

    void SetPickHandler(PZPickHandler handler, int userValue, void* userObject);
    int NotifyPick(PZPickNotification* notification);

    // Frame sets whose generator shows that displacement result drop their drawing data.
    void OnDisplacementResultChanged(int displacementResultID);
    // A part of another frame set (same FEM model IDs, never the asking generator's own frame
    // set) in a frame of that state, made from the data part of that ID; null when none.
    PZPart* FindPartInOtherFrameSets(const PZFrameGenerator* generator, int stateID, int dataPartID) const;

private:
    PZDisplayManager* m_owner;
    PZFrameSetIPArray m_frameSets;
    PZPickHandler m_pickHandler = nullptr;
    int m_pickValue = 0;
    void* m_pickObject = nullptr;
};
