// The postprocessor's subclasses of the library's FEM model and element block.
//
// HYDataFEMModel carries, beside the library's results, the result label record of the model:
// which items the labelled result is given for (label kind), one result text and one label text
// per item, the local position and element of every result point, and the result's title and
// identifier. The result loaders fill the result texts, the display state turns them into label
// texts, and the case (HYViewCase) draws the label texts.
// HYDataFEMElements reserves, beside the library's arrays, one float per element for each of up
// to three element user properties.
//
// Cost at scale: one string per labelled item (its text, usually a short number) twice, plus 16
// bytes per result point for positions and elements; the element block adds 4 bytes per element
// and user property.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"

class PZDataElementResult1D;
class PZDataElementResult3D;

// What the labels of a model are given for.
enum HYLabelKind
{
    HY_LABEL_NODES = 1,
    HY_LABEL_ELEMENTS = 2,
    HY_LABEL_ELEMENT_NODES = 3,
    HY_LABEL_RESULT_POINTS = 99,
};

// Library identifiers of the element axes as built, before the user's rotation, and of the
// rotation angle applied to them.
constexpr int HY_UNROTATED_AXIS_X_ID = 2000007;
constexpr int HY_UNROTATED_AXIS_Y_ID = 2000008;
constexpr int HY_UNROTATED_AXIS_Z_ID = 2000009;
constexpr int HY_ROTATION_ANGLE_ID = 2000010;

// The axes of one element before rotation (one vector per axis position) and its applied
// rotation angles (one per axis position); null where the model has no such result.
struct HYElementAxes
{
    const PZDataElementResult3D* axes[3] = {nullptr, nullptr, nullptr};
    const PZDataElementResult1D* angles = nullptr;
};

class HYDataFEMModel : public PZDataFEMModel
{
public:
    HYDataFEMModel();
    ~HYDataFEMModel() override;

    int GetLabelKind() const { return m_labelKind; }
    void SetLabelKind(int kind) { m_labelKind = kind; }
    const PZString& GetResultTitle() const { return m_resultTitle; }
    void SetResultTitle(const PZString& title) { m_resultTitle = title; }
    int GetResultIdentifier() const { return m_resultIdentifier; }
    void SetResultIdentifier(int identifier) { m_resultIdentifier = identifier; }

    // One text per item of the labelled result (the loaders fill it) and one label per item (the
    // display state builds them from the result texts); same indexing.
    PZStringArray& GetResultTexts() { return m_resultTexts; }
    const PZStringArray& GetResultTexts() const { return m_resultTexts; }
    PZStringArray& GetLabelTexts() { return m_labelTexts; }
    const PZStringArray& GetLabelTexts() const { return m_labelTexts; }
    // Local element coordinates and element index (within the first part's elements) of each
    // result point; null unless the last allocation asked for positions.
    PZVectorArray* GetResultPointPositions() const { return m_pointPositions; }
    PZIntArray* GetResultPointElements() const { return m_pointElements; }

    // Empties the result texts and makes room for count of them; with positions, both position
    // arrays are replaced by new empty ones with room for count entries, without they are
    // deleted. False when room cannot be made (what could be made stays).
    bool AllocateResultTexts(int count, bool withPositions);
    // What a result loader does before filling the texts: the kind, room for count texts (freed
    // again when that fails: the loader goes on without texts), identifier and title. Answers
    // the result texts for filling.
    PZStringArray& BeginLabelledResult(int kind, int count, bool withPositions, int identifier, const PZString& title);
    // The number of items of a label kind in the model's first part: nodes, elements or
    // element-node references; -1 for result points (the loader knows their count) or without
    // a first part.
    int GetLabelItemCount(int kind) const;

    // The unrotated axes and rotation angles of an element (a result point's element when the
    // listing reads it); false when the model holds none of the four results for it.
    bool GetResultPointInfo(int element, HYElementAxes& info) const;

    // The names the results model uses for the same record.
    PZStringArray& GetNodeTexts() { return GetResultTexts(); }
    bool SetTextCount(int count, bool withPositions) { return AllocateResultTexts(count, withPositions); }
    bool GetElementAxes(int element, HYElementAxes& info) const { return GetResultPointInfo(element, info); }
    void SetResultMapping(int kind) { SetLabelKind(kind); }
    void SetResultKey(int key) { SetResultIdentifier(key); }

private:
    void DeletePositions();

    PZStringArray m_resultTexts;
    PZStringArray m_labelTexts;
    PZVectorArray* m_pointPositions = nullptr;
    PZIntArray* m_pointElements = nullptr;
    int m_labelKind = HY_LABEL_RESULT_POINTS;
    PZString m_resultTitle;
    int m_resultIdentifier = -1;
};

class HYDataFEMElements : public PZDataFEMElements
{
public:
    HYDataFEMElements();
    ~HYDataFEMElements() override;

    // The library's allocation (unused sixth argument kept for the callers' argument list),
    // and room for one float array of numElements entries per user property (at most 3). The
    // float arrays are made when first asked for: no reader fills them, and on a large model
    // they would be the largest arrays after the connectivity. Any failure of the library's
    // allocation frees everything and answers false.
    bool Allocate(int numElements, int numConnects, bool withTypes, bool withUserIDs, bool withSourceIndices,
                  int unused, int numUserProperties, bool setCounts);
    // The same for a caller that hands over the starts, user IDs and properties 0 and 1 and
    // writes property 2: the three properties are made empty, and the element count is 0 until
    // the starts are handed over (float properties, made later, get one zero per element).
    bool AllocateToFill(int numElements);
    // Frees the library's arrays and the float arrays.
    void Free() override;
    // The property's float array (zeros, or empty with room when allocated without counts),
    // made on this first ask; null for a property not allocated or when it cannot be made.
    PZFloatArray* GetUserPropertyFloats(int property) const;

private:
    void DeleteFloatProperties();

    // What the last allocation asked of the float arrays.
    int m_floatPropertyCount = 0;
    int m_floatElementCount = 0;
    bool m_floatSetCounts = false;
    mutable PZFloatArray* m_floatProperties[3] = {nullptr, nullptr, nullptr};
};
