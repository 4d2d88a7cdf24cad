/*
 * Builds the menu page's widgets by hand on one panel and places them by computed coordinates,
 * without a Qt layout. The constructor creates them, wires the arrows and three actions of the
 * form, and then lays the page out once. After that a page resize stretches the panel, the event
 * filter catches the panel's own resize, and MenuPanelResize places the children again. The index
 * of the first visible lower button lives in the form, not here: the arrows, PokazKlawisz and the
 * layout itself write it, and the arrow states are derived from it.
 */
#include "app/pages/menupage.h"

#include "app/mainform.h"
#include "app/screenfit.h"
#include "core/global.h"
#include "core/language.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace zyl {

TMenuPage::TMenuPage(TMainForm& form) : TPage(form, 1, QStringLiteral("MenuMainTabSheet"))
{
    MenuPanel = new QWidget(this);
    MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
    // The page watches the panel through eventFilter, so a size change of the panel leads to a new
    // layout whoever caused it.
    MenuPanel->installEventFilter(this);

    // The bands first, so the buttons lie above them.
    auto band = [this](const QString& name) {
        auto* f = new QFrame(MenuPanel);
        f->setObjectName(name);
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Raised);
        return f;
    };
    MenuGoraPanel = band(QStringLiteral("MenuGoraPanel"));
    MenuDolPanel = band(QStringLiteral("MenuDolPanel"));

    MenuImage = new QLabel(MenuPanel);
    MenuImage->setObjectName(QStringLiteral("MenuImage"));
    MenuImage->setAlignment(Qt::AlignCenter);

    TypPolaczeniaLabel = new QLabel(MenuPanel);
    TypPolaczeniaLabel->setObjectName(QStringLiteral("TypPolaczeniaLabel"));
    TypPolaczeniaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    MenuLinioweBitBtn = addButton(QStringLiteral("MenuLinioweBitBtn"), tr("Linear"));
    MenuPozycjonowanieBitBtn = addButton(QStringLiteral("MenuPozycjonowanieBitBtn"), tr("Positioning"));
    MenuProstoliniowoscBitBtn = addButton(QStringLiteral("MenuProstoliniowoscBitBtn"), tr("Straightness"));
    DP3DBitBtn = addButton(QStringLiteral("DP3DBitBtn"), tr("Continuous positioning 3D"));

    RotaryBitBtn = addButton(QStringLiteral("RotaryBitBtn"), tr("Rotary"));
    DPBitBtn = addButton(QStringLiteral("DPBitBtn"), tr("Continuous positioning"));
    DSBitBtn = addButton(QStringLiteral("DSBitBtn"), tr("Dynamic straightness"));
    MenuPitchBitBtn = addButton(QStringLiteral("MenuPitchBitBtn"), tr("Pitch"));
    MenuFFTBitBtn = addButton(QStringLiteral("MenuFFTBitBtn"), tr("Vibration"));
    DynamicBitBtn = addButton(QStringLiteral("DynamicBitBtn"), tr("Dynamic"));
    MenuMapaPlaskosciBitBtn = addButton(QStringLiteral("MenuMapaPlaskosciBitBtn"), tr("Flatness"));
    RownolegloscBitBtn = addButton(QStringLiteral("RownolegloscBitBtn"), tr("Parallelism"));
    ProstopadloscBitBtn = addButton(QStringLiteral("ProstopadloscBitBtn"), tr("Squareness"));
    MenuSquarenessDiagonalBitBtn =
        addButton(QStringLiteral("MenuSquarenessDiagonalBitBtn"), tr("Squareness by diagonals"));
    DCBitBtn = addButton(QStringLiteral("DCBitBtn"), tr("Circular test"));
    // The position in this array is the index into dolLeft and dolVisible, and it is what
    // Wyswietlany_Klawisz counts. Reordering it changes where the buttons stand and which ones a
    // given index shows: index 2 starts the row at DSBitBtn.
    m_dol = {RotaryBitBtn, DPBitBtn, DSBitBtn, MenuPitchBitBtn, MenuFFTBitBtn, DynamicBitBtn,
             MenuMapaPlaskosciBitBtn, RownolegloscBitBtn, ProstopadloscBitBtn, MenuSquarenessDiagonalBitBtn,
             DCBitBtn};

    StrzalkaLewoBitBtn = addButton(QStringLiteral("StrzalkaLewoBitBtn"), QStringLiteral("<"));
    StrzalkaPrawoBitBtn = addButton(QStringLiteral("StrzalkaPrawoBitBtn"), QStringLiteral(">"));
    MenuKonfiguracjaBitBtn = addButton(QStringLiteral("MenuKonfiguracjaBitBtn"), tr("Configuration"));
    MenuKoniecBitBtn = addButton(QStringLiteral("MenuKoniecBitBtn"), tr("Exit"));

    MenuPredkoscBitBtn = addButton(QStringLiteral("MenuPredkoscBitBtn"), tr("Velocity"));
    MenuStraightnessAnalysisBitBtn =
        addButton(QStringLiteral("MenuStraightnessAnalysisBitBtn"), tr("Straightness analysis"));

    MenuWersjaLabel = new QLabel(MenuPanel);
    MenuWersjaLabel->setObjectName(QStringLiteral("MenuWersjaLabel"));
    MenuWersjaSNSystemLabel = new QLabel(MenuPanel);
    MenuWersjaSNSystemLabel->setObjectName(QStringLiteral("MenuWersjaSNSystemLabel"));
    MenuNotaLabel = new QLabel(MenuPanel);
    MenuNotaLabel->setObjectName(QStringLiteral("MenuNotaLabel"));
    MenuNotaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The two labels that UstawWersje fills must exist by now. MenuWersjaSNSystemLabel gets no
    // text in this class.
    UstawWersje();

    connect(StrzalkaLewoBitBtn, &QPushButton::clicked, this, &TMenuPage::StrzalkaLewoBitBtnClick);
    connect(StrzalkaPrawoBitBtn, &QPushButton::clicked, this, &TMenuPage::StrzalkaPrawoBitBtnClick);
    // The measurement buttons are wired by their pages as those are built.
    connect(MenuStraightnessAnalysisBitBtn, &QPushButton::clicked, &form,
            &TMainForm::MenuStraightnessAnalysisBitBtnClick);
    connect(MenuKonfiguracjaBitBtn, &QPushButton::clicked, &form, &TMainForm::MenuKonfiguracjaBitBtnClick);
    connect(MenuKoniecBitBtn, &QPushButton::clicked, &form, &TMainForm::MenuKoniecBitBtnClick);

    // Last, because the layout uses the widgets made above and the entries of m_dol, which are
    // null until they are filled.
    MenuPanelResize();
}

// MenuPanel is the parent, so Qt deletes the button with the panel, and the button's coordinates
// are relative to the panel.
QPushButton* TMenuPage::addButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, MenuPanel);
    b->setObjectName(name);
    return b;
}

// The year is read from the system clock on each call. Shown calls this again, so a program left
// running over New Year has the right year when the menu next appears.
void TMenuPage::UstawWersje()
{
    MenuWersjaLabel->setText(QStringLiteral("ver. ") + QLatin1String(kWersjaProgramu));
    MenuNotaLabel->setText(QStringLiteral("Copyright \u00A9 %1 ZYL. All rights reserved.")
                               .arg(QDate::currentDate().year()));
}

void TMenuPage::Shown()
{
    TMainForm& f = form();
    f.WylaczTransmisje();
    f.setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"))
                     + QStringLiteral(" - ")
                     + WyswietlString(QStringLiteral("CapMenuGlow"), QStringLiteral("Main menu")));
    f.MenuItemsOff();
    UstawWersje();
    // The index of the first lower button is kept in the form and may have changed while another
    // page was up, so the layout is redone even when the size is the same.
    MenuPanelResize();
    // Averaging of the 3D transverse values and the head's reading mode.
    f.hooks().sendFrame(213, 34, 20, int(Usrednianie3D.load()));
    f.hooks().sendFrame(176, 50, 0, 1);
}

void TMenuPage::resizeEvent(QResizeEvent* event)
{
    TPage::resizeEvent(event);
    // The panel fills the page; its own resize lays the buttons out.
    MenuPanel->setGeometry(rect());
}

bool TMenuPage::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event after the geometry is set, so the panel's height already has its new
    // value here. The event is then passed on to the base class, not swallowed.
    if (watched == MenuPanel && event->type() == QEvent::Resize)
        MenuPanelResize();
    return TPage::eventFilter(watched, event);
}

// Columns come from the page's width, rows from the panel's height. The panel is moved but must
// not be resized in here: a resize would come back through the event filter and start the layout
// again.
void TMenuPage::MenuPanelResize()
{
    TMainForm& f = form();
    const int C = width();
    MenuPanel->move(0, MenuPanel->y());

    // A page narrower than its margins gives empty buttons, never negative sizes.
    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(x, y, qMax(0, width), qMax(0, height));
    };
    // The geometry returns the index it settled on, which is written back so that the arrows and
    // the next step start from it. With three of the eleven buttons showing, the last possible
    // start is 8, for positions 8, 9 and 10.
    const TMenuPoziomo g = MenuPanelResizeGeometria(C, f.Wyswietlany_Klawisz);
    const TMenuPionowo v = MenuPanelGeometriaPionowa(MenuPanel->height());
    f.Wyswietlany_Klawisz = g.klawisz;

    place(MenuGoraPanel, g.pasLeft, v.goraPanelTop, g.pasWidth, v.goraPanelHeight);
    place(MenuDolPanel, g.pasLeft, v.dolPanelTop, g.pasWidth, v.dolPanelHeight);
    place(MenuImage, g.pasLeft, v.obrazTop, g.pasWidth, v.obrazHeight);
    place(TypPolaczeniaLabel, g.goraLeft[3], v.polaczenieTop, g.a, v.polaczenieHeight);

    // In the order of goraLeft, column 0 to column 3.
    const std::array<QPushButton*, 4> gora{MenuLinioweBitBtn, MenuPozycjonowanieBitBtn,
                                           MenuProstoliniowoscBitBtn, DP3DBitBtn};
    for (std::size_t i = 0; i < gora.size(); ++i)
        place(gora[i], g.goraLeft[i], v.goraTop, g.a, v.goraHeight);

    place(StrzalkaLewoBitBtn, g.strzalkaLewoLeft, v.dolTop, g.strzalkaWidth, v.dolHeight);
    for (std::size_t i = 0; i < m_dol.size(); ++i) {
        // Hidden buttons get a rectangle too; setVisible alone decides which ones appear.
        place(m_dol[i], g.dolLeft[i], v.dolTop, g.b, v.dolHeight);
        m_dol[i]->setVisible(g.dolVisible[i]);
    }
    place(StrzalkaPrawoBitBtn, g.strzalkaPrawoLeft, v.dolTop, g.strzalkaWidth, v.dolHeight);

    place(MenuKonfiguracjaBitBtn, g.koniecLeft, v.konfiguracjaTop, g.koniecWidth, v.konfiguracjaHeight);
    place(MenuKoniecBitBtn, g.koniecLeft, v.koniecTop, g.koniecWidth, v.koniecHeight);

    place(MenuPredkoscBitBtn, g.goraLeft[0], v.dodatkoweTop, g.a, v.dodatkoweHeight);
    place(MenuStraightnessAnalysisBitBtn, g.goraLeft[1], v.dodatkoweTop, g.a, v.dodatkoweHeight);

    place(MenuWersjaLabel, g.goraLeft[0], v.wersjaTop, g.a, v.wersjaHeight);
    place(MenuWersjaSNSystemLabel, g.goraLeft[1], v.wersjaTop, g.a, v.wersjaHeight);
    // The notice spans the third and fourth columns, up to the right edge of the fourth. With
    // columns at 400 and 600 and a width of 180 it is 600 + 180 - 400 = 380 wide and ends at 780.
    place(MenuNotaLabel, g.goraLeft[2], v.wersjaTop, g.goraLeft[3] + g.a - g.goraLeft[2], v.wersjaHeight);

    MenuAktywujStrzalki(g.klawisz);
}

void TMenuPage::MenuAktywujStrzalki(int wyswietlanyKlawisz)
{
    // The prefix is needed: inside the class the plain name finds this member, which returns
    // nothing, and not the free function that works out the states.
    const TStrzalki s = zyl::MenuAktywujStrzalki(wyswietlanyKlawisz);
    StrzalkaLewoBitBtn->setEnabled(s.lewo);
    StrzalkaPrawoBitBtn->setEnabled(s.prawo);
}

void TMenuPage::PokazKlawisz(int klawisz)
{
    // The index comes from the caller, so it goes through the range function before it is stored
    // and used by the layout.
    form().Wyswietlany_Klawisz = MenuKlawiszWZakresie(klawisz);
    MenuPanelResize();
}

void TMenuPage::StrzalkaLewoBitBtnClick()
{
    TMainForm& f = form();
    // One step moves the row by one button, not by a group: from 3 to 2 the row shows positions 2,
    // 3 and 4. At 0 the index stays and no layout runs.
    if (f.Wyswietlany_Klawisz > 0) {
        --f.Wyswietlany_Klawisz;
        MenuPanelResize();
    }
    // The layout has already set the arrows after a step; this call covers the case where the
    // index was at its end.
    MenuAktywujStrzalki(f.Wyswietlany_Klawisz);
}

void TMenuPage::StrzalkaPrawoBitBtnClick()
{
    TMainForm& f = form();
    // The upper end is the last start that still fills the row, not the last button.
    if (f.Wyswietlany_Klawisz < kMenuOstatniKlawisz) {
        ++f.Wyswietlany_Klawisz;
        MenuPanelResize();
    }
    MenuAktywujStrzalki(f.Wyswietlany_Klawisz);
}

} // namespace zyl
