#pragma once
// The XY detector's beam positions and the calibration grid of one beam.
//
// Positions are micrometres, X to the right, Y upwards, (0, 0) the centre
// of the detector. A grid is N x N nodes at a pitch p: row list 0 is the top
// row, a row's nodes run left to right. Grid arithmetic is single precision.

#include "core/log.h"
#include "link/observer.h"

#include <QtCore/QString>

#include <mutex>
#include <vector>

namespace zyl {

Q_DECLARE_LOGGING_CATEGORY(zylServiceCalibration)  // zyl.service.calibration: detector grids

struct TPoint3D {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

// The marker of a node that has no value yet (2 to the power 31).
inline constexpr float kEmptyNode = 2147483648.0f;
inline constexpr TPoint3D kEmptyPoint{kEmptyNode, kEmptyNode, kEmptyNode};
inline bool isEmptyNode(const TPoint3D& p) { return p.X == kEmptyNode || p.Y == kEmptyNode; }

// Grid sizes every source must keep to. The table numbers the columns of
// both beams together in one byte below 254, so 2N - 1 < 254; the pitch goes
// to the head as pitch x 10 in 16 bits.
inline constexpr int kMinPointsInRow = 3;
inline constexpr int kMaxPointsInRow = 127;
inline constexpr int kMinPitchUm = 1;
inline constexpr int kMaxPitchUm = 6553;
bool pointsInRowAllowed(int n);   // 3..127
bool pitchAllowed(double pitch);  // 1..6553 µm
// An allowed N that is even: the grid still lies symmetric about the
// detector's centre, but no node sits on it. Such grids (typed, from a file,
// from the head) are taken, with this warning.
bool pointsInRowEven(int n);
inline constexpr char kEvenPointsInRowWarning[] = "Number of points in line should be odd value";

// The latest position of one beam. The head link writes it from the frame
// reader's thread; any thread reads it.
class TXYData : public TSubject {
public:
    double X() const;
    double Y() const;
    bool IsValid() const;
    void set(double x, double y);  // valid from now on
    void invalidate();

private:
    mutable std::mutex m_mx;
    double FX = 0.0;
    double FY = 0.0;
    bool FIsValid = false;
};

using TPointRows = std::vector<std::vector<TPoint3D>>;

class TCalibrationData {
public:
    double Pitch() const { return FPitch; }
    void setPitch(double p) { FPitch = p; }
    int NumberOfPoints() const { return FNumberOfPoints; }
    int NumberOfPointsInRow() const { return FNumberOfPointsInRow; }
    int NumberOfPointsInColumn() const { return FNumberOfPointsInColumn; }
    const TPointRows& PointList() const { return FPointList; }
    const TPointRows& ErrorPointList() const { return FErrorPointList; }
    TPointRows& PointList() { return FPointList; }
    TPointRows& ErrorPointList() { return FErrorPointList; }

    // Both lists left without rows; pitch and N stay.
    void clearData();
    // Appends N empty rows to both lists.
    void createLists();
    // Appends N empty-marker nodes to each of the first N rows of `list`.
    void fillWithPoints(TPointRows& list) const;
    // Replaces the node at column indexX of the row counted from the bottom
    // (indexY 0 is the last row list). False, and nothing changes, when the
    // node does not exist.
    bool addPoint(TPointRows& list, const TPoint3D& point, int indexY, int indexX) const;
    // N := the square root of total, rounded.
    void setNumberOfPoints(int total);
    void setNumberOfPointsInRow(int n);
    void setNumberOfPointsInColumn(int n);

    // The nominal node of row list r, element j.
    TPoint3D nominal(int r, int j) const;
    // Measured points in all rows.
    int measuredCount() const;
    // Every row has N nodes and none is empty, in both lists when
    // `withErrors`, else in the measured list.
    bool complete(bool withErrors) const;

    // The deviations from the measured points: the deviation rows are
    // emptied first, so the result never depends on how often this runs.
    void evaluateError();
    // The measured points from the deviations, the measured rows emptied first.
    void evaluateRealValues();

private:
    double FPitch = 0.0;
    int FNumberOfPointsInRow = 0;
    int FNumberOfPointsInColumn = 0;
    int FNumberOfPoints = 0;
    TPointRows FPointList;
    TPointRows FErrorPointList;
};

// The two grids of the detector and the lock that guards them: the frame
// reader's thread fills them while the main thread shows, loads and saves.
struct TCalibrationGrids {
    TCalibrationData measurement;
    TCalibrationData reference;
    mutable std::mutex mx;
};

} // namespace zyl
