// The rows of the model listing as a table model: per displayed part only the indices of its
// listed nodes or elements, in listing order, and each cell's text made when the view asks for
// it, so a listing of millions of rows costs a few bytes per row and no widgets. The parts are
// held (reference counted) while listed, so a file opened meanwhile leaves the rows readable.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

class PZDataFEMPart;

class PZModelListingTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Prompt, Nodes, Elements };

    explicit PZModelListingTable(QObject* parent = nullptr);
    ~PZModelListingTable() override;

    // Empties the table and sets its columns for the kind.
    void Reset(Kind kind);
    // Adds a part's rows: for nodes, the part's elements (indices) whose nodes are listed, each
    // node once, ascending by number; for elements those elements, ascending by number.
    void AddPart(PZDataFEMPart* part, const QString& superelement, const std::vector<int>& elements);

    Kind GetKind() const { return m_kind; }
    // The column widths in pixels, for the view.
    const std::vector<int>& GetColumnWidths() const { return m_widths; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct PartRows
    {
        PZDataFEMPart* part = nullptr;
        QString superelement;
        std::vector<int> items;   // node or element indices of the part, in row order
    };
    QString Cell(const PartRows& rows, int item, int column) const;
    void Release();

    Kind m_kind = Kind::Prompt;
    QStringList m_titles;
    std::vector<int> m_widths;
    std::vector<PartRows> m_parts;
    std::vector<long long> m_firstRows;   // the first row of each part
    long long m_rows = 0;
};
