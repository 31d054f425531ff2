// The items between two selected ones, for the "expand" option of the node and beam selection:
// a node walk straight across a display part's surface polygons and a walk along connected beams.
#pragma once

#include "core/PZOArray.h"
#include "core/PZOVector.h"

#include <vector>

class PZIFS;
class PZNormals;
class PZPart;
class PZDataFEMElements;

// Items incident to each node as one compressed list (offsets per node, then the items in
// ascending order), built once per face set or element container. It answers as a scan of all
// items in index order would, at the cost of one pass over the connectivity.
class PZNodeIncidence
{
public:
    void Build(const int* connects, const int* starts, const int* counts, int numItems, int numNodes);
    // Items that reference node, ascending (an item listing the node twice appears twice).
    const int* Begin(int node) const { return m_items.data() + m_offsets[node]; }
    const int* End(int node) const { return m_items.data() + m_offsets[node + 1]; }
    bool HasNode(int node) const { return node >= 0 && node + 1 < int(m_offsets.size()); }
    int First(int node) const { return HasNode(node) && Begin(node) != End(node) ? *Begin(node) : -1; }
    size_t GetMemoryBytes() const { return (m_offsets.capacity() + m_items.capacity()) * sizeof(int); }

private:
    std::vector<int> m_offsets;
    std::vector<int> m_items;
};

// The polygons of a face set with their node coordinates and packed polygon normals, and the
// node-to-polygon map the walk asks.
class PZSurfaceWalkData
{
public:
    // False when the face set, coordinates or normals are missing or too short.
    bool Init(const PZIFS* ifs, const PZVector* coordinates, int numNodes, const PZNormals* polygonNormals);
    bool Init(const PZPart* part);

    int GetNumPolygons() const { return m_numPolygons; }
    const int* GetPolygon(int polygon, int& count) const;
    const PZNodeIncidence& GetIncidence() const { return m_incidence; }
    const PZVector& Position(int node) const { return m_coordinates[node]; }
    PZVector Normal(int polygon) const;
    int GetNumNodes() const { return m_numNodes; }

private:
    const PZIFS* m_ifs = nullptr;
    const PZVector* m_coordinates = nullptr;
    const PZNormals* m_normals = nullptr;
    int m_numNodes = 0;
    int m_numPolygons = 0;
    PZNodeIncidence m_incidence;
};

// The polygon across the edge between positions i and j of polygon c: of the polygons that join
// those two nodes, the one nearest in index, c - k before c + k; -1 when none or the input is bad.
int FindNeighbourPolygon(const PZSurfaceWalkData& surface, int polygon, int i, int j);
int FindNeighbourPolygon(const PZPart* part, int polygon, int i, int j);

// Appends the nodes passed between a and b, neither end included, never one node twice in a
// row. Nothing when a equals b or either lies on no polygon.
void FindNodePath(const PZSurfaceWalkData& surface, int a, int b, PZIntArray& path);
void FindNodePath(const PZPart* part, int a, int b, PZIntArray& path);

// Appends the beam elements passed between two beam elements, neither included; nothing when they
// are equal or no path is found. An attempt that comes back to an element it walked fails, so a
// closed frame of beams ends.
void FindBeamElementPath(const PZDataFEMElements& elements, const PZNodeIncidence& elementsAtNode,
                         const PZVector* coordinates, int start, int end, PZIntArray& path);
void FindBeamElementPath(const PZDataFEMElements& elements, const PZVector* coordinates, int numNodes,
                         int start, int end, PZIntArray& path);
// The node-to-element map of an element container.
void BuildElementIncidence(const PZDataFEMElements& elements, int numNodes, PZNodeIncidence& out);
