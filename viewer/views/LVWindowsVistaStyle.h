// The application's style: Fusion, except that a checked menu entry with an icon shows its icon
// without the check frame and its text in bold.
#pragma once

#include <QProxyStyle>

class LVWindowsVistaStyle : public QProxyStyle
{
    Q_OBJECT

public:
    LVWindowsVistaStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
