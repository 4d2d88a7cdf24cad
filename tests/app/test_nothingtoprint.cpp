// Preview and Print on every page that prints, before anything was measured
// or opened: the operator is told that there is nothing to print yet, and
// no document, question or printer dialog comes up. A button the page keeps
// disabled cannot be pressed and says nothing.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/reports/reportform.h"
#include "app/reports/reporthelpers.h"
#include "app/reports/reportvalues.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"

#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace zyl;

class TestNothingToPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected message is looked up in the language table, so the texts must be loaded first.
    // A failure here makes Qt Test skip the rows instead of running them.
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void pressedWithoutData_data()
    {
        // Column names and types must match the QFETCH calls below, since Qt Test pairs them at
        // run time. The two strings are object names for findChild, so renaming a button means
        // changing its row.
        QTest::addColumn<TPage::Id>("strona");
        QTest::addColumn<QString>("podglad");
        QTest::addColumn<QString>("drukuj");
        QTest::addColumn<bool>("wlaczone");  // the page leaves them enabled
        QTest::newRow("positioning report") << TPage::PositioningReport << "PozycjonowanieRaportPodgladButton"
                                            << "PozycjonowanieRaportDrukujButton" << true;
        QTest::newRow("velocity") << TPage::Velocity << "PredkoscCyklPodgladButton" << "PredkoscCyklDrukujButton" << true;
        QTest::newRow("straightness") << TPage::Straightness << "ProstoliniowoscCyklPodgladButton" << "ProstoliniowoscCyklDrukujButton"
                                      << true;
        QTest::newRow("straightness table") << TPage::StraightnessTable << "ProstoliniowoscTabelaPodgladButton"
                                            << "ProstoliniowoscTabelaDrukujButton" << true;
        QTest::newRow("FFT") << TPage::Fft << "FFTCyklPodgladButton" << "FFTCyklDrukujButton" << true;
        // The one row with false: both clicks must leave the message list empty, and the loop
        // skips the text checks.
        QTest::newRow("MPS") << TPage::Mps << "MPSPodgladButton" << "MPSDrukujButton" << false;
        QTest::newRow("dynamic") << TPage::Dynamic << "DynamicRaportPodgladButton" << "DynamicRaportDrukujButton" << true;
        QTest::newRow("DP") << TPage::DP << "DPViewReportButton" << "DPPrintReportButton" << true;
        QTest::newRow("circular test") << TPage::DC << "DCViewReportButton" << "DCPrintReportButton" << true;
        QTest::newRow("DP3D") << TPage::DP3D << "DP3DViewReportButton" << "DP3DPrintReportButton" << true;
        QTest::newRow("straightness analysis") << TPage::StraightnessAnalysis << "StraightnessAnalysisViewReportButton"
                                               << "StraightnessAnalysisPrintReportButton" << true;
        QTest::newRow("squareness by diagonals") << TPage::SquarenessDiagonal << "SquarenessDiagonalViewReportButton"
                                                 << "SquarenessDiagonalPrintReportButton" << true;
    }
    void pressedWithoutData()
    {
        QFETCH(TPage::Id, strona);
        QFETCH(QString, podglad);
        QFETCH(QString, drukuj);
        QFETCH(bool, wlaczone);
        testsupport::TGlobalState globals;
        globals.keep(ProgramSettings());
        // Both flags are cleared before the form is built, so its constructor and the page change
        // already see them false.
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keepThrough(decimalSeparator, setDecimalSeparator);
        TScriptedMessenger msg;
        setMessenger(&msg);
        // The lambdas below capture these by reference, so the counters must outlive every use of
        // them.
        int dokumenty = 0, pytania = 0, drukarki = 0;
        auto raporty = std::make_unique<TReportForm>();
        InstallReportValueHandlers(*raporty);
        raporty->previewRunner = [&](const TReportDocument&, QWidget*) {
            ++dokumenty;
            return true;
        };
        raporty->printDialog = [&](QPrinter&, QWidget*) {
            ++drukarki;
            return false;
        };
        // Answering No lets an unexpected question return at once instead of blocking the run; the
        // counter still exposes it.
        SetMyMessageDlgHandler([&](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                   const QStringList&, const QString&) {
            ++pytania;
            return int(QMessageBox::No);
        });
        {
            // The inner block destroys the form before the totals are compared, so a question
            // raised while it closes is counted too.
            TMainForm form(testsupport::quietHooks());
            form.Pliki().setMachineData([](TDane_Maszyna&) {});
            ConnectMenuCommands(form);
            form.ChangeMeasurementPage(strona);
            QWidget* page = form.page(strona);
            QVERIFY(page);
            for (const QString& nazwa : {podglad, drukuj}) {
                auto* b = page->findChild<QPushButton*>(nazwa);
                QVERIFY2(b, qPrintable(nazwa));
                QCOMPARE(b->isEnabled(), wlaczone);
                // Emptied before each press, so the size of 1 expected below belongs to this
                // button alone and not to Preview before it.
                msg.asked.clear();
                // Qt's click() does nothing on a disabled button, as for a real press.
                b->click();
                if (!wlaczone) {
                    QVERIFY(msg.asked.isEmpty());
                    continue;
                }
                QCOMPARE(msg.asked.size(), 1);
                QCOMPARE(msg.asked[0].kind, TMsgKind::Information);
                QCOMPARE(msg.asked[0].text, WyswietlString(QStringLiteral("InfoNicDoWydruku"), QString()));
                // Guards the comparison above, which would also pass if the lookup and the message
                // were both empty.
                QVERIFY(!msg.asked[0].text.isEmpty());
                QVERIFY(b->isEnabled());
            }
        }
        QCOMPARE(dokumenty, 0);
        QCOMPARE(pytania, 0);
        QCOMPARE(drukarki, 0);
        // The handler and the messenger refer to locals of this function, so both are detached
        // before it returns.
        SetMyMessageDlgHandler({});
        setMessenger(nullptr);
    }
};

QTEST_MAIN(TestNothingToPrint)
#include "test_nothingtoprint.moc"
