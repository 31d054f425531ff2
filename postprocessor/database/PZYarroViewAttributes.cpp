#include "postprocessor/database/PZYarroViewAttributes.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOPlot.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZOView.h"

#include <algorithm>

namespace
{

// Result key fields of the queries.
struct KeyParts
{
    int caseNumber = -1, position = -1, attribute = -1, component = -1;
};

KeyParts Unpack(int key)
{
    KeyParts k;
    if (key != -1)
        UnpackResultKey(key, &k.caseNumber, &k.position, &k.attribute, &k.component);
    return k;
}

}  // namespace

// --- per-part arrays ---

void PZYarroViewAttributes::ResizePartArrays(int n)
{
    const size_t size = n > 0 ? size_t(n) : 0;
    for (std::vector<uint8_t>* values : {&model, &smoothShading, &deformed, &contours, &vectors, &mesh, &outlineMesh,
                                         &expanded, &transparency, &alpha, &red, &green, &blue})
    {
        values->resize(size, 0);
        if (size == 0)
            values->shrink_to_fit();
    }
    drawStyle.resize(size, 0);
    if (size == 0)
        drawStyle.shrink_to_fit();
}

uint8_t PZYarroViewAttributes::DefaultOf(const std::vector<uint8_t>& values) const
{
    if (&values == &model || &values == &expanded)
        return 1;
    if (&values == &alpha)
        return kDefaultAlpha;
    return 0;
}

void PZYarroViewAttributes::ResetPartDefaults()
{
    for (std::vector<uint8_t>* values : {&model, &smoothShading, &deformed, &contours, &vectors, &mesh, &outlineMesh,
                                         &expanded, &transparency, &alpha, &red, &green, &blue})
        std::fill(values->begin(), values->end(), DefaultOf(*values));
    std::fill(drawStyle.begin(), drawStyle.end(), 0);
}

template <class T>
void PZYarroViewAttributes::SetRange(std::vector<T>& values, T value, int first, int last)
{
    const int count = int(values.size());
    if (count == 0)
        return;
    // Automatic changes for all parts leave a part's own choice alone.
    if (first == -1 && last == -1 && keepPartChoices && std::find(values.begin(), values.end(), value) != values.end())
        return;
    if (first < 0)
        first = 0;
    if (last < 0)
        last = count - 1;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, 0, count - 1);
    if (first > last)
        std::swap(first, last);
    std::fill(values.begin() + first, values.begin() + last + 1, value);
}

template void PZYarroViewAttributes::SetRange<uint8_t>(std::vector<uint8_t>&, uint8_t, int, int);
template void PZYarroViewAttributes::SetRange<int>(std::vector<int>&, int, int, int);

bool PZYarroViewAttributes::GetFlag(const std::vector<uint8_t>& values, int i) const
{
    if (i < 0)
        return std::all_of(values.begin(), values.end(), [](uint8_t v) { return v != 0; });
    return At(values, i, DefaultOf(values)) != 0;
}

void PZYarroViewAttributes::SetColor(uint8_t r, uint8_t g, uint8_t b, int first, int last)
{
    SetRange(red, r, first, last);
    SetRange(green, g, first, last);
    SetRange(blue, b, first, last);
}

int PZYarroViewAttributes::GetDrawStyle(int i) const
{
    if (i >= 0)
        return i < int(drawStyle.size()) ? drawStyle[i] : 0;
    if (drawStyle.empty())
        return 7;
    const int first = drawStyle.front();
    return std::all_of(drawStyle.begin(), drawStyle.end(), [first](int s) { return s == first; }) ? first : 7;
}

// --- copy, fonts, text colour, titles ---

bool PZYarroViewAttributes::Assign(const PZYarroViewAttributes& other)
{
    auto copyArray = [](auto& target, const auto& source) {
        if (source.size() >= target.size())
            target = source;
        else
            std::copy(source.begin(), source.end(), target.begin());
    };
    copyArray(model, other.model);
    copyArray(smoothShading, other.smoothShading);
    copyArray(deformed, other.deformed);
    copyArray(contours, other.contours);
    copyArray(vectors, other.vectors);
    copyArray(mesh, other.mesh);
    copyArray(outlineMesh, other.outlineMesh);
    copyArray(expanded, other.expanded);
    copyArray(transparency, other.transparency);
    copyArray(alpha, other.alpha);
    copyArray(red, other.red);
    copyArray(green, other.green);
    copyArray(blue, other.blue);
    copyArray(drawStyle, other.drawStyle);
    savedColors = other.savedColors;
    std::copy(std::begin(other.lightOn), std::end(other.lightOn), std::begin(lightOn));
    showResults = other.showResults;
    resultValuesInPickLabels = other.resultValuesInPickLabels;
    perspective = other.perspective;
    showThickness = other.showThickness;
    showElementTypes = other.showElementTypes;
    showMaterials = other.showMaterials;
    shrunkenMesh = other.shrunkenMesh;
    showPeaks = other.showPeaks;
    showValues = other.showValues;
    beamWidth = other.beamWidth;
    meshColor = other.meshColor;
    labelLift = other.labelLift;
    lighting = other.lighting;
    showStateInfo = other.showStateInfo;
    undeformedWireframe = other.undeformedWireframe;
    automaticDeformationScale = other.automaticDeformationScale;
    automaticScaleFraction = other.automaticScaleFraction;
    deformationScale = other.deformationScale;
    labels = other.labels;
    infoBox = other.infoBox;
    evaluation = other.evaluation;
    contour = other.contour;
    vectorScaling = other.vectorScaling;
    return true;
}

void PZYarroViewAttributes::ComputeFontSizes(int* small, int* normal, int* large) const
{
    // The stored size is any int (the command takes it unchecked): a height beyond int's range
    // is kept at its end before the conversion, and the fonts refuse it like any above 100.
    const float x = float(labels.fontSize) * 0.1f;
    const auto height = [x](float base) { return int(std::clamp(base * x, -2147483648.0f, 2147483520.0f)); };
    if (small)
        *small = height(8.0f);
    if (normal)
        *normal = height(10.0f);
    if (large)
        *large = height(12.0f);
}

PZColorByte PZYarroViewAttributes::ContrastTextColor() const
{
    const PZColorByte& c = labels.backgroundTop;
    const float luminance = (0.2125f * c.red + 0.7154f * c.green + 0.0721f * c.blue) / 255.0f;
    return luminance > 0.5f ? PZColorByte(0, 0, 0) : PZColorByte(255, 255, 255);
}

PZString PZYarroViewAttributes::FormatResultTitle(const PZString& text) const
{
    if (text.IsBlank())
        return PZString();
    const std::string s(~text);
    // Fields: "Run <run>", "Result case <case>", then the rest.
    const size_t comma1 = s.find(',');
    const size_t comma2 = comma1 == std::string::npos ? std::string::npos : s.find(',', comma1 + 1);
    auto cut = [](const std::string& field, size_t skip) { return field.size() > skip ? field.substr(skip) : std::string(); };
    const std::string run = cut(s.substr(0, comma1), 4);
    const std::string caseField =
        comma1 == std::string::npos ? std::string() : s.substr(comma1 + 1, comma2 == std::string::npos ? std::string::npos : comma2 - comma1 - 1);
    const std::string caseText = cut(caseField, 13);
    PZString rest(comma2 == std::string::npos ? "" : s.substr(comma2 + 1).c_str());
    rest.Trim();
    std::string restText(~rest), phase;
    if (const size_t p = restText.find(", phase"); p != std::string::npos && p > 0)
    {
        phase = restText.size() > p + 8 ? restText.substr(p + 8) : std::string();
        restText.resize(p);
    }
    std::string title;
    if (labels.titleShowRun)
        title += std::string(~labels.titleRunText) + run;
    if (labels.titleShowCase)
        title += std::string(~labels.titleCaseText) + caseText;
    if (labels.titleMode == 0)
        title += std::string(~labels.titleSeparator) + restText;
    else if (labels.titleMode == 1)
        title += std::string(~labels.titleSeparator) + restText.substr(0, restText.find(':'));
    if (labels.titleShowPhase && !PZString(phase.c_str()).IsBlank())
        title += std::string(~labels.titlePhaseText) + phase;
    return PZString(title.c_str());
}

// --- queries on the selected result ---

bool PZYarroViewAttributes::IsFringeResult() const
{
    const KeyParts k = Unpack(resultKey);
    return resultKey != -1 && (k.position == 2 || k.position == 3 || k.position == 4);
}

bool PZYarroViewAttributes::IsNodalVectorResult() const
{
    const KeyParts k = Unpack(resultKey);
    return resultKey != -1 && k.position == 3 &&
           (k.attribute == 7 || k.attribute == 8 || k.attribute == 9 || k.attribute == 14);
}

bool PZYarroViewAttributes::IsPrincipalVectorResult() const
{
    const KeyParts k = Unpack(resultKey);
    return resultKey != -1 && k.position != 1 && (k.attribute == 2 || k.attribute == 3) &&
           (labels.principalP1 || labels.principalP2 || labels.principalP3);
}

bool PZYarroViewAttributes::ShowsFilledFringes() const
{
    return showResults && GetContours(-1) && contour.filled && IsFringeResult() && !ShowsItemColors();
}

bool PZYarroViewAttributes::AnyLabelsShown() const
{
    return labels.nodeLabels || labels.elementLabels || labels.materialLabels || (showResults && showValues);
}

// --- graph items ---

bool PZYarroViewAttributes::AddGraphItem(int number, int modelIdOfItem, int kind)
{
    if (!graphItems.empty())
    {
        const PZYarroGraphItem& last = graphItems.back();
        if (last.number == number && last.modelId == modelIdOfItem && last.kind == kind)
            return false;
    }
    graphItems.push_back({modelIdOfItem, number, kind});
    return true;
}

const PZYarroGraphItem* PZYarroViewAttributes::GetGraphItem(int i) const
{
    return i >= 0 && i < int(graphItems.size()) ? &graphItems[i] : nullptr;
}

void PZYarroViewAttributes::RemoveGraphItem(int i)
{
    if (i >= 0 && i < int(graphItems.size()))
        graphItems.erase(graphItems.begin() + i);
}

// --- black-and-white mode ---

namespace
{

uint8_t Luminance255(const PZColorByte& c)
{
    return uint8_t(0.2125f * c.red + 0.7154f * c.green + 0.0721f * c.blue);
}

// The grey of an element-result colour; the three colours of the result kinds stay apart.
uint8_t ElementResultGrey(const PZColorByte& c)
{
    if (c == PZColorByte(0, 255, 255))
        return 0;
    if (c == PZColorByte(255, 0, 255))
        return 115;
    if (c == PZColorByte(255, 255, 0))
        return 180;
    return Luminance255(c);
}

PZuint Packed(const PZColorByte& c) { return PZuint(c.red) | PZuint(c.green) << 8 | PZuint(c.blue) << 16; }

// Calls visit on the colour holder of every part element result of every FEM model of every
// state of the database.
template <class Visit>
void ForEachElementResultPart(PZDatabase& database, Visit visit)
{
    for (int s = 0; s < database.GetNumStates(); ++s)
    {
        const PZDataState* state = database.GetState(s);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            const PZDataFEMModel* model = state->GetFEMModel(m);
            for (int e = 0; model && e < model->GetNumElementResults(); ++e)
            {
                const PZDataElementResult* result = model->GetElementResult(e);
                for (int p = 0; result && p < result->GetNumParts(); ++p)
                    if (PZDataPartElementResult* part = result->GetPart(p))
                        visit(*part);
            }
        }
    }
}

PZColorByte FrontAmbient(const PZFrameSet* frameSet, int i)
{
    const PZFrameSetPartAttributes* a =
        frameSet && i < frameSet->GetNumPartAttributes() ? frameSet->GetPartAttributes(i) : nullptr;
    if (!a)
        return PZColorByte();
    const float* c = a->m_material.ambientFront;
    return PZColorByte(PZubyte(c[0] * 255.0f), PZubyte(c[1] * 255.0f), PZubyte(c[2] * 255.0f));
}

// What black-and-white changes besides the record: the view's axes, info box, graph and
// legends, and the database's element result parts.
struct ColorScene
{
    PZDatabase& database;
    PZAxisCross& axes;
    PZInfoBox& box;
    PZPlot* plot;
    PZFrameSet* frameSet;
    PZColorLegend* legends[2];
};

// Keeps every colour black-and-white changes, so that switching it off brings them back; the
// element results are greyed in the same walk.
void SaveShownColors(PZYarroViewAttributes& r, const ColorScene& scene, int parts)
{
    PZYarroSavedColors& saved = r.savedColors;
    saved.alpha.assign(size_t(parts), 0);
    saved.red.assign(size_t(parts), 0);
    saved.green.assign(size_t(parts), 0);
    saved.blue.assign(size_t(parts), 0);
    // Under filled fringes the material colour is not the part's own: the record's colour is
    // kept instead (unsaved parts would come back black and fully transparent).
    const bool fringes = r.ShowsFilledFringes();
    for (int i = 0; i < parts; ++i)
    {
        const PZColorByte c = fringes ? r.GetColor(i) : FrontAmbient(scene.frameSet, i);
        saved.alpha[i] = r.alpha[i];
        saved.red[i] = c.red, saved.green[i] = c.green, saved.blue[i] = c.blue;
    }
    saved.backgroundTop = r.labels.backgroundTop;
    saved.gradient = r.labels.gradientBackground;
    saved.wireframe = r.labels.wireframeColor;
    for (int a = 0; a < 3; ++a)
        saved.axisColors[a] = scene.axes.GetAxisColor(a);
    saved.mesh = r.meshColor;
    saved.lighting = r.lighting;
    saved.labelBox = r.labels.labelBox;
    saved.legendUndefined = scene.legends[0] ? scene.legends[0]->GetUndefinedColor() : PZColorByte(255, 255, 255);
    if (scene.legends[0])
    {
        saved.legendAbove = scene.legends[0]->GetAboveColor();
        saved.legendAboveAlpha = scene.legends[0]->GetAboveAlpha();
        saved.legendBelow = scene.legends[0]->GetBelowColor();
        saved.legendBelowAlpha = scene.legends[0]->GetBelowAlpha();
    }
    saved.legendLevels.clear();
    for (int i = 0; scene.legends[1] && i < scene.legends[1]->GetNumLevels(); ++i)
        saved.legendLevels.push_back(scene.legends[1]->GetLevel(i)->topColor);
    saved.curveColors.clear();
    if (scene.plot)
    {
        saved.graphBackground = scene.plot->GetBackgroundColor();
        for (int c = 0; c < scene.plot->GetNumCurves(); ++c)
            if (const PZPlotCurve* curve = scene.plot->GetCurve(c))
                saved.curveColors.push_back(curve->GetColor());
    }
    saved.elementResultColors.clear();
    ForEachElementResultPart(scene.database, [&saved](PZDataPartElementResult& part) {
        PZubyte rgb[3];
        part.GetColor(rgb);
        const PZColorByte color(rgb[0], rgb[1], rgb[2]);
        saved.elementResultColors.push_back(color);
        const uint8_t g = ElementResultGrey(color);
        const PZubyte grey[3] = {g, g, g};
        part.SetColor(grey);
    });
}

// Greys the parts (by their luminance) and the legends; black mesh, axes, texts and curves on
// white.
void ShowInGrey(PZYarroViewAttributes& r, const ColorScene& scene, int parts)
{
    r.labels.backgroundTop = PZColorByte(255, 255, 255);
    r.labels.gradientBackground = false;
    r.labels.wireframeColor = PZColorByte(0, 0, 0);
    r.meshColor = PZColorByte(0, 0, 0);
    for (int a = 0; a < 3; ++a)
        scene.axes.SetAxisColor(a, PZColorByte(0, 0, 0));
    scene.box.SetBackgroundColor(0xFFFFFF, 255);
    scene.box.SetBorderColor(0);
    scene.box.SetHeaderColor(0);
    scene.box.SetTextColor(0);
    r.labels.labelBox = false;
    r.lighting = false;
    for (int i = 0; i < parts; ++i)
    {
        PZColorByte c = r.GetColor(i);
        if (c == PZColorByte(0, 0, 0))
            c = FrontAmbient(scene.frameSet, i);
        const uint8_t g = uint8_t(255.0f * (0.2125f * c.red + 0.7154f * c.green + 0.0721f * c.blue) / 255.0f);
        r.alpha[i] = 255;
        r.red[i] = r.green[i] = r.blue[i] = g;
        PZFrameSet* frameSet = scene.frameSet;
        if (PZFrameSetPartAttributes* a = frameSet && i < frameSet->GetNumPartAttributes() ? frameSet->GetPartAttributes(i) : nullptr)
        {
            a->SetColor(PZ_PC_PA_CONTOUR_SINGLE_COLOR, PZColorByte(0, 0, 0));
            a->m_fringe.contourColorFlag = true;
        }
    }
    for (PZColorLegend* legend : scene.legends)
    {
        const int n = legend ? legend->GetNumLevels() : 0;
        for (int i = 0; i < n; ++i)
        {
            const uint8_t g = uint8_t((n - 1 - i) * 255 / n);
            legend->GetLevel(i)->SetColor(PZColorByte(g, g, g), 255);
        }
        if (legend)
            MarkLegendChanged(*legend);
    }
    if (scene.legends[0])
    {
        scene.legends[0]->SetUndefinedColor(PZColorByte(255, 255, 255));
        scene.legends[0]->SetAboveColor(PZColorByte(255, 255, 255), 255);
        scene.legends[0]->SetBelowColor(PZColorByte(255, 255, 255), 255);
    }
    if (scene.plot)
    {
        scene.plot->SetBackgroundColor(0xFFFFFF);
        for (int c = 0; c < scene.plot->GetNumCurves(); ++c)
            if (PZPlotCurve* curve = scene.plot->GetCurve(c))
                curve->SetColor(PZColorByte(0, 0, 0));
    }
}

// Brings the saved colours back. Part colours come back only while the part count is the saved
// one.
void RestoreShownColors(PZYarroViewAttributes& r, const ColorScene& scene, int parts)
{
    const PZYarroSavedColors& saved = r.savedColors;
    if (int(saved.alpha.size()) == parts)
    {
        r.alpha = saved.alpha;
        r.red = saved.red;
        r.green = saved.green;
        r.blue = saved.blue;
    }
    for (int i = 0; scene.frameSet && i < scene.frameSet->GetNumPartAttributes(); ++i)
        if (PZFrameSetPartAttributes* a = scene.frameSet->GetPartAttributes(i))
            a->m_fringe.contourColorFlag = false;
    if (scene.legends[0])
    {
        scene.legends[0]->SetDefaultLevelColors(false, false);
        scene.legends[0]->SetUndefinedColor(saved.legendUndefined);
        scene.legends[0]->SetAboveColor(saved.legendAbove, saved.legendAboveAlpha);
        scene.legends[0]->SetBelowColor(saved.legendBelow, saved.legendBelowAlpha);
        MarkLegendChanged(*scene.legends[0]);
    }
    for (int i = 0; scene.legends[1] && i < scene.legends[1]->GetNumLevels() && i < int(saved.legendLevels.size()); ++i)
        scene.legends[1]->GetLevel(i)->SetColor(saved.legendLevels[i], 255);
    if (scene.legends[1])
        MarkLegendChanged(*scene.legends[1]);
    r.labels.backgroundTop = saved.backgroundTop;
    r.labels.gradientBackground = saved.gradient;
    r.labels.wireframeColor = saved.wireframe;
    r.meshColor = saved.mesh;
    r.lighting = saved.lighting;
    r.labels.labelBox = saved.labelBox;
    for (int a = 0; a < 3; ++a)
        scene.axes.SetAxisColor(a, saved.axisColors[a]);
    scene.box.SetDefaultColors();
    if (scene.plot)
    {
        scene.plot->SetBackgroundColor(Packed(saved.graphBackground));
        for (int c = 0; c < scene.plot->GetNumCurves() && c < int(saved.curveColors.size()); ++c)
            if (PZPlotCurve* curve = scene.plot->GetCurve(c))
                curve->SetColor(saved.curveColors[c]);
    }
    size_t next = 0;
    ForEachElementResultPart(scene.database, [&saved, &next](PZDataPartElementResult& part) {
        if (next >= saved.elementResultColors.size())
            return;
        const PZColorByte& c = saved.elementResultColors[next++];
        const PZubyte rgb[3] = {c.red, c.green, c.blue};
        part.SetColor(rgb);
    });
}

}  // namespace

bool PZYarroViewAttributes::SetBlackAndWhite(bool on, PZView* view)
{
    if (on == blackAndWhite)
        return true;
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    if (!view)
    {
        PZViewManager* views = PZAPIGetViewManager();
        view = views ? views->GetActiveView() : nullptr;
    }
    if (!database || !view)
        return false;
    PZViewSettings& settings = view->GetViewSettings();
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    const ColorScene scene{*database,
                           settings.GetAxisCross(),
                           settings.GetInfoBox(),
                           view->GetNumPlots() > 0 ? view->GetPlot(0) : nullptr,
                           frameSet,
                           {frameSet ? frameSet->GetColorLegend(0, PZIntPair(-1, -1)) : nullptr,
                            frameSet ? frameSet->GetColorLegend(1, PZIntPair(-1, -1)) : nullptr}};
    const int parts = int(alpha.size());
    blackAndWhite = on;
    if (on)
    {
        SaveShownColors(*this, scene, parts);
        ShowInGrey(*this, scene, parts);
        return true;
    }
    RestoreShownColors(*this, scene, parts);
    ResetSavedColors();
    return true;
}

void MarkLegendChanged(PZColorLegend& legend)
{
    legend.SetNeedsUpdate(true);
    legend.SetFringesOutdated(true);
}
