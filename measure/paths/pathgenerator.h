#pragma once
// Measurement path programs: the CNC part program that moves the axis under
// test from measuring point to measuring point and dwells at each one long
// enough for the interferometer to accept the point.
//
// TBaseCNCPathGenerator turns the test (start, end, step, runs, clearance,
// method) into incremental moves with their comments; a dialect
// (pathdialects.h) spells the header, each move with its dwell, and the
// footer. TCNCPathGenerator is the facade the dialogs fill.
//
// Lengths are in the unit of the axis as entered (millimetres, inches, or
// degrees on a rotary axis) and written with three decimals and "." whatever
// the locale. Moves are written rounded to a thousandth; each rounding rest
// is carried into the next move, so the written moves of a run add up to
// exactly where the run began and every target is reached exactly. The
// companion moves of the off-axis compensation axis are carried the same way.
//
// Pure: parameters in, header, data and footer lines out. Not thread-safe.

#include "measure/positioning/offaxis.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVarLengthArray>

#include <memory>

namespace zyl {

enum TCNCTypes : int {
    _cnc_fanuc = 0,
    _cnc_sinumerik = 1,
    _cnc_heidenhein = 2,
    _cnc_osai = 3,
    _cnc_mefi = 4,
    _cnc_mazak_matrix_2 = 5,
    _cnc_fagor = 6,
};
inline constexpr int kCNCTypeCount = 7;

enum TPositionigMethod : int {
    _pm_linear = 0,
    _pm_pendulum = 1,
    _pm_pilgirm = 2,
    _pm_linear_dynamic = 3,    // one continuous move (the continuous test DP)
    _pm_linear_dynamic2D = 4,  // one continuous move along a plane diagonal
};
inline constexpr int kPositioningMethodCount = 5;

// A length in thousandths as a program writes it: "-12.345", "0.000".
QString PathThousandths(long long thousandths);
// Appends a length in thousandths as PathThousandths writes it.
void AppendPathThousandths(QString& s, long long thousandths);
// `v` rounded to a thousandth (half away from zero) and written so.
QString PathLength(double v);
// `v` rounded to a thousandth, in thousandths.
long long PathRound(double v);

// The address of an axis as written before a value: a name ending in a
// digit gets "=" so that its value cannot run into it (X1=5.000, not X15.000).
QString PathAxisAddress(const QString& name);

// A program line built on the stack and made a string in one allocation of
// its exact size: a program has hundreds of thousands of lines.
class TPathLine {
public:
    TPathLine& operator<<(QStringView text)
    {
        m_text.append(text.utf16(), text.size());
        return *this;
    }
    TPathLine& operator<<(QLatin1String text);
    TPathLine& operator<<(char16_t c)
    {
        m_text.append(c);
        return *this;
    }
    // A length in thousandths ("-12.345"), a whole number >= 0.
    TPathLine& thousandths(long long t);
    TPathLine& number(long long n);
    QString str() const { return QString(reinterpret_cast<const QChar*>(m_text.constData()), m_text.size()); }

private:
    QVarLengthArray<char16_t, 160> m_text;
};

// The comment of a move: a fixed text ("clearance", ...), the target
// "P<point> - Cycle <cycle>", or none. Made into text only where a dialect
// writes it.
struct TPathComment {
    QString text;   // a fixed text, or empty
    int point = 0;  // > 0: the target of the run `cycle`
    int cycle = 0;

    bool isEmpty() const { return text.isEmpty() && point <= 0; }
    void appendTo(TPathLine& line) const;
    QString toString() const;
};

// One machine axis of a continuous move.
struct TCNCDynamicAxisConfig {
    QString Name;
    double StartPoint = 0.0;
    double EndPoint = 0.0;
    double Step = 0.0;
    int Sign = 1;
    double Distance = 0.0;   // not used
    double Clearance = 0.0;  // not used

    // Sign from the direction, Step := |end - start|.
    void Init();
};

class TBaseCNCPathGenerator {
public:
    TBaseCNCPathGenerator();
    virtual ~TBaseCNCPathGenerator();
    TBaseCNCPathGenerator(const TBaseCNCPathGenerator&) = delete;
    TBaseCNCPathGenerator& operator=(const TBaseCNCPathGenerator&) = delete;

    // Empties the three blocks and writes them again; the same settings
    // always give the same program.
    void Generate();

    const QStringList& Header() const { return FHeader; }
    const QStringList& Data() const { return FData; }
    const QStringList& Footer() const { return FFooter; }
    // Clearance x 2 + distance with three decimals, then " mm".
    QString GetTotalDistance() const;

    // ---- the settings
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& v) { FFileName = v; }
    double StartPoint() const { return FStartPoint; }
    void SetStartPoint(double v) { FStartPoint = v; }
    double EndPoint() const { return FEndPoint; }
    void SetEndPoint(double v) { FEndPoint = v; }
    double Step() const { return FStep; }
    void SetStep(double v) { FStep = v; }
    int SeriesCount() const { return FSeriesCount; }
    void SetSeriesCount(int v) { FSeriesCount = v; }
    double Clearance() const { return FClearance; }
    void SetClearance(double v) { FClearance = v; }
    int StopTime() const { return FStopTime; }
    void SetStopTime(int v) { FStopTime = v; }
    int Feedrate() const { return FFeedrate; }
    void SetFeedrate(int v) { FFeedrate = v; }
    // The address as written before a value (X, A, X1=).
    const QString& AxisName() const { return FAxisName; }
    void SetAxisName(const QString& v) { FAxisName = v; }
    void SetPositionigMethod(TPositionigMethod v) { FPositionigMethod = v; }
    bool Unidirectional() const { return FUnidirectional; }
    void SetUnidirectional(bool v) { FUnidirectional = v; }
    bool AddComments() const { return FAddComments; }
    void SetAddComments(bool v) { FAddComments = v; }
    bool OffAxisMeasurement() const { return FOffAxisMeasurement; }
    void SetOffAxisMeasurement(bool v) { FOffAxisMeasurement = v; }
    TOffAxisGenerator& OffAxisAxis1() { return FOffAxisAxis1; }
    const TOffAxisGenerator& OffAxisAxis1() const { return FOffAxisAxis1; }
    TCNCDynamicAxisConfig& DynamicAxis1() { return FAxis1; }
    TCNCDynamicAxisConfig& DynamicAxis2() { return FAxis2; }

    // ---- worked out by Generate
    int Sign() const { return FSign; }
    double Distance() const { return FDistance; }
    int StepCount() const { return FStepCount; }
    bool CorrectLastPoint() const { return FCorrectLastPoint; }

protected:
    // The dialect's slots, called by Generate in this order.
    virtual void PreProcessing() = 0;
    virtual void CreateHeader() = 0;
    virtual void CreateData();
    virtual void CreateFooter() = 0;
    virtual void PostProcessing() = 0;
    // One move of the measured axis by `value` (already rounded to a
    // thousandth) and its dwell; an empty comment writes none.
    virtual void AddLine(const TPathComment& comment, double value) = 0;
    virtual void AddLine2D(const TPathComment& comment, double value1, double value2) = 0;
    // The dialect's dwell command after a move ("G04 P3000"); Generate
    // keeps it in FDwellCommand.
    virtual QString DwellCommand() const = 0;

    // ---- for the dialects
    QString v(double x) const { return PathLength(x); }
    bool Is2D() const { return FPositionigMethod == _pm_linear_dynamic2D; }
    // The addresses of the two axes of a 2D move.
    QString A1() const { return PathAxisAddress(FAxis1.Name); }
    QString A2() const { return PathAxisAddress(FAxis2.Name); }
    // The start position: of the 2D move (axis 1 and axis 2 joined by
    // `separator`), or of the measured axis, then " " + the off-axis base
    // point when asked and on.
    QString StartPosition2D(const QString& separator) const;
    QString StartPosition1D(bool withOffAxis) const;
    // Appends the value of a move.
    static void AppendValue(TPathLine& l, double value) { l.thousandths(PathRound(value)); }
    // With the off-axis measurement on: appends `separator` and the
    // companion move of a rotary move by `value` degrees. Call once per move.
    void AppendOffAxisMove(TPathLine& l, QStringView separator, double value);
    // Appends the dwell command, then opening + comment + closing when
    // comments are on and there is one.
    void AppendDwell(TPathLine& l, QStringView opening, const TPathComment& comment, QStringView closing) const;
    // The dwell line alone (the command itself when nothing follows it).
    QString DwellLine(QStringView opening, const TPathComment& comment, QStringView closing) const;
    // Appends the move of the 2D axes: axis 1 and its value, `middle`, axis
    // 2 and its value.
    void AppendMove2D(TPathLine& l, double value1, QStringView middle, double value2) const;
    // The dwell as a whole number of `perSecond` units.
    QString Dwell(int perSecond) const { return QString::number((long long)FStopTime * perSecond); }
    // With the off-axis measurement on: the compensation axis' absolute start
    // (name + value), else empty.
    QString OffAxisBasePoint() const;

    QStringList FHeader;
    QStringList FData;
    QStringList FFooter;
    QString FFileName;
    double FStartPoint = 0.0;
    double FEndPoint = 0.0;
    double FStep = 0.0;
    int FSign = 1;
    double FDistance = 0.0;
    double FClearance = 0.0;
    int FSeriesCount = 1;
    int FStepCount = 0;
    int FStopTime = 0;
    bool FCorrectLastPoint = false;
    double FRestOfDistance = 0.0;
    int FDigits = 3;
    int FFeedrate = 0;
    QString FAxisName = QStringLiteral("X");
    bool FAddComments = false;
    bool FOffAxisMeasurement = false;
    TOffAxisGenerator FOffAxisAxis1;
    bool FUnidirectional = false;
    TPositionigMethod FPositionigMethod = _pm_linear;
    TCNCDynamicAxisConfig FAxis1;
    TCNCDynamicAxisConfig FAxis2;
    TCNCDynamicAxisConfig FAxis3;
    double FAlfa2D = 0.0;
    QString FDwellCommand;

private:
    void InitCalculation();
    void Calc2DClearance();
    void CreateLinearData();
    void CreatePendulumData();
    void CreatePilgrimData();
    void CreateLinearDynamicData();
    void CreateLinearDynamic2DData();

    // A move by `value`, written with the rounding rest carried.
    void line(const TPathComment& comment, double value);
    void line2D(const TPathComment& comment, double value1, double value2);
    // The length of step k (1..n): the short rest for the last one.
    double stepOf(int k) const;
    // The moves a run of the settings makes (to size the data block).
    long long moveCount() const;

    // Where the moves have taken the axes: wanted (exact) and written (in
    // thousandths), for the measured axis, the two axes of a 2D move and
    // the compensation axis.
    struct TCarry {
        double wanted = 0.0;
        long long written = 0;
        long long move(double value);
    };
    TCarry m_axis, m_axis1, m_axis2, m_compensation;
};

// The facade the dialogs fill: SetCNCType first, then the setters,
// Generate, and the blocks.
class TCNCPathGenerator {
public:
    TCNCPathGenerator();
    ~TCNCPathGenerator();

    // Makes the generator of the dialect (a value outside 0..6 leaves none:
    // the setters then do nothing and the getters give nothing).
    void SetCNCType(int CNCType);
    TBaseCNCPathGenerator* BaseCNCPathGenerator() const { return FBaseCNCPathGenerator.get(); }

    void SetStartPoint(double v);
    void SetEndPoint(double v);
    void SetStep(double v);
    void SetClearance(double v);
    void SetSeriesCount(int v);
    void SetStopTime(int v);
    void SetFeedrate(int v);
    void SetPositionigMethod(TPositionigMethod v);
    void SetUnidirectional(bool v);
    void SetAddComments(bool v);
    void SetOffAxisMeasurement(bool v);
    void SetFileNumber(long long v);
    // Empty gives "X"; a name ending in a digit gets "=" (X1 writes X1=).
    void SetAxisName(const QString& v);
    // The off-axis readings (the wizard's inputs).
    void SetOffAxisRotAxisX0Value(double v);
    void SetOffAxisCompensationAxisName(const QString& v);
    void SetX0(double v);
    void SetXPlusAlpha(double v);
    void SetXMinusAlpha(double v);
    void SetFirstPointValueOfPerpendicularAxis(double v);
    void SetSmallAngleRotationMode(bool v);

    void Generate();
    QStringList GetHeader() const;
    QStringList GetData() const;
    QStringList GetFooter() const;
    QString GetTotalDistance() const;
    QStringList GetCNCTypes() const { return FCNCTypeString; }
    QStringList GetPositioningMethods() const { return FPositionigMethodString; }

private:
    QStringList FCNCTypeString;
    QStringList FPositionigMethodString;
    std::unique_ptr<TBaseCNCPathGenerator> FBaseCNCPathGenerator;
};

// The generator of a dialect; null outside 0..6.
std::unique_ptr<TBaseCNCPathGenerator> MakeCNCPathGenerator(int CNCType);

} // namespace zyl
