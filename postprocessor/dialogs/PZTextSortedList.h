// A list box "sorted as text": entries are kept in the plain order of their texts, byte by byte
// ("12" before "3"), whatever the user's locale.
#pragma once

#include <QListWidget>

class PZTextSortedList : public QListWidget
{
    Q_OBJECT

public:
    explicit PZTextSortedList(QWidget* parent = nullptr);

    // Inserts in text order (after equal texts); the row it went to.
    int AddText(const QString& text);
};
