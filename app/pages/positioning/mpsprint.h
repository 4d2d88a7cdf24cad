#pragma once
// What the MPS report prints of the page: the three squareness angles as a
// results block, and the picture of the measured volume filling its frame,
// with the angles, the axes' measured travel, the deviations' magnification,
// the lattices' names and the axis directions beside it, clear of the lines.

#include "app/reports/reportsource.h"
#include "measure/geometry/mpsfaces.h"
#include "measure/positioning/mpstest.h"
#include "platform/chart/view3dscene.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace zyl {

class View3D;

// The angles as the page's labels show them: (2,3), (2,1), (3,1).
TReportResults MpsAngleResults(const MpsAngles& angles);

// One lattice of the picture (forward or reverse means) as the page names it,
// with its lines and its grid points in scene coordinates.
struct TMpsLattice {
    QString name;
    QColor colour;
    std::vector<std::vector<Vec3>> lines;
    std::vector<Vec3> points;
};

// What the picture says beside the drawing.
struct TMpsPrintFacts {
    std::optional<MpsAngles> angles;
    // The measured travel of axes 1, 2, 3 and how much the deviations are
    // enlarged; no ranges are printed without them.
    std::optional<std::array<TMpsTravel, 3>> travel;
    double magnification = 0.0;
    // The lattices shown, the first drawn on top; every one listed is seen.
    std::vector<TMpsLattice> lattices;
};

// The texts of the travel: "X (1): 0.0000 ... 800.0000 mm" per axis in the
// position display unit, then the deviations' magnification.
QStringList MpsTravelLines(const std::array<TMpsTravel, 3>& travel, double magnification);

// The view's scene seen as on screen, fitted into what `target` leaves free
// of the texts: the angles (when given), each axis's measured travel, the
// deviations' magnification, the lattices named by their colour and a small
// cross of the axis directions. Lattices that lie almost on one another at
// this magnification all show: each later one is drawn wider under the one
// before it.
void PaintMpsReportPicture(QPainter& p, const QRectF& target, const View3D& view, const TMpsPrintFacts& facts);

} // namespace zyl
