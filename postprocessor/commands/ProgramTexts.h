// The program's own texts and small file services the commands, the application and the dialogs
// share: name and version texts, the settings key, the program's folder, the default journal
// name, the file dialogs (through the shell link), the header line of exported graph files, and
// the start of the viewer on an exported PZFx file.
#pragma once

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/core/PZOString.h"

#include <cstdio>
#include <vector>

class PZDataFEMPart;
class PZDataSetManager;
class PZIntArray;
class PZYarroDatabaseManager;

// "Hadra-Yarro", the creator name of PZFx exports.
PZString GetProgramLongName();
// "3.0-00".
PZString FormatVersionText();
// FormatVersionText while the application runs (a shell link is registered); "" otherwise.
PZString GetVersionText();
PZString GetRegistryKeyPath();
// The folder of the running program's file, without a trailing separator.
PZString GetProgramFolder();
// The path's folder (with its separator), "Yarro", the digits of the first number in the path's
// file name (none when it has none or the number is signed), "." and the extension without dots.
PZString MakeJournalFileName(const PZString& path, const PZString& extension);
// The platform's file dialogs through the shell link; "" when cancelled or without a main
// window (the title then goes to the message output as a message box would). The filter is "text|pattern|...||".
PZString AskOpenFileName(const PZString& title, const PZString& filter,
                         const PZString& folder = PZString());
PZString AskSaveFileName(const PZString& title, const PZString& filter,
                         const PZString& folder = PZString());
// Writes "<name> <version> <local date and time>" and an empty line, CR LF each; true.
bool WriteFileHeaderLine(FILE* file);
// Writes the nodes ("NODES") or the elements ("ELEMENTS"; any case, blanks around ignored) of
// the active viewport's current frame to a text file, LF lines, through a temporary file renamed
// over the target: only elements of the sets the case shows, when it shows chosen sets; each node
// once, ascending; models named by the manager. False without a viewport, case, frame or
// manager, for another kind, and ("Error creating file %s.") when the file cannot be written.
bool ExportModelData(const PZYarroDatabaseManager* manager, const PZString& kind, const PZString& fileName);
// The element indices of the part that the visible element sets hold (every element when no set
// is visible), ascending.
std::vector<int> GetElementsInVisibleSets(const PZDataFEMPart& part, const PZIntArray& setIds,
                                          const PZDataSetManager* sets);
// The viewer program in the program's folder.
PZString GetViewerPath();
// Starts the viewer on the PZFx file (one argument, made absolute); false, with the reason on
// the error output, when the viewer or the file is missing or the start fails.
bool LaunchViewer(const PZString& file);
