// The hooks every measurement page shares: a page's own recorder stays, an
// empty member gets the program's routine whatever the page names its set,
// and the zeroing goes out through the window's frame sender with the rotary
// device's zero only when one is there.

#include "app/mainform.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/measurementhooks.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"

#include <QtTest/QtTest>

#include <memory>

using namespace zyl;

namespace {

// The two shapes the pages use: with a signal-off hook and a pause named
// `wait`, and without them but with a leave check.
struct TWithWait {
    std::function<bool()> signalOn;
    std::function<void()> signalOff;
    std::function<void()> zeroing;
    std::function<void()> weatherOn;
    std::function<void()> weatherReset;
    std::function<void()> weatherFinish;
    std::function<void(int)> wait;
    std::function<void()> menu;
};
struct TWithLeave {
    std::function<bool()> signalOn;
    std::function<void()> zeroing;
    std::function<bool()> weatherOn;
    std::function<void()> weatherReset;
    std::function<void()> weatherFinish;
    std::function<void(int)> pause;
    std::function<bool()> mayLeave;
    std::function<void()> menu;
};

// Every routine records its name, so the test sees which one a hook holds.
TMeasurementHooks Recording(QStringList& log)
{
    TMeasurementHooks d;
    d.signalOn = [&log] { log << "signalOn"; return true; };
    d.signalOff = [&log] { log << "signalOff"; };
    d.zeroing = [&log] { log << "zeroing"; };
    d.weatherOn = [&log] { log << "weatherOn"; return true; };
    d.weatherReset = [&log] { log << "weatherReset"; };
    d.weatherFinish = [&log] { log << "weatherFinish"; };
    d.wait = [&log](int ms) { log << QStringLiteral("wait %1").arg(ms); };
    d.mayLeave = [&log] { log << "mayLeave"; return true; };
    d.menu = [&log] { log << "menu"; };
    return d;
}

} // namespace

class TestMeasurementHooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyMembersTakeTheRoutinesAndSetOnesStay()
    {
        QStringList log;
        const TMeasurementHooks d = Recording(log);

        TWithWait a;
        a.zeroing = [&log] { log << "own zeroing"; };
        FillMeasurementHooks(a, d);
        a.signalOn();
        a.signalOff();
        a.zeroing();
        a.weatherOn();
        a.weatherReset();
        a.weatherFinish();
        a.wait(100);
        a.menu();
        QCOMPARE(log, QStringList({"signalOn", "signalOff", "own zeroing", "weatherOn", "weatherReset",
                                   "weatherFinish", "wait 100", "menu"}));

        log.clear();
        TWithLeave b;
        b.menu = [&log] { log << "own menu"; };
        FillMeasurementHooks(b, d);
        FillHook(b.pause, d.wait);
        b.signalOn();
        b.zeroing();
        QVERIFY(b.weatherOn());
        b.pause(50);
        QVERIFY(b.mayLeave());
        b.menu();
        QCOMPARE(log, QStringList({"signalOn", "zeroing", "weatherOn", "wait 50", "mayLeave", "own menu"}));
    }

    void zeroingGoesThroughTheWindowsSender_data()
    {
        QTest::addColumn<bool>("rotary");
        QTest::addColumn<int>("rotaryZeros");
        QTest::newRow("rotary absent") << false << 0;
        QTest::newRow("rotary present") << true << 1;
    }
    void zeroingGoesThroughTheWindowsSender()
    {
        QFETCH(bool, rotary);
        QFETCH(int, rotaryZeros);
        testsupport::TGlobalState globals;
        globals.keep(Typ_Polaczenie);
        Typ_Polaczenie.store(_brak_polaczenia);
        globals.keep(headState().Zerowanie_Licznik);
        headState().Zerowanie_Licznik.store(0);

        QList<QList<int>> ramki;
        int zera = 0;
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [&ramki](int c, int r, int dh, int dl) {
            ramki.append({c, r, dh, dl});
            return true;
        };
        h.rotaryPresent = [rotary] { return rotary; };
        h.rotaryZero = [&zera] { ++zera; };
        auto form = std::make_unique<TMainForm>(h);
        ramki.clear();

        TWithWait p;
        FillMeasurementHooks(p, *form);
        p.zeroing();
        QCOMPARE(ramki, QList<QList<int>>({{176, 72, 0, 0}, {176, 64, 0, 0}}));
        QCOMPARE(zera, rotaryZeros);
        QVERIFY(headState().Zerowanie_Licznik.load() > 0);
    }

    // A page's controller keeps its recorders and gets the window's routines
    // for the rest (its pause under its own name).
    void aControllerFillsWhatItWasNotGiven()
    {
        testsupport::TGlobalState globals;
        globals.keep(Typ_Polaczenie);
        Typ_Polaczenie.store(_brak_polaczenia);
        QList<QList<int>> ramki;
        TMainFormHooks h = testsupport::quietHooks();
        h.sendFrame = [&ramki](int c, int r, int dh, int dl) {
            ramki.append({c, r, dh, dl});
            return true;
        };
        auto form = std::make_unique<TMainForm>(h);
        auto* page = form->pageOf<TDCPage>();
        QVERIFY(page);
        int menu = 0;
        TDCPageHooks ph;
        ph.menu = [&menu] { ++menu; };
        page->setHooks(ph);
        const TDCPageHooks& got = page->controller().hooks();
        QVERIFY(got.signalOn && got.weatherOn && got.weatherReset && got.weatherFinish && got.pause
                && got.mayLeave);
        got.menu();
        QCOMPARE(menu, 1);
        ramki.clear();
        got.zeroing();
        QCOMPARE(ramki, QList<QList<int>>({{176, 72, 0, 0}, {176, 64, 0, 0}}));
    }
};

QTEST_MAIN(TestMeasurementHooks)
#include "test_measurementhooks.moc"
