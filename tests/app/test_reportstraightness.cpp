// The reports of the straightness, straightness table, flatness, parallelism
// and squareness, and squareness-by-diagonals pages: the results blocks the
// pages build, and the documents their Preview and Print make through the
// report entry routines (caught on the page model, and once per document
// kind as a PDF).

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/flatness/flatnessview.h"
#include "app/pages/flatness/squarenessframe.h"
#include "app/pages/straightness/straightnessview.h"
#include "app/pages/squarenesssketch.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/straightness/squarenessdiagonalpage.h"
#include "app/pages/straightness/squarenessdiagonalview.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/pages/straightness/straightnessreportsource.h"
#include "app/pages/straightness/straightnesstablepage.h"
#include "app/reports/reportentry.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportresults_straightness.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/dynamic/dpfiles.h"
#include "measure/straightness/squareness.h"
#include "measure/straightness/straightfile.h"
#include "platform/chart/chart.h"
#include "tests/support/pdfpicture.h"
#include "tests/support/paintrecorder.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportholder.h"
#include "tests/support/reportpdf.h"
#include "tests/support/reportwindow.h"
#include "tests/support/dpdiagonalconfig.h"
#include "tests/support/dprecording.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

using namespace zyl;

namespace {

QString seriesNo(int n) { return L("RaportNrSerii", "Series no.") + QStringLiteral(": ") + QString::number(n); }
// The caption of the mean profile's series: the runs it averages.
QString meanOf(int runs)
{
    return L("RaportSredniaSerii", "Mean of series %1 to %2").arg(QString::number(1), QString::number(runs));
}

bool pageHas(const TReportDocument& d, int page, const QString& text)
{
    return page < d.pageCount() && d.texts(page).join(QLatin1Char('\n')).contains(text);
}

using testsupport::pdfText;

struct PdfWord {
    QString text;
    QRectF box; // points on the page
};

// The words of one page (from 1) of a PDF with their boxes.
QList<PdfWord> pdfWords(const QString& pdf, int page)
{
    QProcess p;
    const QString n = QString::number(page);
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The numbers of a printed chart's value axis: the largest set of numeric
// words standing right-aligned one under another.
QList<double> valueAxisLabels(const QList<PdfWord>& words)
{
    QList<PdfWord> numbers;
    for (const PdfWord& w : words) {
        bool ok = false;
        w.text.toDouble(&ok);
        if (ok)
            numbers.append(w);
    }
    QList<double> best;
    for (const PdfWord& a : numbers) {
        QList<double> column;
        for (const PdfWord& b : numbers)
            if (std::abs(b.box.right() - a.box.right()) < 1.5)
                column.append(b.text.toDouble());
        if (column.size() > best.size())
            best = column;
    }
    return best;
}

using testsupport::Reports;

// A main window with the pages, the program's units and an English text.
struct Window : testsupport::TReportWindow {
    Window()
        : TReportWindow([](testsupport::TGlobalState& g) {
              ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = _prost_brak;
              g.set(DynamicStraightness, false);
          })
    {
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A straightness file of `runs` runs of eleven points, 100 mm apart.
    QString straightnessFile(const char* name, TProstoliniowosc_Metoda metoda, int runs)
    {
        TCykl c;
        for (int r = 0; r < runs; ++r) {
            TPunkt& p = c.Add().Punkt;
            for (int i = 0; i <= 10; ++i)
                p.Add({100.0 * i, 0.0001 * i * (i % 3) + 0.0002 * r, -0.0003 * (i % 4)});
        }
        TDane_Maszyna m;
        m.Nazwa = QStringLiteral("Mill 7");
        TStraightnessFileInfo info;
        info.metoda = metoda;
        const QString sciezka = path(name);
        return ProstoliniowoscZapiszPlik(sciezka, c, m, info) ? sciezka : QString();
    }

    TStraightnessPage& straightness() const { return *form->pageOf<TStraightnessPage>(); }
    TStraightnessTablePage& table() const { return *form->pageOf<TStraightnessTablePage>(); }
    TFlatnessPage& flatness() const { return *form->pageOf<TFlatnessPage>(); }

    // The straightness page browsing the runs of a file of that method.
    bool openStraightness(TProstoliniowosc_Metoda metoda, int runs)
    {
        ProgramSettings().Prostoliniowosc_Metoda = metoda;
        const QString plik = straightnessFile("s.dt4", metoda, runs);
        if (plik.isEmpty() || !straightness().OdczytDanych(plik, false))
            return false;
        form->ChangeMeasurementPage(TPage::Straightness);
        return straightness().HasPrint();
    }

    // The 3 x 3 grid map (its levelled height at X 50, Z 50 is -3.5 mm).
    void gridMap()
    {
        ProgramSettings().Mapa_Plaskosci_Metoda = _mapa_siatka;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = 3;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = 3;
        TFlatnessPageHooks h;
        h.measureLine = [](int) {};
        h.opticsButton = [](int) {};
        h.straightnessMethodChoice = [](bool) {};
        h.chooseAxisFile = [](int) { return QString(); };
        h.chooseFolder = [](const QString&) { return QString(); };
        flatness().setHooks(h);
        flatness().controller().MenuMapaPlaskosciBitBtnClick();
        auto pts = [](std::initializer_list<double> a) {
            TPunkt p;
            int i = 0;
            for (double v : a)
                p.Add({50.0 * i++, v, 0.0});
            return p;
        };
        TCykl& c = form->Cykl;
        c[0].Punkt = pts({0, 3, 2});
        c[1].Punkt = pts({1, 5, 1});
        c[2].Punkt = pts({0, -1, 4});
        c[3].Punkt = pts({0, 6, 0});
        c[4].Punkt = pts({2, 2, 8});
        c[5].Punkt = pts({1, 1, 1});
        flatness().controller().MapaPlaskosciStart(false);
    }

    // Two axis files of a parallelism measurement: the second rises
    // `nachylenie` mm/mm (1 µm/mm unless told); both waver by `falistosc` mm.
    bool parallelism(double nachylenie = 0.001, double falistosc = 0.0, const QString& osP = QString(),
                     const QString& osQ = QString(), bool squareness = false)
    {
        ProgramSettings().Blad_Wzorca = 0.0;
        auto osi = [this, falistosc](const char* name, double wznios, const QString& os = QString()) {
            TCykl c;
            for (int r = 0; r < 2; ++r) {
                TPunkt& p = c.Add().Punkt;
                for (int i = 0; i <= 10; ++i)
                    p.Add({100.0 * i, wznios * 100.0 * i + falistosc * std::sin(1.3 * i) + 0.0001 * r, 0.0});
            }
            TStraightnessFileInfo info;
            info.metoda = _prost_3d;
            TDane_Maszyna m;
            m.Os = os;
            if (!os.isEmpty())
                m.Nazwa = QStringLiteral("Mill 7");
            const QString sciezka = path(name);
            return ProstoliniowoscZapiszPlik(sciezka, c, m, info) ? sciezka : QString();
        };
        if (squareness)
            PoleceniaMenu(*form)->ProstopadloscBitBtnClick();
        else
            flatness().controller().RownolegloscBitBtnClick();
        return flatness().controller().OsNazwaPlikuButtonClick(0, osi("p.dt4", 0.0, osP))
               && flatness().controller().OsNazwaPlikuButtonClick(1, osi("q.dt4", nachylenie, osQ))
               && flatness().controller().printEnabled();
    }
};

QString dpFile(const QTemporaryDir& dir, const QString& name, double length, double travelled, double ax1,
               double ax2, const QString& machine)
{
    testsupport::TDPRecordingPlan plan;
    plan.feedMmMin = 3000.0;
    plan.length = length;
    plan.scaleError = travelled / length - 1.0;
    plan.noise = 1e-6;
    plan.backlash = 0.01;
    plan.asymmetry = 0.0025;
    plan.passes = 2;
    TDPRawData data;
    for (double v : testsupport::makeDPRecording(plan))
        data.Add(v);
    // A run along one axis, or a plane diagonal with both axes' shares.
    TDPConfig c = ax2 != 0.0 ? testsupport::planeDiagonalConfig(ax1, ax2) : TDPConfig();
    if (ax2 == 0.0)
        c.Axis1().EndPoint = ax1;
    TDane_Maszyna m;
    m.Nazwa = machine;
    m.Operator = machine + QStringLiteral(" operator");
    m.Os = machine.right(1);
    const QString path = dir.filePath(name);
    return DPSaveFile(path, data, c, m) ? path : QString();
}

// Whether a sketch draws a diagonal: a blue line from the far end of the
// reference axis (the right end of the longest blue row) to the top of the
// second axis (the top of the longest blue column). Empty when it does;
// otherwise what is missing ("no line at ..." where the axes are drawn).
QString diagonalMissing(const QImage& picture)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    auto blue = [&img](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.blue() > 180 && c.red() < 80 && c.green() < 80;
    };
    const int W = img.width(), H = img.height();
    int row = -1, rowCount = 0, column = -1, columnCount = 0;
    for (int y = 0; y < H; ++y) {
        int n = 0;
        for (int x = 0; x < W; ++x)
            n += blue(x, y);
        if (n > rowCount)
            std::tie(row, rowCount) = std::make_pair(y, n);
    }
    for (int x = 0; x < W; ++x) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            n += blue(x, y);
        if (n > columnCount)
            std::tie(column, columnCount) = std::make_pair(x, n);
    }
    if (rowCount < W / 3 || columnCount < H / 3)
        return QStringLiteral("no axes in a %1 x %2 picture").arg(W).arg(H);
    int right = 0, top = H;
    for (int x = 0; x < W; ++x)
        if (blue(x, row))
            right = x;
    for (int y = H - 1; y >= 0; --y)
        if (blue(column, y))
            top = y;
    const QPointF from(right, row), to(column, top);
    QStringList gaps;
    for (int i = 1; i < 20; ++i) {
        const QPointF at = from + (to - from) * (0.05 + 0.9 * i / 20.0);
        bool found = false;
        for (int dy = -3; dy <= 3 && !found; ++dy)
            for (int dx = -3; dx <= 3 && !found; ++dx) {
                const QPoint q(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
                found = img.rect().contains(q) && blue(q.x(), q.y());
            }
        if (!found)
            gaps << QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
    }
    return gaps.isEmpty() ? QString() : QStringLiteral("no line at ") + gaps.join(QLatin1Char(' '));
}

} // namespace

class TestReportStraightness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void init() { QLocale::setDefault(QLocale::c()); }

    // ------------------------------------------------ the results blocks

    void labelItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addRow("Ds label") << QStringLiteral("Min: -1.2 \u00B5m  Max: 3.4 \u00B5m  Ds: 4.6 \u00B5m")
                                  << QStringList{"Min:", "-1.2", "\u00B5m", "Max:", "3.4", "\u00B5m", "Ds:", "4.6", "\u00B5m"};
        QTest::addRow("Ds alone") << QStringLiteral("Ds: 0.0 \u00B5m") << QStringList{"Ds:", "0.0", "\u00B5m"};
        QTest::addRow("edge blanks, tab, newline") << QStringLiteral("  a \t b\nc  ") << QStringList{"a", "b", "c"};
        QTest::addRow("bars") << QStringLiteral("a|b||c") << QStringList{"a", "b", "", "c"};
        QTest::addRow("bar with blanks") << QStringLiteral("a | b") << QStringList{"a", "b"};
        QTest::addRow("trailing bar") << QStringLiteral("a|") << QStringList{"a", ""};
        QTest::addRow("quoted") << QStringLiteral("\"Min value\" 1 \"a \"\"b\"\"\"")
                                << QStringList{"Min value", "1", "a \"b\""};
        QTest::addRow("quote inside an item") << QStringLiteral("a\"b c") << QStringList{"a\"b", "c"};
        QTest::addRow("empty") << QString() << QStringList{};
    }
    void labelItems()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(SplitLabelItems(text), items);
    }

    // One chart: three lines; 3D: the eleven lines of both charts.
    void straightnessBlocks()
    {
        const QString v = QStringLiteral("Min: -1.2 \u00B5m  Max: 3.4 \u00B5m  Ds: 4.6 \u00B5m");
        const QString h = QStringLiteral("Min: -0.5 \u00B5m  Max: 0.7 \u00B5m  Ds: 1.2 \u00B5m");
        TReportResults r = StraightnessResults(v, h, false);
        QCOMPARE(r.captions, (QStringList{"Min:", "Max:", "Ds:"}));
        QCOMPARE(r.values, (QStringList{"-1.2 \u00B5m", "3.4 \u00B5m", "4.6 \u00B5m"}));

        r = StraightnessResults(v, h, true);
        QCOMPARE(r.captions, (QStringList{L("InfoOsPion"), "", "Min:", "Max:", "Ds:", "", L("InfoOsPoziom"), "", "Min:",
                                          "Max:", "Ds:"}));
        QCOMPARE(r.values, (QStringList{"", "", "-1.2 \u00B5m", "3.4 \u00B5m", "4.6 \u00B5m", "", "", "", "-0.5 \u00B5m",
                                        "0.7 \u00B5m", "1.2 \u00B5m"}));

        // No extremes: the label holds "Ds: " alone.
        r = StraightnessResults(QStringLiteral("Ds: 0.0 \u00B5m"), QString(), false);
        QCOMPARE(r.captions, QStringList{"Ds:"});
        QCOMPARE(r.values, QStringList{"0.0 \u00B5m"});
    }

    void flatnessAndAngleBlocks()
    {
        TReportResults r = FlatnessMapResults(true, 0.0042, 0.0011, _um);
        QCOMPARE(r.captions, (QStringList{L("InfoBlad"), QString::fromUtf8("\u03B4")}));
        QCOMPARE(r.values, (QStringList{DystToStr(_um, 0.0042) + " \u00B5m", DystToStr(_um, 0.0011) + " \u00B5m"}));
        // δ by every method, "---" without its lines.
        r = FlatnessMapResults(false, 10.5, std::nullopt, _mm);
        QCOMPARE(r.captions, (QStringList{L("InfoElew"), QString::fromUtf8("\u03B4")}));
        QCOMPARE(r.values, (QStringList{DystToStr(_mm, 10.5) + " mm", "--- mm"}));
        r = FlatnessMapResults(true, std::nullopt, std::nullopt, _um);
        QCOMPARE(r.values, (QStringList{"--- \u00B5m", "--- \u00B5m"}));
        // Lines not measured, five names to a line.
        r = FlatnessMapResults(false, std::nullopt, std::nullopt, _um,
                               {"H1", "H2", "H3", "H4", "H5", "V1", "V2"});
        QCOMPARE(r.captions, (QStringList{L("InfoElew"), QString::fromUtf8("\u03B4"), L("InfoLinieNiezmierzone"), ""}));
        QCOMPARE(r.values, (QStringList{"--- \u00B5m", "--- \u00B5m", "H1, H2, H3, H4, H5", "V1, V2"}));

        // The angle prints as two lines, its caption beside the first, and
        // the statistics caption beside its choice.
        TReportSource s;
        s.page = TPage::Flatness;
        s.parallelismKind = _prostopadlosc;
        s.results[0] = SquarenessAngleResults(QStringLiteral("90\u00B0 0' 8\" = 41.67 \u00B5m/m"));
        AppendStraightnessStatistics(s.results[0], _prost_punktow_koncowych);
        const QStringList captions = PrepareNormResultsHeaders(s, 1).split(QLatin1Char('\n'));
        const QStringList values = PrepareNormResultsData(s, 1).split(QLatin1Char('\n'));
        QCOMPARE(captions, (QStringList{L("InfoKatNach"), "", "", L("ReportStatistics") + ":"}));
        QCOMPARE(values, (QStringList{"90\u00B0 0' 8\"", "41.67 \u00B5m/m", "", L("ReportEndPointFitting")}));
        QCOMPARE(SquarenessAngleResults(QStringLiteral("---")).values, QStringList{"---"});
        QCOMPARE(SquarenessAngleResults(QStringLiteral("---")).captions, QStringList{L("InfoKatNach")});
    }

    void positionUnitOfTheTables_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("printed");
        QTest::addRow("mm") << int(_mm) << int(_mm);
        QTest::addRow("um") << int(_um) << int(_mm);
        QTest::addRow("inch") << int(_inch) << int(_inch);
        QTest::addRow("mils") << int(_mils) << int(_inch);
    }
    void positionUnitOfTheTables()
    {
        QFETCH(int, unit);
        QFETCH(int, printed);
        QCOMPARE(int(StraightnessReportPositionUnit(TDystans_Unit(unit))), printed);
    }

    // ------------------------------------------------ page 7

    // Title, parameters with the standard and the Ds triples, the chart,
    // the runs table on Yes, and with several runs the mean table of one
    // series; one run has no mean table; the 3D method has both charts.
    void straightnessDocuments()
    {
        struct Case {
            const char* name;
            TProstoliniowosc_Metoda metoda;
            int runs;
            int answer;
            int pages;
            bool mean;
        };
        const Case cases[] = {
            {"no table", _prost_wollaston, 3, QMessageBox::No, 4, true},
            {"table, three runs", _prost_wollaston, 3, QMessageBox::Yes, 5, true},
            {"table, one run", _prost_wollaston, 1, QMessageBox::Yes, 4, false},
            {"3D, no table", _prost_3d, 2, QMessageBox::No, 4, false},
        };
        for (const Case& k : cases) {
            Window w;
            Reports r;
            QVERIFY2(w.openStraightness(k.metoda, k.runs), k.name);
            r.answer = k.answer;
            w.straightness().PrintPreview();
            QCOMPARE(r.asked, 1);
            QCOMPARE(r.shown.size(), 1);
            const TReportDocument& d = r.last();
            // A table runs over as many pages as its rows need.
            QVERIFY2(k.answer == QMessageBox::Yes ? d.pageCount() >= k.pages : d.pageCount() == k.pages,
                     qPrintable(QStringLiteral("%1: %2 pages").arg(QLatin1String(k.name)).arg(d.pageCount())));
            QVERIFY(pageHas(d, 0, L("PomPro", "Straightness")));
            QVERIFY(pageHas(d, 1, QStringLiteral("ISO 230-1:2014")));
            QVERIFY(pageHas(d, 1, QStringLiteral("Ds:")));
            const QString ds = w.straightness().controller().chartData().dsPionowy;
            const QStringList items = SplitLabelItems(ds);
            QVERIFY(items.size() >= 3);
            QVERIFY2(pageHas(d, 1, items.value(items.size() - 2) + QLatin1Char(' ') + items.last()), qPrintable(ds));
            if (k.metoda == _prost_3d) {
                QVERIFY(pageHas(d, 1, L("InfoOsPoziom")));
                QVERIFY(pageHas(d, 2, L("InfoWykProst") + QStringLiteral(" - ") + L("InfoOsPion")));
                QVERIFY(pageHas(d, 3, L("InfoWykProst") + QStringLiteral(" - ") + L("InfoOsPoziom")));
            } else {
                QVERIFY(pageHas(d, 2, L("InfoWykProst")));
            }
            const QString meanTitle = L("TabPomPro", "Straightness measurement table") + QStringLiteral(" - ") + L("InfoSredni");
            QCOMPARE(pageHas(d, d.pageCount() - 1, meanTitle), k.mean);
            if (k.mean) {
                // One series: the mean profile, which is no run of its own.
                const QString all = d.texts(d.pageCount() - 1).join(QLatin1Char('\n'));
                QVERIFY2(all.contains(meanOf(k.runs)) && !all.contains(seriesNo(1)), qPrintable(all));
                QVERIFY(!pageHas(d, d.pageCount() - 2, meanTitle));
            }
            if (k.answer == QMessageBox::Yes) {
                QVERIFY(pageHas(d, 3, L("TabPomPro", "Straightness measurement table")));
                bool ostatnia = false;
                for (int p = 3; p < d.pageCount() - (k.mean ? 1 : 0); ++p)
                    ostatnia = ostatnia || pageHas(d, p, seriesNo(k.runs));
                QVERIFY(ostatnia);
            }
        }
    }

    // A unit in a caption is written one way on every page and document:
    // "Error [µm]", as the tables write it, never "Error [ µm ]".
    void chartCaptionsWriteTheirUnitAsTheTablesDo()
    {
        Window w;
        QVERIFY(w.openStraightness(_prost_3d, 1));
        const auto& d = w.straightness().controller().chartData();
        const QString um = DystUnitText(TypDystansUnit(_typ_odchylka, false));
        QCOMPARE(d.osPionowaY, L("InfoBlad", "Error") + QStringLiteral(" [") + um + QLatin1Char(']'));
        QCOMPARE(d.osX, L("InfoDyst", "Distance") + QStringLiteral(" [mm]"));
    }

    // The dynamic straightness chart keeps its own title; positions of the
    // table print in inch with an inch unit, in mm with µm.
    void straightnessTitleAndTableUnits()
    {
        Window w;
        Reports r;
        QVERIFY(w.openStraightness(_prost_wollaston, 1));
        DynamicStraightness = true;
        Dystans_Unit = _inch;
        r.answer = QMessageBox::Yes;
        w.straightness().PrintPreview();
        QVERIFY(pageHas(r.last(), 2, L("InfoWykDynProst")));
        QVERIFY(pageHas(r.last(), 3, DystToStr(_inch, 700.0)));
        Dystans_Unit = _um;
        w.straightness().PrintPreview();
        QVERIFY(pageHas(r.last(), 3, DystToStr(_mm, 700.0)));
        QVERIFY(!pageHas(r.last(), 3, DystToStr(_um, 700.0)));
    }

    // ------------------------------------------------ page 9

    // Tables only: the runs, then the mean of the runs.
    void straightnessTableDocument()
    {
        Window w;
        Reports r;
        QVERIFY(w.openStraightness(_prost_wollaston, 3));
        w.table().ProstoliniowoscTabelaPomiarStart();
        w.table().ProstoliniowoscTabelaPodgladButtonClick();
        QCOMPARE(r.asked, 0);
        QCOMPARE(r.shown.size(), 1);
        const TReportDocument& d = r.last();
        QVERIFY(d.pageCount() >= 2);
        const int n = d.pageCount();
        const QString meanTitle = L("TabPomPro", "Straightness measurement table") + QStringLiteral(" - ") + L("InfoSredni");
        QVERIFY(pageHas(d, 0, L("TabPomPro", "Straightness measurement table")));
        QVERIFY(pageHas(d, 0, seriesNo(1)));
        QVERIFY(pageHas(d, n - 2, seriesNo(3)));
        QVERIFY(!pageHas(d, n - 2, meanTitle));
        QVERIFY(pageHas(d, n - 1, meanTitle));
        QVERIFY(pageHas(d, n - 1, meanOf(3)) && !pageHas(d, n - 1, seriesNo(1)));
    }

    // A run that holds no point (the one the page prepared for the next
    // measurement, or one emptied) is no run of the test: the tables name
    // the runs measured by their numbers and the mean says which it averages.
    void runsWithoutPointsAreLeftOutOfTheTables()
    {
        struct Case {
            const char* name;
            int emptied;  // -1: a fourth run added empty
            QList<int> printed;
            QString mean;
        };
        const Case cases[] = {
            {"prepared fourth run", -1, {1, 2, 3}, meanOf(3)},
            {"second run emptied", 1, {1, 3}, L("RaportSredniaSeriiLista", "Mean of series %1").arg(QStringLiteral("1, 3"))},
        };
        for (const Case& k : cases) {
            Window w;
            Reports r;
            QVERIFY(w.openStraightness(_prost_wollaston, 3));
            if (k.emptied < 0) {
                w.form->Cykl.Add();
                w.form->ProstoliniowoscNrPunktu.Add();
            } else {
                w.form->Cykl[k.emptied].Punkt.Clear();
                w.form->ProstoliniowoscNrPunktu[k.emptied].Punkt.Clear();
            }
            w.table().ProstoliniowoscTabelaPomiarStart();
            w.table().ProstoliniowoscTabelaPodgladButtonClick();
            QCOMPARE(r.shown.size(), 1);
            const TReportDocument& d = r.last();
            QString runs, mean;
            const QString meanTitle = L("TabPomPro", "Straightness measurement table") + QStringLiteral(" - ") + L("InfoSredni");
            for (int p = 0; p < d.pageCount(); ++p)
                (pageHas(d, p, meanTitle) ? mean : runs) += d.texts(p).join(QLatin1Char('\n')) + QLatin1Char('\n');
            for (int n = 1; n <= 4; ++n)
                QVERIFY2(runs.contains(seriesNo(n) + QLatin1Char('\n')) == k.printed.contains(n),
                         qPrintable(QStringLiteral("%1, run %2:\n%3").arg(QLatin1String(k.name)).arg(n).arg(runs)));
            QVERIFY2(mean.contains(k.mean), qPrintable(QLatin1String(k.name) + QStringLiteral(":\n") + mean));
            // The mean table has the eleven points of the runs it averages.
            QVERIFY2(mean.contains(QStringLiteral("\n11\n")), qPrintable(mean));
        }
    }

    // File > Open on the table page shows the file's runs in the browse
    // view of the straightness page, not the table of the runs it replaced.
    void fileOpenedOnTheTablePageShowsItsRuns()
    {
        Window w;
        QVERIFY(w.openStraightness(_prost_wollaston, 3));
        w.table().ProstoliniowoscTabelaPomiarStart();
        QCOMPARE(activePageMeasurementIndex.load(), int(TPage::StraightnessTable));
        const QString drugi = w.straightnessFile("t.dt4", _prost_3d, 2);
        QVERIFY(!drugi.isEmpty());
        QVERIFY(w.table().OpenDataFile(drugi));
        QCOMPARE(w.form->Cykl.Count(), 2);
        QCOMPARE(activePageMeasurementIndex.load(), int(TPage::Straightness));
    }

    // ------------------------------------------------ page 10

    // Flatness: one chart with the map's picture and the elevation; on Yes
    // the flatness table of the map's heights.
    void flatnessDocument()
    {
        Window w;
        Reports r;
        w.gridMap();
        QVERIFY(w.flatness().controller().printEnabled());
        r.answer = QMessageBox::Yes;
        w.flatness().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        const TReportDocument& d = r.last();
        QCOMPARE(d.pageCount(), 4);
        QVERIFY(pageHas(d, 0, L("PomPla", "Flatness")));
        QVERIFY(pageHas(d, 1, L("InfoElew")));
        const QString elewacja = testsupport::child<QLabel>(w.flatness(), "MapaPlaskosciElewacjaLabel")
                                     .text().section(QStringLiteral(": "), 1).trimmed();
        QVERIFY(!elewacja.isEmpty());
        QVERIFY(pageHas(d, 1, elewacja));
        QVERIFY(!pageHas(d, 1, QStringLiteral("ISO 230-1")));
        QVERIFY(pageHas(d, 2, L("InfoWykMapPlas")));
        const QList<const TReportItem*> obraz = d.pages[2].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty() && obraz[0]->hasPicture());
        // The crossing at (50, 50) in µm, whole.
        QVERIFY(pageHas(d, 3, L("TabPomPla", "Flatness measurement table")));
        QVERIFY(d.texts(3).contains(QStringLiteral("-3500")));

        // Without a map nothing is asked and nothing printed.
        w.flatness().controller().MenuMapaPlaskosciBitBtnClick();
        w.flatness().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        QCOMPARE(r.asked, 1);
    }

    // The handler formats the page's cells whole and leaves a cell
    // without a value empty.
    void flatnessTableCells()
    {
        Reports r;
        TReportSource s;
        s.page = TPage::Flatness;
        s.parallelismKind = _plaskosc;
        s.flatnessX = {0.0, 50.0};
        s.flatnessY = {0.0, 25.0};
        s.flatnessCells = {{12.6, 2147483647.0}, {-7.4, 0.2}};
        r.answer = QMessageBox::Yes;
        QCOMPARE(RaportDrukowanieWykresOn(false, nullptr, L("InfoWykMapPlas"), QString(), s), TReportOutcome::Previewed);
        const TReportDocument& d = r.last();
        const QStringList t = d.texts(d.pageCount() - 1);
        QVERIFY2(t.contains(QStringLiteral("13")), qPrintable(t.join(QLatin1Char('|'))));
        QVERIFY(t.contains(QStringLiteral("-7")));
        QVERIFY(t.contains(QStringLiteral("0")));
        QVERIFY(!t.join(QLatin1Char('|')).contains(QStringLiteral("2147483647")));
        QVERIFY(!t.contains(QStringLiteral("12.6")));
    }

    // Each axis page names the axis of its own file; the title, parameters,
    // result and table pages are about both and name both.
    void axisPagesNameTheirOwnFilesAxis_data()
    {
        QTest::addColumn<bool>("squareness");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("both");
        QTest::addRow("parallelism, X and Y") << false << "X" << "Y" << "X, Y";
        QTest::addRow("squareness, X and Y") << true << "X" << "Y" << "X, Y";
        QTest::addRow("squareness, Z and X") << true << "Z" << "X" << "Z, X";
        QTest::addRow("parallelism, both Y") << false << "Y" << "Y" << "Y";
    }
    void axisPagesNameTheirOwnFilesAxis()
    {
        QFETCH(bool, squareness);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, both);
        Window w;
        Reports r;
        QVERIFY(w.parallelism(0.001, 0.0, first, second, squareness));
        r.answer = QMessageBox::Yes;
        w.flatness().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        const TReportDocument& d = r.last();
        QCOMPARE(d.pageCount(), 6);
        const QString axis = L("RaportOs", "Axis") + QStringLiteral(": ");
        const QStringList named = {both, both, first, second, both, both};
        for (int p = 0; p < d.pageCount(); ++p) {
            const QStringList t = d.texts(p);
            QVERIFY2(t.contains(axis + named[p]), qPrintable(QString::number(p) + QStringLiteral(": ") + t.join('|')));
            for (const QString& other : {first, second, both})
                if (other != named[p])
                    QVERIFY2(!t.contains(axis + other), qPrintable(QString::number(p) + QStringLiteral(": ") + t.join('|')));
        }
        // The machine the files share is named once.
        QVERIFY(d.texts(0).contains(L("RaportMaszyna", "Machine") + QStringLiteral(": Mill 7")));
        // The table's lines are the axes: each names its axis and file.
        const QString linia = L("InfoNrOs", "Line") + QStringLiteral(": ");
        QVERIFY2(pageHas(d, 5, linia + QStringLiteral("1 - ") + axis + first + QStringLiteral(", p.dt4")),
                 qPrintable(d.texts(5).join('|')));
        QVERIFY2(pageHas(d, 5, linia + QStringLiteral("2 - ") + axis + second + QStringLiteral(", q.dt4")),
                 qPrintable(d.texts(5).join('|')));
        // On paper, to be looked at.
        r.pdf = testsupport::reportPdfPath(QStringLiteral("axes-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('-')));
        w.flatness().PrintPage();
        QVERIFY(QFileInfo::exists(r.pdf));
    }

    // Parallelism: title, one parameters page with the angle in two bold
    // lines and the standard, then three chart pages (the axes and the
    // sketch); squareness likewise.
    void parallelismDocument()
    {
        Window w;
        Reports r;
        QVERIFY(w.parallelism());
        r.answer = QMessageBox::No;
        w.flatness().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        const TReportDocument& d = r.last();
        QCOMPARE(d.pageCount(), 5);
        QVERIFY(pageHas(d, 0, L("PomPar", "Parallelism")));
        QVERIFY(pageHas(d, 1, QStringLiteral("ISO 230-1:2014")));
        const QString kat = w.flatness().controller().angleText();
        QVERIFY(kat.contains(QStringLiteral(" = ")));
        // Arcseconds read as every other document writes them.
        QVERIFY2(kat.contains(QLatin1Char(' ') + DystUnitText(_asec) + QStringLiteral(" = ")), qPrintable(kat));
        // The angle in two lines, then the line fit after an empty line.
        QVERIFY2(d.texts(1).contains(QString(kat).replace(QStringLiteral(" = "), QStringLiteral("\n"))
                                     + QStringLiteral("\n\n") + L("ReportEndPointFitting", "end point fitting")),
                 qPrintable(d.texts(1).join(QLatin1Char('|'))));
        const QList<const TReportItem*> wartosci = d.pages[1].named(QStringLiteral("NormResultsDataMemo"));
        QVERIFY(!wartosci.isEmpty());
        QVERIFY(wartosci[0]->font.bold);
        const QString tytul = L("InfoWykRownleg");
        // The pages name the axes as the frame's groups and legends do.
        QVERIFY(pageHas(d, 2, tytul + QStringLiteral(" - ") + L("InfoOs") + QStringLiteral(" 1")));
        QVERIFY(pageHas(d, 3, tytul + QStringLiteral(" - ") + L("InfoOs") + QStringLiteral(" 2")));
        QCOMPARE(w.flatness().view().frame().findChild<QGroupBox*>(QStringLiteral("OsPierwszaGroupBox"))->title(),
                 L("InfoOs") + QStringLiteral(" 1"));
        for (int p = 2; p < 4; ++p)
            QVERIFY2(!d.texts(p).join(QLatin1Char('|')).contains(L("InfoOs") + QString::number(p - 1)),
                     qPrintable(d.texts(p).join(QLatin1Char('|'))));
        QVERIFY(pageHas(d, 4, tytul));
        for (int p = 2; p < 5; ++p) {
            const QList<const TReportItem*> obraz = d.pages[p].named(QStringLiteral("ChartPicture"));
            QVERIFY2(!obraz.isEmpty() && obraz[0]->hasPicture(), qPrintable(QString::number(p)));
        }

        // With the table: the axes' lines, numbered as axes.
        r.answer = QMessageBox::Yes;
        w.flatness().PrintPreview();
        QCOMPARE(r.last().pageCount(), 6);
        QVERIFY(pageHas(r.last(), 5, L("TabPomPar", "Parallelism measurement table")));
        // Each line says which file (and axis, when the file names one) it is.
        QVERIFY(pageHas(r.last(), 5, L("InfoNrOs", "Line") + QStringLiteral(": 1 - p.dt4")));
        QVERIFY(pageHas(r.last(), 5, L("InfoNrOs", "Line") + QStringLiteral(": 2 - q.dt4")));

        QVERIFY(PoleceniaMenu(*w.form)->ProstopadloscBitBtnClick());
        QVERIFY(w.flatness().controller().OsNazwaPlikuButtonClick(0, w.path("p.dt4")));
        QVERIFY(w.flatness().controller().OsNazwaPlikuButtonClick(1, w.path("q.dt4")));
        r.answer = QMessageBox::No;
        w.flatness().PrintPreview();
        QCOMPARE(r.last().pageCount(), 5);
        QVERIFY(pageHas(r.last(), 0, L("PomSqar", "Squareness")));
        QVERIFY(pageHas(r.last(), 4, L("InfoWykProstopad")));
    }

    // The axis charts print the profile they hold at any slope: a straight
    // rise leaves only rounding noise after its line, which is no shape to
    // stretch over the chart. The value axis reads back as numbers around
    // the profile, and the plot is white (the band that picks points on
    // screen stays off the paper).
    void parallelismProfilesPrinted()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        struct Case {
            const char* name;
            double slope;
            double waviness;
        };
        const Case cases[] = {
            {"1 um/mm, wavy", 0.001, 0.0015},
            {"20 um/m, straight", 0.00002, 0.0},
            {"1 um/mm, straight", 0.001, 0.0},
        };
        for (const Case& c : cases) {
            Window w;
            Reports r;
            QVERIFY2(w.parallelism(c.slope, c.waviness), c.name);
            r.answer = QMessageBox::No;
            r.pdf = testsupport::reportPdfPath("parallelism-profiles.pdf");
            w.flatness().PrintPage();
            const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
            for (int axis = 0; axis < 2; ++axis) {
                const QString where = QStringLiteral("%1, axis %2").arg(QLatin1String(c.name)).arg(axis + 1);
                const TPunkt& profil = w.form->Prostoliniowosc[axis].Punkt;
                QVERIFY2(profil.Count() == 11, qPrintable(where));
                double lo = 0.0, hi = 0.0;
                for (const TP& p : profil) {
                    lo = std::min(lo, DystToDystUnit(u, p.Xa));
                    hi = std::max(hi, DystToDystUnit(u, p.Xa));
                }
                const QList<PdfWord> words = pdfWords(r.pdf, 3 + axis);
                QStringList texts;
                for (const PdfWord& word : words)
                    texts << word.text;
                QVERIFY2(!texts.isEmpty(), qPrintable(where));
                QVERIFY2(!texts.join(QLatin1Char(' ')).contains(QChar(0x2026)), qPrintable(where + QLatin1Char('\n') + texts.join(QLatin1Char(' '))));
                QList<double> labels = valueAxisLabels(words);
                std::sort(labels.begin(), labels.end());
                QVERIFY2(labels.size() >= 3, qPrintable(where + QLatin1Char('\n') + texts.join(QLatin1Char(' '))));
                QVERIFY2(std::adjacent_find(labels.begin(), labels.end()) == labels.end(), qPrintable(where));
                // Labels around the profile, at a scale it can be read on.
                const double step = labels[1] - labels[0];
                QVERIFY2(labels.first() <= lo + step && labels.last() >= hi - step,
                         qPrintable(where + QStringLiteral(": %1..%2 for %3..%4").arg(labels.first()).arg(labels.last()).arg(lo).arg(hi)));
                QVERIFY2(step >= 0.01, qPrintable(where + QStringLiteral(": step %1").arg(step)));
            }
        }

        // On paper the plot is white, on screen the band still shows.
        Window w;
        Reports r;
        QVERIFY(w.parallelism());
        r.answer = QMessageBox::No;
        w.flatness().PrintPreview();
        const QList<const TReportItem*> obraz = r.last().pages[2].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty() && !obraz[0]->drawing.isNull());
        const TReportVector& d = obraz[0]->drawing;
        QImage img(d.size.toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.drawPicture(0, 0, d.commands);
        }
        int tinted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor k = img.pixelColor(x, y);
                if (k.red() > 150 && k.blue() - k.red() > 25)
                    ++tinted;
            }
        QVERIFY2(tinted < img.width() * img.height() / 10,
                 qPrintable(QStringLiteral("%1 of %2 pixels light blue").arg(tinted).arg(img.width() * img.height())));
        TChart* first = w.flatness().view().frame().axisChart(0);
        const QList<TChartTool*> tools = first->tools();
        QVERIFY(std::any_of(tools.begin(), tools.end(), [](TChartTool* t) {
            return qobject_cast<TColorBandTool*>(t) && t->active();
        }));
    }

    // ------------------------------------------------ page 20

    // Four pages: the sketch, then each axis measurement's chart with the
    // machine data of its own file.
    void diagonalDocument()
    {
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        Window w;
        Reports r;
        const QString a = dpFile(w.dir, QStringLiteral("a.dt12"), 300, 300, 300, 0, QStringLiteral("Mill A"));
        const QString b = dpFile(w.dir, QStringLiteral("b.dt12"), 400, 400, 400, 0, QStringLiteral("Mill B"));
        const QString c = dpFile(w.dir, QStringLiteral("c.dt12"), 500, 500.010, 300, 400, QStringLiteral("Mill C"));
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
        auto* strona = w.form->pageOf<TSquarenessDiagonalPage>();
        QVERIFY(strona);
        w.form->ChangeMeasurementPage(TPage::Menu);
        w.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        // No result yet: nothing is printed.
        QCOMPARE(strona->raport(false), TReportOutcome::Cancelled);
        strona->view().dropOnEntry(0, {a});
        strona->view().dropOnEntry(1, {b});
        strona->view().dropOnEntry(2, {c});
        QCOMPARE(strona->raport(false), TReportOutcome::Previewed);
        QCOMPARE(r.asked, 0);
        const TReportDocument& d = r.last();
        QCOMPARE(d.pageCount(), 4);
        QVERIFY(pageHas(d, 0, L("PomSqar", "Squareness")));
        const QStringList maszyny{QStringLiteral("Mill A"), QStringLiteral("Mill B"), QStringLiteral("Mill C")};
        for (int p = 1; p < 4; ++p) {
            for (int m = 0; m < 3; ++m)
                QCOMPARE(pageHas(d, p, maszyny[m]), m == p - 1);
            QVERIFY(pageHas(d, p, maszyny[p - 1] + QStringLiteral(" operator")));
        }
        QVERIFY(pageHas(d, 1, L("sqrReferenceAxis")));
        QVERIFY(pageHas(d, 3, L("sqrDiagonal")));
    }

    // ------------------------------------------------ what the pages say

    // The results name the evaluation beside them: the straightness report
    // by the statistics chosen, the parallelism report by its line fit.
    void resultsNameTheEvaluation()
    {
        const QString caption = L("ReportStatistics", "Statistics") + QLatin1Char(':');
        struct Case {
            const char* name;
            int statistics;
            const char* key;
            const char* def;
        };
        const Case cases[] = {
            {"end points", 0, "ReportEndPointFitting", "end point fitting"},
            {"least squares", 1, "ReportLeastSquaresFitting", "least squares fitting"},
            {"none", 2, "ReportNone", "none"},
        };
        for (const Case& k : cases) {
            Window w;
            Reports r;
            QVERIFY2(w.openStraightness(_prost_wollaston, 2), k.name);
            ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = k.statistics;
            w.straightness().PrintPreview();
            QCOMPARE(r.shown.size(), 1);
            const QString t = r.last().texts(1).join(QLatin1Char('|'));
            QVERIFY2(t.contains(caption), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(k.name), t)));
            QVERIFY2(t.contains(L(k.key, k.def)), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(k.name), t)));
        }
        {
            Window w;
            Reports r;
            QVERIFY(w.parallelism());
            w.flatness().PrintPreview();
            QVERIFY2(pageHas(r.last(), 1, caption), qPrintable(r.last().texts(1).join(QLatin1Char('|'))));
            QVERIFY(pageHas(r.last(), 1, L("ReportEndPointFitting", "end point fitting")));
        }
    }

    // The printed straightness and parallelism charts say what their lines
    // are; on screen they stay without a legend.
    void printedChartsSayWhatTheirLinesAre()
    {
        auto labels = [](TChart* c) {
            QStringList out;
            if (c->chart()->legend()->isVisible())
                for (QLegendMarker* m : c->chart()->legend()->markers())
                    if (m->isVisible())
                        out << m->label();
            return out;
        };
        {
            Window w;
            Reports r;
            QVERIFY(w.openStraightness(_prost_wollaston, 3));
            TChart* chart = w.straightness().view().verticalChart();
            QStringList printed;
            r.form->previewRunner = [&](const TReportDocument&, QWidget*) {
                printed = labels(chart);
                return true;
            };
            w.straightness().PrintPreview();
            QVERIFY2(printed.contains(L("InfoSredni", "Mean")), qPrintable(printed.join(QLatin1Char('|'))));
            QVERIFY2(printed.contains(QStringLiteral("All runs")), qPrintable(printed.join(QLatin1Char('|'))));
            QVERIFY(labels(chart).isEmpty());
        }
        {
            Window w;
            Reports r;
            QVERIFY(w.parallelism());
            TChart* first = w.flatness().view().frame().axisChart(0);
            TChart* second = w.flatness().view().frame().axisChart(1);
            QStringList printed;
            r.form->previewRunner = [&](const TReportDocument&, QWidget*) {
                printed = labels(first) + labels(second);
                return true;
            };
            w.flatness().PrintPreview();
            QCOMPARE(printed, (QStringList{L("InfoOs", "Axis") + QStringLiteral(" 1: p.dt4"),
                                           L("InfoOs", "Axis") + QStringLiteral(" 2: q.dt4")}));
            QVERIFY(labels(first).isEmpty());
        }
    }

    // The squareness sketch fills the picture it is printed in (its lines
    // reach the far edges), and its texts stand clear of its lines.
    void squarenessSketchFillsItsPicture()
    {
        Window w;
        Reports r;
        QVERIFY(PoleceniaMenu(*w.form)->ProstopadloscBitBtnClick());
        ProgramSettings().Blad_Wzorca = 0.0;
        auto osi = [&w](const char* name, double nachylenie) {
            TCykl c;
            for (int run = 0; run < 2; ++run) {
                TPunkt& p = c.Add().Punkt;
                for (int i = 0; i <= 10; ++i)
                    p.Add({100.0 * i, nachylenie * 100.0 * i + 0.0001 * run, 0.0});
            }
            TStraightnessFileInfo info;
            info.metoda = _prost_3d;
            const QString sciezka = w.path(name);
            return ProstoliniowoscZapiszPlik(sciezka, c, TDane_Maszyna{}, info) ? sciezka : QString();
        };
        QVERIFY(w.flatness().controller().OsNazwaPlikuButtonClick(0, osi("a.dt4", 0.0)));
        QVERIFY(w.flatness().controller().OsNazwaPlikuButtonClick(1, osi("b.dt4", 0.0001)));
        r.answer = QMessageBox::No;
        w.flatness().PrintPreview();
        QCOMPARE(r.last().pageCount(), 5);
        const QList<const TReportItem*> obraz = r.last().pages[4].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty() && obraz[0]->hasPicture());
        const QRectF rect = obraz[0]->rect;
        const QImage img = testsupport::itemImage(*obraz[0]);
        auto blue = [&img](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.blue() > 180 && c.red() < 80 && c.green() < 80)
                        return true;
                }
            return false;
        };
        const int W = img.width(), H = img.height();
        // The reference axis runs into the right tenth, the second axis into
        // the top tenth of the picture.
        QVERIFY2(blue(W * 9 / 10, H / 2, W, H), "the horizontal line stops short of the right edge");
        QVERIFY2(blue(0, 0, W / 2, H / 10), "the vertical line stops short of the top edge");

        // Texts apart from lines, for both kinds, leaning either way and at
        // the screen's and the printout's sizes.
        struct Case {
            const char* name;
            TSquarenessKind kind;
            double umPerM;
            QSize size;
        };
        const Case cases[] = {
            {"squareness, open, print", TSquarenessKind::Squareness, 150.0, img.size()},
            {"squareness, closed, print", TSquarenessKind::Squareness, -150.0, img.size()},
            {"squareness, beyond the limit, screen", TSquarenessKind::Squareness, 400.0, QSize(300, 200)},
            {"squareness, small", TSquarenessKind::Squareness, 80.0, QSize(220, 160)},
            {"parallelism, print", TSquarenessKind::Parallelism, 120.0, img.size()},
            {"parallelism, screen", TSquarenessKind::Parallelism, -90.0, QSize(300, 200)},
        };
        for (const Case& c : cases) {
            const TSquarenessSketch sketch = SquarenessSketch(c.kind, c.umPerM);
            QImage lines(c.size, QImage::Format_RGB32), all(c.size, QImage::Format_RGB32);
            {
                QPainter p(&lines);
                PaintSquarenessSketch(p, QRectF(QPointF(), QSizeF(c.size)), QString(), sketch, c.kind, false);
            }
            {
                QPainter p(&all);
                PaintSquarenessSketch(p, QRectF(QPointF(), QSizeF(c.size)),
                                      QStringLiteral("90\u00B0 0' 31\" = 150.00 \u00B5m/m"), sketch, c.kind, true);
            }
            int touching = 0, text = 0;
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    if (all.pixel(x, y) == lines.pixel(x, y))
                        continue;
                    ++text;
                    // A text pixel with a line pixel next to it.
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const QPoint q(x + dx, y + dy);
                            if (lines.rect().contains(q) && lines.pixel(q) != qRgb(255, 255, 255)) {
                                ++touching;
                                dx = dy = 3;
                            }
                        }
                }
            QVERIFY2(text > 0, c.name);
            QVERIFY2(touching == 0, qPrintable(QStringLiteral("%1: %2 text pixels touch a line")
                                                   .arg(QLatin1String(c.name))
                                                   .arg(touching)));
        }

        // On paper the sketch is lines and text, not a bitmap: its page holds
        // no image and the angle it shows is words inside its picture.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages is not installed");
        r.pdf = w.path("squareness.pdf");
        w.flatness().PrintPage();
        bool ran = false;
        QCOMPARE(testsupport::pdfImagesOnPage(r.pdf, 5, &ran), QStringList());
        QVERIFY(ran);
        QStringList inside;
        for (const testsupport::PdfWord& word : testsupport::pdfWords(r.pdf))
            if (word.page == 4 && rect.contains(word.mm))
                inside << QString(word.text).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        const QStringList angle = w.flatness().view().frame().angleText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY(!angle.isEmpty());
        for (const QString& t : angle)
            QVERIFY2(inside.contains(t), qPrintable(t + QStringLiteral(": ") + inside.join(QLatin1Char(' '))));
    }

    // The result text stands where the sketch places it when no line runs
    // through that place: its top left at half the width less 100 and half
    // the height less its own height (units growing with the picture), in
    // blue bold "Segoe UI" of 24 pixels a unit; on the page's sketch and
    // in print alike.
    void sketchResultStandsInItsPlace()
    {
        struct Case {
            const char* name;
            TSquarenessKind kind;
            QSize size;
        };
        const Case cases[] = {
            {"squareness, screen", TSquarenessKind::Squareness, QSize(600, 400)},
            {"squareness, print", TSquarenessKind::Squareness, QSize(1200, 800)},
            {"parallelism, screen", TSquarenessKind::Parallelism, QSize(600, 400)},
        };
        const QString wynik = QStringLiteral("90\u00B0 0' 2\" = 10.00 \u00B5m/m");
        for (const Case& c : cases) {
            testsupport::TPaintRecorder rec(c.size);
            {
                QPainter p(&rec);
                PaintSquarenessSketch(p, QRectF(QPointF(), QSizeF(c.size)), wynik, SquarenessSketch(c.kind, 10.0),
                                      c.kind);
            }
            const double unit = std::max(1.0, std::min(c.size.width() / 400.0, c.size.height() / 250.0));
            QRectF box;
            for (const testsupport::TPaintedText& t : rec.texts())
                if (t.text.contains(QStringLiteral("10.00")) || wynik.startsWith(t.text))
                    box = box.isNull() ? t.box : box.united(t.box);
            QVERIFY2(!box.isNull(), c.name);
            const QString where = QStringLiteral("%1: %2, %3 (%4 high)")
                                      .arg(QLatin1String(c.name))
                                      .arg(box.left())
                                      .arg(box.top())
                                      .arg(box.height());
            QVERIFY2(std::fabs(box.left() - (c.size.width() / 2.0 - 100.0 * unit)) <= 2.0, qPrintable(where));
            QVERIFY2(std::fabs(box.top() - (c.size.height() / 2.0 - box.height())) <= 2.0, qPrintable(where));
        }
    }

    // A squareness sketch shows the laser head below its corner: its right
    // edge 5 pixels left of the corner, its middle 20 pixels below it, with
    // or without a result; a parallelism sketch has none.
    void squarenessSketchShowsTheHead()
    {
        struct Case {
            const char* name;
            TSquarenessKind kind;
            QSize size;
            bool result;
        };
        const Case cases[] = {
            {"squareness, screen", TSquarenessKind::Squareness, QSize(300, 200), true},
            {"squareness, wider", TSquarenessKind::Squareness, QSize(400, 250), true},
            {"squareness, no result yet", TSquarenessKind::Squareness, QSize(300, 200), false},
            {"parallelism", TSquarenessKind::Parallelism, QSize(300, 200), true},
        };
        for (const Case& c : cases) {
            TSquarenessSketch sketch = SquarenessSketch(c.kind, 0.0);
            if (!c.result)
                sketch.reference.clear();
            QImage img(c.size, QImage::Format_RGB32);
            {
                QPainter p(&img);
                PaintSquarenessSketch(p, QRectF(QPointF(), QSizeF(c.size)), c.result ? QStringLiteral("90\u00B0 0' 0\"") : QString(),
                                      sketch, c.kind, true);
            }
            // The corner from a lines-only sketch of a result: the left edge of
            // the upright reference and the bottom edge of the reference axis.
            QImage lines(c.size, QImage::Format_RGB32);
            {
                QPainter p(&lines);
                PaintSquarenessSketch(p, QRectF(QPointF(), QSizeF(c.size)), QString(), SquarenessSketch(c.kind, 0.0),
                                      c.kind, false);
            }
            int blueLeft = c.size.width(), blueBottom = -1;
            QRect head;
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    const QColor l = lines.pixelColor(x, y);
                    if (l.blue() > 180 && l.red() < 80 && l.green() < 80) {
                        blueLeft = std::min(blueLeft, x);
                        blueBottom = std::max(blueBottom, y);
                    }
                    const QColor k = img.pixelColor(x, y);
                    if (std::abs(k.red() - 60) <= 3 && std::abs(k.green() - 64) <= 3 && std::abs(k.blue() - 78) <= 3)
                        head |= QRect(x, y, 1, 1);
                }
            if (c.kind == TSquarenessKind::Parallelism) {
                QVERIFY2(head.isEmpty(), c.name);
                continue;
            }
            QVERIFY2(!head.isEmpty(), c.name);
            // The reference lines are 3 pixels wide: the corner is 1.5 inside.
            const double cornerX = blueLeft + 1.5, cornerY = blueBottom - 0.5;
            const QString where = QStringLiteral("%1: head %2..%3 x %4..%5, corner %6, %7")
                                      .arg(QLatin1String(c.name))
                                      .arg(head.left())
                                      .arg(head.right())
                                      .arg(head.top())
                                      .arg(head.bottom())
                                      .arg(cornerX)
                                      .arg(cornerY);
            QVERIFY2(std::fabs(head.right() + 1 - (cornerX - 5.0)) <= 2.0, qPrintable(where));
            QVERIFY2(std::fabs((head.top() + head.bottom() + 1) / 2.0 - (cornerY + 20.0)) <= 2.0, qPrintable(where));
            QVERIFY2(head.width() > 20 && head.height() > 6, qPrintable(where));
        }
    }

    // Squareness by diagonals: the first page prints the result and names
    // the axes, as the page shows them.
    void diagonalResultPrinted()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        Window w;
        Reports r;
        QStringList pliki;
        pliki << dpFile(w.dir, QStringLiteral("a.dt12"), 300, 300, 300, 0, QStringLiteral("Mill X"))
              << dpFile(w.dir, QStringLiteral("b.dt12"), 400, 400, 400, 0, QStringLiteral("Mill Y"))
              << dpFile(w.dir, QStringLiteral("c.dt12"), 500, 500.010, 300, 400, QStringLiteral("Mill D"));
        auto* strona = w.form->pageOf<TSquarenessDiagonalPage>();
        w.form->ChangeMeasurementPage(TPage::Menu);
        w.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::SquarenessDiagonal);
        for (int e = 0; e < 3; ++e)
            strona->view().dropOnEntry(e, {pliki[e]});
        const QString kat = strona->view().angleText();
        QVERIFY2(kat.contains(QStringLiteral(" = ")), qPrintable(kat));
        r.pdf = testsupport::reportPdfPath("squareness-diagonals.pdf");
        QCOMPARE(strona->raport(true), TReportOutcome::Printed);
        const QStringList pages = pdfText(r.pdf).split(QLatin1Char('\f'));
        QVERIFY(pages.size() >= 4);
        const QString first = pages[0];
        QVERIFY2(first.contains(L("InfoWykProstopad", "Squareness") + QStringLiteral(": ") + kat), qPrintable(first));
        // Each line of the sketch named with the measurement's axis. The list
        // holds strings: a list of builders would outlive their operands.
        for (const QString& name : QStringList{L("sqrReferenceAxis") + QStringLiteral(": X"),
                                               L("sqrSecondAxis") + QStringLiteral(": Y"),
                                               L("sqrDiagonal") + QStringLiteral(": D")})
            QVERIFY2(first.contains(name), qPrintable(first));
        // The axis charts tell their runs and averages apart, by name and by
        // look: the runs thin in the light colours, the averages wider in
        // the full ones, on the page and on its legend.
        for (int e = 0; e < 3; ++e) {
            QStringList titles;
            for (TChartSeries* s : strona->view().entryChart(e)->seriesList()) {
                titles << s->title();
                auto* line = qobject_cast<TLineSeries*>(s);
                QVERIFY(line);
                const bool average = s->title().startsWith(L("DP3DAvgMeasurement"));
                const bool forward = s->title().contains(L("DP3DForwardMeasurement"));
                const QColor expected = average ? (forward ? QColor(0, 0, 255) : QColor(255, 0, 0))
                                                : (forward ? QColor(130, 130, 255) : QColor(255, 130, 130));
                QCOMPARE(line->color(), expected);
                QCOMPARE(line->pen().width(), average ? 2 : 1);
            }
            QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
            QVERIFY2(titles.contains(L("DP3DForwardMeasurement") + QStringLiteral(" 1"))
                         && titles.contains(L("DP3DBackwardMeasurement") + QStringLiteral(" 1")),
                     qPrintable(titles.join(QLatin1Char('|'))));
        }
        // The diagonal travelled 10 µm more than its 500 mm: its errors stay
        // within the scale error and the backlash along the whole diagonal,
        // on the page and on its printed page.
        double lowest = 0.0, highest = 0.0, farthest = 0.0;
        for (TChartSeries* s : strona->view().entryChart(2)->seriesList())
            if (auto* xy = dynamic_cast<TXYSeries*>(s))
                for (const QPointF& p : xy->points()) {
                    lowest = std::min(lowest, p.y());
                    highest = std::max(highest, p.y());
                    farthest = std::max(farthest, p.x());
                }
        QVERIFY2(lowest > -30.0 && highest < 30.0 && highest > 5.0,
                 qPrintable(QStringLiteral("%1 .. %2 µm").arg(lowest).arg(highest)));
        QVERIFY2(farthest > 480.0 && farthest <= 500.0, qPrintable(QString::number(farthest)));
        const QString diagonal = pages[3];
        QVERIFY2(diagonal.contains(L("sqrDiagonal")), qPrintable(diagonal));
        // Labels carry the decimals their step needs, whole numbers too; a
        // date, a time or a page number is no label.
        static const QRegularExpression number(QStringLiteral("(?<![\\d.:/-])-?\\d+(\\.\\d+)?(?![\\d.:/-])"));
        int ticks = 0;
        for (const QRegularExpressionMatch& m : number.globalMatch(diagonal)) {
            ++ticks;
            QVERIFY2(std::fabs(m.captured().toDouble()) <= 500.0, qPrintable(diagonal));
        }
        QVERIFY2(ticks >= 6, qPrintable(diagonal));

        // The sketch is the squareness sketch: the reference's right angle
        // and the measured second axis, no line closing the triangle, on the
        // page and printed.
        QWidget* szkic = strona->view().sketch();
        szkic->resize(600, 400);
        const QString naEkranie = diagonalMissing(szkic->grab().toImage());
        QVERIFY2(naEkranie.startsWith(QStringLiteral("no line at ")), qPrintable(naEkranie));
        QCOMPARE(strona->raport(false), TReportOutcome::Previewed);
        const QList<const TReportItem*> obraz = r.last().pages[0].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty());
        // Printed as a drawing, not a screen-resolution picture.
        QVERIFY(obraz[0]->picture.isNull());
        const QImage rysunek = testsupport::itemImage(*obraz[0]);
        QVERIFY(!rysunek.isNull());
        const QString wydruk = diagonalMissing(rysunek);
        QVERIFY2(wydruk.startsWith(QStringLiteral("no line at ")), qPrintable(wydruk));
    }

    // ------------------------------------------------ printed

    // One PDF per kind of document: the one-component and the 3D chart
    // report, the table report, the parallelism and squareness reports and
    // the diagonal report, each holding values of its page.
    void printedPdfs()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        {
            Window w;
            Reports r;
            QVERIFY(w.openStraightness(_prost_wollaston, 3));
            r.pdf = testsupport::reportPdfPath("straightness-one-component.pdf");
            r.answer = QMessageBox::Yes;
            w.straightness().PrintPage();
            const QString t = pdfText(r.pdf);
            const QStringList ds = SplitLabelItems(w.straightness().controller().chartData().dsPionowy);
            QVERIFY2(t.contains(ds.value(ds.size() - 2)), qPrintable(t));
            QVERIFY(t.contains(QStringLiteral("ISO 230-1:2014")));
            QVERIFY(t.contains(QStringLiteral("Mill 7")));
            // Title, results, chart, the runs' table, the mean table.
            const QStringList pages = t.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QVERIFY2(pages.size() >= 5, qPrintable(QString::number(pages.size())));
            QVERIFY(pages[0].contains(L("PomPro", "Straightness")));
            QVERIFY(pages[2].contains(L("InfoWykProst")));
            QVERIFY(pages[3].contains(L("TabPomPro", "Straightness measurement table")));
            QVERIFY(pages.last().contains(L("TabPomPro", "Straightness measurement table") + QStringLiteral(" - ")
                                          + L("InfoSredni")));
            // The results name the run they are of; while the mean is shown
            // the chart draws the mean over all runs' points, not the run.
            const int shown = w.straightness().controller().reportRequest().cykl;
            QVERIFY(shown >= 0);
            const QString seria = L("RaportNrSerii", "Series no.");
            const QRegularExpression wynikiSerii(QRegularExpression::escape(seria) + QStringLiteral("\\s+")
                                                 + QString::number(shown + 1) + QStringLiteral("\\s"));
            QVERIFY2(pages[1].contains(wynikiSerii), qPrintable(pages[1]));
            QVERIFY2(!pages[2].contains(seria + u' ' + QString::number(shown + 1)), qPrintable(pages[2]));
            QVERIFY2(pages[2].contains(L("InfoSredni")), qPrintable(pages[2]));

            r.pdf = testsupport::reportPdfPath("straightness-table-runs-and-mean.pdf");
            w.table().ProstoliniowoscTabelaPomiarStart();
            w.table().ProstoliniowoscTabelaDrukujButtonClick();
            const QString tt = pdfText(r.pdf);
            QVERIFY2(tt.contains(L("TabPomPro", "Straightness measurement table")), qPrintable(tt));
            const TCykl& o = w.form->Prostoliniowosc;
            QVERIFY(o.Count() == 3 && o[2].Punkt.Count() > 5);
            QVERIFY(tt.contains(DystToStr(_um, o[2].Punkt[5].Xa)));
        }
        {
            // A straightness measured on the move says so on every page,
            // as its chart does.
            Window w;
            Reports r;
            QVERIFY(w.openStraightness(_prost_wollaston, 2));
            DynamicStraightness = true;
            r.pdf = testsupport::reportPdfPath("straightness-dynamic.pdf");
            w.straightness().PrintPage();
            const QStringList pages = pdfText(r.pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            // Title, results, chart and the mean of the two runs.
            QCOMPARE(pages.size(), 4);
            const QString dynamiczna = L("PomDynPro", "Dynamic straightness");
            QVERIFY2(pages[0].contains(dynamiczna), qPrintable(pages[0]));
            QVERIFY2(pages[1].contains(dynamiczna), qPrintable(pages[1]));
            QVERIFY2(pages[2].contains(L("InfoWykDynProst")), qPrintable(pages[2]));
            QVERIFY2(pages[3].contains(L("TabPomDynPro", "Dynamic straightness measurement table")
                                       + QStringLiteral(" - ") + L("InfoSredni")),
                     qPrintable(pages[3]));
            QVERIFY2(pages[3].contains(meanOf(2)), qPrintable(pages[3]));
            const QStringList ds = SplitLabelItems(w.straightness().controller().chartData().dsPionowy);
            QVERIFY2(pages[1].contains(ds.value(ds.size() - 2) + QLatin1Char(' ') + ds.last()), qPrintable(pages[1]));
        }
        {
            // Both components: the vertical and the horizontal chart, each
            // on its page, and both ranges among the results.
            Window w;
            Reports r;
            QVERIFY(w.openStraightness(_prost_3d, 2));
            r.pdf = testsupport::reportPdfPath("straightness-3d.pdf");
            r.answer = QMessageBox::Yes;
            w.straightness().PrintPage();
            const QStringList pages = pdfText(r.pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QVERIFY2(pages.size() >= 5, qPrintable(QString::number(pages.size())));
            QVERIFY(pages[0].contains(L("PomPro", "Straightness")));
            const auto& data = w.straightness().controller().chartData();
            for (const QString& label : {data.dsPionowy, data.dsPoziomy}) {
                const QStringList items = SplitLabelItems(label);
                QVERIFY2(items.size() >= 3, qPrintable(label));
                QVERIFY2(pages[1].contains(items.value(items.size() - 2) + QLatin1Char(' ') + items.last()),
                         qPrintable(label + QLatin1Char('\n') + pages[1]));
            }
            QVERIFY(pages[1].contains(L("InfoOsPion")) && pages[1].contains(L("InfoOsPoziom")));
            QVERIFY2(pages[2].contains(L("InfoWykProst") + QStringLiteral(" - ") + L("InfoOsPion")), qPrintable(pages[2]));
            QVERIFY2(pages[3].contains(L("InfoWykProst") + QStringLiteral(" - ") + L("InfoOsPoziom")), qPrintable(pages[3]));
            QVERIFY2(pages[4].contains(L("TabPomPro", "Straightness measurement table")), qPrintable(pages[4]));
        }
        {
            // 20 µm/m between two axes straight to a few micrometres.
            Window w;
            Reports r;
            QVERIFY(w.parallelism(0.00002, 0.0015));
            r.pdf = testsupport::reportPdfPath("parallelism.pdf");
            w.flatness().PrintPage();
            const QString t = pdfText(r.pdf);
            const QString kat = w.flatness().controller().angleText();
            QVERIFY2(t.contains(kat.section(QStringLiteral(" = "), 0, 0)), qPrintable(t));
            const QStringList pages = t.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QCOMPARE(pages.size(), 5);
            QVERIFY(pages[0].contains(L("PomPar", "Parallelism")));
            QVERIFY2(pages[1].contains(kat.section(QStringLiteral(" = "), 1).trimmed()), qPrintable(pages[1]));

            // The same axes measured for squareness.
            QVERIFY(PoleceniaMenu(*w.form)->ProstopadloscBitBtnClick());
            QVERIFY(w.flatness().controller().OsNazwaPlikuButtonClick(0, w.path("p.dt4")));
            QVERIFY(w.flatness().controller().OsNazwaPlikuButtonClick(1, w.path("q.dt4")));
            r.pdf = testsupport::reportPdfPath("squareness.pdf");
            w.flatness().PrintPage();
            const QString kwadrat = w.flatness().controller().angleText();
            QVERIFY(kwadrat.contains(QStringLiteral(" = ")));
            const QStringList sq = pdfText(r.pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            QCOMPARE(sq.size(), 5);
            QVERIFY(sq[0].contains(L("PomSqar", "Squareness")));
            QVERIFY2(sq[1].contains(kwadrat.section(QStringLiteral(" = "), 1).trimmed()), qPrintable(sq[1]));
            QVERIFY2(sq[4].contains(L("InfoWykProstopad")), qPrintable(sq[4]));
        }
        {
            SetLanguageFolders({testsupport::shippedLanguageFolder()});
            Window w;
            Reports r;
            QStringList pliki;
            pliki << dpFile(w.dir, QStringLiteral("a.dt12"), 300, 300, 300, 0, QStringLiteral("Mill A"))
                  << dpFile(w.dir, QStringLiteral("b.dt12"), 400, 400, 400, 0, QStringLiteral("Mill B"))
                  << dpFile(w.dir, QStringLiteral("c.dt12"), 500, 500.010, 300, 400, QStringLiteral("Mill C"));
            auto* strona = w.form->pageOf<TSquarenessDiagonalPage>();
            w.form->ChangeMeasurementPage(TPage::Menu);
            w.form->pageOf<TMenuPage>()->Kliknij(TMenuKlawisz::SquarenessDiagonal);
            for (int e = 0; e < 3; ++e)
                strona->view().dropOnEntry(e, {pliki[e]});
            r.pdf = testsupport::reportPdfPath("squareness-diagonals-machine-data.pdf");
            QCOMPARE(strona->raport(true), TReportOutcome::Printed);
            const QString t = pdfText(r.pdf);
            QVERIFY2(t.contains(QStringLiteral("Mill B")), qPrintable(t));
            QVERIFY(t.contains(QStringLiteral("Mill C operator")));
            QCOMPARE(t.count(QLatin1Char('\f')), 4);
        }
    }
};

QTEST_MAIN(TestReportStraightness)
#include "test_reportstraightness.moc"
