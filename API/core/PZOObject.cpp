#include "API/core/PZOObject.h"

#include "platform/fileio/FileBlocks.h"

#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>

PZObject::PZObject() : m_alive(kAlive)
{
    SetClassName("*PZObject");
}

// A copy is a new object: it takes the class name but its own alive marker.
PZObject::PZObject(const PZObject& other) : m_alive(kAlive)
{
    std::memcpy(m_className, other.m_className, sizeof(m_className));
}

PZObject& PZObject::operator=(const PZObject& other)
{
    if (this != &other)
        std::memcpy(m_className, other.m_className, sizeof(m_className));
    return *this;
}

PZObject::~PZObject()
{
    m_alive = kDestroyed;
}

int PZObject::Hook() { return 0; }

void PZObject::Dump() {}

void PZObject::SetClassName(const char* name)
{
    std::memset(m_className, 0, sizeof(m_className));
    if (name)
        std::memcpy(m_className, name, strnlen(name, kClassNameSize - 1));
}

PZRefCountClass::PZRefCountClass()
{
    SetClassName("*PZRefCountClass");
}

// Copying shared data does not copy its owners.
PZRefCountClass::PZRefCountClass(const PZRefCountClass& other)
    : PZObject(other), m_upToDate(other.m_upToDate)
{
}

PZRefCountClass& PZRefCountClass::operator=(const PZRefCountClass& other)
{
    PZObject::operator=(other);
    m_upToDate = other.m_upToDate;
    return *this;
}

PZRefCountClass::~PZRefCountClass() = default;

int PZRefCountClass::Hook() { return 0; }

int PZRefCountClass::AddRef()
{
    return m_refCount++;
}

int PZRefCountClass::Release()
{
    if (--m_refCount >= 1)
        return m_refCount;
    delete this;
    return 0;
}

int PZRefCountClass::GetRefCount() const
{
    return m_refCount;
}

void* PZMalloc(size_t size) { return size == 0 ? nullptr : std::malloc(size); }

void* PZCalloc(size_t count, size_t size)
{
    return (count == 0 || size == 0) ? nullptr : std::calloc(count, size);
}

void* PZRealloc(void* block, size_t size)
{
    void* moved = nullptr;
    return hesko::fileio::ReallocFileBlock(block, size, &moved) ? moved : std::realloc(block, size);
}

void PZFree(void* block)
{
    if (!hesko::fileio::FreeFileBlock(block))
        std::free(block);
}

void PZReturnFreedMemory() { malloc_trim(0); }

void* PZMallocLarge(size_t size)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    // The C library maps a request this large on its own whatever it has learnt from earlier
    // frees, and unmaps it when it is freed: a large block never stays behind in the heap as
    // resident memory nothing uses. Only the pages written become resident.
    constexpr size_t kOwnMapping = size_t(32) << 20;
    if (size < kHugePage)
        return PZMalloc(size);
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded > kOwnMapping ? rounded : kOwnMapping);
    if (block)
        madvise(block, size, MADV_HUGEPAGE);   // a hint; without large pages nothing changes
    return block;
}
