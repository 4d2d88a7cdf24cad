// The positioning page's controller on its own, without its view: the start
// reads the points from whatever source the page installed, the keys follow
// the controls the controller has shown, the averaging countdown moves the
// bar and gives the buttons back, the digits stay within the selector's
// range, and the status texts come out as signals.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/unitcaptions.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "core/global.h"
#include "core/poskonfig.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/headstate.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"

#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

using namespace zyl;

namespace {

constexpr std::int32_t kFlagiOk = FlagHeadOk | FlagSignalOk | FlagHeadOn;

struct Fixture {
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TPozycjonowanieController> c;
    testsupport::TRecordingCaptureServices uslugi;
    int signalOn = 0, zalicz = 0, zerowania = 0;

    Fixture()
    {
        ProgramSettings() = TSettingsValues{};
        Is_System = true;
        Is_Pomiar_Start = false;
        Is_Rotary_Pomiar = false;
        Dystans_Unit = _mm;
        measurement3DWithInterferometer = true;
        UstawWartoscResult.set({0.0, 100.0});
        Dystans_Punkt_Startowy = 0.0;
        headState().Read_Flaga = kFlagiOk;
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        c = std::make_unique<TPozycjonowanieController>(*form);
        TPositioningPageHooks h;
        h.signalOn = [this] { ++signalOn; return true; };
        h.signalAccept = [this] { ++zalicz; return true; };
        h.weatherOn = [] { return true; };
        h.weatherReset = [] {};
        h.weatherFinish = [] {};
        h.zeroing = [this] { ++zerowania; };
        h.czekaj = [](int) {};
        h.uslugi = &uslugi;
        c->setHooks(h);
    }
    ~Fixture()
    {
        c.reset();
        form.reset();
        Is_Pomiar_Start = false;
    }
    void zaznacz(const char* pozycja, bool on)
    {
        QAction* a = form->menuItem(QString::fromLatin1(pozycja));
        QVERIFY(a);
        a->setCheckable(true);
        a->setChecked(on);
    }
};

} // namespace

class TestPositioningController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        QVERIFY(WczytajJezykKomunikat(QStringLiteral("en")));
        qRegisterMetaType<TPositioningControl>();
    }

    // A refused press names the reading and the target it was refused at,
    // each with its unit, for every refusal that quotes them.
    void aRefusedPressNamesItsReadingAndTarget()
    {
        struct Case {
            const char* name;
            TPressRefusal why;
            QStringList quoted;
        };
        Fixture fx;
        // In the display's own digits.
        const QString odczyt = DystToStr(_mm, 12.5) + QStringLiteral(" mm");
        const QString cel = DystToStr(_mm, 25.0) + QStringLiteral(" mm");
        const Case cases[] = {
            {"outside the window", TPressRefusal::OutsideWindow, {odczyt, cel}},
            {"point taken here", TPressRefusal::PointTakenHere, {cel}},
            {"moving", TPressRefusal::Moving, {odczyt}},
        };
        for (const Case& k : cases) {
            QSignalSpy teksty(fx.c.get(), &TPozycjonowanieController::controlText);
            fx.c->PressNotTaken(k.why, 12.5, 25.0);
            QString tekst;
            for (const QList<QVariant>& a : teksty)
                if (a[0].value<TPositioningControl>() == TPositioningControl::MessageLabel)
                    tekst = a[1].toString();
            QVERIFY2(tekst.startsWith(QStringLiteral("The press took no point")), k.name);
            for (const QString& q : k.quoted)
                QVERIFY2(tekst.contains(q), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(k.name), tekst)));
        }
    }

    // Start takes the points from the installed source (display unit) into
    // the capture's fields, locks the digits and the start edit and offers Stop.
    void startReadsThePointsFromTheSourceAndLocksTheControls()
    {
        Fixture fx;
        fx.c->setStartPointSource([] { return std::pair{5.0, 25.0}; });
        QSignalSpy dostepne(fx.c.get(), &TPozycjonowanieController::controlEnabled);
        QSignalSpy teksty(fx.c.get(), &TPozycjonowanieController::controlText);
        fx.c->PozycjonowaniePomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(fx.c->MeasurementRunning());
        QCOMPARE(UstawWartoscResult.get(), (std::array<double, 2>{5.0, 25.0}));
        QCOMPARE(Dystans_Punkt_Startowy.load(), 5.0);
        QCOMPARE(fx.zerowania, 1);
        QCOMPARE(fx.signalOn, 2);  // armed before the head check and after the zeroing
        QVERIFY(!fx.c->isEnabled(TPositioningControl::DigitsSelector));
        QVERIFY(!fx.c->isEnabled(TPositioningControl::StartEdit));
        QVERIFY(!fx.c->isShown(TPositioningControl::ZeroButton));
        QVERIFY(fx.c->isShown(TPositioningControl::StartButton));
        bool stop = false;
        for (const QList<QVariant>& a : teksty)
            stop = stop
                   || (a[0].value<TPositioningControl>() == TPositioningControl::StartButton
                       && a[1].toString() == WyswietlString(QStringLiteral("InfoStopBut")));
        QVERIFY2(stop, "the start button offers Stop");
        bool cyfry = false;
        for (const QList<QVariant>& a : dostepne)
            cyfry = cyfry || (a[0].value<TPositioningControl>() == TPositioningControl::DigitsSelector && !a[1].toBool());
        QVERIFY(cyfry);

        // Stop after a point: the cycle panel, and Enter no longer starts.
        fx.form->Cykl[0].Punkt.Add().Dystans = 0.0;
        fx.c->PozycjonowaniePomiarStartButtonClick();
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(fx.c->showsCyclePanel());
        fx.c->Enter();
        QVERIFY(!Is_Pomiar_Start.load());
    }

    // Next and Repeat after a Stop measure on the test's own start and
    // second point, whatever the edits or another page (the live display's
    // start point) left in the capture's fields meanwhile.
    void nextAndRepeatKeepTheTestsStartPoints()
    {
        const struct {
            const char* przycisk;
            bool powtorz;
        } cases[] = {{"Next", false}, {"Repeat", true}};
        for (const auto& k : cases) {
            Fixture fx;
            std::pair<double, double> punkty{5.0, 25.0};
            fx.c->setStartPointSource([&punkty] { return punkty; });
            fx.c->PozycjonowaniePomiarStartButtonClick();
            fx.form->Cykl[0].Punkt.Add().Dystans = 5.0;
            fx.c->PozycjonowaniePomiarStartButtonClick();  // Stop
            QVERIFY2(fx.c->showsCyclePanel(), k.przycisk);
            fx.form->Is_Zapisane = true;  // Repeat asks nothing of a saved run
            punkty = {7.0, -30.0};
            UstawWartoscResult.set({99.0, 0.0});
            Dystans_Punkt_Startowy = 99.0;
            if (k.powtorz)
                fx.c->PozycjonowanieCyklPowtorzButtonClick();
            else
                fx.c->PozycjonowanieCyklNastepnyButtonClick(true);
            QVERIFY2(Is_Pomiar_Start.load(), k.przycisk);
            QCOMPARE(UstawWartoscResult.get(), (std::array<double, 2>{5.0, 25.0}));
            QCOMPARE(Dystans_Punkt_Startowy.load(), 5.0);
        }
    }

    // Repeat measures the last cycle again in its place: points not saved
    // are asked about first, Cancel keeps them and starts nothing.
    void repeatAsksBeforeItDropsTheLastCycle()
    {
        Fixture fx;
        TScriptedMessenger msg;
        setMessenger(&msg);
        fx.c->setStartPointSource([] { return std::pair{0.0, 100.0}; });
        fx.c->PozycjonowaniePomiarStartButtonClick();
        fx.form->Cykl[0].Punkt.Add().Dystans = 0.0;
        fx.form->Cykl[0].Punkt.Add().Dystans = 100.0;
        fx.c->PozycjonowaniePomiarStartButtonClick();  // Stop
        QVERIFY(fx.c->showsCyclePanel());
        QVERIFY(!fx.form->Is_Zapisane);

        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Cancel; };
        fx.c->PozycjonowanieCyklPowtorzButtonClick();
        QCOMPARE(msg.asked.size(), 1);
        QCOMPARE(msg.asked[0].text, L("InfoPomNieZap"));
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 1);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 2);

        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
        fx.c->PozycjonowanieCyklPowtorzButtonClick();
        QCOMPARE(msg.asked.size(), 2);
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(fx.form->Cykl.Count(), 1);
        QCOMPARE(fx.form->Cykl[0].Punkt.Count(), 0);
        setMessenger(nullptr);
    }

    // What was measured keeps its date: the page shown again without a run
    // (Back from the report, a file opened) leaves the machine data's date;
    // only a run that ends takes the time of its end.
    void onlyTheEndOfARunDatesTheMeasurement()
    {
        Fixture fx;
        const QString zmierzono = QStringLiteral("2026-05-04 19:36:22");
        fx.form->Dane_Maszyna.Data = zmierzono;
        fx.form->Is_Zapisane = true;
        fx.c->PozycjonowanieStop(false);  // Back from the report's browse view
        QCOMPARE(fx.form->Dane_Maszyna.Data, zmierzono);
        QVERIFY(fx.form->Is_Zapisane);
        fx.c->PozycjonowaniePomiarStartButtonClick();
        fx.form->Cykl[0].Punkt.Add().Dystans = 0.0;
        fx.c->PozycjonowaniePomiarStartButtonClick();  // Stop ends the run
        QVERIFY(fx.form->Dane_Maszyna.Data != zmierzono);
        QVERIFY(!fx.form->Dane_Maszyna.Data.isEmpty());
    }

    // Without a source the points last shown are used.
    void withoutASourceThePointsShownAreRead()
    {
        Fixture fx;
        QSignalSpy pokazane(fx.c.get(), &TPozycjonowanieController::startPointsShown);
        fx.c->SetStartPoints(-2.5, 40.0);
        QCOMPARE(pokazane.count(), 1);
        QCOMPARE(fx.c->startPoints(), (std::pair<double, double>{-2.5, 40.0}));
        fx.c->PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange();
        QCOMPARE(Dystans_Punkt_Startowy.load(), -2.5);
        Dystans_Unit = _inch;  // the edits then hold inches
        fx.c->PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange();
        QVERIFY(std::fabs(Dystans_Punkt_Startowy.load() - DystUnitToDyst(_inch, -2.5)) < 1e-12);
        QVERIFY(std::fabs(Dystans_Punkt_Startowy.load() + 63.5) < 1e-9);
        Dystans_Unit = _mm;
    }

    // Space accepts and Enter starts only while their button is shown,
    // enabled and not covered by the cycle panel.
    void keysFollowTheControlsShown_data()
    {
        QTest::addColumn<bool>("widoczny");
        QTest::addColumn<bool>("dostepny");
        QTest::addColumn<bool>("zadziala");
        QTest::newRow("shown and enabled") << true << true << true;
        QTest::newRow("hidden") << false << true << false;
        QTest::newRow("disabled") << true << false << false;
    }
    void keysFollowTheControlsShown()
    {
        QFETCH(bool, widoczny);
        QFETCH(bool, dostepny);
        QFETCH(bool, zadziala);
        Fixture fx;
        fx.c->PozycjonowaniePomiarZaliczenieButton(dostepny);  // shows and enables together
        fx.c->showAcceptButton(widoczny);
        fx.c->SpaceKey();
        QCOMPARE(fx.zalicz, zadziala ? 1 : 0);

        fx.c->showAcceptButton(false);
        fx.c->HideZeroButton();
        QVERIFY(!fx.c->isShown(TPositioningControl::ZeroButton));
        fx.c->SpaceKey();
        QCOMPARE(fx.zalicz, zadziala ? 1 : 0);
    }

    // The averaging bar counts down; at 0 Start comes back and, with manual
    // acceptance, the accept button. A tick while no averaging of this page
    // runs moves nothing.
    void averagingCountdownGivesTheButtonsBack()
    {
        Fixture fx;
        fx.zaznacz("ReczneZaliczenieMenuItem", true);
        QSignalSpy pozycje(fx.c.get(), &TPozycjonowanieController::averagingPosition);
        fx.c->MicrosecondStep(5);
        QCOMPARE(pozycje.count(), 0);

        QSignalSpy start(fx.c.get(), &TPozycjonowanieController::averagingStarted);
        fx.c->StartAveraging(3, true);
        QCOMPARE(start.count(), 1);
        QCOMPARE(start[0][0].toInt(), 3);
        QVERIFY(fx.c->isShown(TPositioningControl::AveragingBar));
        QVERIFY(!fx.c->isShown(TPositioningControl::AveragingLabel));
        QVERIFY(!fx.c->isEnabled(TPositioningControl::StartButton));
        QVERIFY(fx.form->MikroSekundaTimer->isActive());

        fx.c->MicrosecondStep(2);
        QCOMPARE(pozycje.count(), 1);
        QCOMPARE(pozycje[0][0].toInt(), 2);
        QVERIFY(!fx.c->isEnabled(TPositioningControl::StartButton));
        fx.c->MicrosecondStep(-1);  // shown as 0
        QCOMPARE(pozycje[1][0].toInt(), 0);
        QVERIFY(fx.c->isEnabled(TPositioningControl::StartButton));
        QVERIFY(!fx.c->isShown(TPositioningControl::AveragingBar));
        QVERIFY(fx.c->isShown(TPositioningControl::AveragingLabel));
        QVERIFY(fx.c->isShown(TPositioningControl::AcceptButton));
        QVERIFY(fx.c->isEnabled(TPositioningControl::AcceptButton));
        fx.form->MikroSekundaTimer->stop();
    }

    // The digit selector stays within 0 .. the millimetre digits + 3, and
    // every change is remembered and shown.
    void digitsStayWithinTheSelectorsRange()
    {
        Fixture fx;
        QSignalSpy cyfry(fx.c.get(), &TPozycjonowanieController::digitsChanged);
        const int maks = PositionDigits(_mm) + 3;
        for (int i = 0; i < maks + 5; ++i)
            fx.c->PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(+1);
        QCOMPARE(fx.c->Cyfry(), maks);
        QCOMPARE(ProgramSettings().PositioningMeasuredDisplayPrecision, maks);
        QCOMPARE(PozycjonowanieWyswietlaczMierzonaCyfry.load(), maks);
        for (int i = 0; i < maks + 5; ++i)
            fx.c->PozycjonowanieWyswietlaczMierzonaCyfryUpDownChangingEx(-1);
        QCOMPARE(fx.c->Cyfry(), 0);
        QCOMPARE(cyfry.count(), 2 * (maks + 5));
        QCOMPARE(cyfry.last()[0].toInt(), 0);
    }

    // 1D/3D: the operator's choice switches the transverse tabs and the
    // capture's 3D flag; the report's setting changes the selector only.
    void measurementTypeChoice()
    {
        Fixture fx;
        QSignalSpy zakladki(fx.c.get(), &TPozycjonowanieController::transverseTabsShown);
        fx.c->chooseMeasurementType(1);
        QVERIFY(fx.c->is3D());
        QVERIFY(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
        QCOMPARE(zakladki.count(), 1);
        QVERIFY(zakladki[0][0].toBool());
        fx.c->setMeasurementType(0);
        QVERIFY(!fx.c->is3D());
        QVERIFY(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
        QCOMPARE(zakladki.count(), 1);
        Pozycjonowanie_Pozycjonowanie_Prostoliniowosc = false;
    }

    // The menu's linear and rotary buttons both cut off a running test and
    // start afresh; only the linear one opens the type list again.
    void newTestFromTheMenu_data()
    {
        QTest::addColumn<bool>("rotary");
        QTest::newRow("linear") << false;
        QTest::newRow("rotary") << true;
    }
    void newTestFromTheMenu()
    {
        QFETCH(bool, rotary);
        Fixture fx;
        const auto nowy = [&] {
            if (rotary)
                fx.c->RotaryBitBtnClick();
            else
                fx.c->MenuPozycjonowanieBitBtnClick();
        };
        fx.form->Pliki().OpenDialog.FileName = QStringLiteral("old.dt2");
        QSignalSpy dostepne(fx.c.get(), &TPozycjonowanieController::controlEnabled);
        nowy();
        QCOMPARE(Is_Rotary_Pomiar.load(), rotary);
        QVERIFY(fx.form->Pliki().OpenDialog.FileName.isEmpty());
        QVERIFY(fx.c->isEnabled(TPositioningControl::DigitsSelector));
        // The type list is opened before the page starts again (which then
        // sets it by the test's kind).
        bool typOtwarty = false;
        for (const QList<QVariant>& a : dostepne) {
            const auto k = a[0].value<TPositioningControl>();
            if (k == TPositioningControl::DigitsSelector)
                break;
            typOtwarty = typOtwarty || (k == TPositioningControl::TypeCombo && a[1].toBool());
        }
        QCOMPARE(typOtwarty, !rotary);

        // A running test is cut off.
        fx.c->setStartPointSource([] { return std::pair{0.0, 10.0}; });
        fx.c->PozycjonowaniePomiarStartButtonClick();
        QVERIFY(fx.c->MeasurementRunning());
        nowy();
        QVERIFY(!fx.c->MeasurementRunning());
        QVERIFY(!Is_Pomiar_Start.load());
        Is_Rotary_Pomiar = false;
    }

    // The status texts are kept and sent as one list of four panels.
    void statusTextsAreSignalled()
    {
        Fixture fx;
        Pozycjonowanie_Liczba_Cykl = 3;
        fx.form->Cykl.Add();
        fx.zaznacz("StopCyklMenuItem", true);
        QSignalSpy status(fx.c.get(), &TPozycjonowanieController::statusShown);
        fx.c->WyswietlanieStatus();
        QCOMPARE(status.count(), 1);
        const QStringList panele = status[0][0].toStringList();
        QCOMPARE(panele.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fx.c->StatusPanel(i), panele[i]);
        QCOMPARE(panele[1], WyswietlString(QStringLiteral("InfoLiczCykl")) + QStringLiteral(": 1 / 3"));
        QVERIFY(!panele[3].isEmpty());
        QVERIFY(!panele[3].contains(u'&'));
        QCOMPARE(fx.c->StatusPanel(4), QString());
    }
};

QTEST_MAIN(TestPositioningController)
#include "test_positioningcontroller.moc"
