// The neighbour table of a set of elements in a compact form, kept after the plain table (4 bytes
// per element surface) is released, so that a later face set (a new set, visibility or filter)
// needs no new search.
//
// Each surface gets a code: 0 for no neighbour, the highest code for a neighbour listed apart,
// otherwise the index of the neighbour's offset from the surface's own element in a dictionary
// of the most frequent offsets. A well-numbered mesh has few offsets (a block of hexahedra has
// six): when the mesh has at most 14, the codes take half a byte each (an eighth of the plain
// table), else a byte each with a dictionary of 254 (a quarter of it).
// The dictionary is chosen from counts summed in chunk order, so the codes do not depend on the
// thread count; a neighbour looked up gives the plain table's entry exactly.
//
// A search may also write the codes as it finds the neighbours, never holding the plain table
// (BeginDirect .. FinishDirect): the dictionary then holds the offsets in the order the search
// first meets them (an order the search fixes, whatever the thread count), widening from half
// bytes to bytes at the fifteenth offset; the answers are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // uniform > 0: every element has that many surfaces, element i's from i * uniform on (span
    // is not asked).
    bool Encode(const int* table, int surfaces, int elements, SurfaceSpan span, const void* context, int uniform = 0);

    // The neighbour across surface `surface` of element `element` (-1 for none).
    int At(int surface, int element) const
    {
        const uint8_t code = Code(surface);
        if (code == kNone)
            return -1;
        if (code != m_listedCode)
            return element + m_offsets[code];
        return Listed(surface);
    }
    // Whether a surface has a neighbour, without finding it: a copy of the codes' place, so that
    // a loop that writes bytes meanwhile keeps it in registers.
    class Presence
    {
    public:
        explicit Presence(const PZNeighbourCodes& codes) : m_codes(codes.m_codes), m_halfBytes(codes.m_halfBytes) {}
        bool Has(int surface) const
        {
            return (m_halfBytes ? m_codes[surface >> 1] >> ((surface & 1) * 4) & 15 : m_codes[surface]) != kNone;
        }
        // Whether surfaces first .. first + count - 1 all have one (whole bytes at a time).
        bool AllHave(int first, int count) const
        {
            int s = first;
            const int end = first + count;
            if (m_halfBytes && (s & 1) == 0)
            {
                for (; s + 1 < end; s += 2)
                {
                    const uint8_t byte = m_codes[s >> 1];
                    if ((byte & 15) == kNone || (byte >> 4) == kNone)
                        return false;
                }
            }
            for (; s < end; ++s)
                if (!Has(s))
                    return false;
            return true;
        }

    private:
        const uint8_t* m_codes;
        bool m_halfBytes;
    };
    void Prefetch(int surface) const { __builtin_prefetch(m_codes + (m_halfBytes ? surface >> 1 : surface)); }
    // The plain table again (every surface's entry), of the elements Encode was given.
    bool Decode(int* table, int elements, SurfaceSpan span, const void* context) const;
    void Clear();

    // ---- codes written by a search ----
    // Half-byte codes of `surfaces` surfaces, all "no neighbour", and an empty dictionary.
    bool BeginDirect(int surfaces);
    // The code of a neighbour `offset` places from its surface's element in the dictionary as it
    // stands, 0 when the dictionary does not hold it. Safe beside DirectWriter::Put on other
    // threads.
    uint8_t DirectCode(int offset) const;
    // The code of a surface listed apart (its neighbour given to AddDirect).
    uint8_t ListedCode() const { return m_listedCode; }
    // Writes surfaces' codes (DirectCode's, or ListedCode for a surface AddDirect listed);
    // threads may write different surfaces at once, and alone says no other thread writes the
    // other surface of the same byte meanwhile (a half byte is then written without a lock).
    // A copy of what it needs, so that a loop keeps it in registers while it writes bytes.
    class DirectWriter
    {
    public:
        explicit DirectWriter(const PZNeighbourCodes& codes) : m_codes(codes.m_codes), m_halfBytes(codes.m_halfBytes) {}
        void Put(int surface, uint8_t code, bool alone) const
        {
            uint8_t* byte = m_codes + (m_halfBytes ? surface >> 1 : surface);
            if (!m_halfBytes)
                *byte = code;
            else if (alone)
                *byte = uint8_t(*byte | code << ((surface & 1) * 4));
            else
                __atomic_fetch_or(byte, uint8_t(code << ((surface & 1) * 4)), __ATOMIC_RELAXED);
        }

    private:
        uint8_t* m_codes;
        bool m_halfBytes;
    };
    // One thread only, no DirectWriter::Put meanwhile (a writer made before may not outlast it):
    // the offset of a surface's neighbour that DirectCode did not know, taken into the dictionary
    // while it has room, else the surface listed apart with its neighbour. False without memory,
    // or once the codes would outgrow the plain table (WorthDirect() then false): the caller
    // searches the plain table instead.
    bool AddDirect(int surface, int offset, int neighbour);
    bool WorthDirect() const { return m_worth; }
    // The listed surfaces in surface order; false without memory.
    bool FinishDirect();

    int GetNumSurfaces() const { return m_surfaces; }
    size_t GetBytes() const;

private:
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kListed = 255;
    static constexpr uint8_t kListedHalf = 15;

    // Half-byte codes: surface 2k in the low half of byte k, 2k + 1 in the high half.
    uint8_t Code(int surface) const
    {
        return m_halfBytes ? uint8_t(m_codes[surface >> 1] >> ((surface & 1) * 4) & 15) : m_codes[surface];
    }
    size_t CodeBytes() const { return m_halfBytes ? (size_t(m_surfaces) + 1) / 2 : size_t(m_surfaces); }
    int Listed(int surface) const;

    uint8_t* m_codes = nullptr;
    bool m_halfBytes = false;
    uint8_t m_listedCode = kListed;
    int m_surfaces = 0;
    int m_offsets[256] = {};
    // Surfaces whose neighbour is listed apart, in surface order, and their neighbours.
    int* m_listedSurfaces = nullptr;
    int* m_listedNeighbours = nullptr;
    int m_listed = 0;

    // While a search writes the codes: the dictionary's offsets by slot (0: free) and their
    // codes, and the surfaces listed apart so far.
    static constexpr int kDirectSlots = 1024;
    int* m_directKeys = nullptr;
    uint8_t* m_directCodes = nullptr;
    int m_dictionary = 0;
    struct ListedSurface
    {
        int surface, neighbour;
    };
    std::vector<ListedSurface> m_directListed;
    bool m_worth = true;
    bool Widen();
    void FreeDirect();
};
