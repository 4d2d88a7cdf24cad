// The signal thread on the program's main window: each sample through the
// window the program installs, as the head's samples come. The Wollaston
// reading is scaled by the configured coefficient and follows Apply; the
// live display keeps reading during a three-axis test without a signal; a
// 3D straightness run with the interferometer lets the signal level decide
// the accept button; the target dialog mirrors as the positioning page
// does; a point trigger given on one page never takes a point on the next.

#include "app/config/configwindow.h"
#include "app/mainform.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/service/servicecontroller.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/settings.h"
#include "platform/chart/chart.h"
#include "link/clock.h"
#include "link/event.h"
#include "link/linkcontext.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/signalthreadwindow.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/display.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/smalldialogs.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtWidgets/QTabWidget>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using namespace zyl;

namespace {

constexpr std::int32_t kReady = FlagHeadOk | FlagSignalOk | FlagHeadOn;
constexpr std::int32_t kNoSignal = FlagHeadOk | FlagHeadOn;

// The main window with the program's links in a link context of its own,
// and a signal thread with the program's environment that handles each
// sample at once.
struct TLinkedWindow {
    testsupport::TGlobalState globals;
    TLinkContextScope link;
    TManualResetEvent noSamples;  // the loop waits on it; samples come by hand
    TMainForm form{testsupport::quietHooks()};
    std::shared_ptr<TOdczytSygnaluThread> thread;

    TLinkedWindow()
    {
        testsupport::keepSignalThreadState(globals);
        globals.keep(measurement3DWithInterferometer);
        globals.keep(Wollaston_Unit);
        globals.keep(ProgramSettings());
        Is_System.store(true);
        Is_Polaczenie.store(true);
        Is_Pomiar_Start.store(false);
        InstallProgramLinks(form);
        // The program's thread, with its window: each sample is handled at
        // once where it is handed over, and its own loop only waits.
        thread = testsupport::startHandingThread(noSamples);
    }
    ~TLinkedWindow()
    {
        thread.reset();
        SignalThreadFinish();
        UninstallProgramLinks();
    }

    // One sample as the frame reader hands it over: a distance of `mm`.
    void sample(double mm, std::int32_t flaga = kReady, std::int32_t poziom = 200, std::int64_t czasMs = 0)
    {
        if (!thread)
            return;
        TSignalSample s;
        s.czasMs = czasMs;
        s.odczyt.Typ = 13;
        s.odczyt.Wartosc = mm / 1000.0 / 1e-10;
        s.odczyt.Poziom = poziom;
        s.flaga = flaga;
        headState().Read_Flaga.store(flaga);
        thread->HandleSample(s);
    }
    // The page on screen and a thread that has seen the head ready.
    void onPage(TPage::Id page)
    {
        QVERIFY(thread && OdczytSygnaluThread() == thread);
        form.ChangeMeasurementPage(page);
        thread->Reset();
        sample(0.0);  // resets
        sample(0.0);  // the head is ready
    }
};

} // namespace

class TestSignalWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The live display in Wollaston mode with the simulator at 0.0010 mm:
    // the reading is the coefficient's multiple, in µm, and Configuration's
    // Apply brings a new coefficient into the next reading.
    void wollastonReadingFollowsTheCoefficient_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("applied");
        QTest::newRow("91, then 200") << 91.0 << 200.0;
        QTest::newRow("200, then 91") << 200.0 << 91.0;
    }
    void wollastonReadingFollowsTheCoefficient()
    {
        QFETCH(double, before);
        QFETCH(double, applied);
        TLinkedWindow w;
        ProgramSettings().Wsp_Wollaston = before;
        w.onPage(TPage::Linear);
        Typ_Pomiar.store(_wollaston);
        Wollaston_Unit.store(_um);
        auto* liniowa = w.form.pageOf<TLinearPage>();
        QVERIFY(liniowa);
        QSignalSpy odczyt(&liniowa->controller(), &TLinearController::readingChanged);

        w.sample(0.0010);
        QCOMPARE(w.thread->stan().Wartosc_Real, 0.0010 * before);
        QVERIFY(!odczyt.isEmpty());
        QCOMPARE(odczyt.last().at(0).toDouble(), 1.0 * before);

        testsupport::TRecordingCaptureServices uslugi;
        TFakeClock zegar;
        TConfigHooks h;
        h.sendFrame = [](int, int, int, int) { return true; };
        h.services = &uslugi;
        h.clock = &zegar;
        {
            TMainConfigForm okno(w.form, h);
            testsupport::child<TRealSpinEdit>(okno, "WollastonCoeffRealSpinEdit").SetValue(applied);
            okno.ApplyButtonClick();
        }
        Typ_Pomiar.store(_wollaston);
        w.form.ChangeMeasurementPage(TPage::Linear);
        odczyt.clear();
        w.sample(0.0010);
        QCOMPARE(w.thread->stan().Wartosc_Real, 0.0010 * applied);
        QVERIFY(!odczyt.isEmpty());
        QCOMPARE(odczyt.last().at(0).toDouble(), 1.0 * applied);
    }

    // The status check of a sample without a signal on the live display:
    // during a three-axis test it keeps the readings on and leaves the
    // message kind alone; otherwise the signal error stops the readings.
    void threeAxisTestKeepsTheLiveDisplayReading_data()
    {
        QTest::addColumn<bool>("mps");
        QTest::newRow("three-axis test") << true;
        QTest::newRow("no three-axis test") << false;
    }
    void threeAxisTestKeepsTheLiveDisplayReading()
    {
        QFETCH(bool, mps);
        TLinkedWindow w;
        w.onPage(TPage::Linear);
        Typ_Pomiar.store(_dystans);
        w.form.Is_MPS = mps;
        Typ_Komunikat.store(_brakbledu);
        w.sample(1.0, kNoSignal);
        QCOMPARE(w.thread->Read_Wartosc(), mps);
        if (mps)
            QCOMPARE(Typ_Komunikat.load(), _brakbledu);
        w.form.Is_MPS = false;
    }

    // A 3D straightness run with the interferometer and no signal: a level
    // above 100 leaves the accept button usable, a lower one disables it
    // and stops the dwell countdown.
    void levelDecidesTheStraightnessAcceptButton_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("level 50") << 50 << false;
        QTest::newRow("level 100") << 100 << false;
        QTest::newRow("level 101") << 101 << true;
        QTest::newRow("level 200") << 200 << true;
    }
    void levelDecidesTheStraightnessAcceptButton()
    {
        QFETCH(int, level);
        QFETCH(bool, enabled);
        TLinkedWindow w;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        measurement3DWithInterferometer.store(true);
        auto* prost = w.form.pageOf<TStraightnessPage>();
        QVERIFY(prost);
        w.onPage(TPage::Straightness);
        Typ_Pomiar.store(_dystans);
        TProstoliniowoscController& c = prost->controller();
        c.AcceptButtonEnabled(!enabled);
        QVERIFY(w.form.MikroSekundaTimer);
        w.form.MikroSekundaTimer->start();

        w.sample(1.0, kNoSignal, level);
        QCOMPARE(c.isEnabled(TStraightnessControl::AcceptButton), enabled);
        QCOMPARE(w.form.MikroSekundaTimer->isActive(), enabled);
        QVERIFY(w.thread->Read_Wartosc());
        w.form.MikroSekundaTimer->stop();
    }

    // Every measuring page shows the level of each sample on its bar while
    // it is on screen; the bars of the other pages stay as they are.
    void eachPageShowsTheLevelOnItsBar_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("bar");
        const struct {
            TPage::Id page;
            const char* bar;
        } paski[] = {
            {TPage::Linear, "LinioweWyswietlaczPoziomALProgressBar"},
            {TPage::Positioning, "PozycjonowanieWyswietlaczMierzonaPoziomALProgressBar"},
            {TPage::Velocity, "PredkoscWyswietlaczPoziomALProgressBar"},
            {TPage::Straightness, "ProstoliniowoscWyswietlaczPoziomALProgressBar"},
            {TPage::Fft, "FFTWyswietlaczPoziomALProgressBar"},
            {TPage::Dynamic, "DynamicWyswietlaczPoziomALProgressBar"},
            {TPage::DP, "DPSignalALProgressBar"},
            {TPage::DC, "DCSignalALProgressBar"},
            {TPage::DP3D, "DP3DSignalALProgressBar"},
        };
        for (const auto& p : paski)
            QTest::newRow(p.bar) << int(p.page) << QString::fromLatin1(p.bar);
    }
    void eachPageShowsTheLevelOnItsBar()
    {
        QFETCH(int, page);
        QFETCH(QString, bar);
        TLinkedWindow w;
        Typ_Pomiar.store(_dystans);
        TPage* strona = w.form.page(TPage::Id(page));
        QVERIFY(strona);
        QList<TALProgressBar*> wszystkie;
        for (int n = 0; n < kPageCount; ++n)
            if (TPage* p = w.form.page(TPage::Id(n)))
                wszystkie << p->findChildren<TALProgressBar*>();
        auto* pasek = strona->findChild<TALProgressBar*>(bar);
        QVERIFY2(pasek, qPrintable(bar + QStringLiteral(" is not on its page")));
        for (TALProgressBar* b : wszystkie) {
            b->SetMin(0);
            b->SetMax(255);
            b->SetPosition(1);
        }

        w.onPage(TPage::Id(page));
        if (page == TPage::Linear) {
            // The live display shows the level on its status tab while that
            // tab is up (the head not ready yet).
            auto* gora = strona->findChild<QTabWidget*>(QStringLiteral("LinioweGoraPageControl"));
            QVERIFY(gora);
            if (gora->currentWidget()->objectName() != QStringLiteral("LiniowePomiarTabSheet"))
                pasek = strona->findChild<TALProgressBar*>(QStringLiteral("LinioweKomunikatALProgressBar"));
        }
        for (int poziom : {37, 201, 120}) {
            w.sample(1.0, kReady, poziom);
            QCOMPARE(pasek->Position(), poziom);
            // Without a signal too: the bar shows how weak it is.
            w.sample(1.0, kNoSignal, poziom / 2);
            QCOMPARE(pasek->Position(), poziom / 2);
        }
        for (TALProgressBar* b : wszystkie) {
            if (b != pasek)
                QVERIFY2(b->Position() == 1, qPrintable(b->objectName()));
        }
    }

    // Each page's read-out follows its own signal rule: positioning,
    // velocity and straightness (but for its 3D method) show only samples
    // read with the signal, also while the level check is switched off; the
    // live display and the continuous tests show every sample. A good
    // sample after one without the signal is shown everywhere again.
    void eachReadOutFollowsItsSignalRule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("method");  // of straightness; -1 elsewhere
        QTest::addColumn<bool>("withoutSignal");
        const struct {
            const char* name;
            TPage::Id page;
            const char* display;
            TTyp_Pomiar typ;
            int method;
            bool withoutSignal;
        } strony[] = {
            {"live display", TPage::Linear, "LinioweWyswietlaczDisplay", _dystans, -1, true},
            {"positioning", TPage::Positioning, "PozycjonowanieWyswietlaczMierzonaDisplay", _dystans, -1, false},
            {"velocity", TPage::Velocity, "PredkoscWyswietlaczDisplay", _predkosc, -1, false},
            {"straightness, angular", TPage::Straightness, "ProstoliniowoscWyswietlaczDisplay", _kat,
             int(_prost_katowa), false},
            {"straightness, 3D", TPage::Straightness, "ProstoliniowoscWyswietlaczDisplay", _dystans, int(_prost_3d),
             true},
            {"DP", TPage::DP, "DPDistanceDisplay", _dystans, -1, true},
            {"DC", TPage::DC, "DCDistanceDisplay", _dystans, -1, true},
            {"DP3D", TPage::DP3D, "DP3DDistanceDisplay", _dystans, -1, true},
        };
        for (const auto& p : strony) {
            for (bool ignore : {false, true})
                QTest::newRow(qPrintable(QString::fromLatin1(p.name) + (ignore ? QStringLiteral(", level ignored")
                                                                                : QString())))
                    << int(p.page) << QString::fromLatin1(p.display) << int(p.typ) << p.method << p.withoutSignal;
        }
    }
    void eachReadOutFollowsItsSignalRule()
    {
        QFETCH(int, page);
        QFETCH(QString, display);
        QFETCH(int, typ);
        QFETCH(int, method);
        QFETCH(bool, withoutSignal);
        const bool ignore = QString::fromLatin1(QTest::currentDataTag()).endsWith(QStringLiteral("level ignored"));
        TLinkedWindow w;
        TServiceSignalFlags& flagi = serviceSignalFlags();
        const bool ignoreBefore = flagi.ignoreLevel.load();
        flagi.ignoreLevel = ignore;
        if (method >= 0)
            ProgramSettings().Prostoliniowosc_Metoda = TProstoliniowosc_Metoda(method);
        w.onPage(TPage::Id(page));
        Typ_Pomiar.store(TTyp_Pomiar(typ));
        TPage* strona = w.form.page(TPage::Id(page));
        QVERIFY(strona);
        auto* odczyt = strona->findChild<TDisplay*>(display);
        QVERIFY2(odczyt, qPrintable(display));

        w.sample(1.0);
        const double dobry = odczyt->Value();
        w.sample(2.0, kNoSignal);
        const double bez = odczyt->Value();
        QCOMPARE(bez != dobry, withoutSignal);
        // Good samples again: the status check lets the next one through.
        w.sample(3.0);
        w.sample(3.0);
        QVERIFY2(odczyt->Value() != dobry && odczyt->Value() != bez, qPrintable(QString::number(odczyt->Value())));
        flagi.ignoreLevel = ignoreBefore;
    }

    // The service page's lag chart gets the milliseconds between the
    // samples as they came, one point each; the first sample on the page
    // has none before it, also when the page is entered again.
    void theServicePageChartsTheLagBetweenSamples()
    {
        TLinkedWindow w;
        Typ_Pomiar.store(_dystans);
        auto* serwis = w.form.pageOf<TServicePage>();
        QVERIFY(serwis);
        auto* lag = serwis->findChild<TLineSeries*>(QStringLiteral("Series2"));
        QVERIFY(lag);
        w.onPage(TPage::Service);
        for (std::int64_t ms : {1000, 1003, 1010, 1035})
            w.sample(1.0, kReady, 200, ms);
        const std::vector<QPointF> want = {{0, 3}, {1, 7}, {2, 25}};
        QCOMPARE(lag->points(), want);
        // Samples off the page are no lag of its own.
        w.form.ChangeMeasurementPage(TPage::Linear);
        w.sample(1.0, kReady, 200, 2000);
        w.form.ChangeMeasurementPage(TPage::Service);
        w.sample(1.0, kReady, 200, 9000);
        w.sample(1.0, kReady, 200, 9004);
        QCOMPARE(lag->count(), 4);
        QCOMPARE(lag->points().back(), QPointF(3, 4));
    }

    // The target dialog shows and takes a target as the positioning page
    // does: mirrored about the start point while the test runs downward.
    void targetDialogMirrorsAsThePositioningPage()
    {
        TLinkedWindow w;
        Dystans_Punkt_Startowy.store(10.0);
        UstawWartoscResult.set({10.0, -90.0});
        QCOMPARE(smallDialogsHost().PozKorygujWyswietlanie(4.0), 16.0);
        UstawWartoscResult.set({10.0, 110.0});
        QCOMPARE(smallDialogsHost().PozKorygujWyswietlanie(4.0), 4.0);
    }

    // The head's remote input on the service page runs the live display's
    // step there and is taken; a trigger on a page that takes none (the
    // menu, a positioning test not started) is dropped by the sample it
    // came with, so neither a later start there nor the live display's
    // first sample takes a point by it.
    void aTriggerStaysOnItsPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("takenThere");
        QTest::newRow("service page") << int(TPage::Service) << true;
        QTest::newRow("menu page") << int(TPage::Menu) << false;
        QTest::newRow("positioning, not started") << int(TPage::Positioning) << false;
    }
    void aTriggerStaysOnItsPage()
    {
        QFETCH(int, page);
        QFETCH(bool, takenThere);
        TLinkedWindow w;
        Typ_Pomiar.store(_dystans);
        auto* liniowa = w.form.pageOf<TLinearPage>();
        QVERIFY(liniowa);
        // The live display's step starts its export timer for every point.
        auto* eksport = w.form.findChild<QTimer*>(QStringLiteral("DodajWartoscOleTimer"));
        QVERIFY(eksport);
        eksport->stop();

        w.onPage(TPage::Id(page));
        w.thread->ZaliczZdalnieSymulacja();
        w.sample(1.0);
        QCOMPARE(eksport->isActive(), takenThere);
        QVERIFY(!w.thread->stan().Zdalne_Zaliczenie.load());
        eksport->stop();

        w.form.ChangeMeasurementPage(TPage::Linear);
        QVERIFY(!w.thread->stan().Zdalne_Zaliczenie.load());
        w.sample(1.0);
        w.sample(1.0);
        QVERIFY(!eksport->isActive());

        // A trigger given on the live display is taken there.
        w.thread->Zalicz();
        w.sample(1.0);
        QVERIFY(eksport->isActive());
        eksport->stop();
    }

    // A press still waiting for its reading when the operator changes page
    // is the old page's: the next page's first reading takes no point by it.
    void aWaitingPressIsDroppedByAPageChange_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::newRow("accept button") << false;
        QTest::newRow("remote input") << true;
    }
    void aWaitingPressIsDroppedByAPageChange()
    {
        QFETCH(bool, remote);
        TLinkedWindow w;
        Typ_Pomiar.store(_dystans);
        auto* eksport = w.form.findChild<QTimer*>(QStringLiteral("DodajWartoscOleTimer"));
        QVERIFY(eksport);
        eksport->stop();

        w.onPage(TPage::Menu);
        if (remote)
            w.thread->ZaliczZdalnieSymulacja();
        else
            w.thread->Zalicz();
        w.form.ChangeMeasurementPage(TPage::Linear);
        w.sample(1.0);
        w.sample(2.0);
        QVERIFY(!eksport->isActive());
        QVERIFY(!w.thread->stan().Zdalne_Zaliczenie.load());

        // The same press given on the live display is taken there.
        w.thread->Zalicz();
        w.sample(3.0);
        QVERIFY(eksport->isActive());
        eksport->stop();
    }
};

QTEST_MAIN(TestSignalWindow)
#include "test_signalwindow.moc"
