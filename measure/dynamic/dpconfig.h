#pragma once
// What a continuous test is: the linear tests' path (mode and the start and
// end point of each machine axis) and the circular test's radius. Both travel
// as XML inside the test's measurement file and are copied into each analysis.
//
// Only axis 1 is filled by the program; axes 2 and 3 and a mode other than 1D
// come from files and are carried through files and copies unchanged, which
// is why the mode has no setter.

#include <QtCore/QString>
#include <QtXml/QDomElement>

namespace zyl {

// Stored as its ordinal.
enum TDPMode : int {
    _dpm_linear_1D = 0, // along one machine axis
    _dpm_linear_2D = 1, // along a plane diagonal
    _dpm_linear_3D = 2, // along a space diagonal
};

// One machine axis of a linear continuous test (millimetres).
class TDPAxisConfig {
public:
    // The id ("Axis1", "Axis2", "Axis3") names the axis' XML element.
    explicit TDPAxisConfig(const QString& id) : FId(id) {}

    // Copies all four fields, the id included.
    void Assign(const TDPAxisConfig& source) { *this = source; }
    // |EndPoint - StartPoint|
    double GetLength() const;

    // Appends "DPAxisConfig"+Id with "Name", "StartPoint", "EndPoint".
    void SaveToXML(QDomElement parent) const;
    // Reads "DPAxisConfig"+Id of `parent`; what is missing reads as 0 / "".
    void LoadFromXML(const QDomElement& parent);
    // Name empty, both points 0; the id stays.
    void Reset();

    const QString& Id() const { return FId; }
    QString Name;
    double StartPoint = 0.0;
    double EndPoint = 0.0;

    bool operator==(const TDPAxisConfig&) const = default;

private:
    QString FId;
};

class TDPConfig {
public:
    TDPConfig();

    // Copies the mode and each axis from the same-numbered axis of `source`.
    void Assign(const TDPConfig& source) { *this = source; }

    // Sign of the position axis: a 1D test whose end point lies below its
    // start point (tolerant comparison) moves with -1; every other test,
    // diagonals included, with +1.
    int GetMovementSign() const;

    // Appends "DPConfig": "DPMode", then "DPAxisConfigAxis1..3".
    void SaveToXML(QDomElement parent) const;
    // Reads the "DPConfig" child of `parent`. Never fails: missing values
    // read as 0 / "". A document without a "DPMode" text is of the older
    // form: a 1D test on axis "X" from "FirstPoint" to "SecondPoint", with
    // axes 2 and 3 cleared so nothing of a previously loaded file survives.
    // A mode ordinal outside the enumeration reads as 1D.
    void LoadFromXML(const QDomElement& parent);

    TDPMode Mode() const { return FDPMode; }
    TDPAxisConfig& Axis1() { return FDPAxis1; }
    TDPAxisConfig& Axis2() { return FDPAxis2; }
    TDPAxisConfig& Axis3() { return FDPAxis3; }
    const TDPAxisConfig& Axis1() const { return FDPAxis1; }
    const TDPAxisConfig& Axis2() const { return FDPAxis2; }
    const TDPAxisConfig& Axis3() const { return FDPAxis3; }

    bool operator==(const TDPConfig&) const = default;

private:
    TDPMode FDPMode = _dpm_linear_1D;
    TDPAxisConfig FDPAxis1;
    TDPAxisConfig FDPAxis2;
    TDPAxisConfig FDPAxis3;
};

// The circular test.
class TDCConfig {
public:
    void Assign(const TDCConfig& source) { *this = source; }
    // Appends "DCConfig" holding "Radius".
    void SaveToXML(QDomElement parent) const;
    // Radius := "DCConfig"/"Radius" of `parent` (0 when missing).
    void LoadFromXML(const QDomElement& parent);

    double Radius = 0.0; // millimetres

    bool operator==(const TDCConfig&) const = default;
};

} // namespace zyl
