#include "API/core/PZOFileBlock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The registry is read and changed by the lease break's signal handler, so it is fixed in size
// (no allocation), guarded by a spin lock the handler can take, and every change outside the
// handler runs with the signal blocked on its thread: the handler never spins on a lock its own
// thread holds. A model holds one block per large section and one lease per file.
constexpr int kMaxBlocks = 4096;
constexpr int kMaxFiles = 64;

struct Block
{
    std::atomic<void*> data{nullptr};  // what the caller holds; null: a free slot
    void* mapping = nullptr;           // the page-aligned mapping that holds it
    size_t mapped = 0;                 // the mapping's length
    size_t bytes = 0;                  // the block's length
    int file = -1;                     // its leased file, -1 once it is a private copy
};

struct LeasedFile
{
    int fd = -1;  // our own descriptor of the file, holding the lease; -1: a free slot
    dev_t device = 0;
    ino_t inode = 0;
    int users = 0;  // blocks mapped from it
};

Block g_blocks[kMaxBlocks];
LeasedFile g_files[kMaxFiles];
std::atomic<int> g_blockSlotsUsed{0};  // slots 0 .. this-1 may hold blocks
std::atomic<int> g_blockCount{0};
// Every block lies between these: a heap block's release skips the search for almost all blocks.
std::atomic<uintptr_t> g_lowestBlock{UINTPTR_MAX};
std::atomic<uintptr_t> g_highestBlock{0};
std::atomic_flag g_registryLock = ATOMIC_FLAG_INIT;
int g_breakSignal = 0;

void LockRegistry()
{
    while (g_registryLock.test_and_set(std::memory_order_acquire))
    {}
}

void UnlockRegistry() { g_registryLock.clear(std::memory_order_release); }

// The registry held outside the handler, the break signal blocked on this thread meanwhile.
class RegistryGuard
{
public:
    RegistryGuard()
    {
        sigset_t breakOnly;
        sigemptyset(&breakOnly);
        sigaddset(&breakOnly, g_breakSignal);
        pthread_sigmask(SIG_BLOCK, &breakOnly, &m_previous);
        LockRegistry();
    }
    ~RegistryGuard()
    {
        UnlockRegistry();
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;

private:
    sigset_t m_previous;
};

void LetFileGo(LeasedFile& file)
{
    fcntl(file.fd, F_SETLEASE, F_UNLCK);
    close(file.fd);
    file = LeasedFile{};
}

// The block's pages become anonymous ones holding the same bytes, at the same address, so that
// neither a truncation nor new bytes in the file reach it. Async-signal-safe: system calls and a
// copy only.
void MakePrivateCopy(Block& block)
{
    void* copy = mmap(nullptr, block.mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
        return;  // no memory for the copy: the block stays the file's pages
    std::memcpy(copy, block.mapping, block.mapped);
    if (mremap(copy, block.mapped, block.mapped, MREMAP_MAYMOVE | MREMAP_FIXED, block.mapping) == MAP_FAILED)
        munmap(copy, block.mapped);
}

// Another process opens a leased file for writing or truncates it, and waits until the lease
// is let go (or the system's lease break time has passed).
void OnLeaseBreak(int, siginfo_t* info, void*)
{
    // Only the kernel's notice names the file; one sent by a program (kill, sigqueue) does not.
    if (!info || info->si_code <= 0)
        return;
    const int savedErrno = errno;
    LockRegistry();
    for (LeasedFile& file : g_files)
    {
        if (file.fd < 0 || file.fd != info->si_fd)
            continue;
        const int index = int(&file - g_files);
        const int used = g_blockSlotsUsed.load(std::memory_order_relaxed);
        for (int i = 0; i < used; ++i)
            if (g_blocks[i].data.load(std::memory_order_relaxed) && g_blocks[i].file == index)
            {
                MakePrivateCopy(g_blocks[i]);
                g_blocks[i].file = -1;
            }
        LetFileGo(file);
    }
    UnlockRegistry();
    errno = savedErrno;
}

// The break signal: a realtime one the programs do not otherwise use. False when something else
// handles it already: then nothing is mapped.
bool InstallBreakHandler()
{
    g_breakSignal = SIGRTMIN + 5;
    if (g_breakSignal > SIGRTMAX)
        return false;
    struct sigaction previous = {};
    if (sigaction(g_breakSignal, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) ||
        previous.sa_handler != SIG_DFL)
        return false;
    struct sigaction action = {};
    action.sa_sigaction = OnLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(g_breakSignal, &action, nullptr) == 0;
}

bool BreakHandlerInstalled()
{
    static const bool installed = InstallBreakHandler();
    return installed;
}

// The leased file of fd's file, one more user counted; -1 when no lease can be had. Registry held.
int LeaseFile(int fd, const struct stat& status)
{
    int freeSlot = -1;
    for (int i = 0; i < kMaxFiles; ++i)
    {
        if (g_files[i].fd >= 0 && g_files[i].device == status.st_dev && g_files[i].inode == status.st_ino)
        {
            ++g_files[i].users;
            return i;
        }
        if (g_files[i].fd < 0 && freeSlot < 0)
            freeSlot = i;
    }
    if (freeSlot < 0)
        return -1;
    // A descriptor of our own: the lease lasts as long as the blocks, not as the caller's stream.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    // The notice goes to the process (any thread), with the descriptor named in it.
    struct f_owner_ex owner = {F_OWNER_PID, getpid()};
    if (fcntl(own, F_SETSIG, g_breakSignal) != 0 || fcntl(own, F_SETLEASE, F_RDLCK) != 0)
    {
        close(own);
        return -1;
    }
    if (fcntl(own, F_SETOWN_EX, &owner) != 0)
    {
        fcntl(own, F_SETLEASE, F_UNLCK);
        close(own);
        return -1;
    }
    g_files[freeSlot] = LeasedFile{own, status.st_dev, status.st_ino, 1};
    return freeSlot;
}

void DropUser(int file)
{
    if (file >= 0 && --g_files[file].users == 0)
        LetFileGo(g_files[file]);
}

// The slot of the file block that starts at data, or -1 for any other block. Without the lock:
// the caller owns data, so its slot cannot change meanwhile.
int FindBlock(void* data)
{
    if (!data || g_blockCount.load(std::memory_order_acquire) == 0)
        return -1;
    const uintptr_t at = reinterpret_cast<uintptr_t>(data);
    if (at < g_lowestBlock.load(std::memory_order_relaxed) || at > g_highestBlock.load(std::memory_order_relaxed))
        return -1;
    const int used = g_blockSlotsUsed.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i)
        if (g_blocks[i].data.load(std::memory_order_acquire) == data)
            return i;
    return -1;
}

void RemoveBlock(int slot)
{
    void* mapping = nullptr;
    size_t mapped = 0;
    {
        RegistryGuard guard;
        Block& block = g_blocks[slot];
        mapping = block.mapping;
        mapped = block.mapped;
        DropUser(block.file);
        block.file = -1;
        block.data.store(nullptr, std::memory_order_release);
        g_blockCount.fetch_sub(1, std::memory_order_release);
    }
    // Off the registry, the handler no longer touches it.
    munmap(mapping, mapped);
}
}  // namespace

void* PZMapFileBlock(int fd, int64_t offset, size_t bytes)
{
    struct stat status = {};
    if (fd < 0 || offset < 0 || bytes == 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) < uint64_t(offset) || uint64_t(status.st_size) - uint64_t(offset) < bytes)
        return nullptr;
    // A read lease needs a descriptor opened for reading only.
    const int access = fcntl(fd, F_GETFL);
    if (access < 0 || (access & O_ACCMODE) != O_RDONLY || !BreakHandlerInstalled())
        return nullptr;
    const int64_t page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return nullptr;
    const int64_t start = offset / page * page;
    const size_t mapped = size_t(offset - start) + bytes;

    RegistryGuard guard;
    int slot = -1;
    const int used = g_blockSlotsUsed.load(std::memory_order_relaxed);
    for (int i = 0; i < used && slot < 0; ++i)
        if (!g_blocks[i].data.load(std::memory_order_relaxed))
            slot = i;
    if (slot < 0 && used < kMaxBlocks)
        slot = used;
    if (slot < 0)
        return nullptr;
    // The lease first: no writer may change the file between the mapping and the lease.
    const int file = LeaseFile(fd, status);
    if (file < 0)
        return nullptr;
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE, g_files[file].fd, off_t(start));
    if (mapping == MAP_FAILED)
    {
        DropUser(file);
        return nullptr;
    }
    void* data = static_cast<char*>(mapping) + (offset - start);
    Block& block = g_blocks[slot];
    block.mapping = mapping;
    block.mapped = mapped;
    block.bytes = bytes;
    block.file = file;
    const uintptr_t at = reinterpret_cast<uintptr_t>(data);
    if (at < g_lowestBlock.load(std::memory_order_relaxed))
        g_lowestBlock.store(at, std::memory_order_relaxed);
    if (at > g_highestBlock.load(std::memory_order_relaxed))
        g_highestBlock.store(at, std::memory_order_relaxed);
    block.data.store(data, std::memory_order_release);
    if (slot == used)
        g_blockSlotsUsed.store(used + 1, std::memory_order_release);
    g_blockCount.fetch_add(1, std::memory_order_release);
    return data;
}

bool PZFreeFileBlock(void* block)
{
    const int slot = FindBlock(block);
    if (slot < 0)
        return false;
    RemoveBlock(slot);
    return true;
}

bool PZReallocFileBlock(void* block, size_t size, void** moved)
{
    const int slot = FindBlock(block);
    if (slot < 0)
        return false;
    *moved = nullptr;
    if (size > 0)
    {
        void* heap = std::malloc(size);
        if (!heap)
            return true;
        // Still registered while copied: under the lease, or a private copy already.
        std::memcpy(heap, block, std::min(size, g_blocks[slot].bytes));
        *moved = heap;
    }
    RemoveBlock(slot);
    return true;
}
