// A run on every measuring page ends once, whichever way it ends (Stop, the
// status check's report, the page's restart when the head is back, leaving
// the page): the weather's minima and maxima are closed before the run's
// conditions are written, and a run that took no point is no run (the record
// and the saved state as before it, no question, no cycle, no run number):
// also a run that holds only the start point the page took by itself, and a
// recording of a machine that never moved; what such a run emptied comes
// back as it was.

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
#include "app/pages/flatness/flatnesscontroller.h"
#include "app/pages/flatness/flatnesspage.h"
#include "app/pages/pagerun.h"
#include "app/pages/positioning/mpspage.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/statusbar.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/captureservices.h"
#include "link/headlink.h"
#include "link/headstate.h"
#include "link/status.h"
#include "tests/support/formfixture.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"

#include <QtGui/QAction>
#include <QtTest/QtTest>

#include <cmath>
#include <functional>
#include <vector>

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

// The record of a measurement measured and saved before: machine, date, weather.
TDane_Maszyna savedRecord()
{
    TDane_Maszyna d;
    d.Nazwa = QStringLiteral("Mill 7");
    d.Os = QStringLiteral("X");
    d.Operator = QStringLiteral("A. Operator");
    d.Data = QStringLiteral("2026-03-04 05:06:07");
    d.Temperatura_Powietrza = QStringLiteral("20.10 - 20.30 \u00B0C");
    d.Cisnienie = QStringLiteral("1013.0 - 1013.2 hPa");
    d.Wilgotnosc = QStringLiteral("40 - 41 %");
    return d;
}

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
    std::function<void(Fx&, End)> checkEmpty;
};

template <class P>
P& pg(Fx& f)
{
    return *static_cast<P*>(f.page);
}

// The run's end, each way it can come.
void endRun(Fx& f, const PageCase& k, End e)
{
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
}

std::vector<TPunkt> pointsOf(const TCykl& c)
{
    std::vector<TPunkt> r;
    for (int i = 0; i < c.Count(); ++i)
        r.push_back(c[i].Punkt);
    return r;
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
                  [](Fx& f) { pg<TVelocityPage>(f).controller().PredkoscCyklMenuButtonClick(); },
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
                  [](Fx& f) { pg<TDynamicPage>(f).controller().DynamicPomiarMenuButtonClick(); },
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
                  [](Fx& f) { pg<TFftPage>(f).controller().FFTCyklMenuButtonClick(); },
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
                  [](Fx& f) { pg<TDPPage>(f).controller().DPMenuButtonClick(); },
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
                  [](Fx& f) { pg<TDCPage>(f).controller().DCMenuButtonClick(); },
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
                  [](Fx& f) { pg<TPositioningPage>(f).controller().PozycjonowaniePomiarMenuButtonClick(); },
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
                  [](Fx& f) { pg<TStraightnessPage>(f).controller().ProstoliniowoscCyklMenuButtonClick(); },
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
                f.form->Dane_Maszyna = savedRecord();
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
                // Neither dated nor given the weather of a run that took nothing.
                QVERIFY2(f.form->Dane_Maszyna == savedRecord(), ctx.constData());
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

    // A page that keeps several runs: run 1 measured and saved, then the
    // next run taken empty, each way it can end: the record keeps the date,
    // weather and machine of run 1, the page still counts as saved and
    // asks nothing, and run 1 is all the page holds.
    void aSavedRunKeepsItsRecordThroughAnEmptyNextRun_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("end");
        for (const char* page : {"straightness, two runs", "positioning", "MPS axis"})
            for (End e : {End::Stop, End::StatusCheck, End::Restart})
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(page), QLatin1String(endName(e)))))
                    << QString::fromLatin1(page) << int(e);
    }
    void aSavedRunKeepsItsRecordThroughAnEmptyNextRun()
    {
        QFETCH(QString, page);
        QFETCH(int, end);
        const bool prostoliniowosc = page.startsWith(QLatin1String("straightness"));
        PageCase k;
        for (const PageCase& c : pageCases())
            if (QLatin1String(c.name) == (prostoliniowosc ? "straightness" : "positioning"))
                k = c;
        Fx f;
        if (prostoliniowosc)
            Prostoliniowosc_Liczba_Cykl = 2;
        f.form->Is_MPS = page == QLatin1String("MPS axis");
        k.open(f);
        f.form->Punkty.Clear();
        f.form->Punkty.Add().Dystans = 0.0;
        f.form->Punkty.Add().Dystans = 10.0;
        f.form->Punkty.Add().Dystans = 20.0;
        k.start(f);
        TC& run = f.form->Cykl[0];
        for (double d : {0.0, 10.0, 20.0}) {
            TP& pt = run.Punkt.Add();
            pt.Dystans = d;
            pt.Xa = 0.001 * d;
            run.Punkt_X.Add();
            run.Punkt_Y.Add();
        }
        k.stop(f);
        QVERIFY(!Is_Pomiar_Start.load());
        // Saved: the file holds run 1 and the record as it was written.
        f.form->Is_Zapisane = true;
        f.form->Dane_Maszyna = savedRecord();
        const int runs = f.form->Cykl.Count();

        if (prostoliniowosc) {
            auto& c = pg<TStraightnessPage>(f).controller();
            QVERIFY(c.isEnabled(TStraightnessControl::NextButton));
            c.ProstoliniowoscNastepnyButtonClick();
            QCOMPARE(f.form->Cykl_Wyswietlany, 1);
            k.start(f);
        } else {
            pg<TPositioningPage>(f).controller().PozycjonowanieCyklNastepnyButtonClick(true);
        }
        QVERIFY(Is_Pomiar_Start.load());
        switch (End(end)) {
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
            break;
        }
        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(f.form->Dane_Maszyna, savedRecord());
        QVERIFY(f.form->Is_Zapisane);
        QVERIFY(!f.savedQuestionAsked());
        QCOMPARE(f.form->Cykl.Count(), runs);
        QCOMPARE(f.form->Cykl[0].Punkt.Count(), 3);
        if (f.form->Cykl.Count() > 1)
            QVERIFY(f.form->Cykl[1].Punkt.isEmpty());
        QVERIFY(f.page->SavedCheck());
        QVERIFY(!f.savedQuestionAsked());
    }

    // A run whose only point is the one the page took by itself at its
    // start (an angular run's reference, a 3D run's first point taken
    // automatically at the start position) took nothing: whichever way it
    // ends, what it emptied is back as it was (the line of a saved map
    // measured again, a saved cycle repeated) with the map's optics, the
    // record and the saved state, and nothing is asked.
    void aRunOfOnlyItsOwnStartPointPutsBackWhatItEmptied_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<int>("end");
        for (const char* run : {"flatness line measured again", "straightness cycle repeated", "3D, automatic points"})
            for (End e : {End::Stop, End::StatusCheck, End::Restart, End::Leaving})
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(run), QLatin1String(endName(e)))))
                    << QString::fromLatin1(run) << int(e);
    }
    void aRunOfOnlyItsOwnStartPointPutsBackWhatItEmptied()
    {
        QFETCH(QString, run);
        QFETCH(int, end);
        const bool linia = run.startsWith(QLatin1String("flatness"));
        const bool powtorzony = run.startsWith(QLatin1String("straightness"));
        PageCase k;
        for (const PageCase& c : pageCases())
            if (QByteArray(c.name) == "straightness")
                k = c;
        Fx f;
        f.globals.keep(wspOptykiQV1ZPomiaru);
        f.globals.keep(ProstoliniowoscZnakKorekrty);
        f.globals.keep(ProstoliniowoscTypKorekty);
        f.globals.keep(measurement3DWithInterferometer);
        TMainForm& form = *f.form;
        form.Wsp_Optyki_Katowej = 30.0;
        if (powtorzony)
            Prostoliniowosc_Liczba_Cykl = 2;
        if (!linia && !powtorzony) {
            ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
            DynamicStraightness.store(true);
            ProstoliniowoscMetodaZaliczaniaPunktow = 0;
        }
        k.open(f);
        TProstoliniowoscController& c = pg<TStraightnessPage>(f).controller();
        TFlatnessPage* mapa = nullptr;
        if (linia) {
            // A saved map whose line 1 holds three points, measured with
            // another coefficient and sign than the live ones.
            mapa = form.pageOf<TFlatnessPage>();
            mapa->controller().MenuMapaPlaskosciBitBtnClick();
            for (int i = 0; i < 3; ++i) {
                TP& p = form.Cykl[0].Punkt.Add();
                p.Dystans = 100.0 * i;
                p.Xa = 0.002 * (i % 2);
            }
            form.ProstoliniowoscNrPunktu.Assign(form.Cykl);
            wspOptykiQV1ZPomiaru = 50.85;
            ProstoliniowoscZnakKorekrty.store(-1);
            mapa->controller().MapaPlaskosciStart(false);
            mapa->controller().MapaPlaskosciPomiarButtonClick();
            QCOMPARE(activePageMeasurementIndex.load(), TPage::Straightness);
            QVERIFY(c.browsing());
        } else if (powtorzony) {
            k.start(f);
            for (int n = 0; n < 3; ++n)
                c.PomiarProstoliniowoscDodajPunkt(0, n, 10.0 * n, 0.0, 0.0);
            k.stop(f);
            QVERIFY(c.isShown(TStraightnessControl::CyclePanel));
        }
        form.Is_Zapisane = true;
        form.Dane_Maszyna = savedRecord();
        f.finishes = 0;
        const std::vector<TPunkt> przed = pointsOf(form.Cykl);
        const int liniaPunkty = form.Cykl[0].Punkt.Count();
        const QStringList brakujace = mapa ? mapa->controller().missingLines() : QStringList();
        QCOMPARE(liniaPunkty, linia || powtorzony ? 3 : 0);

        if (linia)
            c.ProstoliniowoscPrzegladaniePowtorzPomiarButtonClick();
        else if (powtorzony)
            c.ProstoliniowoscPowtorzButtonClick();
        else
            k.start(f);
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(form.Cykl[0].Punkt.isEmpty());
        if (linia) {
            // The line's run took the live optics.
            QCOMPARE(wspOptykiQV1ZPomiaru, 30.0);
            QCOMPARE(ProstoliniowoscZnakKorekrty.load(), 1);
        }
        // The page takes its first point by itself.
        c.PomiarProstoliniowoscDodajPunkt(0, 0, 0.0, 0.001, -0.002);
        QCOMPARE(form.Cykl[0].Punkt.Count(), 1);
        form.Dane_Maszyna.Data = kSentinel;
        if (linia && End(end) == End::Leaving)
            c.ProstoliniowoscCyklWrocButtonClick();
        else
            endRun(f, k, End(end));

        QVERIFY(!Is_Pomiar_Start.load());
        QCOMPARE(f.finishes, 1);
        QCOMPARE(form.Dane_Maszyna, savedRecord());
        QVERIFY(form.Is_Zapisane);
        QCOMPARE(form.Cykl[0].Punkt.Count(), liniaPunkty);
        QVERIFY(pointsOf(form.Cykl) == przed);
        QVERIFY(!f.savedQuestionAsked());
        QVERIFY(f.page->SavedCheck());
        if (linia) {
            QCOMPARE(wspOptykiQV1ZPomiaru, 50.85);
            QCOMPARE(ProstoliniowoscZnakKorekrty.load(), -1);
            QVERIFY(mapa->SavedCheck());
            mapa->controller().MapaPlaskosciStart(false);
            QCOMPARE(mapa->controller().missingLines(), brakujace);
        }
        QVERIFY(!f.savedQuestionAsked());
    }

    // DP and DP 3D, a saved measurement on screen, then a run that records a
    // machine standing still: the page calls it nothing, and so does the
    // record (its date and weather and the saved state stay), Save offers
    // nothing and nothing is asked. A recording of a machine that moved is a
    // run, also when it gives no result: it dates the record and is unsaved.
    void aRecordingThatNeverMovedIsNoRun_data()
    {
        QTest::addColumn<bool>("d3");
        QTest::addColumn<bool>("moved");
        for (bool d3 : {false, true})
            for (bool moved : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(d3 ? QStringLiteral("DP 3D") : QStringLiteral("DP"),
                                                                      moved ? QStringLiteral("moved")
                                                                            : QStringLiteral("never moved"))))
                    << d3 << moved;
    }
    void aRecordingThatNeverMovedIsNoRun()
    {
        QFETCH(bool, d3);
        QFETCH(bool, moved);
        Fx f;
        auto* p = qobject_cast<TDPPage*>(f.form->page(d3 ? TPage::DP3D : TPage::DP));
        QVERIFY(p);
        TDPPageHooks h;
        h.waitMs = [](int) {};
        f.quiet(h);
        p->setHooks(h);
        f.page = p;
        TDPController& c = p->controller();
        c.DPBitBtnClick();
        c.DPFirstPointExit(0.0);
        c.DPLastPointExit(100.0);
        f.form->Is_Zapisane = true;
        f.form->Dane_Maszyna = savedRecord();
        c.DPStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        // Standing, the reading jitters by nanometres; moving, it travels 50 um.
        IContinuousCaptureView& v = c;
        for (int i = 0; i < 20000; ++i)
            v.AddPoint(moved ? 0.05 * std::sin(i * 3.14159 / 20000.0) : 0.02 + (i % 5 - 2) * 1e-9);
        c.DPStartButtonClick();
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(c.notice().error);
        QCOMPARE(c.notice().text == L("InfoDPBezRuchu"), !moved);
        QVERIFY(!c.distances().isEmpty());
        QAction* zapisz = f.form->menuItem(QStringLiteral("ZapiszMenuItem"));
        QVERIFY(zapisz);
        if (moved) {
            QVERIFY(f.form->Dane_Maszyna.Data != savedRecord().Data);
            QVERIFY(!f.form->Is_Zapisane);
            QVERIFY(zapisz->isEnabled());
            return;
        }
        QCOMPARE(f.form->Dane_Maszyna, savedRecord());
        QVERIFY(f.form->Is_Zapisane);
        QVERIFY(!zapisz->isEnabled());
        QVERIFY(p->SavedCheck());
        QVERIFY(!f.savedQuestionAsked());
    }

    // The status check stops a positioning run for a lost signal before it
    // took a point: the page waits for Start again, and the status bar still
    // names what stopped it.
    void anEmptyRunCutByTheStatusCheckLeavesItsCauseOnTheStatusBar()
    {
        PageCase k;
        for (const PageCase& c : pageCases())
            if (QByteArray(c.name) == "positioning")
                k = c;
        Fx f;
        f.globals.set(Is_Polaczenie, true);
        f.globals.set(Typ_Komunikat, _brakbledu);
        k.open(f);
        f.form->resize(1366, 768);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), kTestWaitMs));
        TLinearStatusBar& bar = *f.form->LinioweStatusBar;
        const QRect sygnal = bar.panelRect(2);
        QVERIFY(sygnal.isValid());
        auto kolor = [&] {
            QCoreApplication::processEvents();
            return bar.grab().toImage().pixelColor(sygnal.left() + 2, sygnal.top() + 2);
        };
        QCOMPARE(kolor(), StatusGreen);
        k.start(f);
        // As the signal thread's status check leaves it for a lost signal.
        Typ_Komunikat.store(_error_sygnal);
        Is_Pomiar_Start.store(false);
        f.page->PokazKomunikatGlowicy(_error_sygnal);
        QVERIFY(!pg<TPositioningPage>(f).controller().MeasurementRunning());
        QCOMPARE(f.form->Cykl.Count(), 1);
        QVERIFY(f.form->Cykl[0].Punkt.isEmpty());
        QCOMPARE(Typ_Komunikat.load(), _error_sygnal);
        QVERIFY2(kolor() != StatusGreen, qPrintable(kolor().name()));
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
