// The program's links to a head as an operator meets them: a head on a serial
// device named with --head-tty, and a Bluetooth head found by a search and
// connected over RFCOMM (a scripted radio, the real client over a socket
// pair). Each is found by the splash, connected, started up to the menu
// page with the head's system number shown, and a hang-up of the head is
// noticed on the menu page within a second.

#include "app/commandline.h"
#include "app/mainform.h"
#include "app/pages/positioning/positioningcontroller.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/shell/menupage.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "app/pages/service/servicepage.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "app/statusbar.h"
#include "core/global.h"
#include "core/language.h"
#include "core/errorlog.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/bttransport.h"
#include "link/connection.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/startup.h"
#include "platform/bluetooth/btmanager.h"
#include "platform/bluetooth/rfcommclient.h"
#include "tests/support/fakebtmanager.h"
#include "tests/support/widgetlookup.h"
#include "tests/support/scriptedhead.h"
#include "tests/support/socketpairclient.h"
#include "tests/support/startupfixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtGui/QAction>

#include <atomic>
#include <optional>

#include <sys/socket.h>

using namespace zyl;
using zyl::testsupport::child;
using zyl::testsupport::TScriptedHead;
using zyl::testsupport::TSocketPairClientBase;

namespace {

constexpr quint64 kRadio = 0x00A0B0C0D0E0ull;
constexpr quint64 kGlowica = 0x0011223344AAull;
constexpr quint64 kInne = 0x0011223344BBull;

// The real RFCOMM client whose connect to the head's address takes one end
// of a socket pair as the link (the other end is the head); a connect to
// any other address fails as an absent device does.
class TSocketPairClient final : public TSocketPairClientBase {
public:
    using TSocketPairClientBase::TSocketPairClientBase;

    std::atomic<int> polaczen{0};
    std::atomic<quint64> adresPolaczenia{0};
    std::atomic<quint64> radioPolaczenia{0};
    std::atomic<int> kanal{-1};

    void setChannel(int channel) override
    {
        kanal = channel;
        TSocketPairClientBase::setChannel(channel);
    }

    bool connect(std::uint64_t radio) override
    {
        ++polaczen;
        adresPolaczenia = address();
        radioPolaczenia = radio;
        return address() == kGlowica && adoptOwn();
    }
};

// A program built as main() builds it, around one test's head.
class TProgram {
public:
    // `headTty`: the serial device named on the command line.
    explicit TProgram(const QString& folder, const QString& headTty = {})
        : start(folder + QStringLiteral("/ZYL_Software.ini"), TMsgAnswer::Ok), m_folder(folder)
    {
        setHeadTty(headTty);
        form.SettingsPath = ini();
        form.DocumentsFolder = folder;
        InstallProgramLinks(form);
    }
    ~TProgram()
    {
        if (Is_Polaczenie.load())
            SerwisPolaczenieRozlaczButtonClick();
        form.close();
        LoadProgramOff();
        UninstallProgramLinks();
    }

    QString ini() const { return m_folder + QStringLiteral("/ZYL_Software.ini"); }

    QStringList listaSplash() const
    {
        QStringList l;
        if (splash)
            for (int i = 0; i < splash->SplashListBox->count(); ++i)
                l << splash->SplashListBox->item(i)->text();
        return l;
    }

    QLabel* wskaznik() { return form.findChild<QLabel*>(QStringLiteral("TypPolaczeniaLabel")); }
    QLabel* numerSystemu() { return &testsupport::child<QLabel>(*form.page(TPage::Menu), "MenuWersjaSNSystemLabel"); }

    // First: the program's link is this test's alone and ends after the window.
    TLinkContextScope link;
    testsupport::TStartupFixture start;
    TScriptedMessenger& msg = start.msg;
    QPointer<TSplashScreen>& splash = start.splash;
    TMainForm form;

private:
    QString m_folder;
};

} // namespace

class TestHeadLinks : public QObject {
    Q_OBJECT

private:
    // From the splash to the menu page, then the head hangs up.
    void startAndHangUp(TProgram& p, TScriptedHead& head, const QString& wskaznikKlucz)
    {
        p.splash->StartConnection();
        QTRY_VERIFY_WITH_TIMEOUT(p.form.isVisible(), kTestWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(SplashScreen().isNull(), kTestWaitMs);
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QVERIFY(Is_Polaczenie.load());
        QTRY_VERIFY_WITH_TIMEOUT(!LastLoadProgramThread()->running(), kTestWaitMs);
        QCOMPARE(LastLoadProgramThread()->wynik(), TStartupResult::SystemOk);
        QVERIFY(p.msg.asked.isEmpty());
        QCOMPARE(head.badFrameCount(), 0);
        QCOMPARE(head.receivedBytes().front(), TScriptedHead::Klucz(TargetSYS, 82));

        // The system number the head reported, on the menu page, and its
        // versions on the service page.
        QTRY_COMPARE_WITH_TIMEOUT(p.numerSystemu()->text(), QString::number(0xDEADC0DEu), kTestWaitMs);
        auto* serwis = p.form.pageOf<TServicePage>();
        QVERIFY(serwis);
        QCOMPARE(child<QLineEdit>(*serwis, "SerwisWersjaSNSystemRealSpinEdit").text(), QString::number(0xDEADC0DEu));
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*serwis, "SerwisWersjaSystemValueLabel").text(), QStringLiteral("4.37.07"), kTestWaitMs);  // 0xAABB
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*serwis, "SerwisWersjaBoardValueLabel").text(), QStringLiteral("0"), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(*serwis, "SerwisWersjaSNADCRealSpinEdit").text(), QString::number(0xDEADC0DEu), kTestWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*serwis, "SerwisWersjaADCValueLabel").text(), QStringLiteral("5.7.00"), kTestWaitMs);  // 0xDEAD
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*serwis, "SerwisWersjaDSPValueLabel").text(), QStringLiteral("9999"), kTestWaitMs);    // 0x270F
        QVERIFY(p.wskaznik());
        QTRY_COMPARE_WITH_TIMEOUT(p.wskaznik()->text(), WyswietlString(wskaznikKlucz), kTestWaitMs);

        // The head hangs up while the menu page is shown: the failed line
        // itself ends the link, not the keep-alive running out later.
        head.breakLink();
        QTRY_VERIFY_WITH_TIMEOUT(!Is_Polaczenie.load() && p.wskaznik()->text().isEmpty(), kTestWaitMs);
        QVERIFY2(LastLinkLoss().cause.contains(QStringLiteral("failed (the line hung up")),
                 qPrintable(LastLinkLoss().cause));
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Menu);
        QVERIFY(!Is_System.load());
        QCOMPARE(Typ_Komunikat.load(), _error_polaczenie);
        QCOMPARE(PanelColour(0, StatusBarStateFromGlobals(), Qt::gray), StatusRed);
        // The window closes what is left of the link.
        QTRY_VERIFY_WITH_TIMEOUT(!headTransport(), kTestWaitMs);
        // The closed link keeps its type.
        QCOMPARE(Typ_Polaczenie.load(), LastConnection());
        QVERIFY(Typ_Polaczenie.load() != _brak_polaczenia);
        // The indicator stays empty on its own ticks (the count is taken
        // after the indicator ran its tick: connected after it).
        auto* tykanie = p.form.findChild<QTimer*>(QStringLiteral("TypPolaczeniaTimer"));
        QVERIFY(tykanie && tykanie->isActive());
        int tiki = 0;
        const QMetaObject::Connection c = connect(tykanie, &QTimer::timeout, tykanie, [&tiki] { ++tiki; });
        QTRY_VERIFY_WITH_TIMEOUT(tiki > 0, kTestWaitMs);
        disconnect(c);
        QVERIFY(p.wskaznik()->text().isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(testsupport::useShippedEnglish());
    }

    void versionTexts_data()
    {
        QTest::addColumn<int>("wersja");
        QTest::addColumn<QString>("piec");
        QTest::addColumn<QString>("cztery");
        QTest::newRow("zero") << 0 << "0" << "0";
        QTest::newRow("five digits") << 10203 << "1.02.03" << "1.0.20";
        // A shorter number is padded in front: 01203.
        QTest::newRow("four digits") << 1203 << "0.12.03" << "1.2.03";
        QTest::newRow("0xAABB") << 0xAABB << "4.37.07" << "4.3.70";
    }

    void versionTexts()
    {
        QFETCH(int, wersja);
        QFETCH(QString, piec);
        QFETCH(QString, cztery);
        QCOMPARE(TServicePage::VersionText5(wersja), piec);
        QCOMPARE(TServicePage::VersionText4(wersja), cztery);
    }

    void headTtyOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("errors");
        const QString prog = QStringLiteral("zylsoftware");
        const QString file = QStringLiteral("/tmp/run.dt2");
        const QString tty = QStringLiteral("/dev/ttyACM0");
        QTest::newRow("none") << QStringList{prog, file} << QString() << QStringList{prog, file} << QStringList{};
        QTest::newRow("separate value") << QStringList{prog, QStringLiteral("--head-tty"), tty, file} << tty
                                        << QStringList{prog, file} << QStringList{};
        QTest::newRow("joined value") << QStringList{prog, file, QStringLiteral("--head-tty=") + tty} << tty
                                      << QStringList{prog, file} << QStringList{};
        QTest::newRow("DBG stays first") << QStringList{prog, QStringLiteral("--head-tty"), tty, QStringLiteral("DBG")}
                                         << tty << QStringList{prog, QStringLiteral("DBG")} << QStringList{};
        QTest::newRow("missing value") << QStringList{prog, QStringLiteral("--head-tty")} << QString()
                                       << QStringList{prog} << QStringList{QStringLiteral("--head-tty")};
        QTest::newRow("empty joined value") << QStringList{prog, QStringLiteral("--head-tty=")} << QString()
                                            << QStringList{prog} << QStringList{QStringLiteral("--head-tty")};
    }

    void headTtyOption()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, tty);
        QFETCH(QStringList, left);
        QFETCH(QStringList, errors);
        const TCommandLineOptions o = ReadCommandLineOptions(args);
        QCOMPARE(o.headTty, tty);
        QCOMPARE(o.argumenty, left);
        QCOMPARE(o.bledy, errors);
    }

    void headOnANamedTtyConnectsAndAHangUpIsNoticed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TScriptedHead head;
        QVERIFY(head.openPty());
        head.start();
        const TCommandLineOptions o =
            ReadCommandLineOptions({QStringLiteral("zylsoftware"), QStringLiteral("--head-tty"), head.slave()});
        TProgram p(dir.path(), o.headTty);
        auto* bt = new testsupport::TFakeBtManager;  // no radio here
        InstallHeadBluetooth(p.form, bt, std::make_unique<TRfcommClient>());
        p.form.FormCreate();

        // The main window's creation moved the splash's bar to its end.
        QCOMPARE(p.splash->SplashProgressBar->value(), 10);
        // The named device is the one head found (no FTDI device here).
        QCOMPARE(p.listaSplash(), QStringList{TtyDeviceName(head.slave())});
        startAndHangUp(p, head, QStringLiteral("USBLabel"));
        if (QTest::currentTestFailed())
            return;
        // In simulation the named device is not offered.
        Is_Symulacja = true;
        QStringList lista;
        usbEnumDevices(lista);
        QVERIFY(!lista.contains(TtyDeviceName(head.slave())));
        Is_Symulacja = false;
    }

    // A head that hangs up while a positioning test runs ends the test as
    // Stop does: the runs stay to be saved, Accept goes, the operator is told
    // and the error log names the cause and the page.
    void hangUpDuringAPositioningRunEndsTheRun()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString logPath = dir.filePath(QStringLiteral("ZYL_Software.log"));
        QVERIFY(installErrorLog(logPath));
        TScriptedHead head;
        QVERIFY(head.openPty());
        // Switched on, stabilised, a good signal: the page starts at once.
        head.stan().HeadFlags = SimFlagStabilisation | SimFlagSignal | SimFlagHeadOnOff;
        head.start();
        TProgram p(dir.path(), head.slave());
        InstallHeadBluetooth(p.form, new testsupport::TFakeBtManager, std::make_unique<TRfcommClient>());
        p.form.FormCreate();
        p.splash->StartConnection();
        QTRY_VERIFY_WITH_TIMEOUT(p.form.isVisible(), kTestWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!LastLoadProgramThread()->running(), kTestWaitMs);
        QCOMPARE(LastLoadProgramThread()->wynik(), TStartupResult::SystemOk);

        auto* strona = p.form.pageOf<TPositioningPage>();
        QVERIFY(strona);
        TPozycjonowanieController& c = strona->controller();
        if (QAction* a = p.form.menuItem(QStringLiteral("ReczneZaliczenieMenuItem")))
            a->setChecked(true);
        c.MenuPozycjonowanieBitBtnClick();
        QCOMPARE(activePageMeasurementIndex.load(), TPage::Positioning);
        c.PozycjonowaniePomiarStartButtonClick();
        QVERIFY(Is_Pomiar_Start.load());
        QVERIFY(c.MeasurementRunning());
        auto& accept = child<QPushButton>(*strona, "PozycjonowaniePomiarZaliczenieButton");
        QTRY_VERIFY_WITH_TIMEOUT(accept.isVisible(), kTestWaitMs);
        const int cykle = p.form.Cykl.Count();
        QVERIFY(cykle > 0);
        p.msg.asked.clear();

        head.breakLink();
        QTRY_VERIFY_WITH_TIMEOUT(!headTransport(), kTestWaitMs);
        QVERIFY(!Is_Pomiar_Start.load());
        QVERIFY(!c.MeasurementRunning());
        QVERIFY(!accept.isVisible());
        QCOMPARE(p.form.Cykl.Count(), cykle);
        QCOMPARE(Typ_Komunikat.load(), _error_polaczenie);
        QCOMPARE(PanelColour(0, StatusBarStateFromGlobals(), Qt::gray), StatusRed);
        // The operator is told, once, that the link was lost and the run stopped.
        auto powiedziano = [&p] {
            int n = 0;
            for (const auto& a : p.msg.asked)
                n += a.kind == TMsgKind::Error && a.text.contains(QStringLiteral("connection with the laser head was lost"))
                     && a.text.contains(QStringLiteral("measurement was stopped"));
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(powiedziano(), 1, kTestWaitMs);
        // Save still answers: the run stopped before its first point, which
        // no file can hold, so it says so, writes nothing and keeps the runs.
        p.msg.asked.clear();
        QVERIFY(!strona->SaveDataFile(dir.filePath(QStringLiteral("run.dt2"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("run.dt2"))));
        QCOMPARE(p.msg.asked.size(), 1);
        QVERIFY2(p.msg.asked[0].text.contains(QStringLiteral("nothing to save")), qPrintable(p.msg.asked[0].text));
        QCOMPARE(p.form.Cykl.Count(), cykle);

        removeErrorLog();
        QFile plik(logPath);
        QVERIFY(plik.open(QIODevice::ReadOnly));
        const QStringList linie = QString::fromUtf8(plik.readAll()).split(u'\n').filter(QStringLiteral("link to the head lost"));
        QCOMPARE(linie.size(), 1);
        QVERIFY2(linie[0].contains(QStringLiteral("page 3 (positioning)")), qPrintable(linie[0]));
        QVERIFY2(linie[0].contains(QStringLiteral("failed")), qPrintable(linie[0]));
    }

    void bluetoothHeadIsFoundAndConnected()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int fds[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        TScriptedHead head(fds[1]);
        head.start();

        TProgram p(dir.path());
        auto* bt = new testsupport::TFakeBtManager;
        bt->radia = {TBtRadio{kRadio, QStringLiteral("hci0"), true}};
        bt->devices = {{kInne, QStringLiteral("Phone"), kRadio}, {kGlowica, QStringLiteral("zyl BT 100001"), kRadio}};
        bt->paired = true;
        bt->reportAfterMs = 30;
        auto klient = std::make_unique<TSocketPairClient>(fds[0]);
        TSocketPairClient* k = klient.get();
        InstallHeadBluetooth(p.form, bt, std::move(klient));
        QCOMPARE(headBtManager(), bt);
        QVERIFY(headBtTransport());
        QCOMPARE(k->kanal.load(), 0);  // the serial-port service
        p.form.FormCreate();

        // The search lists the head (and not the phone) with its addresses.
        QCOMPARE(int(bt->starts.size()), 1);
        QCOMPARE(p.listaSplash(), QStringList{QStringLiteral("zyl BT 100001")});
        QCOMPARE(ProgramSettings().bt_address_list, QStringList{QString::number(kGlowica)});
        QCOMPARE(ProgramSettings().bt_radio_list, QStringList{QString::number(kRadio)});

        startAndHangUp(p, head, QStringLiteral("BTLabel"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(k->polaczen.load(), 1);
        QCOMPARE(k->adresPolaczenia.load(), kGlowica);
        QCOMPARE(k->radioPolaczenia.load(), kRadio);
    }
};

QTEST_MAIN(TestHeadLinks)
#include "test_headlinks.moc"
