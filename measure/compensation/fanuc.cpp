#include "measure/compensation/fanuc.h"

#include "measure/compensation/writertext.h"

#include "core/units.h"

namespace zyl {

using comptext::Int;
using comptext::RoundEven;

bool FanucTypeUses3620(int fanucType)
{
    return fanucType == 1 || fanucType == 2 || fanucType == 5 || fanucType == 6;
}

TCompensationText TabelaKompensacjiFanuc(const TCompensationInput& in, const TCompensationOptions& o)
{
    const TPunkt& srednia = in.Srednia;
    comptext::RequirePoints(srednia, 2);
    const int t = o.fanucType;
    if (t < 0 || t >= static_cast<int>(FANUC_TYP_STRING.size()))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompFanucTyp"), QStringLiteral("Unknown Fanuc control family.")));

    // The tape counts micrometres, or thousandths of a degree on a rotary
    // axis: every value is taken to mm or degrees before it is rounded.
    const double perUnit = in.rotary ? 3600.0 : 1.0;
    const double backlash = MeanBacklash(in, srednia) / perUnit;
    const QString a = o.axisText.isEmpty() ? QString::number(o.axis + 1) : o.axisText;
    const int offset = o.fanucOffset;
    const int count = srednia.Count();

    const std::int64_t spacingUnits = RoundEven(Dyst_mm_um(srednia[1].Dystans - srednia[0].Dystans) / perUnit);
    // The spacing counts whole micrometres (thousandths of a degree).
    comptext::RequireWrittenStep(srednia, double(spacingUnits) / 1000.0 * perUnit, perUnit / 1000.0);
    const QString spacing = Int(spacingUnits);
    const QString luz = comptext::Fixed(Dyst_mm_um(backlash), 0);
    const QString reference = Int(o.basePoint + offset);
    const QString first = Int(offset);
    const QString last = Int(count - 1 + offset);

    QString letter = QStringLiteral("P");
    QString separator = QStringLiteral(" ");
    QString w = QStringLiteral(" A") + a;
    if (t == 1) {
        letter = QStringLiteral("R");
        w = QStringLiteral(" P") + a;
    } else if (t == 0) {
        w = QStringLiteral(" P") + a;
    } else if (t == 6) {
        w = QStringLiteral("A") + a;
    }

    QStringList l;
    l.reserve(count + 12);
    l << QStringLiteral("%");
    switch (t) {
    case 0:
        l << QStringLiteral("N0712  P ") + spacing;
        break;
    case 1:
        l << QStringLiteral("N1851") + w + QLatin1Char('R') + luz + QLatin1Char(';')
          << QStringLiteral("N1852") + w + QLatin1Char('R') + luz + QLatin1Char(';')
          << QStringLiteral("N3620") + w + QLatin1Char('R') + reference + QLatin1Char(';')
          << QStringLiteral("N3621") + w + QLatin1Char('R') + first + QLatin1Char(';')
          << QStringLiteral("N3622") + w + QLatin1Char('R') + last + QLatin1Char(';')
          << QStringLiteral("N3623") + w + QStringLiteral("R1;")
          << QStringLiteral("N3624") + w + QLatin1Char('R') + spacing + QLatin1Char(';');
        break;
    case 2:
    case 5:
        l << QStringLiteral("N1851") + w + QStringLiteral(" P") + luz
          << QStringLiteral("N1852") + w + QStringLiteral(" P") + luz
          << QStringLiteral("N3605") + w + QStringLiteral(" P0")
          << QStringLiteral("N3620") + w + QStringLiteral(" P") + reference
          << QStringLiteral("N3621") + w + QStringLiteral(" P") + first
          << QStringLiteral("N3622") + w + QStringLiteral(" P") + last
          << QStringLiteral("N3623") + w + QStringLiteral(" P1")
          << QStringLiteral("N3624") + w + QStringLiteral(" P") + spacing;
        break;
    case 3:
    case 4:
        l << QStringLiteral("N5420") + w + QLatin1Char('P') + reference
          << QStringLiteral("N5421") + w + QLatin1Char('P') + first
          << QStringLiteral("N5422") + w + QLatin1Char('P') + last
          << QStringLiteral("N5423") + w + QStringLiteral("P1")
          << QStringLiteral("N5424") + w + QLatin1Char('P') + spacing;
        break;
    case 6:
        l << QStringLiteral("N3605Q1") + w + QStringLiteral("P0")
          << QStringLiteral("N3620Q1") + w + QLatin1Char('P') + reference
          << QStringLiteral("N3621Q1") + w + QLatin1Char('P') + first
          << QStringLiteral("N3622Q1") + w + QLatin1Char('P') + last
          << QStringLiteral("N3623Q1") + w + QStringLiteral("P1")
          << QStringLiteral("N3624Q1") + w + QLatin1Char('P') + spacing;
        separator = QStringLiteral("Q0");
        break;
    }

    TPunkt copy;
    copy.Assign(srednia);
    if (o.reverse)
        ReverseOrder(copy);
    UstawPunktBazowy(copy, copy, o.basePoint);

    const double s = o.negative ? -1.0 : 1.0;
    const double m = o.machineUnit;
    TCarriedRounding rounding(m / 1000.0, 3);
    const int firstNumber = (t == 0 ? 1000 : 10000) + offset;
    double previousMean = 0.0;
    for (int i = 0; i < count; ++i) {
        const double mean = (copy[i].Xr + copy[i].Xa) / 2.0;
        const double increment = i == 0 ? mean : mean - previousMean;
        previousMean = mean;
        const double rounded = rounding.next(s * increment / perUnit);
        QString line = QLatin1Char('N') + Int(firstNumber + i) + separator + letter
                       + Int(RoundEven(Dyst_mm_um(rounded / m)));
        if (t == 1)
            line += QLatin1Char(';');
        l << line;
    }

    if (t == 2 || t == 5)
        l << QStringLiteral("N3605") + w + QStringLiteral(" P1");
    else if (t == 6)
        l << QStringLiteral("N3605Q1") + w + QStringLiteral("P1");
    l << QStringLiteral("%");

    TCompensationText out;
    out.lines = std::move(l);
    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("txt");
    return out;
}

} // namespace zyl
