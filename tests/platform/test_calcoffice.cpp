// The spreadsheet bridge against a real headless LibreOffice Calc: open a
// sheet, write ten rows, read them back, close. Skipped only where the
// office or python3-uno is not installed (scripts/install-deps.sh installs
// both).
#include "platform/spreadsheet/spreadsheetbridge.h"
#include "tests/support/waits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace zyl;

class TestCalcOffice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tenRowsReadBack()
    {
        if (!TSpreadsheetBridge::CalcInstalled())
            QSKIP("LibreOffice Calc (soffice) or python3-uno is not installed");
        TSpreadsheetBridge b;
        TSpreadsheetOpen o;
        o.sheetName = QStringLiteral("Rec - ZYL-3D");
        // An office of its own, never one of another process.
        o.accept = QStringLiteral("pipe,name=zyl_calc_test_%1").arg(QCoreApplication::applicationPid());
        o.headless = true;
        o.timeoutMs = 45000;
        QVERIFY(b.start(o));
        QVERIFY(b.writeCells(SpreadsheetHeaderCells(QStringLiteral("Title"), QStringLiteral("Ver. 1"),
                                                    QStringLiteral("Date"), {QStringLiteral("Nr")})));
        QVERIFY2(b.waitReady(50000), qPrintable(b.lastError()));

        for (int nr = 1; nr <= 10; ++nr) {
            TSpreadsheetReadings r;
            r.nr = nr;
            r.time = QStringLiteral("10:00:%1").arg(nr, 2, 10, QLatin1Char('0'));
            r.value = 12.34567 * nr;
            r.decimals = 3;
            r.head3D = nr % 2 == 0;
            r.x = 1.25 * nr;
            r.y = -0.5;
            r.humidity = QStringLiteral("45.5%");
            r.pressure = QStringLiteral("1013.2 hPa");
            r.sensor[0] = QStringLiteral("--");
            QVERIFY(b.writeCells(SpreadsheetRowCells(r)));
        }
        QVERIFY2(b.waitIdle(10000), qPrintable(b.lastError()));

        const std::optional<QVariantList> title = b.readCells(1, 1, 1, 5000);
        QVERIFY(title.has_value());
        QCOMPARE(title->at(0).toString(), QStringLiteral("Title"));
        for (int nr = 1; nr <= 10; ++nr) {
            const std::optional<QVariantList> v = b.readCells(SpreadsheetRow(nr), 1, 12, 5000);
            QVERIFY2(v.has_value(), qPrintable(b.lastError()));
            QCOMPARE(v->at(0).typeId(), QMetaType::Double);
            QCOMPARE(v->at(0).toDouble(), double(nr));
            QCOMPARE(v->at(1).toString(), QStringLiteral("10:00:%1").arg(nr, 2, 10, QLatin1Char('0')));
            QCOMPARE(v->at(2).typeId(), QMetaType::Double);
            QCOMPARE(v->at(2).toDouble(), SpreadsheetNumber(12.34567 * nr, 3));
            const int wilg = SpreadsheetHumidityColumn(nr % 2 == 0) - 1;
            QCOMPARE(v->at(wilg).toDouble(), 45.5);
            QCOMPARE(v->at(wilg + 1).toDouble(), 1013.2);
            // A sensor that shows no value leaves its cell empty.
            QCOMPARE(v->at(wilg + 4).toString(), QString());
        }
        const std::optional<QVariantList> after = b.readCells(SpreadsheetRow(11), 1, 1, 5000);
        QVERIFY(after.has_value());
        QVERIFY(!after->at(0).isValid());
        b.stop(true);
    }

    // An office started to show its sheet stays while the sheet is open and
    // goes once nothing is open in it: the operator closed the sheet before
    // the export ended, or closes it afterwards (the program gone by then).
    void officeGoesOnceNothingIsOpenInIt_data()
    {
        QTest::addColumn<bool>("closedBeforeStop");
        QTest::newRow("sheet closed, then the export ends") << true;
        QTest::newRow("export ends, then the sheet is closed") << false;
    }
    void officeGoesOnceNothingIsOpenInIt()
    {
        QFETCH(bool, closedBeforeStop);
        if (!TSpreadsheetBridge::CalcInstalled() || !TSpreadsheetBridge::OfficeShowsWindows())
            QSKIP("LibreOffice Calc with its windows, or python3-uno, is not installed");
        if (qEnvironmentVariable("DISPLAY").isEmpty())
            QSKIP("an office that shows its sheet needs a display");
        QTemporaryDir profile;
        const QString accept = QStringLiteral("pipe,name=zyl_calc_shown_%1_%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(int(closedBeforeStop));
        // The operator's side of the office, over its own connection: how
        // many documents are open (-1: the office is gone), closing them.
        auto office = [&](const char* what) {
            const QString code = QStringLiteral(
                "import sys, uno\n"
                "from com.sun.star.connection import NoConnectException\n"
                "l = uno.getComponentContext()\n"
                "r = l.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', l)\n"
                "try:\n"
                "    c = r.resolve('uno:%1;urp;StarOffice.ComponentContext')\n"
                "except NoConnectException:\n"
                "    print(-1); sys.exit(0)\n"
                "d = c.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', c)\n"
                "docs = []\n"
                "e = d.getComponents().createEnumeration()\n"
                "while e.hasMoreElements(): docs.append(e.nextElement())\n"
                "if '%2' == 'end':\n"
                "    d.terminate()\n"
                "if '%2' == 'close':\n"
                "    for x in docs: x.close(True)\n"
                "print(len(docs))\n").arg(accept, QLatin1String(what));
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), code});
            if (!p.waitForFinished(20000))
                return -2;
            return p.readAllStandardOutput().trimmed().toInt();
        };

        // An office left behind by a failed check goes with the test.
        auto uprzatnij = qScopeGuard([&] { office("end"); });
        {
            TSpreadsheetBridge b;
            TSpreadsheetOpen o;
            o.sheetName = QStringLiteral("Rec - ZYL-3D");
            o.accept = accept;
            o.headless = false;
            o.profile = profile.path();
            o.timeoutMs = 110000;  // a first start with a new profile, on a busy machine
            QVERIFY(b.start(o));
            QVERIFY2(b.waitReady(120000), qPrintable(b.lastError()));
            QCOMPARE(office("count"), 1);
            if (closedBeforeStop)
                QCOMPARE(office("close"), 1);
            b.stop(false);
        }
        if (!closedBeforeStop) {
            // The sheet stays with the operator until he closes it.
            QCOMPARE(office("count"), 1);
            QCOMPARE(office("close"), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(office("count"), -1, kTestWaitMs);
    }
};

QTEST_MAIN(TestCalcOffice)
#include "test_calcoffice.moc"
