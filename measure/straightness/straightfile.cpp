/*
 * Encodes straightness runs and their optics into the .dt4 cycle file and back, imports angular
 * device text and lays out the text export. Writing builds the Dane text and reading takes it
 * apart by character position, so encoder and decoder have to change together. Reading gathers
 * everything in a local object and hands it over as its last step; ProstoliniowoscPrzyjmijPlik can
 * then move those runs into the stores, where the evaluated list starts with empty runs. Both text
 * imports go through addReading and finish, so they share the same line rules and the same choice
 * of fault.
 */
#include "measure/straightness/straightfile.h"

#include "core/filekind.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "measure/log.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zyl {

namespace {

// Clamping keeps the field one character wide, because the decoder finds the fields by position:
// 12 becomes "9", which typeFrom then reads as not set.
QChar digit(int v) { return QChar(u'0' + std::clamp(v, 0, 9)); }

QChar signDigit(int znak) { return znak < 0 ? u'0' : u'1'; }

// Any unit other than arcseconds and microradians is written as "2"; the decoder likewise takes
// any character other than "0" and "1" as degrees.
QChar unitDigit(TDystans_Unit u)
{
    switch (u) {
    case _asec:
        return u'0';
    case _aurad:
        return u'1';
    default:
        return u'2';
    }
}

// Dane's character `pos` (counted from 1), or a null character.
QChar at(const QString& s, int pos) { return pos <= s.size() ? s.at(pos - 1) : QChar(); }

// A character outside "0" to "3", the null character included, gives no type, so the field stays
// empty in the decoded result.
std::optional<int> typeFrom(QChar c)
{
    if (c >= u'0' && c <= u'3')
        return c.unicode() - u'0';
    return std::nullopt;
}

// A missing character leaves the sign open, while any character other than "0" counts as plus.
// This mirrors signDigit, which writes 0 and positive values as "1".
std::optional<int> signFrom(QChar c)
{
    if (c.isNull())
        return std::nullopt;
    return c == u'0' ? -1 : 1;
}

// The coefficient between the first ';' and the next one (or the end).
std::optional<double> coefficientFrom(const QString& dane)
{
    // The angular text has three characters before its first ';' and the pitch/yaw text four, so
    // the separator is expected at position 4 or 5. Texts such as "2" or "3" end here without a
    // coefficient.
    if (dane.size() <= 3 || (at(dane, 4) != u';' && at(dane, 5) != u';'))
        return std::nullopt;
    const qsizetype first = dane.indexOf(u';');
    const qsizetype next = dane.indexOf(u';', first + 1);
    // For "120;30.00;" first is 3 and next is 9, so the five characters "30.00" are taken. Without
    // a second ';' the length -1 takes the rest of the text.
    QString text = dane.mid(first + 1, next < 0 ? -1 : next - first - 1);
    text.replace(u',', u'.');
    bool ok = false;
    const double w = parseDouble(text, u'.', &ok);
    // Zero, negative and non-finite values count as no coefficient, which makes the decoder fall
    // back to the configured one.
    if (!ok || !std::isfinite(w) || w <= 0.0)
        return std::nullopt;
    return w;
}

RunLayout straightnessLayout() { return {TCaptureMode::straightness, false}; }

} // namespace

// One run of two points is enough; shorter runs beside it do not matter here, as the reader drops
// them one by one.
bool HasStraightnessProfile(const TCykl& runs)
{
    for (int i = 0; i < runs.Count(); ++i)
        if (runs[i].Punkt.Count() >= 2)
            return true;
    return false;
}

// Angular with type 2, sign -1 and coefficient 30 gives "120;30.00;". Pitch/yaw in microradians
// with type 0 and sign 1 gives "4101;30.00;", one character longer because of the unit digit. A
// method outside the listed cases gives an empty text.
QString ProstoliniowoscDaneTekst(const TStraightnessFileInfo& info)
{
    // Always "." so that the file reads back under any locale.
    const QString coefficient = u';' + QString::number(info.wspOptyki, 'f', 2) + u';';
    switch (info.metoda) {
    case _prost_katowa:
        return QString(QChar(u'1')) + digit(info.typKorekty) + signDigit(info.znakKorekty) + coefficient;
    case _prost_wollaston:
        return QStringLiteral("2");
    case _prost_3d:
        return info.withInterferometer ? QStringLiteral("3") : QStringLiteral("5");
    case _prost_pitch:
        return QString(QChar(u'4')) + unitDigit(info.katUnit) + digit(info.typKorekty) + signDigit(info.znakKorekty)
            + coefficient;
    }
    return {};
}

// Fields are picked by position, so a short text leaves the later ones empty: "12" sets the
// angular method and type 2 but no sign. An empty or unknown first character leaves the method
// empty as well. The coefficient is looked for separately, whatever the method.
TStraightnessDane ProstoliniowoscDaneOdczyt(const QString& dane, double configuredWspOptyki)
{
    TStraightnessDane d;
    switch (at(dane, 1).unicode()) {
    case u'1':
        d.metoda = _prost_katowa;
        d.typKorekty = typeFrom(at(dane, 2));
        d.znakKorekty = signFrom(at(dane, 3));
        break;
    case u'2':
        d.metoda = _prost_wollaston;
        break;
    case u'3':
    case u'5':
        d.metoda = _prost_3d;
        d.withInterferometer = at(dane, 1) == u'3';
        break;
    case u'4': {
        d.metoda = _prost_pitch;
        const QChar u = at(dane, 2);
        // A missing unit character must leave katUnit empty; without this test the null character
        // would be taken for degrees.
        if (!u.isNull())
            d.katUnit = u == u'0' ? _asec : u == u'1' ? _aurad : _dyst_deg;
        d.typKorekty = typeFrom(at(dane, 3));
        d.znakKorekty = signFrom(at(dane, 4));
        break;
    }
    default:
        break;
    }
    d.wspOptyki = configuredWspOptyki;
    if (const auto w = coefficientFrom(dane)) {
        d.wspOptyki = *w;
        d.wspOptykiZPliku = true;
    }
    return d;
}

// ---------------------------------------------------------------- .dt4

bool ProstoliniowoscZapiszPlik(const QString& fileName, const TCykl& Cykl, const TDane_Maszyna& daneMaszyna,
                               const TStraightnessFileInfo& info, int tylkoCykl)
{
    if (tylkoCykl >= Cykl.Count())
        return RefuseSave(fileName, FormatTextV(L("ErrZapisLiniaNiezmierzona", "There is nothing to save: line %d was not measured."),
                                                 tylkoCykl + 1));
    // The scaling below works on this copy, so the caller's runs keep their values. Just the Punkt
    // lists are copied; the transverse lists Punkt_X and Punkt_Y do not go into the file.
    TCykl runs;
    if (tylkoCykl >= 0)
        runs.Add().Punkt.Assign(Cykl[tylkoCykl].Punkt);
    else
        for (int i = 0; i < Cykl.Count(); ++i)
            runs.Add().Punkt.Assign(Cykl[i].Punkt);
    // The reader keeps runs of two points or more and refuses a file without one.
    if (!HasStraightnessProfile(runs))
        return RefuseSave(fileName, L("ErrZapisBezProfilu", "There is nothing to save: no run holds two points."));
    MainPassesToFile(runs, kStraightnessValues);
    TDane_Maszyna header = daneMaszyna;
    header.Dane = ProstoliniowoscDaneTekst(info);
    return ZapisDaneCykl(runs, fileName, QStringLiteral(" "), header, straightnessLayout());
}

bool ProstoliniowoscOdczytPlik(const QString& fileName, double configuredWspOptyki,
                               TStraightnessFileContent& out)
{
    TCycleFileContent content;
    BeginFileRead();
    // A positioning or map file has the same layout: only its kind tells it
    // holds no straightness runs.
    if (!FileOfAcceptedKind(fileName, {TMeasurementFileKind::Straightness}))
        return false;
    // Opening and parsing both sit inside the try block, so a standard exception from the parser
    // is logged and becomes a refusal instead of reaching the caller.
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return RefuseFileRead(fileName, file.errorString());
        TStepFileState state;
        state.mode = TCaptureMode::straightness;
        content = ReadCycleStream(file, state);
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "reading a straightness file", e);
        return RefuseFileRead(fileName, e);
    }

    TStraightnessFileContent r;
    r.header = content.header;
    r.dane = ProstoliniowoscDaneOdczyt(content.header.Dane, configuredWspOptyki);
    // Counted before short runs are dropped, so a caller can compare it with liczbaCykli() to see
    // how many were left out.
    r.runsInFile = content.runs.Count();
    for (int i = 0; i < content.runs.Count(); ++i) {
        const TPunkt& src = content.runs[i].Punkt;
        if (src.Count() < 2)
            continue;
        TPunkt& dst = r.runs.Add().Punkt;
        dst.Assign(src);
        PassFromFile(dst, kStraightnessValues);
    }
    if (r.runs.Count() == 0)
        return RefuseFileRead(fileName, L("ErrPlikBezProfilu", "The file holds no run of two points or more."));
    {
        // Point 1 exists because each run kept has at least two points. The absolute value serves
        // runs measured backwards: positions 300 and 200 give 100. Equal or non-finite positions
        // leave the length empty.
        const double step = std::fabs(r.runs[0].Punkt[1].Dystans - r.runs[0].Punkt[0].Dystans);
        if (std::isfinite(step) && step > 0.0)
            r.dlugoscPodstawki = step;
    }
    // Reached after every check has passed, which is what keeps `out` unchanged on failure.
    out = std::move(r);
    return true;
}

int ProstoliniowoscPrzyjmijPlik(TStraightnessStores& stores, TStraightnessFileContent& content)
{
    // The count is taken before the move, since a moved-from list need not keep its size.
    // Assigning a new TCykl afterwards leaves the caller's content in a defined, empty state.
    const int n = content.runs.Count();
    stores.Cykl = std::move(content.runs);
    content.runs = TCykl();
    stores.Prostoliniowosc.Clear();
    for (int i = 0; i < n; ++i)
        stores.Prostoliniowosc.Add();
    // Copies from stores.Cykl, so it has to come after the move above.
    stores.ProstoliniowoscNrPunktu.Assign(stores.Cykl);
    return n;
}

// ---------------------------------------------------------------- a file into a flatness line

TMapLineOpticsDifference MapLineOpticsDifference(const TStraightnessDane& file, const TMapLineOptics& map,
                                                 bool mapHoldsNoOtherLine)
{
    TMapLineOpticsDifference d;
    if (mapHoldsNoOtherLine)
        return d;
    if (file.typKorekty && *file.typKorekty != map.typKorekty)
        d.typKorekty = file.typKorekty;
    // Signs are compared by direction, not value: 0 and 1 both count as plus and do not differ.
    const auto sign = [](int z) { return z < 0 ? -1 : 1; };
    if (file.znakKorekty && sign(*file.znakKorekty) != sign(map.znakKorekty))
        d.znakKorekty = file.znakKorekty;
    // Files carry the coefficient with two decimals.
    const auto hundredths = [](double w) { return std::llround(w * 100.0); };
    // Non-finite values are caught first, because rounding them to an integer has no defined
    // result; they count as a difference. Otherwise 30.004 agrees with 30.0 (both 3000), while
    // 30.006 does not (3001).
    if (!std::isfinite(file.wspOptyki) || !std::isfinite(map.wspOptyki)
        || hundredths(file.wspOptyki) != hundredths(map.wspOptyki))
        d.wspOptyki = file.wspOptyki;
    return d;
}

// ---------------------------------------------------------------- text import

namespace {

// One line of an angular device's file: false for a line without two numbers.
// A blank line adds nothing.
bool addReading(const QString& raw, TPunkt& punkty)
{
    const QString line = raw.trimmed();
    if (line.isEmpty())
        return true;
    // Fields after the second are ignored.
    const QStringList fields = line.split(u';');
    bool okH = false, okV = false;
    const double h = fields.size() >= 2 ? parseDouble(fields.at(0), u'.', &okH) : 0.0;
    const double v = fields.size() >= 2 ? parseDouble(fields.at(1), u'.', &okV) : 0.0;
    if (!okH || !okV || !std::isfinite(h) || !std::isfinite(v))
        return false;
    // The position is the number of points already held, so blank lines leave no gaps. "12.5;-3"
    // as the third reading gives position 2, Xa -0.003 and Xr 0.0125.
    punkty.Add({static_cast<double>(punkty.Count()), v / 1000.0, h / 1000.0});
    return true;
}

// A bad line takes precedence over an empty result, so a file that fails on its first line reports
// BadLine, not NoReading. `ok` is derived from the fault, which keeps the two consistent.
TAngularDeviceImport finish(TAngularDeviceImport r, int badLine)
{
    r.badLine = badLine;
    if (badLine > 0)
        r.fault = TAngularImportFault::BadLine;
    else if (r.points() == 0)
        r.fault = TAngularImportFault::NoReading;
    else
        r.fault = TAngularImportFault::None;
    r.ok = r.fault == TAngularImportFault::None;
    return r;
}

} // namespace

TAngularDeviceImport LoadDataFromAngularDeviceLines(const QStringList& lines)
{
    TAngularDeviceImport r;
    TPunkt& punkty = r.runs.Add().Punkt;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!addReading(lines.at(i), punkty))
            return finish(std::move(r), int(i) + 1);
    return finish(std::move(r), 0);
}

TAngularDeviceImport LoadDataFromAngularDevice(const QString& path)
{
    // The fault starts as Unreadable, so the early returns below need not set it. The run is added
    // first so that a failed import also has its one run.
    TAngularDeviceImport r;
    r.runs.Add();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return r;
    // One byte beyond the limit tells a file that is too large whatever size
    // the system reports (a device file reports none).
    const QByteArray bytes =
        file.size() > kAngularDeviceMaxFileSize ? QByteArray() : file.read(kAngularDeviceMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return r;
    if (file.size() > kAngularDeviceMaxFileSize || bytes.size() > kAngularDeviceMaxFileSize) {
        r.fault = TAngularImportFault::TooLarge;
        // The larger of the two sizes is reported: where the system gives 0, the bytes read show
        // the excess, and the figure is then a lower bound.
        r.fileSize = std::max<qint64>(file.size(), bytes.size());
        return r;
    }
    // Line by line from the bytes: no copy of the whole text is made.
    TPunkt& punkty = r.runs[0].Punkt;
    int number = 0;
    // The bound includes bytes.size(), so an empty file or the text after a final line end makes
    // one more pass as a blank line, which adds nothing. The last line needs no line end.
    for (qsizetype from = 0; from <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        // Blank lines are counted too, so badLine matches the line number in a text editor.
        ++number;
        // A carriage return before the line end stays in the slice and is trimmed off by
        // addReading.
        if (!addReading(QString::fromLatin1(QByteArrayView(bytes).sliced(from, end - from)), punkty))
            return finish(std::move(r), number);
        from = end + 1;
    }
    return finish(std::move(r), 0);
}

// ---------------------------------------------------------------- text export

QStringList ProstoliniowoscExportLines(const TCykl& runs, const TDane_Maszyna& dane, bool pitch)
{
    QStringList out;
    const auto field = [&](const char* key, const char* def, const QString& value) {
        out << L(key, def) + u": " + value;
    };
    field("InfoNazwMasz", "Machine name", dane.Nazwa);
    field("InfoNrSer", "Serial number", dane.Nr_Seryjny);
    field("InfoOper", "Operator", dane.Operator);
    field("InfoFirm", "Company", dane.Firma);
    field("InfoDataPom", "Date of measurement", dane.Data);
    field("InfoOs", "Axis", dane.Os);
    field("InfoTempPow", "Air temperature", dane.Temperatura_Powietrza);
    field("InfoTempMat", "Material temperature", dane.Temperatura_Materialu);
    field("InfoWilg", "Humidity", dane.Wilgotnosc);
    field("InfoCis", "Pressure", dane.Cisnienie);
    field("InfoTempRef", "Reference temperature", dane.Temperatura_Odniesienia);
    out << WyswietlString(QStringLiteral("InfoUwag"), QStringLiteral("Notes")) + u": ";
    for (const QString& note : dane.Informacje)
        if (!note.isEmpty())
            out << note;

    const TDystans_Unit posUnit = pitch ? _mm : TypDystansUnit(_typ_dystans, false);
    const TDystans_Unit devUnit = TypDystansUnit(_typ_odchylka, pitch);
    const QString devText = DystUnitText(devUnit);
    const QString runColumns = WyswietlString(QStringLiteral("InfoDyst"), QStringLiteral("Distance"))
        + u" [" + DystUnitText(posUnit) + u"]\tHv [" + devText + u"]\tHh [" + devText + u']';
    const QString nrText = WyswietlString(QStringLiteral("InfoNr"), QStringLiteral("No."));
    // The order of the cells has to match runColumns: position, then Xa under Hv and Xr under Hh.
    const auto point = [&](const TP& p) {
        return QStringList{DystToStr(posUnit, p.Dystans), DystToStr(devUnit, p.Xa), DystToStr(devUnit, p.Xr)}.join(
            u'\t');
    };

    const int nRuns = runs.Count();
    QStringList runNumbers, columns;
    int longest = 0;
    for (int k = 0; k < nRuns; ++k) {
        // The two tabs here and the two from the join put the next number four columns on, the
        // same step as a run's three values plus the empty column between runs.
        runNumbers << QString::number(k + 1) + u"\t\t";
        columns << runColumns;
        longest = std::max(longest, runs[k].Punkt.Count());
    }
    out << WyswietlString(QStringLiteral("InfoNrCykl"), QStringLiteral("Cycle no.")) + u'\t'
            + runNumbers.join(u"\t\t");
    out << nrText + u'\t' + columns.join(u"\t\t");
    for (int q = 0; q < longest; ++q) {
        QStringList cells;
        for (int k = 0; k < nRuns; ++k) {
            const TPunkt& p = runs[k].Punkt;
            cells << (q < p.Count() ? point(p[q]) : QStringLiteral("--\t--"));
        }
        out << QString::number(q) + u".\t" + cells.join(u"\t\t");
    }

    TPunkt srednia;
    ObliczProstoliniowoscSrednia(runs, srednia);
    out << WyswietlString(QStringLiteral("InfoSredni"), QStringLiteral("Mean"));
    out << nrText + u'\t' + runColumns;
    for (int q = 0; q < srednia.Count(); ++q)
        out << QString::number(q) + u".\t" + point(srednia[q]);
    return out;
}

bool ProstoliniowoscZapiszTekst(const QString& fileName, const TCykl& runs, const TDane_Maszyna& dane, bool pitch)
{
    // The lines are built inside the try block too, so a standard exception while formatting also
    // ends as false.
    try {
        // The Greek mu of "μrad" has no Windows-1250 byte; the micro sign has.
        return SaveWindows1250Lines(fileName, MicroSignForMu(ProstoliniowoscExportLines(runs, dane, pitch)));
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "writing a straightness export", e);
        return false;
    }
}

} // namespace zyl
