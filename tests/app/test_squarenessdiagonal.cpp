// Page 20, squareness by diagonals, in a main window: the menu page's
// button opens a fresh page, DP files dropped on the entries give the angle
// and the sketch, a missing, damaged or throwing load is reported and leaves
// "---" (Preview and Print then say there is nothing to print), the
// two-diagonal method, and Menu back.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/straightness/squarenessdiagonalpage.h"
#include "app/pages/straightness/squarenessdiagonalview.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "tests/support/waits.h"
#include "ui/localize.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartgroups.h"
#include "measure/dynamic/dpfiles.h"
#include "tests/support/dpdiagonalconfig.h"
#include "tests/support/dprecording.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCharts/QValueAxis>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace zyl;
using testsupport::child;

namespace {

// Writes a synthetic recording to `dir` and returns its path, or an empty string when the save
// fails, so callers test the result with isEmpty() before they use it. `length` is the nominal
// travel and `travelled` the length the recording should measure. `ax1` and `ax2` go into the
// configuration only, not into the recorded data. An `ax2` of 0 marks a run along one axis.
QString dpFile(const QTemporaryDir& dir, const QString& name, double length, double travelled, double ax1,
               double ax2, double noise = 1e-6)
{
    testsupport::TDPRecordingPlan plan;
    plan.feedMmMin = 3000.0;
    plan.length = length;
    // The wanted measured length enters the recording as a relative scale error. For file c this
    // is 500.010 / 500 - 1 = 0.00002, which puts 0.010 mm on the 500 mm run; equal lengths give 0.
    // `length` must not be 0.
    plan.scaleError = travelled / length - 1.0;
    plan.noise = noise;
    plan.backlash = 0.01;
    plan.asymmetry = 0.0025;
    // The tests count on at least two passes: threeEntriesGiveTheAngle asks for an entryPassCount
    // of 2 or more, and the chart test expects forward and backward series in turn.
    plan.passes = 2;
    TDPRawData data;
    for (double v : testsupport::makeDPRecording(plan))
        data.Add(v);
    // A run along one axis, or a plane diagonal with both axes' shares.
    TDPConfig c = ax2 != 0.0 ? testsupport::planeDiagonalConfig(ax1, ax2) : TDPConfig();
    if (ax2 == 0.0)
        c.Axis1().EndPoint = ax1;
    const QString path = dir.filePath(name);
    return DPSaveFile(path, data, c, TDane_Maszyna()) ? path : QString();
}

// A main window already switched to the diagonal page, with three good recordings on disk. The
// order of the members matters: they are destroyed in reverse, so `form` goes after `messages`,
// and `dir` with its files goes last. The destructor body runs before any of that and detaches the
// messenger, so the window is torn down without a pointer to a dead `messages`.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TSquarenessDiagonalPage* page = nullptr;
    TScriptedMessenger messages;
    QString a, b, c;

    Fixture()
    {
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        page = form->pageOf<TSquarenessDiagonalPage>();
        // Installed only once the window exists, so a message raised while it is being built is
        // not in `asked`. From here on, the tests compare exact message counts.
        setMessenger(&messages);
        // The lengths 300, 400 and 500 form a right triangle, so the small excess in c is the
        // whole deviation. File b has its extension in capitals on purpose: the file list must
        // still count three entries, which threeEntriesGiveTheAngle checks.
        a = dpFile(dir, QStringLiteral("a.dt12"), 300, 300, 300, 0);
        b = dpFile(dir, QStringLiteral("b.DT12"), 400, 400, 400, 0);
        // Diagonal 10 µm too long: the axes stand open, above 90°.
        c = dpFile(dir, QStringLiteral("c.dt12"), 500, 500.010, 300, 400);
        // The page's file list opens in the folder of the last opened file. This has to be set
        // before the menu button is pressed, otherwise the list would not start in `dir`.
        form->Pliki().OpenDialog.FileName = a;
        form->ChangeMeasurementPage(TPage::Menu);
        form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::SquarenessDiagonal);
    }
    ~Fixture() { setMessenger(nullptr); }

    TSquarenessDiagonalController& ctl() const { return page->controller(); }
    TSquarenessDiagonalView& v() const { return page->view(); }
    QPushButton& button(const char* name) const { return child<QPushButton>(*page, name); }
    QString angle() const { return page->view().angleText(); }

    // Without a result Preview and Print can be pressed, and each says that
    // there is nothing to print: no report, no printer.
    bool saysNothingToPrint()
    {
        // Both buttons must be enabled before and after the click and must add exactly one
        // Information message. The first deviation returns false.
        for (const char* name : {"SquarenessDiagonalViewReportButton", "SquarenessDiagonalPrintReportButton"}) {
            QPushButton& b = button(name);
            if (!b.isEnabled())
                return false;
            const qsizetype before = messages.asked.size();
            b.click();
            if (messages.asked.size() != before + 1 || messages.asked.last().kind != TMsgKind::Information
                || messages.asked.last().text != WyswietlString(QStringLiteral("InfoNicDoWydruku"), QString())
                || !b.isEnabled())
                return false;
            // The expected message is taken out again, so a test can call this helper between its
            // own checks and still compare `asked.size()` with the messages it caused itself.
            messages.asked.removeLast();
        }
        return true;
    }
};

} // namespace

class TestSquarenessDiagonal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare texts on screen with English wording and with looked-up keys, so the
        // shipped language has to be loaded first. If this step fails, Qt Test runs none of the
        // test functions.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QWidget w;
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&w, id));
    }

    void threeEntriesGiveTheAngle()
    {
        Fixture f;
        QVERIFY(!f.a.isEmpty() && !f.b.isEmpty() && !f.c.isEmpty());
        QCOMPARE(activePageMeasurementIndex.load(), TPage::SquarenessDiagonal);
        QCOMPARE(f.angle(), QString());  // a fresh page: no evaluation yet
        QVERIFY(f.saysNothingToPrint());
        // The page measures by the triangle: no method to choose.
        QVERIFY(!child<QGroupBox>(*f.page, "RadioGroup1").isVisibleTo(f.page));
        QCOMPARE(f.ctl().FileManager().List().GetCount(), 3);
        f.v().dropOnEntry(0, {f.a});
        f.v().dropOnEntry(1, {f.b});
        // Two of three lengths are not enough for a triangle. The text still changes from empty to
        // "---", which tells an attempted evaluation without a result from a page where none has
        // been made.
        QCOMPARE(f.angle(), QStringLiteral("---"));
        QVERIFY(f.saysNothingToPrint());
        f.v().dropOnEntry(2, {f.c});
        QCOMPARE(f.messages.asked.size(), 0);
        QCOMPARE(child<QLineEdit>(*f.page, "SDAxis3FileNameEdit").text(), QStringLiteral("c.dt12"));
        QVERIFY(f.v().entryPassCount(2) >= 2);
        // 300, 400, 500.01: 90° + 8.6″ = +41.67 µm/m.
        const double e = *SquarenessFromTriangle(300, 400, 500.010) - kSquarenessRightAngle;
        // Both sides are in arcseconds. By the law of cosines, cos = (300² + 400² - 500.010²) / (2
        // · 300 · 400) = -10.0001 / 240000, which is 41.67 µrad or about 8.6″ above the right
        // angle. The tolerance of 0.01″ leaves room for the noise in the recordings.
        QVERIFY(qAbs(f.ctl().sd().SquarenessAngle() - kSquarenessRightAngle - e) < 0.01);
        // The seconds are cut, not rounded: 8.6″ reads as 8". Only the start of the deviation is
        // compared, because noise can move its last digit.
        QVERIFY2(f.angle().startsWith(QStringLiteral("90\u00B0 0' 8\" = 41.6")), qPrintable(f.angle()));
        QCOMPARE(f.ctl().result().measured.back(), QPointF(-64, 100));
        QVERIFY(f.button("SquarenessDiagonalPrintReportButton").isEnabled());
        QVERIFY(f.button("SquarenessDiagonalViewReportButton").isEnabled());
    }

    // Each entry's chart: the legend at the bottom holds a check box per
    // series group (forward, backward, average) named by the continuous
    // tests' texts, each switching its group's series and no other; the
    // entries and the left axis's title whole, in the main window of both
    // small screens.
    void entryChartsSwitchTheirSeriesGroups_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 800") << QSize(1024, 775);
        QTest::newRow("1366 x 768") << QSize(1101, 743);
    }
    // Geometry is checked here, so the window must really be shown at the given size. The
    // recordings are dropped only after it is exposed, and the layout is brought up to date before
    // anything is measured.
    void entryChartsSwitchTheirSeriesGroups()
    {
        QFETCH(QSize, window);
        Fixture f;
        f.form->resize(window);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        f.v().dropOnEntry(0, {f.a});
        f.v().dropOnEntry(1, {f.b});
        f.v().dropOnEntry(2, {f.c});
        // Adding the series can leave layout requests in the queue. Delivering them now keeps the
        // checks below from reading sizes that are about to change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList names{L("DP3DForwardMeasurement"), L("DP3DBackwardMeasurement"), L("DP3DAvgMeasurement")};
        for (int e = 0; e < 3; ++e) {
            TChart* chart = f.v().entryChart(e);
            TChartSeriesGroups* legend = f.v().entryLegend(e);
            QVERIFY(chart && legend);
            QCOMPARE(legend->entryGroups(), (QList<int>{0, 1, 2}));
            QTRY_VERIFY_WITH_TIMEOUT(legend->isVisible(), kTestWaitMs);
            chart->refresh();
            QCoreApplication::processEvents();
            for (int g = 0; g < 3; ++g) {
                QCheckBox* box = legend->checkBox(g);
                QCOMPARE(box->text(), names[g]);
                QVERIFY2(box->width() >= box->sizeHint().width() && legend->rect().contains(box->geometry()),
                         qPrintable(QStringLiteral("entry %1: %2").arg(e).arg(box->text())));
            }
            // Widget coordinates grow downwards, so a larger top means that the legend lies below
            // the plot area.
            QVERIFY(legend->geometry().top() > chart->plotArea().bottom());
            const QValueAxis* os = chart->leftAxis()->qtAxis();
            // The title runs along the vertical axis, so its text width has to fit into the height
            // of the plot, not its width.
            const int tytul = QFontMetrics(os->titleFont()).horizontalAdvance(chart->leftAxis()->title());
            QVERIFY2(chart->plotArea().height() >= tytul,
                     qPrintable(QStringLiteral("entry %1: %2 < %3").arg(e).arg(chart->plotArea().height()).arg(tytul)));
            // Every series in a group: the passes by direction, the averages.
            int passes = 0, averages = 0;
            for (TChartSeries* s : chart->seriesList()) {
                const int g = legend->groupOf(s);
                QVERIFY2(g >= 0, qPrintable(s->objectName()));
                if (g == 2)
                    ++averages;
                else
                    QCOMPARE(g, (passes++) % 2);
            }
            QCOMPARE(passes, f.v().entryPassCount(e));
            QCOMPARE(averages, 2);
            // The operator switches the backward passes off and on.
            legend->checkBox(1)->click();
            // Group 1 is the backward one. One click must switch off exactly its series, and the
            // second click below must bring them back with no other series left inactive.
            for (TChartSeries* s : chart->seriesList())
                QCOMPARE(s->active(), legend->groupOf(s) != 1);
            legend->checkBox(1)->click();
            for (TChartSeries* s : chart->seriesList())
                QVERIFY(s->active());
        }
        // The result stands inside the sketch, which draws the squareness
        // sketch of three reference points.
        QCOMPARE(f.ctl().result().reference.size(), size_t(3));
        QVERIFY(f.angle().startsWith(QStringLiteral("90")));
        QVERIFY(f.v().sketch()->isVisible());
        QVERIFY(f.page->findChildren<QLabel*>(QStringLiteral("AngleLabel")).isEmpty());
    }

    // The result text reads as the other squareness texts: fixed notation
    // with the program's separator, no thousands grouping from the locale,
    // no minus on a deviation that prints as zero.
    void angleTextIsFixedWithTheProgramsSeparator()
    {
        // Takes the default locale and the separator when it is created and puts them back when
        // the test ends. A failing QVERIFY2 returns from the test at once, so only a destructor
        // restores them on that path too; later tests would otherwise run with the changed
        // settings.
        struct Restore {
            QLocale locale;
            QChar sep = decimalSeparator();
            ~Restore()
            {
                QLocale::setDefault(locale);
                setDecimalSeparator(sep);
            }
        } restore;
        // This locale groups thousands with a comma, so text formatted through it would read
        // 1,500.00 and fail the first case.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Arcseconds per µm/m, about 0.206265. For the first case 1500 µm/m is 309.4″ or 5' 9.4″,
        // and 90° less that is 89° 54' 50.6″, shown with the seconds cut to 50.
        const double secPerUmPerM = 648000.0 / M_PI / 1e6;
        struct Case {
            const char* name;
            double angle;
            QChar sep;
            const char* text;
        };
        // The third case lies only 0.0000001″ below the right angle. Plain cutting would show 89°
        // 59' 59", so this row holds the text to 90° 0' 0" as well as to a zero without a minus.
        const Case cases[] = {
            {"over a thousand", kSquarenessRightAngle - 1500.0 * secPerUmPerM, u'.', "89° 54' 50\" = -1500.00 µm/m"},
            {"comma separator", kSquarenessRightAngle + 12.34 * secPerUmPerM, u',', "90° 0' 2\" = 12,34 µm/m"},
            {"a hair below 90", kSquarenessRightAngle - 1e-7, u'.', "90° 0' 0\" = 0.00 µm/m"},
            // 4.84813 µm/m per arcsecond, as the two-line squareness and the
            // unit conversions give it (the exact radian gives 1000.01).
            {"the program's factor", kSquarenessRightAngle + 1000.004 / 4.84813, u'.', "90° 3' 26\" = 1000.00 µm/m"},
        };
        for (const Case& c : cases) {
            setDecimalSeparator(c.sep);
            const QString text = SquarenessDiagonalAngleText(c.angle);
            QVERIFY2(text == QString::fromUtf8(c.text), qPrintable(QLatin1String(c.name) + QStringLiteral(": ") + text));
        }
    }

    // Without a file opened before, the list starts in the continuous-test
    // folder, not in the folder the program was started from.
    void startsInTheMeasurementFolder()
    {
        // The two folders hold different numbers of files, one and two, so the count shows which
        // of them was listed, in addition to the path in the edit.
        QTemporaryDir opened, measurements;
        const QString last = dpFile(opened, QStringLiteral("o.dt12"), 300, 300, 300, 0);
        QVERIFY(!dpFile(measurements, QStringLiteral("m1.dt12"), 300, 300, 300, 0).isEmpty());
        QVERIFY(!dpFile(measurements, QStringLiteral("m2.dt12"), 400, 400, 400, 0).isEmpty());
        struct Case {
            const char* name;
            QString lastFile, folder, expected;
            int files;
        };
        // The folder of the last file wins over the measurement folder, and a measurement folder
        // that does not exist falls back to the current directory. What lies in that directory
        // depends on where the test runs, so -1 skips the count there.
        const Case cases[] = {
            {"last file", last, measurements.path(), opened.path(), 1},
            {"measurement folder", QString(), measurements.path(), measurements.path(), 2},
            {"missing folder", QString(), measurements.filePath(QStringLiteral("gone")), QDir::currentPath(), -1},
        };
        for (const Case& c : cases) {
            // A new window for each case, because the start folder is chosen on entry. Both
            // settings must be in place before the menu button is pressed.
            TMainForm form(testsupport::quietHooks());
            form.Pliki().OpenDialog.FileName = c.lastFile;
            form.Katalog_DP = c.folder;
            form.ChangeMeasurementPage(TPage::Menu);
            form.pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::SquarenessDiagonal);
            auto* page = form.pageOf<TSquarenessDiagonalPage>();
            QVERIFY(page);
            QCOMPARE(child<QLineEdit>(*page, "FileMgrEdit").text(), QDir(c.expected).absolutePath());
            if (c.files >= 0)
                QVERIFY2(page->controller().FileManager().List().GetCount() == c.files, c.name);
        }
    }

    void lengthsThatFormNoTriangleShowNoAngle()
    {
        // With next to no noise the measured lengths are the travelled ones,
        // so the flat triangle is flat to the last digits.
        Fixture f;
        struct Case {
            const char* name;
            double a, b, c;
        };
        // For 100, 100, 300 the cosine would be (10000 + 10000 - 90000) / 20000 = -3.5, which no
        // angle has. For 100, 200, 300 it is exactly -1, a triangle folded flat at 180°, and that
        // must be turned down too.
        const Case cases[] = {
            {"diagonal longer than both axes", 100, 100, 300},
            {"flat: diagonal the sum of the axes", 100, 200, 300},
        };
        for (const Case& k : cases) {
            const QString a = dpFile(f.dir, QStringLiteral("ta.dt12"), k.a, k.a, k.a, 0, 1e-12);
            const QString b = dpFile(f.dir, QStringLiteral("tb.dt12"), k.b, k.b, k.b, 0, 1e-12);
            const QString c = dpFile(f.dir, QStringLiteral("tc.dt12"), k.c, k.c, k.a, k.b, 1e-12);
            QVERIFY2(!a.isEmpty() && !b.isEmpty() && !c.isEmpty(), k.name);
            // A valid answer first, so the page has something to take back.
            f.v().dropOnEntry(0, {f.a});
            f.v().dropOnEntry(1, {f.b});
            f.v().dropOnEntry(2, {f.c});
            QVERIFY2(f.ctl().result().valid, k.name);
            f.v().dropOnEntry(0, {a});
            f.v().dropOnEntry(1, {b});
            f.v().dropOnEntry(2, {c});
            QCOMPARE(f.messages.asked.size(), 0);
            const double want[] = {k.a, k.b, k.c};
            for (int e = 0; e < 3; ++e) {
                // The lengths are checked before the missing result. This shows that the files
                // were loaded and measured, so "---" comes from the geometry and not from a failed
                // load.
                const auto len = f.ctl().sd().Length(e);
                QVERIFY2(len && std::fabs(*len - want[e]) < 1e-9,
                         qPrintable(QStringLiteral("%1: entry %2 measures %3")
                                        .arg(QLatin1String(k.name))
                                        .arg(e)
                                        .arg(len ? *len : std::nan(""), 0, 'g', 17)));
            }
            QVERIFY2(!f.ctl().sd().HasResult(), k.name);
            QCOMPARE(f.angle(), QStringLiteral("---"));
            QVERIFY2(f.ctl().result().measured.empty(), k.name);
            QVERIFY2(f.ctl().result().reference.empty(), k.name);
            QVERIFY2(f.saysNothingToPrint(), k.name);
        }
    }

    void failedLoadsEmptyTheEntry()
    {
        Fixture f;
        f.v().dropOnEntry(0, {f.a});
        f.v().dropOnEntry(1, {f.b});
        f.v().dropOnEntry(2, {f.c});
        QVERIFY(f.ctl().result().valid);
        QFile broken(f.dir.filePath(QStringLiteral("broken.dt12")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a measurement");
        broken.close();
        // A missing file, a file with unreadable content and a missing file with another
        // extension. They must all end in the same state.
        const QString cases[] = {f.dir.filePath(QStringLiteral("none.dt12")), broken.fileName(),
                                 f.dir.filePath(QStringLiteral("a.txt"))};
        int reported = 0;
        for (const QString& path : cases) {
            // The good file goes back in before each bad one, so each case starts from a valid
            // result and proves that the failure itself clears the entry.
            f.v().dropOnEntry(2, {f.c});
            QVERIFY(f.ctl().result().valid);
            f.v().dropOnEntry(2, {path});
            // Exactly one message per failed load. The good loads add none, and saysNothingToPrint
            // removes its own, so the running count stays exact.
            QCOMPARE(int(f.messages.asked.size()), ++reported);
            QVERIFY(f.messages.asked.last().text.startsWith(WyswietlString(QStringLiteral("ErrBladOdczPlikDane"))));
            QCOMPARE(f.angle(), QStringLiteral("---"));
            QCOMPARE(f.ctl().sd().DataSourceType(2), _sdds_none);
            QCOMPARE(f.v().entryPassCount(2), 0);
            QVERIFY(f.saysNothingToPrint());
        }
    }

    void throwingLoaderIsCaught()
    {
        Fixture f;
        TSquarenessDiagonalHooks h;
        // The hook replaces the page's loader, so both ways into an entry are tried against an
        // exception: a dropped file on the first entry and the file button on the second. Each
        // must turn it into one message, which makes two. An exception that escaped would end the
        // test instead.
        h.load = [](TSDController&, const QString&, int) -> bool { throw std::runtime_error("bad sector"); };
        h.chooseFile = [&f](int, const QString&) { return f.a; };
        f.ctl().setHooks(h);
        f.v().dropOnEntry(0, {f.a});
        f.button("SDAxis2FileNameButton").click();
        QCOMPARE(int(f.messages.asked.size()), 2);
        QCOMPARE(f.angle(), QStringLiteral("---"));
        QCOMPARE(f.ctl().sd().DataSourceType(0), _sdds_none);
    }

    void twoDiagonalsAndMenu()
    {
        Fixture f;
        const QString d = dpFile(f.dir, QStringLiteral("d.dt12"), 500, 500.0, 300, 400);
        QVERIFY(!d.isEmpty());
        // The group box is hidden on this page, but click() works on a hidden button as long as it
        // is enabled, so the method can still be switched from here.
        child<QRadioButton>(*f.page, "RadioGroup1Item1").click();
        QCOMPARE(f.ctl().sd().SDMethod(), _sdm_2_diagonal);
        f.v().dropOnEntry(0, {f.c});
        f.v().dropOnEntry(1, {d});
        QVERIFY(f.ctl().result().valid);
        const double want = *SquarenessFromDiagonals(300, 400, 500.010, 500.0);
        QVERIFY(qAbs(f.ctl().sd().SquarenessAngle() - want) < 0.01);
        // With two diagonals the cosine has the size (500.010² - 500²) / (4 · 300 · 400) = 10.0001
        // / 480000, or 20.83 µrad, half of what the triangle gives for the same excess. The longer
        // diagonal in the first entry gives an angle below 90° here: 4.3″ less is 89° 59' 55.7″,
        // with the seconds cut to 55.
        QVERIFY(f.angle().startsWith(QStringLiteral("89\u00B0 59' 55\" = -20.83")));

        // The second click on the same column turns the order to descending. This leaves a sort
        // state that differs from the initial one, so the checks after re-entry can show that it
        // was reset.
        f.ctl().FileMgrListViewColumnClick(1);
        f.ctl().FileMgrListViewColumnClick(1);
        QVERIFY(f.ctl().FileManager().SortDescending());

        f.button("SquarenessDiagonalMenuButton").click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QVERIFY(!f.ctl().entered());
        // Leaving through Menu empties the entries and their file names, but the page object
        // stays, and the checks here and after re-entry go through the same pointer.
        QCOMPARE(f.ctl().sd().DataSourceType(0), _sdds_none);
        QCOMPARE(child<QLineEdit>(*f.page, "SDAxis1FileNameEdit").text(), QString());

        // Entered again: the files by name, ascending, as at first.
        f.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        QVERIFY(f.ctl().entered());
        QCOMPARE(f.ctl().FileManager().SortColumn(), int(TFileList::byName));
        QVERIFY(!f.ctl().FileManager().SortDescending());
        auto& list = child<QTreeWidget>(*f.page, "FileMgrListView");
        // The arrow in the header must agree with the sort state of the file manager, and the
        // first row shows that the rows themselves were sorted again.
        QVERIFY(list.headerItem()->text(0).endsWith(QStringLiteral("\u25B2")));
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("a.dt12"));
    }
};

// Supplies main() with the application object that widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSquarenessDiagonal)
#include "test_squarenessdiagonal.moc"
