// Annotations of a frame set. The frame set owns the manager and deletes every annotation on
// reset; the annotation kinds and their drawing join with their own area. Cost: nothing yet.
#pragma once

#include "core/PZOObject.h"

class PZFrameSet;

class PZAnnotationManager : public PZObject
{
public:
    PZAnnotationManager() { SetClassName("PZAnnotationManager"); }
    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    PZFrameSet* GetFrameSet() const { return m_frameSet; }
    int GetNumAnnotations() const { return 0; }
    void DeleteAll() {}

private:
    PZFrameSet* m_frameSet = nullptr;
};
