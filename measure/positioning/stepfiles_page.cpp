// The positioning page's Open, Save and text Export.

#include "measure/positioning/stepfiles.h"
#include "measure/log.h"
#include "measure/positioning/pointstore.h"
#include "measure/positioning/positioningtext.h"

#include "core/filescale.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "core/savefile.h"

#include <QtCore/QSaveFile>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

namespace zyl {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kMissing = QStringLiteral("--");

// A value in the unit with the unit's decimals and the given separator; the
// mark of a value not measured is "--".
QString number(TDystans_Unit unit, double value, QChar separator)
{
    // The text comes with the program's decimal separator, which is swapped afterwards. With a
    // program comma and an export point, "1,25" becomes "1.25".
    QString s = DeviationToStr(unit, value);
    const QChar program = decimalSeparator();
    if (program != separator)
        s.replace(program, separator);
    return s;
}


// One table of the export: title, run numbers, column heads, one row per
// point index. `values` gives the two value cells of run r, point k (null:
// "--"). With `transverse` the reverse cell is "--" where the run's main
// pass has no reverse value: a transverse pass holds a plain 0 there.
template <class Values>
void appendTable(QStringList& out, const QString& title, const TCykl& runs, TDystans_Unit posUnit,
                 TDystans_Unit devUnit, QChar sep, bool transverse, Values&& values)
{
    out << title + kTab;

    QString line = WyswietlString(QStringLiteral("InfoNrCykl"), QStringLiteral("Cycle No.")) + kTab;
    // Each run takes three cells and an empty one follows it before the next run, so run r starts
    // at column 1 + 4r: run 1 at column 1, run 2 at column 5. The two tabs after the number fill
    // the run's other two cells. The column heads and the data rows must keep the same tab count,
    // or the columns shift.
    for (int r = 0; r < runs.Count(); ++r) {
        if (r > 0)
            line += kTab + kTab;
        line += QString::number(r + 1) + kTab + kTab;
    }
    out << line;

    const QString dev = DystUnitText(devUnit);
    line = WyswietlString(QStringLiteral("InfoNr"), QStringLiteral("No.")) + kTab;
    for (int r = 0; r < runs.Count(); ++r) {
        if (r > 0)
            line += kTab + kTab;
        line += WyswietlString(QStringLiteral("InfoDyst"), QStringLiteral("Distance")) + u" ["
                + DystUnitText(posUnit) + u"]" + kTab + u"Xa [" + dev + u"]" + kTab + u"Xr [" + dev
                + u"]";
    }
    out << line;

    // The longest main pass sets the number of rows. With runs of 5 and 3 points there are 5 rows,
    // and the second run shows "--" in the last two. Without runs only the heading lines are
    // written.
    int rows = 0;
    for (int r = 0; r < runs.Count(); ++r)
        rows = std::max(rows, runs[r].Punkt.Count());
    for (int k = 0; k < rows; ++k) {
        // Point rows are numbered from 0, while the runs above are numbered from 1.
        line = QString::number(k) + u"." + kTab;
        for (int r = 0; r < runs.Count(); ++r) {
            if (r > 0)
                line += kTab + kTab;
            const TPunkt& main = runs[r].Punkt;
            // Must stay ahead of the values() call: the callback of the main table indexes
            // Punkt[k] without a check of its own.
            if (k >= main.Count()) {
                line += kMissing + kTab + kMissing + kTab + kMissing;
                continue;
            }
            // The distance comes from the main pass in the transverse tables too; `values`
            // supplies only Xa and Xr.
            line += number(posUnit, main[k].Dystans, sep) + kTab;
            if (const TP* p = values(r, k))
                line += number(devUnit, p->Xa, sep) + kTab
                        + (transverse && !IsMeasured(main[k].Xr) ? kMissing : number(devUnit, p->Xr, sep));
            else
                line += kMissing + kTab + kMissing;
        }
        out << line;
    }
}

// Point k of a levelled transverse list, or null when the list is shorter.
const TP* levelledPoint(const TCykl& levelled, int r, int k, TPunkt TC::*list)
{
    // `levelled` may come from a callback, so neither its number of runs nor its list lengths are
    // taken to match the main passes.
    if (r >= levelled.Count())
        return nullptr;
    const TPunkt& l = levelled[r].*list;
    // The pointer leads into the levelled list and is good only while that list is not changed;
    // appendTable uses it at once.
    return k < l.Count() ? &l[k] : nullptr;
}

} // namespace

// ---------------------------------------------------------------- text export

QStringList PositioningExportLines(const TCykl& runs, const TDane_Maszyna& dane,
                                       const TCykl* levelled, bool rotary, QChar separator)
{
    QStringList out;
    const auto field = [&](const QString& caption, const QString& value) {
        out << caption + u": " + value;
    };
    field(WyswietlString(QStringLiteral("InfoNazwMasz"), QStringLiteral("Machine name")), dane.Nazwa);
    field(WyswietlString(QStringLiteral("InfoNrSer"), QStringLiteral("Serial number")), dane.Nr_Seryjny);
    field(WyswietlString(QStringLiteral("InfoOper"), QStringLiteral("Operator")), dane.Operator);
    field(WyswietlString(QStringLiteral("InfoFirm"), QStringLiteral("Company")), dane.Firma);
    field(WyswietlString(QStringLiteral("InfoDataPom"), QStringLiteral("Date of measurement")), dane.Data);
    field(WyswietlString(QStringLiteral("InfoOs"), QStringLiteral("Axis")), dane.Os);
    field(WyswietlString(QStringLiteral("InfoTempPow"), QStringLiteral("Air temperature")),
          dane.Temperatura_Powietrza);
    field(WyswietlString(QStringLiteral("InfoTempMat"), QStringLiteral("Material temperature")),
          dane.Temperatura_Materialu);
    field(WyswietlString(QStringLiteral("InfoWilg"), QStringLiteral("Humidity")), dane.Wilgotnosc);
    field(WyswietlString(QStringLiteral("InfoCis"), QStringLiteral("Pressure")), dane.Cisnienie);
    field(WyswietlString(QStringLiteral("InfoTempRef"), QStringLiteral("Reference temperature")),
          dane.Temperatura_Odniesienia);

    out << WyswietlString(QStringLiteral("InfoUwag"), QStringLiteral("Notes")) + u": ";
    // Empty notes leave no line, so the number of lines before the table varies from file to file.
    for (const QString& note : dane.Informacje)
        if (!note.isEmpty())
            out << note;
    out << QString();

    // Both units are chosen once from `rotary`, so the main and the transverse tables always agree
    // in their units.
    const TDystans_Unit posUnit = TypDystansUnit(_typ_dystans, rotary);
    const TDystans_Unit devUnit = TypDystansUnit(_typ_odchylka, rotary);

    appendTable(out,
                WyswietlString(QStringLiteral("TabPomPoz"), QStringLiteral("Positioning measurement table")),
                runs, posUnit, devUnit, separator, false,
                [&](int r, int k) -> const TP* { return &runs[r].Punkt[k]; });

    // A null `levelled` ends the export after the main table.
    if (levelled) {
        out << QString();
        appendTable(out,
                    WyswietlString(QStringLiteral("TabPomPoz3"),
                                   QStringLiteral("Positioning measurement table - horizontal axis")),
                    runs, posUnit, devUnit, separator, true,
                    [&](int r, int k) { return levelledPoint(*levelled, r, k, &TC::Punkt_X); });
        out << QString();
        appendTable(out,
                    WyswietlString(QStringLiteral("TabPomPoz2"),
                                   QStringLiteral("Positioning measurement table - vertical axis")),
                    runs, posUnit, devUnit, separator, true,
                    [&](int r, int k) { return levelledPoint(*levelled, r, k, &TC::Punkt_Y); });
    }
    return out;
}

// ---------------------------------------------------------------- open

TPositioningReadResult PozycjonowanieOdczytDanych(TPositioningFileStores& stores,
                                                      const QString& fileName, bool dodajCykle,
                                                      TStepFileState& state)
{
    // The outcome starts as Blad, so the early returns for an unreadable file need not set it.
    TPositioningReadResult result;
    // A file whose header names another kind changes nothing.
    BeginFileRead();
    // The accepted kind follows the page's state, not the file: a rotary page takes only rotary
    // files, any other page only positioning files.
    if (!FileOfAcceptedKind(fileName, {state.rotary ? TMeasurementFileKind::Rotary : TMeasurementFileKind::Positioning})) {
        ShowReadError();
        return result;
    }
    // Past the kind check both flags stay set, even when the file is refused further down.
    stores.ReportChartYMinAuto = true;
    stores.ReportChartYMaxAuto = true;

    // Read and check everything before the measurement on screen is touched.
    TStepFileState after = state;
    // The page's own flag must not decide how the file is read: a Dane that leaves the flag alone
    // would otherwise inherit it.
    after.straightness = false;
    TCykl read;
    QString comment;
    // The header is registered into a copy, which reaches the stores only when the runs are
    // replaced. Appending passes null instead, so the measurement on screen keeps its own machine
    // data.
    TDane_Maszyna registered = stores.Dane_Maszyna;
    const bool ok = OdczytDaneCykl(read, fileName, dodajCykle ? nullptr : &registered, comment, after);
    // The targets and the start point come from the first run: a file
    // without a measured first run has nothing to open.
    if (!ok || read.Count() == 0 || read[0].Punkt.Count() == 0) {
        // A failed read has already recorded its reason, so a new one is given only when the read
        // itself succeeded.
        if (ok)
            RefuseFileRead(fileName, QStringLiteral("the first run holds no point"));
        ShowReadError();
        return result;
    }
    // Undoes the scaling that zapiszBinarnie applies on saving. It must run exactly once, and
    // before the runs join those on screen, which are already in the program's scale.
    MainPassesFromFile(read, kPositioningFileScale);

    // Without runs on screen there is nothing to agree with, so an append then takes over the
    // file's layout and angle unit.
    if (dodajCykle && stores.Cykl.Count() > 0) {
        // The runs join the measurement on screen, which keeps its layout and
        // its angle unit: runs with transverse lists and runs without cannot
        // form one measurement.
        if (after.straightness != state.straightness) {
            RefuseFileRead(fileName, after.straightness
                                         ? QStringLiteral("the file holds positioning with straightness, the measurement on screen without")
                                         : QStringLiteral("the file holds positioning without straightness, the measurement on screen with"));
            ShowReadError();
            result.wynik = TPositioningReadOutcome::WasRejected;
            return result;
        }
        // `after` becomes the page's state at the end, so the unit read from the file has to be
        // replaced here.
        after.katUnit = state.katUnit;
    }
    if (dodajCykle) {
        // Only the first runs are compared; later runs of another length still pass, and the text
        // export fills their missing rows with "--".
        if (stores.Cykl.Count() > 0 && read[0].Punkt.Count() != stores.Cykl[0].Punkt.Count()) {
            ShowError(WyswietlString(
                QStringLiteral("ErrLiczPunktCyklRoz"),
                QStringLiteral("The cycles cannot be added: the first cycle of the file and the first "
                               "cycle of the measurement have different numbers of points.")));
            result.wynik = TPositioningReadOutcome::WasRejected;
            return result;
        }
        // The appended runs carry the measured sign: bring the runs on
        // screen back to it first so that the sign option applies to all.
        if (stores.IsReversedErrorSign)
            ReverseErrorSign(stores.Cykl);
        // All refusals lie above this loop, so an append is never left half done by one of them.
        for (int i = 0; i < read.Count(); ++i)
            stores.Cykl.Add() = std::move(read[i]);
        // The index is zero-based and selects the last appended run: 3 runs on screen and 2 from
        // the file give 4.
        stores.Cykl_Wyswietlany = std::max(stores.Cykl.Count() - 1, 0);
        // The combined measurement exists in no file yet.
        stores.Is_Zapisane = false;
        result.wynik = TPositioningReadOutcome::WasAdded;
    } else {
        stores.Cykl = std::move(read);
        // Copied from stores.Cykl because `read` was moved from in the line above. The check after
        // reading makes sure that the first run exists and has a point, so Punkty[0] is valid
        // below.
        stores.Punkty.Assign(stores.Cykl[0].Punkt);
        stores.Dane_Maszyna = registered;
        stores.Is_Zapisane = true;
        result.punktStartowy = stores.Punkty[0].Dystans;
        result.wynik = TPositioningReadOutcome::WasReplaced;
    }
    // True for both branches: replaced runs come with the measured sign of the file, and appended
    // ones join runs that were just turned back to it.
    stores.IsReversedErrorSign = false;
    (after.rotary ? stores.Lista_Pliki_Rotary : stores.Lista_Pliki_Pozycjonowanie).Add(fileName);
    // Assigned last, so each refusal above leaves the caller's state as it was.
    state = after;
    result.selector3D = after.straightness;
    return result;
}

TPositioningReadResult PozycjonowanieOdczytDanych(TPositioningFileStores& stores,
                                                      const QString& fileName, bool dodajCykle)
{
    TStepFileState state = TStepFileState::current();
    TPositioningReadResult result = PozycjonowanieOdczytDanych(stores, fileName, dodajCykle, state);
    // A rejected append counts as not taken, so the program state stays unchanged for it just as
    // for a failed read.
    if (result.przyjeto())
        state.apply();
    return result;
}

// ---------------------------------------------------------------- save and export

namespace {

// Saves a copy with the measured sign and the file's scale, so the runs on screen stay as shown. A
// measurement without runs passes the first check and is refused by ZapisDaneCykl.
bool zapiszBinarnie(TPositioningFileStores& stores, const QString& fileName,
                    const TStepFileState& state)
{
    // The reader takes the targets from the first run: without a point
    // there the file would be refused.
    if (stores.Cykl.Count() > 0 && stores.Cykl[0].Punkt.Count() == 0)
        return RefuseSave(fileName, QStringLiteral("There is nothing to save: the first run holds no point."));
    TCykl copy;
    copy.Assign(stores.Cykl);
    // Files always hold the measured sign, whatever the report shows.
    if (stores.IsReversedErrorSign)
        ReverseErrorSign(copy);
    // From here on the copy holds file-scale values and is good only for writing.
    MainPassesToFile(copy, kPositioningFileScale);

    // The first character is the straightness flag; a rotary axis adds its angle unit as a second
    // one, which stateFromDane reads back. A rotary axis in _aurad without straightness gives
    // "01", a linear axis with straightness gives "1".
    QString dane = state.straightness ? QStringLiteral("1") : QStringLiteral("0");
    if (state.rotary)
        dane += state.katUnit == _asec ? u'0' : state.katUnit == _aurad ? u'1' : u'2';
    // Must be set before the save below, which writes this record as the file's header.
    stores.Dane_Maszyna.Dane = dane;

    if (!ZapisDaneCykl(copy, fileName, QString(), stores.Dane_Maszyna, state.layout()))
        return false;
    (state.rotary ? stores.Lista_Pliki_Rotary : stores.Lista_Pliki_Pozycjonowanie).Add(fileName);
    // Like the recent-files entry, this is set only after the file was written; a failed save
    // leaves the measurement marked as it was.
    stores.Is_Zapisane = true;
    return true;
}

// Writes the runs as they stand in the stores, so with the sign option on the table shows the
// reversed deviations, unlike the data file. An export neither marks the measurement as saved nor
// enters the recent files.
bool eksportuj(TPositioningFileStores& stores, const QString& fileName,
               const TPositioningSaveOptions& opcje, const TStepFileState& state)
{
    // The try block also covers the caller's prepareStatistics, so an exception from it ends as a
    // failed export.
    try {
        TCykl levelled;
        // Either the selector or the state's flag is enough to add the two transverse tables.
        const bool transverse = opcje.selector3D || state.straightness;
        if (transverse) {
            if (opcje.prepareStatistics)
                opcje.prepareStatistics(stores.Cykl, levelled);
            else
                levelled.Assign(stores.Cykl);
        }
        const QStringList lines = PositioningExportLines(
            stores.Cykl, stores.Dane_Maszyna, transverse ? &levelled : nullptr, state.rotary,
            opcje.separator);
        // The Greek mu of "μrad" has no Windows-1250 byte; the micro sign has.
        return SaveWindows1250Lines(fileName, MicroSignForMu(lines));
    } catch (const std::exception& e) {
        logCaught(zylMeasure(), "saving a step file", e);
        return false;
    }
}

} // namespace

bool PozycjonowanieZapisDanych(TPositioningFileStores& stores, const QString& fileName,
                               bool tekst, const TPositioningSaveOptions& opcje,
                               const TStepFileState& state)
{
    // Declared ahead of the save so that it lives through both the refusals inside and the message
    // built below.
    TSaveReason route;
    const bool ok = tekst ? eksportuj(stores, fileName, opcje, state)
                          : zapiszBinarnie(stores, fileName, state);
    if (!ok)
        ShowError(WithSaveReason(WyswietlString(QStringLiteral("ErrBladZapPlikDane"),
                                                QStringLiteral("Error while saving the data file."))));
    return ok;
}

bool PozycjonowanieZapisDanych(TPositioningFileStores& stores, const QString& fileName,
                               bool tekst, const TPositioningSaveOptions& opcje)
{
    // Saving only reads the state, so unlike after opening there is nothing to apply afterwards.
    return PozycjonowanieZapisDanych(stores, fileName, tekst, opcje, TStepFileState::current());
}

} // namespace zyl
