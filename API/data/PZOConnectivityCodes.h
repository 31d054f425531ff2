// A compact copy of an element node list, from which the list is rebuilt exactly when it is
// asked for again. Elements are coded in order, each against the one before it: a tag byte says
// whether its nodes moved by the same steps as the previous element's did (nothing more is
// stored), all by one step (one number), or each by its own step (one number per node); numbers
// are zig-zag varints. Meshes numbered row by row (grids, extrusions, most generated meshes)
// then take a byte or two per element instead of four bytes per node, any other mesh about one
// or two bytes per node. Coding and decoding are linear passes, chunk by chunk in parallel
// (PZOParallel.h; decoding in an isolated loop, so that it may run under a lock); each chunk
// starts against an element of no nodes, so the codes do not depend on the thread count.
// The element starts are not copied: the caller keeps them unchanged while the codes stand and
// hands the same starts to Decode, which checks them against a hash of each chunk's starts.
#pragma once

#include "API/data/PZOElementStarts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PZConnectivityCodes
{
public:
    // Codes nodes[0..count) split into elements by starts (element i runs from starts[i] to
    // starts[i + 1], the last one to count; starts ascending inside the list). False, with
    // nothing held, when memory fails or the starts do not fit the list.
    bool Encode(const int* nodes, int count, const int* starts, int numElements);
    // The same with starts in either form (PZOElementStarts.h): held as their rule they are
    // read from it, never written out.
    bool Encode(const int* nodes, int count, const PZElementStarts& starts, int numElements);
    // Writes the count nodes into out (count entries) from the same starts; false when no codes
    // are held or the starts are not those coded.
    bool Decode(const int* starts, int numElements, int* out) const;
    bool Decode(const PZElementStarts& starts, int numElements, int* out) const;

    int GetCount() const { return m_count; }
    size_t GetBytes() const;

private:
    template <class Starts> bool EncodeWith(const int* nodes, int count, const Starts& starts, int numElements);
    template <class Starts> bool DecodeWith(const Starts& starts, int numElements, int* out) const;

    struct Chunk
    {
        int firstElement = 0;
        uint32_t startsHash = 0;  // of the chunk's starts, which the decoding must meet
        std::vector<uint8_t> bytes;
    };
    std::vector<Chunk> m_chunks;
    int m_count = -1;
    int m_numElements = 0;
    int m_fixed = 0;  // the one node count of every element the coding used, or 0
};
