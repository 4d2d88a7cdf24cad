// The positioning report's controller on its own: main-window stores, no
// view, no window. Which run the browse view shows and which buttons it
// offers, which stored run a delete removes when the evaluation dropped
// runs, the sign of what is evaluated, the result rows for the standard and
// machine chosen, the levelling line's end points, the deviation grids of
// the View menu, and the unsaved-data question.

#include "app/mainstores.h"
#include "app/pages/positioning/positioningreportcontroller.h"
#include "core/global.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/poskonfig.h"
#include "core/settings.h"
#include "core/units.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>
#include <vector>

using namespace zyl;

namespace {

// A run of `punkty` targets 100 mm apart with forward deviation `xa` and
// reverse deviation `xr` at every target (mm).
void dodajCykl(TCykl& cykl, int punkty, double xa, double xr)
{
    TC& run = cykl.Add();
    for (int j = 0; j < punkty; ++j) {
        TP& p = run.Punkt.Add();
        p.Dystans = 100.0 * j;
        p.Xa = xa + 0.001 * j;
        p.Xr = xr + 0.001 * j;
        TP& x = run.Punkt_X.Add();
        TP& y = run.Punkt_Y.Add();
        x.Dystans = y.Dystans = p.Dystans;
    }
}

// Records what the controller draws.
struct TRysunki : IPositioningReportCharts {
    struct Drawing {
        int cykl;
        TTyp_Wykres widok;
        double pierwszaOdchylka;  // Xa of the first point of the run drawn
    };
    std::vector<Drawing> log;
    TReportDrawingResult rysuj(const TCykl& W, const TReportDrawing& r, TMainStores&) override
    {
        const double xa = W.Count() > r.cykl && W[r.cykl].Punkt.Count() > 0 ? W[r.cykl].Punkt[0].Xa : 0.0;
        log.push_back({r.cykl, r.widok, xa});
        return {};
    }
};

struct Fixture {
    TMainStores stores;
    TRysunki rysunki;
    TScriptedMessenger msg;
    TMsgAnswer odpowiedz = TMsgAnswer::Yes;
    QList<TPage::Id> strony;
    int zapisy = 0;
    bool zapisUdany = true;
    std::unique_ptr<TPozycjonowanieRaportController> c;

    Fixture()
    {
        TPositioningReportShell shell;
        // The report is "on screen" once it shows itself.
        shell.pokazStrone = [this](TPage::Id n) {
            strony << n;
            activePageMeasurementIndex = n;
        };
        shell.zapiszJako = [this] {
            ++zapisy;
            return zapisUdany;
        };
        c = std::make_unique<TPozycjonowanieRaportController>(stores, TPage::PositioningReport, shell);
        c->setCharts(&rysunki);
        msg.answer = [this](const TScriptedMessenger::Asked&) { return odpowiedz; };
        setMessenger(&msg);
    }
    ~Fixture() { setMessenger(nullptr); }
};

} // namespace

Q_DECLARE_METATYPE(zyl::TRaportStanWidoku)

class TestPositioningReportController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Is_Rotary_Pomiar = false;
        Is_Pomiar_Start = false;
        Pozycjonowanie_Pomiar_Jednokierunkowy = false;
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
        Pozycjonowanie_Metoda = _poz_liniowa;
        Dystans_Unit = _mm;
        activePageMeasurementIndex = TPage::Menu;
        noref = true;
        PunktX0 = 0;
        PunktX1 = -1;
        PunktY0 = 0;
        PunktY1 = -1;
        ProgramSettings().ReverseError = false;
        ProgramSettings().PozycjonowanieRaportNormaComboBox = 0;
        ProgramSettings().PozycjonowanieRaportNumerPunktuMenuItem = true;
        ProgramSettings().TabelaOdchylekMenuItem = true;
        setDecimalSeparator(QLatin1Char('.'));
        MachineList.reset();
    }

    // Stepping through three runs: the run shown stays inside the runs and
    // the arrows offered are those that lead somewhere.
    void browsingStaysInsideTheRuns_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("krok");
        QTest::addColumn<int>("cykl");
        QTest::addColumn<bool>("wstecz");  // first and previous enabled
        QTest::addColumn<bool>("naprzod"); // next and last enabled
        QTest::newRow("first") << 2 << "first" << 0 << false << true;
        QTest::newRow("previous at the start") << 0 << "previous" << 0 << false << true;
        QTest::newRow("previous") << 2 << "previous" << 1 << true << true;
        QTest::newRow("next") << 0 << "next" << 1 << true << true;
        QTest::newRow("next at the end") << 2 << "next" << 2 << true << false;
        QTest::newRow("last") << 0 << "last" << 2 << true << false;
        QTest::newRow("stale index beyond the runs") << 7 << "previous" << 2 << true << false;
    }

    void browsingStaysInsideTheRuns()
    {
        QFETCH(int, start);
        QFETCH(QString, krok);
        QFETCH(int, cykl);
        QFETCH(bool, wstecz);
        QFETCH(bool, naprzod);
        Fixture f;
        for (int i = 0; i < 3; ++i)
            dodajCykl(f.stores.Cykl, 5, 0.001 * i, 0.002 * i);
        f.c->PozycjonowanieRaportStart(false);
        f.stores.Cykl_Wyswietlany = start;
        QSignalSpy stany(f.c.get(), &TPozycjonowanieRaportController::stanWidoku);
        if (krok == QLatin1String("first"))
            f.c->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        else if (krok == QLatin1String("previous"))
            f.c->PozycjonowanieRaportPrzegladaniePoprzedniSpeedButtonClick();
        else if (krok == QLatin1String("next"))
            f.c->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        else
            f.c->PozycjonowanieRaportPrzegladanieOstatniSpeedButtonClick();
        QCOMPARE(f.stores.Cykl_Wyswietlany, cykl);
        QCOMPARE(stany.count(), 1);
        const auto s = stany.at(0).at(0).value<TRaportStanWidoku>();
        QVERIFY(!s.raport);
        QCOMPARE(s.pierwszy, wstecz);
        QCOMPARE(s.poprzedni, wstecz);
        QCOMPARE(s.nastepny, naprzod);
        QCOMPARE(s.ostatni, naprzod);
        QVERIFY(s.usun && s.dodaj && s.przegladanieRaport);
        QVERIFY(!f.c->ReportView());
        QCOMPARE(f.rysunki.log.back().cykl, cykl);
        QCOMPARE(f.rysunki.log.back().widok, _przegladanie);
        QCOMPARE(f.strony.back(), TPage::PositioningReport);
    }

    // A run the evaluation leaves out is named with its reason on the report
    // page, in both views; the evaluation itself is not changed by it.
    void runsLeftOutAreNamedWithTheirReason()
    {
        const double bez = kNotMeasuredYet;  // no reverse value
        struct Run {
            int punkty;
            double xr;
        };
        const struct {
            const char* nazwa;
            std::vector<Run> runs;
            bool jednokierunkowy;
            int ocenione;
            QString linia;
        } cases[] = {
            {"complete", {{3, 0.001}, {3, 0.002}, {3, 0.003}}, false, 3, QString()},
            {"two runs without the reverse pass", {{3, 0.001}, {3, bez}, {3, bez}}, false, 1,
             QStringLiteral("Left out of the evaluation: run 2 (no reverse value at 3 of 3 points), "
                            "run 3 (no reverse value at 3 of 3 points)")},
            {"a short run and an empty one", {{3, 0.001}, {2, 0.002}, {3, 0.003}, {0, 0.0}}, false, 2,
             QStringLiteral("Left out of the evaluation: run 2 (2 points, the first run has 3), run 4 (no points)")},
            {"one-way runs keep every run", {{3, bez}, {2, bez}}, true, 2, QString()},
        };
        for (const auto& k : cases) {
            for (bool raport : {true, false}) {
                Fixture f;
                Pozycjonowanie_Pomiar_Jednokierunkowy = k.jednokierunkowy;
                for (const Run& r : k.runs)
                    dodajCykl(f.stores.Cykl, r.punkty, 0.001, r.xr);
                QSignalSpy linia(f.c.get(), &TPozycjonowanieRaportController::pominieteZmienione);
                f.c->PozycjonowanieRaportStart(raport);
                QCOMPARE(f.c->LiczbaCykli(), k.ocenione);
                QCOMPARE(f.c->LeftOutText(), k.linia);
                QVERIFY2(!linia.isEmpty(), k.nazwa);
                QCOMPARE(linia.last().at(0).toString(), k.linia);
            }
        }
        Pozycjonowanie_Pomiar_Jednokierunkowy = false;
    }

    // The linear method evaluates only the runs as long as the first one: a
    // delete removes the stored run the browse view shows, not the one at
    // the same index of the store.
    void deleteRemovesTheStoredRunShown()
    {
        Fixture f;
        dodajCykl(f.stores.Cykl, 5, 0.001, 0.001);
        dodajCykl(f.stores.Cykl, 3, 0.050, 0.050);  // short: not evaluated
        dodajCykl(f.stores.Cykl, 5, 0.009, 0.009);
        f.c->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        QCOMPARE(f.c->LiczbaCykli(), 2);
        f.c->PozycjonowanieRaportPrzegladanieNastepnySpeedButtonClick();
        QCOMPARE(f.rysunki.log.back().pierwszaOdchylka, 0.009);

        // Refused: nothing goes.
        f.odpowiedz = TMsgAnswer::No;
        f.c->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.stores.Cykl.Count(), 3);
        QVERIFY(f.stores.Is_Zapisane);

        f.odpowiedz = TMsgAnswer::Yes;
        f.c->PozycjonowanieRaportPrzegladanieUsunButtonClick();
        QCOMPARE(f.stores.Cykl.Count(), 2);
        QCOMPARE(f.stores.Cykl[0].Punkt[0].Xa, 0.001);
        QCOMPARE(f.stores.Cykl[1].Punkt.Count(), 3);
        QVERIFY(!f.stores.Is_Zapisane);
        QCOMPARE(f.stores.Cykl_Wyswietlany, 0);
        QCOMPARE(f.c->LiczbaCykli(), 1);
    }

    // The stored runs keep the measured sign; what is evaluated carries the
    // sign options, and the VDI 2617 reversal reaches the evaluated copy
    // only.
    void signOptionsActOnTheEvaluatedCopy_data()
    {
        QTest::addColumn<bool>("odwroconeWMagazynie");
        QTest::addColumn<bool>("opcja");
        QTest::addColumn<int>("norma");
        QTest::addColumn<double>("ocena");   // first Xa of the evaluated runs
        QTest::addColumn<double>("wykres");  // first Xa drawn and kept in PozycjonowanieCykl_tmp
        QTest::newRow("as measured") << false << false << int(_ISO_2014) << 0.004 << 0.004;
        QTest::newRow("store reversed") << true << false << int(_ISO_2014) << -0.004 << -0.004;
        QTest::newRow("shown reversed") << false << true << int(_ISO_2014) << -0.004 << -0.004;
        QTest::newRow("both") << true << true << int(_ISO_2014) << 0.004 << 0.004;
        QTest::newRow("VDI 2617") << false << false << int(_VDI_2617) << 0.004 << -0.004;
    }

    void signOptionsActOnTheEvaluatedCopy()
    {
        QFETCH(bool, odwroconeWMagazynie);
        QFETCH(bool, opcja);
        QFETCH(int, norma);
        QFETCH(double, ocena);
        QFETCH(double, wykres);
        Fixture f;
        dodajCykl(f.stores.Cykl, 4, 0.004, 0.002);
        dodajCykl(f.stores.Cykl, 4, 0.006, 0.001);
        f.stores.IsReversedErrorSign = odwroconeWMagazynie;
        ProgramSettings().ReverseError = opcja;
        f.c->UstawNorme(norma);
        f.c->PozycjonowanieRaportPrzegladanieButtonClick();
        QVERIFY(f.c->ReportView());
        QCOMPARE(f.c->RunsEvaluated()[0].Punkt[0].Xa, ocena);
        QCOMPARE(f.rysunki.log.back().pierwszaOdchylka, wykres);
        QCOMPARE(f.rysunki.log.back().widok, _raport);
        QCOMPARE(f.stores.PozycjonowanieCykl_tmp[0].Punkt[0].Xa, wykres);
        QCOMPARE(f.stores.Cykl[0].Punkt[0].Xa, 0.004);
    }

    // The standard chosen is kept in the settings and names the result
    // rows; a machine applies only while the machine list could be loaded.
    void resultRowsFollowStandardAndMachine()
    {
        MachineList = std::make_unique<TMachineList>();
        auto ciasna = std::make_unique<TMachine>();
        ciasna->SetName(QStringLiteral("Tight"));
        MachineList->MachineDB().push_back(std::move(ciasna));
        Fixture f;
        dodajCykl(f.stores.Cykl, 5, 0.004, 0.001);
        dodajCykl(f.stores.Cykl, 5, 0.006, 0.002);
        QSignalSpy wyniki(f.c.get(), &TPozycjonowanieRaportController::wynikiZmienione);

        f.c->UstawNorme(int(_VDI_2617));
        QCOMPARE(ProgramSettings().PozycjonowanieRaportNormaComboBox, int(_VDI_2617));
        QCOMPARE(f.c->Norma(), _VDI_2617);
        f.c->UstawNorme(-1);  // an emptied combo chooses nothing
        QCOMPARE(f.c->Norma(), _VDI_2617);

        QVERIFY(!f.c->Maszyna());
        f.c->UstawMaszyne(0);
        QCOMPARE(f.c->Maszyna(), MachineList->MachineDB()[0].get());
        f.c->UstawDostepnoscMaszyn(false);
        QVERIFY(!f.c->Maszyna());
        f.c->UstawMaszyne(5);
        f.c->UstawDostepnoscMaszyn(true);
        QVERIFY(!f.c->Maszyna());

        // Off screen a choice only presets the chart; on screen it starts
        // the report view with the rows of the standard.
        f.c->PozycjonowanieRaportNormaComboBoxChange();
        QCOMPARE(wyniki.count(), 0);
        activePageMeasurementIndex = TPage::PositioningReport;
        f.c->PozycjonowanieRaportNormaComboBoxChange();
        QCOMPARE(wyniki.count(), 1);
        const auto wiersze = wyniki.at(0).at(0).value<std::vector<TResultRow>>();
        TResultOptions o = TResultOptions::FromProgramState(int(_VDI_2617), nullptr);
        o.jednostka = TypDystansUnit(_typ_odchylka, false);
        QCOMPARE(RowsText(wiersze),
                 RowsText(PozycjonowanieRaportWyswietlWyniki(f.stores.PozycjonowanieCykl_tmp, o)));
        QVERIFY(wiersze.size() > 2);
    }

    // A click on a transverse run line moves the nearer end point of the
    // levelling line to the nearest target, by number or by distance.
    void lineClickMovesTheNearerEndPoint()
    {
        Fixture f;
        for (int j = 0; j < 5; ++j)
            f.stores.Srednia.Add().Dystans = 100.0 * j;
        f.c->UstawNumerPunktu(true);
        f.c->KliknietoLinieCyklu(true, 2.2);  // point number 2: index 1
        QCOMPARE(PunktX0, 1);
        QCOMPARE(PunktX1, 4);
        f.c->UstawNumerPunktu(false);
        f.c->KliknietoLinieCyklu(true, 290.0);  // nearest target 300 mm: index 3
        QCOMPARE(PunktX1, 3);
        QCOMPARE(PunktX0, 1);
        QCOMPARE(PunktY0, 0);
        QCOMPARE(PunktY1, -1);
        f.c->KliknietoLinieCyklu(false, 0.0);
        QCOMPARE(PunktY0, 0);
        QCOMPARE(PunktY1, 4);
        // Beyond the targets nothing moves.
        f.c->PozycjonowanieRaportPomiarDoPrzoduLineSeriesClickPointer(true, 5);
        QCOMPARE(PunktX0, 1);
        QCOMPARE(PunktX1, 3);
    }

    // The View menu's deviation table shows the grids in the browse view
    // only; a click in the first column switches the reference, not while
    // measuring.
    void deviationGridsAndReferenceColumn()
    {
        Fixture f;
        dodajCykl(f.stores.Cykl, 5, 0.001, 0.001);
        QSignalSpy tabela(f.c.get(), &TPozycjonowanieRaportController::tabelaOdchylekWidoczna);
        f.c->PozycjonowanieRaportPrzegladanieButtonClick();
        f.c->TabelaOdchylek(true);
        f.c->PozycjonowanieRaportPrzegladaniePierwszySpeedButtonClick();
        f.c->TabelaOdchylek(true);
        f.c->TabelaOdchylek(false);
        QCOMPARE(tabela.count(), 3);
        QCOMPARE(tabela.at(0).at(0).toBool(), false);
        QCOMPARE(tabela.at(1).at(0).toBool(), true);
        QCOMPARE(tabela.at(2).at(0).toBool(), false);

        const std::size_t rysunki = f.rysunki.log.size();
        f.c->PozycjonowanieRaportOdchylkaStringGridMouseUp(0);
        QVERIFY(!noref);
        QCOMPARE(f.rysunki.log.size(), rysunki + 1);
        QCOMPARE(f.rysunki.log.back().widok, _przegladanie);
        Is_Pomiar_Start = true;
        f.c->PozycjonowanieRaportOdchylkaStringGridMouseUp(0);
        QVERIFY(!noref);
        QCOMPARE(f.rysunki.log.size(), rysunki + 1);
    }

    // Unsaved runs ask before they go: cancel keeps them, yes saves first.
    void unsavedRunsAskFirst_data()
    {
        QTest::addColumn<bool>("zapisane");
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("dalej");
        QTest::addColumn<int>("pytania");
        QTest::addColumn<int>("zapisy");
        QTest::addColumn<bool>("zapisUdany");
        QTest::newRow("saved") << true << int(TMsgAnswer::Cancel) << true << 0 << 0 << true;
        QTest::newRow("cancel") << false << int(TMsgAnswer::Cancel) << false << 1 << 0 << true;
        QTest::newRow("no") << false << int(TMsgAnswer::No) << true << 1 << 0 << true;
        QTest::newRow("yes") << false << int(TMsgAnswer::Yes) << true << 1 << 1 << true;
        // Cancel in the machine data or the save dialog: the runs stay.
        QTest::newRow("yes, nothing saved") << false << int(TMsgAnswer::Yes) << false << 1 << 1 << false;
    }

    void unsavedRunsAskFirst()
    {
        QFETCH(bool, zapisane);
        QFETCH(int, odpowiedz);
        QFETCH(bool, dalej);
        QFETCH(int, pytania);
        QFETCH(int, zapisy);
        QFETCH(bool, zapisUdany);
        Fixture f;
        f.zapisUdany = zapisUdany;
        dodajCykl(f.stores.Cykl, 3, 0.0, 0.0);
        f.stores.Is_Zapisane = zapisane;
        f.odpowiedz = TMsgAnswer(odpowiedz);
        QCOMPARE(f.c->Is_PozycjonowanieZapis_OK(), dalej);
        QCOMPARE(int(f.msg.asked.size()), pytania);
        QCOMPARE(f.zapisy, zapisy);
        if (pytania)
            QCOMPARE(f.msg.asked[0].buttons, TMsgButtons::YesNoCancel);
    }
};

QTEST_MAIN(TestPositioningReportController)
#include "test_positioningreportcontroller.moc"
