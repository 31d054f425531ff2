// The result listing's formatters: the result shown in the active viewport as a fixed-layout
// text table, one block per result case, each block a header and one row group per node,
// element or result point of every first-level model under the viewport's model. One formatter
// class per kind of listed item; the result's position picks the class.
//
// Rows are printed straight onto the output text, reserved per model at 600 bytes per value
// line and item (at most 100,000,000 bytes); the reserve is address space until rows fill it.
// Every field is printed with a bounded print that grows the text for a longer one, so a name
// or text from a result file is written whole and never past the buffer. Items are put in
// number order by an index sort; filters are sorted and searched by binary search.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"

#include <cstddef>
#include <memory>
#include <vector>

class PZDataFEMPart;
class PZDataPartElementResult;
class PZView;
class PZYarroDatabaseManager;
class PZYarroDisplayState;
class PZYarroResultCase;
class PZYarroViewAttributes;
struct PZVector;
struct PZYarroEvaluationSettings;
struct ResultListingRequest;

// Where the formatters take their values. The default reads through the database manager's
// readers; the bench and the tests give arrays of their own. Each load fills one value per item
// in the part's item order (undefined as the maximum float) into an output the caller sized:
// per node, per connectivity entry, per element; result points as one record per element.
class YarroNodeValueReader;

class HYListingValueSource
{
public:
    struct Load
    {
        // The manager whose readers the default source reads through; null reads nothing.
        PZYarroDatabaseManager* manager = nullptr;
        int viewModelId = -1;
        int modelId = -1;
        PZYarroResultCase* resultCase = nullptr;
        int position = 0;
        int attribute = 0;
        int component = 0;
        const PZYarroEvaluationSettings* settings = nullptr;
        // Null: every item; else the ascending indices of the items to compute.
        const PZIntArray* filter = nullptr;
        // The node reads of a listing of many nodes, shared by its rows; null: each node alone.
        YarroNodeValueReader* nodeReader = nullptr;
    };
    virtual ~HYListingValueSource() = default;
    virtual bool LoadNodeValues(const Load& load, PZFloatArray& values);
    // Surface loads (attribute 12) through the surface-load reader.
    virtual bool LoadElementNodeValues(const Load& load, PZFloatArray& values);
    virtual bool LoadElementAverageValues(const Load& load, PZFloatArray& values);
    virtual bool LoadResultPointValues(const Load& load, PZDataPartElementResult& points);
    // The average of the element values at the node and whether averaging is possible there.
    virtual float GetNodeAverage(int node, const Load& load);
    virtual bool CanAverageAtNode(int node, const Load& load);
};
// Installs the source the formatters use (null: the database manager's); the previous one.
HYListingValueSource* SetListingValueSource(HYListingValueSource* source);
// The most bytes one model's rows may take; tests lower it to reach the limit.
size_t& ListingBufferLimit();

// An item text of the result file reduced to "(run, case, rest)" or "(run, case, rest, phase)".
PZString ReduceListingItemText(const PZString& text);

class HYDataFormatter
{
public:
    virtual ~HYDataFormatter() = default;

    void Setup(bool coordinates, bool complex, bool allComponents, int caseNumber, int position, int attribute,
               const PZIntArray& components);
    PZString BuildHeader();

    virtual void WriteTitle(PZString& text);
    virtual bool WriteValues(PZString& text);
    virtual bool LoadValues(int modelId);

    // The database manager the listing is made from; the formatter reads nothing without one.
    PZYarroDatabaseManager* manager = nullptr;
    // The view whose selection filters the rows and whose number the header names.
    const PZView* view = nullptr;
    int width = 42;
    bool coordinates = false;
    bool complex = false;
    bool allComponents = false;
    int caseNumber = 0;
    int position = 0;
    int attribute = 0;
    int modelID = -1;
    PZIntArray components;
    PZIntArray nodeFilter;
    PZIntArray elementFilter;
    std::vector<std::unique_ptr<PZFloatArray>> values;
    PZStringArray itemTexts;

protected:
    // The manager's display state and its record of the active viewport; null without them.
    PZYarroDisplayState* DisplayState() const;
    PZYarroViewAttributes* ActiveViewAttributes() const;

    // What one model's rows are written from; valid between LoadValues and the end of its rows.
    struct ModelRows
    {
        int modelId = -1;
        const PZDataFEMPart* part = nullptr;
        PZString name;
    };
    // One model's rows, printed straight onto the end of the output text, which is first
    // reserved for them: the text is never held twice. Print refuses once the model's rows
    // reach the reserve less 600 bytes; what was printed stays in the text.
    class RowBuffer
    {
    public:
        RowBuffer(PZString& text, size_t reserve);
        bool Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
        bool Ok() const { return m_ok; }

    private:
        PZString& m_text;
        int m_start = 0;
        size_t m_limit = 0;
        bool m_ok = true;
    };

    // The title block: the column titles, then the head line and the rule line.
    void WriteComponentTitles(PZString& text);
    void WriteHeadAndRule(PZString& text, const char* head);
    // The rows of every first-level model: LoadValues, then WriteModelRows into a buffer of
    // the reserve ItemCount gives.
    bool WriteAllModels(PZString& text);
    virtual size_t ReserveFor(const PZDataFEMPart& part) const;
    virtual bool WriteModelRows(const ModelRows& model, RowBuffer& rows) = 0;
    // The reserve of a model's rows: every line an item writes (its value lines, their item
    // texts, its coordinates and the blank line) gets the field reserve, or its width when that
    // is wider, and one more item's worth keeps the reserve free behind the last row.
    size_t RowsReserve(size_t items, size_t valueLines, size_t widestLine) const;

    // Loading helpers.
    bool CollectFilter(int modelId, bool nodes, PZIntArray& filter, bool& applies);
    bool ValueSplit() const;
    // The settings of value line k of a component (one or two per component).
    int LinesOf(int component, bool split) const;
    void SettingsOf(int component, bool split, int line, PZYarroEvaluationSettings& out) const;
    bool LoadArrays(int modelId, int itemCount, bool split, int kind);
    void LoadItemTexts(int modelId);
    // The start of every element listing's load: the values and texts of the last model
    // dropped, the part, its case and the element filter found, the item texts loaded. A
    // filter that keeps no element leaves nothing to list, which is no failure.
    enum class ElementLoad { Failed, Nothing, Values };
    ElementLoad BeginElementLoad(int modelId, const PZDataFEMPart*& part, PZYarroResultCase*& resultCase);
    bool IsFiltered(const PZIntArray& filter, bool applies, int index) const;
    const PZDataFEMPart* GetPart(int modelId) const;
    PZYarroResultCase* GetCase(int modelId) const;
    // Items in number order.
    static std::vector<int> NodeOrder(const PZDataFEMPart& part);
    static std::vector<int> ElementOrder(const PZDataFEMPart& part);
    static int NodeNumber(const PZDataFEMPart& part, int node);
    static int ElementNumber(const PZDataFEMPart& part, int element);
    const char* ItemText(int index) const;
    // A node's x, y and z, one value line each, as the node listings print them.
    bool PrintNodeCoordinates(const PZVector& p, RowBuffer& rows) const;
    // One coordinate in the value format given, or "Undefined" right-aligned in the same width
    // (wordFormat, "%42s\n" beside "%42.Pg\n") when the file gave no number for it.
    static bool PrintCoordinate(RowBuffer& rows, const char* valueFormat, const char* wordFormat, float value);
    bool HasItemTexts() const { return itemTexts.GetCount() > 0; }

    // Number formats made once per listing from the templates and P.
    void MakeFormats();
    char m_value42[32] = {};   // "%42.Pg\n"
    char m_value17[32] = {};   // "%17.Pg "
    char m_nodeRow[48] = {};   // "%-15s %9d %16.Pg\n"
    char m_averageRow[48] = {};   // "%-15s %11d %12.Pg\n"
    char m_value40[32] = {};   // "%40.Pg\n"

    bool m_nodeFilterApplies = false;
    bool m_elementFilterApplies = false;
    bool m_nothingToList = false;
    int m_viewport = 1;
};

class HYNodeDataFormatter : public HYDataFormatter
{
public:
    void WriteTitle(PZString& text) override;
    bool WriteValues(PZString& text) override;
    bool LoadValues(int modelId) override;

protected:
    size_t ReserveFor(const PZDataFEMPart& part) const override;
    bool WriteModelRows(const ModelRows& model, RowBuffer& rows) override;
};

class HYNodeAverageDataFormatter : public HYDataFormatter
{
public:
    void WriteTitle(PZString& text) override;
    bool WriteValues(PZString& text) override;
    bool LoadValues(int modelId) override;

protected:
    size_t ReserveFor(const PZDataFEMPart& part) const override;
    bool WriteModelRows(const ModelRows& model, RowBuffer& rows) override;
};

class HYElementDataFormatter : public HYDataFormatter
{
public:
    void WriteTitle(PZString& text) override;
    bool WriteValues(PZString& text) override;
    bool LoadValues(int modelId) override;

protected:
    size_t ReserveFor(const PZDataFEMPart& part) const override;
    bool WriteModelRows(const ModelRows& model, RowBuffer& rows) override;
};

class HYElementAverageDataFormatter : public HYDataFormatter
{
public:
    void WriteTitle(PZString& text) override;
    bool WriteValues(PZString& text) override;
    bool LoadValues(int modelId) override;

protected:
    bool WriteModelRows(const ModelRows& model, RowBuffer& rows) override;
};

class HYResultPointDataFormatter : public HYDataFormatter
{
public:
    ~HYResultPointDataFormatter() override;
    void WriteTitle(PZString& text) override;
    bool WriteValues(PZString& text) override;
    bool LoadValues(int modelId) override;

    // One record array per value line, each with one record per element of the part.
    std::vector<PZDataPartElementResult*> pointValues;

protected:
    size_t ReserveFor(const PZDataFEMPart& part) const override;
    bool WriteModelRows(const ModelRows& model, RowBuffer& rows) override;
    void FreePoints();
};

// The formatter of the kind code (0 node, 1 node average, 2 element nodes, 3 element average,
// 4 result points) in the request, reading the request's database manager; another code leaves
// it null.
void CreateFormatter(ResultListingRequest& request, int kind);
// The block loop: every asked case (-1: all of the first-level models) and component (-1: all
// the case has) of the viewport's current result, each a header and its rows. False, with the
// report-generation error box when the rows hit the limit, and the text so far kept.
bool ListResultBlocks(ResultListingRequest& request, bool coordinates, PZString* text, int caseNumber, int component);
