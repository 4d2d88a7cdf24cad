#include "measure/compensation/fidiagroup.h"

#include "core/units.h"
#include "measure/compensation/writertext.h"
#include "core/textformat.h"

#include <string>

namespace zyl {

namespace {

QString FidiaAxis(int index)
{
    if (index < 0 || index >= int(OS_FIDIA_STRING.size()))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompOsFidia"), QStringLiteral("The axis of the table must be one of X, Y, Z, A, B and C.")));
    return QString::fromLatin1(OS_FIDIA_STRING[std::size_t(index)]);
}

QString NumberedAxis(int index, int count)
{
    if (index < 0 || index >= count)
        throw CompensationError(FormatTextV(WyswietlString(QStringLiteral("ErrTabKompNumerOsi"),
                                                           QStringLiteral("The axis number of the table must lie between 1 and %s.")),
                                            QString::number(count)));
    return QString::number(index + 1);
}

} // namespace

TCompensationText TabelaKompensacjiFidia(const TCompensationInput& in, const TCompensationOptions& o)
{
    const QString axis = FidiaAxis(o.axis);
    const TPunkt copy = comptext::MainAxisCopy(in, o, 1, comptext::NoTargetsText());
    const double s = o.negative ? -1.0 : 1.0;

    TCompensationText out;
    QStringList& l = out.lines;
    if (o.format == TFormat_Danych::_Willtec) {
        const QString rule = QStringLiteral("// -------------------------------------------------------------");
        l << rule << rule << QStringLiteral("// Kunde [Torvelin] wird im Display angezeigt")
          << QStringLiteral("// Achse [1] bedeutet Achse 1") << QStringLiteral("//")
          << QStringLiteral("// [INTERPOLATION] \t\tkennung dass es sich um eine")
          << QStringLiteral("// \t\t\t\t\tinterpolationsdatei handelt") << QStringLiteral("//")
          << QStringLiteral("// [Torvelin][AXIS1]\t\tAnzeige am Ger\u00E4t + kennung Achse")
          << QStringLiteral("//") << rule << rule << QString() << QString()
          << QStringLiteral("[INTERPOLATION] [AXIS1]") << QString()
          << QStringLiteral("[DESCRIPTION] [Torvelin]") << QString() << QString();
    } else {
        l << QStringLiteral("/ Generated with ZYL_Software program");
    }
    l << QString() << QStringLiteral("G102") << QString();
    for (const TP& p : copy)
        l << axis + comptext::Right(FixedText(p.Dystans, 3), 14) + QStringLiteral("   E") + comptext::Right(FixedText(s * p.Xa, 4), 10)
                 + QStringLiteral("   R") + comptext::Right(FixedText(s * p.Xr, 4), 10);
    l << QString() << QString() << QStringLiteral("G100") << QString();

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("txt");
    return out;
}

TCompensationText TabelaKompensacjiBoschRexroth(const TCompensationInput& in,
                                                const TCompensationOptions& o)
{
    const QString axis = NumberedAxis(o.axis, 64);
    const TPunkt copy =
        comptext::MainAxisCopy(in, o, 2, WyswietlString(QStringLiteral("ErrTabKompBoschDwaPunkty"), QStringLiteral("The Bosch Rexroth table needs at least two targets for its spacing.")));
    const double s = o.negative ? -1.0 : 1.0;
    const double p0 = copy[0].Dystans;
    const double d = copy[1].Dystans - p0;

    TCompensationText out;
    QStringList& l = out.lines;
    l << QString();
    l << comptext::Right(FixedText(p0 * 1000.0, 1), 14) + QStringLiteral("    ") + comptext::Right(FixedText(d * 1000.0, 1), 10)
             + QStringLiteral("   (starting point") + comptext::Right(FixedText(p0, 0), 10)
             + QStringLiteral("mm; incremental dimmension") + comptext::Right(FixedText(d, 0), 10) + QStringLiteral("mm; ")
             + QString::number(copy.Count()) + QStringLiteral("measurements)");
    for (const TP& p : copy)
        l << comptext::Right(FixedText(Dyst_mm_um(s * p.Xa), 1), 10) + QStringLiteral("   ")
                 + comptext::Right(FixedText(Dyst_mm_um(s * p.Xr), 1), 10) + QStringLiteral("   (position")
                 + comptext::Right(FixedText(p.Dystans, 0), 10) + QStringLiteral("mm)");
    l << QString();

    out.FileName = QStringLiteral("lsecc") + axis;
    out.FileExt = QStringLiteral("tab");
    return out;
}

TCompensationText TabelaKompensacjiOSAI(const TCompensationInput& in, const TCompensationOptions& o)
{
    const QString axis = NumberedAxis(o.axis, 8);
    const TDystans_Unit unit = o.errorUnit;
    // The controller's table has a layout for lengths only; an angle unit
    // would leave every point line empty.
    if (unit != _mm && unit != _um && unit != _inch && unit != _mils)
        throw CompensationError(WyswietlString(
            QStringLiteral("ErrTabKompOSAIJednostka"),
            QStringLiteral("The OSAI table is written in mm, micrometres, inches or mils; it has no layout for an "
                           "angle unit.")));
    // The backlash of the curve as measured, before the base-point shift
    // zeroes each direction on its own.
    const double backlash = MeanBacklash(in, in.Srednia);
    const TPunkt copy = comptext::MainAxisCopy(in, o, 1, comptext::NoTargetsText());
    const double s = o.negative ? -1.0 : 1.0;

    auto line = [&](double position, double v) -> QString {
        switch (unit) {
        case _mm: return FixedText(position, 0) + QLatin1Char(';') + FixedText(v, 4);
        case _um: return FixedText(position, 0) + QLatin1Char(';') + FixedText(Dyst_mm_um(v), 0);
        case _inch: return FixedText(Dyst_mm_inch(position), 0) + QLatin1Char(';') + FixedText(Dyst_mm_inch(v), 4);
        default: return FixedText(Dyst_mm_inch(position), 0) + QLatin1Char(';') + FixedText(Dyst_mm_mils(v), 4);
        }
    };

    TCompensationText out;
    QStringList& l = out.lines;
    l << QStringLiteral("1") << axis + QLatin1Char(';') + axis;
    for (const TP& p : copy)
        l << line(p.Dystans, s * p.Xa + (o.absoluteValue ? p.Dystans : 0.0));
    for (int i = copy.Count() - 1; i >= 0; --i) {
        const TP& p = copy[i];
        l << line(p.Dystans, s * (p.Xr + backlash) + (o.absoluteValue ? p.Dystans : 0.0));
    }

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("txt");
    return out;
}

TCompensationText TabelaKompensacjiFagor(const TCompensationInput& in, const TCompensationOptions& o)
{
    const QString x = FidiaAxis(o.axis);
    const TPunkt copy = comptext::MainAxisCopy(in, o, 1, comptext::NoTargetsText());
    const double s = o.negative ? -1.0 : 1.0;
    const double m = o.machineUnit;
    auto units = [&](double v) { return RoundToStep(v, m / 1000.0, 3).value / m; };

    TCompensationText out;
    QStringList& l = out.lines;
    const QString ex = QStringLiteral("E") + x;
    for (int i = 0; i < copy.Count(); ++i) {
        const TP& p = copy[i];
        const double add = o.absoluteValue ? p.Dystans : 0.0;
        const double f = units(s * p.Xa + add);
        const double b = units(s * p.Xr + add);
        l << comptext::Right(QStringLiteral("P") + QString::number(i + 1).rightJustified(3, QLatin1Char('0')), 10)
                 + comptext::Right(x, 11) + comptext::Right(FixedText(p.Dystans, 4), 11) + comptext::Right(ex, 9) + comptext::Right(FixedText(f, 4), 11)
                 + comptext::Right(ex, 10) + comptext::Right(FixedText(b, 4), 11);
    }

    out.FileName = UsualFileName(in);
    out.FileExt = QString();
    return out;
}

} // namespace zyl
