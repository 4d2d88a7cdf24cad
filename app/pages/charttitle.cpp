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
    return fromFile ? MachineDataDateText(record) : TodayShortDateText();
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
