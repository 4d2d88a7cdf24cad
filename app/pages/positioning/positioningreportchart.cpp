/*
 * Draws the main and the two transverse positioning charts, with their deviation grids, either to
 * browse one run among the others or as a report of means, bands and reversal. A drawing starts by
 * clearing the charts, then works on its own copy of the runs, computes the statistics of the
 * three components into the shared stores, and only then adds points. The extremes met while
 * plotting the main chart scale its axes afterwards. The legend is settled last, because it
 * depends on which series are active and hold points. Series are addressed everywhere by their
 * enum value, which is also their row in the description table.
 */
#include "app/pages/positioning/positioningreportchart.h"

#include "app/mainstores.h"
#include "app/pages/positioninggrid.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "measure/geometry/straightfits.h"
#include "measure/positioning/positioningtext.h"
#include "platform/chart/chart.h"
#include "platform/chart/chartlegend.h"
#include "ui/controls/extstringgrid.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCore/QSet>
#include <QtGui/QColor>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace zyl {

namespace {

// Start values for a search of extremes: the first plotted value replaces both. If nothing is
// plotted they stay as they are, so a minimum of 1e12 above a maximum of -1e12 marks an empty
// drawing.
constexpr double kNoMin = 1e12;
constexpr double kNoMax = -1e12;

// Name on the main chart, kind and English title of each series.
enum class TRodzaj { Linia, Punkty, Strzalka };
// One row of the series table. The pointers refer to string literals, so a row owns nothing.
// `tytul` is only the starting title, since a report rewrites the titles of the sigma lines and of
// the reversal line.
struct TOpisSerii {
    const char* nazwa;
    TRodzaj rodzaj;
    const char* tytul;
    QRgb kolor;
};

// The rows are indexed by the numeric value of TReportSeries, so their order must follow that
// enum. A row added in one place only would shift names, kinds and colours of the series after it.
// Too few rows would still compile and leave null names at the end.
const std::array<TOpisSerii, kReportSeriesCount>& OpisySerii()
{
    static const std::array<TOpisSerii, kReportSeriesCount> opisy{{
        {"PozycjonowanieRaportLiniaZeraLineSeries", TRodzaj::Linia, "Zero line", qRgb(0, 0, 0)},
        {"PozycjonowanieRaportPomiarDoPrzoduLineSeries", TRodzaj::Linia, "Forward run", qRgb(0, 0, 255)},
        {"PozycjonowanieRaportPomiarDoTyluLineSeries", TRodzaj::Linia, "Reverse run", qRgb(255, 0, 0)},
        {"PozycjonowanieRaportPomiaryDoPrzoduPointSeries", TRodzaj::Punkty, "Forward measurements", qRgb(0, 0, 255)},
        {"PozycjonowanieRaportPomiaryDoTyluPointSeries", TRodzaj::Punkty, "Reverse measurements", qRgb(255, 0, 0)},
        {"PozycjonowanieRaportPomiarDoPrzoduArrowSeries", TRodzaj::Strzalka, "Forward direction", qRgb(0, 0, 255)},
        {"PozycjonowanieRaportPomiarDoTyluArrowSeries", TRodzaj::Strzalka, "Reverse direction", qRgb(255, 0, 0)},
        {"PozycjonowanieRaportSredniaDoPrzoduLineSeries", TRodzaj::Linia, "Forward mean", qRgb(0, 0, 255)},
        {"PozycjonowanieRaportSredniaPlus3SigmaDoPrzoduLineSeries", TRodzaj::Linia, "Forward mean +3 Sigma", qRgb(100, 149, 237)},
        {"PozycjonowanieRaportSredniaMinus3SigmaDoPrzoduLineSeries", TRodzaj::Linia, "Forward mean -3 Sigma", qRgb(100, 149, 237)},
        {"PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries", TRodzaj::Linia, "Forward mean +/-3 Sigma", qRgb(100, 149, 237)},
        {"PozycjonowanieRaportSredniaDoTyluLineSeries", TRodzaj::Linia, "Reverse mean", qRgb(255, 0, 0)},
        {"PozycjonowanieRaportSredniaPlus3SigmaDoTyluLineSeries", TRodzaj::Linia, "Reverse mean +3 Sigma", qRgb(255, 128, 128)},
        {"PozycjonowanieRaportSredniaMinus3SigmaDoTyluLineSeries", TRodzaj::Linia, "Reverse mean -3 Sigma", qRgb(255, 128, 128)},
        {"PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries", TRodzaj::Linia, "Reverse mean +/-3 Sigma", qRgb(255, 128, 128)},
        {"PozycjonowanieRaportSredniaDwukierunkowaLineSeries", TRodzaj::Linia, "Bidirectional mean", qRgb(0, 128, 0)},
        {"PozycjonowanieRaportSredniaPlus3SigmaDwukierunkowaLineSeries", TRodzaj::Linia, "Bidirectional mean +3 Sigma", qRgb(0, 192, 0)},
        {"PozycjonowanieRaportSredniaMinus3SigmaDwukierunkowaLineSeries", TRodzaj::Linia, "Bidirectional mean -3 Sigma", qRgb(0, 192, 0)},
        {"PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries", TRodzaj::Linia, "Bidirectional mean +/-3 Sigma", qRgb(0, 192, 0)},
        {"PozycjonowanieRaportSredniaVDILineSeries", TRodzaj::Linia, "VDI mean", qRgb(128, 0, 128)},
        {"PozycjonowanieRaportSredniaPlusUVDILineSeries", TRodzaj::Linia, "VDI mean + U/2", qRgb(255, 128, 0)},
        {"PozycjonowanieRaportSredniaMinusUVDILineSeries", TRodzaj::Linia, "VDI mean - U/2", qRgb(255, 128, 0)},
        {"PozycjonowanieRaportSredniaUVDILineSeries", TRodzaj::Linia, "VDI mean +/- U/2", qRgb(255, 128, 0)},
        {"PozycjonowanieRaportSredniaPlusAVDILineSeries", TRodzaj::Linia, "VDI mean + A", qRgb(128, 128, 0)},
        {"PozycjonowanieRaportSredniaMinusAVDILineSeries", TRodzaj::Linia, "VDI mean - A", qRgb(128, 128, 0)},
        {"PozycjonowanieRaportSredniaAVDILineSeries", TRodzaj::Linia, "VDI mean +/- A", qRgb(128, 128, 0)},
        {"PozycjonowanieRaportLuzZwrotnyLineSeries", TRodzaj::Linia, "Reversal error", qRgb(0, 128, 128)},
    }};
    return opisy;
}

// True for the nine lines whose limits depend on the sigma factor: plus, minus and combined entry
// for the forward, reverse and bidirectional means. The VDI lines are not among them, so
// ChangeSeriesTitle() leaves their titles alone, and the constructor names its dashed VDI limits
// separately.
bool Pasmo(TReportSeries s)
{
    switch (s) {
    case TReportSeries::SredniaPlusDoPrzodu:
    case TReportSeries::SredniaMinusDoPrzodu:
    case TReportSeries::Srednia3SigmaDoPrzodu:
    case TReportSeries::SredniaPlusDoTylu:
    case TReportSeries::SredniaMinusDoTylu:
    case TReportSeries::Srednia3SigmaDoTylu:
    case TReportSeries::SredniaPlusDwukierunkowa:
    case TReportSeries::SredniaMinusDwukierunkowa:
    case TReportSeries::Srednia3SigmaDwukierunkowa:
        return true;
    default:
        return false;
    }
}


// Running extremes of the values plotted on the main chart.
struct Zakres {
    double min = kNoMin;
    double max = kNoMax;
    // A NaN or an infinity is dropped, since one of them could spoil the axis range for the whole
    // chart. The values 3, -2 and NaN leave min at -2 and max at 3.
    void dodaj(double v)
    {
        if (!std::isfinite(v))
            return;
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

// The transverse lists of a copy take the main targets as their abscissa.
void CeleDoPoprzecznych(TC& run)
{
    // Only Dystans is overwritten; the measured deviations stay. The loop ends with the shorter
    // list: with 5 main points and 3 on X, indexes 0 to 2 are set and nothing is read or written
    // past an end.
    for (TPunkt* lista : {&run.Punkt_X, &run.Punkt_Y}) {
        const int n = std::min(lista->Count(), run.Punkt.Count());
        for (int j = 0; j < n; ++j)
            (*lista)[j].Dystans = run.Punkt[j].Dystans;
    }
}

// The transverse list of a run levelled; a list shorter than the main one
// is left as it is (its points beyond the end are never indexed).
void Poziomuj(const TPunkt& zrodlo, TPunkt& cel, const TReportDrawing& r, bool osX)
{
    // The levelling method is common to both transverse axes, but each axis has its own pair of
    // reference points.
    raport::LevelProfile(zrodlo, cel, r.statisticsKind, osX ? r.pointX0 : r.pointY0,
                           osX ? r.pointX1 : r.pointY1);
}

// Null stands for "no point at this index", which lets the drawing loops walk the main list and
// pass over a shorter transverse one. The pointer refers into `lista` and holds only as long as
// that list is not changed.
const TP* Punkt(const TPunkt& lista, int j)
{
    return j >= 0 && j < lista.Count() ? &lista[j] : nullptr;
}

} // namespace

// ---------------------------------------------------------------- helpers

namespace raport {

// The zyl:: qualifier is essential. Without it the name would resolve to this very function, which
// would call itself without end.
QString ChangeSigmaScaler(const QString& tytul, int k)
{
    // The chart parameters dialog names its band group by the same rule.
    return zyl::ChangeSigmaScaler(tytul, k);
}

// `rodzaj` 0 levels with the two reference points p0 and p1, 1 uses a fit that takes no reference
// points, and any other value copies the profile unlevelled. The coefficients a and b are only
// there to satisfy the two fits and are dropped.
void LevelProfile(const TPunkt& zrodlo, TPunkt& cel, int rodzaj, int p0, int p1)
{
    double a = 0.0, b = 0.0;
    bool ok = true;
    if (rodzaj == 0)
        ok = ProstoliniowoscMPK_2(zrodlo, cel, p0, p1, a, b);
    else if (rodzaj == 1)
        ok = ProstoliniowoscMNK(zrodlo, cel, a, b);
    else
        cel.Assign(zrodlo);
    // After a failed fit the raw profile is copied if the result has the wrong number of points,
    // so that indexes keep matching the source. If the counts agree, `cel` stays as the fit left
    // it.
    if (!ok && cel.Count() != zrodlo.Count())
        cel.Assign(zrodlo);
}

} // namespace raport

// ---------------------------------------------------------------- series

QString ReportSeriesName(TReportSeries s, TChartComponent w)
{
    // The main chart uses the table's name unchanged. On the X chart
    // "PozycjonowanieRaportLuzZwrotnyLineSeries" becomes
    // "PozycjonowanieRaportLuzZwrotnyXLineSeries", so the names differ from chart to chart.
    QString n = QString::fromLatin1(OpisySerii()[std::size_t(s)].nazwa);
    if (w == TChartComponent::MainComponent)
        return n;
    // The transverse charts insert their letter before the kind.
    for (const char* rodzaj : {"LineSeries", "PointSeries", "ArrowSeries"})
        if (n.endsWith(QLatin1String(rodzaj)))
            return n.insert(n.size() - qsizetype(qstrlen(rodzaj)), w == TChartComponent::X ? u'X' : u'Y');
    return n;
}

// Series are created in enum order, which makes the place in m_reportSeries equal to the
// TReportSeries value. They start inactive, and each drawing switches on what it shows.
TReportChart::TReportChart(TChartComponent skladowa, const QString& nazwa)
    : m_chart(new TChart), m_component(skladowa)
{
    m_chart->setObjectName(nazwa);
    for (int i = 0; i < kReportSeriesCount; ++i) {
        const auto s = TReportSeries(i);
        const TOpisSerii& o = OpisySerii()[std::size_t(i)];
        const QString n = ReportSeriesName(s, skladowa);
        TChartSeries* seria = nullptr;
        switch (o.rodzaj) {
        case TRodzaj::Linia: {
            TLineSeries* l = m_chart->addLineSeries(n);
            // Limits and sigma band entries are thin and dashed, to stand apart from the means and
            // measured runs at width 2. The zero line is given no pen here and keeps the one it
            // was created with.
            if (Pasmo(s) || s == TReportSeries::SredniaPlusUVDI || s == TReportSeries::SredniaMinusUVDI
                || s == TReportSeries::SredniaPlusAVDI || s == TReportSeries::SredniaMinusAVDI)
                l->setPen(QPen(QColor(o.kolor), 1, Qt::DashLine));
            else if (s != TReportSeries::LiniaZera)
                l->setPen(QPen(QColor(o.kolor), 2));
            // Point markers are reserved for the two lines that carry a run while browsing; means
            // and limits are plain lines.
            l->setPointerVisible(s == TReportSeries::PomiarDoPrzodu || s == TReportSeries::PomiarDoTylu);
            seria = l;
            break;
        }
        case TRodzaj::Punkty: {
            TPointSeries* p = m_chart->addPointSeries(n);
            p->setPointerSize(5);
            seria = p;
            break;
        }
        case TRodzaj::Strzalka:
            seria = m_chart->addArrowSeries(n);
            break;
        }
        // Every kind has to have set `seria` by now. A new TRodzaj value without its own case
        // would arrive here with a null pointer.
        seria->setColor(QColor(o.kolor));
        seria->setTitle(QString::fromUtf8(o.tytul));
        seria->setActive(false);
        m_reportSeries[std::size_t(i)] = seria;
    }
    // Off until a drawing decides: the report switches the legend on, the browse view switches it
    // off again.
    m_chart->setLegendVisible(false);
    // Beside the plot, one series a line: a legend across the top cuts its
    // titles short once the report shows more than a few series.
    m_chart->chart()->legend()->setAlignment(Qt::AlignRight);
}

// Gives null when the series is of another kind. Rysownik::dodaj() and UkryjWLegendzie() test for
// that.
TXYSeries* TReportChart::xy(TReportSeries s) const
{
    return qobject_cast<TXYSeries*>(seria(s));
}

TArrowSeries* TReportChart::strzalka(TReportSeries s) const
{
    return qobject_cast<TArrowSeries*>(seria(s));
}

// Points and active flags go, while titles, pens and colours stay. With everything switched off,
// the next drawing only has to name what it wants to show, and nothing of the previous view is
// left behind.
void TReportChart::ClearChart()
{
    for (TChartSeries* s : m_reportSeries) {
        s->clear();
        s->setActive(false);
    }
}

// Starts from the title as it now stands, not from the table, so repeated reports build on the
// result of the previous call.
void TReportChart::ChangeSeriesTitle(int k)
{
    for (int i = 0; i < kReportSeriesCount; ++i)
        if (Pasmo(TReportSeries(i)))
            m_reportSeries[std::size_t(i)]->setTitle(raport::ChangeSigmaScaler(m_reportSeries[std::size_t(i)]->title(), k));
}

// ---------------------------------------------------------------- standards

void WykresPozycjonowanieRaportNorma(TPositioningReportVisibility& f, TNorma norma)
{
    // The eight flags are cleared first, so each case below lists only what its standard shows.
    // Flags not named here, such as the choice of measured points, keep the operator's setting.
    f.PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active = false;
    f.PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries_Active = false;
    f.PozycjonowanieRaportSredniaDoTyluLineSeries_Active = false;
    f.PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active = false;
    f.PozycjonowanieRaportSredniaDwukierunkowaLineSeries_Active = false;
    f.PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active = false;
    f.PozycjonowanieRaportSredniaVDILineSeries_Active = false;
    f.PozycjonowanieRaportLuzZwrotnyLineSeries_Active = false;
    switch (norma) {
    case _VDI:
    case _VDI_2617:
        // This single flag governs seven series in Raport(): the VDI mean, the limits for U/2 and
        // A, and their two legend entries.
        f.PozycjonowanieRaportSredniaVDILineSeries_Active = true;
        break;
    case _NMTBA:
        f.PozycjonowanieRaportSredniaDwukierunkowaLineSeries_Active = true;
        f.PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active = true;
        break;
    case _JIS:
        f.PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active = true;
        f.PozycjonowanieRaportSredniaDoTyluLineSeries_Active = true;
        break;
    // Any standard without a case of its own, _ISO_2014 among them, gets both directional means
    // with their bands and the reversal line.
    default:
        f.PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active = true;
        f.PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries_Active = true;
        f.PozycjonowanieRaportSredniaDoTyluLineSeries_Active = true;
        f.PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active = true;
        f.PozycjonowanieRaportLuzZwrotnyLineSeries_Active = true;
        break;
    }
}

// Switches both means on for a transverse chart. In a one-way test Raport() still keeps the
// reverse one off.
void PositioningReportStandardXY(TTransverseVisibility& f)
{
    f.MeanForward_Active = true;
    f.MeanBackward_Active = true;
}

// Multiplier of sigma for the drawn limits and for their titles. With a mean of 1.0 and a sigma of
// 0.5, _ISO_2014 gives limits at 0.0 and 2.0, the other standards at -0.5 and 2.5.
int BandFactor(TNorma norma)
{
    return norma == _ISO_2014 ? 2 : 3;
}

// ---------------------------------------------------------------- grids

QString TargetText(double dystans, const TReportDrawing& r, bool glowny)
{
    const TDystans_Unit u = r.positionUnit;
    const double v = DystToDystUnit(u, dystans);
    // The rotary format is for the main axis only. The transverse grids of a rotary test fall
    // through to the linear rules below.
    if (glowny && r.rotary) {
        // Arc seconds are passed on unconverted and cut toward zero to whole seconds, so 3600.9 is
        // written as 3600 seconds would be.
        if (u == _asec)
            return ArcsecToDegStr(static_cast<long long>(std::trunc(dystans)));
        return formatFixed(v, 3);
    }
    if (u == _inch || u == _mils)
        return formatFixed(v, 6);
    // The digit count is limited before use: a setting of 12 prints 10 decimals and -1 prints
    // none.
    return formatFixed(v, std::clamp(r.digitsMm, 0, 10));
}

// Also resets the grids, so it has to run before any data row is written. A null grid is passed
// over, and a one-way test gets two columns instead of three.
void PositioningReportDeviationHeaders(const TReportViews& v, const TReportDrawing& r)
{
    const QString ref = WyswietlString(QStringLiteral("Ref"), QStringLiteral("Ref"));
    const QString jp = DystUnitText(r.positionUnit);
    const QString jo = DystUnitText(r.deviationUnit);
    const QString nr = WyswietlString(QStringLiteral("InfoNr"), QStringLiteral("No."));
    struct G {
        TExtStringGrid* grid;
        bool glowny;
        const char* a;
        const char* b;
    };
    for (const G& g : {G{v.odchylka, true, "Xa [", "Xr ["}, G{v.deviationX, false, "Ya [", "Yr ["},
                       G{v.deviationY, false, "Za [", "Zr ["}}) {
        if (!g.grid)
            continue;
        g.grid->SetColCount(r.jednokierunkowy ? 2 : 3);
        // One heading row and one blank row remain. The clearing must come before the SetCells()
        // calls, because it starts at row 0 and would wipe the new headings too.
        g.grid->SetRowCount(2);
        g.grid->ClearRowFromIndex(0);
        QString k0 = nr;
        if (r.noref) {
            k0 = ref;
            // The main grid writes rotary targets in arc seconds as degree text, so naming the
            // unit in the heading would contradict the cells.
            if (!(g.glowny && r.positionUnit == _asec))
                k0 += QStringLiteral(" [") + jp + QStringLiteral("]");
        }
        g.grid->SetCells(0, 0, k0);
        g.grid->SetCells(1, 0, QLatin1String(g.a) + jo + QStringLiteral("]"));
        if (!r.jednokierunkowy)
            g.grid->SetCells(2, 0, QLatin1String(g.b) + jo + QStringLiteral("]"));
    }
}

void PozycjonowanieRaportOdchylkaStringGridSzerokosc(const TReportViews& v, bool jednokierunkowy,
                                                     int szerokoscScrollbar)
{
    for (TExtStringGrid* g : {v.odchylka, v.deviationX, v.deviationY})
        if (g)
            SetDeviationGridWidths(*g, szerokoscScrollbar, jednokierunkowy);
}

// ---------------------------------------------------------------- statistics preparation

void PozycjonowaniePrzygotujStatystyke(const TCykl& runs, TCykl& wynik, int rodzaj, int x0, int x1,
                                       int y0, int y1)
{
    // `runs` and `wynik` must be different objects: the result is emptied here, before the first
    // run is read.
    wynik.Clear();
    for (int i = 0; i < runs.Count(); ++i) {
        TC kopia;
        kopia.Assign(runs[i]);
        // Has to come before the levelling, so that the fits find the main targets in the
        // transverse lists. It works on a copy, which leaves the caller's runs as they were.
        CeleDoPoprzecznych(kopia);
        TC& t = wynik.Add();
        // The main component goes into the result as measured. Only the transverse lists are
        // levelled, each run by its own fit.
        t.Punkt.Assign(kopia.Punkt);
        raport::LevelProfile(kopia.Punkt_X, t.Punkt_X, rodzaj, x0, x1);
        raport::LevelProfile(kopia.Punkt_Y, t.Punkt_Y, rodzaj, y0, y1);
    }
}

// ---------------------------------------------------------------- drawing

namespace {

void Tytuly(const TReportViews& v, const TReportDrawing& r, bool raportowy)
{
    QString glowny, poprzeczny;
    // A report names the kind of test, and only the main chart can be the angular one. While
    // browsing, all three charts carry the run's number counted from one, so r.cykl 0 is shown as
    // "Cycle No. - 1".
    if (raportowy) {
        poprzeczny = WyswietlString(QStringLiteral("InfoWykPoz"), QStringLiteral("Positioning chart"));
        glowny = r.rotary ? WyswietlString(QStringLiteral("InfoWykPozAng"),
                                           QStringLiteral("Angular positioning chart"))
                          : poprzeczny;
    } else {
        glowny = poprzeczny = WyswietlString(QStringLiteral("InfoNrCykl"), QStringLiteral("Cycle No."))
                              + QStringLiteral(" - ") + QString::number(r.cykl + 1);
    }
    v.glowny->chart()->setTitle(glowny);
    v.x->chart()->setTitle(poprzeczny);
    v.y->chart()->setTitle(poprzeczny);
}

void Osie(const TReportViews& v, const TReportDrawing& r)
{
    const QString lewa = WyswietlString(QStringLiteral("InfoBlad"), QStringLiteral("Error"))
                         + QStringLiteral(" [") + DystUnitText(r.deviationUnit) + QStringLiteral("]");
    const QString dyst = WyswietlString(QStringLiteral("InfoDyst"), QStringLiteral("Distance"));
    const QString jp = QStringLiteral(" [") + DystUnitText(r.positionUnit) + QStringLiteral("]");
    for (TReportChart* w : {v.glowny, v.x, v.y}) {
        w->chart()->leftAxis()->setTitle(lewa);
        w->chart()->leftAxis()->setLeastSpan(DeviationLeastSpan(r.deviationUnit));
        QString dolna;
        // Point numbers take precedence and label all three charts alike. Otherwise only the main
        // chart of a rotary test is drawn over an angle; its transverse charts keep the distance
        // label.
        if (r.pointNumber)
            dolna = WyswietlString(QStringLiteral("InfoNrPunkt"), QStringLiteral("Point No."));
        else if (w == v.glowny && r.rotary)
            dolna = WyswietlString(QStringLiteral("InfoKat"), QStringLiteral("Angle")) + jp;
        else
            dolna = dyst + jp;
        w->chart()->bottomAxis()->setTitle(dolna);
    }
}

// Adds (x, y) in display units; values not measured stay out.
struct Rysownik {
    // Both members are references, so the object must not outlive the drawing call that made it.
    // The const methods can still widen `zakres`, because constness does not reach through a
    // reference.
    const TReportDrawing& r;
    Zakres& zakres;

    // In point-number mode the list is not read and index 0 gives 1.0. Otherwise `cele` must hold
    // index j, as no bound is tested here.
    double x(const TPunkt& cele, int j) const
    {
        return r.pointNumber ? double(j + 1) : DystToDystUnit(r.positionUnit, cele[j].Dystans);
    }
    double y(double v) const { return DystToDystUnit(r.deviationUnit, v); }

    // Extremes are gathered after the conversion, so they are in the same unit as the axis, and
    // only for the main chart. A value that was not measured adds no point, so a series can hold
    // fewer points than its run.
    void dodaj(TXYSeries* s, double x, double wartosc, bool glowny) const
    {
        if (!s || !IsMeasured(wartosc))
            return;
        const double yy = y(wartosc);
        s->add(x, yy);
        if (glowny)
            zakres.dodaj(yy);
    }
};

// On the main chart the run r.cykl becomes the lines and fills the grid, while the other runs are
// loose points. The transverse charts work differently: every run is drawn as points, and the
// lines and grids show the levelled means.
void Przegladanie(const TCykl& W, const TReportDrawing& r, const TReportViews& v, TMainStores& st,
                  const TStatistics& sx, Zakres& zakres)
{
    using S = TReportSeries;
    const Rysownik rys{r, zakres};
    for (TReportChart* w : {v.glowny, v.x, v.y}) {
        for (S s : {S::LiniaZera, S::PomiarDoPrzodu, S::PomiarDoTylu, S::StrzalkaDoPrzodu, S::StrzalkaDoTylu})
            w->seria(s)->setActive(true);
        // The points are added below even when these series are off, so the axis range also covers
        // runs that stay hidden and does not jump when they are switched on.
        w->seria(S::PomiaryDoPrzodu)->setActive(r.allCycles);
        w->seria(S::PomiaryDoTylu)->setActive(r.allCycles && !r.jednokierunkowy);
        w->chart()->setLegendVisible(false);
    }
    if (r.jednokierunkowy)
        for (TReportChart* w : {v.glowny, v.x, v.y}) {
            w->seria(S::PomiarDoTylu)->setActive(false);
            w->seria(S::StrzalkaDoTylu)->setActive(false);
        }

    for (int i = 0; i < W.Count(); ++i) {
        const TC& run = W[i];
        const bool naEkranie = i == r.cykl;
        TPunkt xx, yy;
        if (r.poprzeczne) {
            Poziomuj(run.Punkt_X, xx, r, true);
            Poziomuj(run.Punkt_Y, yy, r, false);
        }
        for (int j = 0; j < run.Punkt.Count(); ++j) {
            const TP& p = run.Punkt[j];
            const double x = rys.x(run.Punkt, j);
            if (naEkranie) {
                rys.dodaj(v.glowny->xy(S::PomiarDoPrzodu), x, p.Xa, true);
                if (v.odchylka) {
                    // Row 0 is the heading, so point j goes into row j + 1 and the grid needs j +
                    // 2 rows; the first point makes it two.
                    v.odchylka->SetRowCount(j + 2);
                    v.odchylka->SetCells(0, j + 1,
                                         r.noref ? TargetText(p.Dystans, r, true) : QString::number(j + 1));
                    v.odchylka->SetCells(1, j + 1, DeviationToStr(r.deviationUnit, p.Xa));
                    if (!r.jednokierunkowy)
                        v.odchylka->SetCells(2, j + 1, DeviationToStr(r.deviationUnit, p.Xr));
                }
            } else {
                rys.dodaj(v.glowny->xy(S::PomiaryDoPrzodu), x, p.Xa, true);
            }
            if (r.poprzeczne) {
                if (const TP* px = Punkt(xx, j))
                    rys.dodaj(v.x->xy(S::PomiaryDoPrzodu), x, px->Xa, false);
                if (const TP* py = Punkt(yy, j))
                    rys.dodaj(v.y->xy(S::PomiaryDoPrzodu), x, py->Xa, false);
            }
            // The main axis decides for the transverse ones too: a point without a reverse value
            // there adds no reverse point on X or Y either.
            if (r.jednokierunkowy || !IsMeasured(p.Xr))
                continue;
            rys.dodaj(v.glowny->xy(naEkranie ? S::PomiarDoTylu : S::PomiaryDoTylu), x, p.Xr, true);
            if (r.poprzeczne) {
                if (const TP* px = Punkt(xx, j))
                    rys.dodaj(v.x->xy(S::PomiaryDoTylu), x, px->Xr, false);
                if (const TP* py = Punkt(yy, j))
                    rys.dodaj(v.y->xy(S::PomiaryDoTylu), x, py->Xr, false);
            }
        }
    }

    // Direction arrows of the run on screen.
    if (r.cykl >= 0 && r.cykl < W.Count()) {
        // From the run's own points in the order of travel: the line series
        // keep their points in the order of x, which for falling targets is
        // the reverse of it.
        const TPunkt& p = W[r.cykl].Punkt;
        const int n = p.Count();
        TXYSeries* przod = v.glowny->xy(S::PomiarDoPrzodu);
        // The forward arrow runs from the first point to the second, and is drawn only when both
        // the run and its plotted line have more than two points.
        if (n > 2 && przod->count() > 2) {
            v.glowny->strzalka(S::StrzalkaDoPrzodu)
                ->addArrow(rys.x(p, 0), rys.y(p[0].Xa), rys.x(p, 1), rys.y(p[1].Xa));
            TXYSeries* tyl = v.glowny->xy(S::PomiarDoTylu);
            // A point is plotted at most once per run, so a count of n means that no reverse value
            // is missing and both arrow ends are real. With 5 points the arrow goes from index 4
            // to index 3, the start of the way back.
            if (!r.jednokierunkowy && tyl->count() >= n)
                v.glowny->strzalka(S::StrzalkaDoTylu)
                    ->addArrow(rys.x(p, n - 1), rys.y(p[n - 1].Xr), rys.x(p, n - 2), rys.y(p[n - 2].Xr));
        }
    }

    // The transverse lines and grids show the levelled means of all runs.
    raport::LevelProfile(st.SredniaX, st.SredniaXx, r.statisticsKind, r.pointX0, r.pointX1);
    // Done before the return below, so the stores hold fresh levelled means even when the
    // transverse charts are not drawn.
    raport::LevelProfile(st.SredniaY, st.SredniaYy, r.statisticsKind, r.pointY0, r.pointY1);
    if (!r.poprzeczne)
        return;
    struct P {
        TReportChart* w;
        TExtStringGrid* g;
        const TPunkt& lista;
    };
    for (const P& q : {P{v.x, v.deviationX, st.SredniaXx}, P{v.y, v.deviationY, st.SredniaYy}}) {
        // Two lists bound the loop, because the deviation comes from the levelled list and the
        // abscissa from the main means.
        for (int j = 0; j < q.lista.Count() && j < st.Srednia.Count(); ++j) {
            const TP& p = q.lista[j];
            const double x = rys.x(st.Srednia, j);
            const bool maWTyl = j < int(sx.TargetStats.size()) && sx.TargetStats[std::size_t(j)].hasMeanBackward();
            rys.dodaj(q.w->xy(S::PomiarDoPrzodu), x, p.Xa, false);
            if (!r.jednokierunkowy && maWTyl)
                rys.dodaj(q.w->xy(S::PomiarDoTylu), x, p.Xr, false);
            if (q.g) {
                q.g->SetRowCount(j + 2);
                q.g->SetCells(0, j + 1,
                              r.noref ? TargetText(st.Srednia[j].Dystans, r, false) : QString::number(j + 1));
                q.g->SetCells(1, j + 1, DeviationToStr(r.deviationUnit, p.Xa));
                if (!r.jednokierunkowy)
                    q.g->SetCells(2, j + 1,
                                  maWTyl ? DeviationToStr(r.deviationUnit, p.Xr) : kNoValue.toString());
            }
        }
    }
}

// Visibility and content are handled apart. Points are added to a series whether or not it is
// switched on, so hidden means and bands still count toward the range of the main axis.
void Raport(const TCykl& W, const TReportDrawing& r, const TReportViews& v, TMainStores& st,
            const TStatistics& s, const TStatistics& sx, const TStatistics& sy, Zakres& zakres)
{
    using S = TReportSeries;
    const Rysownik rys{r, zakres};
    const TPositioningReportVisibility& f = r.flagi;

    // Visibility.
    for (TReportChart* w : {v.glowny, v.x, v.y}) {
        w->seria(S::LiniaZera)->setActive(true);
        w->chart()->setLegendVisible(true);
        // The reversal line is named as the result it charts.
        w->seria(S::LuzZwrotny)->setTitle(L("InfoBlabPow", "Reversal error"));
    }
    auto aktywne = [](TReportChart* w, std::initializer_list<S> serie, bool on) {
        for (S s : serie)
            w->seria(s)->setActive(on);
    };
    // Reverse, bidirectional, VDI and reversal results need both directions, so a one-way test
    // switches them off whatever the operator's flags say.
    const bool dwa = !r.jednokierunkowy;
    aktywne(v.glowny, {S::SredniaDoPrzodu}, f.PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active);
    aktywne(v.glowny, {S::SredniaPlusDoPrzodu, S::SredniaMinusDoPrzodu, S::Srednia3SigmaDoPrzodu},
            f.PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries_Active);
    aktywne(v.glowny, {S::SredniaDoTylu}, dwa && f.PozycjonowanieRaportSredniaDoTyluLineSeries_Active);
    aktywne(v.glowny, {S::SredniaPlusDoTylu, S::SredniaMinusDoTylu, S::Srednia3SigmaDoTylu},
            dwa && f.PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active);
    aktywne(v.glowny, {S::SredniaDwukierunkowa},
            dwa && f.PozycjonowanieRaportSredniaDwukierunkowaLineSeries_Active);
    aktywne(v.glowny, {S::SredniaPlusDwukierunkowa, S::SredniaMinusDwukierunkowa, S::Srednia3SigmaDwukierunkowa},
            dwa && f.PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active);
    aktywne(v.glowny,
            {S::SredniaVDI, S::SredniaPlusUVDI, S::SredniaMinusUVDI, S::SredniaUVDI, S::SredniaPlusAVDI,
             S::SredniaMinusAVDI, S::SredniaAVDI},
            dwa && f.PozycjonowanieRaportSredniaVDILineSeries_Active);
    aktywne(v.glowny, {S::LuzZwrotny}, dwa && f.PozycjonowanieRaportLuzZwrotnyLineSeries_Active);
    aktywne(v.x, {S::SredniaDoPrzodu}, r.flagsX.MeanForward_Active);
    aktywne(v.x, {S::SredniaDoTylu}, dwa && r.flagsX.MeanBackward_Active);
    aktywne(v.y, {S::SredniaDoPrzodu}, r.flagsY.MeanForward_Active);
    aktywne(v.y, {S::SredniaDoTylu}, dwa && r.flagsY.MeanBackward_Active);

    // Measured points of every run, the transverse components levelled per run.
    for (int i = 0; i < W.Count(); ++i) {
        const TC& run = W[i];
        TPunkt xx, yy;
        if (r.poprzeczne) {
            // Here every run is levelled by its own fit. The mean curves further down come from
            // one fit to the mean of all runs instead.
            Poziomuj(run.Punkt_X, xx, r, true);
            Poziomuj(run.Punkt_Y, yy, r, false);
        }
        for (int j = 0; j < run.Punkt.Count(); ++j) {
            const TP& p = run.Punkt[j];
            const double x = rys.x(run.Punkt, j);
            rys.dodaj(v.glowny->xy(S::PomiaryDoPrzodu), x, p.Xa, true);
            if (r.poprzeczne) {
                if (const TP* px = Punkt(xx, j))
                    rys.dodaj(v.x->xy(S::PomiaryDoPrzodu), x, px->Xa, false);
                if (const TP* py = Punkt(yy, j))
                    rys.dodaj(v.y->xy(S::PomiaryDoPrzodu), x, py->Xa, false);
            }
            if (!dwa || !IsMeasured(p.Xr))
                continue;
            rys.dodaj(v.glowny->xy(S::PomiaryDoTylu), x, p.Xr, true);
            if (r.poprzeczne) {
                if (const TP* px = Punkt(xx, j))
                    rys.dodaj(v.x->xy(S::PomiaryDoTylu), x, px->Xr, false);
                if (const TP* py = Punkt(yy, j))
                    rys.dodaj(v.y->xy(S::PomiaryDoTylu), x, py->Xr, false);
            }
        }
    }

    // Mean transverse curves, levelled.
    raport::LevelProfile(st.SredniaX, st.SredniaXx, r.statisticsKind, r.pointX0, r.pointX1);
    // The loop over the targets reads these levelled lists, so both have to be filled before it
    // starts.
    raport::LevelProfile(st.SredniaY, st.SredniaYy, r.statisticsKind, r.pointY0, r.pointY1);

    // The same factor goes into the titles and into the limits below, which keeps the legend true
    // to the lines.
    const int k = BandFactor(r.norma);
    for (TReportChart* w : {v.glowny, v.x, v.y})
        w->ChangeSeriesTitle(k);

    // The abscissa is read from st.Srednia without a test of its length. That relies on the caller
    // having filled it from the same statistics `s` before the drawing.
    for (int j = 0; j < int(s.TargetStats.size()); ++j) {
        const TTargetStats& c = s.TargetStats[std::size_t(j)];
        const double x = rys.x(st.Srednia, j);
        auto dodaj = [&](S seria, double wartosc) { rys.dodaj(v.glowny->xy(seria), x, wartosc, true); };
        if (c.hasMeanForward()) {
            dodaj(S::SredniaDoPrzodu, c.meanForward);
            dodaj(S::SredniaPlusDoPrzodu, c.meanForward + k * c.sigmaForward);
            dodaj(S::SredniaMinusDoPrzodu, c.meanForward - k * c.sigmaForward);
        }
        if (dwa && c.hasMeanBackward()) {
            dodaj(S::SredniaDoTylu, c.meanBackward);
            dodaj(S::SredniaPlusDoTylu, c.meanBackward + k * c.sigmaBackward);
            dodaj(S::SredniaMinusDoTylu, c.meanBackward - k * c.sigmaBackward);
        }
        // Everything in this block compares the two directions, so a target reached from one side
        // only gets none of it and simply leaves a gap in these lines.
        if (dwa && c.hasTwoMeans()) {
            const double m = c.srednia();
            dodaj(S::SredniaDwukierunkowa, m);
            dodaj(S::SredniaPlusDwukierunkowa, m + k * c.sigma);
            dodaj(S::SredniaMinusDwukierunkowa, m - k * c.sigma);
            // VDI 3441: the reversal U as a magnitude, the band of the
            // reversal is the mean +- U/2; A = (U + Ps) / 2 spans the
            // position uncertainty P.
            const double U = std::fabs(c.luz());
            // The factor 3 is fixed and does not follow k. With sigmas 0.5 and 0.3 and a reversal
            // of -1.2, U is 1.2, Ps is 2.4 and A is 1.8. Around a mean of 2.0 the U/2 limits are
            // then 2.6 and 1.4, and the A limits 3.8 and 0.2.
            const double Ps = 3.0 * (c.sigmaForward + c.sigmaBackward);
            const double A = (U + Ps) / 2.0;
            dodaj(S::SredniaVDI, m);
            dodaj(S::SredniaPlusUVDI, m + U / 2.0);
            dodaj(S::SredniaMinusUVDI, m - U / 2.0);
            dodaj(S::SredniaPlusAVDI, m + A);
            dodaj(S::SredniaMinusAVDI, m - A);
            // Plotted with its sign, -1.2 in the example above, unlike the magnitude U used for
            // the limits.
            dodaj(S::LuzZwrotny, c.luz());
        }
        if (!r.poprzeczne)
            continue;
        struct Q {
            TReportChart* w;
            const TPunkt& lista;
            const TStatistics& stat;
        };
        for (const Q& q : {Q{v.x, st.SredniaXx, sx}, Q{v.y, st.SredniaYy, sy}}) {
            // The transverse list and its statistics may each be shorter than the main one, so
            // both lengths are tested before either is indexed.
            if (j >= q.lista.Count() || j >= int(q.stat.TargetStats.size()))
                continue;
            // The statistics only tell whether a mean exists for this target and direction. The
            // value drawn is the levelled one from the list.
            const TTargetStats& t = q.stat.TargetStats[std::size_t(j)];
            if (t.hasMeanForward())
                rys.dodaj(q.w->xy(S::SredniaDoPrzodu), x, q.lista[j].Xa, false);
            if (dwa && t.hasMeanBackward())
                rys.dodaj(q.w->xy(S::SredniaDoTylu), x, q.lista[j].Xr, false);
        }
    }

    // Measured points: the "all runs" view item, and on the main chart also
    // the parameters dialog's two choices.
    v.glowny->seria(S::PomiaryDoPrzodu)
        ->setActive(r.allCycles && f.PozycjonowanieRaportPomiaryDoPrzoduPointSeries_Active);
    v.glowny->seria(S::PomiaryDoTylu)
        ->setActive(dwa && r.allCycles && f.PozycjonowanieRaportPomiaryDoTyluPointSeries_Active);
    for (TReportChart* w : {v.x, v.y}) {
        w->seria(S::PomiaryDoPrzodu)->setActive(r.allCycles);
        w->seria(S::PomiaryDoTylu)->setActive(dwa && r.allCycles);
    }
}

// One legend line per band: the band's own entry names it, its two drawn
// halves and the zero line stay out of the legend. Qt shows a marker again
// whenever its series is switched on, so this follows every drawing.
void UkryjWLegendzie(TReportChart& w)
{
    using S = TReportSeries;
    // Kept off the legend by the series, so the printed legend leaves them
    // out as well. Beyond these, nothing drawn means no legend line: a run
    // stopped after its forward run leaves every reverse series empty. A
    // band's entry goes by its halves; an entry hidden so comes back with
    // its points.
    const std::initializer_list<S> zawszeUkryte = {S::LiniaZera, S::SredniaPlusDoPrzodu, S::SredniaMinusDoPrzodu,
                                                   S::SredniaPlusDoTylu, S::SredniaMinusDoTylu,
                                                   S::SredniaPlusDwukierunkowa, S::SredniaMinusDwukierunkowa,
                                                   S::SredniaPlusUVDI, S::SredniaMinusUVDI, S::SredniaPlusAVDI,
                                                   S::SredniaMinusAVDI};
    // Band entries receive no points themselves, so whether there is anything to show is read from
    // the plus half. The minus half is filled in the same step and needs no test of its own.
    const auto drawnBy = [](S s) {
        switch (s) {
        case S::Srednia3SigmaDoPrzodu: return S::SredniaPlusDoPrzodu;
        case S::Srednia3SigmaDoTylu: return S::SredniaPlusDoTylu;
        case S::Srednia3SigmaDwukierunkowa: return S::SredniaPlusDwukierunkowa;
        case S::SredniaUVDI: return S::SredniaPlusUVDI;
        case S::SredniaAVDI: return S::SredniaPlusAVDI;
        default: return s;
        }
    };
    for (S s : zawszeUkryte)
        SetShownOnLegend(*w.chart(), *w.seria(s), false);
    for (int i = 0; i < kReportSeriesCount; ++i) {
        const S s = S(i);
        const TXYSeries* punkty = w.xy(drawnBy(s));
        // A legend line needs both points and an active series. The reverse band, for example, is
        // listed when its plus half holds points and the band's own entry is switched on.
        if (punkty && std::find(zawszeUkryte.begin(), zawszeUkryte.end(), s) == zawszeUkryte.end())
            SetShownOnLegend(*w.chart(), *w.seria(s), punkty->count() > 0 && w.seria(s)->active());
    }
}

void SkalujOsie(const TCykl& W, const TReportDrawing& r, const TReportViews& v, const Zakres& zakres,
                bool raportowy)
{
    using S = TReportSeries;
    TChart* c = v.glowny->chart();
    TChartAxis* lewa = c->leftAxis();
    TChartAxis* dolna = c->bottomAxis();
    lewa->setAutomatic(false);
    // With nothing plotted the extremes are still 1e12 and -1e12, so this call also has to cope
    // with a minimum above the maximum.
    UstawZakresOsi(lewa, r.yMinAuto, r.yMaxAuto, zakres.min, zakres.max);

    // The forward points set the horizontal range: those of every run in a report, those of the
    // run on screen while browsing. The first and the last point are taken as the two ends, which
    // relies on the series being ordered by x.
    const TXYSeries* zrodlo = v.glowny->xy(raportowy ? S::PomiaryDoPrzodu : S::PomiarDoPrzodu);
    bool danePunktow = false;
    for (int i = 0; i < W.Count(); ++i)
        danePunktow = danePunktow || W[i].Punkt.Count() > 0;
    if (zrodlo->count() > 0) {
        double lo = 0.0, hi = 0.0;
        // While browsing, the series holds one run, so its count is the last number. In a report
        // it holds all runs: three runs of 5 points make 15 entries, but the last x is 5, which is
        // the end wanted.
        if (r.pointNumber) {
            lo = 1.0;
            hi = raportowy ? zrodlo->x(zrodlo->count() - 1) : double(zrodlo->count());
        } else {
            lo = zrodlo->x(0);
            hi = zrodlo->x(zrodlo->count() - 1);
        }
        // Never a minimum above the maximum, nor an empty range.
        if (!(hi > lo))
            hi = lo + 1.0;
        dolna->setMinMax(lo, hi);
    }
    // The transverse charts share the main chart's two automatic flags; an
    // end set by hand keeps its value.
    for (TReportChart* w : {v.x, v.y}) {
        w->chart()->leftAxis()->setAutomaticMinimum(r.yMinAuto);
        w->chart()->leftAxis()->setAutomaticMaximum(r.yMaxAuto);
        w->chart()->bottomAxis()->setAutomatic(true);
    }
    // Added after the ranges have been worked out, so the zero line has no part in the extremes
    // that scaled the main chart.
    for (TReportChart* w : {v.glowny, v.x, v.y})
        WykresLiniaZeraWyswietl(w->chart(), w->xy(S::LiniaZera));

    // The test looks at the runs, not at what was plotted: a run whose points hold no measured
    // value still counts as data. Without any points both main axes get a plain step of 1.
    if (danePunktow) {
        SetAxisFormat(dolna, r.pointNumber);
        SetAxisFormat(lewa, false);
        // Point numbers are whole on the transverse charts too.
        if (r.pointNumber)
            for (TReportChart* w : {v.x, v.y})
                SetAxisFormat(w->chart()->bottomAxis(), true);
    } else {
        dolna->setIncrement(1.0);
        lewa->setIncrement(1.0);
    }
}

} // namespace

// Rewrites `st` on each call: means and deviations of the three components here, the levelled
// means inside the drawing. The result gives the extremes of the main chart in display units, or
// 1e12 and -1e12 when nothing was plotted.
TReportDrawingResult WykresPozycjonowanieRaportWyswietl(const TCykl& runs, const TReportDrawing& r,
                                                        const TReportViews& v, TMainStores& st)
{
    TReportDrawingResult wynik;
    // Any view other than _raport is drawn as the browse view.
    const bool raportowy = r.widok == _raport;
    for (TReportChart* w : {v.glowny, v.x, v.y})
        w->ClearChart();
    // In a report the grids keep just these headings, since only Przegladanie() adds rows to them.
    PositioningReportDeviationHeaders(v, r);
    Tytuly(v, r, raportowy);
    Osie(v, r);

    // Our own copy: the transverse components carry the main targets here,
    // never in the runs handed in.
    TCykl W;
    W.Assign(runs);
    for (int i = 0; i < W.Count(); ++i)
        CeleDoPoprzecznych(W[i]);

    // Each component's statistics once: the stores' means and deviations and
    // the drawing read the same figures.
    const TStatistics s = ComputeStatistics(W, _sc_main);
    const TStatistics sx = ComputeStatistics(W, _sc_x);
    const TStatistics sy = ComputeStatistics(W, _sc_y);
    // The stores must be filled before the drawing starts: it takes the abscissa of the means from
    // st.Srednia and levels st.SredniaX and st.SredniaY.
    MeanFromStatistics(s, st.Srednia);
    MeanFromStatistics(sx, st.SredniaX);
    MeanFromStatistics(sy, st.SredniaY);
    SigmaFromStatistics(s, st.Sigma);
    SigmaFromStatistics(sx, st.SigmaX);
    SigmaFromStatistics(sy, st.SigmaY);

    Zakres zakres;
    if (raportowy)
        Raport(W, r, v, st, s, sx, sy, zakres);
    else
        Przegladanie(W, r, v, st, sx, zakres);
    // Scaling needs the gathered extremes and the plotted points, so it can only follow the
    // drawing.
    SkalujOsie(W, r, v, zakres, raportowy);
    for (TReportChart* w : {v.glowny, v.x, v.y})
        UkryjWLegendzie(*w);
    wynik.min = zakres.min;
    wynik.max = zakres.max;
    return wynik;
}

} // namespace zyl
