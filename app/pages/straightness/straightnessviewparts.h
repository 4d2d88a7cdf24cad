#pragma once
// Parts of the straightness page's view: the status bar with its statistic
// menu, and the line panel of line mode (the line combo and the sketch of
// the map pattern). They show what they are handed and report clicks.
//
// Main thread only.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <array>

class QComboBox;
class QLabel;
class QMenu;

namespace zyl {

class TFlatnessPicture;

class TStraightnessStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TStraightnessStatusBar(QWidget* parent = nullptr);

    // Panel texts and widths (the last takes what is left); panel 2 bold.
    void showPanels(const QStringList& teksty, const QList<int>& szerokosci, bool pogrubiony);
    // The statistic menu at a screen position with item `rodzaj` ticked.
    void popupStatistic(QPoint globalna, int rodzaj);
    // The panel under x (beyond the last: the last).
    int panelAt(int x) const;

Q_SIGNALS:
    void clicked(int panel, QPoint globalna);
    void statisticChosen(int rodzaj);
    void widthChanged(int szerokosc);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ProstoliniowoscStatusBarDrawPanel(bool pogrubiony);

    std::array<QLabel*, 3> m_panele{};
    QMenu* m_menu = nullptr;
};

class TStraightnessLinePanel : public QWidget {
    Q_OBJECT
public:
    explicit TStraightnessLinePanel(QWidget* parent = nullptr);

    void showItems(const QStringList& pozycje, int wybrana);
    // The pattern of the program state with line `wybrana` in red.
    void showMap(int wybrana);
    TFlatnessPicture* picture() const { return m_mapa; }

Q_SIGNALS:
    void lineChosen(int indeks);
    void mapClicked(int linia);

private:
    QComboBox* m_linia = nullptr;
    TFlatnessPicture* m_mapa = nullptr;
    bool m_ustawianie = false;
};

} // namespace zyl
