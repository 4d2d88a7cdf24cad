/*
 * Runs a QSerialPort on a private thread and lets callers on other threads use it through a byte
 * queue, a raw descriptor and a one-slot job. Input goes from the port's readyRead signal through
 * drain() into the queue, where read() takes it; output skips the thread and goes from write()
 * straight to the descriptor. Opening, closing, line settings and purging are handed to the port
 * thread by inWorker(). Separate mutexes guard the queue with its state flags, the descriptor and
 * the job slot. A failure found while reading or writing sets the same failed flag and wakes
 * waiting readers.
 */
#include "platform/ftdi/ttyport.h"
#include "platform/log.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtSerialPort/QSerialPort>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <shared_mutex>

#include <poll.h>
#include <unistd.h>

namespace zyl {

namespace {

// Input kept for a reader that does not come: about 14 s of a 3 Mbaud line.
constexpr std::size_t kRxLimit = std::size_t(4) << 20;
// Reads in a row that fail without a hang-up and without a byte between
// them before the line counts as failed after all.
constexpr int kPassingReadErrors = 100;

} // namespace

// With revents 0 or only POLLIN, 100 failures in a row give false and 101 give true. Errors of
// other kinds give false whatever the descriptor says.
bool TtyReadFailureEndsTheLine(QSerialPort::SerialPortError error, short revents, int failuresInARow)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return false;
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) || failuresInARow > kPassingReadErrors;
}

struct TTtyPort::Private {
    QThread thread;
    QObject* ctx = nullptr;
    QSerialPort* port = nullptr;  // touched on `thread` only

    // The descriptor writers use; close takes it exclusively, so it never
    // changes under a write in progress.
    mutable std::shared_mutex fdMx;
    // -1 while there is nothing to write to. Only a copy of the port's handle: QSerialPort owns
    // and closes it.
    int fd = -1;
    std::mutex writeMx;  // one write at a time: frames never interleave

    // Guards rx, open, failed, path and error. Never take fdMx while holding it: write() takes
    // them in the opposite order.
    mutable std::mutex rxMx;
    std::condition_variable rxCv;
    std::deque<std::uint8_t> rx;
    // Stays true after a failure; only close() clears it.
    bool open = false;
    bool failed = false;
    QString path;
    QString error;
    int passingInARow = 0;  // port thread only
    std::atomic<std::uint64_t> passingReadErrors{0};

    std::mutex callMx;  // one caller's job at a time
    std::mutex jobMx;
    std::condition_variable jobCv;
    std::function<void()> job;
    bool jobDone = false;

    Private()
    {
        thread.setObjectName(QStringLiteral("tty"));
        ctx = new QObject;
        // Queued calls to an object run in the thread it lives in, which is how runJob() reaches
        // the port thread.
        ctx->moveToThread(&thread);
        thread.start();
    }

    ~Private()
    {
        thread.quit();
        thread.wait();
        delete ctx;
    }

    // Runs f on the port's thread and waits for it. The job and its end are
    // handed over under our own lock, so every byte the job touches is
    // ordered by it, not by the event queue's internals.
    template <class F>
    void inWorker(F f)
    {
        // On the port thread itself, queueing the job and waiting would block the one thread that
        // could run it.
        if (QThread::currentThread() == &thread || !thread.isRunning()) {
            f();
            return;
        }
        std::lock_guard call(callMx);
        {
            std::lock_guard lk(jobMx);
            // Holding f by reference is sound because inWorker() does not return before the job
            // has run.
            job = [&f] { f(); };
            jobDone = false;
        }
        if (!QMetaObject::invokeMethod(ctx, [this] { runJob(); }, Qt::QueuedConnection)) {
            runJob();  // nothing would ever run it there
            return;
        }
        std::unique_lock lk(jobMx);
        jobCv.wait(lk, [&] { return jobDone; });
    }

    void runJob()
    {
        std::function<void()> j;
        {
            std::lock_guard lk(jobMx);
            j = std::move(job);
            job = nullptr;
        }
        if (j)
            j();
        {
            std::lock_guard lk(jobMx);
            jobDone = true;
        }
        jobCv.notify_all();
    }

    // Port thread: move what arrived into the queue.
    void drain()
    {
        if (!port)
            return;
        const QByteArray a = port->readAll();
        if (a.isEmpty())
            return;
        passingInARow = 0;
        {
            std::lock_guard lk(rxMx);
            // close() clears the flag before the port itself is closed; bytes arriving in between
            // must not refill the emptied queue.
            if (!open)
                return;
            // When full, the newest bytes are lost: with 4194300 queued and 10 arriving, room is
            // 4, so 4 are kept and 6 dropped.
            const std::size_t room = kRxLimit - std::min(kRxLimit, rx.size());
            const std::size_t n = std::min(room, std::size_t(a.size()));
            rx.insert(rx.end(), a.constBegin(), a.constBegin() + qsizetype(n));
        }
        rxCv.notify_all();
    }

    // Called from the port thread and from writers. Bytes already queued stay readable, so a
    // reader sees -1 only after taking them.
    void markFailed(const QString& why)
    {
        {
            std::lock_guard lk(rxMx);
            failed = true;
            error = why;
        }
        rxCv.notify_all();
    }

    // Port thread: a vanished device (or a hung-up pty) keeps its descriptor
    // readable with an error or end of file forever; close it so the event
    // loop does not spin. A read that finds nothing is reported the same way
    // (ttyport.h), so the descriptor decides.
    void onError(QSerialPort::SerialPortError e)
    {
        if ((e != QSerialPort::ResourceError && e != QSerialPort::ReadError) || !port)
            return;
        if (!TtyReadFailureEndsTheLine(e, pollLine(), passingInARow + 1)) {
            ++passingInARow;
            passingReadErrors.fetch_add(1, std::memory_order_relaxed);
            qCDebug(zylPlatformFtdi) << "a read of" << port->portName() << "found nothing ("
                                     << port->errorString() << "); the line lives";
            port->clearError();
            // Reading again turns the toolkit's read notification back on.
            drain();
            return;
        }
        markFailed(port->errorString());
        {
            // The exclusive lock waits out a write in progress, so the descriptor closes below
            // with no writer still using its number.
            std::unique_lock lk(fdMx);
            fd = -1;
        }
        // Closed but not deleted, since this runs inside the port's own signal; closePort()
        // deletes it later.
        port->close();
    }

    // Port thread: what poll() says of the descriptor now (POLLNVAL when
    // poll itself fails).
    short pollLine() const
    {
        pollfd p{int(port->handle()), POLLIN, 0};
        int r = 0;
        do {
            r = ::poll(&p, 1, 0);
        } while (r < 0 && errno == EINTR);
        return r < 0 ? short(POLLNVAL) : p.revents;
    }

    bool openPort(const QString& p, QString& err)
    {
        auto* sp = new QSerialPort;
        sp->setPortName(p);
        if (!sp->open(QIODevice::ReadWrite)) {
            err = sp->errorString();
            delete sp;
            return false;
        }
        if (!sp->setBaudRate(9600) || !sp->setDataBits(QSerialPort::Data8)
            || !sp->setParity(QSerialPort::NoParity) || !sp->setStopBits(QSerialPort::OneStop)
            || !sp->setFlowControl(QSerialPort::NoFlowControl)) {
            err = sp->errorString();
            sp->close();
            delete sp;
            return false;
        }
        port = sp;
        {
            std::lock_guard lk(rxMx);
            // The queue must be reset and open set before the first drain(), which discards input
            // while open is false.
            rx.clear();
            failed = false;
            open = true;
            path = p;
            error.clear();
        }
        {
            std::unique_lock lk(fdMx);
            fd = int(sp->handle());
        }
        QObject::connect(sp, &QSerialPort::readyRead, sp, [this] { drain(); });
        QObject::connect(sp, &QSerialPort::errorOccurred, sp,
                         [this](QSerialPort::SerialPortError e) { onError(e); });
        drain();
        return true;
    }

    void closePort()
    {
        if (!port)
            return;
        if (port->isOpen())
            port->close();
        delete port;
        port = nullptr;
    }
};

TTtyPort::TTtyPort() : d(std::make_unique<Private>()) {}

// close() needs the port thread, so it runs before Private's destructor stops it.
TTtyPort::~TTtyPort()
{
    close();
}

bool TTtyPort::open(const QString& path)
{
    close();
    bool ok = false;
    QString err;
    d->inWorker([&] { ok = d->openPort(path, err); });
    if (!ok) {
        std::lock_guard lk(d->rxMx);
        d->error = err.isEmpty() ? QStringLiteral("cannot open %1").arg(path) : err;
    }
    return ok;
}

// Wakes readers first, then waits for a running write, then closes the port on its thread. path()
// and errorString() keep their last values.
void TTtyPort::close()
{
    {
        std::lock_guard lk(d->rxMx);
        d->open = false;
        d->failed = false;
        d->rx.clear();
    }
    d->rxCv.notify_all();
    {
        std::unique_lock lk(d->fdMx);
        d->fd = -1;
    }
    d->inWorker([&] { d->closePort(); });
}

bool TTtyPort::isOpen() const
{
    std::lock_guard lk(d->rxMx);
    return d->open;
}

QString TTtyPort::path() const
{
    std::lock_guard lk(d->rxMx);
    return d->path;
}

QString TTtyPort::errorString() const
{
    std::lock_guard lk(d->rxMx);
    return d->error;
}

std::uint64_t TTtyPort::passingReadErrors() const
{
    return d->passingReadErrors.load(std::memory_order_relaxed);
}

bool TTtyPort::failed() const
{
    std::lock_guard lk(d->rxMx);
    return d->failed;
}

bool TTtyPort::setBaudRate(std::int32_t baud)
{
    if (baud <= 0)
        return false;
    bool ok = false;
    d->inWorker([&] { ok = d->port && d->port->isOpen() && d->port->setBaudRate(baud); });
    return ok;
}

bool TTtyPort::setDataFormat(int dataBits, int stopBits, char parity)
{
    if (dataBits < 5 || dataBits > 8)
        return false;
    QSerialPort::StopBits sb;
    switch (stopBits) {
    case 1: sb = QSerialPort::OneStop; break;
    case 2: sb = QSerialPort::TwoStop; break;
    default: return false;
    }
    QSerialPort::Parity par;
    switch (parity) {
    case 'N': par = QSerialPort::NoParity; break;
    case 'O': par = QSerialPort::OddParity; break;
    case 'E': par = QSerialPort::EvenParity; break;
    case 'M': par = QSerialPort::MarkParity; break;
    case 'S': par = QSerialPort::SpaceParity; break;
    default: return false;
    }
    const auto db = static_cast<QSerialPort::DataBits>(dataBits);
    bool ok = false;
    d->inWorker([&] {
        ok = d->port && d->port->isOpen() && d->port->setDataBits(db) && d->port->setStopBits(sb)
             && d->port->setParity(par);
    });
    return ok;
}

// Returns a short count on time-out: if the kernel takes 600 of 1000 bytes and then no more, the
// result is 600. An error after those 600 also gives 600, and the next call gives -1.
std::int64_t TTtyPort::write(const std::uint8_t* data, std::int64_t n, int timeoutMs)
{
    if (n < 0 || (n > 0 && !data))
        return -1;
    std::lock_guard wl(d->writeMx);
    std::shared_lock lk(d->fdMx);
    if (d->fd < 0 || failed())
        return -1;
    using Clock = std::chrono::steady_clock;
    // Counted from here, so time spent waiting for another writer's lock is not charged. With 0
    // one write is still tried.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t r = ::write(d->fd, data + done, std::size_t(n - done));
        if (r > 0) {
            done += r;
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // A full output buffer is no failure; it leads to the poll below.
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            d->markFailed(QString::fromLocal8Bit(strerror(errno)));
            return done > 0 ? done : -1;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{d->fd, POLLOUT, 0};
        // Waits in slices: with 3500 ms left it sleeps at most 1000 ms, then tries the write
        // again.
        const int pr = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (pr < 0 && errno != EINTR)
            break;
        if (pr > 0 && (p.revents & (POLLERR | POLLNVAL))) {
            d->markFailed(QStringLiteral("write error"));
            return done > 0 ? done : -1;
        }
    }
    return done;
}

// Queued bytes outrank a failure: with 5 bytes left on a failed line the result is 5, and -1 once
// they are read.
std::int64_t TTtyPort::bytesAvailable() const
{
    std::lock_guard lk(d->rxMx);
    if (!d->rx.empty())
        return std::int64_t(d->rx.size());
    return (!d->open || d->failed) ? -1 : 0;
}

std::int64_t TTtyPort::read(std::uint8_t* buf, std::int64_t maxLen, int timeoutMs)
{
    if (maxLen < 0 || (maxLen > 0 && !buf))
        return -1;
    std::unique_lock lk(d->rxMx);
    if (timeoutMs > 0 && maxLen > 0) {
        d->rxCv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] {
            return !d->open || d->failed || std::int64_t(d->rx.size()) >= maxLen;
        });
    }
    if (d->rx.empty())
        return (!d->open || d->failed) ? -1 : 0;
    // Fewer than maxLen may be there after the time-out: asked for 64 with 10 queued, it returns
    // 10 and leaves the queue empty.
    const std::size_t n = std::size_t(std::min<std::int64_t>(maxLen, std::int64_t(d->rx.size())));
    std::copy_n(d->rx.begin(), n, buf);
    d->rx.erase(d->rx.begin(), d->rx.begin() + std::ptrdiff_t(n));
    return std::int64_t(n);
}

bool TTtyPort::purge(bool rx, bool tx)
{
    bool ok = false;
    // Running on the port thread keeps drain() from moving old bytes into the queue between these
    // steps.
    d->inWorker([&] {
        if (!d->port || !d->port->isOpen())
            return;
        QSerialPort::Directions dirs;
        if (rx)
            dirs |= QSerialPort::Input;
        if (tx)
            dirs |= QSerialPort::Output;
        ok = (!rx && !tx) || d->port->clear(dirs);
        if (rx) {
            // Input can sit in three places: the driver, the port's own buffer and our queue; each
            // is emptied in turn.
            d->port->readAll();
            std::lock_guard lk(d->rxMx);
            d->rx.clear();
        }
    });
    return ok;
}

} // namespace zyl
