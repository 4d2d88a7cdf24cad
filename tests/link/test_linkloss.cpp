// A head link whose line fails ends at once: the frame reader and the frame
// writer notice a hang-up on a real tty (a pty whose far side closes) and the
// link is marked closed within a fraction of the keep-alive's seconds.

#include "core/capturemode.h"
#include "core/errorlog.h"
#include "core/global.h"
#include "link/connection.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "link/ttytransport.h"
#include "../support/pty.h"
#include "tests/support/globalstate.h"
#include "tests/support/notingclock.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace zyl;
using namespace std::chrono_literals;
using zyl::testsupport::PtyPair;

namespace {

template <class F>
bool czekaj(F warunek, std::chrono::milliseconds limit)
{
    const auto koniec = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < koniec) {
        if (warunek())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return warunek();
}

class LinkLoss : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLinkClock(&zegar);
        for (auto* v : {&Is_Polaczenie, &Is_System, &Is_Pomiar_Start})
            globals.keep(*v);
        globals.keep(Typ_Komunikat);
        globals.keep(activePageMeasurementIndex);
        ASSERT_TRUE(pty.ok());
        tty = std::make_shared<TTtyTransport>(pty.slave(), 3000000);
        ASSERT_TRUE(tty->open());
        setHeadTransport(tty);
        Typ_Polaczenie.store(_polacz_usb);
        Is_Polaczenie.store(true);
        Is_System.store(true);
        Typ_Komunikat.store(_brakbledu);
        setLinkLossHook([this] { zgloszenia.fetch_add(1); });
    }
    void TearDown() override
    {
        OdczytRamkaOff();
        tty->close();
    }

    void oczekujUtraty()
    {
        EXPECT_FALSE(Is_Polaczenie.load());
        EXPECT_FALSE(Is_System.load());
        EXPECT_EQ(Typ_Komunikat.load(), _error_polaczenie);
    }

    PtyPair pty;
    std::shared_ptr<TTtyTransport> tty;
    std::atomic<int> zgloszenia{0};
    // Each pass of the reader over a dead line pauses on it.
    testsupport::TNotingClock zegar;
    testsupport::TGlobalState globals;
    TLinkContextScope linkScope;  // last: the reader ends before the counter and the values go back
};

TEST_F(LinkLoss, TheReaderNoticesAHangUpAtOnceAndReportsItOnce)
{
    ASSERT_TRUE(OdczytRamkaOn());
    // Bytes before the hang-up are no failure: the reader has taken them.
    ASSERT_TRUE(pty.send({0x0D, 0x0A}));
    ASSERT_TRUE(czekaj([&] { return tty->bytesAvailable() == 0; }, 60s));
    EXPECT_TRUE(Is_Polaczenie.load());
    EXPECT_EQ(zgloszenia.load(), 0);

    pty.closeMaster();
    ASSERT_TRUE(czekaj([&] { return zgloszenia.load() > 0; }, 60s));
    // Noticed by the failed read itself, not by a keep-alive running out.
    EXPECT_TRUE(LastLinkLoss().cause.contains(QStringLiteral("a read failed"))) << LastLinkLoss().cause.toStdString();
    oczekujUtraty();
    // The reader goes on finding the dead line (a few more passes, each
    // with its pause); the link ends only once.
    const auto pauses = zegar.sleeps.load();
    ASSERT_TRUE(czekaj([&] { return zegar.sleeps.load() >= pauses + 6; }, 60s));
    EXPECT_EQ(zgloszenia.load(), 1);
}

TEST_F(LinkLoss, AWriteToAHungUpLineEndsTheLink)
{
    pty.closeMaster();
    const std::uint8_t ramka[8] = {0xAA, 0xB0, 0x49, 0, 0, 0, 0, 0};
    EXPECT_FALSE(IO_SendString(ramka, 8));
    EXPECT_EQ(zgloszenia.load(), 1);
    oczekujUtraty();
    EXPECT_FALSE(IO_SendString(ramka, 8));
    EXPECT_EQ(zgloszenia.load(), 1);
}

TEST_F(LinkLoss, ReportsAboutAnotherTransportOrAClosedLinkChangeNothing)
{
    // A line that is still fine is no failure.
    EXPECT_FALSE(LinkBroken(*tty));

    // The transport of a link replaced meanwhile.
    TTtyTransport stary(pty.slave());
    EXPECT_FALSE(ReportLinkLoss(&stary));
    EXPECT_FALSE(ReportLinkLoss(nullptr));
    EXPECT_TRUE(Is_Polaczenie.load());
    EXPECT_TRUE(Is_System.load());
    EXPECT_EQ(zgloszenia.load(), 0);

    // No link open (closed by the operator a moment before).
    Is_Polaczenie.store(false);
    EXPECT_FALSE(ReportLinkLoss(tty.get()));
    EXPECT_TRUE(Is_System.load());
    EXPECT_EQ(zgloszenia.load(), 0);

    Is_Polaczenie.store(true);
    EXPECT_TRUE(ReportLinkLoss(tty.get()));
    EXPECT_FALSE(ReportLinkLoss(tty.get()));
    EXPECT_EQ(zgloszenia.load(), 1);
    oczekujUtraty();
}

// The program's side of the connection routines, as far as a lost link goes.
class TUtrataOkno final : public IConnectionHost {
public:
    void linkEvent(const TLinkEvent& e) override
    {
        if (e.kind == TLinkEventKind::LinkLost)
            utraty.push_back({e.text, e.flag});
    }
    QString ActivePageLogName() const override { return nazwa; }
    std::vector<std::pair<QString, bool>> utraty;
    QString nazwa;  // how the shell names the page on screen
};

// What the main thread does once the hook handed the loss over: a run going
// on ends with the link, the operator is told (the run's end too), and the
// error log holds a line with the cause and the page it happened on.
TEST_F(LinkLoss, AHangUpEndsTheRunAndIsToldAndLoggedWithItsCauseAndPage)
{
    struct Case {
        const char* name;
        bool przezZapis;  // noticed by a write (else by the frame reader)
        bool pomiar;      // a measurement run was going
        int strona;
        const char* nazwa;  // the shell's name of the page; empty: none
        const char* przyczyna;
        const char* naStronie;
    };
    const Case cases[] = {
        {"read, positioning run", false, true, 3, "page 3 (positioning)", "a read failed", "on page 3 (positioning)"},
        {"write, positioning run", true, true, 3, "page 3 (positioning)", "a write failed", "on page 3 (positioning)"},
        {"read, no shell name", false, false, 1, "", "a read failed", "on page 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString logPath = dir.filePath(QStringLiteral("ZYL_Software.log"));
        ASSERT_TRUE(installErrorLog(logPath));
        auto okno = std::make_shared<TUtrataOkno>();
        okno->nazwa = QString::fromLatin1(k.nazwa);
        setConnectionHost(okno);
        const int stronaPrzed = activePageMeasurementIndex.load();
        activePageMeasurementIndex.store(k.strona);
        Is_Pomiar_Start.store(k.pomiar);

        PtyPair linia;
        ASSERT_TRUE(linia.ok());
        auto t = std::make_shared<TTtyTransport>(linia.slave(), 3000000);
        ASSERT_TRUE(t->open());
        setHeadTransport(t);
        Typ_Polaczenie.store(_polacz_usb);
        Is_Polaczenie.store(true);
        Is_System.store(true);
        zgloszenia = 0;
        if (k.przezZapis) {
            linia.closeMaster();
            const std::uint8_t ramka[8] = {0xAA, 0xB0, 0x49, 0, 0, 0, 0, 0};
            EXPECT_FALSE(IO_SendString(ramka, 8));
        } else {
            ASSERT_TRUE(OdczytRamkaOn());
            linia.closeMaster();
        }
        ASSERT_TRUE(czekaj([&] { return zgloszenia.load() > 0; }, 1000ms));
        LinkLost();

        EXPECT_FALSE(Is_Pomiar_Start.load());
        EXPECT_FALSE(headTransport());
        ASSERT_EQ(okno->utraty.size(), 1u);
        EXPECT_FALSE(okno->utraty[0].first.isEmpty());
        EXPECT_EQ(okno->utraty[0].second, k.pomiar);

        removeErrorLog();
        QFile plik(logPath);
        ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(plik.readAll());
        const QStringList linie = log.split(u'\n', Qt::SkipEmptyParts)
                                      .filter(QStringLiteral("WARNING zyl.link.transport: link to the head lost"));
        ASSERT_EQ(linie.size(), 1) << log.toStdString();
        const QString utrata = linie.front();
        EXPECT_TRUE(utrata.contains(QLatin1String(k.przyczyna))) << log.toStdString();
        EXPECT_TRUE(utrata.contains(QLatin1String(k.naStronie))) << log.toStdString();
        EXPECT_EQ(utrata.contains(QStringLiteral("measurement")), k.pomiar) << log.toStdString();

        setConnectionHost(nullptr);
        activePageMeasurementIndex.store(stronaPrzed);
    }
}

TEST_F(LinkLoss, AClosedTransportCountsAsFailed)
{
    pty.closeMaster();
    EXPECT_TRUE(czekaj([&] { return LinkBroken(*tty); }, 1000ms));
    tty->close();
    EXPECT_TRUE(LinkBroken(*tty));
}

} // namespace
