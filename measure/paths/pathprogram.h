#pragma once
// A path program from the values of a dialog: what the test is, whether a
// machine may be given a program made from it, and the program.
//
// A program a machine will run must not come from nonsense, so every input
// is checked first (CheckPathProgram, CheckDCProgram) and nothing is
// generated from a refused one.

#include "core/geometry_types.h"
#include "measure/paths/dcprogram.h"
#include "measure/paths/pathgenerator.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zyl {

// What the path dialogs hand the generator.
struct TPathProgramInput {
    int CNCType = _cnc_fanuc;
    TPositionigMethod Method = _pm_linear;
    QString AxisName = QStringLiteral("X");
    double StartPoint = 0.0;
    double EndPoint = 0.0;
    double Step = 0.0;  // the sign is ignored
    double Clearance = 0.0;
    int SeriesCount = 1;
    int StopTime = 1;  // seconds
    int Feedrate = 1000;
    long long FileNumber = 1000;
    bool Unidirectional = false;
    bool AddComments = true;
    bool OffAxisMeasurement = false;
    TOffAxisParameters OffAxis;
    // The 2D move (_pm_linear_dynamic2D) along the diagonal of two axes.
    QString Axis1Name = QStringLiteral("X");
    QString Axis2Name = QStringLiteral("Y");
    double Axis1Start = 0.0;
    double Axis1End = 0.0;
    double Axis2Start = 0.0;
    double Axis2End = 0.0;
};

// The three blocks and the travel of the measured axis (" mm").
struct TPathProgram {
    QStringList Header;
    QStringList Data;
    QStringList Footer;
    QString TotalDistance;
};

// The value a refusal is about, and what is wrong with it.
enum class TPathField {
    Step,
    SeriesCount,
    Feedrate,
    StopTime,
    Points,     // start and end
    AxisName,   // the measured axis
    Axis1Name,  // 2D move, circular test
    Axis2Name,
    CompensationAxisName,  // the off-axis compensation axis
    Radius,
    FileNumber,
    Program,    // the program as a whole
};

enum class TPathFault {
    Zero,                // step, radius
    LargerThanDistance,  // step
    BelowOne,            // number of runs
    NotPositive,         // feed rate, dwell, radius
    Equal,               // start and end, or the two axes
    Empty,               // axis name
    NotAlphanumeric,     // axis name: letters A-Z and digits only
    OutOfRange,          // file number
    TooLong,             // more moves than kMaxPathMoves
};

struct TPathRefusal {
    TPathField Field;
    TPathFault Fault;
    bool operator==(const TPathRefusal&) const = default;
};

// A program of more moves than this would not fit a controller's memory nor
// a window; the refusal says to take a larger step or fewer runs.
inline constexpr long long kMaxPathMoves = 1'000'000;

// The highest program number a control takes: 999999 for Fagor, else 9999.
long long MaxFileNumber(int CNCType);
// The number of moves the input gives (without generating them).
long long PathMoveCount(const TPathProgramInput& in);

// The first thing wrong with the input, in the order of the dialog's fields;
// none when a program may be made from it.
std::optional<TPathRefusal> CheckPathProgram(const TPathProgramInput& in);
// The program through TCNCPathGenerator. The input is not checked here.
TPathProgram GeneratePathProgram(const TPathProgramInput& in);

// What the circular-test window hands the generator.
struct TDCProgramInput {
    int CNCType = _cnc_fanuc;  // 0 Fanuc, 1 Sinumerik, 2 Heidenhain
    double Radius = 0.0;       // mm
    int Feedrate = 800;        // mm/min
    QString Axis1Name = QStringLiteral("X");
    QString Axis2Name = QStringLiteral("Y");
    long long FileNumber = 1000;
};

// Equal axis names come first, then the radius, as the window asks.
std::optional<TPathRefusal> CheckDCProgram(const TDCProgramInput& in);
// The circle's radius alone (mm): none that rounds to 0, is below 0 or is not
// a number. The circular test refuses to start on the same rule.
std::optional<TPathRefusal> CheckDCRadius(double radius);
QStringList GenerateDCProgram(const TDCProgramInput& in);

} // namespace zyl
