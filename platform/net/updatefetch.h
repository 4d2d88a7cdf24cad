#pragma once
// The update check: one HTTPS GET of the maker's download page, then the
// version rules of core/updatecheck.h. Asynchronous on the calling thread's
// event loop; nothing waits. Any failure (TLS, redirect to plain http,
// time-out, oversized body, HTTP error) means "no newer version" and only
// leaves a line in the log.

#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QSslCertificate>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylPlatformNet)  // zyl.platform.net

struct TUpdateFetchOptions {
    // The maker's site: scheme and host (a port only in tests). The page is
    // its "/support/download/"; the offered link must be on it.
    QUrl site = QUrl(QStringLiteral("https://www.zyl.example"));
    int inactivityTimeoutMs = 5000;   // no byte for this long ends the transfer
    int totalTimeoutMs = 30000;       // a slow trickle ends here
    int maxRedirects = 3;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
    // Added to the system's authorities (tests trust their own server).
    QList<QSslCertificate> extraCaCertificates;
};

// The options every new check takes. Main thread.
const TUpdateFetchOptions& updateFetchOptions();
void setUpdateFetchOptions(const TUpdateFetchOptions& options);

// The download page of `site`.
QUrl updatePageUrl(const QUrl& site);
// Whether `url` may be opened: https on exactly the site's host and port.
bool isMakerLink(const QString& url, const QUrl& site);

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    TUpdateCheck(QString softwareName, QString currentVersion, TUpdateFetchOptions options,
                 QObject* parent = nullptr);
    ~TUpdateCheck() override;

    // Starts the request and returns at once; `finished` follows exactly once.
    void start();

Q_SIGNALS:
    void finished(bool isNew, const QString& url);

private:
    void readBody();
    void fail(const QString& why);
    void done();

    QString m_softwareName;
    QString m_currentVersion;
    TUpdateFetchOptions m_options;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_deadline = nullptr;
    QByteArray m_body;
    bool m_finished = false;
};

// Starts a one-shot check with the current options; `notify` runs on the
// thread of `context` when it ends, unless `context` is gone by then. The
// check frees itself.
void CheckForUpdate(const QString& softwareName, const QString& currentVersion, QObject* context,
                    std::function<void(bool isNew, const QString& url)> notify);

} // namespace zyl
