// The most recently opened files: one action per file in the File menu's "Recent Files" sub-menu
// (newest at the top, long names shortened in the middle), kept in the settings store between
// runs. The group's triggered signal carries the chosen action; its data is the full name.
#pragma once

#include "API/core/PZOString.h"

#include <QActionGroup>

#include <vector>

class QMenu;

class LVRecentFilesList : public QActionGroup
{
public:
    LVRecentFilesList(QObject* parent, int maxCount, int maxLabelLength);

    void setMenu(QMenu* menu) { m_menu = menu; }
    // Blank names and names already listed are ignored; the oldest goes when the list is full.
    void addFile(const PZString& fileName);
    void removeFile(const PZString& fileName);
    bool hasFiles() const { return !m_files.empty(); }
    const std::vector<PZString>& files() const { return m_files; }
    // Keys are the prefix and the index, 0 the oldest.
    void readSettings(const PZString& keyPrefix);
    void writeSettings(const PZString& keyPrefix);

    // The name, or its head, "..." and its tail when it has maxLabelLength + 3 characters or more.
    static QString label(const QString& name, int maxLabelLength);

private:
    // Exact, case-sensitive.
    std::vector<PZString>::iterator find(const PZString& fileName);

    QMenu* m_menu = nullptr;   // not owned
    int m_maxCount;
    int m_maxLabelLength;
    std::vector<PZString> m_files;   // oldest first, parallel to the group's actions
};
