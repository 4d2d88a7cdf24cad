#pragma once
// Advanced > Meteo: registers a wireless weather sensor with the head by
// its three-part address and type, switches the wireless module on and
// makes it reconnect its sensors.

#include "app/config/configtab.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zyl {

class TMeteoTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TMeteoTab(TMainConfigForm& window);

    // "Rejestruj". False (and a message, nothing sent) when an address part
    // is not a hexadecimal byte (one or two digits).
    bool RegisterButtonClick();
    // "SkyvaneOn".
    void SkyvaneOnButtonClick();
    // "Skyvane Reconnect".
    void SkyvaneReconnectButtonClick();

    static constexpr int kRegisterWaitMs = 100;
    static constexpr int kWirelessWaitMs = 500;

private:
    QLineEdit* MeteoSensorAdressPart1Edit = nullptr;
    QLineEdit* MeteoSensorAdressPart2Edit = nullptr;
    QLineEdit* MeteoSensorAdressPart3Edit = nullptr;
    QComboBox* MeteoSensorTypeComboBox = nullptr;
    QLabel* lSkyvaneStatus = nullptr;
    QLineEdit* SkyvaneStatusEdit = nullptr;
};

} // namespace zyl
