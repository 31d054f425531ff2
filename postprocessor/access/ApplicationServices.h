// What the results access (and later the commands) need of the running application, reached
// through free functions over one seam: the database manager of the active document, the
// program's unit-conversion setting, the first library database's sets and state objects, and
// the message output. The application installs its own services when its main window exists;
// until then, and in batch runs and tests, the built-in services answer: messages and message
// boxes go to the message output (standard error), there is no database manager, and a
// unit-conversion setting always exists (off, every factor 1), because reading a database
// needs one. The library's data come from the library singleton whichever services run.
// Cost: one virtual call per accessor; nothing is allocated but the message texts.
#pragma once

#include "core/PZOString.h"

#include <type_traits>

class PZDataFEMModel;
class PZDataSetManager;
class PZDatabase;
class PZYarroDatabaseManager;
class UnitConversion;

class PZYarroApplicationServices
{
public:
    PZYarroApplicationServices() = default;
    virtual ~PZYarroApplicationServices() = default;
    PZYarroApplicationServices(const PZYarroApplicationServices&) = delete;
    PZYarroApplicationServices& operator=(const PZYarroApplicationServices&) = delete;

    // The active document's database manager; null without one.
    virtual PZYarroDatabaseManager* GetDatabaseManager() { return nullptr; }
    // The program's setting; the built-in one (off) unless a subclass keeps its own.
    virtual UnitConversion* GetUnitConversion();
    // The first database of the library's data manager; null without one.
    virtual PZDatabase* GetFirstDatabase();
    // In the state with that ID of the first database, the FEM model with that model ID.
    virtual PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID);
    // An error line of the command and message window; the message output here.
    virtual void ShowErrorMessage(const PZString& text);
    // A message box with OK; its text goes to the message output here.
    virtual void ShowMessageBox(const PZString& text);
};

// The services now answering: the installed ones, else the built-in ones.
PZYarroApplicationServices& GetApplicationServices();
// Installs services (null: back to the built-in ones); the caller keeps ownership and
// uninstalls them before they die. Returns the services installed before.
PZYarroApplicationServices* InstallApplicationServices(PZYarroApplicationServices* services);

// The program-name word, "Yarro" (message-file and user-data file names).
PZString GetProgramName();
PZYarroDatabaseManager* GetDatabaseManager();
// Never null with the built-in services.
UnitConversion* GetUnitConversion();
PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID);
// The set manager of the first library database, or null without a database.
PZDataSetManager* GetDatabaseSets();

// Shows a finished text as it stands: no character of it is a format directive.
void ShowErrorMessage(const PZString& text);
void ShowErrorMessage(const char* text);
// Formats the message (printf rules) from the format and at least one argument.
// Only numbers and pointers pass through printf's argument list (a PZString passes as ~text).
template <class First, class... Rest>
void ShowErrorMessage(const char* format, First first, Rest... rest)
{
    static_assert(((std::is_arithmetic_v<First> || std::is_pointer_v<First>) && ... &&
                   (std::is_arithmetic_v<Rest> || std::is_pointer_v<Rest>)),
                  "printf arguments: numbers and pointers only");
    ShowErrorMessage(PZString::FromFormat(format, first, rest...));
}

// The warning about an interface-file library older than the expected version, as a message
// box; the found version 7.5-02 adds a line about its known faults.
void ShowHiftoolVersionWarning(int foundMajor, int foundMinor, int foundPatch, int expectedMajor,
                               int expectedMinor, int expectedPatch);
