#pragma once
// The program's own command-line options, taken out of the arguments before
// the rest of the program reads them (the first remaining argument is still
// the file to open, or "DBG").
//
//   --head-tty PATH   offer the serial device PATH as a head in the device
//   --head-tty=PATH   list (a head behind another adapter, a test rig)

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

struct TCommandLineOptions {
    QStringList argumenty;  // the program's path first, without our options
    QString headTty;        // empty: none named
    QStringList bledy;      // options given without their value
};

TCommandLineOptions ReadCommandLineOptions(const QStringList& argumenty);

// The arguments as the program reads them (set once by main); until set,
// the application's own.
void SetProgramArguments(const QStringList& argumenty);
QStringList ProgramArguments();

} // namespace zyl
