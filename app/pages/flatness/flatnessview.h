#pragma once
// The widgets of page 10: on the left the method combo, the line selector
// (102 radio buttons, shown as the pattern needs) with the sketch of the
// pattern, the read-outs and the buttons; on the right the 3D map
// (flatness) or the parallelism and squareness frame. Shows what it is
// handed; signals what the operator does.

#include "app/pages/flatness/flatnesscontroller.h"
#include "app/statusbar.h"

#include <QtWidgets/QWidget>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zyl {

class TFlatnessMapChart;
class TFlatnessPicture;
class TSquarenessFrame;

// Radio buttons of the line selector.
inline constexpr int kFlatnessSelectorButtons = 102;

class TFlatnessView : public QWidget {
    Q_OBJECT
public:
    explicit TFlatnessView(QWidget* parent = nullptr);

    TFlatnessMapChart& chart() const { return *m_chart; }
    TSquarenessFrame& frame() const { return *m_frame; }
    TFlatnessPicture& sketch() const { return *m_sketch; }
    QPushButton* button(const char* name) const;
    // The page's status bar (flatness mode only).
    int statusBarWidth() const;
    void showStatus(const TPageStatusPanels& p);

public Q_SLOTS:
    void showMode(int typ);
    void showMethods(const QStringList& items, int selected, bool enabled);
    void buildSelector(const QList<zyl::TFlatnessSelectorItem>& items);
    void checkSelector(int linia);
    void enableSelector(bool on);
    void showSketch(const zyl::TFlatnessMapPattern& pattern, int selected);
    void showMap(const zyl::TFlatnessMapLevelling& mapa, int selected);
    // No map: the chart says `why` in its place.
    void clearMap(const QString& why);
    void showReadOuts(const QString& elewacja, const QString& sigma);
    void enablePrint(bool on);
    void showCompensation(bool shown, bool enabled);
    void showMeasure(bool on);

Q_SIGNALS:
    void lineChosen(int linia);
    void methodChosen(int index);
    void pomiarClicked();
    void menuClicked();
    void podgladClicked();
    void drukujClicked();
    void kompensacjaClicked();
    void statusBarResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_parametry = nullptr;
    QComboBox* m_metoda = nullptr;
    std::array<QRadioButton*, kFlatnessSelectorButtons> m_radio{};
    QWidget* m_selektor = nullptr;
    TFlatnessPicture* m_sketch = nullptr;
    QLabel* m_elewacja = nullptr;
    QLabel* m_sigma = nullptr;
    QPushButton* m_pomiar = nullptr;
    QPushButton* m_podglad = nullptr;
    QPushButton* m_drukuj = nullptr;
    QPushButton* m_kompensacja = nullptr;
    QStackedWidget* m_panel = nullptr;
    TFlatnessMapChart* m_chart = nullptr;
    TSquarenessFrame* m_frame = nullptr;
    QFrame* m_status = nullptr;
    std::array<QLabel*, 3> m_statusPanel{};
};

} // namespace zyl
