// The positioning page on the simulator, as an operator learns the targets
// by hand: the program started on the simulator (F5), the page opened from
// the menu with the start configuration (linear method, targets learnt,
// acceptance by hand), the second point 100, Start; the simulated axis set
// through the simulator window's distance field (it travels there at the
// feed limit), each point taken by the page's accept button once the page's
// reading shows the axis there, as an operator takes it.
//
// A learnt forward run ends where the machine turns back, and the point
// taken there is the overtravel past the last target: it is left out, and
// the page says which point went. An operator who turns back right after
// the 100 mm point, with no overtravel point taken, has made that point the
// overtravel: it goes too, and the way back starts at the start point. The
// distances typed are the ones measured: 100.0013 mm reads 1.3 um from its
// 100 mm target.

#include "app/mainform.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/poskonfig.h"
#include "link/meteothread.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "link/startup.h"
#include "tests/support/startupfixture.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>
#include <functional>
#include <vector>

using namespace zyl;

namespace {

// A forward point and its reverse value as the run holds them (mm).
struct TPoint {
    double target;
    double forward;
    double reverse;  // 1e12: not measured
};

} // namespace

class TestPositioningSimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void aLearntRunKeepsEveryPointItMeasured_data()
    {
        QTest::addColumn<bool>("overtravelPoint");  // a point taken past 100 mm before the way back
        QTest::newRow("turned back right after the 100 mm point") << false;
        QTest::newRow("an overtravel point taken at 102 mm") << true;
    }
    void aLearntRunKeepsEveryPointItMeasured()
    {
        QFETCH(bool, overtravelPoint);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TSimulatorWalkStart start(dir.path());
        TSplashScreen* splash = start.splash;

        enum Step { Walking, Done };
        testsupport::TWalk<Step> walk(Walking);
        std::vector<TPoint> held;
        QStringList notices;  // what the message line said while the test ran
        bool stopped = false;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            auto* page = form.pageOf<TPositioningPage>();
            QVERIFY(page);
            TPozycjonowanieController& c = page->controller();
            auto* message = page->findChild<QLabel*>(QStringLiteral("PozycjonowaniePomiarKomunikatLabel"));
            QVERIFY(message);

            using testsupport::ClickLater;
            auto button = [&](const char* name) { return testsupport::VisibleButton(*page, {QLatin1String(name)}); };
            auto shown = [&](TPositioningControl k) { return c.isShown(k); };
            // The operator types the distance into the simulator window, and
            // takes a point once the page reads the axis there.
            double cel = 0.0;
            auto moveTo = [&cel](double mm) {
                cel = mm;
                testsupport::SimulatorWindow()->DystansMmSpinBox->SetValue(mm);
            };
            // The last sample the page handled carries the distance typed
            // (0.1 nm a count).
            auto arrived = [&cel] {
                const auto t = OdczytSygnaluThread();
                return t && std::llround(t->stan().Sygnal_Pomiarowy.Wartosc) == std::llround(cel * 1e7);
            };
            auto points = [&] { return form.Cykl.Count() > 0 ? form.Cykl[form.Cykl.Count() - 1].Punkt.Count() : -1; };
            auto accept = [&] { ClickLater(button("PozycjonowaniePomiarZaliczenieButton")); };
            // Searching for the next learnt target: the point before has been left.
            auto searching = [&] {
                return shown(TPositioningControl::SearchingLabel) && !shown(TPositioningControl::AcceptedLabel)
                       && button("PozycjonowaniePomiarZaliczenieButton");
            };
            // In the window of the next target: the point before has been left.
            auto inWindow = [&] {
                return shown(TPositioningControl::WindowLabel) && !shown(TPositioningControl::AcceptedLabel)
                       && button("PozycjonowaniePomiarZaliczenieButton");
            };
            std::vector<testsupport::TMove> moves = {
                {QStringLiteral("the program up on the simulator"),
                 [&] { return testsupport::SimulatorStartOver(form); },
                 [&] {
                     // The start configuration with a single run, so that the
                     // test with the overtravel point ends by itself.
                     KonfPoz->setCycleCount(1);
                     ClickLater(form.page(TPage::Menu)->findChild<QAbstractButton*>(
                         QStringLiteral("MenuPozycjonowanieBitBtn")));
                 }},
                {QStringLiteral("the positioning page with Start"),
                 [&] {
                     return activePageMeasurementIndex.load() == TPage::Positioning
                            && button("PozycjonowaniePomiarStartButton") && testsupport::HeadTakenAsReady();
                 },
                 [&] {
                     page->findChild<TOldRealSpinEdit*>(QStringLiteral("PozycjonowanieWyswietlaczDrugiPunktRealSpinEdit"))
                         ->SetValue(100.0);
                     ClickLater(button("PozycjonowaniePomiarStartButton"));
                 }},
                // The first move once no zeroing is on its way to the head.
                {QStringLiteral("the overtravel prompt"),
                 [&] {
                     return Is_Pomiar_Start.load() && shown(TPositioningControl::OvertravelLabel)
                            && testsupport::NoZeroingToCome();
                 },
                 [&] { moveTo(-2.0); }},
                {QStringLiteral("the overtravel seen"), [&] { return !shown(TPositioningControl::OvertravelLabel); },
                 [&] { moveTo(0.001); }},
                {QStringLiteral("searching for the first point"),
                 [&] {
                     return arrived() && shown(TPositioningControl::SearchingLabel)
                            && button("PozycjonowaniePomiarZaliczenieButton");
                 },
                 accept},
                {QStringLiteral("the first point taken"), [&] { return points() == 1; }, [&] { moveTo(100.0013); }},
                {QStringLiteral("searching for the second point"), [&] { return arrived() && searching(); }, accept},
                {QStringLiteral("the second point taken"), [&] { return points() == 2; },
                 [&] { moveTo(overtravelPoint ? 102.0 : 100.002); }},
            };
            if (overtravelPoint) {
                moves.push_back({QStringLiteral("searching past the last target"),
                                 [&] { return arrived() && searching(); }, accept});
                moves.push_back({QStringLiteral("the overtravel point taken"), [&] { return points() == 3; },
                                 [&] { moveTo(100.002); }});
                moves.push_back({QStringLiteral("back in the window of 100 mm"), [&] { return arrived() && inWindow(); },
                                 accept});
                moves.push_back({QStringLiteral("the reverse value at 100 mm"),
                                 [&] { return points() == 2 && form.Cykl[0].Punkt[1].Xr < 1.0; },
                                 [&] { moveTo(0.0005); }});
                moves.push_back({QStringLiteral("back in the window of 0 mm"), [&] { return arrived() && inWindow(); },
                                 accept});
            } else {
                // The accept button pressed before the machine left 100 mm
                // takes no point; the machine goes straight back to the start.
                // The point at the turn is the overtravel and goes; the way
                // back starts at the target before it.
                moves.push_back({QStringLiteral("a moment at 100.002 mm"), arrived, accept});
                moves.push_back({QStringLiteral("still measuring"), [] { return Is_Pomiar_Start.load(); },
                                 [&] { moveTo(0.0005); }});
                moves.push_back({QStringLiteral("back in the window of 0 mm"), [&] { return arrived() && inWindow(); },
                                 accept});
            }
            moves.push_back({QStringLiteral("the test ended"),
                             [&] { return !Is_Pomiar_Start.load() && button("PozycjonowanieCyklNowyButton"); },
                             [&] {
                                 stopped = true;
                                 for (int p = 0; p < form.Cykl[0].Punkt.Count(); ++p) {
                                     const TP& q = form.Cykl[0].Punkt[p];
                                     held.push_back({q.Dystans, q.Xa, q.Xr});
                                 }
                             }});
            moves.push_back({QStringLiteral("closing"), [] { return true; }, [&] { form.close(); }});

            std::size_t at = 0;
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                walk.failOnError(start.msg);
                if (message->isVisible() && !message->text().isEmpty() && !notices.contains(message->text()))
                    notices << message->text();
                testsupport::PlayMoves(walk, moves, at, Done);
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }

        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure + QStringLiteral("; said: ") + notices.join(" / ")));
        QCOMPARE(rc, 0);
        QVERIFY(stopped);
        // The start point stays with its reverse value; the typed distance is
        // the one measured.
        QCOMPARE(held[0].target, 0.0);
        QCOMPARE(held[0].forward, 0.0);
        QVERIFY2(std::abs(held[0].reverse - 0.0005) < 1e-9, qPrintable(QString::number(held[0].reverse, 'g', 12)));
        const QString said = notices.join(QStringLiteral(" / "));
        if (overtravelPoint) {
            // Both points measured before the overtravel stay.
            QCOMPARE(int(held.size()), 2);
            QCOMPARE(held[1].target, 100.0);
            QVERIFY2(std::abs(held[1].forward - 0.0013) < 1e-9, qPrintable(QString::number(held[1].forward, 'g', 12)));
            // The overtravel point went, and the page said which.
            QVERIFY2(std::abs(held[1].reverse - 0.002) < 1e-9, qPrintable(QString::number(held[1].reverse, 'g', 12)));
            QVERIFY2(said.contains(QStringLiteral("102.00 mm")) && said.contains(QStringLiteral("overtravel")),
                     qPrintable(said));
        } else {
            // Turned back after one learnt target: that point was the
            // overtravel, and the page said which.
            QCOMPARE(int(held.size()), 1);
            QVERIFY2(said.contains(QStringLiteral("100.00 mm")) && said.contains(QStringLiteral("overtravel")),
                     qPrintable(said));
        }
    }
};

QTEST_MAIN(TestPositioningSimulator)
#include "test_positioningsimulator.moc"
