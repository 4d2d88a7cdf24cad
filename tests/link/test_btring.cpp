#include "link/btring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace zyl;

namespace {

using Bytes = std::vector<uint8_t>;

// Byte k of the stream: a value that tells its position apart from its
// neighbours and from the same position a lap earlier.
uint8_t streamByte(uint64_t k) { return uint8_t((k * 7) ^ (k >> 8) ^ (k >> 16)); }

Bytes streamBytes(uint64_t from, size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = streamByte(from + i);
    return b;
}

} // namespace

TEST(BtRing, WriteIndexFollowsTheChunksAndWrapsAtTheRingSize)
{
    // Each case: bytes written before, then the chunk; the index after it.
    struct Case {
        int64_t before;
        int64_t size;
        int64_t index;
    };
    for (const Case& c : {Case{0, 59999, 59999}, Case{59000, 999, 59999}, Case{59000, 1000, 0},
                          Case{59000, 1500, 500}, Case{10, 60000, 10}, Case{0, 150000, 30000},
                          Case{100, 0, 100}, Case{100, -5, 100}}) {
        TBtRing ring;
        const Bytes pre = streamBytes(0, size_t(c.before));
        ring.write(pre.data(), c.before);
        const Bytes chunk = streamBytes(uint64_t(c.before), size_t(std::max<int64_t>(c.size, 0)));
        ring.write(chunk.data(), c.size);
        EXPECT_EQ(ring.writeIndex(), c.index) << c.before << "+" << c.size;
    }
}

TEST(BtRing, ReaderTakesWhatArrivedSinceItStartedAcrossTheWrap)
{
    TBtRing ring;
    const Bytes pre = streamBytes(0, 57000);
    ring.write(pre.data(), int64_t(pre.size()));
    TBtRing::Cursor c = ring.startReading();  // the old bytes are not read
    EXPECT_EQ(c.position(), 57000);
    EXPECT_EQ(ring.pending(c), 0);

    const Bytes chunk = streamBytes(57000, 5000);  // wraps past 59,999
    ring.write(chunk.data(), int64_t(chunk.size()));
    Bytes out(65000);
    ASSERT_EQ(ring.read(c, out.data(), int64_t(out.size())), 5000);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5000), chunk);
    EXPECT_EQ(c.position(), 2000);
    EXPECT_EQ(ring.read(c, out.data(), int64_t(out.size())), 0);
}

TEST(BtRing, AReaderTooFarBehindSkipsTheBacklog)
{
    struct Case {
        int64_t ahead;
        int64_t read;
    };
    for (const Case& k : {Case{5000, 5000}, Case{12288, 12288}, Case{12289, 0}, Case{13000, 0}}) {
        TBtRing ring;
        TBtRing::Cursor c = ring.startReading();
        const Bytes backlog = streamBytes(0, size_t(k.ahead));
        ring.write(backlog.data(), k.ahead);
        Bytes out(65000);
        EXPECT_EQ(ring.read(c, out.data(), int64_t(out.size())), k.read) << k.ahead;
        // Either way the reader now stands at the write position and reads
        // what comes next.
        EXPECT_EQ(c.position(), ring.writeIndex());
        const Bytes next = streamBytes(uint64_t(k.ahead), 16);
        ring.write(next.data(), 16);
        ASSERT_EQ(ring.read(c, out.data(), int64_t(out.size())), 16);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), next);
        EXPECT_EQ(ring.skips(), k.read ? 0u : 1u);
    }
}

TEST(BtRing, SmallReadsTakeThePendingBytesInParts)
{
    TBtRing ring;
    TBtRing::Cursor c = ring.startReading();
    const Bytes data = streamBytes(0, 1000);
    ring.write(data.data(), 1000);
    Bytes got;
    uint8_t buf[300];
    for (int64_t n; (n = ring.read(c, buf, sizeof buf)) > 0;)
        got.insert(got.end(), buf, buf + n);
    EXPECT_EQ(got, data);
    EXPECT_EQ(ring.read(c, nullptr, 10), 0);
}

TEST(BtRing, AChunkLargerThanTheRingKeepsItsTail)
{
    TBtRing ring;
    const Bytes big = streamBytes(0, 150001);
    ring.write(big.data(), int64_t(big.size()));
    EXPECT_EQ(ring.writtenTotal(), 150001u);
    // A reader 100 bytes behind finds exactly the chunk's last 100 bytes.
    TBtRing::Cursor c{ring.writtenTotal() - 100};
    Bytes out(100);
    ASSERT_EQ(ring.read(c, out.data(), 100), 100);
    EXPECT_EQ(out, Bytes(big.end() - 100, big.end()));
}

TEST(BtRing, ACopyOverwrittenWhileItIsTakenIsDropped)
{
    struct Case {
        int64_t lap;  // bytes the producer writes during the copy
        bool kept;
    };
    // 1000 pending bytes: the copy is spoilt once the producer has written
    // more than the 59,000 bytes of room behind them.
    for (const Case& k : {Case{59000, true}, Case{59001, false}, Case{200000, false}}) {
        TBtRing ring;
        TBtRing::Cursor c = ring.startReading();
        const Bytes data = streamBytes(0, 1000);
        ring.write(data.data(), 1000);
        const Bytes lap = streamBytes(1000, size_t(k.lap));
        ring.setMidCopyHook([&] { ring.write(lap.data(), k.lap); });  // one read below
        Bytes out(65000);
        const int64_t n = ring.read(c, out.data(), int64_t(out.size()));
        if (k.kept) {
            ASSERT_EQ(n, 1000) << k.lap;
            EXPECT_EQ(Bytes(out.begin(), out.begin() + 1000), data);
        } else {
            EXPECT_EQ(n, 0) << k.lap;
            EXPECT_EQ(c.total, ring.writtenTotal());
            EXPECT_EQ(ring.skips(), 1u);
        }
    }
}

TEST(BtRing, ConcurrentReaderNeverSeesBytesOutOfPlace)
{
    // The producer writes the stream in chunks of random size, now and then
    // far more than the reader can keep up with; every byte the reader gets
    // must be the stream byte of its position (skipping a backlog is allowed,
    // a wrong byte is not).
    TBtRing ring;
    TBtRing::Cursor c = ring.startReading();
    std::atomic<bool> done{false};
    std::atomic<uint64_t> gotSoFar{0};
    std::thread producer([&] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> size(1, 4000);
        std::uniform_int_distribution<int> burst(0, 10);
        uint64_t k = 0;
        Bytes chunk;
        // On a loaded machine the reader may not run before the first 10,000
        // chunks are written: go on (bounded) until it has taken something.
        for (int i = 0; i < 10000 || (gotSoFar.load() == 0 && i < 2000000); ++i) {
            const size_t n = size_t(burst(rng) == 0 ? 70000 : size(rng));
            chunk = streamBytes(k, n);
            ring.write(chunk.data(), int64_t(n));
            k += n;
            if (i % 64 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    Bytes out(65000);
    uint64_t got = 0;
    uint64_t wrong = 0;
    while (!done.load() || ring.pending(c) > 0) {
        const uint64_t from = c.total;
        const int64_t n = ring.read(c, out.data(), int64_t(out.size()));
        for (int64_t i = 0; i < n; ++i)
            wrong += out[size_t(i)] != streamByte(from + uint64_t(i));
        got += uint64_t(std::max<int64_t>(n, 0));
        gotSoFar.store(got);
    }
    producer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(got, 0u);
    EXPECT_GT(ring.skips(), 0u);
}
