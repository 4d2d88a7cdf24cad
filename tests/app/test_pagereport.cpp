// A chart page's Preview and Print: the button that asked is off while the
// report runs and on again after it, also when the report throws or the
// button went away meanwhile; a failed print is told to the operator, a
// failed preview is not, and a throw is logged.

#include "app/dialogs/pathdialogshared.h"
#include "app/filedispatch.h"
#include "app/pages/pagereport.h"
#include "core/messenger.h"
#include "core/savefile.h"
#include "tests/support/logcapture.h"
#include "tests/support/refusingfolder.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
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

    // Two routes in a row, the first failing on a full device: the second
    // route's message names its own reason or none, never the first's.
    void eachRouteTellsItsOwnReason_data()
    {
        QTest::addColumn<int>("first");   // 0: preview (not told), 1: save outside any route, 2: print (told)
        QTest::addColumn<int>("second");  // 0: save failing without a reason, 1: print on a read-only device, 2: print done
        for (int first : {0, 1, 2})
            for (int second : {0, 1, 2})
                QTest::addRow("first %d, second %d", first, second) << first << second;
    }
    void eachRouteTellsItsOwnReason()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        testsupport::TRefusingFolders folders;
        if (!folders.available())
            QSKIP(qPrintable(folders.why()));
        QVERIFY(folders.refuse());
        auto& [full, readOnly] = folders;
        const QByteArray pdf(4096, 'x');

        QString firstReason;
        const auto saveOnFull = [&] {
            const TSaveResult r = SaveFileWhole(full.path(QStringLiteral("r.pdf")), pdf);
            firstReason = r.reason;
            return r.ok;
        };
        if (first == 2)
            QVERIFY(!RunPageReport(true, nullptr, "the test report", saveOnFull));
        else if (first == 1)
            QVERIFY(!saveOnFull());
        else
            QVERIFY(!RunPageReport(false, nullptr, "the test report", saveOnFull));
        QCOMPARE(firstReason, QStringLiteral("No space left on device"));
        const qsizetype told = m_msg->asked.size();

        QString secondReason;
        if (second == 0) {
            ShowSaveError();
        } else {
            const bool ok = RunPageReport(true, nullptr, "the test report", [&] {
                if (second == 2)
                    return true;
                const TSaveResult r = SaveFileWhole(readOnly.path(QStringLiteral("r.pdf")), pdf);
                secondReason = r.reason;
                return r.ok;
            });
            QCOMPARE(ok, second == 2);
        }
        if (second == 2) {
            QCOMPARE(m_msg->asked.size(), told);
            return;
        }
        QCOMPARE(m_msg->asked.size(), told + 1);
        const QString text = m_msg->asked.back().text;
        QVERIFY2(!text.contains(firstReason), qPrintable(text));
        if (second == 0) {
            QCOMPARE(text, QStringLiteral("Error while saving the data file."));
        } else {
            QCOMPARE(secondReason, QStringLiteral("Read-only file system"));
            QCOMPARE(text, QStringLiteral("Error while printing the chart.\n") + secondReason);
        }
    }

    // A failure nobody told (a preview, a save outside any route) comes
    // first; then each print route fails, on a read-only device or for no
    // reason of its own (no printer): its message names its own reason or
    // none.
    void everyPrintRouteTellsOnlyItsOwnReason_data()
    {
        QTest::addColumn<int>("route");  // 0: page button, 1: report entry, 2: path program, 3: chart report
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        const QString chart = QStringLiteral("Error while printing the chart.");
        const QString report = QStringLiteral("Error while printing the report.");
        const QString program = QStringLiteral("Error while printing the program.");
        const QString messages[] = {chart, report, program, chart};
        for (int route : {0, 1, 2, 3})
            for (bool readOnly : {false, true})
                QTest::addRow("route %d, %s", route, readOnly ? "read-only device" : "no reason")
                    << route << readOnly << messages[route];
    }
    void everyPrintRouteTellsOnlyItsOwnReason()
    {
        QFETCH(int, route);
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        testsupport::TRefusingFolders folders;
        if (!folders.available())
            QSKIP(qPrintable(folders.why()));
        QVERIFY(folders.refuse());
        auto& [full, refusing] = folders;
        const QByteArray pdf(4096, 'x');
        const QString untold = SaveFileWhole(full.path(QStringLiteral("old.pdf")), pdf).reason;
        QCOMPARE(untold, QStringLiteral("No space left on device"));
        QVERIFY(!RunPageReport(false, nullptr, "the test report",
                               [&] { return SaveFileWhole(full.path(QStringLiteral("preview.pdf")), pdf).ok; }));
        QCOMPARE(m_msg->asked.size(), 0);

        QString own;
        const auto print = [&] {
            if (!readOnly)
                return false;
            const TSaveResult r = SaveFileWhole(refusing.path(QStringLiteral("r.pdf")), pdf);
            own = r.reason;
            return r.ok;
        };
        switch (route) {
        case 0:
            QVERIFY(!RunPageReport(true, nullptr, "the test report", print));
            break;
        case 1:
            QCOMPARE(RunReportEntry({}, "ErrDrukRap", "Error while printing the report.",
                                    [&] { return print() ? TReportOutcome::Printed : TReportOutcome::Failed; }),
                     TReportOutcome::Failed);
            break;
        case 2: {
            TPathDialogHooks hooks;
            hooks.report = [&](const QStringList&, bool) { return print(); };
            QVERIFY(!RunPathReport(hooks, {QStringLiteral("G0 X0")}, true));
            break;
        }
        default:
            TFileDispatch::WykresRaport(nullptr, true, [&](bool, const QString&) { return print(); });
            break;
        }
        QCOMPARE(m_msg->asked.size(), 1);
        if (readOnly)
            QVERIFY2(own == QStringLiteral("Read-only file system") || own == QStringLiteral("Permission denied"),
                     qPrintable(own));
        QCOMPARE(m_msg->asked.back().text, readOnly ? message + QLatin1Char('\n') + own : message);
    }

    // A route waits in an event loop (a dialog it opened) while something
    // else fails to save there (a recording's timer on a full disk): that
    // failure is not the route's. The route's own failure after the loop is.
    void aFailureInAnEventLoopTheRouteWaitsInIsNotItsOwn_data()
    {
        QTest::addColumn<bool>("ownSave");
        QTest::newRow("own failure without a reason") << false;
        QTest::newRow("own save on a read-only device") << true;
    }
    void aFailureInAnEventLoopTheRouteWaitsInIsNotItsOwn()
    {
        QFETCH(bool, ownSave);
        testsupport::TRefusingFolders folders;
        if (!folders.available())
            QSKIP(qPrintable(folders.why()));
        QVERIFY(folders.refuse());
        auto& [full, refusing] = folders;
        const QByteArray bytes(4096, 'x');
        QString other;
        QString own;
        QVERIFY(!RunPageReport(true, nullptr, "the test report", [&] {
            QEventLoop dialog;
            QTimer::singleShot(0, &dialog, [&] {
                other = SaveFileWhole(full.path(QStringLiteral("rec.txt")), bytes).reason;
                dialog.quit();
            });
            dialog.exec();
            if (!ownSave)
                return false;
            const TSaveResult r = SaveFileWhole(refusing.path(QStringLiteral("r.pdf")), bytes);
            own = r.reason;
            return r.ok;
        }));
        QCOMPARE(other, QStringLiteral("No space left on device"));
        QCOMPARE(m_msg->asked.size(), 1);
        const QString chart = QStringLiteral("Error while printing the chart.");
        QCOMPARE(m_msg->asked.back().text, ownSave ? chart + QLatin1Char('\n') + own : chart);
        if (ownSave)
            QVERIFY(!own.isEmpty());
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
