#include "viewer/app/LVUIHintsHesk.h"

#include <QInputEvent>
#include <QMouseEvent>

namespace
{
constexpr int kEdition = LVUIHintRegistry::kDefaultHintID;
} // namespace

LVUIMediaHintHesk::LVUIMediaHintHesk() : LVUIMediaHint(kEdition)
{
}

QIcon LVUIMediaHintHesk::GetWindowIcon()
{
    return QIcon(QStringLiteral(":/hesk/hesk_yarro_32x32.png"));
}

QIcon LVUIMediaHintHesk::GetApplicationIcon()
{
    return QIcon(QStringLiteral(":/hesk/hesk_yarro_32x32.png"));
}

QPixmap LVUIMediaHintHesk::GetAboutLogo()
{
    return QPixmap(QStringLiteral(":/hesk/hesk_yarro_64x64.png"));
}

QString LVUIMediaHintHesk::GetApplicationTitle()
{
    return QStringLiteral("Hadra Yarro Viewer");
}

QString LVUIMediaHintHesk::GetVersionText()
{
    return QStringLiteral("3.0.00");
}

QString LVUIMediaHintHesk::GetAboutText()
{
    return QStringLiteral("This program is an add-on to the program Hadra Yarro");
}

QPixmap LVUIMediaHintHesk::GetBrandLogo()
{
    return QPixmap(QStringLiteral(":/hesk/hesk_logo.png"));
}

QString LVUIMediaHintHesk::GetLegalNotice()
{
    return tr("Warning: this computer program is protected by copyright law and international treaties. "
              "Unauthorized reproduction or distribution of this program, or any portion of it, may result "
              "in severe civil and criminal penalties, and will be prosecuted to the maximum extent possible "
              "under the law.");
}

QString LVUIMediaHintHesk::GetStartLogo()
{
    return QStringLiteral(":/brakmo_blend_ungrouped.svg");
}

QString LVUIMediaHintHesk::GetHelpFile()
{
    return QStringLiteral(":/Trovik Lumen Help.html");
}

QString LVUIMediaHintHesk::GetOrganizationName()
{
    return QStringLiteral("Hesko");
}

QString LVUIMediaHintHesk::GetApplicationName()
{
    return QStringLiteral("YarroViewer");
}

// =============================================================================================

LVUIInputHintHesk::LVUIInputHintHesk() : LVUIInputHint(kEdition)
{
}

QString LVUIInputHintHesk::GetName()
{
    return QStringLiteral("Yarro");
}

LVUIMouseActions LVUIInputHintHesk::MapMouseEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (buttons == Qt::LeftButton)
        return LVUIMouseActions(LV_MA_SELECT, LV_MA_NONE, LV_MA_NONE);
    if (buttons == Qt::RightButton)
    {
        if (modifiers == Qt::NoModifier)
            return LVUIMouseActions(LV_MA_ROTATE, LV_MA_ROTATE, LV_MA_NONE);
        if (modifiers == Qt::ShiftModifier)
            return LVUIMouseActions(LV_MA_ZOOM, LV_MA_ZOOM, LV_MA_NONE);
        if (modifiers == Qt::ControlModifier)
            return LVUIMouseActions(LV_MA_PAN, LV_MA_PAN, LV_MA_NONE);
        return LVUIMouseActions();
    }
    if (buttons == Qt::NoButton && modifiers == Qt::ControlModifier)
        return LVUIMouseActions(LV_MA_SELECT, LV_MA_NONE, LV_MA_NONE);
    return LVUIMouseActions();
}

bool LVUIInputHintHesk::IsModifierSignificant(QInputEvent* event)
{
    return event->modifiers() == Qt::ControlModifier || event->modifiers() == Qt::ShiftModifier;
}

// =============================================================================================

LVUIDefaultApplicationHint::LVUIDefaultApplicationHint() : LVUIApplicationHint(kEdition)
{
}

namespace
{
// The edition's hints, registered in this order as the program starts.
LVUIMediaHintHesk g_mediaHint;
LVUIInputHintHesk g_inputHint;
LVUIDefaultApplicationHint g_applicationHint;
} // namespace
