// A head link whose line fails ends at once: the frame reader and the frame
// writer notice a hang-up on a real tty (a pty whose far side closes) and the
// link is marked closed within a fraction of the keep-alive's seconds.

#include "core/global.h"
#include "link/headio.h"
#include "link/headlink.h"
#include "link/linkcontext.h"
#include "link/receiver.h"
#include "link/ttytransport.h"
#include "../support/pty.h"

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
        Is_Polaczenie.store(false);
        Is_System.store(false);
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
    TLinkContextScope linkScope;  // last: the reader ends before the counter goes
};

TEST_F(LinkLoss, TheReaderNoticesAHangUpAtOnceAndReportsItOnce)
{
    ASSERT_TRUE(OdczytRamkaOn());
    // Bytes before the hang-up are no failure.
    ASSERT_TRUE(pty.send({0x0D, 0x0A}));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(Is_Polaczenie.load());
    EXPECT_EQ(zgloszenia.load(), 0);

    const auto t0 = std::chrono::steady_clock::now();
    pty.closeMaster();
    ASSERT_TRUE(czekaj([&] { return zgloszenia.load() > 0; }, 1000ms)) << "not noticed within 1 s";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1000ms);
    oczekujUtraty();
    // The reader goes on finding the dead line; the link ends only once.
    std::this_thread::sleep_for(100ms);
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

TEST_F(LinkLoss, AClosedTransportCountsAsFailed)
{
    pty.closeMaster();
    EXPECT_TRUE(czekaj([&] { return LinkBroken(*tty); }, 1000ms));
    tty->close();
    EXPECT_TRUE(LinkBroken(*tty));
}

} // namespace
