/*
 * Keeps the latest position of one beam behind a mutex, and the calibration grid of a beam as two
 * parallel lists of rows: measured points and their deviations from the nominal nodes. Either list
 * can be derived from the other, as both conversions share one walk that subtracts or adds the
 * nominal position. A grid is built in order: N and pitch, createLists(), fillWithPoints(),
 * addPoint(), then an evaluate call. The grid class takes no lock, so threads sharing one need a
 * lock around it.
 */
#include "service/calibrationdata.h"

#include <algorithm>
#include <cmath>

namespace zyl {

Q_LOGGING_CATEGORY(zylServiceCalibration, "zyl.service.calibration")

bool pointsInRowAllowed(int n)
{
    return n >= kMinPointsInRow && n <= kMaxPointsInRow;
}

bool pointsInRowEven(int n)
{
    return pointsInRowAllowed(n) && n % 2 == 0;
}

bool pitchAllowed(double pitch)
{
    return std::isfinite(pitch) && pitch >= kMinPitchUm && pitch <= kMaxPitchUm;
}

double TXYData::X() const
{
    std::lock_guard lk(m_mx);
    return FX;
}

double TXYData::Y() const
{
    std::lock_guard lk(m_mx);
    return FY;
}

bool TXYData::IsValid() const
{
    std::lock_guard lk(m_mx);
    return FIsValid;
}

void TXYData::set(double x, double y)
{
    std::lock_guard lk(m_mx);
    FX = x;
    FY = y;
    FIsValid = true;
}

// The last coordinates stay, so X() and Y() still return them; only IsValid() tells the
// difference.
void TXYData::invalidate()
{
    std::lock_guard lk(m_mx);
    FIsValid = false;
}

void TCalibrationData::clearData()
{
    FPointList.clear();
    FErrorPointList.clear();
}

// Appends without clearing: a second call without clearData() leaves 2N rows, which complete()
// rejects.
void TCalibrationData::createLists()
{
    for (int i = 0; i < FNumberOfPointsInRow; ++i) {
        FPointList.emplace_back();
        FErrorPointList.emplace_back();
    }
}

void TCalibrationData::fillWithPoints(TPointRows& list) const
{
    const int rows = std::min<int>(FNumberOfPointsInRow, int(list.size()));
    for (int r = 0; r < rows; ++r)
        list[r].insert(list[r].end(), std::size_t(std::max(0, FNumberOfPointsInColumn)), kEmptyPoint);
}

bool TCalibrationData::addPoint(TPointRows& list, const TPoint3D& point, int indexY, int indexX) const
{
    // indexY counts up from the bottom while the lists run from the top: with N = 3, indexY 0
    // lands in list 2.
    const int r = FNumberOfPointsInColumn - indexY - 1;
    if (indexY < 0 || indexX < 0 || r < 0 || r >= int(list.size()) || indexX >= int(list[r].size()))
        return false;
    list[r][indexX] = point;
    return true;
}

void TCalibrationData::setNumberOfPoints(int total)
{
    FNumberOfPoints = total;
    // Rounding takes totals that are not squares: 8 gives N = 3 (from 2.83). Zero or less gives 0
    // without reaching the square root.
    const int n = total > 0 ? int(std::lround(std::sqrt(double(total)))) : 0;
    FNumberOfPointsInRow = n;
    FNumberOfPointsInColumn = n;
}

void TCalibrationData::setNumberOfPointsInRow(int n)
{
    FNumberOfPointsInRow = n;
    FNumberOfPointsInColumn = n;
    FNumberOfPoints = n * n;
}

void TCalibrationData::setNumberOfPointsInColumn(int n)
{
    setNumberOfPointsInRow(n);
}

TPoint3D TCalibrationData::nominal(int r, int j) const
{
    const float p = float(FPitch);
    // Centres the grid on (0, 0): N = 3 at pitch 100 puts r = 0, j = 0 at (-100, 100) and r = 2, j
    // = 2 at (100, -100).
    const float x0 = -float(FNumberOfPointsInColumn - 1) * p / 2.0f;
    const float y0 = -float(FNumberOfPointsInRow - 1) * p / 2.0f;
    return {x0 + float(j) * p, y0 + float(FNumberOfPointsInRow - 1 - r) * p, 0.0f};
}

int TCalibrationData::measuredCount() const
{
    int n = 0;
    for (const auto& row : FPointList)
        n += int(row.size());
    return n;
}

bool TCalibrationData::complete(bool withErrors) const
{
    const auto full = [this](const TPointRows& list) {
        if (int(list.size()) != FNumberOfPointsInRow)
            return false;
        for (const auto& row : list) {
            if (int(row.size()) != FNumberOfPointsInColumn)
                return false;
            for (const TPoint3D& p : row)
                if (isEmptyNode(p) || !std::isfinite(p.X) || !std::isfinite(p.Y))
                    return false;
        }
        return true;
    };
    // Without the test for N > 0, a grid of size 0 with no rows would count as complete.
    return FNumberOfPointsInRow > 0 && full(FPointList) && (!withErrors || full(FErrorPointList));
}

namespace {

// Walks `from` bottom row first; each node is combined with its nominal
// position (sign -1: deviation, +1: measured point) into the row of `to`
// with the same index.
void walk(const TPointRows& from, TPointRows& to, float pitch, int nRow, int nColumn, float sign)
{
    // Nodes are appended below, so old ones must go first; `from` and `to` must therefore be
    // different lists.
    for (auto& row : to)
        row.clear();
    const float x0 = -float(nColumn - 1) * pitch / 2.0f;
    float y = -float(nRow - 1) * pitch / 2.0f;
    for (int r = int(from.size()) - 1; r >= 0; --r) {
        if (r >= int(to.size()))
            to.resize(std::size_t(r) + 1);
        float x = x0;
        for (const TPoint3D& p : from[r]) {
            // A node without a value keeps its marker on the other side.
            to[r].push_back(isEmptyNode(p) ? kEmptyPoint : TPoint3D{p.X + sign * x, p.Y + sign * y, 0.0f});
            x += pitch;
        }
        y += pitch;
    }
}

} // namespace

void TCalibrationData::evaluateError()
{
    // A point measured at (-99, 102) on the nominal node (-100, 100) gives the deviation (1, 2);
    // evaluateRealValues() adds it back.
    walk(FPointList, FErrorPointList, float(FPitch), FNumberOfPointsInRow, FNumberOfPointsInColumn, -1.0f);
}

void TCalibrationData::evaluateRealValues()
{
    walk(FErrorPointList, FPointList, float(FPitch), FNumberOfPointsInRow, FNumberOfPointsInColumn, 1.0f);
}

} // namespace zyl
