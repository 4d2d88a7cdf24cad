// The linear page's Calc button and row timer driving the spreadsheet
// export, with a fake helper in place of the office: the requests it gets
// are the sheet the operator would see. A start the helper refuses and a
// helper that dies in the middle of an export each release the button with
// one message; the Excel button stays disabled.

#include "app/mainform.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/linear/linearpage.h"
#include "app/spreadsheetexport.h"
#include "core/enums.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/linkcontext.h"
#include "tests/support/waits.h"
#include "ui/controls/display.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/postedsentinel.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <memory>

using namespace zyl;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Appends every request to `log`; refuses the open when `refuse`; exits
// with code 3 at the cell request numbered `dieAt` (counting the headings
// as the first; 0: never).
QStringList helper(const QString& log, bool refuse, int dieAt)
{
    const QString code = QStringLiteral(
        "import sys, json\n"
        "log = open(sys.argv[1], 'a')\n"
        "refuse = %1\n"
        "die_at = %2\n"
        "n = 0\n"
        "for line in sys.stdin:\n"
        "    log.write(line); log.flush()\n"
        "    op = json.loads(line)['op']\n"
        "    if op == 'cells':\n"
        "        n += 1\n"
        "        if n == die_at:\n"
        "            sys.exit(3)\n"
        "    ok = not (refuse and op == 'open')\n"
        "    print(json.dumps({'ok': ok, 'error': 'refused'}), flush=True)\n"
        "    if op == 'close':\n"
        "        break\n")
                             .arg(refuse ? QStringLiteral("True") : QStringLiteral("False"))
                             .arg(dieAt);
    return {QStringLiteral("-c"), code, log};
}

// The cells the helper was asked to write: (1-based row, col) -> value.
struct Sheet {
    QMap<QPair<int, int>, QJsonValue> cells;
    QString name;
    QJsonObject open;   // the open request
    QJsonObject close;  // the close request
    QJsonValue at(int row, int col) const { return cells.value({row, col}); }
};

Sheet read(const QString& log)
{
    Sheet s;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("op")).toString() == QStringLiteral("open")) {
            s.name = o.value(QStringLiteral("sheet")).toString();
            s.open = o;
        }
        if (o.value(QStringLiteral("op")).toString() == QStringLiteral("close"))
            s.close = o;
        for (const QJsonValue& c : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            s.cells.insert({a[1].toInt() + 1, a[0].toInt() + 1}, a[3]);
        }
    }
    return s;
}

// Sets an environment variable for one scope; the old value comes back.
struct EnvScope {
    QByteArray name, old;
    bool had;
    EnvScope(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        if (value.isNull())
            qunsetenv(n);
        else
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

// An office program in a folder of its own, with or without a window-system
// plugin beside it (the office installed with or without its windows).
struct FakeOffice {
    QTemporaryDir dir;
    QString soffice;
    explicit FakeOffice(bool windows)
    {
        soffice = dir.filePath(QStringLiteral("soffice"));
        QFile f(soffice);
        if (f.open(QIODevice::WriteOnly))
            f.write("#!/bin/sh\nexit 1\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (windows) {
            QFile plugin(dir.filePath(QStringLiteral("libvclplug_genlo.so")));
            if (plugin.open(QIODevice::WriteOnly))
                plugin.write("x");
        }
    }
};

struct Fixture {
    // The units and the quantity a test changes come back after it.
    testsupport::TGlobalState globals;
    TLinkContextScope link;
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    TLinearPage* page = nullptr;
    TSpreadsheetExport* exporter = nullptr;
    QTemporaryDir dir;
    QString log;

    Fixture(bool refuse, int dieAt)
    {
        globals.keep(ProgramSettings());
        for (auto* u : {&Dystans_Unit, &Predkosc_Unit, &Kat_Unit, &Wollaston_Unit})
            globals.keep(*u);
        globals.keep(Cisnienie_Unit);
        globals.keep(Temperatura_Unit);
        globals.keep(Typ_Pomiar);
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(activePageMeasurementIndex);
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        page = form->pageOf<TLinearPage>();
        if (!page) {
            page = new TLinearPage(*form);
            delete form->ReplacePage(page);
        }
        TLinearPageHooks h = page->hooks();
        h.signalOn = [] { return true; };
        h.weatherOn = [] { return true; };
        h.czekaj = [](int) {};
        h.isSpreadsheet = [](const QString& server) {
            return server == QStringLiteral("com.sun.star.ServiceManager") || TSpreadsheetExport::IsOle(server);
        };
        page->setHooks(h);
        exporter = page->findChild<TSpreadsheetExport*>(QStringLiteral("SpreadsheetExport"));
        log = dir.filePath(QStringLiteral("requests.jsonl"));
        if (exporter)
            exporter->bridge().setProgram(kPython, helper(log, refuse, dieAt));
        page->LinioweStart();
    }
    ~Fixture() { setMessenger(nullptr); }

    QToolButton* calc() const { return &testsupport::child<QToolButton>(*page, "LinioweCalcSpeedButton"); }
    TDisplay& display() const { return testsupport::child<TDisplay>(*page, "LinioweWyswietlaczDisplay"); }
    // A sample of the quantity chosen reaches the page: `base` in mm (mm/s
    // for velocity), the 3D head's `x` and `y` in mm.
    void feed(double base, double x = 0.0, double y = 0.0)
    {
        TMeasuredValue w;
        w.strona = TPage::Linear;
        w.typ = Typ_Pomiar.load();
        w.Wartosc_Real = base;
        w.Wartosc_X_Real = x;
        w.Wartosc_Y_Real = y;
        w.signalOk = true;
        page->controller().WyswietlanieWartoscPomiarowa(w);
    }
    void show(double value, int decimals, const QString& humidity, const QString& pressure)
    {
        display().SetPrecision(decimals);
        feed(DystUnitToDyst(Dystans_Unit.load(), value));
        testsupport::child<QLabel>(*page, "LinioweWiWilgotnoscValueLabel").setText(humidity);
        testsupport::child<QLabel>(*page, "LinioweWiCisnienieValueLabel").setText(pressure);
    }
    void startCalc()
    {
        QTest::mouseClick(calc(), Qt::LeftButton);
        QVERIFY(calc()->isChecked());
        QVERIFY(exporter->bridge().waitReady(60000));
    }
    void acceptPoint() { page->controller().DodajWartoscOleTimerTimer(); }
    // The helper's process has ended and is freed, and what its end posted
    // has run: nothing of this export can report any more.
    bool helperGone() const
    {
        return QTest::qWaitFor([this] { return exporter->bridge().findChildren<QProcess*>().isEmpty(); }, kTestWaitMs)
               && testsupport::RunPostedBefore();
    }
};

// What the operator does between two accepted points.
enum class Meanwhile { UnitButton, Configuration, DPPage, Velocity, Wollaston, Pressure, To3D, From3D };

} // namespace

class TestSpreadsheetExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo::exists(kPython))
            QSKIP("the fake helper needs /usr/bin/python3");
        qputenv("ZYL_CALC_HEADLESS", "1");
    }

    void excelStaysDisabled()
    {
        Fixture fx(false, 0);
        QVERIFY(!TSpreadsheetExport::IsOle(QStringLiteral("Excel.Application")));
        TLinearPageHooks h = fx.page->hooks();
        h.isSpreadsheet = [](const QString& s) { return TSpreadsheetExport::IsOle(s); };
        fx.page->setHooks(h);
        fx.page->LinioweStart();
        QVERIFY(!testsupport::child<QToolButton>(*fx.page, "LinioweExcelSpeedButton").isEnabled());
    }

    void pointsArriveAsRows_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("humidityColumn");
        QTest::newRow("distance") << int(_dystans) << 4;
        QTest::newRow("3D head") << int(_dystans3d) << 6;
    }

    void pointsArriveAsRows()
    {
        QFETCH(int, typ);
        QFETCH(int, humidityColumn);
        Fixture fx(false, 0);
        QVERIFY(fx.exporter);
        Dystans_Unit = _mm;
        fx.page->controller().LiniowePomiarTypComboBoxChange(typ == _dystans3d ? _lq_distance3d : _lq_distance);
        fx.startCalc();

        fx.show(12.34567, 3, QStringLiteral("45.5%"), QStringLiteral("1013.2 hPa"));
        fx.acceptPoint();
        fx.show(-1.5, 1, QStringLiteral("--"), QStringLiteral("-- hPa"));
        fx.acceptPoint();
        QVERIFY(fx.exporter->bridge().waitIdle(5000));
        Typ_Pomiar.store(_dystans);
        QVERIFY(fx.calc()->isChecked());
        QCOMPARE(fx.msg.asked.size(), 0);

        const Sheet s = read(fx.log);
        QVERIFY(s.name.endsWith(QStringLiteral(" - ZYL-3D")));
        QCOMPARE(s.at(1, 1).toString(), QStringLiteral("ZYL Software"));
        QVERIFY(s.at(5, 3).toString().contains(QLatin1Char('[')));
        QCOMPARE(s.at(6, 1).toDouble(), 1.0);
        QVERIFY(s.at(6, 1).isDouble());
        QCOMPARE(s.at(6, 3).toDouble(), 12.346);
        QVERIFY(s.at(6, humidityColumn).isDouble());
        QCOMPARE(s.at(6, humidityColumn).toDouble(), 45.5);
        QCOMPARE(s.at(6, humidityColumn + 1).toDouble(), 1013.2);
        QCOMPARE(s.at(7, 1).toDouble(), 2.0);
        QCOMPARE(s.at(7, 3).toDouble(), -1.5);
        // Sensors that show no value ("--") leave their cells empty.
        QCOMPARE(s.at(7, humidityColumn).toString(), QString());
        QCOMPARE(s.at(7, humidityColumn + 1).toString(), QString());
        QVERIFY(!s.cells.contains({8, 1}));

        // Released by the operator: the helper is told to close.
        QTest::mouseClick(fx.calc(), Qt::LeftButton);
        QVERIFY(!fx.calc()->isChecked());
        QVERIFY(!fx.exporter->bridge().exporting());
        QTRY_VERIFY_WITH_TIMEOUT(QFile(fx.log).size() > 0 && [&] {
            QFile f(fx.log);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"close\"");
        }(), kTestWaitMs);
    }

    // The headings are written once, when the export starts; every later
    // row is in the unit and quantity they name, or says its own, whatever
    // changed the program's units or the page's quantity in between.
    void rowsKeepToTheirHeadings_data()
    {
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<bool>("head3D");  // the export starts on the 3D distance
        QTest::newRow("unit button") << int(Meanwhile::UnitButton) << false;
        QTest::newRow("configuration: inch") << int(Meanwhile::Configuration) << false;
        QTest::newRow("DP page entered and left") << int(Meanwhile::DPPage) << false;
        QTest::newRow("measurement: velocity") << int(Meanwhile::Velocity) << false;
        QTest::newRow("measurement: Wollaston") << int(Meanwhile::Wollaston) << false;
        QTest::newRow("pressure unit: mmHg") << int(Meanwhile::Pressure) << false;
        QTest::newRow("measurement: 3D distance") << int(Meanwhile::To3D) << false;
        QTest::newRow("measurement: distance, from 3D") << int(Meanwhile::From3D) << true;
    }

    void rowsKeepToTheirHeadings()
    {
        QFETCH(int, meanwhile);
        QFETCH(bool, head3D);
        const Meanwhile m = Meanwhile(meanwhile);
        Fixture fx(false, 0);
        QVERIFY(fx.exporter);
        Dystans_Unit = _um;
        Predkosc_Unit = _mm_s;
        Wollaston_Unit = _um;
        Cisnienie_Unit = _hPa;
        Temperatura_Unit = _stC;
        TLinearController& c = fx.page->controller();
        c.LiniowePomiarTypComboBoxChange(head3D ? _lq_distance3d : _lq_distance);
        fx.form->UstawJednostki();
        fx.show(25000.0, 2, QStringLiteral("45.5%"), QStringLiteral("1013.2 hPa"));
        fx.startCalc();
        const int decimals = fx.display().Precision();
        fx.acceptPoint();

        // What the operator does before the next point.
        auto& pressure = testsupport::child<QLabel>(*fx.page, "LinioweWiCisnienieValueLabel");
        switch (m) {
        case Meanwhile::UnitButton:
            c.LinioweWyswietlaczJednostkaButtonClick();
            QVERIFY(Dystans_Unit.load() != _um);
            break;
        case Meanwhile::Configuration:
            Dystans_Unit = _inch;
            fx.form->UstawJednostki();
            fx.page->LinioweStart();  // the page on screen starts again
            break;
        case Meanwhile::DPPage:
            fx.form->pageOf<TDPPage>()->controller().DPBitBtnClick();
            QCOMPARE(Dystans_Unit.load(), _mm);  // its own on entry
            fx.page->LinioweStart();
            break;
        case Meanwhile::Velocity: c.LiniowePomiarTypComboBoxChange(_lq_velocity); break;
        case Meanwhile::Wollaston: c.LiniowePomiarTypComboBoxChange(_lq_wollaston); break;
        case Meanwhile::Pressure:
            Cisnienie_Unit = _mmHg;
            fx.form->UstawJednostki();
            pressure.setText(QStringLiteral("759.97 mmHg"));
            break;
        case Meanwhile::To3D: c.LiniowePomiarTypComboBoxChange(_lq_distance3d); break;
        case Meanwhile::From3D: c.LiniowePomiarTypComboBoxChange(_lq_distance); break;
        }
        // 12.34567 mm, or 12.5 mm/s, 0.004 mm (Wollaston), with H 0.002 and V -0.001 mm.
        fx.feed(m == Meanwhile::Velocity ? 12.5 : m == Meanwhile::Wollaston ? 0.004 : 12.34567, 0.002, -0.001);
        fx.acceptPoint();
        QVERIFY(fx.exporter->bridge().waitIdle(60000));
        QVERIFY(fx.calc()->isChecked());

        const Sheet s = read(fx.log);
        const int wilg = SpreadsheetHumidityColumn(head3D);
        // The headings stay as written at the start.
        QCOMPARE(s.at(5, 3).toString(), head3D ? QStringLiteral("Distance 3D [\u00B5m]")
                                               : QStringLiteral("Distance [\u00B5m]"));
        QCOMPARE(s.at(5, wilg).toString(), QStringLiteral("Humidity [%]"));
        QCOMPARE(s.at(5, wilg + 1).toString(), QStringLiteral("Pressure [hPa]"));
        QCOMPARE(s.at(6, 3).toDouble(), 25000.0);

        const QJsonValue value = s.at(7, 3);
        switch (m) {
        case Meanwhile::Velocity:
        case Meanwhile::Wollaston: {
            // Another quantity cannot be a distance: the cell names its own.
            const QString own = m == Meanwhile::Velocity ? QStringLiteral(" mm/s (Velocity)")
                                                         : QStringLiteral(" \u00B5m (Wollaston)");
            QVERIFY2(value.isString() && value.toString().endsWith(own), qPrintable(value.toString()));
            QVERIFY(value.toString().startsWith(m == Meanwhile::Velocity ? QStringLiteral("12.5")
                                                                          : QStringLiteral("4")));
            break;
        }
        default:
            QVERIFY2(value.isDouble(), qPrintable(value.toString()));
            QCOMPARE(value.toDouble(), SpreadsheetNumber(12345.67, decimals));
            break;
        }
        // The columns are those of the headings: the humidity stays where its
        // heading is, the 3D columns are filled only where they exist.
        QCOMPARE(s.at(7, wilg).toDouble(), 45.5);
        QVERIFY(!s.cells.contains({7, head3D ? 13 : 11}));
        if (head3D) {
            QCOMPARE(s.at(7, 4).toString(), QString());
            QCOMPARE(s.at(7, 5).toString(), QString());
        }
        if (m == Meanwhile::Pressure) {
            // A pressure shown in another unit than its heading says its own.
            QCOMPARE(s.at(7, wilg + 1).toString(), QStringLiteral("759.97 mmHg"));
        } else {
            QCOMPARE(s.at(7, wilg + 1).toDouble(), 1013.2);
        }
    }

    // The 3D head's transverse readings keep the unit of the export's start.
    void transverseReadingsKeepTheirUnit()
    {
        Fixture fx(false, 0);
        Dystans_Unit = _mm;
        fx.page->controller().LiniowePomiarTypComboBoxChange(_lq_distance3d);
        fx.startCalc();
        const int decimals = testsupport::child<TDisplay>(*fx.page, "LinioweXDisplay").Precision();
        fx.feed(1.0, 0.0254, -0.0127);
        fx.acceptPoint();
        Dystans_Unit = _inch;  // transverse readings in mils from now on
        fx.form->UstawJednostki();
        fx.page->LinioweStart();
        fx.feed(1.0, 0.0254, -0.0127);
        fx.acceptPoint();
        QVERIFY(fx.exporter->bridge().waitIdle(60000));
        const Sheet s = read(fx.log);
        for (int row : {6, 7}) {
            const QString um = QStringLiteral(" \u00B5m");
            QCOMPARE(s.at(row, 4).toString(), formatFixed(25.4, decimals, 10, QLatin1Char('.')) + um);
            QCOMPARE(s.at(row, 5).toString(), formatFixed(-12.7, decimals, 10, QLatin1Char('.')) + um);
        }
    }

    // With a display the sheet is shown: in an office that can show a
    // window it opens visible and stays with the operator when the button is
    // released; an office that cannot is refused at once, with one message
    // naming what to install, and no helper is started. Without a display
    // the office runs headless whatever is installed.
    void officeShowsTheSheetOrSaysWhatToInstall_data()
    {
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("exports");
        QTest::newRow("display, office with windows") << true << true << true;
        QTest::newRow("display, office without windows") << true << false << false;
        QTest::newRow("headless, office with windows") << false << true << true;
        QTest::newRow("headless, office without windows") << false << false << true;
    }

    void officeShowsTheSheetOrSaysWhatToInstall()
    {
        QFETCH(bool, display);
        QFETCH(bool, windows);
        QFETCH(bool, exports);
        FakeOffice office(windows);
        EnvScope soffice("ZYL_SOFFICE", office.soffice.toLocal8Bit());
        EnvScope headless("ZYL_CALC_HEADLESS", display ? "0" : "1");
        Fixture fx(false, 0);
        QVERIFY(fx.exporter);

        QTest::mouseClick(fx.calc(), Qt::LeftButton);
        if (!exports) {
            // At once: no office to wait for, the button comes back up.
            QVERIFY(!fx.calc()->isChecked());
            QVERIFY(!fx.exporter->bridge().exporting());
            QCOMPARE(fx.msg.asked.size(), 1);
            QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
            QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("Calc (OpenOffice) could not be started.")));
            QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("cannot show a window")));
            QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("apt-get install libreoffice-calc libreoffice-gtk3")));
            QVERIFY(!QFile::exists(fx.log));
            fx.acceptPoint();
            QCOMPARE(fx.msg.asked.size(), 1);
            return;
        }
        QVERIFY(fx.calc()->isChecked());
        QVERIFY(fx.exporter->bridge().waitReady(60000));
        const Sheet s = read(fx.log);
        QCOMPARE(s.open.value(QStringLiteral("headless")).toBool(), !display);
        // Only an office left open for the operator keeps its profile.
        QCOMPARE(s.open.contains(QStringLiteral("profile")), display);
        QTest::mouseClick(fx.calc(), Qt::LeftButton);
        QCOMPARE(fx.msg.asked.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!read(fx.log).close.isEmpty(), kTestWaitMs);
        // A shown sheet stays with the operator; a headless office goes.
        QCOMPARE(read(fx.log).close.value(QStringLiteral("terminate")).toBool(), !display);
    }

    void refusedStartReleasesTheButtonWithOneMessage()
    {
        Fixture fx(true, 0);
        QTest::mouseClick(fx.calc(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!fx.calc()->isChecked(), kTestWaitMs);
        QVERIFY(fx.helperGone());
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
        QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("could not be started")));
        QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("Calc (OpenOffice)")));
        fx.acceptPoint();
        QCOMPARE(fx.msg.asked.size(), 1);
    }

    void helperDyingMidExportReleasesTheButtonOnce()
    {
        Fixture fx(false, 3);  // headings, one row, then gone
        QTest::mouseClick(fx.calc(), Qt::LeftButton);
        QVERIFY(fx.exporter->bridge().waitReady(60000));
        fx.show(1.0, 3, QStringLiteral("40%"), QStringLiteral("1000 hPa"));
        // The first row goes in whole; the helper ends at the second, and the
        // rows after it are already on their way.
        fx.acceptPoint();
        QVERIFY(fx.exporter->bridge().waitIdle(60000));
        for (int i = 0; i < 4; ++i)
            fx.acceptPoint();
        QTRY_VERIFY_WITH_TIMEOUT(!fx.calc()->isChecked(), kTestWaitMs);
        QVERIFY(fx.helperGone());
        QCOMPARE(fx.msg.asked.size(), 1);
        for (int i = 0; i < 3; ++i)
            fx.acceptPoint();
        QCOMPARE(fx.msg.asked.size(), 1);
        QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("could not be added")));
        QVERIFY(fx.msg.asked[0].text.contains(QStringLiteral("Calc (OpenOffice)")));
    }
};

QTEST_MAIN(TestSpreadsheetExport)
#include "test_spreadsheetexport.moc"
