// Page 4, the positioning report, installed in a main window: the result
// grid of every standard against two machines, the statistics series of the
// chart (means, bands, the VDI reversal band), browsing and deleting runs,
// the sign option, values not measured, the transverse components, and
// saving, reopening and adding a file.

#include "app/filedispatch.h"
#include "tests/support/mainform_hooks.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/positioning/positioningtable.h"
#include "app/pages/positioning/positioningreportchart.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/positioning/resulttable.h"
#include "measure/positioning/stepfiles.h"
#include "measure/positioning/statistics.h"
#include "platform/chart/chart.h"
#include "tests/support/waits.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/wykresraportparametry.h"
#include "ui/localize.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/pdftext.h"
#include "tests/support/reportholder.h"
#include "tests/support/reportpdf.h"
#include "tests/support/samebytes.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace zyl;
using testsupport::child;

namespace {

using S = TReportSeries;

// Five targets, forward and reverse deviations (mm) of each run.
constexpr int kCele = 5;
const double kXa[3][kCele] = {{0.000, 0.002, 0.004, -0.001, 0.003},
                              {0.001, 0.003, 0.003, -0.002, 0.005},
                              {0.000, 0.001, 0.005, -0.003, 0.004}};
const double kXr[3][kCele] = {{0.001, 0.003, 0.006, 0.000, 0.004},
                              {0.002, 0.004, 0.005, 0.001, 0.006},
                              {0.003, 0.002, 0.007, 0.002, 0.002}};

void wypelnij(TCykl& cykl, int cykle, bool poprzeczne = false)
{
    cykl.Clear();
    for (int c = 0; c < cykle; ++c) {
        TC& run = cykl.Add();
        for (int j = 0; j < kCele; ++j) {
            TP& p = run.Punkt.Add();
            p.Dystans = 100.0 * j;
            p.Xa = kXa[c][j];
            p.Xr = kXr[c][j];
            // The transverse components hold the position at acceptance
            // (not the target) and small straightness deviations.
            TP& x = run.Punkt_X.Add();
            TP& y = run.Punkt_Y.Add();
            x.Dystans = y.Dystans = p.Dystans + (poprzeczne ? 0.0123 : 0.0);
            x.Xa = poprzeczne ? 0.001 * (j + c) : 0.0;
            x.Xr = poprzeczne ? 0.001 * (j - c) : 0.0;
            y.Xa = poprzeczne ? -0.002 * j : 0.0;
            y.Xr = poprzeczne ? 0.0005 * c : 0.0;
        }
    }
}

bool rowne(const TCykl& a, const TCykl& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

double meanForward(int cykle, int j)
{
    double s = 0;
    for (int c = 0; c < cykle; ++c)
        s += kXa[c][j];
    return s / cykle;
}

double meanBackward(int cykle, int j)
{
    double s = 0;
    for (int c = 0; c < cykle; ++c)
        s += kXr[c][j];
    return s / cykle;
}

double sigma(const double (*v)[kCele], int cykle, int j)
{
    double m = 0;
    for (int c = 0; c < cykle; ++c)
        m += v[c][j];
    m /= cykle;
    double q = 0;
    for (int c = 0; c < cykle; ++c)
        q += (v[c][j] - m) * (v[c][j] - m);
    return std::sqrt(q / (cykle - 1));
}

void ustawLimity(TMachineParams& g, double v)
{
    for (TISOParams* s : {&g.FNTBA, &g.FISO1997, &g.FISO2014, &g.FGB, &g.FASME, &g.FJIS1999, &g.FKestrova}) {
        for (double* d : {&s->AccuracyForward, &s->AccuracyReverse, &s->AccuracyBidirectional,
                          &s->RepeatabilityForward, &s->RepeatabilityReverse, &s->RepeatabilityBidirectional,
                          &s->ReverseMean, &s->ReverseMax, &s->PositioningErrorForward, &s->PositioningErrorReverse,
                          &s->PositioningErrorBidirectional, &s->PositioningErrorBidirectionalMean})
            *d = v;
    }
    for (TVDIParams* s : {&g.FVDI, &g.FVDI2617})
        for (double* d : {&s->Vdi_dok_p, &s->Vdi_dok_t, &s->Vdi_pa, &s->Vdi_p, &s->Vdi_pow_p, &s->Vdi_pow_t,
                          &s->Vdi_psMax, &s->Vdi_psMean, &s->Vdi_psu, &s->Vdi_lzs, &s->Vdi_lzm})
            *d = v;
    for (double* d : {&g.FBSI.Bsi_pow_p, &g.FBSI.Bsi_pow_t, &g.FBSI.Bsi_pow_d, &g.FBSI.Bsi_d, &g.FBSI.Bsi_ru,
                      &g.FBSI.Bsi_ru2, &g.FBSI.Bsi_rb, &g.FBSI.Bsi_lzs, &g.FBSI.Bsi_lzm, &g.FPN.Pn_mar,
                      &g.FPN.Pn_rpmax, &g.FPN.Pn_nmax, &g.FJIS.JIS_Aca, &g.FJIS.JIS_ACR, &g.FJIS.JIS_Rep,
                      &g.FJIS.JIS_LM})
        *d = v;
}

void resetGlobals()
{
    Is_Rotary_Pomiar = false;
    Is_Pomiar_Start = false;
    MPS_os = _os_X;
    Pozycjonowanie_Pomiar_Jednokierunkowy = false;
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
    Pozycjonowanie_Metoda = _poz_liniowa;
    Dystans_Unit = _mm;
    Kat_Unit = _asec;
    PozycjonowanieWyswietlaczMierzonaCyfry = 4;
    noref = true;
    PunktX0 = 0;
    PunktX1 = -1;
    PunktY0 = 0;
    PunktY1 = -1;
    ProgramSettings().ReverseError = false;
    ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2;
    ProgramSettings().PozycjonowanieRaportNormaComboBox = 0;
    ProgramSettings().PozycjonowanieRaportNumerPunktuMenuItem = true;
    ProgramSettings().WszystkieCykleMenuItem = true;
    ProgramSettings().TabelaOdchylekMenuItem = true;
    setDecimalSeparator(QLatin1Char('.'));

    MachineList = std::make_unique<TMachineList>();
    auto zero = std::make_unique<TMachine>();
    zero->SetName(QStringLiteral("Without limits"));
    auto ciasna = std::make_unique<TMachine>();
    ciasna->SetName(QStringLiteral("Tight"));
    ustawLimity(ciasna->FPositioningParameters, 3.0);  // µm
    MachineList->MachineDB().push_back(std::move(zero));
    MachineList->MachineDB().push_back(std::move(ciasna));
}


using TStaleDialogi = testsupport::TFakeFileDialogs;

// The series of one report chart, found by their names.
struct Wykres {
    const QObject* strona;
    TChartComponent skladowa;
    TChartSeries* seria(S s) const
    {
        return &testsupport::child<TChartSeries>(*strona, ReportSeriesName(s, skladowa));
    }
    TArrowSeries* strzalka(S s) const
    {
        return &testsupport::child<TArrowSeries>(*strona, ReportSeriesName(s, skladowa));
    }
};

struct Fixture {
    std::unique_ptr<TMainForm> form;
    TPositioningReportPage* page = nullptr;
    Wykres glowny() const { return Wykres{page, TChartComponent::MainComponent}; }
    TScriptedMessenger msg;
    TMsgAnswer odpowiedz = TMsgAnswer::Yes;
    std::vector<bool> selector3D;  // what the positioning page's 1D/3D selector was told

    explicit Fixture(int cykle = 2, bool poprzeczne = false)
    {
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        // Millimetres with four decimals on the positioning page's selector.
        if (QObject* cyfry = form->findChild<QObject*>(QStringLiteral("PozycjonowanieWyswietlaczMierzonaCyfryUpDown")))
            cyfry->setProperty("Tag", 4);
        PozycjonowanieWyswietlaczMierzonaCyfry = 4;
        page = form->pageOf<TPositioningReportPage>();
        if (!page) {
            page = new TPositioningReportPage(*form);
            delete form->ReplacePage(page);
            page->AfterPagesCreated();
        }
        TPositioningReportHooks h;
        h.ParametersOn = [](TPositioningReportVisibility&) { return true; };
        h.SkalowanieOsiOn = [](IChartAxisView&, bool&, bool&) { return false; };
        h.MeasurementType3D = [this](bool b) { selector3D.push_back(b); };
        page->setHooks(h);
        msg.answer = [this](const TScriptedMessenger::Asked&) { return odpowiedz; };
        setMessenger(&msg);
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = poprzeczne;
        wypelnij(form->Cykl, cykle, poprzeczne);
        form->Is_Zapisane = true;
    }
    ~Fixture() { setMessenger(nullptr); }

    TXYSeries* seria(S s, TChartComponent w = TChartComponent::MainComponent) const
    {
        return &testsupport::child<TXYSeries>(*page, ReportSeriesName(s, w));
    }
    // The report view of a standard and a machine, chosen in the combos.
    void raport(int norma, int maszyna = 0)
    {
        page->PozycjonowanieRaportPrzegladanieButtonClick();
        testsupport::child<QComboBox>(*page, "PozycjonowanieRaportMaszynaComboBox").setCurrentIndex(maszyna);
        testsupport::child<QComboBox>(*page, "PozycjonowanieRaportNormaComboBox").setCurrentIndex(norma);
        // A combo already on that item signals nothing: start as its change would.
        page->PozycjonowanieRaportNormaComboBoxChange();
    }
    QStringList wierszeSiatki() const
    {
        QStringList out;
        TExtStringGrid* g = &testsupport::child<TExtStringGrid>(*page, "PozycjonowanieRaportWynikiStringGrid");
        for (int r = 0; r < g->RowCount(); ++r)
            out << g->Rows(r).mid(0, 3).join(u'|');
        return out;
    }
};

} // namespace

class TestPositioningReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QWidget w;
        QString id = QStringLiteral("en");
        QVERIFY(WczytajJezyk(&w, id));
    }
    void init() { resetGlobals(); }

    // ------------------------------------------------ result grid

    // Every standard against both machines: the grid holds the rows of the
    // result table over the runs, and marks exactly the rows beyond their
    // limits (none for the machine without limits).
    void resultGridEveryStandardAndMachine()
    {
        Fixture f;
        f.raport(0);
        QCOMPARE(testsupport::child<QComboBox>(*f.page, "PozycjonowanieRaportMaszynaComboBox").count(), 2);
        int oznaczoneCiasna = 0, nieoznaczoneCiasna = 0;
        for (int maszyna = 0; maszyna < 2; ++maszyna) {
            for (int norma = 0; norma < 12; ++norma) {
                f.raport(norma, maszyna);
                QVERIFY(f.page->ReportView());
                TCykl oczekiwane;
                oczekiwane.Assign(f.form->Cykl);
                if (norma == _VDI_2617)
                    for (int c = 0; c < oczekiwane.Count(); ++c)
                        for (TP& p : oczekiwane[c].Punkt) {
                            p.Xa = -p.Xa;
                            p.Xr = -p.Xr;
                        }
                TResultOptions o = TResultOptions::FromProgramState(norma, MachineList->MachineDB()[maszyna].get());
                o.jednostka = _um;
                const auto wiersze = PozycjonowanieRaportWyswietlWyniki(oczekiwane, o);
                QVERIFY(!wiersze.empty());
                const QString tag = QStringLiteral("standard %1, machine %2").arg(norma).arg(maszyna);
                QCOMPARE(f.wierszeSiatki(), RowsText(wiersze));
                TExtStringGrid* g =
                    &testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportWynikiStringGrid");
                for (int r = 0; r < int(wiersze.size()); ++r) {
                    const QVariant znak = g->Objects(1, r);
                    const bool oznaczony = znak.isValid() && !znak.isNull();
                    QVERIFY2(oznaczony == wiersze[std::size_t(r)].exceeded, qPrintable(tag));
                    if (maszyna == 0)
                        QVERIFY2(!oznaczony, qPrintable(tag));
                    else if (wiersze[std::size_t(r)].rodzaj == TResultRowKind::Wartosc)
                        ++(oznaczony ? oznaczoneCiasna : nieoznaczoneCiasna);
                }
            }
        }
        QVERIFY(oznaczoneCiasna > 0);
        QVERIFY(nieoznaczoneCiasna > 0);
        // The chosen standard is remembered.
        QCOMPARE(ProgramSettings().PozycjonowanieRaportNormaComboBox, 11);
    }

    // The per-standard preset of the main chart and the band factor.
    void presetAndBandFactor_data()
    {
        QTest::addColumn<int>("norma");
        QTest::addColumn<bool>("przod");
        QTest::addColumn<bool>("pasmo");
        QTest::addColumn<bool>("dwukier");
        QTest::addColumn<bool>("vdi");
        QTest::addColumn<bool>("luz");
        QTest::addColumn<QString>("tytul");
        QTest::newRow("ISO 2014") << int(_ISO_2014) << true << true << false << false << true
                                  << "Forward mean +2 Sigma";
        QTest::newRow("ISO 1997") << int(_ISO_1997) << true << true << false << false << true
                                  << "Forward mean +3 Sigma";
        QTest::newRow("VDI") << int(_VDI) << false << false << false << true << false << "Forward mean +3 Sigma";
        QTest::newRow("NMTBA") << int(_NMTBA) << false << false << true << false << false
                               << "Forward mean +3 Sigma";
        QTest::newRow("JIS 1980") << int(_JIS) << true << false << false << false << false
                                  << "Forward mean +3 Sigma";
    }
    void presetAndBandFactor()
    {
        QFETCH(int, norma);
        QFETCH(bool, przod);
        QFETCH(bool, pasmo);
        QFETCH(bool, dwukier);
        QFETCH(bool, vdi);
        QFETCH(bool, luz);
        QFETCH(QString, tytul);
        Fixture f;
        // Through ISO 2014 first: the title always shows the factor in effect.
        f.raport(_ISO_2014);
        f.raport(norma);
        const Wykres w = f.glowny();
        QCOMPARE(w.seria(S::SredniaDoPrzodu)->active(), przod);
        QCOMPARE(w.seria(S::SredniaPlusDoPrzodu)->active(), pasmo);
        QCOMPARE(w.seria(S::SredniaDwukierunkowa)->active(), dwukier);
        QCOMPARE(w.seria(S::SredniaVDI)->active(), vdi);
        QCOMPARE(w.seria(S::SredniaPlusUVDI)->active(), vdi);
        QCOMPARE(w.seria(S::LuzZwrotny)->active(), luz);
        QCOMPARE(w.seria(S::SredniaPlusDoPrzodu)->title(), tytul);
    }

    // The chart parameters window names the band the legend shows: one
    // band, one factor, whichever standard is on screen.
    void parametersWindowNamesTheLegendsBand_data()
    {
        QTest::addColumn<int>("norma");
        QTest::addColumn<int>("k");
        QTest::newRow("ISO 2014") << int(_ISO_2014) << 2;
        QTest::newRow("ISO 1997") << int(_ISO_1997) << 3;
        QTest::newRow("NMTBA") << int(_NMTBA) << 3;
    }
    void parametersWindowNamesTheLegendsBand()
    {
        QFETCH(int, norma);
        QFETCH(int, k);
        Fixture f;
        f.page->hooks().ParametersOn = nullptr;  // the program's own window
        f.raport(norma);
        const QString legenda = f.glowny().seria(S::Srednia3SigmaDoPrzodu)->title();
        QVERIFY2(legenda.contains(QStringLiteral("/-%1 Sigma").arg(k)), qPrintable(legenda));
        QString grupa;
        QTimer::singleShot(0, [&grupa] {
            auto* w = WykresPozycjonowanieRaportParametryForm().data();
            if (!w)
                return;
            grupa = w->Srednia3SigmaGroupBox->title();
            w->reject();
        });
        f.page->controller().PozycjonowanieRaportParametryButtonClick();
        QVERIFY2(grupa.contains(QStringLiteral(" %1 ").arg(k)), qPrintable(grupa));
        QVERIFY2(!grupa.contains(QStringLiteral(" %1 ").arg(5 - k)), qPrintable(grupa));
    }

    // What a reader sees of the report view: a legend beside the plot with
    // one whole line per series shown (a band once, not its two halves,
    // and no zero line), and a result grid whose bold headings and captions
    // fit their columns without cutting the grid's last column.
    void legendAndResultHeadingsAreReadable_data()
    {
        QTest::addColumn<int>("norma");
        QTest::addColumn<QStringList>("legenda");
        QTest::newRow("ISO 2014") << int(_ISO_2014)
                                  << QStringList{"Forward measurements", "Reverse measurements", "Forward mean",
                                                 "Forward mean +/-2 Sigma", "Reverse mean",
                                                 "Reverse mean +/-2 Sigma", "Reversal error"};
        QTest::newRow("VDI") << int(_VDI)
                             << QStringList{"Forward measurements", "Reverse measurements", "VDI mean",
                                            "VDI mean +/- U/2", "VDI mean +/- A"};
        QTest::newRow("NMTBA") << int(_NMTBA)
                               << QStringList{"Forward measurements", "Reverse measurements", "Bidirectional mean",
                                              "Bidirectional mean +/-3 Sigma"};
    }
    void legendAndResultHeadingsAreReadable()
    {
        QFETCH(int, norma);
        QFETCH(QStringList, legenda);
        Fixture f(3);
        f.form->resize(1024, 720);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        for (int raz = 0; raz < 2; ++raz) {
            f.raport(norma);
            QCoreApplication::processEvents();
        }

        QLegend* l = testsupport::child<TChart>(*f.page, "PozycjonowanieRaportWykresChart").chart()->legend();
        QVERIFY(l->isVisible());
        QCOMPARE(l->alignment(), Qt::AlignRight);
        QStringList widoczne;
        int najszerszy = 0;
        const QFontMetrics fm(l->font());
        for (QLegendMarker* m : l->markers())
            if (m->isVisible() && m->series()->isVisible()) {
                widoczne << m->label();
                najszerszy = std::max(najszerszy, fm.horizontalAdvance(m->label()));
            }
        QCOMPARE(widoczne, legenda);
        QVERIFY2(l->geometry().width() > najszerszy, qPrintable(QString::number(l->geometry().width())));

        TExtStringGrid* g = &testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportWynikiStringGrid");
        // A reversal line on the legend bears the name of its results' heading.
        if (widoczne.contains(L("InfoBlabPow"))) {
            bool naglowek = false;
            for (int r = 0; r < g->RowCount(); ++r)
                naglowek = naglowek || g->Cells(0, r) == L("InfoBlabPow") + u':';
            QVERIFY2(naglowek, qPrintable(L("InfoBlabPow")));
        }
        QFont gruba = g->font();
        gruba.setBold(true);
        const QFontMetrics fb(gruba);
        int suma = 0;
        for (int c = 0; c < g->ColCount(); ++c) {
            suma += g->ColWidths(c);
            QVERIFY2(g->ColWidths(c) > fb.horizontalAdvance(g->Cells(c, 0)), qPrintable(g->Cells(c, 0)));
        }
        for (int r = 0; r < g->RowCount(); ++r)
            QVERIFY2(g->ColWidths(0) > fb.horizontalAdvance(g->Cells(0, r)), qPrintable(g->Cells(0, r)));
        QVERIFY2(suma <= g->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(suma).arg(g->viewport()->width())));
    }

    // The results fit the main window of a 1280 x 800 screen (1024 x 775
    // with a window manager) and of a 1366 x 768 one: every row and column
    // seen without scrolling, under every standard, before a machine is
    // chosen and after.
    void resultsFitSmallScreens_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("maszyna");
        QTest::newRow("1280 x 800, no machine") << QSize(1024, 775) << 0;
        QTest::newRow("1280 x 800, machine") << QSize(1024, 775) << 1;
        QTest::newRow("1366 x 768, no machine") << QSize(1101, 743) << 0;
        QTest::newRow("1366 x 768, machine") << QSize(1101, 743) << 1;
    }
    void resultsFitSmallScreens()
    {
        QFETCH(QSize, window);
        QFETCH(int, maszyna);
        Fixture f(3);
        f.form->resize(window);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        TExtStringGrid* g = &testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportWynikiStringGrid");
        for (int norma = 0; norma < int(STANDARD_NAMES.size()); ++norma) {
            f.raport(norma, maszyna);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QString n = STANDARD_NAMES[std::size_t(norma)].toString();
            int suma = 0;
            for (int c = 0; c < g->ColCount(); ++c)
                suma += g->ColWidths(c);
            QVERIFY2(!g->horizontalScrollBar()->isVisible(),
                     qPrintable(n + QStringLiteral(": columns %1 in %2 (grid %3, minimum %4), %5 rows in %6 px")
                                        .arg(suma).arg(g->viewport()->width()).arg(g->width()).arg(g->minimumWidth())
                                        .arg(g->RowCount()).arg(g->height())));
            QVERIFY2(!g->verticalScrollBar()->isVisible(),
                     qPrintable(n + QStringLiteral(": %1 rows in %2 px").arg(g->RowCount()).arg(g->height())));
            QFont gruba = g->font();
            gruba.setBold(true);
            const QFontMetrics fb(gruba), fz(g->font());
            for (int c = 0; c < g->ColCount(); ++c)
                for (int r = 0; r < g->RowCount(); ++r) {
                    const QFontMetrics& fm = (r == 0 || c == 0) ? fb : fz;
                    QVERIFY2(g->ColWidths(c) > fm.horizontalAdvance(g->Cells(c, r)),
                             qPrintable(n + u' ' + g->Cells(c, r)));
                }
        }
    }

    // ------------------------------------------------ chart series

    // Means and bands of two runs: ISO 2014 bands of 2 s, other standards 3 s;
    // the VDI band of the reversal is the VDI mean +- U/2 and the A band
    // (U + Ps) / 2; VDI 2617 negates the means but keeps the half widths.
    void meansBandsAndVdiBand()
    {
        Fixture f(3);
        const double eps = 1e-9;
        for (int norma : {int(_ISO_2014), int(_ISO_1997)}) {
            f.raport(norma);
            const int k = norma == _ISO_2014 ? 2 : 3;
            TXYSeries* m = f.seria(S::SredniaDoPrzodu);
            TXYSeries* plus = f.seria(S::SredniaPlusDoPrzodu);
            TXYSeries* minus = f.seria(S::SredniaMinusDoPrzodu);
            TXYSeries* tyl = f.seria(S::SredniaDoTylu);
            QCOMPARE(m->count(), kCele);
            for (int j = 0; j < kCele; ++j) {
                QCOMPARE(m->x(j), double(j + 1));
                QVERIFY(std::fabs(m->y(j) - 1000 * meanForward(3, j)) < eps);
                QVERIFY(std::fabs(tyl->y(j) - 1000 * meanBackward(3, j)) < eps);
                QVERIFY(std::fabs((plus->y(j) - minus->y(j)) - 1000 * 2 * k * sigma(kXa, 3, j)) < eps);
                // The main window's lists hold the same statistics in mm.
                QVERIFY(std::fabs(f.form->Srednia[j].Xa - meanForward(3, j)) < eps);
                QVERIFY(std::fabs(f.form->Sigma[j].Xr - sigma(kXr, 3, j)) < eps);
            }
            // Every run's points are on the chart.
            QCOMPARE(f.seria(S::PomiaryDoPrzodu)->count(), 3 * kCele);
            QCOMPARE(f.seria(S::PomiaryDoTylu)->count(), 3 * kCele);
        }
        for (int norma : {int(_VDI), int(_VDI_2617)}) {
            f.raport(norma);
            const double znak = norma == _VDI_2617 ? -1.0 : 1.0;
            TXYSeries* vdi = f.seria(S::SredniaVDI);
            QCOMPARE(vdi->count(), kCele);
            for (int j = 0; j < kCele; ++j) {
                const double a = meanForward(3, j), r = meanBackward(3, j);
                const double U = 1000 * std::fabs(a - r);
                const double Ps = 1000 * 3 * (sigma(kXa, 3, j) + sigma(kXr, 3, j));
                const double srodek = vdi->y(j);
                QVERIFY(std::fabs(srodek - znak * 1000 * (a + r) / 2) < eps);
                QVERIFY(std::fabs(f.seria(S::SredniaPlusUVDI)->y(j) - (srodek + U / 2)) < eps);
                QVERIFY(std::fabs(f.seria(S::SredniaMinusUVDI)->y(j) - (srodek - U / 2)) < eps);
                QVERIFY(std::fabs(f.seria(S::SredniaPlusAVDI)->y(j) - (srodek + (U + Ps) / 2)) < eps);
                QVERIFY(std::fabs(f.seria(S::SredniaMinusAVDI)->y(j) - (srodek - (U + Ps) / 2)) < eps);
                QVERIFY(std::fabs(f.seria(S::LuzZwrotny)->y(j) - znak * 1000 * (a - r)) < eps);
            }
            // Printing and the compensation tables read the statistics as drawn.
            QVERIFY(std::fabs(f.form->Srednia[1].Xa - znak * meanForward(3, 1)) < eps);
        }
        // The main chart's left axis covers everything plotted.
        TChartAxis* lewa = testsupport::child<TChart>(*f.page, "PozycjonowanieRaportWykresChart").leftAxis();
        TXYSeries* plusA = f.seria(S::SredniaPlusAVDI);
        for (int j = 0; j < plusA->count(); ++j)
            QVERIFY(plusA->y(j) <= lewa->maximum());
    }

    // One run: its forward and reverse value differ by the reversal, not by
    // scatter. Every band lies on its mean, the stored Sigma is 0, and
    // NMTBA's bidirectional accuracy is the range of the bidirectional means.
    void oneRunBandsLieOnTheirMeans()
    {
        Fixture f(1);
        f.raport(_NMTBA);
        const double eps = 1e-9;
        const S pasma[][3] = {{S::SredniaDwukierunkowa, S::SredniaPlusDwukierunkowa, S::SredniaMinusDwukierunkowa},
                              {S::SredniaDoPrzodu, S::SredniaPlusDoPrzodu, S::SredniaMinusDoPrzodu},
                              {S::SredniaDoTylu, S::SredniaPlusDoTylu, S::SredniaMinusDoTylu}};
        for (const auto& p : pasma) {
            TXYSeries* m = f.seria(p[0]);
            QCOMPARE(m->count(), kCele);
            QCOMPARE(f.seria(p[1])->count(), kCele);
            QCOMPARE(f.seria(p[2])->count(), kCele);
            for (int j = 0; j < kCele; ++j) {
                QVERIFY(std::fabs(f.seria(p[1])->y(j) - m->y(j)) < eps);
                QVERIFY(std::fabs(f.seria(p[2])->y(j) - m->y(j)) < eps);
            }
        }
        QCOMPARE(f.form->Sigma.Count(), kCele);
        for (const TP& s : f.form->Sigma)
            QVERIFY(s.Dystans == 0.0 && s.Xa == 0.0 && s.Xr == 0.0);

        // Bidirectional means 0.5, 2.5, 5, -0.5, 3.5 um.
        double dwukier = -1;
        for (const QString& w : f.wierszeSiatki()) {
            const QStringList c = w.split(u'|');
            if (c.size() == 3 && c[0] == QStringLiteral("Bidirectional")) {
                dwukier = c[1].toDouble();
                break;
            }
        }
        QVERIFY(std::fabs(dwukier - 5.5) < 1e-9);
    }

    // A reverse pass of the first run that was never finished: its values
    // count nowhere (neither the marker nor a zero in its place), nothing
    // stray reaches the chart, and the store keeps what was measured.
    void valuesNotMeasuredStayOut()
    {
        Fixture f(2);
        f.form->Cykl[0].Punkt[3].Xr = 1e12;
        f.form->Cykl[0].Punkt[4].Xr = 1e12;
        TCykl zapisane;
        zapisane.Assign(f.form->Cykl);
        for (bool raport : {true, false}) {
            if (raport)
                f.raport(_ISO_1997);
            else
                f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
            QCOMPARE(f.page->LiczbaCykli(), 2);
            for (TChartSeries* s : testsupport::child<TChart>(*f.page, "PozycjonowanieRaportWykresChart").seriesList())
                if (auto* xy = qobject_cast<TXYSeries*>(s))
                    for (const QPointF& p : xy->points())
                        QVERIFY2(std::fabs(p.y()) < 1000, qPrintable(s->objectName()));
        }
        f.raport(_ISO_1997);
        TXYSeries* tyl = f.seria(S::SredniaDoTylu);
        QCOMPARE(tyl->count(), kCele);
        for (int j = 0; j < kCele; ++j) {
            // The reverse mean is the second run's value alone.
            QVERIFY(std::fabs(tyl->y(j) - 1000 * kXr[1][j]) < 1e-9);
            QVERIFY(std::fabs(f.form->Srednia[j].Xr - kXr[1][j]) < 1e-12);
        }
        QCOMPARE(f.seria(S::PomiaryDoTylu)->count(), kCele);
        QVERIFY(rowne(f.form->Cykl, zapisane));
    }

    // ------------------------------------------------ browsing

    void browseAndDelete()
    {
        Fixture f(3);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QVERIFY(!f.page->ReportView());
        QCOMPARE(f.form->activePage(), static_cast<TPage*>(f.page));
        QVERIFY(!testsupport::child<QToolButton>(*f.page, "PozycjonowanieRaportPrzegladaniePoprzedniSpeedButton")
                     .isEnabled());
        QVERIFY(testsupport::child<QToolButton>(*f.page, "PozycjonowanieRaportPrzegladanieNastepnySpeedButton")
                    .isEnabled());

        f.page->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 1);
        QVERIFY(testsupport::child<TChart>(*f.page, "PozycjonowanieRaportWykresChart")
                    .title()
                    .endsWith(QStringLiteral(" - 2")));
        TXYSeries* przod = f.seria(S::PomiarDoPrzodu);
        QCOMPARE(przod->count(), kCele);
        for (int j = 0; j < kCele; ++j)
            QVERIFY(std::fabs(przod->y(j) - 1000 * kXa[1][j]) < 1e-9);
        // The other runs are points.
        QCOMPARE(f.seria(S::PomiaryDoPrzodu)->count(), 2 * kCele);
        QCOMPARE(f.glowny().strzalka(S::StrzalkaDoPrzodu)->count(), 1);
        // The grid of the run on screen.
        TExtStringGrid* g = &testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportOdchylkaStringGrid");
        QCOMPARE(g->RowCount(), kCele + 1);
        QCOMPARE(g->ColCount(), 3);
        QCOMPARE(g->Cells(1, 3), DystToStr(_um, kXa[1][2]));
        QCOMPARE(g->Cells(2, 3), DystToStr(_um, kXr[1][2]));
        QCOMPARE(g->Cells(0, 3), QStringLiteral("200.0000"));
        // A click in the first column switches to point numbers.
        f.page->PozycjonowanieRaportOdchylkaStringGridMouseUp(0);
        QVERIFY(!noref);
        QCOMPARE(g->Cells(0, 3), QStringLiteral("3"));
        // The backlash of the run on screen.
        double luz = 0;
        for (int j = 0; j < kCele; ++j)
            luz += kXa[1][j] - kXr[1][j];
        QVERIFY(testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportLuzLabel")
                    .text()
                    .contains(DystToStr(_um, luz / kCele)));

        f.page->PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 2);
        QVERIFY(!testsupport::child<QToolButton>(*f.page, "PozycjonowanieRaportPrzegladanieNastepnySpeedButton")
                     .isEnabled());
        f.page->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 2);

        // Declined: nothing happens.
        f.odpowiedz = TMsgAnswer::No;
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl.Count(), 3);
        QVERIFY(f.form->Is_Zapisane);
        QCOMPARE(f.msg.asked.last().text, WyswietlString(QStringLiteral("InfoKasAktualCykl"), QString()));
        QCOMPARE(f.msg.asked.last().buttons, TMsgButtons::YesNo);

        // The last run goes: the new last is shown; the measurement is unsaved.
        f.odpowiedz = TMsgAnswer::Yes;
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl.Count(), 2);
        QCOMPARE(f.form->Cykl_Wyswietlany, 1);
        QVERIFY(!f.form->Is_Zapisane);
        QCOMPARE(f.form->Cykl[1].Punkt[0].Xa, kXa[1][0]);

        // The first of three: index 0 stays, now the former second run.
        wypelnij(f.form->Cykl, 3);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 0);
        QCOMPARE(f.form->Cykl[0].Punkt[1].Xa, kXa[1][1]);

        // A middle one: one back.
        wypelnij(f.form->Cykl, 3);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 0);
        QCOMPARE(f.form->Cykl.Count(), 2);
        QCOMPARE(f.form->Cykl[1].Punkt[1].Xa, kXa[2][1]);

        // Down to none: the buttons that need runs go off and nothing is drawn.
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl.Count(), 0);
        QCOMPARE(f.form->Cykl_Wyswietlany, 0);
        QVERIFY(!testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPrzegladanieButton").isEnabled());
        QVERIFY(!testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPrzegladanieUsunButton").isEnabled());
        QCOMPARE(f.seria(S::PomiarDoPrzodu)->count(), 0);
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 0);
    }

    // A trimmed run (another length) is not evaluated, and deleting the run
    // on screen deletes that run of the store, not the one at the same index.
    void deleteFollowsTrimmedRuns()
    {
        Fixture f(3);
        f.form->Cykl[1].Punkt.Delete(4);
        f.form->Cykl[1].Punkt_X.Delete(4);
        f.form->Cykl[1].Punkt_Y.Delete(4);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(f.page->LiczbaCykli(), 2);
        f.page->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 1);
        QVERIFY(std::fabs(f.seria(S::PomiarDoPrzodu)->y(0) - 1000 * kXa[2][0]) < 1e-9);
        f.page->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.form->Cykl.Count(), 2);
        QCOMPARE(f.form->Cykl[1].Punkt.Count(), 4);  // the short run is still there
    }

    // The operator is told which run the evaluation leaves out and why, in
    // the browse view and in the report; a complete set of runs shows no line.
    void leftOutRunsAreNamedOnThePage()
    {
        Fixture f(3);
        auto& linia = testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportPominieteLabel");
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QVERIFY(linia.isHidden());

        // Run 2 loses its reverse values, run 3 its last point.
        for (TP& p : f.form->Cykl[1].Punkt)
            p.Xr = kNotMeasuredYet;
        for (TPunkt* pass : {&f.form->Cykl[2].Punkt, &f.form->Cykl[2].Punkt_X, &f.form->Cykl[2].Punkt_Y})
            pass->Delete(4);
        const QString tekst = QStringLiteral("Left out of the evaluation: run 2 (no reverse value at 5 of 5 "
                                             "points), run 3 (4 points, the first run has 5)");
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(f.page->LiczbaCykli(), 1);
        QVERIFY(!linia.isHidden());
        QCOMPARE(linia.text(), tekst);
        f.raport(_ISO_2014);
        QVERIFY(!linia.isHidden());
        QCOMPARE(linia.text(), tekst);
        QCOMPARE(f.page->LiczbaCykli(), 1);
    }

    // A bidirectional test stopped after its forward run: the first run is
    // evaluated forward only and the others are left out. The paper says
    // which runs were left out, as the page does, and the chart's legend
    // names only the series drawn, on screen and on paper.
    void aTestStoppedAfterItsForwardRunPrintsWhatWasLeftOut_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<int>("wykres"); // the chart's page
        QTest::addRow("simple") << int(QMessageBox::Yes) << 0;
        QTest::addRow("standard") << int(QMessageBox::No) << 2;
        QTest::addRow("extended") << int(QMessageBox::Cancel) << 2;
    }
    void aTestStoppedAfterItsForwardRunPrintsWhatWasLeftOut()
    {
        QFETCH(int, odpowiedz);
        QFETCH(int, wykres);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        Fixture f(3);
        for (int c = 0; c < f.form->Cykl.Count(); ++c)
            for (TP& p : f.form->Cykl[c].Punkt)
                p.Xr = kNotMeasuredYet;
        f.form->resize(1024, 720);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        f.raport(_ISO_2014);
        QCOMPARE(f.page->LiczbaCykli(), 1);
        const QString tekst = QStringLiteral("Left out of the evaluation: run 2 (no reverse value at 5 of 5 points), "
                                             "run 3 (no reverse value at 5 of 5 points)");
        QCOMPARE(testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportPominieteLabel").text(), tekst);

        const QStringList drawn{"Forward measurements", "Forward mean", "Forward mean +/-2 Sigma"};
        QLegend* l = testsupport::child<TChart>(*f.page, "PozycjonowanieRaportWykresChart").chart()->legend();
        QStringList widoczne;
        for (QLegendMarker* m : l->markers())
            if (m->isVisible() && m->series()->isVisible())
                widoczne << m->label();
        QCOMPARE(widoczne, drawn);

        testsupport::Reports r(odpowiedz);
        r.pdf = testsupport::reportPdfPath(QStringLiteral("positioning-forward-only-%1.pdf")
                                               .arg(QString::fromLatin1(QTest::currentDataTag())));
        testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportDrukujButton").click();
        const QString text = testsupport::pdfText(r.pdf);
        // The note's lines in reading order: beside the labels of the
        // simple layout a line-by-line text puts a label between them.
        QStringList slowa;
        for (const testsupport::PdfWord& s : testsupport::pdfWords(r.pdf))
            slowa << s.text;
        QVERIFY2(slowa.join(u' ').contains(tekst), qPrintable(text));
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() > wykres);
        for (const QString& w : drawn)
            QVERIFY2(pages[wykres].contains(w), qPrintable(w + QStringLiteral(": ") + pages[wykres]));
        for (const char* nie : {"Reverse measurements", "Reverse mean", "Bidirectional mean"})
            QVERIFY2(!pages[wykres].contains(QLatin1String(nie)), qPrintable(QLatin1String(nie) + QStringLiteral(": ") + pages[wykres]));
        if (wykres > 0)
            QVERIFY2(!pages[wykres].contains(QStringLiteral("Reversal")), qPrintable(pages[wykres]));
    }

    // A test evaluated on its forward run alone has no two-way figure: the
    // bidirectional rows read "--" on screen and so on paper, never the
    // forward figures again under a two-way name.
    void aTestEvaluatedForwardOnlyHasNoTwoWayFigures()
    {
        Fixture f(3);
        for (int c = 0; c < f.form->Cykl.Count(); ++c)
            for (TP& p : f.form->Cykl[c].Punkt)
                p.Xr = kNotMeasuredYet;
        for (int norma : {int(_ISO_2014), int(_ISO_1997), int(_BSI), int(_PN81)}) {
            f.raport(norma);
            QCOMPARE(f.page->LiczbaCykli(), 1);
            const QStringList wiersze = f.wierszeSiatki();
            const QString name = QString::number(norma) + QStringLiteral(": ") + wiersze.join(QLatin1Char('\n'));
            for (const char* dwukier : {"Bidirectional A|", "Bidirectional E|", "Bidirectional R|", "Total A|", "RB|", "Mar|"}) {
                for (const QString& w : wiersze)
                    if (w.startsWith(QLatin1String(dwukier)))
                        QVERIFY2(w.section(u'|', 1, 1) == QStringLiteral("--"), qPrintable(name));
            }
        }
        // The forward figure is there; the two-way one beside it is not.
        f.raport(_ISO_2014);
        const QStringList wiersze = f.wierszeSiatki();
        QVERIFY2(wiersze.filter(QRegularExpression(QStringLiteral("^Forward\\|[-0-9.]+\\|"))).size() == 1,
                 qPrintable(wiersze.join(QLatin1Char('\n'))));
        QVERIFY2(wiersze.contains(QStringLiteral("Bidirectional A|--|--")), qPrintable(wiersze.join(QLatin1Char('\n'))));
        QVERIFY2(wiersze.contains(QStringLiteral("Bidirectional E|--|--")), qPrintable(wiersze.join(QLatin1Char('\n'))));
    }

    // The table of the runs the report evaluates says which runs it leaves
    // out, on the page and on paper, as the report does; the table of the
    // stored runs leaves nothing out and says nothing.
    void theTableSaysWhichRunsTheEvaluationLeavesOut()
    {
        Fixture f(3);
        for (TP& p : f.form->Cykl[1].Punkt)
            p.Xr = kNotMeasuredYet;
        f.raport(_ISO_2014);
        const QString tekst = QStringLiteral("Left out of the evaluation: run 2 (no reverse value at 5 of 5 points)");
        auto* tabela = f.form->pageOf<TPositioningTablePage>();
        QVERIFY(tabela);
        tabela->PozycjonowanieTabelaPomiarStart();
        QCOMPARE(activePageMeasurementIndex.load(), int(TPage::PositioningTable));
        auto& linia = testsupport::child<QLabel>(*tabela, "PozycjonowanieTabelaPominieteLabel");
        QVERIFY(!linia.isHidden());
        QCOMPARE(linia.text(), tekst);

        testsupport::Reports r;
        testsupport::child<QPushButton>(*tabela, "PozycjonowanieTabelaPodgladButton").click();
        QCOMPARE(r.shown.size(), 1);
        QVERIFY2(r.last().texts(0).contains(tekst), qPrintable(r.last().texts(0).join(QLatin1Char('|'))));

        // Entered from the measuring page, the table lists every stored run.
        f.form->ChangeMeasurementPage(TPage::Positioning);
        tabela->PozycjonowanieTabelaPomiarStart();
        QVERIFY(linia.isHidden());
        testsupport::child<QPushButton>(*tabela, "PozycjonowanieTabelaPodgladButton").click();
        QCOMPARE(r.shown.size(), 2);
        QVERIFY(!r.last().texts(0).join(QLatin1Char('|')).contains(QStringLiteral("Left out")));
    }

    // The direction arrows of the run on screen follow the order of travel,
    // whether the targets rise or fall: forward from the first target to the
    // second, reverse from the last to the one before it.
    void directionArrowsFollowTheTravel()
    {
        for (const bool malejace : {false, true}) {
            Fixture f(2);
            // The x axis by target, as the operator chooses it.
            testsupport::child<QAction>(*f.page, "PozycjonowanieRaportDystansMenuItem").trigger();
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < kCele; ++j)
                    f.form->Cykl[c].Punkt[j].Dystans = malejace ? 100.0 * (kCele - 1 - j) : 100.0 * j;
            f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
            const auto cel = [&](int j) { return malejace ? 100.0 * (kCele - 1 - j) : 100.0 * j; };
            TArrowSeries* przod = f.glowny().strzalka(S::StrzalkaDoPrzodu);
            TArrowSeries* tyl = f.glowny().strzalka(S::StrzalkaDoTylu);
            QCOMPARE(przod->count(), 1);
            QCOMPARE(tyl->count(), 1);
            QCOMPARE(przod->arrow(0).start, QPointF(cel(0), 1000.0 * kXa[0][0]));
            QCOMPARE(przod->arrow(0).end, QPointF(cel(1), 1000.0 * kXa[0][1]));
            QCOMPARE(tyl->arrow(0).start, QPointF(cel(kCele - 1), 1000.0 * kXr[0][kCele - 1]));
            QCOMPARE(tyl->arrow(0).end, QPointF(cel(kCele - 2), 1000.0 * kXr[0][kCele - 2]));
        }
    }

    // File/Print prints only from the report view: from the browse view it
    // does nothing (no report question); the preview works from either.
    void printOnlyFromTheReportView()
    {
        const struct {
            bool raport, druk;
            int pytania;
        } przypadki[] = {{false, true, 0}, {false, false, 1}, {true, true, 1}, {true, false, 1}};
        for (const auto& k : przypadki) {
            Fixture f(2);
            if (k.raport)
                f.raport(_ISO_2014);
            else
                f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
            QCOMPARE(f.page->ReportView(), k.raport);
            testsupport::Reports r(QMessageBox::Yes);
            r.pdf = testsupport::reportPdfPath(QStringLiteral("positioning-print-view-%1.pdf").arg(int(k.raport)));
            QFile::remove(r.pdf);
            if (k.druk)
                f.page->PrintPage();
            else
                f.page->PrintPreview();
            QCOMPARE(r.asked, k.pytania);
            QCOMPARE(QFile::exists(r.pdf), k.druk && k.raport);
        }
    }

    void oneWayTest()
    {
        Pozycjonowanie_Pomiar_Jednokierunkowy = true;
        Fixture f(2);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportOdchylkaStringGrid").ColCount(), 2);
        QVERIFY(testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportLuzLabel").isHidden());
        QCOMPARE(f.seria(S::PomiarDoTylu)->count(), 0);
        QCOMPARE(f.glowny().strzalka(S::StrzalkaDoTylu)->count(), 0);
        f.raport(_ISO_2014);
        const Wykres w = f.glowny();
        for (S s : {S::SredniaDoTylu, S::SredniaDwukierunkowa, S::SredniaVDI, S::LuzZwrotny, S::PomiaryDoTylu})
            QVERIFY(!w.seria(s)->active());
        QCOMPARE(f.seria(S::SredniaDoTylu)->count(), 0);
        // Header, accuracy heading, A up, spacer, repeatability heading, R up,
        // spacer, positional deviation heading, E up.
        QCOMPARE(testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportWynikiStringGrid").RowCount(), 9);
    }

    // A one-way test measured no reverse value. The evaluation takes zeros
    // for them; the tables on the page and on paper say "--" there, in the
    // transverse tables too, and so does the reverse straightness of the
    // components, while every forward value stays.
    void aOneWayTestShowsNoReverseValue()
    {
        Pozycjonowanie_Pomiar_Jednokierunkowy = true;
        Fixture f(2, true);
        for (int c = 0; c < 2; ++c)
            for (TP& p : f.form->Cykl[c].Punkt)
                p.Xr = kNotMeasuredYet;
        f.raport(_ISO_2014);
        for (const char* etykieta : {"PozycjonowanieRaportDsXBackwardLabel", "PozycjonowanieRaportDsYBackwardLabel"}) {
            const QString t = testsupport::child<QLabel>(*f.page, etykieta).text();
            QVERIFY2(t.endsWith(QStringLiteral("Ds: --")) && !t.contains(QStringLiteral("Min")), qPrintable(t));
        }
        QVERIFY(testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportDsXLabel").text().contains(QStringLiteral("Min")));

        auto* tabela = f.form->pageOf<TPositioningTablePage>();
        QVERIFY(tabela);
        tabela->PozycjonowanieTabelaPomiarStart();
        for (const char* siatka : {"PozycjonowanieTabelaStringGrid", "PozycjonowanieTabelaXStringGrid",
                                   "PozycjonowanieTabelaYStringGrid"}) {
            const TExtStringGrid& g = testsupport::child<TExtStringGrid>(*tabela, siatka);
            QCOMPARE(g.RowCount(), kCele + 1);
            for (int r = 1; r < g.RowCount(); ++r) {
                const QString w = g.Rows(r).join(u'|');
                QVERIFY2(g.Cells(2, r) != QStringLiteral("--") && g.Cells(4, r) != QStringLiteral("--"),
                         qPrintable(QString::fromLatin1(siatka) + QLatin1Char(' ') + w));
                QVERIFY2(g.Cells(3, r) == QStringLiteral("--") && g.Cells(5, r) == QStringLiteral("--"),
                         qPrintable(QString::fromLatin1(siatka) + QLatin1Char(' ') + w));
            }
        }

        // On paper: every cell under "Reverse deviation" of the three tables.
        testsupport::Reports r;
        testsupport::child<QPushButton>(*tabela, "PozycjonowanieTabelaPodgladButton").click();
        QCOMPARE(r.shown.size(), 1);
        const TReportDocument& doc = r.last();
        const QString naglowek = WyswietlString(QStringLiteral("TabPomPozKol4"), QStringLiteral("Reverse deviation"));
        int komorki = 0, tabele = 0;
        QStringList zle;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QList<TReportItem>& items = doc.pages[p].items;
            for (const TReportItem& h : items) {
                if (doc.text(p, h) != naglowek)
                    continue;
                ++tabele;
                for (const TReportItem& it : items)
                    if (&it != &h && it.kind == TReportItemKind::Text && it.rect.top() > h.rect.top()
                        && qAbs(it.rect.left() - h.rect.left()) < 0.01 && qAbs(it.rect.width() - h.rect.width()) < 0.01) {
                        ++komorki;
                        if (doc.text(p, it) != QStringLiteral("--"))
                            zle << QStringLiteral("page %1: %2").arg(p + 1).arg(doc.text(p, it));
                    }
            }
        }
        QCOMPARE(tabele, 3);
        // The unit and two runs of five points in each table.
        QVERIFY2(komorki >= 3 * (1 + 2 * kCele), qPrintable(QString::number(komorki)));
        QVERIFY2(zle.isEmpty(), qPrintable(zle.join(QLatin1Char('\n'))));
        QVERIFY(doc.texts(0).contains(DystToStr(_um, kXa[1][2])));
    }

    // ------------------------------------------------ sign option and files

    // Showing deviations with the opposite sign changes the view and the
    // evaluation only; the file holds the deviations as measured, and
    // reopening it gives the same results.
    void reverseSignAndSaveReopen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture f(2);
        TCykl zmierzone;
        zmierzone.Assign(f.form->Cykl);

        f.raport(_ISO_1997, 1);
        const std::vector<QPointF> przod = f.seria(S::SredniaDoPrzodu)->points();
        ProgramSettings().ReverseError = true;
        f.raport(_ISO_1997, 1);
        f.raport(_ISO_1997, 1);  // a second start does not reverse again
        QVERIFY(rowne(f.form->Cykl, zmierzone));
        const std::vector<QPointF> odwrocone = f.seria(S::SredniaDoPrzodu)->points();
        QCOMPARE(odwrocone.size(), przod.size());
        for (std::size_t j = 0; j < przod.size(); ++j)
            QVERIFY(std::fabs(odwrocone[j].y() + przod[j].y()) < 1e-9);
        const QStringList wiersze = f.wierszeSiatki();

        const QString plik = dir.filePath(QStringLiteral("run.dt2"));
        f.form->Is_Zapisane = false;
        QVERIFY(f.page->SaveDataFile(plik));
        QVERIFY(f.form->Is_Zapisane);
        QVERIFY(rowne(f.form->Cykl, zmierzone));

        // Reopened with the option off: the measured values.
        ProgramSettings().ReverseError = false;
        wypelnij(f.form->Cykl, 3);
        QVERIFY(f.page->OdczytDanych(plik, false));
        QCOMPARE(f.form->Cykl.Count(), 2);
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < kCele; ++j) {
                QVERIFY(std::fabs(f.form->Cykl[c].Punkt[j].Xa - kXa[c][j]) < 1e-12);
                QVERIFY(std::fabs(f.form->Cykl[c].Punkt[j].Xr - kXr[c][j]) < 1e-12);
            }
        // With the option on again, the same rows as before the save.
        ProgramSettings().ReverseError = true;
        f.raport(_ISO_1997, 1);
        QCOMPARE(f.wierszeSiatki(), wiersze);
    }

    // A file opened on the page, browsed and reported with the opposite
    // sign shown, and saved again under a new name holds the bytes it had,
    // also where its micrometres would not survive a division by 1000 and a
    // product (-0.98554... and 63.8828... among them).
    void aFileOpenedReportedAndSavedAgainKeepsItsBytes()
    {
        QTemporaryDir dir;
        Fixture f(2);
        const double um[] = {-0.9855498567978174, 63.882822122559446, 31.82050717668332, 15.79708726341677,
                             0.1, 1.0 / 3.0, 1e-7, -7.987654321, 1e15};
        int drift = 0;
        for (double v : um)
            drift += v / 1000.0 * 1000.0 != v;
        QVERIFY(drift >= 2);
        TCykl runs;
        runs.Assign(f.form->Cykl);
        int k = 0;
        for (int c = 0; c < runs.Count(); ++c)
            for (TP& p : runs[c].Punkt) {
                p.Xa = um[k++ % 8];
                p.Xr = um[k++ % 9];
            }
        // A header as reading registers it: no empty field to show as "--".
        TDane_Maszyna naglowek;
        naglowek.Nazwa = QStringLiteral("Mill 7");
        DaneMaszynaDodaj(naglowek, naglowek);
        naglowek.Dane = QStringLiteral("0");
        const QString plik = dir.filePath(QStringLiteral("peer.dt2"));
        QVERIFY(ZapisDaneCykl(runs, plik, QString(), naglowek, RunLayout{TCaptureMode::positioning, false}));

        QVERIFY(f.page->OdczytDanych(plik, false));
        ProgramSettings().ReverseError = true;
        f.raport(_ISO_1997, 1);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        const QString znowu = dir.filePath(QStringLiteral("again.dt2"));
        QVERIFY(f.page->SaveDataFile(znowu));
        ProgramSettings().ReverseError = false;

        const QString differs = testsupport::fileBytesDiffer(plik, znowu);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // "&Dodaj" with a file: the file's runs join those on screen through the
    // File dispatch with the add button as sender.
    void addRunsFromFile()
    {
        QTemporaryDir dir;
        Fixture f(2);
        const QString plik = dir.filePath(QStringLiteral("more.dt2"));
        QVERIFY(f.page->SaveDataFile(plik));
        TStaleDialogi dialogi;
        dialogi.path = plik;
        f.form->Pliki().setDialogs(&dialogi);
        int pomiary = 0;
        f.page->hooks().WstawCyklOn = [] { return _cykl_plik; };
        f.page->hooks().NextCycle = [&pomiary] { ++pomiary; };
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieDodajButtonClick();
        QCOMPARE(f.form->Cykl.Count(), 4);
        QVERIFY(!f.form->Is_Zapisane);
        QCOMPARE(f.page->LiczbaCykli(), 4);
        QCOMPARE(pomiary, 0);
        f.page->hooks().WstawCyklOn = [] { return _cykl_pomiar; };
        f.page->PozycjonowanieRaportPrzegladanieDodajButtonClick();
        QCOMPARE(pomiary, 1);
        f.form->Pliki().setDialogs(nullptr);
    }

    // With a middle run trimmed away (shorter than the first), the table
    // page entered from the browse view lists the run the browse view shows.
    void tablePageShowsTheBrowsedRunWhenAMiddleRunWasTrimmed()
    {
        Fixture f(3);
        TC& krotki = f.form->Cykl[1];
        krotki.Punkt.Delete(kCele - 1);
        krotki.Punkt_X.Delete(kCele - 1);
        krotki.Punkt_Y.Delete(kCele - 1);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(f.page->LiczbaCykli(), 2);
        f.page->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        QCOMPARE(f.form->Cykl_Wyswietlany, 1);
        // The browse view shows the third stored run.
        TExtStringGrid* przegladanie =
            &testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportOdchylkaStringGrid");
        QCOMPARE(przegladanie->Cells(1, 3), DystToStr(_um, kXa[2][2]));

        auto* tabela = f.form->pageOf<TPositioningTablePage>();
        QVERIFY(tabela);
        tabela->PozycjonowanieTabelaPomiarStart();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningTable);
        TExtStringGrid* g = &child<TExtStringGrid>(*tabela, "PozycjonowanieTabelaStringGrid");
        QCOMPARE(g->RowCount(), kCele + 1);
        // Its status bar names the run it shows, the second of the report's two.
        QCOMPARE(child<QLabel>(*f.page, "PozycjonowanieRaportStatusPanel0").text(), QStringLiteral("Runs: 2"));
        QCOMPARE(child<QLabel>(*tabela, "PozycjonowanieTabelaStatusPanel0").text(), QStringLiteral("Cycle: 2 / 2"));
        for (int j = 0; j < kCele; ++j) {
            QCOMPARE(g->Cells(2, j + 1), DystToStr(_um, kXa[2][j]));
            QCOMPARE(g->Cells(3, j + 1), DystToStr(_um, kXr[2][j]));
            QCOMPARE(g->Cells(2, j + 1), przegladanie->Cells(1, j + 1));
            QCOMPARE(g->Cells(3, j + 1), przegladanie->Cells(2, j + 1));
        }
        // Back in the browse view: still that run.
        tabela->PozycjonowanieTabelaWrocButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        QCOMPARE(f.form->Cykl_Wyswietlany, 1);
        QCOMPARE(przegladanie->Cells(1, 3), DystToStr(_um, kXa[2][2]));
    }

    // "&Menu" keeps the positioning page's start and second point in base
    // units, whatever unit the edits show: they come back as entered.
    void leaveToMenuKeepsThePointsInBaseUnits_data()
    {
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("jednostka");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("drugi");
        QTest::addColumn<double>("startBazowy");
        QTest::addColumn<double>("drugiBazowy");
        QTest::newRow("degrees") << true << int(_dyst_deg) << 10.0 << 22.5 << 36000.0 << 81000.0;
        QTest::newRow("arcseconds") << true << int(_asec) << 120.0 << -360.0 << 120.0 << -360.0;
        QTest::newRow("inch") << false << int(_inch) << 1.5 << 4.0 << 38.1 << 101.6;
        QTest::newRow("millimetres") << false << int(_mm) << 5.0 << -50.0 << 5.0 << -50.0;
    }
    void leaveToMenuKeepsThePointsInBaseUnits()
    {
        QFETCH(bool, rotary);
        QFETCH(int, jednostka);
        QFETCH(double, start);
        QFETCH(double, drugi);
        QFETCH(double, startBazowy);
        QFETCH(double, drugiBazowy);
        if (rotary)
            Kat_Unit = TDystans_Unit(jednostka);
        else
            Dystans_Unit = TDystans_Unit(jednostka);
        Is_Rotary_Pomiar = rotary;
        Fixture f(2);
        auto* pomiar = f.form->pageOf<TPositioningPage>();
        QVERIFY(pomiar);
        pomiar->controller().UstawPomiarRotary(rotary);
        child<TOldRealSpinEdit>(*pomiar, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit").SetValue(start);
        child<TOldRealSpinEdit>(*pomiar, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit").SetValue(drugi);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieMenuButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QVERIFY(!Is_Rotary_Pomiar.load());
        const TSettingsValues& u = ProgramSettings();
        const double s0 = rotary ? u.Dystans_Punkt_Startowy_Rotary : u.Dystans_Punkt_Startowy_Pozycjonowanie;
        const double s1 = rotary ? u.Dystans_Punkt_Startowy2_Rotary : u.Dystans_Punkt_Startowy2_Pozycjonowanie;
        QVERIFY2(std::fabs(s0 - startBazowy) < 1e-9, qPrintable(QString::number(s0)));
        QVERIFY2(std::fabs(s1 - drugiBazowy) < 1e-9, qPrintable(QString::number(s1)));

        // The measuring page reads them back as they were entered.
        Is_Rotary_Pomiar = rotary;
        pomiar->controller().UstawPomiarRotary(rotary);
        QVERIFY(std::fabs(child<TOldRealSpinEdit>(*pomiar, "PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEdit").Value() - start) < 1e-9);
        QVERIFY(std::fabs(child<TOldRealSpinEdit>(*pomiar, "PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit").Value() - drugi) < 1e-9);
        Is_Rotary_Pomiar = false;
    }

    // Saved under a new name from the report page: the window caption names
    // the file in force, the one last written.
    void captionNamesTheFileAfterSaveAs()
    {
        QTemporaryDir dir;
        Fixture f(2);
        TStaleDialogi dialogi;
        f.form->Pliki().setDialogs(&dialogi);
        f.form->Pliki().setMachineData([](TDane_Maszyna&) {});
        f.form->Is_Zapisane = false;
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QVERIFY(f.form->windowTitle().endsWith(QStringLiteral(" - untitled")));
        for (const char* nazwa : {"first.dt2", "second.dt2"}) {
            dialogi.path = dir.filePath(QString::fromLatin1(nazwa));
            QVERIFY(f.form->Pliki().ZapiszMenuItemClick(nullptr));
            QVERIFY(QFileInfo::exists(dialogi.path));
            QVERIFY2(f.form->windowTitle().endsWith(QStringLiteral(" - ") + QString::fromLatin1(nazwa)),
                     qPrintable(f.form->windowTitle()));
            QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        }
        // A save that cannot write leaves the last file in force, and the
        // caption names it, not the file that was not written.
        const QString ostatni = dialogi.path;
        f.msg.asked.clear();
        dialogi.path = dir.filePath(QStringLiteral("missing/third.dt2"));
        QVERIFY(!f.form->Pliki().ZapiszMenuItemClick(nullptr));
        QVERIFY(!QFileInfo::exists(dialogi.path));
        QCOMPARE(f.msg.asked.size(), 1);
        QCOMPARE(f.form->Pliki().OpenDialog.FileName, ostatni);
        QVERIFY2(f.form->windowTitle().endsWith(QStringLiteral(" - second.dt2")), qPrintable(f.form->windowTitle()));
        f.form->Pliki().setDialogs(nullptr);
    }

    // ------------------------------------------------ transverse components

    // Drawing either view never writes into the stored runs, although the
    // charts plot the transverse components over the main targets.
    void transverseComponentsLeaveStoreAlone()
    {
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 0;
        Fixture f(2, true);
        TCykl zapisane;
        zapisane.Assign(f.form->Cykl);
        testsupport::child<QAction>(*f.page, "PozycjonowanieRaportNumerPunktuMenuItem").setChecked(false);
        testsupport::child<QAction>(*f.page, "PozycjonowanieRaportDystansMenuItem").setChecked(true);
        f.raport(_ISO_2014);
        QVERIFY(testsupport::child<QTabWidget>(*f.page, "PozycjonowanieRaportPageControl").isTabVisible(1));
        QVERIFY(testsupport::child<QTabWidget>(*f.page, "PozycjonowanieRaportPageControl").isTabVisible(2));
        QVERIFY(!f.selector3D.empty() && f.selector3D.back());
        TXYSeries* xm = f.seria(S::SredniaDoPrzodu, TChartComponent::X);
        QCOMPARE(xm->count(), kCele);
        for (int j = 0; j < kCele; ++j)
            QCOMPARE(xm->x(j), 100.0 * j);
        // End-point levelling: the first and last mean are on the line.
        QVERIFY(std::fabs(xm->y(0)) < 1e-9);
        QVERIFY(std::fabs(xm->y(kCele - 1)) < 1e-9);
        QVERIFY(!testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportDsXLabel").text().isEmpty());

        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportOdchylkaXStringGrid").RowCount(),
                 kCele + 1);
        // A click on the X chart's run line moves an end point of the line.
        f.page->PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(true, 1);
        QCOMPARE(PunktX0, 1);
        QCOMPARE(PunktX1, kCele - 1);
        f.page->PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(true, 3);
        QCOMPARE(PunktX1, 3);
        QVERIFY(rowne(f.form->Cykl, zapisane));

        // Without transverse components the two tabs are hidden.
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QVERIFY(!testsupport::child<QTabWidget>(*f.page, "PozycjonowanieRaportPageControl").isTabVisible(1));
        QVERIFY(!f.selector3D.back());
    }

    // The menu commands reach the report through its page: the View menu's
    // deviation table shows the grids in the browse view only, the limits
    // dialog opens on the report's standard and refills its machine list.
    void menuCommandsReachTheReportThroughItsPage()
    {
        Fixture f;
        TMenuCommands* cmd = f.form->polecenia();
        QVERIFY(cmd);
        QCOMPARE(PoleceniaMenu(*f.form), cmd);
        QAction* tabela = f.form->menuItem(QStringLiteral("TabelaOdchylekMenuItem"));
        auto& grid = testsupport::child<TExtStringGrid>(*f.page, "PozycjonowanieRaportOdchylkaStringGrid");
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        tabela->setChecked(false);
        cmd->ApplyDeviationTable();
        QVERIFY(grid.isHidden());
        tabela->setChecked(true);
        cmd->ApplyDeviationTable();
        QVERIFY(!grid.isHidden());
        f.raport(_VDI_2617);
        cmd->ApplyDeviationTable();
        QVERIFY(grid.isHidden());

        int norma = -1;
        cmd->hooks().DaneMaszynaBladOn = [&norma](int n, QWidget*) {
            norma = n;
            auto nowa = std::make_unique<TMachine>();
            nowa->SetName(QStringLiteral("New"));
            MachineList->MachineDB().push_back(std::move(nowa));
            return true;
        };
        cmd->DopuszczalneBledyMaszynMenuItemClick();
        QCOMPARE(norma, int(_VDI_2617));
        auto& maszyny = testsupport::child<QComboBox>(*f.page, "PozycjonowanieRaportMaszynaComboBox");
        QCOMPARE(maszyny.count(), 3);
        QCOMPARE(maszyny.currentText(), QStringLiteral("Without limits"));
    }

    // ------------------------------------------------ shell

    // "&Menu": refused while the unsaved-data question is cancelled; in the
    // MPS test the runs go to the store of the axis measured, unsaved.
    void leaveToMenu()
    {
        Fixture f(2);
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.form->Is_Zapisane = false;
        f.odpowiedz = TMsgAnswer::Cancel;
        f.page->PozycjonowanieRaportPrzegladanieMenuButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::PositioningReport);
        f.odpowiedz = TMsgAnswer::No;
        f.page->PozycjonowanieRaportPrzegladanieMenuButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);

        int mps = 0;
        f.page->hooks().MPSStart = [&mps] { ++mps; };
        f.form->Is_MPS = true;
        f.form->Is_Zapisane = true;
        MPS_os = _os_Y;
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieMenuButtonClick();
        QCOMPARE(mps, 1);
        QVERIFY(rowne(f.form->CyklY, f.form->Cykl));
        QCOMPARE(f.form->CyklX.Count(), 0);
        QVERIFY(!f.form->Is_Zapisane);
        f.form->Is_MPS = false;
        MPS_os = _os_X;
    }

    void printWithRunsAndMenu()
    {
        Fixture f(2);
        f.raport(_ISO_2014);
        QVERIFY(f.page->HasPrint());
        QVERIFY(testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportDrukujButton").isEnabled());
        QVERIFY(testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPodgladButton").isEnabled());
        QAction* zapisz = f.form->menuItem(QStringLiteral("ZapiszMenuItem"));
        QVERIFY(zapisz && zapisz->isVisible() && zapisz->isEnabled());
        QAction* drukuj = f.form->menuItem(QStringLiteral("DrukujMenuItem"));
        QVERIFY(drukuj && drukuj->isEnabled());
        QCOMPARE(f.page->FileKind()->FileExtension, "dt2");
        QVERIFY(testsupport::child<QLabel>(*f.page, "PozycjonowanieRaportStatusPanel0")
                    .text()
                    .contains(QStringLiteral("2")));
        // Unsaved data: the question decides.
        f.form->Is_Zapisane = false;
        f.odpowiedz = TMsgAnswer::Cancel;
        QVERIFY(!f.page->SavedCheck());
        f.odpowiedz = TMsgAnswer::No;
        QVERIFY(f.page->SavedCheck());

        // Only the linear method deletes and adds runs.
        Pozycjonowanie_Metoda = _poz_pendulum;
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QVERIFY(!testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPrzegladanieUsunButton").isEnabled());
        QVERIFY(!testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPrzegladanieDodajButton").isEnabled());
        QVERIFY(testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPrzegladanieButton").isEnabled());
        // A click in a grid does nothing while a measurement runs.
        Is_Pomiar_Start = true;
        const bool przed = noref;
        f.page->PozycjonowanieRaportOdchylkaStringGridMouseUp(0);
        QCOMPARE(noref, przed);
        Is_Pomiar_Start = false;
    }

    // Preview from the browse view makes the report view's document, as
    // Print does from the report view: the report's charts and results
    // (not the one run on screen), with or without transverse components;
    // the browse view stays on the run it showed. File > Print is greyed
    // in the browse view and offered in the report view.
    void previewFromTheBrowseViewIsTheReportsDocument_data()
    {
        QTest::addColumn<bool>("poprzeczne");
        QTest::newRow("main axis") << false;
        QTest::newRow("with transverse components") << true;
    }
    void previewFromTheBrowseViewIsTheReportsDocument()
    {
        QFETCH(bool, poprzeczne);
        Fixture f(3, poprzeczne);
        TReportForm reports;
        InstallReportValueHandlers(reports);
        QStringList tekstyRaportu, tekstyPrzegladania;
        bool srednie = false, liniaCyklu = true;
        auto zbierz = [&](QStringList& do_) {
            reports.previewRunner = [&](const TReportDocument& d, QWidget*) {
                for (int p = 0; p < d.pageCount(); ++p)
                    do_ << d.texts(p).join(QLatin1Char('|'));
                srednie = f.glowny().seria(S::SredniaDoPrzodu)->active()
                          && f.seria(S::SredniaDoPrzodu)->count() == kCele;
                liniaCyklu = f.seria(S::PomiarDoPrzodu)->count() > 0;
                return true;
            };
        };
        SetMyMessageDlgHandler([](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                  const QStringList&, const QString&) { return int(QMessageBox::No); });
        f.raport(_ISO_2014);
        QAction* drukuj = f.form->menuItem(QStringLiteral("DrukujMenuItem"));
        QAction* podglad = f.form->menuItem(QStringLiteral("PodgladWydrukuMenuItem"));
        QVERIFY(drukuj && podglad);
        QVERIFY(drukuj->isEnabled());
        zbierz(tekstyRaportu);
        f.page->PrintPreview();
        QVERIFY(srednie);

        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        QVERIFY(!f.page->ReportView());
        QVERIFY(!drukuj->isEnabled());
        QVERIFY(podglad->isEnabled());
        srednie = false;
        zbierz(tekstyPrzegladania);
        f.page->PrintPreview();
        SetMyMessageDlgHandler({});
        QVERIFY(srednie);
        QVERIFY(!liniaCyklu);
        QCOMPARE(tekstyPrzegladania.size(), tekstyRaportu.size());
        // Page by page the same, but for the print time on each page.
        static const QRegularExpression czas(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
        for (int p = 0; p < tekstyRaportu.size(); ++p)
            QCOMPARE(QString(tekstyPrzegladania[p]).remove(czas), QString(tekstyRaportu[p]).remove(czas));
        // The browse view is back on the run it showed.
        QVERIFY(!f.page->ReportView());
        QCOMPARE(f.form->Cykl_Wyswietlany, 1);
        QCOMPARE(f.seria(S::PomiarDoPrzodu)->count(), kCele);
        QVERIFY(!f.glowny().seria(S::SredniaDoPrzodu)->active());
        QVERIFY(!drukuj->isEnabled());
    }

    // Back from the browse view leaves a loaded file's measurement date
    // and its saved state.
    void backFromTheBrowseViewKeepsTheMeasurementDate()
    {
        Fixture f(2);
        // Back ends on the measurement page's own stop, as in the program
        // (the fixture's hooks leave it out).
        f.page->AfterPagesCreated();
        QVERIFY(f.page->hooks().PozycjonowanieStop);
        const QString zmierzono = QStringLiteral("2026-05-04 19:36:22");
        f.form->Dane_Maszyna.Data = zmierzono;
        f.page->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.page->PozycjonowanieRaportPrzegladanieWrocButtonClick();
        QCOMPARE(activePageMeasurementIndex.load(), int(TPage::Positioning));
        QCOMPARE(f.form->Dane_Maszyna.Data, zmierzono);
        QVERIFY(f.form->Is_Zapisane);
    }

    // The Preview button of a test with transverse components: the combined
    // report with the page's standard, its straightness ranges on the two
    // component pages and the levelled components in their tables.
    void combinedReportFromThePage()
    {
        Fixture f(3, true);
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2; // no levelling: the tables show the runs
        f.raport(_ISO_2014);
        TReportForm reports;
        InstallReportValueHandlers(reports);
        TReportDocument doc;
        int pokazane = 0;
        reports.previewRunner = [&](const TReportDocument& d, QWidget*) {
            doc = d;
            ++pokazane;
            return true;
        };
        int pytania = 0;
        SetMyMessageDlgHandler([&](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                   const QStringList&, const QString&) {
            ++pytania;
            return int(QMessageBox::Yes); // with the measurement tables
        });
        testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPodgladButton").click();
        SetMyMessageDlgHandler({});
        QCOMPARE(pytania, 1);
        QCOMPARE(pokazane, 1);
        QCOMPARE(doc.pageCount(), 10);
        auto strona = [&doc](int p) { return doc.texts(p).join(QLatin1Char('|')); };
        QVERIFY2(strona(1).contains(QStringLiteral("ISO 230-2:2014")), qPrintable(strona(1)));
        QVERIFY(!strona(3).contains(QStringLiteral("ISO 230-2:2014")));
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
        const QString jednostka = QLatin1Char(' ') + DystUnitText(u);
        QVERIFY2(strona(3).contains(DystToStr(u, f.form->forwardH.ds) + jednostka), qPrintable(strona(3)));
        QVERIFY(strona(3).contains(DystToStr(u, f.form->backwardH.max) + jednostka));
        QVERIFY(strona(5).contains(DystToStr(u, f.form->forwardV.ds) + jednostka));
        // The horizontal table lists Punkt_X, the vertical one Punkt_Y.
        const TC& run = f.form->Cykl[2];
        QVERIFY(doc.texts(8).contains(DystToStr(u, run.Punkt_X[4].Xa)));
        QVERIFY(doc.texts(9).contains(DystToStr(u, run.Punkt_Y[4].Xa)));
        QVERIFY(!doc.texts(9).contains(DystToStr(u, run.Punkt_X[4].Xa)));
        // The buttons are back.
        QVERIFY(testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPodgladButton").isEnabled());
    }

    // Each document the Print button makes, printed to PDF and read back:
    // the simple, standard and extended report (the extended also under
    // VDI 2617, whose table turns the signs), and the combined report of a
    // test with transverse components.
    void printedDocumentsOfEveryKind_data()
    {
        QTest::addColumn<int>("norma");
        QTest::addColumn<int>("odpowiedz");  // the question's button
        QTest::addColumn<bool>("poprzeczne");
        QTest::addColumn<int>("strony");
        QTest::addColumn<QString>("plik");
        QTest::addColumn<bool>("obrotowy");
        QTest::addRow("simple") << int(_ISO_2014) << int(QMessageBox::Yes) << false << 1
                                << QStringLiteral("positioning-simple.pdf") << false;
        QTest::addRow("standard") << int(_ISO_2014) << int(QMessageBox::No) << false << 3
                                  << QStringLiteral("positioning-standard.pdf") << false;
        QTest::addRow("extended") << int(_ISO_2014) << int(QMessageBox::Cancel) << false << 4
                                  << QStringLiteral("positioning-extended.pdf") << false;
        QTest::addRow("extended VDI 2617") << int(_VDI_2617) << int(QMessageBox::Cancel) << false << 4
                                           << QStringLiteral("positioning-extended-vdi2617.pdf") << false;
        QTest::addRow("combined") << int(_ISO_2014) << int(QMessageBox::Yes) << true << 10
                                  << QStringLiteral("positioning-combined.pdf") << false;
        // A rotary axis: targets in degrees, deviations in arc seconds.
        QTest::addRow("angular") << int(_ISO_2014) << int(QMessageBox::Cancel) << false << 4
                                 << QStringLiteral("positioning-angular-extended.pdf") << true;
    }
    void printedDocumentsOfEveryKind()
    {
        QFETCH(int, norma);
        QFETCH(int, odpowiedz);
        QFETCH(bool, poprzeczne);
        QFETCH(int, strony);
        QFETCH(QString, plik);
        QFETCH(bool, obrotowy);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        Is_Rotary_Pomiar = obrotowy;
        if (obrotowy)
            Kat_Unit = _dyst_deg;
        Fixture f(3, poprzeczne);
        if (obrotowy) {
            // Every 90 degrees, deviations of a few arc seconds (the stores
            // keep angles in arc seconds).
            for (int c = 0; c < f.form->Cykl.Count(); ++c)
                for (int j = 0; j < kCele; ++j) {
                    TP& p = f.form->Cykl[c].Punkt[j];
                    p.Dystans = 90.0 * 3600.0 * j;
                    p.Xa = 1000.0 * kXa[c][j];
                    p.Xr = 1000.0 * kXr[c][j];
                }
        }
        f.form->Dane_Maszyna.Nazwa = QStringLiteral("Lathe 12");
        f.form->Dane_Maszyna.Os = QStringLiteral("X");
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = 2;
        f.raport(norma);
        testsupport::Reports r(odpowiedz);
        r.pdf = testsupport::reportPdfPath(plik);
        testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportDrukujButton").click();
        QCOMPARE(r.asked, 1);
        const QString text = testsupport::pdfText(r.pdf);
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), strony);
        QVERIFY2(text.contains(QStringLiteral("Lathe 12")), qPrintable(text));
        QVERIFY2(text.contains(STANDARD_NAMES[std::size_t(norma)].toString()), qPrintable(text));
        QVERIFY2(pages[0].contains(obrotowy ? L("PomPozAng", "Angular positioning") : L("PomPoz", "Positioning")),
                 qPrintable(pages[0]));
        // The results of the page's grid, value by value.
        const TReportSource zrodlo = f.page->reportSource();
        int wartosci = 0;
        for (const QString& v : zrodlo.results[0].values) {
            if (v.trimmed().isEmpty())
                continue;
            ++wartosci;
            QVERIFY2(text.contains(v.trimmed()), qPrintable(QStringLiteral("%1\n%2").arg(v, text)));
        }
        QVERIFY(wartosci >= 3);
        const TDystans_Unit u = TypDystansUnit(_typ_odchylka, obrotowy);
        if (obrotowy)
            QVERIFY2(pages[2].contains(L("InfoWykPozAng", "Angular positioning chart")), qPrintable(pages[2]));
        if (odpowiedz == int(QMessageBox::Cancel)) {
            // The table of every run; under VDI 2617 with the signs turned.
            const double znak = norma == _VDI_2617 ? -1.0 : 1.0;
            const QString tabela = pages[3];
            QVERIFY2(tabela.contains(obrotowy ? L("TabPomPozAng", "Angular positioning measurement table")
                                              : L("TabPomPoz", "Positioning measurement table")),
                     qPrintable(tabela));
            for (int c = 0; c < 3; ++c)
                QVERIFY2(tabela.contains(DystToStr(u, znak * f.form->Cykl[c].Punkt[2].Xr)), qPrintable(tabela));
            if (obrotowy)
                QVERIFY2(tabela.contains(DystToStr(TypDystansUnit(_typ_dystans, true), 270.0 * 3600.0)), qPrintable(tabela));
        }
        if (poprzeczne) {
            // The straightness ranges of both components, and their tables.
            QVERIFY(pages[3].contains(DystToStr(u, f.form->forwardH.ds) + QLatin1Char(' ') + DystUnitText(u)));
            QVERIFY(pages[5].contains(DystToStr(u, f.form->forwardV.ds) + QLatin1Char(' ') + DystUnitText(u)));
            QVERIFY(pages[8].contains(DystToStr(u, f.form->Cykl[2].Punkt_X[4].Xa)));
            QVERIFY(pages[9].contains(DystToStr(u, f.form->Cykl[2].Punkt_Y[4].Xa)));
            // The transverse charts count whole points, as the main chart does.
            for (int strona : {4, 6})
                for (const char* polowa : {"1.50", "2.50", "3.50", "4.50"})
                    QVERIFY2(!pages[strona].contains(QLatin1String(polowa)), qPrintable(pages[strona]));
        }
        // The chart's legend as on screen: a band once, by its own entry,
        // never its two drawn halves.
        if (odpowiedz != int(QMessageBox::Yes)) {
            const QString wykres = pages[2];
            const bool vdi = norma == _VDI || norma == _VDI_2617;
            QVERIFY2(wykres.contains(vdi ? QStringLiteral("VDI mean +/- U/2") : QStringLiteral("Forward mean +/-2 Sigma")),
                     qPrintable(wykres));
            for (const char* polowa : {"mean +2 Sigma", "mean -2 Sigma", "mean + U/2", "mean - U/2", "mean + A", "mean - A",
                                       "Zero line"})
                QVERIFY2(!wykres.contains(QLatin1String(polowa)), qPrintable(wykres));
        }
    }

    // The report choice on a desktop whose style puts the stock icons on
    // dialog buttons: "Simple", "Standard" and "Extended" are plain buttons
    // (no tick, no red cross on "Extended"); closing the question still
    // gives the extended report.
    void reportChoiceHasPlainButtonsAndClosingGivesTheExtended()
    {
        class TIconButtonsStyle final : public QProxyStyle {
        public:
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* ret) const override
            {
                if (hint == QStyle::SH_DialogButtonBox_ButtonsHaveIcons)
                    return 1;
                return QProxyStyle::styleHint(hint, option, widget, ret);
            }
        };
        const QString styl = QApplication::style()->name();
        QApplication::setStyle(new TIconButtonsStyle);

        Fixture f(3, false);
        f.raport(_ISO_2014);
        TReportForm reports;
        InstallReportValueHandlers(reports);
        TReportDocument doc;
        int pokazane = 0;
        reports.previewRunner = [&](const TReportDocument& d, QWidget*) {
            doc = d;
            ++pokazane;
            return true;
        };
        SetMyMessageDlgHandler({});
        QStringList przyciski;
        int zIkona = 0, pytania = 0;
        QTimer operatorZamyka;
        operatorZamyka.setInterval(20);
        QObject::connect(&operatorZamyka, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ++pytania;
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                if (QAbstractButton* k = box->button(b)) {
                    przyciski << k->text();
                    zIkona += !k->icon().isNull();
                }
            box->close();
        });
        operatorZamyka.start();
        testsupport::child<QPushButton>(*f.page, "PozycjonowanieRaportPodgladButton").click();
        operatorZamyka.stop();
        QApplication::setStyle(styl);

        QCOMPARE(pytania, 1);
        QCOMPARE(przyciski, (QStringList{L("ReportSimple"), L("ReportStandard"), L("ReportExtended")}));
        QCOMPARE(zIkona, 0);
        // The extended report: the table of every run after the chart.
        QCOMPARE(pokazane, 1);
        QCOMPARE(doc.pageCount(), 4);
        QVERIFY2(doc.texts(3).join(u'|').contains(L("TabPomPoz")), qPrintable(doc.texts(3).join(u'|')));
    }
};

QTEST_MAIN(TestPositioningReport)
#include "test_positioningreport.moc"
