#include "API/display/PZOAnnotation.h"

#include "API/core/PZOGeometry.h"
#include "API/core/PZOMatrix.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/display/PZOSelection.h"
#include "API/display/PZOViewServices.h"

#include <cmath>

namespace {

const PZVector kUndefined = PZ_VECTOR_UNDEFINED;

bool IsItemType(int type)
{
    return type == PZ_ANCHOR_NODE || type == PZ_ANCHOR_POLYGON || type == PZ_ANCHOR_ELEMENT ||
           type == PZ_ANCHOR_ELEMENT_NODE || type == PZ_ANCHOR_PART;
}

bool IsFinite(const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Colours travel as bytes and are kept as floats 0..1 (alpha 1).
PZColorByte ToBytes(const float* rgba)
{
    auto byte = [](float f) { return PZubyte(std::isfinite(f) ? std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f) : 0); };
    return PZColorByte(byte(rgba[0]), byte(rgba[1]), byte(rgba[2]));
}

PZVector Middle(const PZVector& a, const PZVector& b)
{
    return PZVector((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

void QueueLabel(PZDrawContext* context, const PZString& text, const PZVector& at, const PZLabelStyle& style)
{
    PZLabel label(text);
    label.SetPosition(at);
    label.SetStyle(style);
    context->AddLabel(label);
}

// The label-style properties: font, background switch, four colours, always-show.
constexpr int kColorIDs[4] = {PZ_PC_AN_LABEL_TEXT_COLOR, PZ_PC_AN_LABEL_BACKGROUND_COLOR, PZ_PC_AN_LABEL_BORDER_COLOR,
                              PZ_PC_AN_LABEL_MARKER_COLOR};

constexpr int kNoteAnchor[3] = {PZ_PI_AN_NOTE_ANC_TYPE, PZ_PA_AN_NOTE_ANC_PART_ITEM, PZ_PV_AN_NOTE_ANC_POSITION};
constexpr int kDistStart[3] = {PZ_PI_AN_DIST_ANCSTART_TYPE, PZ_PA_AN_DIST_ANCSTART_PART_ITEM,
                               PZ_PV_AN_DIST_ANCSTART_POSITION};
constexpr int kDistEnd[3] = {PZ_PI_AN_DIST_ANCEND_TYPE, PZ_PA_AN_DIST_ANCEND_PART_ITEM, PZ_PV_AN_DIST_ANCEND_POSITION};
constexpr int kLineStart[3] = {PZ_PI_AN_LINE_ANCSTART_TYPE, PZ_PA_AN_LINE_ANCSTART_PART_ITEM,
                               PZ_PV_AN_LINE_ANCSTART_POSITION};
constexpr int kLineEnd[3] = {PZ_PI_AN_LINE_ANCEND_TYPE, PZ_PA_AN_LINE_ANCEND_PART_ITEM, PZ_PV_AN_LINE_ANCEND_POSITION};
constexpr int kAngleStart[3] = {PZ_PI_AN_ANGLE_ANCSTART_TYPE, PZ_PA_AN_ANGLE_ANCSTART_PART_ITEM,
                                PZ_PV_AN_ANGLE_ANCSTART_POSITION};
constexpr int kAngleCentre[3] = {PZ_PI_AN_ANGLE_ANCCENTER_TYPE, PZ_PA_AN_ANGLE_ANCCENTER_PART_ITEM,
                                 PZ_PV_AN_ANGLE_ANCCENTER_POSITION};
constexpr int kAngleEnd[3] = {PZ_PI_AN_ANGLE_ANCEND_TYPE, PZ_PA_AN_ANGLE_ANCEND_PART_ITEM,
                              PZ_PV_AN_ANGLE_ANCEND_POSITION};

} // namespace

bool PZIsDefinedPoint(const PZVector& point) { return IsFinite(point) && !point.IsUndefined(); }

// ---------------------------------------------------------------- anchor

bool PZAnnotationAnchor::HasValidItem() const { return IsItemType(m_type) && m_partItem.IsValid(m_type); }

const PZVector* PZAnnotationAnchor::Offset() const { return PZIsDefinedPoint(m_position) ? &m_position : nullptr; }

PZPart* PZAnnotationAnchor::FindPart(const PZFrame* frame) const
{
    return frame ? frame->FindPart(m_partItem) : nullptr;
}

PZVector PZAnnotationAnchor::ComputePosition(const PZFrame* frame, const PZVector& eye) const
{
    // A stored position that is not finite (NaN, infinity) spoils every anchor type.
    if (!IsFinite(m_position))
        return kUndefined;
    PZVector point = kUndefined;
    switch (m_type)
    {
    case PZ_ANCHOR_3D_COORDINATE:
    case PZ_ANCHOR_2D_COORDINATE:
        return m_position;
    case PZ_ANCHOR_STATE_COORDINATE:
        return frame && frame->GetStateID() == GetStateID() ? m_position : kUndefined;
    case PZ_ANCHOR_ELEMENT:
    case PZ_ANCHOR_ELEMENT_NODE:
    {
        const PZPart* part = HasValidItem() ? FindPart(frame) : nullptr;
        const bool found = part && (m_type == PZ_ANCHOR_ELEMENT
                                        ? part->GetNearestElementFaceCenter(m_partItem.itemIndex, eye, point, true)
                                        : part->GetWorldElementNodeLabelPosition(m_partItem.itemIndex, m_partItem.subItem,
                                                                            eye, point));
        return found ? point : kUndefined;
    }
    default:
        return ComputeItemPosition(frame);
    }
}

PZVector PZAnnotationAnchor::ComputeItemPosition(const PZFrame* frame) const
{
    if (m_type == PZ_ANCHOR_3D_COORDINATE || m_type == PZ_ANCHOR_2D_COORDINATE)
        return IsFinite(m_position) ? m_position : kUndefined;
    PZVector point = kUndefined;
    if (!frame || !HasValidItem() || !IsFinite(m_position) ||
        !frame->GetItemPosition(m_type, m_partItem, Offset(), point) || !IsFinite(point))
        return kUndefined;
    return point;
}

// ---------------------------------------------------------------- base

PZAnnotation::PZAnnotation() { SetClassName("PZAnnotation"); }

bool PZAnnotation::IsInView(const PZVector&, const PZVector&, const PZPartitioner*, PZView*) { return true; }

void PZAnnotation::NotifyChanged()
{
    if (m_manager)
        m_manager->NotifyChanged();
}

void PZAnnotation::SetID(int id) { Change(m_id, id); }
void PZAnnotation::SetName(const PZString& name) { Change(m_name, name); }
void PZAnnotation::SetCategory(int category) { Change(m_category, category); }
void PZAnnotation::SetVisible(bool visible) { Change(m_visible, visible); }
void PZAnnotation::SetComment(const PZString& comment) { Change(m_comment, comment); }
void PZAnnotation::SetCreationTime(const PZString& text) { Change(m_creationTime, text); }

void PZAnnotation::SetLabelStyle(const PZLabelStyle& style)
{
    m_labelStyle = style;
    NotifyChanged();
}

bool PZAnnotation::AddHyperlink(const PZString& link) { return m_hyperlinks.AddGrow(link); }

PZString PZAnnotation::GetNumberFormat(const PZFrame* frame)
{
    const PZFrameSet* frameSet = frame ? frame->GetFrameSet() : nullptr;
    const PZViewManager* views = frameSet ? frameSet->GetViewManager() : nullptr;
    // The format is the user's: it reaches printf only when it prints exactly one number.
    return views ? PZCheckedValueFormat(PZGetViewServices().GetNumberFormat(views)) : PZString("%g");
}

PZString PZAnnotation::FormatNumber(const PZFrame* frame, double value)
{
    PZString text;
    text.Format(~GetNumberFormat(frame), value);
    return text;
}

PZString PZAnnotation::FormatTriple(const PZFrame* frame, const char* pattern, double x, double y, double z)
{
    const PZString f = GetNumberFormat(frame);
    const PZString triple = PZString::FromFormat(pattern, ~f, ~f, ~f);
    PZString text;
    text.Format(~triple, x, y, z);
    return text;
}

bool PZAnnotation::ApplyProperty(const PZPropertyGroup& group, int index)
{
    const PZPropertyValue& p = *group.GetProperty(index);
    PZLabelStyle style = m_labelStyle;
    switch (p.GetID())
    {
    case PZ_PS_AN_NAME: SetName(p.GetString()); return true;
    case PZ_PI_AN_CATEGORY_ID: SetCategory(p.GetInt()); return true;
    case PZ_PB_AN_VISIBLE: SetVisible(p.GetBool() != 0); return true;
    case PZ_PS_AN_COMMENT: SetComment(p.GetString()); return true;
    case PZ_PS_AN_HYPERLINK: AddHyperlink(p.GetString()); return true;
    case PZ_PS_AN_TIMESTR_CREATE: SetCreationTime(p.GetString()); return true;
    // The drawer falls back to font 0 for an index it does not have.
    case PZ_PI_AN_LABEL_FONT: style.font = p.GetInt(); break;
    case PZ_PB_AN_LABEL_DRAW_BACKGROUND: style.drawBackground = p.GetBool() != 0; break;
    case PZ_PB_AN_LABEL_ALWAYS_SHOW: style.alwaysShow = p.GetBool() != 0; break;
    default:
    {
        int slot = 0;
        while (slot < 4 && kColorIDs[slot] != p.GetID())
            ++slot;
        if (slot == 4)
            return ApplyOwnProperty(group, index);
        const PZColorByte c = p.GetColor();
        style.SetColorRGBA(slot, c.red, c.green, c.blue, 255);
    }
    }
    SetLabelStyle(style);
    return true;
}

bool PZAnnotation::GetProperties(PZPropertyGroupAPI& group) const
{
    bool ok = group.SetString(PZ_PS_AN_NAME, m_name) && group.SetInt(PZ_PI_AN_CATEGORY_ID, m_category) &&
              group.SetBool(PZ_PB_AN_VISIBLE, m_visible) && group.SetString(PZ_PS_AN_COMMENT, m_comment) &&
              group.SetStringArray(PZ_PS_AN_HYPERLINK, &m_hyperlinks) &&
              group.SetString(PZ_PS_AN_TIMESTR_CREATE, m_creationTime) &&
              group.SetInt(PZ_PI_AN_LABEL_FONT, m_labelStyle.font) &&
              group.SetBool(PZ_PB_AN_LABEL_DRAW_BACKGROUND, m_labelStyle.drawBackground);
    for (int slot = 0; ok && slot < 4; ++slot)
        ok = group.SetColor(kColorIDs[slot], ToBytes(m_labelStyle.colors[slot]));
    return ok && group.SetBool(PZ_PB_AN_LABEL_ALWAYS_SHOW, m_labelStyle.alwaysShow) && GetOwnProperties(group);
}

bool PZAnnotation::ApplyAnchorProperty(PZAnnotationAnchor& anchor, const int ids[3], const PZPropertyGroup& group,
                                       int index)
{
    const PZPropertyValue& p = *group.GetProperty(index);
    PZAnnotationAnchor changed = anchor;
    if (p.GetID() == ids[0])
        changed.SetType(p.GetInt());
    else if (p.GetID() == ids[1])
        changed.SetPartItem(p.GetPartItem());
    else if (p.GetID() == ids[2])
        changed.SetPosition(p.GetVector());
    else
        return false;
    ChangeAnchor(anchor, changed);
    return true;
}

bool PZAnnotation::GetAnchorProperties(const PZAnnotationAnchor& anchor, const int ids[3], PZPropertyGroupAPI& group)
{
    return group.SetInt(ids[0], anchor.GetType()) && group.SetPartItem(ids[1], anchor.GetPartItem()) &&
           group.SetVector(ids[2], anchor.GetPosition());
}

bool PZAnnotation::PickSegment(const PZVector& start, const PZVector& end, const PZRaySpecification& ray,
                               PZVector& point, float& distance)
{
    if (!PZIsDefinedPoint(start) || !PZIsDefinedPoint(end))
        return false;
    const float radius = PZSizeAtDepth(PZGetViewServices().GetDrawContext(ray.view), Middle(start, end), 0.01f);
    return PZIntersectRaySegment(start, end, radius, ray.rayPoint, ray.rayVect, 0.0f, &point, distance);
}

void PZAnnotation::UseModelItemPosition(const PZAnnotationAnchor& anchor, const PZFrame* frame, PZVector& point)
{
    PZVector modelPoint = kUndefined;
    if (frame && anchor.HasValidItem() && anchor.GetFEMModelID() >= 0 && IsFinite(anchor.GetPosition()) &&
        frame->GetItemPosition(anchor.GetType(), anchor.GetPartItem(), anchor.Offset(), modelPoint) &&
        IsFinite(modelPoint))
        point = modelPoint;
}

namespace {
// The common start of every kind's pick.
bool StartPick(const PZRaySpecification& ray, int& item, PZVector& point, float& distance)
{
    item = -1;
    point = kUndefined;
    distance = 1e30f;
    return PZGetViewServices().GetDrawContext(ray.view) != nullptr;
}
} // namespace

// ---------------------------------------------------------------- note

PZAnnotationNote::PZAnnotationNote() { SetClassName("PZAnnotationNote"); }

PZString PZAnnotationNote::GetText(const PZFrame* frame) const
{
    switch (m_noteType)
    {
    case PZ_NOTE_TEXT:
        return m_noteText;
    case PZ_NOTE_COORDINATE:
    {
        const PZVector p = m_anchor.ComputeItemPosition(frame);
        const PZString numbers = FormatTriple(frame, "%s %s %s", p.x, p.y, p.z);
        if (m_anchor.GetType() == PZ_ANCHOR_ELEMENT)
            return PZString("Elt. centroid: ") + numbers;
        if (m_anchor.GetType() == PZ_ANCHOR_ELEMENT_NODE)
            return PZString("Node coord: ") + numbers;
        return numbers;
    }
    case PZ_NOTE_RESULT_VALUE:
    {
        float value = 0;
        bool interpolated = true;
        if (m_anchor.GetType() != PZ_ANCHOR_3D_COORDINATE && frame && m_anchor.HasValidItem() &&
            frame->GetItemScalarValue(m_anchor.GetType(), m_anchor.GetPartItem(), value, interpolated))
            return FormatNumber(frame, value) + (interpolated ? " (interpolated)" : "");
        return PZString("N/A");
    }
    default:
        return PZString("N/A");
    }
}

void PZAnnotationNote::Draw(PZDrawContext* context, PZView*, PZFrame* frame)
{
    if (context)
        QueueLabel(context, GetText(frame), m_anchor.ComputePosition(frame, context->GetEyePosition()), GetLabelStyle());
}

bool PZAnnotationNote::Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item,
                            PZVector& point, float& distance)
{
    if (!StartPick(ray, item, point, distance))
        return false;
    const PZVector at = m_anchor.ComputePosition(frame, eye);
    if (!PZIsDefinedPoint(at))
        return false;
    const float radius = PZSizeAtDepth(PZGetViewServices().GetDrawContext(ray.view), at, 0.009f);
    return PZIntersectRaySphere(at, radius, ray.rayPoint, ray.rayVect, 0.0f, &point, &distance);
}

bool PZAnnotationNote::ApplyOwnProperty(const PZPropertyGroup& group, int index)
{
    const PZPropertyValue& p = *group.GetProperty(index);
    if (p.GetID() == PZ_PI_AN_NOTE_NOTE_TYPE)
        SetNoteType(p.GetInt());
    else if (p.GetID() == PZ_PS_AN_NOTE_TEXT)
        SetNoteText(p.GetString());
    else
        return ApplyAnchorProperty(m_anchor, kNoteAnchor, group, index);
    return true;
}

bool PZAnnotationNote::GetOwnProperties(PZPropertyGroupAPI& group) const
{
    return GetAnchorProperties(m_anchor, kNoteAnchor, group) && group.SetInt(PZ_PI_AN_NOTE_NOTE_TYPE, m_noteType) &&
           group.SetString(PZ_PS_AN_NOTE_TEXT, m_noteText);
}

// ---------------------------------------------------------------- distance

PZAnnotationDistance::PZAnnotationDistance()
{
    SetClassName("PZAnnotationDistance");
    m_style.showText = true;
}

void PZAnnotationDistance::ComputeEnds(const PZFrame* frame, const PZVector& eye, PZVector& start, PZVector& end) const
{
    start = m_start.ComputePosition(frame, eye);
    end = m_end.ComputePosition(frame, eye);
    UseModelItemPosition(m_start, frame, start);
    UseModelItemPosition(m_end, frame, end);
}

namespace {
// A NODE end measured with the displacement at scale 1, moved by the part's transformation.
void TrueScaleNode(const PZAnnotationAnchor& anchor, const PZFrame* frame, PZVector& point)
{
    const PZPart* part = anchor.GetType() == PZ_ANCHOR_NODE && anchor.HasValidItem() ? anchor.FindPart(frame) : nullptr;
    PZVector node;
    if (!part || !part->GetNodePosition(node, anchor.GetPartItem().itemIndex, false))
        return;
    PZMatrix4 matrix;
    if (part->GetDrawTransformationMatrix(matrix))
        node.TransformPoint(matrix);
    point = node;
}
} // namespace

PZString PZAnnotationDistance::GetDistanceText(const PZVector& startPoint, const PZVector& endPoint,
                                               const PZFrame* frame) const
{
    if (!PZIsDefinedPoint(startPoint) || !PZIsDefinedPoint(endPoint))
        return PZString("");
    PZVector start = startPoint, end = endPoint;
    TrueScaleNode(m_start, frame, start);
    TrueScaleNode(m_end, frame, end);
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y, dz = double(end.z) - start.z;
    PZString text;
    if (m_showDistance)
    {
        text = FormatNumber(frame, std::sqrt(dx * dx + dy * dy + dz * dz));
        if (m_showComponents)
            text += " ";
    }
    if (m_showComponents)
        text += FormatTriple(frame, "<x: %s, y: %s, z: %s>", std::fabs(dx), std::fabs(dy), std::fabs(dz));
    return text;
}

void PZAnnotationDistance::Draw(PZDrawContext* context, PZView*, PZFrame* frame)
{
    if (!context)
        return;
    PZVector start, end;
    ComputeEnds(frame, context->GetEyePosition(), start, end);
    PZDistanceMeasureStyle style = m_style;
    style.text = GetDistanceText(start, end, frame);
    style.labelStyle = GetLabelStyle();
    PZDrawDistanceMeasure(context, start, end, style);
}

bool PZAnnotationDistance::Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item,
                                PZVector& point, float& distance)
{
    if (!StartPick(ray, item, point, distance))
        return false;
    return PickSegment(m_start.ComputePosition(frame, eye), m_end.ComputePosition(frame, eye), ray, point, distance);
}

namespace {
using DistanceBool = void (PZAnnotationDistance::*)(bool);
using DistanceColor = void (PZAnnotationDistance::*)(const PZColorByte&);
struct DistanceBoolProperty
{
    int id;
    DistanceBool set;
};
struct DistanceColorProperty
{
    int id;
    DistanceColor set;
};
const DistanceBoolProperty kDistanceBools[] = {
    {PZ_PB_AN_DIST_SHOW_DISTANCE, &PZAnnotationDistance::SetShowDistance},
    {PZ_PB_AN_DIST_SHOW_DISTANCE_COMP, &PZAnnotationDistance::SetShowComponents},
    {PZ_PB_AN_DIST_DRAW_LINE, &PZAnnotationDistance::SetDrawLine},
    {PZ_PB_AN_DIST_DRAW_START_AND_END, &PZAnnotationDistance::SetDrawPoints},
    {PZ_PB_AN_DIST_FORCE_DISPLAY, &PZAnnotationDistance::SetForceDisplay},
};
const DistanceColorProperty kDistanceColors[] = {
    {PZ_PC_AN_DIST_LINE_COLOR, &PZAnnotationDistance::SetLineColor},
    {PZ_PC_AN_DIST_START_POINT_COLOR, &PZAnnotationDistance::SetStartPointColor},
    {PZ_PC_AN_DIST_END_POINT_COLOR, &PZAnnotationDistance::SetEndPointColor},
};
} // namespace

bool PZAnnotationDistance::ApplyOwnProperty(const PZPropertyGroup& group, int index)
{
    const PZPropertyValue& p = *group.GetProperty(index);
    for (const auto& b : kDistanceBools)
        if (p.GetID() == b.id)
        {
            (this->*b.set)(p.GetBool() != 0);
            return true;
        }
    for (const auto& c : kDistanceColors)
        if (p.GetID() == c.id)
        {
            (this->*c.set)(p.GetColor());
            return true;
        }
    if (p.GetID() == PZ_PS_AN_DIST_PREFIX_STRING)
        SetPrefix(p.GetString());
    else if (p.GetID() == PZ_PS_AN_DIST_POSTFIX_STRING)
        SetPostfix(p.GetString());
    else
        return ApplyAnchorProperty(m_start, kDistStart, group, index) ||
               ApplyAnchorProperty(m_end, kDistEnd, group, index);
    return true;
}

bool PZAnnotationDistance::GetOwnProperties(PZPropertyGroupAPI& group) const
{
    return GetAnchorProperties(m_start, kDistStart, group) && GetAnchorProperties(m_end, kDistEnd, group) &&
           group.SetBool(PZ_PB_AN_DIST_SHOW_DISTANCE, m_showDistance) &&
           group.SetBool(PZ_PB_AN_DIST_SHOW_DISTANCE_COMP, m_showComponents) &&
           group.SetBool(PZ_PB_AN_DIST_DRAW_LINE, m_style.drawLine) &&
           group.SetBool(PZ_PB_AN_DIST_DRAW_START_AND_END, m_style.drawPoints) &&
           group.SetBool(PZ_PB_AN_DIST_FORCE_DISPLAY, m_style.forceDisplay) &&
           group.SetColor(PZ_PC_AN_DIST_LINE_COLOR, m_style.lineColor) &&
           group.SetColor(PZ_PC_AN_DIST_START_POINT_COLOR, m_style.startPointColor) &&
           group.SetColor(PZ_PC_AN_DIST_END_POINT_COLOR, m_style.endPointColor) &&
           group.SetString(PZ_PS_AN_DIST_PREFIX_STRING, m_style.prefix) &&
           group.SetString(PZ_PS_AN_DIST_POSTFIX_STRING, m_style.postfix);
}

// ---------------------------------------------------------------- line

PZAnnotationLine::PZAnnotationLine() { SetClassName("PZAnnotationLine"); }

void PZAnnotationLine::Draw(PZDrawContext* context, PZView*, PZFrame* frame)
{
    if (!context)
        return;
    const PZVector eye = context->GetEyePosition();
    const PZVector start = m_start.ComputePosition(frame, eye), end = m_end.ComputePosition(frame, eye);
    context->EnableLighting(false);
    context->SetLineWidth(m_lineWidth);
    // Lines are magenta whatever the label colours say.
    context->SetColor3f(1, 0, 1);
    PZDrawLine(start, end);
    QueueLabel(context, m_text, Middle(start, end), GetLabelStyle());
}

bool PZAnnotationLine::Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item,
                            PZVector& point, float& distance)
{
    if (!StartPick(ray, item, point, distance))
        return false;
    return PickSegment(m_start.ComputePosition(frame, eye), m_end.ComputePosition(frame, eye), ray, point, distance);
}

bool PZAnnotationLine::ApplyOwnProperty(const PZPropertyGroup& group, int index)
{
    const PZPropertyValue& p = *group.GetProperty(index);
    if (p.GetID() == PZ_PS_AN_LINE_TEXT)
        SetLineText(p.GetString());
    else if (p.GetID() == PZ_PI_AN_LINE_LINE_WIDTH)
        SetLineWidth(p.GetInt());
    else
        return ApplyAnchorProperty(m_start, kLineStart, group, index) ||
               ApplyAnchorProperty(m_end, kLineEnd, group, index);
    return true;
}

bool PZAnnotationLine::GetOwnProperties(PZPropertyGroupAPI& group) const
{
    return group.SetString(PZ_PS_AN_LINE_TEXT, m_text) && group.SetInt(PZ_PI_AN_LINE_LINE_WIDTH, m_lineWidth) &&
           GetAnchorProperties(m_start, kLineStart, group) && GetAnchorProperties(m_end, kLineEnd, group);
}

// ---------------------------------------------------------------- angle

PZAnnotationAngle::PZAnnotationAngle()
{
    SetClassName("PZAnnotationAngle");
    m_style.showInDegrees = false;
}

void PZAnnotationAngle::SetLineWidth(int width)
{
    const int clamped = width < 1 ? 1 : (width > 5 ? 5 : width);
    m_style.lineWidth = m_style.arcLineWidth = clamped;
    NotifyChanged();
}

void PZAnnotationAngle::SetArcPosition(float percent)
{
    Change(m_style.arcPosition, !(percent > 0) ? 0.0f : (percent > 100 ? 100.0f : percent));
}

void PZAnnotationAngle::Draw(PZDrawContext* context, PZView*, PZFrame* frame)
{
    if (!context)
        return;
    const PZVector eye = context->GetEyePosition();
    PZVector start = m_start.ComputePosition(frame, eye);
    PZVector centre = m_centre.ComputePosition(frame, eye);
    PZVector end = m_end.ComputePosition(frame, eye);
    UseModelItemPosition(m_start, frame, start);
    UseModelItemPosition(m_centre, frame, centre);
    UseModelItemPosition(m_end, frame, end);
    PZAngleMeasureStyle style = m_style;
    style.labelStyle = GetLabelStyle();
    PZDrawAngleMeasure(context, start, centre, end, style);
}

bool PZAnnotationAngle::Pick(const PZVector& eye, const PZFrame* frame, const PZRaySpecification& ray, int& item,
                             PZVector& point, float& distance)
{
    if (!StartPick(ray, item, point, distance))
        return false;
    return PickSegment(m_start.ComputePosition(frame, eye), m_end.ComputePosition(frame, eye), ray, point, distance);
}

namespace {
using AngleBool = void (PZAnnotationAngle::*)(bool);
using AngleColor = void (PZAnnotationAngle::*)(const PZColorByte&);
struct AngleBoolProperty
{
    int id;
    AngleBool set;
};
struct AngleColorProperty
{
    int id;
    AngleColor set;
};
const AngleBoolProperty kAngleBools[] = {
    {PZ_PB_AN_ANGLE_SHOW_IN_DEGREES, &PZAnnotationAngle::SetShowInDegrees},
    {PZ_PB_AN_ANGLE_DRAW_LINE, &PZAnnotationAngle::SetDrawLines},
    {PZ_PB_AN_ANGLE_DRAW_ARC, &PZAnnotationAngle::SetDrawArc},
    {PZ_PB_AN_ANGLE_DRAW_MARKERS, &PZAnnotationAngle::SetDrawMarkers},
    {PZ_PB_AN_ANGLE_FORCE_DISPLAY, &PZAnnotationAngle::SetForceDisplay},
};
const AngleColorProperty kAngleColors[] = {
    {PZ_PC_AN_ANGLE_LINE_COLOR, &PZAnnotationAngle::SetLineColor},
    {PZ_PC_AN_ANGLE_ARC_COLOR, &PZAnnotationAngle::SetArcColor},
    {PZ_PC_AN_ANGLE_START_POINT_COLOR, &PZAnnotationAngle::SetStartPointColor},
    {PZ_PC_AN_ANGLE_CENTER_POINT_COLOR, &PZAnnotationAngle::SetCentrePointColor},
    {PZ_PC_AN_ANGLE_END_POINT_COLOR, &PZAnnotationAngle::SetEndPointColor},
};
} // namespace

bool PZAnnotationAngle::ApplyOwnProperty(const PZPropertyGroup& group, int index)
{
    const PZPropertyValue& p = *group.GetProperty(index);
    for (const auto& b : kAngleBools)
        if (p.GetID() == b.id)
        {
            (this->*b.set)(p.GetBool() != 0);
            return true;
        }
    for (const auto& c : kAngleColors)
        if (p.GetID() == c.id)
        {
            (this->*c.set)(p.GetColor());
            return true;
        }
    switch (p.GetID())
    {
    case PZ_PI_AN_ANGLE_LINE_WIDTH: SetLineWidth(p.GetInt()); return true;
    case PZ_PF_AN_ANGLE_ARC_POS: SetArcPosition(p.GetFloat()); return true;
    case PZ_PS_AN_ANGLE_PREFIX_STRING: SetPrefix(p.GetString()); return true;
    case PZ_PS_AN_ANGLE_POSTFIX_STRING: SetPostfix(p.GetString()); return true;
    default:
        return ApplyAnchorProperty(m_start, kAngleStart, group, index) ||
               ApplyAnchorProperty(m_centre, kAngleCentre, group, index) ||
               ApplyAnchorProperty(m_end, kAngleEnd, group, index);
    }
}

bool PZAnnotationAngle::GetOwnProperties(PZPropertyGroupAPI& group) const
{
    return GetAnchorProperties(m_start, kAngleStart, group) && GetAnchorProperties(m_centre, kAngleCentre, group) &&
           GetAnchorProperties(m_end, kAngleEnd, group) &&
           group.SetBool(PZ_PB_AN_ANGLE_SHOW_IN_DEGREES, m_style.showInDegrees) &&
           group.SetBool(PZ_PB_AN_ANGLE_DRAW_LINE, m_style.drawLines) &&
           group.SetBool(PZ_PB_AN_ANGLE_DRAW_ARC, m_style.drawArc) &&
           group.SetBool(PZ_PB_AN_ANGLE_DRAW_MARKERS, m_style.drawMarkers) &&
           group.SetBool(PZ_PB_AN_ANGLE_FORCE_DISPLAY, m_style.forceDisplay) &&
           group.SetInt(PZ_PI_AN_ANGLE_LINE_WIDTH, m_style.lineWidth) &&
           group.SetFloat(PZ_PF_AN_ANGLE_ARC_POS, m_style.arcPosition) &&
           group.SetColor(PZ_PC_AN_ANGLE_LINE_COLOR, m_style.lineColor) &&
           group.SetColor(PZ_PC_AN_ANGLE_ARC_COLOR, m_style.arcColor) &&
           group.SetColor(PZ_PC_AN_ANGLE_START_POINT_COLOR, m_style.startPointColor) &&
           group.SetColor(PZ_PC_AN_ANGLE_CENTER_POINT_COLOR, m_style.centrePointColor) &&
           group.SetColor(PZ_PC_AN_ANGLE_END_POINT_COLOR, m_style.endPointColor) &&
           group.SetString(PZ_PS_AN_ANGLE_PREFIX_STRING, m_style.prefix) &&
           group.SetString(PZ_PS_AN_ANGLE_POSTFIX_STRING, m_style.postfix);
}
