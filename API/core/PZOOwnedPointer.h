// Handing an owner a new object through a raw owning pointer: the one rule every setter of an
// owned member follows. Costs one delete.
#pragma once

// The owner deletes what it held, unless it is being handed the same object again (which it must
// keep), and takes the new one; null leaves it holding nothing.
template <class T>
void PZReplaceOwned(T*& owned, T* incoming)
{
    if (incoming != owned)
        delete owned;
    owned = incoming;
}
