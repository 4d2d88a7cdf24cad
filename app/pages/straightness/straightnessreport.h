#pragma once
// The full report of the straightness page's run shown: a title page, a
// parameters page (method, optics, coefficient, base length, fit, machine
// data), one page per chart (vertical; for 3D also horizontal) and, when the
// operator asks for it, the measurement table of the run and, with several
// runs outside line mode, the table of the mean profile.
//
// The content is plain data built from the page's state, and painting it
// returns what went on which page, so the report can be checked without a
// printer.
//
// Main thread only.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace zyl {

class TProstoliniowoscController;

struct TStraightnessReportContent {
    QString title;    // document name and title-page heading
    QList<QPair<QString, QString>> titleLines;   // title page: label, value
    QList<QPair<QString, QString>> parameters;   // parameters page: label, value
    QStringList chartTitles;                     // one chart page each
    QStringList chartRanges;                     // the range text under each chart
    bool tables = false;
    QString runTitle;
    QList<QStringList> run;         // header row first
    QString meanTitle;              // empty: no mean table
    QList<QStringList> mean;
};

// The content for the run on screen; `tabele` adds the measurement tables.
TStraightnessReportContent BuildStraightnessReport(const TProstoliniowoscController& c, bool tabele);

// What one printed page holds: its kind ("title", "parameters", "chart",
// "table") and the headings drawn on it.
struct TReportPageOutline {
    QString kind;
    QStringList texts;
};

// Paints chart `indeks` into the rectangle.
using TReportChartPainter = std::function<void(int indeks, QPainter& p, const QRectF& r)>;

// Paints the report on a device whose painter is already open (the first
// page current); returns the pages drawn in order.
QList<TReportPageOutline> PaintStraightnessReport(QPagedPaintDevice& urzadzenie, QPainter& p,
                                                  const TStraightnessReportContent& tresc,
                                                  const TReportChartPainter& wykres);

} // namespace zyl
