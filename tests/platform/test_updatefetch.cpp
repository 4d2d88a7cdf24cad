#include "platform/net/updatefetch.h"
#include "tests/support/localhttps.h"
#include "tests/support/postedsentinel.h"
#include "tests/support/waits.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using namespace zyl;
using namespace zyl::testsupport;

namespace {

const QByteArray kName = "ZYL Software";
const QString kCurrent = QStringLiteral("2022.10.1");

} // namespace

class TestUpdateFetch : public QObject {
    Q_OBJECT

    TTestCertificate m_cert;

    // With trusted false the test certificate is not added to the accepted authorities, so the TLS
    // handshake has to fail. The port goes into the site because the server's port is known only
    // at run time.
    TUpdateFetchOptions optionsFor(const TLocalServer& server, bool trusted) const
    {
        TUpdateFetchOptions o;
        o.site = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.port()));
        if (trusted)
            o.extraCaCertificates = {m_cert.certificate};
        // Defaults for tests that are not about time limits; those that are overwrite them.
        o.inactivityTimeoutMs = 20000;
        o.totalTimeoutMs = 40000;
        return o;
    }

    // Runs one check; (finished at all, is-new, url).
    struct Outcome {
        // True only if exactly one answer came and nothing was left running, not merely if the
        // signal arrived.
        bool finished = false;
        bool isNew = false;
        QString url;
    };
    Outcome run(const TUpdateFetchOptions& o)
    {
        TUpdateCheck check(QString::fromLatin1(kName), kCurrent, o);
        // The spy is connected before start(), so an answer given inside start() would be recorded
        // and caught by the check below.
        QSignalSpy spy(&check, &TUpdateCheck::finished);
        check.start();
        // Nothing is decided before the event loop runs: the caller never waits.
        if (!spy.isEmpty())
            return Outcome{};
        Outcome r;
        r.finished = spy.wait(kTestWaitMs);
        // After a time-out the spy is empty and at(0) would be out of range, so isNew and url keep
        // their defaults.
        if (r.finished) {
            r.isNew = spy.at(0).at(0).toBool();
            r.url = spy.at(0).at(1).toString();
        }
        // Exactly one answer: once the check's reply is freed and its
        // deadline off, and what they posted has run, nothing is left that
        // could answer again.
        const bool settled = QTest::qWaitFor([&] { return check.findChildren<QNetworkReply*>().isEmpty(); }, kTestWaitMs)
                             && testsupport::RunPostedBefore();
        for (const QTimer* t : check.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            if (t->isActive())
                r.finished = false;
        // isNew and url still hold the first answer here; a second one shows only in finished.
        if (!settled || spy.size() != 1)
            r.finished = false;  // exactly one answer
        return r;
    }

    // The newest entry stands in the middle, so taking the first or last link fails. Versions must
    // compare by number: as text, 2022.9.3 would beat 2022.11.0. 2022.10.2 is also newer than the
    // current 2022.10.1, so stopping at the first newer entry from the end fails too.
    QByteArray newerPage(const TLocalServer& s) const
    {
        const QByteArray base = "https://127.0.0.1:" + QByteArray::number(s.port());
        return downloadPage(kName, {{base + "/files/a.zip", "2022.9.3"},
                                    {base + "/files/b.zip", "2022.11.0"},
                                    {base + "/files/c.zip", "2022.10.2"}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the remaining tests, so a missing backend
        // is reported once.
        QVERIFY2(QSslSocket::supportsSsl(), "Qt Network has no TLS backend");
        m_cert = TTestCertificate::make();
        QVERIFY2(m_cert.error.isEmpty(), qPrintable(m_cert.error));
    }

    void trustedServerOffersTheNewest()
    {
        TLocalServer server(&m_cert);
        // Any other path gets an empty answer instead of the page, so the test also fixes the path
        // that is requested.
        server.setAnswer([&](const QByteArray& path) {
            return path == "/support/download/" ? TLocalServer::ok(newerPage(server)) : QByteArray();
        });
        const Outcome r = run(optionsFor(server, true));
        QVERIFY(r.finished);
        QVERIFY(r.isNew);
        QCOMPARE(r.url, QStringLiteral("https://127.0.0.1:%1/files/b.zip").arg(server.port()));
    }

    void equalVersionOffersNothing()
    {
        TLocalServer server(&m_cert);
        server.setAnswer([](const QByteArray&) {
            return TLocalServer::ok(downloadPage(kName, {{"https://x/y", "2022.10.1"}}));
        });
        const Outcome r = run(optionsFor(server, true));
        QVERIFY(r.finished);
        QVERIFY(!r.isNew);
        // One request means the page alone was fetched, not the link it lists.
        QCOMPARE(server.requests(), 1);
    }

    void relativeLinkIsResolvedOnThePage()
    {
        TLocalServer server(&m_cert);
        server.setAnswer([](const QByteArray&) {
            return TLocalServer::ok(downloadPage(kName, {{"/files/new.zip", "2023.1.0"}}));
        });
        const Outcome r = run(optionsFor(server, true));
        QVERIFY(r.isNew);
        QCOMPARE(r.url, QStringLiteral("https://127.0.0.1:%1/files/new.zip").arg(server.port()));
    }

    void httpsRedirectIsFollowed()
    {
        TLocalServer server(&m_cert);
        // Two requests are expected: the download path, then /moved/, which serves the page.
        server.setAnswer([&](const QByteArray& path) {
            if (path == "/support/download/")
                return TLocalServer::redirect("/moved/");
            return TLocalServer::ok(newerPage(server));
        });
        const Outcome r = run(optionsFor(server, true));
        QVERIFY(r.isNew);
        QCOMPARE(server.requests(), 2);
    }

    // Every failure: finished once with no newer version.
    void failuresOfferNothing_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("redirect to http") << "downgrade";
        QTest::newRow("endless redirects") << "loop";
        QTest::newRow("server never answers") << "silent";
        QTest::newRow("announced oversize") << "bigannounced";
        QTest::newRow("oversize without length") << "bigstream";
        QTest::newRow("server error") << "error";
    }
    void failuresOfferNothing()
    {
        QFETCH(QString, mode);
        TLocalServer server(&m_cert);
        TLocalServer plain(nullptr);  // the http target of a downgrade
        // This page would offer a newer version, so following the downgrade would show both in the
        // result and in the request count.
        plain.setAnswer([&](const QByteArray&) { return TLocalServer::ok(newerPage(server)); });
        TUpdateFetchOptions o = optionsFor(server, mode != QLatin1String("untrusted"));
        o.maxBodyBytes = 64 * 1024;
        const QByteArray newer = newerPage(server);
        // Hops are compared instead of a request count, which a retry would raise. The first
        // request is hop 0, and each answer points to the next, so with a limit of 3 the deepest
        // hop requested is 3.
        int deepest = 0;  // the highest redirect hop requested
        server.setAnswer([&](const QByteArray& path) -> QByteArray {
            if (mode == QLatin1String("untrusted"))
                return TLocalServer::ok(newer);
            if (mode == QLatin1String("downgrade"))
                return TLocalServer::redirect("http://127.0.0.1:" + QByteArray::number(plain.port())
                                              + "/support/download/");
            if (mode == QLatin1String("loop")) {
                // A retried request asks for the same hop again.
                const int hop = path.startsWith("/again/") ? path.mid(7).toInt() : 0;
                deepest = qMax(deepest, hop);
                return TLocalServer::redirect("/again/" + QByteArray::number(hop + 1));
            }
            if (mode == QLatin1String("silent"))
                return {};
            if (mode == QLatin1String("bigannounced")) {
                // The page would offer a newer version, but is too large.
                QByteArray body = newer + QByteArray(100 * 1024, ' ');
                return TLocalServer::ok(body);
            }
            // Without a Content-Length the body ends when the connection closes, so the size can
            // be noticed only while reading: 200 KiB of padding against a limit of 64 KiB.
            if (mode == QLatin1String("bigstream"))
                return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + newer
                       + QByteArray(200 * 1024, ' ');
            // The body is a valid page with a newer version, so only the status tells the check to
            // refuse it.
            return "HTTP/1.1 500 Oops\r\nContent-Length: " + QByteArray::number(newer.size())
                   + "\r\nConnection: close\r\n\r\n" + newer;
        });
        // Only the one under test can end the wait: the others lie beyond it.
        o.inactivityTimeoutMs = 10 * kTestWaitMs;
        o.totalTimeoutMs = 10 * kTestWaitMs;
        if (mode == QLatin1String("silent"))
            o.inactivityTimeoutMs = 300;
        const Outcome r = run(o);
        QVERIFY(r.finished);
        QVERIFY(!r.isNew);
        QVERIFY(r.url.isEmpty());
        QCOMPARE(plain.requests(), 0);  // never fetched over plain http
        if (mode == QLatin1String("loop"))
            QCOMPARE(deepest, o.maxRedirects);
    }

    void slowTrickleEndsAtTheTotalTimeOut()
    {
        TLocalServer server(&m_cert);
        server.setAnswer([](const QByteArray&) -> QByteArray {
            // Headers announce more than is ever sent; the rest never comes.
            return "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<html>";
        });
        // Closing the connection would end the reply early, after 6 of the 1000 announced bytes,
        // and the total time-out would go untested.
        server.setKeepOpen(true);
        TUpdateFetchOptions o = optionsFor(server, true);
        o.inactivityTimeoutMs = 10 * kTestWaitMs;  // beyond the test's wait: only the total ends it
        o.totalTimeoutMs = 400;
        const Outcome r = run(o);
        QVERIFY(r.finished);
        QVERIFY(!r.isNew);
    }

    void makerLinkIsHttpsOnExactlyTheSite()
    {
        const QUrl site(QStringLiteral("https://www.zyl.example"));
        struct Case { const char* url; bool ok; };
        // The host must match whole, so a longer name, a parent domain or the name inside a path
        // fails. Port 443 equals no port for https, while another port, a user name or a relative
        // link is refused.
        const Case cases[] = {
            {"https://www.zyl.example/files/a.zip", true},
            {"https://www.zyl.example:443/a", true},
            {"http://www.zyl.example/a", false},
            {"https://www.zyl.example.evil.test/a", false},
            {"https://evil.test/www.zyl.example/a", false},
            {"https://zyl.example/a", false},
            {"https://www.zyl.example:8443/a", false},
            {"https://user@www.zyl.example/a", false},
            {"file:///etc/passwd", false},
            {"", false},
            {"/files/a.zip", false},
        };
        for (const Case& c : cases)
            QVERIFY2(isMakerLink(QString::fromLatin1(c.url), site) == c.ok, c.url);
        // Even a link that matches the site's scheme and host is refused when both are http.
        QVERIFY(!isMakerLink(QStringLiteral("http://www.zyl.example/a"), QUrl(QStringLiteral("http://www.zyl.example"))));
    }

    void checkForUpdateNotifiesOnTheContextAndFreesItself()
    {
        TLocalServer server(&m_cert);
        server.setAnswer([&](const QByteArray&) { return TLocalServer::ok(newerPage(server)); });
        // CheckForUpdate takes no options and reads the global ones, so they are saved here and
        // put back at the end for later tests.
        const TUpdateFetchOptions saved = updateFetchOptions();
        setUpdateFetchOptions(optionsFor(server, true));
        QObject context;
        int calls = 0;
        QString url;
        CheckForUpdate(QString::fromLatin1(kName), kCurrent, &context, [&](bool isNew, const QString& u) {
            // Adding 100 for a "nothing new" answer lets one number check both count and kind:
            // only a single call with isNew true gives 1.
            calls += isNew ? 1 : 100;
            url = u;
        });
        QCOMPARE(calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, kTestWaitMs);
        QVERIFY(url.endsWith(QStringLiteral("/files/b.zip")));
        QTRY_VERIFY_WITH_TIMEOUT(context.findChildren<TUpdateCheck*>().isEmpty(), kTestWaitMs);
        // A context gone before the answer: the check goes with it, so no
        // answer can reach the call.
        QPointer<TUpdateCheck> check;
        {
            QObject shortLived;
            CheckForUpdate(QString::fromLatin1(kName), kCurrent, &shortLived,
                           [&](bool, const QString&) { ++calls; });
            // Shows that the check exists as a child of the context; otherwise the null test after
            // the block would pass without proving anything.
            check = shortLived.findChild<TUpdateCheck*>();
            QVERIFY(check);
        }
        // A QObject deletes its children in its destructor, so the pointer is already null here
        // without running the event loop.
        QVERIFY(check.isNull());
        // Posted events run first, so a call still queued would have raised the count to 2.
        QVERIFY(testsupport::RunPostedBefore());
        QCOMPARE(calls, 1);
        setUpdateFetchOptions(saved);
    }
};

QTEST_MAIN(TestUpdateFetch)
#include "test_updatefetch.moc"
