// The settings that survive from one run of the postprocessor to the next: the main window's
// placement, the view settings every viewport starts with (significant digits, element shrink
// factor, background, label and SCANINDEX label settings), three result-listing choices and the
// capture-situation settings of the report builder. They live in the settings store under the
// key path "Software\Hesko\Yarro", one sub key per section ("Layout", "Settings",
// "ResultListing", "CaptureSituation"), every value a text. The application owns one instance:
// read at start-up, carried into every new results database, written when the main window
// closes, reset on request.
//
// The file comes from outside (it may be damaged or edited by hand): a value that is missing or
// doesn't parse keeps the value the field had when the read started, and so does one that
// parses but can't be used (significant digits outside 1..17, a font size outside 1..100, a
// label limit outside 1..10,000,000, a shrink factor outside 0..1 or not finite, an occurrence
// mode outside 0..2, a prefix longer than 256 characters, a capture size outside 1..100,000).
// The window placement is checked against the screens where it is applied (WindowPlacement.h).
//
// Cost: 36 values; every read of a value parses the small settings file, Write rewrites it once
// (with one flush to disk), so Read and Write are for start-up, close and reset.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/files/PZORegistry.h"

class PZRecentFileList;
class PZYarroDisplayState;

// The view settings that every viewport starts with; the initial values are placeholders:
// Read and TakeFrom first take the values of a display state.
struct PersistentViewSettings
{
    int significantDigits = -1;
    float elementShrinkFactor = 3.4028235e38f;
    bool backgroundInterpolated = false;
    PZColorByte backgroundTop = PZColorByte(255, 255, 255);
    PZColorByte backgroundBottom = PZColorByte(255, 255, 255);
    PZColorByte undeformedWireframe = PZColorByte(255, 255, 255);
    bool scanIndexShowRun = false;
    PZString scanIndexRunPrefix = PZString("");
    bool scanIndexShowCase = false;
    PZString scanIndexCasePrefix = PZString("");
    bool scanIndexShowPhase = false;
    PZString scanIndexPhasePrefix = PZString("");
    int scanIndexOccurrenceMode = 2;
    PZString scanIndexOccurrencePrefix = PZString("");
    bool showScanIndexWithResultLabel = false;
    bool filterLabels = false;
    int maxNumLabels = -1;
    bool labelBackgroundBox = false;
    int fontSize = -1;
};

struct PersistentResultListing
{
    bool allResultCases = false;
    bool allComponents = false;
    bool coordinates = false;
};

struct PersistentCaptureSettings
{
    bool keepAspectRatio = true;
    int imageWidth = 640;
    int imageHeight = 480;
    bool includeNavCube = false;
    bool includeColorLegend = true;
    bool includeInfoBox = true;
    PZColorByte background = PZColorByte(0, 0, 0);
    PZColorByte mesh = PZColorByte(255, 255, 255);
    PZColorByte text = PZColorByte(255, 255, 255);
};

// Show codes of the main window: 1 normal, 2 minimised, 3 maximised (-1 unset). The rectangle
// is the window's normal geometry relative to the work area, right and bottom exclusive.
struct PersistentWindowPlacement
{
    int showState = -1;
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;
};

class PersistentSettings
{
public:
    static constexpr const char* kDefaultKeyPath = "Software\\Hesko\\Yarro";

    explicit PersistentSettings(const PZString& keyPath = PZString(kDefaultKeyPath));

    void SetKeyPath(const PZString& keyPath) { m_store.SetBaseKey(keyPath); }
    const PZString& GetKeyPath() const { return m_store.GetBaseKey(); }

    // TakeFrom the display state (when given), then every value in the order of the format, and
    // the temporary stores' memory limit.
    bool Read(PZYarroDisplayState* displayState);
    // "Settings" "TempStoreMemoryLimit": the size in MiB (0 or more) above which a temporary
    // store of a combination lives in a file (results/CTempStore.h); absent or negative keeps
    // the limit as it is.
    static constexpr const char* kTempStoreLimitName = "TempStoreMemoryLimit";
    void ReadTempStoreLimit() const;
    // Every value in the order of the format, saved in one rewrite of the settings file; false
    // when it could not be saved (the file then stays as it was).
    bool Write();
    // Write, and on failure a line on standard error naming the settings file; the close of
    // the main window uses it, as nothing else could show the failure then.
    bool WriteReportingFailure();
    // The exchange with the display state (ApplyTo, TakeFrom, ResetToDefaults) is defined with
    // the display state, in commands/PersistentSettingsExchange.cpp.
    // Significant digits and the label and text settings into all four viewport records.
    bool ApplyTo(PZYarroDisplayState* displayState) const;
    // Significant digits and the label and text settings of viewport 1.
    bool TakeFrom(PZYarroDisplayState* displayState);

    void SetWindowPlacement(int showState, int top, int left, int bottom, int right);
    // Reads the "Layout" values first while the stored show state is unset.
    void GetWindowPlacement(int& showState, int& top, int& left, int& bottom, int& right);

    // Settings of the document's display state given back to a new display state's values,
    // written and applied to all four viewports; the placement, the result-listing choices and
    // the capture settings stay. False without a display state or when writing failed (the
    // live display state takes the defaults all the same).
    bool ResetToDefaults(PZYarroDisplayState* live);
    // The same for the active document's display state, found through the shell link, for a
    // caller without a document at hand.
    bool ResetToDefaults();

    // The recent-file list, section "Recent File List", values "File1" (most recent) onwards;
    // blank or missing values are skipped. Writing replaces every value up to the list's
    // maximum; false when the file could not be saved.
    void ReadRecentFiles(PZRecentFileList& list) const;
    bool WriteRecentFiles(const PZRecentFileList& list);

    PersistentViewSettings& View() { return m_view; }
    const PersistentViewSettings& View() const { return m_view; }
    PersistentResultListing& ResultListing() { return m_resultListing; }
    PersistentCaptureSettings& Capture() { return m_capture; }
    const PersistentCaptureSettings& Capture() const { return m_capture; }
    const PersistentWindowPlacement& Placement() const { return m_placement; }

    // The settings file the values live in.
    static PZString GetFilePath();

private:
    struct Entry;
    template <class Visit> void ForEachEntry(Visit&& visit);
    void ReadLayout();

    PZRegistryStore m_store;
    PersistentWindowPlacement m_placement;
    PersistentViewSettings m_view;
    PersistentResultListing m_resultListing;
    PersistentCaptureSettings m_capture;
};
