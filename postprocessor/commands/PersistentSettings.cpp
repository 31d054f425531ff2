#include "postprocessor/commands/PersistentSettings.h"

#include "API/files/PZOPath.h"
#include "postprocessor/results/CTempStore.h"

#include "platform/settings/SettingsStore.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <variant>

namespace {

constexpr int kMaxPrefixLength = 256;
// The capture-situation dialog's own bound on either side of an image.
constexpr int kMaxCaptureImageSize = 100000;
constexpr int kMaxFontSize = 100;            // the fonts refuse larger sizes
constexpr int kMaxLabelLimit = 10000000;
constexpr int kMaxSignificantDigits = 17;    // a float in "%.Ng" needs no more

int Packed(const PZColorByte& rgb) { return rgb.red + 256 * rgb.green + 65536 * rgb.blue; }

}  // namespace

// One value of the format: its section and name, the field it fills, and for an int the range
// of values that can be used.
struct PersistentSettings::Entry
{
    const char* section;
    const char* name;
    std::variant<int*, bool*, float*, PZColorByte*, PZString*> field;
    int minimum = INT_MIN;
    int maximum = INT_MAX;
};

PersistentSettings::PersistentSettings(const PZString& keyPath) : m_store(PZ_HKEY_CURRENT_USER, keyPath) {}

template <class Visit>
void PersistentSettings::ForEachEntry(Visit&& visit)
{
    const Entry entries[] = {
        {"Layout", "WindowStatus", &m_placement.showState},
        {"Layout", "WindowTop", &m_placement.top},
        {"Layout", "WindowLeft", &m_placement.left},
        {"Layout", "WindowBottom", &m_placement.bottom},
        {"Layout", "WindowRight", &m_placement.right},
        {"Settings", "NumSignificantDigits", &m_view.significantDigits, 1, kMaxSignificantDigits},
        {"Settings", "ElementShrinkFactor", &m_view.elementShrinkFactor},
        {"Settings", "BackgroundInterpolated", &m_view.backgroundInterpolated},
        {"Settings", "BackgroundTopColor", &m_view.backgroundTop},
        {"Settings", "BackgroundBottomColor", &m_view.backgroundBottom},
        {"Settings", "UndefWireframeColor", &m_view.undeformedWireframe},
        {"Settings", "ScanIndexShowRun", &m_view.scanIndexShowRun},
        {"Settings", "ScanIndexRunPrefix", &m_view.scanIndexRunPrefix},
        {"Settings", "ScanIndexShowCase", &m_view.scanIndexShowCase},
        {"Settings", "ScanIndexCasePrefix", &m_view.scanIndexCasePrefix},
        {"Settings", "ScanIndexShowPhase", &m_view.scanIndexShowPhase},
        {"Settings", "ScanIndexPhasePrefix", &m_view.scanIndexPhasePrefix},
        {"Settings", "ScanIndexOccurrenceMode", &m_view.scanIndexOccurrenceMode, 0, 2},
        {"Settings", "ScanIndexOccurrencePrefix", &m_view.scanIndexOccurrencePrefix},
        {"Settings", "ShowScanIndexWithResultLabel", &m_view.showScanIndexWithResultLabel},
        {"Settings", "FilterLabels", &m_view.filterLabels},
        {"Settings", "MaxNumLabels", &m_view.maxNumLabels, 1, kMaxLabelLimit},
        {"Settings", "LabelBackgroundBox", &m_view.labelBackgroundBox},
        {"Settings", "FontSize", &m_view.fontSize, 1, kMaxFontSize},
        {"ResultListing", "AllResultCases", &m_resultListing.allResultCases},
        {"ResultListing", "AllComponents", &m_resultListing.allComponents},
        {"ResultListing", "Coordinates", &m_resultListing.coordinates},
        {"CaptureSituation", "KeepAspectRatio", &m_capture.keepAspectRatio},
        {"CaptureSituation", "ImageSizeX", &m_capture.imageWidth, 1, kMaxCaptureImageSize},
        {"CaptureSituation", "ImageSizeY", &m_capture.imageHeight, 1, kMaxCaptureImageSize},
        {"CaptureSituation", "IncludeNavCube", &m_capture.includeNavCube},
        {"CaptureSituation", "IncludeColorLegend", &m_capture.includeColorLegend},
        {"CaptureSituation", "IncludeInfoBox", &m_capture.includeInfoBox},
        {"CaptureSituation", "BackgroundColor", &m_capture.background},
        {"CaptureSituation", "MeshColor", &m_capture.mesh},
        {"CaptureSituation", "TextColor", &m_capture.text},
    };
    for (const Entry& entry : entries)
        visit(entry);
}

bool PersistentSettings::Read(PZYarroDisplayState* displayState)
{
    if (displayState)
        TakeFrom(displayState);
    ForEachEntry([this](const Entry& entry) {
        const PZString section(entry.section), name(entry.name);
        bool found = false;
        if (int* const* field = std::get_if<int*>(&entry.field))
        {
            const int value = m_store.ReadInt(section, name, **field, &found);
            if (found && value >= entry.minimum && value <= entry.maximum)
                **field = value;
        }
        else if (bool* const* flag = std::get_if<bool*>(&entry.field))
        {
            // A byte field: the int truncated to its low byte.
            const int value = m_store.ReadInt(section, name, **flag ? 1 : 0, &found);
            if (found)
                **flag = uint8_t(value) != 0;
        }
        else if (float* const* factor = std::get_if<float*>(&entry.field))
        {
            // The one float, the element shrink factor: a fraction of the element's size.
            const float value = m_store.ReadFloat(section, name, **factor, &found);
            if (found && std::isfinite(value) && value >= 0.0f && value <= 1.0f)
                **factor = value;
        }
        else if (PZColorByte* const* colour = std::get_if<PZColorByte*>(&entry.field))
            m_store.ReadColor(**colour, section, name, Packed(**colour));
        else if (PZString* const* text = std::get_if<PZString*>(&entry.field))
        {
            const PZString value = m_store.ReadString(section, name, **text, &found);
            if (found && value.GetLength() <= kMaxPrefixLength)
                **text = value;
        }
    });
    ReadTempStoreLimit();
    return true;
}

void PersistentSettings::ReadTempStoreLimit() const
{
    // Read only, never written: a machine with little memory (or a model with very many element
    // nodes) sets it by hand. MiB; 0 sends every store to a file.
    bool found = false;
    const int mebibytes = m_store.ReadInt(PZString("Settings"), PZString(kTempStoreLimitName), -1, &found);
    if (found && mebibytes >= 0)
        CTempStore::SetMemoryLimit(std::size_t(mebibytes) << 20);
}

bool PersistentSettings::Write()
{
    m_store.BeginBatch();
    ForEachEntry([this](const Entry& entry) {
        const PZString section(entry.section), name(entry.name);
        if (int* const* field = std::get_if<int*>(&entry.field))
            m_store.WriteInt(section, name, **field);
        else if (bool* const* flag = std::get_if<bool*>(&entry.field))
            m_store.WriteInt(section, name, **flag ? 1 : 0);
        else if (float* const* factor = std::get_if<float*>(&entry.field))
            m_store.WriteFloat(section, name, **factor);
        else if (PZColorByte* const* colour = std::get_if<PZColorByte*>(&entry.field))
            m_store.WriteColor(section, name, **colour);
        else if (PZString* const* text = std::get_if<PZString*>(&entry.field))
            m_store.WriteString(section, name, **text);
    });
    return m_store.CommitBatch();
}

namespace
{
const char* const kRecentFileSection = "Recent File List";

PZString RecentFileValueName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "File%d", number);
    return PZString(name);
}
} // namespace

void PersistentSettings::ReadRecentFiles(PZRecentFileList& list) const
{
    // Added from the oldest on, so "File1" ends in front.
    for (int number = list.GetMaxEntries(); number >= 1; --number)
    {
        const PZString path = m_store.ReadString(PZString(kRecentFileSection), RecentFileValueName(number), PZString(""));
        if (!path.IsBlank())
            list.Add(path);
    }
}

bool PersistentSettings::WriteRecentFiles(const PZRecentFileList& list)
{
    m_store.BeginBatch();
    for (int number = 1; number <= list.GetMaxEntries(); ++number)
        m_store.WriteString(PZString(kRecentFileSection), RecentFileValueName(number), list.GetAt(number - 1));
    return m_store.CommitBatch();
}

bool PersistentSettings::WriteReportingFailure()
{
    if (Write())
        return true;
    std::fprintf(stderr, "Yarro: the settings could not be saved to %s\n", ~GetFilePath());
    std::fflush(stderr);
    return false;
}

PZString PersistentSettings::GetFilePath()
{
    return PZString(hesko::settings::RootFilePath(hesko::settings::Root::CurrentUser).c_str());
}

void PersistentSettings::SetWindowPlacement(int showState, int top, int left, int bottom, int right)
{
    m_placement = PersistentWindowPlacement{showState, top, left, bottom, right};
}

void PersistentSettings::ReadLayout()
{
    const PZString layout("Layout");
    m_placement.showState = m_store.ReadInt(layout, "WindowStatus", -1);
    m_placement.top = m_store.ReadInt(layout, "WindowTop", -1);
    m_placement.left = m_store.ReadInt(layout, "WindowLeft", -1);
    m_placement.bottom = m_store.ReadInt(layout, "WindowBottom", -1);
    m_placement.right = m_store.ReadInt(layout, "WindowRight", -1);
}

void PersistentSettings::GetWindowPlacement(int& showState, int& top, int& left, int& bottom, int& right)
{
    if (m_placement.showState == -1)
        ReadLayout();
    showState = m_placement.showState;
    top = m_placement.top;
    left = m_placement.left;
    bottom = m_placement.bottom;
    right = m_placement.right;
}
