// Labels: texts attached to 3D points, queued while a view draws and drawn together over the
// finished picture in window coordinates.
//
// A label style carries the whole look (font, colours, box, marker, always-show). The drawer keeps
// its own copy of every queued label, projects each with the draw context's matrices, hides the
// ones the model covers by drawing a small probe sphere and comparing a 3 x 3 block of depth
// values before and after, then draws the visible ones in the window: box and border, the text
// lines and the marker point. One style can override the look of all labels of a drawer.
// Cost: one copy of each queued label until Clear; drawing projects every label once and, for
// labels that are not always shown, draws one 6 x 6 sphere each and reads the depth of the
// region they cover once before and once after (once more per round of labels closer than a
// few pixels to earlier ones).
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

#include <memory>
#include <vector>

class PZBitmapFont;
class PZDrawContext;

// The look of a label. Colours are RGBA floats: 0 text, 1 background, 2 border, 3 marker (also
// the colour of the visibility probe).
struct PZLabelStyle
{
    int font = 0;   // font index of the draw context; outside 0..9 the label draws with font 0
    bool drawBackground = true;
    float colors[4][4] = {{0, 0, 0, 1}, {1, 1, 0.8f, 1}, {0, 0, 0, 1}, {1, 0, 1, 1}};
    bool drawMarker = true;
    int markerSize = 3;
    bool alwaysShow = false;

    // Any slot outside 0..3 gives the text colour.
    const float* GetColor(int slot) const { return colors[(slot < 0 || slot > 3) ? 0 : slot]; }
    // Four bytes, each divided by 255, into slot 0..3; another slot changes nothing.
    void SetColorRGBA(int slot, PZubyte r, PZubyte g, PZubyte b, PZubyte a);
};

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
    void SetPosition(float x, float y, float z) { m_position = PZVector(x, y, z); }
    const PZVector& GetPosition() const { return m_position; }
    void SetStyle(const PZLabelStyle& style) { m_style = style; }
    const PZLabelStyle& GetStyle() const { return m_style; }
    void SetColorRGBA(int slot, PZubyte r, PZubyte g, PZubyte b, PZubyte a) { m_style.SetColorRGBA(slot, r, g, b, a); }
    const float* GetColor(int slot) const { return m_style.GetColor(slot); }
    void SetAlwaysShow(bool on) { m_style.alwaysShow = on; }
    void SetDrawBackground(bool on) { m_style.drawBackground = on; }
    void SetDrawMarker(bool on) { m_style.drawMarker = on; }
    void SetMarkerSize(int size) { m_style.markerSize = size; }

    // Written by the drawer: (x, y) in pixels from the viewport's corner, and the depth.
    const float* GetWindowPosition() const { return m_windowPosition; }
    void SetWindowPosition(float x, float y, float depth);
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool on) { m_visible = on; }

private:
    PZString m_text;
    PZLabelStyle m_style;
    PZVector m_position;
    float m_windowPosition[3] = {0, 0, 0};
    bool m_visible = false;
};

class PZLabelDrawer : public PZObject
{
public:
    explicit PZLabelDrawer(PZDrawContext* context);
    ~PZLabelDrawer() override;
    PZLabelDrawer(const PZLabelDrawer&) = delete;
    PZLabelDrawer& operator=(const PZLabelDrawer&) = delete;

    // Stores a copy, moved by the draw context's model transformation when one is set; false
    // (with an allocation report) when the queue cannot grow. index: the copy's place.
    bool AddLabel(const PZLabel& label, int* index = nullptr);
    // From now on every label is drawn with this look, except that each keeps its always-show.
    void SetStyleOverride(const PZLabelStyle& style);
    const PZLabelStyle* GetStyleOverride() const { return m_override.get(); }
    // Probes, then draws the visible labels over the picture; lighting and the depth test are on
    // afterwards and enabled user clip planes are enabled again. True.
    bool Draw();
    void Clear();

    // Width and height of the text in the label's font (several lines: the widest and the
    // tallest line, each measured alone).
    PZIntPair GetTextExtent(const PZLabel& label) const;
    static PZIntPair GetBoxSize(const PZIntPair& extent, int lineCount);

    int GetNumLabels() const { return int(m_labels.size()); }
    const PZLabel& GetLabel(int index) const { return m_labels[size_t(index)]; }

private:
    const PZLabelStyle& StyleOf(const PZLabel& label) const { return m_override ? *m_override : label.GetStyle(); }
    PZBitmapFont* FontOf(const PZLabel& label) const;
    // Projects the label into the viewport; false when it falls outside or is not finite.
    bool Project(PZLabel& label) const;
    // Sets the visibility of each label (projected, not always shown) by its probe sphere.
    void ProbeLabels(const std::vector<PZLabel*>& labels) const;
    void DrawProbeSphere(const PZLabel& label, float radius) const;
    void DrawOne(const PZLabel& label) const;

    std::vector<PZLabel> m_labels;
    PZDrawContext* m_context;
    std::unique_ptr<PZLabelStyle> m_override;
};
