// The closing row the dialogs share: each dialog keeps its own way with
// Enter and with a number being typed when Cancel is clicked.
#include "core/machinedata.h"
#include "tests/support/waits.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"
#include "ui/dialogs/charteditor.h"
#include "ui/dialogs/danemaszyna.h"
#include "ui/dialogs/obrocwykres.h"
#include "ui/dialogs/punkty.h"
#include "ui/dialogs/skalowanieosi.h"
#include "ui/dialogs/smalldialogs.h"
#include "ui/dialogs/wykresraportparametry.h"
#include "tests/support/pointshost.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

using namespace zyl;

// Lets a std::function travel in a QVariant, which a test data column needs. The macro specialises
// a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(std::function<QDialog*()>)

namespace {

// Both objects are at file scope, so the factory lambdas below can name them without a capture,
// and they outlive every dialog made from them.
testsupport::TPointsHost g_points;
TDane_Maszyna g_machine;

} // namespace

// row() checks the shared builder on a bare dialog, and dialogs() checks the same flags on the
// real windows. A new option of the row needs a column in both tables.
class TestClosingRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void row_data();
    void row();
    void dialogs_data();
    void dialogs();
};

void TestClosingRow::row_data()
{
    QTest::addColumn<bool>("okIsDefault");
    QTest::addColumn<bool>("dropsNumbers");
    QTest::addColumn<bool>("autoDefault");
    // The next two rows each turn one flag off against this one. The last row turns off both
    // okIsDefault and autoDefault.
    QTest::newRow("defaults") << true << true << true;
    QTest::newRow("no default") << false << true << true;
    QTest::newRow("settles numbers") << true << false << true;
    QTest::newRow("no auto default") << false << true << false;
}

void TestClosingRow::row()
{
    QFETCH(bool, okIsDefault);
    QFETCH(bool, dropsNumbers);
    QFETCH(bool, autoDefault);
    QDialog d;
    const TClosingRow r = NewClosingRow(&d, "OKButton", QStringLiteral("Ok"), QStringLiteral("Anuluj"),
                                        {.okIsDefault = okIsDefault,
                                         .cancelDropsNumbers = dropsNumbers,
                                         .autoDefault = autoDefault});
    auto* glowny = new QVBoxLayout(&d);
    // From here the dialog's layout owns the row, so it goes away with the dialog on the stack.
    glowny->addLayout(r.row);

    QCOMPARE(r.ok->objectName(), QStringLiteral("OKButton"));
    QCOMPARE(r.cancel->objectName(), QStringLiteral("AnulujButton"));
    QCOMPARE(r.ok->parentWidget(), &d);
    QCOMPARE(r.cancel->parentWidget(), &d);
    QCOMPARE(r.ok->isDefault(), okIsDefault);
    QCOMPARE(r.ok->autoDefault(), autoDefault);
    QCOMPARE(r.cancel->autoDefault(), autoDefault);
    QVERIFY(!r.cancel->isDefault());
    QCOMPARE(DropsNumbers(r.cancel), dropsNumbers);
    QVERIFY(!DropsNumbers(r.ok));
    // Right-aligned: the stretch, then the confirming button, then Cancel.
    QCOMPARE(r.row->count(), 3);
    QVERIFY(r.row->itemAt(0)->spacerItem() != nullptr);
    QCOMPARE(r.row->itemAt(1)->widget(), r.ok);
    QCOMPARE(r.row->itemAt(2)->widget(), r.cancel);

    // Cancel rejects; the confirming button is the caller's to connect.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, kTestWaitMs));
    // Rejected is 0, which is also the result of a fresh dialog. Starting from -1 makes the last
    // comparison prove that Cancel set it.
    d.setResult(-1);
    // Nothing is connected to this button, so a click that closed the dialog would mean the row
    // had wired it itself.
    r.ok->click();
    QVERIFY(d.isVisible());
    r.cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), kTestWaitMs);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TestClosingRow::dialogs_data()
{
    QTest::addColumn<std::function<QDialog*()>>("make");
    QTest::addColumn<QString>("okName");
    QTest::addColumn<bool>("okIsDefault");
    QTest::addColumn<bool>("dropsNumbers");
    QTest::addColumn<bool>("autoDefault");
    using M = std::function<QDialog*()>;
    // M wraps each lambda because a data column accepts only its declared type, and a bare lambda
    // has a type of its own.
    QTest::newRow("chart editor") << M([] { return new TChartEditorForm; }) << "ZastosujButton" << true << true
                                  << true;
    QTest::newRow("flip chart") << M([] { return new TObrocWykresForm; }) << "ZastosujButton" << true << true
                                << true;
    QTest::newRow("report series") << M([] { return new TWykresPozycjonowanieRaportParametryForm; })
                                   << "ZastosujButton" << true << true << true;
    QTest::newRow("axis scaling") << M([] { return new TSkalowanieOsiForm; }) << "ZastosujButton" << true << true
                                  << true;
    QTest::newRow("machine data") << M([] { return new TDaneMaszynaForm(g_machine); }) << "ZastosujButton" << true
                                  << true << true;
    // Enter in the point table or an edit presses no button at all.
    QTest::newRow("points") << M([] { return new TPunktyForm(g_points); }) << "ZastosujButton" << false << true
                            << false;
    QTest::newRow("target value") << M([] { return new TPodajZadanaForm; }) << "ZastosujButton" << false << true
                                  << true;
    QTest::newRow("base length") << M([] { return new TDlugoscPodstawkaForm; }) << "ZastosujButton" << false
                                 << true << true;
    QTest::newRow("trim") << M([] { return new TPrzytnijForm; }) << "OKButton" << false << true << true;
}

void TestClosingRow::dialogs()
{
    QFETCH(std::function<QDialog*()>, make);
    QFETCH(QString, okName);
    QFETCH(bool, okIsDefault);
    QFETCH(bool, dropsNumbers);
    QFETCH(bool, autoDefault);
    // The factories give the dialog no parent, so the pointer frees it, also when a failed check
    // returns early. The dialog is never shown, so the flags are read before focus can move the
    // default between auto-default buttons.
    std::unique_ptr<QDialog> d(make());
    auto* ok = d->findChild<QPushButton*>(okName);
    auto* cancel = d->findChild<QPushButton*>(QStringLiteral("AnulujButton"));
    QVERIFY(ok && cancel);
    QCOMPARE(ok->isDefault(), okIsDefault);
    QCOMPARE(ok->autoDefault(), autoDefault);
    QCOMPARE(cancel->autoDefault(), autoDefault);
    QCOMPARE(DropsNumbers(cancel), dropsNumbers);
    // The two stand side by side, the confirming one first.
    QHBoxLayout* wiersz = nullptr;
    // Only layouts nested in the dialog's own layout are found here. One set on a child widget
    // belongs to that widget, so the closing row has to sit directly in the dialog.
    for (QHBoxLayout* l : d->layout()->findChildren<QHBoxLayout*>())
        if (l->indexOf(ok) >= 0)
            wiersz = l;
    QVERIFY(wiersz != nullptr);
    // indexOf gives -1 for a widget that is not in the row. The confirming button is at 0 or
    // later, so a Cancel placed elsewhere fails here too.
    QCOMPARE(wiersz->indexOf(cancel), wiersz->indexOf(ok) + 1);
}

QTEST_MAIN(TestClosingRow)
#include "test_closingrow.moc"
