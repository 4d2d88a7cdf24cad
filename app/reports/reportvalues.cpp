/*
 * Answers the variable names that the report templates ask for while printing. Handlers installed
 * on the form's templates try the common names first, then the names of their own page, and leave
 * the value untouched when nothing matches. The data come from the current report source, while
 * the form supplies the repeat number of the page and the current series and point rows. Two
 * linked row sets drive the measurement table: moving to a series sets the number of its points,
 * and the cell lookup then reads both record numbers. A file-level pointer can replace the
 * source's machine record for one page and is changed only through its scope object.
 */
#include "app/reports/reportvalues.h"

#include "app/page.h"
#include "app/reports/reportform.h"
#include "app/reports/reportsource.h"
#include "app/reports/reporttexts.h"
#include "core/datamodel.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "measure/positioning/positioningtext.h"
#include "measure/straightness/straightstore.h"
#include "platform/report/reportdata.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace zyl {

namespace {

// A caption "Axis" and a value "X" give "Axis: X"; an empty value still prints the caption and the
// colon.
QString pair(const char* key, const char* def, const QString& value)
{
    return L(key, def) + QStringLiteral(": ") + value;
}

// The non-empty note lines, one per line.
QString comments(const TDane_Maszyna& m)
{
    QStringList lines;
    for (const QString& l : m.Informacje)
        if (!l.isEmpty())
            lines << l;
    // The join adds no trailing line break and gives an empty string when no line is left, which
    // shared() tests before it adds its own note.
    return lines.join(QLatin1Char('\n'));
}

bool is(const QString& n, const char* known) { return ReportNameIs(n, QLatin1StringView(known)); }

// The variables of every template that need no measurement.
bool fixed(const QString& n, QVariant& v)
{
    // A name that matches nothing leaves `v` as it was, so the caller can go on to its next group
    // of names.
    if (is(n, "softwarename"))
        v = L("RaportSystemNazwa", "ZYL Software");
    else if (is(n, "softversion"))
        v = QStringLiteral("v.2022.10.1");
    else if (is(n, "printdate"))
        v = QString(L("RaportDataWydruku", "Print date") + QStringLiteral(": "));
    else if (is(n, "signature"))
        v = QString(L("RaportPodpis", "Signature") + QLatin1Char(':'));
    else if (is(n, "commentheader"))
        v = L("RaportUwagi", "Comments");
    else
        return false;
    return true;
}

// The machine-data variables, named with `suffix` ("" for the page's own
// record, "1" to "3" for the diagonal report's measurements); true when
// `n` was one of them.
bool machineData(const QString& n, const TDane_Maszyna& m, const QString& suffix, QVariant& v)
{
    // With suffix "2" the name "axis2" goes on and "axis3" is refused here, so the diagonal report
    // can try its three records one after another. An empty suffix lets every name through.
    if (!suffix.isEmpty()) {
        if (!n.endsWith(suffix))
            return false;
    }
    // "axis2" less one character is "axis"; with an empty suffix this is the whole name. "company"
    // and "serialno" are accepted below only for the empty suffix, so "company1" is not answered.
    const QString base = n.left(n.size() - suffix.size());
    if (is(base, "machine"))
        v = pair("RaportMaszyna", "Machine", m.Nazwa);
    else if (is(base, "machineSN") || (suffix.isEmpty() && is(base, "serialno")))
        v = pair("RaportNrSeryjny", "Serial number", m.Nr_Seryjny);
    else if (is(base, "axis"))
        v = pair("RaportOs", "Axis", m.Os);
    else if (is(base, "acquisitiondate"))
        v = pair("RaportDataPomiaru", "Measurement date", ReportMeasurementDateText(m.Data));
    else if (is(base, "operator"))
        v = pair("RaportOperator", "Operator", m.Operator);
    else if (is(base, "comments"))
        v = comments(m);
    else if (suffix.isEmpty() && is(base, "company"))
        v = pair("RaportFirma", "Company", m.Firma);
    else
        return false;
    return true;
}

// The record of the page being made when it is about one file of several.
const TDane_Maszyna* pageRecord = nullptr;

// The variables every template may use; true when `n` was one of them.
bool shared(const QString& n, QVariant& v)
{
    // Tried before the source is looked up, so these texts print even when there is no report
    // source.
    if (fixed(n, v))
        return true;
    const TReportSource* s = CurrentReportSource();
    // The page record takes the place of the source's machine data, but only while a source
    // exists; without one the name goes back to the caller unanswered.
    if (!s || !machineData(n, pageRecord ? *pageRecord : s->machine, QString(), v))
        return false;
    // Runs the results leave out are said where the notes are.
    if (is(n, "comments") && !s->evaluationNote.isEmpty()) {
        // machineData() has already put the notes in `v`. The evaluation note goes above them: "A"
        // and notes "B" print as two lines, and empty notes leave "A" alone with no blank line
        // after it.
        const QString notes = v.toString();
        v = notes.isEmpty() ? s->evaluationNote : s->evaluationNote + QLatin1Char('\n') + notes;
    }
    return true;
}

// The four texts of the parameters block and the standard line.
bool parameters(const TReportForm& f, const QString& n, QVariant& v)
{
    const TReportSource* s = CurrentReportSource();
    if (!s)
        return false;
    // The norm and result texts depend on which repeat of the page is printing; the two condition
    // texts take only the source and are the same on each repeat.
    const int r = f.RepeatPageCounter;
    if (is(n, "norm"))
        v = PrepareNormHeader(*s, r);
    else if (is(n, "parametersheaders"))
        v = PrepareNormResultsHeaders(*s, r);
    else if (is(n, "parametersvalues"))
        v = PrepareNormResultsData(*s, r);
    else if (is(n, "conditionsheaders"))
        v = PrepareMeasurementConditionsHeaders(*s);
    else if (is(n, "conditionsvalues"))
        v = PrepareMeasurementConditionsData(*s);
    else
        return false;
    return true;
}

// The table page counts here but not in subtitle(), which gives the straightness names to the
// other two pages only.
bool positioningPage(const TReportSource& s)
{
    return s.page == TPage::Positioning || s.page == TPage::PositioningReport || s.page == TPage::PositioningTable;
}
bool straightnessPage(const TReportSource& s)
{
    return s.page == TPage::Straightness || s.page == TPage::StraightnessTable;
}

// Repeats 2 and 3 of a linear positioning page show the straightness components. A rotary test,
// another page or another repeat number falls back to the general name of the report kind.
QString subtitle(const TReportSource& s, int repeat)
{
    if ((s.page == TPage::Positioning || s.page == TPage::PositioningReport) && !s.rotary) {
        if (repeat == 2)
            return L("PomPozH", "Straightness - horizontal");
        if (repeat == 3)
            return L("PomPozV", "Straightness - vertical");
    }
    return ReportKindText(s);
}

// Which store a row of the measurement table reads.
enum class TTableKind { Runs, StraightnessLines, Straightness, Mean, Horizontal, Vertical };

// The order of the tests decides. The repeat number comes first, so repeat 2 reads the horizontal
// component whatever the page is, and the straightness of a flatness map is chosen before the mean
// flag is looked at.
TTableKind tableKind(const TReportForm& f, const TReportSource& s)
{
    if (f.RepeatPageCounter == 2)
        return TTableKind::Horizontal;
    if (f.RepeatPageCounter == 3)
        return TTableKind::Vertical;
    if (s.straightnessOfFlatness)
        return TTableKind::StraightnessLines;
    if (straightnessPage(s))
        return f.AddStraightnessMean ? TTableKind::Mean : TTableKind::Straightness;
    return TTableKind::Runs;
}

// The result can be null when the source holds no such store, so listOf() and seriesCount() test
// it before use.
const TCykl* storeOf(const TReportSource& s, TTableKind k)
{
    switch (k) {
    case TTableKind::StraightnessLines:
    case TTableKind::Straightness:
        return s.straightnessRuns;
    case TTableKind::Horizontal:
    case TTableKind::Vertical:
        return s.componentRuns;
    case TTableKind::Runs:
        return s.runs;
    // The mean is one list of points and not a store of runs; listOf() and seriesCount() deal with
    // it before they ask here.
    case TTableKind::Mean:
        return nullptr;
    }
    // Reached only by a value outside the enumerators; it gives every path a return value.
    return nullptr;
}

// A flatness map not levelled prints its measured lines only.
bool flatnessLinesOnly(const TReportSource& s, TTableKind k)
{
    return k == TTableKind::StraightnessLines && !s.flatnessLines.isEmpty();
}

// The run series `series` of the table reads.
int runOf(const TReportSource& s, TTableKind k, int series)
{
    if (flatnessLinesOnly(s, k))
        return series >= 0 && series < s.flatnessLines.size() ? s.flatnessLines[series] : -1;
    // Runs without a point are skipped: if runs 0 and 2 were measured, series 1 of the table reads
    // run 2 and its caption says 3.
    if (k == TTableKind::Straightness && s.runs) {
        const QList<int> zmierzone = StraightnessMeasuredRuns(*s.runs);
        return series >= 0 && series < zmierzone.size() ? zmierzone[series] : -1;
    }
    // The other tables use the series number as the run index, with no range check here; the
    // callers check it against the store.
    return series;
}

// The runs the mean profile averages (those measured), as its caption names them.
QString meanRunsText(const TReportSource& s)
{
    // With no measured run, run 0 stands in, so that front() and back() below have an element to
    // read.
    QList<int> runs = s.runs ? StraightnessMeasuredRuns(*s.runs) : QList<int>{};
    if (runs.isEmpty())
        runs << 0;
    // Runs 0, 1 and 2 give "Mean of series 1 to 3", while 0 and 2 have a gap and give "Mean of
    // series 1, 3". A single run counts as consecutive and is named twice, as in "1 to 1".
    bool consecutive = true;
    for (int i = 1; i < runs.size(); ++i)
        consecutive = consecutive && runs[i] == runs[i - 1] + 1;
    if (consecutive)
        return L("RaportSredniaSerii", "Mean of series %1 to %2")
            .arg(QString::number(runs.front() + 1), QString::number(runs.back() + 1));
    QStringList numbers;
    for (int r : runs)
        numbers << QString::number(r + 1);
    return L("RaportSredniaSeriiLista", "Mean of series %1").arg(numbers.join(QStringLiteral(", ")));
}

// The point list series `series` prints (null: none).
const TPunkt* listOf(const TReportSource& s, TTableKind k, int series)
{
    // The mean table has one series, number 0; any other number has no list.
    if (k == TTableKind::Mean)
        return series == 0 ? s.straightnessMean : nullptr;
    const TCykl* c = storeOf(s, k);
    // From here on `series` is an index into the store and no longer the row of the table. The
    // range test that follows also catches the -1 of runOf().
    series = runOf(s, k, series);
    if (!c || series < 0 || series >= c->Count())
        return nullptr;
    // The pointer returned leads into the store's own run, so it must not be kept beyond the life
    // of the source.
    const TC& run = (*c)[series];
    return k == TTableKind::Horizontal ? &run.Punkt_X : k == TTableKind::Vertical ? &run.Punkt_Y : &run.Punkt;
}

// Series of the table: the runs of Cykl, but never more than the store
// read holds (a missing run would print rows that are not measured).
int seriesCount(const TReportForm& f, const TReportSource& s)
{
    const TTableKind k = tableKind(f, s);
    // The mean has no store, so it has to be counted before storeOf() is asked; otherwise it would
    // come out as zero series.
    if (k == TTableKind::Mean)
        return s.straightnessMean ? 1 : 0;
    const TCykl* store = storeOf(s, k);
    if (!store)
        return 0;
    // The number of lines is not checked against the store: a line whose run is not there gets a
    // null list from listOf() and so prints no points.
    if (flatnessLinesOnly(s, k))
        return int(s.flatnessLines.size());
    // With 5 runs in the main store and 3 in the store read, 3 series are printed. Without a main
    // store the store read decides alone.
    const int all = s.runs ? std::min(s.runs->Count(), store->Count()) : store->Count();
    // A straightness run that holds no point is no run of the test.
    if (k == TTableKind::Straightness && s.runs) {
        // The measured runs are indexes, so each is compared with the cap: with runs 0, 2 and 4
        // measured and a cap of 3, runs 0 and 2 count and the result is 2.
        const QList<int> zmierzone = StraightnessMeasuredRuns(*s.runs);
        return int(std::count_if(zmierzone.begin(), zmierzone.end(), [all](int r) { return r < all; }));
    }
    return all;
}

// Points of series `series`: those of the run of Cykl, again capped by the
// store read.
int pointCount(const TReportForm& f, const TReportSource& s, int series)
{
    // The table's cell lookup tests its row against this result before it indexes the list, so the
    // count must not exceed the size of the list returned by listOf().
    const TTableKind k = tableKind(f, s);
    const TPunkt* list = listOf(s, k, series);
    if (!list)
        return 0;
    // The mean belongs to no single run, so there is no run of the main store to cap it by.
    if (k == TTableKind::Mean || !s.runs)
        return list->Count();
    // listOf() above took the table's series number and mapped it itself. Mapping it earlier would
    // apply the lookup twice and read another run.
    series = runOf(s, k, series);
    if (series < 0 || series >= s.runs->Count())
        return 0;
    // A main run of 11 points with a component list of 9 gives 9 rows, so neither list is read
    // past its end.
    return std::min((*s.runs)[series].Punkt.Count(), list->Count());
}

// The reverse value of the main pass at a point of a component table: the
// component passes hold 0 where the reverse run never came.
double mainReverse(const TReportSource& s, int series, int point)
{
    // A run or point that the main pass does not hold gives the same mark as a value not measured.
    // `series` needs no mapping, since runOf() leaves it unchanged for the component tables.
    if (!s.runs || series < 0 || series >= s.runs->Count())
        return kNotMeasuredYet;
    const TPunkt& main = (*s.runs)[series].Punkt;
    return point >= 0 && point < main.Count() ? main[point].Xr : kNotMeasuredYet;
}

// The position unit of a straightness table: mm for the metric units, inch
// otherwise (a pitch measurement still has its positions in length).
TDystans_Unit straightnessPositionUnit()
{
    // The unit is loaded once, so both comparisons below see the same value even if the setting
    // changes meanwhile.
    const TDystans_Unit d = Dystans_Unit.load();
    return d == _mm || d == _um ? _mm : _inch;
}

QString tableTitle(const TReportForm& f, const TReportSource& s)
{
    // The repeat number is tested before the rotary flag, so repeats 2 and 3 have the axis titles
    // whether the test is linear or rotary.
    if (positioningPage(s)) {
        if (f.RepeatPageCounter == 2)
            return L("TabPomPoz3", "Positioning measurement table - horizontal axis");
        if (f.RepeatPageCounter == 3)
            return L("TabPomPoz2", "Positioning measurement table - vertical axis");
        return s.rotary ? L("TabPomPozAng", "Angular positioning measurement table")
                        : L("TabPomPoz", "Positioning measurement table");
    }
    if (straightnessPage(s)) {
        const QString t = s.dynamicStraightness ? L("TabPomDynPro", "Dynamic straightness measurement table")
                                                : L("TabPomPro", "Straightness measurement table");
        // The mean table adds its word to the title, as in "Straightness measurement table -
        // Mean".
        return f.AddStraightnessMean ? t + QStringLiteral(" - ") + L("InfoSredni", "Mean") : t;
    }
    if (s.page == TPage::Flatness) {
        switch (s.parallelismKind) {
        case _plaskosc:
            return L("TabPomPla", "Flatness measurement table");
        case _rownoleglosc:
            return L("TabPomPar", "Parallelism measurement table");
        case _prostopadlosc:
            return L("TabPomSqar", "Squareness measurement table");
        default:
            break;
        }
    }
    // Other pages, and a flatness page of a kind not listed above, have an empty title.
    return QString();
}

bool table(const TReportForm& f, const QString& n, QVariant& v)
{
    const TReportSource* s = CurrentReportSource();
    if (!s)
        return false;
    // Both record numbers count from 0; the captions and the point number add 1 for the reader.
    const int series = f.SeriesCountfrxUserDataSet.recNo();
    const int point = f.PointCountfrxUserDataSet.recNo();
    const TTableKind kind = tableKind(f, *s);
    const bool prost = straightnessPage(*s);
    const bool lines = kind == TTableKind::StraightnessLines;
    // A straightness run's two columns: vertical and horizontal in 3D,
    // headed as the page's table heads them; one component has no second.
    const bool straightnessRuns = kind == TTableKind::Straightness || kind == TTableKind::Mean;
    // Set only for 3D straightness: the two columns are then headed "Xv" and "Xh" in place of
    // forward and reverse.
    const bool twoComponents = straightnessRuns && s->straightness3D;
    // A one-way positioning test measured no reverse value, in any of its
    // tables.
    const bool forwardOnly = positioningPage(*s) && s->forwardOnly
                             && (kind == TTableKind::Runs || kind == TTableKind::Horizontal
                                 || kind == TTableKind::Vertical);
    // Gathers the three cases with an empty second column: lines of a flatness map, straightness
    // of one component, and a one-way test. The column's unit then prints "--" and its cells the
    // no-value text.
    const bool noSecond = lines || (straightnessRuns && !s->straightness3D) || forwardOnly;
    // Only the straightness and mean tables use the mm or inch rule. The component tables and the
    // flatness lines keep the position unit of the source.
    const TDystans_Unit positionUnit =
        kind == TTableKind::Straightness || kind == TTableKind::Mean ? straightnessPositionUnit() : s->positionUnit;
    if (is(n, "tabletitle"))
        v = tableTitle(f, *s);
    else if (is(n, "evaluationnote"))
        v = s->evaluationNote;
    else if (is(n, "pointnoheader"))
        v = prost ? L("TabPomProKol1", "Point") : L("TabPomPozKol1", "Point");
    else if (is(n, "distanceheader"))
        v = prost ? L("TabPomProKol2", "Position") : L("TabPomPozKol2", "Position");
    else if (is(n, "forwarderrorheader"))
        v = twoComponents ? QStringLiteral("Xv")
            : prost       ? L("TabPomProKol3", "Forward deviation")
                          : L("TabPomPozKol3", "Forward deviation");
    else if (is(n, "backwarderrorheader"))
        v = twoComponents ? QStringLiteral("Xh")
            : prost       ? L("TabPomProKol4", "Reverse deviation")
                          : L("TabPomPozKol4", "Reverse deviation");
    else if (is(n, "distanceunit"))
        v = DystUnitText(positionUnit);
    else if (is(n, "forwarderrorunit"))
        v = DystUnitText(s->deviationUnit);
    else if (is(n, "backwarderrorunit"))
        v = s->page == TPage::Flatness || noSecond ? QStringLiteral("--") : DystUnitText(s->deviationUnit);
    else if (is(n, "seriesno") || is(n, "seriesnocontinued")) {
        // On straightness and flatness pages with a parallelism kind set, the series are captioned
        // as lines and not as numbered runs.
        const bool osie = (prost || s->page == TPage::Flatness) && s->parallelismKind != _brak;
        // The first case that fits wins: the mean, then the name of a flatness line, then a named
        // line, then a bare number. Series 1 named "B" gives "Line: 2 - B" and without a name
        // "Line: 2". A plain series shows its run number: if runs 0 and 2 were measured, the
        // second series is "Series no.: 3".
        QString t;
        if (kind == TTableKind::Mean)
            // The mean profile is no run of its own: it says which runs it averages.
            t = meanRunsText(*s);
        else if (flatnessLinesOnly(*s, kind))
            t = pair("InfoNrOs", "Line", s->flatnessLineNames.value(series));
        else if (osie && series < s->seriesNames.size() && !s->seriesNames[series].isEmpty())
            t = pair("InfoNrOs", "Line", QString::number(series + 1) + QStringLiteral(" - ") + s->seriesNames[series]);
        else
            t = osie ? pair("InfoNrOs", "Line", QString::number(series + 1))
                     : pair("RaportNrSerii", "Series no.", QString::number(runOf(*s, kind, series) + 1));
        // The caption again over rows that run on from the page before.
        if (is(n, "seriesnocontinued"))
            t += QLatin1Char(' ') + L("RaportCiagDalszy", "(continued)");
        v = t;
    } else if (is(n, "pointno"))
        v = point + 1;
    else if (is(n, "distance") || is(n, "forwarderror") || is(n, "backwarderror")) {
        // The row is checked against the capped point count before the list is fetched, so a row
        // past the end leaves the pointer null.
        const TPunkt* list = point < pointCount(f, *s, series) ? listOf(*s, kind, series) : nullptr;
        if (!list) {
            // The name is answered with a blank cell, so it counts as handled.
            v = QString();
            return true;
        }
        const TP& p = (*list)[point];
        // Only the main table of a positioning page turns the sign: with the flag set a deviation
        // of 2 prints as -2, and the component tables keep theirs.
        const double sign = kind == TTableKind::Runs && positioningPage(*s) && s->reverseSign ? -1.0 : 1.0;
        // Position and forward value are handled before the test for a missing second column, so a
        // one-way test loses only its reverse cells.
        if (is(n, "distance"))
            v = DystToStr(positionUnit, p.Dystans);
        else if (is(n, "forwarderror"))
            v = DeviationToStr(s->deviationUnit, sign * p.Xa);
        else if (noSecond)
            v = kNoValue.toString();
        else if (kind == TTableKind::Horizontal || kind == TTableKind::Vertical)
            v = TransverseReverseToStr(s->deviationUnit, p.Xr, mainReverse(*s, series, point));
        else
            v = DeviationToStr(s->deviationUnit, sign * p.Xr);
    } else
        return false;
    return true;
}

// A flatness table cell without a value.
constexpr double kNoCell = 2147483647.0;

// The flatness cross table: a cell per X and Y value, the elevation
// rounded to whole units; the "no value" mark prints empty.
void fillFlatnessTable(TReportCrossTable& t)
{
    const TReportSource* s = CurrentReportSource();
    if (!s)
        return;
    // The headers are positions in the position unit: its decimals, not the
    // digits of a diagonal's length.
    t.setHeaderFormat([u = s->positionUnit](double v) { return withoutNegativeZero(DystToStr(u, DystUnitToDyst(u, v))); });
    // A cell is added for every pair of X and Y, blank ones too, so a position without any
    // elevation keeps its row or column.
    for (int i = 0; i < s->flatnessX.size(); ++i)
        for (int j = 0; j < s->flatnessY.size(); ++j) {
            // The stored cells may be fewer than the positions, so both indexes are checked; a
            // missing cell prints blank, like a marked one. The mark is a whole number that a
            // double holds exactly, so comparing with == works.
            const double cell = i < s->flatnessCells.size() && j < s->flatnessCells[i].size()
                                    ? s->flatnessCells[i][j]
                                    : kNoCell;
            // Whole units; "+ 0.0" makes a position of -0 a plain 0.
            const QString text = cell == kNoCell ? QString() : withoutNegativeZero(QString::asprintf("%.0f", cell));
            t.add(s->flatnessX[i] + 0.0, s->flatnessY[j] + 0.0, text);
        }
}

// A choice outside 0 to 2 prints the caption alone, with nothing after the colon.
QString statsText(int choice)
{
    QString t = L("ReportStatistics", "Statistics") + QStringLiteral(": ");
    switch (choice) {
    case 0:
        return t + L("ReportEndPointFitting", "end point fitting");
    case 1:
        return t + L("ReportLeastSquaresFitting", "least squares fitting");
    case 2:
        return t + L("ReportNone", "none");
    default:
        return t;
    }
}

} // namespace

TDane_Maszyna ReportSharedRecord(const QList<const TDane_Maszyna*>& records, TDane_Maszyna base)
{
    // Pointers to members let one loop serve all six texts. Axes "X", "Y" and "X" become "X, Y";
    // blanks and "--" are skipped, so "--" is left only when no record names a value.
    for (QString TDane_Maszyna::*field : {&TDane_Maszyna::Nazwa, &TDane_Maszyna::Nr_Seryjny, &TDane_Maszyna::Os,
                                          &TDane_Maszyna::Data, &TDane_Maszyna::Operator, &TDane_Maszyna::Firma}) {
        QStringList values;
        for (const TDane_Maszyna* m : records) {
            const QString value = (m->*field).trimmed();
            if (!value.isEmpty() && value != QStringLiteral("--") && !values.contains(value))
                values << value;
        }
        // The value that came with `base` is overwritten in each case, even when there are no
        // records.
        base.*field = values.isEmpty() ? QStringLiteral("--") : values.join(QStringLiteral(", "));
    }
    // Leaves here with the conditions and notes of `base` as they came; the loops below would
    // blank them if the list were empty.
    if (records.isEmpty())
        return base;
    // The conditions of every file, not of the one opened last; a file that
    // recorded none says so with its "--".
    for (QString TDane_Maszyna::*field : {&TDane_Maszyna::Wilgotnosc, &TDane_Maszyna::Cisnienie,
                                          &TDane_Maszyna::Temperatura_Powietrza, &TDane_Maszyna::Temperatura_Materialu,
                                          &TDane_Maszyna::Temperatura_Odniesienia}) {
        // Unlike the names above, "--" is kept here, so "20 °C" and "--" give "20 °C, --".
        QStringList values;
        for (const TDane_Maszyna* m : records) {
            QString value = (m->*field).trimmed();
            // "20.0 °C" of an older file and "20.00 °C" are one setting.
            if (field == &TDane_Maszyna::Temperatura_Odniesienia)
                value = ReportReferenceTemperatureText(value);
            if (!value.isEmpty() && !values.contains(value))
                values << value;
        }
        // When every record is blank the result is an empty text and not "--".
        base.*field = values.join(QStringLiteral(", "));
    }
    // The notes of every file in turn, each line once; what does not fit
    // the last note line runs on in it.
    QStringList notes;
    // Blank lines are found by trimming, but duplicates are compared as written, so two lines that
    // differ only in spaces at the end both stay.
    for (const TDane_Maszyna* m : records)
        for (const QString& line : m->Informacje)
            if (!line.trimmed().isEmpty() && !notes.contains(line))
                notes << line;
    for (std::size_t i = 0; i < base.Informacje.size(); ++i) {
        const bool last = i + 1 == base.Informacje.size();
        // With three note lines and five notes, the first two lines take one note each and the
        // last takes "n3; n4; n5". With fewer notes than lines, value() and mid() give empty text,
        // so old notes of `base` are cleared.
        base.Informacje[i] = last ? QStringList(notes.mid(qsizetype(i))).join(QStringLiteral("; "))
                                  : notes.value(qsizetype(i));
    }
    return base;
}

// The record is not copied, so it must outlive the scope. The pointer in force is saved before the
// body replaces it.
TReportPageRecordScope::TReportPageRecordScope(const TDane_Maszyna* record) : m_previous(pageRecord)
{
    pageRecord = record;
}

TReportPageRecordScope::~TReportPageRecordScope()
{
    // Going back to the earlier record, and not to null, lets one scope sit inside another as long
    // as they end in reverse order.
    pageRecord = m_previous;
}

void InstallReportValueHandlers(TReportForm& form)
{
    // The handlers keep this pointer to read the repeat number, titles and rows at print time.
    // They are stored in the form's own members, so the form must stay at the same address as long
    // as they are in use.
    TReportForm* f = &form;
    form.TitlePagefrxReport.addValueHandler([](const QString& n, QVariant& v) {
        if (shared(n, v))
            return;
        if (is(n, "report"))
            if (const TReportSource* s = CurrentReportSource())
                v = ReportKindText(*s);
    });
    form.ParametersPagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v) || parameters(*f, n, v))
            return;
        // Only the subtitle needs the source; the two captions print without one.
        const TReportSource* s = CurrentReportSource();
        if (is(n, "results"))
            v = L("RaportWyniki", "Results");
        else if (is(n, "conditions"))
            v = L("RaportWarunkiPomiaru", "Measurement conditions");
        else if (is(n, "subtitle") && s)
            v = subtitle(*s, f->RepeatPageCounter);
    });
    form.ChartPagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v))
            return;
        // Repeats 2 and 3 have titles of their own and any other repeat number uses the first.
        if (is(n, "chartsubtitle"))
            v = f->RepeatPageCounter == 2 ? f->Title2 : f->RepeatPageCounter == 3 ? f->Title3 : f->Title;
    });
    form.TablePagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (!shared(n, v))
            table(*f, n, v);
    });
    form.FlatnessTablefrxReport.addValueHandler([](const QString& n, QVariant& v) {
        if (shared(n, v))
            return;
        const TReportSource* s = CurrentReportSource();
        // The titles are answered for plain flatness only; on another page or for another kind the
        // variable keeps the value it came with.
        const bool flatness = s && s->page == TPage::Flatness && s->parallelismKind == _plaskosc;
        if (is(n, "tabletitle") && flatness)
            v = L("TabPomPla", "Flatness measurement table");
        else if (is(n, "tabletitlecontinued") && flatness)
            v = QString(L("TabPomPla", "Flatness measurement table") + QLatin1Char(' ')
                        + L("RaportCiagDalszy", "(continued)"));
        else if (is(n, "tableunits") && s)
            v = L("RaportPlaskoscJednostki", "Rows X, columns Y: %1; heights: %2")
                    .arg(DystUnitText(s->positionUnit), DystUnitText(s->deviationUnit));
    });
    // The hook looks up the source when it runs and not when it is installed, so the cells belong
    // to the report then being made.
    form.FlatnessTablefrxReport.OnBeforePrint = [](const QString&, TReportCrossTable& t) { fillFlatnessTable(t); };
    form.SimplePagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v) || parameters(*f, n, v))
            return;
        // The kind text is followed by the norm header for repeat 1, whatever repeat is being
        // printed.
        if (is(n, "chartsubtitle"))
            if (const TReportSource* s = CurrentReportSource())
                v = QString(SimpleReportKindText(*s) + QLatin1Char(' ') + PrepareNormHeader(*s, 1));
    });
    form.Simple3DPagefrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        if (shared(n, v) || parameters(*f, n, v))
            return;
        // "results2" and "results3" further down read entries 0 and 1 of the 3D results, so the
        // number in the name is two above the index.
        const TReportSource* s = CurrentReportSource();
        if (!s)
            return;
        if (is(n, "chartsubtitle"))
            v = QString(L("PomPoz", "Positioning") + QLatin1Char(' ') + PrepareNormHeader(*s, 1));
        else if (is(n, "chartsubtitle2"))
            v = L("PomPozV", "Straightness - vertical");
        else if (is(n, "chartsubtitle3"))
            v = L("PomPozH", "Straightness - horizontal");
        else if (is(n, "stats"))
            v = statsText(s->dp3dStatistics);
        else if (is(n, "results2"))
            v = s->dp3dResults[0];
        else if (is(n, "results3"))
            v = s->dp3dResults[1];
    });
    form.DiagonalfrxReport.addValueHandler([f](const QString& n, QVariant& v) {
        // Uses fixed() and not shared(): shared() would answer a plain name such as "machine" from
        // the report source, while here it must speak for the three measurements together.
        if (fixed(n, v))
            return;
        // The position in this array gives the number in the variable names: entry 0 answers
        // "axis1", entry 2 "axis3".
        const std::array<std::pair<const TDane_Maszyna*, QString>, 3> axes = {{
            {&f->MachineData1, L("sqrReferenceAxis", "reference axis")},
            {&f->MachineData2, L("sqrSecondAxis", "second axis")},
            {&f->MachineData3, L("sqrDiagonal", "diagonal")},
        }};
        if (is(n, "chartsubtitle")) {
            v = L("PomSqar", "Squareness");
            return;
        }
        if (is(n, "squarenessresult")) {
            // The page's result: "Squareness: 90° 0' 8" = 41.67 µm/m".
            const TReportSource* s = CurrentReportSource();
            if (s && !s->results[0].values.isEmpty())
                v = QString(s->results[0].captions.value(0) + QStringLiteral(": ") + s->results[0].values.value(0));
            // Leaves even when there is no result, so the name does not go on to the machine-data
            // tests.
            return;
        }
        if (is(n, "squarenessaxes")) {
            // Which measurement each line of the sketch stands for.
            QStringList osie;
            // An axis without a recorded name shows its role alone, for example "reference axis: X
            // second axis: Y   diagonal".
            for (const auto& [dane, nazwa] : axes)
                osie << (dane->Os.isEmpty() ? nazwa : nazwa + QStringLiteral(": ") + dane->Os);
            v = osie.join(QStringLiteral("   "));
            return;
        }
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const QString suffix = QString::number(i + 1);
            // qPrintable() points into a temporary that lives until the end of this condition,
            // long enough for the comparison but not to be stored.
            if (is(n, qPrintable(QStringLiteral("chartsubtitle") + suffix))) {
                v = QString(L("PomPoz", "Positioning") + QStringLiteral(" - ") + axes[i].second);
                return;
            }
            // Only names with the suffix of this record can match; the others go on to the next
            // record and, after the third, to the joint record below.
            if (machineData(n, *axes[i].first, suffix, v))
                return;
        }
        // The first page names the machine of the three measurements.
        machineData(n, ReportSharedRecord({&f->MachineData1, &f->MachineData2, &f->MachineData3}), QString(), v);
    });
    // Rows of the measurement table: as many points as the current series has.
    auto points = [f] {
        // Past the last series there is no current run, so the count becomes 0 and no point rows
        // are left over from the one before.
        const TReportSource* s = CurrentReportSource();
        int n = 0;
        if (s && !f->SeriesCountfrxUserDataSet.eof())
            n = pointCount(*f, *s, f->SeriesCountfrxUserDataSet.recNo());
        f->PointCountfrxUserDataSet.setCount(n);
    };
    // Both moves need the hook: onFirst sizes the points of the first series and onNext those of
    // each later one. With one missing, a series would print with the point count of another.
    form.SeriesCountfrxUserDataSet.onFirst = points;
    form.SeriesCountfrxUserDataSet.onNext = points;
    // Asked for at run time, because the count depends on the source and the repeat number of that
    // moment; no source means no series.
    form.RunCount = [f] {
        const TReportSource* s = CurrentReportSource();
        return s ? seriesCount(*f, *s) : 0;
    };
}

} // namespace zyl
