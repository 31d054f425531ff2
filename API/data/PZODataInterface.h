// Readers of data files: the contract every file-format reader implements, the records through
// which a database asks a reader for one geometry, result, set or query, and the directory of
// reader prototypes (one per file type) from which the data manager picks a reader for files.
//
// A reader is its own factory: the directory keeps one prototype of each type, asks it whether
// it can read a list of files and asks it to create a fresh reader for each database. Every
// reading operation a reader does not override answers "not supported" (false, 0, -1, empty).
// Cost at scale: the directory is searched linearly (a handful of prototypes); the request
// records copy their ID lists and clone their partitioner; ResolveIndices is a linear ID search
// per item.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"
#include "API/data/PZODataFEMPart.h"

class PZDataDisplacements;
class PZDataElementResult;
class PZDataFEMGeometry;
class PZDataManager;
class PZDataScalarResult;
class PZDataSet;
class PZDataTransformations;
class PZDataValueCollection;
class PZDataVectorResult;
class PZDataVisibilityResult;
class PZDatabaseMetaData;
class PZCutPlaneSettings;
class PZCutSurfaceSettings;
class PZDisplayCutPlane;
class PZDisplayCutSurface;
class PZDisplayIsoSurface;
class PZDisplayParticleTrace;
class PZFloatArray;
class PZFrame;
class PZIsoSurfaceSettings;
class PZParticleTraceSettings;
class PZPartitioner;
class PZProgress;
class PZPropertyGroup;
class PZTrovikAPIInstance;

struct PZDataFileTypeInfo
{
    PZString typeName = "UNKNOWN";
    PZString description;
    PZString fileFilter;
};

class PZDataInterfaceFactory : public PZObject, public PZErrorBase
{
public:
    PZDataInterfaceFactory() = default;
    ~PZDataInterfaceFactory() override = default;

    virtual PZDataFileTypeInfo GetFileTypeInfo() const = 0;
    // True when the first name is a file of this reader's kind.
    virtual bool CanReadFile(const PZStringArray& fileNames) = 0;
    // A new reader of the same kind carrying this one's settings, or null.
    virtual class PZDataInterface* CreateInterface(PZTrovikAPIInstance* owner) = 0;

    int GetType() const { return m_type; }
    bool GetComputeNodeAverages() const { return m_computeNodeAverages; }
    void SetComputeNodeAverages(bool on) { m_computeNodeAverages = on; }
    bool GetReloadOnRegeneration() const { return m_reloadOnRegeneration; }
    void CopySettings(const PZDataInterfaceFactory& prototype)
    {
        m_computeNodeAverages = prototype.m_computeNodeAverages;
    }

protected:
    int m_type = 0;
    bool m_computeNodeAverages = true;
    bool m_reloadOnRegeneration = false;
};

// What a database asks of a reader for one geometry.
class PZFEMGeometrySpec
{
public:
    PZFEMGeometrySpec() = default;
    PZFEMGeometrySpec(const PZFEMGeometrySpec& other);
    PZFEMGeometrySpec& operator=(const PZFEMGeometrySpec& other);
    virtual ~PZFEMGeometrySpec();

    int m_geometryID = -1;
    int m_stateID = -1;
    int m_femModelID = -1;
    int m_option = 0;

    const PZIntArray* GetPartIDs() const { return m_partIDs; }
    const PZIntArray* GetSetIDs() const { return m_setIDs; }
    const PZPartitioner* GetPartitioner() const { return m_partitioner; }
    // Copies (null clears); false when the copy cannot be allocated.
    bool SetPartIDs(const PZIntArray* ids) { return CopyIDs(m_partIDs, ids); }
    bool SetSetIDs(const PZIntArray* ids) { return CopyIDs(m_setIDs, ids); }
    // Stores a clone (null deletes the stored one).
    bool SetPartitioner(const PZPartitioner* partitioner);

private:
    static bool CopyIDs(PZIntArray*& slot, const PZIntArray* ids);
    void Clear();

    PZIntArray* m_partIDs = nullptr;
    PZIntArray* m_setIDs = nullptr;
    PZPartitioner* m_partitioner = nullptr;
};

// What a database asks of a reader for one result field.
class PZFEMResultSpec
{
public:
    PZFEMResultSpec() = default;
    PZFEMResultSpec(const PZFEMResultSpec& other);
    PZFEMResultSpec& operator=(const PZFEMResultSpec& other);
    virtual ~PZFEMResultSpec();

    int m_stateID = -1;
    int m_femModelID = -1;
    int m_resultID = -1;
    int m_sectionID = -1;
    int m_flag = 1;

    PZDataFEMGeometry* GetGeometry() const { return m_geometry; }
    void SetGeometry(PZDataFEMGeometry* geometry);

private:
    PZDataFEMGeometry* m_geometry = nullptr;
};

using PZGeometryRefArray = PZAEX<PZDataFEMGeometry*, PZARC<PZDataFEMGeometry*>>;

// What a database asks of a reader for one set: the set and the geometries it may refer to.
class PZFEMSetSpec
{
public:
    PZFEMSetSpec() = default;
    PZFEMSetSpec(const PZFEMSetSpec&) = delete;
    PZFEMSetSpec& operator=(const PZFEMSetSpec&) = delete;
    virtual ~PZFEMSetSpec() = default;

    int m_setID = -1;

    bool SetGeometries(const PZOArray<PZDataFEMGeometry*>& geometries);
    int GetNumGeometries() const { return m_geometries.GetCount(); }
    PZDataFEMGeometry* GetGeometry(int i) const { return m_geometries[i]; }
    PZDataFEMGeometry* FindGeometry(int geometryID) const;

private:
    PZGeometryRefArray m_geometries;
};

// Values of result fields at chosen items; readers answer it on a copy.
class PZFEMQuerySpec
{
public:
    PZFEMQuerySpec() = default;
    PZFEMQuerySpec(const PZFEMQuerySpec& other);
    PZFEMQuerySpec& operator=(const PZFEMQuerySpec& other);
    virtual ~PZFEMQuerySpec();

    PZIntArray m_resultIDs;
    PZIntArray m_stateIDs;
    int m_sectionID = -1;
    int m_dimension = 1;
    int m_mapping = 99;
    int m_femModelID = -1;

    PZDataFEMGeometry* GetGeometry() const { return m_geometry; }
    void SetGeometry(PZDataFEMGeometry* geometry);

    bool SetQueryItems(const PZOArray<PZFEMQueryItem>& items);
    bool SetQueryItem(const PZFEMQueryItem& item);
    bool GetQueryItems(PZOArray<PZFEMQueryItem>& out) const;
    int GetNumQueryItems() const { return m_items.GetCount(); }
    PZFEMQueryItem GetQueryItem(int i) const { return m_items[i]; }

    // Part and item indices from their IDs against the geometry; false without a geometry.
    bool ResolveIndices();

private:
    void CopyFrom(const PZFEMQuerySpec& other);

    PZDataFEMGeometry* m_geometry = nullptr;
    PZOArray<PZFEMQueryItem> m_items;
};

class PZDataInterface : public PZDataInterfaceFactory
{
public:
    PZDataInterface(int type, PZTrovikAPIInstance* owner);
    ~PZDataInterface() override = default;

    virtual bool Open(const PZStringArray& fileNames, PZProgress* progress) = 0;
    virtual bool Reserved7(int, int, int) { return false; }
    virtual bool Close();
    virtual bool OpenFile() { return true; }
    virtual bool CloseFile() { return true; }
    virtual bool GetMetaData(PZDatabaseMetaData& out, PZProgress* progress) = 0;
    virtual bool GetGeometry(const PZFEMGeometrySpec&, PZDataFEMGeometry&, PZProgress*) { return false; }
    virtual bool GetSet(const PZFEMSetSpec&, PZDataSet&, PZProgress*) { return false; }
    virtual bool GetScalar(const PZFEMResultSpec&, PZDataScalarResult&, PZProgress*) { return false; }
    virtual bool GetVector(const PZFEMResultSpec&, PZDataVectorResult&, PZProgress*) { return false; }
    virtual bool GetDisplacement(const PZFEMResultSpec&, PZDataDisplacements&, PZProgress*) { return false; }
    virtual bool GetVisibility(const PZFEMResultSpec&, PZDataVisibilityResult&, PZProgress*) { return false; }
    // Reserved: nothing reads tensors through a reader yet.
    virtual bool GetTensor(void*, void*, void*) { return false; }
    virtual bool GetElementResult(const PZFEMResultSpec&, PZDataElementResult&, PZProgress*) { return false; }
    virtual bool Query(const PZFEMQuerySpec&, PZDataValueCollection&, PZProgress*) { return false; }
    virtual bool Reserved21(int, int) { return false; }
    virtual bool Reserved22(int, int, int) { return false; }
    virtual bool GetTransformations(const PZFEMResultSpec&, PZDataTransformations&, PZProgress*) { return false; }
    virtual bool GetProperties(PZPropertyGroup&) { return false; }
    // Precomputed display items: a frame about to compute an item for its state asks first; true
    // means the reader filled the display item (the frame computes nothing), false without an
    // error that it has none for that item and state. The index is the item's position in its
    // manager. The argument types belong to the display model (declared only).
    virtual bool GetCutPlane(PZFrame*, const PZCutPlaneSettings&, int /*stateID*/, int /*index*/, PZDisplayCutPlane&,
                             PZProgress*) { return false; }
    virtual bool GetCutSurface(PZFrame*, const PZCutSurfaceSettings&, int /*stateID*/, int /*index*/,
                               PZDisplayCutSurface&, PZProgress*) { return false; }
    virtual bool GetIsoSurface(PZFrame*, const PZIsoSurfaceSettings&, int /*stateID*/, int /*index*/,
                               PZDisplayIsoSurface&, PZProgress*) { return false; }
    virtual bool GetParticleTrace(PZFrame*, const PZParticleTraceSettings&, int /*stateID*/, PZDisplayParticleTrace&,
                                  PZProgress*) { return false; }
    virtual int GetNum2DPlots() { return 0; }
    virtual PZString Get2DPlotName(int) { return PZString(); }
    // The plot index of the plot stored under that block ID; -1 when none.
    virtual int Get2DPlotID(int /*blockID*/) { return -1; }
    virtual int GetNum2DPlotXVariables(int) { return 0; }
    virtual int GetNum2DPlotYVariables(int) { return 0; }
    virtual PZStringArray Get2DPlotXVariableNames(int) { return PZStringArray(); }
    virtual PZStringArray Get2DPlotYVariableNames(int) { return PZStringArray(); }
    virtual PZStringArray Get2DPlotXVariableUnits(int) { return PZStringArray(); }
    virtual PZStringArray Get2DPlotYVariableUnits(int) { return PZStringArray(); }
    virtual bool GetPlotValues(int, int, int, PZFloatArray&, PZFloatArray&) { return false; }

    bool IsOpen() const { return m_open; }
    PZTrovikAPIInstance* GetOwner() const { return m_owner; }

protected:
    void SetOpen(bool open) { m_open = open; }

private:
    PZTrovikAPIInstance* m_owner;
    bool m_open = false;
};

// One prototype reader per file type, asked in registration order.
class PZDataInterfaceDirectory
{
public:
    explicit PZDataInterfaceDirectory(PZDataManager* manager) : m_manager(manager) {}
    PZDataInterfaceDirectory(const PZDataInterfaceDirectory&) = delete;
    PZDataInterfaceDirectory& operator=(const PZDataInterfaceDirectory&) = delete;
    virtual ~PZDataInterfaceDirectory() = default;

    // False when a prototype of that type is registered (the caller keeps the object).
    bool AddInterface(PZDataInterface* prototype);
    // Creates the built-in reader of that kind (1: PZF) as a prototype and adds it; false for a
    // kind without a built-in reader or when it cannot be created or added.
    bool AddInterfaceFactory(int kind);
    // The readers are built above the data model: each registers how its built-in prototype is
    // made (kinds 1 to 7). False for a kind outside.
    using BuiltInFactory = PZDataInterface* (*)(PZTrovikAPIInstance* owner);
    static bool SetBuiltInFactory(int kind, BuiltInFactory create);
    PZDataInterface* FindInterface(int type) const;
    bool RemoveInterface(int type);
    void RemoveAllInterfaces() { m_prototypes.SetSize(0); }
    int GetNumInterfaces() const { return m_prototypes.GetCount(); }

    // Type of the first prototype that can read the files; 0 when none does or no names given.
    int GetInterfaceType(const PZStringArray& fileNames);
    PZDataInterface* CreateInterface(int type);
    void GetFileTypeDescriptions(PZStringArray& out) const;
    void GetFileTypeFilters(PZStringArray& out) const;

private:
    int FindIndex(int type) const;

    PZDataManager* m_manager;
    PZAEX<PZDataInterface*, PZANRC<PZDataInterface*>> m_prototypes;
};
