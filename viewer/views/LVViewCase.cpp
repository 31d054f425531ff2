#include "viewer/views/LVViewCase.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZOUtils.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartNodeValues.h"
#include "API/display/PZOPartResults.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "viewer/platform/PZQStringConvert.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZOView.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <QCoreApplication>

#include <GL/gl.h>

#include <cfloat>
#include <cmath>

namespace
{
constexpr float kUndefined = FLT_MAX;
constexpr float kDefinedLimit = 2.99e38f;
constexpr int kOverlayFont = 7;
constexpr int kOverlayFontSize = 12;
constexpr int kCornerMargin = 5;

// One texture of an image for the lifetime of the object, bound and switched on.
class ScopedImageTexture
{
public:
    ScopedImageTexture(PZDrawContext& context, PZRGBImage& image) : m_context(context)
    {
        const int bytes = image.GetBytesPerPixel();
        if (!image.GetData() || (bytes != 3 && bytes != 4))
            return;
        const PZIntPair size = image.GetSize();
        const unsigned int format = bytes == 4 ? GL_RGBA : GL_RGB;
        PZDrawSeam* gl = PZGetDrawSeam();
        gl->GenTextures(1, &m_name);
        gl->BindTexture(GL_TEXTURE_2D, m_name);
        gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->TexImage2D(GL_TEXTURE_2D, 0, int(format), size.first, size.second, 0, format, GL_UNSIGNED_BYTE,
                       image.GetData());
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        context.EnableSphereMapping(false);
        context.EnableTextureModulate(false);
        context.EnableTexturing(true);
    }
    ~ScopedImageTexture()
    {
        m_context.EnableTexturing(false);
        if (!m_name)
            return;
        PZGetDrawSeam()->DeleteTextures(1, &m_name);
        // The draw context must not think a deleted name is still bound.
        m_context.ResetTextureBinding();
    }
    ScopedImageTexture(const ScopedImageTexture&) = delete;
    ScopedImageTexture& operator=(const ScopedImageTexture&) = delete;
    bool isBound() const { return m_name != 0; }

private:
    PZDrawContext& m_context;
    unsigned int m_name = 0;
};

bool isDefined(float value)
{
    return value <= kDefinedLimit;
}

// The part of a cut plane or iso surface that the item was picked on; null for other part types.
const PZPart* featurePart(const PZFrameSet& frameSet, const PZSelectItem& item)
{
    const PZFrame* frame = frameSet.GetFrame(item.m_frame.index);
    if (!frame)
        return nullptr;
    const int feature = item.m_partTypeItem.index;
    const PZDisplayedPartsItem* owner = nullptr;
    if (item.m_partType == 2 && feature >= 0 && feature < frame->GetNumCutPlanes())
        owner = frame->GetCutPlane(feature);
    else if (item.m_partType == 1 && feature >= 0 && feature < frame->GetNumIsoSurfaces())
        owner = frame->GetIsoSurface(feature);
    const int part = item.m_part.index;
    if (!owner || part < 0 || part >= owner->GetNumParts())
        return nullptr;
    return owner->GetPart(part);
}

} // namespace

LVViewCase::LVViewCase() = default;

LVViewCase::~LVViewCase() { PZRefCountClass::Release(m_caseProperties); }

void LVViewCase::setCaseProperties(PZPropertyGroupAPI* groups)
{
    PZRefCountClass::AddRef(groups);
    PZRefCountClass::Release(m_caseProperties);
    m_caseProperties = groups;
}

QString LVViewCase::tr(const char* text)
{
    return QCoreApplication::translate("LVViewCase", text);
}

bool LVViewCase::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    if (PZFrameSet::ApplyPropertyGroup(group))
        return true;
    if (group.GetClassType() != kOverlayClassType)
        return true;
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* property = group.GetProperty(i);
        if (!property)
            continue;
        switch (property->GetID())
        {
        case kCornerImageName: m_cornerImageName = property->GetString(); break;
        case kCornerImagePosition: m_cornerImagePosition = property->GetInt(); break;
        case kCornerImageScaleX: m_cornerImageScaleX = property->GetFloat(); break;
        case kCornerImageScaleY: m_cornerImageScaleY = property->GetFloat(); break;
        case kOverlayText: m_overlayText = property->GetString(); break;
        case kOverlayTextX: m_overlayTextX = property->GetFloat(); break;
        case kOverlayTextY: m_overlayTextY = property->GetFloat(); break;
        default: break;
        }
    }
    return true;
}

void LVViewCase::InitColorLegend(PZColorLegend* legend)
{
    if (!legend || legend->GetLegendType() != 0)
        return;
    legend->SetLegendMode(0);
    legend->SetNumLevels(10, true);
    legend->SetDefaultLevelColors(false, true);
    if (legend->GetDescription().IsBlank() && legend->GetAutoDescription())
    {
        const PZDatabase* database = GetDatabase();
        const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
        const int resultID = legend->GetResultID().first;
        for (int i = 0; metaData && i < metaData->m_apScalarInfo.GetCount(); ++i)
        {
            const PZDataResultInfo* record = metaData->m_apScalarInfo[i];
            if (record && record->GetID() == resultID)
            {
                legend->SetDescription(record->GetName());
                legend->SetAutoDescription(false);
                break;
            }
        }
    }
    legend->Update();
}

bool LVViewCase::DrawAfterFrame(PZDrawContext* context, PZView* view, int frameIndex)
{
    if (frameIndex < 0 || !context || !view)
        return true;
    drawPickLabels(*context, *view, frameIndex);
    drawCornerImage(*context);
    drawOverlayText(*context, *view);
    const float marker = frameStateTime(frameIndex);
    if (PZPlotManager* plots = PZAPIGetPlotManager())
        for (int i = 0; i < plots->GetNumPlots(); ++i)
            if (PZPlot* plot = plots->GetPlot(i))
                plot->SetMarkerLine(marker, plot->GetMarkerLineY());
    return true;
}

float LVViewCase::frameStateTime(int frameIndex) const
{
    const PZFrame* frame = GetFrame(frameIndex);
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (!frame || !metaData)
        return kUndefined;
    for (int i = 0; i < metaData->m_apStateInfo.GetCount(); ++i)
    {
        const PZDataStateInfo* state = metaData->m_apStateInfo[i];
        if (state && state->GetID() == frame->GetStateID())
            return state->m_refType == REF_TIME ? state->m_fRefValue : kUndefined;
    }
    return kUndefined;
}

bool LVViewCase::featureItemValues(const PZSelectItem& item, float& scalar, PZVector& vector) const
{
    scalar = kUndefined;
    vector = PZVector(kUndefined, kUndefined, kUndefined);
    const PZPart* part = featurePart(*this, item);
    if (!part)
        return false;
    const PZDisplayNodes* displayNodes = part->GetDisplayNodes();
    const PZPartIFS* faces = part->GetPartIFS();
    const PZIFS* ifs = faces ? faces->GetIFS() : nullptr;
    const int polygon = item.m_polygon;
    // A selection kept across a regeneration may name a polygon the new face set lacks.
    if (!displayNodes || !ifs || polygon < 0 || polygon >= ifs->GetNumPolygons())
        return true;
    const PZVector* coordinates = displayNodes->GetNodeCoordinates();
    const int numNodes = displayNodes->GetNumNodes();
    const int count = ifs->GetNodeCount(polygon);
    const int offset = ifs->GetPolygonOffset(polygon);
    if (!coordinates || count <= 0 || offset < 0 || offset > ifs->GetNumConnects() - count)
        return true;
    const int* nodes = ifs->GetPolygon(polygon);
    for (int k = 0; k < count; ++k)
        if (nodes[k] < 0 || nodes[k] >= numNodes)
            return true;
    const float* scalars = PZPartNodeScalars(*part, numNodes);
    const PZVector* vectors = PZPartNodeVectors(*part, numNodes);
    PZInverseDistanceInterpolate(coordinates, nodes, count, scalars, vectors, 1, &item.m_coordinate,
                                 scalars ? &scalar : nullptr, vectors ? &vector : nullptr);
    return true;
}

PZString LVViewCase::pickLabelText(const PZSelectItem& item, const PZString& numberFormat) const
{
    // The number format comes from settings: it must take exactly one double.
    const PZString number = PZCheckedValueFormat(numberFormat);
    PZString vectorFormat;
    vectorFormat.Format("%s, %s, %s", ~number, ~number, ~number);
    PZString lineFormat;
    lineFormat.Format("%s: %s", ~PZQStringConvert::toPZString(tr("Coord.")), ~vectorFormat);
    const PZVector& point = item.m_coordinate;
    PZString text;
    text.Format(~lineFormat, double(point.x), double(point.y), double(point.z));
    float scalar = kUndefined;
    PZVector vector;
    featureItemValues(item, scalar, vector);
    if (isDefined(scalar))
    {
        lineFormat.Format("\n%s: %s", ~PZQStringConvert::toPZString(tr("Scalar")), ~number);
        PZString line;
        line.Format(~lineFormat, double(scalar));
        text += line;
    }
    if (isDefined(vector.x) && isDefined(vector.y) && isDefined(vector.z))
    {
        lineFormat.Format("\n%s: %s", ~PZQStringConvert::toPZString(tr("Vector")), ~vectorFormat);
        PZString line;
        line.Format(~lineFormat, double(vector.x), double(vector.y), double(vector.z));
        text += line;
    }
    return text;
}

void LVViewCase::drawPickLabels(PZDrawContext& context, const PZView& view, int frameIndex) const
{
    const PZSelectionManager* selection = GetSelectionManager();
    if (!selection || selection->GetNumItems() == 0)
        return;
    const float lift = view.GetViewSettings().GetDrawSettings().GetVecAndLabelLiftFactor();
    for (int i = 0; i < selection->GetNumItems(); ++i)
    {
        const PZSelectItem* item = selection->GetItem(i);
        if (!item || (item->m_partType != 1 && item->m_partType != 2) || item->m_frame.index != frameIndex)
            continue;
        const PZString text = pickLabelText(*item, context.GetNumberFormat());
        context.DrawLabel(text, item->m_coordinate + context.GetEyeOffsetVector(lift));
    }
    context.DrawLabels();
}

bool LVViewCase::cornerImageRect(int position, int imageWidth, int imageHeight, float scaleX, float scaleY,
                                 int viewportWidth, int viewportHeight, LVCornerRect& rect)
{
    rect = LVCornerRect();
    if (position < 0 || position > 3 || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return false;
    // Checked in floating point: no out-of-range value is converted to int.
    const double width = std::trunc(double(imageWidth) * scaleX);
    const double height = std::trunc(double(imageHeight) * scaleY);
    if (width < 0.0 || height < 0.0 || width > viewportWidth || height > viewportHeight)
        return false;
    const int w = int(width), h = int(height);
    const int W = viewportWidth, H = viewportHeight, m = kCornerMargin;
    switch (position)
    {
    case 0: rect = {m, H - h - m, w + m, H - m}; break;
    case 1: rect = {m, m, w + m, h + m}; break;
    case 2: rect = {W - w - m, H - h - m, W - m, H - m}; break;
    default: rect = {W - w - m, m, W - m, h + m}; break;
    }
    return true;
}

bool LVViewCase::overlayTextPosition(float x, float y, int viewportWidth, int viewportHeight, float& px, float& py)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    px = (x + 1.0f) * float(viewportWidth) * 0.5f;
    py = (y + 1.0f) * float(viewportHeight) * 0.5f;
    return std::isfinite(px) && std::isfinite(py);
}

void LVViewCase::drawCornerImage(PZDrawContext& context) const
{
    if (m_cornerImageName.IsBlank())
        return;
    PZDataImageManager* images = PZAPIGetImageManager();
    PZRGBImage* image = images ? images->GetImageByName(m_cornerImageName) : nullptr;
    if (!image)
        return;
    const PZIntPair size = image->GetSize();
    const int* viewport = context.GetViewport();
    LVCornerRect rect;
    if (!cornerImageRect(m_cornerImagePosition, size.first, size.second, m_cornerImageScaleX, m_cornerImageScaleY,
                         viewport[2], viewport[3], rect))
        return;
    context.EnableDepthTest(false);
    context.Begin2DDrawing();
    {
        ScopedImageTexture texture(context, *image);
        if (texture.isBound())
        {
            PZDrawSeam* gl = PZGetDrawSeam();
            context.SetColor(255, 255, 255);
            gl->Begin(GL_QUADS);
            gl->TexCoord2f(0.0f, 0.0f), gl->Vertex3f(float(rect.x0), float(rect.y0), 0.0f);
            gl->TexCoord2f(1.0f, 0.0f), gl->Vertex3f(float(rect.x1), float(rect.y0), 0.0f);
            gl->TexCoord2f(1.0f, 1.0f), gl->Vertex3f(float(rect.x1), float(rect.y1), 0.0f);
            gl->TexCoord2f(0.0f, 1.0f), gl->Vertex3f(float(rect.x0), float(rect.y1), 0.0f);
            gl->End();
        }
    }
    context.End2DDrawing();
    context.EnableDepthTest(true);
}

void LVViewCase::drawOverlayText(PZDrawContext& context, const PZView& view) const
{
    if (m_overlayText.IsBlank())
        return;
    const int* viewport = context.GetViewport();
    float x = 0.0f, y = 0.0f;
    if (!overlayTextPosition(m_overlayTextX, m_overlayTextY, viewport[2], viewport[3], x, y))
        return;
    context.Begin2DDrawing();
    context.EnableDepthWrite(false);
    context.EnableDepthTest(false);
    const PZRGBBytes& color = view.GetViewSettings().GetDrawSettings().GetTextColor();
    context.SetColor(color.r, color.g, color.b);
    if (PZBitmapFont* font = context.GetFont(kOverlayFont))
    {
        font->SetSize(kOverlayFontSize);
        context.SetCurrentFont(kOverlayFont);
        context.DrawText2D(x, y, ~m_overlayText);
    }
    context.End2DDrawing();
    context.EnableDepthWrite(true);
    context.EnableDepthTest(true);
}
