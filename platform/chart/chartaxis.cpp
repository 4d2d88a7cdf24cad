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
    autoMin_ = autoMax_ = on;
    chart_->dataDirty();
}

void TChartAxis::setAutomaticMinimum(bool on)
{
    autoMin_ = on;
    chart_->dataDirty();
}

void TChartAxis::setAutomaticMaximum(bool on)
{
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

double TChartAxis::effectiveStep() const
{
    const QRectF pa = chart_->plotArea();
    const double len = std::max(1.0, isHorizontal() ? pa.width() : pa.height());
    const double span = curMax_ - curMin_;
    if (!(span > 0))
        return 1.0;
    // Labels larger than the theme's need room in proportion, or Qt cuts
    // them to "..." where they would meet their neighbours.
    const double grow = std::max(1.0, QFontMetricsF(axis_->labelsFont()).height()
                                          / std::max(1.0, QFontMetricsF(themeFont_).height()));
    const double minPx = grow * (isHorizontal() ? kMinLabelGapX : kMinLabelGapY);
    // The page's own format keeps its decimals: labels closer than it can
    // tell apart would read alike ("0 0 0 1 1" on an empty axis).
    const QString own = (!format_.isEmpty() && safeFormat(format_)) ? format_ : QString();
    if (increment_ > 0) {
        // Labels too close together: take every n-th.
        const double px = increment_ / span * len;
        return stepForFormat(px >= minPx ? increment_ : increment_ * std::ceil(minPx / px), own, increment_);
    }
    const double wanted = std::max(2.0, len / (grow * (isHorizontal() ? kLabelSpacingX : kLabelSpacingY)));
    return stepForFormat(niceStep(span / wanted), own);
}

QString TChartAxis::labelText(double value) const
{
    const QChar sep = decimalSeparator();
    if (!format_.isEmpty() && safeFormat(format_))
        return withoutNegativeZero(formatLabel(format_, value, sep));
    if (log_)
        return QString::number(value, 'g', 4).replace(QLatin1Char('.'), sep);
    chart_->syncRanges();
    const QString text = QString::number(value, 'f', decimalsFor(effectiveStep()));
    return withoutNegativeZero(QString(text).replace(QLatin1Char('.'), sep));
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
