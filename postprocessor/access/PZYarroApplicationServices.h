// What the results access (and later the commands) need of the running application, reached
// through free functions over one seam: the program's unit-conversion setting, the first
// library database's sets and state objects, and the message output (the database manager is
// not among them: its users are handed the one they work on). The application's shell link (commands/PZYarroShellLink.h) derives from this
// class and is installed with it; until then, and in tests, the built-in services answer: error
// lines and message boxes go to standard error, information lines are dropped (no message
// window, no "debug" switch), and a unit-conversion setting always exists (off, every factor
// 1), because reading a database needs one. The library's data come from the library singleton whichever services run.
// Cost: one virtual call per accessor; nothing is allocated but the message texts.
#pragma once

#include "API/core/PZOString.h"

#include <type_traits>

class PZDataFEMModel;
class PZDataSetManager;
class PZDatabase;
class UnitConversion;

class PZYarroApplicationServices
{
public:
    PZYarroApplicationServices() = default;
    virtual ~PZYarroApplicationServices() = default;
    PZYarroApplicationServices(const PZYarroApplicationServices&) = delete;
    PZYarroApplicationServices& operator=(const PZYarroApplicationServices&) = delete;

    // The program's setting; the built-in one (off) unless a subclass keeps its own.
    virtual UnitConversion* GetUnitSettings();
    // The first database of the library's data manager; null without one.
    virtual PZDatabase* GetFirstDatabase();
    // In the state with that ID of the first database, the FEM model with that model ID.
    virtual PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID);
    // An error line of the command and message window; the message output here.
    virtual void ShowErrorMessage(const PZString& text);
    // An information line, shown by the rules of the link; dropped here.
    virtual void ShowInfoMessage(const PZString& /*text*/, bool /*force*/) {}
    // A message box with OK; its text goes to the message output here.
    virtual void ShowMessageBox(const PZString& text);
    // The program's "debug" switch and its software renderer (the information box names both);
    // off here.
    virtual bool IsDebugMode() { return false; }
    virtual bool IsSoftwareRendering() { return false; }
    // Runs "result select" with the names through the active document's command session, as the
    // user would; nothing here, where no commands run.
    virtual void RunResultSelect(const PZString& /*position*/, const PZString& /*attribute*/,
                                 const PZString& /*component*/)
    {
    }
};

// The services now answering: the installed ones, else the built-in ones.
PZYarroApplicationServices& GetApplicationServices();
// Installs services (null: back to the built-in ones); the caller keeps ownership and
// uninstalls them before they die. Returns the services installed before.
PZYarroApplicationServices* InstallApplicationServices(PZYarroApplicationServices* services);

// The program-name word, "Yarro" (message-file and user-data file names).
PZString GetProgramName();
// Never null with the built-in services.
UnitConversion* GetUnitSettings();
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

// An information line: shown when the main window's message output is on and either force is
// set or the program runs with the "debug" switch. The text is shown as it stands.
void ShowInfoMessage(const PZString& text, bool force);
void ShowInfoMessage(const char* text, bool force);
// Formats the line (printf rules, numbers and pointers only) from the format and at least one
// argument.
template <class First, class... Rest>
void ShowInfoMessage(bool force, const char* format, First first, Rest... rest)
{
    static_assert(((std::is_arithmetic_v<First> || std::is_pointer_v<First>) && ... &&
                   (std::is_arithmetic_v<Rest> || std::is_pointer_v<Rest>)),
                  "printf arguments: numbers and pointers only");
    ShowInfoMessage(PZString::FromFormat(format, first, rest...), force);
}

// The warning about an interface-file library older than the expected version, as a message
// box; the found version 7.5-02 adds a line about its known faults.
void ShowOldHiftoolMessage(int foundMajor, int foundMinor, int foundPatch, int expectedMajor,
                               int expectedMinor, int expectedPatch);
