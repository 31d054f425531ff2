// Display parts: what one data part looks like in a frame. So far the part holds its polygons
// (part face set) and its display nodes, each a counted reference; the drawing, results and
// highlights of a display part join it later.
// Cost: two counted references; nothing here grows with the model.
#pragma once

#include "core/PZOObject.h"

class PZDisplayNodes;
class PZPartIFS;

class PZPart : public PZObject
{
public:
    PZPart();
    ~PZPart() override;
    PZPart(const PZPart&) = delete;
    PZPart& operator=(const PZPart&) = delete;

    // Setters keep exactly one reference: the component already held is kept as it is, any
    // other replaces it (null clears).
    PZPartIFS* GetPartIFS() const { return m_partIFS; }
    void SetPartIFS(PZPartIFS* partIFS);
    PZDisplayNodes* GetDisplayNodes() const { return m_displayNodes; }
    void SetDisplayNodes(PZDisplayNodes* displayNodes);

private:
    PZPartIFS* m_partIFS = nullptr;
    PZDisplayNodes* m_displayNodes = nullptr;
};
