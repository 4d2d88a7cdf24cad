/*
 * Serves scripted HTTP responses over a loopback socket, with TLS when a test hands the server a
 * certificate. The certificate is made first and copied into the server's configuration; the
 * client under test then connects to the port the system picked. Each complete request header is
 * counted, its path goes to the test's callback, and the returned bytes are written back
 * unchanged. The small response and page builders supply those bytes. The serving runs on Qt
 * signals, so an event loop must be turning in the server's thread.
 */
#pragma once
// A small HTTPS server on 127.0.0.1 for the update check's tests, with a
// self-signed certificate made when the fixture starts (openssl binary).
// Each request gets the answer of the current mode; nothing leaves the host.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>

namespace zyl::testsupport {

// A self-signed certificate for 127.0.0.1; null when openssl is missing.
struct TTestCertificate {
    // Both stay null on every early return of make(), and `error` then holds what was learnt about
    // the cause.
    QSslCertificate certificate;
    QSslKey key;
    QString error;

    static TTestCertificate make()
    {
        TTestCertificate c;
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) {
            c.error = QStringLiteral("openssl not found");
            return c;
        }
        // Removed with the key files when make() returns, which is why both files are read into
        // memory before that. Declared ahead of the process, it also outlives it.
        QTemporaryDir dir;
        const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
        const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
        QProcess p;
        // `-nodes` leaves the key without a passphrase, so it loads unattended. The subjectAltName
        // entry carries the IP address because a client checks the address it dialled against it.
        p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                          QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                          QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                          QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // False covers a process that did not start as well as one still running after 30 seconds.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            c.error = QString::fromLocal8Bit(p.readAllStandardError());
            return c;
        }
        QFile kf(keyPath), cf(certPath);
        if (!kf.open(QIODevice::ReadOnly) || !cf.open(QIODevice::ReadOnly)) {
            c.error = QStringLiteral("cannot read the made files");
            return c;
        }
        // The algorithm has to match the `ec` key requested above; the PEM text is not probed for
        // it.
        c.key = QSslKey(kf.readAll(), QSsl::Ec);
        c.certificate = QSslCertificate(cf.readAll());
        if (c.key.isNull() || c.certificate.isNull())
            c.error = QStringLiteral("made files do not load");
        return c;
    }
};

// Answers one HTTP request per connection with what `answer` returns for
// the request's path (the raw response; empty: never answer).
class TLocalServer {
public:
    using Answer = std::function<QByteArray(const QByteArray& path)>;

    // https with `cert`, or plain http when `cert` is null.
    explicit TLocalServer(const TTestCertificate* cert)
    {
        if (cert) {
            auto* s = new QSslServer;
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.setLocalCertificate(cert->certificate);
            conf.setPrivateKey(cert->key);
            s->setSslConfiguration(conf);
            m_server.reset(s);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        // With TLS this signal comes once the handshake is done, so serve() gets sockets ready for
        // plain HTTP. The lambda holds `this`, so the object must stay at its address while the
        // server lives.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (QTcpSocket* sock = m_server->nextPendingConnection())
                serve(sock);
        });
        // No port is given, so the system chooses a free one; port() reads it back.
        m_server->listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server->serverPort(); }
    int requests() const { return m_requests; }
    void setAnswer(Answer a) { m_answer = std::move(a); }
    // Leave the connection open after the answer (a body that never ends).
    void setKeepOpen(bool keep) { m_keepOpen = keep; }

    static QByteArray ok(const QByteArray& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray redirect(const QByteArray& location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location
               + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    void serve(QTcpSocket* sock)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
        QObject::connect(sock, &QTcpSocket::readyRead, sock, [this, sock, buffer] {
            *buffer += sock->readAll();
            // A header may arrive in pieces, so the bytes gather until the blank line that ends
            // it.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // Counted before the answer is chosen, so requests left unanswered count too.
            ++m_requests;
            // "GET /page HTTP/1.1" splits at its spaces into "GET", "/page" and the rest; index 1
            // is the path.
            const QByteArray path = buffer->split(' ').value(1);
            buffer->clear();
            const QByteArray response = m_answer ? m_answer(path) : QByteArray();
            if (response.isEmpty())
                return;  // the silent server
            sock->write(response);
            // Closes only after the pending bytes are sent; `disconnected` then deletes the
            // socket.
            if (!m_keepOpen)
                sock->disconnectFromHost();
        });
    }

    std::unique_ptr<QTcpServer> m_server;
    Answer m_answer;
    int m_requests = 0;
    bool m_keepOpen = false;
};

// A download page with entries of `name` at the given versions.
inline QByteArray downloadPage(const QByteArray& name, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray s = "<html><body>\n<table class=\"da-attachments-table\">\n";
    // Each pair is link, then version. Both go in unescaped, so they must already be valid HTML;
    // an empty list gives a table without rows.
    for (const auto& [url, version] : entries) {
        s += "<tr><td><a href=\"" + url + "\" class=\"attachment-link\" title=\"" + name + "\">" + name
             + "</a>\n<span class=\"attachment-caption\">" + version + "</span></td></tr>\n";
    }
    s += "</table>\n</body></html>\n";
    return s;
}

} // namespace zyl::testsupport
