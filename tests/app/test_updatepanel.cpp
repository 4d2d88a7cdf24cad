// The update check from the main window's show to the menu page's panel,
// against a local HTTPS server.

#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "core/global.h"
#include "core/messenger.h"
#include "platform/net/updatefetch.h"
#include "tests/support/globalstate.h"
#include "tests/support/localhttps.h"
#include "tests/support/postedsentinel.h"
#include "tests/support/waits.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QDesktopServices>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

using namespace zyl;
using namespace zyl::testsupport;

// Takes the links the window hands to the desktop instead of a browser.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // In the order they were handed over, so a test can check how many links were opened as well
    // as which.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// Each test sets the fetch options first and then shows a new main window, because the show is
// what starts the check. The certificate and the link recorder are shared by all tests, as making
// a certificate and registering handlers is needed only once.
class TestUpdatePanel : public QObject {
    Q_OBJECT

    TTestCertificate m_cert;
    // The options in force before the first test. useServer() replaces them for the whole process,
    // so cleanupTestCase() puts these back.
    TUpdateFetchOptions m_saved;
    // Registered with QDesktopServices by pointer, so the handlers have to be removed before this
    // object goes.
    TUrlRecorder m_urls;

    static TMenuPage* menu(TMainForm& f) { return f.pageOf<TMenuPage>(); }

    // Builds the options from their defaults, so a certificate accepted in one test doesn't carry
    // over to the next. It must run before the window is shown.
    void useServer(const TLocalServer& server, bool trusted)
    {
        TUpdateFetchOptions o;
        o.site = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.port()));
        if (trusted)
            o.extraCaCertificates = {m_cert.certificate};
        setUpdateFetchOptions(o);
    }

    // Every check the window started has answered and freed itself.
    static bool checksDone(TMainForm& f) { return f.findChildren<TUpdateCheck*>().isEmpty(); }

    // Looks through the top-level widgets, since a message box is a window of its own and need not
    // be a child of the form.
    static bool messageBoxShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                return true;
        return false;
    }

    static QByteArray pageWith(const QByteArray& url, const QByteArray& version)
    {
        // The older entry stands first, so taking the first one would miss `version`. Compared as
        // text, 2022.9.3 would also rank above 2022.10.1, and the equal-version row would then
        // show a panel.
        return downloadPage("ZYL Software", {{url, "2022.9.3"}, {url, version}});
    }

    // The check switched on and the local server offering `version` at
    // `link`, reached with or without trusting its certificate.
    struct TOffer {
        // Declared before the server and so destroyed after it.
        TGlobalState globals;
        TLocalServer server;
        QByteArray link;
        TOffer(TestUpdatePanel& t, const QByteArray& version, bool trusted = true)
            : server(&t.m_cert)
        {
            globals.set(checkForUpdate, true);
            globals.keep(urlUpdate);
            // The port is known only once the server exists, so the link is put together here and
            // not in the initializer list.
            link = "https://127.0.0.1:" + QByteArray::number(server.port()) + "/files/new.zip";
            // The answer reads `link` through `this`, so the object must stay where it was built.
            // `version` is copied because the parameter is a reference that may end before the
            // first request comes.
            server.setAnswer([this, version](const QByteArray&) { return TLocalServer::ok(pageWith(link, version)); });
            t.useServer(server, trusted);
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_cert = TTestCertificate::make();
        // A failure here makes Qt Test skip all the test functions, as none of them can serve
        // HTTPS without the certificate.
        QVERIFY2(m_cert.error.isEmpty(), qPrintable(m_cert.error));
        m_saved = updateFetchOptions();
        // Qt calls the slot by its name with the URL as argument. Both web schemes are taken, so
        // neither kind of link starts a browser during the tests.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        setUpdateFetchOptions(m_saved);
    }
    // The recorder lives through all tests, and links left from an earlier one would spoil the
    // comparisons.
    void init() { m_urls.opened.clear(); }

    void newerVersionShowsPanelAndYesOpensTheLink()
    {
        // Declared before the form, so the window and its checks are gone before the server is.
        TOffer offer(*this, "2022.11.0 beta");
        const QByteArray& link = offer.link;

        TMainForm f;
        f.show();
        // The answer comes over the network, so the wait has to keep the event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(menu(f)->UpdatePanelVisible(), kTestWaitMs);
        QCOMPARE(urlUpdate, QString::fromLatin1(link));
        QVERIFY(!messageBoxShown());

        menu(f)->AnswerUpdate(true);
        // Compares the whole list, so a link opened twice fails as well.
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(link))});
        QVERIFY(!menu(f)->UpdatePanelVisible());
    }

    // A link the desktop does not take (no browser) is told to the operator
    // with the address, and the panel goes as after an opened one.
    void linkTheDesktopRefusesIsTold()
    {
        TOffer offer(*this, "2022.11.0");
        const QByteArray& link = offer.link;

        TMainForm f;
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(menu(f)->UpdatePanelVisible(), kTestWaitMs);
        TScriptedMessenger m;
        setMessenger(&m);
        // A handler without that slot: the desktop answers that nothing opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "refuse");
        // Created after `m` and so run before `m` is destroyed, which keeps the messenger pointer
        // from outliving its object. It also runs when a failed check returns early, so later
        // tests get their working handler back.
        const auto restore = qScopeGuard([this] {
            setMessenger(nullptr);
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        });
        menu(f)->AnswerUpdate(true);
        QCOMPARE(m.asked.size(), 1);
        QCOMPARE(m.asked[0].kind, TMsgKind::Warning);
        QVERIFY2(m.asked[0].text.contains(QString::fromLatin1(link)), qPrintable(m.asked[0].text));
        QVERIFY(!menu(f)->UpdatePanelVisible());
    }

    void noHidesAndOpensNothing()
    {
        TOffer offer(*this, "2022.11.0");

        TMainForm f;
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(menu(f)->UpdatePanelVisible(), kTestWaitMs);
        menu(f)->AnswerUpdate(false);
        QVERIFY(!menu(f)->UpdatePanelVisible());
        QVERIFY(m_urls.opened.isEmpty());
    }

    void linkOffTheMakersSiteIsNotOpened()
    {
        TGlobalState globals;
        globals.set(checkForUpdate, true);
        globals.keep(urlUpdate);
        TLocalServer server(&m_cert);
        // TOffer is not used here because it builds its link on the server's own address, and this
        // test needs a link to another host.
        server.setAnswer([](const QByteArray&) {
            return TLocalServer::ok(pageWith("https://elsewhere.test/files/new.zip", "2023.1.0"));
        });
        useServer(server, true);

        TMainForm f;
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(menu(f)->UpdatePanelVisible(), kTestWaitMs);
        // The panel does appear for such a link; it is the Yes that must open nothing and still
        // close the panel.
        menu(f)->AnswerUpdate(true);
        QVERIFY(m_urls.opened.isEmpty());
        QVERIFY(!menu(f)->UpdatePanelVisible());
    }

    void failedOrEqualCheckShowsNothing_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QByteArray>("version");
        // Offers a newer version, so only the certificate can keep the panel away. The other row
        // trusts the certificate, so there only the version can.
        QTest::newRow("untrusted certificate") << false << QByteArray("2023.1.0");
        QTest::newRow("equal version") << true << QByteArray("2022.10.1");
    }
    void failedOrEqualCheckShowsNothing()
    {
        QFETCH(bool, trusted);
        QFETCH(QByteArray, version);
        TOffer offer(*this, version, trusted);

        TMainForm f;
        f.show();
        // Without this, the wait below would pass at once if no check had been started at all.
        QVERIFY(!checksDone(f));  // started by the show
        QTRY_VERIFY_WITH_TIMEOUT(checksDone(f), kTestWaitMs);
        // With an untrusted certificate the TLS handshake fails before any HTTP request is sent,
        // so the server counts none.
        QCOMPARE(offer.server.requests(), trusted ? 1 : 0);
        QVERIFY(!menu(f)->UpdatePanelVisible());
        QVERIFY(urlUpdate.isEmpty());
        QVERIFY(!messageBoxShown());
    }

    void settingOffStartsNoCheck()
    {
        TGlobalState globals;
        globals.set(checkForUpdate, false);
        globals.keep(urlUpdate);
        TLocalServer server(&m_cert);
        // A version far ahead, so a check that did run would have something to show.
        server.setAnswer([](const QByteArray&) { return TLocalServer::ok(pageWith("https://x/y", "2030.1.0")); });
        useServer(server, true);

        TMainForm f;
        f.show();
        QVERIFY(checksDone(f));
        // Nor one started from what the show posted.
        QVERIFY(testsupport::RunPostedBefore());
        QVERIFY(checksDone(f));
        // The count also catches a check that has already finished and freed itself, which
        // checksDone() can't see.
        QCOMPARE(server.requests(), 0);
        QVERIFY(!menu(f)->UpdatePanelVisible());
    }
};

QTEST_MAIN(TestUpdatePanel)
#include "test_updatepanel.moc"
