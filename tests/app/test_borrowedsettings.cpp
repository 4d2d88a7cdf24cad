// Settings a page lends itself: back when the pages holding them are left,
// kept while they stay, the operator's own change kept over the page's.

#include "app/borrowedsettings.h"

#include <QtTest/QtTest>

#include <atomic>

using namespace zyl;

namespace {

constexpr int kMenu = 1;
constexpr int kPositioning = 3;
constexpr int kReport = 4;
constexpr int kFlatness = 10;
constexpr int kService = 12;

} // namespace

class TestBorrowedSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: the setting 1 lent 2 on the pages {3, 4}; the pages then
    // shown; whether the operator changed it to 7 meanwhile; what it is at
    // the end.
    void lentSettingComesBackWhenItsPagesAreLeft_data()
    {
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("after");
        QTest::newRow("its page stays") << QList<int>{kPositioning} << false << 2;
        QTest::newRow("another page holding it") << QList<int>{kReport, kPositioning} << false << 2;
        QTest::newRow("the menu") << QList<int>{kMenu} << false << 1;
        QTest::newRow("a page not holding it") << QList<int>{kReport, kFlatness} << false << 1;
        QTest::newRow("a service visit keeps it") << QList<int>{kService} << false << 2;
        QTest::newRow("back from service") << QList<int>{kService, kPositioning} << false << 2;
        QTest::newRow("service, then elsewhere") << QList<int>{kService, kMenu} << false << 1;
        QTest::newRow("the operator's change stays") << QList<int>{kMenu} << true << 7;
    }

    void lentSettingComesBackWhenItsPagesAreLeft()
    {
        QFETCH(QList<int>, shown);
        QFETCH(bool, changed);
        QFETCH(int, after);
        TBorrowedSettings b;
        int setting = 1;
        b.lend({kPositioning, kReport}, setting, 2);
        QCOMPARE(setting, 2);
        QVERIFY(b.lent(&setting));
        if (changed)
            setting = 7;
        for (int page : shown)
            b.pageShown(page, kService);
        QCOMPARE(setting, after);
        QCOMPARE(b.lent(&setting), after == 2);
    }

    // Lent again (a page entered again before it was left), the value from
    // before the first loan is the one that comes back; a second page
    // change gives nothing back twice.
    void lentAgainGivesTheFirstValueBack()
    {
        TBorrowedSettings b;
        std::atomic<bool> flag{false};
        b.lend({kService}, flag, true);
        b.lend({kService}, flag, true);
        QVERIFY(flag.load());
        b.pageShown(kMenu, kService);
        QVERIFY(!flag.load());
        flag = true;
        b.pageShown(kPositioning, kService);
        QVERIFY(flag.load());
    }

    // Lent by the service page during another page's loan: back at the other
    // page, the other page's value; away from both, the value before them.
    void serviceLoanDuringAPageLoanComesBackInTurn()
    {
        TBorrowedSettings b;
        int setting = 1;
        b.lend({kPositioning, kReport}, setting, 2);
        b.pageShown(kService, kService);
        b.lend({kService}, setting, 5);
        QCOMPARE(setting, 5);
        b.pageShown(kPositioning, kService);
        QCOMPARE(setting, 2);
        b.pageShown(kMenu, kService);
        QCOMPARE(setting, 1);
        QVERIFY(!b.lent(&setting));
    }

    // A setting the page changed its own way comes back through its own
    // routine, once, also when given back before the page is left.
    void ownGiveBackRunsOnce()
    {
        TBorrowedSettings b;
        double length = 100.0;
        int calls = 0;
        length = 50.0;
        b.lend({kFlatness}, &length, [&] {
            ++calls;
            length = 100.0;
        });
        b.lend({kFlatness}, &length, [&] { calls += 10; });
        b.pageShown(kFlatness, kService);
        QCOMPARE(calls, 0);
        b.giveBack(&length);
        QCOMPARE(length, 100.0);
        b.pageShown(kMenu, kService);
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TestBorrowedSettings)
#include "test_borrowedsettings.moc"
