/*
 * Writes and reads the two texts a flatness map file carries about its measurement: the comment
 * line and the three-character optics code. The comment parser picks numbers by token position, so
 * it depends on the exact wording the formatter writes. It keeps the values as read beside the
 * ones brought into range. The last function fills up the line store after a file with fewer runs.
 */
#include "measure/straightness/flatnessmapheader.h"

#include "measure/straightness/flatnessmap.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace zyl {

QString FormatFlatnessMapHeader(TMapa_Plaskosci_Metoda metoda, int H, int V, double wspOptyki)
{
    // QString::number is independent of the locale: always a point.
    return QStringLiteral("methode: %1; axis number (h/v): %2 / %3; AOC: %4")
        .arg(static_cast<int>(metoda))
        .arg(H)
        .arg(V)
        .arg(QString::number(wspOptyki, 'f', 2));
}

namespace {

int IntAt(const QStringList& t, int i)
{
    // A short or foreign comment has too few tokens and gives -1 here instead of an index past the
    // end.
    if (i >= t.size())
        return -1;
    bool ok = false;
    const int v = t[i].toInt(&ok);
    return ok ? v : -1;
}

} // namespace

TFlatnessMapHeader ParseFlatnessMapHeader(const QString& comment, double configuredWspOptyki)
{
    // Splitting at semicolons and blanks turns "methode: 1; axis number (h/v): 5 / 4; AOC: 30.00"
    // into ten tokens: the method is token 1, H token 5, V token 7.
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    const QStringList t = comment.trimmed().split(separators, Qt::SkipEmptyParts);
    TFlatnessMapHeader h;
    h.metodaRead = IntAt(t, 1);
    h.hRead = IntAt(t, 5);
    h.vRead = IntAt(t, 7);
    h.wspOptyki = configuredWspOptyki;
    if (t.size() >= 2 && t[t.size() - 2] == QLatin1String("AOC:")) {
        bool ok = false;
        const double v = t.back().toDouble(&ok);  // C locale: a point
        h.wspOptyki = ok ? v : 30.0;
        h.wspOptykiFromFile = true;
    }

    if (h.metodaRead == _mapa_siatka || h.metodaRead == _mapa_koperta_rozszerzona)
        h.metoda = static_cast<TMapa_Plaskosci_Metoda>(h.metodaRead);
    // An outlying count is replaced, not clamped: 60 becomes 3, not 50.
    auto count = [](int n) { return n >= 3 && n <= 50 ? n : 3; };
    h.H = count(h.hRead);
    h.V = count(h.vRead);
    if (!FlatnessMapLayoutError({h.metoda, h.H, h.V}).empty()) {
        h.H = 3;
        h.V = 3;
    }
    return h;
}

namespace {

constexpr QChar kMapOpticsTag = u'F';

} // namespace

QString FormatFlatnessMapOptics(const TFlatnessMapOptics& optics)
{
    // A type outside 0..3 is written as 3, so the code always parses again.
    const int typ = optics.typKorekty >= 0 && optics.typKorekty <= 3 ? optics.typKorekty : 3;
    return QString(kMapOpticsTag) + QChar(u'0' + typ) + (optics.znakKorekty < 0 ? u'0' : u'1');
}

TFlatnessMapOpticsRead ParseFlatnessMapOptics(const QString& dane, TFlatnessMapOptics& out)
{
    if (!dane.startsWith(kMapOpticsTag))
        return TFlatnessMapOpticsRead::Absent;
    if (dane.size() != 3)
        return TFlatnessMapOpticsRead::Invalid;
    const QChar typ = dane.at(1);
    const QChar znak = dane.at(2);
    if (typ < u'0' || typ > u'3' || (znak != u'0' && znak != u'1'))
        return TFlatnessMapOpticsRead::Invalid;
    // The output is written only after both digits passed, so Absent and Invalid leave the
    // caller's values untouched.
    out.typKorekty = typ.unicode() - u'0';
    out.znakKorekty = znak == u'0' ? -1 : 1;
    return TFlatnessMapOpticsRead::Read;
}

void PadFlatnessMapRuns(TCykl& Cykl)
{
    while (Cykl.Count() < kFlatnessStoreLines)
        Cykl.Add();
}

} // namespace zyl
