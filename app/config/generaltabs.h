#pragma once
// Three pages of the configuration window's "General settings": the display
// units, the language, and the logo, measurement folder and update check.

#include "app/config/configtab.h"
#include "app/config/radiogroup.h"
#include "core/language.h"
#include "core/units.h"

#include <QtCore/QStringList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zyl {

class TPictureImage;

// ---------------------------------------------------------------- unit rules

// Radio group item of a unit value: value - first, or -1 outside the
// group's `count` items.
int UnitItem(int value, int first, int count);
// Wollaston readings follow the distance unit: metric gives um, inch mils.
TDystans_Unit WollastonUnitFor(TDystans_Unit distance);
// Accelerations follow the velocity unit: inch gives in/s^2, else m/s^2.
TDystans_Unit AccelerationUnitFor(TDystans_Unit velocity);

// ---------------------------------------------------------------- Units

class TUnitsTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TUnitsTab(TMainConfigForm& window);

    // Selects the item of each current unit.
    void Prepare() override;
    // Writes the selected units and the two derived ones.
    void Apply() override;

private:
    QGroupBox* m_precision = nullptr;
    QGroupBox* m_distance = nullptr;
    QGroupBox* m_angle = nullptr;
    QGroupBox* m_velocity = nullptr;
    QGroupBox* m_temperature = nullptr;
    QGroupBox* m_pressure = nullptr;
};

// ---------------------------------------------------------------- Languages

class TLanguagesTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TLanguagesTab(TMainConfigForm& window);

    // Lists the installed languages and selects the current one.
    void Prepare() override;
    // Takes the selected language and reloads the main window's texts; with
    // none selected the language stays.
    void Apply() override;

    const TLista_Jezyk& languages() const { return ListaJezyk; }

private:
    TLista_Jezyk ListaJezyk;
    QGroupBox* m_group = nullptr;
};

// ---------------------------------------------------------------- Misc

class TMiscTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TMiscTab(TMainConfigForm& window);

    // Shows the logo, the measurement folder and the update check; a logo
    // that does not load clears the logo path.
    void Prepare() override;
    // Stores the logo path, the measurement folder and the update check.
    void Apply() override;

    void MiscLogoFilePathSelectButtonClick();
    void MiscSaveFolderSelectButtonClick();

private:
    TPictureImage* m_logo = nullptr;
    QLineEdit* m_logoPath = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_checkForUpdate = nullptr;
};

} // namespace zyl
