// The continuous tests' result displays: the pass chart with the means and
// the backlash, the standard report, the service chart and, for DP3D, the
// straightness and speed charts.
#include "app/pages/continuous/dpcontroller.h"

#include "app/log.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "measure/positioning/seriesunit.h"
#include "measure/positioning/standards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zyl {

namespace {

// The pass colours are pale tints and the mean colours the full tones, so a mean drawn over its
// passes stays readable. The DP3D straightness and speed charts use the mean colours too.
const QColor kForwardPass(130, 130, 255);
const QColor kBackwardPass(255, 130, 130);
const QColor kForwardMean(0, 0, 255);
const QColor kBackwardMean(255, 0, 0);

// X is carried over and Y is multiplied by 1000, so a deviation of 0.0012 mm becomes 1.2 µm. The
// pass chart and its means both go through here, which keeps them on one scale.
QVector<QPointF> micrometres(const TDPData& d)
{
    QVector<QPointF> v;
    v.reserve(d.Count());
    for (const TDoublePoint& p : d.points())
        v.append(QPointF(p.X, p.Y * 1000.0));
    return v;
}

// No scaling, unlike micrometres(). It serves the straightness lists, whose range DP3DRangeText
// prints as µm, so those values have to be in µm already.
QVector<QPointF> asTheyAre(const TDPData& d)
{
    QVector<QPointF> v;
    v.reserve(d.Count());
    for (const TDoublePoint& p : d.points())
        v.append(QPointF(p.X, p.Y));
    return v;
}

// "%f" of the results: two decimals in the program's separator; a figure
// that rounds to nothing carries no minus (formatFixed's rule).
QString fmt(double v)
{
    return formatFixed(v, 2);
}

// Forward and backward values of an evaluator's series in µm, skipping what
// was not measured.
void FillChartSeries(const SeriesUnit::TSeries& s, TDPSeries* forward, TDPSeries* backward)
{
    // One evaluator point holds both directions and each is tested separately, so a position
    // measured one way adds a point to one series and the two may end up with different lengths. A
    // null pointer drops that direction, which is how single curves such as the backlash are taken
    // from the forward values.
    for (const SeriesUnit::TNewPoint& p : s) {
        if (forward && IsMeasured(p.ForwardError()))
            forward->pts.append(QPointF(p.Distance(), p.ForwardError() * 1000.0));
        if (backward && IsMeasured(p.BackwardError()))
            backward->pts.append(QPointF(p.Distance(), p.BackwardError() * 1000.0));
    }
}

// A band edge passes legend = false when its partner with the same title and colour is already
// listed, so the pair takes one legend entry.
TDPSeries PrepareChartSeries(const QString& title, const QColor& c, bool legend, int width = 1)
{
    TDPSeries s;
    s.title = title;
    s.color = c;
    s.onLegend = legend;
    s.penWidth = width;
    return s;
}

} // namespace

QString DP3DRangeText(const QVector<TDPSeries>& passes)
{
    // The limits start inverted, at plus and minus infinity, so the first real value replaces both
    // and a list without points can be recognised afterwards.
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (const TDPSeries& s : passes)
        for (const QPointF& p : s.pts) {
            // The running limit has to stay the first argument: std::min and std::max return the
            // first one when the comparison with a NaN fails, so a NaN point is passed over
            // instead of spoiling the range.
            mn = std::min(mn, p.y());
            mx = std::max(mx, p.y());
        }
    // Still inverted means there was no usable point, and the caller gets an empty text rather
    // than infinities.
    if (!(mn <= mx))
        return QString();
    const QString u = QStringLiteral(" \u00B5m");
    // Ds is the peak-to-peak width over all the series given: values from -1.5 to 2.25 give Min
    // -1.50, Max 2.25 and Ds 3.75, with the program's decimal separator.
    return QStringLiteral("Min: ") + fmt(mn) + u + QStringLiteral("  Max: ") + fmt(mx) + u + QStringLiteral("  Ds: ")
           + fmt(mx - mn) + u;
}

// Compares two cells of a report row as they were printed, so the verdict agrees with what the
// reader sees: 5.004 against a limit of 5 is compared as 5.00 against 5.00 and is not over.
bool DPValueOverLimit(const QString& value, const QString& limit)
{
    // Headings and blank lines of the report carry an empty value and can never be over a limit.
    if (value.trimmed().isEmpty())
        return false;
    bool okLimit = false;
    // Both as fmt wrote them, in the program's separator.
    const double l = parseDouble(limit.trimmed(), &okLimit);
    // A limit shown as "--" or left empty does not parse, and without a limit nothing is exceeded.
    if (!okLimit)
        return false;
    bool okValue = false;
    double v = parseDouble(value.trimmed(), &okValue);
    // A figure without a result is printed as "--" and counts as 0 here, which does not exceed the
    // positive limits that limitText prints as numbers.
    if (!okValue)
        v = 0.0;
    // Strictly greater: a value equal to its limit is within it.
    return v > l;
}

bool DPSpreadPlausible(double minError, double maxError)
{
    // A NaN in either argument makes the spread NaN, which fails the comparisons below, and an
    // infinite spread fails the upper bound. Both ends of the range are accepted: -0.5 and 1.5
    // give 2.0, which passes.
    const double spread = std::fabs(maxError - minError);
    return spread >= 0.0 && spread <= 2.0;
}

namespace {

// The report chart's series by their names on the DP and the DP 3D page.
enum class TDPReportSeries {
    // The order is the row order of the table in reportSeriesName, which is indexed with the enum
    // value. A new entry has to go into both at the same place, or the names after it shift to the
    // wrong series.
    ForwardPoint, BackwardPoint, MeanForwardLine, MeanBackwardLine, PlusSigmaForward, PlusSigmaBackward,
    MinusSigmaForward, MinusSigmaBackward, Backlash, VDIMean, PlusBacklash, MinusBacklash, PlusExpectedScatter,
    MinusExpectedScatter
};

QString reportSeriesName(TDPReportSeries k, bool dp3d)
{
    static const char* const names[][2] = {
        {"ForwardPointSeries", "ForwardPoint3DSeries"},
        {"BackwardPointSeries", "BackwardPoint3DSeries"},
        {"MeanForwardLineSeries", "MeanForwardLine3DSeries"},
        {"MeanBackwardLineSeries", "MeanBackwardLine3DSeries"},
        {"PlusSigmaForwardSeries", "PlusSigmaForward3DSeries"},
        {"PlusSigmaBackwardSeries", "PlusSigmaBackward3DSeries"},
        {"MinusSigmaForwardSeries", "MinusSigmaForward3DSeries"},
        {"MinusSigmaBackwardSeries", "MinusSigmaBackward3DSeries"},
        {"BacklashSeries", "Backlash3DSeries"},
        {"VDIMeanSeries", "VDIMean3DSeries"},
        {"PlusBacklashSeries", "PlusBacklash3DSeries"},
        {"MinusBacklashSeries", "MinusBacklash3DSeries"},
        {"PlusExpectedScatterSeries", "PlusExpectedScatter3DSeries"},
        {"MinusExpectedScatterSeries", "MinusExpectedScatter3DSeries"},
    };
    // Column 0 holds the DP page's name and column 1 the DP 3D page's.
    return QString::fromLatin1(names[int(k)][dp3d ? 1 : 0]);
}

} // namespace

// Builds the whole report from finished passes: pairs them into runs, hands the runs to the
// evaluator of the chosen standard, then fills the table rows and the chart series from its
// results. Passes must alternate, forward at even and backward at odd indexes, as the splitter's
// result list is read elsewhere here.
TDPReport DPStandardReport(const std::vector<TDPData>& passes, const QString& feedRate, int standard, bool dp3d)
{
    using K = TDPReportSeries;
    // Takes the series by value and returns the named copy, so anything else set on a series,
    // pairedWith included, must be set before this call.
    auto named = [dp3d](TDPSeries s, K k) {
        s.name = reportSeriesName(k, dp3d);
        return s;
    };
    TDPReport r;
    // 1 selects VDI 3441; any other number falls back to ISO 230-2.
    r.standard = standard == 1 ? 1 : 0;
    r.header = {QString(), L("InfoWart", "Value") + QStringLiteral(" [µm]"),
                L("InfoDynamicMax", "Max") + QStringLiteral(" [µm]")};
    r.feedRate = L("FeedRate", "Feed rate") + QStringLiteral(": ") + feedRate + QStringLiteral(" mm/min");

    // One run per pair of passes; the splitter aligned them to the same positions.
    SeriesUnit::TListOfSeries list;
    // The condition k + 1 < size leaves out a last pass without a partner: five passes give two
    // runs. It also holds for an empty list, where the evaluator simply gets no runs.
    for (std::size_t k = 0; k + 1 < passes.size(); k += 2) {
        const TDPData& fw = passes[k];
        const TDPData& bw = passes[k + 1];
        SeriesUnit::TSeries& s = list.Add();
        // The shorter pass sets the number of points, so neither is read past its end. The
        // position is taken from the forward pass.
        const int n = std::min(fw.Count(), bw.Count());
        for (int j = 0; j < n; ++j)
            s.Add(SeriesUnit::TNewPoint(fw[j].X, fw[j].Y, bw[j].Y));
    }

    // Static because limits below is a reference that may be bound to it; it stands in when there
    // is no machine list or no first machine.
    static const TMachineParams kNone{QStringLiteral("DP")};
    const TMachine* m = MachineList ? MachineList->Machine(0) : nullptr;
    const TMachineParams& limits = m ? m->DPParameters() : kNone;

    const QString fwd = L("InfoWPrzod", "forward"), rev = L("InfoWTyl", "reverse"),
                  bi = L("InfoDwukier", "bidirectional"), mean = L("InfoSredni", "mean");
    // A value row (one with a limit) whose figure has no result reads "--",
    // never 0: a two-way figure without reverse values has none.
    // A limit of 0 is no limit (no machine, or none set): "--", as the step
    // report shows it, so no value reads as over it.
    auto limitText = [](std::optional<double> limit) {
        // Three outcomes: no optional gives an empty cell, a positive limit its number, and
        // anything else "--". DPValueOverLimit treats the first and the last alike, as no limit.
        return !limit ? QString() : *limit > 0.0 ? fmt(*limit) : QStringLiteral("--");
    };
    // A caption or a blank line between the figures: no value, no limit.
    auto heading = [&r](const QString& label) { r.rows.append({label, QString(), QString()}); };
    // A figure the runs do not give is no number at all, also without runs.
    auto figure = [&r, limitText](const QString& label, std::optional<double> value, std::optional<double> limit) {
        // The value is converted from mm to µm (0.0123 becomes 12.30) while the limit is printed
        // as stored, so the machine's limits are taken to be in µm.
        r.rows.append({label, value ? fmt(*value * 1000.0) : QStringLiteral("--"), limitText(limit)});
    };

    // The runs' values in the passes' colours, apart from the means drawn over them.
    TDPSeries fPoints = PrepareChartSeries(L("ForwardMeasurements", "Forward measurements"), kForwardPass, true);
    TDPSeries bPoints = PrepareChartSeries(L("BackwardMeasurements", "Backward measurements"), kBackwardPass, true);
    fPoints.points = bPoints.points = true;
    // All runs are gathered in the same two series, so the legend has one entry per direction
    // however many runs there are.
    for (const SeriesUnit::TSeries& s : list)
        FillChartSeries(s, &fPoints, &bPoints);
    r.series = {named(fPoints, K::ForwardPoint), named(bPoints, K::BackwardPoint)};

    if (r.standard == 0) {
        const TISO230_2_2014 iso(list);
        const TISOParams& p = limits.ISO2014();
        heading(L("InfoDoklad", "Accuracy") + QStringLiteral(":"));
        figure(fwd + QStringLiteral(" A"), iso.GetForwardAccuracy(), p.AccuracyForward);
        figure(rev + QStringLiteral(" A"), iso.GetReverseAccuracy(), p.AccuracyReverse);
        figure(bi + QStringLiteral(" A"), iso.GetBiDirectionalAccuracy(), p.AccuracyBidirectional);
        heading(QString());
        heading(L("InfoPowt", "Repeatability") + QStringLiteral(":"));
        figure(fwd + QStringLiteral(" R"), iso.GetForwardRepeatability(), p.RepeatabilityForward);
        figure(rev + QStringLiteral(" R"), iso.GetReverseRepeatability(), p.RepeatabilityReverse);
        figure(bi + QStringLiteral(" R"), iso.GetBiDirectionalRepeatability(), p.RepeatabilityBidirectional);
        heading(QString());
        heading(L("InfoBlabPow", "Reversal error") + QStringLiteral(":"));
        figure(mean + QStringLiteral(" B"), iso.GetMeanBacklash(), p.ReverseMean);
        figure(L("InfoMax", "maximal") + QStringLiteral(" B"), iso.GetMaxBacklash(), p.ReverseMax);
        heading(QString());
        heading(L("InfoOdchPoz", "Positional deviation") + QStringLiteral(":"));
        figure(fwd + QStringLiteral(" E"), iso.GetForwardPositionDeviation(), p.PositioningErrorForward);
        figure(rev + QStringLiteral(" E"), iso.GetReversePositionDeviation(), p.PositioningErrorReverse);
        figure(bi + QStringLiteral(" E"), iso.GetBiDirectionalPositionDeviation(), p.PositioningErrorBidirectional);
        figure(bi + QStringLiteral(" ") + mean + QStringLiteral(" M"), iso.GetMeanBidirectionalPositionalDeviation(),
            p.PositioningErrorBidirectionalMean);
        // Here a missing mean becomes 0, while the table row for the same figure shows "--".
        r.backlashUm = iso.GetMeanBacklash().value_or(0.0) * 1000.0;

        const QString fm = L("ForwardMean", "Forward mean"), bm = L("BackwardMean", "Backward mean");
        const QString sigma = QStringLiteral(" +/- 2*") + L("Sigma", "sigma");
        TDPSeries mf = PrepareChartSeries(fm, kForwardMean, true, 2), mb = PrepareChartSeries(bm, kBackwardMean, true, 2);
        FillChartSeries(iso.GetMeanSeries(), &mf, &mb);
        TDPSeries pf = PrepareChartSeries(fm + sigma, QColor(90, 90, 255), true), pb = PrepareChartSeries(bm + sigma, QColor(255, 90, 90), true);
        FillChartSeries(iso.GetPlus2SigmaSeries(), &pf, &pb);
        // The lower edges repeat the title and colour of the upper ones but stay off the legend.
        TDPSeries nf = PrepareChartSeries(fm + sigma, QColor(90, 90, 255), false), nb = PrepareChartSeries(bm + sigma, QColor(255, 90, 90), false);
        FillChartSeries(iso.GetMinus2SigmaSeries(), &nf, &nb);
        // Named as the results beside the chart name the figure.
        TDPSeries bl = PrepareChartSeries(L("InfoBlabPow", "Reversal error"), QColor(0, 150, 0), true, 2);
        FillChartSeries(iso.GetBacklashSeries(), &bl, nullptr);
        // pairedWith is an index into r.series, so it depends on the order of the append below.
        // With the two point series already in, base is 2: the means take 2 and 3, the upper edges
        // 4 and 5, and the lower edges 6 and 7 point back to 4 and 5. Inserting a series before
        // the upper edges means changing these offsets.
        const int base = int(r.series.size());
        nf.pairedWith = base + 2;
        nb.pairedWith = base + 3;
        r.series += {named(mf, K::MeanForwardLine),   named(mb, K::MeanBackwardLine),
                     named(pf, K::PlusSigmaForward),  named(pb, K::PlusSigmaBackward),
                     named(nf, K::MinusSigmaForward), named(nb, K::MinusSigmaBackward),
                     named(bl, K::Backlash)};
    } else {
        const TVDI3441 vdi(list);
        const TVDIParams& p = limits.VDI();
        heading(L("InfoDoklad", "Accuracy") + QStringLiteral(":"));
        figure(QStringLiteral("Pa"), vdi.GetPositionDeviation(), p.Vdi_pa);
        figure(QStringLiteral("P"), vdi.GetPositionUncertainty(), p.Vdi_p);
        heading(QString());
        heading(L("InfoPowt", "Repeatability") + QStringLiteral(":"));
        // The standard's symbol, as the step positioning results print it.
        figure(QStringLiteral("Ps max"), vdi.GetMaxPositionScatter(), p.Vdi_psMax);
        figure(QStringLiteral("Ps ") + mean, vdi.GetMeanPositionScatter(), p.Vdi_psMean);
        figure(QStringLiteral("Ps + U"), vdi.GetPositionScatterWithBacklash(), p.Vdi_psu);
        heading(QString());
        heading(L("InfoBlabPow", "Reversal error") + QStringLiteral(":"));
        figure(mean, vdi.GetMeanBacklash(), p.Vdi_lzs);
        figure(L("InfoMax", "maximal") + QStringLiteral(" U"), vdi.GetMaxBacklash(), p.Vdi_lzm);
        // As in the ISO branch, no result is stored as 0.
        r.backlashUm = vdi.GetMeanBacklash().value_or(0.0) * 1000.0;

        TDPSeries vm = PrepareChartSeries(QStringLiteral("VDI ") + mean, QColor(0, 150, 0), true, 2);
        FillChartSeries(vdi.GetVDIMeanSeries(), &vm, nullptr);
        const QString band = QStringLiteral("VDI ") + mean + QStringLiteral(" +/- 0.5*U");
        TDPSeries up = PrepareChartSeries(band, QColor(200, 120, 0), true), un = PrepareChartSeries(band, QColor(200, 120, 0), false);
        // For the two bands the evaluator's forward values fill the plus edge and its backward
        // values the minus edge; they are not travel directions here.
        FillChartSeries(vdi.GetBacklashUSeries(), &up, &un);
        const QString sc = L("ExpectedScatter", "Expected scatter");
        TDPSeries sp = PrepareChartSeries(sc, QColor(140, 0, 140), true), sn = PrepareChartSeries(sc, QColor(140, 0, 140), false);
        FillChartSeries(vdi.GetPositionScatterWithBacklashSeries(), &sp, &sn);
        // Same indexing as in the ISO branch. With base 2 the mean is 2, the U band 3 and 4, the
        // scatter band 5 and 6, so the minus edges point to 3 and 5.
        const int base = int(r.series.size());
        un.pairedWith = base + 1;
        sn.pairedWith = base + 3;
        r.series += {named(vm, K::VDIMean), named(up, K::PlusBacklash), named(un, K::MinusBacklash),
                     named(sp, K::PlusExpectedScatter), named(sn, K::MinusExpectedScatter)};
    }
    return r;
}

namespace {

// The speed of every step of a recording in mm/min against the step's index,
// worked out where it is read. The recording is read through its vector at
// every read, never through a pointer kept from before: one that grows (a
// run still taking samples) moves its samples.
class TDPSpeedSource final : public TChartSource {
public:
    // Keeps a reference to the recording, which therefore has to outlive the source and each chart
    // that shares it. The number of steps is fixed here, even if the recording grows later.
    TDPSpeedSource(const std::vector<double>& recording, std::size_t steps) : m_rec(recording), m_steps(steps) {}
    std::size_t size() const override { return m_steps; }
    double x(std::size_t i) const override { return double(i); }
    void ys(std::size_t from, std::size_t count, double* out) const override
    {
        const double* r = m_rec.data();
        // The present length is read again for each block, since it may differ from the one at
        // construction.
        const std::size_t have = m_rec.size();
        // Steps of one millisecond in mm: mm/min.
        if (from + count < have) {
            // Fast path without a check per point: the last sample read is r[from + count], which
            // the condition above keeps inside. A step of 0.005 mm in one millisecond gives 0.005
            // * 1000 * 60 = 300 mm/min.
            for (std::size_t k = 0; k < count; ++k)
                out[k] = std::abs(r[from + k + 1] - r[from + k]) * 1000.0 * 60.0;
            return;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = from + k;
            // A step whose end sample is not there, as after the recording was shortened, is NaN,
            // because size() still counts it.
            out[k] = i + 1 < have ? std::abs(r[i + 1] - r[i]) * 1000.0 * 60.0 : std::nan("");
        }
    }

private:
    const std::vector<double>& m_rec;
    std::size_t m_steps;
};

} // namespace

TDPServiceChart DPServiceChart(const std::vector<double>& recording, const TDPSpliter& spliter)
{
    // The returned chart reads its speeds from the caller's recording, so do not pass a temporary.
    TDPServiceChart c;
    DPServiceChartInto(recording, spliter, c);
    return c;
}

void DPServiceChartInto(const std::vector<double>& recording, const TDPSpliter& spliter, TDPServiceChart& c)
{
    // Everything is emptied first because the caller may reuse the same chart; a recording too
    // short for a step then leaves an empty chart and not the previous run's.
    c.speed.clear();
    c.threshold.clear();
    c.splitIds.clear();
    c.calcIds.clear();
    c.viewIds.clear();
    // Speed needs two samples. The check also keeps the unsigned size() - 1 below from wrapping
    // round on an empty recording.
    if (recording.size() < 2)
        return;
    // The steps (TDPSpliter::Derivative) as the chart reads them, no list of them.
    const std::size_t steps = recording.size() - 1;
    c.speed = TChartPoints(std::make_shared<TDPSpeedSource>(recording, steps));
    // The threshold is a change per step in mm, so it takes the same factor as the speeds: 0.002
    // becomes 120 mm/min. Two points make it a level line over the whole index range.
    const double t = spliter.MaxVibrationThreshold() * 1000.0 * 60.0;
    c.threshold = {QPointF(0, t), QPointF(double(steps), t)};
    // The index lists are copied, unlike the speeds, so a later analysis does not move the marks
    // of a chart already built.
    c.splitIds = spliter.FDBGSplitIdList;
    c.calcIds = spliter.FDBGCalcIdList;
    c.viewIds = spliter.FDBGViewIdList;
}

// Gives one smoothed speed curve per pass. The splitter's index list is read in pairs, first and
// last step of a pass, and the passes alternate between forward and backward.
TDP3DVelocity DP3DVelocityCharts(std::span<const double> recording, const TDPSpliter& spliter, int w)
{
    TDP3DVelocity r;
    if (recording.size() < 2)
        return r;
    // The steps (TDPSpliter::Derivative) where they are summed: only the
    // passes' are needed, not a list of every one.
    const long steps = long(recording.size()) - 1;
    // Valid for j from 0 to steps - 1, since it reads sample j + 1; the loop's bounds keep to that
    // range.
    auto step = [&](long j) { return recording[std::size_t(j) + 1] - recording[std::size_t(j)]; };
    // A width of 0 would divide by zero in both the remainder and the mean below.
    w = std::clamp(w, 1, 1000);
    const std::vector<int>& ids = spliter.FDBGCalcIdList;
    for (std::size_t i = 0; i + 1 < ids.size(); i += 2) {
        // The end is held to the last step: 100 samples have 99 steps, so b is at most 98 and
        // sample 99 is the last one read.
        const long a = ids[i], b = std::min<long>(ids[i + 1], steps - 1);
        // i / 2 is the pass number: indexes 0 and 1 are pass 0, forward, 2 and 3 pass 1, backward,
        // and 4 and 5 forward again.
        TDPSeries s = PrepareChartSeries(QString(), (i / 2) % 2 == 0 ? kForwardMean : kBackwardMean, false, 2);
        double sum = 0.0;
        for (long j = std::max(0L, a); j <= b; ++j) {
            sum += std::abs(step(j)) * 1000.0 * 60.0;
            // Points fall on multiples of w counted from the start of the recording, not of the
            // pass. Steps after the last multiple within a pass add no point.
            if (j % w == 0) {
                // With steps of one millisecond the abscissa is seconds from the start of the
                // pass: 250 steps in is 0.25. A full window of ten steps of 0.001 mm sums to 600
                // and gives 60 mm/min.
                s.pts.append(QPointF(double(j - a) / 1000.0, sum / w));
                sum = 0.0;
            }
        }
        ((i / 2) % 2 == 0 ? r.forward : r.backward).append(s);
    }
    return r;
}

// ---------------------------------------------------------------- controller

void TDPController::DPShowChart()
{
    // Stays false when Init throws, so an exception ends in the same "no result" branch as a
    // refused analysis and does not leave the page.
    bool ok = false;
    try {
        ok = m_spliter.Init(m_store.DPRawData, m_config);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "continuous-test analysis", e);
    } catch (...) {
        logCaught(zylApp(), "continuous-test analysis");
    }
    // Sent whatever the analysis gave. The backlash label is hidden at the same time and comes
    // back only when there is a value to show.
    Q_EMIT pointsShown(m_config.Axis1().StartPoint, m_config.Axis1().EndPoint);
    setShown(TDPControl::BacklashLabel, false);

    // A fresh chart also drops the errorTooHigh mark of the previous run. The order of the group
    // names is the meaning of the group numbers set below: 0 forward, 1 reverse, 2 average.
    m_passChart = {};
    if (is3D())
        m_passChart.groupNames = {L("DP3DForwardMeasurement", "Forward"), L("DP3DBackwardMeasurement", "Reverse"),
                                  L("DP3DAvgMeasurement", "Average")};
    else
        m_passChart.groupNames = {L("DPForwardMeasurement", "Forward"), L("DPBackwardMeasurement", "Reverse"),
                                  L("DPAvgMeasurement", "Average")};
    // The flag has to be settled before DP3DShowChart3D runs, which reads it to decide whether the
    // passes may be used.
    DPErrorIsToHigh.store(false);
    const bool passes = !m_spliter.ResultList().empty();
    // A spread that is not a number is no measurement either.
    if (!ok || !passes || !DPSpreadPlausible(m_spliter.ErrorMinError(), m_spliter.ErrorMaxError())) {
        DPErrorIsToHigh.store(true);
        m_passChart.errorTooHigh = true;
        // No report of an analysis that gave nothing.
        setEnabledState(TDPControl::ReportButton, false);
        // What a DP 3D run got from the simulator is not the axis: nothing to keep or save.
        if (m_simulatorRun)
            clearStore();
        setNotice(noResultNotice());
        Q_EMIT passChartChanged(m_passChart);
        // The 3D charts are refreshed on failure too: with the flag set they are sent out empty,
        // so the previous run's lines do not stay on screen.
        if (is3D())
            DP3DShowChart3D();
        return;
    }
    const std::vector<TDPData>& list = m_spliter.ResultList();
    // Even entries are forward passes and odd ones backward. Their titles are empty and they stay
    // off the legend, which lists the two means instead.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TDPSeries s = PrepareChartSeries(QString(), i % 2 == 0 ? kForwardPass : kBackwardPass, false);
        s.group = i % 2 == 0 ? 0 : 1;
        s.pts = micrometres(list[i]);
        m_passChart.series.append(s);
    }
    // The means.
    TDPSeries f = PrepareChartSeries(L("ForwardMean", "Forward mean"), kForwardMean, true, 2);
    TDPSeries b = PrepareChartSeries(L("BackwardMean", "Backward mean"), kBackwardMean, true, 2);
    f.group = b.group = 2;
    f.pts = micrometres(m_spliter.AvgDataForward());
    b.pts = micrometres(m_spliter.AvgDataBackward());
    m_passChart.series += {f, b};
    setNotice({});
    Q_EMIT passChartChanged(m_passChart);

    // One unit serves both the number and its text, so the two cannot disagree.
    const TDystans_Unit u = TypDystansUnit(_typ_odchylka, false);
    setText(TDPControl::BacklashLabel, QStringLiteral("%1: %2 %3")
                                            .arg(L("InfoLuzZwrot", "Backlash"), DystToStr(u, m_spliter.Backlash()),
                                                 DystUnitText(u)));
    setShown(TDPControl::BacklashLabel, true);
    // Enabled again only here, once the results have passed the checks above, since the failure
    // branch switches it off.
    setEnabledState(TDPControl::ReportButton, true);
    if (is3D())
        DP3DShowChart3D();
}

// The report is built when it is asked for, not by DPShowChart, so opening it picks up the current
// analysis and the standard chosen last.
void TDPController::DPShowReportButtonClick()
{
    showTab(TDPTab::Report);
    DPPrepareStandardReport();
}

void TDPController::DPBackToPreviewButtonClick()
{
    showTab(TDPTab::Measurement);
}

void TDPController::DPTabControlChange(int standard)
{
    // The choice is kept in the member, so the next opening of the report uses the same standard.
    m_standard = standard == 1 ? 1 : 0;
    DPPrepareStandardReport();
}

void TDPController::DPPrepareStandardReport()
{
    // Works from the passes already split; the recording is not analysed again when the standard
    // changes.
    m_report = DPStandardReport(m_spliter.ResultList(), m_spliter.GetFeedrate(), m_standard, is3D());
    Q_EMIT reportChanged(m_report);
}

void TDPController::DPServiceTabShown(bool shown)
{
    if (!shown) {
        // Tells the display to let go of the chart; m_service itself is not emptied here.
        Q_EMIT serviceChartCleared();
        return;
    }
    // Refills the member in place because the signal below hands out its address, which must stay
    // valid after this method returns. With fewer than two samples there is no speed and no
    // signal.
    DPServiceChartInto(m_store.DPRawData.values(), m_spliter, m_service);
    if (!m_service.speed.empty())
        Q_EMIT serviceChartChanged(&m_service);
}

void TDPController::DP3D3DButtonClick()
{
    showTab(TDPTab::XY);
}

void TDPController::DP3DVelocityTabClick()
{
    showTab(TDPTab::Velocity);
}

void TDPController::DP3DStatisticsChosen(int item)
{
    // 0 is the end-point fit, 1 the least-squares fit and 2 the list without either; an item
    // outside that range is moved to the nearest one. Only the transverse analysis is repeated.
    m_statistics = std::clamp(item, 0, 2);
    DP3DShowChart3D();
}

void TDPController::DP3DAvgLevelChosen(int level)
{
    // Clamped before it is stored because DP3DShowChart3D casts it straight to the enum.
    m_avgLevel = std::clamp(level, 0, 2);
    DP3DShowChart3D();
}

void TDPController::DP3DShowChart3D()
{
    if (!is3D())
        return;
    // Nothing of an earlier analysis may stay (it would go into the .dt4).
    m_spliter3D = TDP3DSpliter();
    // The new splitter has lost the chosen level, so it is set again, and before Init, which does
    // the analysis.
    m_spliter3D.SetDP3DAvgLevel(TDP3DAvgLevel(m_avgLevel));
    const std::vector<TDPData>& passes = m_spliter.ResultList();
    // The first two tests guard front() and first[0] below. The flag is tested as well because a
    // rejected analysis can still have left passes in the list.
    if (!passes.empty() && !passes.front().isEmpty() && !DPErrorIsToHigh.load()) {
        try {
            const TDPData& first = passes.front();
            // The transverse samples are cut at the indexes found on the main axis, so m_spliter
            // must have analysed the same recording first. The first pass supplies the start and
            // end positions.
            m_spliter3D.Init(m_store.XYRawData, m_spliter.FDBGViewIdList, first[0].X, first[first.Count() - 1].X);
        } catch (const std::exception& e) {
            logCaught(zylApp(), "transverse analysis", e);
            // Init may have stopped half way; a new object makes sure no partial results reach the
            // charts or the saved straightness file.
            m_spliter3D = TDP3DSpliter();
        } catch (...) {
            logCaught(zylApp(), "transverse analysis");
            m_spliter3D = TDP3DSpliter();
        }
    }
    // X and Y must follow the same choice, so this selection and the one for ys have to be changed
    // together.
    const std::vector<TDPData>& xs = m_statistics == 0   ? m_spliter3D.ResultXEndPointFittingList()
                                     : m_statistics == 1 ? m_spliter3D.ResultXLeastSquaresFittingList()
                                                         : m_spliter3D.ResultXList();
    const std::vector<TDPData>& ys = m_statistics == 0   ? m_spliter3D.ResultYEndPointFittingList()
                                     : m_statistics == 1 ? m_spliter3D.ResultYLeastSquaresFittingList()
                                                         : m_spliter3D.ResultYList();
    // Given the same choice as the charts, so the averages for compensation are prepared with the
    // fit on display.
    m_spliter3D.PrepareAvgSeriesForCompensation(m_statistics);
    TDP3DStraightness c;
    auto build = [](const std::vector<TDPData>& list, QVector<TDPSeries>& out) {
        // The analysis holds the forward and the backward mean of the
        // passes, never a pass of its own: the lines are named so.
        const QString forward = L("ForwardMean", "Forward mean");
        const QString backward = L("BackwardMean", "Backward mean");
        for (std::size_t i = 0; i < list.size(); ++i) {
            TDPSeries s = PrepareChartSeries(i % 2 == 0 ? forward : backward, i % 2 == 0 ? kForwardMean : kBackwardMean, true);
            s.pts = asTheyAre(list[i]);
            out.append(s);
        }
    };
    build(xs, c.x);
    build(ys, c.y);
    // The range covers the forward and the backward line together, and is empty when there are no
    // lines.
    c.xResult = DP3DRangeText(c.x);
    c.yResult = DP3DRangeText(c.y);
    m_straightness3D = c;
    // Sent even when nothing could be analysed, so that the display clears.
    Q_EMIT straightnessChanged(c);
}

void TDPController::DP3DShowVelocityChart(int trackBar)
{
    // The slider's value is the number of steps averaged, held between 5 and 20 here, tighter than
    // the function's own 1 to 1000: a setting of 2 averages over 5.
    const TDP3DVelocity c = DP3DVelocityCharts(m_store.DPRawData.values(), m_spliter, std::clamp(trackBar, 5, 20));
    Q_EMIT velocityChanged(c);
}

} // namespace zyl
