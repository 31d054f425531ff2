// FEM element arrays: the elements of one FEM part in flat arrays (one node list for all
// elements, each element's start in it, optional per-element types, user IDs, source indices and
// three user properties), the neighbour across every surface of every volume element, the
// indexed face set of the part's (outer) surfaces, and geometric questions about single
// elements (centre, box, position at natural coordinates, point location).
//
// Arrays filled through the raw setters (file readers) are not trusted: CheckElements tells
// whether types, starts and node indices fit, naming the first bad element; the neighbour search,
// CreateIFS and the point searches refuse or skip elements that do not fit their node list.
// Cost at scale (E elements, C node-list entries, S element surfaces):
//  - storage 4 (C + E) bytes, plus 4 E per optional array (none for user IDs numbered in order
//    or a user property of one value, once compacted: PZORuledIntArray.h); the starts' 4 E stay
//    untouched while they are held as their rule (one element type, SetUniformStarts: a read
//    of a block of one type) until a reader of the whole array asks for it; neighbours add
//    4 (S + E), of which the table's 4 S may be released (the frame generator does once the
//    outer surface is built); an outer surface asked first holds only the compact form (S / 2
//    on a well-numbered mesh) and 4 E for the starts of an array of several element types;
//    the node list's 4 C may be packed (PackConnects, PZOConnectivityCodes.h: a byte or two per
//    element on a mesh numbered row by row) and is rebuilt by the first call that reads or
//    changes it;
//  - ComputeNeighbourInformation: O(C + S) time; hashed surfaces gathered by partitions of
//    buckets (a surface's lowest node; a node range far wider than the surfaces is hashed), each
//    partition keyed and sorted into its buckets and matched on its own, in parallel
//    (PZOParallel.h) with the same result on any number of threads; a surface's key states its
//    other nodes exactly (triangles and quadrilaterals of distinct nodes near the lowest), so
//    matches are found by comparing keys, other surfaces node by node; transient 4 H bytes
//    (H hashed surfaces; at most 1 to 8 MB: larger meshes are gathered and matched in batches of
//    partitions, each reading again only the elements that send surfaces to it, a surface's
//    partition found again from its nodes) plus about 500 kB per thread matching at the time;
//    the surfaces of a bucket are compared pairwise, so the cost per bucket is quadratic in its
//    length (a few surfaces for real meshes);
//  - CreateIFS: the neighbour search when none is held, straight into the compact form (half a
//    byte per surface on a well-numbered mesh, the plain table never made; another 4 H bytes
//    at most while a batch's answers wait), then two linear passes (in parallel, chunk by chunk,
//    each chunk's polygons written at their place);
// A block of 1,000,000 hexahedra: neighbours and outer surface in 0.15 to 0.25 s on one thread,
// buckets of up to 6 surfaces; 10,000 points located in 2.5 times one pass over the boxes.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"
#include "API/data/PZOElementStarts.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZONeighbourCodes.h"
#include "API/data/PZORuledIntArray.h"

#include <atomic>
#include <mutex>

struct PZBoundingBox;
struct PZMatrix4;
class PZElement;
class PZElementExpansionManager;
class PZNodes;
class PZConnectivityCodes;
class PZPartIFS;
class PZVectorArray;

// Point in a volume element of the given type (corner surfaces as outward planes). surface out:
// -1 inside, else the surface the point lies on.
bool PZIsPointInElement(const PZVector& point, const PZVector* coordinates, const int* elementNodes,
                        int nodeCount, PZElementType type, int* surface);

class PZDataFEMElements : public PZRefCountClass
{
public:
    PZDataFEMElements();
    ~PZDataFEMElements() override;
    PZDataFEMElements(const PZDataFEMElements&) = delete;
    PZDataFEMElements& operator=(const PZDataFEMElements&) = delete;

    // ---- construction and storage ----
    virtual void Free();
    virtual PZDataFEMElements* Clone() const;
    bool Allocate(int numElements, int numConnects, bool withTypes, bool withUserIDs,
                  bool withSourceIndices, int numUserProperties, bool setCounts);
    bool Copy(const PZDataFEMElements& other);
    bool ReallocNumElementSizeArrays(int capacity);
    bool SetNumElements(int n);
    int GetNumElements() const { return m_startsRoom.GetCount(); }
    int GetCapacity() const { return m_startsRoom.GetCapacity(); }

    // Whether types, starts and (with numNodes >= 0) node indices fit: types 0..21, starts
    // ascending inside the node list with each type's node count, indices in 0..numNodes-1.
    // On failure badElement and reason name the first element that does not fit.
    bool CheckElements(int numNodes, int* badElement = nullptr, PZString* reason = nullptr) const;

    // ---- elements as records ----
    bool AddElement(const PZElement* records, int n);
    bool AddElement(const PZElement& record) { return AddElement(&record, 1); }
    bool SetElement(int i, const PZElement& record);
    bool GetElement(int i, PZElement& record) const;
    bool RemoveElement(int i);
    bool RemoveElements(int first, int n);

    // ---- raw access (no checks) ----
    PZElementType GetElementType(int i) const { return m_types ? m_types[i] : m_commonType; }
    int* GetElementNodes(int i) { return Connects().GetData() + GetElementStart(i); }
    const int* GetElementNodes(int i) const { return Connects().GetData() + GetElementStart(i); }
    int GetElementNode(int i, int k) const { return Connects()[GetElementStart(i) + k]; }
    void SetElementNode(int i, int k, int node) { Connects()[GetElementStart(i) + k] = node; }
    void SetElementNodes(int i, const int* nodes);
    void SetElementNodeStart(int i, int start) { GetElementStarts()[i] = start; }
    // Element i's start in the node list, from either form the starts are held in.
    int GetElementStart(int i) const { return m_starts.At(i); }
    // The starts for a loop over many elements: the array, or its rule when held as that.
    PZElementStarts GetElementStartsView() const
    {
        return m_starts.IsRuled() ? PZElementStarts{nullptr, m_starts.First(), m_starts.Step()}
                                  : PZElementStarts{m_startsRoom.GetData(), 0, 0};
    }
    void SetElementTypeRaw(int i, PZElementType type) { m_types[i] = type; }
    // Adopts a PZMalloc'd buffer of capacity entries.
    void SetElementTypeArrayPtr(int* buffer);
    const int* GetElementTypeArray() const { return m_types; }
    void SetCommonElementType(PZElementType type) { m_commonType = type; }
    PZElementType GetCommonElementType() const { return m_commonType; }
    void SetElementSourceIndex(int i, int index) { (*m_sourceIndices)[i] = index; }
    void SetConnectsSharedPtr(int count, int* buffer)
    {
        DropPackedConnects();
        m_connects.SetSharedDataPtr(buffer, count);
    }
    PZIntArray& GetConnects() { return Connects(); }
    const PZIntArray& GetConnects() const { return Connects(); }
    // The whole starts, written out first when held as their rule (from any thread; see
    // HoldsStartsAsRule): the const form writes them into their room too, which needs no memory
    // and changes no answer. Writable starts: the packed node list is rebuilt first, since it is
    // split by them.
    PZIntArray& GetElementStarts() { return Unpacked(), WriteOutStarts(), m_startsRoom; }
    const PZIntArray& GetElementStarts() const { return WriteOutStarts(), m_startsRoom; }
    // The starts of a node list of count elements of nodesPerElement nodes each, one after the
    // other (i x nodesPerElement), held as that rule: the starts array keeps its room but is
    // written only when a reader or writer of the whole array asks for it. False, nothing
    // changed, for elements with a type array or a node list not count x nodesPerElement long.
    bool SetUniformStarts(int nodesPerElement);
    // Whether the starts are held as their rule (no array written yet).
    bool HoldsStartsAsRule() const { return m_starts.IsRuled(); }
    // The whole user IDs (null for none), written out first when held as their rule.
    const PZIntArray* GetUserIDs() const { return m_userIDs.Expanded(); }
    PZIntArray* GetUserIDs() { return m_userIDs.Expanded(); }
    // One user ID from either form (-1 for none); the IDs stay as they are held.
    bool HasUserIDs() const { return m_userIDs.IsPresent(); }
    int GetUserID(int i) const { return m_userIDs.At(i); }
    const PZIntArray* GetSourceIndices() const { return m_sourceIndices; }
    PZIntArray* GetSourceIndices() { return m_sourceIndices; }

    // ---- packed node list ----
    // Replaces the node list by its compact copy when the list is the object's own (not a
    // shared buffer) and the copy is smaller; the list comes back, the same, with the first
    // call that reads or changes it (from any thread: concurrent first calls wait for one
    // rebuild). True when packed. For a list that stays unread for a while, as it does once the
    // outer surface is built and only that is drawn. Not while another thread uses the
    // elements, and pointers into the list (GetElementNodes) do not outlive the packing.
    bool PackConnects();
    bool IsConnectsPacked() const { return m_packedConnects.load(std::memory_order_acquire) != nullptr; }
    size_t GetPackedConnectsBytes() const;
    // Rebuilds a packed node list; false (the list left empty and the copy kept, the failure
    // reported) when memory for it fails. True when nothing was packed.
    bool UnpackConnects() const;
    // Writes the node list (GetNumElementNodes(-1) entries) into out, decoding a packed list
    // without rebuilding it here: a reader that needs the list once leaves it packed.
    bool CopyConnects(int* out) const;

    // ---- counts ----
    int GetNumElementNodes(int i) const;
    int GetNumConnects(int first = -1, int last = -1) const;
    int GetNumElementSurfaces(int i) const;
    int GetNumElementSurfaceNodes(int i) const;
    int GetElementSurfaceNodeOffset(int i, int s) const;
    bool ComputeElementSurfaceNodeStartArray(PZIntArray& out) const;
    bool HasElementType(PZElementType type) const;

    // ---- IDs and user properties ----
    int FindElementByID(int userID) const;
    bool SetNumUserProperties(int n);
    int GetNumUserProperties() const;
    bool AddUserPropertyArray(const PZIntArray& values);
    // The whole arrays (null for none), written out first when held as their rule.
    PZIntArray* GetUserPropertyArray(int k) { return m_properties[k].Expanded(); }
    const PZIntArray* GetUserPropertyArray(int k) const { return m_properties[k].Expanded(); }
    const int* GetUserPropertyData(int k) const
    {
        const PZIntArray* values = m_properties[k].Expanded();
        return values ? values->GetData() : nullptr;
    }
    // Single values from either form (-1 for none); a write of a value the rule gives keeps the
    // rule, another writes the array out (false when memory for that fails).
    bool HasUserProperty(int k) const { return m_properties[k].IsPresent(); }
    int GetUserProperty(int k, int i) const { return m_properties[k].At(i); }
    bool SetUserProperty(int k, int i, int value) { return m_properties[k].Set(i, value); }
    // Property k becomes value for every element, held once (PZORuledIntArray.h); false for a
    // property not allocated.
    bool SetUserPropertyValue(int k, int value);
    // The user IDs become first, first + 1, ... in element order, held as that rule; false when
    // the elements have no user IDs.
    bool SetUserIDsInOrder(int first);
    // Holds the user IDs and user properties as their rule where they follow one (numbered in
    // order, or one value throughout): PZORuledIntArray.h. Values read stay the same.
    void CompactDefaultArrays();
    bool GetUserPropertyByID(int k, int userID, int& value) const;
    bool SetUserPropertyByID(int k, int userID, int value);

    // ---- element expansions ----
    PZElementExpansionManager* GetElementExpansionManager() const { return m_expansionManager; }
    void SetElementExpansionManager(PZElementExpansionManager* manager);
    PZElementExpansionManager* DetachElementExpansionManager();

    // ---- neighbours and surfaces ----
    // The neighbour information is the element surface numbering (each element's first surface,
    // -1 for none) and the table of the neighbour across every surface (-1 for none). Once the
    // search has run, the numbering stays until the elements change; the table, the larger part
    // (4 bytes per surface), may be released and is then searched anew on the next question
    // (GetNeighbours, GetNeighbour, IsSurfaceExposed, CreateIFS; not safe while another thread
    // reads the same elements), with the same result. Releasing keeps the table in a compact
    // form (PZONeighbourCodes.h) when that is small, half a byte per surface on a well-numbered mesh:
    // the questions are then answered from it, and GetNeighbours unpacks it without a search.
    bool ComputeNeighbourInformation();
    // The hashed surfaces the search gathers at a time (0, the default: sized by the mesh, 256K
    // to 2M, 1 to 8 MB); tests lower it to send small meshes through several batches. Not for
    // use while a search runs.
    static void SetNeighbourBatchSurfaces(int surfaces);
    static int GetNeighbourBatchSurfaces();
    bool HasNeighbourInformation() const { return m_neighbourStarts != nullptr; }
    void FreeNeighbourInformation();
    void ReleaseNeighbourTable();
    bool HoldsNeighbourTable() const { return m_neighbours != nullptr; }
    // The bytes of the compact form kept after a release (0 for none).
    size_t GetCompactNeighbourBytes() const { return m_neighbourCodes ? m_neighbourCodes->GetBytes() : 0; }
    // Null without neighbour information or when a released table cannot be searched anew.
    const PZIntArray* GetNeighbours() const;
    int GetNeighbourStartIndex(int i) const;
    // The entries of the table, held, compact or searched anew (0 when there is none); the
    // neighbour across entry `surface` (GetNeighbourStartIndex(element) + local surface) of
    // `element` (-1 for none), from whichever form is held.
    int GetNumNeighbourEntries() const;
    int GetSurfaceNeighbour(int surface, int element) const
    {
        return m_neighbours ? m_neighbours->GetData()[surface]
                            : m_neighbourCodes ? m_neighbourCodes->At(surface, element) : -1;
    }
    // Asks the processor to fetch an entry ahead of its use (a loop over scattered entries).
    void PrefetchSurfaceNeighbour(int surface) const
    {
        if (m_neighbours)
            __builtin_prefetch(m_neighbours->GetData() + surface);
        else if (m_neighbourCodes)
            m_neighbourCodes->Prefetch(surface);
    }
    bool GetNeighbour(int i, int s, int& element, int* surface = nullptr) const;
    bool IsSurfaceExposed(int i, int s, const PZubyte* filter, PZubyte mask, PZubyte value,
                          const PZubyte* visibility) const;
    bool GetElementSurface(int i, int s, PZIntArray& out) const;
    bool CreateIFS(PZPartIFS* partIFS, const PZubyte* filter, PZubyte mask, PZubyte value,
                   const PZubyte* visibility, bool outerOnly, bool corner);

    // ---- geometry of single elements ----
    void GetElementCenter(int i, const PZNodes& nodes, PZVector& out) const;
    void GetElementSurfaceCenter(int i, int s, const PZNodes& nodes, PZVector& out,
                                 const float* shrink = nullptr) const;
    void GetElementBoundingBox(int i, const PZNodes& nodes, PZBoundingBox& box) const;
    void GetPositionAt(int i, const PZVector& natural, const PZNodes& nodes, PZVector& out) const;
    void GetShrunkPosition(int i, const PZVector& natural, const PZNodes& nodes, float shrink,
                           PZVector& out) const;
    void GetNodeNaturalCoordinates(int i, int k, PZVector& out) const;
    bool IsPointInElement(int i, const PZVector& point, const PZNodes& nodes, int* surface) const;
    bool FindElementAtPoint(const PZVector& point, const PZNodes& nodes, int& element, int& surface,
                            float tolerance, float* distance = nullptr) const;
    bool FindElementsAtPoints(const PZVectorArray& points, const PZMatrix4* transformation,
                              PZNodes& nodes, PZIntArray& out) const;
    bool FindElementsWithNode(int node, PZIntArray& out) const;
    bool FindElementsWithEdge(int a, int b, PZIntArray& out) const;

private:
    bool ElementFits(int i, int numNodes) const;
    bool EnsureTypeArray(const char* function);
    bool EnsureOptional(PZIntArray*& array, int fill, const char* function);
    // The user IDs and properties written out where held as their rule, for a change of the
    // whole element block; false (reported) when memory fails.
    bool WriteOutRuled(const char* function);
    bool GrowFor(int n);
    void DropNeighbours() { FreeNeighbourInformation(); }
    bool SearchNeighbours(PZIntArray*& neighboursOut, PZIntArray*& startsOut, bool keepStarts,
                          PZNeighbourCodes* codes = nullptr, bool* worth = nullptr) const;
    // The neighbours a face set asks for when none are held, found straight into their compact
    // form (what the face set leaves kept anyway), so that the plain table is never held beside
    // the face set being built; the plain table where the compact form does not suit the mesh.
    bool SearchNeighboursForFaceSet();
    bool RestoreNeighbourTable() const;
    // The held table or its compact form, searched anew when neither is held.
    bool EnsureNeighbourEntries() const;

    // The node list, rebuilt first when it is packed (one test of a flag when it is not).
    void Unpacked() const
    {
        if (IsConnectsPacked())
            UnpackConnects();
    }
    PZIntArray& Connects() { return Unpacked(), m_connects; }
    const PZIntArray& Connects() const { return Unpacked(), m_connects; }
    void DropPackedConnects();
    // Writes the starts into their room when held as their rule; concurrent first calls wait
    // for one writer.
    void WriteOutStarts() const { m_starts.WriteOut(); }
    // The node list's length, without rebuilding a packed list.
    int ConnectCount() const;

    PZIntArray m_connects;
    // Set while the node list is packed (m_connects then empty); the mutex orders its rebuild.
    mutable std::atomic<PZConnectivityCodes*> m_packedConnects{nullptr};
    mutable std::mutex m_unpackMutex;
    // The starts' room (its count is the element count) and the starts over it: while held as
    // their rule the room's count and capacity are set and nothing is written (fresh pages stay
    // untouched).
    PZIntArray m_startsRoom;
    PZRuledIntArray m_starts{m_startsRoom};
    PZRuledIntArray m_userIDs;
    PZIntArray* m_sourceIndices = nullptr;
    int* m_types = nullptr;
    PZElementType m_commonType = PZ_ELEMENT_TYPE_NULL;
    mutable PZIntArray* m_neighbours = nullptr;
    PZNeighbourCodes* m_neighbourCodes = nullptr;
    PZIntArray* m_neighbourStarts = nullptr;
    PZRuledIntArray m_properties[3];
    PZElementExpansionManager* m_expansionManager = nullptr;
};
