// Texts that must show whole where the operator reads them: the head's
// serial numbers on the service page's version tab and the headers of the
// positioning deviation grids.

#include "app/mainform.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/service/serviceview.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"

#include <QtTest/QtTest>
#include <QtWidgets/QTabWidget>

#include <numeric>
#include <vector>

using namespace zyl;

namespace {

// The first character of the edit's text is on screen with the cursor at the
// end (a line edit too narrow scrolls its start out of sight).
bool startShown(QLineEdit& e)
{
    e.setCursorPosition(int(e.text().size()));
    const QRect r = e.contentsRect().marginsRemoved(e.textMargins());
    return e.cursorPositionAt(QPoint(r.left() + 1, r.center().y())) == 0;
}

} // namespace

class TestTextsShownWhole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void serialNumbersShowAllTheirDigits_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("edit");
        QTest::newRow("system") << int(TServiceVersionField::SystemSerial) << "SerwisWersjaSNSystemRealSpinEdit";
        QTest::newRow("head") << int(TServiceVersionField::AdcSerial) << "SerwisWersjaSNADCRealSpinEdit";
    }
    void serialNumbersShowAllTheirDigits()
    {
        QFETCH(int, field);
        QFETCH(QString, edit);
        TMainForm form(testsupport::quietHooks());
        form.resize(1280, 800);
        form.show();
        auto* serwis = form.pageOf<TServicePage>();
        QVERIFY(serwis);
        form.ChangeMeasurementPage(TPage::Service);
        auto& notes = testsupport::child<QTabWidget>(*serwis, "SerwisPageControl");
        notes.setCurrentWidget(&testsupport::child<QWidget>(*serwis, "SerwisWersjaTabSheet"));
        QCoreApplication::processEvents();

        auto& e = testsupport::child<TRealSpinEdit>(*serwis, qPrintable(edit));
        // The simulator's serial number, and the largest a head can report.
        for (const QString& numer : {QStringLiteral("3735929054"), QStringLiteral("4294967295")}) {
            serwis->PokazWersje(TServiceVersionField(field), numer);
            QCOMPARE(e.text(), numer);
            QVERIFY2(startShown(e), qPrintable(numer));
        }
    }

    void deviationColumnWidths_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<QList<int>>("needed");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("every text fits its share") << 300 << QList<int>{60, 70, 70} << QList<int>{100, 100, 100};
        QTest::newRow("a wide header takes from the last") << 240 << QList<int>{95, 50, 50}
                                                           << QList<int>{95, 80, 65};
        QTest::newRow("taken from both others") << 240 << QList<int>{120, 70, 70}
                                                << QList<int>{120, 70, 70};
        QTest::newRow("too narrow for all: each what it needs") << 150 << QList<int>{90, 70, 70}
                                                               << QList<int>{90, 70, 70};
        QTest::newRow("one-way test, two columns") << 200 << QList<int>{130, 40} << QList<int>{130, 70};
        QTest::newRow("no grid width") << 0 << QList<int>{30, 20} << QList<int>{30, 20};
    }
    void deviationColumnWidths()
    {
        QFETCH(int, client);
        QFETCH(QList<int>, needed);
        QFETCH(QList<int>, widths);
        const std::vector<int> w = DeviationColumnWidths(client, std::vector<int>(needed.begin(), needed.end()));
        QCOMPARE(QList<int>(w.begin(), w.end()), widths);
        for (qsizetype c = 0; c < needed.size(); ++c)
            QVERIFY(w[std::size_t(c)] >= needed[c]);
        // Room to spare is used, not lost.
        const int suma = std::accumulate(w.begin(), w.end(), 0);
        const int potrzeba = std::accumulate(needed.begin(), needed.end(), 0);
        QCOMPARE(suma, std::max(potrzeba, client / int(needed.size()) * int(needed.size())));
    }

    // The bold header of the target column, with its unit, in a grid of the
    // report's smallest width.
    void deviationGridHeadersFit()
    {
        TExtStringGrid g;
        g.resize(240, 300);
        g.SetColCount(3);
        g.SetRowCount(3);
        g.SetCells(0, 0, QStringLiteral("Ref [mm]"));
        g.SetCells(1, 0, QStringLiteral("Xa [\u00B5m]"));
        g.SetCells(2, 0, QStringLiteral("Xr [\u00B5m]"));
        g.SetCells(0, 1, QStringLiteral("-1250.0000"));
        g.SetCells(1, 1, QStringLiteral("-12.3"));
        g.SetCells(2, 1, QStringLiteral("4.5"));
        g.setFont(QFont(g.font().family(), 14));  // a large font cuts first
        SetDeviationGridWidths(g, 17, false);
        QFont gruba = g.font();
        gruba.setBold(true);
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 2; ++r) {
                const QFontMetrics fm(r == 0 || c == 0 ? gruba : g.font());
                QVERIFY2(fm.horizontalAdvance(g.Cells(c, r)) < g.ColWidths(c), qPrintable(g.Cells(c, r)));
            }
        }
    }
};

QTEST_MAIN(TestTextsShownWhole)
#include "test_textsshownwhole.moc"
