// The chart's axes: range, automatic scaling, label step and format.
#include "platform/chart/chart.h"
#include "platform/chart/chartinternal.h"

#include <QtCharts/QChart>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <QtGui/QFontMetricsF>

namespace zyl {

using namespace chartdetail;

// ================================================================ axis

TChartAxis::TChartAxis(TChart* chart, TAxisKind kind) : QObject(chart), chart_(chart), kind_(kind)
{
    axis_ = new QValueAxis(this);
    const Qt::Alignment align = kind == TAxisKind::Bottom ? Qt::AlignBottom
                                : kind == TAxisKind::Left ? Qt::AlignLeft
                                                          : Qt::AlignRight;
    chart->chart()->addAxis(axis_, align);
    axis_->setRange(0, 1);
    themeFont_ = axis_->labelsFont();
    if (kind == TAxisKind::Right)
        axis_->setVisible(false);
    setObjectName(kind == TAxisKind::Bottom ? QStringLiteral("BottomAxis")
                  : kind == TAxisKind::Left ? QStringLiteral("LeftAxis")
                                            : QStringLiteral("RightAxis"));
}

void TChartAxis::setAutomatic(bool on)
{
    // A live chart says so at every sample: no change, nothing to draw.
    if (autoMin_ == on && autoMax_ == on)
        return;
    autoMin_ = autoMax_ = on;
    chart_->dataDirty();
}

void TChartAxis::setAutomaticMinimum(bool on)
{
    if (autoMin_ == on)
        return;
    autoMin_ = on;
    chart_->dataDirty();
}

void TChartAxis::setAutomaticMaximum(bool on)
{
    if (autoMax_ == on)
        return;
    autoMax_ = on;
    chart_->dataDirty();
}

void TChartAxis::setMinimum(double v)
{
    if (!std::isfinite(v))
        return;
    min_ = v;
    if (max_ < v)
        max_ = v;
    chart_->dataDirty();
}

void TChartAxis::setMaximum(double v)
{
    if (!std::isfinite(v))
        return;
    max_ = v;
    if (min_ > v)
        min_ = v;
    chart_->dataDirty();
}

void TChartAxis::setMinMax(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    min_ = min;
    max_ = max;
    autoMin_ = autoMax_ = false;
    chart_->dataDirty();
}

double TChartAxis::minimum() const
{
    chart_->syncRanges();
    return rangeMin_;
}

double TChartAxis::maximum() const
{
    chart_->syncRanges();
    return rangeMax_;
}

void TChartAxis::setLeastSpan(double span)
{
    leastSpan_ = (std::isfinite(span) && span > 0) ? span : 0.0;
    chart_->dataDirty();
}

void TChartAxis::keepLeastSpan(double& lo, double& hi, bool lowMoves, bool highMoves) const
{
    // Without a least span of its own a single value keeps the span of 1 the
    // chart gives it.
    const double least = leastSpan_ > 0 ? leastSpan_ : hi > lo ? kFlatSpan : 0.0;
    widenToLeastSpan(lo, hi, least, lowMoves, highMoves);
}

void TChartAxis::setIncrement(double step)
{
    increment_ = (std::isfinite(step) && step > 0) ? step : 0.0;
    chart_->dataDirty();
}

void TChartAxis::setLabelFormat(const QString& format)
{
    format_ = format;
    chart_->dataDirty();
}

namespace {

// What a label's room depends on: its font, the range and the direction.
struct TLabelRoom {
    QFont font;
    double lo = 0, hi = 1;
    bool across = false;
};

QString labelTextAt(double value, double step, const QString& format, int moreDecimals = 0)
{
    const QChar sep = decimalSeparator();
    if (!format.isEmpty())
        return withoutNegativeZero(formatLabel(format, value, sep));
    const QString text = QString::number(value, 'f', std::min(15, decimalsFor(step) + moreDecimals));
    return withoutNegativeZero(QString(text).replace(QLatin1Char('.'), sep));
}

// The least step at which the end labels have room: with n labels Qt gives
// each len / n, and n is span / step + 1 at most.
double leastStepFor(const TLabelRoom& r, double len, const QString& format, double step)
{
    const QFontMetricsF fm(r.font);
    const double size = r.across ? std::max(fm.horizontalAdvance(labelTextAt(r.lo, step, format)),
                                            fm.horizontalAdvance(labelTextAt(r.hi, step, format)))
                                 : fm.height();
    const double labels = len / (size + kLabelTextMargin + 2 * kQtLabelPadding);
    const double span = r.hi - r.lo;
    return labels > 1.0 ? span / (labels - 1.0) : 2.0 * span;
}

// Whether every label one `step` apart keeps its whole text over `len`
// pixels of axis.
bool labelsFit(const TLabelRoom& r, double step, double len, const QString& format)
{
    const double n = ticksIn(r.lo, r.hi, step);
    if (!(n > 0))
        return true;
    if (n > len) // never a label per pixel; no need to measure
        return false;
    const double share = len / n - 2 * kQtLabelPadding;
    const QFontMetricsF fm(r.font);
    if (!r.across)
        return fm.height() + kLabelTextMargin <= share;
    // Across, the widest label: the ends and the values between them.
    double widest = 0;
    const double first = std::ceil(r.lo / step - 1e-9);
    for (double k = first; k < first + n; ++k)
        widest = std::max(widest, fm.horizontalAdvance(labelTextAt(k * step, step, format)));
    return widest + kLabelTextMargin <= share;
}

} // namespace

double TChartAxis::effectiveStep() const
{
    const QRectF pa = chart_->plotArea();
    const double len = std::max(1.0, isHorizontal() ? pa.width() : pa.height());
    const double span = curMax_ - curMin_;
    if (!(span > 0))
        return 1.0;
    // The page's own format keeps its decimals: labels closer than it can
    // tell apart would read alike ("0 0 0 1 1" on an empty axis).
    const QString own = (!format_.isEmpty() && safeFormat(format_)) ? format_ : QString();
    const TLabelRoom room{axis_->labelsFont(), curMin_, curMax_, isHorizontal()};
    // Labels too close together for their own size: take every n-th of the
    // increment, or the next readable step, from the least step the end
    // labels allow on. A step past the whole span leaves at most one label.
    constexpr int kTries = 64;
    if (increment_ > 0) {
        const double least = leastStepFor(room, len, own, increment_);
        double step = stepForFormat(increment_ * std::max(1.0, std::ceil(least / increment_ - 1e-9)), own, increment_);
        for (int i = 0; i < kTries && !labelsFit(room, step, len, own) && step <= span; ++i)
            step = stepForFormat(step + increment_ * std::max(1.0, std::floor(step / increment_ / 8)), own,
                                 increment_);
        return step;
    }
    // Labels larger than the theme's are also fewer in proportion.
    const double grow = std::max(1.0, QFontMetricsF(axis_->labelsFont()).height()
                                          / std::max(1.0, QFontMetricsF(themeFont_).height()));
    const double wanted = std::max(2.0, len / (grow * (isHorizontal() ? kLabelSpacingX : kLabelSpacingY)));
    double step = stepForFormat(niceStep(span / wanted), own);
    const double least = leastStepFor(room, len, own, step);
    for (int i = 0; i < kTries && step < least; ++i)
        step = stepForFormat(nextNiceStep(step), own);
    for (int i = 0; i < kTries && !labelsFit(room, step, len, own) && step <= span; ++i)
        step = stepForFormat(nextNiceStep(step), own);
    return step;
}

QString TChartAxis::labelText(double value) const
{
    const QChar sep = decimalSeparator();
    if (!format_.isEmpty() && safeFormat(format_))
        return withoutNegativeZero(formatLabel(format_, value, sep));
    if (log_)
        return QString::number(value, 'g', 4).replace(QLatin1Char('.'), sep);
    chart_->syncRanges();
    return labelTextAt(value, effectiveStep(), QString());
}

QString TChartAxis::readoutText(double value) const
{
    if ((!format_.isEmpty() && safeFormat(format_)) || log_)
        return labelText(value);
    chart_->syncRanges();
    return labelTextAt(value, effectiveStep(), QString(), 1);
}

void TChartAxis::setTitle(const QString& title)
{
    title_ = title;
    axis_->setTitleText(title);
    if (logAxis_)
        logAxis_->setTitleText(title);
}

void TChartAxis::setVisible(bool on)
{
    visible_ = on;
    if (on)
        used_ = true; // the right axis shows when asked for, series or not
    chart_->dataDirty();
}

void TChartAxis::setLabelFontPixelHeight(int px)
{
    labelPx_ = std::max(0, px);
    QFont f = themeFont_;
    if (labelPx_ > 0)
        f.setPixelSize(labelPx_);
    axis_->setLabelsFont(f);
    if (logAxis_)
        logAxis_->setLabelsFont(f);
    chart_->dataDirty(); // the label step follows the font
}

double TChartAxis::valueAtPixel(double px) const
{
    chart_->syncRanges();
    const QRectF pa = chart_->plotArea();
    const double lo = toScale(curMin_), hi = toScale(curMax_);
    if (isHorizontal()) {
        if (pa.width() <= 0)
            return curMin_;
        return fromScale(lo + (px - pa.left()) / pa.width() * (hi - lo));
    }
    if (pa.height() <= 0)
        return curMin_;
    return fromScale(hi - (px - pa.top()) / pa.height() * (hi - lo));
}

double TChartAxis::pixelOfValue(double value) const
{
    chart_->syncRanges();
    const QRectF pa = chart_->plotArea();
    const double lo = toScale(curMin_), hi = toScale(curMax_);
    const double span = hi - lo;
    if (span <= 0)
        return isHorizontal() ? pa.left() : pa.bottom();
    double v = toScale(value);
    if (log_ && !std::isfinite(v)) // no place on a log scale: one plot length beyond the low end
        v = lo - span;
    if (isHorizontal())
        return pa.left() + (v - lo) / span * pa.width();
    return pa.bottom() - (v - lo) / span * pa.height();
}

void TChartAxis::applyRange(double min, double max, double drawnMin, double drawnMax)
{
    curMin_ = drawnMin;
    curMax_ = drawnMax;
    if (min == rangeMin_ && max == rangeMax_)
        return;
    rangeMin_ = min;
    rangeMax_ = max;
    Q_EMIT rangeChanged(min, max);
}

void TChartAxis::pushToQt()
{
    if (log_) {
        pushLogToQt((!format_.isEmpty() && safeFormat(format_)) ? format_ : QStringLiteral("%g"));
        return;
    }
    const bool show = visible_ && (kind_ != TAxisKind::Right || used_);
    if (axis_->isVisible() != show)
        axis_->setVisible(show);
    // Qt lays the ticks out at once on either change: a wider step goes in
    // before a wider range, so a range thousands of times the old one never
    // meets the old step (millions of tick labels).
    const double step = effectiveStep();
    const bool stepFirst = step > axis_->tickInterval();
    if (stepFirst && axis_->tickInterval() != step)
        axis_->setTickInterval(step);
    if (axis_->min() != curMin_ || axis_->max() != curMax_)
        axis_->setRange(curMin_, curMax_);

    if (axis_->tickType() != QValueAxis::TicksDynamic)
        axis_->setTickType(QValueAxis::TicksDynamic);
    if (axis_->tickAnchor() != 0.0)
        axis_->setTickAnchor(0.0);
    if (axis_->tickInterval() != step)
        axis_->setTickInterval(step);
    const QString fmt = (!format_.isEmpty() && safeFormat(format_))
                            ? format_
                            : QStringLiteral("%.") + QString::number(decimalsFor(step)) + QStringLiteral("f");
    const QString qtFmt = qtLabelFormat(fmt, chart_->chart()->localizeNumbers());
    if (axis_->labelFormat() != qtFmt)
        axis_->setLabelFormat(qtFmt);
}

} // namespace zyl
