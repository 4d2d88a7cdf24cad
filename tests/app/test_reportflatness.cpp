// The flatness page's report as the customer reads it, printed to PDF and
// read back: the results block with δ by every map method, the map picture
// with its scales, the flatness table with its units and without "-0", and
// a map missing lines, which prints the lines it has and names the others.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnessmapchart.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/flatness/flatnessview.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/straightness/flatnessmap.h"
#include "platform/chart/segmentbox.h"
#include "platform/report/reportpaint.h"
#include "tests/support/globalstate.h"
#include "tests/support/paintrecorder.h"
#include "tests/support/reportcells.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/pdfpicture.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportholder.h"
#include "tests/support/reportpdf.h"
#include "tests/support/reportwindow.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include <cmath>
#include <functional>
#include <algorithm>
#include <memory>
#include <set>

using namespace zyl;

namespace {

using testsupport::pdfText;

using testsupport::pdfWords;
using testsupport::PdfWord;

// Answers the table question with Yes.
struct Reports : testsupport::Reports {
    Reports() : testsupport::Reports(QMessageBox::Yes) {}
};

using Surface = std::function<double(double x, double z)>;

TPunkt line(double step, int n, const std::function<double(double)>& h)
{
    TPunkt p;
    for (int i = 0; i < n; ++i)
        p.Add({step * i, h(step * i), 0.0});
    return p;
}

// Page 10 in a main window, flatness chosen, the map filled per method.
struct Window : testsupport::TReportWindow {
    Window()
    {
        TFlatnessPageHooks h;
        h.measureLine = [](int) {};
        h.opticsButton = [](int) {};
        h.straightnessMethodChoice = [](bool) {};
        h.chooseAxisFile = [](int) { return QString(); };
        h.chooseFolder = [](const QString&) { return QString(); };
        page().setHooks(h);
    }
    TFlatnessPage& page() const { return *form->pageOf<TFlatnessPage>(); }
    TFlatnessController& c() const { return page().controller(); }
    QString path(const QString& name) const { return testsupport::reportPdfPath(name); }

    // A new map of `metoda` whose lines follow `f`; the lines of `skip`
    // (store indexes) stay unmeasured. A grid has `grid` lines each way,
    // 50 mm apart from 300 mm square upwards.
    void map(TMapa_Plaskosci_Metoda metoda, const Surface& f, const std::set<int>& skip = {}, int grid = 4)
    {
        ProgramSettings().Mapa_Plaskosci_Metoda = metoda;
        const int H = metoda == _mapa_siatka ? grid : 3;
        const int V = metoda == _mapa_siatka ? grid : 3;
        ProgramSettings().Mapa_Plaskosci_Liczba_Poziomych = H;
        ProgramSettings().Mapa_Plaskosci_Liczba_Pionowych = V;
        c().MenuMapaPlaskosciBitBtnClick();
        TCykl& k = form->Cykl;
        auto set = [&](int i, TPunkt p) {
            if (!skip.count(i))
                k[i].Punkt = std::move(p);
        };
        const double side = std::max(300.0, 50.0 * (grid - 1));
        const double A = metoda == _mapa_siatka ? side : 400.0;
        const double B = metoda == _mapa_siatka ? side : 300.0;
        if (metoda == _mapa_koperta) {
            const double D = std::hypot(A, B);
            set(0, line(50, 9, [&](double x) { return f(x, 0); }));
            set(1, line(50, 11, [&](double s) { return f(s * A / D, s * B / D); }));
            set(2, line(50, 7, [&](double z) { return f(0, z); }));
            set(3, line(50, 11, [&](double s) { return f(s * A / D, B - s * B / D); }));
            set(4, line(50, 9, [&](double x) { return f(x, B); }));
            set(5, line(50, 7, [&](double z) { return f(A, z); }));
            set(6, line(50, 9, [&](double x) { return f(x, B / 2); }));
            set(7, line(50, 7, [&](double z) { return f(A / 2, z); }));
        } else {
            int first = 0;
            if (metoda == _mapa_koperta_rozszerzona) {
                set(0, line(50, 11, [&](double s) { return f(s * 0.8, s * 0.6); }));
                set(1, line(50, 11, [&](double s) { return f(s * 0.8, B - s * 0.6); }));
                first = 2;
            }
            for (int m = 0; m < H; ++m)
                set(first + m, line(50, int(A / 50) + 1, [&](double x) { return f(x, B * m / (H - 1)); }));
            for (int j = 0; j < V; ++j)
                set(first + H + j, line(50, int(B / 50) + 1, [&](double z) { return f(A * j / (V - 1), z); }));
        }
        c().MapaPlaskosciStart(false);
    }

    // Prints the page's report into the document file `name` and gives its text.
    QString print(Reports& r, const QString& name)
    {
        r.pdf = testsupport::reportPdfPath(name);
        page().PrintPage();
        return pdfText(r.pdf);
    }
};

// A gentle bowl, micrometres deep.
double bowl(double x, double z) { return 1e-7 * ((x - 120) * (x - 120) + (z - 140) * (z - 140)) - 0.0004; }

// The line of `text` holding `what`.
QString lineWith(const QString& text, const QString& what)
{
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.contains(what))
            return l;
    return QString();
}

} // namespace

class TestReportFlatness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }
    void init()
    {
        QLocale::setDefault(QLocale::c());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
    }

    // The results block names the figure of the method and δ, the centre
    // closure, by every method, with its value where the map has lines
    // 2, 4, 7 and 8.
    void deltaByEveryMethod_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<QString>("caption");
        QTest::addRow("envelope") << int(_mapa_koperta) << L("InfoBlad");
        QTest::addRow("grid") << int(_mapa_siatka) << L("InfoElew");
        QTest::addRow("extended envelope") << int(_mapa_koperta_rozszerzona) << L("InfoElew");
    }
    void deltaByEveryMethod()
    {
        QFETCH(int, metoda);
        QFETCH(QString, caption);
        Window w;
        Reports r;
        r.answer = QMessageBox::No;
        w.map(TMapa_Plaskosci_Metoda(metoda), bowl);
        QVERIFY2(w.c().levelling().ok, w.c().levelling().why.c_str());
        const std::optional<double> delta = MapaPlaskosciSigma(w.c().levelling().mapa);
        QVERIFY(delta);
        const QString kind = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString t = w.print(r, QStringLiteral("flatness-%1.pdf").arg(kind));
        QVERIFY2(!lineWith(t, caption).isEmpty(), qPrintable(t));
        const QString d = lineWith(t, QString::fromUtf8("\u03B4"));
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        QVERIFY2(d.contains(DystToStr(u, *delta) + QStringLiteral(" ") + DystUnitText(u)), qPrintable(t));
        // The page says the same.
        const QString sigma = testsupport::child<QLabel>(w.page(), "MapaPlaskosciSigmaLabel").text();
        QVERIFY2(sigma.contains(DystToStr(u, *delta)), qPrintable(sigma));
        QCOMPARE(t.count(QLatin1Char('\f')), 3);

        // With the table: the map's heights follow on a page of their own.
        r.answer = QMessageBox::Yes;
        const QString mitTabela = w.print(r, QStringLiteral("flatness-%1-with-table.pdf").arg(kind));
        const QStringList strony = mitTabela.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // A table whose columns the page cannot hold side by side goes on.
        QVERIFY2(strony.size() >= 4, qPrintable(QString::number(strony.size())));
        QVERIFY2(strony[3].contains(L("TabPomPla", "Flatness measurement table")), qPrintable(strony[3]));
        QVERIFY2(!lineWith(strony[1], QString::fromUtf8("\u03B4")).isEmpty(), qPrintable(strony[1]));
    }

    // The map picture has a scale along both edges of the surface and up
    // the height, each axis named with its unit; no label covers another.
    // The document's picture is that drawing.
    void mapPictureHasScales()
    {
        Window w;
        w.map(_mapa_koperta, bowl);
        QVERIFY(w.c().levelling().ok);
        const QString plik = testsupport::reportPdfPath("flatness-map-picture.pdf");
        {
            QPdfWriter pdf(plik);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageOrientation(QPageLayout::Landscape);
            pdf.setResolution(96);
            QPainter p(&pdf);
            const QRectF cel(0, 0, 277 * 96 / 25.4, 154 * 96 / 25.4);
            w.page().view().chart().setSelectedColour(Qt::black);
            w.page().view().chart().paintReport(p, cel, _mm, _um);
        }
        const QList<PdfWord> words = pdfWords(plik);
        QStringList teksty;
        for (const PdfWord& s : words)
            teksty << s.text;
        for (const char* os : {"X", "Y", "Z"})
            QVERIFY2(teksty.contains(QLatin1String(os)), qPrintable(teksty.join(QLatin1Char(' '))));
        QCOMPARE(teksty.count(QStringLiteral("[mm]")), 2);
        QCOMPARE(teksty.count(QStringLiteral("[\u00B5m]")), 1);
        // The surface is 400 by 300 mm: its edges are scaled 0 to 400 and
        // 0 to 300 in steps of 100.
        for (const char* v : {"0", "100", "200", "300", "400"})
            QVERIFY2(teksty.contains(QLatin1String(v)), qPrintable(teksty.join(QLatin1Char(' '))));
        QVERIFY(!teksty.contains(QStringLiteral("-0")));
        // The heights in µm: some tick between the lowest and the highest.
        double lo = 1e9, hi = -1e9;
        for (const TFlatnessMapPlotLine& l : w.c().levelling().plot)
            for (const TPoint3d& q : l.points) {
                lo = std::min(lo, q.y * 1000);
                hi = std::max(hi, q.y * 1000);
            }
        bool wysokosc = false;
        for (const QString& s : teksty) {
            bool ok = false;
            const double v = s.toDouble(&ok);
            wysokosc = wysokosc || (ok && v > lo && v < hi && v != std::round(v / 100) * 100);
        }
        QVERIFY2(wysokosc, qPrintable(QStringLiteral("%1..%2: %3").arg(lo).arg(hi).arg(teksty.join(QLatin1Char(' ')))));
        for (int i = 0; i < words.size(); ++i)
            for (int j = i + 1; j < words.size(); ++j)
                QVERIFY2(!words[i].mm.adjusted(0.18, 0.18, -0.18, -0.18).intersects(words[j].mm),
                         qPrintable(words[i].text + QStringLiteral(" / ") + words[j].text));

        // The report's picture is this drawing.
        const QSize rozmiar(600, 340);
        QImage wzor(rozmiar, QImage::Format_RGB32);
        wzor.fill(Qt::white);
        {
            QPainter p(&wzor);
            w.page().view().chart().paintReport(p, QRectF(wzor.rect()), TypDystansUnit(_typ_dystans, false),
                                                TypDystansUnit(_typ_odchylka, false));
        }
        const TReportPicture rysunek = w.page().reportPicture(0, rozmiar);
        TReportItem obraz;
        obraz.picture = rysunek.image;
        obraz.drawing = rysunek.drawing;
        QVERIFY(!obraz.drawing.isNull());
        QCOMPARE(obraz.drawing.size, QSizeF(rozmiar));
        // Replayed on pixels it is that drawing, but for the edges the
        // drawing's smoothing softens and the words a replay may set a
        // pixel off: a pixel differs when none beside it matches.
        const QImage img = testsupport::itemImage(obraz);
        QCOMPARE(img.size(), rozmiar);
        int rozne = 0, ciemne = 0;
        for (int y = 0; y < rozmiar.height(); ++y)
            for (int x = 0; x < rozmiar.width(); ++x) {
                const int b = qGray(wzor.pixel(x, y));
                bool zgodny = false;
                for (int dy = -1; dy <= 1 && !zgodny; ++dy)
                    for (int dx = -1; dx <= 1 && !zgodny; ++dx)
                        zgodny = img.rect().contains(x + dx, y + dy)
                                 && std::abs(qGray(img.pixel(x + dx, y + dy)) - b) <= 96;
                rozne += !zgodny;
                ciemne += b < 128;
            }
        QVERIFY(ciemne > 500);
        if (qEnvironmentVariableIsSet("ZYL_REPORT_PDF_DIR")) {
            img.save(testsupport::reportPdfPath("map-picture-replayed.png"));
            wzor.save(testsupport::reportPdfPath("map-picture-direct.png"));
        }
        QVERIFY2(rozne < ciemne / 10, qPrintable(QStringLiteral("%1 of %2").arg(rozne).arg(ciemne)));
    }

    // Every scale label and axis name reads whole however dense the map:
    // no line of the map, its outline or its scales runs through the words
    // where it shows (on a 20 by 20 grid the mesh reaches the height scale).
    void mapLabelsClearOfTheMesh_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("fala");
        QTest::addRow("4 x 4") << int(_mapa_siatka) << 4 << true;
        QTest::addRow("10 x 10") << int(_mapa_siatka) << 10 << true;
        QTest::addRow("20 x 20") << int(_mapa_siatka) << 20 << true;
        QTest::addRow("20 x 20 bowl") << int(_mapa_siatka) << 20 << false;
        QTest::addRow("envelope") << int(_mapa_koperta) << 4 << true;
        QTest::addRow("envelope bowl") << int(_mapa_koperta) << 4 << false;
        QTest::addRow("extended envelope") << int(_mapa_koperta_rozszerzona) << 4 << true;
        QTest::addRow("extended envelope bowl") << int(_mapa_koperta_rozszerzona) << 4 << false;
    }
    void mapLabelsClearOfTheMesh()
    {
        QFETCH(int, metoda);
        QFETCH(int, grid);
        QFETCH(bool, fala);
        Window w;
        // A wave a few micrometres high over the whole table, or a bowl.
        const Surface wave = [](double x, double z) { return 0.003 * std::sin(x / 150.0) * std::cos(z / 200.0); };
        w.map(TMapa_Plaskosci_Metoda(metoda), fala ? wave : Surface(bowl), {}, grid);
        QVERIFY2(w.c().levelling().ok, w.c().levelling().why.c_str());
        const TReportPicture obraz = w.page().reportPicture(0, QSize(1047, 582));
        QVERIFY(!obraz.drawing.isNull());
        const QList<testsupport::TPaintedItem> items = testsupport::paintedItems(obraz.drawing);
        QStringList teksty;
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* t = std::get_if<testsupport::TPaintedText>(&i))
                teksty << t->text;
        // The scales are there to be read.
        QVERIFY2(teksty.contains(QStringLiteral("Z [\u00B5m]")) && teksty.contains(QStringLiteral("200")),
                 qPrintable(teksty.join(QLatin1Char(' '))));
        const QStringList przekreslone = testsupport::textsCrossed(items);
        QVERIFY2(przekreslone.isEmpty(), qPrintable(przekreslone.join(QStringLiteral("; "))));
        // Nor does a line of the map pass behind a label's white ground:
        // the mesh is drawn whole.
        const QColor osie(60, 60, 60), obrys(160, 160, 160);
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* t = std::get_if<testsupport::TPaintedText>(&i))
                for (const testsupport::TPaintedItem& j : items)
                    if (const auto* l = std::get_if<testsupport::TPaintedLine>(&j);
                        l && l->colour != osie && l->colour != obrys)
                        QVERIFY2(!SegmentMeetsRect(l->line, t->box), qPrintable(t->text));
        // The height post stands beside the mesh: no line of the map or its
        // outline crosses or touches its stem or its ticks.
        QList<QLineF> osiowe;
        for (const testsupport::TPaintedItem& i : items)
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i); l && l->colour == osie)
                osiowe << l->line;
        QLineF trzon;
        for (const QLineF& l : osiowe)
            if (std::abs(l.dx()) < 0.5 && l.length() > trzon.length())
                trzon = l;
        QVERIFY(trzon.length() > 20);
        QList<QLineF> slupek{trzon};
        for (const QLineF& l : osiowe)
            if (l != trzon && std::min(SegmentDistance(QLineF(l.p1(), l.p1()), trzon), SegmentDistance(QLineF(l.p2(), l.p2()), trzon)) < 0.5)
                slupek << l;
        QVERIFY(slupek.size() >= 3);
        for (const testsupport::TPaintedItem& j : items)
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&j); l && l->colour != osie)
                for (const QLineF& s : slupek)
                    QVERIFY2(SegmentDistance(l->line, s) > 2.0,
                             qPrintable(QStringLiteral("map line (%1, %2)-(%3, %4) by the post at (%5, %6)")
                                            .arg(l->line.x1(), 0, 'f', 0)
                                            .arg(l->line.y1(), 0, 'f', 0)
                                            .arg(l->line.x2(), 0, 'f', 0)
                                            .arg(l->line.y2(), 0, 'f', 0)
                                            .arg(s.x1(), 0, 'f', 0)
                                            .arg(s.y1(), 0, 'f', 0)));
        // The document, to be looked at.
        Reports r;
        r.answer = QMessageBox::No;
        QVERIFY(!w.print(r, QStringLiteral("flatness-map-%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')))).isEmpty());
    }

    // Every height label stands level with its tick on the height scale,
    // beside the tick's end, one label a tick, rising with the ticks; by
    // every map method.
    void mapHeightLabelsStandOnTheirTicks_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addRow("envelope") << int(_mapa_koperta);
        QTest::addRow("grid") << int(_mapa_siatka);
        QTest::addRow("extended envelope") << int(_mapa_koperta_rozszerzona);
    }
    void mapHeightLabelsStandOnTheirTicks()
    {
        QFETCH(int, metoda);
        Window w;
        w.map(TMapa_Plaskosci_Metoda(metoda), bowl);
        QVERIFY2(w.c().levelling().ok, w.c().levelling().why.c_str());
        const TReportPicture obraz = w.page().reportPicture(0, QSize(1047, 582));
        QVERIFY(!obraz.drawing.isNull());
        const QList<testsupport::TPaintedItem> items = testsupport::paintedItems(obraz.drawing);
        const QColor osie(60, 60, 60);
        QList<QLineF> kreski;
        QList<testsupport::TPaintedText> teksty;
        for (const testsupport::TPaintedItem& i : items) {
            if (const auto* l = std::get_if<testsupport::TPaintedLine>(&i); l && l->colour == osie)
                kreski << l->line;
            else if (const auto* t = std::get_if<testsupport::TPaintedText>(&i))
                teksty << *t;
        }
        // The height axis: the longest upright line of the scales.
        QLineF os;
        for (const QLineF& l : kreski)
            if (std::abs(l.dx()) < 0.5 && l.length() > os.length())
                os = l;
        QVERIFY(os.length() > 50);
        const double top = std::min(os.y1(), os.y2()), bottom = std::max(os.y1(), os.y2());
        // Its ticks start on it; their other end is where a label belongs.
        QList<QPointF> konce;
        for (const QLineF& l : kreski) {
            if (l == os || l.length() > os.length() / 3)
                continue;
            for (const auto& [on, end] : {std::pair(l.p1(), l.p2()), std::pair(l.p2(), l.p1())})
                if (std::abs(on.x() - os.x1()) < 0.5 && on.y() > top - 0.5 && on.y() < bottom + 0.5
                    && std::abs(end.x() - os.x1()) > 1.0)
                    konce << end;
        }
        QVERIFY2(konce.size() >= 3, qPrintable(QStringLiteral("%1 ticks on a post %2 long").arg(konce.size()).arg(os.length())));
        std::sort(konce.begin(), konce.end(), [](const QPointF& a, const QPointF& b) { return a.y() > b.y(); });
        double poprzednia = -1e300;
        for (const QPointF& k : konce) {
            // The label nearest the tick's end.
            const testsupport::TPaintedText* opis = nullptr;
            double najblizej = 1e300;
            for (const testsupport::TPaintedText& t : teksty) {
                const QPointF c = t.box.center();
                const double d = std::hypot(c.x() - k.x(), c.y() - k.y());
                if (d < najblizej) {
                    najblizej = d;
                    opis = &t;
                }
            }
            QVERIFY(opis);
            const QRectF b = opis->box;
            const QString co = QStringLiteral("\"%1\" at %2,%3 for the tick at %4,%5")
                                   .arg(opis->text).arg(b.center().x()).arg(b.center().y()).arg(k.x()).arg(k.y());
            // Level with the tick, beside its end, on the side away from the axis.
            QVERIFY2(std::abs(b.center().y() - k.y()) < b.height() * 0.1, qPrintable(co));
            QVERIFY2(!b.contains(k), qPrintable(co));
            const double odstep = k.x() < os.x1() ? k.x() - b.right() : b.left() - k.x();
            QVERIFY2(odstep >= 0 && odstep < b.height(), qPrintable(co));
            // A scale value, higher up for a higher tick.
            bool ok = false;
            const double v = opis->text.toDouble(&ok);
            QVERIFY2(ok && v > poprzednia, qPrintable(co));
            poprzednia = v;
        }
    }

    // A table longer than its first page names the table and its units on
    // every page it runs on to (a 20 by 20 grid), marked as continued.
    void everyTablePageNamesItsUnits()
    {
        Window w;
        Reports r;
        r.answer = QMessageBox::Yes;
        w.map(_mapa_siatka, [](double x, double z) { return 0.003 * std::sin(x / 150.0) * std::cos(z / 200.0); }, {},
              20);
        QVERIFY2(w.c().levelling().ok, w.c().levelling().why.c_str());
        const QStringList strony = w.print(r, QStringLiteral("flatness-table-20x20.pdf")).split(QLatin1Char('\f'),
                                                                                              Qt::SkipEmptyParts);
        const QString tytul = L("TabPomPla", "Flatness measurement table");
        const QString dalej = tytul + QLatin1Char(' ') + L("RaportCiagDalszy", "(continued)");
        const QString jednostki = QStringLiteral("Rows X, columns Y: mm; heights: \u00B5m");
        int pierwsza = -1;
        for (int i = 0; i < strony.size() && pierwsza < 0; ++i)
            pierwsza = lineWith(strony[i], tytul).trimmed() == tytul ? i : -1;
        QVERIFY2(pierwsza >= 0, qPrintable(strony.join(QStringLiteral("\n----\n"))));
        QVERIFY2(strony.size() > pierwsza + 1, qPrintable(QString::number(strony.size())));
        for (int i = pierwsza; i < strony.size(); ++i) {
            const QString what = QStringLiteral("page %1:\n").arg(i + 1) + strony[i];
            QVERIFY2(lineWith(strony[i], tytul).trimmed() == (i == pierwsza ? tytul : dalej), qPrintable(what));
            QVERIFY2(strony[i].contains(jednostki), qPrintable(what));
        }
    }

    // The map goes onto paper as lines and text, not as a bitmap: the chart
    // page holds no image, and the map's scales and axis names are words
    // where the drawing puts them; a map missing lines prints its pattern's
    // line names and what is missing as words too.
    void mapIsPrintedAsADrawing_data()
    {
        QTest::addColumn<QList<int>>("skip");
        QTest::addRow("levelled") << QList<int>{};
        QTest::addRow("lines-missing") << QList<int>{2, 4};
    }
    void mapIsPrintedAsADrawing()
    {
        QFETCH(QList<int>, skip);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages is not installed");
        Window w;
        Reports r;
        r.answer = QMessageBox::No;
        w.map(_mapa_koperta, bowl, std::set<int>(skip.begin(), skip.end()));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        w.print(r, QStringLiteral("map-%1.pdf").arg(tag));
        const QString pdf = r.pdf;
        bool ran = false;
        QCOMPARE(testsupport::pdfImagesOnPage(pdf, 3, &ran), QStringList());
        QVERIFY(ran);
        w.page().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        const QList<const TReportItem*> obraz = r.shown.last().pages[2].named(QStringLiteral("ChartPicture"));
        QCOMPARE(obraz.size(), 1);
        const QRectF rect = obraz[0]->rect;
        const QList<PdfWord> printed = pdfWords(pdf);
        if (skip.isEmpty()) {
            const QSize natural(int(rect.width() * kReportPixelsPerMm), int(rect.height() * kReportPixelsPerMm));
            const QList<PdfWord> drawn = testsupport::drawingWords(
                w.path(QStringLiteral("map-%1-alone.pdf").arg(tag)), natural, [&](QPainter& p, const QRectF& cel) {
                    w.page().view().chart().paintReport(p, cel, TypDystansUnit(_typ_dystans, false),
                                                        TypDystansUnit(_typ_odchylka, false));
                });
            QStringList teksty;
            for (const PdfWord& d : drawn)
                teksty << d.text;
            for (const QString& t : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("[mm]"),
                                     QStringLiteral("[\u00B5m]"), QStringLiteral("100"), QStringLiteral("300")})
                QVERIFY2(teksty.contains(t), qPrintable(t + QStringLiteral(": ") + teksty.join(QLatin1Char(' '))));
            const QStringList missing = testsupport::drawnWordsMissing(printed, 2, rect, natural, drawn);
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
            // Every scale label readable: none lies on another.
            for (int i = 0; i < drawn.size(); ++i)
                for (int j = i + 1; j < drawn.size(); ++j) {
                    const QRectF a = drawn[i].mm.adjusted(0.1, 0.1, -0.1, -0.1);
                    const QRectF b = drawn[j].mm.adjusted(0.1, 0.1, -0.1, -0.1);
                    QVERIFY2(!a.intersects(b), qPrintable(drawn[i].text + QStringLiteral(" / ") + drawn[j].text));
                }
            return;
        }
        // The pattern's names of the lines, the sentence and the missing lines.
        QStringList inside;
        for (const PdfWord& p : printed)
            if (p.page == 2 && rect.contains(p.mm))
                inside << p.text;
        for (const char* t : {"1", "2", "4", "6", "7", "8", "measured:", "3,", "5"})
            QVERIFY2(inside.contains(QLatin1String(t)), qPrintable(QLatin1String(t) + QStringLiteral(": ") + inside.join(QLatin1Char(' '))));
    }

    // The flatness table's headings read in their one font, clear of their
    // frames, on every page, from small tables to a 20 by 20 grid whose
    // positions run to 950 mm, and in inches.
    void flatnessTableHeadingsReadWhole_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("unit");
        QTest::addRow("4 x 4, mm") << 4 << int(_mm);
        QTest::addRow("20 x 20, mm") << 20 << int(_mm);
        QTest::addRow("20 x 20, inch") << 20 << int(_inch);
    }
    void flatnessTableHeadingsReadWhole()
    {
        QFETCH(int, grid);
        QFETCH(int, unit);
        Window w;
        w.globals.set(Dystans_Unit, TDystans_Unit(unit));
        Reports r;
        r.answer = QMessageBox::Yes;
        w.map(_mapa_siatka, bowl, {}, grid);
        QVERIFY2(w.c().levelling().ok, w.c().levelling().why.c_str());
        w.page().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        const TReportDocument& doc = r.shown.last();
        // The table is there, with its longest heading.
        int headings = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const TReportItem& it : doc.pages[p].items)
                headings += it.fill.isValid() && it.frame == FrameAll && (it.align & Qt::AlignHCenter)
                            && !doc.text(p, it).isEmpty();
        QVERIFY2(headings >= 2 * grid, qPrintable(QString::number(headings)));
        const QStringList bad = testsupport::cellsShrunkOrTouching(doc);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 8).join(QLatin1Char('\n'))));
    }

    // The table says in what units its rows, columns and heights are, and
    // a height that rounds to nothing prints as 0.
    void flatnessTableUnitsAndNoMinusZero()
    {
        Window w;
        Reports r;
        r.answer = QMessageBox::Yes;
        // A flat grid with one point of the first line 0.3 µm low.
        w.map(_mapa_siatka, [](double x, double z) { return x == 150.0 && z == 0.0 ? -0.0003 : 0.0; });
        QVERIFY(w.c().levelling().ok);
        const QString t = w.print(r, QStringLiteral("flatness-table.pdf"));
        const int tabela = t.indexOf(L("TabPomPla", "Flatness measurement table"));
        QVERIFY2(tabela >= 0, qPrintable(t));
        const QString strona = t.mid(tabela);
        QVERIFY2(strona.contains(QStringLiteral("Rows X, columns Y: mm; heights: \u00B5m")), qPrintable(strona));
        static const QRegularExpression minusZero(QStringLiteral("(^|\\s)-0(\\s|$)"));
        QVERIFY2(!strona.contains(minusZero), qPrintable(strona));
        // Every row of the table: positions 0 to 300, heights 0.
        QVERIFY(strona.contains(QStringLiteral("150")));
    }

    // A map missing lines prints the figures as "---", names the lines it
    // lacks, draws its pattern instead of a blank picture and tables the
    // lines it has, each under its name.
    void incompleteMap_data()
    {
        QTest::addColumn<int>("metoda");
        QTest::addColumn<QList<int>>("skip");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("measured");
        // Whether a line's rows run on from one page to the next.
        QTest::addColumn<bool>("runsOn");
        QTest::addRow("envelope") << int(_mapa_koperta) << QList<int>{2, 4} << QStringLiteral("3, 5")
                                  << QStringList{"1", "2", "4", "6", "7", "8"} << true;
        QTest::addRow("grid") << int(_mapa_siatka) << QList<int>{1, 6} << QStringLiteral("H2, V3")
                              << QStringList{"H1", "H3", "H4", "V1", "V2", "V4"} << false;
        QTest::addRow("extended envelope") << int(_mapa_koperta_rozszerzona) << QList<int>{0}
                                           << QStringLiteral("D1") << QStringList{"D2", "H1", "V3"} << true;
    }
    void incompleteMap()
    {
        QFETCH(int, metoda);
        QFETCH(QList<int>, skip);
        QFETCH(QString, missing);
        QFETCH(QStringList, measured);
        QFETCH(bool, runsOn);
        Window w;
        Reports r;
        r.answer = QMessageBox::Yes;
        w.map(TMapa_Plaskosci_Metoda(metoda), bowl, std::set<int>(skip.begin(), skip.end()));
        QVERIFY(!w.c().levelling().ok);
        QVERIFY(w.c().printEnabled());
        const QString kind = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString t = w.print(r, QStringLiteral("flatness-incomplete-%1.pdf").arg(kind));
        const QString brak = lineWith(t, L("InfoLinieNiezmierzone", "Lines not measured"));
        QVERIFY2(brak.contains(missing), qPrintable(t));
        QVERIFY(lineWith(t, QString::fromUtf8("\u03B4")).contains(QStringLiteral("---")));
        const QString linia = L("InfoNrOs", "Line") + QStringLiteral(": ");
        for (const QString& m : measured)
            QVERIFY2(t.contains(QRegularExpression(QRegularExpression::escape(linia + m) + QStringLiteral("\\s"))),
                     qPrintable(m + QStringLiteral("\n") + t));
        for (const QString& m : missing.split(QStringLiteral(", ")))
            QVERIFY2(!t.contains(QRegularExpression(QRegularExpression::escape(linia + m) + QStringLiteral("\\s"))),
                     qPrintable(m));
        // Rows of a line that run on to the next page stand under its name
        // again, marked as continued; a line that starts on a page is not.
        const QStringList strony = t.split(QLatin1Char('\f'));
        const QString tytul = L("TabPomPla", "Flatness measurement table");
        int tabela = -1;
        for (int i = 0; i < strony.size() && tabela < 0; ++i)
            tabela = strony[i].contains(tytul) ? i : -1;
        QVERIFY2(tabela >= 0, qPrintable(t));
        const QRegularExpression wiersz(QStringLiteral("^\\s*\\d+\\s+-?\\d+\\.\\d+\\s"));
        const QRegularExpression nazwa(QStringLiteral("^\\s*") + QRegularExpression::escape(linia)
                                       + QStringLiteral("(\\S+)(.*)$"));
        QStringList widziane;  // lines named so far, in order
        int ciagi = 0;
        for (int i = tabela; i < strony.size(); ++i) {
            bool pierwszyWiersz = true;
            bool przedWierszem = true;
            for (const QString& l : strony[i].split(QLatin1Char('\n'))) {
                if (const QRegularExpressionMatch m = nazwa.match(l); m.hasMatch()) {
                    const QString reszta = m.captured(2).trimmed();
                    if (reszta.isEmpty()) {
                        QVERIFY2(!widziane.contains(m.captured(1)), qPrintable(l));
                        widziane << m.captured(1);
                    } else {
                        // Only over the page's first rows, for the line before.
                        QVERIFY2(przedWierszem && !widziane.isEmpty() && widziane.last() == m.captured(1),
                                 qPrintable(l));
                        QCOMPARE(reszta, L("RaportCiagDalszy", "(continued)"));
                        ++ciagi;
                    }
                    pierwszyWiersz = false;
                }
                if (wiersz.match(l).hasMatch()) {
                    QVERIFY2(!pierwszyWiersz, qPrintable(QStringLiteral("page %1 starts with rows of no line\n")
                                                             .arg(i + 1) + strony[i]));
                    przedWierszem = false;
                }
            }
        }
        QCOMPARE(ciagi > 0, runsOn);

        // A measured height of the first measured line, in µm.
        const int pierwsza = skip.contains(0) ? 1 : 0;
        const TPunkt& p = w.form->Prostoliniowosc[pierwsza].Punkt;
        QVERIFY(p.Count() > 2);
        QVERIFY2(t.contains(DystToStr(_um, p[2].Xa)), qPrintable(DystToStr(_um, p[2].Xa)));

        // The picture is not blank: the pattern is drawn.
        w.page().PrintPreview();
        QCOMPARE(r.shown.size(), 1);
        const QList<const TReportItem*> obraz = r.shown.last().pages[2].named(QStringLiteral("ChartPicture"));
        QVERIFY(!obraz.isEmpty());
        const QImage img = testsupport::itemImage(*obraz[0]);
        int ciemne = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                ciemne += qGray(img.pixel(x, y)) < 128;
        QVERIFY2(ciemne > 200, qPrintable(QString::number(ciemne)));
    }
};

QTEST_MAIN(TestReportFlatness)
#include "test_reportflatness.moc"
