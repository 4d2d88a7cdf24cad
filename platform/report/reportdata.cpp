#include "platform/report/reportdata.h"

#include <QtCore/QLocale>

#include <algorithm>

namespace zyl {

void TReportValueChain::ask(const QString& name, QVariant& value) const
{
    for (const TReportValueHandler& h : m_handlers)
        if (h)
            h(name, value);
}

QVariant TReportValueChain::value(const QString& name) const
{
    QVariant v;
    ask(name, v);
    return v;
}

void TReportDataset::first()
{
    m_recNo = 0;
    if (onFirst)
        onFirst();
}

void TReportDataset::next()
{
    if (m_recNo < m_count)
        ++m_recNo;
    if (onNext)
        onNext();
}

void TReportCrossTable::add(double row, double column, const QString& cell)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    if (at == m_rows.end() || *at != row)
        m_rows.insert(at, row);
    if (!m_columns.contains(column))
        m_columns.append(column);
    m_cells.insert(qMakePair(row, column), cell);
}

void TReportCrossTable::clear()
{
    m_rows.clear();
    m_columns.clear();
    m_cells.clear();
}

QString TReportCrossTable::cell(int rowIndex, int columnIndex) const
{
    if (rowIndex < 0 || rowIndex >= m_rows.size() || columnIndex < 0 || columnIndex >= m_columns.size())
        return QString();
    return m_cells.value(qMakePair(m_rows[rowIndex], m_columns[columnIndex]));
}

QString TReportCrossTable::headerText(double v)
{
    return QLocale::c().toString(v, 'g', 12);
}

} // namespace zyl
