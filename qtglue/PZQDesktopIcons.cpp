#include "qtglue/PZQDesktopIcons.h"

#include <QString>

void UseDesktopIconTheme()
{
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QIcon ThemedIcon(const QString& name, const QIcon& own)
{
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return themed;
    return QIcon::fromTheme(name + QStringLiteral("-symbolic"), own);
}
