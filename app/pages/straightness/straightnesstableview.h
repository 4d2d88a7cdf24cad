#pragma once
// The widgets of the straightness table page: the table, the preview,
// print and back buttons, and the status bar with three panels.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace zyl {

class TExtStringGrid;

class TStraightnessTableView : public QWidget {
    Q_OBJECT
public:
    explicit TStraightnessTableView(QWidget* parent = nullptr);

    int statusBarWidth() const;
    // The print and preview buttons.
    QList<QPushButton*> printButtons() const { return {ProstoliniowoscTabelaDrukujButton, ProstoliniowoscTabelaPodgladButton}; }

public Q_SLOTS:
    // Row 0 the header, then a row per point; rows beyond them go.
    void showRows(const QList<QStringList>& wiersze);
    void showStatus(const QStringList& teksty, const QList<int>& szerokosci);

Q_SIGNALS:
    void previewClicked();
    void printClicked();
    void backClicked();
    void statusBarResized(int szerokosc);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TExtStringGrid* ProstoliniowoscTabelaStringGrid = nullptr;
    QPushButton* ProstoliniowoscTabelaPodgladButton = nullptr;
    QPushButton* ProstoliniowoscTabelaDrukujButton = nullptr;
    QPushButton* ProstoliniowoscTabelaWrocButton = nullptr;
    QWidget* ProstoliniowoscTabelaStatusBar = nullptr;
    std::array<QLabel*, 3> m_panels{};
    bool m_szerokosciOperatora = false;
};

} // namespace zyl
