// The spreadsheet bridge driver against fake helpers (small Python programs
// given on the command line): a helper that cannot start, one that refuses
// the sheet, one that dies in the middle of an export, one that answers;
// and the real helper over a fake office, with or without its windows.
#include "platform/spreadsheet/spreadsheetbridge.h"
#include "tests/support/waits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using namespace zyl;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// A helper that answers every request with `openReply` for the open and
// ok for the first `rows` cell requests, then exits with code 3 (or, with
// rows < 0, answers every request).
QStringList fakeHelper(const QString& openReply, int rows)
{
    const QString code = QStringLiteral(
        "import sys, json\n"
        "rows = %1\n"
        "for line in sys.stdin:\n"
        "    req = json.loads(line)\n"
        "    op = req['op']\n"
        "    if op == 'open':\n"
        "        print(%2, flush=True)\n"
        "    elif op == 'cells':\n"
        "        if rows == 0:\n"
        "            sys.exit(3)\n"
        "        rows -= 1\n"
        "        print(json.dumps({'ok': True}), flush=True)\n"
        "    elif op == 'read':\n"
        "        print(json.dumps({'ok': True, 'values': [req['row'], 'r%d' % req['col'], None]}), flush=True)\n"
        "    else:\n"
        "        print(json.dumps({'ok': True}), flush=True)\n"
        "        break\n")
                             .arg(rows)
                             .arg(openReply);
    return {QStringLiteral("-c"), code};
}

// A helper that accepts the open and runs `onRow` (Python lines at the
// loop's indent) for every later request; with none, it takes rows and
// never answers them.
QStringList helperOpeningThen(const QString& onRow)
{
    return {QStringLiteral("-c"), QStringLiteral("import sys, json\n"
                                                  "for line in sys.stdin:\n"
                                                  "    if json.loads(line)['op'] == 'open':\n"
                                                  "        print(json.dumps({'ok': True}), flush=True)\n"
                                                  "        continue\n")
                                      + onRow};
}

QList<TSpreadsheetCell> oneRow(int nr)
{
    TSpreadsheetReadings r;
    r.nr = nr;
    r.time = QStringLiteral("12:00:00");
    r.value = nr * 1.5;
    return SpreadsheetRowCells(r);
}

// Sets an environment variable for one scope; the old value comes back.
struct EnvScope {
    QByteArray name, old;
    bool had;
    EnvScope(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~EnvScope()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

bool writeFile(const QString& path, const QByteArray& bytes, bool executable)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return !executable || f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TSpreadsheetOpen openArgs()
{
    TSpreadsheetOpen o;
    o.sheetName = QStringLiteral("Test");
    o.timeoutMs = 10000;
    return o;
}

} // namespace

class TestSpreadsheetBridge : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo::exists(kPython))
            QSKIP("the fake helpers need /usr/bin/python3");
    }

    void helperThatCannotStart()
    {
        TSpreadsheetBridge b;
        b.setProgram(QStringLiteral("/nonexistent/zyl-helper"), {QStringLiteral("x")});
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        QVERIFY(!b.start(openArgs()));
        QCOMPARE(b.state(), TSpreadsheetBridge::TState::Failed);
        QVERIFY(!b.lastError().isEmpty());
        QVERIFY(!b.writeCells(oneRow(1)));
    }

    void refusedOpenIsAStartFailureOnce()
    {
        // The refusal and the answer to the row queued behind it come in one
        // write, so both lines are there when the first is read.
        const QString code = QStringLiteral(
            "import sys, json\n"
            "sys.stdin.readline()\n"
            "sys.stdin.readline()\n"
            "sys.stdout.write(json.dumps({'ok': False, 'error': 'no office'}) + '\\n' +\n"
            "                 json.dumps({'ok': True}) + '\\n')\n"
            "sys.stdout.flush()\n"
            "sys.stdin.read()\n");
        TSpreadsheetBridge b;
        b.setProgram(kPython, {QStringLiteral("-c"), code});
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        QSignalSpy opened(&b, &TSpreadsheetBridge::opened);
        QVERIFY(b.start(openArgs()));
        QVERIFY(b.writeCells(oneRow(1)));  // queued until the answer comes
        QVERIFY(failed.wait(60000));
        QCOMPARE(b.state(), TSpreadsheetBridge::TState::Failed);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Start);
        QVERIFY(b.lastError().contains(QStringLiteral("no office")));
        QVERIFY(!b.writeCells(oneRow(2)));
    }

    void helperExitingBeforeTheSheetIsAStartFailure()
    {
        TSpreadsheetBridge b;
        b.setProgram(kPython, {QStringLiteral("-c"), QStringLiteral("import sys; sys.exit(1)")});
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        QVERIFY(b.start(openArgs()));
        QVERIFY(failed.count() == 1 || failed.wait(60000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Start);
    }

    void helperDyingMidExportIsReportedOnce()
    {
        TSpreadsheetBridge b;
        b.setProgram(kPython, fakeHelper(QStringLiteral("json.dumps({'ok': True})"), 3));
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        QVERIFY(b.start(openArgs()));
        QVERIFY(b.waitReady(60000));
        // Each row waits for its answer or the failure: the helper answers
        // three and dies on the fourth.
        int accepted = 0;
        for (int nr = 1; nr <= 20 && failed.isEmpty(); ++nr) {
            if (b.writeCells(oneRow(nr)))
                ++accepted;
            QTRY_VERIFY_WITH_TIMEOUT(b.pendingReplies() == 0 || !failed.isEmpty(), kTestWaitMs);
        }
        QCOMPARE(accepted, 4);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Write);
        QVERIFY(!b.writeCells(oneRow(21)));
        QVERIFY(b.lastError().contains(QStringLiteral("code 3")));
        QCOMPARE(failed.count(), 1);
    }

    void writingNeverWaitsForTheHelpersAnswer()
    {
        // A helper that takes rows and never answers them: every write is
        // still accepted at once, each left waiting for its answer.
        TSpreadsheetBridge b;
        b.setProgram(kPython, helperOpeningThen(QString()));
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        QVERIFY(b.start(openArgs()));
        QVERIFY(b.waitReady(60000));
        for (int nr = 1; nr <= 20; ++nr) {
            QVERIFY(b.writeCells(oneRow(nr)));
            QCOMPARE(b.pendingReplies(), nr);
        }
        QVERIFY(failed.isEmpty());
        b.stop(true);
    }

    void errorReplyToARowIsAWriteFailure()
    {
        // The office gone under the helper: it answers rows with an error.
        TSpreadsheetBridge b;
        b.setProgram(kPython, helperOpeningThen(QStringLiteral(
                                  "    sys.stdin.readline()\n"
                                  "    bad = json.dumps({'ok': False, 'error': 'DisposedException'})\n"
                                  "    sys.stdout.write(bad + '\\n' + bad + '\\n')\n"
                                  "    sys.stdout.flush()\n"
                                  "    sys.stdin.read()\n")));
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        QVERIFY(b.start(openArgs()));
        QVERIFY(b.waitReady(60000));
        QVERIFY(b.writeCells(oneRow(1)));
        QVERIFY(b.writeCells(oneRow(2)));
        // Both error answers came in one write: the second is not a second failure.
        QVERIFY(failed.wait(60000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Write);
        QVERIFY(b.lastError().contains(QStringLiteral("DisposedException")));
    }

    void rowsGoOutAsNumbersAndTextsAndReadBack()
    {
        // The fake echoes the request it got into a file-free channel: the
        // read answer carries the (0-based) row and column it was asked.
        TSpreadsheetBridge b;
        b.setProgram(kPython, fakeHelper(QStringLiteral("json.dumps({'ok': True})"), -1));
        QVERIFY(b.start(openArgs()));
        QVERIFY(b.waitReady(60000));
        QVERIFY(b.writeCells(oneRow(1)));
        QVERIFY(b.waitIdle(60000));
        const std::optional<QVariantList> v = b.readCells(6, 2, 3, 5000);
        QVERIFY(v.has_value());
        QCOMPARE(v->size(), 3);
        QCOMPARE(v->at(0).toInt(), 5);
        QCOMPARE(v->at(1).toString(), QStringLiteral("r1"));
        QVERIFY(!v->at(2).isValid());
        b.stop(true);
        QCOMPARE(b.state(), TSpreadsheetBridge::TState::Idle);
        QVERIFY(!b.writeCells(oneRow(2)));
    }

    // Whether the installed office can show a window is read from its
    // program folder: the office installed without its windows has no
    // window-system plugin there. The start program may be a link into it.
    void officeProbe_data()
    {
        QTest::addColumn<QString>("soffice");  // relative to the fake install
        QTest::addColumn<QString>("plugin");   // a plugin file put there (empty: none)
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("windows");
        QTest::newRow("office with windows") << "program/soffice" << "program/libvclplug_genlo.so" << true << true;
        QTest::newRow("gtk3 plugin only") << "program/soffice" << "program/libvclplug_gtk3lo.so" << true << true;
        QTest::newRow("office without windows") << "program/soffice" << "" << true << false;
        QTest::newRow("linked, plugin in the program folder") << "bin/soffice" << "program/libvclplug_genlo.so"
                                                            << true << true;
        QTest::newRow("linked, plugin only beside the link") << "bin/soffice" << "bin/libvclplug_genlo.so" << true
                                                           << false;
        QTest::newRow("no office there") << "missing/soffice" << "program/libvclplug_genlo.so" << false << false;
    }

    void officeProbe()
    {
        QFETCH(QString, soffice);
        QFETCH(QString, plugin);
        QFETCH(bool, found);
        QFETCH(bool, windows);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")) && QDir(dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("program/soffice")), "#!/bin/sh\nexit 1\n", true));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("program/soffice")), dir.filePath(QStringLiteral("bin/soffice"))));
        if (!plugin.isEmpty())
            QVERIFY(writeFile(dir.filePath(plugin), "x", false));
        EnvScope env("ZYL_SOFFICE", dir.filePath(soffice).toLocal8Bit());
        QCOMPARE(!TSpreadsheetBridge::OfficeProgram().isEmpty(), found);
        QCOMPARE(TSpreadsheetBridge::OfficeShowsWindows(), windows);
    }

    // The real helper with a fake office: a sheet to be shown is refused by
    // an office without windows before that office is started (no silent
    // switch to a headless office nobody sees); a headless sheet, or an
    // office with windows, starts it.
    void helperStartsNoOfficeThatCannotShowTheSheet_data()
    {
        QTest::addColumn<bool>("headless");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("started");
        QTest::newRow("shown, office without windows") << false << false << false;
        QTest::newRow("shown, office with windows") << false << true << true;
        QTest::newRow("headless, office without windows") << true << false << true;
    }

    void helperStartsNoOfficeThatCannotShowTheSheet()
    {
        QFETCH(bool, headless);
        QFETCH(bool, windows);
        QFETCH(bool, started);
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/uno.py")) &&
            !QFileInfo::exists(QStringLiteral("/usr/lib/libreoffice/program/uno.py")))
            QSKIP("the helper needs python3-uno");
        const QString script = TSpreadsheetBridge::BridgeScript();
        QVERIFY(!script.isEmpty());
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started"));
        // Leaves a mark and ends: the helper then reports the office gone.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("soffice")),
                          QStringLiteral("#!/bin/sh\ntouch '%1'\nexit 1\n").arg(marker).toLocal8Bit(), true));
        if (windows)
            QVERIFY(writeFile(dir.filePath(QStringLiteral("libvclplug_genlo.so")), "x", false));
        EnvScope env("ZYL_SOFFICE", dir.filePath(QStringLiteral("soffice")).toLocal8Bit());

        TSpreadsheetBridge b;
        b.setProgram(kPython, {script});
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        TSpreadsheetOpen o = openArgs();
        o.headless = headless;
        o.accept = QStringLiteral("pipe,name=zyl_calc_probe_%1").arg(QCoreApplication::applicationPid());
        QVERIFY(b.start(o));
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Start);
        QCOMPARE(QFile::exists(marker), started);
        QCOMPARE(b.lastError().contains(QStringLiteral("cannot show a window")), !started);
        // The reason reaches the operator in words, without the helper's
        // exception kind.
        QVERIFY2(!b.lastError().contains(QStringLiteral("RuntimeError")), qPrintable(b.lastError()));
    }

    // The helper ends an office it started only when nothing is open in it
    // and no export uses it (one starting meanwhile included), and only
    // that office, known by its pid and start time, with what it left
    // behind; its watcher keeps one connection (calc_office_ending.py runs
    // the cases against a fake office).
    void officeEndsOnlyWhenNothingUsesIt()
    {
        const QString script = TSpreadsheetBridge::BridgeScript();
        QVERIFY(!script.isEmpty());
        const QString cases = qEnvironmentVariable("ZYL_SOURCE_DIR") + QStringLiteral("/tests/platform/calc_office_ending.py");
        QVERIFY2(QFileInfo::exists(cases), qPrintable(cases));
        QTemporaryDir locks;
        QProcess p;
        p.start(kPython, {cases, script, locks.path()});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("PASS: pid used again")), qPrintable(out));
    }

    // An export given up while the sheet opens, and a helper that does not
    // end the office it started for it (it exits with an error, or dies):
    // the program ends that office itself once the helper is gone.
    void officeStartedForAnExportGivenUpIsEnded_data()
    {
        QTest::addColumn<QString>("helperEnds");
        QTest::newRow("exits with an error") << QStringLiteral("exits");
        QTest::newRow("dies") << QStringLiteral("dies");
    }
    void officeStartedForAnExportGivenUpIsEnded()
    {
        QFETCH(QString, helperEnds);
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("office.pid"));
        // The office: a process in a session of its own, announced as the
        // real helper announces one; the open is never answered.
        const QString code = QStringLiteral(
            "import sys, json, os, signal, subprocess\n"
            "office = subprocess.Popen(['/bin/sleep', '300'], start_new_session=True)\n"
            "stat = open('/proc/%d/stat' % office.pid).read()\n"
            "start = int(stat[stat.rindex(')') + 2:].split()[19])\n"
            "open(%1, 'w').write(str(office.pid))\n"
            "print(json.dumps({'event': 'office', 'pid': office.pid, 'start': start}), flush=True)\n"
            "while True:\n"
            "    line = sys.stdin.readline()\n"
            "    if not line or json.loads(line).get('op') == 'close':\n"
            "        break\n"
            "if %2 == 'dies':\n"
            "    os.kill(os.getpid(), signal.SIGKILL)\n"
            "sys.exit(1)\n")
                                 .arg(QStringLiteral("'%1'").arg(pidFile), QStringLiteral("'%1'").arg(helperEnds));
        TSpreadsheetBridge b;
        b.setProgram(kPython, {QStringLiteral("-c"), code});
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        TSpreadsheetOpen o = openArgs();
        o.timeoutMs = 1;
        QVERIFY(b.start(o));
        QTRY_VERIFY_WITH_TIMEOUT(QFile(pidFile).size() > 0, kTestWaitMs);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qint64 pid = f.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        // Whatever the outcome, no office is left behind by the test.
        struct Cleanup {
            qint64 pid;
            ~Cleanup() { QProcess::execute(QStringLiteral("/bin/kill"), {QStringLiteral("-9"), QString::number(pid)}); }
        } cleanup{pid};
        const auto running = [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray t = stat.readAll();
            return !t.mid(t.lastIndexOf(')') + 2).startsWith('Z');
        };
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kTestWaitMs);
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Start);
        QTRY_VERIFY_WITH_TIMEOUT(!running(), kTestWaitMs);
    }

    void hangingHelperTimesOutAsStartFailure()
    {
        TSpreadsheetBridge b;
        b.setProgram(kPython, {QStringLiteral("-c"), QStringLiteral("import time; time.sleep(30)")});
        QSignalSpy failed(&b, &TSpreadsheetBridge::failed);
        TSpreadsheetOpen o = openArgs();
        o.timeoutMs = 1;  // the driver's own limit is this plus a margin
        QVERIFY(b.start(o));
        // Start did not wait for the open's time-out: the open is still pending.
        QCOMPARE(b.state(), TSpreadsheetBridge::TState::Opening);
        QVERIFY(failed.isEmpty());
        QVERIFY(failed.wait(60000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].value<TSpreadsheetBridge::TFailure>(), TSpreadsheetBridge::TFailure::Start);
    }
};

QTEST_MAIN(TestSpreadsheetBridge)
#include "test_spreadsheetbridge.moc"
