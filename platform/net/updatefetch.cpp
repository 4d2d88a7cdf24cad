#include "platform/net/updatefetch.h"

#include "core/log.h"
#include "core/updatecheck.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslConfiguration>

#include <exception>
#include <utility>

namespace zyl {

Q_LOGGING_CATEGORY(zylPlatformNet, "zyl.platform.net")

namespace {

TUpdateFetchOptions& options()
{
    static TUpdateFetchOptions o;
    return o;
}

} // namespace

const TUpdateFetchOptions& updateFetchOptions()
{
    return options();
}

void setUpdateFetchOptions(const TUpdateFetchOptions& o)
{
    options() = o;
}

QUrl updatePageUrl(const QUrl& site)
{
    QUrl u = site;
    u.setPath(QStringLiteral("/support/download/"));
    return u;
}

bool isMakerLink(const QString& url, const QUrl& site)
{
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && site.scheme() == QLatin1String("https")
           && !u.host().isEmpty() && u.host() == site.host() && u.port(443) == site.port(443)
           && u.userInfo().isEmpty();
}

TUpdateCheck::TUpdateCheck(QString softwareName, QString currentVersion, TUpdateFetchOptions o,
                           QObject* parent)
    : QObject(parent),
      m_softwareName(std::move(softwareName)),
      m_currentVersion(std::move(currentVersion)),
      m_options(std::move(o)),
      m_manager(new QNetworkAccessManager(this)),
      m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no complete answer within %1 ms").arg(m_options.totalTimeoutMs));
    });
}

TUpdateCheck::~TUpdateCheck()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void TUpdateCheck::start()
{
    const QUrl page = updatePageUrl(m_options.site);
    if (page.scheme() != QLatin1String("https")) {
        // Not even started: finish on the next turn like any other outcome.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("the site is not https")); });
        return;
    }
    QNetworkRequest req(page);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(m_options.maxRedirects);
    req.setTransferTimeout(m_options.inactivityTimeoutMs);
    req.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("kestrova"));
    req.setRawHeader(QByteArrayLiteral("Accept-Language"), QByteArrayLiteral("en"));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    if (!m_options.extraCaCertificates.isEmpty())
        ssl.addCaCertificates(m_options.extraCaCertificates);
    req.setSslConfiguration(ssl);

    m_reply = m_manager->get(req);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_options.maxBodyBytes)
            fail(QStringLiteral("announced body of %1 bytes is too large").arg(length.toLongLong()));
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &TUpdateCheck::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateCheck::done);
    m_deadline->start(m_options.totalTimeoutMs);
}

void TUpdateCheck::readBody()
{
    if (!m_reply || m_finished)
        return;
    // Read as it arrives, so an oversized body never sits in memory whole.
    const qint64 room = m_options.maxBodyBytes - m_body.size();
    const QByteArray chunk = m_reply->read(room + 1);
    if (chunk.size() > room) {
        fail(QStringLiteral("body larger than %1 bytes").arg(m_options.maxBodyBytes));
        return;
    }
    m_body += chunk;
    if (m_reply->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &TUpdateCheck::readBody);
}

void TUpdateCheck::fail(const QString& why)
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline->stop();
    qCInfo(zylPlatformNet).noquote() << "Update check:" << why;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    Q_EMIT finished(false, QString());
}

void TUpdateCheck::done()
{
    if (m_finished || !m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("%1 (%2)").arg(m_reply->errorString()).arg(int(m_reply->error())));
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        fail(QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    const QUrl finalUrl = m_reply->url();
    if (finalUrl.scheme() != QLatin1String("https")) {
        fail(QStringLiteral("answer came over %1").arg(finalUrl.scheme()));
        return;
    }
    while (m_reply->bytesAvailable() > 0 && !m_finished)
        readBody();
    if (m_finished)
        return;
    m_finished = true;
    m_deadline->stop();
    m_reply->deleteLater();

    TUpdateChoice choice;
    try {
        choice = CheckUpdatePage(QString::fromUtf8(m_body), m_softwareName, m_currentVersion);
        m_body.clear();
        // A relative link is taken from the page's own address.
        if (choice.isNew)
            choice.url = finalUrl.resolved(QUrl(choice.url)).toString();
    } catch (const std::exception& e) {
        logCaught(zylPlatformNet(), "TUpdateCheck::done", e);
        choice = TUpdateChoice{};
    }
    if (choice.isNew)
        qCInfo(zylPlatformNet).noquote() << "Update check: newer version at" << choice.url;
    Q_EMIT finished(choice.isNew, choice.url);
}

void CheckForUpdate(const QString& softwareName, const QString& currentVersion, QObject* context,
                    std::function<void(bool isNew, const QString& url)> notify)
{
    if (!notify || !context)
        return;
    auto* check = new TUpdateCheck(softwareName, currentVersion, updateFetchOptions(), context);
    QObject::connect(check, &TUpdateCheck::finished, context,
                     [check, notify = std::move(notify)](bool isNew, const QString& url) {
                         notify(isNew, url);
                         check->deleteLater();
                     });
    check->start();
}

} // namespace zyl
