#pragma once
// The application object a benchmark of widgets or pictures needs: made
// once, offscreen unless the environment names a platform.

#include <QtCore/QtGlobal>
#include <QtWidgets/QApplication>

inline void ensureApp()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zyl_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone, and a
    // static application's destructor then crashes after the results.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}
