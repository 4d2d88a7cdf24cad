// The velocity page on the simulator, as an operator records a move: the
// program started on the simulator (F5), the velocity page opened from the
// menu, Start, and at once the simulated axis sent 120 mm on (a 2.4 s move
// at the feed limit of 50 mm/s); once the axis has stood still again, Stop,
// and the record saved as a .dt3 file. The record must begin at Start: it
// holds the whole move (the distance the samples add up to is the 120 mm
// travelled) and the saved file reads back as the same samples. The
// program is closed at the end.

#include "app/mainform.h"
#include "app/pages/dynamic/velocitycontroller.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "link/signalthread.h"
#include "link/simulator.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/dynamic/velocitystats.h"
#include "tests/support/startupfixture.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zyl;

namespace {

// The move: 120 mm in the head's counts (0.1 nm); the feed limit in mm/s.
constexpr std::int64_t kMoveCounts = 1'200'000'000LL;
constexpr double kMoveMm = 120.0;
constexpr double kFeed = 50.0;

// The samples of the record (mm/s).
std::vector<double> samples(const TCykl& c)
{
    std::vector<double> v;
    if (c.Count() > 0)
        for (int i = 0; i < c[0].Punkt.Count(); ++i)
            v.push_back(c[0].Punkt[i].Dystans);
    return v;
}

// The axis has moved and stands still again: a sample at the feed, then
// the last second at rest.
bool moveOver(const std::vector<double>& v)
{
    constexpr std::size_t kRest = 25;
    if (v.size() < kRest || std::none_of(v.begin(), v.end(), [](double x) { return std::abs(x) > 0.9 * kFeed; }))
        return false;
    return std::all_of(v.end() - kRest, v.end(), [](double x) { return std::abs(x) < 0.01; });
}

} // namespace

class TestVelocitySimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void aRunRecordsTheMoveMadeAtOnceAfterStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plik = dir.filePath(QStringLiteral("move.dt3"));
        testsupport::TSimulatorWalkStart start(dir.path());
        TSplashScreen* splash = start.splash;

        enum Step { Starting, Opening, Recording, Stopped, Done };
        testsupport::TWalk<Step> walk(Starting);
        std::vector<double> zapis, plikZapis;
        double dystans = 0.0;
        bool zapisany = false;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            auto* strona = form.pageOf<TVelocityPage>();
            QVERIFY(strona);
            TVelocityController& c = strona->controller();
            QAbstractButton* menuKey =
                form.page(TPage::Menu)->findChild<QAbstractButton*>(QStringLiteral("MenuPredkoscBitBtn"));
            QVERIFY(menuKey);
            auto startStop = [&form] {
                return testsupport::VisibleButton(form, {QStringLiteral("PredkoscPomiarStartButton")});
            };

            int odczyty = 0;
            connect(&c, &TVelocityController::readingShown, &form, [&odczyty] { ++odczyty; });

            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                walk.failOnError(start.msg);
                switch (walk.step) {
                case Starting:
                    if (testsupport::SimulatorStartOver(form)) {
                        testsupport::ClickLater(menuKey);
                        walk.next(Opening);
                    }
                    break;
                case Opening:  // the page up and restarted for the ready head, readings shown
                    if (activePageMeasurementIndex.load() == TPage::Velocity && startStop()
                        && c.isShown(TVelocityControl::StartButton) && testsupport::HeadTakenAsReady() && odczyty >= 5) {
                        startStop()->click();
                        // At once after Start: the axis sets off.
                        Symulator().state().SymulowanyDystans += kMoveCounts;
                        // Start starts the run before it returns.
                        if (Is_Pomiar_Start.load())
                            walk.next(Recording);
                        else
                            walk.fail(QStringLiteral("Start did not start a run"));
                    }
                    break;
                case Recording:
                    if (!Is_Pomiar_Start.load()) {
                        walk.fail(QStringLiteral("the run ended before Stop"));
                    } else if (moveOver(samples(form.Cykl))) {
                        startStop()->click();
                        walk.next(Stopped);
                    }
                    break;
                case Stopped:
                    if (!Is_Pomiar_Start.load()) {
                        zapis = samples(form.Cykl);
                        if (!zapis.empty())
                            dystans = PredkoscDystans(form.Cykl, 0, int(zapis.size()) - 1);
                        zapisany = c.SaveDataFile(plik);
                        TCykl wczytany;
                        TDane_Maszyna dane;
                        if (zapisany && VelocityLoadFile(plik, wczytany, dane))
                            plikZapis = samples(wczytany);
                        walk.next(Done);
                        form.close();
                    }
                    break;
                case Done:
                    break;
                }
                if (walk.step != Done)
                    walk.failIfOverdue(QStringLiteral("step %1, %2 samples recorded")
                                           .arg(int(walk.step))
                                           .arg(samples(form.Cykl).size()));
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }

        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure));
        QCOMPARE(rc, 0);
        QVERIFY(!zapis.empty());
        const QString what = QStringLiteral("%1 samples, the first %2 mm/s, %3 mm in all")
                                 .arg(zapis.size())
                                 .arg(zapis.front())
                                 .arg(dystans);
        // Begun at Start, so the whole move is in it (its first sample
        // already moving part of its 40 ms): a sample lost here and there on
        // a loaded machine (2 mm each at the feed) is allowed, the first
        // 1.2 s of the move are not.
        QVERIFY2(std::abs(dystans) > kMoveMm - 10.0 && std::abs(dystans) < kMoveMm + 1.0, qPrintable(what));
        QVERIFY(zapisany);
        QCOMPARE(plikZapis, zapis);
        QVERIFY(QFileInfo(plik).size() > 0);
    }
};

QTEST_MAIN(TestVelocitySimulator)
#include "test_velocitysimulator.moc"
