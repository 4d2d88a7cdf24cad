#pragma once
// The part program that switches a Siemens axis's encoder error compensation
// on or off (before and after a measurement). Headless: the dialog turns its
// controls into a TOnOffCompensationOptions, checks it and shows the lines.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zyl {

// Item indexes of the dialog's controller type combo.
enum class TOnOffSiemensType : int { _810 = 0, _828 = 1, _840 = 2 };

struct TOnOffCompensationOptions {
    int controllerType = 0;   // ControllerTypeComboBox: 0 "Siemens", the only family
    TOnOffSiemensType type = TOnOffSiemensType::_840;   // ControllerSubtypeComboBox
    int measurementSystem = 0;   // MeasurementSystemComboBox: "SYSTEM 0", "SYSTEM 1"
    QString axis = QStringLiteral("AX1");   // AxisComboBox: "AX1" .. "AX20" or a typed name
    bool on = false;             // OnOffCompensationRadioGroup: "ON" / "OFF"
};

// Why the options cannot be written into a program, or empty when they can.
// The axis is written into machine-data indexes, so it must be a plain
// controller identifier (a letter, then letters, digits or '_', at most 31).
QString OnOffCompensationInputError(const TOnOffCompensationOptions& o);

// The program lines. Throws CompensationError with the text above when the
// options are not valid.
QStringList GenerateSiemens(const TOnOffCompensationOptions& o);

} // namespace zyl
