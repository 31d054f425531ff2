// A library instance of a test's own, apart from the process-wide one, and a database added to it.
#pragma once

#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAPIInstance.h"

// Made while registration is off, so it does not replace the instance the rest of the test program
// finds; null when it fails to start. The caller deletes it.
inline PZTrovikAPIInstance* MakeOwnInstance()
{
    PZAPISetRegisterInstance(false);
    auto* instance = new PZTrovikAPIInstance(7);
    PZAPISetRegisterInstance(true);
    if (instance->Init())
        return instance;
    delete instance;
    return nullptr;
}

// Gives the database the ID and hands it to the instance; false when the instance refused it.
inline bool AddDatabaseWithID(PZTrovikAPIInstance& instance, PZDatabase* database, int id)
{
    database->SetID(id);
    return instance.GetDataManager()->AddDatabase(database) >= 0;
}
