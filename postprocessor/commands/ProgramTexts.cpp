#include "postprocessor/commands/ProgramTexts.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "API/core/PZOArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOSafeWrite.h"
#include "API/view/PZOView.h"
#include "API/files/PZOPath.h"
#include "API/files/PZOSystemUtils.h"
#include "platform/process/Spawn.h"
#include "platform/fileio/WriteFailure.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <utility>
#include <vector>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>
#include <sys/wait.h>
#include <sys/stat.h>


namespace {

constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 0;

bool IsRegularFile(const PZString& path)
{
    struct stat info;
    return stat(~path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

PZString GetProgramLongName() { return PZString("Hadra-Yarro"); }

PZString FormatVersionText()
{
    return PZString::FromFormat("%d.%d-%02d", kVersionMajor, kVersionMinor, kVersionPatch);
}

PZString GetVersionText() { return GetShellLink() ? FormatVersionText() : PZString(""); }

PZString GetRegistryKeyPath() { return PZString("Software\\Hesko\\Yarro"); }

PZString GetProgramFolder() { return PZGetModulePath(nullptr, true, false); }

PZString MakeJournalFileName(const PZString& path, const PZString& extension)
{
    PZString result = PZGetFilePath(path, true);
    result += GetProgramName();
    const PZString name = PZGetFileName(path, true);
    const char* text = ~name;
    const char* digit = std::strpbrk(text, "0123456789");
    // The first number starts at its sign when it has one; a signed number adds no digits.
    if (digit && !(digit > text && (digit[-1] == '-' || digit[-1] == '+')))
    {
        const char* end = digit;
        while (std::isdigit(static_cast<unsigned char>(*end)))
            ++end;
        result += PZString(name).Mid(static_cast<int>(digit - text), static_cast<int>(end - digit));
    }
    result += ".";
    PZString bare = extension;
    bare.RemoveChar('.');
    result += bare;
    return result;
}

static PZString AskFileName(bool save, const PZString& title, const PZString& filter,
                            const PZString& folder)
{
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->HasMainWindow())
    {
        // No dialog can be shown: the question goes to the message output.
        GetApplicationServices().ShowMessageBox(title);
        return PZString("");
    }
    return save ? link->AskSaveFileName(title, filter, folder)
                : link->AskOpenFileName(title, filter, folder);
}

PZString AskOpenFileName(const PZString& title, const PZString& filter, const PZString& folder)
{
    return AskFileName(false, title, filter, folder);
}

PZString AskSaveFileName(const PZString& title, const PZString& filter, const PZString& folder)
{
    return AskFileName(true, title, filter, folder);
}

bool WriteFileHeaderLine(FILE* file)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(file, "%s %s %d-%02d-%02d %02d:%02d:%02d\r\n\r\n", ~GetProgramName(), ~GetVersionText(),
                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec);
    return true;
}

PZString GetViewerPath() { return PZCombinePath(GetProgramFolder(), PZString("yarroviewer")); }

bool LaunchViewer(const PZString& file)
{
    const PZString viewer = GetViewerPath();
    if (!IsRegularFile(viewer))
    {
        ShowErrorMessage(PZString::FromFormat("Hadra Yarro Viewer not found at: %s.", ~viewer));
        return false;
    }
    PZString fullPath;
    if (!IsRegularFile(file) || !PZGetFullPathName(file, fullPath))
    {
        ShowErrorMessage(PZString::FromFormat("PZFx model file not found at: %s.", ~file));
        return false;
    }
    // An argument vector, no shell: the path is one argument whatever it holds, and being
    // absolute it never begins with "-".
    // Detached from Yarro's standard streams: a batch run piped into a reader ends when Yarro
    // does, not when the user closes the viewer.
    char* argv[] = {const_cast<char*>(~viewer), const_cast<char*>(~fullPath), nullptr};
    pid_t child = 0;
    const int failure = hesko::process::SpawnDetachedProgram(&child, ~viewer, argv);
    if (failure != 0)
    {
        ShowErrorMessage(PZString::FromFormat("Could not start the viewer %s: %s.", ~viewer,
                                              std::strerror(failure)));
        return false;
    }
    // The viewer runs on its own; a thread of its own collects its end, so a closed viewer
    // leaves no zombie behind while Yarro keeps running (no SIGCHLD handler to disturb other
    // waits for children).
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

// --- model data export ---

namespace {

// The name of the model whose FEM model holds the data part; "" when none does.
PZString ModelNameOfPart(const PZYarroDatabaseManager& manager, const PZDataFEMPart* part)
{
    for (int i = 0; i < manager.GetModelCount(); ++i)
    {
        const PZYarroModel* model = manager.GetModelAt(i);
        const PZDataFEMModel* fem = model ? manager.GetResultFEMModel(model->GetID()) : nullptr;
        const PZDataFEMGeometry* geometry = fem ? fem->GetGeometry() : nullptr;
        if (geometry)
            for (int p = 0; p < geometry->GetNumParts(); ++p)
                if (geometry->GetPart(p) == part)
                    return model->GetName();
    }
    return PZString("");
}

void WriteNodes(FILE* file, const PZString& model, const PZDataFEMPart& part, const std::vector<int>& elements)
{
    const PZDataFEMElements* records = part.GetElements();
    std::vector<int> used;
    for (int e : elements)
        for (int k = 0; k < records->GetNumElementNodes(e); ++k)
            used.push_back(records->GetElementNode(e, k));
    std::vector<std::pair<int, PZNode>> nodes;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (int index : used)
    {
        PZNode node;
        if (part.GetNode(index, node))
            nodes.emplace_back(node.id >= 0 ? node.id : index + 1, node);
    }
    std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int last = INT_MIN;
    for (const auto& [id, node] : nodes)
        if (id != last)
        {
            std::fprintf(file, "%-15s%8d", ~model, id);
            // A coordinate the file did not give as a number is undefined, not a position.
            for (const float c : {node.x, node.y, node.z})
                if (PZIsUndefined(c))
                    std::fprintf(file, "%14s", "Undefined");
                else
                    std::fprintf(file, "%14g", double(c));
            std::fprintf(file, "\n");
            last = id;
        }
}

void WriteElements(FILE* file, const PZString& model, const PZDataFEMPart& part, const std::vector<int>& elements)
{
    const PZDataFEMElements* records = part.GetElements();
    const int* familyTypes = records->GetNumUserProperties() > 0 ? records->GetUserPropertyData(0) : nullptr;
    std::vector<std::pair<int, int>> order;   // element number, index
    for (int e : elements)
    {
        PZElement element;
        part.GetElement(e, element, true, false);
        order.emplace_back(element.GetUserID() >= 0 ? element.GetUserID() : e + 1, e);
    }
    std::stable_sort(order.begin(), order.end());
    for (const auto& [number, e] : order)
    {
        PZElement element;
        part.GetElement(e, element, true, false);
        const int type = familyTypes ? familyTypes[e] : int(element.GetType());
        const char* name = GetElementTypeName(type);
        std::fprintf(file, "%s\t%d\t%s\t%d\t", ~model, number, name ? name : "", type);
        const PZIntArray* nodeIds = element.GetNodeList();
        for (int k = 0; nodeIds && k < nodeIds->GetCount(); ++k)
            std::fprintf(file, k ? ", %d" : "%d", (*nodeIds)[k]);
        std::fprintf(file, "\t\n");
    }
}

}  // namespace

std::vector<int> GetElementsInVisibleSets(const PZDataFEMPart& part, const PZIntArray& setIds, const PZDataSetManager* sets)
{
    std::vector<int> taken;
    const int count = part.GetNumElements();
    const PZPartKey key = part.GetKey();
    for (int i = 0; i < count; ++i)
    {
        bool take = setIds.GetCount() == 0;
        for (int s = 0; !take && sets && s < setIds.GetCount(); ++s)
        {
            const PZDataSet* set = sets->GetSetByID(setIds[s]);
            take = set && set->GetItemType() == PZDataSet::kElements &&
                   set->Find(PZPartItemKey(key, i, PZ_UNDEFINED_UBYTE)) >= 0;
        }
        if (take)
            taken.push_back(i);
    }
    return taken;
}

bool ExportModelData(const PZYarroDatabaseManager* manager, const PZString& kindText, const PZString& fileName)
{
    PZView* view = GetView(0);
    const PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    const PZFrame* frame = view ? view->GetCurrentFrame() : nullptr;
    if (!frameSet || !frame || !manager)
        return false;
    const PZString kind = kindText.ToTrimmed().ToUpper();
    const bool nodes = kind == "NODES";
    if (!nodes && !(kind == "ELEMENTS"))
        return false;

    PZIntArray setIds;
    if (const PZFrameGenerator* generator = frameSet->GetFrameGenerator())
        setIds.SetValues(generator->GetVisibleSetIDs());
    const PZDataSetManager* sets = GetDatabaseSets();

    PZReplaceFile replacement(fileName);
    FILE* file = replacement.Open();
    if (!file)
    {
        ShowErrorMessage(PZString("Error creating file ") + fileName + hesko::fileio::WriteFailureEnding(".").c_str());
        return false;
    }
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        const PZPart* displayPart = frame->GetPart(p);
        const PZDataFEMPart* part = displayPart ? displayPart->GetDataPart() : nullptr;
        if (!part || !part->GetElements())
            continue;
        const std::vector<int> taken = GetElementsInVisibleSets(*part, setIds, sets);
        const PZString model = ModelNameOfPart(*manager, part);
        if (nodes)
            WriteNodes(file, model, *part, taken);
        else
            WriteElements(file, model, *part, taken);
    }
    if (!replacement.Commit())
    {
        ShowErrorMessage(PZString("Error creating file ") + fileName + hesko::fileio::WriteFailureEnding(".").c_str());
        return false;
    }
    return true;
}
