#include "platform/report/report.h"

#include "platform/report/reportlog.h"
#include "platform/report/reportpaint.h"

namespace zyl {

bool TReport::loadTemplate(const QString& path, const QStringList& datasets)
{
    TReportTemplate t;
    QString error;
    if (!LoadReportTemplateFile(path, datasets, t, &error)) {
        m_template = TReportTemplate();
        m_loaded = false;
        m_loadError = error;
        qCWarning(zylPlatformReport).noquote() << "report template" << m_name << "not loaded:" << error;
        return false;
    }
    setTemplate(std::move(t));
    return true;
}

void TReport::setTemplate(TReportTemplate t)
{
    m_template = std::move(t);
    m_loaded = true;
    m_loadError.clear();
    m_pictures.clear();
}

void TReport::loadFrom(const TReport& other)
{
    m_template = other.m_template;
    m_loaded = other.m_loaded;
    m_loadError = other.m_loadError;
    m_pictures = other.m_pictures;
}

bool TReport::setPicture(const QString& object, const TReportPicture& picture)
{
    const TReportObject* o = findObject(object);
    if (!o || o->kind != TObjectKind::Picture)
        return false;
    m_pictures.insert(object, picture);
    return true;
}

QImage TReport::picture(const QString& object) const
{
    if (const auto it = m_pictures.constFind(object); it != m_pictures.cend())
        return it->image;
    const TReportObject* o = findObject(object);
    return o ? o->picture : QImage();
}

TReportVector TReport::drawing(const QString& object) const
{
    const auto it = m_pictures.constFind(object);
    return it == m_pictures.cend() ? TReportVector() : it->drawing;
}

TReportDataset* TReport::dataset(const QString& name) const
{
    for (TReportDataset* d : m_datasets)
        if (d && d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

bool TReport::PrepareReport(bool clearLastReport)
{
    if (!m_loaded) {
        qCWarning(zylPlatformReport).noquote() << "report" << m_name << "has no template:" << m_loadError;
        return false;
    }
    if (clearLastReport)
        m_prepared.clear();
    try {
        if (OnProgressStart)
            OnProgressStart(*this);
    } catch (const std::exception& e) {
        logCaught(zylPlatformReport(), "start of a report", e);
        return false;
    } catch (...) {
        logCaught(zylPlatformReport(), "start of a report");
        return false;
    }
    TReportContext ctx;
    ctx.values = &m_values;
    ctx.dataset = [this](const QString& name) { return dataset(name); };
    ctx.picture = [this](const TReportObject& o) {
        const auto it = m_pictures.constFind(o.name);
        return it == m_pictures.cend() ? TReportPicture() : *it;
    };
    ctx.fillCrossTable = OnBeforePrint;
    ctx.now = now;
    if (!LayoutReport(m_template, ctx, m_prepared))
        return false;
    m_prepared.name = fileName;
    m_prepared.previewSave = m_template.previewSave;
    return true;
}

bool TReport::ExportPdf(const QString& path, QString* error) const
{
    return WriteReportPdf(path, m_prepared, error);
}

} // namespace zyl
