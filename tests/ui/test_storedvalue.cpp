// A stored value shown in a number edit in another unit: untouched it reads
// back as the stored value itself, typed or stepped it reads as shown.

#include "tests/support/waits.h"
#include "ui/controls/storedvalue.h"

#include "core/units.h"
#include "ui/controls/realspinedit.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

using namespace zyl;

namespace {

double inchToMm(double v) { return Dyst_inch_mm(v); }

QString exact(double got, double want)
{
    return got == want ? QString()
                       : QString::number(got, 'g', 17) + QStringLiteral(" != ") + QString::number(want, 'g', 17);
}

// Both kinds of edit, in a window with a second control for the focus.
struct Window {
    QWidget w;
    TCustomRealSpinEdit* e = nullptr;
    QPushButton* other = nullptr;
    explicit Window(bool newer)
    {
        if (newer)
            e = new TRealSpinEdit(&w);
        else
            e = new TOldRealSpinEdit(&w);
        other = new QPushButton(QStringLiteral("other"), &w);
        auto* l = new QVBoxLayout(&w);
        l->addWidget(e);
        l->addWidget(other);
        e->SetPrecision(3);
        e->SetMinValue(-10000.0);
        e->SetMaxValue(10000.0);
        e->SetIncrement(1.0);
    }
};

} // namespace

class TestStoredValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untouchedGivesTheStoredValue_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<double>("mm");
        for (bool newer : {false, true})
            for (double mm : {100.0, 300.0, 37.0, 0.1, -12.345})
                QTest::addRow("%s, %g mm", newer ? "newer" : "older", mm) << newer << mm;
    }

    void untouchedGivesTheStoredValue()
    {
        QFETCH(bool, newer);
        QFETCH(double, mm);
        Window w(newer);
        w.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w, kTestWaitMs));
        ShowStoredValue(w.e, mm, Dyst_mm_inch(mm));
        QVERIFY(ShowsStoredValue(w.e));
        QVERIFY2(exact(StoredValueOf(w.e, inchToMm), mm).isEmpty(), qPrintable(exact(StoredValueOf(w.e, inchToMm), mm)));

        // Entering and leaving the edit without a change keeps it.
        w.e->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(w.e->hasFocus(), kTestWaitMs);
        w.other->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!w.e->hasFocus(), kTestWaitMs);
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), mm).isEmpty());
        QVERIFY2(SettleNumberFields(&w.w) == false, "nothing to settle");
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), mm).isEmpty());

        // Stepped: the value shown, converted; stepped back to the text
        // filled, the stored value again.
        const double shown = w.e->Value();
        w.e->UpClick();
        QVERIFY(!ShowsStoredValue(w.e));
        QVERIFY(std::abs(w.e->Value() - (shown + 1.0)) < 1e-9);
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), inchToMm(w.e->Value())).isEmpty());
        w.e->DownClick();
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), mm).isEmpty());
    }

    // What the operator types is taken as typed, even the same number with
    // more digits; a new filling takes the record over.
    void typedIsTakenAsTyped()
    {
        Window w(false);
        w.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.w, kTestWaitMs));
        ShowStoredValue(w.e, 100.0, Dyst_mm_inch(100.0));
        QCOMPARE(w.e->text(), QStringLiteral("3.937"));
        w.e->setFocus();
        w.e->selectAll();
        QTest::keyClicks(w.e, QStringLiteral("3.9375"));
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), inchToMm(3.9375)).isEmpty());

        // Set by code without the record: the text no longer matches.
        ShowStoredValue(w.e, 100.0, Dyst_mm_inch(100.0));
        w.e->SetValue(4.0);
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), inchToMm(4.0)).isEmpty());

        ShowStoredValue(w.e, 50.8, 2.0);
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), 50.8).isEmpty());
    }

    // The record never hands back a value the edit would not take: one
    // filled out of the range, not finite, or out of a range narrowed later
    // reads as the edit gives it.
    void outOfRangeReadsAsTheEditGivesIt_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("minimumAfter");  // a narrower minimum set after filling
        QTest::addColumn<double>("expected");
        for (bool newer : {false, true}) {
            const char* k = newer ? "newer" : "older";
            QTest::addRow("%s, above the range", k) << newer << 20000.0 * 25.4 << 20000.0 << -10000.0
                                                    << 10000.0 * 25.4;
            QTest::addRow("%s, minimum raised past it", k) << newer << 25.4 << 1.0 << 2.0 << 2.0 * 25.4;
            QTest::addRow("%s, minimum raised onto it", k) << newer << 100.0 << Dyst_mm_inch(100.0)
                                                           << Dyst_mm_inch(100.0) << 100.0;
        }
    }

    void outOfRangeReadsAsTheEditGivesIt()
    {
        QFETCH(bool, newer);
        QFETCH(double, stored);
        QFETCH(double, shown);
        QFETCH(double, minimumAfter);
        QFETCH(double, expected);
        Window w(newer);
        ShowStoredValue(w.e, stored, shown);
        w.e->SetMinValue(minimumAfter);
        const double got = StoredValueOf(w.e, inchToMm);
        QVERIFY2(std::abs(got - expected) < 1e-9, qPrintable(exact(got, expected)));
    }

    void notFiniteKeepsNothing()
    {
        Window w(false);
        // A record that differs from the text's conversion, to tell them apart.
        ShowStoredValue(w.e, 25.0, 1.0);
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), 25.0).isEmpty());
        ShowStoredValue(w.e, qQNaN(), qQNaN());
        QCOMPARE(w.e->text(), QStringLiteral("1.000"));
        QVERIFY(!ShowsStoredValue(w.e));
        QVERIFY(exact(StoredValueOf(w.e, inchToMm), 25.4).isEmpty());
    }
};

QTEST_MAIN(TestStoredValue)
#include "test_storedvalue.moc"
