// FEM parts and geometries: a part holds the element arrays, the node set they index and an
// optional polygon set, counts every change of them (display parts and search trees compare
// counts instead of being notified) and keeps level-of-detail variants; a geometry is an ordered
// list of parts (slot = index every per-part result shares), splits a model-wide element list into
// parts with compact node sets and maps model-wide element numbers to (part, element) pairs.
//
// Cost at scale (N nodes, E elements, C connectivity entries):
//  - a part costs only its sub-objects; edits are O(C) each (connectivity renumbering), list
//    deletions O(C + k log k);
//  - CreateParts: one sort of the part IDs (O(E log E)), one pass over the connectivity, then
//    SplitPartNodes with a transient map of 4 N bytes; the parts' arrays are the model's again;
//  - GetGlobalToLocalElementMapping: two arrays of 4 E bytes;
//  - the element search tree (CreateSearchTree) keeps about 25 bytes per element and locates a
//    point in a few microseconds; a tree built for other nodes or elements is never used.
// Keeping results in step (UpdateResults) walks the models of every state of the database that
// use the part's geometry; given no database, the part edits its own objects only.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZOElementTypes.h"

#include <unordered_map>

struct PZBoundingBox;
class PZDatabaseAccess;
class PZAABBFEMPartElementsTree;
class PZDataFEMElements;
class PZDataFEMGeometry;
class PZElement;
class PZDataSet;
class PZDataFEMModel;
class PZPartitioner;
class PZUbyteArray;
struct PZNode;
class PZNodes;
class PZPart;
class PZPartIFS;
class PZPolygon;
class PZDataPartScalarResult;
class PZDataPartVectorResult;
struct PZMatrix4;
class PZFloatArray;
class PZVectorArray;
// --- intersection surfaces ---

// One item asked of a data interface: part and item by index and ID, and a sub-item (255 none).
struct PZFEMQueryItem
{
    PZIndexID part;
    PZIndexID item;
    PZubyte subItem = 255;

    void Reset() { *this = PZFEMQueryItem(); }
};

class PZDataFEMPartLOD : public PZObject
{
public:
    PZDataFEMPartLOD();
    ~PZDataFEMPartLOD() override;
    PZDataFEMPartLOD(const PZDataFEMPartLOD&) = delete;
    PZDataFEMPartLOD& operator=(const PZDataFEMPartLOD&) = delete;

    PZNodes* GetNodes() const { return m_nodes; }
    void SetNodes(PZNodes* nodes);
    int GetNumNodes() const;
    PZPartIFS* GetPartIFS() const { return m_polygons; }
    void SetPartIFS(PZPartIFS* polygons);
    int GetNumPolygons() const;
    float GetSwitchValue() const { return m_switchValue; }
    void SetSwitchValue(float value) { m_switchValue = value; }

private:
    PZNodes* m_nodes = nullptr;
    PZPartIFS* m_polygons = nullptr;
    float m_switchValue = PZ_UNDEFINED_FLOAT;
};

class PZDataFEMPart : public PZRefCountClass
{
public:
    PZDataFEMPart();
    ~PZDataFEMPart() override;
    PZDataFEMPart(const PZDataFEMPart&) = delete;
    PZDataFEMPart& operator=(const PZDataFEMPart&) = delete;

    // ---- identity and sub-objects ----
    int GetID() const { return m_id; }
    // A part already in a geometry tells it, so that its index by ID stays true.
    void SetID(int id);
    PZDataFEMGeometry* GetGeometry() const { return m_geometry; }
    void SetGeometry(PZDataFEMGeometry* geometry) { m_geometry = geometry; }
    int GetGeometryID() const;
    int GetIndex() const;
    // Geometry ID and part ID in the part index and part ID fields.
    PZPartKey GetKey() const;

    PZDataFEMElements* GetElements() const { return m_elements; }
    void SetElements(PZDataFEMElements* elements);
    PZNodes* GetNodes() const { return m_nodes; }
    void SetNodes(PZNodes* nodes);
    PZPartIFS* GetPartIFS() const { return m_polygons; }
    void SetPartIFS(PZPartIFS* polygons);
    int GetNumElements() const;
    int GetNumNodes() const;
    int GetNumPolygons() const;

    const float* GetTransformation() const { return m_transformation; }
    float* SetTransformation(const float* matrix);

    int* GetSourceBlockIDs() { return m_sourceBlockIDs; }

    int GetNodesChangeCount() const { return m_nodesChanged; }
    void SetNodesChangeCount(int n) { m_nodesChanged = n; }
    void NodesChanged() { ++m_nodesChanged; }
    int GetElementsChangeCount() const { return m_elementsChanged; }
    void SetElementsChangeCount(int n) { m_elementsChanged = n; }
    void ElementsChanged() { ++m_elementsChanged; }
    int GetPolygonsChangeCount() const { return m_polygonsChanged; }
    void SetPolygonsChangeCount(int n) { m_polygonsChanged = n; }
    void PolygonsChanged() { ++m_polygonsChanged; }

    // ---- element search tree ----
    // Builds the tree unless force is off and the node and element change counts still equal
    // those recorded at its build. False when it cannot be made or built: a tree whose build
    // failed stays (empty, every query false) and the recorded counts stay as they were.
    bool CreateSearchTree(bool force);
    void DeleteSearchTree();
    PZAABBFEMPartElementsTree* GetSearchTree() const { return m_searchTree; }
    // The counts recorded at the tree's build (-1 without a tree).
    int GetTreeNodesChangeCount() const { return m_treeNodesCount; }
    int GetTreeElementsChangeCount() const { return m_treeElementsCount; }

    int AddLOD(PZDataFEMPartLOD* lod);
    int GetNumLODs() const { return m_lods.GetCount(); }
    PZDataFEMPartLOD* GetLOD(int i) const { return m_lods[i]; }
    void DeleteLODs() { m_lods.SetSize(0); }

    // ---- elements ----
    bool GetElement(int i, PZElement& record, bool withNodeIDs, bool withNodeRecords) const;
    bool SetElement(int i, const PZElement& record, bool recordHoldsIDs, bool results, PZDatabaseAccess* database);
    bool AddElement(const PZElement& record, bool recordHoldsIDs, bool results, PZDatabaseAccess* database)
    {
        return AddElements(&record, 1, recordHoldsIDs, results, database);
    }
    bool AddElements(const PZElement* records, int n, bool recordsHoldIDs, bool results, PZDatabaseAccess* database);
    bool DeleteElement(int i, bool results, PZDatabaseAccess* database);
    bool DeleteElementByID(int userID, bool results, PZDatabaseAccess* database);
    bool DeleteElements(const PZIntArray& indices, bool results, PZDatabaseAccess* database);
    bool GetElementsUsingNode(int node, PZIntArray& out) const;
    bool GetElementsUsingNodeID(int userID, PZIntArray& out) const;

    // ---- nodes ----
    bool GetNode(int i, PZNode& record) const;
    bool SetNode(int i, const PZNode& record);
    bool AddNode(const PZNode& record, bool results, PZDatabaseAccess* database)
    {
        return AddNodes(&record, 1, results, database);
    }
    bool AddNodes(const PZNode* records, int n, bool results, PZDatabaseAccess* database);
    bool InsertNode(int i, const PZNode& record, bool results, PZDatabaseAccess* database);
    bool DeleteNode(int i, bool results, PZDatabaseAccess* database);
    bool DeleteNodeByID(int userID, bool results, PZDatabaseAccess* database);
    bool DeleteUnusedNodes(bool results, PZDatabaseAccess* database);

    // ---- polygons (results untouched) ----
    bool GetPolygon(int i, PZPolygon& record, bool withNodeIDs, bool withNodeRecords) const;
    bool SetPolygon(int i, const PZPolygon& record, bool recordHoldsIDs);
    bool AddPolygon(const PZPolygon& record, bool recordHoldsIDs) { return AddPolygons(&record, 1, recordHoldsIDs); }
    bool AddPolygons(const PZPolygon* records, int n, bool recordsHoldIDs);
    bool DeletePolygon(int i);
    bool DeletePolygons(const PZIntArray& indices);

    // ---- results ----
    // Insertion: list = (first, count); deletion: the deleted indices.
    bool UpdateResults(bool nodes, bool insert, const PZIntArray& list, PZDatabaseAccess* database);
    bool AdaptResultsToElementType(int i, PZElementType formerType, PZElementType newType, PZDatabaseAccess* database);
    // One model's share of keeping results in step with an edit of this part (slot partIndex
    // of the model's geometry): for an insertion list is (first, count), for a deletion the
    // ascending indices. The database runs it for every model that uses the geometry.
    bool UpdateModelResults(PZDataFEMModel& model, int partIndex, bool nodes, bool insert,
                            const PZIntArray& list) const;
    // Adds (geometry ID, part ID, element) to the set for every element the partitioner cuts
    // (solids: any of their surfaces); with flags, only elements whose flag AND mask equals value.
    bool SelectElementsCutByPartitioner(const PZPartitioner& partitioner, PZDataSet& set,
                                        const PZUbyteArray* flags = nullptr, PZubyte mask = 0, PZubyte value = 0) const;
    // Values of a scalar part result at points of the model (elements located by LocatePoints).
    // Values as the display parts' resampling samples them, weighted by the squared inverse
    // distance. Points in no element leave out[k] as it was (entries out gains start undefined).
    bool ResampleScalarAtPoints(const PZVectorArray& points, const PZDataPartScalarResult& result,
                                PZFloatArray& out) const;

    // A scalar part result at a point of element e (inverse-distance weighted for node and
    // element-node values); shared by the sampling here and the display parts' resampling
    // (display/PZODataFEMPartResample.h).
    static float SampleScalar(const PZDataPartScalarResult& result, const PZDataFEMElements& elements,
                              const PZNodes& nodes, int e, const PZVector& point, int power);
    // The element holding each point (-1 none, -999 outside the nodes' box): through the search
    // tree when it is built and still matches the nodes and elements, else in one pass of
    // FindElementsAtPoints.
    bool LocatePoints(const PZVectorArray& points, PZIntArray& found) const;

private:
    // Appends node records, creating the node set on first use; counts nothing.
    bool AppendNodes(const PZNode* records, int n);
    PZElement* ConvertedCopy(const PZElement& record, const char* function) const;

    int m_id = -1;
    PZDataFEMGeometry* m_geometry = nullptr;
    float* m_transformation = nullptr;
    PZDataFEMElements* m_elements = nullptr;
    PZNodes* m_nodes = nullptr;
    PZPartIFS* m_polygons = nullptr;
    int m_sourceBlockIDs[5] = {-1, -1, -1, -1, -1};
    int m_nodesChanged = 0;
    int m_elementsChanged = 0;
    int m_polygonsChanged = 0;
    PZAABBFEMPartElementsTree* m_searchTree = nullptr;
    int m_treeNodesCount = -1;
    int m_treeElementsCount = -1;
    PZTemplateIPArray_NRP<PZDataFEMPartLOD*> m_lods;
};

class PZDataFEMGeometry : public PZRefCountClass
{
public:
    PZDataFEMGeometry();
    ~PZDataFEMGeometry() override;
    PZDataFEMGeometry(const PZDataFEMGeometry&) = delete;
    PZDataFEMGeometry& operator=(const PZDataFEMGeometry&) = delete;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetNumParts() const { return m_parts.GetCount(); }
    bool SetNumParts(int n);
    PZDataFEMPart* GetPart(int i) const { return m_parts[i]; }
    int FindPartIndex(int partID) const;
    PZDataFEMPart* GetPartByID(int partID) const;
    bool SetPart(int i, PZDataFEMPart* part);
    int AddPart(PZDataFEMPart* part);
    bool RemovePart(int i);

    // The part form for every part, without flag filter; false at the first part that fails.
    bool SelectElementsCutByPartitioner(const PZPartitioner& partitioner, PZDataSet& set) const;
    bool GetBoundingBox(PZBoundingBox& out) const;
    int TranslateNodes(const PZVector& v);
    int ScaleNodes(float factor);
    int ScaleNodes(float sx, float sy, float sz);

    bool CreateParts(const PZDataFEMElements& elements, PZNodes& nodes, const PZIntArray& partIDs);
    bool SplitPartNodes(PZNodes& nodes);
    bool SplitSharedNodes();
    bool GetGlobalToLocalElementMapping(PZIntArray& partIndices, PZIntArray& localIndices) const;

    int GetTotalNumNodes() const;
    int GetTotalNumElements() const;
    int GetTotalNumElementNodes() const;
    int GetTotalNumPolygons() const;
    int GetTotalNumPolygonNodes() const;
    bool FindNodeByID(int userID, int* nodeIndex, int* slot) const;
    bool FindElementByID(int userID, int* elementIndex, int* slot) const;

    // Called by a part of this geometry whose ID changes.
    void PartIDChanged(int oldID, int newID);

private:
    bool HoldsPartID(int partID) const { return FindPartIndex(partID) >= 0; }
    void RebuildPartIndex();
    void LetGo(PZDataFEMPart* part);
    template <class F>
    int ForEachNodeSet(F&& apply);

    int m_id = -1;
    PZOArray<PZDataFEMPart*> m_parts;
    // Part ID -> index of its first part, kept with the list so that loading many parts (each
    // checked for a unique ID) stays linear. Lookups verify the index they find.
    std::unordered_map<int, int> m_partIndex;
    bool m_partIDsRepeat = false;   // two parts share an ID (only through a later SetID)
};
