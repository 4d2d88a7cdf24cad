#pragma once
// Advanced > Info: the program's and the head's versions, the laser's
// vacuum and air wavelengths and the refraction coefficient between them.
// While the page is on screen the wavelengths are asked for every second.

#include "app/config/configtab.h"

class QFormLayout;
class QLabel;
class QTimer;

namespace zyl {

class TVersionTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TVersionTab(TMainConfigForm& window);

    // Asks the head for its identity and versions.
    void Prepare() override;
    // The wavelengths and the refraction coefficient from the head's last reply.
    void WyswietlLambda();
    // A tick of RefractionTimer, and "Refresh": ask for the wavelengths.
    void RefractionTimerTimer();

    static constexpr int kRefreshMs = 1000;
    static QString SoftwareVersion() { return QStringLiteral("2022.10.1"); }

protected:
    void Shown() override;
    void Hidden() override;

private:
    QLabel* value(const char* name);
    void ShowVersions();

    QLabel* VersionSoftwareValueLabel = nullptr;
    QLabel* VersionSerialNumberValueLabel = nullptr;
    QLabel* VersionSystemValueLabel = nullptr;
    QLabel* VersionLogicValueLabel = nullptr;
    QLabel* VersionWirelessValueLabel = nullptr;
    QLabel* Version3DValueLabel = nullptr;
    QLabel* VersionBoardValueLabel = nullptr;
    QLabel* VersionWavelengthVaccumValueLabel = nullptr;
    QLabel* VersionWavelengthAirValueLabel = nullptr;
    QLabel* VersionRefractionCoeffValueLabel = nullptr;
    QTimer* RefractionTimer = nullptr;
    QFormLayout* m_form = nullptr;
};

} // namespace zyl
