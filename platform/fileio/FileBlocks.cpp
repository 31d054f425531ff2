#include "platform/fileio/FileBlocks.h"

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

namespace hesko::fileio
{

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
    int64_t offset = 0;                // where the mapping starts in the file
    int file = -1;                     // its leased file, -1 once it is a private copy
    bool stale = false;                // some of its bytes are no longer the file's as mapped
};

struct LeasedFile
{
    int fd = -1;  // our own descriptor of the file, holding the lease; -1: a free slot
    dev_t device = 0;
    ino_t inode = 0;
    // The file as it was when leased: a break that finds it otherwise came too late (the
    // process was stopped past the system's lease break time) and the file was changed meanwhile.
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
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
uintptr_t g_pageSize = 4096;  // the system's, found when the handlers are installed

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

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The block the break handler copies on this thread: a fault in the copy is its own.
thread_local Block* t_copying = nullptr;

// Anonymous zero pages in place of the block's pages from at on: they are read as zeros where
// the file's would end the program. False when even that cannot be had.
// The whole pages a length takes.
size_t WholePages(uint64_t bytes) { return size_t((bytes + g_pageSize - 1) / g_pageSize * g_pageSize); }

bool ZeroFrom(Block& block, char* at)
{
    char* begin = static_cast<char*>(block.mapping);
    char* end = begin + WholePages(block.mapped);
    if (at < begin || at >= end)
        return false;
    block.stale = true;
    return mmap(at, size_t(end - at), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE,
                -1, 0) != MAP_FAILED;
}

// The block's pages become anonymous ones holding the same bytes, at the same address, so that
// neither a truncation nor new bytes in the file reach it. Only the bytes the file still holds
// are copied (size: its length now); past them, and where no memory for a copy can be had,
// the pages are zeros and the block is stale. Copied a piece at a time, so that the copy
// needs memory of a piece beyond what the block holds. Async-signal-safe: system calls and a
// copy only.
void MakePrivateCopy(Block& block, int64_t fileOffset, off_t size)
{
    constexpr size_t kPiece = size_t(2) << 20;
    char* const begin = static_cast<char*>(block.mapping);
    // The page the file ends in is read whole (past the end it reads zeros); pages after it
    // would fault.
    const size_t pages = WholePages(block.mapped);
    const size_t kept = std::min(pages, WholePages(uint64_t(std::max<int64_t>(0, int64_t(size) - fileOffset))));
    t_copying = &block;
    size_t done = 0;
    while (done < kept)
    {
        const size_t piece = std::min(kPiece, kept - done);
        void* copy = mmap(nullptr, piece, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (copy == MAP_FAILED)
            break;
        // The file may still be cut while this runs: a page gone meanwhile reads as zeros (the
        // fault handler below).
        std::memcpy(copy, begin + done, piece);
        if (mremap(copy, piece, piece, MREMAP_MAYMOVE | MREMAP_FIXED, begin + done) == MAP_FAILED)
        {
            munmap(copy, piece);
            break;
        }
        done += piece;
    }
    t_copying = nullptr;
    if (done < pages)
        ZeroFrom(block, begin + done);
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
        // Under the lease the file is as it was: the other program waits in its open or its
        // truncation. A file changed already (the lease was broken while this process was
        // stopped) is copied as far as it still goes, and its blocks are stale.
        struct stat now = {};
        const bool seen = fstat(file.fd, &now) == 0;
        const bool unchanged = seen && now.st_size == file.size && SameTime(now.st_mtim, file.modified) &&
                               SameTime(now.st_ctim, file.changed);
        const int index = int(&file - g_files);
        const int used = g_blockSlotsUsed.load(std::memory_order_relaxed);
        for (int i = 0; i < used; ++i)
        {
            Block& block = g_blocks[i];
            if (!block.data.load(std::memory_order_relaxed) || block.file != index)
                continue;
            MakePrivateCopy(block, block.offset, seen ? now.st_size : 0);
            if (!unchanged)
                block.stale = true;
            block.file = -1;
        }
        LetFileGo(file);
    }
    UnlockRegistry();
    errno = savedErrno;
}

// A page of a block read after its file was cut under it (the break came too late, or the copy
// had no memory): it becomes zeros, the block stale, and the read goes on. Any other fault is
// the previous handler's.
struct sigaction g_previousFault = {};

void OnFault(int signal, siginfo_t* info, void* context)
{
    char* const at = info ? static_cast<char*>(info->si_addr) : nullptr;
    const int savedErrno = errno;
    bool mended = false;
    if (Block* copying = t_copying)
    {
        // The break handler's copy on this thread, which holds the registry.
        mended = ZeroFrom(*copying, reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(at) / g_pageSize * g_pageSize));
    }
    else if (at)
    {
        LockRegistry();
        const int used = g_blockSlotsUsed.load(std::memory_order_relaxed);
        for (int i = 0; i < used && !mended; ++i)
        {
            Block& block = g_blocks[i];
            char* const begin = static_cast<char*>(block.mapping);
            if (block.data.load(std::memory_order_relaxed) && at >= begin && at < begin + block.mapped)
                mended = ZeroFrom(block, begin + uintptr_t(at - begin) / g_pageSize * g_pageSize);
        }
        UnlockRegistry();
    }
    errno = savedErrno;
    if (mended)
        return;
    if (g_previousFault.sa_flags & SA_SIGINFO)
    {
        g_previousFault.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousFault.sa_handler != SIG_DFL && g_previousFault.sa_handler != SIG_IGN)
    {
        g_previousFault.sa_handler(signal);
        return;
    }
    // The fault is no block's: it ends the program as it would have (the faulting access runs
    // again).
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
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
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    g_pageSize = uintptr_t(page);
    // The fault handler first: no block is mapped before a page cut under it can be mended.
    struct sigaction fault = {};
    fault.sa_sigaction = OnFault;
    fault.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&fault.sa_mask);
    if (sigaction(SIGBUS, &fault, &g_previousFault) != 0)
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
    // The file as it is under the lease: no writer can change it from here on unseen.
    struct stat leased = {};
    if (fcntl(own, F_SETOWN_EX, &owner) != 0 || fstat(own, &leased) != 0)
    {
        fcntl(own, F_SETLEASE, F_UNLCK);
        close(own);
        return -1;
    }
    LeasedFile& file = g_files[freeSlot];
    file.fd = own;
    file.device = status.st_dev;
    file.inode = status.st_ino;
    file.size = leased.st_size;
    file.modified = leased.st_mtim;
    file.changed = leased.st_ctim;
    file.users = 1;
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

void* MapFileBlock(int fd, int64_t offset, size_t bytes)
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
    // The lease first: no writer may change the file between the mapping and the lease. The
    // range is in the file as leased (it may have been cut before).
    const int file = LeaseFile(fd, status);
    if (file < 0)
        return nullptr;
    if (uint64_t(g_files[file].size) < uint64_t(offset) || uint64_t(g_files[file].size) - uint64_t(offset) < bytes)
    {
        DropUser(file);
        return nullptr;
    }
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
    block.offset = start;
    block.file = file;
    block.stale = false;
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

bool FreeFileBlock(void* block)
{
    const int slot = FindBlock(block);
    if (slot < 0)
        return false;
    RemoveBlock(slot);
    return true;
}

bool ReallocFileBlock(void* block, size_t size, void** moved)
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

bool IsFileBlockStale(const void* block)
{
    const int slot = FindBlock(const_cast<void*>(block));
    return slot >= 0 && g_blocks[slot].stale;
}

}  // namespace hesko::fileio
