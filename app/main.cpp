#include "app/commandline.h"
#include "app/filedispatch.h"
#include "app/lifecycle.h"
#include "app/mainform.h"
#include "app/reports/reportform.h"
#include "app/reports/reportvalues.h"
#include "app/shellwiring.h"
#include "app/singleinstance.h"
#include "app/splash.h"
#include "core/errorlog.h"
#include "core/messenger.h"
#include "core/utils.h"
#include "link/connection.h"
#include "link/headlink.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/startup.h"
#include "ui/messagebox.h"
#include "ui/modalabove.h"

#include <QtWidgets/QApplication>

#include <clocale>

// The program's entry point: one instance per user (the first argument "DBG"
// allows a second), the splash with the heads found, the main window built
// hidden behind it; the splash connects (or starts the simulator), and the
// start-up that follows every connect removes the splash and shows the main
// window on its menu page.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The application object sets the C library's locale from the environment;
    // numbers in files and on the link are written and read with '.' whatever
    // the user's language, so the C routines keep the "C" numeric rules.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("ZYL_Software"));
    // No application display name: the desktop would append it to every
    // window title, and the pages' titles begin with the program's name.

    // Warnings and errors of every category also go to a file the user can
    // send; one that cannot be written is told once the windows are up.
    const QString logPath = zyl::TAppDataHelper::programDataFolder() + QLatin1Char('/')
                            + QLatin1String(zyl::kErrorLogFileName);
    QString logFailure;
    if (!zyl::TAppDataHelper::ensureProgramDataFolder())
        logFailure = QStringLiteral("its folder could not be created");
    else
        zyl::installErrorLog(logPath, zyl::kErrorLogCap, &logFailure);
    if (!logFailure.isEmpty())
        qWarning("%s cannot be written: %s", qPrintable(logPath), qPrintable(logFailure));

    zyl::TMessageBoxMessenger messageBoxes;
    zyl::setMessenger(&messageBoxes);
    // A message is always above the window it blocks, the recorder's too.
    zyl::InstallModalAboveFilter();

    const zyl::TCommandLineOptions opcje = zyl::ReadCommandLineOptions(app.arguments());
    for (const QString& o : opcje.bledy)
        qWarning("%s needs a value", qPrintable(o));
    zyl::SetProgramArguments(opcje.argumenty);
    zyl::setHeadTty(opcje.headTty);

    zyl::TSingleInstance lock;
    if (!zyl::CheckSingleInstance(lock, opcje.argumenty))
        return 0;

    auto* splash = new zyl::TSplashScreen();
    splash->setAttribute(Qt::WA_DeleteOnClose);
    zyl::SplashScreen() = splash;
    splash->show();
    QCoreApplication::processEvents();

    int rc = 0;
    {
        zyl::SplashProgress(1);
        zyl::TMainForm window;
        zyl::InstallProgramLinks(window);
        if (!logFailure.isEmpty())
            zyl::ShowError(zyl::ErrorLogFailureText(logPath, logFailure));
        window.FormCreate();
        messageBoxes.setParent(&window);
        // The holder of the report templates, never shown; a template that
        // does not load is logged here and only its documents fail.
        zyl::TReportForm reports;
        zyl::InstallReportValueHandlers(reports);
        reports.saveFolder = [&window] { return window.Pliki().MeasurementFolder(); };

        if (zyl::TSplashScreen* s = zyl::SplashScreen())
            s->StartConnection();
        rc = app.exec();

        // Nothing may call into the window once it is gone.
        zyl::LoadProgramOff();
        zyl::OdczytSygnaluOff();
        zyl::WeatherReaderStop();
        if (zyl::TSplashScreen* s = zyl::SplashScreen())
            delete s;
        messageBoxes.setParent(nullptr);
        zyl::UninstallProgramLinks();
    }
    zyl::setMessenger(nullptr);
    zyl::removeErrorLog();
    return rc;
}
