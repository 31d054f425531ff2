#include "postprocessor/commands/DisplayCommands.h"

void DisplayCommands::Bind(CommandSession* session)
{
    CommandGroup::Bind(session);
    for (CommandGroup* group : {static_cast<CommandGroup*>(&style), static_cast<CommandGroup*>(&settings),
                                static_cast<CommandGroup*>(&info), static_cast<CommandGroup*>(&labels),
                                static_cast<CommandGroup*>(&viewportCopy), static_cast<CommandGroup*>(&camera)})
        group->Bind(session);
}

// --- style ---
int DisplayCommands::DisplayModel(bool on, int first, int last) { return style.DisplayModel(on, first, last); }
int DisplayCommands::ToggleDisplayModel() { return style.ToggleDisplayModel(); }
int DisplayCommands::DisplayResults(bool on) { return style.DisplayResults(on); }
int DisplayCommands::ToggleDisplayResults() { return style.ToggleDisplayResults(); }
int DisplayCommands::DisplayPerspective(bool on) { return style.DisplayPerspective(on); }
int DisplayCommands::ToggleDisplayPerspective() { return style.ToggleDisplayPerspective(); }
int DisplayCommands::DisplaySurfaces(int first, int last) { return style.DisplaySurfaces(first, last); }
int DisplayCommands::DisplayLines(int first, int last) { return style.DisplayLines(first, last); }
int DisplayCommands::DisplayPoints(int first, int last) { return style.DisplayPoints(first, last); }
int DisplayCommands::DisplayOutline(int first, int last) { return style.DisplayOutline(first, last); }
int DisplayCommands::DisplayHidden(int first, int last) { return style.DisplayHidden(first, last); }
int DisplayCommands::DisplayMesh(bool on, int first, int last) { return style.DisplayMesh(on, first, last); }
int DisplayCommands::ToggleDisplayMesh() { return style.ToggleDisplayMesh(); }
int DisplayCommands::DisplaySmooth(bool on, int first, int last) { return style.DisplaySmooth(on, first, last); }
int DisplayCommands::ToggleDisplaySmooth() { return style.ToggleDisplaySmooth(); }
int DisplayCommands::DisplayOutlineMesh(bool on, int first, int last)
{
    return style.DisplayOutlineMesh(on, first, last);
}
int DisplayCommands::ToggleDisplayOutlineMesh() { return style.ToggleDisplayOutlineMesh(); }
int DisplayCommands::DisplayExpanded(bool on, int first, int last) { return style.DisplayExpanded(on, first, last); }
int DisplayCommands::ToggleDisplayExpanded() { return style.ToggleDisplayExpanded(); }
int DisplayCommands::DisplayTransparent(bool on, int first, int last)
{
    return style.DisplayTransparent(on, first, last);
}
int DisplayCommands::ToggleDisplayTransparent() { return style.ToggleDisplayTransparent(); }
int DisplayCommands::DisplayAlpha(int alpha, int first, int last) { return style.DisplayAlpha(alpha, first, last); }
int DisplayCommands::DisplayColor(int red, int green, int blue, int first, int last)
{
    return style.DisplayColor(red, green, blue, first, last);
}
int DisplayCommands::DisplayElementColors(bool on) { return style.DisplayElementColors(on); }
int DisplayCommands::ToggleDisplayElementColors() { return style.ToggleDisplayElementColors(); }
int DisplayCommands::DisplayShellThickness(bool on) { return style.DisplayShellThickness(on); }
int DisplayCommands::ToggleDisplayShellThickness() { return style.ToggleDisplayShellThickness(); }
int DisplayCommands::DisplayMaterials(bool on) { return style.DisplayMaterials(on); }
int DisplayCommands::ToggleDisplayMaterials() { return style.ToggleDisplayMaterials(); }
int DisplayCommands::DisplayShrunken(bool on) { return style.DisplayShrunken(on); }
int DisplayCommands::ToggleDisplayShrunken() { return style.ToggleDisplayShrunken(); }
int DisplayCommands::DisplayLabelLift(float factor) { return style.DisplayLabelLift(factor); }
int DisplayCommands::DisplayMeshColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return style.DisplayMeshColor(red, green, blue);
}
int DisplayCommands::DisplayViewports(int layout) { return style.DisplayViewports(layout); }
int DisplayCommands::DisplaySetViewport(int viewport) { return style.DisplaySetViewport(viewport); }
bool DisplayCommands::ActivateViewport(int viewport) { return style.ActivateViewport(viewport); }
int DisplayCommands::DisplayLighting(int lighting) { return style.DisplayLighting(lighting); }
int DisplayCommands::DisplayLights(const int values[6]) { return style.DisplayLights(values); }

// --- settings ---
int DisplayCommands::DisplaySettingsNumDigits(int digits) { return settings.DisplaySettingsNumDigits(digits); }
int DisplayCommands::DisplaySettingsShrinkFactor(float factor) { return settings.DisplaySettingsShrinkFactor(factor); }
int DisplayCommands::DisplaySettingsScaleEccentricity(float factor)
{
    return settings.DisplaySettingsScaleEccentricity(factor);
}
int DisplayCommands::DisplaySettingsBgColor(bool topBottom) { return settings.DisplaySettingsBgColor(topBottom); }
int DisplayCommands::DisplaySettingsTopColor(const PZColorByte& color)
{
    return settings.DisplaySettingsTopColor(color);
}
int DisplayCommands::DisplaySettingsBottomColor(const PZColorByte& color)
{
    return settings.DisplaySettingsBottomColor(color);
}
int DisplayCommands::DisplaySettingsWireframeColor(const PZColorByte& color)
{
    return settings.DisplaySettingsWireframeColor(color);
}
int DisplayCommands::DisplaySettingsBeamWidth(int pixels) { return settings.DisplaySettingsBeamWidth(pixels); }
int DisplayCommands::DisplaySettingsBlackText(int on) { return settings.DisplaySettingsBlackText(on); }
int DisplayCommands::DisplaySettingsFontSize(int size) { return settings.DisplaySettingsFontSize(size); }
int DisplayCommands::DisplaySettingsReadBeamExpansion(int on) { return settings.DisplaySettingsReadBeamExpansion(on); }

// --- info ---
int DisplayCommands::DisplayInfoText(bool on, const PZString& text) { return info.DisplayInfoText(on, text); }
int DisplayCommands::DisplayInfoName(int on) { return info.DisplayInfoName(on); }
int DisplayCommands::DisplayInfoCreationDate(int on) { return info.DisplayInfoCreationDate(on); }
int DisplayCommands::DisplayInfoDateTime(int on) { return info.DisplayInfoDateTime(on); }
int DisplayCommands::DisplayInfoDisplayType(int on) { return info.DisplayInfoDisplayType(on); }
int DisplayCommands::DisplayInfoResultCase(int on) { return info.DisplayInfoResultCase(on); }
int DisplayCommands::DisplayInfoAttribute(int on) { return info.DisplayInfoAttribute(on); }
int DisplayCommands::DisplayInfoViewportNumber(int on) { return info.DisplayInfoViewportNumber(on); }
int DisplayCommands::DisplayInfoLengthAndForceUnits(int on) { return info.DisplayInfoLengthAndForceUnits(on); }
int DisplayCommands::DisplayInfoInfoBox(int on) { return info.DisplayInfoInfoBox(on); }
int DisplayCommands::DisplayInfoLegend(int on) { return info.DisplayInfoLegend(on); }
int DisplayCommands::DisplayInfoSuperelementLegend(int on) { return info.DisplayInfoSuperelementLegend(on); }
int DisplayCommands::DisplayInfoModelAxes(int on) { return info.DisplayInfoModelAxes(on); }
int DisplayCommands::DisplayInfoNavigationCube(int on) { return info.DisplayInfoNavigationCube(on); }
int DisplayCommands::DisplayInfoOriginAxes(int on) { return info.DisplayInfoOriginAxes(on); }
int DisplayCommands::DisplayInfoSwitch(int id, int on) { return info.DisplayInfoSwitch(id, on); }

// --- labels ---
int DisplayCommands::LabelNodes(int on) { return labels.LabelNodes(on); }
int DisplayCommands::LabelElements(int on) { return labels.LabelElements(on); }
int DisplayCommands::LabelMaterials(int on) { return labels.LabelMaterials(on); }
int DisplayCommands::LabelBackgroundBox(int on) { return labels.LabelBackgroundBox(on); }
int DisplayCommands::LabelFilter(int on, int maximum) { return labels.LabelFilter(on, maximum); }
int DisplayCommands::DisplaySettingsCoordSyst(bool x, bool y, bool z, bool on)
{
    return labels.DisplaySettingsCoordSyst(x, y, z, on);
}
int DisplayCommands::LabelMarkerSize(int size) { return labels.LabelMarkerSize(size); }
int DisplayCommands::LabelScanIndexFormat(uint8_t showRun, const PZString& runPrefix, uint8_t showCase,
                                          const PZString& casePrefix, int occurrenceStyle,
                                          const PZString& occurrencePrefix, uint8_t showPhase,
                                          const PZString& phasePrefix)
{
    return labels.LabelScanIndexFormat(showRun, runPrefix, showCase, casePrefix, occurrenceStyle, occurrencePrefix,
                                       showPhase, phasePrefix);
}
int DisplayCommands::LabelResAndScanIndex(const PZString& word) { return labels.LabelResAndScanIndex(word); }

// --- viewportCopy ---
int DisplayCommands::DisplayCopyAttributes(int source, int destination, bool copyModelAndSet)
{
    return viewportCopy.DisplayCopyAttributes(source, destination, copyModelAndSet);
}
int DisplayCommands::DisplayCopyAll(int source, int destination)
{
    return viewportCopy.DisplayCopyAll(source, destination);
}

// --- camera ---
int DisplayCommands::EyeSetView(const PZVector& eye, const PZVector& reference, const PZVector& up,
                                const PZVector& rotation, float zoom)
{
    return camera.EyeSetView(eye, reference, up, rotation, zoom);
}
int DisplayCommands::EyeRotLeft(std::optional<float> degrees) { return camera.EyeRotLeft(degrees); }
int DisplayCommands::EyeRotRight(std::optional<float> degrees) { return camera.EyeRotRight(degrees); }
int DisplayCommands::EyeRotUp(std::optional<float> degrees) { return camera.EyeRotUp(degrees); }
int DisplayCommands::EyeRotDown(std::optional<float> degrees) { return camera.EyeRotDown(degrees); }
int DisplayCommands::EyeSpinLeft(std::optional<float> degrees) { return camera.EyeSpinLeft(degrees); }
int DisplayCommands::EyeSpinRight(std::optional<float> degrees) { return camera.EyeSpinRight(degrees); }
int DisplayCommands::EyeRotTo(std::optional<float> a, std::optional<float> b, std::optional<float> c)
{
    return camera.EyeRotTo(a, b, c);
}
int DisplayCommands::EyeIsometric(bool x, bool y, bool z) { return camera.EyeIsometric(x, y, z); }
int DisplayCommands::EyeRotDefault() { return camera.EyeRotDefault(); }
int DisplayCommands::EyePanLeft(std::optional<int> pixels) { return camera.EyePanLeft(pixels); }
int DisplayCommands::EyePanRight(std::optional<int> pixels) { return camera.EyePanRight(pixels); }
int DisplayCommands::EyePanUp(std::optional<int> pixels) { return camera.EyePanUp(pixels); }
int DisplayCommands::EyePanDown(std::optional<int> pixels) { return camera.EyePanDown(pixels); }
int DisplayCommands::EyePanTo(std::optional<int> x, std::optional<int> y) { return camera.EyePanTo(x, y); }
int DisplayCommands::EyePanDefault() { return camera.EyePanDefault(); }
int DisplayCommands::EyeZoomIn(std::optional<float> factor) { return camera.EyeZoomIn(factor); }
int DisplayCommands::EyeZoomOut(std::optional<float> factor) { return camera.EyeZoomOut(factor); }
int DisplayCommands::EyeZoomTo(std::optional<float> zoom) { return camera.EyeZoomTo(zoom); }
int DisplayCommands::EyeZoomDefault() { return camera.EyeZoomDefault(); }
int DisplayCommands::EyeFrame() { return camera.EyeFrame(); }
int DisplayCommands::EyeStoreDefault(const PZVector* direction) { return camera.EyeStoreDefault(direction); }
int DisplayCommands::EyeSyncNav(std::optional<bool> on) { return camera.EyeSyncNav(on); }
int DisplayCommands::JournalCurrentView(const PZNavigationHandler* navigation)
{
    return camera.JournalCurrentView(navigation);
}
