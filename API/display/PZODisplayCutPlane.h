// A cut plane as one frame shows it: the parts cut from the frame's parts and the regular grid
// over them.
#pragma once

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayedPartsItem.h"

// A cut plane as one frame shows it; the frame it belongs to is given at construction.
class PZDisplayCutPlane : public PZDisplayedPartsItem, public PZErrorBase
{
public:
    explicit PZDisplayCutPlane(PZFrame* frame) : m_frame(frame) { SetClassName("PZDisplayCutPlane"); }
    ~PZDisplayCutPlane() override;
    // The parts and the grid.
    void ClearParts() override;
    PZFrame* GetFrame() const { return m_frame; }
    void SetSettings(const PZCutPlaneSettings& settings);
    const PZCutPlaneSettings& GetSettings() const { return m_cutPlane; }

    // Every part, with polygon offset fill for surface parts that grid lines or vectors lie on
    // (when the view allows it).
    // Then the grid, with the frame set's settings and legend of the mapped results; a painter
    // whose settings the frame set does not keep is skipped.
    void Draw(PZDrawContext* context, const PZViewSettings* settings, bool navigating,
              const PZCutPlanePartAttributes& attributes);

    // A fresh grid over the frame's box from the held plane and the parts built so far; false
    // (the old grid kept) when the plane misses the box or the spacing is not positive, false
    // without a grid when it would be too large (the error says so) or memory fails.
    bool ComputeGrid(float spacing, bool relative, float offsetI, float offsetJ, float rotation,
                     const PZBoundingBox& box);
    // Takes ownership; the grid held before is deleted (null allowed; the same grid does nothing).
    void SetGrid(PZCutPlaneGrid* grid);
    PZCutPlaneGrid* GetGrid() const { return m_grid; }

private:
    PZCutPlaneSettings m_cutPlane;
    PZCutPlaneGrid* m_grid = nullptr;
    PZFrame* m_frame;
};

using PZDisplayCutPlaneArray = PZAEX<PZDisplayCutPlane*, PZANRC<PZDisplayCutPlane*>>;

int FindDisplayedCutPlane(const PZDisplayCutPlaneArray& displays, int id, int start);
// displays[i] shows cut plane i of the manager afterwards; new ones belong to the frame.
bool SynchronizeDisplayedCutPlanes(PZDisplayCutPlaneArray& displays, const PZCutPlaneManager& manager,
                                   PZFrame* frame);
