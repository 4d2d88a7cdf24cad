// The spreadsheet bridge against a real headless LibreOffice Calc: open a
// sheet, write ten rows, read them back, close. Skipped only where the
// office or python3-uno is not installed (scripts/install-deps.sh installs
// both).
#include "platform/spreadsheet/spreadsheetbridge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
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
            QCOMPARE(v->at(wilg + 4).toString(), QStringLiteral("--"));
        }
        const std::optional<QVariantList> after = b.readCells(SpreadsheetRow(11), 1, 1, 5000);
        QVERIFY(after.has_value());
        QVERIFY(!after->at(0).isValid());
        b.stop(true);
    }
};

QTEST_MAIN(TestCalcOffice)
#include "test_calcoffice.moc"
