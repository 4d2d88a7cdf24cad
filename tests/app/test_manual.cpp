// The manual opened with F1: only the local file beside the program, and a
// message instead of silence when it cannot be opened.

#include "app/manual.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/shipped_language.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <stdexcept>

using namespace zyl;

namespace {

// A program folder; with `withManual` it holds Documents/Instruction_ZYL_3D.pdf.
QString programFolder(const QTemporaryDir& tmp, bool withManual)
{
    // Blanks and '#' must survive the trip through a URL.
    const QString folder = tmp.filePath(QStringLiteral("Program Files #1"));
    // The Documents folder is made in both cases, so without the manual just the PDF is absent.
    // The return value ignores a failed write; the tests that need the file would then fail in
    // their own checks.
    QDir().mkpath(folder + QStringLiteral("/Documents"));
    if (withManual) {
        QFile f(folder + QStringLiteral("/Documents/Instruction_ZYL_3D.pdf"));
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4\n");
    }
    return folder;
}

} // namespace

class TestManual : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The cases below compare complete English message texts, so the language has to be in
        // force first. Qt Test runs this slot once before the others and skips them if it fails.
        QVERIFY(testsupport::useShippedEnglish());
    }

    void pathIsBesideTheProgram();
    void opensOnlyTheLocalFile();
    void missingManualIsReported_data();
    void missingManualIsReported();
    void refusedOpenIsReported_data();
    void refusedOpenIsReported();
};

void TestManual::pathIsBesideTheProgram()
{
    // Without an argument the folder is that of the running executable; with one, the same
    // relative path is appended to the folder given, which lets the other tests work in a
    // temporary directory.
    QCOMPARE(ManualPath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Documents/Instruction_ZYL_3D.pdf"));
    QCOMPARE(ManualPath(QStringLiteral("/opt/zyl")),
             QStringLiteral("/opt/zyl/Documents/Instruction_ZYL_3D.pdf"));
}

void TestManual::opensOnlyTheLocalFile()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = programFolder(tmp, true);
    TScriptedMessenger m;
    QList<QUrl> opened;
    // The lambda takes the place of the desktop's opener: it records the URL and reports success,
    // so no viewer starts while the test runs.
    QVERIFY(OpenManual(m, [&](const QUrl& u) { opened << u; return true; }, folder));
    QCOMPARE(opened.size(), 1);
    const QUrl& url = opened.first();
    QCOMPARE(url.scheme(), QStringLiteral("file"));
    QVERIFY(url.isLocalFile());
    // The round trip back to a local path shows that '#' was not read as the start of a fragment,
    // which would cut the path off after "Program Files ".
    QCOMPARE(url.toLocalFile(), folder + QStringLiteral("/Documents/Instruction_ZYL_3D.pdf"));
    QVERIFY(m.asked.isEmpty());
}

void TestManual::missingManualIsReported_data()
{
    QTest::addColumn<bool>("folderInstead");
    QTest::newRow("no file") << false;
    QTest::newRow("a folder of that name") << true;
}

void TestManual::missingManualIsReported()
{
    QFETCH(bool, folderInstead);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = programFolder(tmp, false);
    const QString path = folder + QStringLiteral("/Documents/Instruction_ZYL_3D.pdf");
    // A directory with the PDF's name makes a plain existence test succeed, so this row demands
    // that the target be a file.
    if (folderInstead)
        QVERIFY(QDir().mkpath(path));

    TScriptedMessenger m;
    int calls = 0;
    QVERIFY(!OpenManual(m, [&](const QUrl&) { ++calls; return true; }, folder));
    // The opener must not be reached at all here; the message comes from the check made before it.
    QCOMPARE(calls, 0);
    QCOMPARE(m.asked.size(), 1);
    QCOMPARE(m.asked[0].kind, TMsgKind::Warning);
    QCOMPARE(m.asked[0].caption, QStringLiteral("Warning"));
    QCOMPARE(m.asked[0].buttons, TMsgButtons::Ok);
    QCOMPARE(m.asked[0].text,
             QStringLiteral("The manual file was not found: ") + QDir::toNativeSeparators(path));
}

void TestManual::refusedOpenIsReported_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("the desktop refuses") << false;
    QTest::newRow("the viewer throws") << true;
}

void TestManual::refusedOpenIsReported()
{
    QFETCH(bool, throws);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = programFolder(tmp, true);
    TScriptedMessenger m;
    const TUrlOpenerFn refuse = [throws](const QUrl&) -> bool {
        // An exception from the opener has to end in the same warning and false result as a plain
        // refusal, and must not leave OpenManual.
        if (throws)
            throw std::runtime_error("no viewer");
        return false;
    };
    QVERIFY(!OpenManual(m, refuse, folder));
    QCOMPARE(m.asked.size(), 1);
    QCOMPARE(m.asked[0].kind, TMsgKind::Warning);
    QCOMPARE(m.asked[0].text,
             QStringLiteral("The manual could not be opened: ")
                 + QDir::toNativeSeparators(folder + QStringLiteral("/Documents/Instruction_ZYL_3D.pdf")));
}

QTEST_MAIN(TestManual)
#include "test_manual.moc"
