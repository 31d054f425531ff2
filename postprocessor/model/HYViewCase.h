// The postprocessor's case: the display model of one model in one viewport, a library frame set
// with two additions. After a display model has been generated, every view showing the case
// releases the glyph display lists of its draw context's fonts (they are built again on the next
// text). After each frame, the result-value labels of every part are written: the label texts of
// the part's FEM model (HYDataFEMModel) at nodes, element faces, element corners or result
// points, thinned to the frame set's label budget and lifted towards the eye.
//
// Whether a viewport shows result values at all is the display state's answer, installed as a
// query; without it no label is drawn.
// Cost per frame and part: one pass over the labelled items (a view-volume test each) until the
// candidates pass the budget, then a count only; at most budget + 1 candidates are kept. Element
// labels use a table of the visible element faces per face set (8 bytes a face), built once per
// display model.
#pragma once

#include "API/display/PZOFrameSet.h"

#include <functional>
#include <unordered_map>
#include <vector>

class HYDataFEMModel;
class PZDataFEMElements;
class PZFrame;
class PZPart;
class PZPartIFS;

// Whether the viewport with this number shows result values (results and values both on).
using HYResultValuesQuery = std::function<bool(int viewportID)>;

class HYViewCase : public PZFrameSet
{
public:
    HYViewCase();
    ~HYViewCase() override;

    // The library's version, then the glyph lists of the views showing the case are released.
    bool OnDisplayModelGenerated() override;
    void DeleteAll() override;
    // The result-value labels of every part of the frame; always true.
    bool DrawAfterFrame(PZDrawContext* context, PZView* view, int frameIndex) override;
    // The label pass of one part, in the part's own space (its draw transformation applied).
    void DrawResultLabels(PZFrame* frame, PZPart* part, const HYDataFEMModel* model, PZDrawContext* context,
                          bool visibleNodesOnly, PZView* view);

    // The FEM model whose labels a part of the frame shows: the postprocessor's model of the
    // frame's state that the part was made from; null when there is none.
    static HYDataFEMModel* GetLabelModel(const PZFrame& frame, const PZPart& part);
    // Installed by the display state; an empty query means no display state.
    static void SetResultValuesQuery(HYResultValuesQuery query);
    static bool AreResultValuesShown(int viewportID);

private:
    struct LabelPass;
    // A visible element face: one label of an element label kind.
    struct FaceSlot
    {
        int element;
        int surface;
    };
    // The visible faces of one face set over one element block, in the order of the elements'
    // surface numbering; holds a reference to both so that neither address is reused meanwhile.
    struct FaceSlotTable
    {
        PZPartIFS* faceSet = nullptr;
        PZDataFEMElements* elements = nullptr;
        int numPolygons = -1;
        int numElements = -1;
        std::vector<FaceSlot> slots;
        FaceSlotTable() = default;
        FaceSlotTable(const FaceSlotTable&) = delete;
        FaceSlotTable& operator=(const FaceSlotTable&) = delete;
        ~FaceSlotTable();
    };

    void DrawNodeValueLabels(LabelPass& pass);
    void DrawElementValueLabels(LabelPass& pass);
    void DrawElementNodeValueLabels(LabelPass& pass);
    void DrawResultPointLabels(LabelPass& pass);
    const std::vector<FaceSlot>& GetFaceSlots(const PZPart& part, PZDataFEMElements& elements);
    void ReleaseViewGlyphs(PZView& view) const;
    bool IsShownBy(const PZView& view) const;

    std::unordered_map<const PZPartIFS*, FaceSlotTable> m_faceSlots;
};
