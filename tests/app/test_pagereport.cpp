// A chart page's Preview and Print: the button that asked is off while the
// report runs and on again after it, also when the report throws or the
// button went away meanwhile; a failed print is told to the operator, a
// failed preview is not, and a throw is logged.

#include "app/pages/pagereport.h"
#include "core/messenger.h"
#include "core/savefile.h"
#include "tests/support/logcapture.h"

#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include <memory>
#include <stdexcept>

using namespace zyl;

class TestPageReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_msg = std::make_unique<TScriptedMessenger>();
        m_msg->answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(m_msg.get());
    }
    void cleanup()
    {
        setMessenger(nullptr);
        m_msg.reset();
    }

    void outcome_data()
    {
        QTest::addColumn<bool>("drukuj");
        QTest::addColumn<int>("wynik");  // 0: produced, 1: not produced, 2: throws
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("bledy");
        QTest::addColumn<bool>("zalogowany");
        QTest::newRow("print produced") << true << 0 << true << 0 << false;
        QTest::newRow("print failed") << true << 1 << false << 1 << false;
        QTest::newRow("print threw") << true << 2 << false << 1 << true;
        QTest::newRow("preview failed") << false << 1 << false << 0 << false;
        QTest::newRow("preview threw") << false << 2 << false << 0 << true;
    }
    void outcome()
    {
        QFETCH(bool, drukuj);
        QFETCH(int, wynik);
        QFETCH(bool, ok);
        QFETCH(int, bledy);
        QFETCH(bool, zalogowany);
        test::TLogCapture log;
        QPushButton przycisk;
        bool wylaczony = false;
        const bool odp = RunPageReport(drukuj, &przycisk, "the test report", [&] {
            wylaczony = !przycisk.isEnabled();
            if (wynik == 2)
                throw std::runtime_error("no printer");
            return wynik == 0;
        });
        QCOMPARE(odp, ok);
        QVERIFY(wylaczony);
        QVERIFY(przycisk.isEnabled());
        QCOMPARE(m_msg->asked.size(), bledy);
        const QString wpis = log.warnings().join(QLatin1Char('\n'));
        QCOMPARE(wpis.contains(QStringLiteral("the test report")) && wpis.contains(QStringLiteral("no printer")),
                 zalogowany);
    }

    // A print to a file that could not be written says why, on every page's
    // print button.
    void aFailedPrintToAFileGivesTheSystemsReason()
    {
        const QString reason = QStringLiteral("No space left on device");
        QVERIFY(!RunPageReport(true, nullptr, "the test report", [&] { return RefuseSave(QStringLiteral("r.pdf"), reason); }));
        QCOMPARE(RunReportEntry({}, "ErrDrukRap", "Error while printing the report.", [&] {
                     RefuseSave(QStringLiteral("r.pdf"), reason);
                     return TReportOutcome::Failed;
                 }),
                 TReportOutcome::Failed);
        QCOMPARE(m_msg->asked.size(), 2);
        QCOMPARE(m_msg->asked[0].text, QStringLiteral("Error while printing the chart.\n") + reason);
        QCOMPARE(m_msg->asked[1].text, QStringLiteral("Error while printing the report.\n") + reason);
        // Told once: a later failure without a reason of its own adds none.
        QVERIFY(!RunPageReport(true, nullptr, "the test report", [] { return false; }));
        QCOMPARE(m_msg->asked.back().text, QStringLiteral("Error while printing the chart."));
    }

    void buttonGoneMeanwhile()
    {
        auto* przycisk = new QPushButton;
        QVERIFY(RunPageReport(false, przycisk, "the test report", [&] {
            delete przycisk;
            return true;
        }));
        QVERIFY(RunPageReport(false, nullptr, "the test report", [] { return true; }));
    }

private:
    std::unique_ptr<TScriptedMessenger> m_msg;
};

QTEST_MAIN(TestPageReport)
#include "test_pagereport.moc"
