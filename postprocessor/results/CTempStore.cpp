#include "postprocessor/results/CTempStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
std::atomic<std::size_t> g_memoryLimit{std::size_t(256) << 20};

// An unlinked file of the size under $TMPDIR (else /tmp), reserved whole and mapped; null when
// any step fails.
char* MapTemporaryFile(std::int64_t bytes)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    path += "/YarroTempStoreXXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return nullptr;
    unlink(path.c_str());
    void* map = MAP_FAILED;
    // posix_fallocate answers the error itself; reserving every block now means a full disk
    // shows here and not as a signal on some later write into the mapping.
    if (posix_fallocate(fd, 0, off_t(bytes)) == 0)
        map = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return map == MAP_FAILED ? nullptr : static_cast<char*>(map);
}
}  // namespace

// ---------------------------------------------------------------- CTempStore

CTempStore::CTempStore(unsigned int key) : m_key(key) {}

CTempStore::~CTempStore() { Release(); }

void CTempStore::SetMemoryLimit(std::size_t bytes) { g_memoryLimit = bytes; }

std::size_t CTempStore::GetMemoryLimit() { return g_memoryLimit; }

bool CTempStore::CreateFloats(float value, std::int64_t count)
{
    Release();
    if (count < 0 || count > std::int64_t(PTRDIFF_MAX / sizeof(float)))
        return false;
    const std::int64_t bytes = count * std::int64_t(sizeof(float));
    if (bytes == 0)
        return true;
    const bool inMemory = std::uint64_t(bytes) <= GetMemoryLimit();
    char* buffer = inMemory ? static_cast<char*>(std::malloc(size_t(bytes))) : MapTemporaryFile(bytes);
    if (!buffer)
        return false;
    std::fill_n(reinterpret_cast<float*>(buffer), count, value);
    m_buffer = buffer;
    m_inMemory = inMemory;
    m_size = bytes;
    m_offset = 0;
    return true;
}

void CTempStore::Release()
{
    if (m_buffer)
    {
        if (m_inMemory)
            std::free(m_buffer);
        else
            munmap(m_buffer, size_t(m_size));
    }
    m_buffer = nullptr;
    m_inMemory = true;
    m_size = 0;
    m_offset = 0;
}

// ---------------------------------------------------------------- CTempStoreCollection

bool CTempStoreCollection::Add(CTempStore* store)
{
    std::unique_ptr<CTempStore> owned(store);
    if (!store || Find(store->GetKey()))
        return false;
    try
    {
        m_buckets[size_t(BucketOf(store->GetKey()))].push_back(Entry{store->GetKey(), std::move(owned)});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    ++m_count;
    return true;
}

CTempStore* CTempStoreCollection::Find(unsigned int key) const
{
    // Stores live as long as the collection, so a remembered one stays valid.
    Recent& recent = m_recent[key % kRecentSlots];
    if (recent.store && recent.key == key)
        return recent.store;
    for (const Entry& entry : m_buckets[size_t(BucketOf(key))])
        if (entry.key == key)
        {
            recent = Recent{key, entry.store.get()};
            return recent.store;
        }
    return nullptr;
}

CTempStore* CTempStoreCollection::First()
{
    m_bucket = 0;
    m_index = 0;
    return Next();
}

CTempStore* CTempStoreCollection::Next()
{
    while (m_bucket < kBuckets)
    {
        const auto& bucket = m_buckets[size_t(m_bucket)];
        if (m_index < bucket.size())
            return bucket[m_index++].store.get();
        ++m_bucket;
        m_index = 0;
    }
    return nullptr;
}

bool CTempStoreCollection::FlushAll()
{
    bool ok = true;
    for (const auto& bucket : m_buckets)
        for (const Entry& entry : bucket)
            ok = entry.store->Flush() && ok;
    return ok;
}

CTempStore* CTempStoreCollection::FindOrCreate(unsigned int key, std::int64_t count)
{
    if (CTempStore* store = Find(key))
        return store;
    std::unique_ptr<CTempStore> made(new (std::nothrow) CTempStore(key));
    if (!made || !made->CreateFloats(FLT_MAX, count))
        return nullptr;
    if (!Add(made.release()))  // Add owns it from here, also when it refuses
        return nullptr;
    return Find(key);  // remembered among the recent ones
}
