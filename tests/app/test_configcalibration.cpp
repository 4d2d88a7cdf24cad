// The configuration window's Calibration and Tiltor pages.
//
// Calibration: a scripted head answers the page's requests with reply frames
// the simulator's frame builder makes, decoded by the program's decoder, and
// only while the page waits; the page must send the three requests byte for
// byte, wait, and show what arrived: dates, their state pictures and the
// working time on the counters, refreshed by the timer only on a change.
//
// Tiltor: the level link of the program's accessories on a fake Bluetooth
// manager and a fake level channel: search, connect without a selection,
// success (the simulator window hidden, the straightness choice reset, the
// level's own base-length swap done once), failure, and no accessories.

#include "app/accessories.h"
#include "app/config/calibrationtab.h"
#include "app/config/configwindow.h"
#include "app/config/tiltortab.h"
#include "app/pages/straightness/straightnesspage.h"
#include "app/mainform.h"
#include "app/picturelibrary.h"
#include "app/shellwiring.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "link/captureservices.h"
#include "link/decoder_sys.h"
#include "link/headstate.h"
#include "link/linkcontext.h"
#include "link/rotary/levellink.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "tests/support/fakebtmanager.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/rotaryfakes.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/display.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace zyl;
using namespace zyl::testsupport;

namespace {

using Bytes8 = std::array<std::uint8_t, 8>;

// CRC-8 of the head's frames written out bit by bit: polynomial 0x31, MSB
// first, preset 0xFF.
std::uint8_t crc8(const std::uint8_t* d, int n)
{
    std::uint8_t crc = 0xFF;
    for (int i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80) ? std::uint8_t((crc << 1) ^ 0x31) : std::uint8_t(crc << 1);
    }
    return crc;
}

// A request to the main processor with both data words 0.
Bytes8 request(std::uint8_t command)
{
    Bytes8 f{0xAA, 0xB0, command, 0, 0, 0, 0, 0};
    f[7] = crc8(f.data(), 7);
    return f;
}

// A head that answers the main processor's working-time and calibration
// requests. Replies are built like the simulator's and go through the
// program's decoder into the head state, but only when the window waits
// (sleepMs), as a real head's replies come while the page pauses.
class TScriptedHead final : public ICaptureServices {
public:
    bool answers = true;  // false: a head that never replies
    std::int32_t lifeTime = 0;
    QDate laser[2];
    QDate sensors[2];
    // What the window did, in order: "frame 169", "sleep 100", "events".
    QStringList log;
    std::vector<Bytes8> frames;

    TScriptedHead()
    {
        TSysDecoder::Hooks h;
        h.PotwierdzRamke = [](int, int) {};
        m_decoder.setHooks(std::move(h));
        m_decoder.setDisplay(&m_quiet);
    }

    bool send(int cel, int rozkaz, int dh, int dl)
    {
        const TWysylanie_Ramka f = BuildFrame(cel, rozkaz, dh, dl);
        frames.push_back(Bytes8(f));
        log << QStringLiteral("frame %1").arg(rozkaz);
        if (cel == TargetSYS && answers)
            m_pending.push_back(rozkaz);
        return true;
    }

    void beep() override {}
    void processEvents() override { log << QStringLiteral("events"); }
    void sleepMs(int ms) override
    {
        log << QStringLiteral("sleep %1").arg(ms);
        for (int rozkaz : std::exchange(m_pending, {}))
            answer(rozkaz);
    }

private:
    static void putDate(std::vector<std::uint8_t>& d, const QDate& date)
    {
        d.push_back(std::uint8_t(date.day()));
        d.push_back(std::uint8_t(date.month()));
        d.push_back(std::uint8_t(date.year() >> 8));
        d.push_back(std::uint8_t(date.year() & 0xFF));
    }

    void answer(int rozkaz)
    {
        std::vector<std::uint8_t> d;
        if (rozkaz == 169) {
            const auto t = std::uint32_t(lifeTime);
            d = {std::uint8_t(t >> 24), std::uint8_t(t >> 16), std::uint8_t(t >> 8), std::uint8_t(t)};
        } else if (rozkaz == 192 || rozkaz == 195) {
            const QDate* p = rozkaz == 192 ? laser : sensors;
            putDate(d, p[0]);
            putDate(d, p[1]);
        } else {
            return;
        }
        const TSymulator::TSimFrame r =
            TSymulator::BuildSimFrame(std::uint8_t(TargetSYS), std::uint8_t(rozkaz), d);
        m_decoder.Decode(r.data(), int(r.size()));
    }

    ISysDisplay m_quiet;
    TSysDecoder m_decoder;
    std::vector<int> m_pending;
};

// The configuration window on the Calibration page with the scripted head.
class TCalibrationWindow {
public:
    TCalibrationWindow()
    {
        globals.keep(headState().LifeTime);
        globals.keep(headState().DatyKalibracji);
        headState().LifeTime.store(0);
        headState().DatyKalibracji.set({});
    }

    // The window, on screen on its first page.
    void build()
    {
        TConfigHooks h;
        h.sendFrame = [this](int c, int r, int dh, int dl) { return head.send(c, r, dh, dl); };
        h.services = &head;
        window = std::make_unique<TMainConfigForm>(form, std::move(h));
        window->show();
    }
    void open()
    {
        if (!window)
            build();
        window->SetActivePage(TGeneralPage::Calibration);
    }

    TCalibrationTab& tab() { return window->calibrationTab(); }
    TOdometer& hours() { return child<TOdometer>(tab(), "CalibrationLaserPoweronHoursHOdometer"); }
    TOdometer& minutes() { return child<TOdometer>(tab(), "CalibrationLaserPoweronHoursMOdometer"); }
    QString label(const char* name) { return child<QLabel>(tab(), name).text(); }
    // The state picture a label shows, by name. A picture goes through a
    // pixmap on its way to the label, which may round semi-transparent
    // pixels; so each candidate takes the same way before it is compared,
    // and exactly one must match.
    QString shownPicture(const char* name)
    {
        const QImage shown = child<QLabel>(tab(), name).pixmap().toImage();
        QStringList matching;
        for (const char* kandydat : {"StatusOK", "StatusError", "StatusUndefined"}) {
            const QImage obraz = Obrazek(TPictureKind::PNG, QString::fromLatin1(kandydat));
            if (!obraz.isNull() && QPixmap::fromImage(obraz).toImage() == shown)
                matching << QString::fromLatin1(kandydat);
        }
        return matching.size() == 1 ? matching.front()
                                    : QStringLiteral("not one picture: [%1]").arg(matching.join(u','));
    }

    TGlobalState globals;
    TScriptedHead head;
    TMainForm form{quietHooks()};
    std::unique_ptr<TMainConfigForm> window;
};

// ---------------------------------------------------------------- level fakes

constexpr quint64 kRadio = 0x00A0B0C0D0E0ull;

// What the fake level channels share with the test.
struct TLevelScript {
    bool accept = true;  // open() succeeds
    QStringList opened;  // names of the levels opened
};

// A level channel that opens as the script says and stays silent.
class TFakeLevelChannel final : public tiltor::ILevelChannel {
public:
    explicit TFakeLevelChannel(std::shared_ptr<TLevelScript> script) : m_script(std::move(script)) {}

    bool open(const tiltor::TDevice_ID& device) override
    {
        m_script->opened << device.Ffull_name;
        std::lock_guard lk(m_mx);
        m_open = m_script->accept;
        if (m_open)
            m_device = device;
        return m_open;
    }
    bool close() override
    {
        std::lock_guard lk(m_mx);
        m_open = false;
        m_device = {};
        m_cv.notify_all();
        return true;
    }
    bool isOpen() const override
    {
        std::lock_guard lk(m_mx);
        return m_open;
    }
    tiltor::TDevice_ID device() const override
    {
        std::lock_guard lk(m_mx);
        return m_device;
    }
    bool write(const std::uint8_t*, std::int64_t) override { return isOpen(); }
    std::int64_t pending() override { return isOpen() ? 0 : -1; }
    std::int64_t read(std::uint8_t*, std::int64_t) override { return isOpen() ? 0 : -1; }
    void waitForData(std::stop_token stop, int timeoutMs) override
    {
        std::unique_lock lk(m_mx);
        m_cv.wait_for(lk, stop, std::chrono::milliseconds(timeoutMs), [] { return false; });
    }
    bool reset() override { return close(); }

private:
    std::shared_ptr<TLevelScript> m_script;
    mutable std::mutex m_mx;
    std::condition_variable_any m_cv;
    bool m_open = false;
    tiltor::TDevice_ID m_device;
};

// The main window with the program's accessories on a fake manager (a phone
// and two levels in reach) and fake level channels, and the configuration
// window on the Tiltor page.
class TTiltorWindow {
public:
    explicit TTiltorWindow(bool accessories = true)
    {
        globals.keep(ProgramSettings());
        globals.keep(Is_Symulacja);
        globals.keep(old_dlugosc_podstawki);
        globals.set(IsTiltorConnected, false);
        globals.set(IsTiltorMeasurement, false);
        globals.set(TiltorError, false);
        setMessenger(&msg);
        // The simulator window as the shell makes it: a tool window of the
        // main window, on screen.
        simWindow = new QWidget(&form, Qt::Tool);
        simWindow->setObjectName(QStringLiteral("SymulatorForm"));
        simWindow->show();
        if (accessories) {
            manager = new TFakeBtManager;
            manager->radia = {TBtRadio{kRadio, QStringLiteral("hci0"), true}};
            manager->devices = {{0x0011223344F0ull, QStringLiteral("Phone"), 0},
                                {0x0011223344A1ull, QStringLiteral("Level 000123"), 0},
                                {0x0011223344A2ull, QStringLiteral("Level 000777"), 0}};
            manager->reportAfterMs = 30;
            InstallHeadBluetooth(form, manager, nullptr);
            InstalujAkcesoria(form, {fakeLayerFactory(std::make_shared<TFakeRotaryWire>()),
                                     [s = script] { return std::make_unique<TFakeLevelChannel>(s); }});
        }
        window = std::make_unique<TMainConfigForm>(form);
        window->show();
        window->SetActivePage(TGeneralPage::Tiltor);
    }
    ~TTiltorWindow()
    {
        window.reset();
        UninstallProgramLinks();
        setMessenger(nullptr);
    }

    TTiltorTab& tab() { return window->tiltorTab(); }
    QPushButton& button(const char* name) { return child<QPushButton>(tab(), name); }
    QListWidget& devices() { return child<QListWidget>(tab(), "DeviceListListBox"); }
    QString status() { return child<QLineEdit>(tab(), "TiltorStatusEdit").text(); }
    QStringList listed()
    {
        QStringList s;
        for (int i = 0; i < devices().count(); ++i)
            s << devices().item(i)->text();
        return s;
    }
    void search()
    {
        button("TiltorSearchButton").click();
        QTRY_VERIFY_WITH_TIMEOUT(!tab().busy(), kTestWaitMs);
    }
    void select(const QString& name)
    {
        const auto found = devices().findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        devices().setCurrentItem(found.front());
    }

    TLinkContextScope link;
    TGlobalState globals;
    TScriptedMessenger msg;
    std::shared_ptr<TLevelScript> script = std::make_shared<TLevelScript>();
    TMainForm form{quietHooks()};
    QWidget* simWindow = nullptr;  // a child of the main window
    TFakeBtManager* manager = nullptr;  // a child of the main window
    std::unique_ptr<TMainConfigForm> window;
};

QString text(const char* key)
{
    return L(key, QStringLiteral("<missing>"));
}

} // namespace

class TestConfigCalibration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(useShippedEnglish());
        // The page's texts are the shipped file's, not the code's defaults.
        for (const char* key : {"CalibDate", "CalibNextDate", "TiltorSearching", "TiltorSearchingCompleted",
                                "TiltorSelectDevice", "TiltorConnected", "TiltorConnctionError",
                                "TiltorDisconnected"})
            QVERIFY2(text(key) != QStringLiteral("<missing>"), key);
    }

    // ------------------------------------------------------------ rules

    void calibrationStateByNextDate()
    {
        const QDate dzis(2026, 3, 15);
        struct Case {
            QDate next;
            TCalibrationState state;
            int picture;
        } cases[] = {
            {dzis, TCalibrationState::Valid, 1},                 // due today: still valid
            {dzis.addDays(-1), TCalibrationState::Overdue, 0},   // due yesterday
            {dzis.addDays(1), TCalibrationState::Valid, 1},
            {QDate(2013, 1, 1), TCalibrationState::Overdue, 0},  // the decoder's unreadable date
            {QDate(2026, 2, 28), TCalibrationState::Overdue, 0},
            {QDate(), TCalibrationState::Unknown, -1},           // never read
        };
        for (const Case& c : cases) {
            QCOMPARE(CalibrationState(c.next, dzis), c.state);
            QCOMPARE(CalibrationImageIndex(c.state), c.picture);
        }
    }

    void workingTimeSplitsIntoHoursAndMinutes()
    {
        struct Case {
            std::int32_t minutes;
            TWorkingTime shown;
        } cases[] = {
            {125, {2, 5}}, {0, {0, 0}}, {59, {0, 59}}, {60, {1, 0}}, {61, {1, 1}},
            {59999999, {999999, 59}}, {-5, {0, 0}},
        };
        for (const Case& c : cases) {
            const TWorkingTime t = SplitLifeTime(c.minutes);
            QCOMPARE(t.hours, c.shown.hours);
            QCOMPARE(t.minutes, c.shown.minutes);
        }
    }

    void labelTextJoinsTheKeyAndTheShortDate()
    {
        const QLocale pl(QLocale::Polish, QLocale::Poland);
        const QDate d(2025, 11, 4);
        const QString krotka = pl.toString(d, QLocale::ShortFormat);
        QCOMPARE(CalibrationLabelText(QStringLiteral("Data:"), d, pl), QStringLiteral("Data: ") + krotka);
        QCOMPARE(CalibrationLabelText(QStringLiteral("Data: "), d, pl), QStringLiteral("Data: ") + krotka);
        QCOMPARE(CalibrationLabelText(QStringLiteral("Data:"), QDate(), pl), QStringLiteral("Data:"));
        QVERIFY(krotka.contains(QStringLiteral("11")));
    }

    // ------------------------------------------------------------ the page

    void showingThePageSendsTheThreeRequestsThenWaits()
    {
        TCalibrationWindow w;
        w.head.lifeTime = 42;
        w.build();
        // Building the window asks nothing of the calibration (other pages
        // may ask the head for their own values).
        for (const QString& r : {QStringLiteral("frame 169"), QStringLiteral("frame 192"), QStringLiteral("frame 195")})
            QVERIFY(!w.head.log.contains(r));
        w.head.log.clear();
        w.head.frames.clear();
        QCOMPARE(w.tab().prevLifeTime(), -1);
        QVERIFY(!w.tab().LaserLifeTimeTimer()->isActive());
        w.open();
        QCOMPARE(w.tab().prevLifeTime(), 42);
        const std::vector<Bytes8> expected{request(169), request(192), request(195)};
        QCOMPARE(w.head.frames, expected);
        QCOMPARE(w.head.log, (QStringList{QStringLiteral("frame 169"), QStringLiteral("frame 192"),
                                          QStringLiteral("frame 195"), QStringLiteral("sleep 100"),
                                          QStringLiteral("events"), QStringLiteral("sleep 100")}));
        // Each frame checks out under the head's CRC.
        for (const Bytes8& f : w.head.frames)
            QCOMPARE(LiczCrc(std::span<const std::uint8_t>(f)), std::uint8_t(0));
    }

    void pageShowsTheDatesTheirStateAndTheWorkingTime()
    {
        TCalibrationWindow w;
        const QDate dzis = QDate::currentDate();
        w.head.lifeTime = 125;
        w.head.laser[0] = dzis.addYears(-1);
        w.head.laser[1] = dzis;  // due today: valid
        w.head.sensors[0] = dzis.addDays(-400);
        w.head.sensors[1] = dzis.addDays(-1);  // due yesterday: overdue
        w.open();

        const QLocale l = QLocale::system();
        const QString data = text("CalibDate");
        const QString nastepna = text("CalibNextDate");
        QCOMPARE(w.label("CalibrationLaserDateLabel"), CalibrationLabelText(data, w.head.laser[0], l));
        QCOMPARE(w.label("CalibrationLaserNextDateLabel"), CalibrationLabelText(nastepna, dzis, l));
        QCOMPARE(w.label("CalibrationSensorsDateLabel"), CalibrationLabelText(data, w.head.sensors[0], l));
        QCOMPARE(w.label("CalibrationSensorsNextDateLabel"),
                 CalibrationLabelText(nastepna, w.head.sensors[1], l));
        QVERIFY(w.label("CalibrationLaserNextDateLabel").startsWith(nastepna));
        QVERIFY(w.label("CalibrationLaserNextDateLabel").endsWith(l.toString(dzis, QLocale::ShortFormat)));

        QCOMPARE(w.tab().laserState(), TCalibrationState::Valid);
        QCOMPARE(w.tab().sensorsState(), TCalibrationState::Overdue);
        QCOMPARE(w.shownPicture("CalibrationLaserImage"), QStringLiteral("StatusOK"));
        QCOMPARE(w.shownPicture("CalibrationSensorsImage"), QStringLiteral("StatusError"));

        // 125 minutes: 2 h 05.
        QCOMPARE(w.hours().Value(), 2u);
        QCOMPARE(w.minutes().Value(), 5u);
        QCOMPARE(w.hours().DigitCount(), 6);
        QCOMPARE(w.minutes().DigitCount(), 2);
        QVERIFY(w.minutes().ExternalRes());
        QCOMPARE(w.tab().prevLifeTime(), 125);
    }

    void timerRefreshesTheCountersOnlyOnAChange()
    {
        TCalibrationWindow w;
        w.head.lifeTime = 125;
        w.open();
        QTimer* t = w.tab().LaserLifeTimeTimer();
        QVERIFY(t->isActive());
        QCOMPARE(t->interval(), 10000);

        // Unchanged: the head is asked, the counters are left alone (a
        // marker value shows they were not written).
        w.head.log.clear();
        w.head.frames.clear();
        w.hours().SetValue(77);
        w.tab().LaserLifeTimeTimerTimer();
        QCOMPARE(w.head.frames, std::vector<Bytes8>{request(169)});
        QCOMPARE(w.head.log, (QStringList{QStringLiteral("frame 169"), QStringLiteral("sleep 100")}));
        QCOMPARE(w.hours().Value(), 77u);
        QCOMPARE(w.tab().prevLifeTime(), 125);

        // Changed: both counters follow.
        w.head.lifeTime = 7 * 60 + 59;
        w.tab().LaserLifeTimeTimerTimer();
        QCOMPARE(w.hours().Value(), 7u);
        QCOMPARE(w.minutes().Value(), 59u);
        QCOMPARE(w.tab().prevLifeTime(), 7 * 60 + 59);

        // The timer's own tick runs the same routine.
        w.head.lifeTime = 8 * 60;
        w.head.frames.clear();
        t->setInterval(1);
        QTRY_COMPARE_WITH_TIMEOUT(w.hours().Value(), 8u, kTestWaitMs);
        QCOMPARE(w.minutes().Value(), 0u);
        QCOMPARE(w.head.frames.front(), request(169));
    }

    void leavingThePageStopsTheTimerAndComingBackAsksAgain()
    {
        TCalibrationWindow w;
        w.head.lifeTime = 30;
        w.open();
        QTimer* t = w.tab().LaserLifeTimeTimer();
        QVERIFY(t->isActive());
        w.window->SetActivePage(TGeneralPage::Tiltor);
        QVERIFY(!t->isActive());

        w.head.frames.clear();
        w.head.lifeTime = 90;
        w.window->SetActivePage(TGeneralPage::Calibration);
        QVERIFY(t->isActive());
        QCOMPARE(w.head.frames, (std::vector<Bytes8>{request(169), request(192), request(195)}));
        QCOMPARE(w.hours().Value(), 1u);
        QCOMPARE(w.minutes().Value(), 30u);

        w.window->hide();
        QVERIFY(!t->isActive());
    }

    void datesNeverReadShowNoDateAndNoState()
    {
        TCalibrationWindow w;
        w.head.answers = false;
        w.open();
        QCOMPARE(w.label("CalibrationLaserNextDateLabel"), text("CalibNextDate").trimmed());
        QCOMPARE(w.tab().laserState(), TCalibrationState::Unknown);
        QCOMPARE(w.tab().sensorsState(), TCalibrationState::Unknown);
        QCOMPARE(w.shownPicture("CalibrationLaserImage"), QStringLiteral("StatusUndefined"));
        QCOMPARE(w.hours().Value(), 0u);
    }

    // ------------------------------------------------------------ Tiltor

    void searchListsTheLevelsInReach()
    {
        TTiltorWindow w;
        QVERIFY(!w.button("TiltorConnectButton").isEnabled());
        QVERIFY(!w.button("TiltorDisconnectButton").isEnabled());

        w.button("TiltorSearchButton").click();
        QVERIFY(w.tab().busy());
        QCOMPARE(w.status(), text("TiltorSearching"));
        // A second Search while the first runs is ignored.
        w.button("TiltorSearchButton").click();
        QCOMPARE(w.manager->starts.size(), std::size_t(1));

        QTRY_VERIFY_WITH_TIMEOUT(!w.tab().busy(), kTestWaitMs);
        QCOMPARE(w.listed(), (QStringList{QStringLiteral("Level 000123"), QStringLiteral("Level 000777")}));
        QCOMPARE(w.status(), text("TiltorSearchingCompleted"));
        QVERIFY(w.button("TiltorConnectButton").isEnabled());

        // Nothing in reach: an empty list, Connect off.
        w.manager->devices = {{0x0011223344F0ull, QStringLiteral("Phone"), 0}};
        w.search();
        QVERIFY(w.listed().isEmpty());
        QVERIFY(!w.button("TiltorConnectButton").isEnabled());
    }

    void connectWithoutASelectionAsksForOne()
    {
        TTiltorWindow w;
        w.search();
        w.devices().clearSelection();
        w.devices().setCurrentItem(nullptr);
        w.button("TiltorConnectButton").click();
        QCOMPARE(w.status(), text("TiltorSelectDevice"));
        QVERIFY(!w.tab().busy());
        QVERIFY(w.script->opened.isEmpty());
        QVERIFY(!IsTiltorConnected.load());
    }

    void connectLinksTheSelectedLevel_data()
    {
        QTest::addColumn<bool>("simulation");
        QTest::newRow("simulator") << true;
        QTest::newRow("head") << false;
    }

    void connectLinksTheSelectedLevel()
    {
        QFETCH(bool, simulation);
        TTiltorWindow w;
        Is_Symulacja.store(simulation);
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        ProgramSettings().Dlugosc_Podstawka = 200.0;
        // An earlier link of the level was lost on the straightness page.
        auto* strona = w.form.pageOf<TStraightnessPage>();
        QVERIFY(strona);
        strona->controller().TiltorLost();
        w.search();
        w.select(QStringLiteral("Level 000777"));
        auto& obraz = testsupport::child<QLabel>(*strona, "TiltorImage");
        w.button("TiltorConnectButton").click();
        QCOMPARE(obraz.property("Obrazek").toString(), QStringLiteral("tiltor0"));

        QCOMPARE(w.status(), text("TiltorConnected"));
        QCOMPARE(w.script->opened, QStringList{QStringLiteral("Level 000777")});
        QVERIFY(!w.tab().busy());
        QVERIFY(IsTiltorConnected.load());
        QVERIFY(w.form.akcesoria()->level().polling());
        QVERIFY(w.form.akcesoria()->level().reader().Running());
        QVERIFY(w.button("TiltorDisconnectButton").isEnabled());
        QVERIFY(!w.button("TiltorConnectButton").isEnabled());
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_katowa);
        // The level's own swap of the base length, made once.
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, tiltor::LevelBaseLengthMm);
        QCOMPARE(old_dlugosc_podstawki, 200.0);
        QCOMPARE(w.simWindow->isVisible(), !simulation);

        // Disconnect unlinks and gives the base length back.
        w.button("TiltorDisconnectButton").click();
        QVERIFY(!IsTiltorConnected.load());
        QVERIFY(!w.form.akcesoria()->level().polling());
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, 200.0);
        QCOMPARE(w.status(), text("TiltorDisconnected"));
        QVERIFY(!w.button("TiltorDisconnectButton").isEnabled());
        QVERIFY(w.button("TiltorConnectButton").isEnabled());
        QCOMPARE(obraz.property("Obrazek").toString(), QStringLiteral("tiltor1"));
    }

    void aFailedConnectReportsAndStaysUnlinked()
    {
        TTiltorWindow w;
        w.script->accept = false;
        ProgramSettings().Prostoliniowosc_Metoda = _prost_wollaston;
        ProgramSettings().Dlugosc_Podstawka = 200.0;
        w.search();
        w.select(QStringLiteral("Level 000123"));
        w.button("TiltorConnectButton").click();

        QCOMPARE(w.script->opened, QStringList{QStringLiteral("Level 000123")});
        QCOMPARE(w.status(), text("TiltorConnctionError"));
        QVERIFY(!w.tab().busy());
        QVERIFY(!IsTiltorConnected.load());
        QVERIFY(!w.form.akcesoria()->level().polling());
        QVERIFY(w.button("TiltorConnectButton").isEnabled());
        QVERIFY(!w.button("TiltorDisconnectButton").isEnabled());
        QCOMPARE(ProgramSettings().Prostoliniowosc_Metoda, _prost_wollaston);
        QCOMPARE(ProgramSettings().Dlugosc_Podstawka, 200.0);
        QVERIFY(w.simWindow->isVisible());

        // The next attempt may succeed.
        w.script->accept = true;
        w.button("TiltorConnectButton").click();
        QCOMPARE(w.status(), text("TiltorConnected"));
        QVERIFY(IsTiltorConnected.load());
    }

    void aLevelLinkedBeforeCanBeUnlinkedOnTheNextOpening()
    {
        TTiltorWindow w;
        w.search();
        w.select(QStringLiteral("Level 000123"));
        w.button("TiltorConnectButton").click();
        QVERIFY(IsTiltorConnected.load());

        w.window.reset();
        w.window = std::make_unique<TMainConfigForm>(w.form);
        w.window->show();
        w.window->SetActivePage(TGeneralPage::Tiltor);
        QVERIFY(w.button("TiltorDisconnectButton").isEnabled());
        QVERIFY(!w.button("TiltorConnectButton").isEnabled());
        QCOMPARE(w.status(), text("TiltorConnected"));
        // A link dropped elsewhere turns Disconnect off.
        QVERIFY(w.form.akcesoria()->level().Disconnect());
        QVERIFY(!w.button("TiltorDisconnectButton").isEnabled());
    }

    void withoutAccessoriesTheButtonsDoNoHarm()
    {
        TTiltorWindow w(false);
        QVERIFY(!w.form.akcesoria());
        w.button("TiltorSearchButton").click();
        QVERIFY(!w.tab().busy());
        QCOMPARE(w.status(), text("TiltorSearchingCompleted"));
        QVERIFY(w.listed().isEmpty());

        w.devices().addItem(QStringLiteral("Level 000123"));
        w.select(QStringLiteral("Level 000123"));
        w.button("TiltorConnectButton").setEnabled(true);
        w.button("TiltorConnectButton").click();
        QCOMPARE(w.status(), text("TiltorConnctionError"));
        QVERIFY(!IsTiltorConnected.load());
        w.tab().TiltorDisconnectButtonClick();
        QVERIFY(!w.tab().busy());
    }
};

QTEST_MAIN(TestConfigCalibration)
#include "test_configcalibration.moc"
