#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

// The program's entry point. The main window with its pages is built in the
// application shell; until then this opens an empty window so that the build
// can be started and the data folder checked.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZYL_Software"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ZYL Software"));
    auto* label = new QLabel(QStringLiteral("Data folder: %1")
                                 .arg(QStandardPaths::writableLocation(
                                     QStandardPaths::AppLocalDataLocation)));
    label->setMargin(24);
    w.setCentralWidget(label);
    w.resize(640, 200);
    w.show();
    return app.exec();
}
