/*
 * Writes and reads the files of velocity and dynamic records, whose samples are the Dystans values
 * of cycle 0. The loaders fill local objects and hand them to the caller only after the last check
 * has passed. The text exports build their header from MachineDataExportLines plus one line of
 * column captions, then give writeTable a lambda that formats a single sample. A record without a
 * cycle is treated as one with no samples.
 */
#include "measure/dynamic/velocityfiles.h"

#include "core/inidoc.h"
#include "core/language.h"
#include "core/log.h"
#include "core/numberformat.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "measure/dynamic/dptextlines.h"
#include "measure/dynamic/velocitystats.h"
#include "measure/positioning/stepfiles.h"

#include <cstdio>
#include <exception>

namespace zyl {

namespace {

// The lines before the table as the file's bytes, each ended by CR LF.
QByteArray headerBytes(const QStringList& lines)
{
    QByteArray b;
    for (const QString& l : MicroSignForMu(lines)) {
        b += EncodeWindows1250(l);
        b += "\r\n";
    }
    return b;
}

// Writes the header lines and then `count` table lines; `line` appends
// line i (without its end).
bool writeTable(const QString& path, const QStringList& header, int count,
                const std::function<void(int, QByteArray&)>& line, const char* place)
{
    // The whole header is passed as item 0, so a table of n samples is n + 1 items and sample i is
    // item i + 1. Cutting two bytes off its end relies on headerBytes having closed the last line
    // with CR LF, so the header needs at least one line.
    const QByteArray glowa = headerBytes(header);
    return dptext::WriteLines(
        path, std::size_t(count) + 1,
        [&](std::size_t i, QByteArray& out) {
            if (i == 0) {
                // The header's last line end comes from the writer.
                out += glowa.left(glowa.size() - 2);
                return;
            }
            // Shifts the item number back to the sample index: item 1 is sample 0.
            line(int(i - 1), out);
        },
        place);
}

} // namespace

QStringList MachineDataExportLines(const TDane_Maszyna& dane)
{
    QStringList out;
    const auto field = [&](const QString& caption, const QString& value) { out << caption + u": " + value; };
    field(L("InfoNazwMasz", "Machine name"), dane.Nazwa);
    field(L("InfoNrSer", "Serial number"), dane.Nr_Seryjny);
    field(L("InfoOper", "Operator"), dane.Operator);
    field(L("InfoFirm", "Company"), dane.Firma);
    field(L("InfoDataPom", "Date of measurement"), dane.Data);
    field(L("InfoOs", "Axis"), dane.Os);
    field(L("InfoTempPow", "Air temperature"), dane.Temperatura_Powietrza);
    field(L("InfoTempMat", "Material temperature"), dane.Temperatura_Materialu);
    field(L("InfoWilg", "Humidity"), dane.Wilgotnosc);
    field(L("InfoCis", "Pressure"), dane.Cisnienie);
    field(L("InfoTempRef", "Reference temperature"), dane.Temperatura_Odniesienia);
    // The caption is written even when there are no notes, so the number of header lines depends
    // only on the non-empty notes.
    out << L("InfoUwag", "Notes") + u": ";
    for (const QString& note : dane.Informacje)
        if (!note.isEmpty())
            out << note;
    return out;
}

// ---------------------------------------------------------------- velocity

bool VelocitySaveFile(const QString& path, const TCykl& cykl, const TDane_Maszyna& dane)
{
    // Only Dystans is copied; other values of a point do not reach the file.
    TVelValue v;
    if (cykl.Count() > 0)
        for (const TP& p : cykl[0].Punkt)
            v.Add(p.Dystans);
    // A velocity record has no code of its own: the machine record's code
    // belongs to the file read before.
    TDane_Maszyna naglowek = dane;
    naglowek.Dane.clear();
    return ZapisDanePredkosc(v, path, naglowek);
}

bool VelocityLoadFile(const QString& path, TCykl& cykl, TDane_Maszyna& dane)
{
    TVelValue v;
    TDane_Maszyna d;
    BeginFileRead();
    // The kind is tested first, and the short circuit keeps a file of another kind from being
    // parsed at all.
    if (!FileOfAcceptedKind(path, {TMeasurementFileKind::Velocity}) || !OdczytDanePredkosc(v, path, d))
        return false;
    TCykl nowy;
    TPunkt& p = nowy.Add().Punkt;
    p.Reserve(v.Count());
    for (double x : v)
        p.Add(TP{x, 0.0, 0.0});
    cykl = std::move(nowy);
    dane = d;
    return true;
}

bool VelocityExportText(const QString& path, const TCykl& cykl, const TDane_Maszyna& dane, TDystans_Unit unit)
{
    QStringList glowa = MachineDataExportLines(dane);
    glowa << L("InfoNr", "No.") + u'\t' + L("InfoCzas", "Time") + QStringLiteral(" [s]") + u'\t'
                 + L("InfoPred", "Velocity") + QStringLiteral(" [") + DystUnitText(unit) + u']';
    // With no cycle the count is 0, so the line lambda never runs and never indexes cykl[0]; just
    // the header is written.
    const int n = cykl.Count() > 0 ? cykl[0].Punkt.Count() : 0;
    return writeTable(
        path, glowa, n,
        [&](int i, QByteArray& out) {
            // The time follows from the index alone: sample 50 is at 50 / 25 = 2 s.
            const QString l = QString::number(i) + QStringLiteral(".\t")
                              + CzasToStr(2, double(i) / kVelocitySamplesPerSecond) + u'\t'
                              + PredToStr(unit, cykl[0].Punkt[i].Dystans);
            out += EncodeWindows1250(l);
        },
        "the velocity export");
}

// ---------------------------------------------------------------- dynamic

bool DynamicSaveFile(const QString& path, const TCykl& cykl, TDane_Maszyna& dane, int sampleRate, bool usb)
{
    // The rate travels in the Dane text, with one added for USB: 1000 Hz over USB becomes "1001".
    // The caller's record is updated before the write, so it holds the new text whatever the write
    // returns.
    dane.Dane = EncodeDynamicDane(sampleRate, usb);
    const TPunkt pusty;
    return ZapisDanePunkt(cykl.Count() > 0 ? cykl[0].Punkt : pusty, path, dane);
}

bool DynamicLoadFile(const QString& path, TDynamicFileRecord& wynik)
{
    TDynamicFileRecord r;
    // p refers into r, so the points are read straight into the record that is moved out at the
    // end.
    TPunkt& p = r.cykl.Add().Punkt;
    BeginFileRead();
    if (!FileOfAcceptedKind(path, {TMeasurementFileKind::Dynamic}) || !OdczytDanePunkt(p, path, &r.dane))
        return false;
    // A file that parses is still refused here if its Dane does not decode to a listed rate,
    // because the samples could not be placed in time without one.
    if (!DecodeDynamicDane(r.dane.Dane, r.sampleRate, r.usb))
        return RefuseFileRead(path, QStringLiteral("the header gives no sample rate"));
    wynik = std::move(r);
    return true;
}

bool DynamicExportText(const QString& path, const TCykl& cykl, const TDane_Maszyna& dane, int sampleRate)
{
    // The time column divides by the rate, so zero or a negative rate is refused before anything
    // is written.
    if (sampleRate <= 0)
        return false;
    QStringList glowa = MachineDataExportLines(dane);
    glowa << L("InfoNr", "No.") + u'\t' + L("InfoCzas", "Time") + QStringLiteral(" [s]") + u'\t'
                 + L("InfoDyst", "Distance") + u'\t' + L("InfoPrzy", "Acceleration");
    const int n = cykl.Count() > 0 ? cykl[0].Punkt.Count() : 0;
    const dptext::TNumberText liczby(decimalSeparator());
    return writeTable(
        path, glowa, n,
        [&](int i, QByteArray& out) {
            out += QByteArray::number(i);
            out += ".\t";
            // Sample 3 at 2000 Hz is at 3 / 2000 = 0.0015 s.
            liczby.fixed(out, double(i) / double(sampleRate), 4);
            out += '\t';
            liczby.fixed(out, cykl[0].Punkt[i].Dystans, 12);
            out += '\t';
        },
        "the dynamic export");
}

} // namespace zyl
