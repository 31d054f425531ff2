#include "postprocessor/access/PZYarroApplicationServices.h"

#include "postprocessor/access/UnitConversion.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAPIInstance.h"

#include <cstdio>

namespace {

PZYarroApplicationServices* g_installed = nullptr;

PZYarroApplicationServices& BuiltInServices()
{
    static PZYarroApplicationServices services;
    return services;
}

// The message output of a program without a main window.
void WriteMessageOutput(const PZString& text)
{
    std::fprintf(stderr, "%s\n", ~text);
    std::fflush(stderr);
}

}  // namespace

UnitConversion* PZYarroApplicationServices::GetUnitSettings()
{
    static UnitConversion setting;
    return &setting;
}

PZDatabase* PZYarroApplicationServices::GetFirstDatabase()
{
    const PZTrovikAPIInstance* instance = PZAPIGetInstance();
    const PZDataManager* manager = instance ? instance->GetDataManager() : nullptr;
    return (manager && manager->GetNumDatabases() > 0) ? manager->GetDatabase(0) : nullptr;
}

PZDataFEMModel* PZYarroApplicationServices::GetDatabaseStateObject(int stateID, int modelID)
{
    const PZDatabase* database = GetFirstDatabase();
    if (!database)
        return nullptr;
    const int index = database->FindStateIndex(stateID);
    const PZDataState* state = index >= 0 ? database->GetState(index) : nullptr;
    return state ? state->GetFEMModelByID(modelID) : nullptr;
}

void PZYarroApplicationServices::ShowErrorMessage(const PZString& text) { WriteMessageOutput(text); }

void PZYarroApplicationServices::ShowMessageBox(const PZString& text) { WriteMessageOutput(text); }

PZYarroApplicationServices& GetApplicationServices() { return g_installed ? *g_installed : BuiltInServices(); }

PZYarroApplicationServices* InstallApplicationServices(PZYarroApplicationServices* services)
{
    PZYarroApplicationServices* previous = g_installed;
    g_installed = services;
    return previous;
}

PZString GetProgramName() { return PZString("Yarro"); }

UnitConversion* GetUnitSettings() { return GetApplicationServices().GetUnitSettings(); }

PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID)
{
    return GetApplicationServices().GetDatabaseStateObject(stateID, modelID);
}

PZDataSetManager* GetDatabaseSets()
{
    const PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    return database ? database->GetSetManager() : nullptr;
}

void ShowErrorMessage(const PZString& text) { GetApplicationServices().ShowErrorMessage(text); }

void ShowInfoMessage(const PZString& text, bool force) { GetApplicationServices().ShowInfoMessage(text, force); }

void ShowInfoMessage(const char* text, bool force)
{
    GetApplicationServices().ShowInfoMessage(PZString(text ? text : ""), force);
}

void ShowErrorMessage(const char* text) { GetApplicationServices().ShowErrorMessage(PZString(text ? text : "")); }

void ShowOldHiftoolMessage(int foundMajor, int foundMinor, int foundPatch, int expectedMajor,
                               int expectedMinor, int expectedPatch)
{
    PZString text = PZString::FromFormat(
        "Yarro detected an old version (%d.%d-%02d) of HIFTOOL (hiftooldll.dll).\nExpected version is "
        "%d.%d-%02d or later. Please contact your Hadra\nrepresentative for an upgraded version.",
        foundMajor, foundMinor, foundPatch, expectedMajor, expectedMinor, expectedPatch);
    if (foundMajor == 7 && foundMinor == 5 && foundPatch == 2)
        text += "\nThis particular Hiftool version has serious issues that are known\nto specifically affect Yarro.";
    GetApplicationServices().ShowMessageBox(text);
}
