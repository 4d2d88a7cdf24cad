#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <gtest/gtest.h>

// Tests run with a QCoreApplication so that Qt's text codecs, paths and
// locales behave as in the program, and with Qt's test paths so that nothing
// is written into the user's real folders.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZYL_Software"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
