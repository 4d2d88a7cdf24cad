#include "measure/compensation/chinese.h"

#include "core/units.h"
#include "measure/compensation/writertext.h"

#include <cmath>

namespace zyl {

namespace {

QString Quoted(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

TCompensationText DeltaChina(const TCompensationInput& in, const TCompensationOptions& o,
                             bool incremental)
{
    const double backlash = MeanBacklash(in, in.Srednia);
    const TPunkt copy =
        comptext::MainAxisCopy(in, o, 2, WyswietlString(QStringLiteral("ErrTabKompDeltaChinaDwaPunkty"), QStringLiteral("The Delta-china table needs at least two targets for its interval.")));
    const double s = o.negative ? -1.0 : 1.0;
    const int n = copy.Count();
    const double first = copy[0].Dystans;
    const double last = copy[n - 1].Dystans;
    const QString mm = QStringLiteral(" 毫米");

    TCompensationText out;
    QStringList& l = out.lines;
    l << QStringLiteral("File: ") + MeasurementNameText(in.measurementName) << QString();
    l << QStringLiteral("图表类型 正反方向分项图表");
    l << (incremental ? QStringLiteral("补偿类型 增量值") : QStringLiteral("补偿类型 绝对值"));
    l << QStringLiteral("补偿分辨率 0.001 毫米");
    l << QStringLiteral("正负符号转换(+/-) 误差值");
    l << QStringLiteral("参考点位置 ") + FixedText(copy[o.basePoint].Dystans, 4) + mm;
    // The controller reads the range from low to high whatever the order of
    // the rows; a descending table's start has three decimals, as the
    // controller's own tables write it.
    const bool descending = !(first <= last);
    l << QStringLiteral("补偿起点 ") + FixedText(descending ? last : first, descending ? 3 : 4) + mm;
    l << QStringLiteral("补偿终点 ") + FixedText(descending ? first : last, 4) + mm;
    const QString interval = FixedText(std::fabs(copy[1].Dystans - first), 4);
    comptext::RequireWrittenStep(copy, interval.toDouble(), 1e-4);
    l << QStringLiteral("补偿间隔 ") + interval + mm;
    l << QStringLiteral("反向间隙 ") + FixedText(backlash, 4) + mm;
    l << QString();
    l << comptext::Right(QStringLiteral("编号. #"), 6) + comptext::Right(QStringLiteral("轴线位置"), 20)
             + comptext::Right(QStringLiteral("正向机进方向"), 12) + comptext::Right(QStringLiteral("反向机进方向"), 12);
    l << QStringLiteral("      ") + comptext::Right(QStringLiteral("(毫米)"), 20)
             + comptext::Right(QStringLiteral("(0.001 毫米)"), 12) + comptext::Right(QStringLiteral("(0.001 毫米)"), 12);
    l << QString();

    // The header states a resolution of 0.001 mm: the machine unit is 1.
    constexpr double step = 0.001;
    TCarriedRounding forward(step, 3), reverse(step, 3);
    for (int i = 0; i < n; ++i) {
        const TP& p = copy[i];
        double f = s * p.Xa;
        double r = s * p.Xr;
        if (incremental && i > 0) {
            f = s * (p.Xa - copy[i - 1].Xa);
            r = s * (p.Xr - copy[i - 1].Xr);
        }
        if (o.absoluteValue) {
            f += p.Dystans;
            r += p.Dystans;
        }
        if (incremental) {
            f = forward.next(f);
            r = reverse.next(r);
        } else {
            f = RoundToStep(f, step, 3).value;
            r = RoundToStep(r, step, 3).value;
        }
        l << comptext::Right(QString::number(i + 1), 6) + comptext::Right(FixedText(p.Dystans, 4), 20)
                 + comptext::Right(FixedText(Dyst_mm_um(f), 0), 12) + comptext::Right(FixedText(Dyst_mm_um(r), 0), 12);
    }

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("txt");
    // The Chinese header survives only in Unicode.
    out.utf8Bom = true;
    return out;
}

} // namespace

TCompensationText TabelaKompensacjiHuoXingNo1(const TCompensationInput& in,
                                              const TCompensationOptions& o)
{
    if (o.axis < 0 || o.axis >= int(OS_FIDIA_STRING.size()))
        throw CompensationError(WyswietlString(QStringLiteral("ErrTabKompOsFidia"), QStringLiteral("The axis of the table must be one of X, Y, Z, A, B and C.")));
    const QString axis = QString::fromLatin1(OS_FIDIA_STRING[std::size_t(o.axis)]);
    const TPunkt copy = comptext::MainAxisCopy(in, o, 1, comptext::NoTargetsText());
    const double s = o.negative ? -1.0 : 1.0;
    const double step = o.machineUnit / 1000.0;

    TCompensationText out;
    QStringList& l = out.lines;
    l << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    l << QStringLiteral("<Compensation Count=") + Quoted(QString::number(copy.Count())) + QLatin1Char('>');
    l << QStringLiteral("  <Axis Name=") + Quoted(axis) + QLatin1Char('>');
    for (const TP& p : copy) {
        // A physical position is where the axis stands: the nominal plus the
        // deviation in mm, brought to the machine unit's grid.
        const double f = RoundToStep(s * p.Xa, step, 3).value;
        const double r = RoundToStep(s * p.Xr, step, 3).value;
        l << QStringLiteral("    <CheckPoint Nominal=") + Quoted(FixedText(p.Dystans, 3))
                 + QStringLiteral(" PositivePhysical=") + Quoted(FixedText(p.Dystans + f, 3))
                 + QStringLiteral(" NegativePhysical=") + Quoted(FixedText(p.Dystans + r, 3)) + QStringLiteral("/>");
    }
    l << QStringLiteral("  </Axis>") << QStringLiteral("</Compensation>");

    out.FileName = UsualFileName(in);
    out.FileExt = QStringLiteral("txt");
    out.utf8Bom = true;
    return out;
}

TCompensationText TabelaKompensacjiDeltaChinaAbsolute(const TCompensationInput& in,
                                                      const TCompensationOptions& o)
{
    return DeltaChina(in, o, false);
}

TCompensationText TabelaKompensacjiDeltaChinaIncremental(const TCompensationInput& in,
                                                         const TCompensationOptions& o)
{
    return DeltaChina(in, o, true);
}

} // namespace zyl
