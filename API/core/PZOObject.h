// Object roots of the visualisation library.
//
// PZObject keeps the class name (at most 15 characters) and an alive marker inside every
// library object, so a dump or a debugger shows what an object is and whether it still lives.
// PZRefCountClass adds a plain (non-atomic) reference count for objects shared between owners
// on one thread. Also the library's thin heap wrappers; blocks from them are freed with PZFree.
#pragma once

#include <cstddef>
#include <cstdint>

class PZObject
{
public:
    static constexpr int32_t kAlive = 12345678;
    static constexpr int32_t kDestroyed = 87654321;
    static constexpr int kClassNameSize = 16;   // 15 characters and the terminator

    PZObject();
    PZObject(const PZObject& other);
    PZObject& operator=(const PZObject& other);
    virtual ~PZObject();

    // Only indexed face sets override it (their item count); empty here.
    virtual int Hook();
    // Writes the object's fields through the trace; empty here.
    virtual void Dump();

    const char* GetClassName() const { return m_className; }
    int32_t GetAliveMarker() const { return m_alive; }
    bool IsAlive() const { return m_alive == kAlive; }

protected:
    // Each derived constructor stores its own name, cut to 15 characters.
    void SetClassName(const char* name);

private:
    char m_className[kClassNameSize];
    int32_t m_alive;
};

class PZRefCountClass : public PZObject
{
public:
    PZRefCountClass();
    PZRefCountClass(const PZRefCountClass& other);
    PZRefCountClass& operator=(const PZRefCountClass& other);
    ~PZRefCountClass() override;

    int Hook() override;

    int AddRef();          // returns the count before the increment
    int Release();         // deletes the object when the count drops below 1; returns the new count or 0
    int GetRefCount() const;

    // Null-safe forms for owners holding a pointer that may be null (a member function cannot
    // be called through a null pointer in C++): they answer 0 and do nothing for null.
    static int AddRef(PZRefCountClass* object) { return object ? object->AddRef() : 0; }
    static int Release(PZRefCountClass* object) { return object ? object->Release() : 0; }
    static int GetRefCount(const PZRefCountClass* object) { return object ? object->GetRefCount() : 0; }

    void SetFlag(bool upToDate) { m_upToDate = upToDate; }
    bool GetFlag() const { return m_upToDate; }

private:
    int32_t m_refCount = 0;
    bool m_upToDate = false;
};

// Drops one counted reference on every way out of a scope unless `Take` hands it over; for
// objects a function makes and gives away only when every step after the making succeeded.
template <class T>
struct PZHeldReference
{
    T* object;
    ~PZHeldReference() { PZRefCountClass::Release(object); }
    T* Take()
    {
        T* taken = object;
        object = nullptr;
        return taken;
    }
};

void* PZMalloc(size_t size);                 // null for size 0
void* PZCalloc(size_t count, size_t size);   // null when either is 0; zeroed
void* PZRealloc(void* block, size_t size);
void PZFree(void* block);  // also the blocks of MapFileBlock (platform/fileio/FileBlocks.h)
// For large transient tables (2 MB and up): the block is asked for in transparent
// huge pages, since filling fresh memory 4 KB page by page can cost more than the work done in
// it, in a mapping of its own (at least 32 MB of address space, resident only where written)
// that goes back to the system when freed. Smaller sizes take PZMalloc. Not zeroed; freed
// with PZFree.
void* PZMallocLarge(size_t size);
// Hands the heap's free pages back to the system: for a step that frees much memory in small
// blocks (which the heap keeps resident) just before it takes a large block of its own.
void PZReturnFreedMemory();
