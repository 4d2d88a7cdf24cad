/*
 * Lays out the flatness page's controls and turns the operator's clicks into signals, while the
 * slots display what they are handed. The widgets are created once in the constructor; afterwards
 * they are shown, hidden, relabelled or enabled as the mode and the pattern require. A radio
 * button's index doubles as the line number, so the selector and the lineChosen signal use the
 * same value. Setting the method combo or the line selector from a slot does not raise the
 * operator's signals, so a slot called in answer to one of them starts no loop.
 */
#include "app/pages/flatness/flatnessview.h"

#include "app/pages/flatness/flatnessmapchart.h"
#include "app/pages/flatness/squarenessframe.h"
#include "core/language.h"
#include "ui/controls/flatnesspicture.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

// The status bar sits below a row that takes the spare height. In that row the left panel keeps
// 270 pixels and the stacked panel gets the remaining width. Parent links make Qt delete the
// widgets together with the view.
TFlatnessView::TFlatnessView(QWidget* parent) : QWidget(parent)
{
    auto* strona = new QVBoxLayout(this);
    strona->setContentsMargins(0, 0, 0, 0);
    auto* glowny = new QHBoxLayout;
    glowny->setContentsMargins(0, 0, 0, 0);
    strona->addLayout(glowny, 1);

    auto* lewa = new QWidget(this);
    lewa->setObjectName(QStringLiteral("MapaPlaskosciLewyPanel"));
    lewa->setFixedWidth(270);
    auto* ll = new QVBoxLayout(lewa);
    ll->setContentsMargins(4, 4, 4, 4);
    glowny->addWidget(lewa);

    m_metoda = new QComboBox(lewa);
    m_metoda->setObjectName(QStringLiteral("MapaPlaskosciComboBox"));
    ll->addWidget(m_metoda);
    // activated comes from the operator's pick, not from setCurrentIndex(), so a refill by
    // showMethods() is not taken for a choice.
    connect(m_metoda, &QComboBox::activated, this, &TFlatnessView::methodChosen);

    m_parametry = new QWidget(lewa);
    m_parametry->setObjectName(QStringLiteral("MapaPlaskosciParametryPanel"));
    auto* pl = new QVBoxLayout(m_parametry);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* przewijanie = new QScrollArea(m_parametry);
    przewijanie->setWidgetResizable(true);
    m_selektor = new QWidget(przewijanie);
    m_selektor->setObjectName(QStringLiteral("MapaPlaskosciParametryMapaGroupBox"));
    auto* siatka = new QGridLayout(m_selektor);
    siatka->setVerticalSpacing(2);
    auto* grupa = new QButtonGroup(this);
    // The group id equals the index in m_radio and is sent on as the line: a click on button 7
    // emits lineChosen(7). The buttons start hidden and outside the grid until buildSelector()
    // places those it needs.
    for (int i = 0; i < kFlatnessSelectorButtons; ++i) {
        auto* r = new QRadioButton(m_selektor);
        r->setObjectName(QStringLiteral("MapaPlaskosciParametryMapaRadioButton%1").arg(i));
        r->hide();
        grupa->addButton(r, i);
        m_radio[std::size_t(i)] = r;
    }
    // idClicked answers a click and not setChecked(), which lets checkSelector() mark a line
    // without emitting lineChosen again.
    connect(grupa, &QButtonGroup::idClicked, this, &TFlatnessView::lineChosen);
    przewijanie->setWidget(m_selektor);
    pl->addWidget(przewijanie, 1);
    m_sketch = new TFlatnessPicture(m_parametry);
    m_sketch->setObjectName(QStringLiteral("MapaPlaskosciParametryImage"));
    m_sketch->setMinimumHeight(180);
    // A click on the sketch leaves by the same signal as a radio button. It does not check the
    // matching button; that takes a call of checkSelector().
    m_sketch->OnLineClick = [this](int linia) { Q_EMIT lineChosen(linia); };
    pl->addWidget(m_sketch);
    ll->addWidget(m_parametry, 1);

    m_elewacja = new QLabel(lewa);
    m_elewacja->setObjectName(QStringLiteral("MapaPlaskosciElewacjaLabel"));
    m_sigma = new QLabel(lewa);
    m_sigma->setObjectName(QStringLiteral("MapaPlaskosciSigmaLabel"));
    ll->addWidget(m_elewacja);
    ll->addWidget(m_sigma);

    // Buttons are stacked in the order of the calls. The object name is the key button() searches
    // by, so renaming one breaks its lookup.
    auto przycisk = [lewa, ll](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, lewa);
        b->setObjectName(QString::fromLatin1(name));
        ll->addWidget(b);
        return b;
    };
    m_pomiar = przycisk("MapaPlaskosciPomiarButton", QStringLiteral("Measure"));
    m_podglad = przycisk("MapaPlaskosciPodgladButton", QStringLiteral("Preview"));
    m_drukuj = przycisk("MapaPlaskosciDrukujButton", QStringLiteral("Print"));
    m_kompensacja = przycisk("MapaPlaskosciTabelaKompensacjiButton", QStringLiteral("Compensation table"));
    QPushButton* menu = przycisk("MapaPlaskosciMenuButton", QStringLiteral("Menu"));
    connect(m_pomiar, &QPushButton::clicked, this, &TFlatnessView::pomiarClicked);
    connect(m_podglad, &QPushButton::clicked, this, &TFlatnessView::podgladClicked);
    connect(m_drukuj, &QPushButton::clicked, this, &TFlatnessView::drukujClicked);
    connect(m_kompensacja, &QPushButton::clicked, this, &TFlatnessView::kompensacjaClicked);
    connect(menu, &QPushButton::clicked, this, &TFlatnessView::menuClicked);
    m_kompensacja->hide();
    enablePrint(false);

    m_panel = new QStackedWidget(this);
    m_panel->setObjectName(QStringLiteral("MapaPlaskosciPanel"));
    m_chart = new TFlatnessMapChart(m_panel);
    m_chart->setObjectName(QStringLiteral("MapaPlaskosciWykresChart"));
    m_frame = new TSquarenessFrame(m_panel);
    m_panel->addWidget(m_chart);
    m_panel->addWidget(m_frame);
    glowny->addWidget(m_panel, 1);

    // The line on screen, the method and the pattern's size (flatness only).
    m_status = new QFrame(this);
    m_status->setObjectName(QStringLiteral("MapaPlaskosciStatusBar"));
    auto* pasek = new QHBoxLayout(m_status);
    pasek->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(m_status);
        l->setObjectName(QStringLiteral("MapaPlaskosciStatusPanel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        m_statusPanel[std::size_t(i)] = l;
        // The third label has the stretch and fills the width left by the first two.
        pasek->addWidget(l, i == 2 ? 1 : 0);
    }
    m_status->installEventFilter(this);
    strona->addWidget(m_status);
}

int TFlatnessView::statusBarWidth() const
{
    return m_status->width();
}

// A text missing from the list leaves its label blank, because value(i) then gives a default
// string. The first two labels get fixed widths of at least 1 pixel (0 becomes 1); without an
// entry in the list they keep their former width.
void TFlatnessView::showStatus(const TPageStatusPanels& p)
{
    for (int i = 0; i < 3; ++i) {
        QLabel* l = m_statusPanel[std::size_t(i)];
        l->setText(p.teksty.value(i));
        if (i < 2 && i < p.szerokosci.size())
            l->setFixedWidth(std::max(p.szerokosci.at(i), 1));
    }
}

// Reports the bar's new size and passes the event on, so the bar still lays out its labels.
bool TFlatnessView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_status && event->type() == QEvent::Resize)
        Q_EMIT statusBarResized();
    return QWidget::eventFilter(watched, event);
}

// Searches the whole tree below the view, so buttons inside the squareness frame are found too.
// Returns null when no button has that name.
QPushButton* TFlatnessView::button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// The method combo and the buttons stay as they are in both modes; showMethods(), showMeasure()
// and showCompensation() set them separately.
void TFlatnessView::showMode(int typ)
{
    const bool plaskosc = !IsFrameMode(typ);
    m_panel->setCurrentWidget(plaskosc ? static_cast<QWidget*>(m_chart) : m_frame);
    m_parametry->setVisible(plaskosc);
    m_elewacja->setVisible(plaskosc);
    m_sigma->setVisible(plaskosc);
    m_status->setVisible(plaskosc);
}

void TFlatnessView::showMethods(const QStringList& items, int selected, bool enabled)
{
    // Clearing and refilling pass through interim indexes; blocked signals keep listeners from
    // seeing them.
    const QSignalBlocker blok(m_metoda);
    m_metoda->clear();
    m_metoda->addItems(items);
    m_metoda->setCurrentIndex(selected);
    m_metoda->setEnabled(enabled);
}

void TFlatnessView::buildSelector(const QList<TFlatnessSelectorItem>& items)
{
    // The cast holds because the constructor gives m_selektor a QGridLayout; another layout type
    // there would break it.
    auto* siatka = static_cast<QGridLayout*>(m_selektor->layout());
    // Buttons leave their old cells first, since the previous pattern may have placed them
    // elsewhere. removeWidget() does not delete them.
    for (QRadioButton* r : m_radio) {
        siatka->removeWidget(r);
        r->hide();
    }
    // The position in the list becomes the line number, so the order of the items matters. Items
    // past the last button are left out.
    for (int i = 0; i < items.size() && i < kFlatnessSelectorButtons; ++i) {
        QRadioButton* r = m_radio[std::size_t(i)];
        r->setText(items.at(i).caption);
        siatka->addWidget(r, items.at(i).row, items.at(i).column);
        r->show();
    }
}

void TFlatnessView::checkSelector(int linia)
{
    // A line outside the range, such as -1, leaves the present mark alone.
    if (linia >= 0 && linia < kFlatnessSelectorButtons)
        m_radio[std::size_t(linia)]->setChecked(true);
}

void TFlatnessView::enableSelector(bool on)
{
    // Hidden buttons are switched too, so those a later buildSelector() brings up already have the
    // right state.
    for (QRadioButton* r : m_radio)
        r->setEnabled(on);
}

void TFlatnessView::showSketch(const TFlatnessMapPattern& pattern, int selected)
{
    m_sketch->MapaWyswietl(pattern, selected);
}

void TFlatnessView::showMap(const TFlatnessMapLevelling& mapa, int selected)
{
    m_chart->showMap(mapa, selected);
}

void TFlatnessView::clearMap(const QString& why)
{
    m_chart->clearMap(why);
}

void TFlatnessView::showReadOuts(const QString& elewacja, const QString& sigma)
{
    m_elewacja->setText(elewacja);
    m_sigma->setText(sigma);
}

void TFlatnessView::enablePrint(bool on)
{
    m_podglad->setEnabled(on);
    m_drukuj->setEnabled(on);
}

void TFlatnessView::showCompensation(bool shown, bool enabled)
{
    m_kompensacja->setVisible(shown);
    m_kompensacja->setEnabled(enabled);
}

void TFlatnessView::showMeasure(bool on)
{
    m_pomiar->setVisible(on);
}

} // namespace zyl
