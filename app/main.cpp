#include "app/mainform.h"
#include "app/singleinstance.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "ui/messagebox.h"

#include <QtWidgets/QApplication>

// The program's entry point: one instance per user (the first argument "DBG"
// allows a second), the settings and language read, the main window shown
// on its menu page. Connecting to the head from the splash comes later.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZYL_Software"));

    zyl::TMessageBoxMessenger messageBoxes;
    zyl::setMessenger(&messageBoxes);

    zyl::TSingleInstance lock;
    if (!zyl::SprawdzJednaInstancja(lock, app.arguments()))
        return 0;

    zyl::TMainForm window;
    window.FormCreate();
    messageBoxes.setParent(&window);
    window.ChangeMeasurementPage(1);
    window.show();
    const int rc = app.exec();
    zyl::setMessenger(nullptr);
    return rc;
}
