#include "qtglue/PZQWindowHandle.h"

#include "API/render/PZORenderContextWin.h"

#include <QGuiApplication>
#include <QWidget>

void* GetQtX11Display()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool MakeWindowHandle(QWidget* widget, PZWindowHandle& handle)
{
    void* display = GetQtX11Display();
    if (!display || !widget)
        return false;
    handle.display = display;
    handle.window = static_cast<unsigned long>(widget->winId());
    return true;
}
