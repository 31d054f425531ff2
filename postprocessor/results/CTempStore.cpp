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

// A value above this marks an accumulator that has not been started.
constexpr float kUndefinedAbove = 2.99e38f;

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

bool CTempStore::Load(std::int64_t offset, std::int64_t count)
{
    // Both are checked before the sum, which cannot then overflow.
    if (!m_buffer || offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
        return false;
    m_offset = offset;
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
    for (const Entry& entry : m_buckets[size_t(BucketOf(key))])
        if (entry.key == key)
            return entry.store.get();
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

bool CTempStoreCollection::AddSquares(unsigned int key, std::int64_t count, std::int64_t first, const float* values,
                                      int n)
{
    CTempStore* store = Find(key);
    if (!store)
    {
        std::unique_ptr<CTempStore> made(new (std::nothrow) CTempStore(key));
        if (!made || !made->CreateFloats(FLT_MAX, count))
            return false;
        store = made.get();
        if (!Add(made.release()))   // Add owns it from here, also when it refuses
            return false;
    }
    if (n <= 0)
        return true;
    const std::int64_t size = std::int64_t(sizeof(float));
    if (first < 0 || !store->Load(first * size, std::int64_t(n) * size))
        return false;
    float* window = store->GetFloats();
    if (window[0] > kUndefinedAbove)
        std::fill_n(window, n, 0.0f);
    for (int k = 0; k < n; ++k)
        window[k] += values[k] * values[k];
    return true;
}
