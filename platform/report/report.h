#pragma once
// One report: a loaded template with its events, the pictures loaded into
// its objects, and the pages prepared from it. Preparing runs the start
// event, then lays the template out with the report's value chain and
// datasets; a report prepared without clearing appends its pages behind
// those prepared before, which is how a composite document is built from
// several templates loaded into one report in turn (loadFrom).

#include "platform/report/reportdata.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportmodel.h"
#include "platform/report/reporttemplate.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>

namespace zyl {

class TReport {
public:
    explicit TReport(QString name = QString()) : m_name(std::move(name)) {}
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    const QString& name() const { return m_name; }

    // ---- template
    // Loads and checks a template file; a failure is logged, kept in
    // loadError() and leaves the report without a template (it then
    // prepares nothing and returns false).
    bool loadTemplate(const QString& path, const QStringList& datasets);
    void setTemplate(TReportTemplate t);
    bool isLoaded() const { return m_loaded; }
    const QString& loadError() const { return m_loadError; }
    const TReportTemplate& templ() const { return m_template; }
    TReportTemplate& templ() { return m_template; }
    // Takes the template and the loaded pictures of `other`; events, value
    // handlers, datasets and the document name stay this report's own.
    void loadFrom(const TReport& other);

    // ---- objects and pictures
    const TReportObject* findObject(const QString& name) const { return m_template.findObject(name); }
    bool hasObject(const QString& name) const { return findObject(name) != nullptr; }
    // Loads a picture into a picture object for the documents made from now
    // on; false (nothing kept) when there is no such picture object.
    bool setPicture(const QString& object, const TReportPicture& picture);
    // The bitmap the object shows: the one loaded, else the template's own
    // (null while a drawing is loaded).
    QImage picture(const QString& object) const;
    // The drawing loaded into the object, if any.
    TReportVector drawing(const QString& object) const;
    // Back to the template's own pictures.
    void clearPictures() { m_pictures.clear(); }

    // ---- events
    // Variable values: the handlers in the order added.
    TReportValueChain& values() { return m_values; }
    const TReportValueChain& values() const { return m_values; }
    void addValueHandler(TReportValueHandler h) { m_values.add(std::move(h)); }
    // Runs when preparing starts, with the report being prepared.
    std::function<void(TReport& report)> OnProgressStart;
    // Runs before a cross table object prints; fills its cells.
    std::function<void(const QString& object, TReportCrossTable& table)> OnBeforePrint;
    // The datasets the bands name (by name, without regard to case).
    void setDatasets(QList<TReportDataset*> datasets) { m_datasets = std::move(datasets); }
    TReportDataset* dataset(const QString& name) const;
    // "[Date]" and "[Time]"; invalid: the time of preparing.
    QDateTime now;

    // ---- documents
    // The document's name (a printer job's name, a PDF's title).
    QString fileName;
    // Prepares the template: with clearLastReport the pages prepared before
    // go first, otherwise the new ones are appended. False (logged) without
    // a template or when the start or the layout fails; what was prepared
    // before then stays when appending and is gone when clearing.
    bool PrepareReport(bool clearLastReport = true);
    const TReportDocument& prepared() const { return m_prepared; }
    TReportDocument& prepared() { return m_prepared; }
    // The prepared pages as a PDF file.
    bool ExportPdf(const QString& path, QString* error = nullptr) const;

private:
    QString m_name;
    TReportTemplate m_template;
    bool m_loaded = false;
    QString m_loadError;
    QHash<QString, TReportPicture> m_pictures;
    TReportValueChain m_values;
    QList<TReportDataset*> m_datasets;
    TReportDocument m_prepared;
};

} // namespace zyl
