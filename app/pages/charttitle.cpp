#include "app/pages/charttitle.h"

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "core/datetext.h"
#include "core/global.h"
#include "core/language.h"
#include "core/machinedata.h"

namespace zyl {

QString ChartTitleDate(const TDane_Maszyna& record, bool fromFile)
{
    if (!fromFile)
        return TodayShortDateText();
    // A record written in this program's own form names its date as today's
    // is named; any other form prints as stored, since read in another
    // locale "13/4/26" may become another day.
    const QLocale program = QLocale::system();
    const QDateTime when = MachineDataDateTime(record.Data, program);
    if (when.isValid() && MachineDataDateTimeText(when, program) == record.Data.simplified())
        return ShortDateText(when.date());
    return MachineDataDateText(record);
}

QString ChartTitleDate(TMainForm& form)
{
    // Each page forgets the open file on New and on entry, and a run stamps
    // its own date into the record when it ends.
    const bool fromFile = !Is_Pomiar_Start.load() && !form.Pliki().OpenDialog.FileName.isEmpty();
    return ChartTitleDate(form.Dane_Maszyna, fromFile);
}

QString AxisNumberText(int numer)
{
    return L("InfoOs", "Axis") + QLatin1Char(' ') + QString::number(numer);
}

QString TitleWithDate(const QString& title, const QString& date)
{
    return date.isEmpty() ? title : title + QStringLiteral(" - ") + date;
}

} // namespace zyl
