// Labels: texts attached to 3D points, queued while a view draws and drawn together over the
// finished picture in window coordinates.
//
// This form keeps the queue and draws each label's text at its projected window position with
// the draw context's current font; boxes, markers, the visibility probe and style overrides are
// not drawn yet. Cost: one copy of each queued label until RemoveAllLabels; drawing projects
// every label once.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOString.h"
#include "core/PZOVector.h"

#include <vector>

class PZDrawContext;

class PZLabel : public PZObject
{
public:
    PZLabel();
    explicit PZLabel(const PZString& text);
    PZLabel(const PZLabel& other);
    PZLabel& operator=(const PZLabel& other);

    void SetText(const PZString& text) { m_text = text; }
    const PZString& GetText() const { return m_text; }
    void SetPosition(const PZVector& point) { m_position = point; }
    void SetPositionXYZ(float x, float y, float z) { m_position = PZVector(x, y, z); }
    const PZVector& GetPosition() const { return m_position; }
    // Slot 0 text, 1 background, 2 border, 3 marker; bytes divided by 255; other slots ignored.
    void SetColorRGBA(int slot, PZubyte r, PZubyte g, PZubyte b, PZubyte a);
    // Any slot outside 0..3 gives the text colour.
    const float* GetColor(int slot) const;

private:
    PZString m_text;
    float m_colors[4][4];
    PZVector m_position;
};

class PZLabelDrawer : public PZObject
{
public:
    explicit PZLabelDrawer(PZDrawContext* context);
    ~PZLabelDrawer() override;
    PZLabelDrawer(const PZLabelDrawer&) = delete;
    PZLabelDrawer& operator=(const PZLabelDrawer&) = delete;

    // Stores a copy, moved by the draw context's model transformation when one is set; false
    // (with an allocation report) when the queue cannot grow.
    bool AddLabel(const PZLabel& label);
    // With lighting off, line width 1, user clip planes 0..5 off (restored afterwards), a pixel
    // 2D projection and the depth test off, draws every label in the window; then depth test and
    // lighting on again. True.
    bool DrawLabels();
    void RemoveAllLabels();

    int GetNumLabels() const { return int(m_labels.size()); }
    const PZLabel& GetLabel(int index) const { return m_labels[size_t(index)]; }

private:
    std::vector<PZLabel> m_labels;
    PZDrawContext* m_context;
};
