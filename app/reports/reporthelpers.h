#pragma once
// Two small helpers of the reports: a chart as a picture of a report
// object's size, and the message dialog whose buttons carry given captions.

#include "platform/report/reportmodel.h"
#include "platform/report/reporttemplate.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QMessageBox>

#include <functional>

class QWidget;

namespace zyl {

class TChart;

// The chart drawn into a picture the size of `picture` in report pixels
// (truncated), on white, without its title and with the cursor switched
// off; the chart's colours, legend colour, title and cursor are as before
// afterwards. A null image when `picture` is null (the chart is then left
// alone) or there is no chart.
QImage TeeChartToBMP(TChart* chart, const TReportObject* picture);
// The same as a drawing (lines and texts, no bitmap), `picture`'s size in
// report pixels; printed at the device's own resolution.
TReportVector TeeChartToDrawing(TChart* chart, const TReportObject* picture);

// A message dialog with `buttons`, whose k-th button (in the order Yes, No,
// Ok, Cancel, Abort, Retry, Ignore, No to all, Yes to all, Help, Close)
// takes the k-th caption when there is one, without the stock icon of its
// standard meaning; the rest keep their standard captions. Modal; returns the
// button pressed (QMessageBox::StandardButton), Escape or closing gives the
// cancel (else the no) button.
int MyMessageDlg(const QString& message, QMessageBox::Icon type, QMessageBox::StandardButtons buttons,
                 const QStringList& captions, const QString& title, QWidget* parent = nullptr);

// Replaces the dialog (tests); empty: the dialog itself.
using TMyMessageDlgHandler = std::function<int(const QString& message, QMessageBox::Icon type,
                                               QMessageBox::StandardButtons buttons,
                                               const QStringList& captions, const QString& title)>;
void SetMyMessageDlgHandler(TMyMessageDlgHandler handler);

} // namespace zyl
