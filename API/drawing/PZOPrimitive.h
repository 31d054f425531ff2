// Primitives (simple shapes) a frame set draws with its model. The frame set owns the manager;
// the primitive kinds and their drawing join with their own area. Cost: nothing yet.
#pragma once

#include "core/PZOObject.h"

class PZPrimitiveManager : public PZObject
{
public:
    PZPrimitiveManager() { SetClassName("PZPrimitiveManager"); }
    int GetNumPrimitives() const { return 0; }
};
