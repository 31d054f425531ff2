// The one QApplication of a Qt test program (shell, dialogs), made on first use on Qt's
// off-screen platform unless QT_QPA_PLATFORM already names one (the window tests run under
// xvfb-run with "xcb"). It lives until the program ends.
#pragma once

#include <QApplication>

#include <cstdlib>

inline QApplication& TestApplication()
{
    static int argc = 1;
    static char name[] = "yarro_test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *application;
}
