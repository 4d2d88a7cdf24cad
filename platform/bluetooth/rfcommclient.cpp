/*
 * Keeps one RFCOMM link to a device and lets callers on other threads use it through blocking
 * calls. A worker thread owns the sockets, notifiers and connect timer; connect and disconnect are
 * run there while the caller waits. Channel 0 looks up the serial-port service through Qt, a
 * higher one opens a kernel socket directly, and both paths end in finishConnect() and later
 * linkDown(). Received bytes go to the data handler on the worker, while writes normally go
 * straight from the calling thread to the descriptor. Settings, state, descriptor and handlers
 * each have their own mutex.
 */
#include "platform/bluetooth/rfcommclient.h"

#include <QtBluetooth/QBluetoothAddress>
#include <QtBluetooth/QBluetoothSocket>
#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QByteArray>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zyl {

namespace {

constexpr int kDefaultTimeoutMs = 10000;
constexpr int kDefaultWriteTimeoutMs = 1000;
// RFCOMM has server channels 1 to 30; 0 is used here for a lookup by service.
constexpr int kMaxChannel = 30;
// Also the size of the stack buffer in drainRaw(), so raising it grows the worker's stack use.
constexpr std::int64_t kReadChunk = 65536;

// The kernel's RFCOMM socket address (linux/bluetooth/rfcomm.h), spelled out
// here so the build needs no BlueZ development headers.
constexpr int kBtProtoRfcomm = 3;
// Handed to the kernel by a cast, so field order and sizes must stay as they are: 2 + 6 + 1 bytes,
// padded to 10.
struct SockAddrRc {
    sa_family_t family;
    std::uint8_t bdaddr[6];  // least significant byte first
    std::uint8_t channel;
};

// Puts the lowest byte first: 0x112233445566 becomes 66 55 44 33 22 11. The zeroed start keeps the
// padding byte defined.
SockAddrRc rfcommAddress(std::uint64_t address, int channel)
{
    SockAddrRc a{};
    a.family = AF_BLUETOOTH;
    for (int i = 0; i < 6; ++i)
        a.bdaddr[i] = std::uint8_t(address >> (8 * i));
    a.channel = std::uint8_t(channel);
    return a;
}

// Separates a computer without usable Bluetooth from a device that does not answer. Codes not
// listed, such as a refused connection, become ConnectFailed.
TRfcommError errorFromErrno(int e)
{
    switch (e) {
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
    case ENODEV:
    case EADDRNOTAVAIL:
        return TRfcommError::NoBluetooth;
    case ETIMEDOUT:
        return TRfcommError::TimedOut;
    default:
        return TRfcommError::ConnectFailed;
    }
}

TRfcommError errorFromSocket(QBluetoothSocket::SocketError e)
{
    switch (e) {
    case QBluetoothSocket::SocketError::ServiceNotFoundError:
        return TRfcommError::ServiceNotFound;
    case QBluetoothSocket::SocketError::HostNotFoundError:
        return TRfcommError::HostNotFound;
    default:
        return TRfcommError::ConnectFailed;
    }
}

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

} // namespace

// The fields are grouped by the mutex that guards them; the last group has none, because just the
// worker touches it while the thread runs.
struct TRfcommClient::Private {
    QThread thread;
    // Lives on the worker thread. It is the parent of the sockets, notifiers and timer, and the
    // target that brings queued calls to that thread.
    QObject* ctx = nullptr;

    // Guards the settings and the last error, down to errorText.
    mutable std::mutex cfgMx;
    std::uint64_t address = 0;
    int channel = 0;
    int timeoutMs = kDefaultTimeoutMs;
    int writeTimeoutMs = kDefaultWriteTimeoutMs;
    TRfcommError error = TRfcommError::None;
    QString errorText;

    // Guards state alone; stateCv wakes waitWhileConnecting() on each change.
    mutable std::mutex stateMx;
    std::condition_variable stateCv;
    TRfcommState state = TRfcommState::Disconnected;

    // Writers use the descriptor under a shared lock; the worker closes it
    // under the exclusive lock, so it never changes under a write.
    std::mutex writeMx;  // one write at a time: frames never interleave
    mutable std::shared_mutex fdMx;
    // On the service path a duplicate of Qt's descriptor, on a raw channel the same number as
    // rawFd, otherwise -1. teardown() relies on that difference.
    int writeFd = -1;
    bool qtWrite = false;  // connected, but only Qt's own write is there

    // Recursive: a handler may disconnect, which calls the disconnect handler.
    std::recursive_mutex handlerMx;
    // Called with handlerMx held, so setting a handler from another thread waits until a running
    // one has returned.
    DataHandler onData;
    ConnectHandler onConnect;
    DisconnectHandler onDisconnect;

    // Worker thread only.
    QBluetoothSocket* sock = nullptr;
    int rawFd = -1;
    QSocketNotifier* rawRead = nullptr;
    QSocketNotifier* rawWrite = nullptr;
    QTimer* timer = nullptr;
    // True while startConnect() is on the stack; finishConnect() then reports a failure through
    // the return value of connect().
    bool inConnectCall = false;
    bool failedInCall = false;

    Private()
    {
        thread.setObjectName(QStringLiteral("rfcomm"));
        // Has no parent, since Qt does not move an object that has one to another thread.
        ctx = new QObject;
        ctx->moveToThread(&thread);
        thread.start();
        // The timer must be created on the thread that runs it. The thread is started first
        // because inWorker() would otherwise run this on the caller's thread.
        inWorker([this] {
            timer = new QTimer(ctx);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, ctx,
                             [this] { finishConnect(TRfcommError::TimedOut, QStringLiteral("connect timed out")); });
        });
    }

    ~Private()
    {
        {
            // Cleared first, so that ending the link calls no handler. Taking the lock also waits
            // for a handler that is still running.
            std::lock_guard lk(handlerMx);
            onData = nullptr;
            onConnect = nullptr;
            onDisconnect = nullptr;
        }
        inWorker([this] {
            teardown();
            setState(TRfcommState::Disconnected);
            // Sockets and notifiers go while their thread still runs.
            qDeleteAll(ctx->findChildren<QObject*>(Qt::FindDirectChildrenOnly));
            // The timer was among the children just deleted.
            timer = nullptr;
        });
        thread.quit();
        thread.wait();
        // Allowed from this thread because the worker has ended.
        delete ctx;
    }

    // Runs f on the worker thread and waits for it.
    template <class F>
    void inWorker(F f)
    {
        // A blocking call from the worker to itself would never return. Running it directly is
        // what lets a handler call connect() or disconnect().
        if (QThread::currentThread() == &thread || !thread.isRunning()) {
            f();
            return;
        }
        // The caller waits, so f may capture its locals by reference. The caller must not hold a
        // lock the worker needs, or both wait for ever.
        QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
    }

    bool onWorker() const { return QThread::currentThread() == &thread; }

    TRfcommState currentState() const
    {
        std::lock_guard lk(stateMx);
        return state;
    }

    void setState(TRfcommState s)
    {
        {
            std::lock_guard lk(stateMx);
            state = s;
        }
        // Notified after the lock is released, so a woken waiter does not block on it at once.
        stateCv.notify_all();
    }

    // The text can be set along with None: linkDown() and a failed write leave their reason that
    // way, without a connect error.
    void setError(TRfcommError e, const QString& text)
    {
        std::lock_guard lk(cfgMx);
        error = e;
        errorText = text;
    }

    // The bytes are valid during the call only. The handler may drop the link, so the read loops
    // check their socket again after each delivery.
    void deliver(const std::uint8_t* data, std::int64_t n)
    {
        std::lock_guard lk(handlerMx);
        if (onData)
            onData(data, n);
    }

    // Worker: drops the link and everything belonging to it. Objects are
    // deleted later, since this may run inside one of their signals.
    void teardown()
    {
        if (timer)
            timer->stop();
        if (sock) {
            // Disconnected before abort(), whose change to the unconnected state would otherwise
            // come back through serviceGone().
            QObject::disconnect(sock, nullptr, ctx, nullptr);
            sock->abort();
            sock->deleteLater();
            sock = nullptr;
        }
        // Notifiers are switched off before the descriptor is closed below, since the kernel may
        // give its number to another file.
        for (QSocketNotifier** n : {&rawRead, &rawWrite}) {
            if (*n) {
                (*n)->setEnabled(false);
                (*n)->deleteLater();
                *n = nullptr;
            }
        }
        // Waits for a write in progress, which holds the shared lock, so a disconnect can take as
        // long as the write timeout.
        std::unique_lock lk(fdMx);
        // On a raw channel both names mean one descriptor. Closing it twice could close an
        // unrelated file that got the number in between.
        if (writeFd >= 0 && writeFd != rawFd)
            ::close(writeFd);
        if (rawFd >= 0)
            ::close(rawFd);
        writeFd = -1;
        rawFd = -1;
        qtWrite = false;
    }

    // Worker: the end of a connect attempt, exactly once per attempt.
    void finishConnect(TRfcommError result, const QString& text)
    {
        // A late timer or socket event finds the attempt already ended and is ignored.
        if (currentState() != TRfcommState::Connecting)
            return;
        if (timer)
            timer->stop();
        if (result == TRfcommError::None) {
            setError(TRfcommError::None, {});
            setState(TRfcommState::Connected);
        } else {
            teardown();
            // The error is stored before the state changes: a thread woken from
            // waitWhileConnecting() reads lastError() right away and must find this attempt's
            // result.
            setError(result, text);
            setState(TRfcommState::Disconnected);
            if (inConnectCall) {
                failedInCall = true;  // connect() reports it; no handler call
                return;
            }
        }
        // A connection that succeeds at once also comes here, so the handler can run before
        // connect() has returned.
        std::lock_guard lk(handlerMx);
        if (onConnect)
            onConnect(result);
    }

    // Worker: a link that was up went down.
    void linkDown(const QString& why)
    {
        // Lets one report through per link: a second one, or one from a handler inside the first,
        // finds the state already changed.
        if (currentState() != TRfcommState::Connected)
            return;
        setState(TRfcommState::Disconnecting);
        teardown();
        // Losing a link is no connect error, so the code is None and errorString() alone tells the
        // reason.
        setError(TRfcommError::None, why);
        setState(TRfcommState::Disconnected);
        std::lock_guard lk(handlerMx);
        if (onDisconnect)
            onDisconnect();
    }

    // Refusals leave the state as it was and store why. True means the attempt is running or has
    // already succeeded.
    bool startConnect(std::uint64_t radio, std::uint64_t addr, int ch, int timeout)
    {
        if (currentState() != TRfcommState::Disconnected) {
            setError(TRfcommError::Busy, QStringLiteral("a connect is running or the link is up"));
            return false;
        }
        if (addr == 0) {
            setError(TRfcommError::NoAddress, QStringLiteral("no device address"));
            return false;
        }
        if (ch < 0 || ch > kMaxChannel) {
            setError(TRfcommError::ServiceNotFound, QStringLiteral("no RFCOMM channel %1").arg(ch));
            return false;
        }
        // Set before the attempt starts, because finishConnect() ignores results that arrive in
        // another state.
        setState(TRfcommState::Connecting);
        inConnectCall = true;
        failedInCall = false;
        // One limit for both paths. It fires from the event loop, so it cannot interrupt the calls
        // below.
        timer->start(timeout);
        // Channels 1 to 30 go directly to the kernel, 0 to the service lookup. The radio is used
        // on the direct path only.
        if (ch > 0)
            startRaw(radio, addr, ch);
        else
            startService(addr);
        inConnectCall = false;
        return !failedInCall;
    }

    // --- serial-port service through Qt Bluetooth ---

    void startService(std::uint64_t addr)
    {
        auto* s = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, ctx);
        sock = s;
        s->setPreferredSecurityFlags(QBluetooth::Security::NoSecurity);
        // A socket dropped by teardown() lives on until its deferred deletion, so each callback
        // checks that it is still the current one.
        QObject::connect(s, &QBluetoothSocket::stateChanged, ctx, [this, s](QBluetoothSocket::SocketState st) {
            if (s != sock)
                return;
            if (st == QBluetoothSocket::SocketState::ConnectedState)
                serviceConnected(s);
            else if (st == QBluetoothSocket::SocketState::UnconnectedState)
                serviceGone(s);
        });
        QObject::connect(s, &QBluetoothSocket::errorOccurred, ctx, [this, s](QBluetoothSocket::SocketError) {
            // Some failures are reported without leaving the unconnected state.
            if (s == sock && s->state() == QBluetoothSocket::SocketState::UnconnectedState)
                serviceGone(s);
        });
        QObject::connect(s, &QBluetoothSocket::readyRead, ctx, [this, s] { drainService(s); });
        s->connectToService(QBluetoothAddress(addr), QBluetoothUuid(QString::fromLatin1(kSerialPortServiceUuid)),
                            QIODevice::ReadWrite);
    }

    void serviceConnected(QBluetoothSocket* s)
    {
        // Writes go to a descriptor of our own, so their result is what the
        // kernel took rather than what Qt buffered.
        const int fd = int(s->socketDescriptor());
        // The duplicate is closed by teardown(), independently of Qt's own. When there is no
        // descriptor or duplicating fails, write() goes through Qt instead.
        const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        {
            std::unique_lock lk(fdMx);
            writeFd = own;
            qtWrite = own < 0;
        }
        // The write route is set first, so whoever sees Connected can write, the connect handler
        // included.
        finishConnect(TRfcommError::None, {});
        // Bytes may have arrived before the state change. If the handler disconnected, the socket
        // is no longer current and the loop ends at once.
        drainService(s);
    }

    void serviceGone(QBluetoothSocket* s)
    {
        // Read first, since both calls below drop the socket.
        const QString why = s->errorString();
        if (currentState() == TRfcommState::Connecting)
            finishConnect(errorFromSocket(s->error()), why);
        else
            linkDown(why);
    }

    void drainService(QBluetoothSocket* s)
    {
        // Tested again after each chunk, because the data handler may have disconnected.
        while (s == sock && s->bytesAvailable() > 0) {
            const QByteArray chunk = s->read(kReadChunk);
            if (chunk.isEmpty())
                break;
            deliver(reinterpret_cast<const std::uint8_t*>(chunk.constData()), chunk.size());
        }
    }

    // --- a channel through a kernel RFCOMM socket ---

    void startRaw(std::uint64_t radio, std::uint64_t addr, int ch)
    {
        // Non-blocking, so that connect() returns at once and the worker's event loop keeps
        // serving the timer and disconnects.
        const int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, kBtProtoRfcomm);
        if (fd < 0) {
            const int e = errno;
            finishConnect(errorFromErrno(e), errnoText(e));
            return;
        }
        // Stored right away, so teardown() closes it on each failure below.
        rawFd = fd;
        // Binding selects the local radio; with 0 the kernel chooses. A failed bind counts as
        // NoBluetooth whatever the code, since it concerns the local side.
        if (radio != 0) {
            const SockAddrRc local = rfcommAddress(radio, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
                const int e = errno;
                finishConnect(TRfcommError::NoBluetooth, errnoText(e));
                return;
            }
        }
        const SockAddrRc remote = rfcommAddress(addr, ch);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
            rawConnected();
            return;
        }
        const int e = errno;
        // These two mean the attempt goes on in the background; other codes are final.
        if (e != EINPROGRESS && e != EAGAIN) {
            finishConnect(errorFromErrno(e), errnoText(e));
            return;
        }
        // The kernel marks the socket writable when the attempt ends, well or badly, so the
        // outcome has to be read from SO_ERROR.
        rawWrite = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, ctx);
        QObject::connect(rawWrite, &QSocketNotifier::activated, ctx, [this] {
            if (rawFd < 0 || !rawWrite)
                return;
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(rawFd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                err = errno;
            if (err != 0)
                finishConnect(errorFromErrno(err), errnoText(err));
            else
                rawConnected();
        });
    }

    void rawConnected()
    {
        // A connected socket is writable nearly all the time, so this notifier would keep firing.
        // Deletion is deferred because its own signal may have led here.
        if (rawWrite) {
            rawWrite->setEnabled(false);
            rawWrite->deleteLater();
            rawWrite = nullptr;
        }
        // Before finishConnect(), so the descriptor is ready for writes when the connect handler
        // runs.
        watchRaw();
        finishConnect(TRfcommError::None, {});
    }

    // Shared by a finished raw connect and adopt(); rawFd must be set before.
    void watchRaw()
    {
        {
            std::unique_lock lk(fdMx);
            writeFd = rawFd;
        }
        rawRead = new QSocketNotifier(qintptr(rawFd), QSocketNotifier::Read, ctx);
        QObject::connect(rawRead, &QSocketNotifier::activated, ctx, [this] { drainRaw(); });
    }

    void drainRaw()
    {
        std::uint8_t buf[kReadChunk];
        // Remembered so the loop stops when a data handler closes the link and rawFd changes.
        const int fd = rawFd;
        while (fd >= 0 && rawFd == fd) {
            const ssize_t r = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (r > 0) {
                deliver(buf, r);
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            // Everything waiting has been read; the notifier calls again when more comes. Zero
            // bytes or another error means the link is gone.
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            linkDown(r == 0 ? QStringLiteral("closed by the device") : errnoText(errno));
            return;
        }
    }

    // Takes over the descriptor only when it returns true; on false the caller still owns it. It
    // must be a socket, since recv() and send() are used on it. The connect handler is not called.
    bool adopt(int fd)
    {
        if (currentState() != TRfcommState::Disconnected)
            return false;
        const int flags = ::fcntl(fd, F_GETFL);
        // Adds the flag to those already set rather than replacing them.
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
            return false;
        rawFd = fd;
        watchRaw();
        setError(TRfcommError::None, {});
        setState(TRfcommState::Connected);
        return true;
    }

    // An aborted attempt is reported to the connect handler as Aborted, a link that was up to the
    // disconnect handler. In other states nothing happens.
    void disconnectNow()
    {
        switch (currentState()) {
        case TRfcommState::Connecting:
            finishConnect(TRfcommError::Aborted, QStringLiteral("connect aborted"));
            break;
        case TRfcommState::Connected:
            linkDown(QStringLiteral("disconnected"));
            break;
        default:
            break;
        }
    }

    // The caller holds writeMx and the shared fdMx, so the descriptor stays open throughout.
    // Returns the bytes the kernel took: 600 of 1000 if time ran out there, 0 if none went, -1 for
    // an error before the first byte.
    std::int64_t writeFdAll(int fd, const std::uint8_t* data, std::int64_t n, int timeoutMs)
    {
        using Clock = std::chrono::steady_clock;
        // One deadline for the whole buffer, not per piece. With a timeout of 0 it sends what fits
        // now and does not wait.
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        std::int64_t done = 0;
        while (done < n) {
            // MSG_NOSIGNAL turns a closed link into an error code; without it SIGPIPE could end
            // the process.
            const ssize_t r = ::send(fd, data + done, std::size_t(n - done), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r > 0) {
                done += r;
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            // The link is not taken down from here, as that is the worker's job; only the text is
            // stored.
            if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                setError(TRfcommError::None, errnoText(errno));
                return done > 0 ? done : -1;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd, POLLOUT, 0};
            // Waits in slices of at most a second and then tries again: with 2500 ms left, 1000,
            // 1000 and about 500.
            const int pr = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
            if (pr < 0 && errno != EINTR)
                break;
            if (pr > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                return done > 0 ? done : -1;
        }
        return done;
    }
};

TRfcommClient::TRfcommClient() : d(std::make_unique<Private>()) {}

TRfcommClient::~TRfcommClient() = default;

// Read when connect() is called, so a change does not affect a link already up.
void TRfcommClient::setAddress(std::uint64_t device)
{
    std::lock_guard lk(d->cfgMx);
    d->address = device & 0xFFFFFFFFFFFFull;
}

std::uint64_t TRfcommClient::address() const
{
    std::lock_guard lk(d->cfgMx);
    return d->address;
}

// Not checked here; connect() refuses values outside 0 to 30.
void TRfcommClient::setChannel(int channel)
{
    std::lock_guard lk(d->cfgMx);
    d->channel = channel;
}

int TRfcommClient::channel() const
{
    std::lock_guard lk(d->cfgMx);
    return d->channel;
}

void TRfcommClient::setTimeout(int ms)
{
    std::lock_guard lk(d->cfgMx);
    // At least 1 ms, while the write timeout may be 0, meaning no waiting.
    d->timeoutMs = std::max(1, ms);
}

int TRfcommClient::timeout() const
{
    std::lock_guard lk(d->cfgMx);
    return d->timeoutMs;
}

void TRfcommClient::setWriteTimeout(int ms)
{
    std::lock_guard lk(d->cfgMx);
    d->writeTimeoutMs = std::max(0, ms);
}

bool TRfcommClient::connect(std::uint64_t radio)
{
    std::uint64_t addr;
    int ch, to;
    {
        // Copied and released before going to the worker, which takes the same mutex to store
        // errors.
        std::lock_guard lk(d->cfgMx);
        addr = d->address;
        ch = d->channel;
        to = d->timeoutMs;
    }
    bool ok = false;
    d->inWorker([&] { ok = d->startConnect(radio & 0xFFFFFFFFFFFFull, addr, ch, to); });
    return ok;
}

// Returns when the link is down and, unless called from the worker, its handler has run there.
void TRfcommClient::disconnect()
{
    d->inWorker([this] { d->disconnectNow(); });
}

TRfcommState TRfcommClient::state() const
{
    return d->currentState();
}

// Returns the state at the end of the wait, which is still Connecting if the time ran out.
TRfcommState TRfcommClient::waitWhileConnecting(int ms)
{
    std::unique_lock lk(d->stateMx);
    // The worker ends connects; waiting on it would wait for ever.
    if (!d->onWorker())
        d->stateCv.wait_for(lk, std::chrono::milliseconds(std::max(0, ms)),
                            [this] { return d->state != TRfcommState::Connecting; });
    return d->state;
}

TRfcommError TRfcommClient::lastError() const
{
    std::lock_guard lk(d->cfgMx);
    return d->error;
}

QString TRfcommClient::errorString() const
{
    std::lock_guard lk(d->cfgMx);
    return d->errorText;
}

std::int64_t TRfcommClient::write(const std::uint8_t* data, std::int64_t n)
{
    if (n < 0 || (n > 0 && !data))
        return -1;
    int writeTimeout;
    {
        std::lock_guard lk(d->cfgMx);
        writeTimeout = d->writeTimeoutMs;
    }
    {
        // Held across the whole buffer, including waits, and taken before fdMx; a second writer
        // queues here.
        std::lock_guard wl(d->writeMx);
        std::shared_lock lk(d->fdMx);
        // An empty write sends nothing but tells whether the link is up: 0 if so, -1 if not.
        if (d->writeFd >= 0)
            return n == 0 ? 0 : d->writeFdAll(d->writeFd, data, n, writeTimeout);
        if (!d->qtWrite)
            return -1;
    }
    // No descriptor of our own: Qt's buffered write is all there is.
    std::int64_t r = -1;
    // Done after both locks are released: the worker may be in teardown(), waiting for fdMx, and
    // would never get to this call.
    d->inWorker([&] {
        // Checked again, since the link may have gone down meanwhile. The result is what Qt
        // accepted into its buffer, and the write timeout plays no part.
        if (d->sock && d->currentState() == TRfcommState::Connected)
            r = n == 0 ? 0 : d->sock->write(reinterpret_cast<const char*>(data), n);
    });
    return r;
}

// An empty handler turns delivery off; bytes that arrive then are read and dropped.
void TRfcommClient::setDataHandler(DataHandler h)
{
    std::lock_guard lk(d->handlerMx);
    d->onData = std::move(h);
}

void TRfcommClient::setConnectHandler(ConnectHandler h)
{
    std::lock_guard lk(d->handlerMx);
    d->onConnect = std::move(h);
}

void TRfcommClient::setDisconnectHandler(DisconnectHandler h)
{
    std::lock_guard lk(d->handlerMx);
    d->onDisconnect = std::move(h);
}

// Gives for example "RFCOMM 11:22:33:44:55:66 channel 3"; with channel 0 the channel is left out.
QString TRfcommClient::description() const
{
    std::uint64_t addr;
    int ch;
    {
        std::lock_guard lk(d->cfgMx);
        addr = d->address;
        ch = d->channel;
    }
    QString text = QStringLiteral("RFCOMM ") + addressText(addr);
    if (ch > 0)
        text += QStringLiteral(" channel ") + QString::number(ch);
    return text;
}

bool TRfcommClient::adoptConnectedSocket(int fd)
{
    if (fd < 0)
        return false;
    bool ok = false;
    d->inWorker([&] { ok = d->adopt(fd); });
    return ok;
}

QString TRfcommClient::addressText(std::uint64_t address)
{
    return QBluetoothAddress(quint64(address & 0xFFFFFFFFFFFFull)).toString();
}

} // namespace zyl
