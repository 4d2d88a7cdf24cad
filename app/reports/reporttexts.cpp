#include "app/reports/reporttexts.h"

#include "app/pages/charttitle.h"
#include "app/page.h"
#include "app/reports/reportsource.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/numberformat.h"
#include "core/units.h"
#include "platform/report/reportlayout.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <optional>

namespace zyl {

namespace {

bool positioningPage(int page) { return page == TPage::Positioning || page == TPage::PositioningReport; }

// A number written with either decimal separator.
std::optional<double> number(QString t)
{
    bool ok = false;
    const double v = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

QString ReportKindText(const TReportSource& s)
{
    switch (s.page) {
    case TPage::Positioning:
    case TPage::PositioningReport:
        return s.rotary ? L("PomPozAng", "Angular positioning") : L("PomPoz", "Positioning");
    case TPage::Velocity:
        return L("PomPre", "Velocity");
    case TPage::Straightness:
        return s.dynamicStraightness ? L("PomDynPro", "Dynamic straightness") : L("PomPro", "Straightness");
    case TPage::Flatness:
        switch (s.parallelismKind) {
        case _plaskosc:
            return L("PomPla", "Flatness");
        case _rownoleglosc:
            return L("PomPar", "Parallelism");
        case _prostopadlosc:
            return L("PomSqar", "Squareness");
        default:
            return QString();
        }
    case TPage::Fft:
        return L("PomWib", "Vibration");
    case TPage::Mps:
        return L("PomMPS", "MPS");
    case TPage::Dynamic:
        return L("PomDynamic", "Dynamic measurement");
    default:
        return QString();
    }
}

QString SimpleReportKindText(const TReportSource& s)
{
    if (s.page == TPage::DP)
        return L("PomPoz", "Positioning");
    if (s.page == TPage::DC)
        return L("PomKol", "Circular test");
    return ReportKindText(s);
}

QString PrepareNormHeader(const TReportSource& s, int repeatPageCounter)
{
    if (s.normText.isEmpty() || (positioningPage(s.page) && repeatPageCounter != 1))
        return QString();
    return L("RaportNorma", "Standard") + QStringLiteral(": ") + s.normText;
}

QString PrepareNormResultsHeaders(const TReportSource& s, int repeatPageCounter)
{
    if (repeatPageCounter < 1 || repeatPageCounter > 3)
        return QString();
    return s.results[std::size_t(repeatPageCounter - 1)].captions.join(QLatin1Char('\n'));
}

QString PrepareNormResultsData(const TReportSource& s, int repeatPageCounter)
{
    if (repeatPageCounter < 1 || repeatPageCounter > 3)
        return QString();
    QStringList lines = s.results[std::size_t(repeatPageCounter - 1)].values;
    // The positioning grid: a first line "[unit]" names the unit of every
    // value below it.
    if (positioningPage(s.page) && repeatPageCounter == 1 && !lines.isEmpty()
        && lines.first().startsWith(QLatin1Char('['))) {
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

namespace {

// The conditions block, a line of headers beside a line of values. Where
// the files of a document recorded different values, the condition's line
// is followed by one line per file: its name beside its value, so each
// value names its file and none runs past the narrow values column.
struct TConditionLines {
    QStringList headers;
    QStringList values;
};

TConditionLines conditionLines(const TReportSource& s)
{
    struct Field {
        const char* key;
        const char* name;
        QString TDane_Maszyna::*value;
        bool temperature;
    };
    static const Field fields[] = {
        {"InfoWilg", "Humidity", &TDane_Maszyna::Wilgotnosc, false},
        {"InfoCis", "Pressure", &TDane_Maszyna::Cisnienie, false},
        {"InfoTempPow", "Air temperature", &TDane_Maszyna::Temperatura_Powietrza, true},
        {"InfoTempMat", "Material temperature", &TDane_Maszyna::Temperatura_Materialu, true},
        {"InfoTempRef", "Reference temperature", &TDane_Maszyna::Temperatura_Odniesienia, true},
    };
    const auto reference = &TDane_Maszyna::Temperatura_Odniesienia;
    QList<QPair<QString, const TDane_Maszyna*>> files;
    for (std::size_t i = 0; i < s.chartMachines.size(); ++i)
        if (s.chartMachines[i]) {
            QString name = s.chartFiles[i].trimmed();
            if (name.isEmpty())
                name = AxisNumberText(i + 1);
            // A name longer than the headers' column shows its ends.
            constexpr qsizetype kLongest = 28;
            if (name.size() > kLongest)
                name = name.left(kLongest / 2 - 1) + QChar(0x2026) + name.right(kLongest / 2);
            files.append({name, &*s.chartMachines[i]});
        }
    TConditionLines out;
    for (const Field& f : fields) {
        auto text = [&f, reference](const TDane_Maszyna& m) {
            const QString v = (m.*f.value).trimmed();
            if (f.value == reference)
                return ReportReferenceTemperatureText(v);
            return f.temperature ? ReportTemperatureText(v) : v;
        };
        out.headers << L(f.key, f.name);
        QStringList each;
        for (const auto& file : files)
            each << text(*file.second);
        const bool differ = files.size() > 1 && std::any_of(each.begin(), each.end(), [&each](const QString& v) {
                                return v != each.first();
                            });
        if (!differ) {
            out.values << (files.size() > 1 ? each.first() : text(s.machine));
            continue;
        }
        out.values << QString();
        for (qsizetype i = 0; i < files.size(); ++i) {
            out.headers << QStringLiteral("   ") + files[i].first;
            out.values << (each[i].isEmpty() ? QStringLiteral("--") : each[i]);
        }
    }
    return out;
}

} // namespace

QString PrepareMeasurementConditionsHeaders(const TReportSource& s)
{
    return conditionLines(s).headers.join(QLatin1Char('\n'));
}

QString PrepareMeasurementConditionsData(const TReportSource& s)
{
    return conditionLines(s).values.join(QLatin1Char('\n'));
}

QString ReportMeasurementDateText(const QString& recorded)
{
    // A record names no locale, and no rule about day, month and year tells
    // "13/4/26" (day first) from "26/4/13" (two-digit year first): read back
    // in another locale it becomes another day. The text prints as stored.
    return recorded;
}

QString ReportTemperatureText(const QString& recorded)
{
    // "20.0 °C", "20,00 °F", or a range "19.9 - 20.1 °C": the digits stored
    // print, only the blanks and the decimal sign take the program's form.
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(-?\\d+(?:[.,]\\d+)?)(?:\\s*-\\s*(-?\\d+(?:[.,]\\d+)?))?\\s*(\u00B0[CF])\\s*$"));
    const QRegularExpressionMatch m = form.match(recorded);
    if (!m.hasMatch())
        return recorded;
    const QChar sep = decimalSeparator();
    const auto digits = [sep](QString t) {
        return t.replace(QLatin1Char('.'), sep).replace(QLatin1Char(','), sep);
    };
    const QString unit = QLatin1Char(' ') + m.captured(3);
    if (m.captured(2).isEmpty())
        return digits(m.captured(1)) + unit;
    const std::optional<double> a = number(m.captured(1));
    const std::optional<double> b = number(m.captured(2));
    if (!a || !b)
        return recorded;
    // The range prints lowest first, as the program writes its own.
    const bool swap = *b < *a;
    return digits(m.captured(swap ? 2 : 1)) + QStringLiteral(" - ") + digits(m.captured(swap ? 1 : 2)) + unit;
}

QString ReportReferenceTemperatureText(const QString& recorded)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(-?\\d+)(?:[.,](\\d*))?\\s*(\u00B0[CF])?\\s*$"));
    const QRegularExpressionMatch m = form.match(recorded);
    if (!m.hasMatch())
        return ReportTemperatureText(recorded);
    QString decimals = m.captured(2);
    if (decimals.size() < 2)
        decimals = decimals.leftJustified(2, QLatin1Char('0'));
    const QString unit = m.captured(3).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(3);
    return m.captured(1) + decimalSeparator() + decimals + unit;
}

} // namespace zyl
