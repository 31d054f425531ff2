#include "viewer/views/LVRecentFilesList.h"

#include "viewer/platform/PZQStringConvert.h"

#include <QMenu>
#include <QSettings>

#include <algorithm>

LVRecentFilesList::LVRecentFilesList(QObject* parent, int maxCount, int maxLabelLength)
    : QActionGroup(parent), m_maxCount(std::max(1, maxCount)), m_maxLabelLength(std::max(10, maxLabelLength))
{
}

QString LVRecentFilesList::label(const QString& name, int maxLabelLength)
{
    if (name.size() < maxLabelLength + 3)
        return name;
    const int half = maxLabelLength / 2;
    return name.left(half + 1) + "..." + name.right(half);
}

std::vector<PZString>::iterator LVRecentFilesList::find(const PZString& fileName)
{
    return std::find_if(m_files.begin(), m_files.end(),
                        [&](const PZString& listed) { return listed.Compare(fileName) == 0; });
}

void LVRecentFilesList::addFile(const PZString& fileName)
{
    const QString name = PZQStringConvert::toQString(fileName);
    if (name.trimmed().isEmpty())
        return;
    if (find(fileName) != m_files.end())
        return;
    if (m_maxCount < static_cast<int>(m_files.size()) + 1)
        removeFile(PZString(m_files.front()));
    auto* action = new QAction(label(name, m_maxLabelLength), this);
    action->setData(name);
    addAction(action);
    m_files.push_back(fileName);
    if (m_menu)
    {
        const QList<QAction*> shown = m_menu->actions();
        if (shown.isEmpty())
            m_menu->addAction(action);
        else
            m_menu->insertAction(shown.front(), action);
    }
}

void LVRecentFilesList::removeFile(const PZString& fileName)
{
    const auto found = find(fileName);
    if (found == m_files.end())
        return;
    const qsizetype index = found - m_files.begin();
    QAction* action = actions().value(index);
    m_files.erase(found);
    if (!action)
        return;
    removeAction(action);
    if (m_menu)
        m_menu->removeAction(action);
    delete action;
}

void LVRecentFilesList::readSettings(const PZString& keyPrefix)
{
    QSettings settings;
    const QString prefix = PZQStringConvert::toQString(keyPrefix);
    for (int i = 0; i < m_maxCount; ++i)
    {
        const QString value = settings.value(prefix + QString::number(i), QStringLiteral("invalid")).toString();
        if (value != QLatin1String("invalid"))
            addFile(PZQStringConvert::toPZString(value));
    }
}

void LVRecentFilesList::writeSettings(const PZString& keyPrefix)
{
    QSettings settings;
    const QString prefix = PZQStringConvert::toQString(keyPrefix);
    for (size_t i = 0; i < m_files.size(); ++i)
        settings.setValue(prefix + QString::number(i), PZQStringConvert::toQString(m_files[i]));
    // Keys of a longer earlier list would bring back names removed since (a failed open, say).
    for (int i = static_cast<int>(m_files.size()); i < m_maxCount; ++i)
        settings.remove(prefix + QString::number(i));
}
