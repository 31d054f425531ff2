#include "postprocessor/dialogs/PZModelListingTable.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "API/core/PZOArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// A node or element number: its own, else its index + 1.
int NodeNumber(const PZDataFEMPart& part, int index)
{
    PZNode node;
    return part.GetNode(index, node) && node.id >= 0 ? node.id : index + 1;
}

int ElementNumber(const PZDataFEMPart& part, int index)
{
    PZElement element;
    part.GetElement(index, element, false, false);
    return element.GetUserID() >= 0 ? element.GetUserID() : index + 1;
}

}  // namespace

PZModelListingTable::PZModelListingTable(QObject* parent)
    : QAbstractTableModel(parent)
{
    Reset(Kind::Prompt);
}

PZModelListingTable::~PZModelListingTable() { Release(); }

void PZModelListingTable::Release()
{
    for (PartRows& rows : m_parts)
        PZRefCountClass::Release(rows.part);
    m_parts.clear();
    m_firstRows.clear();
    m_rows = 0;
}

void PZModelListingTable::Reset(Kind kind)
{
    beginResetModel();
    Release();
    m_kind = kind;
    switch (kind)
    {
    case Kind::Nodes:
        m_titles = {"Superelement", "Node", "X-Coordinate", "Y-Coordinate", "Z-Coordinate"};
        m_widths = {80, 50, 89, 89, 1000};
        break;
    case Kind::Elements:
        m_titles = {"Superelement", "Element", "Type", "Type ID", "Nodes"};
        m_widths = {100, 60, 80, 50, 1000};
        break;
    case Kind::Prompt:
        m_titles = {QStringLiteral("Please select \"Nodes\" or \"Elements\"")};
        m_widths = {413};
        break;
    }
    endResetModel();
}

void PZModelListingTable::AddPart(PZDataFEMPart* part, const QString& superelement, const std::vector<int>& elements)
{
    const PZDataFEMElements* records = part ? part->GetElements() : nullptr;
    if (!records || m_kind == Kind::Prompt)
        return;
    PartRows rows;
    rows.superelement = superelement;
    if (m_kind == Kind::Nodes)
    {
        // Each node of the listed elements once, by number: the nodes met are marked first, so
        // only the part's distinct nodes are sorted, not every connectivity entry.
        const int nodeCount = part->GetNumNodes();
        std::vector<unsigned char> met(size_t(std::max(nodeCount, 0)), 0);
        std::vector<std::pair<int, int>> nodes;   // number, index
        for (int e : elements)
            for (int k = 0; k < records->GetNumElementNodes(e); ++k)
            {
                const int index = records->GetElementNode(e, k);
                if (index < 0 || index >= nodeCount || met[size_t(index)])
                    continue;
                met[size_t(index)] = 1;
                nodes.emplace_back(NodeNumber(*part, index), index);
            }
        std::vector<unsigned char>().swap(met);
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    nodes.end());
        rows.items.reserve(nodes.size());
        for (const auto& node : nodes)
            rows.items.push_back(node.second);
    }
    else
    {
        std::vector<std::pair<int, int>> order;   // number, index
        order.reserve(elements.size());
        for (int e : elements)
            order.emplace_back(ElementNumber(*part, e), e);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        rows.items.reserve(order.size());
        for (const auto& element : order)
            rows.items.push_back(element.second);
    }
    if (rows.items.empty())
        return;
    const int first = int(std::min<long long>(m_rows, INT_MAX));
    const long long last = std::min<long long>(m_rows + (long long)rows.items.size(), INT_MAX) - 1;
    beginInsertRows(QModelIndex(), first, int(last));
    part->AddRef();
    rows.part = part;
    m_firstRows.push_back(m_rows);
    m_rows += (long long)rows.items.size();
    m_parts.push_back(std::move(rows));
    endInsertRows();
}

int PZModelListingTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::min<long long>(m_rows, INT_MAX));
}

int PZModelListingTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant PZModelListingTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_titles.size() ? QVariant(m_titles[section]) : QVariant();
    return section + 1;
}

QVariant PZModelListingTable::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    const auto after = std::upper_bound(m_firstRows.begin(), m_firstRows.end(), (long long)index.row());
    if (after == m_firstRows.begin())
        return {};
    const size_t part = size_t(after - m_firstRows.begin()) - 1;
    const PartRows& rows = m_parts[part];
    return Cell(rows, rows.items[size_t(index.row() - m_firstRows[part])], index.column());
}

QString PZModelListingTable::Cell(const PartRows& rows, int item, int column) const
{
    if (column == 0)
        return rows.superelement;
    const PZDataFEMPart& part = *rows.part;
    if (m_kind == Kind::Nodes)
    {
        PZNode node;
        if (!part.GetNode(item, node))
            return {};
        switch (column)
        {
        case 1:
            return QString::number(node.id >= 0 ? node.id : item + 1);
        case 2:
        case 3:
        case 4:
        {
            // A coordinate the file did not give as a number is undefined, not a position.
            const float c = column == 2 ? node.x : (column == 3 ? node.y : node.z);
            return PZIsUndefined(c) ? QStringLiteral("Undefined") : QString::asprintf("%.3f", double(c));
        }
        default:
            return {};
        }
    }
    PZElement element;
    if (!part.GetElement(item, element, true, false))
        return {};
    const PZDataFEMElements* records = part.GetElements();
    // The family's element type is the element's user property 0.
    const int* familyTypes = records->GetNumUserProperties() > 0 ? records->GetUserPropertyData(0) : nullptr;
    const int type = familyTypes ? familyTypes[item] : int(element.GetType());
    switch (column)
    {
    case 1:
        return QString::number(element.GetUserID() >= 0 ? element.GetUserID() : item + 1);
    case 2:
    {
        const char* name = GetElementTypeName(type);
        return QString::fromUtf8(name ? name : "");
    }
    case 3:
        return QString::number(type);
    case 4:
    {
        QString text;
        const PZIntArray* nodes = element.GetNodeList();
        for (int k = 0; nodes && k < nodes->GetCount(); ++k)
        {
            if (k > 0)
                text += QStringLiteral(", ");
            text += QString::number((*nodes)[k]);
        }
        return text;
    }
    default:
        return {};
    }
}
