// The neighbour table of a set of elements in a compact form, kept after the plain table (4 bytes
// per element surface) is released, so that a later face set (a new set, visibility or filter)
// needs no new search.
//
// Each surface gets one byte: 0 for no neighbour, 255 for a neighbour listed apart, otherwise
// the index of the neighbour's offset from the surface's own element in a dictionary of the 254
// most frequent offsets. A well-numbered mesh has few offsets (a block of hexahedra has six),
// so nearly every surface fits its byte and the form takes a quarter of the plain table.
// The dictionary is chosen from counts summed in chunk order, so the codes do not depend on the
// thread count; a neighbour looked up gives the plain table's entry exactly.
#pragma once

#include <cstddef>
#include <cstdint>

class PZNeighbourCodes
{
public:
    PZNeighbourCodes() = default;
    ~PZNeighbourCodes();
    PZNeighbourCodes(const PZNeighbourCodes&) = delete;
    PZNeighbourCodes& operator=(const PZNeighbourCodes&) = delete;

    // The surfaces of element i are first .. first + count - 1 (count 0: none).
    using SurfaceSpan = void (*)(const void* context, int element, int& first, int& count);

    // table: the neighbour of every surface (-1 for none), surfaces numbered element after
    // element as span gives them. False (nothing kept) without memory, or when the compact form
    // would take more than half the plain table (a mesh numbered with offsets everywhere).
    bool Encode(const int* table, int surfaces, int elements, SurfaceSpan span, const void* context);

    // The neighbour across surface `surface` of element `element` (-1 for none).
    int At(int surface, int element) const
    {
        const uint8_t code = m_codes[surface];
        if (code == kNone)
            return -1;
        if (code != kListed)
            return element + m_offsets[code];
        return Listed(surface);
    }
    void Prefetch(int surface) const { __builtin_prefetch(m_codes + surface); }
    // The plain table again (every surface's entry), of the elements Encode was given.
    bool Decode(int* table, int elements, SurfaceSpan span, const void* context) const;
    void Clear();

    int GetNumSurfaces() const { return m_surfaces; }
    size_t GetBytes() const;

private:
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kListed = 255;

    int Listed(int surface) const;

    uint8_t* m_codes = nullptr;
    int m_surfaces = 0;
    int m_offsets[256] = {};
    // Surfaces whose neighbour is listed apart, in surface order, and their neighbours.
    int* m_listedSurfaces = nullptr;
    int* m_listedNeighbours = nullptr;
    int m_listed = 0;
};
