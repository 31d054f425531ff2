// The root of the data model: owns the databases, the image manager and the directory of reader
// prototypes, and gives each new database its reader, ID and unique name.
// Cost at scale: naming and numbering a database compare against every database in the list
// (quadratic in the number of databases, which stays small).
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"

class PZDataImageManager;
class PZDataInterface;
class PZDatabase;
class PZIntArray;
class PZIntPairArray;
class PZProgress;
class PZDataInterfaceDirectory;
class PZTrovikAPIInstance;

class PZDataManager : public PZObject, public PZErrorBase
{
public:
    explicit PZDataManager(PZTrovikAPIInstance* owner);
    PZDataManager(const PZDataManager&) = delete;
    PZDataManager& operator=(const PZDataManager&) = delete;
    ~PZDataManager() override;

    PZTrovikAPIInstance* GetOwner() const { return m_owner; }
    PZDataInterfaceDirectory* GetInterfaceDirectory() const { return m_directory; }

    // 0 for an empty list; else the directory's choice.
    int GetInterfaceType(const PZStringArray& fileNames);
    int GetInterfaceType(const PZString& fileName);
    PZDataInterface* CreateInterface(int type);

    PZDataImageManager* GetImageManager() const { return m_images; }

    // A new database (not opened) already in the list; null on failure. ID -1 numbers it;
    // type 0 detects the reader.
    PZDatabase* AddCreateDatabase(const PZStringArray& fileNames, int id, int type);
    PZDatabase* AddCreateDatabase(const PZString& fileName, int id, int type);
    // AddCreateDatabase and Open; on failure the list is as it was before the call.
    PZDatabase* OpenDatabase(int type, const PZStringArray& fileNames, PZProgress* progress);
    PZDatabase* OpenDatabase(int type, const PZString& fileName, PZProgress* progress);
    // Appends a database made by the caller (the manager owns it from now on); -1 when the
    // list cannot grow.
    int AddDatabase(PZDatabase* database);
    int GetNumDatabases() const { return m_databases.GetCount(); }
    PZDatabase* GetDatabase(int i) const { return m_databases[i]; }
    int FindDatabaseIndex(int id, const PZIntArray* subset = nullptr) const;
    void RemoveAllDatabases();

    // The scalar and vector result keys the frame sets of a database use. The display model
    // answers it once it exists; until then no frame set uses a key.
    virtual void GetResultKeysInUse(const PZDatabase* database, PZIntPairArray& scalarKeys,
                                    PZIntPairArray& vectorKeys) const;
    // How the display model answers GetResultKeysInUse: the frame sets live above the data model,
    // so their layer registers the walk (once its frame set manager exists).
    using ResultKeysInUseWalk = void (*)(const PZDataManager& manager, const PZDatabase* database,
                                         PZIntPairArray& scalarKeys, PZIntPairArray& vectorKeys);
    static void SetResultKeysInUseWalk(ResultKeysInUseWalk walk);

    bool GetRemoveUnusedStates() const { return m_removeUnusedStates; }
    void SetRemoveUnusedStates(bool on) { m_removeUnusedStates = on; }
    bool GetRemoveUnusedResults() const { return m_removeUnusedResults; }
    void SetRemoveUnusedResults(bool on) { m_removeUnusedResults = on; }

protected:
    // A subclass may create its own database class.
    virtual PZDatabase* CreateDatabaseObject();

private:
    PZString MakeUniqueName(const PZString& name) const;
    int NextDatabaseID();
    bool HasDatabaseID(int id) const { return FindDatabaseIndex(id) >= 0; }

    PZDataImageManager* m_images = nullptr;
    PZOArray<PZDatabase*> m_databases;
    PZDataInterfaceDirectory* m_directory = nullptr;
    PZTrovikAPIInstance* m_owner;
    bool m_removeUnusedStates = true;
    bool m_removeUnusedResults = true;
    int m_lastDatabaseID = 0;
};
