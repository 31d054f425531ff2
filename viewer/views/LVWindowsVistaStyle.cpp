#include "viewer/views/LVWindowsVistaStyle.h"

#include <QStyleFactory>
#include <QStyleOptionMenuItem>

LVWindowsVistaStyle::LVWindowsVistaStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void LVWindowsVistaStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if (element == CE_MenuItem)
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->version >= 1 && item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked &&
            !item->icon.isNull())
        {
            QStyleOptionMenuItem bold(*item);
            bold.checked = false;
            bold.font.setWeight(QFont::Bold);
            QProxyStyle::drawControl(element, &bold, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
