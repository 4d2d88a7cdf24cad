#include "link/headstate.h"
#include "link/status.h"
#include "link/linkcontext.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace zyl;

namespace {

// ---------------------------------------------------------------- predicates

TEST(HeadStatus, EachPredicateReadsItsOwnBit)
{
    struct Case {
        const char* name;
        bool (*pred)(std::int32_t);
        bool (*live)();
        int bit;
        bool whenSet;  // result when only that bit is set
    };
    const Case cases[] = {
        {"Is_Glowica_Ok", &Is_Glowica_Ok, &Is_Glowica_Ok, 0, true},
        {"Is_Overheat", &Is_Overheat, &Is_Overheat, 2, true},
        {"Is_Sygnal_Ok", &Is_Sygnal_Ok, &Is_Sygnal_Ok, 3, true},
        {"Is_Predkosc_Ok", &Is_Predkosc_Ok, &Is_Predkosc_Ok, 8, false},
        {"Is_Glowica_Warning", &Is_Glowica_Warning, &Is_Glowica_Warning, 11, true},
        {"Is_Glowica_On", &Is_Glowica_On, &Is_Glowica_On, 12, true},
        {"Is_Polaryzacja_Ok", &Is_Polaryzacja_Ok, &Is_Polaryzacja_Ok, 15, false},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < 16; ++b) {
            const std::int32_t word = 1 << b;
            const bool expected = b == c.bit ? c.whenSet : !c.whenSet;
            EXPECT_EQ(c.pred(word), expected) << c.name << " bit " << b;
            // All other bits set: only the predicate's own bit matters.
            EXPECT_EQ(c.pred(0xFFFF & ~word), b == c.bit ? !c.whenSet : c.whenSet) << c.name << " bit " << b;
            headState().Read_Flaga.store(word);
            EXPECT_EQ(c.live(), expected) << c.name << " live bit " << b;
        }
    }
    headState().Read_Flaga.store(0);
}

TEST(HeadStatus, ExampleWords)
{
    headState().Read_Flaga.store(0x0009);
    EXPECT_TRUE(Is_Glowica_Ok());
    EXPECT_TRUE(Is_Sygnal_Ok());
    EXPECT_TRUE(Is_Predkosc_Ok());
    EXPECT_TRUE(Is_Polaryzacja_Ok());
    EXPECT_FALSE(Is_Overheat());
    EXPECT_FALSE(Is_Glowica_On());
    headState().Read_Flaga.store(0x8100);
    EXPECT_FALSE(Is_Predkosc_Ok());
    EXPECT_FALSE(Is_Polaryzacja_Ok());
    EXPECT_FALSE(Is_Glowica_Ok());
    headState().Read_Flaga.store(0);
}

// ---------------------------------------------------------------- remote acceptance

class RemoteAcceptanceTest : public ::testing::Test {
protected:
    using Frame = std::tuple<int, int, int, int>;
    TFakeClock clock{5000};
    std::vector<Frame> sent;
    TRemoteAccept det{&clock, [this](int c, int r, int h, int l) { sent.emplace_back(c, r, h, l); }};

    // Calls at the given times with the given words; the results.
    std::vector<bool> run(const std::vector<std::pair<std::int64_t, std::int32_t>>& steps)
    {
        std::vector<bool> out;
        for (auto [dt, word] : steps) {
            clock.advance(dt);
            out.push_back(det.Is_Zdalne_Zaliczenie(word));
        }
        return out;
    }
};

TEST_F(RemoteAcceptanceTest, LatchedEventCountsOnRisingEdgeOnly)
{
    // (time since the previous call, status word)
    const auto r = run({
        {0, 0x0200},   // first sighting: true
        {5, 0x0200},   // still latched 5 ms later: false
        {50, 0x0200},  // still latched, long after: false (no new edge)
        {1, 0x0000},   // cleared
        {20, 0x0200},  // new edge more than 10 ms after the last sighting: true
        {1, 0x0000},
        {5, 0x0200},   // new edge only 6 ms after the last sighting: false
        {11, 0x0200},  // the bounce is over, no true seen yet: true
        {11, 0x0200},
    });
    EXPECT_EQ(r, (std::vector<bool>{true, false, false, false, true, false, false, true, false}));
    // Every sighting asks the head to clear its latch; a clear word sends nothing.
    EXPECT_EQ(sent.size(), 7u);
    for (const Frame& f : sent)
        EXPECT_EQ(f, Frame(176, 64, 1, 0));
}

TEST_F(RemoteAcceptanceTest, InputBitIsTrueOnEveryCall)
{
    const auto r = run({{0, 0x0002}, {1, 0x0002}, {1, 0x0202}, {1, 0x0202}, {1, 0x0000}});
    EXPECT_EQ(r, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(sent.size(), 2u);  // only the two sightings of bit 9
}

TEST_F(RemoteAcceptanceTest, ExactlyTenMillisecondsIsNotANewEvent)
{
    // Sightings exactly 10 ms apart keep the event closed; 11 ms opens a new one.
    const auto r = run({{0, 0x0200}, {1, 0}, {9, 0x0200}, {1, 0}, {9, 0x0200}, {1, 0}, {10, 0x0200}});
    EXPECT_EQ(r, (std::vector<bool>{true, false, false, false, false, false, true}));
}

// ---------------------------------------------------------------- rotary device

struct FakeRotary : IRotaryLinkState {
    bool connected = false;
    bool linked = false;
    bool FConnected() const override { return connected; }
    bool FLinkedWithLaser() const override { return linked; }
    void ClearLinkedWithLaser() override { linked = false; }
};

TEST(RotaryStatus, PresenceAndLink)
{
    TLinkContextScope linkScope;  // no rotary device
    EXPECT_FALSE(Is_Rotary_Present());
    EXPECT_FALSE(Is_Rotary_Link());

    FakeRotary r;
    setRotaryLinkState(&r);
    r.connected = true;
    r.linked = true;
    EXPECT_TRUE(Is_Rotary_Present());
    EXPECT_TRUE(Is_Rotary_Link());
    EXPECT_TRUE(r.linked);

    r.connected = false;
    EXPECT_FALSE(Is_Rotary_Link());
    EXPECT_TRUE(r.linked);  // only the presence check drops the link
    EXPECT_FALSE(Is_Rotary_Present());
    EXPECT_FALSE(r.linked);
}

// ---------------------------------------------------------------- pin options

TEST(PinOptions, ListsGrowAndSelectionFollows)
{
    TPinOptions p;
    EXPECT_FALSE(p.istnieje(4));
    EXPECT_TRUE(p.DodajOpcjeDoPinu(4, 2, 7, QStringLiteral("C")));
    EXPECT_TRUE(p.istnieje(4));
    EXPECT_EQ(p.pin_opcje(4), (QStringList{QString(), QString(), QStringLiteral("C")}));
    EXPECT_TRUE(p.DodajOpcjeDoPinu(4, 0, 1, QStringLiteral("A")));
    EXPECT_TRUE(p.DodajOpcjeDoPinu(4, 2, 1, QStringLiteral("C2")));
    EXPECT_EQ(p.pin_opcje(4), (QStringList{QStringLiteral("A"), QString(), QStringLiteral("C2")}));
    EXPECT_EQ(p.wybrane_opcje(4), (std::array<std::int32_t, 2>{1, 0}));

    EXPECT_TRUE(p.setSelected(4, 2, 1));
    EXPECT_EQ(p.wybrane_opcje(4), (std::array<std::int32_t, 2>{2, 1}));
    EXPECT_TRUE(p.DodajOpcjeDoPinu(4, 1, 0, QStringLiteral("B")));
    EXPECT_EQ(p.wybrane_opcje(4), (std::array<std::int32_t, 2>{0, 1}));  // flag kept

    EXPECT_TRUE(p.DodajOpcjeDoPinu(0, 0, 0, QString()));
    EXPECT_TRUE(p.DodajOpcjeDoPinu(9, 255, 0, QStringLiteral("last")));
    EXPECT_EQ(p.pin_opcje(9).size(), 256);
}

TEST(PinOptions, OutOfRangePinsAndPositionsChangeNothing)
{
    TPinOptions p;
    struct Case {
        int pin;
        int pos;
    };
    for (const Case c : {Case{10, 0}, Case{11, 0}, Case{255, 0}, Case{-1, 0}, Case{3, -1}, Case{3, 256},
                         Case{3, 1 << 30}}) {
        EXPECT_FALSE(p.DodajOpcjeDoPinu(c.pin, c.pos, 5, QStringLiteral("x"))) << c.pin << " " << c.pos;
    }
    for (int k = -1; k <= PinCount; ++k) {
        EXPECT_FALSE(p.istnieje(k)) << k;
        EXPECT_TRUE(p.pin_opcje(k).isEmpty()) << k;
        EXPECT_EQ(p.wybrane_opcje(k), (std::array<std::int32_t, 2>{0, 0})) << k;
    }
    EXPECT_FALSE(p.setSelected(10, 1, 1));
    EXPECT_FALSE(p.setSelected(-1, 1, 1));
}

TEST(PinOptions, ClearForgetsListsAndSelections)
{
    TPinOptions p;
    ASSERT_TRUE(p.DodajOpcjeDoPinu(9, 1, 1, QStringLiteral("B")));
    ASSERT_TRUE(p.setSelected(3, 2, 1));
    p.Clear();
    for (int k = 0; k < PinCount; ++k) {
        EXPECT_FALSE(p.istnieje(k)) << k;
        EXPECT_EQ(p.wybrane_opcje(k), (std::array<std::int32_t, 2>{0, 0})) << k;
    }
    // A list starts afresh after the clearing.
    ASSERT_TRUE(p.DodajOpcjeDoPinu(9, 0, 0, QStringLiteral("A")));
    EXPECT_EQ(p.pin_opcje(9), QStringList{QStringLiteral("A")});
}

} // namespace
