#include "measure/compensation/mefigroup.h"

#include "core/global.h"
#include "core/machinedata.h"
#include "measure/compensation/writertext.h"

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

void RequirePoints(const TPunkt& curve, int minimum, const QString& needs)
{
    if (curve.Count() < minimum)
        throw CompensationError(needs);
}

TPunkt CopyOf(const TCompensationInput& in, TCompensationOptions o, TOs3D which)
{
    o.curve = which;
    return PreparedCopy(in, o);
}

// A whole number the controller reads. Values that are whole in exact
// arithmetic (a spacing of 0.3 mm in 0.1 µm, a rounded value in machine units)
// come out of the doubles a hair below it; truncating those would lose a unit.
long long WholeUnits(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompPozaZakresem"), QStringLiteral("A value of the table is out of range.")));
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) <= 1e-9 * std::max(1.0, std::fabs(value)))
        return static_cast<long long>(nearest);
    return static_cast<long long>(std::trunc(value));
}

} // namespace

TCompensationText TabelaKompensacjiMitsubishi(const TCompensationInput& in,
                                              const TCompensationOptions& o)
{
    const TMitsubishiOptions& mo = o.mitsubishi;
    if (mo.Axis < 0 || mo.Axis > 2)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompMitsubishiOs"), QStringLiteral("The Mitsubishi axis must be one of X, Y and Z.")));
    RequirePoints(in.Srednia, 2, WyswietlString(QStringLiteral("ErrTabKompMitsubishiDwaPunkty"), QStringLiteral("The Mitsubishi table needs at least two targets for its interval.")));
    const int k = mo.Axis;
    const QString L = QString(QLatin1Char("XYZ"[k]));
    const double mu = o.machineUnit;
    const long long first = WholeUnits(std::trunc(mo.FirstCalibrationPointId));
    const long long scale = WholeUnits(std::trunc(mo.Scale));
    const int n = in.Srednia.Count();
    // The interval of the measurement as taken, whatever order is written.
    const long long interval = WholeUnits((in.Srednia[1].Dystans - in.Srednia[0].Dystans) * 10000.0);
    comptext::RequireWrittenStep(in.Srednia, double(interval) / 10000.0, 1e-4);

    TCompensationOptions mine = o;
    mine.basePoint = mo.BasePoint;
    const TPunkt copy = CopyOf(in, mine, TOs3D::_3Dglowna);

    TCompensationText out;
    QStringList& l = out.lines;
    l << QStringLiteral("%") << QStringLiteral("P0-6/");
    auto param = [&](int no, const QString& value) -> QString {
        return QString::number(k) + QString::number(no) + value;
    };
    l << QStringLiteral("P") + param(1, L) + QLatin1Char('/') + param(2, L) + QLatin1Char('/')
             + param(3, QString::number(first + mo.BasePoint)) + QLatin1Char('/')
             + param(4, QString::number(first)) + QLatin1Char('/')
             + param(5, QString::number(first + n - 1)) + QLatin1Char('/')
             + param(6, QString::number(scale)) + QLatin1Char('/') + param(7, QString::number(interval));

    double carry = 0.0;
    double previousMean = 0.0;
    for (int i = 0; i < copy.Count(); ++i) {
        const double mean = (copy[i].Xa + copy[i].Xr) / 2.0;
        const double w = i == 0 ? mean : mean - previousMean;
        previousMean = mean;
        const TRounded r = RoundToStep(-10.0 * w + carry, mu / 1000.0, 3);
        carry = r.rest;
        l << QLatin1Char('*') + QString::number(first + i) + QLatin1Char('#')
                 + QString::number(WholeUnits(r.value / mu * 1000.0));
    }
    l << QStringLiteral("%");

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("p");
    return out;
}

TCompensationText TabelaKompensacjiUCC2(const TCompensationInput& in, const TCompensationOptions& o)
{
    const TUCC2Options& u = o.ucc2;
    static const char* const kDirections[] = {"1,0,0", "0,1,0", "0,0,1"};
    if (u.Direction < 0 || u.Direction > 2)
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompUCC2Kierunek"), QStringLiteral("The UCC2 direction must be one of X, Y and Z.")));
    RequirePoints(in.Srednia, 1, comptext::NoTargetsText());

    const QString comma = QStringLiteral(", ");
    TCompensationText out;
    QStringList& l = out.lines;
    l << QStringLiteral("SensorOffset(X,Y,Z): ") + FixedText(u.SensorOffsetX, 3) + comma + FixedText(u.SensorOffsetY, 3)
             + comma + FixedText(u.SensorOffsetZ, 3);
    l << QStringLiteral("Datum(X,Y,Z): ") + FixedText(u.DatumX, 3) + comma + FixedText(u.DatumY, 3) + comma + FixedText(u.DatumZ, 3);
    l << QStringLiteral("Direction(i,j,k): ") + QLatin1String(kDirections[u.Direction]);
    l << QStringLiteral("Uncertainty(A): ") + FixedText(u.NiepewnoscA, 3);
    l << QStringLiteral("Uncertainty(B(mm/m)): ") + FixedText(u.NiepewnoscB, 3);
    l << QString();
    for (const TP& p : in.Srednia) {
        const double mean = (p.Xa + p.Xr) / 2.0;
        l << QStringLiteral("Data(Nominal,Measured): ") + FixedText(p.Dystans, 3) + QLatin1Char(',')
                 + FixedText(p.Dystans - mean, 3);
    }

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("eld");
    return out;
}

TCompensationText TabelaKompensacjiWDT(const TCompensationInput& in, const TCompensationOptions& o)
{
    (void)o;
    const TPunkt& c = in.Srednia;
    RequirePoints(c, 2, WyswietlString(QStringLiteral("ErrTabKompWDTDwaPunkty"), QStringLiteral("The WDT table needs at least two targets for its support-point spacing.")));

    TCompensationText out;
    QStringList& l = out.lines;
    l << QStringLiteral("SERCOS-ASCII") << MachineDataDateTimeText(in.now) << QStringLiteral("-Achse")
      << QStringLiteral("FWA-INDRV*-MPB-20V14-D5-1-SRV-NN | HCS01.1E-W0018-A-03-B-ET-EC-NN-SB-NN-FW | "
                        "LMSA32(1m) | CSB02.1C-ET-EC-NN-SB-NN-FW")
      << QStringLiteral("1");
    const QString limits[] = {QStringLiteral("mm"), QStringLiteral("-4000.0000"), QStringLiteral("4000.0000")};
    auto head = [&](const char* number, const QString& name, const char* attributes) {
        l << QStringLiteral("|") << QLatin1String(number) << name << QLatin1String(attributes);
        for (const QString& t : limits)
            l << t;
    };
    head("P-0-0408.0.0", QStringLiteral("Achs-Korr. Startposition"), "01000100001000100000000000000001");
    l << FixedText(c[0].Dystans, 4);
    head("P-0-0410.0.0", QStringLiteral("Achs-Korr. St\u00FCtzpunktabstand"),
         "01000100001000100000000000000001");
    const QString spacing = FixedText(c[1].Dystans - c[0].Dystans, 4);
    comptext::RequireWrittenStep(c, spacing.toDouble(), 1e-4);
    l << spacing;
    auto table = [&](const char* number, const QString& name, bool forward) {
        head(number, name, "01000100001001100000000000000001");
        l << QStringLiteral("40") << QStringLiteral("2000");
        for (const TP& p : c)
            l << FixedText(RoundToStep(forward ? p.Xa : p.Xr, 0.0001, 4).value, 4);
    };
    table("P-0-0411.0.0", QStringLiteral("Achs-Korr. Korrekturtabelle Positiv"), true);
    table("P-0-0412.0.0", QStringLiteral("Achs-Korr. Korrekturtabelle Negativ"), false);

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("par");
    return out;
}

TCompensationText TabelaKompensacjiMefi(const TCompensationInput& in, const TCompensationOptions& o)
{
    RequirePoints(in.Srednia, 1, comptext::NoTargetsText());
    const double s = o.negative ? -1.0 : 1.0;
    const double mu = o.machineUnit;
    auto value = [&](double v, double position) {
        const double x = s * v + (o.absoluteValue ? position : 0.0);
        return RoundToStep(x, mu / 1000.0, 3).value / mu;
    };
    auto line = [](int i, double v) -> QString {
        return QString::number(i + 1) + QStringLiteral(": ") + FixedText(v, 3);
    };

    TCompensationText out;
    const TPunkt main = CopyOf(in, o, TOs3D::_3Dglowna);
    QStringList mean, forward, backward;
    for (int i = 0; i < main.Count(); ++i) {
        const TP& p = main[i];
        mean << line(i, value((p.Xa + p.Xr) / 2.0, p.Dystans));
        forward << line(i, value(p.Xa, p.Dystans));
        backward << line(i, value(p.Xr, p.Dystans));
    }
    out.files.push_back({QStringLiteral("_mean"), mean});
    out.files.push_back({QStringLiteral("_forward"), forward});
    out.files.push_back({QStringLiteral("_backward"), backward});

    if (in.is3D && !in.SredniaYy.isEmpty() && !in.SredniaXx.isEmpty()) {
        // Each transverse file gets the curve it is named after.
        auto means = [&](TOs3D which) {
            const TPunkt copy = CopyOf(in, o, which);
            QStringList lines;
            for (int i = 0; i < copy.Count(); ++i)
                lines << line(i, value((copy[i].Xa + copy[i].Xr) / 2.0, copy[i].Dystans));
            return lines;
        };
        out.files.push_back({QStringLiteral("_vertical"), means(TOs3D::_3Dpionowa)});
        out.files.push_back({QStringLiteral("_horizontal"), means(TOs3D::_3Dpozioma)});
    }

    const int tab = o.tab >= 0 && o.tab < int(out.files.size()) ? o.tab : 0;
    out.lines = out.files[std::size_t(tab)].lines;
    out.FileName = JoinFileNameParts({in.fileTabKomp, QStringLiteral("mean"), MachineFileNamePart(in.Dane_Maszyna)});
    out.FileExt = QStringLiteral("txt");
    return out;
}

} // namespace zyl
