// What the head receives when the operator opens each measuring page from
// the menu: the menu page switched the weather station (176/122, 176/71) and
// the XY stream off, and every page switches on at its start what it needs:
// the weather station (176/121, 176/70), and the XY stream (176/88) on the
// pages of the 3D head, with the page's other start frames (176/58,
// 176/101, 176/73, ...). Nothing sent afterwards (the zeroing's 176/72, a
// resent 176/71 of the menu) switches them off again. The switches reach
// the head in the order the start gives them; a frame that switches nothing
// may be sent again after them, as the head has not answered it. The
// simulator is the head, behind a line that passes the program's frames on
// time, late (one write late: after the next frame or its own resend), lost
// (the frame is lost, so no reply comes and the program sends it again) or
// twice; each way the head must end with the streams on that the page
// asked for. Each step waits for the state itself: the page on
// screen, its start returned, nothing left in the send table or on the line.

#include "app/mainform.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/shellwiring.h"
#include "app/splash.h"
#include "core/global.h"
#include "core/settings.h"
#include "link/sendtable.h"
#include "link/simulator.h"
#include "link/usbdevice.h"
#include "tests/support/startupfixture.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

using namespace zyl;

bool senderIdle();

namespace {

struct TFrame {
    int cel = 0, rozkaz = 0, h = 0, l = 0;
    bool operator==(const TFrame&) const = default;
    bool operator<(const TFrame& o) const
    {
        return std::tie(cel, rozkaz, h, l) < std::tie(o.cel, o.rozkaz, o.h, o.l);
    }
};

QString opis(const TFrame& f)
{
    return QStringLiteral("%1/%2 (%3, %4)").arg(f.cel).arg(f.rozkaz).arg(f.h).arg(f.l);
}

TFrame decode(const std::uint8_t* d)
{
    return {d[1], d[2], (d[3] << 8) | d[4], (d[5] << 8) | d[6]};
}

enum class TLine { OnTime, Late, Lost, Twice };

// The program's simulator behind a line with faults: what reaches the head
// (and so is answered) is recorded in the order it reaches it.
class TFaultyLine final : public ISimulatedHead {
public:
    // The line's faults from now on (the start-up runs on a sound line).
    void setLine(TLine line)
    {
        std::lock_guard lk(m_mx);
        m_line = line;
        m_seen.clear();
    }
    // A page is opened: each frame is new again for a lost first write.
    void newPage()
    {
        std::lock_guard lk(m_mx);
        m_seen.clear();
    }
    std::vector<TFrame> received()
    {
        std::lock_guard lk(m_mx);
        return m_received;
    }
    // Nothing written is still on its way to the head. A late frame held
    // while the program has nothing more to send arrives now: nothing else
    // can come before it any more.
    bool idle()
    {
        std::lock_guard lk(m_mx);
        if (!m_held)
            return true;
        if (senderIdle()) {
            deliverLocked(*m_held);
            m_held.reset();
        }
        return false;
    }

    std::int64_t write(const std::uint8_t* data, std::int64_t n) override
    {
        if (n < 7)
            return Symulator().write(data, n);
        std::vector<std::uint8_t> bytes(data, data + n);
        std::lock_guard lk(m_mx);
        switch (m_line) {
        case TLine::OnTime:
            break;
        case TLine::Late:
            // Each frame reaches the head one write late: after the next
            // one (another frame, or its own resend) has been written, or
            // once the program has nothing more to send. Its reply comes
            // after whatever was written meanwhile, and the program may
            // have sent it again by then.
            if (m_held)
                deliverLocked(*m_held);
            m_held = std::move(bytes);
            return n;
        case TLine::Lost:
            if (m_seen.insert(bytes).second)
                return n;  // the first write of each frame never arrives
            break;
        case TLine::Twice:
            deliverLocked(bytes);
            break;
        }
        deliverLocked(bytes);
        return n;
    }
    std::int64_t queueStatus() override { return Symulator().queueStatus(); }
    std::int64_t read(std::uint8_t* buf, std::int64_t maxLen) override { return Symulator().read(buf, maxLen); }
    void clearQueue() override { Symulator().clearQueue(); }
    bool waitForReplies(int timeoutMs, const std::stop_token& st) override
    {
        return Symulator().waitForReplies(timeoutMs, st);
    }
    void stop() override { Symulator().stop(); }

private:
    void deliverLocked(const std::vector<std::uint8_t>& bytes)
    {
        m_received.push_back(decode(bytes.data()));
        Symulator().write(bytes.data(), std::int64_t(bytes.size()));
    }

    std::mutex m_mx;
    TLine m_line = TLine::OnTime;
    std::set<std::vector<std::uint8_t>> m_seen;
    std::optional<std::vector<std::uint8_t>> m_held;  // a late frame on its way
    std::vector<TFrame> m_received;
};

// Stream bits of the simulated head.
constexpr std::uint8_t kWeather = 0x08;
constexpr std::uint8_t kXY = TSymulator::XYStream;

// One page: how the menu opens it, the stream switches its start sends (in
// this order, other frames may come between), the other frames it sends
// (a frame the head has not answered is sent again, so those may come in
// any order), and the streams the head has on afterwards.
struct TPageEntry {
    const char* name;
    TPage::Id page;
    TMenuKlawisz key;
    std::vector<TFrame> switches;
    std::vector<TFrame> others;
    std::uint8_t streams;
};

std::vector<TPageEntry> pageEntries()
{
    const int u = Usrednianie.load();
    const TFrame meteo1{176, 121, 0, 0};
    const TFrame meteo2{176, 70, 0, 0};
    const TFrame samples{176, 50, 0, 0};
    const TFrame xy{176, 88, 0, 0};
    const TFrame ready{176, 58, 0, 0};
    const TFrame status{176, 73, 0, 0};
    const TFrame averaging{176, 101, u, 0};
    const TFrame single{176, 101, 1, 0};
    using K = TMenuKlawisz;
    return {
        {"linear", TPage::Linear, K::Liniowe, {meteo1, meteo2, samples, xy}, {ready, averaging}, kWeather | kXY},
        {"positioning", TPage::Positioning, K::Pozycjonowanie, {meteo1, meteo2}, {ready, averaging, status},
         kWeather},
        {"velocity", TPage::Velocity, K::Predkosc, {meteo1, meteo2}, {ready, averaging, status}, kWeather},
        {"straightness 3D", TPage::Straightness, K::Prostoliniowosc, {meteo1, meteo2, samples, xy},
         {ready, averaging, status}, kWeather | kXY},
        {"vibration", TPage::Fft, K::FFT, {meteo1, meteo2}, {ready, averaging, status}, kWeather},
        {"dynamic", TPage::Dynamic, K::Dynamic, {meteo1, meteo2}, {ready, averaging, status}, kWeather},
        {"continuous positioning", TPage::DP, K::DP, {samples, meteo1, meteo2}, {ready, single, status},
         kWeather},
        {"continuous positioning 3D", TPage::DP3D, K::DP3D, {samples, xy, meteo1, meteo2},
         {{213, 34, 250, 10}, ready, single, status}, kWeather | kXY},
        {"circular test", TPage::DC, K::DC, {samples, xy, meteo1, meteo2}, {{213, 34, 200, 20}, ready, single, status},
         kWeather | kXY},
    };
}

// Where `expected` falls short in what the head received: each frame in
// turn, after the one before it; empty when all came in order.
QString missing(const std::vector<TFrame>& received, std::size_t from, const std::vector<TFrame>& expected)
{
    std::size_t i = from;
    for (const TFrame& f : expected) {
        while (i < received.size() && !(received[i] == f))
            ++i;
        if (i == received.size())
            return opis(f);
        ++i;
    }
    return {};
}

// The first of `expected` the head never received.
QString absent(const std::vector<TFrame>& received, std::size_t from, const std::vector<TFrame>& expected)
{
    for (const TFrame& f : expected)
        if (std::find(received.begin() + std::ptrdiff_t(from), received.end(), f) == received.end())
            return opis(f);
    return {};
}

// What the head received from `from` on, each frame once (a resend is not
// listed again).
QString list(const std::vector<TFrame>& received, std::size_t from)
{
    QStringList t;
    std::set<TFrame> byly;
    for (std::size_t i = from; i < received.size(); ++i)
        if (byly.insert(received[i]).second)
            t << opis(received[i]);
    return t.join(QStringLiteral(", "));
}

} // namespace

// Nothing is left in the program's send table: every frame was
// acknowledged or given up.
bool senderIdle()
{
    const auto sender = WysylanieRamkaThread();
    return sender && sender->table().pendingCount() == 0;
}

class TestPageEntryFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(testsupport::useShippedEnglish()); }

    void eachPageSwitchesItsStreamsOn_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("replies on time") << int(TLine::OnTime);
        QTest::newRow("replies late") << int(TLine::Late);
        QTest::newRow("replies lost") << int(TLine::Lost);
        QTest::newRow("replies twice") << int(TLine::Twice);
    }
    void eachPageSwitchesItsStreamsOn()
    {
        QFETCH(int, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto head = std::make_shared<TFaultyLine>();
        SetSimulatedHead(head);
        auto bezGlowicy = qScopeGuard([] { SetSimulatedHead(nullptr); });
        testsupport::TSimulatorWalkStart start(dir.path());
        TSplashScreen* splash = start.splash;

        enum Step { Starting, ToMenu, OpenPage, Entered, Done };
        testsupport::TWalk<Step> walk(Starting);
        QStringList failures;
        int rc = -1;
        {
            TMainForm form;
            testsupport::StartWithSimulator(form, dir.path(), splash);
            std::vector<TPageEntry> strony;
            std::size_t nastepna = 0;
            std::size_t od = 0;      // the first frame of the page being opened
            bool wszedl = false;     // the menu's click has returned: the start is over
            bool zatwierdzil = false;  // the straightness parameters were accepted
            auto active = [] { return activePageMeasurementIndex.load(); };
            auto strumienie = [] { return std::uint8_t(Symulator().dataflag() & (kWeather | kXY)); };
            // The head has got all there is: nothing in the table, nothing on the line.
            auto spokoj = [&] { return senderIdle() && head->idle(); };

            QTimer driver;
            driver.setInterval(20);
            connect(&driver, &QTimer::timeout, &form, [&] {
                walk.failOnError(start.msg);
                walk.endOnFailure(form, Done);
                switch (walk.step) {
                case Starting:
                    if (testsupport::SimulatorStartOver(form) && spokoj()) {
                        head->setLine(TLine(line));
                        strony = pageEntries();
                        walk.next(ToMenu);
                    } else if (walk.overdue()) {
                        walk.fail(QStringLiteral("the start on the simulator never settled"));
                    }
                    break;
                case ToMenu:  // the menu page switches the streams off
                    if (active() != TPage::Menu)
                        form.ChangeMeasurementPage(TPage::Menu);
                    if (active() == TPage::Menu && spokoj() && strumienie() == 0) {
                        if (nastepna == strony.size()) {
                            form.close();
                            walk.next(Done);
                            break;
                        }
                        // The 3D method: its start switches the XY stream on.
                        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
                        head->newPage();
                        od = head->received().size();
                        wszedl = false;
                        zatwierdzil = false;
                        walk.next(OpenPage);
                    } else if (walk.overdue()) {
                        walk.fail(QStringLiteral("the menu left the streams on: %1; the head got %2")
                                      .arg(strumienie())
                                      .arg(list(head->received(), od)));
                    }
                    break;
                case OpenPage:
                    if (auto* menu = form.pageOf<TMenuPage>()) {
                        QTimer::singleShot(0, menu, [menu, k = strony[nastepna].key, &wszedl] {
                            menu->Kliknij(k);
                            wszedl = true;
                        });
                        walk.next(Entered);
                    }
                    break;
                case Entered: {
                    // Straightness asks the method's parameters first: the
                    // operator gives the line's end and accepts.
                    auto* parametry = qobject_cast<TStraightnessParametersForm*>(QApplication::activeModalWidget());
                    if (parametry && parametry->isVisible() && !zatwierdzil) {
                        parametry->EndPositionRealSpinEdit->setText(QStringLiteral("500"));
                        testsupport::ClickLater(parametry->ApplyImage);
                        zatwierdzil = true;
                    }
                    if (parametry || !wszedl || !spokoj()) {
                        if (walk.overdue()) {
                            const QWidget* m = QApplication::activeModalWidget();
                            failures << QStringLiteral("%1: the start never settled (%2, %3 pending, window %4); the head got %5")
                                            .arg(QLatin1String(strony[nastepna].name))
                                            .arg(wszedl ? QStringLiteral("returned") : QStringLiteral("still running"))
                                            .arg(WysylanieRamkaThread() ? WysylanieRamkaThread()->table().pendingCount() : -1)
                                            .arg(m ? m->objectName() : QStringLiteral("none"))
                                            .arg(list(head->received(), od));
                            ++nastepna;
                            walk.next(ToMenu);
                        }
                        break;
                    }
                    // All the start sent has reached the head and been answered.
                    const TPageEntry& p = strony[nastepna];
                    const std::vector<TFrame> odebrane = head->received();
                    QString co;
                    if (active() != p.page)
                        co = QStringLiteral("page %1 on screen").arg(active());
                    else if (const QString brak = missing(odebrane, od, p.switches); !brak.isEmpty())
                        co = QStringLiteral("%1 never came in order").arg(brak);
                    else if (const QString brak = absent(odebrane, od, p.others); !brak.isEmpty())
                        co = QStringLiteral("%1 never came").arg(brak);
                    else if (strumienie() != p.streams)
                        co = QStringLiteral("streams %1, not %2").arg(strumienie()).arg(p.streams);
                    if (!co.isEmpty())
                        failures << QStringLiteral("%1: %2; the head got %3").arg(QLatin1String(p.name), co, list(odebrane, od));
                    ++nastepna;
                    walk.next(ToMenu);
                    break;
                }
                case Done:
                    break;
                }
            });
            rc = testsupport::RunProgramLoop(driver);
        }
        QVERIFY2(walk.failure.isEmpty(), qPrintable(walk.failure));
        QCOMPARE(walk.step, Done);
        for (const QString& f : failures)
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of the pages failed, the first: %2")
                                                    .arg(failures.size())
                                                    .arg(failures.value(0).left(300))));
        QCOMPARE(rc, 0);
    }
};

QTEST_MAIN(TestPageEntryFrames)
#include "test_pageentryframes.moc"
