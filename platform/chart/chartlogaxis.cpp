// The logarithmic scale of a chart axis: the Qt axis swap, the scale terms
// the chart draws in and the decade-wide automatic range.

#include "platform/chart/chart.h"
#include "platform/chart/chartinternal.h"

#include <QtCharts/QChart>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyl {

namespace {

Qt::Alignment alignmentOf(TAxisKind kind)
{
    return kind == TAxisKind::Bottom ? Qt::AlignBottom : kind == TAxisKind::Left ? Qt::AlignLeft : Qt::AlignRight;
}

// The smallest and largest value above 0 of one coordinate of a series.
bool positiveBounds(const TChartSeries* s, bool horizontal, double& lo, double& hi)
{
    bool any = false;
    auto take = [&](double v) {
        if (!(v > 0) || !std::isfinite(v))
            return;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    if (const auto* xy = qobject_cast<const TXYSeries*>(s)) {
        xy->forEachBlock([&](const QPointF* p, size_t c) {
            for (size_t k = 0; k < c; ++k)
                take(horizontal ? p[k].x() : p[k].y());
        });
    } else if (const auto* ar = qobject_cast<const TArrowSeries*>(s)) {
        for (int i = 0; i < ar->count(); ++i) {
            const TArrowSeries::Arrow a = ar->arrow(i);
            take(horizontal ? a.start.x() : a.start.y());
            take(horizontal ? a.end.x() : a.end.y());
        }
    }
    return any;
}

} // namespace

QAbstractAxis* TChartAxis::qtAttachedAxis() const
{
    if (log_ && logAxis_)
        return logAxis_;
    return axis_;
}

double TChartAxis::toScale(double v) const
{
    if (!log_)
        return v;
    return v > 0 ? std::log10(v) : -std::numeric_limits<double>::infinity();
}

double TChartAxis::fromScale(double s) const
{
    return log_ ? std::pow(10.0, s) : s;
}

void TChartAxis::setLogarithmic(bool on)
{
    if (on == log_)
        return;
    if (!logAxis_) {
        logAxis_ = new QLogValueAxis(this);
        logAxis_->setBase(10.0);
        logAxis_->setMinorTickCount(8);
        logAxis_->setTitleText(title_);
        logAxis_->setLabelsFont(axis_->labelsFont());
        logAxis_->setRange(1, 10);
    }
    QChart* c = chart_->chart();
    QAbstractAxis* from = qtAttachedAxis();
    log_ = on;
    QAbstractAxis* to = qtAttachedAxis();
    // Qt detaches the series and hands the axis back without an owner.
    c->removeAxis(from);
    from->setParent(this);
    // A linear line still in Qt's hands would be dropped with a warning on a
    // log axis: the series are pushed again below.
    for (TChartSeries* s : chart_->seriesList())
        if (QXYSeries* q = s->qtSeries(); q && on)
            q->clear();
    c->addAxis(to, alignmentOf(kind_));
    for (TChartSeries* s : chart_->seriesList()) {
        QXYSeries* q = s->qtSeries();
        if (q && (isHorizontal() || s->verticalAxis() == kind_))
            q->attachAxis(to);
    }
    chart_->refresh();
}

void TChartAxis::pushLogToQt(const QString& fmt)
{
    const bool show = visible_ && (kind_ != TAxisKind::Right || used_);
    if (logAxis_->isVisible() != show)
        logAxis_->setVisible(show);
    if (curMin_ > 0 && curMax_ > curMin_ && (logAxis_->min() != curMin_ || logAxis_->max() != curMax_))
        logAxis_->setRange(curMin_, curMax_);
    const QString qtFmt = chartdetail::qtLabelFormat(fmt, chart_->chart()->localizeNumbers());
    if (logAxis_->labelFormat() != qtFmt)
        logAxis_->setLabelFormat(qtFmt);
}

int TChart::logScales(TAxisKind vAxis) const
{
    return (axes_[0]->log_ ? 1 : 0) | (axis(vAxis)->log_ ? 2 : 0);
}

void TChart::syncLogRange(TChartAxis* a) const
{
    bool any = false;
    double lo = 0, hi = 0;
    for (TChartSeries* s : series_) {
        if (!s->active() || (!a->isHorizontal() && s->verticalAxis() != a->kind()))
            continue;
        double l = 0, h = 0;
        if (!positiveBounds(s, a->isHorizontal(), l, h))
            continue;
        lo = any ? std::min(lo, l) : l;
        hi = any ? std::max(hi, h) : h;
        any = true;
    }
    if (any) { // whole decades, so the axis has labels
        lo = std::pow(10.0, std::floor(std::log10(lo)));
        hi = std::pow(10.0, std::ceil(std::log10(hi)));
    }
    const bool autoMin = a->autoMin_ || !(a->min_ > 0);
    const bool autoMax = a->autoMax_ || !(a->max_ > 0);
    double mn = autoMin ? (any ? lo : 1.0) : a->min_;
    double mx = autoMax ? (any ? hi : 10.0) : a->max_;
    if (!(mx > mn)) {
        if (autoMax || !autoMin)
            mx = mn * 10.0;
        else
            mn = mx / 10.0;
    }
    a->applyRange(mn, mx, mn, mx);
}

} // namespace zyl
