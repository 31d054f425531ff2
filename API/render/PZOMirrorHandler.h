// Mirror copies of a frame set's model. The frame set owns the handler and returns it to its
// defaults; the mirroring settings and the copies join with the view subsystem.
// Cost: nothing yet.
#pragma once

#include "core/PZOObject.h"

class PZMirrorHandler : public PZObject
{
public:
    PZMirrorHandler() { SetClassName("PZMirrorHandler"); }
    int GetNumCopies() const { return 0; }
    void SetDefaults() {}
};
