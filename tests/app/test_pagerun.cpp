// A run on every measuring page ends once, whichever way it ends (Stop, the
// status check's report, the page's restart when the head is back, leaving
// the page): the weather's minima and maxima are closed before the page
// writes the run's conditions, and a run that took no point is no run (the
// saved state comes back, no question, no cycle, no run number).

#include "app/mainform.h"
#include "app/pages/continuous/dccontroller.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/continuous/dpcontroller.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/dynamiccontroller.h"
#include "app/pages/dynamic/dynamicpage.h"
#include "app/pages/dynamic/fftcontroller.h"
#include "app/pages/dynamic/fftpage.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/pagerun.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/captureservices.h"
#include "link/headstate.h"
#include "link/status.h"
#include "tests/support/formfixture.h"
#include "tests/support/shipped_language.h"

#include <QtTest/QtTest>

#include <functional>

using namespace zyl;

namespace {

enum class End { Stop, StatusCheck, Restart, Leaving };

const char* endName(End e)
{
    switch (e) {
    case End::Stop: return "Stop";
    case End::StatusCheck: return "status check";
    case End::Restart: return "restart";
    case End::Leaving: return "leaving";
    }
    return "";
}

const QString kSentinel = QStringLiteral("before the end");

struct Fx : testsupport::TFormFixture {
    TPage* page = nullptr;
    int finishes = 0;
    QString dataAtFinish;  // the record's date when the weather was closed

    Fx()
    {
        ProgramSettings() = TSettingsValues{};
        globals.set(Is_System, true);
        globals.set(Is_Symulacja, false);
        globals.set(Is_cyrkulacja, false);
        globals.set(Dystans_Unit, _mm);
        globals.set(Predkosc_Unit, _mm_s);
        globals.set(Typ_Pomiar, _dystans);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        globals.set(DynamicStraightness, false);
        globals.set(IsTiltorConnected, false);
        globals.set(Prostoliniowosc_Liczba_Cykl, 3);
        globals.set(ProstoliniowoscMetodaZaliczaniaPunktow, 2);
        globals.set(typ_pomiaru_rownoleglosc, _brak);
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.set(Pozycjonowanie_Liczba_Cykl, 3);
        globals.set(Pozycjonowanie_Metoda, _poz_liniowa);
        headState().Read_Flaga = FlagHeadOk | FlagSignalOk | FlagHeadOn;
        // Leaving a run is allowed; any other question is answered Cancel,
        // so one asked for nothing shows as kept data.
        msg.answer = [](const TScriptedMessenger::Asked& a) {
            return a.buttons == TMsgButtons::YesNo ? TMsgAnswer::Yes : TMsgAnswer::Cancel;
        };
        openForm();
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
    }
    ~Fx()
    {
        closeForm();
        headState().Read_Flaga = 0;
    }

    std::function<void()> weatherFinish()
    {
        return [this] {
            ++finishes;
            dataAtFinish = form->Dane_Maszyna.Data;
        };
    }
    // The page's measuring hooks reach nothing; the weather's end is counted.
    template <class H>
    void quiet(H& h)
    {
        h.weatherFinish = weatherFinish();
        if constexpr (requires { h.mayLeave; })
            h.mayLeave = [] { return true; };
        testsupport::quietMeasurementHooks(h);
    }
    bool savedQuestionAsked() const
    {
        for (const auto& a : msg.asked)
            if (a.buttons == TMsgButtons::YesNoCancel)
                return true;
        return false;
    }
};

// One page kind: how it is opened, started, stopped and left, what it
// shows after a run that took no point.
struct PageCase {
    const char* name;
    std::function<void(Fx&)> open;
    std::function<void(Fx&)> start;
    std::function<void(Fx&)> stop;
    std::function<void(Fx&)> leave;
    bool conditionsOfAnEmptyRun;  // the page writes the run's conditions though it took nothing
    std::function<void(Fx&, End)> checkEmpty;
};

template <class P>
P& pg(Fx& f)
{
    return *static_cast<P*>(f.page);
}

QList<PageCase> pageCases()
{
    QList<PageCase> t;
    t << PageCase{"velocity",
                  [](Fx& f) {
                      auto* p = f.form->pageOf<TVelocityPage>();
                      TVelocityPageHooks h;
                      f.quiet(h);
                      p->setHooks(h);
                      f.page = p;
                      p->controller().MenuPredkoscBitBtnClick();
                  },
                  [](Fx& f) { pg<TVelocityPage>(f).controller().PredkoscPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TVelocityPage>(f).controller().PredkoscPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TVelocityPage>(f).controller().PredkoscCyklMenuButtonClick(); }, true,
                  [](Fx&, End) {}};
    t << PageCase{"dynamic",
                  [](Fx& f) {
                      auto* p = f.form->pageOf<TDynamicPage>();
                      TDynamicPageHooks h;
                      h.usbLink = [] { return true; };
                      h.angularOptics = [] { return true; };
                      f.quiet(h);
                      p->setHooks(h);
                      f.page = p;
                      p->controller().DynamicBitBtnClick(true);
                  },
                  [](Fx& f) { pg<TDynamicPage>(f).controller().DynamicPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TDynamicPage>(f).controller().DynamicPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TDynamicPage>(f).controller().DynamicPomiarMenuButtonClick(); }, true,
                  [](Fx&, End) {}};
    t << PageCase{"FFT",
                  [](Fx& f) {
                      auto* p = f.form->pageOf<TFftPage>();
                      TFftPageHooks h;
                      f.quiet(h);
                      p->setHooks(h);
                      f.page = p;
                      p->controller().MenuFFTBitBtnClick();
                  },
                  [](Fx& f) { pg<TFftPage>(f).controller().FFTPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TFftPage>(f).controller().FFTPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TFftPage>(f).controller().FFTCyklMenuButtonClick(); }, true,
                  [](Fx&, End) {}};
    t << PageCase{"DP",
                  [](Fx& f) {
                      auto* p = qobject_cast<TDPPage*>(f.form->page(TPage::DP));
                      TDPPageHooks h;
                      h.waitMs = [](int) {};
                      f.quiet(h);
                      p->setHooks(h);
                      f.page = p;
                      p->controller().DPBitBtnClick();
                      p->controller().DPFirstPointExit(0.0);
                      p->controller().DPLastPointExit(100.0);
                  },
                  [](Fx& f) { pg<TDPPage>(f).controller().DPStartButtonClick(); },
                  [](Fx& f) { pg<TDPPage>(f).controller().DPStartButtonClick(); },
                  [](Fx& f) { pg<TDPPage>(f).controller().DPMenuButtonClick(); }, true,
                  [](Fx& f, End e) {
                      // Until the page is left it says that nothing was recorded.
                      if (e != End::Leaving)
                          QVERIFY(pg<TDPPage>(f).controller().notice().error);
                  }};
    t << PageCase{"DC",
                  [](Fx& f) {
                      auto* p = f.form->pageOf<TDCPage>();
                      TDCPageHooks h;
                      h.pause = [](int) {};
                      f.quiet(h);
                      p->setHooks(h);
                      f.page = p;
                      p->controller().DCBitBtnClick();
                  },
                  [](Fx& f) { pg<TDCPage>(f).controller().DCStartButtonClick(); },
                  [](Fx& f) { pg<TDCPage>(f).controller().DCStartButtonClick(); },
                  [](Fx& f) { pg<TDCPage>(f).controller().DCMenuButtonClick(); }, true,
                  [](Fx&, End) {}};
    t << PageCase{"positioning",
                  [](Fx& f) {
                      auto* p = f.form->pageOf<TPositioningPage>();
                      // Its own way back to the menu: no menu hook.
                      TPositioningPageHooks h;
                      h.signalOn = [] { return true; };
                      h.signalAccept = [] { return true; };
                      h.weatherOn = [] { return true; };
                      h.weatherReset = [] {};
                      h.weatherFinish = f.weatherFinish();
                      h.zeroing = [] {};
                      h.czekaj = [](int) {};
                      h.uslugi = &silentCaptureServices();
                      h.showMetafile = [](QLabel*, const QString&) {};
                      h.reportFirstCycle = [] {};
                      p->setHooks(h);
                      f.page = p;
                      p->controller().MenuPozycjonowanieBitBtnClick();
                  },
                  [](Fx& f) { pg<TPositioningPage>(f).controller().PozycjonowaniePomiarStartButtonClick(); },
                  [](Fx& f) { pg<TPositioningPage>(f).controller().PozycjonowaniePomiarStartButtonClick(); },
                  [](Fx& f) { pg<TPositioningPage>(f).controller().PozycjonowaniePomiarMenuButtonClick(); }, false,
                  [](Fx& f, End) {
                      // No cycle of the run: the page waits for Start as when opened.
                      QCOMPARE(f.form->Cykl.Count(), 1);
                      QVERIFY(f.form->Cykl[0].Punkt.isEmpty());
                      if (activePageMeasurementIndex.load() == TPage::Positioning) {
                          QVERIFY(!pg<TPositioningPage>(f).controller().showsCyclePanel());
                          QVERIFY(pg<TPositioningPage>(f).controller().isShown(TPositioningControl::StartButton));
                      }
                  }};
    t << PageCase{"straightness",
                  [](Fx& f) {
                      auto* p = f.form->pageOf<TStraightnessPage>();
                      TStraightnessPageHooks h;
                      h.signalAccept = [] { return true; };
                      h.parametersDialog = [](int) { return true; };
                      h.opticsCoefficientDialog = [] { return true; };
                      h.signCalibrationUndefined = [] {};
                      h.simulatorShown = [](bool) {};
                      h.resetXY = [](TXY_Reset) { return true; };
                      f.quiet(h);
                      p->setHooks(h);
                      f.page = p;
                      p->controller().MenuProstoliniowoscBitBtnClick(false);
                  },
                  [](Fx& f) { pg<TStraightnessPage>(f).controller().ProstoliniowoscPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TStraightnessPage>(f).controller().ProstoliniowoscPomiarStartButtonClick(); },
                  [](Fx& f) { pg<TStraightnessPage>(f).controller().ProstoliniowoscCyklMenuButtonClick(); }, true,
                  [](Fx& f, End) {
                      QVERIFY(!pg<TStraightnessPage>(f).controller().isShown(TStraightnessControl::CyclePanel));
                      QCOMPARE(f.form->Cykl_Wyswietlany, 0);
                  }};
    return t;
}

} // namespace

class TestPageRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // Start, then the run ends at once, each of the four ways, on every page
    // kind: the weather is closed once, before the conditions are written;
    // the samples stop; the measurement saved before the run counts as saved
    // again, so neither the end nor leaving afterwards asks about a run that
    // took nothing; a later report or restart ends nothing more.
    void aRunWithoutAPointEndsOnceAndIsNoRun()
    {
        for (const PageCase& k : pageCases()) {
            for (End e : {End::Stop, End::StatusCheck, End::Restart, End::Leaving}) {
                const QByteArray ctx = QByteArray(k.name) + " / " + endName(e);
                Fx f;
                k.open(f);
                QVERIFY2(f.page, ctx.constData());
                f.form->Is_Zapisane = true;  // what was on screen was saved
                k.start(f);
                QVERIFY2(Is_Pomiar_Start.load(), ctx.constData());
                QVERIFY2(!f.form->Is_Zapisane, ctx.constData());
                f.form->Dane_Maszyna.Data = kSentinel;
                switch (e) {
                case End::Stop:
                    k.stop(f);
                    break;
                case End::StatusCheck:
                    Is_Pomiar_Start.store(false);
                    f.page->PokazKomunikatGlowicy(_error_sygnal);
                    break;
                case End::Restart:
                    Is_Pomiar_Start.store(false);
                    f.page->Restart();
                    break;
                case End::Leaving:
                    k.leave(f);
                    break;
                }
                QVERIFY2(!Is_Pomiar_Start.load(), ctx.constData());
                QVERIFY2(f.finishes == 1, ctx.constData());
                QVERIFY2(f.dataAtFinish == kSentinel, ctx.constData());
                QVERIFY2((f.form->Dane_Maszyna.Data != kSentinel) == k.conditionsOfAnEmptyRun, ctx.constData());
                QVERIFY2(f.form->Is_Zapisane, ctx.constData());
                QVERIFY2(!f.savedQuestionAsked(), ctx.constData());
                k.checkEmpty(f, e);
                if (QTest::currentTestFailed()) {
                    qWarning("%s", ctx.constData());
                    return;
                }
                // Over: nothing more ends it, and nothing is asked before the page is left.
                f.page->PokazKomunikatGlowicy(_error_sygnal);
                f.page->Restart();
                QVERIFY2(f.finishes == 1, ctx.constData());
                QVERIFY2(f.page->SavedCheck(), ctx.constData());
                QVERIFY2(!f.savedQuestionAsked(), ctx.constData());
            }
        }
    }

    // Positioning, one run measured and saved, Next, then Stop at once: the
    // empty run leaves no cycle, so the runs read as before and Next is
    // offered again; the saved measurement asks nothing.
    void positioningNextStoppedAtOnceLeavesTheRunsAsTheyWere()
    {
        PageCase k;
        for (const PageCase& c : pageCases())
            if (QByteArray(c.name) == "positioning")
                k = c;
        Fx f;
        k.open(f);
        TPozycjonowanieController& c = pg<TPositioningPage>(f).controller();
        f.form->Punkty.Clear();
        f.form->Punkty.Add().Dystans = 0.0;
        f.form->Punkty.Add().Dystans = 10.0;
        const int l = Pozycjonowanie_Liczba_Cykl.load();
        QVERIFY(l >= 2);
        k.start(f);
        TC& run = f.form->Cykl[0];
        TP& pt = run.Punkt.Add();
        pt.Dystans = 0.0;
        pt.Xa = 0.001;
        run.Punkt_X.Add();
        run.Punkt_Y.Add();
        k.stop(f);
        QVERIFY(c.showsCyclePanel());
        QCOMPARE(f.form->Cykl.Count(), 1);
        f.form->Is_Zapisane = true;

        c.PozycjonowanieCyklNastepnyButtonClick(true);
        QVERIFY(Is_Pomiar_Start.load());
        QCOMPARE(f.form->Cykl.Count(), 2);
        k.stop(f);
        QCOMPARE(f.form->Cykl.Count(), 1);
        QCOMPARE(f.form->Cykl[0].Punkt.Count(), 1);
        QVERIFY(c.showsCyclePanel());
        QVERIFY(c.isEnabled(TPositioningControl::NextButton));
        QCOMPARE(c.StatusPanel(1), QStringLiteral("Runs: 1 / %1").arg(l));
        QVERIFY(f.form->Is_Zapisane);
        QVERIFY(f.page->SavedCheck());
        QVERIFY(!f.savedQuestionAsked());

        // Not saved: the measured run is still asked about, also when the
        // page is left during a next run that took nothing yet; Cancel keeps
        // the runs on the page as after Stop.
        f.form->Is_Zapisane = false;
        c.PozycjonowanieCyklNastepnyButtonClick(true);
        QCOMPARE(f.form->Cykl.Count(), 2);
        k.leave(f);
        QVERIFY(f.savedQuestionAsked());
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        QCOMPARE(f.form->Cykl.Count(), 1);
        QCOMPARE(f.form->Cykl[0].Punkt.Count(), 1);
        QVERIFY(c.showsCyclePanel());
    }
};

QTEST_MAIN(TestPageRun)
#include "test_pagerun.moc"
