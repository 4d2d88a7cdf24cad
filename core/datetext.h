#pragma once
// Dates as the operator reads them in titles: the locale's short date
// format (the program's locale unless one is given).

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QString>

namespace zyl {

inline QString ShortDateText(const QDate& data, const QLocale& locale = QLocale())
{
    return locale.toString(data, QLocale::ShortFormat);
}

// Today's date for a chart title ("Velocity - <date>").
inline QString TodayShortDateText() { return ShortDateText(QDate::currentDate()); }

} // namespace zyl
