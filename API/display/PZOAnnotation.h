// Annotations: persistent marks of a frame set drawn in every view that shows it: a note at a
// model item or point, a distance between two points, an angle over three points, or a line
// with a text. Each point comes from an anchor that follows its item (node, polygon, element,
// element node, part) from frame to frame, or is a fixed coordinate. Texts are queued as labels
// on the draw context; distances and angles are drawn by the measure drawings.
//
// Anchor keys are read the way the frame's look-ups read them: the first key value is the
// frame's part slot, the second the part ID, the third the state ID and the fourth the FEM model
// ID. Anchors come from files: an unknown anchor type, an item outside the part or a position
// that is not finite gives an undefined point, never a read outside the part.
// Cost: a handful of strings per annotation; a draw computes each anchor once (an element face
// search over the element's faces) and queues one label.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"
#include "API/render/PZOLabel.h"
#include "API/drawing/PZOMeasure.h"

class PZAnnotationManager;
class PZDrawContext;
class PZFrame;
class PZPart;
class PZPartitioner;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZView;
struct PZRaySpecification;

enum PZAnnotationAnchorType
{
    PZ_ANCHOR_NONE = 0,
    PZ_ANCHOR_NODE = 1,
    PZ_ANCHOR_POLYGON = 2,
    PZ_ANCHOR_ELEMENT = 4,
    PZ_ANCHOR_ELEMENT_NODE = 5,
    PZ_ANCHOR_PART = 9,
    PZ_ANCHOR_3D_COORDINATE = 11,
    PZ_ANCHOR_2D_COORDINATE = 12,
    PZ_ANCHOR_STATE_COORDINATE = 13,   // the position, only in frames of the key's state
};

enum PZAnnotationNoteType
{
    PZ_NOTE_TEXT = 0,
    PZ_NOTE_COORDINATE = 1,
    PZ_NOTE_RESULT_VALUE = 3,
};

// True when every component is finite and not above the undefined limit.
bool PZIsDefinedPoint(const PZVector& point);

class PZAnnotationAnchor
{
public:
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const PZPartItemKey& GetPartItem() const { return m_partItem; }
    void SetPartItem(const PZPartItemKey& key) { m_partItem = key; }
    const PZVector& GetPosition() const { return m_position; }
    void SetPosition(const PZVector& position) { m_position = position; }

    // The anchor's point in that frame (the eye chooses the element face); undefined when the
    // anchor cannot give one.
    PZVector ComputePosition(const PZFrame* frame, const PZVector& eye) const;
    // The item position without the eye (coordinates: the stored position); type 13 is not
    // treated specially.
    PZVector ComputeItemPosition(const PZFrame* frame) const;
    // Item types (node, polygon, element, element node, part) whose key is valid for the type.
    bool HasValidItem() const;
    // The position as an offset: null when undefined (or not finite).
    const PZVector* Offset() const;
    // The part of the frame the key names (its slot), or null.
    PZPart* FindPart(const PZFrame* frame) const;
    int GetStateID() const { return m_partItem.frameIndex; }
    int GetFEMModelID() const { return m_partItem.frameID; }

private:
    int m_type = PZ_ANCHOR_NONE;
    PZPartItemKey m_partItem;
    PZVector m_position = PZ_VECTOR_UNDEFINED;
};

class PZAnnotation : public PZObject
{
public:
    PZAnnotation();
    ~PZAnnotation() override = default;

    virtual void Draw(PZDrawContext* context, PZView* view, PZFrame* frame) = 0;
    // Outputs reset to item -1, undefined point and distance 1e30; false without a view in
    // the ray record.
    virtual bool Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item,
                      PZVector& point, float& distance) = 0;
    virtual bool IsInView(const PZVector& eye, const PZVector& direction, const PZPartitioner* partitioner,
                          PZView* view);
    virtual int GetTypeID() const { return 0; }

    int GetID() const { return m_id; }
    void SetID(int id);
    bool HasID(int id) const { return m_id == id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name);
    int GetCategory() const { return m_category; }
    void SetCategory(int category);
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    const PZString& GetComment() const { return m_comment; }
    void SetComment(const PZString& comment);
    const PZStringArray& GetHyperlinks() const { return m_hyperlinks; }
    // Appends without telling the manager; false when the list cannot grow.
    bool AddHyperlink(const PZString& link);
    const PZString& GetCreationTime() const { return m_creationTime; }
    void SetCreationTime(const PZString& text);
    const PZLabelStyle& GetLabelStyle() const { return m_labelStyle; }
    void SetLabelStyle(const PZLabelStyle& style);
    PZAnnotationManager* GetManager() const { return m_manager; }
    void SetManager(PZAnnotationManager* manager) { m_manager = manager; }

    // Properties shared by every kind (20001-20013) and the kind's own; false for an ID the
    // annotation does not know.
    bool ApplyProperty(const PZPropertyGroup& group, int index);
    // Appends the common properties, then the kind's own in ID order.
    bool GetProperties(PZPropertyGroupAPI& group) const;

    // The checked number format of the view manager that owns the frame's frame set ("%g"
    // without one, and in place of a format that does not print exactly one number).
    static PZString GetNumberFormat(const PZFrame* frame);
    static PZString FormatNumber(const PZFrame* frame, double value);
    // The format filled three times, separated by blanks, then with the three values.
    static PZString FormatTriple(const PZFrame* frame, const char* pattern, double x, double y, double z);

protected:
    void NotifyChanged();
    // Stores and notifies (the setters of every kind go through it).
    template <class T> void Change(T& field, const T& value)
    {
        field = value;
        NotifyChanged();
    }
    void ChangeAnchor(PZAnnotationAnchor& anchor, const PZAnnotationAnchor& value) { Change(anchor, value); }
    virtual bool ApplyOwnProperty(const PZPropertyGroup&, int) { return false; }
    virtual bool GetOwnProperties(PZPropertyGroupAPI&) const { return true; }

    // An anchor's three properties (type, part item, position) at ids[0..2].
    bool ApplyAnchorProperty(PZAnnotationAnchor& anchor, const int ids[3], const PZPropertyGroup& group, int index);
    static bool GetAnchorProperties(const PZAnnotationAnchor& anchor, const int ids[3], PZPropertyGroupAPI& group);
    // Pick along the segment between two points, radius 0.01 of the view at its middle.
    static bool PickSegment(const PZVector& start, const PZVector& end, const PZRaySpecification& ray,
                            PZVector& point, float& distance);
    // Replaces the point by the item position without the eye when the anchor names an item of
    // a FEM model (model ID 0 or more); the stored position is the offset.
    static void UseModelItemPosition(const PZAnnotationAnchor& anchor, const PZFrame* frame, PZVector& point);

private:
    int m_id = -1;
    PZString m_name;
    int m_category = 0;
    bool m_visible = true;
    PZString m_comment;
    PZStringArray m_hyperlinks;
    PZString m_creationTime;
    PZLabelStyle m_labelStyle;
    PZAnnotationManager* m_manager = nullptr;
};

class PZAnnotationNote : public PZAnnotation
{
public:
    PZAnnotationNote();
    void Draw(PZDrawContext* context, PZView* view, PZFrame* frame) override;
    bool Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item, PZVector& point,
              float& distance) override;
    int GetTypeID() const override { return 1; }

    const PZAnnotationAnchor& GetAnchor() const { return m_anchor; }
    void SetAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_anchor, anchor); }
    int GetNoteType() const { return m_noteType; }
    void SetNoteType(int type) { Change(m_noteType, type); }
    const PZString& GetNoteText() const { return m_noteText; }
    void SetNoteText(const PZString& text) { Change(m_noteText, text); }
    // The text the note shows in that frame.
    PZString GetText(const PZFrame* frame) const;

protected:
    bool ApplyOwnProperty(const PZPropertyGroup& group, int index) override;
    bool GetOwnProperties(PZPropertyGroupAPI& group) const override;

private:
    PZAnnotationAnchor m_anchor;
    int m_noteType = PZ_NOTE_TEXT;
    PZString m_noteText;
};

class PZAnnotationDistance : public PZAnnotation
{
public:
    PZAnnotationDistance();
    void Draw(PZDrawContext* context, PZView* view, PZFrame* frame) override;
    bool Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item, PZVector& point,
              float& distance) override;
    int GetTypeID() const override { return 2; }

    const PZAnnotationAnchor& GetStartAnchor() const { return m_start; }
    void SetStartAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_start, anchor); }
    const PZAnnotationAnchor& GetEndAnchor() const { return m_end; }
    void SetEndAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_end, anchor); }
    bool GetShowDistance() const { return m_showDistance; }
    void SetShowDistance(bool on) { Change(m_showDistance, on); }
    bool GetShowComponents() const { return m_showComponents; }
    void SetShowComponents(bool on) { Change(m_showComponents, on); }
    const PZDistanceMeasureStyle& GetStyle() const { return m_style; }
    void SetDrawLine(bool on) { Change(m_style.drawLine, on); }
    void SetDrawPoints(bool on) { Change(m_style.drawPoints, on); }
    void SetForceDisplay(bool on) { Change(m_style.forceDisplay, on); }
    void SetLineColor(const PZColorByte& c) { Change(m_style.lineColor, c); }
    void SetStartPointColor(const PZColorByte& c) { Change(m_style.startPointColor, c); }
    void SetEndPointColor(const PZColorByte& c) { Change(m_style.endPointColor, c); }
    void SetPrefix(const PZString& text) { Change(m_style.prefix, text); }
    void SetPostfix(const PZString& text) { Change(m_style.postfix, text); }

    // The two ends as drawn in that frame.
    void ComputeEnds(const PZFrame* frame, const PZVector& eye, PZVector& start, PZVector& end) const;
    // The distance text for those ends: empty when an end is undefined; NODE ends measure with
    // the true displacement.
    PZString GetDistanceText(const PZVector& start, const PZVector& end, const PZFrame* frame) const;

protected:
    bool ApplyOwnProperty(const PZPropertyGroup& group, int index) override;
    bool GetOwnProperties(PZPropertyGroupAPI& group) const override;

private:
    PZAnnotationAnchor m_start;
    PZAnnotationAnchor m_end;
    bool m_showDistance = true;
    bool m_showComponents = true;
    PZDistanceMeasureStyle m_style;
};

class PZAnnotationLine : public PZAnnotation
{
public:
    PZAnnotationLine();
    void Draw(PZDrawContext* context, PZView* view, PZFrame* frame) override;
    bool Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item, PZVector& point,
              float& distance) override;
    int GetTypeID() const override { return 3; }

    const PZString& GetLineText() const { return m_text; }
    void SetLineText(const PZString& text) { Change(m_text, text); }
    const PZAnnotationAnchor& GetStartAnchor() const { return m_start; }
    void SetStartAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_start, anchor); }
    const PZAnnotationAnchor& GetEndAnchor() const { return m_end; }
    void SetEndAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_end, anchor); }
    int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { Change(m_lineWidth, width); }

protected:
    bool ApplyOwnProperty(const PZPropertyGroup& group, int index) override;
    bool GetOwnProperties(PZPropertyGroupAPI& group) const override;

private:
    PZString m_text;
    PZAnnotationAnchor m_start;
    PZAnnotationAnchor m_end;
    int m_lineWidth = 2;
};

class PZAnnotationAngle : public PZAnnotation
{
public:
    PZAnnotationAngle();
    void Draw(PZDrawContext* context, PZView* view, PZFrame* frame) override;
    bool Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item, PZVector& point,
              float& distance) override;
    int GetTypeID() const override { return 5; }

    const PZAnnotationAnchor& GetStartAnchor() const { return m_start; }
    void SetStartAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_start, anchor); }
    const PZAnnotationAnchor& GetCentreAnchor() const { return m_centre; }
    void SetCentreAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_centre, anchor); }
    const PZAnnotationAnchor& GetEndAnchor() const { return m_end; }
    void SetEndAnchor(const PZAnnotationAnchor& anchor) { ChangeAnchor(m_end, anchor); }
    const PZAngleMeasureStyle& GetStyle() const { return m_style; }
    void SetShowInDegrees(bool on) { Change(m_style.showInDegrees, on); }
    void SetDrawLines(bool on) { Change(m_style.drawLines, on); }
    void SetDrawArc(bool on) { Change(m_style.drawArc, on); }
    void SetDrawMarkers(bool on) { Change(m_style.drawMarkers, on); }
    void SetForceDisplay(bool on) { Change(m_style.forceDisplay, on); }
    // Clamped to 1..5, for the legs and the arc alike.
    void SetLineWidth(int width);
    // Percent of the shorter leg, clamped to 0..100 (not a number gives 0).
    void SetArcPosition(float percent);
    void SetLineColor(const PZColorByte& c) { Change(m_style.lineColor, c); }
    void SetArcColor(const PZColorByte& c) { Change(m_style.arcColor, c); }
    void SetStartPointColor(const PZColorByte& c) { Change(m_style.startPointColor, c); }
    void SetCentrePointColor(const PZColorByte& c) { Change(m_style.centrePointColor, c); }
    void SetEndPointColor(const PZColorByte& c) { Change(m_style.endPointColor, c); }
    void SetPrefix(const PZString& text) { Change(m_style.prefix, text); }
    void SetPostfix(const PZString& text) { Change(m_style.postfix, text); }

protected:
    bool ApplyOwnProperty(const PZPropertyGroup& group, int index) override;
    bool GetOwnProperties(PZPropertyGroupAPI& group) const override;

private:
    PZAnnotationAnchor m_start;
    PZAnnotationAnchor m_centre;
    PZAnnotationAnchor m_end;
    PZAngleMeasureStyle m_style;
};
