// The compensation on/off dialog: the part program for ON and OFF by
// controller type, measuring system and axis, bad input refused with the
// text kept, saving (also before any program), and the CNC menu's command.

#include "app/dialogs/onoffprogram.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "core/language.h"
#include "core/messenger.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

using namespace zyl;
using testsupport::child;

namespace {

// Owns one form and the dialog under test for a single test. Tests work through the real widgets
// by object name and read the results from the code memo, from the messages kept in msg.asked and
// from the requests kept in dialogs.saves. The dialog holds a pointer to dialogs through its
// hooks, so dialogs must outlive okno.
struct Fixture {
    TScriptedMessenger msg;
    std::unique_ptr<TMainForm> form;
    testsupport::TFakeFileDialogs dialogs;
    std::unique_ptr<TOnOffCompensationForm> okno;

    Fixture()
    {
        // Each message is answered Ok at once, so a refusal cannot stall a test waiting for an
        // operator.
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&msg);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        TOnOffCompensationHooks h;
        h.dialogs = &dialogs;
        okno = std::make_unique<TOnOffCompensationForm>(*form, h, form.get());
    }
    ~Fixture()
    {
        // The dialog goes first because it was built on a reference to the form. The messenger is
        // taken out last: whatever either one reports while closing still reaches msg, and no
        // pointer to msg stays registered after it is destroyed.
        okno.reset();
        form.reset();
        setMessenger(nullptr);
    }

    // The type is a list index: 0 is 810, 1 is 828 and 2 is 840. The system index is also the
    // number written before the axis in the brackets, so 1 with AX12 gives [1,AX12].
    void choose(int type, int system, const QString& axis, bool on)
    {
        child<QComboBox>(*okno, "ControllerSubtypeComboBox").setCurrentIndex(type);
        child<QComboBox>(*okno, "MeasurementSystemComboBox").setCurrentIndex(system);
        // Typed, not picked from the list, so that names of the machine's own and malformed ones
        // can be entered too.
        child<QComboBox>(*okno, "AxisComboBox").setEditText(axis);
        child<QRadioButton>(*okno, on ? "OnRadioButton" : "OffRadioButton").setChecked(true);
    }
    // click() runs the button's handler before it returns, so the memo is already up to date when
    // read. After a refusal this returns the program that was there before.
    QStringList generate()
    {
        child<QPushButton>(*okno, "GenerateButton").click();
        return code();
    }
    QStringList code() const
    {
        const QString t = child<QPlainTextEdit>(*okno, "CodeMemo").toPlainText();
        // Splitting an empty string would give one empty line, hence the separate case. A line
        // break at the end of the memo would show up as an extra empty item and fail the
        // comparisons.
        return t.isEmpty() ? QStringList() : t.split(u'\n');
    }
};

} // namespace

class TestOnOffProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all the tests; if it fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    // The dialog's first choices (840, SYSTEM 0, AX1, OFF), then the cases
    // of each controller type.
    void programText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("system");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("lines");
        // ON and OFF differ only in the N32700 value, 1 or 0; N32450 is 0 either way.
        QTest::newRow("840, SYSTEM 0, AX1, ON")
            << 2 << 0 << "AX1" << true
            << QStringList{"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=1", "N32450 $MA_BACKLASH[0,AX1]=0",
                           "NEWCONF", "M17"};
        QTest::newRow("840, SYSTEM 1, AX12, OFF")
            << 2 << 1 << "AX12" << false
            << QStringList{"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[1,AX12]=0", "N32450 $MA_BACKLASH[1,AX12]=0",
                           "NEWCONF", "M17"};
        QTest::newRow("828: no CHANDATA, no NEWCONF")
            << 1 << 0 << "AX3" << true
            << QStringList{"N32700 $MA_ENC_COMP_ENABLE[0,AX3]=1", "N32450 $MA_BACKLASH[0,AX3]=0", "M17"};
        QTest::newRow("810: CHANDATA, no NEWCONF")
            << 0 << 1 << "AX20" << false
            << QStringList{"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[1,AX20]=0", "N32450 $MA_BACKLASH[1,AX20]=0", "M17"};
        QTest::newRow("an axis of its own name")
            << 2 << 0 << "X1" << true
            << QStringList{"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[0,X1]=1", "N32450 $MA_BACKLASH[0,X1]=0",
                           "NEWCONF", "M17"};
    }
    void programText()
    {
        QFETCH(int, type);
        QFETCH(int, system);
        QFETCH(QString, axis);
        QFETCH(bool, on);
        QFETCH(QStringList, lines);
        Fixture fx;
        fx.choose(type, system, axis, on);
        QCOMPARE(fx.generate(), lines);
        QCOMPARE(fx.msg.asked.size(), 0);
    }

    void firstChoicesWriteOff()
    {
        Fixture fx;
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(fx.generate(), (QStringList{"CHANDATA(1)", "N32700 $MA_ENC_COMP_ENABLE[0,AX1]=0",
                                             "N32450 $MA_BACKLASH[0,AX1]=0", "NEWCONF", "M17"}));
    }

    // An axis name that would break the machine-data index is refused with
    // the reason; the program shown stays.
    void badAxisIsRefused_data()
    {
        QTest::addColumn<QString>("axis");
        QTest::newRow("empty") << QString();
        QTest::newRow("a blank inside") << "AX 1";
        // Put in unchecked, this would give N32700 $MA_ENC_COMP_ENABLE[0,AX1]=1]=1.
        QTest::newRow("closing bracket") << "AX1]=1";
        QTest::newRow("starts with a digit") << "1AX";
        // Letters only, so the length of 32 is the one thing wrong with it.
        QTest::newRow("too long") << QString(32, u'A');
    }
    void badAxisIsRefused()
    {
        QFETCH(QString, axis);
        Fixture fx;
        // The program kept here is for OFF and the refused attempt asks for ON, so a program
        // written in spite of the refusal would differ from it.
        const QStringList before = fx.generate();
        fx.choose(2, 0, axis, true);
        QCOMPARE(fx.generate(), before);
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].kind, TMsgKind::Error);
        QCOMPARE(fx.msg.asked[0].caption, L("ErrInfo", "Error"));
        // Only the axis is set, the other options keep their defaults. The expected text comes
        // from the input check itself, so its wording can change without touching this test.
        TOnOffCompensationOptions o;
        o.axis = axis;
        QCOMPARE(fx.msg.asked[0].text, OnOffCompensationInputError(o));
    }

    // Saved as shown, CR LF; saved before any program was generated, the
    // file is written empty, as asked; a failed save says so.
    void saveAndReadBack()
    {
        Fixture fx;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        fx.form->Katalog_Pozycjonowanie = dir.path();
        fx.dialogs.path = dir.filePath(QStringLiteral("off.arc"));
        child<QPushButton>(*fx.okno, "SaveButton").click();
        QFile plik(fx.dialogs.path);
        QVERIFY(plik.exists());
        QCOMPARE(plik.size(), 0);
        QCOMPARE(fx.msg.asked.size(), 0);
        // value(0) gives a default request if none was recorded, so a missing save fails the
        // comparisons below instead of reading past the end.
        const TFileRequest& z = fx.dialogs.saves.value(0);
        QCOMPARE(z.StartFolder, dir.path());
        QCOMPARE(z.Nazwa, L("FileGcodes", "GCodes") + u'_');
        QCOMPARE(z.FileExtension, QStringLiteral("txt"));
        // Must come before the indexing below: a failed QCOMPARE leaves the test.
        QCOMPARE(z.FilterList.size(), 3);
        QVERIFY(z.FilterList[0].contains(QStringLiteral("*.arc")));
        QVERIFY(z.FilterList[1].contains(QStringLiteral("*.mpf")));

        fx.choose(2, 1, QStringLiteral("AX2"), true);
        fx.generate();
        child<QPushButton>(*fx.okno, "SaveButton").click();
        // Opened without the Text flag, so CR LF is compared byte for byte.
        QVERIFY(plik.open(QIODevice::ReadOnly));
        QCOMPARE(plik.readAll(), QByteArray("CHANDATA(1)\r\nN32700 $MA_ENC_COMP_ENABLE[1,AX2]=1\r\n"
                                            "N32450 $MA_BACKLASH[1,AX2]=0\r\nNEWCONF\r\nM17\r\n"));
        plik.close();
        QCOMPARE(fx.msg.asked.size(), 0);

        // The folder "missing" is never created, so the file cannot be opened for writing.
        fx.dialogs.path = dir.filePath(QStringLiteral("missing/off.arc"));
        child<QPushButton>(*fx.okno, "SaveButton").click();
        QCOMPARE(fx.msg.asked.size(), 1);
        QCOMPARE(fx.msg.asked[0].text, L("ErrBladZapPlikDane", "Error while saving the data file.") + QStringLiteral("\nNo such file or directory"));
    }

    // A hand-edited program is saved line for line: an Enter after the last
    // line adds no blank line to the file, blank lines typed between stay.
    void handEditsSavedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        // The second column holds only the bytes expected after the generated program, whose last
        // line already ends in CR LF.
        QTest::newRow("as generated") << QString() << QByteArray();
        QTest::newRow("Enter after the last line") << QStringLiteral("\n") << QByteArray();
        // The memo then ends in M17 and two empty lines; the last is dropped and the other is
        // saved as a lone CR LF.
        QTest::newRow("two Enters: one blank line") << QStringLiteral("\n\n") << QByteArray("\r\n");
        QTest::newRow("a line added, then Enter") << QStringLiteral("\nM30\n") << QByteArray("M30\r\n");
        QTest::newRow("blank line between") << QStringLiteral("\n\nM30") << QByteArray("\r\nM30\r\n");
    }

    void handEditsSavedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        Fixture fx;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        fx.dialogs.path = dir.filePath(QStringLiteral("on.arc"));
        fx.choose(2, 1, QStringLiteral("AX2"), true);
        fx.generate();
        auto& kod = child<QPlainTextEdit>(*fx.okno, "CodeMemo");
        // Must follow generate(), which would replace the edited text.
        kod.setPlainText(kod.toPlainText() + typed);
        child<QPushButton>(*fx.okno, "SaveButton").click();
        QFile plik(fx.dialogs.path);
        QVERIFY(plik.open(QIODevice::ReadOnly));
        QCOMPARE(plik.readAll(), QByteArray("CHANDATA(1)\r\nN32700 $MA_ENC_COMP_ENABLE[1,AX2]=1\r\n"
                                            "N32450 $MA_BACKLASH[1,AX2]=0\r\nNEWCONF\r\nM17\r\n")
                                     + bytes);
        QCOMPARE(fx.msg.asked.size(), 0);
    }

    // The CNC menu's command opens the dialog.
    void menuCommand()
    {
        Fixture fx;
        TMainForm& f = *fx.form;
        const QString nazwa = QStringLiteral("OnOffCompensationMenuItem");
        int dialogi = 0;
        // The hook is replaced by a counter, so no dialog is opened and the fixture's own plays no
        // part.
        PoleceniaMenu(f)->hooks().OnOffCompensationFormOn = [&] { ++dialogi; };
        // Offered as a page offers it: nothing holds it back.
        f.MenuItemsOn(nazwa, true);
        // Triggering a disabled action does nothing, so this check tells a held-back item from a
        // command that is not connected.
        QVERIFY(f.menuItem(nazwa)->isEnabled());
        f.menuItem(nazwa)->trigger();
        QCOMPARE(dialogi, 1);
    }
};

QTEST_MAIN(TestOnOffProgram)
#include "test_onoffprogram.moc"
