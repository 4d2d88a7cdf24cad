#pragma once
// What a report reads while it is laid out: variable values through an
// ordered chain of handlers, user datasets counted and walked row by row,
// and the cells of a cross table.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <vector>

namespace zyl {

// Asked for the value of a variable: sets `value` for a name it knows and
// leaves it alone for any other. Names are compared without regard to case
// (ReportNameIs).
using TReportValueHandler = std::function<void(const QString& name, QVariant& value)>;

inline bool ReportNameIs(const QString& name, QLatin1StringView known)
{
    return name.compare(known, Qt::CaseInsensitive) == 0;
}

// Handlers asked in the order they were added; a name keeps the value of
// the last one that knows it, a name none knows is empty.
class TReportValueChain {
public:
    void add(TReportValueHandler h) { m_handlers.push_back(std::move(h)); }
    void clear() { m_handlers.clear(); }
    bool isEmpty() const { return m_handlers.empty(); }
    void ask(const QString& name, QVariant& value) const;
    QVariant value(const QString& name) const;

private:
    std::vector<TReportValueHandler> m_handlers;
};

// A dataset of `count` rows the program supplies row by row: the engine
// calls first(), reads what it needs while the row is current (recNo),
// then next() until eof(). onFirst / onNext run after the move, so a
// handler can set the count of a dataset nested below.
class TReportDataset {
public:
    explicit TReportDataset(QString name = QString()) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }
    void setCount(int count) { m_count = count < 0 ? 0 : count; }
    int count() const { return m_count; }
    int recNo() const { return m_recNo; }
    bool eof() const { return m_recNo >= m_count; }
    void first();
    void next();

    std::function<void()> onFirst;
    std::function<void()> onNext;

private:
    QString m_name;
    int m_count = 0;
    int m_recNo = 0;
};

// The cells of a cross table: one value per row and column header, rows
// sorted ascending, columns in the order they first came. A missing cell
// prints empty.
class TReportCrossTable {
public:
    void add(double row, double column, const QString& cell);
    void clear();
    const QList<double>& rows() const { return m_rows; }
    const QList<double>& columns() const { return m_columns; }
    QString cell(int rowIndex, int columnIndex) const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    // A header number as printed: shortest form, '.' separator.
    static QString headerText(double v);
    // How the filler wants its headers printed (the unit's decimals);
    // without one they print as headerText writes them.
    void setHeaderFormat(std::function<QString(double)> format) { m_headerFormat = std::move(format); }
    QString rowHeader(int rowIndex) const { return header(m_rows.value(rowIndex)); }
    QString columnHeader(int columnIndex) const { return header(m_columns.value(columnIndex)); }

private:
    QString header(double v) const { return m_headerFormat ? m_headerFormat(v) : headerText(v); }

    std::function<QString(double)> m_headerFormat;
    QList<double> m_rows;    // sorted
    QList<double> m_columns; // as given
    QHash<QPair<double, double>, QString> m_cells;
};

} // namespace zyl
