#pragma once
// The live reading of a measuring page as the operator knows it from the
// linear, positioning and velocity pages: bold yellow figures on black with
// a decimal point, filling the box the layout gives the control.

#include "ui/controls/display.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

namespace zyl {

inline void ShowAsLargeReading(TDisplay& d, double fontHeightFraction = 0.8)
{
    d.SetColor(QColor(Qt::black));
    d.SetFontColor(QColor(255, 255, 0));
    d.SetDecSep(QLatin1Char('.'));
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    d.setFont(f);
    d.SetFontHeightFraction(fontHeightFraction);
}

} // namespace zyl
