/*
 * Tests the links between subjects and observers, and the text log behind TLogFile. The observer
 * tests attach small recording observers to a Data subject, trigger a notification and compare one
 * shared vector of names, whose order is the order of the calls. The threaded ones hold a
 * notification open with promises, or count calls in atomics, so that removal and notification
 * overlap in a known way. The log tests write into a temporary directory and read the raw bytes
 * back, so encoding and line ends are compared along with the text.
 */
#include "link/logfile.h"
#include "link/observer.h"

#include "tests/support/threadstate.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zyl;
using namespace std::chrono_literals;

namespace {

class Data : public TSubject {
public:
    int value = 0;
};

// Records each call as its name and the subject it was given.
class Recorder : public TObserver {
public:
    // The log is held by reference: several recorders append to one vector, so its order shows
    // which observer ran first. The vector must outlive the recorder.
    Recorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    // Runs after the call has been recorded, so a hook that detaches its own observer still leaves
    // that call in the log. An empty function is skipped.
    std::function<void(TSubjectBase&)> onNotify;
    TSubjectBase* last = nullptr;
    void Notify(TSubjectBase& s) override
    {
        m_log.push_back(m_name);
        last = &s;
        if (onNotify)
            onNotify(s);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Forwards a change of the subject it watches to its own observers, with the
// value doubled.
class Doubler : public TDualLink {
public:
    int value = 0;
    // The cast picks out Data: a notification from another kind of subject changes nothing and is
    // not passed on. The value is stored before the observers are called, so they can already read
    // the new one.
    void Notify(TSubjectBase& s) override
    {
        if (auto* d = dynamic_cast<Data*>(&s)) {
            value = d->value * 2;
            NotifyAllObservers();
        }
    }
};

using Log = std::vector<std::string>;

// The list is a, b, a: one entry for each AddObserver, in the order of attaching, and a full walk
// calls each entry.
TEST(Observer, DuplicatesNotifyAllTwiceNotifyOneOnceAndRemoveOneEntry)
{
    Log log;
    Data subject;
    Recorder a("a", log), b("b", log);
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&a);
    EXPECT_EQ(subject.ObserversCount(), 3);

    subject.NotifyAllObservers();
    EXPECT_EQ(log, (Log{"a", "b", "a"}));
    EXPECT_EQ(a.last, &subject);

    log.clear();
    subject.NotifyObserver(&a);
    EXPECT_EQ(log, (Log{"a"}));

    // Takes out the first of a's two entries. The walk below then gives b, a; had the last one
    // gone, it would give a, b.
    subject.RemoveObserver(&a);
    EXPECT_EQ(subject.ObserversCount(), 2);
    log.clear();
    subject.NotifyAllObservers();
    EXPECT_EQ(log, (Log{"b", "a"}));
}

TEST(Observer, AbsentAndNullObserversDoNothing)
{
    Log log;
    Data subject;
    Recorder a("a", log), stranger("x", log);
    EXPECT_FALSE(subject.IsAnyObserverConnected());
    // A null pointer never becomes an entry, so the count stays at 0 and a later walk has nothing
    // to skip.
    subject.AddObserver(nullptr);
    EXPECT_EQ(subject.ObserversCount(), 0);
    subject.AddObserver(&a);
    subject.NotifyObserver(&stranger);
    subject.NotifyObserver(nullptr);
    subject.RemoveObserver(&stranger);
    subject.RemoveObserver(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(subject.IsAnyObserverConnected());
    EXPECT_EQ(subject.ObserversCount(), 1);
}

TEST(Observer, DualLinkPassesTheChangeOn)
{
    Log log;
    Data subject;
    Doubler link;
    Recorder view("view", log);
    subject.AddObserver(&link);
    link.AddObserver(&view);
    subject.value = 21;
    subject.NotifyAllObservers();
    EXPECT_EQ(link.value, 42);
    EXPECT_EQ(log, (Log{"view"}));
    // The view is given the link, not the Data at the start of the chain, so an observer behind a
    // link must read its value from the link. The cast yields the subject part of the link, which
    // is the pointer type the recorder keeps.
    EXPECT_EQ(view.last, static_cast<TSubjectBase*>(&link));
}

// The hook runs inside NotifyAllObservers, so the list changes while it is being walked.
TEST(Observer, ChangesDuringAWalk)
{
    Log log;
    Data subject;
    Recorder a("a", log), b("b", log), c("c", log), late("late", log);

    // a detaches itself and c, and attaches `late`: b still runs, c does not,
    // `late` waits for the next walk.
    a.onNotify = [&](TSubjectBase& s) {
        s.RemoveObserver(&a);
        s.RemoveObserver(&c);
        s.AddObserver(&late);
    };
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    subject.AddObserver(&c);
    subject.NotifyAllObservers();
    EXPECT_EQ(log, (Log{"a", "b"}));
    // Three entries, less a and c, plus `late`.
    EXPECT_EQ(subject.ObserversCount(), 2);

    log.clear();
    subject.NotifyAllObservers();
    EXPECT_EQ(log, (Log{"b", "late"}));
}

TEST(Observer, DetachingTheOnlyEntryOfADuplicateKeepsTheOther)
{
    Log log;
    Data subject;
    Recorder a("a", log);
    int calls = 0;
    // The counter limits the removal to the first call. Without it the second call would remove
    // the remaining entry too, and the count at the end would be 0 instead of 1.
    a.onNotify = [&](TSubjectBase& s) {
        if (++calls == 1)
            s.RemoveObserver(&a);  // the first entry; the second still stands
    };
    subject.AddObserver(&a);
    subject.AddObserver(&a);
    subject.NotifyAllObservers();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(subject.ObserversCount(), 1);
}

TEST(Observer, RemoveWaitsForANotificationRunningOnAnotherThread)
{
    Data subject;
    // `entered` tells the test that the notifier is inside Notify; `release` keeps it there until
    // the test has looked at the remover.
    std::promise<void> entered, release;
    auto releaseFuture = release.get_future().share();

    class Blocking : public TObserver {
    public:
        std::promise<void>* entered = nullptr;
        std::shared_future<void> release;
        std::atomic<int> calls{0};
        void Notify(TSubjectBase&) override
        {
            // Only the first call blocks. A second set_value on the same promise would throw, so
            // later calls are merely counted.
            if (calls++ == 0) {
                entered->set_value();
                release.wait();
            }
        }
    } obs;
    obs.entered = &entered;
    obs.release = releaseFuture;
    subject.AddObserver(&obs);

    std::thread notifier([&] { subject.NotifyAllObservers(); });
    // The remover must not start earlier: with no notification running, RemoveObserver would have
    // nothing to wait for and the test would prove nothing.
    entered.get_future().wait();

    std::atomic<bool> removed{false};
    std::atomic<pid_t> removerId{0};
    std::thread remover([&] {
        // Published by the thread itself before it can block, so that the main thread knows which
        // thread to watch.
        removerId = testsupport::threadId();
        subject.RemoveObserver(&obs);
        removed = true;
    });
    // Off the list at once, then asleep waiting: Notify has not returned yet.
    EXPECT_TRUE(testsupport::pollUntil([&] { return subject.ObserversCount() == 0; }));
    // `removed` is set only after RemoveObserver has returned. A sleeping thread with the flag
    // still false is therefore waiting inside the call.
    EXPECT_TRUE(testsupport::waitUntilAsleep(removerId, [&] { return removed.load(); }));
    EXPECT_FALSE(removed.load()) << "returned while Notify was still running";

    // Must come before the joins: the remover waits for Notify to return, and Notify waits for
    // this promise.
    release.set_value();
    remover.join();
    notifier.join();
    EXPECT_TRUE(removed.load());
    subject.NotifyAllObservers();
    EXPECT_EQ(obs.calls.load(), 1);
}

// Each callback detaches the observer whose callback is running on the other thread. If both
// removals waited for the other notification to return, neither thread could go on.
TEST(Observer, TwoNotifyingThreadsDetachingEachOthersEntriesDoNotWaitForEachOther)
{
    Data subject;
    std::promise<void> inP, inQ;
    std::shared_future<void> pReady = inP.get_future().share(), qReady = inQ.get_future().share();

    class Crossing : public TObserver {
    public:
        std::function<void()> body;
        void Notify(TSubjectBase&) override { body(); }
    } p, q;
    p.body = [&] {
        // Signalled before waiting for the other side. With the order turned round, both callbacks
        // would wait for a signal that neither has sent.
        inP.set_value();
        qReady.wait();
        subject.RemoveObserver(&q);
    };
    q.body = [&] {
        inQ.set_value();
        pReady.wait();
        subject.RemoveObserver(&p);
    };
    subject.AddObserver(&p);
    subject.AddObserver(&q);

    // The async policy forces a thread of its own for each call. A deferred call would not start
    // until asked for its result, and the two callbacks could never meet.
    auto t1 = std::async(std::launch::async, [&] { subject.NotifyObserver(&p); });
    auto t2 = std::async(std::launch::async, [&] { subject.NotifyObserver(&q); });
    if (t1.wait_for(60s) != std::future_status::ready || t2.wait_for(60s) != std::future_status::ready) {
        ADD_FAILURE() << "the two notifying threads wait for each other";
        // Returning from the test would not help here: the destructor of a future made by
        // std::async waits for its thread, so a deadlock would hang the whole run.
        std::abort();
    }
    EXPECT_EQ(subject.ObserversCount(), 0);
}

TEST(Observer, TwoNotifyingThreadsWhileObserversComeAndGo)
{
    Data subject;

    class Counting : public TObserver {
    public:
        // Set by the main thread once RemoveObserver has returned for this observer. A Notify that
        // then finds it true has outlived the removal.
        std::atomic<bool> removed{false};
        std::atomic<int> calls{0};
        std::atomic<int>* violations = nullptr;
        void Notify(TSubjectBase&) override
        {
            ++calls;
            // Gives the remover a chance to run between entering Notify and reading the flag,
            // which makes an overlap more likely to show.
            std::this_thread::yield();
            if (removed.load())
                ++*violations;  // still running after RemoveObserver returned
        }
    };

    std::atomic<int> violations{0};
    Counting stay;
    stay.violations = &violations;
    subject.AddObserver(&stay);

    // One observer that detaches itself whenever it is called.
    class SelfDetaching : public TObserver {
    public:
        std::atomic<int> calls{0};
        void Notify(TSubjectBase& s) override
        {
            ++calls;
            // Called from inside its own notification, so this removal must not wait for that same
            // call to end. One entry goes per call, while the main loop keeps adding new ones.
            s.RemoveObserver(this);
        }
    } self;

    std::atomic<bool> stop{false};
    std::atomic<int> walks[2] = {0, 0};
    auto notifier = [&](std::atomic<int>& n) {
        while (!stop.load()) {
            subject.NotifyAllObservers();
            // Counts finished walks, so a nonzero value proves that the thread has been through
            // the list at least once.
            ++n;
        }
    };
    std::thread t1(notifier, std::ref(walks[0])), t2(notifier, std::ref(walks[1]));

    // A busy machine may start the threads late: the observers come and go
    // only once both notify, and until each has walked the list a number of
    // times meanwhile (not merely a number of rounds, which a thread started
    // late could miss all of).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto before = [&] { return std::chrono::steady_clock::now() < deadline; };
    while ((walks[0].load() == 0 || walks[1].load() == 0) && before())
        std::this_thread::yield();
    // Walks made before the observers start to come and go do not count towards the 20 each thread
    // has to make.
    const int startWalks[2] = {walks[0].load(), walks[1].load()};
    const auto walkedMeanwhile = [&] {
        return walks[0].load() - startWalks[0] >= 20 && walks[1].load() - startWalks[1] >= 20;
    };

    // Kept alive to the end so that a late call is counted, not undefined.
    std::vector<std::unique_ptr<Counting>> gone;
    // Runs at least 2000 rounds and goes on until both threads have walked enough, but the time
    // limit ends it in either case.
    for (int i = 0; (i < 2000 || !walkedMeanwhile()) && before(); ++i) {
        auto o = std::make_unique<Counting>();
        o->violations = &violations;
        subject.AddObserver(o.get());
        subject.AddObserver(&self);
        std::this_thread::yield();
        subject.RemoveObserver(o.get());
        // Must follow RemoveObserver. Set earlier, the flag would count a call that was still
        // allowed to run.
        o->removed = true;
        gone.push_back(std::move(o));
    }
    stop = true;
    t1.join();
    t2.join();

    ASSERT_TRUE(walkedMeanwhile()) << "the notifying threads ran too little within a minute";
    EXPECT_GE(gone.size(), 2000u);
    EXPECT_EQ(violations.load(), 0);
    EXPECT_GT(stay.calls.load(), 0);
    EXPECT_GT(self.calls.load(), 0);
    // One more walk calls every self-detaching entry left, each removing one.
    subject.NotifyAllObservers();
    // What stays is the one entry of `stay`, which is never removed.
    EXPECT_EQ(subject.ObserversCount(), 1);
}

// ---------------------------------------------------------------- text log

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing log appears as a difference from
    // the expected bytes.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TEST(LogFile, NothingIsWrittenUntilSwitchedOn)
{
    QTemporaryDir dir;
    TLogFile log;
    EXPECT_FALSE(log.SaveLineToFile(QStringLiteral("early")));
    EXPECT_FALSE(log.IsLogging());

    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(log.SaveLogTo(path));
    // The four Polish letters take two bytes each in this UTF-8 source but one each in the file:
    // BF, F3, B3, E6.
    EXPECT_TRUE(log.SaveLineToFile(QString::fromUtf8("zażółć 1;2")));
    // An empty string still makes a line, which is the second CR LF in the expected bytes.
    EXPECT_TRUE(log.SaveLineToFile(QString()));
    EXPECT_FALSE(log.SaveLog(false));
    EXPECT_FALSE(log.SaveLineToFile(QStringLiteral("after")));
    // Windows-1250 bytes, CR LF after each line.
    EXPECT_EQ(readAll(path), QByteArray("za\xBF\xF3\xB3\xE6 1;2\r\n\r\n"));
}

TEST(LogFile, DialogChoosesTruncatesAndCancelStopsLogging)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log_1.txt"));
    {
        // The inner scope closes the file, and so flushes the old content, before the log opens
        // the same path. That the old text is gone at the end shows the truncation.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    TLogFile log;
    EXPECT_FALSE(log.SaveLog(true));  // no dialog installed: cancelled

    int asked = 0;
    log.setPathChooser([&] {
        ++asked;
        return path;
    });
    ASSERT_TRUE(log.SaveLog(true));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(log.SaveLineToFile(QStringLiteral("one")));

    // Cancelled: the open file stays, but no further line goes in.
    EXPECT_FALSE(log.SaveLog(true, [] { return QString(); }));
    EXPECT_EQ(log.FileName(), path);
    EXPECT_FALSE(log.SaveLineToFile(QStringLiteral("two")));
    log.CloseLogFile();
    EXPECT_EQ(readAll(path), QByteArray("one\r\n"));
}

TEST(LogFile, AFileThatCannotBeOpenedLeavesLoggingOff)
{
    QTemporaryDir dir;
    TLogFile log;
    // Neither missing directory is created on the way, so opening the file fails.
    EXPECT_FALSE(log.SaveLogTo(dir.filePath(QStringLiteral("missing/sub/x.txt"))));
    EXPECT_FALSE(log.IsLogging());
    EXPECT_FALSE(log.LastError().isEmpty());
    EXPECT_FALSE(log.SaveLineToFile(QStringLiteral("x")));
    // The same through the dialog; a cancel afterwards is no failure.
    const QString bad = dir.filePath(QStringLiteral("missing/sub/y.txt"));
    EXPECT_FALSE(log.SaveLog(true, [&bad] { return bad; }));
    EXPECT_FALSE(log.LastError().isEmpty());
    EXPECT_FALSE(log.SaveLog(true, [] { return QString(); }));
    EXPECT_TRUE(log.LastError().isEmpty());
}

TEST(LogFile, AFailingWriteClosesTheLogAndStopsLogging)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    TLogFile log;
    // On Linux this device opens normally and then refuses each write as if the disk were full, so
    // the failure comes from the write and not from the open.
    ASSERT_TRUE(log.SaveLogTo(QStringLiteral("/dev/full")));
    EXPECT_FALSE(log.SaveLineToFile(QStringLiteral("disk full")));
    EXPECT_FALSE(log.IsLogging());
    // Unlike a cancelled dialog, which keeps the file open and its name set, a failed write gives
    // the file up.
    EXPECT_TRUE(log.FileName().isEmpty());
    EXPECT_FALSE(log.LastError().isEmpty());
    EXPECT_FALSE(log.SaveLineToFile(QStringLiteral("again")));
}

TEST(LogFile, LinesFromSeveralThreadsStayWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("threads.txt"));
    TLogFile log;
    ASSERT_TRUE(log.SaveLogTo(path));
    constexpr int kThreads = 4, kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                log.SaveLineToFile(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(40, QChar('x')));
        });
    for (auto& th : threads)
        th.join();
    log.CloseLogFile();

    // Splitting at LF leaves the CR at the end of each line. 4 threads times 400 lines give 1600
    // pieces, and the empty one after the last LF makes 1601.
    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);  // last split is empty
    // The next line number expected from each thread. Lines of different threads may mix freely;
    // those of one thread must count up without a gap.
    std::vector<int> next(kThreads, 0);
    for (int k = 0; k < kThreads * kLines; ++k) {
        const QByteArray& l = lines[k];
        ASSERT_TRUE(l.endsWith('\r')) << k;
        const QList<QByteArray> parts = l.split(' ');
        ASSERT_EQ(parts.size(), 5) << l.constData();
        const int t = parts[1].toInt(), i = parts[3].toInt();
        EXPECT_EQ(i, next[t]++) << "lines of one thread keep their order";
        EXPECT_EQ(parts[4], QByteArray(40, 'x') + '\r');
    }
}

} // namespace
