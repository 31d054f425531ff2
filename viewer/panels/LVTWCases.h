// The case panel's tree: one row per case of the open file. Rows of the active view's cases are
// marked (the shown case bold, superimposed ones italic); a row is assigned to the active view by
// activating it, to any view or superimposed on it through the context menu, or dragged onto a
// view widget.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class LVAPIViewWidget;

class LVTWCaseItem : public QTreeWidgetItem
{
public:
    static constexpr int kType = 13900;

    LVTWCaseItem(QTreeWidget* tree, int type);

    int caseId = -1;
    int databaseId = -1;
    QString detailedText;
    QString shortText;
};

// The drag text of a case: its name, its case ID and its database ID on three lines, Latin-1
// ("?" for other characters). Line breaks in the name become blanks, so that a name read from a
// file cannot move the IDs to other lines and make the drop assign another case.
QByteArray caseDragText(const QString& name, int caseId, int databaseId);

class LVTWCases : public QTreeWidget
{
    Q_OBJECT

public:
    explicit LVTWCases(QWidget* parent = nullptr);

    // Every row is painted again on the next update, with the active view's marks of that time.
    void refresh();
    // The option a row of that case ID is painted with: bold on a stronger blue when the active
    // view shows the case, italic on a lighter blue when the case is superimposed on it.
    QStyleOptionViewItem rowOption(const QStyleOptionViewItem& option, int caseId) const;

public slots:
    void slotCaseItemActivated(QTreeWidgetItem* item, int column);
    void slotCustomContextMenuRequested(const QPoint& pos);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

private:
    // The active view's widget (null without one) and the viewports' widget of that index.
    static LVAPIViewWidget* activeWidget();
    static LVAPIViewWidget* widgetAt(int index);
};
