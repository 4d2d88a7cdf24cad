#include "measure/compensation/hprenishaw.h"

#include "measure/compensation/writertext.h"

#include "core/machinedata.h"
#include "core/textformat.h"
#include "core/units.h"

namespace zyl {

using comptext::Int;
using comptext::Right;

TCompensationText TabelaKompensacjiHp(const TCompensationInput& in, const TCompensationOptions& o)
{
    comptext::RequirePoints(in.Srednia, 1);
    const TDane_Maszyna& d = in.Dane_Maszyna;
    const double backlash = MeanBacklash(in, in.Srednia);
    const QString devUnit = DystUnitText(in.deviationUnit);
    const QString posUnit = DystUnitText(in.positionUnit);

    TPunkt copy;
    copy.Assign(in.Srednia);
    const int n = copy.Count();

    QStringList l;
    l.reserve(n + 16);
    l << QStringLiteral("ZYL-3D Linear Error Plot - ") + d.Os + QStringLiteral("-Axis")
      << QStringLiteral("Filename: ") + MeasurementNameText(in.measurementName)
      << QStringLiteral("Acquisition date: ") + d.Data
      << QStringLiteral("Current date: ") + MachineDataDateTimeText(in.now)
      << QStringLiteral("Expansion Coefficient: ")
             + comptext::Fixed(in.materialExpansion * 1e6, 1, 3)
             + QStringLiteral(" \u00B5m/\u00B0C")
      << QStringLiteral("Compensation: Absolute / Recorded Error / Algebraic Sign Convention")
      << QStringLiteral("Machine Zero Pt target value: 0 mm")
      << QStringLiteral("Independent Forward and Reverse Compensation")
      << QStringLiteral("Machine units - 1 micrometer")
      << QStringLiteral("Number of Target Positions: ") + Int(n)
      << QStringLiteral("Mean Backlash: ") + comptext::Fixed(Dyst_mm_um(backlash), 0) + QLatin1Char(' ') + devUnit
      << QString()
      << Right(QStringLiteral("Pos. #"), 10)
             + Right(QStringLiteral("Pos.Value [") + posUnit + QLatin1Char(']'), 20)
             + Right(QStringLiteral("Fwd. [") + devUnit + QLatin1Char(']'), 20)
             + Right(QStringLiteral("Rev. [") + devUnit + QLatin1Char(']'), 20)
      << QStringLiteral("..");

    if (o.reverse)
        ReverseOrder(copy);
    UstawPunktBazowy(copy, copy, o.basePoint);
    const double s = o.negative ? -1.0 : 1.0;
    for (int i = 0; i < n; ++i) {
        const TP& p = copy[i];
        l << comptext::TLine()
                 .integer(i + 1, 6)
                 .fixed(p.Dystans, 4, 20)
                 .fixed(Dyst_mm_um(s * p.Xa), 0, 20)
                 .fixed(Dyst_mm_um(s * p.Xr), 0, 20)
                 .str();
    }

    TCompensationText t;
    t.lines = std::move(l);
    t.FileName = UsualFileName(in);
    t.FileExt = QStringLiteral("txt");
    return t;
}

TCompensationText TabelaKompensacjiRenishaw(const TCompensationInput& in, const TCompensationOptions& o)
{
    // The targets are those of the runs written: the curve may have been
    // re-sampled onto another grid, the runs never are.
    if (in.Cykl == nullptr || in.Cykl->Count() == 0 || (*in.Cykl)[0].Punkt.isEmpty())
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompRenishawBrakPrzebiegow"), QStringLiteral("The Renishaw file needs the runs of the measurement, and there are none.")));
    const TCykl& cykl = *in.Cykl;
    const TPunkt& targets = cykl[0].Punkt;
    const int n = targets.Count();
    for (int j = 1; j < cykl.Count(); ++j)
        if (cykl[j].Punkt.Count() < n)
            throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompRenishawKrotkiPrzebieg"), QStringLiteral("A run of the measurement does not reach every target.")));
    // The file holds every run's own values and has no form for one never
    // measured: a two-way test's run that did not come back is refused by
    // name rather than written as a reading of 0.
    if (!in.unidirectional) {
        QStringList missing;
        for (int j = 0; j < cykl.Count(); ++j) {
            QStringList at;
            for (int p = 0; p < n; ++p)
                if (!IsMeasured(cykl[j].Punkt[p].Xr))
                    at << DystToStr(in.positionUnit, targets[p].Dystans) + QLatin1Char(' ')
                              + DystUnitText(in.positionUnit);
            if (!at.isEmpty())
                missing << FormatTextV(WyswietlString(QStringLiteral("InfoTabKompPrzejazdPozycje"), QStringLiteral("run %s at %s")),
                                       QString::number(j + 1), at.join(QStringLiteral(", ")));
        }
        if (!missing.isEmpty())
            throw CompensationError(
                FormatTextV(WyswietlString(QStringLiteral("ErrTabKompRenishawBrakWstecz"),
                                           QStringLiteral("The Renishaw file needs every run's reverse values; not "
                                                          "measured: %s")),
                            missing.join(QStringLiteral("; "))));
    }
    const TDane_Maszyna& d = in.Dane_Maszyna;
    const double s = o.negative ? -1.0 : 1.0;

    QStringList l;
    l.reserve(40 + n / 5 + 2 * n * cykl.Count());
    l << QStringLiteral("HEADER::") << QStringLiteral("File type  : RTL")
      << QStringLiteral("Owner      : Linear") << QStringLiteral("Version no : V5.20.0L") << QString();
    l << QStringLiteral("TARGET DATA::") << QStringLiteral("Filetype  : ISO")
      << QStringLiteral("Target-count: ") + Int(n) << QStringLiteral("Targets :");
    QString row;
    for (int p = 0; p < n; ++p) {
        row += Right(comptext::Fixed(targets[p].Dystans, 6, 14), 14);
        if ((p + 1) % 5 == 0) {
            l << row;
            row.clear();
        }
    }
    l << row;
    l << QStringLiteral("Flags: 0 0 2 1") << QString();

    l << QStringLiteral("USER-TEXT::") << QStringLiteral("Machine:") + d.Nazwa
      << QStringLiteral("Serial number:") + d.Nr_Seryjny << QStringLiteral("Date:") + d.Data
      << QStringLiteral("Operator:") + d.Operator << QStringLiteral("Axis:") + d.Os
      << QStringLiteral("Comment:");
    for (const QString& info : d.Informacje)
        l << info;
    l << QString();

    l << QStringLiteral("RUNS::") << QStringLiteral("Run-count:") + Int(2 * cykl.Count()) << QString();

    l << QStringLiteral("DEVIATIONS::") << QStringLiteral("Run Target Data:");
    // A one-way test's return run, never measured, is written as 0, never
    // as its marker.
    auto line = [s](int run, int target, double mm) {
        mm = MeasuredOrZero(mm);
        return comptext::TLine()
            .text(" ")
            .integer(run)
            .text("    ")
            .integer(target)
            .fixed(s * Dyst_mm_um(mm), 3, 20)
            .str();
    };
    for (int j = 0; j < cykl.Count(); ++j) {
        const TPunkt& run = cykl[j].Punkt;
        for (int p = 0; p < n; ++p)
            l << line(2 * j + 1, p + 1, run[p].Xa);
        // The return run met the targets last to first.
        for (int p = 0; p < n; ++p)
            l << line(2 * j + 2, n - p, run[n - p - 1].Xr);
    }

    l << QString() << QStringLiteral("ENVIRONMENT::")
      << QStringLiteral("Air temp    :") + d.Temperatura_Powietrza
      << QStringLiteral("Air press   :") + d.Cisnienie
      << QStringLiteral("Air humid   :") + d.Wilgotnosc
      << QStringLiteral("Mat temp    :") + d.Temperatura_Materialu
      << QStringLiteral("Date time   :") + QLatin1Char('"') + d.Data + QLatin1Char('"') << QString();
    l << QStringLiteral("EOF::");

    TCompensationText t;
    t.lines = std::move(l);
    t.FileName = UsualFileName(in);
    t.FileExt = QStringLiteral("txt");
    return t;
}

} // namespace zyl
