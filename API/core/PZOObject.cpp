#include "API/core/PZOObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
// The file blocks mapped by PZMapFileBlock: a few at a time (one per large section of a model),
// looked up only while there are any, so a heap block's release costs one load more.
struct FileBlock
{
    void* data;     // what the caller holds
    void* mapping;  // the page-aligned mapping that holds it
    size_t mapped;  // the mapping's length
    size_t bytes;   // the block's length
};
std::mutex g_fileBlocksGuard;
std::vector<FileBlock> g_fileBlocks;
std::atomic<int> g_fileBlockCount{0};

// The file block that starts at data, taken off the list; false for a heap block.
bool TakeFileBlock(void* data, FileBlock* found)
{
    if (!data || g_fileBlockCount.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_fileBlocksGuard);
    for (size_t i = 0; i < g_fileBlocks.size(); ++i)
        if (g_fileBlocks[i].data == data)
        {
            *found = g_fileBlocks[i];
            g_fileBlocks[i] = g_fileBlocks.back();
            g_fileBlocks.pop_back();
            g_fileBlockCount.fetch_sub(1, std::memory_order_release);
            return true;
        }
    return false;
}
}  // namespace

void* PZRealloc(void* block, size_t size)
{
    FileBlock file{};
    if (!TakeFileBlock(block, &file))
        return std::realloc(block, size);
    // A mapped block grows (or shrinks) into the heap: the file's pages are let go.
    void* moved = size > 0 ? std::malloc(size) : nullptr;
    if (size > 0 && !moved)
    {
        std::lock_guard<std::mutex> lock(g_fileBlocksGuard);
        g_fileBlocks.push_back(file);
        g_fileBlockCount.fetch_add(1, std::memory_order_release);
        return nullptr;
    }
    if (moved)
        std::memcpy(moved, block, std::min(size, file.bytes));
    munmap(file.mapping, file.mapped);
    return moved;
}

void PZFree(void* block)
{
    FileBlock file{};
    if (TakeFileBlock(block, &file))
        munmap(file.mapping, file.mapped);
    else
        std::free(block);
}

void* PZMapFileBlock(int fd, int64_t offset, size_t bytes)
{
    struct stat status = {};
    if (fd < 0 || offset < 0 || bytes == 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) < uint64_t(offset) || uint64_t(status.st_size) - uint64_t(offset) < bytes)
        return nullptr;
    const int64_t page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return nullptr;
    const int64_t start = offset / page * page;
    const size_t mapped = size_t(offset - start) + bytes;
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, off_t(start));
    if (mapping == MAP_FAILED)
        return nullptr;
    void* data = static_cast<char*>(mapping) + (offset - start);
    try
    {
        std::lock_guard<std::mutex> lock(g_fileBlocksGuard);
        g_fileBlocks.push_back({data, mapping, mapped, bytes});
        g_fileBlockCount.fetch_add(1, std::memory_order_release);
    }
    catch (const std::bad_alloc&)
    {
        munmap(mapping, mapped);
        return nullptr;
    }
    return data;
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
