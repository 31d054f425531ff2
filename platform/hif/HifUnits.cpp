#include "platform/hif/HifUnits.h"

#include "platform/hif/HifStatus.h"

#include "platform/fileio/LogFile.h"

#include <map>

#include <unistd.h>

namespace hesko::hif {

namespace {

struct Unit
{
    int text = -1;   // the text file's descriptor
    bool writeFailed = false;
    HifStoreUnit store;
};

std::map<int, Unit>& Units()
{
    static std::map<int, Unit> units;
    return units;
}

}  // namespace

bool HifOpenTextUnit(int unit, const std::string& path, fileio::LogLinks links)
{
    if (Units().count(unit) || path.empty()) return false;
    // A message file is a log (fileio/LogFile.h): written from its start, links followed, a
    // character device (/dev/null to drop the messages) in place, a folder, FIFO or socket
    // refused without blocking the open.
    const int file = fileio::OpenLogFile(path, true, links);
    if (file < 0) return false;
    Units()[unit].text = file;
    return true;
}

bool HifAttachStore(int unit, std::shared_ptr<HifStore> store, const std::string& path, bool scratch)
{
    if (Units().count(unit) || !store) return false;
    Unit& slot = Units()[unit];
    slot.store.store = std::move(store);
    slot.store.path = path;
    slot.store.scratch = scratch;
    return true;
}

int HifCloseUnit(int unit)
{
    auto it = Units().find(unit);
    if (it == Units().end()) return kHifUnitNotOpen;
    int status = kHifOk;
    if (it->second.text >= 0)
    {
        const bool closed = close(it->second.text) == 0;
        if (!closed || it->second.writeFailed) status = kHifWriteFailed;
    }
    Units().erase(it);
    return status;
}

bool HifUnitIsOpen(int unit) { return Units().count(unit) != 0; }

bool HifWriteLine(int unit, std::string_view line)
{
    auto it = Units().find(unit);
    if (it == Units().end() || it->second.text < 0) return false;
    // One write per line, so a reader sees every issued message and no half line.
    std::string whole(line);
    whole += '\n';
    const bool ok = fileio::AppendToLog(it->second.text, whole.data(), whole.size());
    if (!ok) it->second.writeFailed = true;
    return ok;
}

HifStoreUnit* HifStoreOnUnit(int unit)
{
    auto it = Units().find(unit);
    if (it == Units().end() || !it->second.store.store) return nullptr;
    return &it->second.store;
}

void HifCloseAllUnits()
{
    for (auto& [unit, slot] : Units())
        if (slot.text >= 0) close(slot.text);
    Units().clear();
}

}  // namespace hesko::hif
