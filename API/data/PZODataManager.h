// The root of the data model: owns the directory of reader prototypes and hands readers to the
// databases of the library instance that owns it.
// Cost at scale: nothing beyond the directory's short list.
#pragma once

#include "core/PZOError.h"
#include "core/PZOObject.h"
#include "core/PZOStringArray.h"

class PZDataInterface;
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

    bool GetRemoveUnusedStates() const { return m_removeUnusedStates; }
    void SetRemoveUnusedStates(bool on) { m_removeUnusedStates = on; }
    bool GetRemoveUnusedResults() const { return m_removeUnusedResults; }
    void SetRemoveUnusedResults(bool on) { m_removeUnusedResults = on; }

private:
    PZDataInterfaceDirectory* m_directory = nullptr;
    PZTrovikAPIInstance* m_owner;
    bool m_removeUnusedStates = true;
    bool m_removeUnusedResults = true;
};
