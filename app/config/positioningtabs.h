#pragma once
// The positioning and angular positioning pages of the configuration window:
// the capture parameters of a linear axis (KonfPoz) and of a rotary axis
// (KonfRotary). Both sit in scroll boxes that scroll with the mouse wheel.

#include "app/config/configtab.h"
#include "app/config/positioningvalues.h"

#include <QtWidgets/QScrollArea>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zyl {

class TRealSpinEdit;

// A scroll box that takes the focus when the mouse enters it and scrolls by
// the wheel's delta in pixels.
class TWheelScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TWheelScrollBox(QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

// What the two pages share: the method buttons, point capture and point
// generation groups, the check boxes, series count, capture time, the point
// list and the defaults button.
class TPositioningTabBase : public TConfigTab {
    Q_OBJECT
public:
    // The shown values of the controls, and the controls set from values.
    TPositioningShown values() const;
    void setValues(const TPositioningShown& v);

    // A method button was pressed: pendulum and pilgrim take their targets
    // from the list, so the generation group is fixed on "Z listy".
    void MethodClick(TPositioningMethodButton metoda);
    TPositioningMethodButton method() const;
    // "Create point list": the point-list window.
    virtual void CreatePointListClick();
    virtual void DefaultButtonClick() = 0;

protected:
    struct Names {
        const char* prefix;  // "Positioning" / "AngularPositioning"
        const char* captureGroup;
        const char* generationGroup;
        const char* skipOverrun;
        const char* correctTarget;
        const char* stopCheckBox;
        const char* seriesEdit;
        const char* unidirectional;
        const char* methodCaptions[3];
    };
    TPositioningTabBase(TMainConfigForm& window, const QString& sheetName, const QString& caption,
                        const Names& names);

    // Where the page adds its own rows (inside the scroll box).
    QWidget* content() const { return m_content; }
    // A labelled edit row in the parameters grid; `unit` may be null.
    TRealSpinEdit* addEditRow(const QString& name, const QString& label, double min, double max,
                              double step, int decimals, QLabel** unit = nullptr);
    QCheckBox* addCheckBox(const QString& name, const QString& text);
    // "&Domyślne" under the page's rows (the page adds it last).
    void addDefaultsButton();
    // Glyphs on the method buttons.
    void loadGlyphs();
    void updateGenerationState();

    QGroupBox* m_methodGroup = nullptr;
    QToolButton* m_methodButtons[3] = {};
    QGroupBox* m_captureGroup = nullptr;
    QGroupBox* m_generationGroup = nullptr;
    QCheckBox* m_skipOverrun = nullptr;
    QCheckBox* m_correctTarget = nullptr;
    QCheckBox* m_stopAfterSeries = nullptr;
    QCheckBox* m_unidirectional = nullptr;
    TRealSpinEdit* m_seriesCount = nullptr;
    TRealSpinEdit* m_captureTime = nullptr;
    QPushButton* m_createList = nullptr;
    QPushButton* m_defaults = nullptr;

private:
    TWheelScrollBox* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_checks = nullptr;
};

class TPositioningTab : public TPositioningTabBase {
    Q_OBJECT
public:
    explicit TPositioningTab(TMainConfigForm& window);

    void Prepare() override;
    void Apply() override;
    void DefaultButtonClick() override;

    // The statistics group (mirrored with the straightness page's group).
    int statisticsIndex() const;
    void setStatisticsIndex(int index);

private:
    QCheckBox* m_3d = nullptr;
    TRealSpinEdit* m_tolerance = nullptr;
    TRealSpinEdit* m_vibration = nullptr;
    TRealSpinEdit* m_averaging = nullptr;
    QLabel* m_toleranceUnit = nullptr;
    QLabel* m_vibrationUnit = nullptr;
    QGroupBox* m_statistics = nullptr;
    QButtonGroup* m_statisticsButtons = nullptr;
    // The distance unit the page was prepared with.
    int m_unit = 0;
};

class TAngularPositioningTab : public TPositioningTabBase {
    Q_OBJECT
public:
    explicit TAngularPositioningTab(TMainConfigForm& window);

    void Prepare() override;
    void Apply() override;
    void DefaultButtonClick() override;
    // Sets Is_Rotary_Pomiar for the point-list window and restores it.
    void CreatePointListClick() override;

private:
    bool oldRotaryFirmware() const;

    TRealSpinEdit* m_minStep = nullptr;
    TRealSpinEdit* m_vibration = nullptr;
    TRealSpinEdit* m_maxError = nullptr;
};

// The configuration the page edits, made from the defaults when missing.
TPozycjonowanieKonfiguracja& ConfigPositioning();
TPozycjonowanieKonfiguracja& ConfigRotary();

} // namespace zyl
