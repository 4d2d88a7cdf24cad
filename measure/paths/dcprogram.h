#pragma once
// The circular-test program: two full circles one way, a pause, two the
// other way, in the plane of two axes, for a Fanuc or Sinumerik control.
//
// In incremental mode each G2/G3 line without an end point is a full circle
// whose centre lies at (c, c) from the start, c = radius / sqrt 2: at the
// radius along the diagonal. Before each pair the machine goes 2 mm out along
// that diagonal and back at twice the feed.
//
// Pure; numbers with "." whatever the locale.

#include "measure/paths/pathgenerator.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// The controls of the circular-test program (the first three of TCNCTypes).
using TCNCType = TCNCTypes;

class TDCGcodeGenerator {
public:
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& v) { FFileName = v; }
    double Radius() const { return FRadius; }
    void SetRadius(double v) { FRadius = v; }
    int Feedrate() const { return FFeedrate; }
    void SetFeedrate(int v) { FFeedrate = v; }
    const QString& Axis1Name() const { return FAxis1Name; }
    void SetAxis1Name(const QString& v) { FAxis1Name = v; }
    const QString& Axis2Name() const { return FAxis2Name; }
    void SetAxis2Name(const QString& v) { FAxis2Name = v; }
    void SetCNCType(TCNCType CNCType) { FCNCType = CNCType; }
    TCNCType CNCType() const { return FCNCType; }

    // The program for the control (Heidenhain: the plain lines).
    QStringList Generate();

    // The steps of Generate.
    QStringList CreateGCode() const;
    void FanucPostProcessing(QStringList& gcode) const;
    void SinumerikPostProcessing(QStringList& gcode) const;
    // The arc-centre address of an axis: I for X, J for Y, K for any other.
    static QString TranslateAxisName(const QString& axisName);

private:
    QString FFileName;
    double FRadius = 0.0;
    int FFeedrate = 0;
    QString FAxis1Name = QStringLiteral("X");
    QString FAxis2Name = QStringLiteral("Y");
    double FCurveRadius = 0.0;
    QString FAxis1CurveName;
    QString FAxis2CurveName;
    TCNCType FCNCType = _cnc_fanuc;
};

} // namespace zyl
