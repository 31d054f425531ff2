#include "postprocessor/commands/CommandList.h"

#include "postprocessor/commands/PZYarroCommandTable.h"
#include "API/files/PZOSafeWrite.h"

#include <ctime>

bool ExportCommandTable(const PZString& fileName)
{
    PZYarroCommandTable table;   // sorted by now
    PZReplaceFile replacement(fileName);
    FILE* file = replacement.Open();
    if (!file)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(file, "Trovik Zephan command list\n");
    std::fprintf(file, "\nUpdated: %4d-%2d-%2d %2d:%2d\n\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour, local.tm_min);
    std::fprintf(file, "Command Token\tParameters\tDescription\n");
    for (int i = 0; i < PZYarroCommandTable::GetCount(); ++i)
    {
        const CommandTableEntry& entry = PZYarroCommandTable::GetEntry(i);
        std::fprintf(file, "%s\t%s\t%s\n", entry.token, entry.parameters, entry.description);
    }
    return replacement.Commit();
}
