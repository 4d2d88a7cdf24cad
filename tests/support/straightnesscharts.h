#pragma once
// Whether a chart of the straightness page shows what the page's deviation
// table lists: the run's points at the table's positions and values, the
// zero line under them, and axes that hold them without a range left from
// other data.
//
//   const QString why = testsupport::chartDiffersFromTable(page.view(), false);
//   QVERIFY2(why.isEmpty(), qPrintable(why));

#include "app/pages/straightness/straightnessview.h"
#include "platform/chart/chart.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zyl::testsupport {

// The number a table cell reads, and half its last digit.
struct TCellNumber {
    bool ok = false;
    double value = 0.0;
    double halfDigit = 0.5;
};

inline TCellNumber cellNumber(const QAbstractItemModel& m, int row, int column)
{
    TCellNumber n;
    QString t = m.data(m.index(row, column)).toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    n.value = t.toDouble(&n.ok);
    const qsizetype kropka = t.indexOf(QLatin1Char('.'));
    const int cyfry = kropka < 0 ? 0 : int(t.size() - kropka - 1);
    n.halfDigit = 0.5 * std::pow(10.0, -cyfry) + 1e-9;
    return n;
}

// Empty when the chart agrees with the table; else what differs.
// `horizontal`: the horizontal deviation chart (3D) against column 2,
// otherwise the vertical chart against column 1. The run's x positions
// are read from column 0 when it holds the position (`xFromTable`).
inline QString chartDiffersFromTable(const TProstoliniowoscView& v, bool horizontal, bool xFromTable)
{
    const TChart* w = horizontal ? v.horizontalChart() : v.verticalChart();
    const QString strona = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    const auto* siatka = v.findChild<QTableView*>(QStringLiteral("ProstoliniowoscOdchylkaStringGrid"));
    if (!siatka || !siatka->model())
        return QStringLiteral("no deviation table");
    const QAbstractItemModel& m = *siatka->model();
    const char* nazwaPomiaru = horizontal ? "ProstoliniowoscPoziomyPomiarLineSeries" : "ProstoliniowoscPionowyPomiarLineSeries";
    const char* nazwaZera = horizontal ? "ProstoliniowoscPoziomyLiniaZeraLineSeries" : "ProstoliniowoscPionowyLiniaZeraLineSeries";
    const auto* pomiar = w->findChild<TXYSeries*>(QString::fromLatin1(nazwaPomiaru));
    const auto* zero = w->findChild<TXYSeries*>(QString::fromLatin1(nazwaZera));
    if (!pomiar || !zero)
        return strona + QStringLiteral(": series not found");
    const int n = m.rowCount();
    if (n == 0)
        return strona + QStringLiteral(": the table lists no point");
    if (pomiar->count() != n)
        return strona + QStringLiteral(": %1 points drawn, %2 listed").arg(pomiar->count()).arg(n);
    const int kolumna = horizontal ? 2 : 1;
    double xMin = pomiar->x(0), xMax = xMin, yMin = 0.0, yMax = 0.0;
    for (int i = 0; i < n; ++i) {
        const TCellNumber y = cellNumber(m, i, kolumna);
        if (!y.ok)
            return strona + QStringLiteral(": row %1 reads no number").arg(i);
        if (std::abs(pomiar->y(i) - y.value) > y.halfDigit)
            return strona + QStringLiteral(": point %1 drawn at %2, listed as %3")
                                .arg(i).arg(pomiar->y(i)).arg(m.data(m.index(i, kolumna)).toString());
        if (xFromTable) {
            const TCellNumber x = cellNumber(m, i, 0);
            if (!x.ok || std::abs(pomiar->x(i) - x.value) > x.halfDigit)
                return strona + QStringLiteral(": point %1 drawn at x %2, listed at %3")
                                    .arg(i).arg(pomiar->x(i)).arg(m.data(m.index(i, 0)).toString());
        }
        xMin = std::min(xMin, pomiar->x(i));
        xMax = std::max(xMax, pomiar->x(i));
        yMin = std::min(yMin, pomiar->y(i));
        yMax = std::max(yMax, pomiar->y(i));
    }
    // The reference line is the zero of the table's deviations, under the
    // whole run.
    if (zero->count() != 2 || zero->y(0) != 0.0 || zero->y(1) != 0.0 || zero->x(0) != xMin || zero->x(1) != xMax)
        return strona + QStringLiteral(": the zero line is not at 0 from %1 to %2").arg(xMin).arg(xMax);
    // The value axis holds the points and zero with a margin of a tenth of
    // their span at most (1 for a span of nothing, as a fit's rounding is),
    // and is no narrower than the table's last digit: a narrower one draws
    // differences the table does not list.
    const TChartAxis* y = w->leftAxis();
    const double margin = yMax - yMin > 1e-9 ? 0.1 * (yMax - yMin) : 1.0;
    const TCellNumber digit = cellNumber(m, 0, kolumna);
    if (y->maximum() - y->minimum() < 2.0 * digit.halfDigit - 1e-9)
        return strona + QStringLiteral(": value axis %1 .. %2 narrower than the table's last digit")
                            .arg(y->minimum()).arg(y->maximum());
    if (y->minimum() > yMin || y->maximum() < yMax || y->minimum() < yMin - margin - 1e-9
        || y->maximum() > yMax + margin + 1e-9)
        return strona + QStringLiteral(": value axis %1 .. %2 for points %3 .. %4")
                            .arg(y->minimum()).arg(y->maximum()).arg(yMin).arg(yMax);
    // The position axis holds the run and no other range.
    const TChartAxis* x = w->bottomAxis();
    const double xMargin = xMax > xMin ? 0.1 * (xMax - xMin) : 1.0;
    if (x->minimum() > xMin || x->maximum() < xMax || x->minimum() < xMin - xMargin
        || x->maximum() > xMax + xMargin)
        return strona + QStringLiteral(": position axis %1 .. %2 for points %3 .. %4")
                            .arg(x->minimum()).arg(x->maximum()).arg(xMin).arg(xMax);
    return {};
}

} // namespace zyl::testsupport
