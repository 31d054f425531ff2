// The annotations of one frame set: owns them, gives them the lowest free IDs, draws the
// visible ones inside the frame set's draw and turns them into and from property groups of
// class type 123. Every change gives the frame set a new change stamp so that its views redraw.
// Cost: a linear scan per ID look-up and per count; one property group per annotation when
// collected; the lowest free ID takes one byte per annotation for the scan.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"

class PZAnnotation;
class PZDrawContext;
class PZFrame;
class PZFrameSet;
class PZIntArray;
class PZPropertyGroupAPI;
class PZView;

using PZAnnotationINPArray = PZTemplateINPArray_NRP<PZAnnotation*>;

class PZAnnotationManager : public PZObject
{
public:
    PZAnnotationManager();
    ~PZAnnotationManager() override;
    PZAnnotationManager(const PZAnnotationManager&) = delete;
    PZAnnotationManager& operator=(const PZAnnotationManager&) = delete;

    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    PZFrameSet* GetFrameSet() const { return m_frameSet; }

    // Type 0 or less and a negative category match any.
    int GetNumAnnotations(int typeID = -1, int category = -1) const;
    PZAnnotation* GetAnnotation(int index) const;
    // Takes the annotation (a negative ID gets the lowest free one); its index, or -1 when the
    // list cannot grow (the annotation is then deleted).
    int AddAnnotation(PZAnnotation* annotation);
    bool RemoveAnnotation(int id);
    // With a type (above 0) or a category (0 or more): those annotations, from the last to the
    // first; otherwise all of them.
    void DeleteAnnotations(int typeID, int category);
    // Only among the listed indices when a list is given; -1 when none has the ID.
    int FindIndexByID(int id, const PZIntArray* indices = nullptr) const;
    int GetFreeID() const;
    void NotifyChanged();

    virtual void Draw(PZDrawContext* context, PZView* view, PZFrame* frame);
    // One group of class type 123 (context 1 the annotation ID, 2 its type). False for an
    // unknown type of a new annotation; nothing is created then.
    bool ApplyProperties(const PZPropertyGroupAPI& group);
    // Appends one group per annotation to the list.
    bool GetProperties(PZPropertyGroupAPI& list, int frameSetID) const;

private:
    PZAnnotationINPArray m_annotations;
    PZFrameSet* m_frameSet = nullptr;
};
