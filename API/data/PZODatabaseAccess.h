// What the sets and states of a database need of it: its metadata, its geometries by ID and
// its states.
// The database implements it; sets and states keep a pointer to it (not owned), so they work
// alone (names empty, lookups null) before a database adopts them. Costs nothing by itself.
#pragma once

class PZDataFEMGeometry;
class PZDatabaseMetaData;
class PZDataState;

class PZDatabaseAccess
{
public:
    virtual ~PZDatabaseAccess() = default;
    virtual const PZDatabaseMetaData* GetMetaDataRecords() const = 0;
    virtual PZDataFEMGeometry* FindGeometryByID(int geometryID) const = 0;
    virtual int GetNumStates() const = 0;
    virtual PZDataState* GetState(int i) const = 0;
};
