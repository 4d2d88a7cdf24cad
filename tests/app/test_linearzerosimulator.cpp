// Zero on the linear page with the simulator, as on a head: the program
// started on the simulator (F5), the linear page, the axis moved to 25 mm and
// read there; Zero makes the display read 0 at that point, and a move after
// it reads as the move. The program is closed at the end.

#include "app/mainform.h"
#include "app/pages/linear/linearcontroller.h"
#include "app/pages/linear/linearpage.h"
#include "app/splash.h"
#include "core/global.h"
#include "link/simulator.h"
#include "tests/support/startupfixture.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/simulatorform.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>

#include <cmath>

using namespace zyl;

class TestLinearZeroSimulator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void zeroReadsZeroWhereTheAxisStands()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testsupport::TSimulatorWalkStart start(dir.path());
        TSplashScreen* splash = start.splash;

        enum Step { Walking, Done };
        testsupport::TWalk<Step> walk(Walking);
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            auto* page = form.pageOf<TLinearPage>();
            QVERIFY(page);
            double last = std::nan("");
            connect(&page->controller(), &TLinearController::readingChanged, &form, [&](double v) { last = v; });
            auto reads = [&](double mm) { return std::abs(last - mm) < 1e-6; };
            auto moveTo = [](double mm) { testsupport::SimulatorWindow()->DystansMmSpinBox->SetValue(mm); };
            auto button = [&](const char* name) { return testsupport::VisibleButton(*page, {QLatin1String(name)}); };

            const std::vector<testsupport::TMove> moves = {
                {QStringLiteral("the program up on the simulator"),
                 [&] { return testsupport::SimulatorStartOver(form); },
                 [&] {
                     testsupport::ClickLater(
                         form.page(TPage::Menu)->findChild<QAbstractButton*>(QStringLiteral("MenuLinioweBitBtn")));
                 }},
                // The page's own zeroing as it opens, then Zero: each answered
                // before the axis moves, as a zeroing still on its way would
                // land after the move.
                {QStringLiteral("the linear page reading the axis at 0, its zeroing answered"),
                 [&] {
                     return activePageMeasurementIndex.load() == TPage::Linear && reads(0.0)
                            && testsupport::NoZeroingToCome();
                 },
                 [&] { moveTo(25.0); }},
                {QStringLiteral("25 mm read"), [&] { return reads(25.0) && button("LinioweZerowanieButton"); },
                 [&] { testsupport::ClickLater(button("LinioweZerowanieButton")); }},
                {QStringLiteral("0 read after Zero, its zeroing answered"),
                 [&] { return reads(0.0) && testsupport::NoZeroingToCome(); }, [&] { moveTo(15.0); }},
                {QStringLiteral("the move of -10 mm read"), [&] { return reads(-10.0); }, [&] { form.close(); }},
            };
            std::size_t at = 0;
            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                walk.failOnError(start.msg);
                testsupport::PlayMoves(walk, moves, at, Done,
                                       [&] { return QStringLiteral(" (reading %1 mm)").arg(last, 0, 'f', 7); });
                walk.endOnFailure(form, Done);
            });
            rc = testsupport::RunProgramLoop(driver);
        }

        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure));
        QCOMPARE(rc, 0);
    }
};

QTEST_MAIN(TestLinearZeroSimulator)
#include "test_linearzerosimulator.moc"
