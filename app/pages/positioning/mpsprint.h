#pragma once
// What the MPS report prints of the page: the three squareness angles as a
// results block, and the picture of the measured volume filling its frame,
// with the angles, the axes' ranges, the lattices' names and the axis
// directions beside it, clear of the lines.

#include "app/reports/reportsource.h"
#include "measure/geometry/mpsfaces.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <vector>

class QPainter;

namespace zyl {

class View3D;

// The angles as the page's labels show them: (2,3), (2,1), (3,1).
TReportResults MpsAngleResults(const MpsAngles& angles);

// One lattice of the picture (forward or reverse means) as the page names it.
struct TMpsLattice {
    QString name;
    QColor colour;
};

// The view's scene seen as on screen, fitted into what `target` leaves free
// of the texts: the angles (when given), each axis's range in mm, the
// lattices named by their colour and a small cross of the axis directions.
void PaintMpsReportPicture(QPainter& p, const QRectF& target, const View3D& view, const MpsAngles* angles,
                           const std::vector<TMpsLattice>& lattices = {});

} // namespace zyl
