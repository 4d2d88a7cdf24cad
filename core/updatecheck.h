#pragma once
// Reading the maker's download page: the attachment lines of its table, the
// entries of this software and their versions, and the choice of the newest
// against the running version. Pure text rules; the download is elsewhere
// (platform/net/updatefetch.h).

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// Version texts as the page writes them ("2022.11.0 beta", "v2022.10.1").
class TAppVersion {
public:
    // Keeps digits and points in their order, then drops leading points.
    static QString Trim(const QString& text);
    // major * 10000 + minor * 100 + patch; no point gives 0, an unreadable
    // part counts 0 (so a fourth part zeroes the patch).
    static qint64 Decode(const QString& text);
};

// One attachment of the page.
struct TFile {
    QString url;
    QString version;

    // True when this entry's number is strictly above `current`'s.
    bool IsNewVersionAvailable(const QString& current) const;
};

// The attachment link and caption lines of the last attachment table that
// is closed, each trimmed.
QStringList CutAttachmentLines(const QString& page);

// The entries of `softwareName` among the kept lines: the link of a line
// titled with the name, the version from a caption on the next line.
QList<TFile> ParseVersionInfo(const QStringList& lines, const QString& softwareName);

struct TUpdateChoice {
    bool isNew = false;
    QString url;  // the newest entry's link when isNew
};

// The newest entry; a later one replaces an earlier only when strictly higher.
TUpdateChoice CheckVersion(const QList<TFile>& files, const QString& currentVersion);

// The whole page: cut, parse, choose.
TUpdateChoice CheckUpdatePage(const QString& page, const QString& softwareName,
                              const QString& currentVersion);

} // namespace zyl
