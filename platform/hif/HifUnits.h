// Numbered units: the process-wide table that maps a unit number to an open file, shared by
// the interface-file library (which opens its files on the caller's units) and the numeric
// routines (which write their message files on units of their own).
//
// A unit holds either a text file open for writing (messages, listings) or an interface file
// read into memory (see HifStore.h). Opening a text unit follows the "UNKNOWN" status of a
// sequential run time: an existing file is opened and written from its start, a missing one is
// created. Text lines are flushed as they are written, so a reader sees every issued message.
// Not thread-safe: the library is called from one thread.
#pragma once

#include "platform/fileio/LogFile.h"
#include "platform/hif/HifStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace hesko::hif {

// Opens a text file on a unit as a log (fileio/LogFile.h): a regular file is written from its
// start, a link is followed, a character device is written in place. False (errno set) when the
// unit is in use or the file cannot be opened, and for a folder, a FIFO or a socket (never blocks).
// links: fileio::LogLinks::kRefuse for a side file the caller names itself (ELOOP for a link).
bool HifOpenTextUnit(int unit, const std::string& path, fileio::LogLinks links = fileio::LogLinks::kFollow);
// Puts an interface file (or a scratch database) on a unit with the format it was opened in.
bool HifAttachStore(int unit, std::shared_ptr<HifStore> store, const std::string& path, bool scratch);
// Closes a unit: 0 on success, the library's status for a unit not open (7301) or for a text
// file whose last writes or close failed (7311).
int HifCloseUnit(int unit);
bool HifUnitIsOpen(int unit);
// Writes one line (a newline is added) to a text unit; false when the unit holds no text file
// or the write fails.
bool HifWriteLine(int unit, std::string_view line);

// The interface file on a unit, with its name and whether it is a scratch database; null when
// the unit holds none.
struct HifStoreUnit
{
    std::shared_ptr<HifStore> store;
    std::string path;
    bool scratch = false;
    int32_t selectedModel = -1;  // the model CSEL73 chose, -1 none
};
HifStoreUnit* HifStoreOnUnit(int unit);

// Closes every unit; for tests and tools that start over.
void HifCloseAllUnits();

}  // namespace hesko::hif
