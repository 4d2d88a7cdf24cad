// The rotary device and the electronic level as the program wires them: the
// main window holds both, the shell wiring installs every hook that uses
// them, and each hook reaches the device (a scripted rotary layer; the level
// over the real RFCOMM client on a socket pair). Also the order at the end:
// the level disconnects before the settings are written, and the window
// ends both with their threads.

#include "app/accessories.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/shellwiring.h"
#include "app/statusbar.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/headio.h"
#include "link/linkcontext.h"
#include "link/rotary/levellink.h"
#include "link/rotary/rotary.h"
#include "link/signalthread.h"
#include "link/status.h"
#include "platform/bluetooth/rfcommclient.h"
#include "tests/support/fakebtmanager.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/rotaryfakes.h"
#include "tests/support/socketpairclient.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zyl;
using namespace zyl::testsupport;

namespace {

constexpr quint64 kRadio = 0x00A0B0C0D0E0ull;
constexpr quint64 kLevel = 0x0011223344A1ull;

// The real RFCOMM client whose connect takes one end of a socket pair as
// the link; the other end is the level.
class TSocketPairClient final : public TSocketPairClientBase {
public:
    using TSocketPairClientBase::TSocketPairClientBase;
    bool connect(std::uint64_t) override { return address() == kLevel && adoptOwn(); }
};

// Takes what is on the line now, without waiting for more.
std::string wezObecne(int fd)
{
    std::string s;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return s;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return s;
        s.append(buf, std::size_t(n));
    }
}

// Reads until `wanted` has come, the event loop turning meanwhile (the
// client writes from it); `boundMs` only bounds a failure.
std::string odbierzAz(int fd, const std::string& wanted, int boundMs)
{
    std::string s;
    // The caller checks what came.
    [[maybe_unused]] const bool przyszlo = QTest::qWaitFor([&] {
        s += wezObecne(fd);
        return s.find(wanted) != std::string::npos;
    }, kTestWaitMs);
    return s;
}

// The main window with the program's own rotary hooks (the rest quiet) and
// the accessories the shell wiring installs, the rotary device on a
// scripted layer and the level behind a socket pair.
class TWindow {
public:
    TWindow()
        : form([] {
              TMainFormHooks h = quietHooks();
              h.rotaryPresent = {};  // the program's: Is_Rotary_Present
              h.rotaryZero = {};     // the program's: the device's zero frame
              return h;
          }())
    {
        globals.keep(ProgramSettings());
        globals.keep(Usrednianie);
        globals.keep(Usrednianie3D);
        globals.keep(Typ_Komunikat);
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(Is_Symulacja);
        globals.set(IsTiltorConnected, false);
        globals.set(IsTiltorMeasurement, false);
        globals.set(TiltorError, false);
        globals.set(TiltorAngleInSek, 0.0);
        setMessenger(&msg);

        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
            hostFd = fds[0];
            levelFd = fds[1];
        }
        manager = new TFakeBtManager;
        manager->radia = {TBtRadio{kRadio, QStringLiteral("hci0"), true}};
        manager->devices = {{0x0011223344F0ull, QStringLiteral("Phone"), 0},
                            {kLevel, QStringLiteral("Level 000123"), 0}};
        // The window's Bluetooth manager, then the accessories on it.
        InstallHeadBluetooth(form, manager, nullptr);
        InstalujAkcesoria(form, {fakeLayerFactory(wire), tiltor::TLevelLink::bluetoothChannels(manager, [this] {
                                     const int f = hostFd;
                                     hostFd = -1;  // one link only
                                     return std::make_unique<TSocketPairClient>(f);
                                 })});
    }
    ~TWindow()
    {
        UninstallProgramLinks();
        setMessenger(nullptr);
        if (hostFd >= 0)
            ::close(hostFd);
        if (levelFd >= 0)
            ::close(levelFd);
    }

    rotary::TRotary& rot() { return form.akcesoria()->rotary(); }
    tiltor::TLevelLink& level() { return form.akcesoria()->level(); }

    void connectRotary()
    {
        QVERIFY(rot().Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001"))));
    }

    // Commands of the rotary device written since the last clear.
    std::vector<int> sentCommands()
    {
        [&] { QVERIFY(rot().SendFrameThread().WaitUntilSent(60000)); }();
        std::vector<std::vector<std::uint8_t>> frames;
        [&] { QVERIFY(splitFrames(wire->writtenBytes(), frames)); }();
        std::vector<int> out;
        for (const auto& f : frames)
            out.push_back(f[2]);
        return out;
    }

    // Keys (type * 256 + command) the send table holds since its last clear.
    std::vector<std::uint32_t> queuedKeys()
    {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < rotary::TSendFrameThread::kSlots; ++i)
            if (const std::uint32_t k = rot().SendFrameThread().Slot(i).key)
                out.push_back(k);
        return out;
    }

    void connectLevel()
    {
        bool found = false;
        QObject ctx;
        QObject::connect(&level(), &tiltor::TLevelLink::searchFinished, &ctx, [&](const QStringList& names) {
            found = names.contains(QStringLiteral("Level 000123"));
        });
        QVERIFY(level().StartSearch());
        QTRY_VERIFY_WITH_TIMEOUT(found, kTestWaitMs);
        QVERIFY(level().Connect(QStringLiteral("Level 000123")));
    }

    TLinkContextScope link;
    TGlobalState globals;
    TScriptedMessenger msg;
    std::shared_ptr<TFakeRotaryWire> wire = std::make_shared<TFakeRotaryWire>();
    TMainForm form;
    TFakeBtManager* manager = nullptr;  // a child of the window
    int hostFd = -1;
    int levelFd = -1;
};

bool contains(const std::vector<int>& v, int x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

class TestAccessories : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The running program's wiring makes both accessories on its Bluetooth
    // manager, installs their hooks and takes them back.
    void programInstallsAndRemovesEveryHook()
    {
        TLinkContextScope link;
        TGlobalState globals;
        globals.keep(Usrednianie);
        globals.keep(Usrednianie3D);
        TScriptedMessenger msg;
        setMessenger(&msg);
        {
            TMainForm form(quietHooks());
            InstallProgramLinks(form);
            TAccessories* a = form.akcesoria();
            QVERIFY(a);
            QCOMPARE(signalRotary(), static_cast<ISignalRotary*>(&a->rotary()));
            QCOMPARE(rotaryLinkState(), static_cast<IRotaryLinkState*>(&a->rotary()));
            QVERIFY(SettingsEvents().RotaryAveraging);
            auto* lin = form.pageOf<TLinearPage>();
            auto* poz = form.pageOf<TPositioningPage>();
            QVERIFY(lin && poz);
            lin->hooks().rotarySetAveraging(4);
            QCOMPARE(a->rotary().AvgIndex(), 4);
            poz->hooks().rotarySetAveraging(1);
            QCOMPARE(a->rotary().AvgIndex(), 1);
            // No device: nothing linked, nothing polled.
            QVERIFY(!Is_Rotary_Present());
            QVERIFY(!a->level().polling());
            QVERIFY(!a->level().reader().Running());
            QVERIFY(!a->rotary().GetValueTimerActive());

            UninstallProgramLinks();
            QVERIFY(!form.akcesoria());
            QVERIFY(!signalRotary());
            QVERIFY(!rotaryLinkState());
            QVERIFY(!SettingsEvents().RotaryAveraging);
            // The pages' hooks no longer reach a device that is gone.
            lin->hooks().rotarySetAveraging(3);
            poz->hooks().rotarySetAveraging(3);
        }
        setMessenger(nullptr);
    }

    void rotaryPresenceAndLinkFollowTheDevice()
    {
        TWindow w;
        QVERIFY(!Is_Rotary_Present());
        QVERIFY(!w.form.hooks().rotaryPresent());
        w.connectRotary();
        QVERIFY(Is_Rotary_Present());
        QVERIFY(w.form.hooks().rotaryPresent());
        QVERIFY(!Is_Rotary_Link());
        w.rot().SetLinkedWithLaser(true);
        QVERIFY(Is_Rotary_Link());
        // The signal thread's view is the same device.
        QVERIFY(signalRotary()->FLinkedWithLaser());

        QVERIFY(w.rot().Connection().Disconnect());
        QVERIFY(!Is_Rotary_Present());
        QVERIFY(!Is_Rotary_Link());
        QVERIFY(!w.rot().FLinkedWithLaser());  // dropped with the link
    }

    // Zeroing from the link layer, the window's restart and the linear page
    // reaches the device's send table only while it is connected.
    void zeroingReachesTheSendTable()
    {
        TWindow w;
        IO_Zerowanie();
        w.form.RestartOknaPomiarowego();
        // Nothing queued for the device, so nothing can go out later either.
        QVERIFY(w.queuedKeys().empty());
        QVERIFY(w.sentCommands().empty());

        w.connectRotary();
        w.wire->clearWritten();
        IO_Zerowanie();
        std::vector<int> sent = w.sentCommands();
        QVERIFY(contains(sent, 5));    // zero
        QVERIFY(contains(sent, 102));  // gyroscope offset cleared

        w.wire->clearWritten();
        w.form.RestartOknaPomiarowego();
        QVERIFY(contains(w.sentCommands(), 5));

        w.wire->clearWritten();
        auto* lin = w.form.pageOf<TLinearPage>();
        QVERIFY(lin);
        lin->controller().LinioweZerowanieButtonClick();
        QVERIFY(contains(w.sentCommands(), 5));
    }

    void averagingReachesTheDevice_data()
    {
        QTest::addColumn<int>("alfa");
        QTest::addColumn<int>("indeks");
        QTest::newRow("Alfa_coeff 0: negative becomes 0") << 0 << 0;
        QTest::newRow("Alfa_coeff 1") << 1 << 0;
        QTest::newRow("Alfa_coeff 4") << 4 << 3;
        QTest::newRow("Alfa_coeff 5") << 5 << 4;
    }

    void averagingReachesTheDevice()
    {
        QFETCH(int, alfa);
        QFETCH(int, indeks);
        TWindow w;
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("s.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Options]\r\nAlfa_coeff=" + QByteArray::number(alfa) + "\r\n");
        f.close();
        w.rot().SetAveraging(5);
        QVERIFY(OdczytajUstawieniaRejestr(ini));
        QCOMPARE(w.rot().AvgIndex(), indeks);

        // The linear page's averaging list turns the device's own off.
        w.rot().SetAveraging(5);
        auto* lin = w.form.pageOf<TLinearPage>();
        QVERIFY(lin);
        lin->controller().UsrednianieComboBoxChange(3);
        QCOMPARE(w.rot().AvgIndex(), 0);
    }

    // The signal thread's battery refresh: the device's level on both pages
    // while it is connected; a picture only when the index changes.
    void batteryShownOnBothPagesWhileConnected()
    {
        TWindow w;
        auto* lin = w.form.pageOf<TLinearPage>();
        auto* poz = w.form.pageOf<TPositioningPage>();
        QVERIFY(lin && poz);
        QLabel& linTekst = child<QLabel>(*lin, "LinioweRotaryBatteryValueLabel");
        QLabel& linObraz = child<QLabel>(*lin, "LinioweRotaryBatteryImage");
        QLabel& pozTekst = child<QLabel>(*poz, "PozycjonowanieRotaryBatteryValueLabel");
        QLabel& pozObraz = child<QLabel>(*poz, "PozycjonowanieRotaryBatteryImage");

        w.rot().SetBatteryLevel(80);
        w.form.akcesoria()->RefreshRotaryBatteryInfo();
        QCOMPARE(linTekst.text(), QStringLiteral("--"));  // not connected: nothing shown
        QCOMPARE(pozTekst.text(), QStringLiteral("--"));

        w.connectRotary();
        // The level as the device reports it in a position frame (byte 13).
        w.wire->deliver(positionFrame(1, 0.0, 55));
        QTRY_COMPARE_WITH_TIMEOUT(w.rot().BatteryLevel(), 55, kTestWaitMs);
        w.form.akcesoria()->RefreshRotaryBatteryInfo();
        QCOMPARE(linTekst.text(), QStringLiteral("55%"));
        QCOMPARE(pozTekst.text(), QStringLiteral("55%"));
        QCOMPARE(linObraz.property("Obrazek").toString(), QStringLiteral("bat3"));
        QCOMPARE(pozObraz.property("Obrazek").toString(), QStringLiteral("bat3"));

        // Same index: the text follows, the picture is not set again.
        linObraz.setProperty("Obrazek", QString());
        w.rot().SetBatteryLevel(40);
        w.form.akcesoria()->RefreshRotaryBatteryInfo();
        QCOMPARE(linTekst.text(), QStringLiteral("40%"));
        QCOMPARE(linObraz.property("Obrazek").toString(), QString());
        w.rot().SetBatteryLevel(9);
        w.form.akcesoria()->RefreshRotaryBatteryInfo();
        QCOMPARE(linObraz.property("Obrazek").toString(), QStringLiteral("bat0"));
        QCOMPARE(pozObraz.property("Obrazek").toString(), QStringLiteral("bat0"));
        QCOMPARE(lin->controller().rotaryBatteryIndex(), 0);
        QCOMPARE(poz->controller().rotaryBatteryIndex(), 0);
    }

    void batteryIndexByLevel_data()
    {
        QTest::addColumn<int>("poziom");
        QTest::addColumn<int>("indeks");
        for (auto [p, i] : {std::pair{71, 3}, {70, 2}, {40, 2}, {39, 1}, {10, 1}, {9, 0}, {0, 0}, {100, 3}})
            QTest::addRow("%d%%", p) << p << i;
    }

    void batteryIndexByLevel()
    {
        QFETCH(int, poziom);
        QFETCH(int, indeks);
        TWindow w;
        auto* lin = w.form.pageOf<TLinearPage>();
        QVERIFY(lin);
        lin->controller().RefreshRotaryBatteryInfo(poziom);
        QCOMPARE(lin->controller().rotaryBatteryIndex(), indeks);
    }

    // A link lost on the reader thread repaints the status on the main thread.
    void lostLinkRefreshesTheStatusOnTheMainThread()
    {
        TMainFormHooks h = quietHooks();
        std::atomic<int> razy{0};
        std::atomic<bool> onMainThread{true};
        h.statusTexts = [&] {
            ++razy;
            if (QThread::currentThread() != qApp->thread())
                onMainThread = false;
        };
        TLinkContextScope link;
        auto wire = std::make_shared<TFakeRotaryWire>();
        TMainForm form(h);
        InstalujAkcesoria(form, {fakeLayerFactory(wire), {}});
        rotary::TRotary& r = form.akcesoria()->rotary();
        QVERIFY(r.Connection().Connect(rotaryDevice(QStringLiteral("ROTARY 100001"))));
        const int przed = razy.load();
        wire->up = false;  // the device goes out of reach
        wire->deliver({});  // wakes the reader
        QTRY_COMPARE_WITH_TIMEOUT(r.Connection().LinkLostCount(), std::uint64_t(1), kTestWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(razy.load() > przed, kTestWaitMs);
        QVERIFY(onMainThread.load());
        QVERIFY(!Is_Rotary_Present());
        form.setAkcesoria(nullptr);
    }

    // The status bar's rotary field when the device is not linked during a
    // rotary measurement: without a self-calibration the link is refused and
    // said so; with one it is set; the link button breaks it again.
    void statusBarRotaryField()
    {
        TWindow w;
        w.connectRotary();
        w.globals.set(Is_System, true);
        w.globals.set(Is_Polaczenie, true);
        w.form.akcesoria()->setCalibration({});
        Is_Rotary_Pomiar = true;
        Typ_Komunikat = _error_rotary_link;
        w.wire->clearWritten();
        w.form.LinioweStatusBar->Repair(5);
        QCOMPARE(w.msg.asked.size(), 1);
        QVERIFY(w.msg.asked[0].kind == TMsgKind::Warning);
        QVERIFY(!Is_Rotary_Link());
        QVERIFY(!contains(w.sentCommands(), 52));

        int kalibracje = 0;
        w.form.akcesoria()->setCalibration([&] { return ++kalibracje == 1 ? false : true; });
        Typ_Komunikat = _error_rotary_link;
        w.form.LinioweStatusBar->Repair(5);  // the calibration fails
        QVERIFY(!Is_Rotary_Link());
        QVERIFY(!contains(w.sentCommands(), 52));
        Typ_Komunikat = _error_rotary_link;
        w.form.LinioweStatusBar->Repair(5);
        QCOMPARE(kalibracje, 2);
        QVERIFY(Is_Rotary_Link());
        std::vector<std::vector<std::uint8_t>> frames;
        QVERIFY(w.rot().SendFrameThread().WaitUntilSent(60000));
        QVERIFY(splitFrames(w.wire->writtenBytes(), frames));
        auto link = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f[2] == 52; });
        QVERIFY(link != frames.end());
        QCOMPARE(int((*link)[3]), 1);  // set

        w.wire->clearWritten();
        w.form.akcesoria()->RotaryLinkSpeedButtonClick();
        QVERIFY(!Is_Rotary_Link());
        QVERIFY(w.rot().SendFrameThread().WaitUntilSent(60000));
        QVERIFY(splitFrames(w.wire->writtenBytes(), frames));
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(int(frames[0][2]), 52);
        QCOMPARE(int(frames[0][3]), 2);  // break
        QCOMPARE(kalibracje, 2);
    }

    // A level lost while the straightness page measures with it: the
    // window's poll finds it gone, the flags drop (the signal thread takes
    // the laser's angle again) and the page's level picture turns to the
    // lost one. Meanwhile the page states the level's base length, and the
    // run steps by it.
    void lostLevelShowsOnTheStraightnessPage()
    {
        TWindow w;
        w.globals.set(Is_System, false);
        w.globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        w.globals.keep(ProstoliniowoscCalibrationSign);
        w.globals.keep(ProstoliniowoscTypKorekty);
        w.globals.keep(StraightnessDistanceCoordinate);
        w.globals.keep(old_dlugosc_podstawki);
        w.globals.keep(old_dlugosc_podstawki_wczytaj_plik);
        Is_Symulacja = false;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_katowa;
        ProgramSettings().Dlugosc_Podstawka = 120.0;
        StraightnessDistanceCoordinate.Interval = 120.0;
        auto* p = w.form.pageOf<TStraightnessPage>();
        QVERIFY(p);
        TStraightnessPageHooks h;
        h.signalOn = [] { return true; };
        h.signalOff = [] {};
        h.zeroing = [] {};
        h.parametersDialog = [](int) { return true; };
        h.menu = [] {};
        h.simulatorShown = [](bool) {};
        p->setHooks(h);
        QLabel& obraz = child<QLabel>(*p, "TiltorImage");

        w.connectLevel();
        p->MenuProstoliniowoscBitBtnClick();
        QVERIFY(IsTiltorMeasurement.load());
        QVERIFY(obraz.isVisibleTo(p));
        QCOMPARE(obraz.property("Obrazek").toString(), QStringLiteral("tiltor0"));
        // The base length the status bar states is the run's step.
        p->WyswietlanieStatus();
        const QString podstawa = child<QLabel>(*p, "ProstoliniowoscStatusPanel2").text();
        QVERIFY2(podstawa.endsWith(QStringLiteral(": 150 mm")), qPrintable(podstawa));
        QCOMPARE(StraightnessDistanceCoordinate.Interval, tiltor::LevelBaseLengthMm);

        // The level goes: its end of the link closes, the next ask fails.
        ::close(w.levelFd);
        w.levelFd = -1;
        QTRY_COMPARE_WITH_TIMEOUT(obraz.property("Obrazek").toString(), QStringLiteral("tiltor1"), kTestWaitMs);
        QVERIFY(!obraz.pixmap().isNull());
        QVERIFY(obraz.isVisibleTo(p));
        QVERIFY(TiltorError.load());
        QVERIFY(!IsTiltorConnected.load());
        QVERIFY(!IsTiltorMeasurement.load());
        QTRY_VERIFY_WITH_TIMEOUT(!w.level().polling(), kTestWaitMs);

        // Unlinked, the base length and the step come back.
        w.level().Disconnect();
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, 120.0);
        QCOMPARE(StraightnessDistanceCoordinate.Interval, 120.0);
        QCOMPARE(obraz.property("Obrazek").toString(), QStringLiteral("tiltor1"));
    }

    // The level's poll through the window, and its disconnect at close gives
    // the base length back before the settings file keeps it.
    void levelPollAndBaseLengthAtClose()
    {
        TWindow w;
        QTemporaryDir dir;
        w.form.SettingsPath = dir.filePath(QStringLiteral("ZYL_Software.ini"));
        w.form.DocumentsFolder = dir.path();
        Is_Symulacja = false;
        ProgramSettings().Dlugosc_Podstawka = 120.0;
        StraightnessDistanceCoordinate.Interval = 120.0;

        w.connectLevel();
        QVERIFY(IsTiltorConnected.load());
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, tiltor::LevelBaseLengthMm);
        // The run steps by the base length the status bar shows.
        QCOMPARE(StraightnessDistanceCoordinate.Interval, tiltor::LevelBaseLengthMm);
        QVERIFY(w.level().polling());
        // The poll asks every 100 ms: two asks come, however late.
        QVERIFY(odbierzAz(w.levelFd, "?L\n?L\n", 60000).find("?L\n?L\n") != std::string::npos);
        // A read error stops the poll at its next tick; the window's tick
        // then still reaches the level.
        TiltorError = true;
        QTRY_VERIFY_WITH_TIMEOUT(!w.level().polling(), kTestWaitMs);
        // What the poll asked before it stopped is on the line already (the
        // tick writes before it returns): taken off, so only the next ask comes.
        wezObecne(w.levelFd);
        w.form.TiltorTimerTimer();
        QCOMPARE(wezObecne(w.levelFd), std::string("?L\n"));

        w.form.FormClose();
        QVERIFY(!IsTiltorConnected.load());
        QVERIFY(!w.level().polling());
        QVERIFY(!w.level().reader().Running());
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, 120.0);
        QCOMPARE(StraightnessDistanceCoordinate.Interval, 120.0);
        // What the file kept.
        ProgramSettings().Dlugosc_Podstawka = 999.0;
        QVERIFY(OdczytajUstawieniaRejestr(w.form.SettingsPath));
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, 120.0);
    }

    // The window goes with both accessories linked: the level's link ends,
    // the rotary device is disconnected, every thread is joined.
    void windowEndsBothLinked()
    {
        auto w = std::make_unique<TWindow>();
        w->connectRotary();
        w->connectLevel();
        QVERIFY(w->level().reader().Running());
        const int levelFd = w->levelFd;
        w->levelFd = -1;
        auto wire = w->wire;
        w.reset();  // returns once every thread is joined
        QVERIFY(wire->disconnects.load() >= 1);
        QVERIFY(!wire->up.load());
        // The level's end sees the link closed.
        char c;
        QCOMPARE(::read(levelFd, &c, 1), ssize_t(0));
        ::close(levelFd);
        QVERIFY(!IsTiltorConnected.load());
        QVERIFY(!signalRotary());
        QVERIFY(!rotaryLinkState());
    }
};

QTEST_MAIN(TestAccessories)
#include "test_accessories.moc"
