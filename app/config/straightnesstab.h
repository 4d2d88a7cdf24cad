#pragma once
// The straightness page of the configuration window: the statistics of the
// straightness (and positioning 3D) evaluation, the number of runs and the
// 3D averaging. The method list is shown only, never applied.

#include "app/config/configtab.h"

#include <cstdint>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QListWidget;

namespace zyl {

class TRealSpinEdit;

// The statistics group ("Metoda punktów końcowych", "Metoda najmniejszych
// kwadratów", "Brak") under `parent`; its buttons have ids 0..2.
QGroupBox* BuildStatisticsGroup(QWidget* parent, const QString& name, QButtonGroup** buttons);

class TStraightnessTab : public TConfigTab {
    Q_OBJECT
public:
    explicit TStraightnessTab(TMainConfigForm& window);

    void Prepare() override;
    void Apply() override;

    // The number of series Apply would set.
    std::int32_t seriesCount() const;
    // The statistics group (mirrored with the positioning page's group).
    int statisticsIndex() const;
    void setStatisticsIndex(int index);

private:
    QGroupBox* m_statistics = nullptr;
    QButtonGroup* m_statisticsButtons = nullptr;
    TRealSpinEdit* m_seriesCount = nullptr;
    QComboBox* m_averaging3D = nullptr;
    TRealSpinEdit* m_averagingTime = nullptr;
    QListWidget* m_methods = nullptr;
};

} // namespace zyl
