#pragma once
// The text of a PDF file as poppler's pdftotext lays it out (empty when the
// tool fails), for tests that check what a printed document says, and its
// words with their boxes for tests of where things stand.

#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QRectF>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl::testsupport {

inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first of `lines` (blank ones aside) that `text`, a PDF's text, does
// not hold as a line of its own, runs of spaces aside; empty when it holds
// every one.
inline QString firstLineMissing(const QString& text, const QStringList& lines)
{
    QStringList printed;
    for (const QString& l : text.split(QLatin1Char('\n')))
        printed << l.simplified();
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty() && !printed.contains(l.simplified()))
            return l;
    return QString();
}

struct PdfWord {
    int page; // 0-based
    QString text;
    QRectF mm; // on the paper, from its top left corner
};

// Every word of the file with its box, in reading order.
inline QList<PdfWord> pdfWords(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    constexpr double kPtPerMm = 72.0 / 25.4;
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    int page = -1;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF a(m.captured(1).toDouble() / kPtPerMm, m.captured(2).toDouble() / kPtPerMm);
        const QPointF b(m.captured(3).toDouble() / kPtPerMm, m.captured(4).toDouble() / kPtPerMm);
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        out.append({page, text, QRectF(a, b)});
    }
    return out;
}

} // namespace zyl::testsupport
