#include "core/datamodel.h"

#include "core/global.h"
#include "core/numberformat.h"
#include "core/progress.h"
#include "tests/support/globalstate.h"
#include "tests/support/passbytes.h"

#include <QtCore/QBuffer>
#include <gtest/gtest.h>

using namespace zyl;

namespace {

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}

template <class Fn>
QByteArray written(Fn&& fn)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    fn(buf);
    return data;
}

using zyl::testsupport::passBytes;

TPunkt makePass(int n, double base)
{
    TPunkt p;
    for (int i = 0; i < n; ++i) {
        TP& pt = p.Add();
        pt.Dystans = base + i;
        pt.Xa = base * 2 + i;
        pt.Xr = -i;
    }
    return p;
}

struct RecordingSink final : IProgressSink {
    std::vector<int> opens;
    int steps = 0;
    int events = 0;
    int closes = 0;
    int depth = 0;
    int maxDepth = 0;
    int stepsWithoutWindow = 0;

    void open(int count, bool cancelable) override
    {
        EXPECT_FALSE(cancelable);
        opens.push_back(count);
        maxDepth = std::max(maxDepth, ++depth);
    }
    void step() override
    {
        if (depth == 0)
            ++stepsWithoutWindow;
        ++steps;
    }
    void processEvents() override { ++events; }
    void close() override
    {
        EXPECT_GT(depth, 0) << "close without open";
        --depth;
        ++closes;
    }
};

struct SinkInstalled {
    explicit SinkInstalled(IProgressSink* s) { setProgressSink(s); }
    ~SinkInstalled() { setProgressSink(nullptr); }
};

struct ProgramState {
    ProgramState(TCaptureMode mode, bool straightness)
    {
        m_globals.set(activeCaptureMode, mode);
        m_globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, straightness);
    }
    testsupport::TGlobalState m_globals;
};

} // namespace

TEST(DataModel, PassStreamBytesAreCountAndPackedLittleEndianPoints)
{
    // An empty pass is four zero bytes and reads as nothing.
    EXPECT_EQ(written([](QIODevice& d) { TPunkt().SaveToStream(d); }), bytes({0, 0, 0, 0}));

    TPunkt one;
    one.Add() = TP{1.5, -2.0, 0.25};
    const QByteArray fixture = bytes({1, 0, 0, 0,                                   // count
                                      0, 0, 0, 0, 0, 0, 0xF8, 0x3F,                 // 1.5
                                      0, 0, 0, 0, 0, 0, 0x00, 0xC0,                 // -2.0
                                      0, 0, 0, 0, 0, 0, 0xD0, 0x3F});               // 0.25
    EXPECT_EQ(written([&](QIODevice& d) { one.SaveToStream(d); }), fixture);

    // Loading appends and stops after the last byte it uses; a count of zero
    // reads nothing more, a negative count is no count and is refused.
    QByteArray data = bytes({0, 0, 0, 0}) + fixture + bytes({0xFF, 0xFF, 0xFF, 0xFF}) + bytes({0x55});
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TPunkt p;
    p.Add().Dystans = 9;
    p.LoadFromStream(buf);
    EXPECT_EQ(p.Count(), 1);
    EXPECT_EQ(buf.pos(), 4);
    p.LoadFromStream(buf);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p[0], (TP{9, 0, 0}));
    EXPECT_EQ(p[1], (TP{1.5, -2.0, 0.25}));
    EXPECT_THROW(p.LoadFromStream(buf), StreamError);
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(buf.pos(), data.size() - 1);

    // Velocity samples: count and bare doubles.
    TVelValue vel;
    vel.Add(1.5);
    vel.Add(-2.0);
    const QByteArray velBytes = written([&](QIODevice& d) { vel.SaveToStream(d); });
    EXPECT_EQ(velBytes, bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0xC0}));
    QByteArray velIn = velBytes;
    QBuffer velBuf(&velIn);
    velBuf.open(QIODevice::ReadOnly);
    TVelValue back;
    back.Add(7);
    back.LoadFromStream(velBuf);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(back[1], 1.5);
    EXPECT_EQ(back[2], -2.0);
}

TEST(DataModel, ShortAndLyingStreamsThrowKeepingWholeItemsReadBefore)
{
    RecordingSink sink;
    SinkInstalled installed(&sink);

    struct Case {
        const char* name;
        QByteArray data;
        int expectKept;
    };
    const std::vector<Case> cases = {
        {"count 1e9 over 10 bytes", passBytes(1000000000, 0, 0) + bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 0},
        {"count 2^31-1 over one point", passBytes(0x7FFFFFFF, 1, 0), 1},
        {"cut inside point 150 of 250", passBytes(250, 151, 0).chopped(12), 150},
        {"cut inside a long pass", passBytes(30000, 20051, 0).chopped(1), 20050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.data;
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        TPunkt p;
        // What the load allocates meanwhile: datamodel_allocation.cpp.
        EXPECT_THROW(p.LoadFromStream(buf), StreamError);
        ASSERT_EQ(p.Count(), c.expectKept);
        if (c.expectKept > 0) {
            EXPECT_EQ(p[c.expectKept - 1], (TP{c.expectKept - 1.0, 1.0 - c.expectKept, (c.expectKept - 1) * 0.5}));
        }
    }
    EXPECT_EQ(sink.depth, 0) << "a failed load must close its window";
    EXPECT_EQ(sink.opens.size(), 3u); // the three counts above 20000
    EXPECT_EQ(sink.stepsWithoutWindow, 0);

    // Velocity samples cut inside the fourth of five.
    {
        QByteArray data = bytes({5, 0, 0, 0}) + QByteArray(3 * 8 + 5, '\0');
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        TVelValue v;
        EXPECT_THROW(v.LoadFromStream(buf), StreamError);
        EXPECT_EQ(v.Count(), 3);
    }

    // Runs: the third run is cut; the two complete ones stay, the cut one does not.
    {
        QByteArray data = bytes({3, 0, 0, 0}) + passBytes(2, 2, 10) + passBytes(1, 1, 20) + passBytes(4, 3, 30);
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        TCykl cykl;
        EXPECT_THROW(cykl.LoadFromStream(buf, RunLayout{TCaptureMode::straightness, false}), StreamError);
        ASSERT_EQ(cykl.Count(), 2);
        EXPECT_EQ(cykl[1].Punkt[0].Dystans, 20);
        EXPECT_EQ(sink.depth, 0);
    }
}

TEST(DataModel, ProgressWindowOnlyAboveTwentyThousandPointsMovingPerHundred)
{
    struct Case {
        int points;
        int steps;  // 0: no window at all
        int events;
    };
    const Case cases[] = {{0, 0, 0}, {20000, 0, 0}, {20001, 201, 3}, {160667, 1607, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const TPunkt pass = makePass(c.points, 0);
        for (const bool load : {false, true}) {
            SCOPED_TRACE(load ? "load" : "save");
            QByteArray data = written([&](QIODevice& d) { pass.SaveToStream(d); });
            RecordingSink sink;
            SinkInstalled installed(&sink);
            if (load) {
                QBuffer buf(&data);
                buf.open(QIODevice::ReadOnly);
                TPunkt back;
                back.LoadFromStream(buf);
                EXPECT_EQ(back, pass);
            } else {
                written([&](QIODevice& d) { pass.SaveToStream(d); });
            }
            if (c.steps == 0) {
                EXPECT_TRUE(sink.opens.empty());
            } else {
                EXPECT_EQ(sink.opens, std::vector<int>{c.points});
                EXPECT_EQ(sink.closes, 1);
            }
            EXPECT_EQ(sink.steps, c.steps);
            EXPECT_EQ(sink.events, c.events);
            EXPECT_EQ(sink.depth, 0);
        }
    }
}

TEST(DataModel, RunListAndSampleLoadsShowOneWindowEvenWithLongPassesInside)
{
    // Three runs, the middle one a long pass: one window for the runs, never a
    // second one on top, every step inside it, events still let through.
    TCykl cykl;
    cykl.Add().Punkt = makePass(3, 0);
    cykl.Add().Punkt = makePass(20001, 100);
    cykl.Add().Punkt = makePass(1, 200);
    QByteArray data = written([&](QIODevice& d) { cykl.SaveToStream(d, RunLayout{TCaptureMode::straightness, false}); });

    RecordingSink sink;
    SinkInstalled installed(&sink);
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TCykl back;
    back.LoadFromStream(buf, RunLayout{TCaptureMode::straightness, false});
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[1].Punkt, cykl[1].Punkt);
    EXPECT_EQ(sink.opens, std::vector<int>{3});
    EXPECT_EQ(sink.maxDepth, 1);
    EXPECT_EQ(sink.steps, 3);
    EXPECT_EQ(sink.events, 3);
    EXPECT_EQ(sink.closes, 1);

    // Samples: a step per sample; per hundred above the limit, matching the
    // window's range there.
    for (const auto& [n, steps] : {std::pair{0, 0}, {5, 5}, {20000, 20000}, {20001, 201}}) {
        SCOPED_TRACE(n);
        TVelValue v;
        for (int i = 0; i < n; ++i)
            v.Add(i);
        QByteArray velData = written([&](QIODevice& d) { v.SaveToStream(d); });
        RecordingSink s;
        SinkInstalled in(&s);
        QBuffer vb(&velData);
        vb.open(QIODevice::ReadOnly);
        TVelValue vback;
        vback.LoadFromStream(vb);
        EXPECT_EQ(vback, v);
        EXPECT_EQ(s.opens, std::vector<int>{n});
        EXPECT_EQ(s.steps, steps);
        EXPECT_EQ(s.closes, 1);
    }
}

TEST(DataModel, RunCarriesTransversePassesOnlyUnderTheTransverseCondition)
{
    TC run;
    run.Punkt = makePass(2, 1);
    run.Punkt_X = makePass(1, 50);
    run.Punkt_Y = makePass(1, 60);
    const int mainOnly = 4 + 2 * 24;
    const int allThree = mainOnly + 2 * (4 + 24);

    struct Case {
        TCaptureMode mode;
        bool flag;
        int size;
        enum { Read, Copies, Untouched } xy;
    };
    const Case cases[] = {
        {TCaptureMode::positioning, true, allThree, Case::Read},   {TCaptureMode::multiAxisPositioning, true, allThree, Case::Read},
        {TCaptureMode::positioning, false, mainOnly, Case::Copies}, {TCaptureMode::positioningResults, false, mainOnly, Case::Copies},
        {TCaptureMode::straightness, true, mainOnly, Case::Untouched}, {TCaptureMode::straightness, false, mainOnly, Case::Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " flag " << c.flag);
        ProgramState state(c.mode, c.flag);
        EXPECT_EQ(transverseCondition(), c.xy == Case::Read);
        QByteArray data = written([&](QIODevice& d) { run.SaveToStream(d); });
        EXPECT_EQ(data.size(), c.size);

        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        TC back;
        back.Punkt_Y.Add().Dystans = 77; // what was there before
        back.LoadFromStream(buf);
        EXPECT_TRUE(buf.atEnd());
        EXPECT_EQ(back.Punkt, run.Punkt);
        switch (c.xy) {
        case Case::Read:
            EXPECT_EQ(back.Punkt_X, run.Punkt_X);
            ASSERT_EQ(back.Punkt_Y.Count(), 2);
            EXPECT_EQ(back.Punkt_Y[0].Dystans, 77);
            EXPECT_EQ(back.Punkt_Y[1], run.Punkt_Y[0]);
            break;
        case Case::Copies:
            EXPECT_EQ(back.Punkt_X, run.Punkt);
            EXPECT_EQ(back.Punkt_Y, run.Punkt);
            break;
        case Case::Untouched:
            EXPECT_TRUE(back.Punkt_X.isEmpty());
            ASSERT_EQ(back.Punkt_Y.Count(), 1);
            EXPECT_EQ(back.Punkt_Y[0].Dystans, 77);
            break;
        }
    }

    // A file for another page than the one on screen uses that page's layout.
    ProgramState state(TCaptureMode::straightness, true);
    EXPECT_EQ(written([&](QIODevice& d) { run.SaveToStream(d, RunLayout{TCaptureMode::positioningResults, true}); }).size(), allThree);
}

TEST(DataModel, RunListRoundTripAndDeepCopies)
{
    ProgramState state(TCaptureMode::positioning, true);
    TCykl cykl;
    for (int r = 0; r < 3; ++r) {
        TC& run = cykl.Add();
        run.Punkt = makePass(4 + r, r * 10);
        run.Punkt_X = makePass(r, 100 + r);
        run.Punkt_Y = makePass(1, 200 + r);
    }
    QByteArray data = written([&](QIODevice& d) { cykl.SaveToStream(d); });
    EXPECT_EQ(data.left(4), bytes({3, 0, 0, 0}));

    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    TCykl back;
    back.Add(); // loading appends
    back.LoadFromStream(buf);
    ASSERT_EQ(back.Count(), 4);
    EXPECT_TRUE(buf.atEnd());
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(back[r + 1], cykl[r]);

    TCykl copy;
    copy.Add();
    copy.Assign(cykl);
    ASSERT_EQ(copy.Count(), 3);
    copy[1].Punkt[0].Xa = 12345;
    copy[2].Punkt_X.Add();
    EXPECT_EQ(cykl[1].Punkt[0].Xa, 20);
    EXPECT_EQ(cykl[2].Punkt_X.Count(), 2);

    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy[1].Punkt[0].Xa, 12345);

    TC single;
    single.Assign(cykl[0]);
    single.Punkt.Clear();
    EXPECT_EQ(cykl[0].Punkt.Count(), 4);
}

TEST(DataModel, TextFormWritesDystansWithTheProgramSeparator)
{
    const QChar saved = decimalSeparator();
    for (const QChar sep : {QChar('.'), QChar(',')}) {
        SCOPED_TRACE(sep.toLatin1());
        setDecimalSeparator(sep);
        TPunkt p;
        for (double d : {0.1, -2.5, 1e-6, 123456.789, 0.0})
            p.Add() = TP{d, 3, 4};
        QStringList lines{QStringLiteral("header kept")};
        p.SaveToTxt(lines);
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[1], QString(QString("0") + sep + "1"));
        EXPECT_EQ(lines[2], QString(QString("-2") + sep + "5"));

        TPunkt back;
        back.LoadFromTxt(lines.mid(1));
        ASSERT_EQ(back.Count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(back[i], (TP{p[i].Dystans, 0, 0}));

        // The first line that is not a number stops the load; lines before it stay.
        const QString other = sep == QChar('.') ? QStringLiteral("0,5") : QStringLiteral("0.5");
        for (const QString& bad : {QString(), QStringLiteral("abc"), other}) {
            TPunkt q;
            EXPECT_THROW(q.LoadFromTxt(QStringList{lines[1], lines[2], bad, lines[1]}), ConvertError);
            EXPECT_EQ(q.Count(), 2);
        }
    }
    setDecimalSeparator(saved);
}
