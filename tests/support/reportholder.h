#pragma once
// The report holder of a report test: prints to `pdf`, catches previews,
// answers every question with `answer` and counts them.

#include "app/reports/reporthelpers.h"
#include "app/reports/reportform.h"
#include "app/reports/reportvalues.h"

#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QMessageBox>

#include <memory>

namespace zyl::testsupport {

struct Reports {
    std::unique_ptr<TReportForm> form;
    QList<TReportDocument> shown;
    int asked = 0;
    int answer;
    QString pdf;  // set: a print writes this PDF

    explicit Reports(int answerGiven = QMessageBox::No) : answer(answerGiven)
    {
        form = std::make_unique<TReportForm>();
        InstallReportValueHandlers(*form);
        form->previewRunner = [this](const TReportDocument& d, QWidget*) {
            shown << d;
            return true;
        };
        form->printDialog = [this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        SetMyMessageDlgHandler([this](const QString&, QMessageBox::Icon, QMessageBox::StandardButtons,
                                      const QStringList&, const QString&) {
            ++asked;
            return answer;
        });
    }
    ~Reports()
    {
        SetMyMessageDlgHandler({});
        form.reset();
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;
    const TReportDocument& last() const { return shown.last(); }
};

} // namespace zyl::testsupport
