#pragma once
// What the MPS report prints of the page: the three squareness angles as a
// results block, and the picture of the measured volume with its axes named,
// their ranges as a scale and the angles written on it.

#include "app/reports/reportsource.h"
#include "measure/geometry/mpsfaces.h"

#include <QtCore/QRectF>

class QPainter;

namespace zyl {

class View3D;

// The angles as the page's labels show them: (2,3), (2,1), (3,1).
TReportResults MpsAngleResults(const MpsAngles& angles);

// The view as on screen inside `target`, the axes of the volume named at
// their ends with their ranges in mm, the angles (when given) above it.
void PaintMpsReportPicture(QPainter& p, const QRectF& target, const View3D& view, const MpsAngles* angles);

} // namespace zyl
