#pragma once
// What the chart's files share inside the chart layer: label spacing, the
// checks and the one-pass scan of handed-in points, and the overlay item the
// chart draws its own objects on. Not for users of the chart.

#include "core/numberformat.h"
#include "platform/chart/chart.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QGraphicsItem>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace zyl {

namespace chartdetail {

// Labels wanted per pixel of axis length: one per ~90 px across, ~45 px up.
inline constexpr double kLabelSpacingX = 90.0;
inline constexpr double kLabelSpacingY = 45.0;
// Qt gives each label an equal share of the axis, less this padding on
// either side, and cuts a label larger than its share to "...".
inline constexpr double kQtLabelPadding = 4.0;
// What Qt's text item adds around the text's own size, with a pixel to spare.
inline constexpr double kLabelTextMargin = 2.0;
// A drag shorter than this (either way) is a click, not a zoom.
inline constexpr int kMinZoomPixels = 16;
inline constexpr int kClickSlop = 3;
inline constexpr double kHitPixels = 5.0;

// The least span of an axis without one of its own: well below anything
// measured in any unit the program shows, well above rounding noise.
inline constexpr double kFlatSpan = 1e-6;

// [lo, hi] widened to a span of at least `least`: about its middle, put on
// a tenth of `least`, when both ends may move, else at the end that may.
// A range already that wide, or with no end to move, stays as it is.
inline void widenToLeastSpan(double& lo, double& hi, double least, bool lowMoves, bool highMoves)
{
    if (!(hi - lo < least) || !std::isfinite(lo) || !std::isfinite(hi))
        return;
    if (lowMoves && highMoves) {
        // A middle on a round value keeps the labels round.
        const double tenth = least / 10.0;
        const double middle = std::round((lo + hi) / 2.0 / tenth) * tenth;
        lo = std::min(lo, middle - least / 2.0);
        hi = std::max(hi, middle + least / 2.0);
    } else if (highMoves) {
        hi = lo + least;
    } else if (lowMoves) {
        lo = hi - least;
    }
}

// A readable step of 1, 2 or 5 times a power of ten near `raw`.
inline double niceStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    const double n = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
    return n * p;
}

// The readable step after `step` (1, 2, 5, 10 times a power of ten).
inline double nextNiceStep(double step)
{
    const double p = std::pow(10.0, std::floor(std::log10(step)));
    const double m = step / p;
    return (m < 1.5 ? 2 : m < 3.5 ? 5 : 10) * p;
}

// How many ticks `step` apart, anchored at 0, lie in [lo, hi].
inline double ticksIn(double lo, double hi, double step)
{
    return std::floor(hi / step + 1e-9) - std::ceil(lo / step - 1e-9) + 1.0;
}

// Decimals for labels one `step` apart, anchored at 0: the fewest that
// write every multiple of the step exactly ("0.0000020" for 2e-7, "2.5"
// for 2.5), so no label carries digits its step never changes.
inline int decimalsFor(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 2;
    double scaled = step;
    for (int d = 0; d < 15; ++d, scaled *= 10.0) {
        if (std::abs(scaled - std::nearbyint(scaled)) <= 1e-6 * scaled)
            return d;
    }
    return 15;
}

// The smallest step a fixed-point label format ("%.0f", "%.2f") tells
// apart; 0 for the other kinds, which show what any step needs.
inline double labelResolution(const QString& format);

// `step` widened so that labels written by `format` one step apart differ:
// a whole multiple of `increment` when the axis has one. An empty or narrow
// axis then shows fewer labels, never the same text twice.
inline double stepForFormat(double step, const QString& format, double increment = 0.0)
{
    const double res = labelResolution(format);
    if (!(res > 0) || !(step < res * (1.0 - 1e-9)))
        return step;
    if (increment > 0)
        return increment * std::ceil(res / increment - 1e-9);
    return res;
}

// One floating-point conversion, nothing else that printf would interpret.
inline bool safeFormat(const QString& f)
{
    static const QRegularExpression re(
        QStringLiteral("^[^%]*(%%[^%]*)*%[-+ #0]*[0-9]{0,2}(\\.[0-9]{1,2})?[fFeEgG][^%]*(%%[^%]*)*$"));
    return re.match(f).hasMatch();
}

// ---------------------------------------------------------------- numbers

// Labels are written with the program's decimal separator. Qt Charts writes
// its axis labels with printf ('.') unless the chart localizes numbers; then
// it writes them in the chart's locale. The locale for `sep`: none for '.'
// (printf, as always), one whose decimal point is `sep` otherwise, without
// group separators (printf writes none).
inline std::optional<QLocale> labelLocale(QChar sep)
{
    if (sep == QLatin1Char('.'))
        return std::nullopt;
    static const QLocale comma = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    if (sep == QLatin1Char(','))
        return comma;
    QLocale l = QLocale::system();
    if (l.decimalPoint() != QString(sep))
        return std::nullopt; // no locale at hand has it: the labels keep '.'
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// A label format checked by safeFormat() in its parts: the text before and
// after the conversion ("%%" read as "%") and the conversion itself.
struct TLabelFormat
{
    QString before, after;
    QString conversion; // "%.3f", "%g", "%+8.2e" ...
    int precision = 6;  // printf's default
    QChar type = QLatin1Char('g');
};

inline TLabelFormat splitLabelFormat(const QString& f)
{
    static const QRegularExpression re(
        QStringLiteral("^((?:[^%]|%%)*)(%[-+ #0]*[0-9]{0,2}(?:\\.([0-9]{1,2}))?([fFeEgG]))(.*)$"));
    TLabelFormat r;
    const QRegularExpressionMatch m = re.match(f);
    if (!m.hasMatch())
        return r;
    r.before = m.captured(1).replace(QStringLiteral("%%"), QStringLiteral("%"));
    r.conversion = m.captured(2);
    if (m.capturedLength(3) > 0)
        r.precision = m.captured(3).toInt();
    r.type = m.captured(4).at(0);
    r.after = m.captured(5).replace(QStringLiteral("%%"), QStringLiteral("%"));
    return r;
}

inline double labelResolution(const QString& format)
{
    if (format.isEmpty() || !safeFormat(format))
        return 0.0;
    const TLabelFormat f = splitLabelFormat(format);
    if (f.type != QLatin1Char('f') && f.type != QLatin1Char('F'))
        return 0.0;
    return std::pow(10.0, -f.precision);
}

// `value` written by a safeFormat() format with `sep` for the decimal point.
inline QString formatLabel(const QString& format, double value, QChar sep)
{
    if (sep == QLatin1Char('.'))
        return QString::asprintf(format.toLatin1().constData(), value);
    const TLabelFormat f = splitLabelFormat(format);
    QString number = QString::asprintf(f.conversion.toLatin1().constData(), value);
    number.replace(QLatin1Char('.'), sep);
    return f.before + number + f.after;
}

// The format handed to a Qt axis: as it is while Qt writes with printf; in
// the one form Qt localizes ("text%.<n><type>text") while it writes in a
// locale, any other form giving empty labels there. Flags and width do not
// reach the labels then; no text before the number may hold a '%'.
inline QString qtLabelFormat(const QString& format, bool localized)
{
    if (!localized)
        return format;
    const TLabelFormat f = splitLabelFormat(format);
    const QChar type = f.type == QLatin1Char('F') ? QLatin1Char('f') : f.type;
    // Qt writes the text around the number as it is.
    return QString(f.before).remove(QLatin1Char('%')) + QStringLiteral("%.") + QString::number(f.precision) + type
           + f.after;
}

inline bool finitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// What one pass over handed-in points finds: whether x never falls, and the
// bounds of the points with both coordinates finite.
struct TPointScan
{
    bool rising = true;
    bool any = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// Drops the points of [from, to) with a non-finite x in place (order kept)
// and returns the new end. One pass instead of a filter, an order check and
// a bounds pass: over millions of points each pass costs as much as the drawing.
inline QPointF* keepFiniteX(QPointF* from, QPointF* to, TPointScan& scan)
{
    const double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
    double prev = -inf;
    bool rising = true;
    QPointF* out = from;
    for (QPointF* p = from; p != to; ++p) {
        const double x = p->x(), y = p->y();
        if (!std::isfinite(x))
            continue;
        rising = rising && !(x < prev);
        prev = x;
        if (std::isfinite(y)) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        if (out != p)
            *out = *p;
        ++out;
    }
    scan.rising = rising;
    scan.any = x0 <= x1;
    scan.x0 = x0, scan.x1 = x1, scan.y0 = y0, scan.y1 = y1;
    return out;
}

} // namespace chartdetail

// ================================================================ overlay

// Draws the chart's own objects (and long lines) in chart coordinates, at a
// given depth among Qt Charts' items: the grid lies at 2, axes at 3, series
// at 4.
class TChartOverlay : public QGraphicsItem
{
public:
    TChartOverlay(TChart* chart, qreal z, std::function<void(QPainter*)> paintFn)
        : QGraphicsItem(chart->chart()), chart_(chart), paint_(std::move(paintFn))
    {
        setZValue(z);
        setAcceptedMouseButtons(Qt::NoButton);
        chart->overlays_.append(this);
    }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->chart()->size()); }
    void geometryChanged() { prepareGeometryChange(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override { paint_(p); }

private:
    TChart* chart_;
    std::function<void(QPainter*)> paint_;
};


} // namespace zyl
