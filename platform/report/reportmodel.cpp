#include "platform/report/reportmodel.h"

namespace zyl {

QList<const TReportItem*> TReportPage::named(const QString& name) const
{
    QList<const TReportItem*> out;
    for (const TReportItem& i : items)
        if (i.name == name)
            out.append(&i);
    return out;
}

void TReportDocument::clear()
{
    pages.clear();
    printed = QDateTime();
}

void TReportDocument::append(const TReportDocument& other)
{
    pages.append(other.pages);
    previewSave = other.previewSave;
    if (!printed.isValid())
        printed = other.printed;
}

QString TReportDocument::text(int page, const TReportItem& item) const
{
    QString s = item.text;
    if (s.contains(kReportPageMarker))
        s.replace(kReportPageMarker, QString::number(page + 1));
    if (s.contains(kReportTotalPagesMarker))
        s.replace(kReportTotalPagesMarker, QString::number(pageCount()));
    return s;
}

QStringList TReportDocument::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pages.size())
        return out;
    for (const TReportItem& i : pages[page].items)
        if (i.kind == TReportItemKind::Text)
            out.append(text(page, i));
    return out;
}

} // namespace zyl
