// File blocks: a stored range of an open file taken as the file's pages, mapped, not copied.
//
// A mapped file is another program's to change: truncated or rewritten in place, its pages would
// go (the next access dies) or show the new bytes. So a block is mapped only under a read lease
// on its file; when another process opens the file for writing or truncates it, the kernel holds
// that process back and signals this one, whose handler turns every block of the file into a
// private copy at the same address before it lets the lease go. Where no lease can be had, no
// block is mapped and the caller reads the range as usual.
//
// No read of a block ends the program. A process stopped (a debugger, Ctrl+Z) past the system's
// lease break time finds its file changed when it runs again: the break then copies only what
// the file still holds and gives the rest zero pages; a copy without memory does the same; a
// page read after its file was cut under it becomes zeros (the bus-error handler). Such a
// block is stale: its bytes are no longer all the file's as mapped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hesko::fileio
{

// bytes of the open file fd from offset on, mapped privately (a write changes this process's copy
// only), so that neither fresh pages nor a copy are paid for where the file's pages lie in the
// system's page cache; freed (and unmapped) with FreeFileBlock, grown with ReallocFileBlock into
// a heap block (the library's PZFree and PZRealloc do both). Null when the range cannot be mapped
// safely (not a regular file, past its end, fd not opened read-only, no lease on the file:
// someone has it open for writing, not this user's file, a file system without leases; no
// address space): the caller reads it as usual.
void* MapFileBlock(int fd, int64_t offset, size_t bytes);

// For the heap's free and realloc: a block that MapFileBlock gave is unmapped (true) or moved
// into a heap block of size bytes (true, *moved null when the heap has none: the block stays as
// it was); false for any other block.
bool FreeFileBlock(void* block);
bool ReallocFileBlock(void* block, size_t size, void** moved);
// A block that MapFileBlock gave some of whose bytes were lost to a change of its file (zeros
// in their place); false for a whole one and for any other block.
bool IsFileBlockStale(const void* block);

}  // namespace hesko::fileio
