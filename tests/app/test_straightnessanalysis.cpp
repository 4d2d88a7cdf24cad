// Page 19, the straightness analysis, in a main window: files listed and
// dropped become series with their figures on the chart and in panels,
// statistics refit copies, panels remove series, a failed or throwing load
// is reported and shows "---", leaving the series loaded before with their
// preview and print (off while none is loaded), and Menu returns
// to the menu page and frees the series.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/straightness/filemanagerpanel.h"
#include "app/pages/straightness/straightnessanalysispage.h"
#include "app/pages/straightness/straightnessanalysispanel.h"
#include "app/pages/straightness/analysisprint.h"
#include "app/reports/reportform.h"
#include "app/reports/reportvalues.h"
#include "platform/report/reportpaint.h"
#include "tests/support/reportpdf.h"
#include "tests/support/pdftext.h"
#include "app/pages/straightness/straightnessanalysisview.h"
#include "core/global.h"
#include "core/numberformat.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/waits.h"
#include "ui/localize.h"
#include "measure/straightness/straightfile.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>

#include <memory>
#include <stdexcept>

using namespace zyl;
using testsupport::child;
using StraightnessUniversalSeriesUnit::TSeries;

namespace {

// Runs in mm: (position, vertical, horizontal).
void writeDt4(const QString& path, TProstoliniowosc_Metoda metoda, const std::vector<std::vector<TP>>& runs,
              const TDane_Maszyna& machine = TDane_Maszyna())
{
    // The file goes through the program's own writer, so what the page later reads is a real
    // straightness file. Each inner vector becomes one run of the cycle.
    TCykl cykl;
    for (const auto& r : runs) {
        // The reference reaches into the cycle's new entry. A copy here would collect the points
        // and leave the written run empty.
        TPunkt& p = cykl.Add().Punkt;
        for (const TP& t : r)
            p.Add(t);
    }
    TStraightnessFileInfo info;
    info.metoda = metoda;
    // A failed check in a helper marks the test as failed but returns only from the helper, so the
    // caller still runs on without the file.
    QVERIFY(ProstoliniowoscZapiszPlik(path, cykl, machine, info));
}

// The characters are converted to strings during the call, so a temporary such as the result of
// qPrintable may be passed. The fields not set here keep their defaults.
TDane_Maszyna machine(const char* nazwa, const char* numer, const char* os, const char* data, const char* operatorName)
{
    TDane_Maszyna m;
    m.Nazwa = QString::fromUtf8(nazwa);
    m.Nr_Seryjny = QString::fromUtf8(numer);
    m.Os = QString::fromUtf8(os);
    m.Data = QString::fromUtf8(data);
    m.Operator = QString::fromUtf8(operatorName);
    return m;
}

// The item of page `p` whose text is `text`, on the line at height `y` (mm)
// when given; null when none.
const TReportItem* itemWithText(const TReportDocument& d, int p, const QString& text, double y = -1)
{
    // The first match wins, so when a text stands on several rows only the height tells them
    // apart. Centres are compared with less than 1 mm of difference, and any negative height means
    // any line. The pointer leads into the document and holds only while its items are left
    // unchanged.
    for (const TReportItem& i : d.pages[p].items)
        if (d.text(p, i) == text && (y < 0 || std::abs(i.rect.center().y() - y) < 1.0))
            return &i;
    return nullptr;
}

// The vertical ends are both 0 and the middle is 0.001, so the end-point line is flat and the
// middle stands 0.001 mm above it. The horizontal values differ from the vertical ones, which
// gives a 3D file a second profile of its own.
const std::vector<TP> kBump = {{0, 0, 0}, {5, 0.001, 0.002}, {10, 0, 0.001}};
// Vertically this rises by 0.001 for every 5 mm, so its middle point lies on the line through its
// ends: any straight line fit leaves nothing, while the raw data still ends at 0.003.
const std::vector<TP> kTilt = {{0, 0.001, 0}, {5, 0.002, 0}, {10, 0.003, 0.001}};

// Every test that uses this builds its own main window, folder and message list, so nothing loaded
// in one test is seen by the next. Members are destroyed in reverse order, so the window goes
// before the folder its files lie in.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    // The window owns the page. This is only a shortcut to it and ends with the form.
    TStraightnessAnalysisPage* page = nullptr;
    TScriptedMessenger messages;

    Fixture()
    {
        // The window must exist before its page can be looked up.
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        page = form->pageOf<TStraightnessAnalysisPage>();
        // Set before the page is opened, so messages asked for from then on are recorded in the
        // list and can be counted.
        setMessenger(&messages);
        // Two runs in a file of this method give two series. The 3D file below has the same two
        // runs with two profiles each, which gives four, so both files together make six.
        writeDt4(dir.filePath(QStringLiteral("a.dt4")), _prost_wollaston, {kBump, kTilt});
        // The capital letters in name and extension are deliberate input: the list has to find the
        // file and sort it without regard to case.
        writeDt4(dir.filePath(QStringLiteral("B.DT4")), _prost_3d, {kBump, kTilt});
        // This file must stay out of the file list, and it later serves as an existing file that
        // is no straightness file.
        QFile t(dir.filePath(QStringLiteral("c.txt")));
        t.open(QIODevice::WriteOnly);
        t.write("text");
        t.close();
        // The page takes its starting folder from this name when it is entered, so the name has to
        // be set, and the files written, before the page change below.
        form->Pliki().OpenDialog.FileName = dir.filePath(QStringLiteral("a.dt4"));
        form->ChangeMeasurementPage(TPage::StraightnessAnalysis);
    }
    // The body runs before any member is destroyed, so the global messenger is cleared while the
    // list it points to still exists.
    ~Fixture() { setMessenger(nullptr); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    TStraightnessAnalysisController& c() const { return page->controller(); }
    TStraightnessAnalysisView& v() const { return page->view(); }
    QPushButton& button(const char* name) const { return child<QPushButton>(*page, name); }
    QString result() const { return child<QLabel>(*page, "StraightnessAnalysisResultLabel").text(); }
    // This counts every recorded message, information as well as errors. A test that expects some
    // other message has to take it out or subtract it.
    int errors() const { return int(messages.asked.size()); }

    // Without a series Preview and Print can be pressed, and each says that
    // there is nothing to print: no report, no printer.
    bool saysNothingToPrint()
    {
        // Both buttons are pressed in turn. Each must add exactly one information message with the
        // translated text and stay enabled afterwards; the first deviation ends the check with
        // false.
        for (const char* name : {"StraightnessAnalysisViewReportButton", "StraightnessAnalysisPrintReportButton"}) {
            QPushButton& b = button(name);
            if (!b.isEnabled())
                return false;
            const qsizetype before = messages.asked.size();
            b.click();
            if (messages.asked.size() != before + 1 || messages.asked.last().kind != TMsgKind::Information
                || messages.asked.last().text != WyswietlString(QStringLiteral("InfoNicDoWydruku"), QString())
                || !b.isEnabled())
                return false;
            // The expected message is taken out again so that errors() is the same after the check
            // as before it. On a false return it stays in the list.
            messages.asked.removeLast();
        }
        return true;
    }
};

QStringList finals(std::initializer_list<int> numbers)
{
    // The titles are built from the numbers given, not from their positions: {1, 3} gives "Final
    // 1" and "Final 3", which is how a gap after a removal is written.
    QStringList r;
    for (int n : numbers)
        r << QStringLiteral("Final %1").arg(n);
    return r;
}

} // namespace

class TestStraightnessAnalysis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this once before the other slots. The tests compare with English texts such
        // as "Axis: Y", so the language has to be loaded before the first window is made.
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QWidget w;
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&w, id));
    }

    void listsFolderWithoutCaseAndSorts()
    {
        Fixture f;
        QCOMPARE(activePageMeasurementIndex.load(), TPage::StraightnessAnalysis);
        auto& list = child<QTreeWidget>(*f.page, "FileMgrListView");
        // The folder holds three files; the count of two shows that c.txt is left out.
        QCOMPARE(list.topLevelItemCount(), 2);
        // By character code "B" (66) comes before "a" (97), so this order holds only when case is
        // ignored.
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("a.dt4"));
        QCOMPARE(list.topLevelItem(1)->text(0), QStringLiteral("B.DT4"));
        QVERIFY(list.headerItem()->text(0).endsWith(QStringLiteral("\u25B2")));
        // The list is already sorted by this column, so a click on it turns the direction round
        // instead of choosing a new column. The triangle in the heading has to turn with it.
        f.c().FileMgrListViewColumnClick(0);
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("B.DT4"));
        QVERIFY(list.headerItem()->text(0).endsWith(QStringLiteral("\u25BC")));
        QCOMPARE(child<QLineEdit>(*f.page, "FileMgrEdit").text(), QDir(f.dir.path()).absolutePath());
    }

    // In the main window of a 1280 x 800 screen and a smaller one (the file
    // manager a quarter of the page) the file list shows its headings, the
    // files' names and their dates whole, scrolling sideways where the panel
    // is narrower than both.
    void fileListReadsWholeInASmallWindow_data()
    {
        // Qt Test calls the slot ending in _data first and then runs the test of the same name
        // once for each row added here.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800") << QSize(1280, 770);
        QTest::newRow("1024 x 768") << QSize(1024, 720);
    }
    void fileListReadsWholeInASmallWindow()
    {
        QFETCH(QSize, size);
        Fixture f;
        writeDt4(f.path("straightness_X_0001.dt4"), _prost_3d, {kBump, kTilt});
        // The page listed the folder when the fixture opened it, before the long name was written.
        // Setting the folder again makes the list read it anew, now with three files.
        f.c().SetFolder(f.dir.path());
        f.form->resize(size);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        auto& list = child<QTreeWidget>(*f.page, "FileMgrListView");
        QTRY_COMPARE_WITH_TIMEOUT(list.topLevelItemCount(), 3, kTestWaitMs);
        // Layout requests wait in the event queue. Delivering them first means the widths below
        // are measured after the layout has settled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Heading and rows may use different fonts, so each text is measured in the font it is
        // drawn with.
        const QFontMetrics fm(list.header()->font());
        const QFontMetrics fi(list.font());
        // The heading's text includes the sort triangle, so the column has to leave room for that
        // too. The comparison is strict, since a section exactly as wide as its text has no room
        // for a margin.
        for (int c = 0; c < 2; ++c)
            QVERIFY2(list.header()->sectionSize(c) > fm.horizontalAdvance(list.headerItem()->text(c)),
                     qPrintable(list.headerItem()->text(c) + u' ' + QString::number(list.header()->sectionSize(c))));
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            for (int c = 0; c < 2; ++c)
                QVERIFY2(list.header()->sectionSize(c) > fi.horizontalAdvance(list.topLevelItem(i)->text(c)),
                         qPrintable(QStringLiteral("%1: %2 in %3 of %4").arg(list.topLevelItem(i)->text(c))
                                        .arg(fi.horizontalAdvance(list.topLevelItem(i)->text(c)))
                                        .arg(list.header()->sectionSize(c)).arg(list.width())));
        // What does not fit is reached by scrolling, not cut off.
        const int both = list.header()->sectionSize(0) + list.header()->sectionSize(1);
        // Whether the bar is needed depends on the width the panel got, so it is only asked for
        // when the two columns together are wider than the visible area.
        if (both > list.viewport()->width())
            QVERIFY(list.horizontalScrollBar()->isVisible());
        // The dates keep to their 200 pixels.
        QVERIFY(list.header()->sectionSize(1) <= 200);
    }

    void panelsShareThePageByHalves_data()
    {
        // The rows are named after the screen, while the value is the size given to the main
        // window, which is smaller.
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 800") << QSize(1024, 775);
        QTest::newRow("1366 x 768") << QSize(1101, 743);
    }
    void panelsShareThePageByHalves()
    {
        QFETCH(QSize, window);
        Fixture f;
        f.form->resize(window);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        auto& split = child<QSplitter>(*f.page, "StraightnessAnalysisSplitter");
        // The splitter gets its width only once the window is laid out. The page width is read
        // after this wait because all expected sizes are derived from it.
        QTRY_VERIFY_WITH_TIMEOUT(split.width() > 0, kTestWaitMs);
        const int w = f.v().width();
        // The chart gets half of the page less one pixel, and the two other panels share the same
        // amount. With a page 1000 wide the chart is 499 and each of the others about 249.
        const int wykres = w / 2 - 1;
        QTRY_COMPARE_WITH_TIMEOUT(split.sizes().value(2), wykres, kTestWaitMs);
        // The splitter takes the space for its handles from the panels, so the two left ones may
        // miss their quarter by up to two handle widths. The chart's size is compared exactly.
        const int uchwyty = 2 * split.handleWidth();
        for (int i = 0; i < 2; ++i)
            QVERIFY2(std::abs(split.sizes().value(i) - wykres / 2) <= uchwyty,
                     qPrintable(QStringLiteral("panel %1: %2 of %3").arg(i).arg(split.sizes().value(i)).arg(w)));
        // The sizes above are read by index, so the order of the panels is checked too: the chart
        // must be last and the series list in the middle.
        QCOMPARE(split.widget(2)->objectName(), QStringLiteral("MeasurementsChartGroupBox"));
        QCOMPARE(split.widget(1)->objectName(), QStringLiteral("StrSeriesDataContainerFrame"));
    }

    // Each series panel fits the width of the series list, collapsed or
    // open, in the main window of a 1280 x 800, 1366 x 768 and 1920 x 1080
    // screen beside the simulator: a long file name is shortened, and the
    // show, expand and remove buttons stay in view without a sideways scroll.
    void seriesPanelsFitTheListWidth_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 800") << QSize(1024, 775);
        QTest::newRow("1366 x 768") << QSize(1101, 743);
        QTest::newRow("1920 x 1080") << QSize(1546, 1050);
    }
    void seriesPanelsFitTheListWidth()
    {
        QFETCH(QSize, window);
        Fixture f;
        // The name is long enough to need shortening; without that it would decide the width of
        // the panel and push the buttons out of view.
        const QString longName = f.path("straightness_of_the_X_axis_on_the_long_machine_bed_0001.dt4");
        writeDt4(longName, _prost_3d, {kBump, kTilt});
        f.form->resize(window);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        f.v().dropFiles({f.path("a.dt4"), longName});
        // Two series come from a.dt4 and four from the long-named 3D file, with two runs of two
        // profiles each.
        QCOMPARE(f.v().panelCount(), 6);
        auto& box = child<QScrollArea>(*f.page, "ScrollBox");
        // The same check runs for both states, and the state's name goes into the message. A
        // failed check inside the lambda leaves only the lambda, so the caller has to ask whether
        // the test has failed.
        const auto fits = [&](const char* state) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // What the panels need is what the list has, however soon it is laid out.
            QVERIFY2(box.widget()->minimumSizeHint().width() <= box.viewport()->width(),
                     qPrintable(QStringLiteral("%1: the panels need %2 of %3").arg(QLatin1String(state))
                                    .arg(box.widget()->minimumSizeHint().width()).arg(box.viewport()->width())));
            // The bar may still be visible for a moment until the scroll area has been laid out
            // again, hence the wait.
            QTRY_VERIFY_WITH_TIMEOUT(!box.horizontalScrollBar()->isVisible(), kTestWaitMs);
            const QRect view = box.viewport()->rect();
            for (int i = 0; i < f.v().panelCount(); ++i) {
                for (const char* name : {"HeaderVisiblePngBitBtn", "HeaderCollapsePngBitBtn", "HeaderRemovePngBitBtn"}) {
                    const auto& b = child<QToolButton>(*f.v().panel(i), name);
                    // Each button's place is converted to the coordinates of the visible area,
                    // because its own position is relative to its parent. Both right edges are the
                    // last pixel inside their rectangle, so equal values still fit.
                    const QRect r(b.mapTo(box.viewport(), QPoint(0, 0)), b.size());
                    QVERIFY2(r.left() >= view.left() && r.right() <= view.right(),
                             qPrintable(QStringLiteral("%1, panel %2: %3 at %4..%5 of %6").arg(QLatin1String(state))
                                            .arg(i).arg(QLatin1String(name)).arg(r.left()).arg(r.right())
                                            .arg(view.width())));
                }
            }
        };
        fits("collapsed");
        if (QTest::currentTestFailed())
            return;
        // The fixture's panels start collapsed, so one click on each opens them all before the
        // second pass.
        for (int i = 0; i < f.v().panelCount(); ++i)
            child<QToolButton>(*f.v().panel(i), "HeaderCollapsePngBitBtn").click();
        fits("expanded");
        // The last panel belongs to the long-named file, and this part from the middle of the name
        // must still be in its header text.
        QVERIFY(f.v().panel(5)->headerText().contains(QStringLiteral("long_machine_bed")));
    }

    // The list starts in the folder of the file last opened, else in the
    // straightness folder, and only without either in the current folder.
    void startsInTheMeasurementFolder()
    {
        // The folders hold one and two files, so the number of rows shows which of them was
        // listed, in addition to the path in the edit field.
        QTemporaryDir opened, measurements;
        writeDt4(opened.filePath(QStringLiteral("o.dt4")), _prost_wollaston, {kBump});
        writeDt4(measurements.filePath(QStringLiteral("m1.dt4")), _prost_wollaston, {kBump});
        writeDt4(measurements.filePath(QStringLiteral("m2.dt4")), _prost_3d, {kTilt});
        struct Case {
            const char* name;
            QString lastFile, folder, expected;
            int files;
        };
        // Each row takes away the source preferred by the one before: first both exist, then no
        // last file, then a folder that is not there. The current folder's content is unknown to
        // the test, so -1 switches the count off.
        const Case cases[] = {
            {"last file", opened.filePath(QStringLiteral("o.dt4")), measurements.path(), opened.path(), 1},
            {"measurement folder", QString(), measurements.path(), measurements.path(), 2},
            {"missing folder", QString(), measurements.filePath(QStringLiteral("gone")), QDir::currentPath(), -1},
        };
        for (const Case& c : cases) {
            // Each case needs a fresh window, since the starting folder is chosen on entering the
            // page. File name and folder are therefore set before the page change.
            TMainForm form(testsupport::quietHooks());
            form.Pliki().OpenDialog.FileName = c.lastFile;
            form.Katalog_Prostoliniowosc = c.folder;
            form.ChangeMeasurementPage(TPage::StraightnessAnalysis);
            auto* page = form.pageOf<TStraightnessAnalysisPage>();
            QVERIFY(page);
            QCOMPARE(child<QLineEdit>(*page, "FileMgrEdit").text(), QDir(c.expected).absolutePath());
            if (c.files >= 0)
                QVERIFY2(child<QTreeWidget>(*page, "FileMgrListView").topLevelItemCount() == c.files, c.name);
        }
    }

    void droppedFilesBecomeSeriesWithFigures()
    {
        Fixture f;
        // The check removes its own messages, which is why the error count can still be compared
        // with zero after the drop.
        QVERIFY(f.saysNothingToPrint());
        f.v().dropFiles({f.path("a.dt4"), f.path("B.DT4")});
        QCOMPARE(f.errors(), 0);
        // Two runs, then two runs of a 3D file with two profiles each.
        QCOMPARE(f.c().SeriesCount(), 6);
        QCOMPARE(f.v().panelCount(), 6);
        // The numbering runs on across files instead of starting again with each one.
        QCOMPARE(f.v().chartTitles(), finals({1, 2, 3, 4, 5, 6}));
        // Series 0 and 1 come from a.dt4, so index 2 is the first one of the second file.
        QVERIFY(f.v().panel(2)->headerText().contains(QStringLiteral("B.DT4")));
        QCOMPARE(f.v().panel(0)->pointRows(), 3);
        // The bump: 0.001 mm by every statistic; the tilt is a straight line.
        QCOMPARE(f.c().Views().at(0).figures,
                 (QStringList{QStringLiteral("0.00100 mm"), QStringLiteral("0.00100 mm"), QStringLiteral("0.00100 mm")}));
        QCOMPARE(f.c().Views().at(1).figures.at(0), QStringLiteral("0.00000 mm"));
        QVERIFY(f.button("StraightnessAnalysisPrintReportButton").isEnabled());
        QVERIFY(f.result().contains(QStringLiteral("B.DT4")));
    }

    void statisticsRefitCopies()
    {
        Fixture f;
        f.v().dropFiles({f.path("a.dt4")});
        // End point (default): the tilt is flat, the bump stands up.
        QCOMPARE(f.c().FinalSeries().Items(1).Items(2).Error(), 0.0);
        child<QRadioButton>(*f.page, "StatisticsRadioButton2").click();  // minimum zone
        QCOMPARE(f.c().statistics(), _as_minimum_zone);
        const TSeries& mz = f.c().FinalSeries().Items(0);
        // The minimum zone of the bump is a band from 0 to 0.001 with its middle at 0.0005, so the
        // ends become -0.0005 and the top +0.0005. The sums are not exact in floating point, hence
        // the tolerance.
        QVERIFY(qAbs(mz.Items(0).Error() + 0.0005) < 1e-12);
        QVERIFY(qAbs(mz.Items(1).Error() - 0.0005) < 1e-12);
        child<QRadioButton>(*f.page, "StatisticsRadioButton3").click();  // raw
        // Two fits have been made by now, and the value read from the file is still there. A fit
        // that changed the loaded series would show 0 here.
        QCOMPARE(f.c().FinalSeries().Items(1).Items(2).Error(), 0.003);
        child<QRadioButton>(*f.page, "StatisticsRadioButton0").click();
        // The second click falls on the button already chosen; it must leave the same fit in
        // place.
        child<QRadioButton>(*f.page, "StatisticsRadioButton0").click();
        QCOMPARE(f.c().FinalSeries().Items(1).Items(2).Error(), 0.0);
        QCOMPARE(f.c().ReadSeries().Items(1).Items(2).Error(), 0.003);
    }

    void removingKeepsTitlesUntilNextFit()
    {
        Fixture f;
        // The same file dropped twice is loaded twice: the second drop adds to the series already
        // there, which makes four.
        f.v().dropFiles({f.path("a.dt4")});
        f.v().dropFiles({f.path("a.dt4")});
        // Indexes start at 0, so this removes "Final 4". The panel at index 1 is then "Final 2",
        // which leaves 1 and 3.
        f.c().RemoveSeries(3);
        QCOMPARE(f.c().SeriesCount(), 3);
        // Series 2 of 3 by its panel's remove button.
        child<QToolButton>(*f.v().panel(1), "HeaderRemovePngBitBtn").click();
        QCOMPARE(f.c().SeriesCount(), 2);
        QCOMPARE(f.v().panelCount(), 2);
        QCOMPARE(f.v().chartTitles(), finals({1, 3}));
        // Choosing a statistic fits all series again, and that gives them new numbers without the
        // gap.
        f.c().StatisticsRadioGroupClick(_as_least_square);
        QCOMPARE(f.v().chartTitles(), finals({1, 2}));
        f.c().RemoveSeries(7);  // outside: nothing
        QCOMPARE(f.c().SeriesCount(), 2);
    }

    void failedLoadShowsDashesAndKeepsWhatWasLoaded()
    {
        Fixture f;
        // Refused before anything is loaded: nothing to print.
        f.v().dropFiles({f.path("none.dt4")});
        // The refused load left a message of its own in the list; the check compares with the
        // count it finds, so that does not disturb it.
        QVERIFY(f.saysNothingToPrint());
        QVERIFY(!f.page->HasPrint());
        f.v().dropFiles({f.path("a.dt4")});
        QVERIFY(f.c().canPrint());
        // The first refusal has already been recorded, so the count for the cases below starts
        // from here instead of from zero.
        const int reportedBefore = f.errors();
        struct Case {
            const char* name;
            QString path;
        };
        QFile broken(f.path("broken.dt4"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("garbage that is no straightness file");
        broken.close();
        const Case cases[] = {{"missing", f.path("none.dt4")},
                              {"not a straightness file", f.path("c.txt")},
                              {"damaged", f.path("broken.dt4")}};
        int reported = reportedBefore;
        for (const Case& c : cases) {
            f.v().dropFiles({c.path});
            // The number expected goes up by one for each case, so a load that reports nothing
            // fails the test, and so does one that reports twice.
            QVERIFY2(f.errors() == ++reported, c.name);
            // Only the beginning is compared, so the message may carry further details behind the
            // translated text.
            QVERIFY(f.messages.asked.last().text.startsWith(WyswietlString(QStringLiteral("ErrBladOdczPlikDane"))));
            QCOMPARE(f.result(), QFileInfo(c.path).fileName() + QStringLiteral(": ---"));
            // The series loaded before stay, and so do their buttons.
            QCOMPARE(f.c().SeriesCount(), 2);
            QCOMPARE(f.v().panelCount(), 2);
            QVERIFY2(f.button("StraightnessAnalysisPrintReportButton").isEnabled(), c.name);
            QVERIFY2(f.button("StraightnessAnalysisViewReportButton").isEnabled(), c.name);
            QVERIFY2(f.page->HasPrint(), c.name);
        }
        // After three refusals a sound file is still added to the two series kept: 2 + 4 = 6.
        f.v().dropFiles({f.path("B.DT4")});
        QVERIFY(f.button("StraightnessAnalysisPrintReportButton").isEnabled());
        QCOMPARE(f.c().SeriesCount(), 6);
    }

    void throwingLoaderIsCaughtAndReported()
    {
        Fixture f;
        TStraightnessAnalysisHooks h;
        int calls = 0;
        // The hook takes the place of the file reader, so the error comes from inside the load
        // whatever the file contains. The counter shows how often a read was tried.
        h.readFile = [&calls](const QString&) -> TAnalysisFile {
            ++calls;
            throw std::runtime_error("disk on fire");
        };
        // This stands in for the file dialog and returns two files at once, to see whether the
        // second is still tried after the first has thrown.
        h.chooseFiles = [&f](const QString&) { return QStringList{f.path("a.dt4"), f.path("B.DT4")}; };
        f.c().setHooks(h);
        f.v().dropFiles({f.path("a.dt4")});            // a drop
        child<QPushButton>(*f.page, "StraightnessAnalysisOpenButton").click();  // the open button
        auto& list = child<QTreeWidget>(*f.page, "FileMgrListView");
        // The signal is sent directly, so the test does not depend on where the row lies on the
        // screen.
        Q_EMIT list.itemDoubleClicked(list.topLevelItem(0), 0);  // a double click
        // One read from the drop, two from the open button and one from the double click make
        // four. Each failure is reported separately, so there are four messages as well.
        QCOMPARE(calls, 4);
        QCOMPARE(f.errors(), 4);
        QCOMPARE(f.c().SeriesCount(), 0);
        QVERIFY(f.result().endsWith(QStringLiteral(": ---")));
        QVERIFY(!f.c().canPrint());
    }

    void seriesOnOnePositionHasNoEndPointOrLeastSquare()
    {
        Fixture f;
        TStraightnessAnalysisHooks h;
        // The series is made in the hook instead of read from a file, so the path dropped below
        // only sets off the load.
        h.readFile = [](const QString&) {
            TAnalysisFile r;
            r.status = TAnalysisReadStatus::ok;
            TSeries& s = r.series.AddSeries();
            // Both points lie at 5, so the distance between the ends is 0 and no slope can be
            // worked out from it. Such a fit has no figure and shows dashes; the minimum zone
            // still gives 0.
            s.AddPoint().SetData(5, 0.001);
            s.AddPoint().SetData(5, 0.003);
            // One entry for each series: with a single series both lists have one element.
            r.run = {0};
            r.horizontal = {false};
            return r;
        };
        f.c().setHooks(h);
        f.v().dropFiles({f.path("a.dt4")});
        const QStringList fig = f.c().Views().at(0).figures;
        QCOMPARE(fig.at(0), QStringLiteral("---"));
        QCOMPARE(fig.at(1), QStringLiteral("---"));
        QCOMPARE(fig.at(2), QStringLiteral("0.00000 mm"));
        QCOMPARE(TStraightnessAnalysisController::FigureText(std::nullopt, false), QStringLiteral("---"));
    }

    // The figures and the series' points are written in the program's
    // decimal separator, as the other pages' read-outs.
    void figuresAndPointsInTheProgramsSeparator()
    {
        testsupport::TGlobalState g;
        // The separator is a setting of the whole program, and the loop below changes it. Its
        // getter and setter are handed over before the first change.
        g.keepThrough(decimalSeparator, setDecimalSeparator);
        StraightnessUniversalSeriesUnit::TSeries s;
        s.AddPoint().SetData(5, 0.0012345);
        // With five decimals this value rounds to zero, and a plain conversion would keep its
        // minus sign.
        s.AddPoint().SetData(-12.5, -0.000001);
        for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
            setDecimalSeparator(sep);
            // The expected texts are written once with a point, which is replaced by the separator
            // under test. The conversion is from UTF-8 because one of them ends in the double
            // prime sign.
            const auto in = [sep](const char* text) { return QString::fromUtf8(text).replace(u'.', sep); };
            QCOMPARE(TStraightnessAnalysisController::FigureText(0.0012345, false), in("0.00123 mm"));
            // The second argument chooses the unit: false writes mm, true the sign for seconds of
            // arc.
            QCOMPARE(TStraightnessAnalysisController::FigureText(-2.5, true), in("-2.50000 \u2033"));
            TSeriesPointsModel m;
            m.setSeries(s);
            QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), in("5.00000"));
            QCOMPARE(m.data(m.index(0, 1), Qt::DisplayRole).toString(), in("0.00123"));
            QCOMPARE(m.data(m.index(1, 0), Qt::DisplayRole).toString(), in("-12.50000"));
            QCOMPARE(m.data(m.index(1, 1), Qt::DisplayRole).toString(), in("0.00000")); // no "-0"
        }
    }

    void reportCarriesEverySeriesAndPrints()
    {
        Fixture f;
        TReportForm reports;
        InstallReportValueHandlers(reports);
        f.v().dropFiles({f.path("a.dt4"), f.path("B.DT4")});
        // Removing the first of six leaves five, still titled from "Final 2" on because no new fit
        // follows. The report has to show the same titles.
        f.c().RemoveSeries(0);
        const QString pdf = testsupport::reportPdfPath("straightness-analysis-five-series.pdf");
        QList<TAnalysisSeriesView> seen;
        bool printed = false;
        int seriesSeen = 0;
        qsizetype figureNames = 0;
        TStraightnessAnalysisHooks h;
        // The hook takes the place of preview and printer. It notes what the page hands over, so
        // the values can be compared after the click.
        h.report = [&](bool print, const TStraightnessAnalysisReport& r) -> bool {
            printed = print;
            seen = r.views;
            seriesSeen = r.series->Count();
            figureNames = r.figureNames.size();
            // The engine's document: chart page, then the table, into a PDF.
            TReport report;
            TReportDataset rows(QStringLiteral("rows"));
            TReportDataset files(QStringLiteral("files"));
            // The steps depend on each other: the report is prepared only if binding worked, and
            // exported only if preparing did.
            if (BindStraightnessAnalysisReport(reports, report, rows, files, r, f.v().chart()) && report.PrepareReport())
                report.ExportPdf(pdf);
            // The result is true for the preview and false for printing, so the first click adds
            // no message and the second adds exactly one.
            return !print;  // printing "fails""
        };
        f.c().setHooks(h);
        f.button("StraightnessAnalysisViewReportButton").click();
        QVERIFY(!printed);
        QCOMPARE(seen.size(), 5);
        QCOMPARE(seriesSeen, 5);
        QCOMPARE(figureNames, qsizetype(3));
        QCOMPARE(seen.first().title, QStringLiteral("Final 2"));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QCOMPARE(f.errors(), 0);
        f.button("StraightnessAnalysisPrintReportButton").click();
        QVERIFY(printed);
        QCOMPARE(f.errors(), 1);  // the failed print is reported
        QVERIFY(f.button("StraightnessAnalysisPrintReportButton").isEnabled());
    }

    // Through the report engine: the chart template's header and footer on
    // every page, the machine data, the chart as text and lines at print
    // size, the table behind it, a busy cursor while it is made.
    void reportIsMadeByTheEngineWithHeaderAndFooter()
    {
        Fixture f;
        const TDane_Maszyna files = machine("Mill 42", "SN-7781", "X-axis", "2026-03-14 10:12", "J. Smith");
        // These replace the fixture's files of the same names, which carry no machine data. That
        // has to happen before the drop, since the machine is taken from the files read.
        writeDt4(f.path("a.dt4"), _prost_wollaston, {kBump, kTilt}, files);
        writeDt4(f.path("B.DT4"), _prost_3d, {kBump, kTilt}, files);
        TReportForm reports;
        InstallReportValueHandlers(reports);
        QList<Qt::CursorShape> cursorWhileMade;
        // The engine asks its handlers for values while it makes the report, so the cursor noted
        // here is the one shown during the work. The value itself is left alone.
        reports.ChartPagefrxReport.addValueHandler([&](const QString& n, QVariant&) {
            if (n == QLatin1String("chartsubtitle"))
                cursorWhileMade << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                                      : Qt::ArrowCursor);
        });
        const QString pdf = testsupport::reportPdfPath("straightness-analysis.pdf");
        bool busyWhileShown = true;
        TReportDocument shown;
        // This runs in place of the preview window. The document is copied because it is passed by
        // reference and is looked at after the click has returned.
        reports.previewRunner = [&](const TReportDocument& doc, QWidget*) {
            // By the time the preview is up, the busy cursor must be gone, or the user would work
            // in the preview under a wait cursor.
            busyWhileShown = QGuiApplication::overrideCursor() != nullptr;
            shown = doc;
            return WriteReportPdf(pdf, doc);
        };
        f.v().dropFiles({f.path("a.dt4"), f.path("B.DT4")});
        f.button("StraightnessAnalysisViewReportButton").click();
        QCOMPARE(f.errors(), 0);
        QVERIFY(!cursorWhileMade.isEmpty());
        QCOMPARE(cursorWhileMade.first(), Qt::WaitCursor);
        QVERIFY(!busyWhileShown);
        QCOMPARE(shown.pageCount(), 2);
        const QString title = WyswietlString(QStringLiteral("CapStrAnalysis"), QStringLiteral("Straightness analysis"));
        QCOMPARE(shown.name, title);
        const QString text = testsupport::pdfText(pdf);
        // The pages in the extracted text are separated by form feeds. One after the last page
        // gives an extra empty piece, so at least two pieces are asked for instead of exactly two.
        const QStringList pages = text.split(QLatin1Char('\f'));
        QVERIFY2(pages.size() >= 2, qPrintable(text));
        for (int p = 0; p < 2; ++p) {
            // Page and page count may stand with or without blanks round the slash: "1/2" and "1 /
            // 2" both match on the first page.
            QVERIFY2(pages[p].contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*2").arg(p + 1))), qPrintable(pages[p]));
            QVERIFY2(pages[p].contains(title), qPrintable(pages[p]));
            QVERIFY(pages[p].contains(QStringLiteral("J. Smith")));
            QVERIFY(pages[p].contains(ReportDateText(QDateTime::currentDateTime())));
            // The machine, its serial number, the axis and the measurement's
            // date on the table's page as on the chart's.
            for (const char* m : {"Mill 42", "SN-7781", "X-axis", "2026-03-14 10:12"})
                QVERIFY2(pages[p].contains(QLatin1String(m)), qPrintable(QLatin1String(m) + QLatin1String(": ") + pages[p]));
        }
        QVERIFY(pages[1].contains(QStringLiteral("Final 2 - a.dt4")));
        QVERIFY(pages[1].contains(QStringLiteral("mm")));
        // The chart is text and lines: its axis title reads at print size,
        // and there is no picture in the file.
        double captionMm = 0;
        // The height stays 0 when the word is not found, so a missing axis title fails the same
        // check as one that is too small.
        for (const testsupport::PdfWord& w : testsupport::pdfWords(pdf))
            if (w.page == 0 && w.text == QStringLiteral("Distance"))
                captionMm = w.mm.height();
        QVERIFY2(captionMm > 2.0, qPrintable(QString::number(captionMm)));
        QProcess images;
        // The pdfimages tool of Poppler has to be installed. Its list starts with two heading
        // lines followed by one line per image, so exactly two lines mean that there is no image.
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
        QVERIFY2(QFileInfo(pdf).size() < 300 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
    }

    // The report names what the analysed files say, never the machine on
    // the main window: the machine row once when the files agree, a row
    // per file (its name, date, machine, serial number and axis) when they
    // differ; the footer's operator is the files' too.
    void reportNamesTheMachineOfTheFiles_data()
    {
        QTest::addColumn<QString>("secondAxis");
        QTest::addColumn<QString>("secondDate");
        // Only this first row has the second file agree with the first, which is always axis Y on
        // the 14th. The others change one thing each, the date or the axis.
        QTest::addRow("two files of axis Y, one date") << "Y" << "2026-03-14 10:12";
        QTest::addRow("same axis, measured on two days") << "Y" << "2026-03-15 08:40";
        QTest::addRow("axes Y and Z") << "Z" << "2026-03-14 10:12";
    }

    void reportNamesTheMachineOfTheFiles()
    {
        QFETCH(QString, secondAxis);
        QFETCH(QString, secondDate);
        Fixture f;
        // Every field differs from those in the files, so any value taken from the main window by
        // mistake can be recognised in the report.
        f.form->Dane_Maszyna = machine("Lathe 7", "SN-1", "X", "2020-01-01 00:00", "Main Window");
        writeDt4(f.path("a.dt4"), _prost_wollaston, {kBump, kTilt},
                 machine("Mill 42", "SN-7781", "Y", "2026-03-14 10:12", "J. Smith"));
        writeDt4(f.path("B.DT4"), _prost_3d, {kBump},
                 machine("Mill 42", "SN-7781", qPrintable(secondAxis), qPrintable(secondDate), "J. Smith"));
        // Worked out from the row's data: both axis and date must equal those of the first file
        // written above.
        const bool agree = secondAxis == QStringLiteral("Y") && secondDate == QStringLiteral("2026-03-14 10:12");
        TReportForm reports;
        InstallReportValueHandlers(reports);
        // Each row of data writes a file of its own name, so one run leaves all three reports to
        // look at.
        const QString pdf = testsupport::reportPdfPath(
            agree ? "straightness-analysis-files-agree.pdf"
                  : (secondAxis == QStringLiteral("Z") ? "straightness-analysis-axes-differ.pdf"
                                                       : "straightness-analysis-dates-differ.pdf"));
        TReportDocument shown;
        reports.previewRunner = [&](const TReportDocument& doc, QWidget*) {
            shown = doc;
            return WriteReportPdf(pdf, doc);
        };
        f.v().dropFiles({f.path("a.dt4"), f.path("B.DT4")});
        f.button("StraightnessAnalysisViewReportButton").click();
        QCOMPARE(f.errors(), 0);
        QVERIFY(shown.pageCount() >= 2);
        QStringList all;
        for (int p = 0; p < shown.pageCount(); ++p)
            all << shown.texts(p);
        const QString joined = all.join(QLatin1Char('|'));
        // "X" alone could occur in other words, so the axis is looked for together with its label.
        // "SN-1" is not part of the files' "SN-7781" and so cannot match by accident.
        for (const char* mainWindow : {"Lathe 7", "SN-1", "Axis: X", "2020-01-01", "Main Window"})
            QVERIFY2(!joined.contains(QLatin1String(mainWindow)), qPrintable(joined));
        QVERIFY2(shown.texts(0).contains(QStringLiteral("Operator: J. Smith")), qPrintable(joined));
        const QStringList page1 = shown.texts(0);
        if (agree) {
            // Counting in the list compares whole texts, so 1 means one item with exactly this
            // text on the chart's page.
            QCOMPARE(page1.count(QStringLiteral("Axis: Y")), 1);
            QCOMPARE(page1.count(QStringLiteral("Machine: Mill 42")), 1);
            QCOMPARE(page1.count(QStringLiteral("Measurement date: 2026-03-14 10:12")), 1);
            QVERIFY(!page1.contains(QStringLiteral("a.dt4")));
            // The table's pages carry the machine row above the table.
            QVERIFY(shown.texts(1).contains(QStringLiteral("Axis: Y")));
            return;
        }
        // A row per file, each with its own axis and date.
        const struct {
            const char* file;
            QString axis;
            QString date;
        } rows[] = {{"a.dt4", QStringLiteral("Y"), QStringLiteral("2026-03-14 10:12")},
                    {"B.DT4", secondAxis, secondDate}};
        for (const auto& r : rows) {
            // The file's name is looked up first, because its height defines the row on which the
            // other values are then expected.
            const TReportItem* name = itemWithText(shown, 0, QLatin1String(r.file));
            QVERIFY2(name, qPrintable(r.file + QStringLiteral(": ") + joined));
            // On the file's row, which lies below the chart.
            const double y = name->rect.center().y();
            // The machine and serial number are the same for both files. Without the height the
            // first row's items would be found for the second file as well.
            QVERIFY2(itemWithText(shown, 0, QStringLiteral("Axis: ") + r.axis, y), r.file);
            QVERIFY2(itemWithText(shown, 0, QStringLiteral("Measurement date: ") + r.date, y), r.file);
            QVERIFY2(itemWithText(shown, 0, QStringLiteral("Serial number: SN-7781"), y), r.file);
            QVERIFY2(itemWithText(shown, 0, QStringLiteral("Machine: Mill 42"), y), r.file);
            const QList<const TReportItem*> chart = shown.pages[0].named(QStringLiteral("ChartPicture"));
            QVERIFY(!chart.isEmpty());
            // Heights grow downwards, so a top edge not less than the chart's bottom edge lies
            // below it.
            QVERIFY(name->rect.top() >= chart.first()->rect.bottom());
        }
        QCOMPARE(page1.count(QStringLiteral("Machine: Mill 42")), 2);
        // The table's pages name the files' machine, serial number, axes and
        // dates together above the table.
        const QString axes = secondAxis == QStringLiteral("Y") ? QStringLiteral("Y") : QStringLiteral("Y, ") + secondAxis;
        const QString dates = secondDate == QStringLiteral("2026-03-14 10:12")
                                  ? secondDate
                                  : QStringLiteral("2026-03-14 10:12, ") + secondDate;
        // Page 0 is the chart; the table may take several pages, and each of them must carry the
        // lines exactly once.
        for (int p = 1; p < shown.pageCount(); ++p) {
            const QStringList t = shown.texts(p);
            const QStringList lines{QStringLiteral("Machine: Mill 42"), QStringLiteral("Serial number: SN-7781"),
                                    QString(QStringLiteral("Axis: ") + axes),
                                    QString(QStringLiteral("Measurement date: ") + dates)};
            for (const QString& line : lines)
                QVERIFY2(t.count(line) == 1, qPrintable(QString::number(p) + QStringLiteral(": ") + line
                                                        + QStringLiteral(" in ") + t.join(QLatin1Char('|'))));
        }
    }

    // The main menu stays hidden here, before and after files are loaded.
    void mainMenuIsHidden()
    {
        Fixture f;
        // The texts of the visible entries are collected instead of a yes or no, so a failure
        // names the menu that was shown.
        const auto anyShown = [&f] {
            QStringList shown;
            for (QAction* a : f.form->menuBar()->actions())
                if (a->isVisible())
                    shown << a->text();
            return shown;
        };
        QCOMPARE(anyShown(), QStringList());
        f.v().dropFiles({f.path("a.dt4")});
        QVERIFY(f.c().SeriesCount() > 0);
        QCOMPARE(anyShown(), QStringList());
    }

    void menuReturnsAndFrees()
    {
        Fixture f;
        f.v().dropFiles({f.path("a.dt4")});
        // Choices made on this visit do not outlive it.
        child<QRadioButton>(*f.page, "StatisticsRadioButton2").click();
        // The list starts sorted by name. The first click on the date column chooses it and the
        // second turns it to descending, so both column and direction differ from the defaults.
        f.c().FileMgrListViewColumnClick(1);
        f.c().FileMgrListViewColumnClick(1);
        QCOMPARE(f.c().FileManager().SortColumn(), int(TFileList::byDate));
        QVERIFY(f.c().FileManager().SortDescending());
        f.button("StraightnessAnalysisMenuButton").click();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        // The controller and the panels are asked separately, since freeing the series must also
        // clear what the view shows.
        QCOMPARE(f.c().SeriesCount(), 0);
        QCOMPARE(f.v().panelCount(), 0);
        QVERIFY(!f.c().entered());
        // Back in: a fresh page.
        form_again(f);
    }

private:
    // Being no slot, this is not run as a test by Qt Test. A failed check returns only from here,
    // which is enough because the caller has nothing left to do.
    static void form_again(Fixture& f)
    {
        // The way back in is the menu button's own handler, the path a user takes, not the direct
        // page change of the fixture.
        f.form->MenuStraightnessAnalysisBitBtnClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::StraightnessAnalysis);
        QVERIFY(f.c().entered());
        QCOMPARE(f.v().chartTitles(), QStringList());
        QCOMPARE(f.result(), QString());
        // As made: the end-point fit, the files by name, ascending.
        QCOMPARE(f.c().statistics(), _as_end_point);
        QVERIFY(child<QRadioButton>(*f.page, "StatisticsRadioButton0").isChecked());
        QCOMPARE(f.c().FileManager().SortColumn(), int(TFileList::byName));
        QVERIFY(!f.c().FileManager().SortDescending());
        auto& list = child<QTreeWidget>(*f.page, "FileMgrListView");
        QVERIFY(list.headerItem()->text(0).endsWith(QStringLiteral("\u25B2")));
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("a.dt4"));
        f.v().dropFiles({f.path("a.dt4")});
        // The reloaded tilt ends at 0; had the raw data stayed selected it would be 0.003.
        QCOMPARE(f.c().FinalSeries().Items(1).Items(2).Error(), 0.0);
    }
};

// This supplies main with a QApplication, which the widgets need. The class with Q_OBJECT is
// declared in a source file, so the generated code has to be included below it.
QTEST_MAIN(TestStraightnessAnalysis)
#include "test_straightnessanalysis.moc"
