/*
 * Writes and reads the settings of the linear and circular tests as XML elements below a parent
 * given by the caller. TDPConfig writes its mode and then lets each axis store itself in an
 * element named after its id. Loading follows the same path, with a separate branch for the older
 * single-axis form.
 */
#include "measure/dynamic/dpconfig.h"

#include "core/utils.h"
#include "core/xmlhelper.h"

#include <QtXml/QDomDocument>

#include <cmath>

namespace zyl {

namespace {

// These names are the file format: changing one makes the values in files already saved read as
// missing.
const QString kDPConfig = QStringLiteral("DPConfig");
const QString kDPMode = QStringLiteral("DPMode");
const QString kAxisPrefix = QStringLiteral("DPAxisConfig");
const QString kName = QStringLiteral("Name");
const QString kStartPoint = QStringLiteral("StartPoint");
const QString kEndPoint = QStringLiteral("EndPoint");
const QString kDCConfig = QStringLiteral("DCConfig");
const QString kRadius = QStringLiteral("Radius");

QDomElement appendChild(QDomElement parent, const QString& name)
{
    // QDomElement is a handle to a shared node, so the by-value parent still changes the caller's
    // document. New elements have to be created by that same document.
    QDomElement e = parent.ownerDocument().createElement(name);
    parent.appendChild(e);
    return e;
}

} // namespace

// ---------------------------------------------------------------- axis

double TDPAxisConfig::GetLength() const
{
    return std::abs(EndPoint - StartPoint);
}

void TDPAxisConfig::SaveToXML(QDomElement parent) const
{
    // The id is part of the element name, for example DPAxisConfigAxis1, which keeps the three
    // axes apart under one parent.
    QDomElement e = appendChild(parent, kAxisPrefix + FId);
    TXMLHelper::AddNewStringValue(e, kName, Name);
    TXMLHelper::AddNewDoubleValue(e, kStartPoint, StartPoint);
    TXMLHelper::AddNewDoubleValue(e, kEndPoint, EndPoint);
}

void TDPAxisConfig::LoadFromXML(const QDomElement& parent)
{
    // Without a matching element, e is a null element and the fields take the defaults for missing
    // values instead of keeping their old ones.
    const QDomElement e = parent.firstChildElement(kAxisPrefix + FId);
    Name = TXMLHelper::ReadStringValue(e, kName);
    StartPoint = TXMLHelper::ReadDoubleValue(e, kStartPoint);
    EndPoint = TXMLHelper::ReadDoubleValue(e, kEndPoint);
}

void TDPAxisConfig::Reset()
{
    Name.clear();
    StartPoint = 0.0;
    EndPoint = 0.0;
}

// ---------------------------------------------------------------- linear test

TDPConfig::TDPConfig()
    : FDPAxis1(QStringLiteral("Axis1")), FDPAxis2(QStringLiteral("Axis2")),
      FDPAxis3(QStringLiteral("Axis3"))
{
}

// A 1D test from 500 to 0 gives -1. Equal points give +1, as the end is then not less than the
// start.
int TDPConfig::GetMovementSign() const
{
    if (FDPMode != _dpm_linear_1D)
        return 1;
    return TUtils::CompareDoubleValues(FDPAxis1.EndPoint, FDPAxis1.StartPoint,
                                       TDoubleRelationship::LessThanValue)
               ? -1
               : 1;
}

void TDPConfig::SaveToXML(QDomElement parent) const
{
    QDomElement e = appendChild(parent, kDPConfig);
    TXMLHelper::AddNewIntegerValue(e, kDPMode, static_cast<int>(FDPMode));
    FDPAxis1.SaveToXML(e);
    FDPAxis2.SaveToXML(e);
    FDPAxis3.SaveToXML(e);
}

void TDPConfig::LoadFromXML(const QDomElement& parent)
{
    const QDomElement e = parent.firstChildElement(kDPConfig);
    // The text is tested rather than the number, because a missing mode would read as 0, which is
    // also the valid ordinal of 1D.
    if (!TXMLHelper::ReadStringValue(e, kDPMode).isEmpty()) {
        const int mode = TXMLHelper::ReadIntegerValue(e, kDPMode);
        // The range is checked before the cast: a stored 7 becomes 1D, while the axes are still
        // loaded as written.
        FDPMode = mode >= _dpm_linear_1D && mode <= _dpm_linear_3D ? static_cast<TDPMode>(mode)
                                                                   : _dpm_linear_1D;
        FDPAxis1.LoadFromXML(e);
        FDPAxis2.LoadFromXML(e);
        FDPAxis3.LoadFromXML(e);
        return;
    }
    // Older files knew one axis only.
    FDPMode = _dpm_linear_1D;
    // Only the display name is set; the id stays Axis1, so a later save uses the current element
    // names.
    FDPAxis1.Name = QStringLiteral("X");
    FDPAxis1.StartPoint = TXMLHelper::ReadDoubleValue(e, QStringLiteral("FirstPoint"));
    FDPAxis1.EndPoint = TXMLHelper::ReadDoubleValue(e, QStringLiteral("SecondPoint"));
    FDPAxis2.Reset();
    FDPAxis3.Reset();
}

// ---------------------------------------------------------------- circular test

void TDCConfig::SaveToXML(QDomElement parent) const
{
    QDomElement e = appendChild(parent, kDCConfig);
    TXMLHelper::AddNewDoubleValue(e, kRadius, Radius);
}

void TDCConfig::LoadFromXML(const QDomElement& parent)
{
    Radius = TXMLHelper::ReadDoubleValue(parent.firstChildElement(kDCConfig), kRadius);
}

} // namespace zyl
