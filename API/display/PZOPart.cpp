#include "display/PZOPart.h"

#include "display/PZOIFSGeometry.h"

namespace
{
template <class T>
void Hold(T*& slot, T* object)
{
    if (slot == object)
        return;
    PZRefCountClass::Release(slot);
    slot = object;
    PZRefCountClass::AddRef(slot);
}
}   // namespace

PZPart::PZPart() { SetClassName("PZPart"); }

PZPart::~PZPart()
{
    PZRefCountClass::Release(m_partIFS);
    PZRefCountClass::Release(m_displayNodes);
}

void PZPart::SetPartIFS(PZPartIFS* partIFS) { Hold(m_partIFS, partIFS); }

void PZPart::SetDisplayNodes(PZDisplayNodes* displayNodes) { Hold(m_displayNodes, displayNodes); }
