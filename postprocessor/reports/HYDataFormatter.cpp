#include "postprocessor/reports/HYDataFormatter.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/database/YarroNodeValueReader.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "postprocessor/reports/ResultListing.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOSelection.h"
#include "postprocessor/model/HYDataFEMModel.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>

namespace {

constexpr size_t kFieldReserve = 600;
constexpr float kUndefinedLimit = 2.99e38f;
constexpr const char* kRule =
    "==========================================================================================================\n";

bool IsUndefinedValue(float value) { return value > kUndefinedLimit; }

// A zero is listed as "0" whatever its sign: the negative zero a zero value times a negative
// factor gives is no other value.
double Listed(float value) { return value == 0.0f ? 0.0 : double(value); }

// A position made from the element's nodes (its centre, a point inside it) is undefined on an
// axis where one of those nodes is: a mean with the stand-in value is no position.
void MarkUndefinedAxes(const PZDataFEMElements& elements, int e, const PZNodes& nodes, PZVector& position)
{
    for (int k = 0; k < elements.GetNumElementNodes(e); ++k)
    {
        const int node = elements.GetElementNode(e, k);
        if (!nodes.IsValidIndex(node))
            continue;
        const PZVector p = nodes.GetPosition(node);
        if (IsUndefinedValue(p.x) || !std::isfinite(p.x))
            position.x = PZ_UNDEFINED_FLOAT;
        if (IsUndefinedValue(p.y) || !std::isfinite(p.y))
            position.y = PZ_UNDEFINED_FLOAT;
        if (IsUndefinedValue(p.z) || !std::isfinite(p.z))
            position.z = PZ_UNDEFINED_FLOAT;
    }
}

HYListingValueSource g_databaseSource;
HYListingValueSource* g_source = nullptr;

HYListingValueSource& Source() { return g_source ? *g_source : g_databaseSource; }

// The read the database manager's readers take for a listing load.
PZYarroDatabaseManager::ResultRead MakeRead(const HYListingValueSource::Load& load)
{
    PZYarroDatabaseManager::ResultRead read;
    read.viewModelId = load.viewModelId;
    read.modelId = load.modelId;
    read.resultCase = load.resultCase;
    read.position = load.position;
    read.attribute = load.attribute;
    read.component = load.component;
    read.settings = load.settings;
    read.factor = 1.0f;
    read.scope = load.filter;
    return read;
}

bool IsPrincipal(int component)
{
    return component == 13 || component == 14 || component == 15 || component == 89 || component == 90;
}

bool IsMagnitudeType(int component)
{
    return component == 12 || component == 30 || component == 39 || component == 46 || component == 53;
}

// The display state's significant digits, clamped to 1..10; 6 without a display state.
int SignificantDigits(const PZYarroDisplayState* state)
{
    const int digits = state ? state->significantDigits : 6;
    return std::clamp(digits, 1, 10);
}

}  // namespace

// --- the formatter ---

PZYarroDisplayState* HYDataFormatter::DisplayState() const { return manager ? &manager->GetDisplayState() : nullptr; }

PZYarroViewAttributes* HYDataFormatter::ActiveViewAttributes() const
{
    PZYarroDisplayState* state = DisplayState();
    return state ? state->GetActiveRecord() : nullptr;
}

// --- the value source ---

bool HYListingValueSource::LoadNodeValues(const Load& load, PZFloatArray& values)
{
    PZYarroDatabaseManager* manager = load.manager;
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    return manager && manager->ReadNodalValues(MakeRead(load), out);
}

bool HYListingValueSource::LoadElementNodeValues(const Load& load, PZFloatArray& values)
{
    PZYarroDatabaseManager* manager = load.manager;
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    if (!manager)
        return false;
    return load.attribute == kYarroSurfaceLoads ? manager->ReadSurfaceLoadValues(MakeRead(load), out)
                                                : manager->ReadElementValues(MakeRead(load), out);
}

bool HYListingValueSource::LoadElementAverageValues(const Load& load, PZFloatArray& values)
{
    PZYarroDatabaseManager* manager = load.manager;
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    return manager && manager->ReadElementAverageValues(MakeRead(load), out);
}

bool HYListingValueSource::LoadResultPointValues(const Load& load, PZDataPartElementResult& points)
{
    PZYarroDatabaseManager* manager = load.manager;
    PZYarroDatabaseManager::ResultOutput out;
    out.points = &points;
    return manager && manager->ReadResultPointValues(MakeRead(load), out);
}

float HYListingValueSource::GetNodeAverage(int node, const Load& load)
{
    PZYarroDatabaseManager* manager = load.manager;
    if (!manager || !load.settings || !load.resultCase)
        return 3.4028235e38f;
    const int key = PackResultKey(load.resultCase->GetID(), load.position, load.attribute, load.component);
    return load.nodeReader ? load.nodeReader->Value(node, key, true)
                           : manager->GetNodeValue(node, load.viewModelId, load.modelId, key, *load.settings, true);
}

bool HYListingValueSource::CanAverageAtNode(int node, const Load& load)
{
    PZYarroDatabaseManager* manager = load.manager;
    if (!manager || !load.settings)
        return false;
    return load.nodeReader ? load.nodeReader->CanAverage(node, kYarroStaticStateId, load.resultCase, load.attribute,
                                                         load.component)
                           : manager->CanAverageAtNode(node, kYarroStaticStateId, load.modelId, load.resultCase,
                                                       load.attribute, load.component, *load.settings);
}

HYListingValueSource* SetListingValueSource(HYListingValueSource* source)
{
    HYListingValueSource* previous = g_source;
    g_source = source;
    return previous;
}

size_t& ListingBufferLimit()
{
    static size_t limit = 100000000;
    return limit;
}

// --- item texts ---

PZString ReduceListingItemText(const PZString& text)
{
    const std::string all(~text);
    if (all.empty())
        return PZString("");
    auto trim = [](std::string s) {
        const size_t first = s.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return std::string();
        return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    };
    auto drop = [](const std::string& s, size_t n) { return s.size() > n ? s.substr(n) : std::string(); };
    const size_t firstComma = all.find(',');
    const std::string runPiece = all.substr(0, firstComma);
    std::string casePiece, rest;
    if (firstComma != std::string::npos)
    {
        const size_t secondComma = all.find(',', firstComma + 1);
        casePiece = all.substr(firstComma + 1, secondComma == std::string::npos ? std::string::npos
                                                                                  : secondComma - firstComma - 1);
        if (secondComma != std::string::npos)
            rest = all.substr(secondComma + 1);
    }
    const std::string run = drop(runPiece, 4), name = drop(casePiece, 13);
    rest = trim(rest);
    std::string phase;
    bool hasPhase = false;
    const size_t at = rest.find(", phase");
    if (at != std::string::npos && at > 0)
    {
        hasPhase = true;
        phase = drop(rest, at + 8);
        rest.resize(at);
    }
    const size_t colon = rest.find(':');
    if (colon != std::string::npos)
        rest.resize(colon);
    std::string reduced = "(" + run + ", " + name + ", " + rest;
    if (hasPhase)
        reduced += ", " + phase;
    reduced += ")";
    return PZString(reduced.c_str());
}

// --- the row buffer ---

HYDataFormatter::RowBuffer::RowBuffer(PZString& text, size_t reserve) : m_text(text)
{
    m_start = text.GetLength();
    m_limit = std::min(reserve, ListingBufferLimit());
    // A text past what a string can hold counts as a failed allocation.
    m_ok = m_limit <= size_t(INT_MAX - 1 - m_start) && text.Reserve(m_start + int(m_limit));
}

bool HYDataFormatter::RowBuffer::Print(const char* format, ...)
{
    if (!m_ok || m_limit < kFieldReserve || size_t(m_text.GetLength() - m_start) >= m_limit - kFieldReserve)
        return m_ok = false;
    // A field longer than the reserve (a name or text from the file) is written whole: the
    // text grows for it.
    va_list args;
    va_start(args, format);
    m_ok = m_text.AppendFormatV(format, args);
    va_end(args);
    return m_ok;
}

// --- setup and header ---

void HYDataFormatter::Setup(bool coordinates_, bool complex_, bool allComponents_, int caseNumber_, int position_,
                            int attribute_, const PZIntArray& components_)
{
    coordinates = coordinates_;
    complex = complex_;
    allComponents = allComponents_;
    caseNumber = caseNumber_;
    position = position_;
    attribute = attribute_;
    components.Free();
    for (int i = 0; i < components_.GetCount(); ++i)
        components.AddGrow(components_[i]);
    width = 42;
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    modelID = record ? record->modelId : -1;
    m_viewport = view ? view->GetViewID() : 1;
    MakeFormats();
}

void HYDataFormatter::MakeFormats()
{
    const int p = SignificantDigits(DisplayState());
    std::snprintf(m_value42, sizeof m_value42, "%%%d.%dg\n", 42, p);
    std::snprintf(m_value17, sizeof m_value17, "%%17.%dg ", p);
    std::snprintf(m_nodeRow, sizeof m_nodeRow, "%%-15s %%9d %%16.%dg\n", p);
    std::snprintf(m_averageRow, sizeof m_averageRow, "%%-15s %%11d %%12.%dg\n", p);
    std::snprintf(m_value40, sizeof m_value40, "%%40.%dg\n", p);
}

PZString HYDataFormatter::BuildHeader()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!manager || !record || !manager->GetModel(record->modelId))
        return PZString("");
    const PZYarroResultCase* resultCase = manager->GetResultCase(record->modelId, caseNumber);
    if (!resultCase)
        return PZString("");
    PZString header = PZString::FromFormat("Run %s, Result case %s, %s\n", ~resultCase->GetRunName(),
                                           ~resultCase->GetName(), ~resultCase->GetOccurrenceName());
    if (complex && (components.GetCount() == 1 || attribute == 2 || attribute == 3))
    {
        const PZYarroEvaluationSettings& e = record->evaluation;
        const int first = components.GetCount() > 0 ? components[0] : 0;
        const int method = IsVectorResult(attribute, first)      ? e.vectorKind
                           : IsLinearComponent(attribute, first) ? e.linearKind
                                                                 : e.nonLinearKind;
        static const char* const kMethods[] = {nullptr,
                                               "Magnitude",
                                               "Real",
                                               "Imaginary",
                                               "Phaseshift",
                                               "Maximum through cycle",
                                               "Phase angle of maximum",
                                               "Absolute maximum",
                                               "Minimum",
                                               "Absolute minimum",
                                               "Phase of absolute maximum",
                                               "Phase of minimum",
                                               "Phase of absolute minimum"};
        header += "Complex value evaluation method is : ";
        if (method == 0)
            header += PZString::FromFormat("Phase %.2f", double(e.phase) * 180.0 / 3.1415927);
        else if (method > 0 && method < int(std::size(kMethods)))
            header += kMethods[method];
        header += "\n";
    }
    header += PZString::FromFormat("Position      : %s\n", position >= 0 && position <= 4 ? GetResultNameText(position) : "");
    header += PZString::FromFormat("Attribute     : %s\n", ~manager->GetAttributeName(attribute));
    if (!view || !DisplayState())
        return PZString("");
    if (manager->HasShellElements(record->modelId) &&
        (attribute == 0 || attribute == 1 || attribute == 2 || attribute == 10))
    {
        if (record->evaluation.shellSurface == 1)
            header += "Shell surface : Lower\n";
        else if (record->evaluation.shellSurface == 0)
            header += "Shell surface : Upper\n";
    }
    WriteTitle(header);
    return header;
}

void HYDataFormatter::WriteComponentTitles(PZString& text)
{
    auto title = [&](const PZString& name) { text += PZString::FromFormat("%*s\n", width, ~name); };
    for (int i = 0; i < components.GetCount(); ++i)
    {
        const int c = components[i];
        const PZString name = manager ? manager->GetComponentName(attribute, c) : PZString("");
        if (complex && allComponents && !IsPrincipal(c))
        {
            const bool magnitude = IsMagnitudeType(c);
            title(name + (magnitude ? "-00" : "-R"));
            title(name + (magnitude ? "-90" : "-I"));
        }
        else
        {
            title(name);
        }
    }
    if (coordinates)
        for (const char* axis : {"X-coord", "Y-coord", "Z-coord"})
            title(PZString(axis));
}

void HYDataFormatter::WriteHeadAndRule(PZString& text, const char* head)
{
    WriteComponentTitles(text);
    text += head;
    text += kRule;
}

void HYDataFormatter::WriteTitle(PZString&) {}
bool HYDataFormatter::WriteValues(PZString&) { return false; }
bool HYDataFormatter::LoadValues(int) { return false; }

bool HYDataFormatter::PrintCoordinate(RowBuffer& rows, const char* valueFormat, const char* wordFormat, float value)
{
    // The model listing writes such a coordinate as "Undefined"; every listing says it alike
    // rather than printing the stand-in value as if it were a position.
    if (IsUndefinedValue(value) || !std::isfinite(value))
        return rows.Print(wordFormat, "Undefined");
    return rows.Print(valueFormat, Listed(value));
}

bool HYDataFormatter::PrintNodeCoordinates(const PZVector& p, RowBuffer& rows) const
{
    return PrintCoordinate(rows, m_value42, "%42s\n", p.x) && PrintCoordinate(rows, m_value42, "%42s\n", p.y) &&
           PrintCoordinate(rows, m_value42, "%42s\n", p.z);
}

HYDataFormatter::ElementLoad HYDataFormatter::BeginElementLoad(int modelId, const PZDataFEMPart*& part,
                                                               PZYarroResultCase*& resultCase)
{
    values.clear();
    itemTexts.Free();
    part = GetPart(modelId);
    resultCase = part && part->GetElements() ? GetCase(modelId) : nullptr;
    if (!resultCase || !CollectFilter(modelId, false, elementFilter, m_elementFilterApplies))
        return ElementLoad::Failed;
    if (m_elementFilterApplies && elementFilter.GetCount() == 0)
    {
        m_nothingToList = true;
        return ElementLoad::Nothing;
    }
    LoadItemTexts(modelId);
    return ElementLoad::Values;
}

// --- loading ---

const PZDataFEMPart* HYDataFormatter::GetPart(int modelId) const
{
    const PZDataFEMModel* fem = manager ? manager->GetResultFEMModel(modelId) : nullptr;
    const PZDataFEMGeometry* geometry = fem ? fem->GetGeometry() : nullptr;
    const PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    return part && part->GetNodes() ? part : nullptr;
}

PZYarroResultCase* HYDataFormatter::GetCase(int modelId) const
{
    return manager ? manager->GetResultCase(modelId, caseNumber) : nullptr;
}

bool HYDataFormatter::CollectFilter(int modelId, bool nodes, PZIntArray& filter, bool& applies)
{
    filter.Free();
    applies = false;
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    const PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    if (selection && selection->GetItemType() != 0 && selection->GetNumItems() > 0)
    {
        applies = true;
        std::vector<int> indices;
        for (int i = 0; i < selection->GetNumItems(); ++i)
        {
            const PZSelectItem* item = selection->GetItem(i);
            const int index = item ? item->GetIndex(nodes ? 1 : 4) : -1;
            if (item && index >= 0 && item->GetDataPartKey().id == modelId)
                indices.push_back(index);
        }
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        for (int index : indices)
            if (!filter.AddGrow(index))
                return false;
        return true;
    }
    if (!manager)
        return false;
    PZIntArray list;
    if (const PZIntArray* scope = manager->GetViewportSetScopeList(m_viewport, modelId, nodes, list))
    {
        applies = true;
        std::vector<int> indices(scope->GetData(), scope->GetData() + scope->GetCount());
        std::sort(indices.begin(), indices.end());
        for (int index : indices)
            if (!filter.AddGrow(index))
                return false;
    }
    return true;
}

bool HYDataFormatter::IsFiltered(const PZIntArray& filter, bool applies, int index) const
{
    if (!applies)
        return true;
    const int* begin = filter.GetData();
    return begin && std::binary_search(begin, begin + filter.GetCount(), index);
}

bool HYDataFormatter::ValueSplit() const { return complex && components.GetCount() > 1; }

int HYDataFormatter::LinesOf(int component, bool split) const { return split && !IsPrincipal(component) ? 2 : 1; }

void HYDataFormatter::SettingsOf(int component, bool split, int line, PZYarroEvaluationSettings& out) const
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (record)
        out = record->evaluation;
    if (LinesOf(component, split) == 1)
        return;
    int kind = 0;
    if (IsMagnitudeType(component))
        out.phase = line == 0 ? 0.0f : 1.5707964f;
    else
        kind = line == 0 ? 2 : 3;
    out.linearKind = out.nonLinearKind = out.vectorKind = kind;
}

bool HYDataFormatter::LoadArrays(int modelId, int itemCount, bool split, int kind)
{
    PZYarroResultCase* resultCase = GetCase(modelId);
    const bool nodes = kind == 0;
    const PZIntArray& filter = nodes ? nodeFilter : elementFilter;
    const bool applies = nodes ? m_nodeFilterApplies : m_elementFilterApplies;
    for (int i = 0; i < components.GetCount(); ++i)
    {
        const int c = components[i];
        for (int line = 0; line < LinesOf(c, split); ++line)
        {
            PZYarroEvaluationSettings settings;
            SettingsOf(c, split, line, settings);
            HYListingValueSource::Load load;
            load.manager = manager;
            load.viewModelId = modelID;
            load.modelId = modelId;
            load.resultCase = resultCase;
            load.position = position;
            load.attribute = attribute;
            load.component = c;
            load.settings = &settings;
            load.filter = applies ? &filter : nullptr;
            auto array = std::make_unique<PZFloatArray>();
            if (!manager || !resultCase || !array->Resize(itemCount, -1, true))
                return !values.empty();
            std::fill(array->GetData(), array->GetData() + itemCount, 3.4028235e38f);
            const bool ok = kind == 0   ? Source().LoadNodeValues(load, *array)
                            : kind == 2 ? Source().LoadElementNodeValues(load, *array)
                                        : Source().LoadElementAverageValues(load, *array);
            // A short array ends the loading as a failed read does: nothing reads past it.
            if (!ok || array->GetCount() < itemCount)
                return !values.empty();
            values.push_back(std::move(array));
        }
    }
    return !values.empty();
}

void HYDataFormatter::LoadItemTexts(int modelId)
{
    itemTexts.Free();
    // The texts are read with the active view's parts as the viewport's record sets them, even
    // while an edit has the automatic application of part settings suspended.
    if (PZYarroDisplayState* state = DisplayState())
        state->ApplyPartAttributes(nullptr, true);
    const auto* fem = manager ? dynamic_cast<const HYDataFEMModel*>(manager->GetResultFEMModel(modelId)) : nullptr;
    if (!fem)
        return;
    const PZStringArray& texts = fem->GetResultTexts();
    for (int i = 0; i < texts.GetCount(); ++i)
        itemTexts.AddGrow(ReduceListingItemText(texts[i]));
}

const char* HYDataFormatter::ItemText(int index) const
{
    return index >= 0 && index < itemTexts.GetCount() ? ~itemTexts[index] : "";
}

int HYDataFormatter::NodeNumber(const PZDataFEMPart& part, int node)
{
    const PZIntArray* ids = part.GetNodes()->GetIDs();
    return ids && node < ids->GetCount() && (*ids)[node] >= 0 ? (*ids)[node] : node + 1;
}

int HYDataFormatter::ElementNumber(const PZDataFEMPart& part, int element)
{
    const PZIntArray* ids = part.GetElements() ? part.GetElements()->GetUserIDs() : nullptr;
    return ids && element < ids->GetCount() && (*ids)[element] >= 0 ? (*ids)[element] : element + 1;
}

std::vector<int> HYDataFormatter::NodeOrder(const PZDataFEMPart& part)
{
    std::vector<int> order(size_t(part.GetNodes()->GetNumNodes()));
    std::iota(order.begin(), order.end(), 0);
    if (const PZIntArray* ids = part.GetNodes()->GetIDs(); ids && ids->GetCount() >= int(order.size()))
    {
        const int* number = ids->GetData();
        std::stable_sort(order.begin(), order.end(), [number](int a, int b) { return number[a] < number[b]; });
    }
    return order;
}

std::vector<int> HYDataFormatter::ElementOrder(const PZDataFEMPart& part)
{
    const PZDataFEMElements* elements = part.GetElements();
    std::vector<int> order(size_t(elements ? elements->GetNumElements() : 0));
    std::iota(order.begin(), order.end(), 0);
    const PZIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
    if (ids && ids->GetCount() >= int(order.size()))
    {
        const int* number = ids->GetData();
        std::stable_sort(order.begin(), order.end(), [number](int a, int b) { return number[a] < number[b]; });
    }
    return order;
}

size_t HYDataFormatter::RowsReserve(size_t items, size_t valueLines, size_t widestLine) const
{
    const size_t values = std::max<size_t>(valueLines, 1);
    const size_t lines = values * (HasItemTexts() ? 2 : 1) + (coordinates ? 3 : 0) + 1;
    return (lines * std::max(kFieldReserve, widestLine) + 4) * (items + 1);
}

size_t HYDataFormatter::ReserveFor(const PZDataFEMPart& part) const
{
    const size_t items = size_t(part.GetElements() ? part.GetElements()->GetNumElements() : 0);
    return RowsReserve(items, values.size(), 0);
}

bool HYDataFormatter::WriteAllModels(PZString& text)
{
    PZIntArray models;
    if (!manager || !manager->GetFirstLevelModels(modelID, &models))
        return true;
    for (int i = 0; i < models.GetCount(); ++i)
    {
        const int id = models[i];
        m_nothingToList = false;
        if (!LoadValues(id))
            continue;
        const PZDataFEMPart* part = GetPart(id);
        if (!part || m_nothingToList)
            continue;
        ModelRows model;
        model.modelId = id;
        model.part = part;
        const PZYarroModel* record = manager->GetModel(id);
        model.name = record ? record->GetName() : PZString("");
        RowBuffer rows(text, ReserveFor(*part));
        if (!rows.Ok() || !WriteModelRows(model, rows))
            return false;
    }
    return true;
}

// --- values at nodes ---

void HYNodeDataFormatter::WriteTitle(PZString& text)
{
    WriteHeadAndRule(text, "Superelement       Node      Value in node\n");
}

bool HYNodeDataFormatter::WriteValues(PZString& text) { return WriteAllModels(text); }

bool HYNodeDataFormatter::LoadValues(int modelId)
{
    values.clear();
    itemTexts.Free();
    const PZDataFEMPart* part = GetPart(modelId);
    PZYarroResultCase* resultCase = GetCase(modelId);
    if (!part || !resultCase || !CollectFilter(modelId, true, nodeFilter, m_nodeFilterApplies))
        return false;
    if (m_nodeFilterApplies && nodeFilter.GetCount() == 0)
    {
        m_nothingToList = true;
        return true;
    }
    if (resultCase->IsUserScan())
        LoadItemTexts(modelId);
    return LoadArrays(modelId, part->GetNodes()->GetNumNodes(), ValueSplit(), 0);
}

size_t HYNodeDataFormatter::ReserveFor(const PZDataFEMPart& part) const
{
    return RowsReserve(size_t(part.GetNodes()->GetNumNodes()), values.size(), 0);
}

bool HYNodeDataFormatter::WriteModelRows(const ModelRows& model, RowBuffer& rows)
{
    const PZDataFEMPart& part = *model.part;
    const PZNodes& nodes = *part.GetNodes();
    const bool single = values.size() == 1;
    const bool blank = values.size() > 1 || coordinates || HasItemTexts();
    for (int n : NodeOrder(part))
    {
        if (!IsFiltered(nodeFilter, m_nodeFilterApplies, n))
            continue;
        const float first = (*values[0])[n];
        if (single && IsUndefinedValue(first))
            continue;
        const int number = NodeNumber(part, n);
        const bool ok = IsUndefinedValue(first) ? rows.Print("%-15s %9d %16s\n", ~model.name, number, "N/A")
                                                : rows.Print(m_nodeRow, ~model.name, number, Listed(first));
        if (!ok)
            return false;
        for (size_t k = 1; k < values.size(); ++k)
        {
            const float v = (*values[k])[n];
            if (!(IsUndefinedValue(v) ? rows.Print("%42s\n", "    N/A") : rows.Print(m_value42, Listed(v))))
                return false;
        }
        if (HasItemTexts() && *ItemText(n) && !rows.Print("%42s\n", ItemText(n)))
            return false;
        if (coordinates && !PrintNodeCoordinates(nodes.GetPosition(n), rows))
            return false;
        if (blank && !rows.Print("\n"))
            return false;
    }
    return true;
}

// --- node averages ---

void HYNodeAverageDataFormatter::WriteTitle(PZString& text)
{
    WriteHeadAndRule(text, "Superelement       Node      Average value in node\n");
}

bool HYNodeAverageDataFormatter::WriteValues(PZString& text) { return WriteAllModels(text); }

bool HYNodeAverageDataFormatter::LoadValues(int modelId)
{
    values.clear();
    itemTexts.Free();
    const PZDataFEMPart* part = GetPart(modelId);
    if (!manager || !GetCase(modelId) || !ActiveViewAttributes() || !part || !part->GetElements() ||
        part->GetElements()->GetNumElements() == 0)
        return false;
    if (!CollectFilter(modelId, true, nodeFilter, m_nodeFilterApplies))
        return false;
    if (m_nodeFilterApplies && nodeFilter.GetCount() == 0)
        m_nothingToList = true;
    return true;
}

size_t HYNodeAverageDataFormatter::ReserveFor(const PZDataFEMPart& part) const
{
    // A row per listed node, whatever the elements.
    return RowsReserve(size_t(part.GetNodes()->GetNumNodes()), size_t(components.GetCount()), 0);
}

bool HYNodeAverageDataFormatter::WriteModelRows(const ModelRows& model, RowBuffer& rows)
{
    const PZDataFEMPart& part = *model.part;
    const PZNodes& nodes = *part.GetNodes();
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    PZYarroEvaluationSettings settings;
    if (record)
        settings = record->evaluation;
    HYListingValueSource::Load load;
    load.manager = manager;
    load.viewModelId = modelID;
    load.modelId = model.modelId;
    load.resultCase = GetCase(model.modelId);
    load.position = position;
    load.attribute = attribute;
    load.settings = &settings;
    // One read of the elements at the listed nodes serves every row.
    std::unique_ptr<YarroNodeValueReader> reader;
    if (manager)
    {
        reader = std::make_unique<YarroNodeValueReader>(manager->GetLoader(), modelID, model.modelId, settings,
                                                        m_nodeFilterApplies ? &nodeFilter : nullptr);
        load.nodeReader = reader.get();
    }
    const bool blank = components.GetCount() > 1 || coordinates || HasItemTexts();
    const int count = nodes.GetNumNodes();
    const int listed = m_nodeFilterApplies ? nodeFilter.GetCount() : count;
    for (int i = 0; i < listed; ++i)
    {
        const int n = m_nodeFilterApplies ? nodeFilter[i] : i;
        if (n < 0 || n >= count)
            continue;
        const int number = NodeNumber(part, n);
        load.component = components.GetCount() > 0 ? components[0] : 0;
        const bool possible = Source().CanAverageAtNode(n, load);
        for (int k = 0; k < components.GetCount(); ++k)
        {
            bool ok;
            if (!possible)
            {
                ok = rows.Print("%-15s %9d   Node average not possible\n", ~model.name, number);
            }
            else
            {
                load.component = components[k];
                const float v = Source().GetNodeAverage(n, load);
                ok = IsUndefinedValue(v) ? rows.Print("%-15s %9d   Undefined\n", ~model.name, number)
                     : k == 0            ? rows.Print(m_nodeRow, ~model.name, number, Listed(v))
                                         : rows.Print(m_value42, Listed(v));
            }
            if (!ok || (HasItemTexts() && *ItemText(n) && !rows.Print("%42s\n", ItemText(n))))
                return false;
        }
        if (coordinates && !PrintNodeCoordinates(nodes.GetPosition(n), rows))
            return false;
        if (blank && !rows.Print("\n"))
            return false;
    }
    return true;
}

// --- values at element nodes ---

void HYElementDataFormatter::WriteTitle(PZString& text)
{
    WriteHeadAndRule(text, "Superelement       Element      Value in element nodes --->\n");
}

bool HYElementDataFormatter::WriteValues(PZString& text) { return WriteAllModels(text); }

bool HYElementDataFormatter::LoadValues(int modelId)
{
    const PZDataFEMPart* part = nullptr;
    PZYarroResultCase* resultCase = nullptr;
    const ElementLoad start = BeginElementLoad(modelId, part, resultCase);
    if (start != ElementLoad::Values)
        return start == ElementLoad::Nothing;
    return LoadArrays(modelId, part->GetElements()->GetConnects().GetCount(), complex && allComponents, 2);
}

size_t HYElementDataFormatter::ReserveFor(const PZDataFEMPart& part) const
{
    const PZDataFEMElements& elements = *part.GetElements();
    int widest = 0;
    for (int e = 0; e < elements.GetNumElements(); ++e)
        widest = std::max(widest, elements.GetNumElementNodes(e));
    return RowsReserve(size_t(elements.GetNumElements()), values.size(), 28 + 18 * size_t(widest) + 1);
}

bool HYElementDataFormatter::WriteModelRows(const ModelRows& model, RowBuffer& rows)
{
    const PZDataFEMPart& part = *model.part;
    const PZDataFEMElements& elements = *part.GetElements();
    const PZNodes& nodes = *part.GetNodes();
    const bool blank = values.size() > 1 || coordinates || HasItemTexts();
    const int connects = elements.GetConnects().GetCount();
    for (int e : ElementOrder(part))
    {
        if (!IsFiltered(elementFilter, m_elementFilterApplies, e))
            continue;
        const int start = elements.GetElementStarts()[e];
        const int count = elements.GetNumElementNodes(e);
        if (start < 0 || count <= 0 || start + count > connects)
            continue;
        const float* first = values[0]->GetData() + start;
        if (std::all_of(first, first + count, IsUndefinedValue))
            continue;
        auto valueLine = [&](const float* line) {
            for (int k = 0; k < count; ++k)
                if (!(IsUndefinedValue(line[k]) ? rows.Print("%17s ", "N/A") : rows.Print(m_value17, Listed(line[k]))))
                    return false;
            return rows.Print("\n");
        };
        if (!rows.Print("%-15s %9d   ", ~model.name, ElementNumber(part, e)) || !valueLine(first))
            return false;
        for (size_t v = 1; v < values.size(); ++v)
            if (!rows.Print("%27s ", "") || !valueLine(values[v]->GetData() + start))
                return false;
        if (HasItemTexts())
        {
            if (!rows.Print("%27s ", ""))
                return false;
            for (int k = 0; k < count; ++k)
                if (!rows.Print("%17s ", ItemText(start + k)))
                    return false;
            if (!rows.Print("\n"))
                return false;
        }
        if (coordinates)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                if (!rows.Print("%27s ", ""))
                    return false;
                for (int k = 0; k < count; ++k)
                {
                    const int node = elements.GetElementNode(e, k);
                    const PZVector p = nodes.IsValidIndex(node) ? nodes.GetPosition(node) : PZVector(0, 0, 0);
                    if (!PrintCoordinate(rows, m_value17, "%17s ", axis == 0 ? p.x : axis == 1 ? p.y : p.z))
                        return false;
                }
                if (!rows.Print("\n"))
                    return false;
            }
        }
        if (blank && !rows.Print("\n"))
            return false;
    }
    return true;
}

// --- element averages ---

void HYElementAverageDataFormatter::WriteTitle(PZString& text)
{
    WriteHeadAndRule(text, "Superelement       Element    Element average value\n");
}

bool HYElementAverageDataFormatter::WriteValues(PZString& text) { return WriteAllModels(text); }

bool HYElementAverageDataFormatter::LoadValues(int modelId)
{
    const PZDataFEMPart* part = nullptr;
    PZYarroResultCase* resultCase = nullptr;
    const ElementLoad start = BeginElementLoad(modelId, part, resultCase);
    if (start != ElementLoad::Values)
        return start == ElementLoad::Nothing;
    return LoadArrays(modelId, part->GetElements()->GetNumElements(), ValueSplit(), 4);
}

bool HYElementAverageDataFormatter::WriteModelRows(const ModelRows& model, RowBuffer& rows)
{
    const PZDataFEMPart& part = *model.part;
    const PZDataFEMElements& elements = *part.GetElements();
    const PZNodes& nodes = *part.GetNodes();
    const bool blank = values.size() > 1 || coordinates || HasItemTexts();
    for (int e : ElementOrder(part))
    {
        if (!IsFiltered(elementFilter, m_elementFilterApplies, e))
            continue;
        if (std::all_of(values.begin(), values.end(), [e](const auto& v) { return IsUndefinedValue((*v)[e]); }))
            continue;
        const float first = (*values[0])[e];
        if (!(IsUndefinedValue(first) ? rows.Print("%40s\n", "N/A")
                                      : rows.Print(m_averageRow, ~model.name, ElementNumber(part, e), Listed(first))))
            return false;
        for (size_t k = 1; k < values.size(); ++k)
        {
            const float v = (*values[k])[e];
            if (!(IsUndefinedValue(v) ? rows.Print("%40s\n", "N/A") : rows.Print(m_value40, Listed(v))))
                return false;
        }
        if (HasItemTexts() && *ItemText(e) && !rows.Print("%40s\n", ItemText(e)))
            return false;
        if (coordinates)
        {
            PZVector centre;
            elements.GetElementCenter(e, nodes, centre);
            MarkUndefinedAxes(elements, e, nodes, centre);
            for (const float c : {centre.x, centre.y, centre.z})
                if (!PrintCoordinate(rows, m_value40, "%40s\n", c))
                    return false;
        }
        if (blank && !rows.Print("\n"))
            return false;
    }
    return true;
}

// --- result points ---

HYResultPointDataFormatter::~HYResultPointDataFormatter() { FreePoints(); }

void HYResultPointDataFormatter::FreePoints()
{
    for (PZDataPartElementResult* points : pointValues)
        PZRefCountClass::Release(points);
    pointValues.clear();
}

void HYResultPointDataFormatter::WriteTitle(PZString& text)
{
    WriteHeadAndRule(text, "Superelement       Element    Result point values --->\n");
}

bool HYResultPointDataFormatter::WriteValues(PZString& text)
{
    const bool written = WriteAllModels(text);
    FreePoints();
    return written;
}

bool HYResultPointDataFormatter::LoadValues(int modelId)
{
    FreePoints();
    // The texts follow the points (a running count), so they are listed as for the other
    // element formatters.
    const PZDataFEMPart* part = nullptr;
    PZYarroResultCase* resultCase = nullptr;
    const ElementLoad start = BeginElementLoad(modelId, part, resultCase);
    if (start != ElementLoad::Values)
        return start == ElementLoad::Nothing;
    const int elementCount = part->GetElements()->GetNumElements();
    const bool split = ValueSplit();
    for (int i = 0; i < components.GetCount(); ++i)
    {
        const int c = components[i];
        if (!resultCase->HasComponent(position, attribute, c))
            continue;
        for (int line = 0; line < LinesOf(c, split); ++line)
        {
            PZYarroEvaluationSettings settings;
            SettingsOf(c, split, line, settings);
            HYListingValueSource::Load load;
            load.manager = manager;
            load.viewModelId = modelID;
            load.modelId = modelId;
            load.resultCase = resultCase;
            load.position = position;
            load.attribute = attribute;
            load.component = c;
            load.settings = &settings;
            load.filter = m_elementFilterApplies ? &elementFilter : nullptr;
            auto* points = new PZDataPartElementResult;
            points->AddRef();
            if (!points->SetNum1DResults(elementCount) || !Source().LoadResultPointValues(load, *points))
            {
                PZRefCountClass::Release(points);
                return !pointValues.empty();
            }
            pointValues.push_back(points);
        }
    }
    return !pointValues.empty();
}

size_t HYResultPointDataFormatter::ReserveFor(const PZDataFEMPart& part) const
{
    const int elements = part.GetElements()->GetNumElements();
    int widest = 0;
    for (int e = 0; !pointValues.empty() && e < elements; ++e)
        if (const PZDataElementResult1D* points = pointValues[0]->Get1DResult(e))
            widest = std::max(widest, points->GetNumValues());
    return RowsReserve(size_t(elements), pointValues.size(), 28 + 18 * size_t(widest) + 1);
}

bool HYResultPointDataFormatter::WriteModelRows(const ModelRows& model, RowBuffer& rows)
{
    const PZDataFEMPart& part = *model.part;
    const PZDataFEMElements& elements = *part.GetElements();
    const PZNodes& nodes = *part.GetNodes();
    const bool single = pointValues.size() == 1;
    const bool blank = pointValues.size() > 1 || coordinates || HasItemTexts();
    int running = 0;
    for (int e : ElementOrder(part))
    {
        const PZDataElementResult1D* first = pointValues[0]->Get1DResult(e);
        if (!first)
            continue;
        const int count = first->GetNumValues();
        if (!IsFiltered(elementFilter, m_elementFilterApplies, e))
        {
            running += count;
            continue;
        }
        bool anyDefined = false;
        for (int k = 0; k < count && !anyDefined; ++k)
            anyDefined = !IsUndefinedValue(first->GetValue(k));
        if (single && !anyDefined)
            continue;
        auto valueLine = [&](const PZDataElementResult1D* line) {
            const int n = line ? std::min(line->GetNumValues(), count) : 0;
            for (int k = 0; k < n; ++k)
            {
                const float v = line->GetValue(k);
                if (!(IsUndefinedValue(v) ? rows.Print("%17s ", "N/A") : rows.Print(m_value17, Listed(v))))
                    return false;
            }
            return rows.Print("\n");
        };
        if (!rows.Print("%-15s %11d ", ~model.name, ElementNumber(part, e)) || !valueLine(first))
            return false;
        for (size_t v = 1; v < pointValues.size(); ++v)
            if (!rows.Print("%27s ", "") || !valueLine(pointValues[v]->Get1DResult(e)))
                return false;
        if (HasItemTexts())
        {
            if (!rows.Print("%27s ", ""))
                return false;
            for (int k = 0; k < count; ++k)
                if (!rows.Print("%17s ", ItemText(running + k)))
                    return false;
            if (!rows.Print("\n"))
                return false;
        }
        if (coordinates)
        {
            std::vector<PZVector> global(static_cast<size_t>(count));
            for (int k = 0; k < count; ++k)
            {
                if (first->GetFlag() == 1)
                {
                    elements.GetPositionAt(e, first->GetPosition(k), nodes, global[size_t(k)]);
                    MarkUndefinedAxes(elements, e, nodes, global[size_t(k)]);
                }
                else
                    global[size_t(k)] = first->GetPosition(k);
            }
            for (int axis = 0; axis < 3; ++axis)
            {
                if (!rows.Print("%27s ", ""))
                    return false;
                for (const PZVector& p : global)
                    if (!PrintCoordinate(rows, m_value17, "%17s ", axis == 0 ? p.x : axis == 1 ? p.y : p.z))
                        return false;
                if (!rows.Print("\n"))
                    return false;
            }
        }
        if (blank && !rows.Print("\n"))
            return false;
        running += count;
    }
    return true;
}

// --- the block loop ---

void CreateFormatter(ResultListingRequest& request, int kind)
{
    switch (kind)
    {
    case 0: request.formatter = std::make_unique<HYNodeDataFormatter>(); break;
    case 1: request.formatter = std::make_unique<HYNodeAverageDataFormatter>(); break;
    case 2: request.formatter = std::make_unique<HYElementDataFormatter>(); break;
    case 3: request.formatter = std::make_unique<HYElementAverageDataFormatter>(); break;
    case 4: request.formatter = std::make_unique<HYResultPointDataFormatter>(); break;
    default: request.formatter.reset(); break;
    }
    if (request.formatter)
    {
        request.formatter->manager = request.manager;
        request.formatter->view = request.view;
    }
}

bool ListResultBlocks(ResultListingRequest& request, bool coordinates, PZString* text, int caseNumber, int component)
{
    if (!request.formatter || !text)
        return false;
    *text = "";
    PZYarroDatabaseManager* manager = request.manager;
    const PZYarroViewAttributes* record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    if (!manager || !record)
        return false;
    int position = 0, attribute = 0;
    UnpackResultKey(record->resultKey, nullptr, &position, &attribute, nullptr);
    const int viewModel = record->modelId;
    PZIntArray firstLevel;
    manager->GetFirstLevelModels(viewModel, &firstLevel);

    std::vector<int> cases;
    if (caseNumber == -1)
    {
        for (int m = 0; m < firstLevel.GetCount(); ++m)
        {
            const PZYarroModel* model = manager->GetModel(firstLevel[m]);
            for (int c = 0; model && c < model->GetResultCaseCount(); ++c)
            {
                const PZYarroResultCase* resultCase = model->GetResultCase(c);
                if (resultCase && std::find(cases.begin(), cases.end(), resultCase->GetID()) == cases.end())
                    cases.push_back(resultCase->GetID());
            }
        }
    }
    else
    {
        cases.push_back(caseNumber);
    }

    // The host's busy cursor for the span of the rows, also when they end early.
    struct BusyScope
    {
        ResultListingHost* host;
        explicit BusyScope(ResultListingHost* h) : host(h)
        {
            if (host)
                host->SetBusy(true);
        }
        ~BusyScope()
        {
            if (host)
                host->SetBusy(false);
        }
    } busy(request.host);
    HYDataFormatter& formatter = *request.formatter;
    for (int id : cases)
    {
        const PZYarroResultCase* resultCase = manager->GetResultCase(viewModel, id);
        if (!resultCase)
            continue;
        PZIntArray components;
        if (component == -1)
        {
            std::vector<int> found;
            PZIntArray models;
            models.AddGrow(viewModel);
            for (int m = 0; m < firstLevel.GetCount(); ++m)
                models.AddGrow(firstLevel[m]);
            const int first = GetFirstComponentOfAttribute(attribute), last = GetLastComponentOfAttribute(attribute);
            for (int m = 0; m < models.GetCount(); ++m)
            {
                const PZYarroModel* model = manager->GetModel(models[m]);
                const PZYarroResultCase* own = model ? model->FindResultCase(id) : nullptr;
                for (int c = first; own && first >= 0 && c <= last; ++c)
                    if (own->HasComponent(position, attribute, c) && std::find(found.begin(), found.end(), c) == found.end())
                        found.push_back(c);
            }
            for (int c : found)
                components.AddGrow(c);
        }
        else
        {
            components.AddGrow(component);
        }
        if (components.GetCount() == 0)
            continue;
        formatter.Setup(coordinates, resultCase->IsComplex(), component == -1, id, position, attribute, components);
        *text += formatter.BuildHeader();
        if (!formatter.WriteValues(*text))
        {
            if (request.host)
                request.host->ShowErrorBox(PZString("Error during report generation. Report is not complete. Please "
                                                    "try again with a smaller set of data."),
                                           PZString("Report generation error"));
            return false;
        }
        *text += "\n";
    }
    return true;
}
