// The draw context: the state a drawing call needs from the view that draws.
//
// For now it holds only what box drawing and rulers use: the viewport, the model-view and
// projection matrices (OpenGL order, doubles as OpenGL reports them) for projecting points to
// window coordinates, the current colour through the drawing seam, and a queue of text labels
// that the view's text renderer draws after the geometry. The owner keeps the matrices and the
// viewport in step with OpenGL; the context never reads them back from OpenGL itself.
// Cost: projecting a point is two 4x4 products; the label queue grows with the labels queued
// until the owner clears it.
#pragma once

#include "core/PZOString.h"
#include "core/PZOColor.h"
#include "core/PZOValueTypes.h"
#include "core/PZOVector.h"

#include <vector>

// One queued text label: its anchor in model coordinates, its text and its colour.
struct PZDrawLabel
{
    PZVector position;
    PZString text;
    PZColorByte color;
};

class PZDrawContext
{
public:
    PZDrawContext();

    // --- state kept by the owner ---
    void SetViewport(int x, int y, int width, int height);
    void SetModelViewMatrix(const double matrix[16]);
    void SetProjectionMatrix(const double matrix[16]);

    // --- services for drawing code ---
    // Width and height of the current viewport, written into size and returned.
    PZIntPair& GetViewportSize(PZIntPair& size) const;
    // Projects a point as OpenGL's fixed pipeline does; false when the point cannot be projected
    // (w = 0) or a window coordinate leaves the int range. x and y are rounded (+0.5, truncated).
    bool ProjectToWindow(const PZVector& point, int& x, int& y, double* depth = nullptr) const;
    // Makes the colour current (through the drawing seam).
    void SetColor(PZubyte red, PZubyte green, PZubyte blue);

    // --- text labels ---
    // Queues a label; false (and an allocation report) when the queue cannot grow.
    bool QueueLabel(const PZVector& position, const PZString& text, const PZColorByte& color);
    const std::vector<PZDrawLabel>& GetQueuedLabels() const { return m_labels; }
    void ClearQueuedLabels() { m_labels.clear(); }

private:
    int m_viewport[4];
    double m_modelView[16];
    double m_projection[16];
    std::vector<PZDrawLabel> m_labels;
};
