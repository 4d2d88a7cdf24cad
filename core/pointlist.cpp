#include "core/pointlist.h"
#include "core/log.h"

#include "core/inidoc.h"
#include "core/lestream.h"
#include "core/numberformat.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/utils.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringConverter>
#include <QtCore/QStringDecoder>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <string>

namespace zyl {

namespace {

constexpr qint64 kPointBytes = static_cast<qint64>(sizeof(TP));

bool isTextName(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

// Whether the bytes are exactly one TPunkt stream: a count n >= 0 and n points.
bool fitsBinaryLayout(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return false;
    const qint32 n = qFromLittleEndian<qint32>(bytes.constData());
    return n >= 0 && bytes.size() == 4 + kPointBytes * n;
}

// Whether the bytes hold what no text of the list holds: a control
// character other than a line end or a tab, outside Unicode text marked
// by its byte-order mark.
bool looksBinary(const QByteArray& bytes)
{
    if (QStringConverter::encodingForData(bytes))
        return false;
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
    });
}

// Why a binary list does not read: its count against what follows it.
std::string binaryLengthReason(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return "the point file ends inside its count of points";
    const qint32 n = qFromLittleEndian<qint32>(bytes.constData());
    if (n < 0)
        return "the point file names a negative count of points";
    const qint64 held = (bytes.size() - 4) / kPointBytes;
    const qint64 rest = (bytes.size() - 4) % kPointBytes;
    if (held < n)
        return "the point file ends inside its list: it names " + std::to_string(n) + " points and holds "
               + std::to_string(held) + (rest ? " and a part of one" : "");
    return "the point file has " + std::to_string(bytes.size() - 4 - kPointBytes * qint64(n))
           + " bytes after its " + std::to_string(n) + " points";
}

QString decodeText(const QByteArray& bytes)
{
    // Only a byte-order mark decides on Unicode; anything else is the 8-bit code page.
    if (const auto enc = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*enc);
        return dec.decode(bytes);
    }
    return DecodeWindows1250(bytes);
}

// Lines ended by CR LF, LF or CR; a terminator after the last line makes no
// empty line of its own.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The text form; a file written under the other decimal separator is read too.
TPunkt parseText(const QByteArray& bytes)
{
    const QStringList lines = splitLines(decodeText(bytes));
    const QChar sep = decimalSeparator();
    TPunkt result;
    try {
        result.LoadFromTxt(lines, sep);
    } catch (const ConvertError&) {
        const QChar other = sep == u'.' ? u',' : u'.';
        result.Clear();
        result.LoadFromTxt(lines, other); // throws again when that fails too
    }
    return result;
}

TPunkt parseBinary(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LEReader r(buffer);
    TPunkt result;
    result.LoadFromStream(r);
    return result;
}

// The list a file holds, by its name and its bytes; throws when it holds none.
TPunkt parseList(const QString& fileName, const QByteArray& bytes)
{
    if (isTextName(fileName)) {
        // A binary list under such a name (written that way with the name in
        // capitals) is no text: it is taken by its layout.
        try {
            return parseText(bytes);
        } catch (const ConvertError&) {
            if (fitsBinaryLayout(bytes))
                return parseBinary(bytes);
            if (looksBinary(bytes))
                throw StreamError(binaryLengthReason(bytes));
            throw;
        }
    }
    // Even an empty list is stored with its count: no bytes at all is a file
    // cut short, not a list of no targets.
    if (bytes.isEmpty())
        throw StreamError("the point file is empty");
    if (fitsBinaryLayout(bytes))
        return parseBinary(bytes);
    // Bytes no text holds are a binary list of the wrong length: its own
    // reason, not the text parser's quote of its bytes.
    if (looksBinary(bytes))
        throw StreamError(binaryLengthReason(bytes));
    return parseText(bytes);
}

} // namespace

bool OdczytPunkty(TPunkt& punkty, const QString& fileName)
{
    BeginFileRead();
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return RefuseFileRead(fileName, file.errorString());
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return RefuseFileRead(fileName, file.errorString());
        file.close();

        punkty.Assign(parseList(fileName, bytes));
        return true;
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "reading a point list", e);
        return RefuseFileRead(fileName, e);
    } catch (...) {
        logCaught(zylCoreFiles(), "reading a point list");
        return RefuseFileRead(fileName, QStringLiteral("the file could not be read"));
    }
}

bool ZapisPunkty(const TPunkt& punkty, const QString& fileName)
{
    // Its text would be no bytes, which only a ".txt" name reads back.
    if (punkty.Count() == 0 && !isTextName(fileName))
        return RefuseSave(fileName, QStringLiteral("There is nothing to save: the list holds no points."));
    try {
        QStringList lines;
        punkty.SaveToTxt(lines);
        return SaveWindows1250Lines(fileName, lines);
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "saving a point list", e);
        return false;
    } catch (...) {
        logCaught(zylCoreFiles(), "saving a point list");
        return false;
    }
}

void WstawDystans(TPunkt& lista, double wartosc)
{
    const auto it = std::lower_bound(lista.begin(), lista.end(), wartosc,
                                     [](const TP& p, double v) { return p.Dystans < v; });
    if (it != lista.end() && it->Dystans == wartosc)
        return;
    const int pos = static_cast<int>(it - lista.begin());
    lista.Add();
    for (int i = lista.Count() - 1; i > pos; --i)
        lista[i].Dystans = lista[i - 1].Dystans;
    lista[pos].Dystans = wartosc;
}

QString PoprawPrecyzje(const QString& text, QChar sep, int decimals)
{
    const qsizetype at = text.indexOf(sep);
    if (at < 0)
        return text;
    decimals = std::max(decimals, 0);
    if (text.size() - at - 1 <= decimals)
        return text;
    return text.left(decimals == 0 ? at : at + 1 + decimals);
}

TPointListResult GeneratePoints(const TPointListParameters& p)
{
    TPointListResult w;
    const auto fail = [&w](TPointListError b) {
        w.Blad = b;
        return w;
    };
    const double S = p.Start;

    if (p.FromStep) {
        const double P = p.Odstep;
        double D = p.Dystans;
        double E = p.LastPosition;
        if (p.FromDistance && D == 0.0)
            return fail(TPointListError::DistanceZero);
        if (!(P > 0.0))
            return fail(TPointListError::StepNotPositive);
        if (p.FromDistance && !(std::fabs(D) > std::fabs(P)))
            return fail(TPointListError::DistanceNotAboveStep);
        if (p.FromDistance) {
            E = S + D;
            w.LastPosition = E;
        } else {
            if (E == S)
                return fail(TPointListError::EndEqualsStart);
            D = std::fabs(E - S);
            w.Dystans = D;
        }
        const double absD = std::fabs(D);
        const double sign = E > S ? 1.0 : -1.0;
        for (int c = 0;; ++c) {
            const double krok = c * P;
            w.PointPositions.push_back(S + sign * krok);
            // c x P "reaching" the distance absorbs the rounding of c x P.
            if (c >= kMaxSteps
                || TUtils::CompareDoubleValues(krok, absD, TDoubleRelationship::GreaterOrEqual))
                break;
        }
        w.PointCount = static_cast<int>(w.PointPositions.size());
        return w;
    }

    const int n = std::clamp(p.PointCount, kMinPointCount, kMaxPointCount);
    if (p.FromDistance && p.Dystans == 0.0)
        return fail(TPointListError::DistanceZero);
    if (!p.FromDistance && p.LastPosition == S)
        return fail(TPointListError::EndEqualsStart);
    double krok;
    if (p.FromDistance) {
        krok = p.Dystans / (n - 1);
    } else {
        krok = (p.LastPosition - S) / (n - 1);
        w.Dystans = std::fabs(p.LastPosition - S);
    }
    w.Odstep = std::fabs(krok);
    w.PointPositions.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n - 1; ++i)
        w.PointPositions.push_back(S + i * krok);
    // The last point exactly at the distance or end, free of the step's rounding.
    w.PointPositions.push_back(p.FromDistance ? S + p.Dystans : p.LastPosition);
    return w;
}

} // namespace zyl
