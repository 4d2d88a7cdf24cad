// The level bar of each measuring page through a run of its own on the
// simulated head: the page's frames go to the simulator, which switches on
// the streams the run asks for, and what it sends goes through the frame
// assembler and the decoders to the program's signal thread, which gives
// the page on screen each level. A run that switches the head to another
// stream (the high-rate blocks of the DP and dynamic pages, the velocity
// samples) still shows the level the head sends.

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
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/clock.h"
#include "link/event.h"
#include "link/headdecoders.h"
#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "link/sendtable.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/signalthreadwindow.h"
#include "tests/support/simulatedhead.h"
#include "ui/controls/progressbar.h"

#include <QtCore/QStandardPaths>
#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace zyl;
using zyl::testsupport::TSimulatedHeadWindow;

namespace {

using TStart = std::function<void(TMainForm&)>;

// Looks the page up by its class and returns its own controller, not a copy. The pointer is not
// checked, so the form must have a page of type P. Where two pages share a class, as DP and DP 3D
// do, the caller has to look up by page id instead.
template <class P>
auto& controllerOf(TMainForm& f)
{
    return f.pageOf<P>()->controller();
}

} // namespace

// Lets QTest store the start function in a data column and QFETCH take it out again. It must stand
// at global scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(TStart)

class TestRunLevelBars : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and points the standard paths at Qt's test locations, so the
    // user's own settings and data folders are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One row for each measuring page: which page, the object name of its bar, how to start a run,
    // how many passes make a round, and whether the run should switch the block stream on. The two
    // rows with blocks use 1 pass a round, the others 30 or more.
    void theBarShowsTheHeadsLevelThroughTheRun_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("bar");
        // A function for each row, because each page has its own way into a run. It has to open
        // the page first and then press Start.
        QTest::addColumn<TStart>("start");
        QTest::addColumn<int>("passes");      // simulator passes a round
        QTest::addColumn<bool>("blocks");     // the run switches the high-rate blocks on

        QTest::newRow("DP") << int(TPage::DP) << QStringLiteral("DPSignalALProgressBar")
                            << TStart([](TMainForm& f) {
                                   auto& c = controllerOf<TDPPage>(f);
                                   c.DPBitBtnClick();
                                   // Gives the path its two ends, 0 and 100, before Start is
                                   // pressed.
                                   c.ShowPathPoints(0.0, 100.0);
                                   c.DPStartButtonClick();
                               })
                            << 1 << true;
        QTest::newRow("DP 3D") << int(TPage::DP3D) << QStringLiteral("DP3DSignalALProgressBar")
                               << TStart([](TMainForm& f) {
                                      // Fetched by page id and cast, because this page has the
                                      // same class as the plain DP page and a lookup by class
                                      // could not tell them apart.
                                      auto& c = qobject_cast<TDPPage*>(f.page(TPage::DP3D))->controller();
                                      c.DPBitBtnClick();
                                      c.ShowPathPoints(0.0, 100.0);
                                      c.DPStartButtonClick();
                                  })
                               << 30 << false;
        QTest::newRow("dynamic") << int(TPage::Dynamic) << QStringLiteral("DynamicWyswietlaczPoziomALProgressBar")
                                 << TStart([](TMainForm& f) {
                                        auto& c = controllerOf<TDynamicPage>(f);
                                        c.DynamicBitBtnClick(true);
                                        // Long enough to outlast the rounds: the run
                                        // records from its zeroing on.
                                        c.DynamicCzasPomiaruChange(10);
                                        c.DynamicPomiarStartButtonClick();
                                    })
                                 << 1 << true;
        // A round here has 90 passes, three times the 30 of the other rows without blocks.
        QTest::newRow("velocity") << int(TPage::Velocity) << QStringLiteral("PredkoscWyswietlaczPoziomALProgressBar")
                                  << TStart([](TMainForm& f) {
                                         auto& c = controllerOf<TVelocityPage>(f);
                                         c.MenuPredkoscBitBtnClick();
                                         c.PredkoscPomiarStartButtonClick();
                                     })
                                  << 90 << false;
        QTest::newRow("circularity") << int(TPage::DC) << QStringLiteral("DCSignalALProgressBar")
                                     << TStart([](TMainForm& f) {
                                            auto& c = controllerOf<TDCPage>(f);
                                            c.DCBitBtnClick();
                                            c.DCStartButtonClick();
                                        })
                                     << 30 << false;
        QTest::newRow("vibration") << int(TPage::Fft) << QStringLiteral("FFTWyswietlaczPoziomALProgressBar")
                                   << TStart([](TMainForm& f) {
                                          auto& c = controllerOf<TFftPage>(f);
                                          c.MenuFFTBitBtnClick();
                                          c.FFTPomiarStartButtonClick();
                                      })
                                   << 30 << false;
        QTest::newRow("positioning") << int(TPage::Positioning)
                                     << QStringLiteral("PozycjonowanieWyswietlaczMierzonaPoziomALProgressBar")
                                     << TStart([](TMainForm& f) {
                                            auto& c = controllerOf<TPositioningPage>(f);
                                            c.MenuPozycjonowanieBitBtnClick();
                                            c.PozycjonowaniePomiarStartButtonClick();
                                        })
                                     << 30 << false;
        QTest::newRow("straightness") << int(TPage::Straightness)
                                      << QStringLiteral("ProstoliniowoscWyswietlaczPoziomALProgressBar")
                                      << TStart([](TMainForm& f) {
                                             // The operator confirms the optics and the parameters.
                                             TStraightnessPageHooks h;
                                             h.opticsCoefficientDialog = [] { return true; };
                                             h.parametersDialog = [](int) { return true; };
                                             // The hooks go in before the page is opened and
                                             // started, so both dialogs are answered with yes and
                                             // the run does not wait for an operator.
                                             f.pageOf<TStraightnessPage>()->setHooks(h);
                                             auto& c = controllerOf<TStraightnessPage>(f);
                                             c.MenuProstoliniowoscBitBtnClick();
                                             c.ProstoliniowoscPomiarStartButtonClick();
                                         })
                                      << 30 << false;
    }
    void theBarShowsTheHeadsLevelThroughTheRun()
    {
        QFETCH(int, page);
        QFETCH(QString, bar);
        QFETCH(TStart, start);
        QFETCH(int, passes);
        QFETCH(bool, blocks);
        // Built anew for each row, so no stream or run left by the page before can feed this one's
        // bar.
        TSimulatedHeadWindow w;
        QVERIFY(w.thread);
        // The range the simulated head reports: its level lies above it.
        Zakres_Wskaznik_Min = 204;
        Zakres_Wskaznik_Max = 221;
        TPage* strona = w.form->page(TPage::Id(page));
        QVERIFY(strona);
        // Hands the range to the page directly, since setting the two globals does not by itself
        // show that the bar has taken them over.
        strona->ShowSignalLevelRange(Zakres_Wskaznik_Min.load(), Zakres_Wskaznik_Max.load());
        auto* pasek = strona->findChild<TALProgressBar*>(bar);
        // The lookup goes by object name and gives null if no such bar exists on the page, so the
        // message names the bar that was sought.
        QVERIFY2(pasek, qPrintable(bar));

        start(*w.form);
        // The level goes to the page on screen, so the start must have brought this page to the
        // front.
        QCOMPARE(activePageMeasurementIndex.load(), page);
        QVERIFY2(Is_Pomiar_Start.load(), "the run did not start");
        // Compared for equality, so a row without blocks also fails if its run switches them on.
        QCOMPARE(w.blockStreamOn(), blocks);
        // Gives the run time to get under way before the first round is judged.
        w.settle(passes);
        // Each round gives the bar the level of what came last; a run that
        // records for a set time (the dynamic page's) may end meanwhile.
        int roundsInRun = 0;
        // Six rounds, each judged by itself, so a bar that is fed at the start and then goes quiet
        // is caught.
        for (int i = 0; i < 6; ++i) {
            // Puts the bar back to zero, so the level read after the round must have arrived
            // during it. Without this, one early level would satisfy all the later rounds.
            pasek->SetPosition(0);
            w.round(passes);
            // Counts the round if the run is still on when it ends. A run that finishes in the
            // third round, for example, gives 2.
            roundsInRun += Is_Pomiar_Start.load() ? 1 : 0;
            QVERIFY2(pasek->Position() == TSymulator::SignalLevel,
                     qPrintable(QStringLiteral("round %1: %2").arg(i).arg(pasek->Position())));
            QCOMPARE(pasek->PosText(), QStringLiteral("100%"));
        }
        // The bar is also checked in rounds after a run has ended, so passing them proves little
        // about the run itself. At least two of the six must fall within it. On failure the text
        // gives the count and the number of the current message, which helps to tell why the run
        // stopped.
        QVERIFY2(roundsInRun >= 2, qPrintable(QStringLiteral("the run ended after %1 rounds, message %2")
                                                  .arg(roundsInRun)
                                                  .arg(int(Typ_Komunikat.load()))));
    }
};

// Supplies main() with an application object, which the main form and its widgets need before they
// can be built.
QTEST_MAIN(TestRunLevelBars)
#include "test_runlevelbars.moc"
