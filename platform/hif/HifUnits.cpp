#include "hif/HifUnits.h"

#include "hif/HifStatus.h"

#include <cstdio>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hesko::hif {

namespace {

struct Unit
{
    FILE* text = nullptr;
    bool writeFailed = false;
    HifStoreUnit store;
};

std::map<int, Unit>& Units()
{
    static std::map<int, Unit> units;
    return units;
}

}  // namespace

bool HifOpenTextUnit(int unit, const std::string& path)
{
    if (Units().count(unit) || path.empty()) return false;
    // Message files lie beside files from elsewhere: a link left under the name is not followed
    // (it could make us overwrite a file in another folder), and what was opened is looked at
    // before it is cut: a regular file is written from its start, a character device (/dev/null
    // to drop the messages) in place; a FIFO or socket is refused without blocking the open.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat status{};
    FILE* file = nullptr;
    const bool usable = fstat(fd, &status) == 0 &&
                        ((S_ISREG(status.st_mode) && ftruncate(fd, 0) == 0) || S_ISCHR(status.st_mode));
    if (usable && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file = fdopen(fd, "w");
    if (!file)
    {
        close(fd);
        return false;
    }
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
    if (it->second.text)
    {
        const bool closed = std::fclose(it->second.text) == 0;
        if (!closed || it->second.writeFailed) status = kHifWriteFailed;
    }
    Units().erase(it);
    return status;
}

bool HifUnitIsOpen(int unit) { return Units().count(unit) != 0; }

bool HifWriteLine(int unit, std::string_view line)
{
    auto it = Units().find(unit);
    if (it == Units().end() || !it->second.text) return false;
    FILE* file = it->second.text;
    const bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
                    std::fputc('\n', file) != EOF && std::fflush(file) == 0;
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
        if (slot.text) std::fclose(slot.text);
    Units().clear();
}

}  // namespace hesko::hif
