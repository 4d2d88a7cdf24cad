// Leaving a page while a measurement runs.

#include "app/shellquestions.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/shipped_language.h"

#include <QtTest/QtTest>

using namespace zyl;

// Checks the two questions asked before a page is left: one while a measurement runs, one while
// data is unsaved. Each test scripts a messenger's answer, asks the question, then compares the
// returned leave flag and the recorded message box. The installed messenger and Is_Pomiar_Start
// are global, so cleanup() resets both between data rows.
Q_DECLARE_METATYPE(zyl::TMsgAnswer)

class TestShellQuestions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare captions with the literal "Warning", so the English texts must be
        // loaded first; a failure here skips every test.
        QVERIFY(testsupport::useShippedEnglish());
    }
    // Runs after a failed check too, which returns early from the test. The messenger is a local
    // of the test, so the global pointer must not outlive it.
    void cleanup()
    {
        Is_Pomiar_Start = false;
        setMessenger(nullptr);
    }

    void noMeasurementAsksNothing();
    void runningMeasurementAsks_data();
    void runningMeasurementAsks();
    void unsavedDataAsks_data();
    void unsavedDataAsks();
};

void TestShellQuestions::noMeasurementAsksNothing()
{
    Is_Pomiar_Start = false;
    TScriptedMessenger m;
    // No would turn the result false, so a question asked by mistake fails the test by its result
    // as well as by the count.
    m.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::No; };
    QVERIFY(Is_Pomiar_OK(m));
    setMessenger(&m);
    QVERIFY(Is_Pomiar_OK());
    QVERIFY(m.asked.isEmpty());
}

void TestShellQuestions::runningMeasurementAsks_data()
{
    QTest::addColumn<TMsgAnswer>("answer");
    QTest::addColumn<bool>("leave");
    QTest::newRow("yes") << TMsgAnswer::Yes << true;
    QTest::newRow("no") << TMsgAnswer::No << false;
    // A box closed some other way keeps the measurement too.
    QTest::newRow("cancel") << TMsgAnswer::Cancel << false;
    QTest::newRow("ok") << TMsgAnswer::Ok << false;
}

void TestShellQuestions::runningMeasurementAsks()
{
    QFETCH(TMsgAnswer, answer);
    QFETCH(bool, leave);
    Is_Pomiar_Start = true;
    TScriptedMessenger m;
    m.answer = [answer](const TScriptedMessenger::Asked&) { return answer; };
    QCOMPARE(Is_Pomiar_OK(m), leave);
    QCOMPARE(m.asked.size(), 1);
    const TScriptedMessenger::Asked& a = m.asked.first();
    QCOMPARE(a.kind, TMsgKind::Warning);
    QCOMPARE(a.buttons, TMsgButtons::YesNo);
    QCOMPARE(a.caption, QStringLiteral("Warning"));
    QCOMPARE(a.text, WyswietlString(QStringLiteral("InfoAplTrakPom")));
    // Two empty texts would pass the comparison above.
    QVERIFY(!a.text.isEmpty());

    // The installed messenger answers the same way.
    setMessenger(&m);
    QCOMPARE(Is_Pomiar_OK(), leave);
    // The same messenger records both calls: one passed in, one installed.
    QCOMPARE(m.asked.size(), 2);
    // The measurement itself is not touched.
    QVERIFY(Is_Pomiar_Start.load());
}

void TestShellQuestions::unsavedDataAsks_data()
{
    QTest::addColumn<TMsgAnswer>("answer");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<int>("saveCalls");
    QTest::newRow("yes, saved") << TMsgAnswer::Yes << true << true << 1;
    // A cancelled dialog or a failed write keeps the data on screen.
    QTest::newRow("yes, not saved") << TMsgAnswer::Yes << false << false << 1;
    // The callback would report success here, yet zero calls are expected: the answer alone allows
    // leaving.
    QTest::newRow("no") << TMsgAnswer::No << true << true << 0;
    QTest::newRow("cancel") << TMsgAnswer::Cancel << true << false << 0;
    // A box closed some other way keeps the data too.
    QTest::newRow("ok") << TMsgAnswer::Ok << true << false << 0;
}

void TestShellQuestions::unsavedDataAsks()
{
    QFETCH(TMsgAnswer, answer);
    QFETCH(bool, saves);
    QFETCH(bool, leave);
    QFETCH(int, saveCalls);
    TScriptedMessenger m;
    m.answer = [answer](const TScriptedMessenger::Asked&) { return answer; };
    setMessenger(&m);
    int calls = 0;
    // The callback stands in for the save; its result counts only after Yes, as in "yes, not
    // saved": one call, false, stay.
    QCOMPARE(AskToSaveBeforeLeaving([&] {
                 ++calls;
                 return saves;
             }),
             leave);
    QCOMPARE(calls, saveCalls);
    QCOMPARE(m.asked.size(), 1);
    const TScriptedMessenger::Asked& a = m.asked.first();
    QCOMPARE(a.kind, TMsgKind::Warning);
    QCOMPARE(a.buttons, TMsgButtons::YesNoCancel);
    QCOMPARE(a.caption, QStringLiteral("Warning"));
    QCOMPARE(a.text, WyswietlString(QStringLiteral("InfoPomNieZap")));
    QVERIFY(!a.text.isEmpty());
}

QTEST_MAIN(TestShellQuestions)
#include "test_shellquestions.moc"
