/*
 * Searches the text of a web page for attachment links to a named program and picks the newest
 * version above the installed one. CheckUpdatePage chains the steps: the attachment table is cut
 * to its link and caption lines, those become url and version pairs, and the pairs are compared.
 * It works on text already in memory and downloads nothing.
 */
#include "core/updatecheck.h"

namespace zyl {

namespace {

// These markers are matched literally, including case and spacing. If the page's markup changes,
// the searches find nothing and the result is "no new version", not an error.
const QLatin1String kTableStart("<table class=\"da-attachments-table\">");
const QLatin1String kTableEnd("</table>");
const QLatin1String kLinkClass("class=\"attachment-link\"");
const QLatin1String kCaptionClass("class=\"attachment-caption\"");
const QLatin1String kLinkTag("<a href=\"");
const QLatin1String kCaptionTag("<span class=\"attachment-caption\">");
const QLatin1String kCaptionEnd("</span>");

// A part of a version: digits only, within range; anything else counts 0.
qint64 part(QStringView s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QString TAppVersion::Trim(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            r.append(c);
    }
    // Dots left over from words before the number would make the major part empty: "ver. 2.5"
    // filters to ".2.5" and must become "2.5".
    qsizetype lead = 0;
    while (lead < r.size() && r.at(lead) == QLatin1Char('.'))
        ++lead;
    return r.mid(lead);
}

// Packs the parts into one comparable number: "2.15.3" gives 2 * 10000 + 15 * 100 + 3 = 21503. The
// order holds while minor and patch stay below 100. Text without a dot gives 0, and a missing
// patch counts as 0.
qint64 TAppVersion::Decode(const QString& text)
{
    const qsizetype p1 = text.indexOf(QLatin1Char('.'));
    if (p1 < 0)
        return 0;
    const qsizetype p2 = text.indexOf(QLatin1Char('.'), p1 + 1);
    const QStringView v(text);
    const qint64 major = part(v.left(p1));
    const qint64 minor = part(p2 < 0 ? v.mid(p1 + 1) : v.mid(p1 + 1, p2 - p1 - 1));
    const qint64 patch = p2 < 0 ? 0 : part(v.mid(p2 + 1));
    return major * 10000 + minor * 100 + patch;
}

bool TFile::IsNewVersionAvailable(const QString& current) const
{
    return TAppVersion::Decode(TAppVersion::Trim(current)) < TAppVersion::Decode(TAppVersion::Trim(version));
}

QStringList CutAttachmentLines(const QString& page)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    qsizetype start = -1;
    qsizetype end = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(kTableStart)) {
            start = i;
        } else if (start >= 0 && lines[i].contains(kTableEnd)) {
            end = i;
            break;
        }
    }
    QStringList kept;
    // A table without its closing line, as in a page received only in part, yields no lines at
    // all.
    if (start < 0 || end < 0)
        return kept;
    for (qsizetype i = start; i <= end; ++i) {
        const QString line = lines[i].trimmed();
        if (line.contains(kLinkClass) || line.contains(kCaptionClass))
            kept.append(line);
    }
    return kept;
}

QList<TFile> ParseVersionInfo(const QStringList& lines, const QString& softwareName)
{
    // The closing quote belongs to the match, so a program whose name merely begins with
    // softwareName is not taken for it.
    const QString title = QStringLiteral("title=\"") + softwareName + QLatin1Char('"');
    QList<TFile> files;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype link = line.indexOf(kLinkTag);
        if (link < 0 || !line.contains(title, Qt::CaseInsensitive))
            continue;
        const qsizetype from = link + kLinkTag.size();
        const qsizetype quote = line.indexOf(QLatin1Char('"'), from);
        if (quote < 0)
            continue;  // a cut-off link cannot be offered
        TFile f;
        // Inside an HTML attribute an ampersand is written as an entity and must be restored for
        // the address to work.
        f.url = line.mid(from, quote - from).replace(QLatin1String("&amp;"), QLatin1String("&"));
        // The version is looked for only on the line directly after the link, which works because
        // CutAttachmentLines drops the lines between them. Without a caption the version stays
        // empty, decodes to 0 and never wins.
        if (i + 1 < lines.size()) {
            const QString& next = lines[i + 1];
            const qsizetype cap = next.indexOf(kCaptionTag);
            if (cap >= 0) {
                const qsizetype vFrom = cap + kCaptionTag.size();
                const qsizetype vEnd = next.indexOf(kCaptionEnd, vFrom);
                f.version = vEnd < 0 ? next.mid(vFrom) : next.mid(vFrom, vEnd - vFrom);
            }
        }
        files.append(f);
    }
    return files;
}

TUpdateChoice CheckVersion(const QList<TFile>& files, const QString& currentVersion)
{
    // Starting from the installed version means a file must beat it to be chosen. With 1.2.0
    // installed and 1.3.0 and 1.2.5 listed, 1.3.0 wins; between equal versions the first listed
    // stays.
    TFile best{QString(), currentVersion};
    for (const TFile& f : files) {
        if (f.IsNewVersionAvailable(best.version))
            best = f;
    }
    TUpdateChoice r;
    // `best` is replaced only by a strictly higher version, so differing text here means that a
    // replacement took place.
    r.isNew = best.version != currentVersion;
    if (r.isNew)
        r.url = best.url;
    return r;
}

TUpdateChoice CheckUpdatePage(const QString& page, const QString& softwareName,
                              const QString& currentVersion)
{
    return CheckVersion(ParseVersionInfo(CutAttachmentLines(page), softwareName), currentVersion);
}

} // namespace zyl
