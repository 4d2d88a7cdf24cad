#pragma once
// QtTest files of one layer are linked into one program. Every file still ends
// in a plain QTEST_MAIN(Class); this header, force-included before the file
// (it is part of the test programs' precompiled header), turns that macro into
// an entry of a registry keyed by the file's name. The program's main() runs
// the one entry named on its command line, so each ctest entry still gets a
// fresh process with its own QApplication, as QTEST_MAIN gives.

#include <QtTest/QTest>

namespace zyl::testsupport {

using QtTestMain = int (*)(int argc, char* argv[]);

// Records the test main of the file `sourceFile` (its __FILE__).
bool registerQtTest(const char* sourceFile, QtTestMain main);

} // namespace zyl::testsupport

// The body is the one of Qt's QTEST_MAIN: initMain(), then the application
// object, then the test object and its run.
#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                          \
    namespace {                                                                         \
    int zylQtTestMain(int argc, char* argv[])                                           \
    {                                                                                   \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                         \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();              \
        QTEST_MAIN_SETUP()                                                              \
        TestObject tc;                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return QTest::qExec(&tc, argc, argv);                                           \
    }                                                                                   \
    [[maybe_unused]] const bool zylQtTestRegistered =                                   \
        ::zyl::testsupport::registerQtTest(__FILE__, &zylQtTestMain);                   \
    }
