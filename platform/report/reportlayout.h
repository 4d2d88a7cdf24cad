#pragma once
// Layout: a template, its variables, datasets and pictures into pages.
//
// Bands print in this order on each template page: the report title (first
// page only), then on every page the page header and the headers marked to
// repeat, the data bands nested master > detail > sub-detail (one print per
// dataset row, a master without a dataset once), and the page footer at the
// bottom. A data band marked to repeat prints again (with its objects'
// continued texts) below them on every page its nested rows continue on. A band that does not fit below what is on the page goes to the
// next page (a split band leaves there only the objects that do not fit);
// a header stays with the first row after it, a data band with the first
// row of the band nested below it. A child band follows its band.
// "[name]" is asked of the value chain (empty when no handler knows it);
// "[Page#]" and "[TotalPages#]" are left as markers the document fills in
// once every page is known; "[Date]" and "[Time]" are the time of layout.

#include "platform/report/reportdata.h"
#include "platform/report/reportmodel.h"
#include "platform/report/reporttemplate.h"

#include <QtCore/QDateTime>

#include <functional>

namespace zyl {

struct TReportContext {
    // Variable values; null: every variable prints empty.
    const TReportValueChain* values = nullptr;
    // The dataset a band names; null for one it does not know.
    std::function<TReportDataset*(const QString& name)> dataset;
    // The picture of a picture object; a null one: the object's own.
    std::function<TReportPicture(const TReportObject& object)> picture;
    // Fills a cross table object's cells before it prints.
    std::function<void(const QString& object, TReportCrossTable& table)> fillCrossTable;
    // "[Date]" and "[Time]"; invalid: now.
    QDateTime now;
};

// Appends the pages of `t` to `doc`. A missing dataset or anything a handler
// throws stops the layout: false, logged, the reason in `error`, and `doc`
// as it was.
bool LayoutReport(const TReportTemplate& t, const TReportContext& context, TReportDocument& doc,
                  QString* error = nullptr);

// How "[Date]" and "[Time]" print ("2024-05-14", "10:32:17"); every date
// and time a document prints takes this form.
QString ReportDateText(const QDateTime& t);
QString ReportTimeText(const QDateTime& t);

} // namespace zyl
