#include "viewer/views/LVViewCaseInfo.h"

#include "viewer/views/LVViewCase.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOCNumberScope.h"
#include "API/core/PZOUtils.h"
#include "API/view/PZOViewManager.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOColorLegend.h"
#include "viewer/platform/PZQStringConvert.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <QImageReader>

#include <algorithm>
#include <cfloat>

namespace
{
constexpr float kDefinedLimit = 2.99e38f;

const char* const kTableStart = "<table border=0 cellpadding=2 cellspacing=0 width=100%>";
const char* const kResultRow = "<tr><td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td></tr>";
// Rows of the element page's first table.
const char* const kElementRowStart = "            <tr>\n               ";
const char* const kElementRowEnd = "\n            </tr>\n";

bool isDefined(float value)
{
    return value <= kDefinedLimit;
}

bool isDefined(const PZVector& v)
{
    return isDefined(v.x) && isDefined(v.y) && isDefined(v.z);
}

QString tr(const char* text)
{
    return LVViewCase::tr(text);
}

QString number(int value)
{
    return QString::number(value);
}

PZString toPZ(const QString& text)
{
    return PZQStringConvert::toPZString(text);
}

// The view manager's number format, checked: it comes from settings and must take one double.
PZString numberFormat()
{
    const PZViewManager* views = PZAPIGetViewManager();
    return PZCheckedValueFormat(views ? views->GetNumberFormat() : PZString("%g"));
}

QString formatted(const PZString& format, double value)
{
    const PZCNumberScope cNumbers;
    PZString text;
    text.Format(~format, value);
    return PZQStringConvert::toQString(text);
}

const PZFrame* frameAt(const PZFrameSet& frameSet, int index)
{
    return index >= 0 && index < frameSet.GetNumFrames() ? frameSet.GetFrame(index) : nullptr;
}

const PZDataFEMModel* femModelOf(const PZFrame& frame, const PZPart& part)
{
    const PZDataState* state = frame.GetDataState();
    return state ? state->GetFEMModelByID(part.GetPartKey().femModelID) : nullptr;
}

// The node's position as the node page shows it: the display node, transformed as drawn;
// undefined without that node.
PZVector nodePosition(const PZPart& part, int node)
{
    PZVector position(FLT_MAX, FLT_MAX, FLT_MAX);
    if (!part.GetTransformedNodePosition(node, position, false))
        position = PZVector(FLT_MAX, FLT_MAX, FLT_MAX);
    return position;
}

int nodeUserID(const PZPart& part, int node)
{
    const PZNodes* nodes = PZGetNodes(part.GetDisplayNodes());
    const PZIntArray* ids = nodes ? nodes->GetIDs() : nullptr;
    return ids && node >= 0 && node < ids->GetCount() ? (*ids)[node] : -1;
}

int elementUserID(const PZDataFEMElements& elements, int element)
{
    const PZIntArray* ids = elements.GetUserIDs();
    return ids && element >= 0 && element < ids->GetCount() ? (*ids)[element] : -1;
}

QString itemLabel(int id, int index, int partIndex)
{
    return PZQStringConvert::toQString(PZFormatItemLabel(id, index, partIndex));
}

int validType(int type)
{
    return PZIsValidElementType(type) ? type : PZ_ELEMENT_TYPE_UNKNOWN;
}

// The fringe result's ID, its data for the part and the scalar results of the model in the
// pages' order: the fringe result first, then the others without it.
std::vector<const PZDataScalarResult*> scalarsInPageOrder(const PZDataFEMModel& model, const PZIntPair& fringe)
{
    std::vector<const PZDataScalarResult*> order;
    if (fringe.first >= 0)
        if (const PZDataScalarResult* first = model.GetScalarResultByID(fringe))
            order.push_back(first);
    for (int i = 0; i < model.GetNumScalarResults(); ++i)
    {
        const PZDataScalarResult* result = model.GetScalarResult(i);
        if (result && !(fringe.first >= 0 && result->GetKey() == fringe))
            order.push_back(result);
    }
    return order;
}

const PZDataPartScalarResult* scalarData(const PZDataScalarResult* result, const PZDataFEMPart& femPart)
{
    return result ? result->GetPartResult(femPart.GetIndex()) : nullptr;
}

// The part of a feature item (iso surface 1, cut plane 2, cut surface 3) the item lies on.
const PZDisplayedPartsItem* featureItem(const PZFrame& frame, const PZSelectItem& item)
{
    const int index = item.m_partTypeItem.index;
    switch (item.m_partType)
    {
    case PZ_PART_ISO_SURFACE: return index >= 0 && index < frame.GetNumIsoSurfaces() ? frame.GetIsoSurface(index) : nullptr;
    case PZ_PART_CUT_PLANE: return index >= 0 && index < frame.GetNumCutPlanes() ? frame.GetCutPlane(index) : nullptr;
    case PZ_PART_CUT_SURFACE: return index >= 0 && index < frame.GetNumCutSurfaces() ? frame.GetCutSurface(index) : nullptr;
    default: return nullptr;
    }
}

const PZItemSettings* featureSettings(const PZDisplayedPartsItem* feature, int partType)
{
    if (!feature)
        return nullptr;
    switch (partType)
    {
    case PZ_PART_ISO_SURFACE: return &static_cast<const PZDisplayIsoSurface*>(feature)->GetSettings();
    case PZ_PART_CUT_PLANE: return &static_cast<const PZDisplayCutPlane*>(feature)->GetSettings();
    case PZ_PART_CUT_SURFACE: return &static_cast<const PZDisplayCutSurface*>(feature)->GetSettings();
    default: return nullptr;
    }
}

const PZPart* featurePart(const PZDisplayedPartsItem* feature, int index)
{
    return feature && index >= 0 && index < feature->GetNumParts() ? feature->GetPart(index) : nullptr;
}

QString featureName(const PZItemSettings* settings, int partType)
{
    if (partType < PZ_PART_ISO_SURFACE || partType > PZ_PART_CUT_SURFACE)
        return tr("Unknown feature part.");
    return settings ? LVEscapedText(settings->GetName()) : QString();
}

} // namespace

QString LVEscapedText(const PZString& text)
{
    return PZQStringConvert::toQString(text).toHtmlEscaped();
}

// ---------------------------------------------------------------------------------------------
// Blocks and numbers

QString LVViewCase::htmlTitle(const QString& title, const QString& anchor)
{
    const QString name = anchor.trimmed().isEmpty() ? QString() : QStringLiteral("<a name=\"%1\">").arg(anchor);
    return QLatin1String(kTableStart) +
           QStringLiteral("<tr bgcolor=#dee3e7> <td valign=center nowrap><font color=#314dad size=5><b>") + name +
           title + QStringLiteral("</b></font></td> </tr></table>");
}

QString LVViewCase::htmlHeading(const QString& title, bool showDetailsLink)
{
    const QString link = showDetailsLink
                             ? QStringLiteral("<a href=\"#details\"><font color=#0000dd>%1</font></a>").arg(tr("Show details"))
                             : QStringLiteral("<a href=\"#nodetails\"><font color=#0000dd>%1</font></a>").arg(tr("Hide details"));
    return QLatin1String(kTableStart) +
           QStringLiteral("<tr bgcolor=#dee3e7> <td align=left valign=center nowrap><font color=#314dad size=5><b>") +
           title + QStringLiteral("</b></font></td> <td align=right valign=center>") + link +
           QStringLiteral("</td> </tr></table>");
}

QString LVViewCase::htmlSubtitle(const QString& subtitle)
{
    return QLatin1String(kTableStart) +
           QStringLiteral("<tr bgcolor=#e7e7e7> <td align=left valign=center nowrap><font color=#314dad size=4><b>") +
           subtitle + QStringLiteral("</b></font></td></tr></table>");
}

QString LVViewCase::htmlTableStart()
{
    return QStringLiteral("<table border=0 cellpadding=2 cellspacing=2>");
}

QString LVViewCase::htmlResultsStart()
{
    return htmlSubtitle(tr("Referenced Results")) + htmlTableStart() + QStringLiteral("<tr><td bgcolor=#ececec><b>") +
           tr("Result") + QStringLiteral("</b></td> <td bgcolor=#f7f7f7><b>") + tr("Value") +
           QStringLiteral("</b></td></tr>");
}

QString LVViewCase::htmlRow(const QString& label, const QString& value, const QString& anchor, int columnSpan)
{
    const QString span = columnSpan > 0 ? QStringLiteral(" colspan=%1").arg(columnSpan) : QString();
    const QString cell = anchor.trimmed().isEmpty()
                             ? value
                             : QStringLiteral("<a href=\"#%1\"><font color=#0000dd>%2</font></a>").arg(anchor, value);
    return QStringLiteral("<td><font color=#555555>") + label + QStringLiteral("</font></td><td") + span +
           QStringLiteral(">") + cell + QStringLiteral("</td>");
}

QString LVViewCase::htmlIntRow(const QString& label, int value)
{
    return htmlRow(label, number(value));
}

QString LVViewCase::htmlCountRow(const QString& label, int position, int total)
{
    return htmlRow(label, number(position) + QLatin1Char(' ') + tr("of") + QLatin1Char(' ') + number(total));
}

QString LVViewCase::htmlVectorRow(const QString& label, const PZVector& vector)
{
    return htmlRow(label, isDefined(vector) ? formatVector(vector, false) : QStringLiteral("N/A"));
}

QString LVViewCase::htmlItemLink(const QString& kind, const QString& text, int number)
{
    return QStringLiteral("<a href=\"#") + kind + QLatin1Char(',') + text + QLatin1Char('$') + QString::number(number) +
           QStringLiteral("\"><font color=#0000dd>") + text + QStringLiteral("</font></a>");
}

QString LVViewCase::htmlElementImage(int elementType, int width)
{
    // "src": the attribute the rich-text browser reads pictures from. It sizes a picture in
    // pixels only: given in percent, the picture's line keeps no height and the heading that
    // follows is drawn over it. So the width is a percentage of the picture's own size, and
    // the page gets both sides of it.
    const QString path = QStringLiteral(":/elements/") +
                         PZQStringConvert::toQString(PZGetElementTypeName(validType(elementType))) +
                         QStringLiteral(".png");
    QString html = QStringLiteral("<img src=\"") + path + QLatin1Char('"');
    const QSize size = QImageReader(path).size();
    if (size.isValid())
        html += QStringLiteral(" width=%1 height=%2")
                    .arg(std::max(1, size.width() * width / 100))
                    .arg(std::max(1, size.height() * width / 100));
    return html + QLatin1Char('>');
}

QString LVViewCase::formatScalar(float value)
{
    return formatted(numberFormat(), double(value));
}

QString LVViewCase::formatScalarInterpolated(float value, bool interpolated)
{
    const QString text = formatScalar(value);
    return interpolated ? text + QStringLiteral(" (interpolated)") : text;
}

QString LVViewCase::formatVector(const PZVector& vector, bool interpolated)
{
    const PZString format = numberFormat();
    QString text = formatted(format, double(vector.x)) + QStringLiteral(", ") + formatted(format, double(vector.y)) +
                   QStringLiteral(", ") + formatted(format, double(vector.z));
    return interpolated ? text + QStringLiteral(" (interpolated)") : text;
}

float LVViewCase::legendScaledValue(float value, const PZIntPair& resultID) const
{
    if (!isDefined(value) || resultID.first < 0)
        return value;
    const PZColorLegend* legend = GetColorLegend(0, resultID);
    return legend ? legend->ApplyScaling(value) : value;
}

const PZDataResultInfo* LVViewCase::resultRecord(int kind, int resultID) const
{
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (!metaData || resultID < 0)
        return nullptr;
    const PZDataResultInfoINPArray* records = kind == 0   ? &metaData->m_apScalarInfo
                                              : kind == 1 ? &metaData->m_apVectorInfo
                                              : kind == 2 ? &metaData->m_apDisplacementInfo
                                                          : nullptr;
    for (int i = 0; records && i < records->GetCount(); ++i)
        if ((*records)[i] && (*records)[i]->GetID() == resultID)
            return (*records)[i];
    return nullptr;
}

QString LVViewCase::resultName(int kind, const PZIntPair& resultID) const
{
    const PZDataResultInfo* record = resultRecord(kind, resultID.first);
    if (!record)
        return QStringLiteral("N/A");
    QString name = LVEscapedText(record->m_sName);
    if (!record->m_sExtraText.IsBlank())
        name += QStringLiteral(" - ") + LVEscapedText(record->m_sExtraText);
    return name;
}

QString LVViewCase::resultName(int kind, const PZIntPair& resultID, const PZFrame* frame) const
{
    const QString name = resultName(kind, resultID);
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    const PZDataStateInfo* state = metaData && frame && resultRecord(kind, resultID.first)
                                       ? metaData->m_apStateInfo.GetByID(frame->GetStateID())
                                       : nullptr;
    const QString stateName = state ? LVEscapedText(state->m_sName).trimmed() : QString();
    if (stateName.isEmpty() || name.endsWith(stateName))
        return name;
    return name + QStringLiteral(" for ") + stateName;
}

const PZDataFEMPartInfo* LVViewCase::partRecord(int geometryID, int partID) const
{
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    return metaData ? metaData->GetFEMPartInfo(geometryID, partID) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dispatch

PZString LVViewCase::selectionInfoHtml(int itemType, const PZSelectItem& item, bool showDetails) const
{
    QString page;
    if (item.m_partType != PZ_PART_FEM)
    {
        switch (itemType)
        {
        case PZ_SELECT_ITEM_NODE: return pointInfoHtml(item);
        case PZ_SELECT_ITEM_ELEMENT: return polygonInfoHtml(item);
        case PZ_SELECT_ITEM_PART: return featurePartInfoHtml(item);
        default: break;
        }
    }
    else
    {
        const char* kind = itemType == PZ_SELECT_ITEM_NODE      ? "Node"
                           : itemType == PZ_SELECT_ITEM_ELEMENT ? "Element"
                                                                : nullptr;
        if (kind)
            page = htmlHeading(tr(kind) + QStringLiteral(": ") +
                                   PZQStringConvert::toQString(item.FormatItem(itemType)),
                               !showDetails);
        if (itemType == PZ_SELECT_ITEM_NODE)
            page += PZQStringConvert::toQString(nodeInfoHtml(item, showDetails));
        else if (itemType == PZ_SELECT_ITEM_ELEMENT)
            page += PZQStringConvert::toQString(elementInfoHtml(item, showDetails));
        else if (itemType == PZ_SELECT_ITEM_PART)
            page += PZQStringConvert::toQString(partInfoHtml(item.m_part.id, item.m_femModelID, item.m_frame.index));
    }
    if (page.trimmed().isEmpty())
        page = htmlTitle(tr("No information available."), QString());
    return toPZ(page);
}

// ---------------------------------------------------------------------------------------------
// Part page

PZString LVViewCase::partInfoHtml(int partID, int femModelID, int frameIndex) const
{
    const PZFrame* frame = frameAt(*this, frameIndex == -1 ? 0 : frameIndex);
    if (!frame)
        return toPZ(tr("<p>No Frame</p>"));
    if (partID < 0)
        return toPZ(tr("<p>No Part ID</p>"));
    // Any geometry: the part ID and, when given, the FEM model.
    const PZPart* part = nullptr;
    int partIndex = -1;
    for (int i = 0; i < frame->GetNumParts() && !part; ++i)
    {
        const PZPart* candidate = frame->GetPart(i);
        if (candidate && candidate->GetPartKey().partID == partID &&
            (femModelID < 0 || candidate->GetPartKey().femModelID == femModelID))
            part = candidate, partIndex = i;
    }
    if (!part)
        return toPZ(tr("<p>No Part</p>"));
    const PZDataFEMPart* femPart = part->GetDataPart();
    if (!femPart)
        return toPZ(tr("<p>No FEM Part</p>"));
    if (!femModelOf(*frame, *part))
        return toPZ(tr("<p>No FEM Model</p>"));

    const PZDataFEMPartInfo* record = partRecord(part->GetPartKey().geometryID, partID);
    const PZDataFEMElements* elements = femPart->GetElements();
    QString type = QStringLiteral("N/A");
    if (elements && elements->GetNumElements() > 0)
        type = elements->GetCommonElementType() == PZ_ELEMENT_TYPE_NULL
                   ? tr("Multiple")
                   : PZQStringConvert::toQString(PZGetElementTypeName(validType(elements->GetCommonElementType())));

    QString page = htmlTitle(tr("Part") + QLatin1Char(' ') + (record ? LVEscapedText(record->m_sName) : QString()),
                             QString());
    page += QStringLiteral("\n") + htmlTableStart();
    if (record && !record->m_sDescription.IsBlank())
        page += QStringLiteral("<tr>\n") + htmlRow(tr("Part Description"), LVEscapedText(record->m_sDescription)) +
                QStringLiteral("</tr>\n");
    const QString next = QStringLiteral("</tr><tr>\n");
    page += QStringLiteral("<tr>\n");
    page += htmlIntRow(tr("Num Elements"), elements ? elements->GetNumElements() : 0) + next;
    page += htmlIntRow(tr("Num Nodes"), part->GetNumNodes()) + next;
    page += htmlRow(tr("Element Type"), type) + next;
    page += htmlIntRow(tr("Num Polygons"), part->GetNumPolygons()) + next;
    page += htmlIntRow(tr("Num Connects"), part->GetNumConnects()) + next;
    page += htmlIntRow(tr("Num Element Nodes"), elements ? elements->GetNumElementNodes(-1) : 0) + next;
    page += htmlCountRow(tr("Part Index"), partIndex + 1, frame->GetNumParts()) + next;
    page += QStringLiteral("</table>\n");
    return toPZ(page);
}

// ---------------------------------------------------------------------------------------------
// Node page

namespace
{
// The shared checks of the node and element pages; an empty text when every piece is there.
struct FEMItem
{
    const PZFrame* frame = nullptr;
    const PZPart* part = nullptr;
    const PZDataFEMPart* femPart = nullptr;
    const PZDataFEMModel* model = nullptr;
    QString missing;
};

FEMItem femItem(const PZFrameSet& frameSet, const PZSelectItem& item)
{
    FEMItem found;
    found.frame = frameAt(frameSet, item.m_frame.index);
    if (!found.frame)
        return found.missing = tr("<p>No Frame</p>"), found;
    const int partIndex = item.m_part.index;
    found.part = partIndex >= 0 && partIndex < found.frame->GetNumParts() ? found.frame->GetPart(partIndex) : nullptr;
    if (!found.part)
        return found.missing = tr("<p>No Part</p>"), found;
    found.femPart = found.part->GetDataPart();
    if (!found.femPart)
        return found.missing = tr("<p>No FEM Part</p>"), found;
    found.model = femModelOf(*found.frame, *found.part);
    if (!found.model)
        return found.missing = tr("<p>No FEM Model</p>"), found;
    return found;
}
} // namespace

PZString LVViewCase::nodeInfoHtml(const PZSelectItem& item, bool showDetails) const
{
    const FEMItem found = femItem(*this, item);
    if (!found.missing.isEmpty())
        return toPZ(found.missing);
    const PZPart& part = *found.part;
    const int node = item.m_node.index;
    const PZDataFEMPartInfo* record = partRecord(part.GetPartKey().geometryID, part.GetPartKey().partID);
    const int recordID = record ? record->m_iID : part.GetPartKey().partID;

    QString page = htmlTableStart();
    page += QStringLiteral("<tr>") + htmlRow(tr("ID"), PZQStringConvert::toQString(item.FormatItem(PZ_SELECT_ITEM_NODE))) +
            QStringLiteral("</tr>");
    page += QStringLiteral("<tr>") + htmlCountRow(tr("Index"), node + 1, part.GetNumNodes()) + QStringLiteral("</tr>");
    page += QStringLiteral("<tr>") + htmlVectorRow(tr("Coordinate"), nodePosition(part, node)) +
            QStringLiteral("</tr><tr>");
    page += htmlRow(tr("Part"), record ? LVEscapedText(record->m_sName) : QString(),
                    QStringLiteral("PART,%1").arg(recordID)) +
            QStringLiteral("</tr>");
    page += QStringLiteral("</table><br>");
    page += nodeResultsHtml(item, *found.frame, part, *found.femPart);
    if (showDetails)
        page += nodeConnectivityHtml(item, *found.frame, part, *found.femPart);
    return toPZ(page);
}

QString LVViewCase::nodeResultsHtml(const PZSelectItem& item, const PZFrame& frame, const PZPart& part,
                                    const PZDataFEMPart& femPart) const
{
    const PZDataFEMModel* model = femModelOf(frame, part);
    if (!model || model->GetNumScalarResults() + model->GetNumVectorResults() + model->GetNumDisplacements() < 1)
        return QString();
    const int node = item.m_node.index;
    const int dataIndex = femPart.GetIndex();
    const PZIntPair fringe = GetFrameGenerator()->GetFringeResultID();
    QString rows;
    const auto row = [&rows](const QString& name, const QString& value) {
        rows += QLatin1String(kResultRow).arg(name, value);
    };
    for (const PZDataScalarResult* result : scalarsInPageOrder(*model, fringe))
    {
        const PZDataPartScalarResult* data = scalarData(result, femPart);
        QString value = QStringLiteral("N/A");
        if (data)
        {
            bool interpolated = false;
            // Per-element data gives the node averages the model already holds: no pass over the part.
            const float v = data->GetNumResults() > 0 ? data->GetNodeValue(node, &interpolated) : FLT_MAX;
            if (isDefined(v))
                value = formatScalarInterpolated(legendScaledValue(v, result->GetKey()), interpolated);
            else
                value = data->GetMapping() == MAP_NODE ? tr("Undefined") : tr("No nodal result");
        }
        row(resultName(0, result->GetKey(), &frame), value);
    }
    for (int i = 0; i < model->GetNumVectorResults(); ++i)
    {
        const PZDataVectorResult* result = model->GetVectorResult(i);
        if (!result)
            continue;
        const PZDataPartVectorResult* data = result->GetPartResult(dataIndex);
        QString value = tr("Undefined");
        if (data && node >= 0 && node < data->GetNumVectors() && isDefined(data->GetVector(node)))
            value = formatVector(data->GetVector(node), false);
        row(resultName(1, result->GetKey(), &frame), value);
    }
    const PZNodes* positions = PZGetNodes(part.GetDisplayNodes());
    for (int i = 0; i < model->GetNumDisplacements(); ++i)
    {
        const PZDataDisplacements* result = model->GetDisplacements(i);
        const PZDataPartDisplacements* data = result ? result->GetPart(dataIndex) : nullptr;
        const PZNodes* displaced = data ? data->GetDisplacedNodes() : nullptr;
        if (!displaced || displaced->GetNumNodes() < 1)
            continue;
        QString value = QStringLiteral("N/A");
        // The displacement the file stores, as it stands; a drawn position less its node keeps
        // only the digits the coordinate leaves it, so that difference serves only where none
        // is stored.
        const PZVectorArray* stored = data->GetStoredDisplacements();
        if (stored && node >= 0 && node < stored->GetCount() && isDefined((*stored)[node]))
            value = formatVector((*stored)[node], false);
        // A scale factor of 0 leaves no displacement to recover; dividing by it would print inf.
        else if (data->GetScaleFactor() != 0.0f && displaced->IsValidIndex(node) && positions &&
                 positions->IsValidIndex(node))
        {
            PZVector d = displaced->GetPosition(node);
            d -= positions->GetPosition(node);
            d /= data->GetScaleFactor();
            value = isDefined(d) ? formatVector(d, false) : QStringLiteral("N/A");
        }
        row(resultName(2, PZIntPair(result->GetID(), -1), &frame), value);
    }
    return htmlResultsStart() + rows + QStringLiteral("</table><br>");
}

QString LVViewCase::nodeConnectivityHtml(const PZSelectItem& item, const PZFrame& frame, const PZPart& part,
                                         const PZDataFEMPart& femPart) const
{
    (void)frame;
    const PZDataFEMElements* elements = femPart.GetElements();
    if (!elements || elements->GetNumElements() < 1)
        return QString();
    const int node = item.m_node.index;
    const QString nodeText = PZQStringConvert::toQString(item.FormatItem(PZ_SELECT_ITEM_NODE));
    const PZIntPair fringe = GetFrameGenerator()->GetFringeResultID();
    const PZDataScalarResult* fringeResult = nullptr;
    if (const PZDataFEMModel* model = femModelOf(frame, part); model && fringe.first >= 0)
        fringeResult = model->GetScalarResultByID(fringe);
    const PZDataPartScalarResult* data = scalarData(fringeResult, femPart);

    QString page = htmlSubtitle(tr("Connectivity for Node") + QLatin1Char(' ') + nodeText) + htmlTableStart();
    if (data)
        page += QStringLiteral("<tr><td bgcolor=#ececec><b>%1</b></td><td bgcolor=#f7f7f7><b>%2</b></td>"
                               "<td bgcolor=#ececec><b>%3</b></td></tr>")
                    .arg(tr("Element"), tr("Local Index"), resultName(0, fringe));
    else
        page += QStringLiteral("<tr><td bgcolor=#ececec><b>%1</b></td><td bgcolor=#f7f7f7><b>%2</b></td></tr>")
                    .arg(tr("Element"), tr("Local Index"));
    const QString of = tr("of");
    const int count = elements->GetNumElements();
    const int* connects = elements->GetConnects().GetData();
    const int* starts = elements->GetElementStarts().GetData();
    const int length = elements->GetConnects().GetCount();
    // One pass over the connectivity; only the few elements at the node cost more.
    for (int e = 0; e < count; ++e)
    {
        const int start = starts[e];
        const int end = start + elements->GetNumElementNodes(e);
        int local = -1;
        for (int c = start; c < end && c < length; ++c)
            if (connects[c] == node)
            {
                local = c - start;
                break;
            }
        if (local < 0)
            continue;
        const QString link =
            htmlItemLink(QStringLiteral("ELEMENT"), itemLabel(elementUserID(*elements, e), e, item.m_part.index),
                         item.m_part.id);
        const QString position = number(local + 1) + QLatin1Char(' ') + of + QLatin1Char(' ') +
                                 number(elements->GetNumElementNodes(e));
        if (data)
        {
            bool interpolated = false;
            const float v = data->GetElementValue(e, *elements, &interpolated);
            const QString value = isDefined(v) ? formatScalarInterpolated(legendScaledValue(v, fringe), interpolated)
                                               : tr("Undefined");
            page += QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td><td bgcolor=#fcfcfc>%2</td>"
                                   "<td bgcolor=#f2f2f2>%3</td></tr>")
                        .arg(link, position, value);
        }
        else
        {
            page += QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td><td bgcolor=#fcfcfc>%2</td></tr>").arg(link, position);
        }
    }
    return page + QStringLiteral("</table>");
}

// ---------------------------------------------------------------------------------------------
// Element page

PZString LVViewCase::elementInfoHtml(const PZSelectItem& item, bool showDetails) const
{
    const FEMItem found = femItem(*this, item);
    if (!found.missing.isEmpty())
        return toPZ(found.missing);
    const PZPart& part = *found.part;
    const PZDataFEMPart& femPart = *found.femPart;
    const PZDataFEMElements* elements = femPart.GetElements();
    const int e = item.m_element.index;
    // A picked element the part does not hold (a stale selection) has nothing to show either.
    if (!elements || elements->GetNumElements() < 1 || e < 0 || e >= elements->GetNumElements())
        return toPZ(tr("<p>No FEM Elements</p>"));
    const int type = validType(elements->GetElementType(e));
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    const PZDataFEMPartInfo* record = partRecord(part.GetPartKey().geometryID, part.GetPartKey().partID);
    const int recordID = record ? record->m_iID : part.GetPartKey().partID;

    QString typeText = PZQStringConvert::toQString(PZGetElementTypeName(type));
    if (showDetails)
        typeText += QStringLiteral(", %1 %2, %3 %4")
                        .arg(number(info.numNodes), info.numNodes < 2 ? tr("node") : tr("nodes"),
                             number(info.numSurfaces), info.numSurfaces == 1 ? tr("face") : tr("faces"));
    const auto row = [](const QString& cells) { return QLatin1String(kElementRowStart) + cells + QLatin1String(kElementRowEnd); };
    QString page = htmlTableStart();
    page += row(htmlRow(tr("ID"), PZQStringConvert::toQString(item.FormatItem(PZ_SELECT_ITEM_ELEMENT))));
    page += row(htmlCountRow(tr("Index"), e + 1, elements->GetNumElements()));
    page += row(htmlRow(tr("Part"), record ? LVEscapedText(record->m_sName) : QString(),
                        QStringLiteral("PART,%1").arg(recordID)));
    page += row(htmlRow(tr("Type"), typeText));
    page += QStringLiteral("            <tr>\n") + htmlRow(QStringLiteral("Image"), htmlElementImage(type, 100)) +
            QStringLiteral("            </tr>\n");
    page += QStringLiteral("       </table><br>\n");

    const PZIntPair fringe = GetFrameGenerator()->GetFringeResultID();
    QString rows;
    for (const PZDataScalarResult* result : scalarsInPageOrder(*found.model, fringe))
    {
        const PZDataPartScalarResult* data = scalarData(result, femPart);
        if (!data)
            continue;
        bool interpolated = false;
        const float v = data->GetElementValue(e, *elements, &interpolated);
        const QString value = isDefined(v) ? formatScalarInterpolated(legendScaledValue(v, result->GetKey()), interpolated)
                                           : tr("Undefined");
        rows += QLatin1String(kResultRow).arg(resultName(0, result->GetKey(), found.frame), value);
    }
    if (!rows.isEmpty())
        page += htmlResultsStart() + rows + QStringLiteral("</table><br>");

    const PZDataScalarResult* fringeResult = fringe.first >= 0 ? found.model->GetScalarResultByID(fringe) : nullptr;
    const PZDataPartScalarResult* data = scalarData(fringeResult, femPart);
    const PZDataResultInfo* fringeRecord = fringe.first >= 0 ? resultRecord(0, fringe.first) : nullptr;
    if (showDetails)
    {
        page += PZQStringConvert::toQString(elementNodesHtml(item, part, femPart, data, fringeRecord));
        page += QStringLiteral("<br>");
        if (elements->GetNumElementSurfaces(e) > 1)
            page += surfacesHtml(item, femPart, data, fringeRecord);
    }
    return toPZ(page);
}

PZString LVViewCase::elementNodesHtml(const PZSelectItem& item, const PZPart& part, const PZDataFEMPart& femPart,
                                      const PZDataPartScalarResult* data, const PZDataResultInfo* record) const
{
    const PZDataFEMElements* elements = femPart.GetElements();
    const int e = item.m_element.index;
    if (e < 0 || !elements || e >= elements->GetNumElements())
        return PZString("");
    QString page = htmlSubtitle(tr("Element Nodes")) + htmlTableStart();
    page += QStringLiteral("<tr><td bgcolor=#ececec><b>") + tr("Index") +
            QStringLiteral("</b></td> <td bgcolor=#f7f7f7><b>") + tr("Node ID") +
            QStringLiteral("</b></td> <td bgcolor=#ececec><b>X</b></td> <td bgcolor=#f7f7f7><b>Y</b></td> "
                           "<td bgcolor=#ececec><b>Z</b></td>");
    const bool withValues = data && record;
    if (withValues)
        page += QStringLiteral("<td bgcolor=#f7f7f7><b>%1</b></td>").arg(resultName(0, PZIntPair(record->GetID(), -1)));
    page += QStringLiteral("</tr>");
    const PZIntPair resultID(record ? record->GetID() : -1, -1);
    // The type's node count, but never beyond the element's own node list.
    int count = PZGetElementTypeInfo(validType(elements->GetElementType(e))).numNodes;
    if (count > elements->GetNumElementNodes(e))
        count = elements->GetNumElementNodes(e);
    for (int k = 0; k < count; ++k)
    {
        const int node = elements->GetElementNode(e, k);
        const PZVector position = nodePosition(part, node);
        const auto coordinate = [](float v) { return isDefined(v) ? formatScalar(v) : QStringLiteral("N/A"); };
        page += QStringLiteral("<tr> <td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td> <td bgcolor=#f2f2f2>%3</td> "
                               "<td bgcolor=#fcfcfc>%4</td> <td bgcolor=#f2f2f2>%5</td>")
                    .arg(number(k + 1),
                         htmlItemLink(QStringLiteral("NODE"), itemLabel(nodeUserID(part, node), node, item.m_part.index),
                                      item.m_part.id),
                         coordinate(position.x), coordinate(position.y), coordinate(position.z));
        if (withValues)
        {
            bool interpolated = false;
            const float v = data->GetElementNodeValue(e, k, *elements, &interpolated);
            page += QStringLiteral("<td bgcolor=#fcfcfc>") +
                    (isDefined(v) ? formatScalarInterpolated(legendScaledValue(v, resultID), interpolated) : tr("Undefined")) +
                    QStringLiteral("</td>");
        }
        page += QStringLiteral("</tr>");
    }
    page += QStringLiteral("</table>");
    return toPZ(page);
}

QString LVViewCase::surfacesHtml(const PZSelectItem& item, const PZDataFEMPart& femPart,
                                 const PZDataPartScalarResult* data, const PZDataResultInfo* record) const
{
    const PZDataFEMElements& elements = *femPart.GetElements();
    const int e = item.m_element.index;
    const bool perFace = record && record->m_resultMapping == MAP_SURFACE;
    QString page = htmlSubtitle(tr("Surfaces")) + htmlTableStart();
    if (perFace)
        page += QStringLiteral("<tr><td bgcolor=#ececec><b>%1</b></td> <td bgcolor=#f7f7f7><b>%2</b></td> "
                               "<td bgcolor=#ececec><b>%3</b></td></tr>")
                    .arg(tr("Surface"), resultName(0, PZIntPair(record->GetID(), -1)), tr("Neighbour Element"));
    else
        page += QStringLiteral("<tr><td bgcolor=#ececec><b>") + tr("Surface") +
                QStringLiteral("</b></td> <td bgcolor=#f7f7f7><b>") + tr("Neighbour Element") +
                QStringLiteral("</b></td></tr>");
    const int first = elements.GetNeighbourStartIndex(e);
    for (int s = 0; s < elements.GetNumElementSurfaces(e); ++s)
    {
        int neighbour = -1, neighbourSurface = -1;
        elements.GetNeighbour(e, s, neighbour, &neighbourSurface);
        QString neighbourText = QStringLiteral("N/A");
        if (neighbour >= 0)
            neighbourText = QStringLiteral("%1 (%2 %3)")
                                .arg(htmlItemLink(QStringLiteral("ELEMENT"),
                                                  itemLabel(elementUserID(elements, neighbour), neighbour, item.m_part.index),
                                                  item.m_part.id),
                                     tr("surface"), number(neighbourSurface + 1));
        if (perFace)
        {
            const float v = data && first >= 0 ? data->GetResult(first + s) : FLT_MAX;
            page += QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td> <td bgcolor=#f2f2f2>%3</td></tr>")
                        .arg(number(s + 1), isDefined(v) ? formatScalar(v) : tr("Undefined"), neighbourText);
        }
        else
        {
            page += QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td></tr>")
                        .arg(number(s + 1), neighbourText);
        }
    }
    return page + QStringLiteral("</table>");
}

// ---------------------------------------------------------------------------------------------
// Feature pages

PZString LVViewCase::featurePartInfoHtml(const PZSelectItem& item) const
{
    const PZFrame* frame = frameAt(*this, item.m_frame.index);
    if (!frame)
        return toPZ(tr("<p>No Frame</p>"));
    const PZDisplayedPartsItem* feature = featureItem(*frame, item);
    const PZItemSettings* settings = featureSettings(feature, item.m_partType);
    const PZDataFEMPartInfo* source = partRecord(item.m_geometryID, item.m_part.id);
    const QString sourceRow =
        source ? htmlRow(tr("Source Part"), LVEscapedText(source->m_sName), QStringLiteral("PART,%1").arg(source->m_iID))
               : htmlRow(tr("Source Part"), QStringLiteral("N/A"));
    const QString next = QStringLiteral("</tr><tr>");

    QString page = htmlTitle(tr("Part") + QLatin1Char(' ') + featureName(settings, item.m_partType), QString());
    page += QStringLiteral("\n") + htmlTableStart() + QStringLiteral("<tr>");
    if (settings)
    {
        switch (item.m_partType)
        {
        case PZ_PART_ISO_SURFACE:
        {
            const auto& iso = static_cast<const PZIsoSurfaceSettings&>(*settings);
            page += htmlRow(tr("Type"), tr("Iso surface")) + next + sourceRow + next;
            page += htmlRow(tr("Iso Scalar"), resultName(0, iso.GetIsoScalarResultID())) + next;
            page += htmlRow(tr("Iso Value"), formatScalar(iso.GetIsoValue())) + next;
            break;
        }
        case PZ_PART_CUT_PLANE:
        {
            const auto& plane = static_cast<const PZCutPlaneSettings&>(*settings);
            page += htmlRow(tr("Type"), tr("Cut plane")) + next + sourceRow + next;
            page += htmlRow(tr("Position"), formatVector(plane.GetPosition(), false)) + next;
            page += htmlRow(tr("Normal"), formatVector(plane.GetNormal(), false)) + next;
            break;
        }
        default: page += htmlRow(tr("Type"), tr("Cut surface")) + next + sourceRow + next; break;
        }
        if (settings->GetMapScalarResultID().first != -1)
            page += htmlRow(tr("Scalar"), resultName(0, settings->GetMapScalarResultID())) + next;
        if (settings->GetMapVectorResultID().first != -1)
        {
            QString vector = resultName(1, settings->GetMapVectorResultID());
            if (item.m_partType == PZ_PART_CUT_PLANE &&
                static_cast<const PZCutPlaneSettings&>(*settings).GetComputeGrid())
                vector += QStringLiteral("<br>") + tr("computed on grid");
            page += htmlRow(tr("Vector"), vector) + next;
        }
        if (settings->GetContourResultID().first != -1)
            page += htmlRow(tr("Contour Lines"), resultName(0, settings->GetContourResultID())) + next;
        int nodes = 0, polygons = 0, connects = 0;
        for (int i = 0; i < feature->GetNumParts(); ++i)
            if (const PZPart* part = feature->GetPart(i))
                nodes += part->GetNumNodes(), polygons += part->GetNumPolygons(), connects += part->GetNumConnects();
        if (nodes > 0)
            page += htmlIntRow(tr("Num Nodes"), nodes) + next;
        if (polygons > 0)
            page += htmlIntRow(tr("Num Polygons"), polygons) + next;
        if (connects > 0)
            page += htmlIntRow(tr("Num Connects"), connects) + next;
    }
    page += QStringLiteral("</tr></table>");
    return toPZ(page);
}

QString LVViewCase::featureResultsHtml(const PZSelectItem& item, bool plainVectorRow) const
{
    float scalar = FLT_MAX;
    PZVector vector(FLT_MAX, FLT_MAX, FLT_MAX);
    featureItemValues(item, scalar, vector);
    const bool hasScalar = scalar != FLT_MAX;
    const bool hasVector = !(vector == PZVector(FLT_MAX, FLT_MAX, FLT_MAX));
    if (!hasScalar && !hasVector)
        return QString();
    const PZFrame* frame = frameAt(*this, item.m_frame.index);
    const PZPart* part = frame ? featurePart(featureItem(*frame, item), item.m_part.index) : nullptr;
    QString page = htmlResultsStart();
    if (hasScalar)
    {
        const PZIntPair id = part && part->GetScalarResult() ? part->GetScalarResult()->GetResultID() : PZIntPair(-1, -1);
        page += QLatin1String(kResultRow)
                    .arg(resultName(0, id, frame), formatScalarInterpolated(legendScaledValue(scalar, id), true));
    }
    if (hasVector)
    {
        const PZIntPair id = part && part->GetNumVectorResults() > 0 && part->GetVectorResult(0)
                                 ? part->GetVectorResult(0)->GetResultID()
                                 : PZIntPair(-1, -1);
        const QString name = resultName(1, id, frame);
        const QString value = formatVector(vector, true);
        page += plainVectorRow ? QStringLiteral("<tr><td>%1</td> <td>%2</td></tr>").arg(name, value)
                               : QLatin1String(kResultRow).arg(name, value);
    }
    return page + QStringLiteral("</table>");
}

PZString LVViewCase::pointInfoHtml(const PZSelectItem& item) const
{
    const PZFrame* frame = frameAt(*this, item.m_frame.index);
    if (!frame)
        return toPZ(tr("<p>No Frame</p>"));
    const PZItemSettings* settings = featureSettings(featureItem(*frame, item), item.m_partType);
    const PZDataFEMPartInfo* source = partRecord(item.m_geometryID, item.m_part.id);
    const QString element = itemLabel(item.m_element.id, item.m_element.index, item.m_part.index);

    QString page = htmlTitle(tr("Point on ") + QLatin1Char(' ') + featureName(settings, item.m_partType), QString());
    page += htmlTableStart() + QStringLiteral("<tr>") + htmlVectorRow(tr("Coordinate"), item.m_coordinate) +
            QStringLiteral("</tr><tr>");
    page += htmlRow(tr("Source Element"),
                    source ? htmlItemLink(QStringLiteral("ELEMENT"), element, item.m_part.id) : QStringLiteral("N/A")) +
            QStringLiteral("</tr><tr>");
    page += (source ? htmlRow(tr("Source Part"), LVEscapedText(source->m_sName), QStringLiteral("PART,%1").arg(source->m_iID))
                    : htmlRow(tr("Source Part"), QStringLiteral("N/A"))) +
            QStringLiteral("</tr>");
    page += QStringLiteral("</table><br>");
    page += featureResultsHtml(item, false);
    return toPZ(page);
}

PZString LVViewCase::polygonInfoHtml(const PZSelectItem& item) const
{
    const PZFrame* frame = frameAt(*this, item.m_frame.index);
    if (!frame)
        return toPZ(tr("<p>No Frame</p>"));
    const PZDisplayedPartsItem* feature = featureItem(*frame, item);
    const PZItemSettings* settings = featureSettings(feature, item.m_partType);
    const PZDataFEMPartInfo* source = partRecord(item.m_geometryID, item.m_part.id);
    const QString element = itemLabel(item.m_element.id, item.m_element.index, item.m_part.index);

    QString page = htmlTitle(tr("Polygon on ") + QLatin1Char(' ') + featureName(settings, item.m_partType), QString());
    page += htmlTableStart() + QStringLiteral("<tr>");
    page += htmlRow(tr("Source Element"),
                    source ? htmlItemLink(QStringLiteral("ELEMENT"), element, item.m_part.id) : QStringLiteral("N/A")) +
            QStringLiteral("</tr><tr>");
    page += (source ? htmlRow(tr("Source Part"), LVEscapedText(source->m_sName), QStringLiteral("PART,%1").arg(source->m_iID))
                    : htmlRow(tr("Source Part"), QStringLiteral("N/A"))) +
            QStringLiteral("</tr>");
    page += QStringLiteral("</table><br>");
    page += featureResultsHtml(item, true);

    page += QStringLiteral("<br>") + htmlSubtitle(tr("Polygon Nodes")) + htmlTableStart();
    page += QStringLiteral("<tr><td bgcolor=#ececec><b>") + tr("Index") +
            QStringLiteral("</b></td> <td bgcolor=#f7f7f7><b>X</b></td> <td bgcolor=#ececec><b>Y</b></td> "
                           "<td bgcolor=#f7f7f7><b>Z</b></td></tr>");
    const PZPart* part = featurePart(feature, item.m_part.index);
    const PZPartIFS* faces = part ? part->GetPartIFS() : nullptr;
    const PZIFS* ifs = faces ? faces->GetIFS() : nullptr;
    const int polygon = item.m_polygon;
    // A selection kept across a regeneration may name a polygon the new face set lacks.
    if (ifs && polygon >= 0 && polygon < ifs->GetNumPolygons())
    {
        const int count = ifs->GetNodeCount(polygon);
        const int offset = ifs->GetPolygonOffset(polygon);
        const int* nodes = count > 0 && offset >= 0 && offset <= ifs->GetNumConnects() - count ? ifs->GetPolygon(polygon)
                                                                                             : nullptr;
        for (int k = 0; nodes && k < count; ++k)
        {
            PZVector p(FLT_MAX, FLT_MAX, FLT_MAX);
            part->GetTransformedNodePosition(nodes[k], p, true);
            const auto coordinate = [](float v) { return isDefined(v) ? formatScalar(v) : QStringLiteral("N/A"); };
            page += QStringLiteral("<tr><td bgcolor=#f2f2f2>%1</td> <td bgcolor=#fcfcfc>%2</td> <td bgcolor=#f2f2f2>%3</td> "
                                   "<td bgcolor=#fcfcfc>%4</td></tr>")
                        .arg(number(k + 1), coordinate(p.x), coordinate(p.y), coordinate(p.z));
        }
    }
    page += QStringLiteral("</table>");
    return toPZ(page);
}
