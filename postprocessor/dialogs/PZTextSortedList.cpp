#include "postprocessor/dialogs/PZTextSortedList.h"

PZTextSortedList::PZTextSortedList(QWidget* parent)
    : QListWidget(parent)
{
}

int PZTextSortedList::AddText(const QString& text)
{
    const QByteArray key = text.toUtf8();
    int row = count();
    for (int i = 0; i < count(); ++i)
        if (key < item(i)->text().toUtf8())
        {
            row = i;
            break;
        }
    insertItem(row, text);
    return row;
}
