/*
 * Checks the guard against a second running program, and drives the splash window from device
 * search to connection without real hardware. Most splash tests follow one path: make() shows a
 * splash with a scripted search and fills its list, StartConnection() begins the wait, and direct
 * calls of the timer's slot stand for passing time. The connect and load hooks append to one log,
 * so comparing that log shows what ran, how often and in which order. The program's globals
 * outlive each splash, so init() puts back those that steer the choice.
 */
#include "app/singleinstance.h"
#include "app/splash.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "tests/support/waits.h"
#include "ui/localize.h"

#include "tests/support/postedsentinel.h"
#include "tests/support/shipped_language.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <memory>

using namespace zyl;

namespace {

// A scripted search: the given lines, `bt` Bluetooth ones first, selecting
// the remembered name as the link layer's search does.
class TFakeDevices : public ISplashDevices {
public:
    QStringList pozycje;
    int bt = 0;
    QString zapamietane;
    // Counts the searches, which lets a test tell a Connect that searches again from one that
    // connects.
    int wywolan = 0;

    // Fills the list and the global device name together. With three heads and an unknown
    // remembered name, indexOf gives -1, the global name becomes empty and row 0 is selected; with
    // no lines at all the selection stays -1.
    int Search(TDeviceList& lista) override
    {
        ++wywolan;
        lista.pozycje = pozycje;
        lista.wybrany = int(pozycje.indexOf(zapamietane));
        // Set before the fall back to row 0, so a row selected only by default does not pass for
        // the remembered device.
        Nazwa_Urzadzenia = lista.wybrany >= 0 ? zapamietane : QString();
        if (lista.wybrany < 0 && !pozycje.isEmpty())
            lista.wybrany = 0;
        // Returned as given, even when it exceeds the number of lines; deviceFilterNeverOverruns
        // depends on that.
        return bt;
    }
};

// Writes a lock file as another process would have left it. A QVERIFY that fails in here returns
// from this helper only, and the file is closed when f goes out of scope, before the caller tries
// the lock.
void writeLockFile(const QString& path, qint64 pid)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The lock file's lines: process id, program name, host.
    const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    // Program and host are those of this very test, so the process id is what differs between a
    // live owner and one that has ended.
    f.write(QByteArray::number(pid) + "\n" + program + "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Path of the settings file that initTestCase writes with Language=en; the English texts
    // compared below rest on it.
    QString m_ini;
    QStringList m_log;
    // Shared with the splash, so a test can change the scripted lines or read the search count
    // after handing the object over.
    std::shared_ptr<TFakeDevices> m_devices;
    // Owns the splash; the pointer make() returns is only borrowed and dies with the next make(),
    // a reset() or cleanup(). It is declared after m_log, which the hooks write to, so it is
    // destroyed first.
    std::unique_ptr<TSplashScreen> m_splash;

    // A shown splash with the scripted list filled, as the main window's
    // creation leaves it.
    TSplashScreen* make(const QStringList& pozycje, int bt, const QString& zapamietane)
    {
        m_log.clear();
        m_devices = std::make_shared<TFakeDevices>();
        m_devices->pozycje = pozycje;
        m_devices->bt = bt;
        m_devices->zapamietane = zapamietane;
        // The new splash is built before the assignment destroys an old one, so a test that wants
        // just one alive at a time resets m_splash first.
        m_splash = std::make_unique<TSplashScreen>(nullptr, m_ini);
        // The search and the hooks go in before the list is filled. When make() returns, one
        // search has been made and nothing has connected yet.
        m_splash->SetDevices(m_devices);
        m_splash->SetConnectHook([this] { m_log << QStringLiteral("connect"); });
        m_splash->SetLoadHook([this] { m_log << QStringLiteral("load"); });
        m_splash->show();
        m_splash->FillDeviceList();
        return m_splash.get();
    }

    // Calls the timer's slot directly, so a countdown runs without the event loop and without real
    // time; 60 calls stand for 6 s, thus 100 ms a tick.
    static void ticks(TSplashScreen* s, int n)
    {
        for (int i = 0; i < n; ++i)
            s->StartConnectionTimerTimer();
    }

    // Order counts: the device is connected first and the settings loaded after it. A second
    // attempt would make the log longer and fail the comparison.
    const QStringList connected{QStringLiteral("connect"), QStringLiteral("load")};
    // The Bluetooth heads come first, as the search promises, so these lines go with a Bluetooth
    // count of 2.
    const QStringList heads{QStringLiteral("ZYL BT 100001"), QStringLiteral("ZYL BT 100002"),
                            QStringLiteral("ZYL USB 100003")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        m_ini = m_dir.filePath(QStringLiteral("ZYL_Software.ini"));
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Options]\r\nLanguage=en\r\n");
    }

    // Runs before every test and every data row. A simulator choice sets Is_Symulacja, and without
    // this reset it would carry over into the next splash.
    void init()
    {
        Is_Symulacja = false;
        Nazwa_Urzadzenia.clear();
        ProgramSettings().Typ_Polaczenie_To_Be = _polacz_usb;
    }

    // Runs after a failed test too, so a splash whose timer is still active cannot tick into the
    // next one.
    void cleanup() { m_splash.reset(); }

    // ---------------------------------------------------------------- single instance

    void secondInstanceRefusedUnlessDbg()
    {
        // A folder of its own keeps the test apart from a copy of the program that is really
        // running. Declared first, it is removed after the locks in it are gone.
        QTemporaryDir lockDir;
        // Held by pointer so that the lock can be released in the middle of the test.
        auto first = std::make_unique<TSingleInstance>(lockDir.path());
        QVERIFY(first->TryAcquire());
        QVERIFY(QFile::exists(first->LockPath()));
        QVERIFY(first->LockPath().endsWith(QStringLiteral("/KWX_Software_6.lock")));

        TScriptedMessenger msg;
        setMessenger(&msg);
        struct Case { QStringList args; bool goesOn; };
        // Only an exact DBG as the first argument after the program name lets a second instance go
        // on. Lower case, a trailing space or a later position is refused.
        const QList<Case> cases{
            {{QStringLiteral("zyl")}, false},
            {{QStringLiteral("zyl"), QStringLiteral("dbg")}, false},
            {{QStringLiteral("zyl"), QStringLiteral("DBG ")}, false},
            {{QStringLiteral("zyl"), QStringLiteral("x"), QStringLiteral("DBG")}, false},
            {{QStringLiteral("zyl"), QStringLiteral("DBG")}, true},
        };
        for (const Case& c : cases) {
            msg.asked.clear();
            TSingleInstance second(lockDir.path());
            QCOMPARE(CheckSingleInstance(second, c.args), c.goesOn);
            // Even the instance allowed to go on holds no lock; the first one remains its owner.
            QVERIFY(!second.IsHeld());
            if (c.goesOn) {
                QVERIFY(msg.asked.isEmpty());
            } else {
                QCOMPARE(msg.asked.size(), 1);
                QCOMPARE(msg.asked[0].text, QStringLiteral("ZYL Software is already running!"));
                QCOMPARE(msg.asked[0].caption, QStringLiteral("Error"));
                QCOMPARE(msg.asked[0].kind, TMsgKind::Error);
            }
        }
        // The messenger is a local object, so the global pointer to it is taken back before it
        // goes out of scope.
        setMessenger(nullptr);

        // The lock goes with its owner.
        TSingleInstance waiting(lockDir.path());
        QVERIFY(!waiting.TryAcquire());
        first.reset();
        QVERIFY(waiting.TryAcquire());
        // Asking again while already holding the lock succeeds as well.
        QVERIFY(waiting.TryAcquire());
    }

    void lockOfLiveOwnerNeverStale()
    {
        QTemporaryDir lockDir;
        TSingleInstance probe(lockDir.path());
        // A live owner whose lock file is an hour old still holds it.
        writeLockFile(probe.LockPath(), QCoreApplication::applicationPid());
        {
            // The inner scope closes the file before the lock is tried. setFileTime works on an
            // open file, hence the open with nothing written.
            QFile f(probe.LockPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // Age alone does not free the lock: 3600 seconds old, but its process id is that of this
        // running test.
        QVERIFY(!probe.TryAcquire());

        // An owner that has ended leaves a lock that is taken over.
        QFile::remove(probe.LockPath());
        // The number fits a signed 32-bit process id but lies far above those systems normally
        // give out, so no running process is expected to have it.
        writeLockFile(probe.LockPath(), 2147483000);
        QVERIFY(probe.TryAcquire());
    }

    // ---------------------------------------------------------------- show

    void showReadsLanguageAndTexts()
    {
        // A value the file does not contain, so finding "en" afterwards proves that the splash
        // read it.
        Jezyk_ID = QStringLiteral("xx");
        TSplashScreen* s = make(heads, 2, QString());
        QCOMPARE(Jezyk_ID, QStringLiteral("en"));
        QCOMPARE(s->SplashLabel->text(), QStringLiteral("ZYL Software ver. 2022.10.1"));
        QCOMPARE(s->SplashButton1->text(), QStringLiteral("Simulator[F5]"));
        QCOMPARE(s->SplashWstepLabel->text(), QStringLiteral("Connecting to the system..."));
        QVERIFY(s->SplashLabel2->text().endsWith(QString::number(QDate::currentDate().year())));
        // More than the four digits of the year, so some text stands before it.
        QVERIFY(s->SplashLabel2->text().size() > 4);
        QCOMPARE(s->SplashPolaczButton->text(), QStringLiteral("Connect"));
        QCOMPARE(s->State(), _sss_wait);
        QCOMPARE(s->size(), QSize(528, 198));
        // The connection type can be chosen only once StartConnection() has run;
        // oneDeviceConnectsAtOnce checks the other side.
        QVERIFY(!s->SplashTypPolaczeniaRadioGroup->isEnabled());
        QCOMPARE(Katalog_Glowny, QCoreApplication::applicationDirPath() + QLatin1Char('/'));

        // The language comes from the file even when it is not installed.
        m_splash.reset();
        const QString other = m_dir.filePath(QStringLiteral("other.ini"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Section and key are in lower case here and capitalised in the shared file; both are
        // read.
        f.write("[options]\r\nlanguage=qq\r\n");
        f.close();
        TSplashScreen s2(nullptr, other);
        s2.show();
        QCOMPARE(Jezyk_ID, QStringLiteral("qq"));
        // With no texts for "qq" the button still shows the English one.
        QCOMPARE(s2.SplashButton1->text(), QStringLiteral("Simulator[F5]"));
        // init() does not reset the language, so it is put back here.
        Jezyk_ID = QStringLiteral("en");
    }

    // ---------------------------------------------------------------- start

    void oneDeviceConnectsAtOnce()
    {
        // The remembered name differs from the one found: being the only device is enough to
        // connect, within StartConnection() itself and without a tick.
        TSplashScreen* s = make({QStringLiteral("ZYL USB 100009")}, 0, QStringLiteral("ZYL USB 100001"));
        QCOMPARE(m_devices->wywolan, 1);
        s->StartConnection();
        QCOMPARE(m_log, connected);
        QVERIFY(!s->SplashButton1->isEnabled());
        QVERIFY(!s->TimerActive());
        QVERIFY(!s->IsExpanded());
        QCOMPARE(s->FoundDeviceList(), QStringList{QStringLiteral("ZYL USB 100009")});
        QVERIFY(s->SplashTypPolaczeniaRadioGroup->isEnabled());
        // Goes well past the 60 ticks of a countdown, to show that no second connection follows.
        ticks(s, 100);
        QCOMPARE(m_log, connected);
    }

    // A Cancel given before the start is kept and wins over the lone device, which would otherwise
    // connect at once. The settings are still loaded.
    void cancelBeforeStartOnlyLoads()
    {
        TSplashScreen* s = make({QStringLiteral("ZYL USB 100009")}, 0, QString());
        s->SplashAnulujButton->click();
        s->StartConnection();
        QCOMPARE(m_log, QStringList{QStringLiteral("load")});
        QVERIFY(!s->TimerActive());
    }

    void countdownOnRememberedDevice()
    {
        TSplashScreen* s = make(heads, 2, heads[1]);
        QCOMPARE(s->SplashListBox->currentRow(), 1);
        s->StartConnection();
        QVERIFY(s->IsExpanded());
        QVERIFY(s->TimerActive());
        QVERIFY(m_log.isEmpty());

        QStringList digits;
        // Stops at tick 59. The label changes at every tenth tick, so ticks 10, 20, 30, 40 and 50
        // show 5, 4, 3, 2 and 1, and the 60th connects.
        for (int t = 1; t < 60; ++t) {
            s->StartConnectionTimerTimer();
            if (t % 10 == 0)
                digits << s->SplashWstepLabel2->text();
        }
        QCOMPARE(digits, (QStringList{"5", "4", "3", "2", "1"}));
        QVERIFY(m_log.isEmpty());
        s->StartConnectionTimerTimer();  // 6 s
        QCOMPARE(m_log, connected);
        QVERIFY(!s->TimerActive());
        ticks(s, 120);
        QCOMPARE(m_log, connected);
    }

    void countdownRunsOnTheRealTimer()
    {
        TSplashScreen* s = make(heads, 2, heads[2]);
        s->SetTickInterval(1);
        s->StartConnection();
        QTRY_COMPARE_WITH_TIMEOUT(m_log, connected, kTestWaitMs);
        // The counter stands at 60 because the tick that connects also stops the timer.
        QCOMPARE(s->Counter(), 60);
        QVERIFY(!s->TimerActive());
    }

    void operatorChoiceStopsCountdown_data()
    {
        // 0 Connect button, 1 Enter in list, 2 Cancel, 3 Escape in the list,
        // 4 Escape on the window
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("connect") << 0 << QStringList{"connect", "load"};
        QTest::newRow("enter") << 1 << QStringList{"connect", "load"};
        QTest::newRow("cancel") << 2 << QStringList{"load"};
        QTest::newRow("escape in the list") << 3 << QStringList{"load"};
        QTest::newRow("escape on the window") << 4 << QStringList{"load"};
    }

    void operatorChoiceStopsCountdown()
    {
        QFETCH(int, action);
        QFETCH(QStringList, expected);
        TSplashScreen* s = make(heads, 2, heads[0]);
        s->StartConnection();
        // Tick 25 lies between two changes of the digit: the label got 4 at tick 20 and would get
        // 3 at tick 30.
        ticks(s, 25);
        QCOMPARE(s->SplashWstepLabel2->text(), QStringLiteral("4"));
        switch (action) {
        case 0: s->SplashPolaczButton->click(); break;
        case 1: QTest::keyClick(s->SplashListBox, Qt::Key_Return); break;
        case 2: s->SplashAnulujButton->click(); break;
        case 3: QTest::keyClick(s->SplashListBox, Qt::Key_Escape); break;
        case 4: QTest::keyClick(s, Qt::Key_Escape); break;
        }
        // The click or key only records the choice; the next tick carries it out.
        QVERIFY(m_log.isEmpty());
        s->StartConnectionTimerTimer();
        QCOMPARE(m_log, expected);
        QVERIFY(!s->TimerActive());
        // After Cancel the simulator can still be chosen, while after a connection its button
        // stays disabled.
        QCOMPARE(s->SplashButton1->isEnabled(), expected == QStringList{"load"});
        ticks(s, 100);
        QCOMPARE(m_log, expected);
    }

    void otherSelectionHoldsCountdown()
    {
        TSplashScreen* s = make(heads, 2, heads[1]);
        s->StartConnection();
        ticks(s, 25);
        s->SplashListBox->setCurrentRow(0);
        // The counter runs on while another row is selected, from 25 to 120, but the digit stands
        // still and passing 60 and 120 connects nothing.
        ticks(s, 95);  // counter 120
        QVERIFY(m_log.isEmpty());
        QCOMPARE(s->SplashWstepLabel2->text(), QStringLiteral("4"));
        // Already one below the digit on the label: it is the next one to be shown.
        QCOMPARE(s->Czas(), 3);
        s->SplashListBox->setCurrentRow(1);
        ticks(s, 10);
        QCOMPARE(s->SplashWstepLabel2->text(), QStringLiteral("3"));
        // Back on the remembered row the digits resume from 3, yet they do not set the moment of
        // connecting. That comes at counter 180, the next full 60 after 120.
        ticks(s, 49);  // counter 179
        QVERIFY(m_log.isEmpty());
        s->StartConnectionTimerTimer();
        QCOMPARE(m_log, connected);
    }

    void nothingFoundWaitsForOperator()
    {
        TSplashScreen* s = make({}, 0, heads[0]);
        s->StartConnection();
        // Five times the length of a countdown. The timer keeps running without a device, since a
        // later choice is carried out by a tick.
        ticks(s, 300);
        QVERIFY(m_log.isEmpty());
        QVERIFY(s->TimerActive());
        QCOMPARE(s->WybraneUrzadzenie().indeks, -1);

        // No head: the status offers the simulator or a new search in the
        // window's own colour, and Connect searches again instead of trying
        // a device that is not there.
        QVERIFY(s->SplashWstepLabel->text().contains(QStringLiteral("F5")));
        QCOMPARE(s->SplashWstepLabel->palette().color(QPalette::WindowText), s->palette().color(QPalette::WindowText));
        QCOMPARE(s->SplashPolaczButton->text(), QStringLiteral("Search again"));
        QCOMPARE(m_devices->wywolan, 1);
        s->SplashPolaczButton->click();
        ticks(s, 20);
        QVERIFY(m_log.isEmpty());
        QCOMPARE(s->State(), _sss_wait);
        QCOMPARE(m_devices->wywolan, 2);
        QVERIFY(s->TimerActive());

        // A head switched on meanwhile: the next search lists it and Connect
        // connects it.
        m_devices->pozycje = {heads[2]};
        // With an empty list Enter does the same as the button: it searches, at once and without a
        // tick.
        QTest::keyClick(s->SplashListBox, Qt::Key_Return);
        QCOMPARE(m_devices->wywolan, 3);
        QCOMPARE(s->SplashListBox->count(), 1);
        QCOMPARE(s->FoundDeviceList(), QStringList{heads[2]});
        QCOMPARE(s->SplashPolaczButton->text(), QStringLiteral("Connect"));
        // A single device found by a repeated search waits for the operator, unlike one already
        // listed when StartConnection() runs.
        QVERIFY(m_log.isEmpty());
        s->SplashPolaczButton->click();
        s->StartConnectionTimerTimer();
        QCOMPARE(m_log, connected);
        QCOMPARE(s->WybraneUrzadzenie().tekst, heads[2]);
        // Connecting is shown in red again.
        QCOMPARE(s->SplashWstepLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    void nothingFoundThenTheSimulator()
    {
        TSplashScreen* s = make({}, 0, QString());
        s->StartConnection();
        QTest::keyClick(s, Qt::Key_F5);
        s->StartConnectionTimerTimer();
        QCOMPARE(m_log, connected);
        QCOMPARE(m_devices->wywolan, 1);
    }

    void theBarAdvancesWhileTheMainWindowIsBuilt()
    {
        TSplashScreen* s = make({}, 0, QString());
        QCOMPARE(s->SplashProgressBar->value(), 0);
        // SplashScreen() gives a reference to the global pointer that SplashProgress() goes
        // through, so the test can register its own splash.
        SplashScreen() = s;
        QList<int> pozycje;
        for (int p = 1; p <= 10; ++p) {
            SplashProgress(p);
            pozycje << s->SplashProgressBar->value();
        }
        QCOMPARE(pozycje, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(s->SplashProgressBar->value(), s->SplashProgressBar->maximum());
        // Cleared before cleanup() destroys the splash, or the global would point to a dead
        // window.
        SplashScreen() = nullptr;
        SplashProgress(3);  // no splash: nothing happens
        QCOMPARE(s->SplashProgressBar->value(), 10);
    }

    void theDeviceGroupIsLaidOutWithoutOverlaps()
    {
        TSplashScreen* s = make(heads, 2, QString());
        s->StartConnection();
        QVERIFY(s->IsExpanded());
        // Geometry is read only after the window is exposed, when its layouts have been applied.
        QVERIFY(QTest::qWaitForWindowExposed(s, kTestWaitMs));
        QGroupBox* g = s->SplashGroupBox;
        // Everything of the group lies inside the window and below the
        // group's own title; the filter, the list and the buttons do not
        // overlap each other.
        QVERIFY(s->rect().contains(g->geometry()));
        // The title is not a widget, so its rectangle is asked of the style, with an option
        // describing the same group box.
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect tytul = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QList<QWidget*> czesci{s->SplashTypPolaczeniaRadioGroup, s->SplashListBox, s->SplashPolaczButton,
                                     s->SplashAnulujButton};
        for (int i = 0; i < czesci.size(); ++i) {
            QVERIFY2(g->rect().contains(czesci[i]->geometry()), qPrintable(czesci[i]->objectName()));
            QVERIFY2(!czesci[i]->geometry().intersects(tytul), qPrintable(czesci[i]->objectName()));
            // Starting at i + 1 compares each pair once: four parts give six pairs.
            for (int j = i + 1; j < czesci.size(); ++j)
                QVERIFY2(!czesci[i]->geometry().intersects(czesci[j]->geometry()),
                         qPrintable(czesci[i]->objectName() + QLatin1Char('/') + czesci[j]->objectName()));
        }
        QVERIFY(s->SplashListBox->height() >= 2 * s->SplashListBox->fontMetrics().height());
    }

    // ---------------------------------------------------------------- simulator

    void simulatorChoice_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F5 in the list") << true;
        QTest::newRow("button") << false;
    }

    void simulatorChoice()
    {
        QFETCH(bool, byKey);
        TSplashScreen* s = make(heads, 2, heads[0]);
        s->StartConnection();
        // A row other than the remembered one would hold the countdown; the simulator goes ahead
        // regardless.
        s->SplashListBox->setCurrentRow(2);
        ticks(s, 3);
        if (byKey)
            QTest::keyClick(s->SplashListBox, Qt::Key_F5);
        else
            s->SplashButton1->click();
        // The flag is set at once, while the hooks wait for the tick.
        QVERIFY(Is_Symulacja.load());
        QVERIFY(!s->SplashButton1->isEnabled());
        QVERIFY(s->SplashButton1->font().bold());
        QCOMPARE(s->SplashButton1->font().pointSize(), 10);
        QVERIFY(m_log.isEmpty());
        s->StartConnectionTimerTimer();
        QCOMPARE(m_log, connected);
        QVERIFY(!s->TimerActive());
    }

    // The simulator chosen while the splash waits starts at the next turn of
    // the event loop, not at the next tick; a choice made before the wait
    // began waits for StartConnection as before.
    void simulatorStartsWithoutWaitingForTheTick_data()
    {
        QTest::addColumn<QStringList>("pozycje");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("nothing found, F5") << QStringList() << true;
        QTest::newRow("heads listed, F5") << heads << true;
        QTest::newRow("heads listed, button") << heads << false;
    }

    void simulatorStartsWithoutWaitingForTheTick()
    {
        QFETCH(QStringList, pozycje);
        QFETCH(bool, byKey);
        TSplashScreen* s = make(pozycje, 0, QString());
        // A minute between ticks, so the connection seen below comes from what the choice posted
        // and not from the timer.
        s->SetTickInterval(60000);
        s->StartConnection();
        QVERIFY(s->TimerActive());
        if (byKey)
            QTest::keyClick(s, Qt::Key_F5);
        else
            s->SplashButton1->click();
        // The hooks do not run inside the key or click handler, only once control is back in the
        // event loop.
        QVERIFY(m_log.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_log, connected, kTestWaitMs);
        QVERIFY(!s->TimerActive());
        // Nothing connects twice: what the choice posted has all run.
        QVERIFY(testsupport::RunPostedBefore());
        QVERIFY(!s->TimerActive());
        QCOMPARE(m_log, connected);
    }

    void simulatorBeforeStartKeepsWindowSmall()
    {
        TSplashScreen* s = make(heads, 2, QString());
        QTest::keyClick(s, Qt::Key_F5);
        QVERIFY(Is_Symulacja.load());
        // With the simulator already chosen there is no device to pick, so the window keeps its
        // small height. The connection itself waits for the next tick.
        s->StartConnection();
        QVERIFY(!s->IsExpanded());
        QCOMPARE(s->height(), 198);
        s->StartConnectionTimerTimer();
        QCOMPARE(m_log, connected);
    }

    // ---------------------------------------------------------------- list

    void deviceFilter()
    {
        TSplashScreen* s = make(heads, 2, QString());
        s->StartConnection();
        auto items = [s] {
            QStringList l;
            for (int i = 0; i < s->SplashListBox->count(); ++i)
                l << s->SplashListBox->item(i)->text();
            return l;
        };
        // One letter for each row, b for blue and r for any other colour. Two Bluetooth heads and
        // one USB head give "bbr".
        auto colours = [s] {
            QString c;
            for (int i = 0; i < s->SplashListBox->count(); ++i)
                c += s->SplashListBox->item(i)->foreground().color() == QColor(Qt::blue) ? 'b' : 'r';
            return c;
        };
        QCOMPARE(colours(), QStringLiteral("bbr"));

        s->SplashFilterRadio[1]->click();
        QCOMPARE(items(), QStringList{heads[2]});
        QCOMPARE(colours(), QStringLiteral("r"));
        QCOMPARE(ProgramSettings().Typ_Polaczenie_To_Be, _polacz_usb);

        s->SplashFilterRadio[2]->click();
        QCOMPARE(items(), heads.mid(0, 2));
        QCOMPARE(colours(), QStringLiteral("bb"));
        // Picking a kind of device also sets the link type in the settings; init() had set it to
        // USB.
        QCOMPARE(ProgramSettings().Typ_Polaczenie_To_Be, _polacz_bt);

        s->SplashFilterRadio[0]->click();
        QCOMPARE(items(), heads);
        QCOMPARE(colours(), QStringLiteral("bbr"));
        QCOMPARE(ProgramSettings().Typ_Polaczenie_To_Be, _polacz_bt);  // "all" leaves the link alone
    }

    void deviceFilterNeverOverruns()
    {
        // A Bluetooth count beyond the list, and an empty list.
        struct Case { QStringList found; int bt; int usb; int btOnly; };
        // Each case gives the lines found, the Bluetooth count reported, and the rows expected
        // under the USB and Bluetooth filters. Two lines with a count of 5 must give 0 and 2, not
        // a negative number of USB rows.
        const QList<Case> cases{
            {{"ZYL BT 1", "ZYL BT 2"}, 5, 0, 2},
            {{}, 0, 0, 0},
            {{}, 3, 0, 0},
            {{"ZYL USB 1"}, 0, 1, 0},
        };
        for (const Case& c : cases) {
            TSplashScreen* s = make(c.found, c.bt, QString());
            s->StartConnection();
            s->DeviceFilter(s->SplashListBox, _sf_usb);
            QCOMPARE(s->SplashListBox->count(), c.usb);
            s->DeviceFilter(s->SplashListBox, _sf_bt);
            QCOMPARE(s->SplashListBox->count(), c.btOnly);
            s->DeviceFilter(s->SplashListBox, _sf_all);
            QCOMPARE(s->SplashListBox->count(), int(c.found.size()));
            m_splash.reset();
        }
    }

    void selectionAndAttemptText()
    {
        TSplashScreen* s = make(heads, 2, heads[2]);
        // The selection can be read as soon as the list is filled, before StartConnection().
        const TSelectedDevice w = s->WybraneUrzadzenie();
        QCOMPARE(w.tekst, heads[2]);
        QCOMPARE(w.indeks, 2);
        s->ShowAttempt(QStringLiteral("usb (1)"));
        QCOMPARE(s->SplashWstepLabel2->text(), QStringLiteral("usb (1)"));
        s->DisableList();
        QVERIFY(!s->SplashListBox->isEnabled());
    }

    // The rows fit 310 * icon / 32, rounded half to even, plus 15 for the sizes other than 32. So
    // 48 gives 465 + 15 = 480, 40 gives 388 + 15 = 403 and 24 gives 232 + 15 = 247, while 32 stays
    // at 310.
    void expandedHeight_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("height");
        QTest::newRow("32") << 32 << 310;
        QTest::newRow("48") << 48 << 480;
        QTest::newRow("40 half to even") << 40 << 403;  // 387.5 -> 388
        QTest::newRow("24 half to even") << 24 << 247;  // 232.5 -> 232
        QTest::newRow("64") << 64 << 635;
    }

    void expandedHeight()
    {
        QFETCH(int, icon);
        QFETCH(int, height);
        QCOMPARE(SplashExpandedHeight(icon), height);
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
