#include "app/reports/reporttexts.h"

#include "app/reports/reportsource.h"
#include "core/language.h"

#include <QtCore/QStringList>

namespace zyl {

namespace {

QString L(const char* key, const char* def = "")
{
    return WyswietlString(QLatin1String(key), QString::fromUtf8(def));
}

bool positioningPage(int page) { return page == 3 || page == 4; }

} // namespace

QString ReportKindText(const TReportSource& s)
{
    if (positioningPage(s.page))
        return s.rotary ? L("PomPozAng", "Angular positioning measurement") : L("PomPoz", "Positioning measurement");
    return QString();
}

QString PrepareNormHeader(const TReportSource& s, int repeatPageCounter)
{
    if (positioningPage(s.page) && repeatPageCounter == 1)
        return L("RaportNorma", "Standard") + QStringLiteral(": ") + s.normText;
    return QString();
}

QString PrepareNormResultsHeaders(const TReportSource& s, int repeatPageCounter)
{
    if (positioningPage(s.page) && repeatPageCounter == 1)
        return s.resultCaptions.join(QLatin1Char('\n'));
    return QString();
}

QString PrepareNormResultsData(const TReportSource& s, int repeatPageCounter)
{
    if (!(positioningPage(s.page) && repeatPageCounter == 1))
        return QString();
    QStringList lines = s.resultValues;
    // A first line "[unit]" names the unit of every value below it.
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1Char('['))) {
        const QString unit = lines.first().mid(1, lines.first().size() - 2);
        for (QString& line : lines) {
            if (line.isEmpty() || line == QLatin1String(" "))
                continue;
            if (line.startsWith(QLatin1Char('[')))
                line.clear();
            else
                line += QLatin1Char(' ') + unit;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString PrepareMeasurementConditionsHeaders(const TReportSource&)
{
    return QStringList{L("InfoWilg", "Humidity"), L("InfoCis", "Pressure"), L("InfoTempPow", "Air temperature"),
                       L("InfoTempMat", "Material temperature"), L("InfoTempRef", "Reference temperature")}
        .join(QLatin1Char('\n'));
}

QString PrepareMeasurementConditionsData(const TReportSource& s)
{
    const TDane_Maszyna& m = s.machine;
    return QStringList{m.Wilgotnosc, m.Cisnienie, m.Temperatura_Powietrza, m.Temperatura_Materialu,
                       m.Temperatura_Odniesienia}
        .join(QLatin1Char('\n'));
}

} // namespace zyl
