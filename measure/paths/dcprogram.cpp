#include "measure/paths/dcprogram.h"

#include <cmath>

namespace zyl {

QString TDCGcodeGenerator::TranslateAxisName(const QString& axisName)
{
    if (axisName == QLatin1String("X"))
        return QStringLiteral("I");
    if (axisName == QLatin1String("Y"))
        return QStringLiteral("J");
    return QStringLiteral("K");
}

QStringList TDCGcodeGenerator::Generate()
{
    FAxis1CurveName = TranslateAxisName(FAxis1Name);
    FAxis2CurveName = TranslateAxisName(FAxis2Name);
    FCurveRadius = FRadius / std::sqrt(2.0);
    QStringList gcode = CreateGCode();
    if (FCNCType == _cnc_fanuc)
        FanucPostProcessing(gcode);
    else if (FCNCType == _cnc_sinumerik)
        SinumerikPostProcessing(gcode);
    return gcode;
}

QStringList TDCGcodeGenerator::CreateGCode() const
{
    const QString pause = QStringLiteral("G04 P2000");
    const QString out = QStringLiteral("G1 ") + FAxis1Name + QStringLiteral("-2 ") + FAxis2Name
                        + QStringLiteral("-2 F") + QString::number(2LL * FFeedrate);
    const QString back = FAxis1Name + QStringLiteral("2 ") + FAxis2Name + u'2';
    const QString feed = QStringLiteral("F") + QString::number(FFeedrate);
    const QString centre = FAxis1CurveName + PathLength(FCurveRadius) + u' ' + FAxis2CurveName + PathLength(FCurveRadius);
    const bool hasX = FAxis1Name == QLatin1String("X") || FAxis2Name == QLatin1String("X");
    const bool hasY = FAxis1Name == QLatin1String("Y") || FAxis2Name == QLatin1String("Y");
    const QString plane = hasX ? (hasY ? QStringLiteral("G17") : QStringLiteral("G18")) : QStringLiteral("G19");
    const QString cw = QStringLiteral("G2 ") + centre;
    const QString ccw = QStringLiteral("G3 ") + centre;

    return {QStringLiteral("G91"), pause, out, pause, back, plane, QStringLiteral("G64"), pause, feed, cw, cw,
            pause, out, pause, back, pause, feed, ccw, ccw, pause, out, pause, back, QStringLiteral("M30")};
}

void TDCGcodeGenerator::FanucPostProcessing(QStringList& gcode) const
{
    gcode.prepend(QStringLiteral("O") + FFileName);
    gcode.prepend(QStringLiteral("%"));
    gcode.append(QStringLiteral("%"));
}

void TDCGcodeGenerator::SinumerikPostProcessing(QStringList& gcode) const
{
    for (qsizetype i = 0; i + 1 < gcode.size(); ++i)
        gcode[i] = u'N' + QString::number(5 * (i + 1)) + u' ' + gcode[i];
    gcode.prepend(QStringLiteral("%MPF   ") + FFileName);
    for (QString& line : gcode)
        line.replace(QLatin1String("P2000"), QLatin1String("F2"));
}

} // namespace zyl
