#pragma once
// The configuration a diagonal continuous run carries in its file: a plane
// diagonal from the origin with the two axes' shares of the move. The mode
// has no setter (only files bring it), so it is read as a file would be.

#include "measure/dynamic/dpconfig.h"

#include <QtXml/QDomDocument>

namespace zyl::testsupport {

inline TDPConfig planeDiagonalConfig(double axis1End, double axis2End)
{
    const QString xml = QStringLiteral("<File><DPConfig><DPMode>%1</DPMode>"
                                       "<DPAxisConfigAxis1><Name>X</Name><StartPoint>0</StartPoint>"
                                       "<EndPoint>%2</EndPoint></DPAxisConfigAxis1>"
                                       "<DPAxisConfigAxis2><Name>Y</Name><StartPoint>0</StartPoint>"
                                       "<EndPoint>%3</EndPoint></DPAxisConfigAxis2></DPConfig></File>")
                            .arg(int(_dpm_linear_2D))
                            .arg(axis1End, 0, 'g', 17)
                            .arg(axis2End, 0, 'g', 17);
    QDomDocument doc;
    doc.setContent(xml);
    TDPConfig c;
    c.LoadFromXML(doc.documentElement());
    return c;
}

} // namespace zyl::testsupport
